// The transients page (2), codes 300-309: its two read passes (300, 303) and
// their sequence, the edit (301) and exit (302) writes of its blocks, its
// changeover command (309), its live record 0xA3 and, while it is open, the
// OBD status 0xDC.
#include "pages/tuning/Registrazione.h"

#include "base/Colori.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "pages/tuning/BlocchiTranRil.h"
#include "pages/tuning/ModelloTranRil.h"
#include "calibration/ModelloLambda.h"
#include "calibration/RigheMappa.h"
#include "calibration/RisposteBlocchi.h"
#include "calibration/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/DatiLive.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "pages/tuning/Stato.h"
#include "pages/tuning/TranRilLive.h"
#include "pages/tuning/TranRil.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "replies/Passi.h"
#include "replies/Stato.h"
#include "link/Scheduler.h"

namespace cadrix::taratura {

int PreparoLettureTranRil() {
    SequenzaRichieste& s = SequenzaLettura;
    int n = 0;
    auto voce = [&s, &n](const char* hex, int16_t codice) {
        s.Messaggi[size_t(n)] = QByteArray::fromHex(hex);
        s.Codici[size_t(n)] = codice;
        s.TimeOut[size_t(n)] = 2000;
        ++n;
    };
    const bool livello = NumeroVersioneCentralina >= 9;
    const bool variatore = livello && VariatoreInterno();
    auto anticipi = [&](int16_t codice) {
        if (livello) voce("21D1", codice);
        if (!variatore) return;
        voce("21D2", codice);
        for (int r = 0; r < 8; ++r) {
            s.Messaggi[size_t(n)] = QByteArray::fromHex("21B5") + char(0x60 + r);
            s.Codici[size_t(n)] = codice;
            s.TimeOut[size_t(n)] = 2000;
            ++n;
        }
    };
    for (const char* b : {"21B4", "21D8", "21C9", "21D7", "21DB", "21BA00"}) voce(b, codice::LetturaTranRil);
    anticipi(codice::LetturaTranRil);
    anticipi(codice::RiletturaTranRil);
    for (const char* b : {"21D8", "21C9", "21D7", "21DB"}) voce(b, codice::RiletturaTranRil);
    s.Messaggi[size_t(n)].clear();
    s.Codici[size_t(n)] = -1;
    s.Indice = 0;
    return n;
}

void TaglioLettureTranRil() {
    // Below level 9 the second pass goes; without the variator its 0xD1 too;
    // with it only the four blocks after the variator's second pass.
    const size_t fine = NumeroVersioneCentralina < 9 ? 6 : VariatoreInterno() ? 26 : 7;
    SequenzaLettura.Codici[fine] = -1;
}

namespace tranRil {
namespace {

using namespace risposte;

constexpr const char* kFinestra = kFinestraTranRil;
constexpr int kSlotTAria = 11;  // OBD display slot of the intake-air temperature

// The exit's revert did not end: the ECU may hold partly restored values.
void AvvisoRipristinoParziale() {
    SegnaloAvvisoPagina(LeggoTestoLingua(QString::fromLatin1(kFinestraTranRil), QStringLiteral("RIPRISTINOPARZIALE")));
}

// An edit's write refused or lost: the ECU may not hold the value shown.
void AvvisoScrittura() { SegnaloAvvisoPagina(LeggoTestoLingua(QString::fromLatin1(kFinestraTranRil), QStringLiteral("AVVISO_SCRITTURA"))); }

// The edit write confirms the block's values; the exit's end is the exit's.
EsitoRiga scrivo(int16_t codice, const std::function<void()>& copie) {
    return Scrivo({kFinestra, &SequenzaScrittura, false, 0, codice == codice::ModificaTranRil ? copie : std::function<void()>{}});
}

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    const bool aperta = PaginaAttiva == IdPagina::TranRil;
    const bool blocco = Tra(c, {codice::ModificaTranRil, codice::UscitaTranRil});
    switch (lid) {
    case 0xB5:
        if (aperta && blocco)
            return scrivo(c, [] {
                for (auto& riga : MappaAnticipi) Confermo(riga);
            });
        break;
    case 0xC9:
        if (blocco) return scrivo(c, [] { Confermo(ParametriRitorno); });
        break;
    case 0xCE:
        if (c == codice::ComandoTranRil) return CommutazioneConfermata(kFinestra);
        break;
    case 0xD1:
        if (aperta && blocco) return scrivo(c, [] { Confermo(ParametriAnticipi); });
        break;
    case 0xD2:
        if (aperta && blocco)
            return scrivo(c, [] {
                Confermo(VettoriAnticipi.Giri);
                Confermo(VettoriAnticipi.MAP);
            });
        break;
    case 0xD7:
        if (aperta && blocco) return scrivo(c, [] { Confermo(ParametriFreddo); });
        break;
    case 0xD8:
        if (aperta && blocco) return scrivo(c, [] { Confermo(ParametriTransitori); });
        break;
    case 0xDB:
        if (aperta && blocco)
            return scrivo(c, [] {
                Confermo(CurvaCorrezioneOL);
                for (RecordParametroLimiti* r : {&AbilitazioneOL, &CorrezioneTAria, &PercentualeOL})
                    r->ValoreConfermato = r->Valore;
            });
        break;
    default:
        break;
    }
    return EsitoRiga::Ignorata;
}

// The exit's write of the page's values refused or lost: the page stays
// open with its values and the warning, and the next exit writes again.
bool riscritturaPersa() {
    if (!TranRil_.UscitaConValoriPagina) return false;
    TranRil_.UscitaConValoriPagina = false;
    TranRil_.RiscritturaMancata = true;
    ScritturaNonConfermata = true;
    return true;
}

void rifiuto(int16_t c, const RifiutoRichiesta&) {
    Abilito(kFinestra);
    RichiestaCommutazione = -1;
    if (c == codice::ModificaTranRil) AvvisoScrittura();
    if (c == codice::UscitaTranRil && !riscritturaPersa()) AvvisoRipristinoParziale();
}

// A lost reply: the page usable again; a lost revert write warns (the exit
// closes the page).
void timeOut(ContestoTimeOut&) {
    Abilito(kFinestra);
    RichiestaCommutazione = -1;
    if (CodiceAtteso == codice::ModificaTranRil) AvvisoScrittura();
    if (CodiceAtteso != codice::UscitaTranRil) return;
    if (!riscritturaPersa()) AvvisoRipristinoParziale();
}

// ---- Reads ----

// The page is open and one of its two read passes is awaited.
bool LetturaTranRil() {
    return PaginaAttiva == IdPagina::TranRil &&
           (CodiceAtteso == codice::LetturaTranRil || CodiceAtteso == codice::RiletturaTranRil);
}

// Code 300 of the read awaited (the first pass).
bool PrimaPassataTranRil() { return CodiceAtteso == codice::LetturaTranRil; }

void fineLetture() {
    TaglioLettureTranRil();
    if (TranRil* t = PaginaTranRil()) t->FineLetture();
    CodiceAtteso = -1;
    SequenzaLettura.Indice = -1;
    Abilito(kFinestra);
    ImpostoPuntatore(forms::vbDefault);
    PossoInviare = true;
}

void prosecuzione() {
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    if (!InvioProssimaRichiesta(SequenzaLettura)) fineLetture();
}

// A block of either pass: another code is not this page's (the awaited
// reply's time-out keeps running); a reply short of its fields fails.
template <bool (*Decodifico)(const Risposta&, bool)>
bool blocco(const Risposta& r) {
    if (!LetturaTranRil()) return true;
    Principale().TimeOutReq.SetEnabled(false);
    if (!Decodifico(r, PrimaPassataTranRil())) return false;
    prosecuzione();
    return true;
}

// The shared handler of a block, when one is bound (else the reply is ignored).
bool condiviso(uint8_t lid, const Risposta& r) {
    const GestoreBlocco g = GestoreDelBlocco(lid);
    return g ? g(r) : true;
}

// The breakpoints (first pass only) and the probe block: while another code
// is awaited, the block's shared handler has it.
template <uint8_t Lid, bool (*Decodifico)(const Risposta&)>
bool bloccoCondiviso(const Risposta& r) {
    if (CodiceAtteso != codice::LetturaTranRil) return condiviso(Lid, r);
    Principale().TimeOutReq.SetEnabled(false);
    if (!Decodifico(r)) return false;
    prosecuzione();
    return true;
}

// The OBD status while the page is open: the air-temperature PID (0x0F) is
// looked up once the link is ready, then 0xDC leaves the polling list.
bool statoOBD(const Risposta& r) {
    if (!r.Contiene(4)) return false;
    const uint8_t protocollo = r.Byte(4);
    if (protocollo != 0 && !r.Contiene(5)) return false;
    // Ready: a working protocol and the ready mark; its bitmap is whole.
    const bool lavora = protocollo >= 1 && protocollo <= 9 && protocollo != 4 && protocollo != 5;
    const bool pronto = r.Byte(5) == 0xFF && lavora;
    if (pronto && !r.Contiene(17)) return false;
    Principale().TimeOutReq.SetEnabled(false);
    TipoCollegamentoOBD.Valore = r.Byte(3);
    ProtocolloOBDTrovato = protocollo;
    TranRil* t = PaginaTranRil();
    if (protocollo == 0 || pronto) {
        // The air-temperature slot's PID, supported and handled.
        TranRil_.StatoSegnaleTAria = pronto ? int16_t(ControlloPIDSupportato(r, kSlotTAria)) : int16_t(0);
        const bool attiva = TranRil_.StatoSegnaleTAria == 1 && FlagEdizione.EdizioneNRK;
        if (t) {
            t->AbilTAria.SetEnabled(attiva);
            t->LabOL[6].SetEnabled(attiva);
        }
        TolgoSlotCiclico(1);
    }
    PossoInviare = true;
    return true;
}

bool rigaAnticipi(const Risposta& r, int riga) {
    return riga <= 7 && DecodificoRigaAnticipi(r, riga, PrimaPassataTranRil());
}

}  // namespace
}  // namespace tranRil

