/*
 * Shows the fault codes read from the ECU in a grid, with the selected fault's texts below it, and
 * offers rereading, clearing, a report and a CSV line. Loading the page fills SequenzaLettura and
 * queues its first request. DecodificoElencoErrori takes a list reply, refills the grid from
 * ElencoErrori and sends the status request for the first fault; moving to another row queues that
 * row's request. CodiceAtteso tells which exchange a reply belongs to, RapportoDiagnosiAttivo
 * whether the read feeds a report, and SelezioneAutomatica marks cursor moves made by the code.
 * Reply and time-out handlers look the page up each time, since it may have been closed meanwhile.
 */
#include "pages/diagnostics/Diagnostica.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "diagnostics/ElencoErrori.h"
#include "diagnostics/ImmagineDiagnosi.h"
#include "diagnostics/Stato.h"
#include "diagnostics/TabellaCodici.h"
#include "link/Attese.h"
#include "link/Codici.h"
#include "link/Coda.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/TabellaMenu.h"
#include "link/Trama.h"
#include "pages/comune/Pagina.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/diagnostics/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/system/Paths.h"
#include "diagnostics/Diagnosi.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QFile>
#include <cmath>

namespace cadrix {

namespace {


// Must stay above `dsr`, which is built from it: objects of one source file are initialised in the
// order they are defined.
const QString kSezione = QString::fromLatin1(kFinestraDiagnostica);

const TestiSezione dsr(kSezione, QString::fromLatin1(kTestiDiagnosi));
const TestiSezione tasto{QLatin1String(kSezioneTasti)};
const TestiSezione segnalazione{QLatin1String(kSezioneSegnalazioni)};

// The status request for one fault: 0x17, then the converted code, high byte first. A converted
// value of 0x0115 gives the bytes 17 01 15.
QByteArray richiestaStato(const QString& codice) {
    const int v = int(ConvertoCodiceDTC(codice));
    QByteArray s(1, '\x17');
    s += char((v >> 8) & 0xFF);
    s += char(v & 0xFF);
    return s;
}

// Fills entry `i` with its request in hex, its code and a 2000 ms time-out. The caller closes the
// sequence by putting -1 in the code after its last entry.
void impostoVoce(SequenzaRichieste& q, int i, const char* esa, int16_t codice) {
    q.Messaggi[size_t(i)] = QByteArray::fromHex(esa);
    q.Codici[size_t(i)] = codice;
    q.TimeOut[size_t(i)] = 2000;
}

// The read (or the "Bloc Diag" step) is over: the page free again.
void finiscoLettura(SequenzaRichieste& sequenza) {
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = codice::Nessuno;
    sequenza.Indice = -1;
    AbilitoFinestraAttiva(true);
    // The page may have been closed while the request was out, so it is looked up and tested here.
    if (Diagnostica* p = PaginaDiagnosi()) p->SetEnabled(true);
    // Undoes the false that DecodificoElencoErrori sets before it acts on a list.
    PossoInviare = true;
}

}  // namespace

// TabellaCodiciPronta is also false when the settings could not be loaded, so Form_Load must
// settle it before asking here. DopoElenco asks again after each list instead of simply enabling
// the button.
bool CalibrazioneAbilitabile() {
    const FlagsEdizione& e = FlagEdizione;
    return TabellaCodiciPronta && !e.EdizioneTLVA && !e.EdizioneMarevo && !e.EdizioneDiagV1 &&
           !CaratteristicheCentralina.LockSoft && !CaratteristicheCentralina.LockHard;
}

// Null when no window has that name, when it is of another type, or when it is kept but not
// loaded. Callers test the result before using it.
Diagnostica* PaginaDiagnosi() {
    auto* f = dynamic_cast<Diagnostica*>(forms::FindForm(QString::fromLatin1(kFinestraDiagnostica)));
    return f && f->Loaded() ? f : nullptr;
}

// The handlers are connected last, so the grid calls in costruisco cannot reach them.
Diagnostica::Diagnostica() : Form(QString::fromLatin1(kFinestraDiagnostica), forms::FormKind::MdiChild) {
    costruisco();
    collegoEventi();
}

Diagnostica::~Diagnostica() = default;

void Diagnostica::costruisco() {
    PreparoPagina(*this);
    SetClientSize(12000, 8000);
    MappaErrori.SetCols(4);
    MappaErrori.SetFixedCols(0);
    MappaErrori.SetRows(1);
    MappaErrori.Move(120, 120, 11760, 3000);
    NErrori.SetAutoSize(true);
    for (forms::Label* l : {&LabDia[0], &DuePunti[20], &NErrori}) l->SetHeight(255);
    DuePunti[20].SetCaption(QStringLiteral(":"));
    // Of the labels in the array at this point only number 20, the colon before the fault count,
    // is shown.
    DuePunti.Each([](forms::Label& l, int16_t i) { l.SetVisible(i == 20); });
    ContestoAss.SetLocked(true);
    GuidaDiagnosi.SetLocked(true);
    Segnalazione1.SetHeight(255);
    // They all start at one spot with one size; Form_Resize spreads them along the bottom and may
    // narrow them.
    for (forms::CommandButton* b : {&Rileggi, &Cancella, &cmdBloccoDiagnosi, &Esci, &Calibrazione, &MemErrori,
                                    &cmdExportCSV})
        b->Move(0, 0, 1335, 495);
    for (int16_t i = 4; i <= 19; ++i) DuePunti.Place(i, PicDis).SetVisible(false);
    MostroAttivo(BoxCal, false);
    BoxDati.SetVisible(false);
    BoxAggiuntivi.SetVisible(false);
    costruiscoPannelloCalibrazione();
    costruiscoPannelloDettaglio();
    costruiscoPannelloAggiuntivi();
}

void Diagnostica::collegoEventi() {
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    // Closing from the window's control menu is cancelled while Esci is disabled, so a busy page
    // cannot be left that way. Other ways of unloading are not held back here.
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        if (modo == forms::vbFormControlMenu && !Esci.Enabled()) annulla = -1;
    };
    Unload = [this](int16_t&) {
        // The leaving steps run once per page: a second Unload must not cancel requests or load
        // the menu again.
        if (lasciata_) return;
        lasciata_ = true;
        RecordServizi& s = Servizi();
        PaginaAttiva = IdPagina::Menu;
        AnnulloRichieste();
        Servizio(s.CaricoMenuPrincipale);
        Servizio(s.RilascioIstanza, *this);  // released once this handler is over
        if (DiagnosiModificata) {
            // The save page over the menu, back to the diagnostics option afterwards.
            if (const VoceFinestra* v = FinestraRegistrata(FinestraDellaPagina(IdPagina::SalvaCDX)); v && v->ApriDaMenu)
                v->ApriDaMenu(TestoPosto(kDiagnostica), TestoPosto(kOpzioneDiagnostica));
        }
    };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        // Esc follows the button: it does nothing while Esci is disabled or a shift key is down.
        PremoEsci(codice, maiuscole, Esci, [this] { Esci_Click(); });
    };
    Esci.Click = [this] { Esci_Click(); };
    Rileggi.Click = [this] { Rileggi_Click(); };
    MemErrori.Click = [this] { MemErrori_Click(); };
    Cancella.Click = [this] { Cancella_Click(); };
    cmdBloccoDiagnosi.Click = [this] { cmdBloccoDiagnosi_Click(); };
    cmdExportCSV.Click = [this] { cmdExportCSV_Click(); };
    MappaErrori.RowColChange = [this] { MappaErrori_RowColChange(); };
    // Coming back to the grid asks for the current row's status again, although the cell has not
    // moved.
    MappaErrori.GotFocus = [this] {
        if (MappaErrori.Enabled()) MappaErrori_RowColChange();
    };
    MappaErrori.SelChange = [this] { MappaErrori_SelChange(); };
    collegoPannelloCalibrazione();
    collegoPannelloDettaglio();
    collegoPannelloAggiuntivi();
}

