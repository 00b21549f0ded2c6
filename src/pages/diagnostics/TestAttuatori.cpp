/*
 * Drives the actuator tests and the injector settings of the ECU from one page. Form_Load clears
 * the shared state, hands the page's controls to the shared rows and asks for the injector block
 * and the repeating status words. BloccoIniettori then fills the boxes and the delay, and until it
 * has, the mask and delay stay at -1 and are not written. Each click builds entries in
 * SequenzaScrittura and starts them from entry 0. Leaving is only marked by Esci and carried out
 * by the timer, which first stops a running test or gives the opening values back.
 */
#include "pages/diagnostics/TestAttuatori.h"

#include "base/Colori.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Commutatore.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/diagnostics/Stato.h"
#include "pages/diagnostics/RigheTestAttuatori.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Units.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix {

using namespace risposte;

namespace {


const TestiSezione testoTA(QString::fromLatin1(kFinestraTestAttuatori));
const TestiSezione tastoTA{QLatin1String(kSezioneTasti)};

StatoPaginaDiagnostica& s() { return PaginaDiagnostica_; }

// This family has two boxes driving injectors in pairs; other families have one box for each
// injector. The choice also decides which circles StatoCentralina paints.
bool q31() { return FamigliaCentralina == QLatin1String("Q31MY07"); }

// Tests 16-23 (modular) need supply state 1, every other test 0.
bool modulare(int16_t test) { return test >= 16 && test <= 23; }

// Fills one entry of the write sequence without sending it. The caller puts -1 in the code of the
// entry after its last one, so that leftovers of a longer sequence are not sent.
void voce(int i, const QByteArray& richiesta, int16_t codice) {
    SequenzaScrittura.Messaggi[size_t(i)] = richiesta;
    SequenzaScrittura.Codici[size_t(i)] = codice;
    SequenzaScrittura.TimeOut[size_t(i)] = 2000;
}

// Three bytes: 0x30, the test number counted from 1, and the mode. Starting test 0 gives 30 01 07;
// stopping test 23 gives 30 18 00.
QByteArray controllo(int16_t test, char modo) {
    return QByteArray("\x30", 1) + char(uint8_t(test + 1)) + modo;
}

// Queues entry 0 only, with the index reset to it first, so entry 0 must be filled before any call
// even when the caller's own request is a later one.
void avvio() {
    SequenzaScrittura.Indice = 0;
    AccodoRichiesta(SequenzaScrittura.Messaggi[0], SequenzaScrittura.Codici[0], 2000, 100);
}

}  // namespace

// Null when the form is not found, is of another type or is not loaded, so callers must test the
// result before using it.
TestAttuatori* PaginaAttuatori() {
    auto* f = dynamic_cast<TestAttuatori*>(forms::FindForm(QString::fromLatin1(kFinestraTestAttuatori)));
    return f && f->Loaded() ? f : nullptr;
}

void MostroTestAttuatori() {
    AproPagina<TestAttuatori>(Apertura::Mostrata);
}

// The active window is enabled again even when this page has closed in the meantime; only the
// page's own cleanup depends on it being loaded.
void TimeOutTestAttuatori(ContestoTimeOut&) {
    AbilitoFinestraAttiva(true);
    if (TestAttuatori* p = PaginaAttuatori()) p->TimeOut();
}

bool BloccoIniettoriAttuatori(const Risposta& risposta) {
    TestAttuatori* p = PaginaAttuatori();
    // Another code's block only shortens the time-out (the decoder's trap).
    if (!p || CodiceAtteso != codice::LetturaTestAttuatori) return false;
    return p->BloccoIniettori(risposta);
}

// The handlers are attached last, so no value set while the controls are built can run one of
// them.
TestAttuatori::TestAttuatori() : Form(QString::fromLatin1(kFinestraTestAttuatori), forms::FormKind::MdiChild) {
    costruisco();
    collegoEventi();
}

// The callbacks capture this page and must not outlive it. When Unload has already emptied them
// they are left alone, since a page opened later fills the same record.
TestAttuatori::~TestAttuatori() {
    if (!lasciata_) PaginaTestAttuatori() = {};
}

