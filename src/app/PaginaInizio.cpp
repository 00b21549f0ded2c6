/*
 * Keeps a single splash form and fills it with pictures painted at run time. MostroPaginaInizio
 * creates and shows the form, Form_Resize reveals the picture of the current edition, and
 * ChiudoPaginaInizio releases the form. FlagEdizione must be set before the page is shown, since
 * the choice of picture reads it.
 */
#include "app/PaginaInizio.h"

#include "base/Disegni.h"
#include "base/Stato.h"
#include "platform/forms/KeptForm.h"
#include "platform/forms/Screen.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <memory>

namespace cadrix {

namespace {

// Calls return the same holder, so showing and closing act on one form.
constexpr auto istanza = forms::KeptForm<PaginaInizio>;

}  // namespace

PaginaInizio::PaginaInizio() : Form(QStringLiteral("PaginaInizio")) {
    SetBorderStyle(forms::vbBSNone);
    SetControlBox(false);
    SetShowInTaskbar(false);
    SetWindowState(forms::vbMaximized);
    // The whole screen also where no window manager maximises it.
    Move(0, 0, forms::ScreenWidth(), forms::ScreenHeight());
    for (forms::Image* im : {&InizioQY, &InizioDovrani}) {
        im->SetStretch(true);
        // Both pictures start hidden; Form_Resize shows the one that applies.
        im->SetVisible(false);
        im->SetEnabled(false);
    }
    InizioQY.SetPicture(DisegnoInizio(false));
    InizioDovrani.SetPicture(DisegnoInizio(true));
    Resize = [this] { Form_Resize(); };
}

void PaginaInizio::Form_Resize() {
    // Without the Dovrani flag the QY picture is used, whether or not the QY flag is set.
    forms::Image& im = FlagEdizione.EdizioneDovrani ? InizioDovrani : InizioQY;
    im.Move(0, 0, ScaleWidth(), ScaleHeight());
    im.SetEnabled(true);
    im.SetVisible(true);
}

QPixmap DisegnoInizio(bool dovrani, int larghezza, int altezza) {
    // At least one pixel each way: a pixmap of zero size is null and cannot be painted on.
    QPixmap pix(std::max(1, larghezza), std::max(1, altezza));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor alto = dovrani ? QColor(200, 242, 255) : QColor(246, 246, 246);
    const QColor basso = dovrani ? QColor(40, 120, 170) : QColor(120, 120, 128);
    QLinearGradient g(0, 0, 0, pix.height());
    g.setColorAt(0, alto);
    g.setColorAt(1, basso);
    p.fillRect(pix.rect(), g);

    // A soft light behind the logo, the logo, and a band with the edition's mark.
    const int lato = std::min(pix.width(), pix.height()) * 2 / 5;
    // At 1024 by 768, lato is 768 * 2 / 5 = 307 and the centre lies at (512, 322.56).
    const QPointF centro(pix.width() / 2.0, pix.height() * 0.42);
    // The light's radius is the full side of the logo, so it reaches well past the logo and fades
    // to nothing at its rim.
    QRadialGradient luce(centro, lato);
    luce.setColorAt(0, QColor(255, 255, 255, 170));
    luce.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(luce);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centro, lato * 1.0, lato * 1.0);
    p.drawPixmap(QRectF(centro.x() - lato / 2.0, centro.y() - lato / 2.0, lato, lato), DisegnoLogo(lato),
                 QRectF(0, 0, lato, lato));

    // The logo ends at 0.42 + 0.20 = 0.62 of the height at most, so the band never touches it.
    const QRectF banda(0, pix.height() * 0.74, pix.width(), pix.height() * 0.12);
    p.fillRect(banda, dovrani ? QColor(0, 70, 120, 200) : QColor(60, 60, 66, 200));
    QFont f;
    f.setBold(true);
    // At height 768 the band is 92.16 high and the letters 41 pixels; very small pictures stop at
    // 8.
    f.setPixelSize(std::max(8, static_cast<int>(banda.height() * 0.45)));
    f.setLetterSpacing(QFont::PercentageSpacing, 115);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(banda, Qt::AlignCenter, dovrani ? QStringLiteral("DOVRANI") : QStringLiteral("GALVETTI"));
    return pix;
}

void MostroPaginaInizio() {
    auto& p = istanza();
    // A page still kept from an earlier call is released before the new one takes its place.
    if (p) forms::Release(p);
    p = std::make_unique<PaginaInizio>();
    p->Show();
}

void ChiudoPaginaInizio() {
    forms::UnloadAndRelease(istanza());
}

}  // namespace cadrix
