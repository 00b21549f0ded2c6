/*
 * Paints the connected ECU's identification record as a column of rows, and lets the operator
 * reset counters or hold the OBD link switched off while a frame is shown. Form_Load sets up one
 * read of the link bytes and the cyclic identification poll; a timer then repaints the rows from
 * shared state. Replies, acknowledgements, refusals and time-outs come back through the callbacks
 * in VoceVisInf and are told apart by request code. The opening read and the repeated switch-off
 * share SequenzaLettura, so the repeat has to be stopped before the link bytes are written back
 * through SequenzaScrittura.
 */
#include "pages/diagnostics/VisInf.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "diagnostics/ElencoErrori.h"
#include "pages/comune/Pagina.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/diagnostics/Stato.h"
#include "pages/diagnostics/RigheTestAttuatori.h"
#include "obd/RisposteOBD.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Units.h"
#include "replies/Passi.h"
#include "obd/ListePID.h"

#include <QFile>

namespace cadrix {

using namespace risposte;

namespace {



const TestiSezione testoVI(QString::fromLatin1(kSezioneVisInf));
const TestiSezione tastoVI{QLatin1String(kSezioneTasti)};

// Rows in their places from the top: 0-4, the variator rows, 5, 6, 8-16.
constexpr int16_t kVIOrdine[] = {0, 1, 2, 3, 4, 17, 18, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16};

bool vuoto(const QString& t) { return t.trimmed().isEmpty(); }

// An empty text gives false, so a blank field and one filled with 0xFF stay separate cases;
// vuotoO255 joins them.
bool tutti255(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c.unicode() != 0xFF) return false;
    return true;
}

bool vuotoO255(const QString& t) { return vuoto(t) || tutti255(t); }

// An 11-character code split at 5 and 8: characters 1-5, 6-8, 9-11.
void divido(const QString& codice, QString& a, QString& b, QString& c) {
    // mid never reads past the end, so a short code leaves the later parts short or empty:
    // "12345678" gives "12345", "678" and "".
    a = codice.mid(0, 5);
    b = codice.mid(5, 3);
    c = codice.mid(8, 3);
}

QString numero(double v) { return basic::Format(v, QStringLiteral("#0")); }

// 3B E0 with the link type and MEMORY 6 bytes, entry 0 of the write sequence.
void mandoConfigurazione(uint8_t tipo, uint8_t modo, int16_t codice) {
    const QByteArray richiesta = ScritturaConfigurazioneOBD(tipo, modo);
    SequenzaScrittura.Messaggi[0] = richiesta;
    SequenzaScrittura.Codici[0] = codice;
    SequenzaScrittura.TimeOut[0] = 2000;
    // The -1 ends the sequence after this single write, whatever an earlier counter reset left in
    // entry 1.
    SequenzaScrittura.Codici[1] = -1;
    SequenzaScrittura.Indice = 0;
    AccodoRichiesta(richiesta, codice, 2000, 100);
}

// The link bytes read at opening written back.
void ripristinoOBD(int16_t codice) {
    mandoConfigurazione(PaginaDiagnostica_.TipoCollegamentoOBDLetto, PaginaDiagnostica_.ModoMemory6Letto, codice);
}

// The repeated switch-off write stopped.
void fermoDisattivazione() {
    // The opening read uses the same slot. Testing the code leaves that read alone when the page
    // closes before it was answered.
    if (SequenzaLettura.Codici[0] != codice::DisattivoVisInf) return;
    FermoLettura();
}

// The ECU may not hold the EOBD setting it had: said in red.
void avvisoOBD() { AvvisoScritturaFallita(testoVI("SEGNALAZIONE.0")); }

// A counter reset refused or unanswered: the counters may not be cleared.
void avvisoAzzeramento() { AvvisoScritturaFallita(testoVI("SEGNALAZIONE.1")); }

// The frame closed: the buttons back, the identification polled again.
void chiudoRiquadro(VisInf& p) {
    // Undoes what TastoCOMOBD_Click set up and stops the repeated write, but does not restore the
    // link: both callers follow it with ripristinoOBD.
    p.DisabCOMOBD.SetEnabled(false);
    p.DisabCOMOBD.SetVisible(false);
    p.CancellaContatori.SetEnabled(FlagEdizione.EdizioneNRK);
    p.CancellaContatoriF.SetEnabled(true);
    p.TastoCOMOBD.SetEnabled(PaginaDiagnostica_.ConfigurazioneOBDLetta);
    fermoDisattivazione();
}

// ---- Rows of the entry ----

// 61 E0 t m under its read: both bytes kept as they came.
bool bloccoOBD(const Risposta& r) {
    if (CodiceAtteso != codice::LetturaOBDVisInf) return true;  // not its read: left to the time-out
    const std::optional<uint8_t> tipo = r.Leggo(3), modo = r.Leggo(4);
    // A block too short for both bytes is turned down before anything is stored, so
    // ConfigurazioneOBDLetta stays false and no restore can use half a setting.
    if (!tipo || !modo) return false;
    Fermo();
    // The link settings as the OBD pages read them (unknown values: none).
    DecodificoConfigurazioneOBD(r);
    PaginaDiagnostica_.TipoCollegamentoOBDLetto = *tipo;
    PaginaDiagnostica_.ModoMemory6Letto = *modo;
    PaginaDiagnostica_.ConfigurazioneOBDLetta = true;
    Pausa();
    FermoLettura();  // read once: a later read would give back the switched-off bytes
    // With the expected code cleared, a second copy of the block falls out at the first test and
    // cannot overwrite the stored bytes.
    CodiceAtteso = -1;
    if (VisInf* p = PaginaVisInf()) p->ConfigurazioneLetta();
    Abilito(kFinestraVisInf);
    // Also lets CancelloContatori_Timer send a counter reset that was confirmed while this read
    // was still under way.
    PossoInviare = true;
    return true;
}

// Sorts the write acknowledgements by identifier and request code. The counter resets and both
// kinds of restore advance SequenzaScrittura; whatever arrives while another page is active is
// ignored.
EsitoRiga scrittura(uint8_t lid, int16_t c) {
    if (PaginaAttiva != IdPagina::VisInf) return EsitoRiga::Ignorata;
    if ((lid == 0x9B || lid == 0x9C) && c == codice::AzzeramentoVisInf)
        return Scrivo({kFinestraVisInf, &SequenzaScrittura, false, 0, {}});
    if (lid != 0xE0) return EsitoRiga::Ignorata;
    switch (c) {
    case codice::UscitaVisInf:
    case codice::RiattivoVisInf: return Scrivo({kFinestraVisInf, &SequenzaScrittura, false, 0, {}});
    // The switch-off is sent from the reading slot, not from SequenzaScrittura, so its
    // acknowledgement only ends the step and leaves the write sequence untouched.
    case codice::DisattivoVisInf:
        // The next switch-off write goes at the polling pace.
        FinePasso(kFinestraVisInf);
        return EsitoRiga::Fatta;
    default: return EsitoRiga::Ignorata;
    }
}

// A final refusal under its codes: the page usable; leaving (1202) closes it
// all the same (the exit's end), with the warning; a refused switch-off puts
// back what was read.
void rifiuto(int16_t c, const RifiutoRichiesta&) {
    Abilito(kFinestraVisInf);
    // Marks the reading slot as ended. ConfigurazioneOBDLetta is still false, so the EOBD button
    // stays disabled and Exit closes without a restore.
    if (c == codice::LetturaOBDVisInf) SequenzaLettura.Codici[0] = -1;
    if (c == codice::UscitaVisInf || c == codice::RiattivoVisInf) avvisoOBD();
    if (c == codice::AzzeramentoVisInf) avvisoAzzeramento();
    if (c == codice::DisattivoVisInf) {
        // The frame is closed first because that stops the repeat; another switch-off sent after
        // the restore would undo it.
        if (VisInf* p = PaginaVisInf()) chiudoRiquadro(*p);
        ripristinoOBD(codice::RiattivoVisInf);
    }
}

void timeOut(ContestoTimeOut&) {
    // CodiceAtteso still names the unanswered request here and so chooses the warning. If the page
    // is no longer loaded, the active window is enabled and no warning is given.
    AbilitoFinestraAttiva(true);
    VisInf* p = PaginaVisInf();
    if (!p) return;
    p->SetEnabled(true);
    // A link read still unanswered goes again after the new link.
    if (CodiceAtteso == codice::UscitaVisInf || CodiceAtteso == codice::RiattivoVisInf) avvisoOBD();
    if (CodiceAtteso == codice::AzzeramentoVisInf) avvisoAzzeramento();
}

void apro() {
    AproPagina<VisInf>(Apertura::Mostrata);
    // The focus on Exit, never on a counter reset, whatever took it on the way.
    if (VisInf* p = PaginaVisInf(); p && p->TastoOK.Visible() && p->TastoOK.Enabled()) p->TastoOK.SetFocus();
}

}  // namespace