void TestAttuatori::costruisco() {
    PreparoPagina(*this);
    SetClientSize(12000, 9000);
    // Both frames start at the origin; Form_Resize stacks them and centres them across the window.
    BoxAttuatori[0].Move(0, 0, 9600, 3100);
    BoxAttuatori[1].Move(0, 0, 9600, 3500);
    // The two injector panels share one rectangle, because impostoIniettori shows just one of
    // them.
    for (forms::PictureBox* p : {&IniettoriVLK, &IniettoriQ31MY07}) {
        p->Move(120, 240, 5400, 2100);
        p->SetBorderStyle(0);
    }
    // Eight columns 660 apart: the last starts at 120 + 7 * 660 = 4740 and its label ends at 5340,
    // inside the panel's width of 5400.
    for (int16_t k = 0; k < 8; ++k) {
        const int32_t x = 120 + k * 660;
        Cilindro[k].Move(x + 120, 60, 300, 300);
        Cilindro[k].SetShape(3);
        Cilindro[k].SetFillStyle(0);
        Cilindro[k].SetVisible(false);
        Iniettore[k].Move(x + 180, 420, 240, 240);
        LabInj[k].Move(x, 720, 600, 255);
        LabInj[k].SetAlignment(2);
    }
    InjectorConfLock.Move(120, 1200, 240, 240);
    InjectorConfLock.SetEnabled(false);
    LabInj[9].Move(420, 1140, 4900, 500);
    LabInj[9].SetWordWrap(true);
    LabInj[9].SetEnabled(false);
    // Label 8 is placed in the frame itself, just above the delay bar and below both injector
    // panels, which end at 240 + 2100 = 2340.
    LabInj.Place(8, BoxAttuatori[0]).Move(120, 2400, 5400, 255);
    ValRitardo.Move(120, 2700, 4500, 255);
    // These limits are also the test BloccoIniettori applies to the delay it reads.
    ValRitardo.SetMin(0);
    ValRitardo.SetMax(30);
    ValRitardo.SetSmallChange(1);
    ValRitardo.SetLargeChange(5);
    ValRitardo.SetEnabled(false);
    ValRit.Move(4740, 2700, 600, 255);
    // Q31MY07: circles 1 4 / 2 3 in two pairs, each pair's box beside its line.
    for (int16_t k = 0; k < 4; ++k) {
        const int32_t x = 600 + k * 900;
        CilindroQ31[k].Move(x, 120, 300, 300);
        CilindroQ31[k].SetShape(3);
        CilindroQ31[k].SetFillStyle(0);
        CilindroQ31[k].SetVisible(false);
        LabInjQ31[k].Move(x - 150, 480, 600, 255);
        LabInjQ31[k].SetAlignment(2);
        LabInjQ31[k].SetVisible(false);
    }
    // Circle k is 300 wide from 600 + k * 900, so its centre is at 750 + k * 900. The first line
    // runs from 750 to 3450, the second from 1650 to 2550, joining the centres of each pair.
    // Moving the circles means moving these ends too.
    LineeQ31[0].SetPoints(750, 900, 750 + 3 * 900, 900);  // injectors 1 and 4
    LineeQ31[1].SetPoints(750 + 900, 1200, 750 + 2 * 900, 1200);  // injectors 2 and 3
    IniettoreQ31[0].Move(120, 780, 240, 240);
    IniettoreQ31[1].Move(120, 1080, 240, 240);
    for (int16_t k = 0; k < 2; ++k) {
        IniettoreQ31[k].SetEnabled(false);
        IniettoreQ31[k].SetVisible(false);
    }
    Commutatore.Move(7200, 300, 1500, 2500);
    Commutatore.SetStretch(true);
    // Columns of nine, filled downwards: test 10 is column 1, row 1, at 120 + 3100 = 3220 across
    // and 300 + 300 = 600 down.
    for (int16_t i = 0; i < kTest; ++i) TestAttua[i].Move(120 + (i / 9) * 3100, 300 + (i % 9) * 300, 3000, 285);
    StartStop[0].Move(1800, 3000 - 60, 1335, 420);
    StartStop[1].Move(3300, 3000 - 60, 1335, 420);
    // The page starts idle. Start being enabled is what the other methods read as "no test
    // running".
    StartStop[1].SetEnabled(false);
    StatoComm.Move(4900, 3000, 3000, 285);
    Segnalazione.SetHeight(285);
    Segnalazione.SetAlignment(2);
    Esci.Move(0, 0, 1335, 495);
}

