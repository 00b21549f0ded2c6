// RicevoScritturaDati: the acknowledgement 0x7B of a write by local
// identifier. Page writes advance their sequence and complete; the rows of
// the programming, session and changeover flows send their next step.
#include "calibration/LetturaMemoria.h"
#include "replies/GestoriServizio.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Stato.h"
#include "autocal/Stato.h"
#include "calibration/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/system/Clock.h"
#include "programming/Stato.h"
#include "link/Registro.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QFile>
#include <algorithm>
#include <functional>

namespace cadrix {
namespace {

using namespace risposte;

using Esito = EsitoRiga;
using Scrittura = RigaScrittura;

Esito scrivo(const Scrittura& w) { return Scrivo(w); }

std::function<void()> chiudoGuidato(const char* finestra) { return ChiudoGuidato(finestra); }
std::function<void()> chiudoMenu(const char* finestra) { return ChiudoMenu(finestra); }

template <class Tabella>
void confermo(Tabella& t) {
    Confermo(t);
}
template <class Tabella>
void terzaCopia(Tabella& t) {
    TerzaCopia(t);
}

// ---- 0x98, 0x99, 0xB7: the programming flows ----

QString oggi() { return clock::Now().date().toString(QStringLiteral("dd/MM/yyyy")); }

double numeroDa(const QString& t, int da, int n) { return ConvertoTestoInNumero(t.mid(da - 1, n)); }

// 0x98: the programming date follows, never earlier than the ECU's own.
Esito tester(int16_t codice) {
    if (!Tra(codice, {codice::ProgrammazioneTester, codice::CaricatoreTester, codice::SalvataggioTester,
                      codice::GuidatoTester, codice::CancellazioneTester}))
        return Esito::Ignorata;
    Fermo();
    Pausa();
    const QString adesso = oggi();
    auto& date = IdentificazioneCentralina.DataProgrammazione;
    if (date[0].trimmed().isEmpty()) {
        date[0] = adesso;
        date[1] = adesso;
    } else {
        date[1] = ConfrontoDate(adesso, date[0]) ? adesso : date[0];
    }
    const QString& d = date[1];
    const int anno = int(numeroDa(d, 7, 4));
    const int mese = int(numeroDa(d, 4, 2)) & 0xFF;
    const int giorno = int(numeroDa(d, 1, 2)) & 0xFF;
    const QByteArray s = QByteArray("\x3B\x99", 2) + Numero(anno, 2, true) + char(mese) + char(giorno);
    CodiceAtteso = int16_t(codice + 1);
    Invio(s);
    return Esito::Fatta;
}

// The first write of the second block sweep.
QByteArray inizioSecondoGiro() {
    BloccoCorrente = BlocchiProgrammazione[1];
    return ScritturaBlocco(BloccoCorrente, MascheraSecondoGiro(BloccoCorrente));
}

// 0x99: the second block sweep or the erase follows.
Esito data(int16_t codice) {
    if (!Tra(codice, {codice::ProgrammazioneData, codice::CaricatoreData, codice::SalvataggioData, codice::GuidatoData,
                      codice::CancellazioneData}))
        return Esito::Ignorata;
    Fermo();
    Pausa();
    const RecordServizi& s = Servizi();
    const QString t66 = Testo("SEGNALAZIONI", "SEGNALAZIONE_66");
    const QString t23 = Testo("SEGNALAZIONI", "SEGNALAZIONE_23");
    QByteArray prossima;
    int16_t nuovo = -1;
    const QByteArray cancellazione = RichiestaCancellazione(IndirizzoInizioProgrammazione, IndirizzoFineProgrammazione);
    switch (codice) {
    case codice::ProgrammazioneData:
        Servizio(s.TaraturaA_Segnalazione1, t66);
        nuovo = codice::ProgrammazioneSecondoGiro;
        prossima = inizioSecondoGiro();
        break;
    case codice::CaricatoreData:
        Servizio(s.TaraturaA_Segnalazione1, t23);
        nuovo = codice::CaricatoreCancellazione;
        prossima = cancellazione;
        break;
    case codice::SalvataggioData:
        if (s.SalvaCDX_CancellaErrori && s.SalvaCDX_CancellaErrori()) {
            Servizio(s.SalvaCDX_Segnalazione1, t66);
            Servizio(s.SalvaCDX_Segnalazione, QString());
            nuovo = codice::SalvataggioSecondoGiro;
            prossima = inizioSecondoGiro();
        } else {
            Servizio(s.SalvaCDX_Segnalazione1, t23);
            nuovo = codice::SalvataggioCancellazione;
            prossima = cancellazione;
        }
        break;
    case codice::GuidatoData:
        Servizio(s.InizioTunnel_Segnalazione, t66);
        nuovo = codice::GuidatoSecondoGiro;
        prossima = inizioSecondoGiro();
        break;
    default:  // 1503
        Servizio(s.CancECU_Segnalazione, t66);
        nuovo = codice::CancellazioneSecondoGiro;
        prossima = inizioSecondoGiro();
        break;
    }
    CodiceAtteso = nuovo;
    Invio(prossima, 10000);
    return Esito::Fatta;
}

// A first-sweep write at BloccoCorrente: n = min(8, last - block + 1) bytes 0xFF.
Esito primoGiro() {
    const double n = std::min(8.0, BlocchiProgrammazione[4] - BloccoCorrente + 1);
    if (n < 0) return Esito::Errore;
    Invio(ScritturaBlocco(BloccoCorrente, QByteArray(int(n), char(0xFF))));
    return Esito::Fatta;
}

Esito comando(int16_t codice);

Esito bloccoB7(int16_t codice) {
    switch (codice) {
    case codice::SalvataggioAccesso:
        Fermo();
        Pausa();
        RichiesteSemeRipetute = 0;
        Invio(QByteArray("\x27\x01", 2), 10000);
        return Esito::Fatta;
    case codice::GuidatoComando:
        Fermo();
        Pausa();
        CodiceAtteso = codice::GuidatoPrimoBlocco;
        Invio(ScritturaBlocco(BlocchiProgrammazione[0], MascheraPrimoBlocco()));
        return Esito::Fatta;
    case codice::ProgrammazionePrimoBlocco:
    case codice::GuidatoPrimoBlocco:
    case codice::CancellazionePrimoBlocco: {
        if (BlocchiProgrammazione[4] - BlocchiProgrammazione[3] + 1 < 0) return Esito::Errore;
        Fermo();
        Pausa();
        CodiceAtteso = int16_t(codice + 1);
        BloccoCorrente = BlocchiProgrammazione[3];
        return primoGiro();
    }
    case codice::ProgrammazionePrimoGiro:
    case codice::GuidatoPrimoGiro:
    case codice::CancellazionePrimoGiro:
        Fermo();
        Pausa();
        BloccoCorrente += 8;
        if (BloccoCorrente > BlocchiProgrammazione[4]) {
            CodiceAtteso = int16_t(codice - 36);
            RichiesteSemeRipetute = 0;
            Invio(QByteArray("\x27\x01", 2), 10000);
            return Esito::Fatta;
        }
        return primoGiro();
    case codice::ProgrammazioneSecondoGiro:
    case codice::SalvataggioSecondoGiro:
    case codice::GuidatoSecondoGiro:
    case codice::CancellazioneSecondoGiro: {
        Fermo();
        AttendoSecondi(0.02);
        BloccoCorrente += 8;
        if (BloccoCorrente <= BlocchiProgrammazione[2]) {
            Invio(ScritturaBlocco(BloccoCorrente, MascheraSecondoGiro(BloccoCorrente)));
            return Esito::Fatta;
        }
        const RecordServizi& s = Servizi();
        const QString t23 = Testo("SEGNALAZIONI", "SEGNALAZIONE_23");
        int32_t inizio = IndirizzoInizioProgrammazione, fine = IndirizzoFineProgrammazione;
        switch (codice) {
        case codice::ProgrammazioneSecondoGiro:
            Servizio(s.TaraturaA_Segnalazione1, t23);
            CodiceAtteso = codice::ProgrammazioneCancellazione;
            break;
        case codice::SalvataggioSecondoGiro:
            Servizio(s.SalvaCDX_Segnalazione1, t23);
            CodiceAtteso = codice::SalvataggioCancellazione;
            break;
        case codice::GuidatoSecondoGiro:
            Servizio(s.InizioTunnel_Segnalazione, t23);
            CodiceAtteso = codice::GuidatoCancellazione;
            break;
        default:  // 1504: the whole region, whatever the addresses hold
            Servizio(s.CancECU_Segnalazione, Testo("SEGNALAZIONI", "SEGNALAZIONE_69"));
            CodiceAtteso = codice::CancellazioneRoutine;
            inizio = 0x0E0000;
            fine = 0x0FBFF0;
            break;
        }
        Invio(RichiestaCancellazione(inizio, fine), 10000);
        return Esito::Fatta;
    }
    case codice::FineTunnel:  // the closing page's marker write, as its mode command
        return comando(codice);
    default:
        return Esito::Ignorata;
    }
}

// ---- 0xCE: the changeover (mode) command ----

// The upload page's calibration read: the whole image read from scratch.
void letturaCalibrazione() { AvvioLetturaUpLoad(); }

Esito comando(int16_t codice) {
    const RecordServizi& s = Servizi();
    switch (codice) {
    case 1300:
        Fermo();
        RichiestaCommutazione = -1;
        Abilito("VisualDati");
        CodiceAtteso = -1;
        PossoInviare = true;
        return Esito::Fatta;
    case 420:
        Fermo();
        Pausa();
        if (InvioProssimaRichiesta(SequenzaLettura)) return Esito::Fatta;
        Servizio(s.ApplicoCaratteristicheCentralina);
        ImpostoPuntatore(forms::vbDefault);
        if (PaginaAttiva == 10) Servizio(s.AggiornoPaginaImpianto, IdentificazioneCentralina.CodiceHardware.left(8));
        CodiceAtteso = -1;
        SequenzaLettura.Indice = -1;
        Abilito("T_Impianto");
        PossoInviare = true;
        return Esito::Fatta;
    case 505:
        Fermo();
        Pausa();
        PossoInviare = true;
        ImpostoPuntatore(forms::vbDefault);
        Abilito("TestAttuatori");
        CodiceAtteso = -1;
        RichiestaCommutazione = -1;
        return Esito::Fatta;
    case 522:
    case 523:
    case 524:
    case 525:
        Fermo();
        Pausa();
        RichiestaCommutazione = -1;
        if (InvioProssimaRichiesta(SequenzaScrittura)) return Esito::Fatta;
        PossoInviare = true;
        ImpostoPuntatore(forms::vbDefault);
        SequenzaScrittura.Indice = -1;
        Abilito("T_Giri");
        CodiceAtteso = -1;
        if (codice == 522 && ParametriGiri.SorgenteGiri.Valore != 1) Servizio(s.T_Giri_AbilitoAvanzate);
        if (codice == 523) Chiudo("T_Giri", ModoGuidato);
        if (codice == 524) Servizio(s.ImpostoStatoPaginaGiri, int16_t(0));
        if (codice == 525) Servizio(s.ImpostoStatoPaginaGiri, int16_t(1));
        return Esito::Fatta;
    case codice::SalvataggioReset:
        Fermo();
        Pausa();
        Invio(QByteArray("\x11\x01", 2));
        return Esito::Fatta;
    case codice::GuidatoComando:
        Fermo();
        Pausa();
        Invio(QByteArray("\x3B\xB7", 2) + Numero(BlocchiProgrammazione[5], 2) + QByteArray("\x02\x00\x00", 3), 10000);
        return Esito::Fatta;
    case codice::LetturaCalibrazione:
        Fermo();
        Pausa();
        letturaCalibrazione();
        return Esito::Fatta;
    case codice::FineTunnel:
        Fermo();
        Pausa();
        if (InvioProssimaRichiesta(SequenzaScrittura)) return Esito::Fatta;
        PossoInviare = true;
        ImpostoPuntatore(forms::vbDefault);
        SequenzaScrittura.Indice = -1;
        Abilito("FineTunnel");
        CodiceAtteso = -1;
        return Esito::Fatta;
    default:
        return Esito::Ignorata;
    }
}

// ---- dispatch ----

Esito riga(uint8_t lid, int16_t c, int p) {
    switch (lid) {
    case 0x98:
        return tester(c);
    case 0x99:
        return data(c);
    case 0x9B:
    case 0x9C:
        if (p == 22 && c == 1200) return scrivo({"VisInf", &SequenzaScrittura, false, 0, {}});
        break;
    case 0xB4:
    case 0xC5:
    case 0xC6:
        if (p == 10 && c == 421)
            return scrivo({"T_Impianto", &SequenzaScrittura, false, 0, chiudoGuidato("T_Impianto")});
        break;
    case 0xB7:
        return bloccoB7(c);
    case 0xBA:
        if (p == 14 && Tra(c, {251, 252}))
            return scrivo({"T_Lambda", &SequenzaScrittura, false, 0,
                           c == 252 ? chiudoGuidato("T_Lambda") : std::function<void()>{}});
        break;
    case 0xC8:
        if (p == 13 && c >= 522 && c <= 525)
            return scrivo({"T_Giri", &SequenzaScrittura, false, 0, [c] {
                               if (c == 522 && ParametriGiri.SorgenteGiri.Valore != 1)
                                   Servizio(Servizi().T_Giri_AbilitoAvanzate);
                               if (c == 523) Chiudo("T_Giri", ModoGuidato);
                               if (c == 524) Servizio(Servizi().ImpostoStatoPaginaGiri, int16_t(0));
                               if (c == 525) Servizio(Servizi().ImpostoStatoPaginaGiri, int16_t(1));
                           }});
        break;
    case 0xCC:
        if (p == 10 && c == 421)
            return scrivo({"T_Impianto", &SequenzaScrittura, false, 0, chiudoGuidato("T_Impianto")});
        break;
    case 0xCD:
        if (p == 7 && Tra(c, {501, 502}))
            return scrivo({"TestAttuatori", &SequenzaScrittura, false, 0,
                           c == 502 ? chiudoMenu("TestAttuatori") : std::function<void()>{}});
        break;
    case 0xCE:
        return comando(c);
    case 0xD9:
        if (p == 11 && c == 551) return scrivo({"T_MAP", &SequenzaScrittura, false, 0, chiudoGuidato("T_MAP")});
        break;
    case 0xDA:
        if (p == 12 && c == 751)
            return scrivo({"T_PressBenz", &SequenzaScrittura, false, 0, chiudoGuidato("T_PressBenz")});
        break;
    case 0xDB:
        if (p == 10 && c == 421)
            return scrivo({"T_Impianto", &SequenzaScrittura, false, 0, chiudoGuidato("T_Impianto")});
        break;
    default:
        break;
    }
    return Esito::Ignorata;
}

}  // namespace

namespace risposte {

EsitoRiga Scrivo(const RigaScrittura& w) {
    SequenzaRichieste& sequenza = w.sequenza ? *w.sequenza : SequenzaScrittura;
    Fermo();
    Pausa();
    if (InvioProssimaRichiesta(sequenza)) return EsitoRiga::Fatta;
    // The phase is checked before anything changes, so an overflow leaves the
    // write as it came for the trap.
    if (w.fase != 0) {
        const int nuova = int(FaseAutomappatura) + w.fase;
        if (nuova > INT16_MAX || nuova < INT16_MIN) return EsitoRiga::Errore;
    }
    ImpostoPuntatore(forms::vbDefault);
    Abilito(w.finestra);
    PossoInviare = true;
    CodiceAtteso = -1;
    if (&sequenza == &SequenzaLettura)
        SequenzaLettura.Indice = -1;
    else if (!w.indiceTenuto)
        SequenzaScrittura.Indice = -1;
    if (w.fase != 0) MuovoFase(w.fase);
    if (w.azione) w.azione();
    return EsitoRiga::Fatta;
}

std::function<void()> ChiudoGuidato(const char* finestra) {
    return [finestra] { Chiudo(finestra, ModoGuidato); };
}
std::function<void()> ChiudoMenu(const char* finestra) {
    return [finestra] { Chiudo(finestra, false); };
}

}  // namespace risposte

bool ConfrontoDate(const QString& a, const QString& b) {
    const double meseB = numeroDa(b, 4, 2), giornoB = numeroDa(b, 1, 2);
    if (meseB < 1 || meseB > 12 || giornoB < 1 || giornoB > 31) return true;
    const double annoA = numeroDa(a, 7, 4), annoB = numeroDa(b, 7, 4);
    if (annoA > annoB) return true;
    if (annoA != annoB) return false;
    const double meseA = numeroDa(a, 4, 2);
    if (meseA > meseB) return true;
    if (meseA != meseB) return false;
    return numeroDa(a, 1, 2) >= giornoB;
}

void RicevoScritturaDati(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> lid = risposta.Leggo(2);
    if (!lid) {
        Servizio(Servizi().Programmazione_ChiudoFile);
        FallimentoRisposta(ingresso);
        return;
    }
    if (*lid < 0x98 || *lid > 0xDC) return;
    // The row of the page that owns the code, else the shared rows.
    Esito esito = Esito::Ignorata;
    const VoceFinestra* proprietaria = PaginaDelCodice(ingresso);
    if (proprietaria && proprietaria->Scrittura) esito = proprietaria->Scrittura(*lid, ingresso);
    // The open page's row of a code it does not own.
    if (const VoceFinestra* a = PaginaAperta();
        esito == Esito::Ignorata && a && a != proprietaria && a->ScritturaAltroCodice)
        esito = a->ScritturaAltroCodice(*lid, ingresso);
    if (esito == Esito::Ignorata) esito = riga(*lid, ingresso, PaginaAttiva);
    if (esito == Esito::Errore) {
        Servizio(Servizi().Programmazione_ChiudoFile);
        FallimentoRisposta(ingresso);
    }
}

}  // namespace cadrix
