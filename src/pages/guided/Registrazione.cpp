#include "pages/guided/Registrazione.h"

#include "base/Stato.h"
#include "calibration/BlocchiImpianto.h"
#include "calibration/ModelloGiri.h"
#include "calibration/ModelloLambda.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/RisposteBlocchi.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "pages/guided/CambiamentiImpianto.h"
#include "pages/guided/CambiamentiLambda.h"
#include "pages/guided/CaratteristicheImpianto.h"
#include "pages/guided/InizioTunnel.h"
#include "pages/guided/PaginaSensore.h"
#include "pages/guided/RecordLive.h"
#include "pages/guided/SensoriPressione.h"
#include "pages/guided/T_Giri.h"
#include "pages/guided/T_Impianto.h"
#include "pages/guided/T_Lambda.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix {

using namespace risposte;

namespace {

template <class F>
void conLambda(F f) {
    if (T_Lambda* t = PaginaT_Lambda()) f(*t);
}

// ---- The blocks of the pages' reads ----

// Not the awaited reply: the time-out fires 200 ms later and the page's reads
// start over after the re-link.
void armoTimeOut() {
    forms::Timer& t = Principale().TimeOutReq;
    t.SetEnabled(false);
    t.SetInterval(200);
    t.SetEnabled(true);
}

// The pause between messages, then the next read of the page's sequence;
// false when the sequence is at its end.
bool prossimaLettura() {
    Pausa();
    return InvioProssimaRichiesta(SequenzaLettura);
}

// The end of the installation page's reads, `blocco` the last one stored:
// capabilities, the page's own step, the page enabled and the scheduler free.
void fineLetturaImpianto(uint8_t blocco) {
    ApplicoCaratteristicheCentralina();
    ImpostoPuntatore(forms::vbDefault);
    DopoBlocco(blocco);
    CodiceAtteso = codice::Nessuno;
    SequenzaLettura.Indice = -1;
    AbilitoPaginaAperta();
    PossoInviare = true;
}

bool letturaImpianto() { return PaginaAttiva == IdPagina::T_Impianto && CodiceAtteso == codice::LetturaImpianto; }

// An installation block under the page's read: decoded, then the next read
// or the end of the reads. `sempreArmato`: a reply under another page or
// code arms the 200 ms time-out, else it leaves the running one alone.
bool bloccoImpianto(uint8_t blocco, const Risposta& r, bool (*decodifico)(const Risposta&), bool sempreArmato) {
    if (!letturaImpianto()) {
        if (sempreArmato) {
            Fermo();
            armoTimeOut();
        }
        return true;
    }
    Fermo();
    if (!decodifico(r)) return false;
    if (!prossimaLettura()) fineLetturaImpianto(blocco);
    return true;
}

bool decodificoD0(const Risposta& r) { return DecodificoParametriCalibrazione(r, true); }

// The end of the lambda page's reads.
void fineLettureLambda() {
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = codice::Nessuno;
    SequenzaScrittura.Indice = -1;
    ApplicoCaratteristicheLambda();
    AbilitoPaginaAperta();
    SondaCorrente = 0;
    if (ModoGuidato) {
        if (BitParola(ConfigurazioneImpianto.Valore, kBitLambda1)) SondaCorrente = 0;
        else if (BitParola(ConfigurazioneImpianto.Valore, kBitLambda2)) SondaCorrente = 1;
    }
    PossoInviare = true;
    // The page shows the probe read (and in the guided session goes on).
    DopoBlocco(0xBA);
}

// The end of a pressure-sensor page's one read: the page refreshed and usable again.
void fineLetturaSensore(uint8_t blocco) {
    AbilitoPaginaAperta();
    ImpostoPuntatore(forms::vbDefault);
    DopoBlocco(blocco);
    SequenzaScrittura.Indice = -1;
    CodiceAtteso = -1;
    PossoInviare = true;
}

// A pressure-sensor page's block under its read: decoded, then the next
// request or the end of the read.
bool bloccoSensore(uint8_t blocco, IdPagina pagina, int16_t lettura, const Risposta& r,
                   bool (*decodifico)(const Risposta&)) {
    if (PaginaAttiva != pagina || CodiceAtteso != lettura) return true;
    if (!r.Contiene(19)) return false;
    Fermo();
    decodifico(r);
    if (InvioProssimaRichiesta(SequenzaScrittura)) return true;
    fineLetturaSensore(blocco);
    return true;
}

// ---- T_Impianto (page 10, codes 420-459) ----

// The installation blocks whose read ends the page's reads, and whose write
// under 421 is the page's exit.
constexpr uint8_t kBlocchiImpianto[] = {0xC5, 0xB4, 0xC6, 0xD0, 0xDB, 0xCC};

void aggiornoImpianto() {
    if (T_Impianto* p = PaginaT_Impianto()) p->AggiornoPaginaImpianto();
}

EsitoRiga scritturaImpianto(uint8_t lid, int16_t c) {
    if (lid == 0xCE && c == codice::LetturaImpianto) {
        // The mode command that ends the read sequence.
        Fermo();
        Pausa();
        if (InvioProssimaRichiesta(SequenzaLettura)) return EsitoRiga::Fatta;
        ApplicoCaratteristicheCentralina();
        if (PaginaAttiva == IdPagina::T_Impianto) aggiornoImpianto();
        // The forward defaults belong to the first reads only: a re-read keeps the choices made since.
        if (PaginaAttiva == IdPagina::T_Impianto) DirezioneGuidata = false;
        SequenzaLettura.Indice = -1;
        FinePasso(kFinestraT_Impianto);
        return EsitoRiga::Fatta;
    }
    const bool blocco = Tra(lid, {0xB4, 0xC5, 0xC6, 0xCC, 0xDB});
    if (blocco && c == codice::UscitaImpianto && PaginaAttiva == IdPagina::T_Impianto)
        return Scrivo({kFinestraT_Impianto, &SequenzaScrittura, false, 0, {}});
    return EsitoRiga::Ignorata;
}

// The frame and the exit usable again (the exit only outside the guided
// session, where it is hidden and Escape belongs to EsciTar).
void rifiutoImpianto(int16_t, const RifiutoRichiesta&) {
    if (T_Impianto* p = PaginaT_Impianto()) {
        p->BoxImpianto.SetEnabled(true);
        p->Esci.SetEnabled(!ModoGuidato);
    }
    Abilito(kFinestraT_Impianto);
}

// The last block of the page's reads stored: the page shows them.
void fineLettureImpianto() {
    if (PaginaAttiva == IdPagina::T_Impianto) aggiornoImpianto();
}

// ---- T_Giri (page 13, codes 520-529) ----

// What an acknowledged write of block 0xC8 does on the page.
void dopoScritturaGiri(int16_t c) {
    T_Giri* p = PaginaT_Giri();
    if (c == codice::ScritturaGiri && ParametriGiri.SorgenteGiri.Valore != 1 && p) p->Avanzate.SetEnabled(true);
    if ((c == codice::SorgenteGiriScelta || c == codice::ConfermaTaraturaGiri) && p)
        p->ImpostoStatoPaginaGiri(int16_t(c - codice::SorgenteGiriScelta));
}

EsitoRiga scritturaGiri(uint8_t lid, int16_t c) {
    if (c < codice::ScritturaGiri || c > codice::ConfermaTaraturaGiri) return EsitoRiga::Ignorata;
    if (lid == 0xCE) {
        Fermo();
        Pausa();
        RichiestaCommutazione = -1;
        if (InvioProssimaRichiesta(SequenzaScrittura)) return EsitoRiga::Fatta;
        SequenzaScrittura.Indice = -1;
        FinePasso(kFinestraT_Giri);
        dopoScritturaGiri(c);
        return EsitoRiga::Fatta;
    }
    if (lid == 0xC8 && PaginaAttiva == IdPagina::T_Giri)
        return Scrivo({kFinestraT_Giri, &SequenzaScrittura, false, 0, [c] { dopoScritturaGiri(c); }});
    return EsitoRiga::Ignorata;
}

void rifiutoGiri(int16_t, const RifiutoRichiesta&) {
    Abilito(kFinestraT_Giri);
    if (T_Giri* p = PaginaT_Giri()) p->RipristinoComandi();
}

// Block 0xC8 stored: the RPM-signal check, then the type lists and the page.
void bloccoGiri() {
    if (PaginaAttiva != IdPagina::T_Giri) return;
    if (T_Giri* p = PaginaT_Giri()) p->ControlloSegnaleGiri();
    if (T_Giri* p = PaginaT_Giri()) p->FineLettura();
}

// ---- T_Lambda (page 14, codes 250-259) ----

EsitoRiga scritturaLambda(uint8_t lid, int16_t c) {
    if (lid != 0xBA || PaginaAttiva != IdPagina::T_Lambda || !Tra(c, {codice::ModificaLambda, codice::UscitaLambda}))
        return EsitoRiga::Ignorata;
    // Both blocks acknowledged: the ECU holds what the page shows, a warning of a lost option write goes.
    return Scrivo({kFinestraT_Lambda, &SequenzaScrittura, false, 0,
                   [] { conLambda([](T_Lambda& t) { t.SceltaScritta(); }); }});
}

void rifiutoLambda(int16_t c, const RifiutoRichiesta&) {
    Abilito(kFinestraT_Lambda);
    conLambda([c](T_Lambda& t) {
        t.Esci.SetEnabled(true);
        if (c == codice::ModificaLambda) t.SceltaNonScritta();
    });
}

// The probe reads ended (the scheduler already free): the page shows the
// current probe, and in the guided session selects the probe to calibrate.
void bloccoSonda() {
    if (PaginaAttiva != IdPagina::T_Lambda || CodiceAtteso != codice::Nessuno) return;
    conLambda([](T_Lambda& t) { t.AggiornoPaginaLambda(SondaCorrente); });
    if (ModoGuidato) conLambda([](T_Lambda& t) { t.AbilitoTaratura(); });
}

}  // namespace