void Diagnostica::Form_Load() {
    RecordServizi& s = Servizi();
    const FlagsEdizione& e = FlagEdizione;
    PaginaAttiva = IdPagina::Diagnostica;
    Servizio(s.PosizionoPagina, *this, 0);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&BoxCal, &BoxDati, &BoxAggiuntivi, &PicDis,
                                                                     &AttivaBuzzer, &AttivaRicommutazione, &SpiaCheck})
        c->SetBackColor(ColoreSfondo);
    SetBackColor(ColoreSfondo);
    // The page has no border and so no title bar of its own: its title goes on the main window.
    Principale().Finestra.SetCaption(dsr("CAPTION"));
    Segnalazione1.SetForeColor(forms::vbBlack);
    Segnalazione.SetForeColor(forms::vbBlack);
    LabDia.Each([](forms::Label& l, int16_t i) {
        l.SetForeColor(kBluScuro);
        l.SetCaption(dsr(QStringLiteral("LABDIA.%1").arg(i)));
    });
    Cancella.SetCaption(tasto("CANCELLA"));
    Rileggi.SetCaption(tasto("RILEGGI"));
    Esci.SetCaption(tasto("ESCI"));
    MemErrori.SetCaption(tasto("REPORT"));
    cmdExportCSV.SetCaption(tasto("EXPORTCSV"));
    cmdBloccoDiagnosi.SetCaption(tasto("BLOCCODIAG"));
    Calibrazione.SetCaption(tasto("TARATURA"));
    BoxAggiuntivi.SetCaption(dsr("BOXAGGIUNTIVI.CAPTION"));
    BoxAggiuntivi.SetForeColor(forms::vbBlack);
    testiPannelloCalibrazione();
    testiPannelloDettaglio();
    testiPannelloAggiuntivi();

    MostroAttivo(cmdExportCSV, e.EdizioneNRK);
    cmdBloccoDiagnosi.SetEnabled(ErroriMemorizzati != 255);

    for (int32_t c = 0; c < 4; ++c) {
        MappaErrori.SetTextMatrix(0, c, dsr(QStringLiteral("MAPPAERRORI.%1").arg(c)));
        MappaErrori.SetColAlignment(c, forms::flexAlignLeftCenter);
    }
    // Cell alignment applies to the current cell, so the cursor walks along the heading row. Only
    // that row exists yet, and MappaErrori_RowColChange returns below two rows, so no request is
    // queued.
    MappaErrori.SetRow(0);
    for (int32_t c = 0; c < 4; ++c) {
        MappaErrori.SetCol(c);
        MappaErrori.SetCellAlignment(forms::flexAlignCenterCenter);
    }
    MappaErrori.SetCol(0);

    // The version is the number in characters 6 to 8 of the calibration code: 123 there gives 123.
    // It also picks the message below when the table is not built.
    VersioneCentralinaPagina =
        int16_t(std::nearbyint(ConvertoTestoInNumero(IdentificazioneCentralina.CodiceCalibrazione.mid(5, 3))));
    TabellaCodiciPronta = CostruiscoTabellaCodici();
    // Settings that cannot be loaded leave the panels shut, as a table not built.
    if (TabellaCodiciPronta && !PrendoDatiFile()) {
        // Cleared so that CalibrazioneAbilitabile, asked below, keeps the calibration button
        // disabled.
        TabellaCodiciPronta = false;
        Segnalazione1.SetCaption(dsr("SEGNALAZIONE1.3"));
    } else if (!TabellaCodiciPronta) {
        Segnalazione1.SetCaption(
            dsr(VersioneCentralinaPagina < VersioneMinimaDiagnosi ? "SEGNALAZIONE1.7" : "SEGNALAZIONE1.3"));
    }
    // The edition alone decides whether the button is seen; whether it can be pressed also depends
    // on the table and the ECU's locks.
    Calibrazione.SetVisible(!e.EdizioneDiagV1 && !e.EdizioneMarevo && !e.EdizioneTLVA);
    Calibrazione.SetEnabled(CalibrazioneAbilitabile());

    risposte::AzzeroSequenzaScrittura();
    ImpostoTesterPresent(300, ParametriCollegamento.Tempo_TP);
    SelezioneAutomatica = false;
    RapportoDiagnosiAttivo = false;

    // Opening the page starts at entry 0. Rileggi and MemErrori start at entry 1, the fault list,
    // and skip the first request.
    impostoVoce(SequenzaLettura, 0, "21C5", codice::LetturaDiagnostica);
    impostoVoce(SequenzaLettura, 1, "1800FF00", codice::LetturaDiagnostica);
    SequenzaLettura.Codici[2] = -1;
    SequenzaLettura.Indice = 0;
    AccodoRichiesta(SequenzaLettura.Messaggi[0], codice::LetturaDiagnostica, 2000, 100);
    // Besides placing the controls, this leaves Cancella disabled; DopoElenco enables it once a
    // list has been shown.
    Form_Resize();
}

