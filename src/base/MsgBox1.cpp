#include "base/MsgBox1.h"

#include "base/Disegni.h"
#include "base/Lingua.h"
#include "base/Stato.h"

namespace cadrix {

namespace {

// A button of the chosen set: its place and the caption of its key.
void Prepara(forms::CommandButton& b, int32_t sinistra, const char* chiave) {
    b.Move(sinistra, 1680, 1335, 375);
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
    SetClientSize(4755, 2205);

    Segnalazione.Move(120, 240, 4455, 1215);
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
    RisultatoMessaggio = codice;
    forms::Unload(*this);
}

int16_t VisualizzoMessaggio(const QString& testo, uint8_t stile, const QString& titolo, int16_t predefinito) {
    RisultatoMessaggio = 99;
    MsgBox1 box;
    forms::Load(box);
    box.SetCaption(titolo);
    box.Segnalazione.SetCaption(testo);

    // The icon kinds in the high bits are not shown.
    // The default button comes first in the tab order, so it has the focus.
    auto mostra = [predefinito](forms::ControlArray<forms::CommandButton>& tasti,
                                std::initializer_list<std::pair<int32_t, const char*>> voci) {
        int16_t i = 0;
        for (const auto& [sinistra, chiave] : voci) Prepara(tasti[i++], sinistra, chiave);
        if (tasti.Exists(predefinito)) tasti[predefinito].SetTabIndex(0);
    };
    switch (stile & 0x0F) {
    case 0:
        Prepara(box.TastoOK, 1680, "OK");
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
    return RisultatoMessaggio;
}

}  // namespace cadrix
