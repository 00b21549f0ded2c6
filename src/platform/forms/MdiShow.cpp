/*
 * Shows an MDI child with the area's no-maximise option on just for the length of Show, then
 * restores the earlier setting; other forms, or a program without an MDI form, get a plain Show.
 */
#include "platform/forms/MdiShow.h"

#include "platform/forms/Form.h"
#include "platform/forms/MDIForm.h"

#include <QMdiArea>

namespace cadrix::forms {

void ShowAtOwnSize(Form& child) {
    MDIForm* mdi = MDIForm::Instance();
    QMdiArea* area = mdi && child.Kind() == FormKind::MdiChild ? mdi->Area() : nullptr;
    if (!area) {
        child.Show();
        return;
    }
    const bool before = area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    child.Show();
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, before);
}

}  // namespace cadrix::forms
