#include "pages/livedata/Registrazione.h"

#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/livedata/ArchAcq.h"
#include "pages/livedata/ImpReg.h"
#include "pages/livedata/Memorf.h"
#include "pages/livedata/VisualDati.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "replies/Stato.h"
#include "base/Stato.h"

namespace cadrix {

namespace {

// The acknowledgement of the window's changeover command, while no service
// reply library handles the write acknowledgements.
void confermaCommutazione(const Risposta& r) {
    if (r.Byte(2) != 0xCE || CodiceAtteso != codice::CommutazioneDatiLive) return;
    Principale().TimeOutReq.SetEnabled(false);
    RichiestaCommutazione = -1;
    if (VisualDati* v = FinestraVisualDati()) v->SetEnabled(true);
    CodiceAtteso = codice::Nessuno;
    PossoInviare = true;
}

template <class F>
void conFinestra(F f) {
    if (VisualDati* v = FinestraVisualDati()) f(*v);
}

}  // namespace

void RegistroVisualDati() {
    RegistroFinestra(QStringLiteral("VisualDati"), {.Apri = [] { MostroVisualDati(); },
                                                    .TimeOut = &TimeOutVisualDati,
                                                    .Pagina = 1});
    RegistroFinestra(QStringLiteral("Memorf"), {.Apri = [] { MostroMemorf(); }, .TimeOut = &TimeOutMemorf, .Pagina = 6});
    RegistroFinestra(QStringLiteral("ImpReg"), {.Apri = [] { MostroImpReg(); }, .TimeOut = &TimeOutImpReg, .Pagina = 16});
    RecordServizi& s = Servizi();
    s.VisualDati_Alpha = [](const QString& testo, int32_t sfondo, int32_t colore) {
        conFinestra([&](VisualDati& v) {
            v.txtAlpha.SetText(testo);
            v.txtAlpha.SetBackColor(sfondo);
            v.txtAlpha.SetForeColor(colore);
        });
    };
    s.VisualDati_DisegnoGrafici = [] { conFinestra([](VisualDati& v) { v.DisegnoBloccoGrafici(); }); };
    s.VisualDati_ConfiguroMenuGraficiOBD = [](int16_t riempio, int16_t spunta) {
        conFinestra([&](VisualDati& v) { v.ConfiguroMenuGraficiOBD(riempio, spunta); });
    };
    s.VisualDati_ComImpostata = [](const QString& t) { conFinestra([&](VisualDati& v) { v.ComImpostata.SetCaption(t); }); };
    s.VisualDati_ComTrovata = [](const QString& t) { conFinestra([&](VisualDati& v) { v.ComTrovata.SetCaption(t); }); };
    s.VisualDati_AbilitoBoxOBD = [](bool on) { conFinestra([&](VisualDati& v) { v.BoxOBD.SetEnabled(on); }); };
    s.VisualDati_RichiestaOBD = [](bool on) { conFinestra([&](VisualDati& v) { v.RichiestaOBD.SetEnabled(on); }); };
    s.VisualDati_RilascioPagina = [] {
        ImpostoPuntatore(0);
        const char* nome = PaginaAttiva == 6 ? "Memorf" : PaginaAttiva == 16 ? "ImpReg" : "VisualDati";
        if (forms::Form* f = forms::FindForm(QLatin1String(nome))) f->SetEnabled(true);
    };
    s.VisualDati_EsitoRegistrazione = [](int16_t errore) {
        conFinestra([&](VisualDati& v) { v.MostroEsitoRegistrazione(errore); });
    };
    if (!Gestori().RicevoScritturaDati) Gestori().RicevoScritturaDati = &confermaCommutazione;

    // ---- ArchAcq (utilities, no ECU) ----
    RegistroFinestra(QStringLiteral("ArchAcq"), {.Apri = [] { MostroArchAcq(); }});
}

}  // namespace cadrix