// A form found by name but not loaded counts as no page, and dynamic_cast gives null for a null
// pointer or another type, so callers need only one test.
VisInf* PaginaVisInf() {
    auto* f = dynamic_cast<VisInf*>(forms::FindForm(QString::fromLatin1(kFinestraVisInf)));
    return f && f->Loaded() ? f : nullptr;
}

VoceFinestra VoceVisInf() {
    // Designated initialisers have to follow the order in which VoceFinestra declares its fields;
    // a field not named here keeps its default.
    return {.Apri = &apro,
            .TimeOut = &timeOut,
            .Codici = {codice::IntervalloVisInf},
            .Scrittura = &scrittura,
            .Rifiuto = &rifiuto,
            .InterrogaIdentificazione = true,
            .Blocchi = {{0xE0, &bloccoOBD}}};
}

// Records count from 1, so record 16 starts at byte 15 * 8 = 120. Only its first six bytes are
// used as text, so a last record cut to six bytes is still accepted, while a shorter file gives
// "". An integer text of 1234 returns 34.
QString LeggoVersioneTaratura(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    if (!f.seek(15 * 8)) return {};
    const QByteArray record = f.read(8);
    if (record.size() < 6) return {};
    const QString intero = ControlloTestoIntero(QString::fromLatin1(record.left(6)));
    return intero.right(2);
}

