// Where the dialogs open.
#pragma once

namespace platform::forms {
class Form;
}

namespace dialogs {

// Moves the form so that it stands centred on its owner (the form it belongs to), or on the
// screen when it has none, on whole pixels and never above or left of the screen.
void CentreOnOwner(platform::forms::Form &form);

} // namespace dialogs