void TestAttuatori::collegoEventi() {
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    // Closing from the window's own menu is cancelled and turned into Esci, so that it too stops
    // the test and gives the settings back. Other kinds of unload go straight through.
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        if (modo != forms::vbFormControlMenu) return;
        annulla = -1;
        Esci_Click();
    };
    // lasciata_ lets this run once and tells the destructor that the callbacks are already empty.
    // The timer is stopped here so that it cannot act on a page being left.
    Unload = [this](int16_t&) {
        if (lasciata_) return;
        lasciata_ = true;
        CosaFaccio.SetEnabled(false);
        PaginaTestAttuatori() = {};
        PaginaAttiva = IdPagina::Menu;
    };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        if (maiuscole != 0) return;
        // The chain stops at the first call that returns true, so one key press sets off at most
        // one action.
        PremoTasto(codice, forms::vbKeyF1, StartStop[0], [this] { StartStop_Click(0); }) ||
            PremoTasto(codice, forms::vbKeyF1 + 1, StartStop[1], [this] { StartStop_Click(1); }) ||
            PremoTasto(codice, kTastoCommutatore, Commutatore, [this] { Commutatore_Click(); }) ||
            PremoEsci(codice, maiuscole, Esci, [this] { Esci_Click(); });
    };
    TestAttua.Wire([this](forms::OptionButton& o, int16_t i) { o.Click = [this, i] { TestAttua_Click(i); }; });
    StartStop.Wire([this](forms::CommandButton& b, int16_t i) { b.Click = [this, i] { StartStop_Click(i); }; });
    Iniettore.Wire([this](forms::CheckBox& b, int16_t i) { b.Click = [this, i] { Iniettore_Click(i); }; });
    IniettoreQ31.Wire([this](forms::CheckBox& b, int16_t i) { b.Click = [this, i] { IniettoreQ31_Click(i); }; });
    ValRitardo.Change = [this] { ValRitardo_Change(); };
    InjectorConfLock.Click = [this] { InjectorConfLock_Click(); };
    Commutatore.Click = [this] { Commutatore_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    CosaFaccio.OnTimer = [this] { CosaFaccio_Timer(); };
}