// Works out texts and missing marks without touching a control, so righe can call it at every
// tick. Index n is the row of InfVis; Mancante[n] true means a red background. Rows 0 and 3 are
// never marked missing, and row 7 is not filled.
RigheInformazioni CalcoloRigheInformazioni() {
    const RecordIdentificazione& id = IdentificazioneCentralina;
    const FlagsEdizione& e = FlagEdizione;
    RigheInformazioni r;
    r.Testo[0] = id.CodiceHardware;
    const QString famiglia = FamigliaCentralina;
    r.Testo[1] = famiglia;
    // Only the displayed name changes in this edition. The missing mark and the variator test
    // below go on using the real family, so a family with no name here shows an empty row that is
    // not red.
    if (e.EdizioneRVK) {
        if (famiglia == QLatin1String("Q31MY10"))
            r.Testo[1] = QStringLiteral("ZO-DOVIZ");
        else if (famiglia == QLatin1String("S&R"))
            r.Testo[1] = QStringLiteral("VA-VOZ");
        else
            r.Testo[1].clear();
    }
    r.Mancante[1] = vuoto(famiglia);
    const int16_t cilindri = CaratteristicheCentralina.N_Cilindri;
    // -1 stands for a number not known: the row stays empty and is marked missing, instead of
    // showing -1.
    r.Testo[2] = cilindri == -1 ? QString() : numero(cilindri);
    r.Mancante[2] = cilindri == -1;
    r.Testo[3] = id.CodiceSoftware.mid(0, 7);
    // The characters after the first seven go to the label beside row 3: "ABCDEFG1234" shows as
    // "ABCDEFG" and "1234".
    r.Num[0] = id.CodiceSoftware.mid(7, 4);
    divido(id.CodiceCalibrazione, r.Testo[4], r.Num[1], r.Num[2]);
    r.Beta = id.VersioneBeta;
    r.Mancante[4] = vuotoO255(id.CodiceCalibrazione);
    r.Variatore = famiglia == QLatin1String("VLA");
    if (vuoto(id.CodiceFirmwareVariatore)) {
        r.Mancante[17] = true;
    } else {
        // Row 17 owns labels 3 and 5, row 18 labels 4 and 6. Form_Resize and righe use the same
        // pairing, so an index changed here must change there too.
        divido(id.CodiceFirmwareVariatore, r.Testo[17], r.Num[3], r.Num[5]);
    }
    r.BetaCar = id.BetaFirmwareVariatore.trimmed();
    if (vuoto(id.CodiceSoftwareVariatore)) {
        r.Mancante[18] = true;
    } else {
        divido(id.CodiceSoftwareVariatore, r.Testo[18], r.Num[4], r.Num[6]);
    }
    r.BetaSW = id.BetaSoftwareVariatore.trimmed();
    r.Testo[5] = id.InfoC5;
    r.Mancante[5] = vuoto(id.InfoC5);
    r.Testo[6] = id.InfoC6;
    r.Mancante[6] = vuoto(id.InfoC6);
    for (int i = 0; i < 2; ++i) {
        // The text is copied even when it is all 0xFF; only the background tells the operator that
        // it is not a date.
        r.Testo[8 + i] = id.DataProgrammazione[size_t(i)];
        r.Mancante[8 + i] = vuotoO255(id.DataProgrammazione[size_t(i)]);
    }
    r.Testo[10] = id.IdentificazioneTester;
    r.Mancante[10] = vuoto(id.IdentificazioneTester);
    r.Testo[11] = id.InfoC11;
    r.Mancante[11] = vuotoO255(id.InfoC11);
    r.Testo[12] = id.InfoC12;
    r.Mancante[12] = vuotoO255(id.InfoC12);
    if (e.EdizioneNRK) r.Micro = QStringLiteral("MicroP : ") + id.CodiceMicroprocessore;
    r.Testo[13] = id.InfoC13;
    r.Mancante[13] = vuoto(id.InfoC13);
    const double minuti[2] = {id.InfoC14, id.InfoC15};
    for (int i = 0; i < 2; ++i) {
        // The -1 mark is tested before converting, so an unknown time leaves its row empty and is
        // never turned into days and hours.
        r.Mancante[14 + i] = minuti[i] == -1;
        if (!r.Mancante[14 + i]) r.Testo[14 + i] = ConvertoMinutiInGiorniOre(minuti[i]);
    }
    // The row needs both numbers, since it shows them as a pair such as 12/40; one of them unknown
    // leaves the whole row empty.
    r.Mancante[16] = id.InfoC16A == -1 || id.InfoC16B == -1;
    if (!r.Mancante[16]) r.Testo[16] = numero(id.InfoC16A) + QLatin1Char('/') + numero(id.InfoC16B);
    return r;
}