bool GestoreBloccoC5(const Risposta& r) {
    // The diagnostics page reads the block with its own handler.
    return bloccoImpianto(0xC5, r, &DecodificoBloccoC5, true);
}
bool GestoreBloccoB4(const Risposta& r) { return bloccoImpianto(0xB4, r, &DecodificoBloccoB4, true); }
bool GestoreBloccoC6(const Risposta& r) { return bloccoImpianto(0xC6, r, &DecodificoBloccoC6, true); }
bool GestoreBloccoCC(const Risposta& r) { return bloccoImpianto(0xCC, r, &DecodificoBloccoCC, true); }
// Other pages and codes (the transients page's reads among them): nothing
// happens and the awaited reply's time-out runs.
bool GestoreBloccoD0(const Risposta& r) { return bloccoImpianto(0xD0, r, &decodificoD0, false); }
bool GestoreBloccoDB(const Risposta& r) { return bloccoImpianto(0xDB, r, &DecodificoBloccoDB, false); }

bool GestoreBloccoC8(const Risposta& r) {
    if (PaginaAttiva != IdPagina::T_Giri || CodiceAtteso != codice::LetturaGiri) {
        armoTimeOut();
        return true;
    }
    Fermo();
    if (!DecodificoBloccoC8(r)) return false;
    DopoBlocco(0xC8);
    Pausa();
    if (InvioProssimaRichiesta(SequenzaLettura)) return true;
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = codice::Nessuno;
    FermoLettura();
    AbilitoPaginaAperta();
    PossoInviare = true;
    if (ModoGuidato) {
        const double s = ParametriGiri.SorgenteGiri.Valore;
        MandoParametriGiri(0, 0, s == 1 || s == 2 ? codice::SorgenteGiriScelta : codice::ScritturaGiri);
    }
    return true;
}

