// The skinned frame's design settings on the secondary windows (the parameter window and the
// panel): the close button alone, no mouse resizing, no tips bar and no toolbar items.
#pragma once

#include "platform/forms/property_bag.h"

namespace dialogs {

platform::forms::PropertyBag SecondaryFrameSettings();

} // namespace dialogs
