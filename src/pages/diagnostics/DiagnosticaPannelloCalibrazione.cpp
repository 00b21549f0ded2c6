// The CALIBRAZIONE panel: the device enable list, defaults, all off, the
// limit check and the save of the devices' settings.
#include "base/Colori.h"
#include "pages/comune/Pagina.h"
#include "pages/diagnostics/Diagnostica.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "diagnostics/ImmagineDiagnosi.h"
#include "diagnostics/ParametriAggiuntivi.h"
#include "diagnostics/Stato.h"
#include "diagnostics/TabellaCodici.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/diagnostics/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/MsgBox.h"

#include <cmath>

namespace cadrix {

namespace {

// Runs the calibration panel, where devices are switched on or off, reset to defaults and saved.
// Opening it fills the list from TabellaCodiciDiagnosi and locks the page's keys; every check mark
// or key then changes the table in memory at once. Only OK settles the matter: changes are checked
// against their limits and saved, put back to the values last read, or left open for more work.
// The list's enabled state doubles as a guard, because the check handler ignores a disabled list,
// so code that sets marks itself disables it first and updates the table on its own.
constexpr int32_t kAltezzaTastoCal = 495;

const TestiSezione dsrCalibrazione(QString::fromLatin1(kFinestraDiagnostica), QString::fromLatin1(kTestiDiagnosi));

// The entry of a list row: its first five characters are the code.
int voceRiga(const forms::ListBox& lista, int32_t riga) {
    // Rows cover only the devices present, so a row number is not a table index and the entry is
    // looked up by code. A row outside the list gives -1, and callers skip negative results.
    if (riga < 0 || riga >= lista.ListCount()) return -1;
    return PuntatoreDiagnosi(lista.List(riga).left(5));
}

// A row's check mark set by the panel itself: the list is disabled meanwhile,
// so that the change runs no check response.
void spuntoRiga(forms::ListBox& lista, int32_t riga, bool on) {
    const bool abilitata = lista.Enabled();
    lista.SetEnabled(false);
    lista.SetSelected(riga, on);
    lista.SetEnabled(abilitata);
}

// A device's database defaults: its eight values and its fault actions.
void caricoDefaultDispositivo(RecordCodiceDiagnosi& c) {
    for (ParametroCodice& p : c.Parametri) p.Testo = TestoParametroCodice(p.ValoreDefault);
    c.StatoBuzzer = c.Buzzer ? 1 : 0;
    c.StatoRicommutazione = c.Switch_Gasoline ? 1 : 0;
    c.StatoSpiaCheck = c.Spia_Check ? 1 : 0;
}

// Equal limits mean there is no range to check, and a hidden value is not checked either.
bool delimitato(const ParametroCodice& p) { return p.Visibile && p.ValoreMin != p.ValoreMax; }
bool numerico(const ParametroCodice& p) { return basic::IsNumeric(p.Testo); }
double valore(const ParametroCodice& p) { return ConvertoTestoInNumero(p.Testo); }

// An unbounded value passes whatever its text; a bounded one must be numeric and may equal either
// limit.
bool entroLimiti(const ParametroCodice& p) {
    if (!delimitato(p)) return true;
    if (!numerico(p)) return false;
    const double v = valore(p);
    return v >= p.ValoreMin && v <= p.ValoreMax;
}

// One switched-on device's values against their limits, in the check's order.
bool voceEntroLimiti(int k, int16_t combustibile, QString& dettaglio) {
    const RecordCodiceDiagnosi& c = TabellaCodiciDiagnosi[size_t(k)];
    for (const ParametroCodice* p : {&c.N1(), &c.Q1(), &c.N2(), &c.Q2()})
        if (!entroLimiti(*p)) return false;
    // For every device but P1601, Q may not exceed its N: N1 = 5 with Q1 = 5 passes, Q1 = 6 is
    // refused. P1601 still has each value held to its own limits above.
    if (c.Codice.trimmed().toUpper() != QLatin1String("P1601")) {
        for (auto [n, q] : {std::pair{&c.N1(), &c.Q1()}, {&c.N2(), &c.Q2()}})
            if (delimitato(*n) && delimitato(*q) && numerico(*n) && numerico(*q) && valore(*q) > valore(*n))
                return false;
    }
    for (auto [minimo, massimo] : {std::pair{&c.MinConv(), &c.MaxConv()}, {&c.MinFis(), &c.MaxFis()}}) {
        if (!entroLimiti(*minimo) || !entroLimiti(*massimo)) return false;
        // Equal values pass, so 100 and 100 is accepted and a maximum of 99 against a minimum of
        // 100 is not. No numeric test is needed, since entroLimiti has already refused a bounded
        // value that is not a number.
        if (delimitato(*minimo) && delimitato(*massimo) && valore(*massimo) < valore(*minimo)) return false;
    }
    // A shown value that has no ECU word cannot be saved.
    for (int i = 0; i < par::Numero; ++i) {
        // Unlike the checks above, this one also covers visible values whose limits are equal.
        const ParametroCodice& p = c.Parametri[size_t(i)];
        if (p.Visibile && numerico(p) && !ValoreCodiceScrivibile(k, i, valore(p))) return false;
    }
    // The additional parameters tied to this device, which the additional parameters panel does
    // not show. Their limits are those of the current fuel.
    for (int16_t n : c.P_Agg) {
        if (!ParametroAggiuntivoValido(n)) continue;
        const RecordParametroAggiuntivo& a = TabellaParametriAggiuntivi[size_t(n)];
        if (!a.Abilitato) continue;
        const double minimo = a.ValoreMin[size_t(combustibile)], massimo = a.ValoreMax[size_t(combustibile)];
        if (minimo == massimo) continue;
        if (a.Valore < minimo || a.Valore > massimo || !ValoreAggiuntivoScrivibile(n, a.Valore)) {
            // Only this failure names its culprit; the others leave dettaglio empty and the
            // message stays general.
            dettaglio = QLatin1Char('(') + a.Nome.trimmed() + QLatin1Char(')');
            return false;
        }
    }
    return true;
}

void dispongoPannelloCalibrazione(Diagnostica& p) {
    const int32_t w = p.BoxCal.Width(), h = p.BoxCal.Height();
    // With w = 10000 the list is 5500 - 240 = 5260 wide, the keys start at x = 5860, and their
    // width is capped at 3000 although 3900 is free. The minimums keep list and keys usable on a
    // small frame.
    const int32_t lista = std::max<int32_t>(2400, int32_t(std::lround(0.55 * w)) - 240);
    p.LabCal[0].Move(240, 300, lista, 255);
    // Placed before the list and the message line, because both take their height from its top.
    p.TastoOK1.Move((w - p.TastoOK1.Width()) / 2, h - 240 - kAltezzaTastoCal);
    p.CalibraErrori.Move(240, 600, lista, std::max<int32_t>(600, p.TastoOK1.Top() - 240 - 600));
    const int32_t x = 240 + lista + 360;
    const int32_t larghezza = std::max<int32_t>(1335, std::min<int32_t>(3000, w - x - 240));
    int32_t top = 600;
    for (forms::CommandButton* b : {&p.AbilitoDisabilito[0], &p.AbilitoDisabilito[1], &p.Avanzate, &p.PAggiuntivi}) {
        b->Move(x, top, larghezza, kAltezzaTastoCal);
        // A step of 643 twips, the fraction of 643.5 being dropped: the four keys stand at 600,
        // 1243, 1886 and 2529.
        top += int32_t(1.3 * kAltezzaTastoCal);
    }
    // The panel's message line lies on the page, over the frame.
    p.Segnalazione.Move(p.BoxCal.Left() + x, p.BoxCal.Top() + top + 240, larghezza,
                        std::max<int32_t>(255, p.TastoOK1.Top() - top - 480));
    p.Segnalazione.ZOrder(0);
}

}  // namespace

void Diagnostica::costruiscoPannelloCalibrazione() {
    LabCal[0].SetHeight(255);
    AbilitoDisabilito[0].SetCaption(QStringLiteral("PARAMETRI DEFAULT"));
    AbilitoDisabilito[1].SetCaption(QStringLiteral("&DISABILITA TUTTI"));
    for (forms::CommandButton* b : {&AbilitoDisabilito[0], &AbilitoDisabilito[1], &Avanzate, &PAggiuntivi, &TastoOK1})
        b->Move(0, 0, 1335, kAltezzaTastoCal);
    Segnalazione.SetWordWrap(true);
    Segnalazione.SetVisible(false);
}

void Diagnostica::collegoPannelloCalibrazione() {
    Calibrazione.Click = [this] { Calibrazione_Click(); };
    CalibraErrori.ItemCheck = [this](int32_t riga) { CalibraErrori_ItemCheck(riga); };
    AbilitoDisabilito.Wire([this](forms::CommandButton& b, int16_t i) { b.Click = [this, i] { AbilitoDisabilito_Click(i); }; });
    TastoOK1.Click = [this] { TastoOK1_Click(); };
}

void Diagnostica::testiPannelloCalibrazione() {
    LabCal.Each([](forms::Label& l, int16_t i) {
        l.SetForeColor(kBluScuro);
        l.SetCaption(dsrCalibrazione(QStringLiteral("LABCAL.%1").arg(i)));
    });
    AbilitoDisabilito.Each([](forms::CommandButton& b, int16_t i) {
        b.SetCaption(dsrCalibrazione(QStringLiteral("ABILITODISABILITO.%1").arg(i)));
    });
    Avanzate.SetCaption(LeggoTestoLingua(kSezioneTasti, "AVANZATE"));
    PAggiuntivi.SetCaption(LeggoTestoLingua(kSezioneTasti, "AGGIUNTIVI"));
    TastoOK1.SetCaption(LeggoTestoLingua(kSezioneTasti, "OK"));
}

void Diagnostica::Calibrazione_Click() {
    Segnalazione.SetCaption(QString());
    BoxCal.SetCaption(dsrCalibrazione("BOXCAL.CAPTION"));
    BoxCal.SetForeColor(forms::vbBlack);
    dispongoPannelloCalibrazione(*this);

    // Filling the list runs no check response.
    CalibraErrori.SetEnabled(false);
    CalibraErrori.Clear();
    for (const RecordCodiceDiagnosi& c : TabellaCodiciDiagnosi) {
        // Devices not present get no row; their table entries stay as they are.
        if (!c.Presente) continue;
        const QString nome = LeggoTestoLingua(c.Codice.trimmed(), QStringLiteral("NOME"), QString::fromLatin1(kTestiDiagnosi));
        CalibraErrori.AddItem(c.Codice + QStringLiteral(" - ") + nome);
        // The list is still disabled here, so setting the mark does not reach the check handler's
        // code.
        if (c.StatoAbilitazione == 1) CalibraErrori.SetSelected(CalibraErrori.NewIndex(), true);
    }
    CalibraErrori.SetListIndex(CalibraErrori.ListCount() > 0 ? 0 : -1);

    // Below the minimum version the list and three of the keys are locked, but switching
    // everything off stays possible.
    const bool versione = VersioneCentralinaPagina >= VersioneMinimaDiagnosi;
    AbilitoDisabilito[1].SetEnabled(true);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&CalibraErrori, &AbilitoDisabilito[0], &Avanzate, &PAggiuntivi})
        c->SetEnabled(versione);
    TastoOK1.SetEnabled(true);
    TastoOK1.SetVisible(true);
    BoxCal.SetEnabled(true);
    BoxCal.SetVisible(true);
    Segnalazione.SetVisible(true);

    // Must come before the loop below, which disables the key; TastoOK1_Click gives this state
    // back on closing.
    StatoTastoCancella = Cancella.Enabled();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Cancella, &Rileggi, &MemErrori, &cmdExportCSV,
                                                                     &cmdBloccoDiagnosi, &Calibrazione, &MappaErrori, &Esci})
        c->SetEnabled(false);
    CalibraErrori.SetFocus();
}

