/*
 * Runs the service panel in the main menu, where an edition and an ECU type are chosen and the COM
 * ports are edited. The panel is created on first request and belongs to the menu, and Carico
 * copies the global choices and ports into its controls. Ports are stored as soon as their box
 * loses the focus, whereas edition and type take effect only when ApplicoEdizioneScelta runs. That
 * procedure stops the link, swaps the edition flag, and then rebuilds the title, files, colours
 * and PID table that follow from it.
 */
#include "shell/PannelloServizio.h"

#include "base/Disegni.h"
#include "base/Edizione.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "obd/TabellaPID.h"
#include "shell/StatoGlobale.h"
#include "link/Scheduler.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "shell/Finestre.h"
#include "shell/Immagini.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"

#include <memory>

namespace cadrix {

namespace {

// One panel per menu instance, owned by the menu.
PannelloServizio& pannelloDi(SeqFasato& menu) {
    if (!menu.Pannello) menu.Pannello = std::make_unique<PannelloServizio>(menu);
    return *menu.Pannello;
}

constexpr const char* kVersioni[kEdizioniZLT] = {"Standard", "NRK",     "VK",      "Diagnostic", "Sorvano",
                                                 "XJD",      "PINDRO",  "DOVRANI", "GALVETTI"};
// In a caption a doubled ampersand shows as one, since a single one marks a hot key. The INI keys
// below are not captions and carry it once.
constexpr const char* kTipi[kTipiZLT] = {"S&&R", "TDX", "MY07", "S&&R QVR"};
constexpr const char* kChiaviPorte[kTipiZLT] = {"S&R", "TDX", "MY07", "S&R_QVR"};
constexpr int kRigaTipo[kTipiZLT] = {1, 2, 3, 0};  // rows from the top: 3, 0, 1, 2

// The flag that choice n of the edition sets (0 and out of range: none).
bool* flagScelto(int16_t n) {
    // The result points into the global FlagEdizione, so writing through it changes the edition
    // directly. The panel offers choices 0 to 8; 9 and 10 can only come from a value of
    // EdizioneSceltaZLT set elsewhere.
    FlagsEdizione& f = FlagEdizione;
    switch (n) {
    case 1: return &f.EdizioneNRK;
    case 2: return &f.EdizioneVK;
    case 3: return &f.EdizioneDiagV1;
    case 4: return &f.EdizioneDiag;
    case 5: return &f.EdizioneXJD;
    case 6: return &f.EdizioneKitBRX;
    case 7: return &f.EdizioneDovrani;
    case 8: return &f.EdizioneQY;
    case 9: return &f.EdizioneMarevo;
    case 10: return &f.EdizioneTLVA;
    default: return nullptr;
    }
}

// A port typed in a box: a whole number 1..255.
bool portaAccettata(const QString& testo, int16_t& porta) {
    // porta is written only on success. " 7 " gives 7, while "0", "256" and "1.5" are refused; the
    // boxes take two characters, so typing reaches 99 at most.
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok, 10);
    if (!ok || n < 1 || n > 255) return false;
    porta = static_cast<int16_t>(n);
    return true;
}

}  // namespace