// The order matters: the shared values are reset before the callbacks are handed over, and the
// callbacks are in place before the first request is set up, so a reply cannot meet the previous
// visit's values.
void TestAttuatori::Form_Load() {
    RecordServizi& sv = Servizi();
    SetBackColor(ColoreSfondo);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&IniettoriVLK, &IniettoriQ31MY07, &BoxAttuatori[0],
                                                                     &BoxAttuatori[1], &InjectorConfLock})
        c->SetBackColor(ColoreSfondo);
    Iniettore.Each([](forms::CheckBox& b, int16_t) { b.SetBackColor(ColoreSfondo); });
    IniettoreQ31.Each([](forms::CheckBox& b, int16_t) { b.SetBackColor(ColoreSfondo); });
    TestAttua.Each([](forms::OptionButton& o, int16_t) {
        o.SetBackColor(ColoreSfondo);
        o.SetForeColor(kBluScuro);
    });
    BoxAttuatori.Each([](forms::Frame& f, int16_t) { f.SetForeColor(forms::vbBlack); });
    LabInj.Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });
    LabInjQ31.Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });
    Segnalazione.SetForeColor(forms::vbBlack);

    // With riempio_ raised, showing the stored choice does not count as a click and does not write
    // it back.
    riempio_ = true;
    InjectorConfLock.SetValue(int16_t(ConfigurazioneIniettoriMantenuta == 1 ? forms::vbChecked : forms::vbUnchecked));
    riempio_ = false;
    PaginaAttiva = IdPagina::TestAttuatori;
    Servizio(sv.PosizionoPagina, *this, 0);

    Principale().Finestra.SetCaption(testoTA("CAPTION"));
    BoxAttuatori.Each([](forms::Frame& f, int16_t i) { f.SetCaption(testoTA(QStringLiteral("BOXATTUATORI.%1").arg(i))); });
    for (int16_t k = 0; k <= 9; ++k) LabInj[k].SetCaption(testoTA(QStringLiteral("LABINJ.%1").arg(k)));
    for (int16_t k = 0; k < 4; ++k) LabInjQ31[k].SetCaption(testoTA(QStringLiteral("LABINJ.%1").arg(k)));
    // A language without this text gets the English one, so that the check box is not left
    // unexplained.
    if (LabInj[9].Caption().trimmed().isEmpty())
        LabInj[9].SetCaption(QStringLiteral("Keep the injectors settings when you leave this page"));
    TestAttua.Each([](forms::OptionButton& o, int16_t i) { o.SetCaption(testoTA(QStringLiteral("TESTATTUA.%1").arg(i))); });
    Esci.SetCaption(tastoTA("ESCI"));
    StartStop[0].SetCaption(tastoTA("TASTOSTART.0"));
    StartStop[1].SetCaption(tastoTA("TASTOSTOP.0"));

    Servizio(sv.AdattoImmagineComm, Commutatore);
    Servizio(sv.ImpostoImmagineComm, Commutatore, 0);
    impostoIniettori();

    uscitaRichiesta_ = -1;
    // With a count of 0 StatoCentralina paints no circles, and with -1 in the mask and delay
    // mandoTestAttuatori has nothing to write.
    s().NumeroIniettori = 0;
    s().MascheraIniettori = s().RitardoIniettori = -1;
    s().MascheraIniettoriLetta = s().RitardoIniettoriLetto = -1;
    TestAttuatoreScelto = -1;
    // The supply state starts at 0, the value StartStop_Click asks for every test that is not
    // modular; the status words replace it.
    TabellaValoriCanali[0].StatoCentralina[0] = 0;
    TabellaValoriCanali[1].StatoCentralina[0] = -1;
    TabellaValoriCanali[1].StatoCentralina[1] = -1;
    RichiestaCommutazione = -1;
    risposte::AzzeroSequenzaScrittura();

    // The controls the shared rows reach.
    ControlliTestAttuatori& c = PaginaTestAttuatori();
    // Returns the first checked option in index order, or -1 when none is checked.
    c.TestScelto = [this] {
        for (int16_t i = 0; i < kTest; ++i)
            if (TestAttua[i].Value()) return i;
        return int16_t(-1);
    };
    c.Segnalazione = [this](const QString& t) { Segnalazione.SetCaption(t); };
    c.StatoComm = [this](const QString& t) { StatoComm.SetCaption(t); };
    c.Comandi = [this](bool inCorso) { Comandi(inCorso); };
    c.StatoCentralina = [this] { return StatoCentralina(); };

    // The injector block is wanted once and BloccoIniettori ends its read; the status request goes
    // on repeating and feeds StatoCentralina.
    ImpostoLetturaSingola(QByteArray::fromHex("21CD"), codice::LetturaTestAttuatori);
    ImpostoInterrogazione(RichiestaStatoCentralina(), 250, ParametriCollegamento.Tempo_TP);
    ImpostoIntervalloInvio(100);
    // Without this timer Esci would have no effect, since its click only leaves a mark.
    CosaFaccio.SetEnabled(true);
    Form_Resize();
}

void TestAttuatori::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    // Esci stands 1.2 times its height above the bottom edge: at 495 high its top is 594 up,
    // leaving 99 below it.
    Esci.Move((w - Esci.Width()) / 2, h - int32_t(1.2 * Esci.Height()));
    MostroAttivo(Esci, true);
    const int32_t sinistra = std::max<int32_t>(0, (w - BoxAttuatori[0].Width()) / 2);
    // The 100 covers the two gaps of 50 used below. With the heights set in costruisco the total
    // is 3100 + 3500 + 285 + 100 = 6985; in a window 9000 high Esci is at 8406 and the first frame
    // at (8406 - 6985) / 2 = 710. In a low window the frame is held at 60.
    const int32_t totale = BoxAttuatori[0].Height() + BoxAttuatori[1].Height() + Segnalazione.Height() + 100;
    const int32_t alto = std::max<int32_t>(60, (Esci.Top() - totale) / 2);
    BoxAttuatori[0].Move(sinistra, alto);
    BoxAttuatori[1].Move(sinistra, alto + BoxAttuatori[0].Height() + 50);
    Segnalazione.Move(sinistra, BoxAttuatori[1].Top() + BoxAttuatori[1].Height() + 50, BoxAttuatori[0].Width());
}

