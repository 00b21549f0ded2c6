/*
 * Draws the toolbar pictures in code on a transparent square, choosing the shape by the key
 * without regard to case; a key that matches no branch gets the letter picture.
 */
#include "pages/livedata/Immagini.h"

#include <QPainter>
#include <QPainterPath>

namespace cadrix {

QPixmap DisegnoTastoDatiLive(const QString& chiave) {
    constexpr int kLato = 24;
    QPixmap pix(kLato, kLato);
    // A new QPixmap has undefined contents, so it is cleared before anything is painted.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QString k = chiave.toUpper();
    const QColor scuro(40, 40, 40);
    // This pen is the outline for the branches that do not set their own.
    p.setPen(QPen(scuro, 1.5));
    if (k == QLatin1String("START_MEM")) {
        // A card with lines: the recording parameters.
        p.setBrush(QColor(250, 245, 220));
        p.drawRect(QRectF(4, 3, 16, 18));
        for (int y : {8, 12, 16}) p.drawLine(QPointF(7, y), QPointF(17, y));
    } else if (k == QLatin1String("INIZIO")) {
        p.setBrush(QColor(210, 20, 20));
        p.drawEllipse(QRectF(5, 5, 14, 14));
    } else if (k == QLatin1String("PAUSA")) {
        p.setBrush(QColor(30, 90, 200));
        p.drawRect(QRectF(6, 5, 4, 14));
        p.drawRect(QRectF(14, 5, 4, 14));
    } else if (k == QLatin1String("FINE")) {
        p.setBrush(scuro);
        p.drawRect(QRectF(6, 6, 12, 12));
    } else if (k == QLatin1String("BLOCCA") || k == QLatin1String("SBLOCCA")) {
        // A padlock, open to release.
        p.setBrush(QColor(220, 170, 30));
        p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
        // Without this the arch would be filled with the body's colour.
        p.setBrush(Qt::NoBrush);
        QPainterPath arco;
        // When open, the arch moves 5 pixels right: its legs stand at x 13 and 21 instead of 8 and
        // 16, and the right one stops at y 8, clear of the body that begins at y 11.
        const double dx = k == QLatin1String("SBLOCCA") ? 5 : 0;
        arco.moveTo(8 + dx, 11);
        arco.lineTo(8 + dx, 7);
        // Starts at the left end of the circle (180 degrees) and, the sweep being negative, runs
        // clockwise over the top to the right end.
        arco.arcTo(QRectF(8 + dx, 3, 8, 8), 180, -180);
        arco.lineTo(16 + dx, k == QLatin1String("SBLOCCA") ? 8 : 11);
        p.setPen(QPen(scuro, 2));
        p.drawPath(arco);
    } else if (k == QLatin1String("IMPOSTAZIONI")) {
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(QRectF(5, 5, 14, 14));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(9, 9, 6, 6));
    } else if (k == QLatin1String("ESCI")) {
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(QRectF(4, 3, 11, 18));
        p.setPen(QPen(QColor(200, 30, 30), 2.5));
        p.drawLine(QPointF(11, 12), QPointF(21, 12));
        p.drawLine(QPointF(17, 8), QPointF(21, 12));
        p.drawLine(QPointF(17, 16), QPointF(21, 12));
    } else {
        // Alpha: the letter.
        QFont f = p.font();
        f.setBold(true);
        // Sized in pixels, not points, so the letter fits the square at any screen resolution.
        f.setPixelSize(18);
        p.setFont(f);
        p.setPen(QColor(0, 90, 160));
        p.drawText(QRectF(0, 0, kLato, kLato), Qt::AlignCenter, QStringLiteral("\u03B1"));
    }
    return pix;
}

}  // namespace cadrix
