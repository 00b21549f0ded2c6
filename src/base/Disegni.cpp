/*
 * Paints three pictures in code with QPainter and returns each as a new pixmap: a logo that scales
 * to any side, a shaded background and a fixed-size switch. The functions share no state. They
 * build QPixmap objects, so a QGuiApplication must already exist when they are called.
 */
#include "base/Disegni.h"

#include "platform/forms/Units.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace cadrix {

QPixmap DisegnoLogo(int lato) {
    QPixmap pix(lato, lato);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is laid out on a 128-unit square and multiplied by s; a side of 64
    // gives s = 0.5, so the 120-unit frame becomes 60 pixels.
    const double s = lato / 128.0;
    QLinearGradient g(0, 0, 0, lato);
    g.setColorAt(0, QColor(0, 96, 176));
    g.setColorAt(1, QColor(0, 40, 96));
    p.setBrush(g);
    p.setPen(QPen(QColor(0, 24, 64), 2 * s));
    p.drawRoundedRect(QRectF(4 * s, 4 * s, 120 * s, 120 * s), 22 * s, 22 * s);
    // A gas drop over two injector pulses.
    QPainterPath goccia;
    goccia.moveTo(64 * s, 16 * s);
    goccia.cubicTo(84 * s, 44 * s, 92 * s, 56 * s, 92 * s, 70 * s);
    // Starts at the right end (92, 70) of the circle's box and sweeps 180 degrees clockwise
    // through the bottom to (36, 70), where the next curve climbs back to the tip.
    goccia.arcTo(QRectF(36 * s, 42 * s, 56 * s, 56 * s), 0, -180);
    goccia.cubicTo(36 * s, 56 * s, 44 * s, 44 * s, 64 * s, 16 * s);
    QLinearGradient gg(0, 16 * s, 0, 98 * s);
    gg.setColorAt(0, QColor(160, 230, 255));
    gg.setColorAt(1, QColor(40, 170, 90));
    p.setBrush(gg);
    p.setPen(Qt::NoPen);
    p.drawPath(goccia);
    p.setPen(QPen(Qt::white, 5 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the open pulse line would be filled with the drop's gradient.
    p.setBrush(Qt::NoBrush);
    QPainterPath impulsi;
    impulsi.moveTo(18 * s, 110 * s);
    for (int k = 0; k < 2; ++k) {
        // Each pulse is 48 units wide, so the two run from 18 to 66 and from 66 to 114, joined in
        // one line.
        const double x = 18 * s + k * 48 * s;
        impulsi.lineTo(x + 14 * s, 110 * s);
        impulsi.lineTo(x + 14 * s, 100 * s);
        impulsi.lineTo(x + 34 * s, 100 * s);
        impulsi.lineTo(x + 34 * s, 110 * s);
        impulsi.lineTo(x + 48 * s, 110 * s);
    }
    p.drawPath(impulsi);
    return pix;
}

QPixmap DisegnoSfondo(int larghezza, int altezza, int32_t colore) {
    // A zero or negative size would give a null pixmap that cannot be painted on, so each side is
    // at least 1.
    QPixmap pix(std::max(1, larghezza), std::max(1, altezza));
    QPainter p(&pix);
    const QColor base = forms::ToQColor(colore);
    QLinearGradient g(0, 0, 0, pix.height());
    g.setColorAt(0, base.lighter(112));
    g.setColorAt(1, base.darker(108));
    p.fillRect(pix.rect(), g);
    return pix;
}

QPixmap DisegnoCommutatore(int16_t indice) {
    const int w = 48;
    const int h = 64;
    QPixmap pix(w, h);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const bool gas = indice & 1;
    // The mask keeps the index inside the four colours whatever the argument holds: 7 gives gas
    // with state 3 (green), 2 gives petrol with state 1 (red).
    const int stato = (indice >> 1) & 3;
    static const QColor kStato[] = {QColor(150, 150, 150), QColor(210, 40, 40), QColor(240, 200, 0),
                                    QColor(30, 180, 60)};
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(235, 235, 235));
    p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 8, 8);
    // The lever: up for gas, down for petrol.
    p.setBrush(QColor(90, 90, 90));
    // The lever spans 10 to 34 for gas and 30 to 54 for petrol. The lamp, drawn last, covers 46 to
    // 58 and so stays visible over the lowered lever.
    p.drawRoundedRect(QRectF(w / 2.0 - 5, gas ? 10 : 30, 10, 24), 4, 4);
    QFont f;
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(gas ? QColor(0, 120, 40) : QColor(160, 90, 0));
    p.drawText(QRectF(4, 4, 14, 14), Qt::AlignCenter, gas ? QStringLiteral("G") : QStringLiteral("B"));
    // The supply lamp.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(kStato[stato]);
    p.drawEllipse(QPointF(w / 2.0, h - 12), 6, 6);
    return pix;
}

}  // namespace cadrix
