#include "pages/diagnostics/Registrazione.h"

#include "diagnostics/ElencoErrori.h"
#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "pages/diagnostics/Diagnostica.h"
#include "pages/diagnostics/Stato.h"
#include "replies/Stato.h"

namespace cadrix {

namespace {

template <class F>
void conPagina(F f) {
    if (Diagnostica* p = PaginaDiagnosi()) f(*p);
}

}  // namespace

void RegistroPagineDiagnostica() {
    RegistroFinestra(QStringLiteral("Diagnostica"), {.Apri = [] { MostroDiagnostica(); },
                                                     .TimeOut = &TimeOutDiagnostica,
                                                     .Pagina = kIdPaginaDiagnostica});
    Gestori().DecodificoElencoErrori = &DecodificoElencoErrori;
    RecordServizi& s = Servizi();
    s.Diagnostica_TestiErrore = [](const QString& contesto, const QString& guida) {
        conPagina([&](Diagnostica& p) { p.MostroTestiErrore(contesto, guida); });
    };
    s.Diagnostica_Segnalazione1 = [](const QString& t) { conPagina([&](Diagnostica& p) { p.Segnalazione1.SetCaption(t); }); };
    s.Diagnostica_FuocoMappaErrori = [] {
        // The row's fault is shown already: the focus asks nothing again.
        conPagina([](Diagnostica& p) {
            if (p.MappaErrori.Rows() <= p.MappaErrori.FixedRows()) return;
            SelezioneAutomatica = true;
            p.MappaErrori.SetFocus();
            SelezioneAutomatica = false;
        });
    };
    s.Diagnostica_SvuotoErrori = [] { conPagina([](Diagnostica& p) { p.SvuotoErrori(); }); };
    s.Diagnostica_Cancella = [](bool on) { conPagina([&](Diagnostica& p) { p.Cancella.SetEnabled(on); }); };
    s.Diagnostica_BloccoDiagnosi = [](bool on) {
        conPagina([&](Diagnostica& p) { p.cmdBloccoDiagnosi.SetEnabled(on); });
    };
    s.LeggoTestiErrore = [](int i) {
        if (i >= 0 && i < kVociElencoErrori) TestiErroreCorrente = LeggoTestiErrore(ElencoErrori[size_t(i)]);
    };
    s.LeggoDescrizioneErrore = &LeggoDescrizioneErrore;
}

}  // namespace cadrix