// Members are built in declaration order, so each frame must stay declared ahead of the arrays
// placed inside it.
PannelloServizio::PannelloServizio(SeqFasato& menu)
    : fraVersioni(menu.fraZLT), optVer(fraVersioni, kEdizioniZLT), fraEcu(menu.fraZLT), optEcu(fraEcu, kTipiZLT),
      txtCom(fraEcu, kTipiZLT), cmdApplicaZLT(menu.fraZLT) {
    fraVersioni.SetCaption(QStringLiteral("Versioni"));
    fraVersioni.Move(120, 240, 1440, 2460);
    optVer.Each([](forms::OptionButton& o, int16_t i) {
        o.SetCaption(QLatin1String(kVersioni[i]));
        o.Move(120, 240 + i * 240, 1260, 240);
    });
    fraEcu.SetCaption(QStringLiteral("ECU"));
    fraEcu.Move(1680, 240, 1800, 1560);
    optEcu.Each([](forms::OptionButton& o, int16_t i) {
        o.SetCaption(QLatin1String(kTipi[i]));
        // Type 3 is in row 0 at top 300 and type 0 in row 1 at 600. The port boxes use the same
        // row table, which keeps each box beside its type.
        o.Move(120, 300 + kRigaTipo[i] * 300, 1140, 255);
    });
    txtCom.Each([](forms::TextBox& t, int16_t i) {
        t.SetAlignment(2);
        t.SetMaxLength(2);
        t.SetBackColor(forms::vbWhite);
        t.Move(1290, 285 + kRigaTipo[i] * 300, 390, 285);
    });
    cmdApplicaZLT.SetCaption(QStringLiteral("Cambia"));
    cmdApplicaZLT.Move(1680, 1980, 1800, 420);

    txtCom.Wire([this](forms::TextBox& t, int16_t i) {
        // The filter gets only the index and looks the panel up through the loaded menu, while the
        // focus handler works on this panel directly.
        t.KeyPress = [i](int16_t& tasto) { FiltroTastiPorta(i, tasto); };
        t.LostFocus = [this, i] { txtCom_LostFocus(i); };
    });
    cmdApplicaZLT.Click = [] { ApplicoEdizioneScelta(); };
}

void PannelloServizio::Carico() {
    // A stored choice with no button, such as edition 9, selects nothing here and keeps its value.
    if (optVer.Exists(EdizioneSceltaZLT)) optVer[EdizioneSceltaZLT].SetValue(true);
    if (optEcu.Exists(TipoCentralinaZLT)) optEcu[TipoCentralinaZLT].SetValue(true);
    txtCom.Each([](forms::TextBox& t, int16_t i) {
        t.SetText(QString::number(PorteZLT[static_cast<size_t>(i)].Porta));
    });
}

void PannelloServizio::Coloro() {
    fraVersioni.SetBackColor(ColoreSfondo);
    fraEcu.SetBackColor(ColoreSfondo);
    optVer.Each([](forms::OptionButton& o, int16_t) { o.SetBackColor(ColoreSfondo); });
    optEcu.Each([](forms::OptionButton& o, int16_t) { o.SetBackColor(ColoreSfondo); });
}

void PannelloServizio::txtCom_LostFocus(int16_t indice) {
    forms::TextBox& t = txtCom[indice];
    PortaZLT& voce = PorteZLT[static_cast<size_t>(indice)];
    int16_t porta = 0;
    if (!basic::IsNumeric(t.Text()) || !portaAccettata(t.Text(), porta)) {
        // Refused text is replaced by the last accepted port, and neither PorteZLT nor the INI
        // file is touched.
        t.SetText(QString::number(voce.Porta));
        return;
    }
    voce.Porta = porta;
    // Memory and file change together, without waiting for the Cambia button.
    ScrivoIni(IniPorteZLT(), QStringLiteral("ZLT"), QLatin1String(kChiaviPorte[indice]), t.Text().trimmed());
}

PannelloServizio* PannelloMenu() {
    SeqFasato* menu = MenuPrincipale();
    // Unlike pannelloDi this never builds a panel, so callers must allow for nullptr both without
    // a menu and before the panel's first use.
    return menu ? menu->Pannello.get() : nullptr;
}

void FiltroTastiPorta(int16_t indice, int16_t& tasto) {
    PannelloServizio* p = PannelloMenu();
    if (tasto == forms::vbKeySpace) {
        tasto = 0;
        // The key itself is dropped and the box is emptied in its place, ready for a new number.
        if (p && p->txtCom.Exists(indice)) p->txtCom[indice].SetText(QString());
        return;
    }
    if (tasto == forms::vbKeyReturn) {
        tasto = 0;
        if (SeqFasato* menu = MenuPrincipale()) menu->FocusNext();
        return;
    }
    if (tasto == forms::vbKeyBack || (tasto >= '0' && tasto <= '9')) return;
    // Letters, signs and the remaining control characters end here and are discarded.
    tasto = 0;
}

