// CommandButton: Click on a mouse click, the space bar or its "&" hot letter,
// and when code sets Value to true. Caption keeps "&" as set; "&&" shows "&".
// Style 1 (graphical) shows Picture beside the caption.
#pragma once
#include "platform/forms/Control.h"

#include <QPixmap>

class QPushButton;

namespace cadrix::forms {

class CommandButton : public Control {
public:
    explicit CommandButton(Container& parent);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    bool Value() const { return false; }
    void SetValue(bool on);  // true raises Click
    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& p);
    // Enter (Default) or Esc (Cancel) pressed anywhere on the form clicks it.
    bool Default() const { return default_; }
    void SetDefault(bool on) { default_ = on; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool on) { cancel_ = on; }

protected:
    void ApplyColours() override;

private:
    QPushButton* button_;
    QString caption_;
    QPixmap picture_;
    bool default_ = false;
    bool cancel_ = false;
};

}  // namespace cadrix::forms
