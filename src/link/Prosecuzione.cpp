// ProseguoSessione: once the session is up, the flow that asked for the link
// goes on by the open page and the request code that survived the re-link.
#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Identificazione.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/basic/Basic.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "programming/Stato.h"
#include "replies/Stato.h"

#include <QFile>

namespace cadrix {
namespace {

const RecordServizi& s() { return Servizi(); }

// 0x27 0x01 at once; TimeOutReq keeps the interval of the request that led here.
void invioRichiestaSeme() {
    ByteInviatiProgrammazione = 0;
    InvioDiretto(QByteArray("\x27\x01", 2));
}

// The seed is asked again at most three times in a row (a delivered seed
// starts the count again); the fourth time nothing is sent and the flow ends
// as a final refusal of the security access.
bool possoRichiedereSeme() {
    if (RichiesteSemeRipetute < kRichiesteSemeMassime) {
        ++RichiesteSemeRipetute;
        return true;
    }
    const int16_t codice = CodiceAtteso;
    RichiesteSemeRipetute = 0;
    CodiceAtteso = -1;
    ImpostoPuntatore(forms::vbDefault);
    AbilitoFinestraAttiva(true);
    Servizio(s().RispostaNegativa_SemeNegato, codice);
    return false;
}

// The page is disabled while its flow waits for the ECU.
void attesaAccesso() {
    PossoInviare = false;
    AbilitoFinestraAttiva(false);
}

bool stessaIdentita(const QString& a, const QString& b, int lunghezza) {
    return TrimSpazi(TestoFisso(a, lunghezza)).toUpper() == TrimSpazi(TestoFisso(b, lunghezza)).toUpper();
}

void menuPrincipale() {
    CodiceAtteso = codice::Nessuno;
    PosizioneMenu.Opzione = -1;
    Servizio(s().DisegnoFunzioni);
    Servizio(s().RiempioOpzioni);
}

void cancECU() {
    switch (CodiceAtteso) {
    case codice::CancellazioneAccesso:
        if (!possoRichiedereSeme()) break;
        attesaAccesso();
        Servizio(s().CancECU_Segnalazione, LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_84"));
        invioRichiestaSeme();
        break;
    case codice::CancellazioneFine:
        CodiceAtteso = codice::Nessuno;
        Servizio(s().CancECU_Segnalazione, LeggoTestoLingua("CancECU", "SEGNALAZIONE.0"));
        AbilitoFinestraAttiva(true);
        Servizio(s().CancECU_FuocoEsci);
        break;
    default:
        ImpostoPuntatore(forms::vbDefault);
        AbilitoFinestraAttiva(true);
        break;
    }
}

void taraturaA() {
    switch (CodiceAtteso) {
    case codice::ProgrammazioneAccesso:
        if (!possoRichiedereSeme()) break;
        attesaAccesso();
        Servizio(s().TaraturaA_Segnalazione1, LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_82"));
        invioRichiestaSeme();
        break;
    case codice::ProgrammazioneFine:
        ImmagineLetta = false;
        Servizio(s().TaraturaA_Segnalazione1, LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_70"));
        AbilitoFinestraAttiva(true);
        Servizio(s().TaraturaA_AbilitoBoxProg);
        CodiceAtteso = codice::Nessuno;
        break;
    case codice::CaricatoreAccesso:
    case codice::CaricatoreRipresa:
        if (!possoRichiedereSeme()) break;
        attesaAccesso();
        ContatoreRipetizioni = 0;
        CodiceAtteso = codice::CaricatoreAccesso;
        invioRichiestaSeme();
        break;
    default: {
        AbilitoFinestraAttiva(true);
        Servizio(s().TaraturaA_AbilitoBoxProg);
        const RecordIdentitaPrecedente& p = IdentitaCentralinaPrecedente;
        const RecordIdentificazione& c = IdentificazioneCentralina;
        const bool stessa = stessaIdentita(p.CodiceHardware, c.CodiceHardware, 14) &&
                            stessaIdentita(p.InfoC12, c.InfoC12, 4) &&
                            stessaIdentita(p.InfoC11, c.InfoC11, 11);
        if (stessa) break;
        ImmagineLetta = false;
        FileDaProgrammare.clear();
        SecondoFileDaProgrammare.clear();
        Servizio(s().TaraturaA_AltraCentralina);
        break;
    }
    }
}

// The save page's flow ended with the ECU back after programming.
void salvaCDXFine() {
    CodiceAtteso = codice::Nessuno;
    const QString lab = s().SalvaCDX_LabMenu ? s().SalvaCDX_LabMenu() : QString();
    const double menu = ConvertoTestoInNumero(lab);
    if (menu == 90) {
        AzzeroCollegamento();
        Servizio(s().ChiudoPagina, false);
        ModoFuoriLinea = true;
        forms::MsgBox(LeggoTestoLingua(QStringLiteral("SeqFasato"), QStringLiteral("MODALITA.1")),
                      forms::vbOKOnly | forms::vbInformation, LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1"));
        Principale().Finestra.SetCaption(LeggoTestoLingua("MDISEQF", "CAPTIONOFF"));
        Servizio(s().AbilitoFunzioni);
        return;
    }
    if (ModoGuidato) {
        Servizio(s().SalvaCDX_Segnalazione, LeggoTestoLingua("SalvaCDX", "SEGNALAZIONE.8"));
        Servizio(s().SalvaCDX_Segnalazione1, QString());
        AbilitoFinestraAttiva(true);
        Servizio(s().SalvaCDX_TastiGuidati);
        return;
    }
    PagineModificate.fill(false);
    PosizioneMenu.Funzione = basic::CInt(basic::Val(lab));
    Servizio(s().EvidenzioFunzione, PosizioneMenu.Funzione);
    Servizio(s().RiempioOpzioni);
    Servizio(s().EvidenzioOpzione, PosizioneMenu.Opzione);
    if (ImmagineModificata && menu != 1) Servizio(s().CancelloFileTemporanei);
    SequenzaLettura.Indice = -1;
    SequenzaLettura.Codici[0] = -1;
    ListaCiclica.Trame[0] = CostruiscoTrama(QByteArray(1, '\x3E'));
    ListaCiclica.Trame[1].clear();
    ListaCiclica.Indice = 0;
    ListaCiclica.TimeOut = ParametriCollegamento.Tempo_TP;
    ListaCiclica.Intervallo = ParametriCollegamento.Distanza_TP;
    Servizio(s().SalvaCDX_Segnalazione,
             LeggoTestoLingua("SalvaCDX", ProgrammazioneRifiutata ? "SEGNALAZIONE.12" : "SEGNALAZIONE.9"));
    Servizio(s().SalvaCDX_Segnalazione1, QString());
    Servizio(s().SalvaCDX_TastiMenu);
}

void salvaCDX() {
    switch (CodiceAtteso) {
    case codice::SalvataggioAccesso:
        if (!possoRichiedereSeme()) break;
        attesaAccesso();
        Servizio(s().SalvaCDX_Segnalazione1, LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_82"));
        invioRichiestaSeme();
        break;
    case codice::SalvataggioFine:
        salvaCDXFine();
        break;
    default:
        if (!ModoGuidato) Servizio(s().SalvaCDX_RiempioAlbero);
        CodiceAtteso = codice::Nessuno;
        break;
    }
}

void cancelloSeEsiste(const QString& nome) {
    const QString percorso = CartellaApplicazione + QLatin1Char('/') + nome;
    if (VerificoEsistenzaFile(percorso)) QFile::remove(system::ResolvePath(percorso));
}

// The ECU is back after the guided session's programming: read the new calibration.
void inizioTunnelLettura() {
    cancelloSeEsiste(QStringLiteral("CDXMAPPA.TMP"));
    cancelloSeEsiste(QStringLiteral("CDXDIAGNOSI.TMP"));
    cancelloSeEsiste(system::PartPath(QStringLiteral("CDXMAPPA.TMP")));
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    IndirizzoInizioProgrammazione = 0xE0000;
    IndirizzoFineProgrammazione = 0xE1F3F;
    IndirizzoLetturaMemoria = 0xE0000;
    const int32_t meta = (IndirizzoFineProgrammazione - IndirizzoInizioProgrammazione + 1) / 2;
    const int16_t passi = int16_t(meta / 50 + (meta % 50 != 0 ? 1 : 0));
    Servizio(s().InizioTunnel_Segnalazione1, QString());
    QString segnalazione = LeggoTestoLingua("InizioTunnel", "SEGNALAZIONE.7");
    if (s().SostituiscoEstensione)
        segnalazione = s().SostituiscoEstensione(segnalazione, QStringLiteral("Fxx"), EstensioneFileMappa);
    Servizio(s().InizioTunnel_Segnalazione, segnalazione);
    Servizio(s().InizioTunnel_BarraLettura, passi, true);
    Servizio(s().InizioTunnel_DisabilitoInviaTar);
    PossoInviare = true;
    const QByteArray lettura = QByteArray("\x21\xF0", 2) +
                               ConvertoNumeroInByte(IndirizzoInizioProgrammazione, 3, 0) + '\x32';
    AccodoRichiesta(lettura, codice::LetturaMemoriaGuidata, 2000, 100);
}

void inizioTunnel() {
    if (CodiceAtteso == codice::GuidatoAccesso) {
        if (!possoRichiedereSeme()) return;
        attesaAccesso();
        Servizio(s().InizioTunnel_Segnalazione1, QString());
        Servizio(s().InizioTunnel_Segnalazione, LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_82"));
        Servizio(s().InizioTunnel_BarraLettura, int16_t(100), false);
        invioRichiestaSeme();
        return;
    }
    const int16_t atteso = CodiceAtteso;
    CodiceAtteso = codice::Nessuno;
    if (atteso == codice::GuidatoLettura) inizioTunnelLettura();
}

}  // namespace

bool PossoRichiedereSeme() { return possoRichiedereSeme(); }
void InvioRichiestaSeme() { invioRichiestaSeme(); }
void AttesaAccesso() { attesaAccesso(); }

void ProseguoSessione() {
    PossoInviare = true;
    if (const VoceFinestra* v = PaginaAperta(); v && v->Prosecuzione) {
        v->Prosecuzione();
        return;
    }
    switch (PaginaAttiva) {
    case 0: menuPrincipale(); break;
    case 8: cancECU(); break;
    case 20: taraturaA(); break;
    case 21: salvaCDX(); break;
    case 24: inizioTunnel(); break;
    default: break;
    }
}

}  // namespace cadrix
