/*
 * Turns the bit fields of buttons into a modal QMessageBox and maps the pressed button back to a
 * result code; when a seam is set, it answers instead and no box is built.
 */
#include "platform/forms/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace cadrix::forms {

namespace {

MsgBoxSeam& Seam() {
    static MsgBoxSeam s;
    return s;
}

}  // namespace

int16_t MsgBox(const QString& prompt, int32_t buttons, const QString& title) {
    if (Seam()) {
        // Copied, so that the handler may replace the seam during its own call.
        MsgBoxSeam s = Seam();
        return s(prompt, buttons, title);
    }
    QMessageBox box;
    box.setText(prompt);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    // Icon and buttons are numbers within their fields, not single flags, so each field is masked
    // and compared whole: 0x24 gives 0x20, the question icon, and 4, Yes/No.
    switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons & 0x0F) {
    case vbYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton((buttons & vbDefaultButton2) ? QMessageBox::No : QMessageBox::Yes);
        break;
    case vbOKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // The focus ring on the default button, as after a key: Return's answer is seen.
    QTimer::singleShot(0, &box, [&box] {
        // Runs once exec below has started its event loop; with the box as context, the call is
        // dropped if the box is gone.
        box.setAttribute(Qt::WA_KeyboardFocusChange);
        box.update();
    });
    if (buttons & vbMsgBoxSetForeground) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (box.exec()) {
    case QMessageBox::Yes: return vbYes;
    case QMessageBox::No: return vbNo;
    case QMessageBox::Cancel: return vbCancel;
    // Ok has no case of its own and ends here. Any other outcome of a Yes/No box counts as No.
    default: return (buttons & 0x0F) == vbYesNo ? vbNo : vbOK;
    }
}

void SetMsgBoxSeam(MsgBoxSeam seam) { Seam() = std::move(seam); }

}  // namespace cadrix::forms
