/*
 * Paints key faces and tick marks into transparent pixmaps, and sets the pointer and focus on live
 * controls and forms. DrawMenuKeyFace first settles the colours from the look, then paints in
 * layers, each over the last: the glow if highlighted, the body gradient, the shine and the
 * outline.
 */
#include "platform/forms/MenuKeyFace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace cadrix::forms {

namespace {

QColor grey(const QColor& c) {
    const int g = qGray(c.rgb());
    return QColor(g, g, g);
}

}  // namespace

QPixmap DrawMenuKeyFace(const KeyFaceStyle& style, KeyLook look, int width, int height) {
    // A zero or negative size would give a null pixmap, on which QPainter cannot paint.
    width = std::max(width, 8);
    height = std::max(height, 8);
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    QColor face = ToQColor(style.Face);
    QColor border = ToQColor(style.Border);
    switch (look) {
    case KeyLook::Normal: break;
    case KeyLook::Pressed:
        face = face.darker(135);
        break;
    case KeyLook::Disabled:
        face = grey(face).lighter(115);
        border = grey(border).lighter(130);
        break;
    case KeyLook::Highlighted:
        face = face.lighter(125);
        break;
    }

    // A large key 50 high gets corners of radius 14; a small one 30 high gets 15, half its height,
    // so its ends are fully round.
    const qreal radius = style.Large ? height * 0.28 : height * 0.5;
    const qreal ring = look == KeyLook::Highlighted ? std::max(2.0, height * 0.08) : 1.0;
    const QRectF outer(0.5, 0.5, width - 1.0, height - 1.0);
    // The body shrinks by the ring on each side and its radius shrinks alike, which keeps both
    // curves concentric: a large highlighted key 50 high has a ring of 4 and a body radius of 10.
    const QRectF body = outer.adjusted(ring, ring, -ring, -ring);

    if (look == KeyLook::Highlighted) {
        QPainterPath glow;
        glow.addRoundedRect(outer, radius, radius);
        p.fillPath(glow, ToQColor(style.Glow));
    }

    QPainterPath path;
    path.addRoundedRect(body, std::max(0.0, radius - ring), std::max(0.0, radius - ring));
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    // The pressed gradient runs from dark to light, the reverse of a raised key, so the key looks
    // sunken.
    if (look == KeyLook::Pressed) {
        g.setColorAt(0.0, face.darker(120));
        g.setColorAt(1.0, face.lighter(110));
    } else {
        g.setColorAt(0.0, face.lighter(140));
        g.setColorAt(0.48, face);
        g.setColorAt(1.0, face.darker(125));
    }
    p.fillPath(path, g);

    // A soft shine on the upper half of raised keys.
    if (look != KeyLook::Pressed && look != KeyLook::Disabled) {
        QPainterPath shine;
        // The shine ends above the middle: a normal key 50 high has a body 47 high, and the shine
        // takes 47 - 1.5 - 25.85 = 19.65 of it.
        const QRectF top = body.adjusted(body.height() * 0.2, 1.5, -body.height() * 0.2, -body.height() * 0.55);
        shine.addRoundedRect(top, top.height() / 2, top.height() / 2);
        QColor w(255, 255, 255, 70);
        p.fillPath(shine, w);
    }

    p.setPen(QPen(border, look == KeyLook::Pressed ? 2.0 : 1.2));
    p.drawPath(path);
    return pm;
}

QPixmap DrawTickMark(int size, int32_t colour) {
    size = std::max(size, 8);
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Pen and points scale with the size. At 50 the pen is 8 wide, and the round cap at x = 42
    // reaches 46, still inside the pixmap.
    QPen pen(ToQColor(colour), size * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath tick;
    tick.moveTo(size * 0.18, size * 0.55);
    tick.lineTo(size * 0.42, size * 0.78);
    tick.lineTo(size * 0.84, size * 0.24);
    p.drawPath(tick);
    return pm;
}

void SetPointerWithIcon(Control& c, int16_t pointer) {
    c.SetMousePointer(pointer);
    // Set after SetMousePointer, so that the hand is the cursor that remains.
    if (pointer == vbCustom && c.Widget()) c.Widget()->setCursor(Qt::PointingHandCursor);
}

void TakeFormFocus(Form& f) {
    QWidget* w = f.Widget();
    if (!w || !f.Loaded()) return;
    // The policy stays in force afterwards, so a click or Tab can also bring the focus to the
    // window.
    w->setFocusPolicy(Qt::StrongFocus);
    w->setFocus(Qt::OtherFocusReason);
}

}  // namespace cadrix::forms