void ApplicoEdizioneScelta() {
    MDISeqF& principale = FormMDISeqF();
    // The link is stopped and its port closed before any edition data changes, so no exchange runs
    // on half-switched settings.
    AzzeroCollegamento();
    if (principale.Comunic.PortOpen()) principale.Comunic.setPortOpen(false);

    // The menu may be absent: the steps on its keys and panel are then skipped, and the edition
    // already in EdizioneSceltaZLT is applied again.
    SeqFasato* menu = MenuPrincipale();
    PosizioneMenu.Funzione = -1;
    PosizioneMenu.Opzione = -1;
    if (menu) {
        // Captions and tags are emptied as well as hidden, so no text of the previous edition
        // remains on the option keys.
        for (int16_t i = 0; i < kTastiOpzione; ++i) {
            menu->Opzioni[i].SetVisible(false);
            menu->Spunto[i].SetVisible(false);
            forms::MenuKeyLabel& l = menu->LabOpzioni[i];
            l.SetVisible(false);
            l.SetCaption(QString());
            l.SetTag(QString());
        }
    }

    FlagsEdizione& f = FlagEdizione;
    // All ten flags go down first, because only one is raised below and an old one left up would
    // mix two editions.
    for (bool* flag : {&f.EdizioneNRK, &f.EdizioneVK, &f.EdizioneDiagV1, &f.EdizioneDiag, &f.EdizioneXJD,
                       &f.EdizioneKitBRX, &f.EdizioneDovrani, &f.EdizioneQY, &f.EdizioneMarevo, &f.EdizioneTLVA})
        *flag = false;

    if (PannelloServizio* p = PannelloMenu()) {
        // The first selected button wins; if none is selected, the previous type stays. The
        // edition loop below works the same way.
        for (int16_t i = 0; i < kTipiZLT; ++i)
            if (p->optEcu[i].Value()) {
                TipoCentralinaZLT = i;
                break;
            }
        for (int16_t i = 0; i < kEdizioniZLT; ++i)
            if (p->optVer[i].Value()) {
                EdizioneSceltaZLT = i;
                break;
            }
    }
    // Choice 0, Standard, has no flag of its own: it is the state with all of these flags down.
    if (bool* flag = flagScelto(EdizioneSceltaZLT)) *flag = true;

    ImpostoIconaPrincipale();
    principale.SetCaption(LeggoTestoLingua(QStringLiteral("MDISEQF"), QStringLiteral("CAPTION") + SuffissoTestiEdizione()));

    ImpostoFileEdizione();
    // Must come before the window colour and the background drawing below, which both read
    // ColoreSfondo.
    ColoreSfondo = CalcoloColoreSfondo();
    // The shared background picture is drawn in the window colour: draw it again.
    principale.SetBackColor(ColoreSfondo);
    // The resize handler would not do this, since it redraws only when the size changes and here
    // only the colour may have.
    principale.SfondoFinestre.SetPicture(DisegnoSfondo(forms::ToPixels(principale.Width()),
                                                       forms::ToPixels(principale.Height()), ColoreSfondo));
    // The main window shows its own copy of the picture, so the new drawing has to be handed over
    // to it.
    ImpostoSfondoPrincipale();

    CancelloIdentificazione();
    InizializzoStatoGlobale();
    CostruiscoTabellaPID();

    if (menu) menu->Ridimensiono.SetEnabled(true);
}

void CaricoPannelloServizio(SeqFasato& menu) { pannelloDi(menu).Carico(); }

void ColoroPannelloServizio(SeqFasato& menu) { pannelloDi(menu).Coloro(); }

}  // namespace cadrix