// Sets the page as it must look before the injector count is known: the family's panel is chosen,
// and the controls that depend on the count stay hidden until BloccoIniettori.
void TestAttuatori::impostoIniettori() {
    const bool famigliaQ31 = q31();
    MostroAttivo(IniettoriQ31MY07, famigliaQ31);
    MostroAttivo(IniettoriVLK, !famigliaQ31);
    for (int16_t i = 0; i < kTest; ++i) {
        bool mostra = true;
        if (i == 1 || i == 24) mostra = !famigliaQ31;
        // Tests 8-15 and 16-23 belong to single injectors, so they wait for the count; on the
        // paired family they stay hidden.
        if (i >= 8 && i <= 23) mostra = false;
        MostroAttivo(TestAttua[i], mostra);
    }
    // Placed after the loop so that the loop cannot undo it.
    if (FlagEdizione.EdizioneDiag) TestAttua[1].SetEnabled(false);
    for (int16_t k = 0; k < 8; ++k) {
        Iniettore[k].SetEnabled(false);
        Iniettore[k].SetVisible(false);
        LabInj[k].SetVisible(false);
    }
}

// Takes the injector count from byte 3 and the delay from byte 4. It returns true only when the
// block was accepted and the page filled from it.
bool TestAttuatori::BloccoIniettori(const Risposta& r) {
    const std::optional<uint8_t> numero = r.Leggo(3), ritardo = r.Leggo(4);
    // A block that is not one leaves the values unread (-1): nothing is
    // written back from it.
    if (!numero || !ritardo || *numero > 8) return false;
    Fermo();
    const int16_t n = *numero;
    s().NumeroIniettori = n;
    // The mask is derived from the count, with every injector on: 4 gives (1 << 4) - 1 = 15, 8
    // gives 255, 0 gives 0. This same value is what leaving the page gives back.
    s().MascheraIniettori = s().MascheraIniettoriLetta = int16_t((1 << n) - 1);
    const bool nrk = FlagEdizione.EdizioneNRK;
    // Held up until all values are set; otherwise filling the boxes and the delay bar would clear
    // the chosen test and send a write for each change.
    riempio_ = true;
    if (!q31()) {
        for (int16_t k = 0; k < 8; ++k) {
            const bool c = k < n;
            LabInj[k].SetVisible(c);
            Iniettore[k].SetValue(c ? forms::vbChecked : forms::vbUnchecked);
            Iniettore[k].SetEnabled(c);
            Iniettore[k].SetVisible(c);
            // Injector k owns test 8 + k and modular test 16 + k; the modular one also needs the
            // NRK edition. With 4 injectors, tests 8-11 appear, and 16-19 in that edition.
            TestAttua[int16_t(8 + k)].SetEnabled(c);
            TestAttua[int16_t(8 + k)].SetVisible(c);
            TestAttua[int16_t(16 + k)].SetEnabled(c && nrk);
            TestAttua[int16_t(16 + k)].SetVisible(c && nrk);
        }
    } else {
        for (int16_t k = 0; k < 4; ++k) LabInjQ31[k].SetVisible(k < n);
        for (int16_t k = 0; k < 2; ++k) {
            // The first pair's box needs at least one injector, the second's at least two.
            const bool c = n > k;
            IniettoreQ31[k].SetValue(c ? forms::vbChecked : forms::vbUnchecked);
            IniettoreQ31[k].SetEnabled(c);
            IniettoreQ31[k].SetVisible(c);
        }
    }
    int16_t d = *ritardo;
    // A delay outside the bar's range becomes 3. It is stored as the value read too, so 3 is also
    // what is given back on leaving.
    if (d > ValRitardo.Max() || d < ValRitardo.Min()) d = 3;
    s().RitardoIniettori = s().RitardoIniettoriLetto = d;
    ValRitardo.SetValue(d);
    ValRitardo.SetEnabled(true);
    ValRit.SetCaption(QString::number(d));
    riempio_ = false;
    Pausa();
    SetEnabled(true);
    FermoLettura();  // read once: the values found at opening stay those
    Rilascio();
    return true;
}