VisInf::VisInf() : Form(QString::fromLatin1(kFinestraVisInf), forms::FormKind::MdiChild) {
    // The controls are set up before any handler is attached, so a property changed in costruisco
    // cannot run a handler on a half-built page.
    costruisco();
    collegoEventi();
}

VisInf::~VisInf() = default;

void VisInf::costruisco() {
    PreparoPagina(*this);
    SetClientSize(12000, 9000);
    // Only sizes and looks are set here; Form_Resize gives the rows their places, as it does for
    // the labels and buttons moved to 0, 0 below.
    for (int16_t n = 0; n < kRighe; ++n) {
        LabInfC[n].SetAlignment(1);
        LabInfC[n].SetHeight(285);
        LabInfC[n].SetWidth(3600);
        InfVis[n].SetHeight(285);
        InfVis[n].SetWidth(1500);
        InfVis[n].SetBorderStyle(1);
        InfVis[n].SetUseMnemonic(false);  // "S&R"
        InfVis[n].SetBackColor(kBianco);
        InfVis[n].SetForeColor(forms::vbBlack);
    }
    for (int16_t n = 0; n < 7; ++n) {
        NumVis[n].Move(0, 0, 700, 285);
        NumVis[n].SetBorderStyle(1);
        NumVis[n].SetBackColor(kBianco);
        NumVis[n].SetForeColor(n == 0 || n == 1 || n == 3 || n == 4 ? forms::vbRed : forms::vbBlack);
    }
    for (forms::Label* l : {&VerBeta, &lblVersioneTaratura, &lblBetaCarQvr, &lblBetaSWQvr}) {
        l->Move(0, 0, 900, 285);
        l->SetBorderStyle(1);
        l->SetBackColor(kBianco);
        l->SetForeColor(forms::vbRed);
    }
    LblMicro.Move(0, 0, 1800, 285);
    LblMicro.SetVisible(false);
    // Row 7 exists in the control arrays but is not used: it is hidden here, absent from kVIOrdine
    // and skipped by righe.
    LabInfC[7].SetVisible(false);
    InfVis[7].SetVisible(false);
    // Wide enough for the longest caption ("Disabilitazione comunicazione EOBD").
    for (forms::CommandButton* b : {&CancellaContatori, &CancellaContatoriF, &TastoCOMOBD})
        b->Move(0, 0, 3600, 495);
    TastoOK.Move(0, 0, 1335, 495);
    TastoOK.SetTabIndex(0);  // Exit first: a counter reset is never the first focus
    DisabCOMOBD.Move(0, 0, 6000, 2400);
    MostroAttivo(DisabCOMOBD, false);
    SegnaloDisab.Move(240, 360, 5520, 1200);
    SegnaloDisab.SetForeColor(forms::vbRed);
    SegnaloDisab.SetAlignment(2);
    SegnaloDisab.SetWordWrap(true);
    TastoAnnulla.Move(2333, 1700, 1335, 495);
    // Stays disabled until bloccoOBD has stored the link bytes, because without them a switch-off
    // could not be undone.
    TastoCOMOBD.SetEnabled(false);
}