void Diagnostica::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    // Seven keys in a row, each 1.2 of its width from the next: narrower on a small page.
    const int32_t kw = std::min<int32_t>(1335, int32_t(w / 8.6));
    // Six steps of 1.2 plus one key make 8.2 widths, within the 8.6 used as divisor. A page 8600
    // wide gives keys of 1000 and a row of 8200; at 12000 the limit of 1335 applies.
    for (forms::CommandButton* b : {&Rileggi, &Cancella, &cmdBloccoDiagnosi, &Esci, &Calibrazione, &MemErrori,
                                    &cmdExportCSV})
        b->SetWidth(kw);
    const int32_t kh = Esci.Height();
    const int32_t top = h - int32_t(1.2 * kh);
    Esci.Move((w - Esci.Width()) / 2, top);
    // Esci stays centred: three keys go leftwards from it, Rileggi nearest, and three rightwards,
    // each placed from its neighbour.
    int32_t x = Esci.Left();
    for (forms::CommandButton* b : {&Rileggi, &Cancella, &cmdBloccoDiagnosi}) {
        x -= int32_t(1.2 * b->Width());
        b->Move(x, top);
    }
    forms::CommandButton* prima = &Esci;
    for (forms::CommandButton* b : {&Calibrazione, &MemErrori, &cmdExportCSV}) {
        b->Move(prima->Left() + int32_t(1.2 * prima->Width()), top);
        prima = b;
    }
    const int32_t margine = w / 100;
    const int32_t larghezza = std::max(0, w - 2 * margine);
    const int32_t s1h = Segnalazione1.Height();
    Segnalazione1.Move(margine, top - int32_t(1.5 * s1h), larghezza);
    // Grid and text boxes get the same height, with 675 between them for the fault count. With the
    // grid at 120, the message line at 7000 and heights of 255, each gets (7000 - 120 - 127 - 675)
    // / 2 = 3039: the grid ends at 3159 and the texts start at 3834. On a very low page the height
    // stops at 0.
    const int32_t griglia = std::max(0, (Segnalazione1.Top() - MappaErrori.Top() - s1h / 2 - 675) / 2);
    MappaErrori.Move(margine, MappaErrori.Top(), larghezza, griglia);
    // Shares of the grid's width. A share of 0 hides the third column in the Marevo edition;
    // otherwise the four add up to 0.96.
    const double quote[4] = {0.17, 0.25, FlagEdizione.EdizioneMarevo ? 0.0 : 0.27, 0.27};
    for (int32_t c = 0; c < 4; ++c) MappaErrori.SetColWidth(c, int32_t(std::lround(quote[c] * larghezza)));
    // Each box is half the width less 50, which leaves 100 between them: of 10000 each takes 4950
    // and the right one starts at 5050.
    const int32_t testi = std::max(0, larghezza / 2 - 50);
    const int32_t testiTop = Segnalazione1.Top() - LabDia[0].Height() / 2 - griglia;
    GuidaDiagnosi.Move(margine, testiTop, testi, griglia);
    ContestoAss.Move(margine + larghezza - testi, testiTop, testi, griglia);
    const int32_t riga = (MappaErrori.Top() + MappaErrori.Height() + testiTop) / 2 - LabDia[0].Height() / 2;
    LabDia[0].Move(margine, riga, 1800);
    DuePunti[20].Move(LabDia[0].Left() + LabDia[0].Width(), riga, 120);
    NErrori.Move(DuePunti[20].Left() + 180, riga);
    // The calibration panel covers the grid, the texts and the message line, but not the keys.
    BoxCal.Move(margine, MappaErrori.Top(), larghezza, Segnalazione1.Top() + s1h - MappaErrori.Top());
    for (forms::CommandButton* b : {&Esci, &Rileggi}) {
        b->SetVisible(true);
        b->SetEnabled(true);
    }
    Cancella.SetVisible(true);
    Cancella.SetEnabled(false);
}