// Called through the shared controls when status words have been read. Its result tells the caller
// whether the injector frame is enabled, which means that no test is running.
bool TestAttuatori::StatoCentralina() {
    const auto& w = TabellaValoriCanali[0].StatoCentralina;
    const int16_t n = s().NumeroIniettori;
    for (int16_t k = 0; k < n && k < 8; ++k) {
        forms::ControlArray<forms::Shape>& cerchi = q31() ? CilindroQ31 : Cilindro;
        // The paired family has four circles only, while the count may go up to 8.
        if (!cerchi.Exists(k)) continue;
        cerchi[k].SetVisible(true);
        // Bit k of word 5 belongs to circle k: with four injectors, a value of 5 (binary 0101)
        // paints the first and third green and the others red.
        cerchi[k].SetFillColor((w[5] >> k) & 1 ? kVerde : kRosso);
    }
    const EsitoCommutatoreAttuatori e = IndiceCommutatoreAttuatori(w[0], w[1], w[5], n);
    if (e.BloccoToccato) {
        InjectorConfLock.SetEnabled(e.BloccoAbilitato);
        LabInj[9].SetEnabled(e.BloccoAbilitato);
        if (!e.BloccoAbilitato) {
            // The box is cleared without running its click handler, so
            // ConfigurazioneIniettoriMantenuta keeps its value.
            riempio_ = true;
            InjectorConfLock.SetValue(forms::vbUnchecked);
            riempio_ = false;
        }
    }
    Servizio(Servizi().ImpostoImmagineComm, Commutatore, e.Indice);
    Principale().Segnalazione.SetCaption(CostruiscoTestoStato());
    return BoxAttuatori[0].Enabled();
}

// Start and Stop are kept opposite. Start's state doubles as the page's running flag, read by
// TestAttua_Click and by the timer, so these three lines must change together.
void TestAttuatori::Comandi(bool inCorso) {
    StartStop[0].SetEnabled(!inCorso);
    StartStop[1].SetEnabled(inCorso);
    BoxAttuatori[0].SetEnabled(!inCorso);
}

void TestAttuatori::TimeOut() {
    StartStop[0].SetEnabled(true);
    StartStop[1].SetEnabled(false);
    // The new link ends a running test: the injector frame (and with it the
    // changeover) usable again.
    BoxAttuatori[0].SetEnabled(true);
    Segnalazione.SetCaption(QString());
    TolgoSlotCiclico(1);
    SetEnabled(true);
    // A lost read leaves the values unread; a lost exit keeps the page open
    // (Esci again) saying that the ECU may not hold what the page set.
    if (SequenzaLettura.Codici[0] == codice::LetturaTestAttuatori) SequenzaLettura.Codici[0] = -1;
    if (CodiceAtteso == codice::UscitaTestAttuatori)
        AvvisoScritturaFallita(LeggoTestoLingua(QString::fromLatin1(kFinestraTestAttuatori), QStringLiteral("SEGNALAZIONE.3")));
    // A pending exit is dropped, so the timer does not leave by itself once the link is back.
    uscitaRichiesta_ = -1;
}

// While idle, a click chooses the test. While one runs the choice is locked, because the stop
// request is built from TestAttuatoreScelto and must name the running test.
void TestAttuatori::TestAttua_Click(int16_t i) {
    if (riempio_) return;
    if (StartStop[0].Enabled()) {
        Segnalazione.SetCaption(QString());
        TestAttuatoreScelto = TestAttua[i].Value() ? i : int16_t(-1);
        return;
    }
    const int16_t t = TestAttuatoreScelto;
    if (t < 0 || t >= kTest || t == i) return;
    // A test runs: the selection goes back to it.
    riempio_ = true;
    const bool abilitato = TestAttua[t].Enabled();
    TestAttua[t].SetEnabled(false);
    TestAttua[t].SetValue(true);
    TestAttua[t].SetEnabled(abilitato);
    riempio_ = false;
}