void VisInf::collegoEventi() {
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    // The window's own close box is turned into a press of Exit, so that the link bytes are
    // written back first. While Exit is disabled the close is simply refused; other ways of
    // unloading pass through.
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        if (modo != forms::vbFormControlMenu) return;
        annulla = -1;
        if (TastoOK.Enabled()) TastoOK_Click();
    };
    Unload = [this](int16_t&) {
        // The flag makes the clean-up run once. Nothing is written to the ECU from here: the
        // restore belongs to TastoOK_Click, before the unload.
        if (lasciata_) return;
        lasciata_ = true;
        AggInfC.SetEnabled(false);
        CancelloContatori.SetEnabled(false);
        fermoDisattivazione();
        PaginaAttiva = IdPagina::Menu;
    };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        PremoEsci(codice, maiuscole, TastoOK, [this] { TastoOK_Click(); });
    };
    AggInfC.OnTimer = [this] { AggInfC_Timer(); };
    CancelloContatori.OnTimer = [this] { CancelloContatori_Timer(); };
    CancellaContatori.Click = [this] { CancellaContatori_Click(); };
    CancellaContatoriF.Click = [this] { CancellaContatoriF_Click(); };
    TastoCOMOBD.Click = [this] { TastoCOMOBD_Click(); };
    TastoAnnulla.Click = [this] { TastoAnnulla_Click(); };
    TastoOK.Click = [this] { TastoOK_Click(); };
}

