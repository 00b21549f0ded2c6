#include "base/MsgBox1.h"

#include "base/Disegni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Units.h"

#include <QSize>
#include <algorithm>

namespace cadrix {

namespace {

// The box as designed (twips): the text's place and size, the buttons' row.
constexpr int32_t kSinistraTesto = 120, kAltoTesto = 240, kLargoTesto = 4455, kAltezzaTesto = 1215;
constexpr int32_t kLargoBox = 4755, kAltoTasti = 1680, kAltezzaTasto = 375, kSottoTasti = 150;
constexpr int32_t kSopraTasti = kAltoTasti - kAltoTesto - kAltezzaTesto;
// A long text wraps at this width; wider only when the screen is too low for it.
constexpr int32_t kLargoComodo = 8400;
// What the screen keeps besides the box: the frame, the title bar, the task bar.
constexpr int32_t kMargineSchermo = 1200;

// The text's size: the designed one while the text fits it, else as wide as
// its longest line up to a comfortable width (all the screen's width when
// the screen is too low for that) and as high as the wrapped text needs,
// never more than the screen.
QSize MisuraTesto(const forms::Label& testo) {
    const int32_t fuori = kLargoBox - kLargoTesto;
    const int32_t tutta = std::max(kLargoTesto, forms::ScreenWidth() - kMargineSchermo - fuori);
    const int32_t alta = std::max(kAltezzaTesto, forms::ScreenHeight() - kMargineSchermo - kAltoTesto - kSopraTasti -
                                                     kAltezzaTasto - kSottoTasti);
    int32_t largo = kLargoTesto;
    if (testo.HeightForWidth(largo) > kAltezzaTesto) {
        largo = std::clamp(testo.TextWidth(testo.Caption()) + 2 * forms::kTwipsPerPixel, kLargoTesto,
                           std::min(kLargoComodo, tutta));
        if (testo.HeightForWidth(largo) > alta) largo = tutta;
    }
    return {largo, std::clamp(testo.HeightForWidth(largo), kAltezzaTesto, alta)};
}

// A button of the chosen set: its place in the row (as designed, moved by
// `spostamento` to the middle of a wider box) and the caption of its key.
void Prepara(forms::CommandButton& b, int32_t sinistra, const char* chiave, int32_t spostamento, int32_t alto) {
    b.Move(sinistra + spostamento, alto, 1335, kAltezzaTasto);
    b.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QLatin1String(chiave)));
    b.SetVisible(true);
}

}  // namespace

void CorniceFissa(forms::Form& finestra, int16_t bordo) {
    finestra.SetBorderStyle(bordo);
    finestra.SetControlBox(false);
    finestra.SetMinButton(false);
    finestra.SetMaxButton(false);
}

void PreparoDialogo(forms::Form& dialogo) {
    CorniceFissa(dialogo, forms::vbFixedDialog);
    dialogo.SetShowInTaskbar(false);
    dialogo.SetStartUpPosition(forms::vbStartUpScreen);
}

void PreparoSegnalazione(forms::Label& segnalazione) {
    segnalazione.SetAlignment(2);
    segnalazione.SetWordWrap(true);
    segnalazione.SetBackStyle(0);
}