void Diagnostica::Esci_Click() { forms::Unload(*this); }

// Drops a report under way: the list that comes back is only shown.
void Diagnostica::Rileggi_Click() {
    if (!CollegamentoAttivo) return;
    RapportoDiagnosiAttivo = false;
    SequenzaLettura.Indice = 1;
    AccodoRichiesta(SequenzaLettura.Messaggi[1], codice::LetturaDiagnostica, int16_t(SequenzaLettura.TimeOut[1]), 100);
}

void Diagnostica::MemErrori_Click() {
    // This flag alone turns the reread into a report: when the list arrives,
    // DecodificoElencoErrori writes the header and sends the first status request under the
    // report's code.
    RapportoDiagnosiAttivo = true;
    // The old report stays until the new header is written whole.
    CreoPercorso(CartellaApplicazione + QStringLiteral("/ARCHIVI/DIR_ERRORI/"));
    SequenzaLettura.Indice = 1;
    AccodoRichiesta(SequenzaLettura.Messaggi[1], codice::LetturaDiagnostica, int16_t(SequenzaLettura.TimeOut[1]), 100);
}

void Diagnostica::Cancella_Click() {
    if (!CollegamentoAttivo) return;
    // The stored codes cleared cannot be had back: asked first, No by default.
    const int16_t r = VisualizzoMessaggio(segnalazione("SEGNALAZIONE_60"), 36, segnalazione("TITOLO_1"), 1);
    if (r != forms::vbYes) return;
    AccodoRichiesta(QByteArray::fromHex("14FF00"), codice::CancellazioneDiagnostica, 2000, 100);
}

