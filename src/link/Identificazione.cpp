/*
 * Takes the ECU from its identification reply to a running link. The reply is decoded into the
 * shared IdentificazioneCentralina and looked up; a recognised ECU then gets a session start, the
 * extended identification request or the plain continuation, depending on FaseCollegamento and the
 * family, while an unknown one gets a reduced menu and perhaps a warning. IdentificazioneCompleta
 * carries the state between the two replies: it is false only while the extended one is still
 * needed to go on.
 */
#include "link/Identificazione.h"

#include "base/Conversioni.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Attese.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"
#include "link/RicercaCentralina.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/TabellaMenu.h"
#include "link/Trama.h"
#include "platform/basic/Basic.h"
#include "platform/dao/Dao.h"
#include "platform/forms/MsgBox.h"

namespace cadrix {
namespace {

// Key of the unknown-ECU warning, empty for none.
QString chiaveAvviso() {
    // The family decides first, by exact text, so Q31MY07 and Q31MY10 do not fall under Q31. Only
    // a family not named here leaves the choice to the hardware code.
    const QString& f = FamigliaCentralina;
    if (f == QLatin1String("Q31")) return QStringLiteral("SEGNALAZIONE_67");
    if (f == QLatin1String("Q73")) return QStringLiteral("SEGNALAZIONE_87");
    for (const char* servita : {"S&R", "TDX", "Q31MY07", "VLS", "VLA", "VLN", "Q31MY10", "VLX"})
        if (f == QLatin1String(servita)) return {};
    // Characters 2 to 5 of the hardware code: the first is skipped, so a code starting "xH392"
    // gives "H392".
    const QString tipo = IdentificazioneCentralina.CodiceHardware.mid(1, 4);
    if (tipo == QLatin1String("H392")) return QStringLiteral("SEGNALAZIONE_67");
    if (tipo == QLatin1String("H393") || tipo == QLatin1String("H394") || tipo == QLatin1String("H395"))
        return {};
    return QStringLiteral("SEGNALAZIONE_65");
}

// The link is up and needs no session start here: the flow goes on.
void proseguo() {
    // The state is set before the continuation runs, so that it finds the link active, the page
    // enabled and sending allowed.
    CollegamentoAttivo = true;
    AbilitoFinestraAttiva(true);
    PossoInviare = true;
    ProseguoCollegamento();
}

// `ancora`: the same ECU as the last look-up, its code table stands.
void centralinaRiconosciuta(bool ancora) {
    if (!ancora) Servizio(Servizi().CostruiscoTabellaCodici);
    IdentificazioneCompleta = true;
    if (FaseCollegamento != 1) {
        proseguo();
        return;
    }
    // This family is asked for its extended identification before the session.
    // IdentificazioneCompleta goes back to false so that RicevoIdentificazioneEstesa knows it has
    // to send the session start that is skipped here.
    if (FamigliaCentralina == QLatin1String("VLA")) {
        AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
        PossoInviare = false;
        IdentificazioneCompleta = false;
        AbilitoFinestraAttiva(false);
        InvioDiretto(QByteArray("\x1A\x81", 2), 2000);
        return;
    }
    InvioAvvioSessione();
}

// The link counts as active although no session is started. A page that polls the identification
// itself stays open, and ModoGuidato and CodiceAtteso keep their values; otherwise the user is
// brought back to the menu and both are reset.
void centralinaSconosciuta() {
    CollegamentoAttivo = true;
    AbilitoFinestraAttiva(true);
    PossoInviare = true;
    TabellaMenuCentralinaSconosciuta();
    if (PaginaInterrogaIdentificazione()) return;
    PosizioneMenu = {-1, -1};
    if (PaginaAttiva == IdPagina::Menu) {
        Servizio(Servizi().DisegnoFunzioni);
        Servizio(Servizi().RiempioOpzioni);
    } else {
        // There may be no active child window, hence the null test; an open one is closed before
        // the main menu is loaded.
        if (forms::Form* figlia = Principale().Finestra.ActiveForm()) forms::Unload(*figlia);
        Servizio(Servizi().CaricoMenuPrincipale);
    }
    Servizio(Servizi().MostroLogoMenu);
    const QString chiave = chiaveAvviso();
    if (!chiave.isEmpty()) {
        const QString sezione = QLatin1String(kSezioneSegnalazioni);
        VisualizzoMessaggio(LeggoTestoLingua(sezione, chiave), 16, LeggoTestoLingua(sezione, QStringLiteral("TITOLO_1")), 0);
    }
    ModoGuidato = false;
    CodiceAtteso = codice::Nessuno;
}

}  // namespace

uint8_t CodiceVelocitaSessione() {
    const QString testo = LeggoIni(IniImpostazioni(), QStringLiteral("SERIALE"), QStringLiteral("BAUDRATE"),
                                   QStringLiteral("38400"));
    // Text that is not a number, and numbers such as 9600 or 38400, fall through to 3.
    if (basic::IsNumeric(testo)) {
        const double v = basic::Val(testo);
        if (v == 10400) return 1;
        if (v == 19200) return 2;
    }
    return 3;
}

void InvioAvvioSessione() {
    const uint8_t velocita = CodiceVelocitaSessione();
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    PossoInviare = false;
    // The 10400 edition wins over the family. For Q31MY07 at 19200 in another edition the request
    // is 10 85 02.
    uint8_t sessione = 0x86;
    if (FlagEdizione.Edizione10400)
        sessione = 0x81;
    else if (FamigliaCentralina == QLatin1String("Q31MY07"))
        sessione = 0x85;
    QByteArray servizio(1, '\x10');
    servizio.append(char(sessione)).append(char(velocita));
    AbilitoFinestraAttiva(false);
    InvioDiretto(servizio, 2000);
}

void RicordoCentralinaPrecedente() {
    const RecordIdentificazione& id = IdentificazioneCentralina;
    // One non-blank field is enough to store all three. A wholly blank record must not overwrite
    // the ECU seen before, or the next link would have nothing to compare with.
    if (!(TrimSpazi(id.CodiceHardware).isEmpty() && TrimSpazi(id.InfoC11).isEmpty() &&
          TrimSpazi(id.InfoC12).isEmpty()))
        IdentitaCentralinaPrecedente = {id.CodiceHardware, id.InfoC11, id.InfoC12};
}

void RicevoIdentificazione(const Risposta& risposta) {
    // Kept from the start, so that FallimentoRisposta gets the code that was awaited when the
    // reply came, whatever the calls in between do to CodiceAtteso.
    const int16_t codice = CodiceAtteso;
    const Risposta& r = risposta;
    // Left before the timer is touched: a reply with another identifier does not end the wait for
    // this one.
    if (r.Byte(2) != 0x80) return;
    ControlliPrincipale& m = Principale();
    m.TimeOutReq.SetEnabled(false);
    // The identification has come: TesterPresent replies are ordinary polling again.
    IdentificazioneInAttesa = false;
    ErroriMemorizzati = -1;
    ErroriMemorizzatiPrecedenti = -1;

    RecordIdentificazione& id = IdentificazioneCentralina;
    // A cleared identification (every new link) keeps the unit seen before,
    // so that the continuation notices when another ECU was connected.
    RicordoCentralinaPrecedente();
    RecordIdentitaPrecedente& precedente = IdentitaCentralinaPrecedente;
    ImpostoPuntatore(forms::vbDefault);

    // Copies taken before the decoding overwrites the record in place; the comparison for `ancora`
    // needs the old values.
    const RecordIdentificazione prima = id;
    const int16_t versionePrima = NumeroVersioneCentralina;
    const bool completa = DecodificoIdentificazione(risposta, id, NumeroVersioneCentralina);
    IdentificazioneRicevuta = true;
    if (!completa) {
        FallimentoRisposta(codice);
        return;
    }
    // With no ECU seen before, this one becomes the reference, so the comparison below finds no
    // change and the page warning stays.
    if (TrimSpazi(precedente.CodiceHardware).isEmpty() && TrimSpazi(precedente.InfoC11).isEmpty() &&
        TrimSpazi(precedente.InfoC12).isEmpty())
        precedente = {id.CodiceHardware, id.InfoC11, id.InfoC12};
    // Another ECU: a warning about the one before does not hold for it.
    if (precedente.CodiceHardware != id.CodiceHardware || precedente.InfoC11 != id.InfoC11 ||
        precedente.InfoC12 != id.InfoC12)
        CancelloAvvisoPagina();

    // A poll of the same ECU (the information page) is not looked up again,
    // nor its code table built again.
    int errore = dao::err::Ok;
    const bool ancora = CentralinaCercata && prima == id && versionePrima == NumeroVersioneCentralina;
    if (!ancora) {
        CentralinaRiconosciuta = CercoCentralina(&errore);
        // Only a successful look-up that recognised the ECU is remembered. An unknown ECU, or a
        // database error, is therefore looked up again at the next reply, even if its bytes are
        // the same.
        CentralinaCercata = errore == dao::err::Ok && CentralinaRiconosciuta;
    }
    if (errore != dao::err::Ok) {
        if (errore == dao::err::ItemNotFound)
            forms::MsgBox(QStringLiteral("Database non aggiornato!"), forms::vbOKOnly, QStringLiteral("ERRORE"));
        FallimentoRisposta(codice);
        return;
    }

    m.Segnalazione1.SetCaption(QString());
    m.Segnalazione1.SetCaption(TestoStatoCentralina());
    m.SegnalazioneCentralina.SetCaption(m.Segnalazione1.Caption());
    if (!AvvisoPagina.isEmpty()) RipristinoSegnalazione();

    if (CentralinaRiconosciuta)
        centralinaRiconosciuta(ancora);
    else
        centralinaSconosciuta();
}

void RicevoIdentificazioneEstesa(const Risposta& risposta) {
    // A reply too short for the four fields is dropped: 0x1A 0x81 then times out.
    if (risposta.Lunghezza() > 0 && risposta.Lunghezza() < 34) return;
    RecordIdentificazione& id = IdentificazioneCentralina;
    auto testo = [&](int da, int conta) { return PrendoTestoDaRisposta(risposta.Dati(), int16_t(da), int16_t(conta)); };
    // The fields follow each other without gaps after the two header bytes: 3-13, 14-18, 19-29 and
    // 30-34, which is where the minimum of 34 comes from.
    id.CodiceFirmwareVariatore = TestoFisso(testo(3, 11), 11);
    id.BetaFirmwareVariatore = TestoFisso(testo(14, 5), 5);
    id.CodiceSoftwareVariatore = TestoFisso(testo(19, 11), 11);
    id.BetaSoftwareVariatore = TestoFisso(testo(30, 5), 5);
    // Already complete means that no flow is waiting for this reply: the four fields are refreshed
    // and nothing is sent.
    if (!IdentificazioneCompleta) {
        if (FaseCollegamento == 1)
            InvioAvvioSessione();
        else
            proseguo();
    }
    IdentificazioneCompleta = true;
}

}  // namespace cadrix