// Sends the start or the stop of the chosen test. The buttons are not switched here: that is done
// through Comandi, when the ECU's acknowledgement arrives.
void TestAttuatori::StartStop_Click(int16_t indice) {
    const int16_t t = TestAttuatoreScelto;
    if (t < 0 || t >= kTest || !CollegamentoAttivo) return;
    if (indice == 0) {
        // Only a start is checked against the supply state; a stop goes out in any state. Test 17
        // with state 0 beeps and shows message 2, test 3 with state 1 shows message 4.
        const int16_t richiesto = modulare(t) ? 1 : 0;
        if (TabellaValoriCanali[0].StatoCentralina[0] != richiesto) {
            forms::Beep();
            Segnalazione.SetCaption(testoTA(modulare(t) ? "SEGNALAZIONE.2" : "SEGNALAZIONE.4"));
            return;
        }
    }
    Segnalazione.SetCaption(QString());
    voce(0, controllo(t, indice == 0 ? '\x07' : '\x00'),
         indice == 0 ? codice::AvvioTestAttuatori : codice::ArrestoTestAttuatori);
    SequenzaScrittura.Codici[1] = -1;
    avvio();
}

// The choice is set to -1 after the options are cleared, so that a click raised by the clearing
// cannot leave another value in it.
void TestAttuatori::deselezionoTest() {
    TestAttua.Each([](forms::OptionButton& o, int16_t) { o.SetValue(false); });
    TestAttuatoreScelto = -1;
    Segnalazione.SetCaption(QString());
}

// Changes one bit of the edited mask and writes mask and delay together. From 15, switching off
// the third injector (k = 2) gives 15 & ~4 = 11; switching it on again gives 15.
void TestAttuatori::Iniettore_Click(int16_t k) {
    if (riempio_ || !Iniettore[k].Enabled() || !CollegamentoAttivo) return;
    deselezionoTest();
    int16_t& m = s().MascheraIniettori;
    if (Iniettore[k].Value() == forms::vbChecked)
        m = int16_t(m | (1 << k));
    else
        m = int16_t(m & ~(1 << k));
    mandoTestAttuatori(1, codice::ScritturaTestAttuatori, 0);
}

void TestAttuatori::IniettoreQ31_Click(int16_t k) {
    if (riempio_ || !IniettoreQ31[k].Enabled() || !CollegamentoAttivo) return;
    deselezionoTest();
    int16_t& m = s().MascheraIniettori;
    const bool acceso = IniettoreQ31[k].Value() == forms::vbChecked;
    // Box 0 stands for injectors 1 and 4, bits 0 and 3 (value 9); box 1 for 2 and 3, bits 1 and 2
    // (value 6). From 15, box 0 off leaves 15 & 6 = 6, and on again 6 | 9 = 15. With a count other
    // than 4, box 0 sets bit 0 only.
    if (k == 0)
        m = int16_t(acceso ? (m | (s().NumeroIniettori == 4 ? 9 : 1)) : (m & 6));
    else
        m = int16_t(acceso ? (m | 6) : (m & 9));
    mandoTestAttuatori(1, codice::ScritturaTestAttuatori, 0);
}

// Each movement of the bar by the user sends the new delay with the current mask. Moves made while
// the page is being filled are ignored.
void TestAttuatori::ValRitardo_Change() {
    if (riempio_ || !ValRitardo.Enabled() || !CollegamentoAttivo) return;
    deselezionoTest();
    s().RitardoIniettori = int16_t(ValRitardo.Value());
    ValRit.SetCaption(QString::number(s().RitardoIniettori));
    mandoTestAttuatori(1, codice::ScritturaTestAttuatori, 0);
}

// Kept outside the page, so the choice outlasts it; the timer reads it to decide whether an idle
// page gives the opening values back.
void TestAttuatori::InjectorConfLock_Click() {
    if (riempio_) return;
    ConfigurazioneIniettoriMantenuta = InjectorConfLock.Value() == forms::vbChecked ? 1 : 0;
}