bool GestoreBloccoBA(const Risposta& r) {
    Fermo();
    if (PaginaAttiva != IdPagina::T_Lambda || CodiceAtteso != codice::LetturaLambda) {
        armoTimeOut();
        return true;
    }
    if (!DecodificoBloccoSonda(r)) return false;
    Pausa();
    if (InvioProssimaRichiesta(SequenzaScrittura)) return true;
    fineLettureLambda();
    return true;
}

bool GestoreBloccoD9(const Risposta& r) {
    return bloccoSensore(0xD9, IdPagina::T_MAP, codice::LetturaMAP, r, &DecodificoBloccoMAP);
}
bool GestoreBloccoDA(const Risposta& r) {
    return bloccoSensore(0xDA, IdPagina::T_PressBenz, codice::LetturaPressBenz, r, &DecodificoBloccoPressBenz);
}

bool PreparoLettureLambda() {
    SequenzaRichieste& s = SequenzaScrittura;
    size_t i = 0;
    for (int p = 0; p < 2; ++p) {
        const bool presente = p == 0 ? CaratteristicheCentralina.Lambda1 : CaratteristicheCentralina.Lambda2;
        if (!presente) continue;
        s.Messaggi[i] = QByteArray::fromHex("21BA") + char(p);
        s.Codici[i] = codice::LetturaLambda;
        s.TimeOut[i] = 2000;
        ++i;
    }
    s.Codici[i] = -1;
    s.Indice = 0;
    return i > 0;
}

