// The VSR page (4), codes 350-399: the edit (351) and exit (352) writes, the
// write 0x9D under any code while it is open, and its changeover command (399).
#include "pages/tuning/Pagine.h"
#include "pages/tuning/Registrazione.h"

#include "base/Stato.h"
#include "calibration/Stato.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

namespace cadrix::taratura {
namespace vsr {
namespace {

using namespace risposte;

constexpr const char* kFinestra = "PagVSR";
constexpr int16_t kComando = 399;

EsitoRiga scrivo(int16_t codice, const std::function<void()>& copie) {
    if (codice == 351) return Scrivo({kFinestra, &SequenzaScrittura, false, 0, copie});
    return Scrivo({kFinestra, &SequenzaScrittura, false, 0, ChiudoMenu(kFinestra)});
}

// 0x9D while the page is open, whatever the code.
EsitoRiga scritturaAperta(uint8_t lid, int16_t) {
    if (lid == 0x9D && PaginaAttiva == pagina::PagVSR) return Scrivo({kFinestra, &SequenzaScrittura, false, 0, {}});
    return EsitoRiga::Ignorata;
}

EsitoRiga scrittura(uint8_t lid, int16_t c) {
    const bool aperta = PaginaAttiva == pagina::PagVSR;
    const bool blocco = Tra(c, {351, 352});
    switch (lid) {
    case 0x9D:
        return scritturaAperta(lid, c);
    case 0xB5:
        if (aperta && blocco)
            return scrivo(c, [] {
                for (auto& riga : ParametriVSR.TabellaVSR) TerzaCopia(riga);
            });
        break;
    case 0xCE:
        if (c == kComando) return CommutazioneConfermata(kFinestra);
        break;
    case 0xD3:
        if (aperta && blocco)
            return scrivo(c, [] {
                ParametriVSR.MinimoTONGestito.TerzaCopia = ParametriVSR.MinimoTONGestito.Valore;
                ParametriVSR.GiriMinimiAttivazione.TerzaCopia = ParametriVSR.GiriMinimiAttivazione.Valore;
                TerzaCopia(ParametriVSR.PuntiGiriVSR);
                TerzaCopia(ParametriVSR.PuntiMAPVSR);
            });
        break;
    default:
        break;
    }
    return EsitoRiga::Ignorata;
}

void rifiuto(int16_t, const RifiutoRichiesta&) { Abilito(kFinestra); }

}  // namespace
}  // namespace vsr

void RegistroPagVSR() {
    RegistroFinestra(QLatin1String(vsr::kFinestra), {.Pagina = pagina::PagVSR,
                                               .Codici = {{350, 399}},
                                               .Scrittura = &vsr::scrittura,
                                               .Rifiuto = &vsr::rifiuto,
                                               .ScritturaAltroCodice = &vsr::scritturaAperta});
}

}  // namespace cadrix::taratura