void VisInf::Form_Load() {
    RecordServizi& s = Servizi();
    PaginaAttiva = IdPagina::VisInf;
    Servizio(s.PosizionoPagina, *this, 0);
    SetBackColor(ColoreSfondo);
    DisabCOMOBD.SetBackColor(ColoreSfondo);
    Principale().Finestra.SetCaption(testoVI("CAPTION"));
    TastoOK.SetCaption(tastoVI("ESCI"));
    TastoAnnulla.SetCaption(tastoVI("ESCI"));
    CancellaContatori.SetCaption(testoVI("CANCELLACONTATORI.CAPTION"));
    CancellaContatoriF.SetCaption(testoVI("CANCELLACONTATORIF.CAPTION"));
    TastoCOMOBD.SetCaption(testoVI("TASTOCOMOBD.CAPTION"));
    LabInfC.Each([](forms::Label& l, int16_t n) {
        l.SetCaption(testoVI(QStringLiteral("LABINFC.%1").arg(n)));
        l.SetForeColor(kBluScuro);
    });
    MostroAttivo(CancellaContatori, FlagEdizione.EdizioneNRK);
    lblVersioneTaratura.SetCaption(LeggoVersioneTaratura(CartellaApplicazione + QStringLiteral("/CDXMAPPA.TMP")));

    // These fields live in shared state and outlast the page. Left set from an earlier opening,
    // they would let Exit write back old link bytes or send an old counter reset.
    PaginaDiagnostica_.ConfigurazioneOBDLetta = false;
    PaginaDiagnostica_.RichiestaAzzeramento = 0;
    risposte::AzzeroSequenzaScrittura();
    ImpostoLetturaSingola(QByteArray::fromHex("21E0"), codice::LetturaOBDVisInf);
    ImpostoInterrogazione(QByteArray::fromHex("1A80"), 300, 2000);
    // Painted at once from what is already known; the first tick of AggInfC comes only after a
    // second.
    righe();
    AggInfC.SetEnabled(true);
    ImpostoIntervalloInvio(100);
    Form_Resize();
}

void VisInf::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    const int32_t okTop = h - int32_t(1.2 * TastoOK.Height());
    TastoOK.Move((w - TastoOK.Width()) / 2, okTop);
    MostroAttivo(TastoOK, true);
    const bool variatore = FamigliaCentralina == QLatin1String("VLA");
    // The column is centred above Exit, and its step is held between 300 and 480. With a height of
    // 9000, Exit starts at 9000 - 594 = 8406, top is 4203 - 4080 = 123 and the step is (8406 - 120
    // - 123) / 18 = 453.
    int32_t top = std::max<int32_t>(60, okTop / 2 - 17 * 240);
    const int32_t passo = std::min<int32_t>(480, std::max<int32_t>(300, (okTop - 120 - top) / 18));
    for (int16_t n : kVIOrdine) {
        // Skipped rows do not advance top, so without a variator the rows from 5 on move up and
        // leave no gap.
        if ((n == 17 || n == 18) && !variatore) continue;
        InfVis[n].Move(w / 2, top);
        LabInfC[n].Move(w / 2 - 105 - LabInfC[n].Width(), top);
        top += passo;
    }
    // Places b to the right of a, on the same line. The calls below form chains, so each label has
    // to be placed before the one that hangs on it.
    auto dopo = [](forms::Label& a, forms::Label& b, int32_t spazio = 105) {
        b.Move(a.Left() + a.Width() + spazio, a.Top());
    };
    dopo(InfVis[3], NumVis[0]);
    dopo(InfVis[4], NumVis[1]);
    dopo(NumVis[1], NumVis[2]);
    dopo(NumVis[2], VerBeta, 100);
    dopo(InfVis[17], NumVis[3]);
    dopo(NumVis[3], NumVis[5]);
    dopo(NumVis[5], lblBetaCarQvr);
    dopo(InfVis[18], NumVis[4]);
    dopo(NumVis[4], NumVis[6]);
    dopo(NumVis[6], lblBetaSWQvr);
    dopo(InfVis[6], lblVersioneTaratura);
    dopo(InfVis[12], LblMicro, 30);
    // Beside the counter rows, and inside the form also on the smallest window.
    const int32_t destra = std::min<int32_t>(InfVis[14].Left() + int32_t(1.1 * InfVis[14].Width()),
                                             w - CancellaContatori.Width() - 120);
    const int32_t h14 = InfVis[14].Top(), h15 = InfVis[15].Top();
    // Centred on rows 14 and 15 together, half-way between the top of the first and the bottom of
    // the second; the next button is centred on row 16 alone.
    CancellaContatori.Move(destra, (h14 + h15 + InfVis[15].Height()) / 2 - CancellaContatori.Height() / 2);
    CancellaContatoriF.Move(destra, InfVis[16].Top() + InfVis[16].Height() / 2 - CancellaContatoriF.Height() / 2);
    TastoCOMOBD.Move(destra, CancellaContatoriF.Top() + int32_t(1.2 * CancellaContatoriF.Height()));
    DisabCOMOBD.Move((w - DisabCOMOBD.Width()) / 2, (h - DisabCOMOBD.Height()) / 2);
    // Without a variator the loop above gave these rows no place, so they and the labels attached
    // to them are hidden.
    for (int16_t n : {17, 18}) {
        LabInfC[n].SetVisible(variatore);
        InfVis[n].SetVisible(variatore);
    }
    for (forms::Label* l : {&NumVis[3], &NumVis[4], &NumVis[5], &NumVis[6], &lblBetaCarQvr, &lblBetaSWQvr})
        l->SetVisible(variatore);
}