void RegistroPagineGuidate() {
    // The blocks of the installation, RPM and lambda pages' reads, whatever
    // page is open.
    for (auto [lid, gestore] : {std::pair{uint8_t(0xC5), &GestoreBloccoC5}, {uint8_t(0xB4), &GestoreBloccoB4},
                                {uint8_t(0xC6), &GestoreBloccoC6}, {uint8_t(0xD0), &GestoreBloccoD0},
                                {uint8_t(0xDB), &GestoreBloccoDB}, {uint8_t(0xCC), &GestoreBloccoCC},
                                {uint8_t(0xC8), &GestoreBloccoC8}, {uint8_t(0xBA), &GestoreBloccoBA}})
        RegistroBlocco(lid, gestore);
    VoceFinestra impianto{.Apri = [] { MostroT_Impianto(); },
                          .TimeOut = &TimeOutT_Impianto,
                          .Codici = {codice::IntervalloImpianto},
                          .Scrittura = &scritturaImpianto,
                          .Rifiuto = &rifiutoImpianto,
                          .RecordLive = &RecordLiveImpianto};
    impianto.Modificata = [] {
        const T_Impianto* p = PaginaT_Impianto();
        return ControlloCambiamentiImpianto() || (p && p->ScritturaPersa);
    };
    for (uint8_t lid : kBlocchiImpianto) impianto.DopoBlocco.emplace_back(lid, &fineLettureImpianto);
    RegistroFinestra(QString::fromLatin1(kFinestraT_Impianto), std::move(impianto));
    RegistroFinestra(QString::fromLatin1(kFinestraT_Lambda), {.Apri = [] { MostroT_Lambda(); },
                                                  .TimeOut = &TimeOutT_Lambda,
                                                  .Codici = {codice::IntervalloLambda},
                                                  .Scrittura = &scritturaLambda,
                                                  .Rifiuto = &rifiutoLambda,
                                                  .Modificata =
                                                      [] {
                                                          const T_Lambda* t = PaginaT_Lambda();
                                                          return ControlloCambiamentiLambda(0) ||
                                                                 ControlloCambiamentiLambda(1) ||
                                                                 (t && t->ScritturaPersa);
                                                      },
                                                  .RecordLive = &RecordLiveLambda,
                                                  .DopoBlocco = {{0xBA, &bloccoSonda}}});
    RegistroPagineSensori();
    RegistroPagineTunnel();
    RegistroFinestra(QString::fromLatin1(kFinestraT_Giri), {.Apri = [] { MostroT_Giri(); },
                                                .TimeOut = &TimeOutT_Giri,
                                                .Codici = {codice::IntervalloGiri},
                                                .Scrittura = &scritturaGiri,
                                                .Rifiuto = &rifiutoGiri,
                                                .Modificata = &ControlloCambiamentiGiri,
                                                .RecordLive = &RecordLiveGiri,
                                                .DopoBlocco = {{0xC8, &bloccoGiri}}});
}

}  // namespace cadrix