// The first step is the same request as the list read, but under BlocDiagDiagnostica, so
// DecodificoElencoErrori moves the sequence on instead of refilling the grid. The middle step has
// a code which that function ignores.
void Diagnostica::cmdBloccoDiagnosi_Click() {
    FermoLettura();
    impostoVoce(SequenzaScrittura, 0, "1800FF00", codice::BlocDiagDiagnostica);
    impostoVoce(SequenzaScrittura, 1, "2701", codice::LetturaCalibrazione);
    impostoVoce(SequenzaScrittura, 2, "14FF00", codice::BlocDiagDiagnostica);
    SequenzaScrittura.Codici[3] = -1;
    SequenzaScrittura.Indice = 0;
    AccodoRichiesta(SequenzaScrittura.Messaggi[0], codice::BlocDiagDiagnostica, 2000, 100);
}

void Diagnostica::cmdExportCSV_Click() {
    QStringList codici;
    // Row 0 holds the headings. With no faults listed the line is still written, with no codes.
    for (int32_t r = 1; r < MappaErrori.Rows(); ++r) codici << MappaErrori.TextMatrix(r, 0);
    if (!AccodoRigaCSVDiagnosi(RigaCSVDiagnosi(NErrori.Caption(), codici))) {
        Segnalazione1.SetCaption(dsr("ERRORESALVATAGGIO"));
        return;
    }
    Segnalazione1.SetCaption(dsr("SEGNALAZIONE1.6").trimmed() + QLatin1Char(' ') + PercorsoCSVDiagnosi());
}

