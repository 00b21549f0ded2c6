// Showing an MDI child at its own size over a maximised sibling (a box over
// the main menu): the MDI area would otherwise maximise it as it becomes the
// active child, as it does for the pages.
#pragma once

namespace cadrix::forms {

class Form;

// Shows the child (not modal) without maximising it.
void ShowAtOwnSize(Form& child);

}  // namespace cadrix::forms