void Diagnostica::CalibraErrori_ItemCheck(int32_t riga) {
    // The guard that lets the panel set marks without this handler changing the table.
    if (!CalibraErrori.Enabled() || riga < 0) return;
    const int k = voceRiga(CalibraErrori, riga);
    if (k < 0) return;
    RecordCodiceDiagnosi& c = TabellaCodiciDiagnosi[size_t(k)];
    // The ECU's version is too low for this device: the mark goes back to its initial state, the
    // table is not changed, and the message names the version required in place of XX.
    if (VersioneCentralinaPagina < c.VerSW_Min) {
        spuntoRiga(CalibraErrori, riga, c.StatoAbilitazioneIniziale != 0);
        QString testo = dsrCalibrazione("SEGNALAZIONE1.5");
        const qsizetype x = testo.indexOf(QLatin1String("XX"), 0, Qt::CaseInsensitive);
        if (x >= 0) testo.replace(x, 2, basic::Format(c.VerSW_Min, QStringLiteral("#000")));
        VisualizzoMessaggio(testo, 64, LeggoTestoLingua(kSezioneSegnalazioni, "TITOLO_1"), 0);
        CalibraErrori.SetFocus();
        return;
    }
    // Switching off needs no permission: it works for devices that may not be modified too.
    if (!CalibraErrori.Selected(riga)) {
        c.StatoAbilitazione = 0;
        return;
    }
    if (c.Modificabile) {
        c.StatoAbilitazione = 1;
        // A device that was off at the start takes its default values when switched on, except in
        // the NRK edition. One that was on initially keeps its current values through an off and
        // on again.
        if (c.StatoAbilitazioneIniziale == 0 && !FlagEdizione.EdizioneNRK) caricoDefaultDispositivo(c);
        return;
    }
    // A device the installer may not change comes back only as the snapshot had it.
    c.StatoAbilitazione = c.StatoAbilitazioneIniziale;
    // If the device was off initially, the mark just set is taken away again.
    spuntoRiga(CalibraErrori, riga, c.StatoAbilitazione != 0);
    CalibraErrori.SetFocus();
}

