#include "pages/guided/Registrazione.h"

#include "base/Stato.h"
#include "calibration/BlocchiImpianto.h"
#include "calibration/CaratteristicheImpianto.h"
#include "calibration/ModelloGiri.h"
#include "calibration/ModelloLambda.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "pages/guided/InizioTunnel.h"
#include "pages/guided/PagineSensori.h"
#include "pages/guided/RecordLive.h"
#include "pages/guided/T_Giri.h"
#include "pages/guided/T_Impianto.h"
#include "pages/guided/T_Lambda.h"
#include "platform/forms/Form.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix {

using namespace risposte;

namespace {

template <class F>
void conLambda(F f) {
    if (T_Lambda* t = PaginaT_Lambda()) f(*t);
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
        FinePasso("T_Impianto");
        return EsitoRiga::Fatta;
    }
    const bool blocco = Tra(lid, {0xB4, 0xC5, 0xC6, 0xCC, 0xDB});
    if (blocco && c == codice::UscitaImpianto && PaginaAttiva == IdPagina::T_Impianto)
        return Scrivo({"T_Impianto", &SequenzaScrittura, false, 0, ChiudoGuidato("T_Impianto")});
    return EsitoRiga::Ignorata;
}

// The frame and the exit usable again (the exit only outside the guided
// session, where it is hidden and Escape belongs to EsciTar).
void rifiutoImpianto(int16_t c, const RifiutoRichiesta&) {
    if (T_Impianto* p = PaginaT_Impianto()) {
        p->BoxImpianto.SetEnabled(true);
        p->Esci.SetEnabled(!ModoGuidato);
    }
    Abilito("T_Impianto");
    if (c == codice::UscitaImpianto) ChiudoGuidatoRifiuto("T_Impianto");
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
    if (c == codice::UscitaGiri) {
        ApplicoSpunta();
        Chiudo("T_Giri", ModoGuidato);
    }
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
        FinePasso("T_Giri");
        dopoScritturaGiri(c);
        return EsitoRiga::Fatta;
    }
    if (lid == 0xC8 && PaginaAttiva == IdPagina::T_Giri)
        return Scrivo({"T_Giri", &SequenzaScrittura, false, 0, [c] { dopoScritturaGiri(c); }});
    return EsitoRiga::Ignorata;
}

void rifiutoGiri(int16_t c, const RifiutoRichiesta&) {
    Abilito("T_Giri");
    if (T_Giri* p = PaginaT_Giri()) p->RipristinoComandi();
    // The exit's changeover status write refused: its block still goes out
    // (the exit counts as not written; its acknowledgement closes the page).
    const SequenzaRichieste& s = SequenzaScrittura;
    const int i = s.Indice;
    if (c == codice::UscitaGiri && i >= 0 && i + 1 < kVociSequenza && s.Messaggi[size_t(i)].startsWith("\x3B\xCE") &&
        s.Codici[size_t(i + 1)] == codice::UscitaGiri && s.Messaggi[size_t(i + 1)].startsWith("\x3B\xC8")) {
        ScritturaUscitaNonRiuscita();
        ModoGuidato = false;
        AccodoRichiesta(s.Messaggi[size_t(i + 1)], codice::UscitaGiri, int16_t(s.TimeOut[size_t(i + 1)]), 100);
        return;
    }
    if (c == codice::UscitaGiri) ChiudoGuidatoRifiuto("T_Giri");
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
    return Scrivo({"T_Lambda", &SequenzaScrittura, false, 0, [c] {
                       conLambda([](T_Lambda& t) { t.SceltaScritta(); });
                       if (c == codice::UscitaLambda) ChiudoGuidato("T_Lambda")();
                   }});
}

void rifiutoLambda(int16_t c, const RifiutoRichiesta&) {
    Abilito("T_Lambda");
    conLambda([c](T_Lambda& t) {
        t.Esci.SetEnabled(true);
        if (c == codice::ModificaLambda) t.SceltaNonScritta();
    });
    if (c == codice::UscitaLambda) ChiudoGuidatoRifiuto("T_Lambda");
}

// The probe reads ended (the scheduler already free): the page shows the
// current probe, and in the guided session selects the probe to calibrate.
void bloccoSonda() {
    if (PaginaAttiva != IdPagina::T_Lambda || CodiceAtteso != codice::Nessuno) return;
    conLambda([](T_Lambda& t) { t.AggiornoPaginaLambda(SondaCorrente); });
    if (ModoGuidato) conLambda([](T_Lambda& t) { t.AbilitoTaratura(); });
}

}  // namespace

void RegistroPagineGuidate() {
    VoceFinestra impianto{.Apri = [] { MostroT_Impianto(); },
                          .TimeOut = &TimeOutT_Impianto,
                          .Pagina = IdPagina::T_Impianto,
                          .Codici = {codice::IntervalloImpianto},
                          .Scrittura = &scritturaImpianto,
                          .Rifiuto = &rifiutoImpianto,
                          .RecordLive = &RecordLiveImpianto};
    for (uint8_t lid : kBlocchiImpianto) impianto.DopoBlocco.emplace_back(lid, &fineLettureImpianto);
    RegistroFinestra(QStringLiteral("T_Impianto"), std::move(impianto));
    RegistroFinestra(QStringLiteral("T_Lambda"), {.Apri = [] { MostroT_Lambda(); },
                                                  .TimeOut = &TimeOutT_Lambda,
                                                  .Pagina = IdPagina::T_Lambda,
                                                  .Codici = {codice::IntervalloLambda},
                                                  .Scrittura = &scritturaLambda,
                                                  .Rifiuto = &rifiutoLambda,
                                                  .RecordLive = &RecordLiveLambda,
                                                  .DopoBlocco = {{0xBA, &bloccoSonda}}});
    RegistroPagineSensori();
    RegistroPagineTunnel();
    RegistroFinestra(QStringLiteral("T_Giri"), {.Apri = [] { MostroT_Giri(); },
                                                .TimeOut = &TimeOutT_Giri,
                                                .Pagina = IdPagina::T_Giri,
                                                .Codici = {codice::IntervalloGiri},
                                                .Scrittura = &scritturaGiri,
                                                .Rifiuto = &rifiutoGiri,
                                                .RecordLive = &RecordLiveGiri,
                                                .DopoBlocco = {{0xC8, &bloccoGiri}}});
}

}  // namespace cadrix