// Both colours are written at each repaint, so a red row turns white as soon as the polling brings
// its value, and red again if the value is lost.
void VisInf::righe() {
    const RigheInformazioni r = CalcoloRigheInformazioni();
    for (int16_t n = 0; n < kRighe; ++n) {
        if (n == 7) continue;
        InfVis[n].SetCaption(r.Testo[n]);
        // Rows 0 and 3 have no test and keep their design colour.
        if (n != 0 && n != 3) InfVis[n].SetBackColor(r.Mancante[n] ? forms::vbRed : kBianco);
    }
    for (int16_t k = 0; k < 7; ++k) NumVis[k].SetCaption(r.Num[k]);
    // The extra labels take the mark of the row their text was split from: 1 and 2 follow row 4, 3
    // and 5 row 17, 4 and 6 row 18.
    for (int16_t k : {1, 2}) NumVis[k].SetBackColor(r.Mancante[4] ? forms::vbRed : kBianco);
    for (int16_t k : {3, 5}) NumVis[k].SetBackColor(r.Mancante[17] ? forms::vbRed : kBianco);
    for (int16_t k : {4, 6}) NumVis[k].SetBackColor(r.Mancante[18] ? forms::vbRed : kBianco);
    VerBeta.SetCaption(r.Beta);
    lblBetaCarQvr.SetCaption(r.BetaCar);
    lblBetaSWQvr.SetCaption(r.BetaSW);
    LblMicro.SetCaption(r.Micro);
    LblMicro.SetVisible(FlagEdizione.EdizioneNRK);
}

void VisInf::AggInfC_Timer() { righe(); }

// The counters cleared cannot be had back: asked first, No by default.
bool VisInf::confermoAzzeramento(const char* domanda) {
    return VisualizzoMessaggio(testoVI(domanda), 36, LeggoTestoLingua(kSezioneSegnalazioni, "TITOLO_1"), 1) == forms::vbYes;
}

void VisInf::CancellaContatori_Click() {
    if (!confermoAzzeramento("DOMANDA.0")) return;
    // The click only records the reset and starts the timer, since the link may be busy. The bit
    // is added with OR, so a reset already waiting is kept and both can leave in one sequence.
    PaginaDiagnostica_.RichiestaAzzeramento |= 1;
    CancelloContatori.SetEnabled(true);
}

void VisInf::CancellaContatoriF_Click() {
    if (!confermoAzzeramento("DOMANDA.1")) return;
    PaginaDiagnostica_.RichiestaAzzeramento |= 2;
    CancelloContatori.SetEnabled(true);
}

