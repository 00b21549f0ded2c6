// The MDI main window: the frame that hosts the pages as child windows.
// Picture boxes aligned to its top or bottom (PictureBox::SetAlign) take
// their strip of the window; the rest is the client area where the children
// live. Its Picture is the background of that area. There is one MDI form in
// the program; children built with FormKind::MdiChild are shown inside it.
#pragma once
#include "platform/forms/Form.h"

class QMdiArea;

namespace cadrix::forms {

class MDIForm : public Form {
public:
    explicit MDIForm(const QString& name);
    ~MDIForm() override;

    // The active child window (the last one activated or shown), or nullptr.
    Form* ActiveForm() const;
    // The child windows shown inside, in the order they were shown.
    std::vector<Form*> Children() const;

    void SetPicture(const QPixmap& p) override;
    void SetBackColor(int32_t c) override;
    int32_t ScaleWidth() const override;   // the client area between the aligned boxes
    int32_t ScaleHeight() const override;

    // For the layer.
    QMdiArea* Area() const { return area_; }
    void AddChild(Form& child);
    void RemoveChild(Form& child);
    void LayoutClient() override;
    static MDIForm* Instance();

private:
    void ApplyAreaBackground();
    QMdiArea* area_ = nullptr;
    std::vector<Form*> children_;
};

}  // namespace cadrix::forms
