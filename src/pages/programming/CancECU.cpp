/*
 * Shows the erase warning, starts the erase run and gives the shared download chain its way back
 * to this page. A confirmed CANCELLA makes the timer queue the first block write; from there the
 * replies go to ScritturaCatena and RispostaCatena, which send each following request. After the
 * reset and the new link, prosecuzioneCancellazione ends the run. The page can be gone when a
 * reply or time-out arrives, so the callbacks look it up again through PaginaCancECU and test the
 * pointer.
 */
#include "pages/programming/CancECU.h"

#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Units.h"
#include "pages/programming/CatenaDownload.h"
#include "pages/programming/ChiusuraPagina.h"
#include "pages/programming/GestoriDownload.h"
#include "pages/programming/Interrogazione.h"
#include "pages/programming/Stato.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix {
namespace {

// Must stay ahead of testoCancECU, which is built from it: objects at namespace level in one
// source file are initialised in the order they are written.
const QString kSezioneCancECU = QString::fromLatin1(kFinestraCancECU);

const TestiSezione testoCancECU(kSezioneCancECU);

}  // namespace

// Null when no such form is found or the form is of another type, so callers test the result.
CancECU* PaginaCancECU() { return dynamic_cast<CancECU*>(forms::FindForm(QString::fromLatin1(kFinestraCancECU))); }

CancECU::CancECU() : Form(QString::fromLatin1(kFinestraCancECU), forms::FormKind::MdiChild) {
    PreparoPagina(*this);
    SetCaption(QStringLiteral("SESSIONE DIAGNOSTICA - COMMUTAZIONE"));
    SfondoFinestre.SetStretch(true);
    BoxCancella.SetCaption(QStringLiteral("CANCELLAZIONE CENTRALINA"));
    Segnalazione1.SetCaption(QStringLiteral(
        "Proseguendo nella cancellazione della centralina verranno perse tutte le informazioni di mappature e "
        "verra' cancellato il software."));
    Segnalazione1.SetWordWrap(true);
    Segnalazione1.SetAlignment(2);
    Segnalazione1.SetUseMnemonic(false);
    Cancella.SetCaption(QStringLiteral("&CANCELLA"));
    Cancella.SetToolTipText(QStringLiteral("DEL/CANC"));
    Segnalazione.SetWordWrap(true);
    Segnalazione.SetAlignment(2);
    Segnalazione.SetBackStyle(0);
    Segnalazione.SetUseMnemonic(false);
    Esci.SetCaption(QStringLiteral("&ESCI"));
    Esci.SetToolTipText(QStringLiteral("ESC"));
    // Hidden until Form_Resize has placed it and shows it.
    Esci.SetVisible(false);

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        // With a modifier key held neither shortcut applies.
        if (maiuscole != 0) return;
        // The || stops at the first PremoTasto that returns true, so Escape is tried only when
        // Delete was not taken.
        PremoTasto(codice, forms::vbKeyDelete, Cancella, [this] { Cancella_Click(); }) ||
            PremoTasto(codice, forms::vbKeyEscape, Esci, [this] { Esci_Click(); });
    };
    ChiusuraComeEsci(*this, CosaFaccio, [this] { Esci_Click(); });
    Cancella.Click = [this] { Cancella_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    CosaFaccio.OnTimer = [this] { CosaFaccio_Timer(); };
}

CancECU::~CancECU() = default;

void CancECU::Form_Load() {
    PaginaAttiva = IdPagina::CancECU;
    Servizio(Servizi().PosizionoPagina, *this, int32_t(0));
    SetBackColor(ColoreSfondo);
    BoxCancella.SetBackColor(ColoreSfondo);
    for (forms::Label* l : {&Segnalazione, &Segnalazione1}) l->SetForeColor(forms::vbBlack);
    BoxCancella.SetForeColor(forms::vbBlack);
    // From here on the language file's texts replace the captions set in the constructor.
    Principale().Finestra.SetCaption(testoCancECU("CAPTION.0"));
    BoxCancella.SetCaption(testoCancECU("BOXCANCELLA.CAPTION"));
    Segnalazione1.SetCaption(testoCancECU("SEGNALAZIONE1.0"));
    Esci.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ESCI")));
    Cancella.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("CANCELLA")));
    ImpostoTesterPresent();
    FermoSequenze();
    ImpostoIntervalloInvio(100);
    // Set to idle before the timer is enabled, so the first tick finds no request to act on.
    CosaFare = -1;
    CosaFaccio.SetEnabled(true);
    Form_Resize();
}

void CancECU::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    // The window's width less 2000, held between 5000 and 9000: a width of 8000 gives 6000, 6000
    // gives 5000 and 12000 gives 9000.
    const int32_t larghezza = std::min<int32_t>(std::max<int32_t>(w - 2000, 5000), 9000);
    BoxCancella.Move((w - larghezza) / 2, std::max<int32_t>(h / 6, 300), larghezza, 2600);
    Segnalazione1.Move(240, 400, larghezza - 480, 1200);
    Cancella.Move((larghezza - 2000) / 2, 1800, 2000, 450);
    Segnalazione.Move(BoxCancella.Left(), BoxCancella.Top() + BoxCancella.Height() + 300, larghezza, 900);
    // The top lies 540 above the lower edge; with a height of 450 that leaves 90 below the button.
    Esci.Move((w - 1800) / 2, h - int32_t(1.2 * 450), 1800, 450);
    Esci.SetVisible(true);
    Esci.SetEnabled(true);
}

