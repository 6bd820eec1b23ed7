/*
 * Computes a centred top-left corner in twips, snaps it to the pixel grid and moves the form
 * there.
 */
#include "dialogs/window_placement.h"

#include "platform/forms/app.h"
#include "platform/forms/forms.h"

#include <algorithm>
#include <cmath>

namespace dialogs {

namespace forms = platform::forms;

void CentreOnOwner(forms::Form &form) {
    const double tx = forms::Screen::TwipsPerPixelX();
    const double ty = forms::Screen::TwipsPerPixelY();
    double left = (forms::Screen::Width() - form.Width()) / 2;
    double top = (forms::Screen::Height() - form.Height()) / 2;
    // The cast gives null for a missing or non-Form parent, so the screen-based position stands.
    if (auto *owner = qobject_cast<forms::Form *>(form.parentWidget())) {
        left = owner->Left() + (owner->Width() - form.Width()) / 2;
        top = owner->Top() + (owner->Height() - form.Height()) / 2;
    }
    // At 15 twips per pixel, 1003 becomes 67 × 15 = 1005; -40 rounds to -45, then clamps to 0.
    form.Move(std::max(0.0, std::nearbyint(left / tx) * tx), std::max(0.0, std::nearbyint(top / ty) * ty));
}

} // namespace dialogs
