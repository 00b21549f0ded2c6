/*
 * Builds a framed outer widget with a client widget inside it and paints the client in layers.
 * MakeWidgets creates the pair before the box exists; the private constructor then attaches the
 * canvas widget to the box, and from there Qt's paint and resize events arrive in PaintClient and
 * ClientResized. Line and PrintText draw into the image canvas_ and ask for a repaint, which lays
 * it over the picture.
 */
#include "platform/forms/PictureBox.h"

#include <QApplication>
#include <QPointer>

#include "platform/forms/Form.h"

#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace cadrix::forms {

namespace detail {

class PictureCanvas : public QWidget {
public:
    PictureCanvas(PictureBox* box, QWidget* parent) : QWidget(parent), box_(box) {}
    void attach(PictureBox* b) { box_ = b; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!box_) return;
        QPainter p(this);
        box_->PaintClient(p);
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (box_) box_->ClientResized();
    }

private:
    // Null until the box's constructor attaches itself and again after its destructor, so both
    // event handlers test it.
    PictureBox* box_;
};

}  // namespace detail

PictureBox::Widgets PictureBox::MakeWidgets(QWidget* parent) {
    auto* f = new QFrame(parent);
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto* c = new detail::PictureCanvas(nullptr, f);
    l->addWidget(c);
    return {f, c};
}

PictureBox::PictureBox(Container& parent) : PictureBox(parent, MakeWidgets(parent.ClientWidget())) {}

PictureBox::PictureBox(Container& parent, Widgets widgets) : Control(parent, widgets.outer, widgets.client) {
    client_ = widgets.client;
    widgets.client->attach(this);
    client_->setFocusPolicy(Qt::NoFocus);
    SetBorderStyle(1);
    clickOnRelease_ = true;
    SetTabStop(false);
}

// client_ is a QPointer and reads null if Qt has already deleted the widget; otherwise the canvas
// is detached, so that a late paint or resize does not reach a destroyed box.
PictureBox::~PictureBox() {
    if (client_) static_cast<detail::PictureCanvas*>(client_.data())->attach(nullptr);
}

QWidget* PictureBox::ClientWidget() const { return client_; }

void PictureBox::SetAlign(int16_t a) {
    align_ = a;
    Relayout();
}

void PictureBox::Relayout() {
    if (align_ == 0) return;
    // Laying the window out again resizes its children: the focus stays where it was.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    ParentForm().LayoutClient();
    if (focus && QApplication::focusWidget() != focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
}

void PictureBox::SetBorderStyle(int16_t s) {
    borderStyle_ = s;
    auto* outer = static_cast<QFrame*>(Widget());
    if (s == 1) {
        outer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        outer->setLineWidth(2);
        // Margins equal to the line width keep the client widget inside the drawn border.
        outer->layout()->setContentsMargins(2, 2, 2, 2);
    } else {
        outer->setFrameStyle(QFrame::NoFrame);
        outer->layout()->setContentsMargins(0, 0, 0, 0);
    }
}

void PictureBox::SetPicture(const QPixmap& p) {
    picture_ = p;
    if (autoSize_ && !p.isNull()) {
        // Two pixels of border on each side: a 100 x 50 picture makes the widget 104 x 54 with the
        // border, 100 x 50 without.
        const int m = borderStyle_ == 1 ? 4 : 0;
        Widget()->resize(p.width() + m, p.height() + m);
    }
    client_->update();
}

void PictureBox::SetAutoSize(bool on) {
    autoSize_ = on;
    // Setting the stored picture again resizes the box at once when switched on; switching off
    // leaves the size as it is.
    SetPicture(picture_);
}

int32_t PictureBox::ScaleWidth() const { return ToTwips(client_->width()); }
int32_t PictureBox::ScaleHeight() const { return ToTwips(client_->height()); }

void PictureBox::ApplyColours() {
    ApplyColoursTo(client_, QPalette::Window, QPalette::WindowText, true);
    client_->update();
}

void PictureBox::PaintClient(QPainter& p) {
    // The order makes the layers: background, picture, canvas, and last whatever the Paint
    // handlers do.
    p.fillRect(client_->rect(), ToQColor(BackColor()));
    if (!picture_.isNull()) p.drawPixmap(0, 0, picture_);
    if (!canvas_.isNull()) p.drawImage(0, 0, canvas_);
    Paint();
}

void PictureBox::ClientResized() {
    if (canvas_.isNull() || canvas_.size() != client_->size()) {
        // The old drawing stays at the top left: a larger client gains transparent space, a
        // smaller one cuts it off. The size is at least 1 x 1 because an empty QImage is null and
        // cannot be painted on.
        QImage n(client_->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        n.fill(Qt::transparent);
        if (!canvas_.isNull()) {
            QPainter p(&n);
            p.drawImage(0, 0, canvas_);
        }
        canvas_ = n;
    }
    Resize();
}

void PictureBox::Cls() {
    if (!canvas_.isNull()) canvas_.fill(Qt::transparent);
    client_->update();
}

void PictureBox::Line(float x1, float y1, float x2, float y2, int32_t colour, bool box, bool fill) {
    // Drawing before a resize event has made the canvas makes it here, which also runs Resize.
    if (canvas_.isNull()) ClientResized();
    QPainter p(&canvas_);
    const QColor c = ToQColor(colour);
    const QPointF a(x1 / kTwipsPerPixel, y1 / kTwipsPerPixel);
    const QPointF b(x2 / kTwipsPerPixel, y2 / kTwipsPerPixel);
    p.setPen(c);
    if (box) {
        // The two corners may come in any order; normalized() turns a negative width or height
        // around.
        const QRectF r = QRectF(a, b).normalized();
        if (fill)
            p.fillRect(r, c);
        else
            p.drawRect(r);
    } else {
        p.drawLine(a, b);
    }
    client_->update();
}

void PictureBox::PrintText(float x, float y, const QString& text) {
    if (canvas_.isNull()) ClientResized();
    QPainter p(&canvas_);
    p.setPen(ToQColor(ForeColor()));
    p.setFont(Widget()->font());
    const QFontMetrics fm(Widget()->font());
    // drawText places the baseline, so adding the ascent makes y the top of the text.
    p.drawText(QPointF(x / kTwipsPerPixel, y / kTwipsPerPixel + fm.ascent()), text);
    client_->update();
}

int32_t PictureBox::TextWidth(const QString& text) const {
    return ToTwips(QFontMetrics(Widget()->font()).horizontalAdvance(text));
}

int32_t PictureBox::TextHeight(const QString& text) const {
    const QFontMetrics fm(Widget()->font());
    // One line more than there are line feeds: "a\nb" counts as two, and an empty text still has
    // the height of one.
    const qsizetype linee = std::max<qsizetype>(1, text.count(QLatin1Char('\n')) + 1);
    return ToTwips(fm.height() * int(linee));
}

}  // namespace cadrix::forms