void Diagnostica::AbilitoDisabilito_Click(int16_t indice) {
    // The selected row and the list's state are kept, so the loops below can work on a disabled
    // list and leave it as it was found.
    const int32_t selezionata = CalibraErrori.ListIndex();
    const bool abilitata = CalibraErrori.Enabled();
    CalibraErrori.SetEnabled(false);
    if (indice == 0) {
        for (int32_t r = 0; r < CalibraErrori.ListCount(); ++r) {
            const int k = voceRiga(CalibraErrori, r);
            if (k < 0) continue;
            RecordCodiceDiagnosi& c = TabellaCodiciDiagnosi[size_t(k)];
            if (VersioneCentralinaPagina < c.VerSW_Min) {
                // Devices the ECU's version does not support are only switched off; their values
                // are not reset.
                c.StatoAbilitazione = 0;
            } else {
                c.StatoAbilitazione = c.AbilitatoDefault ? 1 : 0;
                caricoDefaultDispositivo(c);
            }
            CalibraErrori.SetSelected(r, c.StatoAbilitazione != 0);
        }
        // Devices without a row are not reached by the loop above and are switched off here.
        for (RecordCodiceDiagnosi& c : TabellaCodiciDiagnosi)
            if (!c.Presente) c.StatoAbilitazione = 0;
        const size_t f = size_t(CalcoloCodiceImpianto(TipoImpianto.Valore));
        for (int n = 1; n <= kParametriAggiuntivi; ++n) {
            RecordParametroAggiuntivo& a = TabellaParametriAggiuntivi[size_t(n)];
            // The default depends on the fuel, as the limits do. This covers every enabled
            // parameter, those tied to a device included.
            if (a.Abilitato) a.Valore = a.ValoreDefault[f];
        }
    } else {
        // Goes through the whole table, not just the rows, so that devices not listed are off as
        // well. Values and fault actions are kept.
        for (RecordCodiceDiagnosi& c : TabellaCodiciDiagnosi) c.StatoAbilitazione = 0;
        for (int32_t r = 0; r < CalibraErrori.ListCount(); ++r) CalibraErrori.SetSelected(r, false);
    }
    CalibraErrori.SetListIndex(selezionata);
    CalibraErrori.SetEnabled(abilitata);
}

