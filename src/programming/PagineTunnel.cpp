// The rows of the guided session's download pages, InizioTunnel (24) and
// FineTunnel (25). Their pages are not built yet: the entries carry only rows.
// These entries move to src/pages/guided with the pages once they are built.
#include "programming/PagineTunnel.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/Stato.h"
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
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "programming/CatenaDownload.h"
#include "programming/Stato.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QFile>

namespace cadrix {
namespace {

constexpr int16_t kCodiceTunnel = codice::GuidatoAccesso;

QString testoTunnel(const char* sezione, const char* chiave) {
    return LeggoTestoLingua(QLatin1String(sezione), QLatin1String(chiave));
}

void cancelloSeEsisteTunnel(const QString& nome) {
    const QString percorso = CartellaApplicazione + QLatin1Char('/') + nome;
    if (VerificoEsistenzaFile(percorso)) QFile::remove(system::ResolvePath(percorso));
}

// The ECU is back after the guided session's programming: read the new calibration.
void letturaTunnel() {
    cancelloSeEsisteTunnel(QStringLiteral("CDXMAPPA.TMP"));
    cancelloSeEsisteTunnel(QStringLiteral("CDXDIAGNOSI.TMP"));
    cancelloSeEsisteTunnel(system::PartPath(QStringLiteral("CDXMAPPA.TMP")));
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    IndirizzoInizioProgrammazione = 0xE0000;
    IndirizzoFineProgrammazione = 0xE1F3F;
    IndirizzoLetturaMemoria = 0xE0000;
    const int32_t meta = (IndirizzoFineProgrammazione - IndirizzoInizioProgrammazione + 1) / 2;
    const int16_t passi = int16_t(meta / 50 + (meta % 50 != 0 ? 1 : 0));
    Messaggio1Pagina(kCodiceTunnel, QString());
    QString segnalazione = testoTunnel("InizioTunnel", "SEGNALAZIONE.7");
    if (Servizi().SostituiscoEstensione)
        segnalazione = Servizi().SostituiscoEstensione(segnalazione, QStringLiteral("Fxx"), EstensioneFileMappa);
    MessaggioPagina(kCodiceTunnel, segnalazione);
    BarraPagina(kCodiceTunnel, passi, true);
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
        MessaggioPagina(kCodiceTunnel, testoTunnel("SEGNALAZIONI", "SEGNALAZIONE_82"));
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
    risposte::Abilito("InizioTunnel");
    if (r.ServizioNonSupportato) {
        MessaggioPagina(c, testoTunnel("InizioTunnel", "SEGNALAZIONE.15"));
        CodiceAtteso = -1;
    } else {
        MessaggioPagina(c, testoTunnel("InizioTunnel", "SEGNALAZIONE.17"));
        risposte::ResetDopoRifiuto(codice::GuidatoRifiuto);
    }
}

// The new calibration is read: the cyclic poll back, the next guided step.
void fineLetturaTunnel(int16_t) {
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = -1;
    SequenzaLettura.Indice = -1;
    SequenzaLettura.Codici[0] = -1;
    ListaCiclica.Trame[0] = CostruiscoTrama(QByteArray(1, '\x3E'));
    ListaCiclica.Trame[1].clear();
    ListaCiclica.Intervallo = ParametriCollegamento.Distanza_TP;
    ListaCiclica.TimeOut = ParametriCollegamento.Tempo_TP;
    ListaCiclica.Indice = 0;
    TentativiFalliti = 0;
    PossoInviare = true;
    Principale().InvioMessaggio.SetInterval(50);
    Principale().InvioMessaggio.SetEnabled(true);
    ++PassoGuidato;
    Servizio(Servizi().AproPassoGuidato, PassoGuidato);
}

// The closing page's marker write (0xB7) and mode command (0xCE) under 1600.
EsitoRiga scritturaFineTunnel(uint8_t lid, int16_t c) {
    if ((lid != 0xB7 && lid != 0xCE) || c != codice::FineGuidato) return EsitoRiga::Ignorata;
    risposte::Fermo();
    risposte::Pausa();
    if (InvioProssimaRichiesta(SequenzaScrittura)) return EsitoRiga::Fatta;
    PossoInviare = true;
    ImpostoPuntatore(forms::vbDefault);
    SequenzaScrittura.Indice = -1;
    risposte::Abilito("FineTunnel");
    CodiceAtteso = -1;
    return EsitoRiga::Fatta;
}

}  // namespace

void RegistroPagineTunnel() {
    RegistroFinestra(QStringLiteral("InizioTunnel"), {.Pagina = 24,
                                                      .Codici = {{800, 899}},
                                                      .Scrittura = &ScritturaCatena,
                                                      .Rifiuto = &rifiutoTunnel,
                                                      .Prosecuzione = &prosecuzioneTunnel,
                                                      .RispostaPositiva = &RispostaCatena,
                                                      .FineLettura = &fineLetturaTunnel});
    RegistroFinestra(QStringLiteral("FineTunnel"),
                     {.Pagina = 25,
                      .Codici = {{1600, 1699}},
                      .Scrittura = &scritturaFineTunnel,
                      .Rifiuto = [](int16_t, const RifiutoRichiesta&) { risposte::Abilito("FineTunnel"); }});
}

}  // namespace cadrix