void Diagnostica::MappaErrori_RowColChange() {
    // Ignores moves made by the code, moves while the list is being refilled, and a grid with
    // headings only. Without this, filling the grid would queue status requests.
    if (SelezioneAutomatica || !MappaErrori.Enabled() || MappaErrori.Rows() < 2) return;
    RapportoDiagnosiAttivo = false;
    MappaErrori_SelChange();
    // The old texts go at once, so they do not stand beside the newly selected fault while its
    // reply is awaited.
    GuidaDiagnosi.SetText(QString());
    ContestoAss.SetText(QString());
    const int32_t r = MappaErrori.Row();
    // Row 1 is entry 0 of ElencoErrori, so valid rows run from 1 to kVociElencoErrori.
    if (r < 1 || r > kVociElencoErrori) return;
    const QString codice = ElencoErrori[size_t(r - 1)].Codice;
    if (codice.trimmed().isEmpty()) return;
    // The selected fault's freeze frame and guidance are shown.
    IndiceErroreCorrente = 0;
    AccodoRichiesta(richiestaStato(codice), codice::StatoErroreDiagnostica, 2000, 100);
}

// Shrinks a dragged selection to the current cell. Each value is set only when it differs, so an
// event raised by the setting itself finds nothing left to change.
void Diagnostica::MappaErrori_SelChange() {
    if (!MappaErrori.Enabled()) return;
    if (MappaErrori.RowSel() != MappaErrori.Row()) MappaErrori.SetRowSel(MappaErrori.Row());
    if (MappaErrori.ColSel() != MappaErrori.Col()) MappaErrori.SetColSel(MappaErrori.Col());
}

// `n` is only the count shown. The rows come from ElencoErrori, up to the first blank code or the
// end of the array.
void Diagnostica::MostroElenco(int n) {
    NErrori.SetCaption(QString::number(n));
    // Disabled until the rows are complete: the selection handlers return on a disabled grid.
    MappaErrori.SetEnabled(false);
    // One row is kept, the headings.
    MappaErrori.SetRows(1);
    ContestoAss.SetText(QString());
    GuidaDiagnosi.SetText(QString());
    for (int i = 0; i < kVociElencoErrori; ++i) {
        const VoceElencoErrori& v = ElencoErrori[size_t(i)];
        if (v.Codice.trimmed().isEmpty()) break;
        TestiErroreCorrente = LeggoTestiErrore(v);
        const RecordTestiErrore& t = TestiErroreCorrente;
        // Tabs split the text into the four columns: code, name, type and state.
        MappaErrori.AddItem(v.Codice + QLatin1Char('\t') + t.TestoNome + QLatin1Char('\t') + t.TestoTipo +
                            QLatin1Char('\t') + t.TestoStato);
        SelezioneAutomatica = true;
        // Colours go to the current cell, so the cursor moves to the state column of the row just
        // added.
        MappaErrori.SetRow(MappaErrori.Rows() - 1);
        MappaErrori.SetCol(3);
        MappaErrori.SetCellBackColor(t.ColoreSfondo);
        MappaErrori.SetCellForeColor(t.ColoreTesto);
        SelezioneAutomatica = false;
    }
    MappaErrori.SetEnabled(true);
}

// Brings the page back to its list view, with the panels closed. The "Bloc Diag" key is left to
// AbilitoBloccoDiagnosi, which has its own conditions.
void Diagnostica::DopoElenco() {
    for (forms::Frame* f : {&BoxCal, &BoxAggiuntivi, &BoxDati}) {
        f->SetEnabled(false);
        f->SetVisible(false);
    }
    Segnalazione.SetVisible(false);  // the calibration panel's message line
    Rileggi.SetEnabled(true);
    MemErrori.SetEnabled(true);
    Calibrazione.SetEnabled(CalibrazioneAbilitabile());
    Cancella.SetEnabled(true);
    Esci.SetEnabled(true);
}