MsgBox1::MsgBox1() : Form(QStringLiteral("MsgBox1")) {
    SetCaption(QStringLiteral("ATTENZIONE!"));
    PreparoDialogo(*this);
    SetClientSize(kLargoBox, kAltoTasti + kAltezzaTasto + kSottoTasti);

    Segnalazione.Move(kSinistraTesto, kAltoTesto, kLargoTesto, kAltezzaTesto);
    PreparoSegnalazione(Segnalazione);
    Segnalazione.SetFontBold(true);
    Segnalazione.SetUseMnemonic(false);

    auto nascondi = [](forms::CommandButton& b, int16_t) { b.SetVisible(false); };
    nascondi(TastoOK, 0);
    TastoOKCancel.Each(nascondi);
    TastoAbortRetryIgnore.Each(nascondi);
    TastoSiNoAnnulla.Each(nascondi);
    TastoSiNo.Each(nascondi);
    TastoRiprovaAnnulla.Each(nascondi);

    Load = [this] {
        SetBackColor(ColoreSfondo);
        SetIcon(DisegnoLogo());  // the picture of the main window's Logo
        Segnalazione.SetForeColor(forms::vbBlack);
    };
    TastoOK.Click = [this] { Premuto(1); };
    TastoOKCancel.Wire([this](forms::CommandButton& b, int16_t i) {
        b.Click = [this, i] { Premuto(i == 0 ? 1 : 2); };
    });
    TastoAbortRetryIgnore.Wire([this](forms::CommandButton& b, int16_t i) {
        b.Click = [this, i] { Premuto(static_cast<int16_t>(3 + i)); };
    });
    TastoSiNoAnnulla.Wire([this](forms::CommandButton& b, int16_t i) {
        b.Click = [this, i] { Premuto(i == 0 ? 6 : i == 1 ? 7 : 2); };
    });
    TastoSiNo.Wire([this](forms::CommandButton& b, int16_t i) {
        b.Click = [this, i] { Premuto(i == 0 ? 6 : 7); };
    });
    TastoRiprovaAnnulla.Wire([this](forms::CommandButton& b, int16_t i) {
        b.Click = [this, i] { Premuto(i == 0 ? 4 : 2); };
    });
}

void MsgBox1::Premuto(int16_t codice) {
    Risposta = codice;
    RisultatoMessaggio = codice;
    forms::Unload(*this);
}

int16_t VisualizzoMessaggio(const QString& testo, uint8_t stile, const QString& titolo, int16_t predefinito) {
    RisultatoMessaggio = 99;
    MsgBox1 box;
    forms::Load(box);
    box.SetCaption(titolo);
    box.Segnalazione.SetCaption(testo);
    // The box grows to its whole text, the buttons' row under it.
    const QSize misura = MisuraTesto(box.Segnalazione);
    box.Segnalazione.Move(kSinistraTesto, kAltoTesto, misura.width(), misura.height());
    const int32_t largo = misura.width() + kLargoBox - kLargoTesto;
    const int32_t spostamento = (largo - kLargoBox) / 2;
    const int32_t alto = kAltoTesto + misura.height() + kSopraTasti;
    box.SetClientSize(largo, alto + kAltezzaTasto + kSottoTasti);

    // The icon kinds in the high bits are not shown.
    // The default button comes first in the tab order, so it has the focus;
    // Escape answers Cancel where the set has it, OK where OK is all it has.
    auto mostra = [&](forms::ControlArray<forms::CommandButton>& tasti,
                      std::initializer_list<std::pair<int32_t, const char*>> voci) {
        int16_t i = 0;
        for (const auto& [sinistra, chiave] : voci) {
            forms::CommandButton& b = tasti[i++];
            Prepara(b, sinistra, chiave, spostamento, alto);
            b.SetCancel(QLatin1String(chiave) == QLatin1String("ANNULLA"));
        }
        if (tasti.Exists(predefinito)) tasti[predefinito].SetTabIndex(0);
    };
    switch (stile & 0x0F) {
    case 0:
        Prepara(box.TastoOK, 1680, "OK", spostamento, alto);
        box.TastoOK.SetCancel(true);
        break;
    case 1:
        mostra(box.TastoOKCancel, {{720, "OK"}, {2640, "ANNULLA"}});
        break;
    case 2:
        mostra(box.TastoAbortRetryIgnore, {{240, "INTERROMPI"}, {1680, "RIPROVA"}, {3120, "IGNORA"}});
        break;
    case 3:
        mostra(box.TastoSiNoAnnulla, {{240, "SI"}, {1680, "NO"}, {3120, "ANNULLA"}});
        break;
    case 4:
        mostra(box.TastoSiNo, {{720, "SI"}, {2640, "NO"}});
        break;
    case 5:
        mostra(box.TastoRiprovaAnnulla, {{720, "RIPROVA"}, {2640, "ANNULLA"}});
        break;
    default:
        break;  // no buttons: only a close from outside ends it
    }
    box.Show(forms::vbModal);
    if (box.Loaded()) forms::Unload(box);
    RisultatoMessaggio = box.Risposta;
    return RisultatoMessaggio;
}

}  // namespace cadrix
