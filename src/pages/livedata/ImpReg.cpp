/*
 * Shows the channels of ListaCanali with their recording marks in two columns of rows, and on
 * saving writes the marks to the settings file and resets the current recording. Form_Load fills
 * the rows, Salva_Click reads them back and leaves through Esci_Click, and Form_Unload gives
 * control back to the live-data window. The functions at the end handle the opening, the time-out
 * and the exit key of a page lying over that window.
 */
#include "pages/livedata/ImpReg.h"

#include "base/Colori.h"
#include "base/Impostazioni.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Servizi.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/livedata/Registrazione.h"
#include "pages/livedata/VisualDati.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/Units.h"
#include "replies/Stato.h"

#include <QTimer>
#include <memory>

namespace cadrix {

namespace {

const TestiSezione testoImpReg(QString::fromLatin1(kFinestraImpReg));

}  // namespace

ImpReg* FinestraImpReg() {
    return forms::FindLoadedForm<ImpReg>(QString::fromLatin1(kFinestraImpReg));
}

ImpReg::ImpReg() : Form(QString::fromLatin1(kFinestraImpReg), forms::FormKind::MdiChild) {
    PreparoPaginaRiquadrata(*this);
    for (int16_t k = 0; k < kRighe; ++k) {
        // Rows from 12 on restart at the top of the second column: row 13 gets place 1 and so the
        // same top, 840, as row 1. Form_Resize sets the final left positions.
        const int16_t posto = k < 12 ? k : int16_t(k - 12);
        Elenco[k].Move(360, 480 + 360 * posto, 4000, 315);
        Elenco[k].SetEnabled(false);
        Memorizzato[k].Move(4560, 480 + 360 * posto, 300, 315);
        Elenco[k].Click = [this, k] { Elenco_Click(k); };
    }
    for (int16_t i = 0; i < 4; ++i) {
        LabImpR[i].SetAutoSize(true);
        LabImpR[i].SetTop(120);
    }
    DisMem.SetWidth(5000);
    Salva.SetWidth(1500);
    Esci.SetWidth(1500);
    Salva.Click = [this] { Salva_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& t, int16_t m) { Form_KeyDown(t, m); };
    QueryUnload = [this](int16_t& a, int16_t m) { Form_QueryUnload(a, m); };
    Unload = [this](int16_t& a) { Form_Unload(a); };
}

void ImpReg::Form_Load() {
    SetBackColor(ColoreSfondo);
    DisMem.SetBackColor(ColoreSfondo);
    DisMem.SetForeColor(kBluScuro);
    for (int16_t k = 0; k < kRighe; ++k) Memorizzato[k].SetBackColor(ColoreSfondo);
    PaginaAttiva = IdPagina::ImpReg;
    Servizio(Servizi().PosizionoPagina, *this, int32_t(-300));
    SetCaption(testoImpReg(QStringLiteral("CAPTION")));
    for (int16_t i = 0; i < 4; ++i) {
        // Labels 0 and 2 share one text and labels 1 and 3 the other, as both columns carry the
        // same headings.
        LabImpR[i].SetCaption(testoImpReg(QStringLiteral("LABIMPR.") + QString::number(i % 2)));
        LabImpR[i].SetForeColor(kBluScuro);
    }
    DisMem.SetCaption(testoImpReg(QStringLiteral("DISMEM.CAPTION")));
    Segnalazione.SetForeColor(0);
    Esci.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ESCI")));
    Salva.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("SALVA")));
    int16_t k = 0;
    for (const VoceListaCanali& v : ListaCanali) {
        const int16_t id = v.Canale;
        // Skipped channels do not use up a row, and Salva_Click, which goes by the rows, does not
        // write their marks.
        if (id == -1 || id == 13 || id == 32 || id == 200 || id == 202) continue;
        if (k >= kRighe) break;  // the page has no more rows
        Elenco[k].Clear();
        // A number outside the table still gets its row, with a blank name.
        const QString nome = id >= 0 && id < int16_t(TabellaCanali.size()) ? TabellaCanali[size_t(id)].Nome : QString();
        Elenco[k].AddItem(nome.leftJustified(20, QLatin1Char(' '), true));
        // Salva_Click builds the settings key from this number, not from the row or the name.
        Elenco[k].SetItemData(0, id);
        Elenco[k].SetListIndex(0);
        // Set after the selection: Elenco_Click turns a mark of 1 to 0 when the index is 0, so a
        // Click raised by SetListIndex would otherwise lose it.
        Memorizzato[k].SetValue(v.Memorizzato);
        ++k;
    }
    for (int16_t r = 0; r < kRighe; ++r) Memorizzato[r].SetEnabled(false);
    DisMem.SetValue(EsclusioneDatiPreStart != 0 ? 1 : 0);
}

