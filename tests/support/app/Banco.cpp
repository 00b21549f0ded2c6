/*
 * Builds and takes down the surroundings a whole-program test runs in. The constructors put
 * recorders in place of the message boxes and of the program's end; the menu bench then lays out
 * the main menu, and the link bench prepares the parameters, the serial folder and the main
 * window. The program keeps its state in globals, so the teardown empties the seams and registers
 * the modules again for the next test. In between, tests fire the timers by hand through Scatta
 * and turn the event loop to let answers arrive.
 */
#include "support/app/Banco.h"

#include "app/Registrazione.h"
#include "base/Edizione.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Gestori.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Beep.h"
#include "platform/serial/CommControl.h"
#include "platform/system/Clock.h"
#include "shell/Finestre.h"
#include "shell/GestioneTasti.h"
#include "shell/OutAgganci.h"
#include "support/app/Segnaposto.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"

namespace cadrix::test {

// ---- Main window -------------------------------------------------------------

BancoFinestra::BancoFinestra(const QString& edizione, const QDateTime& ora) : folder(edizione), clock(ora) {
    // The lambda holds the bench's address, so the seam has to be emptied before the bench is
    // gone; ChiudoFinestreMenu does it.
    forms::SetMsgBoxSeam([this](const QString& t, int32_t p, const QString& ti) {
        messaggi.push_back({t, p, ti});
        return risposta;
    });
    Servizi().TerminoProgramma = [this] { ++terminato; };
    AnnotoMessaggiProgramma();
}

// Covers a derived TearDown that never reached this one; chiuso_ keeps the closing to one run.
BancoFinestra::~BancoFinestra() {
    if (!chiuso_) BancoFinestra::TearDown();
}

namespace {
// A timer a test started must not fire into the next one.
void fermoTimer() {
    if (MDISeqF* f = FinestraMDISeqF) {
        f->InvioMessaggio.SetEnabled(false);
        f->TimeOutReq.SetEnabled(false);
        f->DurataNeg.SetEnabled(false);
    }
}
}  // namespace

void ChiudoFinestreMenu() {
    fermoTimer();
    ScaricoMenuPrincipale();
    RilascioIstanze();
    // Events left by the unloaded windows run while the main window still exists.
    forms::DoEvents();
    RilascioMDISeqF();
    forms::DoEvents();
    forms::SetScreenMousePointer(forms::vbDefault);
    forms::SetMsgBoxSeam(nullptr);
    // Services, handlers and windows a test bound to its own go.
    Servizi() = RecordServizi{};
    Gestori() = TabellaGestori{};
    AzzeroRegistroFinestre();
    RegistroModuli();
}

void BancoFinestra::TearDown() {
    if (chiuso_) return;
    chiuso_ = true;
    fermoTimer();
    programma_.reset();
    forms::SetModalHook(nullptr);
    ChiudoAvvisoAgganci();
    // The port belongs to the main window, so it is closed before that is released.
    if (MDISeqF* f = FinestraMDISeqF) f->Comunic.setPortOpen(false);
    ChiudoFinestreMenu();
    ChiudoTracciaTrama();
    Giro();
}

void BancoFinestra::AnnotoMessaggiProgramma() {
    programma_.reset();  // its end empties the hook: before the new one
    programma_ = std::make_unique<RispostaMsgBox>(RispostaMsgBox::kChiusa);
    // The -1 stands where the standard box's record has the number that box was called with.
    programma_->mentre = [this](MsgBox1& b) { messaggi.push_back({b.Segnalazione.Caption(), -1, b.Caption()}); };
}

std::vector<QString> BancoFinestra::finestre() const {
    std::vector<QString> v;
    for (const MessaggioMostrato& x : messaggi) v.push_back(x.titolo + QStringLiteral(" | ") + x.testo);
    return v;
}

// ---- Main menu ---------------------------------------------------------------

void TabellaMenuCompleta() {
    for (auto& f : TabellaMenu) {
        f.Abilitata = true;
        for (auto& o : f.Opzioni) o = {true, true};
    }
}

void BancoFinestra::MostroMenu() {
    TabellaMenuCompleta();
    ImpostoColoriTasti();
    ColoreSfondo = CalcoloColoreSfondo();
    m().Show();
    forms::DoEvents();
    RidisegnoMenu();
}

void BancoMenu::SetUp() {
    MostroMenu();
    // Taken after the menu is up, so beeps during its showing do not count.
    beeps_ = forms::BeepCount();
}

SeqFasato& BancoMenu::menu() {
    SeqFasato* s = MenuPrincipale();
    EXPECT_NE(s, nullptr);
    return *s;
}

int BancoMenu::aspetto(const forms::Image& tasto, bool principale) {
    SeqFasato* s = MenuPrincipale();
    if (!s) return -1;
    const forms::Image* modelli[2][4] = {
        {&s->TastoSecondario, &s->TastoSecondarioDown, &s->TastoSecondarioDisable, &s->TastoSecondarioSel},
        {&s->TastoMain, &s->TastoMainDown, &s->TastoMainDisable, &s->TastoMainSel}};
    // A copied picture keeps its cacheKey, so an equal key tells which model was put on the key.
    // The index found is the look, so the models must stay in the order of the kTasto constants.
    for (int i = 0; i < 4; ++i)
        if (tasto.Picture().cacheKey() == modelli[principale][i]->Picture().cacheKey()) return i;
    return -1;
}

QString BancoMenu::labMenu() {
    auto* s = dynamic_cast<Segnaposto*>(aperta(kFinestraSalvaCDX));
    return s ? s->LabMenu.Caption() : QStringLiteral("<none>");
}

void BancoMenu::collegato() {
    CollegamentoAttivo = true;
    IdentificazioneInAttesa = false;
}

int64_t BancoMenu::nuoviBeep() const { return forms::BeepCount() - beeps_; }

forms::Form* BancoMenu::istanzaTenuta(const char* nome) { return IstanzaTenuta(QLatin1String(nome)); }

// ---- Link --------------------------------------------------------------------

BancoCollegamento::BancoCollegamento() {
    // Busy waits and pauses end at once: every clock read moves it by 20 us.
    clock::SetAutoAdvance(20);
    LeggoParametriCollegamento(ParametriCollegamento, false);
    serial::SetProgramFolder(folder.path());
    FormMDISeqF();
}

BancoCollegamento::~BancoCollegamento() {
    // The closing runs while the serial folder is still set; if TearDown has already run, it
    // returns at once.
    BancoFinestra::TearDown();
    serial::SetProgramFolder({});
}

void AproFinestraAlPasso(const char* nome, int16_t passo) {
    ModoGuidato = true;
    PassoGuidato = passo;
    NumeroPassiGuidati = 9;
    Servizi().AproFinestra(QLatin1String(nome));
}

bool BancoCollegamento::PollingDaCapo() {
    ListaCiclica.Trame[0] = CostruiscoTrama(QByteArray(1, '\x3E'));
    ListaCiclica.Trame[1].clear();
    ListaCiclica.Intervallo = ParametriCollegamento.Distanza_TP;
    ListaCiclica.TimeOut = ParametriCollegamento.Tempo_TP;
    ListaCiclica.Indice = 0;
    PossoInviare = true;
    CollegamentoAttivo = false;
    // Scatta refuses a stopped timer, so it must be enabled before the tick.
    m().InvioMessaggio.SetEnabled(true);
    return Invio();
}

void BancoCollegamento::PollAlterni(const std::vector<QByteArray>& poll, const char* a, const char* b) {
    ASSERT_GE(poll.size(), 4u);
    for (size_t i = 0; i < poll.size(); ++i) {
        EXPECT_TRUE(poll[i] == a || poll[i] == b) << poll[i].toStdString();
        // Being one of the two and unlike the one before means strict alternation, whichever comes
        // first.
        if (i > 0) {
            EXPECT_NE(poll[i], poll[i - 1]);
        }
    }
    EXPECT_EQ(m().InvioMessaggio.Interval(), 250);
}

void BancoCollegamento::DopoCaso(bool aperta) {
    if (aperta) Servizi().ChiudoPagina(false);
    Giro();
    m().Comunic.setPortOpen(false);
    CollegamentoAttivo = false;
    FlagEdizione.EdizioneNRK = false;
}

bool BancoCollegamento::ScorroFino(const std::function<bool()>& fatto, int giri) {
    for (int i = 0; i < giri; ++i) {
        if (fatto()) return true;
        Giro(2);
        // Fires when i is 3, 7, 11 and so on: 40 turns give at most 10 sends.
        if (m().InvioMessaggio.Enabled() && (i % 4) == 3) Invio();
    }
    return fatto();
}

bool BancoCollegamento::Scatta(forms::Timer& t) {
    // A timer that could not tick by itself is not fired, so false means the handler did not run.
    if (!t.Enabled() || t.Interval() <= 0) return false;
    t.Fire();
    return true;
}

}  // namespace cadrix::test