void TestAttuatori::Commutatore_Click() {
    // 0 asks for the changeover; a request already at 1 is not taken back to 0 by another click.
    if (RichiestaCommutazione != 1) RichiestaCommutazione = 0;
}

void TestAttuatori::Esci_Click() { uscitaRichiesta_ = 99; }

void TestAttuatori::CosaFaccio_Timer() {
    // The exit waits until sending is possible and the main window is enabled, so its requests do
    // not cut into an exchange in progress.
    if (!PossoInviare || !Principale().Finestra.Enabled() || uscitaRichiesta_ != 99) return;
    // Cleared before acting, so that later ticks do not start the exit again.
    uscitaRichiesta_ = -1;
    const bool inCorso = !StartStop[0].Enabled();
    // The test stopped and the mask as read given back; the page closes on the
    // last acknowledgement, or with the warning when the ECU refused or lost it.
    UscitaPagina u;
    // A running test is always stopped and the opening values given back, whatever the keep choice
    // says. When idle, that choice decides. If no case applies, ripristino stays empty and there
    // is nothing to send before closing.
    if (CollegamentoAttivo && inCorso && TestAttuatoreScelto >= 0) {
        u.ripristino = [this] {
            // The stop is entry 0 and the write-back entry 1, so the outputs are released before
            // the settings change. Both carry the exit code, which is how their replies and
            // time-outs are told from ordinary ones.
            voce(0, controllo(TestAttuatoreScelto, '\x00'), codice::UscitaTestAttuatori);
            mandoTestAttuatori(0, codice::UscitaTestAttuatori, 1);
        };
    } else if (CollegamentoAttivo && !inCorso && ConfigurazioneIniettoriMantenuta != 1) {
        u.ripristino = [this] { mandoTestAttuatori(0, codice::UscitaTestAttuatori, 0); };
    } else if (!CollegamentoAttivo && ConfigurazioneIniettoriMantenuta != 1 && s().MascheraIniettoriLetta >= 0 &&
               s().RitardoIniettoriLetto >= 0) {
        // The ECU may hold the mask and delay the page set (a new link ends a
        // running test): given back once it is linked again.
        u.ripristino = [this] { mandoTestAttuatori(0, codice::UscitaTestAttuatori, 0); };
        u.ripristinoAttende = true;
    }
    // Lost, the page stays for Esci again (a refusal closes it all the same).
    u.ripristinoMancatoResta = true;
    u.codici = {codice::UscitaTestAttuatori};
    u.chiudo = [] { Chiudo(kFinestraTestAttuatori, false); };
    RipristinoDallaPagina(u);
}

// chiMando picks the values: 0 those found at opening, 1 those edited on the page. posizione is
// the entry to use; with 1, the caller must have filled entry 0 already.
void TestAttuatori::mandoTestAttuatori(int chiMando, int16_t codice, int posizione) {
    const int16_t maschera = chiMando == 0 ? s().MascheraIniettoriLetta : s().MascheraIniettori;
    const int16_t ritardo = chiMando == 0 ? s().RitardoIniettoriLetto : s().RitardoIniettori;
    if ((chiMando == 0 || chiMando == 1) && maschera >= 0 && ritardo >= 0) {
        // The request is 3B CD, the mask, then the delay: four injectors on with a delay of 3
        // gives 3B CD 0F 03. Both values must have been read, as -1 would go out as FF.
        voce(posizione, QByteArray::fromHex("3BCD") + char(uint8_t(maschera)) + char(uint8_t(ritardo)), codice);
        SequenzaScrittura.Codici[size_t(posizione + 1)] = -1;
        avvio();
        return;
    }
    if (posizione == 1) {
        // The stop prepared as entry 0 goes alone: no output is left driven.
        SequenzaScrittura.Codici[1] = -1;
        avvio();
        return;
    }
    // No values were read and no stop was prepared, so there is no acknowledgement to wait for and
    // the page closes at once.
    Chiudo(kFinestraTestAttuatori, false);
    uscitaRichiesta_ = -1;
}

}  // namespace cadrix
