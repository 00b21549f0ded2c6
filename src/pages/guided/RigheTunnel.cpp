// The entries of the guided session's start and end pages, InizioTunnel (24,
// codes 800-899) and FineTunnel (25, codes 1600-1699): their openers, time-out
// rows, the rows of the programming run that are the start page's own, and
// the hooks through which the run shows its messages and progress.
#include "pages/comune/Pagina.h"
#include "pages/guided/FineTunnel.h"
#include "pages/guided/InizioTunnel.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/LetturaMemoria.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "pages/guided/Registrazione.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/ProgressBar.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "pages/programming/CatenaDownload.h"
#include "pages/programming/GestoriDownload.h"
#include "pages/programming/Stato.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QFile>

namespace cadrix {
namespace {

constexpr int16_t kCodiceTunnel = codice::GuidatoAccesso;

// The ECU is back after the guided session's programming: read the new calibration.
void letturaTunnel() {
    // The images and the part file gone, the range and the failure cause set afresh.
    const int16_t passi = PreparoLetturaMemoria();
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    Messaggio1Pagina(kCodiceTunnel, QString());
    QString segnalazione = risposte::Testo(kFinestraInizioTunnel, "SEGNALAZIONE.7");
    if (Servizi().SostituiscoEstensione)
        segnalazione = Servizi().SostituiscoEstensione(segnalazione, QStringLiteral("Fxx"), EstensioneFileMappa);
    MessaggioPagina(kCodiceTunnel, segnalazione);
    BarraPagina(kCodiceTunnel, passi, true);
    if (InizioTunnel* p = PaginaInizioTunnel()) p->InviaTar.SetEnabled(false);
    PossoInviare = true;
    const QByteArray richiesta = QByteArray("\x21\xF0", 2) +
                                 ConvertoNumeroInByte(IndirizzoInizioProgrammazione, 3, 0) + '\x32';
    AccodoRichiesta(richiesta, codice::LetturaMemoriaGuidata, 2000, 100);
}

// The session is up again: the seed of the guided download, or the read after it.
void prosecuzioneTunnel() {
    if (CodiceAtteso == codice::GuidatoAccesso) {
        if (!PossoRichiedereSeme()) return;
        AttesaAccesso();
        Messaggio1Pagina(kCodiceTunnel, QString());
        MessaggioPagina(kCodiceTunnel, risposte::Testo(kSezioneSegnalazioni, "SEGNALAZIONE_82"));
        BarraPagina(kCodiceTunnel, 100, false);
        InvioRichiestaSeme();
        return;
    }
    const int16_t atteso = CodiceAtteso;
    CodiceAtteso = codice::Nessuno;
    if (atteso == codice::GuidatoLettura) letturaTunnel();
}

// A final refusal under 800-899, after the shared restore.
void rifiutoTunnel(int16_t c, const RifiutoRichiesta& r) {
    risposte::ChiudoFileProgrammazione();
    risposte::AzzeroSequenzaScrittura();
    Messaggio1Pagina(c, QString());
    ValoreBarraPagina(c, 0);
    BarraPagina(c, 100, false);
    risposte::Abilito(kFinestraInizioTunnel);
    // INVIA too: it waits by itself for the link and for no request pending.
    if (InizioTunnel* p = PaginaInizioTunnel()) p->Ripristino(true);
    // The read after programming names its block and the reason.
    const QString lettura = c == codice::LetturaMemoriaGuidata ? TestoLetturaInterrotta(r.Motivo) : QString();
    if (r.ServizioNonSupportato) {
        MessaggioPagina(c, lettura.isEmpty() ? risposte::Testo(kFinestraInizioTunnel, "SEGNALAZIONE.15") : lettura);
        CodiceAtteso = -1;
    } else {
        MessaggioPagina(c, lettura.isEmpty() ? risposte::Testo(kFinestraInizioTunnel, "SEGNALAZIONE.17") : lettura);
        risposte::RiavvioDopoRifiuto(codice::GuidatoRifiuto);
    }
}

// The new calibration is read: the cyclic poll back, the next guided step.
void fineLetturaTunnel(int16_t) {
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = -1;
    FermoLettura();
    ImpostoTesterPresent();
    TentativiFalliti = 0;
    PossoInviare = true;
    Principale().InvioMessaggio.SetInterval(50);
    Principale().InvioMessaggio.SetEnabled(true);
    // The start page goes without the page closer: DirezioneGuidata stays set,
    // so that the installation page is entered forward.
    if (InizioTunnel* p = PaginaInizioTunnel()) {
        forms::Unload(*p);
        Servizio(Servizi().RilascioIstanza, *p);
    }
    ++PassoGuidato;
    Servizio(Servizi().AproPassoGuidato, PassoGuidato);
}

// The closing page's marker write (0xB7) and mode command (0xCE) under 1600.
EsitoRiga scritturaFineTunnel(uint8_t lid, int16_t c) {
    if ((lid != 0xB7 && lid != 0xCE) || c != codice::FineGuidato) return EsitoRiga::Ignorata;
    risposte::Fermo();
    risposte::Pausa();
    if (InvioProssimaRichiesta(SequenzaScrittura)) return EsitoRiga::Fatta;
    SequenzaScrittura.Indice = -1;
    risposte::FinePasso(kFinestraFineTunnel);
    return EsitoRiga::Fatta;
}

// The start page's message lines and bar, for the run's rows.
template <class F>
void conInizio(F f) {
    if (InizioTunnel* p = PaginaInizioTunnel()) f(*p);
}

void barraInizio(int16_t massimo, bool mostra) {
    conInizio([&](InizioTunnel& p) {
        forms::ProgressBar& b = p.BarraLettura;
        b.SetMax(massimo);
        if (mostra) {
            b.SetValue(0);
            b.SetEnabled(true);
            b.SetVisible(true);
        } else {
            b.SetVisible(false);
            b.SetEnabled(false);
        }
    });
}

// A refused closing write: the rest dropped, the page usable, its text says so.
void rifiutoFineTunnel(int16_t, const RifiutoRichiesta&) {
    risposte::Abilito(kFinestraFineTunnel);
    risposte::AzzeroSequenzaScrittura();
    if (FineTunnel* p = PaginaFineTunnel()) p->FineNonConfermata();
}

}  // namespace

void RegistroPagineTunnel() {
    RegistroFinestra(QString::fromLatin1(kFinestraInizioTunnel),
                     {.Apri = [] { MostroInizioTunnel(); },
                      .TimeOut = &TimeOutInizioTunnel,
                      .Codici = {{codice::GuidatoPrimo, codice::GuidatoUltimo}},
                      .Scrittura = &ScritturaCatena,
                      .Rifiuto = &rifiutoTunnel,
                      .Messaggio = [](const QString& t) { conInizio([&](InizioTunnel& p) { p.Segnalazione.SetCaption(t); }); },
                      .Messaggio1 = [](const QString& t) { conInizio([&](InizioTunnel& p) { p.Segnalazione1.SetCaption(t); }); },
                      .Barra = &barraInizio,
                      .ValoreBarra = [](int16_t v) { conInizio([v](InizioTunnel& p) { p.BarraLettura.SetValue(v); }); },
                      .RifiutoSenzaCodiceGenerico = true,
                      .Prosecuzione = &prosecuzioneTunnel,
                      .RispostaPositiva = &RispostaCatena,
                      .FineLettura = &fineLetturaTunnel});
    RegistroFinestra(QString::fromLatin1(kFinestraFineTunnel), {.Apri = [] { MostroFineTunnel(); },
                                                    .TimeOut = &TimeOutFineTunnel,
                                                    .Codici = {codice::IntervalloFineGuidato},
                                                    .Scrittura = &scritturaFineTunnel,
                                                    .Rifiuto = &rifiutoFineTunnel});
}

}  // namespace cadrix