void ImpReg::Form_Resize() {
    // With a width of 12000 the second column's lists start at 6000 and its marks at 10200.
    const int32_t mezzo = Width() / 2;
    for (int16_t k = 0; k < 12; ++k) {
        Elenco[k].SetLeft(360);
        Memorizzato[k].SetLeft(Elenco[k].Left() + 4200);
        if (Elenco.Exists(int16_t(k + 12))) {
            Elenco[int16_t(k + 12)].SetLeft(mezzo);
            Memorizzato[int16_t(k + 12)].SetLeft(mezzo + 4200);
        }
    }
    // Uses the label's own width, which follows its caption through AutoSize, so it must run after
    // the captions are set and the columns moved.
    auto centro = [](forms::Label& l, const forms::Control& c) { l.SetLeft(c.Left() + c.Width() / 2 - l.Width() / 2); };
    centro(LabImpR[0], Elenco[0]);
    centro(LabImpR[1], Memorizzato[0]);
    centro(LabImpR[2], Elenco[12]);
    centro(LabImpR[3], Memorizzato[12]);
    DisMem.SetLeft(Elenco[11].Left());
    DisMem.SetTop(Elenco[11].Top() + 3 * Elenco[11].Height());
    DisMem.SetEnabled(FlagEdizione.EdizioneNRK);
    DisMem.SetVisible(FlagEdizione.EdizioneNRK);
    // The order counts from here: Salva is placed from Esci, and Segnalazione from Salva.
    Esci.SetLeft(mezzo - Esci.Width() / 2);
    Esci.SetTop(int32_t(Height() - 600 - 1.2 * Esci.Height()));
    Salva.SetLeft(int32_t(Esci.Left() + 1.2 * Esci.Width()));
    Salva.SetTop(Esci.Top());
    Segnalazione.SetWidth(Width() - 3 * Left());
    Segnalazione.SetTop(int32_t(Salva.Top() - Segnalazione.Height() - 0.2 * Salva.Height()));
}

void ImpReg::Elenco_Click(int16_t k) {
    // A filled row holds a single item at index 0, so a click on it can only clear the mark.
    if (Elenco[k].ListIndex() <= 0 && Memorizzato[k].Value() == 1) Memorizzato[k].SetValue(0);
}

void ImpReg::Salva_Click() {
    const QString ini = IniImpostazioni();
    for (int16_t k = 0; k < kRighe; ++k) {
        // A row that received no channel has nothing selected, and so no channel number to write.
        if (Elenco[k].ListIndex() < 0) continue;
        // Channel 5 with its mark set is written as Mem5=1.
        ScrivoIni(ini, QStringLiteral("CANALI_A0"),
                  QStringLiteral("Mem") + basic::Format(Elenco[k].ItemData(Elenco[k].ListIndex()), QStringLiteral("#0")),
                  basic::Format(Memorizzato[k].Value(), QStringLiteral("#0")));
    }
    EsclusioneDatiPreStart = DisMem.Value() == 1 ? 1 : 0;
    ScrivoIni(ini, QStringLiteral("MEMORIZZAZIONE"), QStringLiteral("FileMemor"), QString());
    // With the window open the recording is stopped first, while FileRegistrazione still holds its
    // name; ImpostoFileRegistrazione then runs with the name already empty.
    if (VisualDati* v = FinestraVisualDati()) {
        v->FermoRegistrazione();
        FileRegistrazione.clear();
        v->ImpostoFileRegistrazione();
    } else {
        // With no window to do it, the recording state is reset directly.
        UltimoCampione = -1;
        StatoRegistrazione = 0;
        FileRegistrazione.clear();
    }
    Esci_Click();
}

void ImpReg::Esci_Click() { forms::Unload(*this); }

void ImpReg::Form_KeyDown(int16_t& tasto, int16_t maiuscole) {
    if (TastoEsciSopraVisualDati(tasto, maiuscole, Esci)) Esci_Click();
}

void ImpReg::Form_QueryUnload(int16_t& annulla, int16_t modo) {
    // An unload asked for by the code, such as the one in Esci_Click, passes; this also lets the
    // deferred call below close the page.
    if (modo == forms::vbFormCode) return;
    // Closed from outside: as ESCI when it is enabled, refused otherwise.
    annulla = -1;
    // Deferred until this query has returned its refusal. The page is looked up again then,
    // because it may have gone in the meantime.
    if (Esci.Enabled())
        QTimer::singleShot(0, [] {
            if (ImpReg* f = FinestraImpReg()) f->Esci_Click();
        });
}

void ImpReg::Form_Unload(int16_t&) {
    RitornoVisualDati();
    // The service is optional, hence the test. It comes last because it is handed this very form
    // to release.
    if (Servizi().RilascioIstanza) Servizi().RilascioIstanza(*this);
}

// Makes the live-data window the active page again and enables it; if it is not loaded, only
// PaginaAttiva changes.
void RitornoVisualDati() {
    PaginaAttiva = IdPagina::VisualDati;
    if (VisualDati* v = FinestraVisualDati()) {
        v->SetEnabled(true);
        v->SetWindowState(forms::vbMaximized);
        v->Ridimensiono.SetEnabled(true);
    }
}

void MostroSopraVisualDati(const std::function<std::unique_ptr<forms::Form>()>& nuova) {
    AproPagina(nuova, Apertura::ConTasti);
}

// The general time-out handling runs first, so the enabling and disabling below has the last word
// on which form takes input.
void TimeOutSopraVisualDati(ContestoTimeOut& contesto, const QString& pagina) {
    TimeOutVisualDati(contesto);
    // The red link message, its text with it.
    DipingoSegnalazione(LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("SEGNALAZIONE_7")), forms::vbRed);
    // The page over the window is the one that takes the keys again.
    if (VisualDati* v = FinestraVisualDati()) v->SetEnabled(false);
    if (forms::Form* f = forms::FindLoadedForm<forms::Form>(pagina)) f->SetEnabled(true);
}

// The key is passed by reference, so PremoEsci can change it for the caller too.
bool TastoEsciSopraVisualDati(int16_t& tasto, int16_t maiuscole, const forms::CommandButton& esci) {
    return PremoEsci(tasto, maiuscole, esci);
}

void MostroImpReg() {
    // Passes a way to build the page rather than a finished one, leaving its creation to
    // AproPagina.
    MostroSopraVisualDati([] { return std::make_unique<ImpReg>(); });
}

void TimeOutImpReg(ContestoTimeOut& contesto) { TimeOutSopraVisualDati(contesto, QString::fromLatin1(kFinestraImpReg)); }

}  // namespace cadrix