// With no changes the panel simply closes. Otherwise the answer decides: Cancel keeps it open, Yes
// closes it only after a good check and a good save, and No undoes the edits first.
void Diagnostica::TastoOK1_Click() {
    if (ControlloCambiamenti()) {
        const int16_t r = ChiedoUscita();
        if (r == forms::vbCancel) return;
        if (r == forms::vbYes) {
            QString dettaglio;
            if (!ControlloDati(dettaglio)) {
                Segnalazione.SetCaption(dsrCalibrazione("SEGNALAZIONE1.0") + QLatin1Char(' ') + dettaglio);
                return;
            }
            // A save that fails changes nothing and keeps the panel open.
            if (!SalvoTarature()) {
                Segnalazione.SetCaption(dsrCalibrazione("ERRORESALVATAGGIO"));
                return;
            }
        } else if (r == forms::vbNo) {
            // Undoes with the values last read, not with the initial snapshot that the check
            // handler uses.
            for (RecordCodiceDiagnosi& c : TabellaCodiciDiagnosi) {
                if (!c.Presente) continue;
                c.StatoAbilitazione = c.StatoAbilitazioneLetto;
                for (ParametroCodice& p : c.Parametri) p.Testo = p.TestoLetto;
                c.StatoBuzzer = c.StatoBuzzerLetto;
                c.StatoRicommutazione = c.StatoRicommutazioneLetto;
                c.StatoSpiaCheck = c.StatoSpiaCheckLetto;
            }
            // Covers edits confirmed in the additional parameters panel too, since its OK writes
            // only to the table.
            for (int n = 1; n <= kParametriAggiuntivi; ++n) {
                RecordParametroAggiuntivo& a = TabellaParametriAggiuntivi[size_t(n)];
                if (a.Abilitato) a.Valore = a.ValoreLetto;
            }
        }
    }

    // The panel closes and the fault list is read again.
    Segnalazione1.SetCaption(DiagnosiModificata ? dsrCalibrazione("SEGNALAZIONE1.4") : QString());
    MappaErrori.SetEnabled(true);
    cmdExportCSV.SetEnabled(FlagEdizione.EdizioneNRK);
    AbilitoBloccoDiagnosi();
    BoxCal.SetEnabled(false);
    BoxCal.SetVisible(false);
    Segnalazione.SetVisible(false);
    // Back to its state before the panel opened, which may have been disabled.
    Cancella.SetEnabled(StatoTastoCancella);
    Rileggi.SetEnabled(true);
    MemErrori.SetEnabled(true);
    // The rule is asked again rather than the key simply enabled, as it may no longer hold.
    Calibrazione.SetEnabled(CalibrazioneAbilitabile());
    Esci.SetEnabled(true);
    Rileggi_Click();
}

