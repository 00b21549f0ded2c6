/*
 * Connects the live-data window, the two pages over it and the archive page to the window
 * registry, and holds the handlers the registry calls for them. Live records go through one
 * handler shared by the window and both pages, so values keep arriving while a page covers the
 * window. Acknowledgements and refusals are registered on the window alone, and the refusal
 * handler looks at PaginaAttiva to find the page to enable. PossoInviare is the shared flag that
 * lets the scheduler send again.
 */
#include "pages/livedata/Registrazione.h"

#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/livedata/ArchAcq.h"
#include "livedata/DatiLive.h"
#include "obd/Stato.h"
#include "pages/livedata/ImpReg.h"
#include "pages/livedata/Memorf.h"
#include "pages/livedata/RispostaOBD.h"
#include "pages/livedata/VisualDati.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "replies/Passi.h"
#include "replies/Stato.h"
#include "base/Stato.h"

namespace cadrix {

namespace {

// Looks the window up at the time of the call and does nothing when it is not loaded.
template <class F>
void conFinestra(F f) {
    if (VisualDati* v = FinestraVisualDati()) f(*v);
}

// A live record on the window or a page over it: Alpha into txtAlpha, the
// channel record into the cells, charts and recording; any other only
// releases the scheduler.
bool recordLive(const Risposta& r) {
    switch (r.Byte(2)) {
    case 0x20: {
        const ValoreAlpha a = DecodificoAlpha(r, FlagEdizione.EdizioneMarevo);
        conFinestra([&](VisualDati& v) {
            v.txtAlpha.SetText(a.Testo);
            v.txtAlpha.SetBackColor(a.Sfondo);
            v.txtAlpha.SetForeColor(a.Colore);
        });
        // Stands outside the window lookup, so sending resumes even when there is no window to
        // show the value.
        PossoInviare = true;
        return true;
    }
    case 0xA1: {
        // Both callbacks find the window anew at each call, so no pointer to a window closed
        // meanwhile is kept.
        const VistaRecordCanali vista{
            [] { conFinestra([](VisualDati& v) { v.DisegnoBloccoGrafici(); }); },
            [](int16_t errore) { conFinestra([&](VisualDati& v) { v.MostroEsitoRegistrazione(errore); }); }};
        // This branch leaves PossoInviare alone, unlike the other two, and returns the decoder's
        // own result.
        return DecodificoRecordCanali(r, codice::CommutazioneDatiLive, vista);
    }
    default:
        PossoInviare = true;
        return true;
    }
}

// The acknowledgement of the window's changeover command.
EsitoRiga scrittura(uint8_t lid, int16_t c) {
    if (lid == 0xDE) return ConfermaOBDDatiLive(lid, c);
    // 0xCE counts only while the changeover is the step awaited: the same byte under code 1310,
    // for instance, gives Ignorata.
    if (lid != 0xCE || c != codice::CommutazioneDatiLive) return EsitoRiga::Ignorata;
    return risposte::CommutazioneConfermata(kFinestraVisualDati);
}

// A final refusal under the window's codes: the OBD and changeover steps
// forgotten (codes 1300-1350), the open page of the family enabled.
void rifiuto(int16_t c, const RifiutoRichiesta&) {
    // Code 200 skips this block, while 1310 enters it. Phases 2 and 10 survive, because they are
    // the ones in which the 0x21 0xDF polling has been set going.
    if (c >= codice::IntervalloOBDDatiLive.Da) {
        StatoOBDAccodato = -1;
        if (FaseOBD != 10 && FaseOBD != 2) FaseOBD = -1;
        RichiestaCommutazione = -1;
    }
    // Only the page in front is enabled; with Memorf or ImpReg open, the window below is not
    // touched.
    switch (PaginaAttiva) {
    case IdPagina::VisualDati: risposte::Abilito(kFinestraVisualDati); break;
    case IdPagina::Memorf: risposte::Abilito(kFinestraMemorf); break;
    case IdPagina::ImpReg: risposte::Abilito(kFinestraImpReg); break;
    default: break;
    }
}

}  // namespace

void RegistroVisualDati() {
    RegistroFinestra(QString::fromLatin1(kFinestraVisualDati), {.Apri = [] { MostroVisualDati(); },
                                                    .TimeOut = &TimeOutVisualDati,
                                                    .Codici = {codice::IntervalloDatiLive,
                                                               codice::IntervalloOBDDatiLive},
                                                    .Scrittura = &scrittura,
                                                    .Rifiuto = &rifiuto,
                                                    .RecordLive = &recordLive});
    // The two pages name no codes and no acknowledgement or refusal handler: those stay with the
    // window's entry above.
    RegistroFinestra(QString::fromLatin1(kFinestraMemorf), {.Apri = [] { MostroMemorf(); },
                                                .TimeOut = &TimeOutMemorf,
                                                .RecordLive = &recordLive});
    RegistroFinestra(QString::fromLatin1(kFinestraImpReg), {.Apri = [] { MostroImpReg(); },
                                                .TimeOut = &TimeOutImpReg,
                                                .RecordLive = &recordLive});
    Gestori().DecodificoRispostaOBD = &DecodificoRispostaOBD;

    // ---- ArchAcq (utilities, no ECU) ----
    RegistroFinestra(QString::fromLatin1(kFinestraArchAcq), {.Apri = [] { MostroArchAcq(); }});
}

}  // namespace cadrix