void RegistroTranRil() {
    using namespace tranRil;
    RegistroFinestra(QLatin1String(kFinestra),
                     {.Apri = [] { MostroTranRil(); },
                      .TimeOut = &timeOut,
                      .Codici = {codice::IntervalloTranRil},
                      .Scrittura = &scrittura,
                      .Rifiuto = &rifiuto,
                      .Modificata = [] { return ControlloCambiamentiTranRil() || TranRil_.RiscritturaMancata; },
                      .Blocchi = {{0xB4, &bloccoCondiviso<0xB4, &DecodificoBloccoB4TranRil>},
                                  {0xBA, &bloccoCondiviso<0xBA, &DecodificoBloccoSonda>},
                                  {0xC9, &blocco<&DecodificoBloccoC9>},
                                  {0xD1, &blocco<&DecodificoBloccoD1>},
                                  {0xD2, &blocco<&DecodificoBloccoD2>},
                                  {0xD7, &blocco<&DecodificoBloccoD7>},
                                  {0xD8, &blocco<&DecodificoBloccoD8>},
                                  {0xDB, &blocco<&DecodificoBloccoDBTranRil>},
                                  {0xDC, &statoOBD}},
                      .RecordLive = &RecordLiveTranRil});
    RegistroTipoRigaMappa({.Tipo = 0x60,
                           .Pagina = IdPagina::TranRil,
                           .Codici = {codice::LetturaTranRil, codice::RiletturaTranRil},
                           .Decodifico = &rigaAnticipi,
                           .Dopo = &prosecuzione});
}

}  // namespace cadrix::taratura