bool Diagnostica::ControlloDati(QString& dettaglio) {
    dettaglio.clear();
    const int16_t combustibile = CalcoloCodiceImpianto(TipoImpianto.Valore);
    for (int k = 0; k < kCodiciDiagnosi; ++k) {
        const RecordCodiceDiagnosi& c = TabellaCodiciDiagnosi[size_t(k)];
        // Devices that are switched off are not checked, so a bad value in one does not block the
        // save.
        if (!c.Presente || c.StatoAbilitazione != 1) continue;
        // Stops at the first device that fails, so dettaglio describes that one alone.
        if (!voceEntroLimiti(k, combustibile, dettaglio)) return false;
    }
    return true;
}

// The list panel's keys taken or given back, OK shown with them.
void Diagnostica::abilitoPannelloCalibrazione(bool stato) {
    for (forms::Control* c : std::initializer_list<forms::Control*>{&CalibraErrori, &Avanzate, &PAggiuntivi,
                                                                     &TastoOK1})
        c->SetEnabled(stato);
    AbilitoDisabilito.Each([stato](forms::CommandButton& b, int16_t) { b.SetEnabled(stato); });
    TastoOK1.SetVisible(stato);
}

void Diagnostica::BloccoPannelloCalibrazione() {
    abilitoPannelloCalibrazione(false);
    // The list panel's message line lies over its frame: not over a sub-panel's keys.
    Segnalazione.SetVisible(false);
}

void Diagnostica::SbloccoPannelloCalibrazione() {
    abilitoPannelloCalibrazione(true);
    // The message line belongs to the page, not to the frame, so it would not disappear with the
    // frame by itself and follows its visibility here.
    Segnalazione.SetVisible(BoxCal.Visible());
    // Comes after the keys are given back, so that the list is enabled when it takes the focus.
    CalibraErrori.SetFocus();
}

}  // namespace cadrix