void VisInf::CancelloContatori_Timer() {
    // The timer stays enabled while sending is not possible, so the reset is tried again every 50
    // ms until the link is free.
    if (!PossoInviare || !CollegamentoAttivo) return;
    CancelloContatori.SetEnabled(false);
    const uint8_t richiesta = PaginaDiagnostica_.RichiestaAzzeramento;
    // Cleared as soon as it is copied, so the same reset is not sent twice and a later click
    // starts a fresh request.
    PaginaDiagnostica_.RichiestaAzzeramento = 0;
    int i = 0;
    for (const auto& [bit, esa] : {std::pair{1, "3B9C"}, std::pair{2, "3B9B"}}) {
        // Entries are filled without gaps. A request of 3 puts 3B9C in entry 0 and 3B9B in entry
        // 1, with the end mark in 2; a request of 2 puts 3B9B in entry 0 and the end mark in 1.
        if (!(richiesta & bit)) continue;
        SequenzaScrittura.Messaggi[size_t(i)] = QByteArray::fromHex(esa);
        SequenzaScrittura.Codici[size_t(i)] = codice::AzzeramentoVisInf;
        SequenzaScrittura.TimeOut[size_t(i)] = 2000;
        ++i;
    }
    if (i == 0) return;
    SequenzaScrittura.Codici[size_t(i)] = -1;
    SequenzaScrittura.Indice = 0;
    // Only the first write is queued here; a second one is left to the acknowledgement, which
    // scrittura passes on with the same sequence.
    AccodoRichiesta(SequenzaScrittura.Messaggi[0], codice::AzzeramentoVisInf, 2000, 100);
}

void VisInf::ConfigurazioneLetta() {
    // While the notice frame is shown the button must stay disabled; chiudoRiquadro enables it
    // again later.
    TastoCOMOBD.SetEnabled(!DisabCOMOBD.Visible());
}

void VisInf::TastoCOMOBD_Click() {
    // With no link bytes read there would be nothing to restore, so the switch-off is not started.
    if (!PaginaDiagnostica_.ConfigurazioneOBDLetta) return;
    SegnaloDisab.SetCaption(testoVI("SEGNALODISAB.CAPTION"));
    DisabCOMOBD.SetEnabled(true);
    DisabCOMOBD.SetVisible(true);
    CancellaContatori.SetEnabled(false);
    CancellaContatoriF.SetEnabled(false);
    TastoCOMOBD.SetEnabled(false);
    // The switch-off write in place of the identification: sent again at every
    // tick while the frame is shown, under its code so that each
    // acknowledgement comes back to the page.
    const QByteArray richiesta = ScritturaConfigurazioneOBD(0, PaginaDiagnostica_.ModoMemory6Letto);
    // Only the link type becomes 0; the MEMORY 6 byte is sent as it was read. The code given here
    // is the one fermoDisattivazione looks for when it stops the repeat.
    ImpostoLetturaSingola(richiesta, codice::DisattivoVisInf);
    ImpostoIntervalloInvio(int16_t(ListaCiclica.Intervallo));
}

void VisInf::TastoAnnulla_Click() {
    // The repeat is stopped before the restore is queued; in the opposite order a last switch-off
    // could follow the restored bytes.
    chiudoRiquadro(*this);
    ripristinoOBD(codice::RiattivoVisInf);
}

void VisInf::TastoOK_Click() {
    // Stopped before anything else, so that no switch-off can go out after the bytes written back
    // on leaving.
    fermoDisattivazione();
    if (!PaginaDiagnostica_.ConfigurazioneOBDLetta) {
        // Nothing read, nothing to put back.
        Chiudo(kFinestraVisInf, false);
        return;
    }
    // The link bytes as read written back; the page closes on their
    // acknowledgement, or with the warning when they are refused or lost.
    UscitaPagina u;
    // Sent under UscitaVisInf rather than RiattivoVisInf, which tells the write that closes the
    // page from the one that only closes the frame.
    u.ripristino = [] { ripristinoOBD(codice::UscitaVisInf); };
    // The ECU may hold the switch-off: with the link down the page waits for it.
    u.ripristinoAttende = true;
    u.codici = {codice::UscitaVisInf};
    u.chiudo = [] { Chiudo(kFinestraVisInf, false); };
    RipristinoDallaPagina(u);
}

}  // namespace cadrix
