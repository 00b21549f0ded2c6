// PictureBox: a container that shows a picture and can be drawn on. Align 1
// (top) or 2 (bottom) sticks it to that edge of its form at the form's full
// width (on an MDI form this is how a status bar or a tool strip is made);
// 3 left and 4 right likewise. BorderStyle 1 (the default) draws a sunken
// border; controls inside are placed in the client area within the border.
// Drawing (Cls, Line, PrintText) goes onto a persistent canvas, as with
// AutoRedraw on. Click on a mouse release inside.
#pragma once
#include "platform/forms/Control.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>

class QPainter;
class QWidget;

namespace cadrix::forms {

namespace detail {
class PictureCanvas;
}

class PictureBox : public Control, public Container {
public:
    explicit PictureBox(Container& parent);
    // A picture box inside another one (not a copy).
    explicit PictureBox(PictureBox& parent) : PictureBox(static_cast<Container&>(parent)) {}
    ~PictureBox() override;

    int16_t Align() const { return align_; }
    void SetAlign(int16_t a);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t s);
    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& p);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    int32_t ScaleWidth() const;
    int32_t ScaleHeight() const;

    // Drawing, coordinates in twips.
    void Cls();
    void Line(float x1, float y1, float x2, float y2, int32_t colour, bool box = false, bool fill = false);
    void PrintText(float x, float y, const QString& text);
    QImage Canvas() const { return canvas_; }

    Event<> Paint;
    Event<> Resize;

    // Container.
    QWidget* ClientWidget() const override;
    Form& ParentForm() override { return Parent(); }

    // For the layer.
    void PaintClient(QPainter& p);
    void ClientResized();

protected:
    void ApplyColours() override;

private:
    struct Widgets {
        QWidget* outer;
        detail::PictureCanvas* client;
    };
    static Widgets MakeWidgets(QWidget* parent);
    PictureBox(Container& parent, Widgets widgets);
    void Relayout();
    QPointer<QWidget> client_;
    int16_t align_ = 0;
    int16_t borderStyle_ = 1;
    bool autoSize_ = false;
    QPixmap picture_;
    QImage canvas_;

public:
    // Width and height, twips, of a text as PrintText draws it.
    int32_t TextWidth(const QString& text) const;
    int32_t TextHeight(const QString& text) const;
};

}  // namespace cadrix::forms