void CancECU::Cancella_Click() {
    // Ignored while an erase or a close request is still waiting for the timer.
    if (CosaFare != -1) return;
    // The ECU will hold no program until it is programmed again: asked first, No by default.
    if (VisualizzoMessaggio(testoCancECU("DOMANDA.0"), 36, TestoSegnalazione("TITOLO_1"), 1) != forms::vbYes) return;
    // Tested again because CosaFare may have changed while the question was open: a close request
    // (99) must not be overwritten.
    if (CosaFare == -1) CosaFare = 1;
}

// Overwrites an erase request the timer has not taken up yet, so leaving wins over erasing.
void CancECU::Esci_Click() { CosaFare = 99; }

void CancECU::CosaFaccio_Timer() {
    // A request that cannot be served now stays in CosaFare and is tried again at the next tick.
    if (!PossoInviare || !Principale().Finestra.Enabled()) return;
    if (CosaFare == 1) {
        ImpostoPuntatore(forms::vbHourglass);
        // Cleared before anything is queued, since the timer keeps running and would start the run
        // again at the next tick.
        CosaFare = -1;
        ContatoreRipetizioni = 0;
        // The same region that bloccoB7 gives the erase routine when the second sweep of this run
        // ends.
        IndirizzoInizioProgrammazione = 0xE0000;
        IndirizzoFineProgrammazione = 0xFBFF0;
        // The erase is coming: the image no longer counts as the ECU's memory.
        ImmagineLetta = false;
        Segnalazione.SetCaption(TestoSegnalazione("SEGNALAZIONE_84"));
        // The acknowledgement comes back under CancellazionePrimoBlocco, where bloccoB7 starts the
        // first sweep.
        AccodoRichiesta(PrimaScritturaBlocchi(), codice::CancellazionePrimoBlocco, 2000, 100);
    } else if (CosaFare == 99) {
        CosaFare = -1;
        Servizio(Servizi().CaricoMenuPrincipale);
        forms::Unload(*this);
        // Last, because nothing may use the page after its instance has been released.
        Servizio(Servizi().RilascioIstanza, *this);
    }
}

void MostroCancECU() {
    AproPagina<CancECU>(Apertura::Mostrata);
}

void TimeOutCancECU(ContestoTimeOut&) {
    // CosaFare went back to -1 when the run started, so once the window is enabled CANCELLA can
    // start again from the first write.
    AbilitoFinestraAttiva(true);
    risposte::AzzeroSequenzaScrittura();
    if (CancECU* p = PaginaCancECU()) p->Segnalazione.SetCaption(testoCancECU("SEGNALAZIONE.2"));
}

namespace {

// The session is up again: the erase run goes on.
void prosecuzioneCancellazione() {
    // The code serves to find the page in MessaggioPagina, so a fixed one of the erase range still
    // works after CodiceAtteso has been set to Nessuno.
    const int16_t c = codice::CancellazioneAccesso;
    switch (CodiceAtteso) {
    case codice::CancellazioneAccesso:
        RichiedoSeme([&] { MessaggioPagina(c, risposte::Testo(kSezioneSegnalazioni, "SEGNALAZIONE_84")); });
        break;
    case codice::CancellazioneFine:
        CodiceAtteso = codice::Nessuno;
        MessaggioPagina(c, risposte::Testo(kFinestraCancECU, "SEGNALAZIONE.0"));
        AbilitoFinestraAttiva(true);
        // After AbilitoFinestraAttiva, as a control in a disabled window cannot take the focus.
        if (CancECU* p = PaginaCancECU()) p->Esci.SetFocus();
        break;
    default:
        // The link came back under a code with no step to resume: the page is just made usable
        // again.
        ImpostoPuntatore(forms::vbDefault);
        AbilitoFinestraAttiva(true);
        break;
    }
}

}  // namespace

void RegistroCancECU() {
    // No Messaggio1 and no progress bar are registered, so Messaggio1Pagina and BarraPagina have
    // no effect here; SegnalazioneCatena sends the texts of the erase codes to Messaggio for that
    // reason.
    RegistroFinestra(QString::fromLatin1(kFinestraCancECU),
                     {.Apri = [] { MostroCancECU(); },
                      .TimeOut = &TimeOutCancECU,
                      .Codici = {{codice::CancellazionePrimo, codice::CancellazioneUltimo}},
                      .Scrittura = &ScritturaCatena,
                      // A final refusal under 1500-1599, after the shared restore.
                      .Rifiuto =
                          [](int16_t c, const RifiutoRichiesta&) {
                              MessaggioPagina(c, QString());
                              risposte::Abilito(kFinestraCancECU);
                          },
                      .Messaggio =
                          [](const QString& t) {
                              if (CancECU* p = PaginaCancECU()) p->Segnalazione.SetCaption(t);
                          },
                      .Prosecuzione = &prosecuzioneCancellazione,
                      .RispostaPositiva = &RispostaCatena});
}

}  // namespace cadrix