void Diagnostica::SvuotoErrori() {
    MappaErrori.SetRows(1);
    ContestoAss.SetText(QString());
    GuidaDiagnosi.SetText(QString());
    // Blank, not 0: a zero is what MostroElenco shows for a list that was read and holds no
    // faults.
    NErrori.SetCaption(QString());
}

void Diagnostica::MostroTestiErrore(const QString& contesto, const QString& guida) {
    ContestoAss.SetText(contesto);
    GuidaDiagnosi.SetText(guida);
}

// Stays disabled once the diagnosis has been modified, whatever the count; a count of 255 disables
// it too.
void Diagnostica::AbilitoBloccoDiagnosi() {
    cmdBloccoDiagnosi.SetEnabled(!DiagnosiModificata && ErroriMemorizzati != 255);
}

void MostroDiagnostica() {
    AproPagina<Diagnostica>(Apertura::Mostrata);
}

void TimeOutDiagnostica(ContestoTimeOut&) {
    // Done before the page is looked up, so the active window is freed even when this page has
    // gone.
    AbilitoFinestraAttiva(true);
    Diagnostica* p = PaginaDiagnosi();
    if (!p) return;
    p->SetEnabled(true);
    // For the diagnostics requests only: clearing is shut until a list is shown again, and Esci is
    // opened so that the page can be left.
    if (CodiceAtteso >= codice::IntervalloDiagnostica.Da && CodiceAtteso <= codice::IntervalloDiagnostica.A) {
        p->Cancella.SetEnabled(false);
        p->Esci.SetEnabled(true);
    }
}

void DecodificoElencoErrori(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    if (ingresso == codice::BlocDiagDiagnostica) {
        Principale().TimeOutReq.SetEnabled(false);
        AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
        // True means another step went out and the page stays busy; false means the sequence is
        // over and the page is freed.
        if (InvioProssimaRichiesta(SequenzaScrittura)) return;
        finiscoLettura(SequenzaScrittura);
        return;
    }
    if (ingresso != codice::LetturaDiagnostica) return;
    Principale().TimeOutReq.SetEnabled(false);
    const int n = ElencoDaRisposta(risposta);
    Diagnostica* p = PaginaDiagnosi();
    // The header is tried only when a report was asked for. If it fails, the flag is cleared, so
    // the status request below goes out under the ordinary code.
    if (RapportoDiagnosiAttivo && !ScrivoIntestazioneRapporto(n)) {
        // No report: the read goes on without it.
        RapportoDiagnosiAttivo = false;
        if (p) p->Segnalazione1.SetCaption(dsr("ERRORESALVATAGGIO"));
    }
    if (p) {
        p->MostroElenco(n);
        p->DopoElenco();
    }
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    // Stays false while the fault's status is awaited; with an empty list finiscoLettura sets it
    // back below.
    PossoInviare = false;
    if (VociElencoErrori() > 0) {
        if (p && p->MappaErrori.Rows() > 1) {
            // Selects the first fault without waking MappaErrori_RowColChange, which would queue a
            // second request beside the one sent directly below.
            SelezioneAutomatica = true;
            p->MappaErrori.SetRow(1);
            p->MappaErrori.SetCol(0);
            SelezioneAutomatica = false;
        }
        IndiceErroreCorrente = 0;
        // Set before sending, so the reply is matched to the report or to the plain display.
        CodiceAtteso = RapportoDiagnosiAttivo ? codice::RapportoDiagnostica : codice::StatoErroreDiagnostica;
        InvioDiretto(richiestaStato(ElencoErrori[0].Codice), 2000);
    } else {
        // With no faults no status request follows, so the report is complete with its header and
        // its path is shown now.
        if (RapportoDiagnosiAttivo && p)
            p->Segnalazione1.SetCaption(dsr("SEGNALAZIONE1.6").trimmed() + QLatin1Char(' ') +
                                        PercorsoRapportoDiagnosi());
        finiscoLettura(SequenzaLettura);
    }
    if (p) p->AbilitoBloccoDiagnosi();
}

}  // namespace cadrix
