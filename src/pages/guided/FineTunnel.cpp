/*
 * Shows the last page of the guided session and starts the closing writes as soon as it loads.
 * Loading stops the current reading, fills the shared SequenzaScrittura with two messages and
 * queues the first. Both carry the code FineGuidato, by which the timeout handler recognises them.
 * If they fail, the page is enabled again with a red message; the user's exit clears the guided
 * flags and asks the link services to close the page.
 */
#include "pages/guided/FineTunnel.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/tasti/TastiGuidati.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MenuKeyFace.h"

namespace cadrix {

namespace {

const QString kSezioneFine = QString::fromLatin1(kFinestraFineTunnel);

void scritturaFine(int indice, const QByteArray& richiesta) {
    SequenzaScrittura.Messaggi[size_t(indice)] = richiesta;
    SequenzaScrittura.Codici[size_t(indice)] = codice::FineGuidato;
    SequenzaScrittura.TimeOut[size_t(indice)] = 2000;
}

}  // namespace

FineTunnel* PaginaFineTunnel() { return forms::FindLoadedForm<FineTunnel>(QString::fromLatin1(kFinestraFineTunnel)); }

FineTunnel::FineTunnel() : Form(QString::fromLatin1(kFinestraFineTunnel), forms::FormKind::MdiChild) {
    PreparoPagina(*this, 12000, 10110);
    SfondoFinestre.SetStretch(true);
    EsciTar.SetCaption(QStringLiteral("&FINE"));
    EsciTar.SetToolTipText(QStringLiteral("ESC"));
    EsciTar.Move(0, 0, 1500, 450);
    EsciTar.SetVisible(false);
    Segnalazione.SetAlignment(2);
    Segnalazione.SetWordWrap(true);
    Segnalazione.SetBackStyle(0);
    Segnalazione.SetUseMnemonic(false);
    Segnalazione.SetHeight(900);
    EsciTar.Click = [this] { EsciTar_Click(); };
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& k, int16_t maiuscole) {
        // The page disabled while its writes are pending ignores the key too.
        if (Enabled()) PremoEsci(k, maiuscole, EsciTar, [this] { EsciTar_Click(); });
    };
    // Closing from the window's control menu is cancelled (-1 is the Basic True), so that way out
    // cannot skip the clearing of the guided flags in EsciTar_Click.
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        if (modo == forms::vbFormControlMenu) annulla = -1;
    };
}

FineTunnel::~FineTunnel() = default;

void FineTunnel::Form_Load() {
    SetBackColor(ColoreSfondo);
    EntroPaginaGuidata(*this, IdPagina::FineTunnel, kSezioneFine, true);
    EsciTar.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("FINE")));
    Segnalazione.SetForeColor(kNero);
    Segnalazione.SetCaption(LeggoTestoLingua(kSezioneFine, QStringLiteral("SEGNALAZIONE.0")));
    ImpostoInterrogazione(RichiestaStatoCentralina(), ParametriCollegamento.Distanza_TP, ParametriCollegamento.Tempo_TP);
    FermoLettura();
    scritturaFine(0, QByteArray("\x3B\xCE\x01", 3));
    scritturaFine(1, QByteArray("\x3B\xB7", 2) + ConvertoNumeroInByte(BlocchiProgrammazione[5], 2, 0) +
                     QByteArray("\x02\x01\x00", 3));
    // Marks the slot after the two writes as empty, so that a code left by an earlier, longer
    // sequence does not follow them.
    SequenzaScrittura.Codici[2] = -1;
    // The sequence is complete and its index set before the first message is queued.
    SequenzaScrittura.Indice = 0;
    AccodoRichiesta(SequenzaScrittura.Messaggi[0], codice::FineGuidato, 2000, 100);
}

void FineTunnel::Form_Resize() {
    if (!StendoSfondoSeAperta(*this, SfondoFinestre)) return;
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    EsciTar.Move((w - EsciTar.Width()) / 2, int32_t(h - 1.2 * EsciTar.Height()));
    MostroAttivo(EsciTar, true);
    Segnalazione.Move(100, h / 2 - Segnalazione.Height(), w - 200);
}

void FineTunnel::EsciTar_Click() {
    // Cleared before the service call, which therefore receives false as its last argument.
    ModoGuidato = false;
    DirezioneGuidata = false;
    Servizio(Servizi().ChiudoPaginaDi, Name(), ModoGuidato);
}

// Undoes the disabled state, without which the key handler would go on ignoring the exit key.
void FineTunnel::FineNonConfermata() {
    SetEnabled(true);
    EsciTar.SetEnabled(true);
    Segnalazione.SetForeColor(kRosso);
    Segnalazione.SetCaption(LeggoTestoLingua(kSezioneFine, QStringLiteral("SEGNALAZIONE.1")));
}

void MostroFineTunnel() {
    AproPagina<FineTunnel>(Apertura::Intera);
}

void TimeOutFineTunnel(ContestoTimeOut&) {
    AbilitoFinestraAttiva(true);
    // A timeout of another request only gets the active window enabled again; the closing sequence
    // and the text stay as they are.
    if (CodiceAtteso != codice::FineGuidato) return;
    // Voids the sequence before the page is told; the page itself may no longer be loaded.
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
    if (FineTunnel* p = PaginaFineTunnel()) p->FineNonConfermata();
}

}  // namespace cadrix
