#include "calibration/RisposteBlocchi.h"

#include "calibration/LetturaMemoria.h"
#include "link/Stato.h"

#include <array>

namespace cadrix {

namespace {

constexpr uint8_t kPrimoBlocco = 0xA5;
constexpr uint8_t kUltimoBlocco = 0xF0;

std::array<GestoreBlocco, 256>& tabella() {
    static std::array<GestoreBlocco, 256> t{};
    return t;
}

// A block without a handler of its own: the reply is left to its time-out.
bool senzaGestore(const Risposta&) { return true; }

}  // namespace

void RegistroBlocco(uint8_t identificativo, GestoreBlocco gestore) { tabella()[identificativo] = gestore; }

GestoreBlocco GestoreDelBlocco(uint8_t identificativo) { return tabella()[identificativo]; }

void ImpostoTabellaBlocchi() {
    static constexpr uint8_t kBlocchi[] = {0xA5, 0xA7, 0xB4, 0xB5, 0xB6, 0xB8, 0xB9, 0xBA, 0xC0, 0xC3, 0xC5,
                                           0xC6, 0xC8, 0xC9, 0xCC, 0xCD, 0xCE, 0xD0, 0xD1, 0xD2, 0xD3, 0xD7,
                                           0xD8, 0xD9, 0xDA, 0xDB};
    for (uint8_t id : kBlocchi)
        if (!GestoreDelBlocco(id)) RegistroBlocco(id, &senzaGestore);
    RegistroBlocco(0xF0, &DecodificoLetturaMemoria);
}

void DecodificoRispostaBlocchi(const Risposta& risposta) {
    const int16_t codiceIngresso = CodiceAtteso;
    const std::optional<uint8_t> id = risposta.Leggo(2);
    if (!id || *id < kPrimoBlocco || *id > kUltimoBlocco) return;
    const GestoreBlocco gestore = GestoreDelBlocco(*id);
    if (!gestore) return;
    bool riuscito = false;
    try {
        riuscito = gestore(risposta);
    } catch (...) {
        riuscito = false;
    }
    if (!riuscito) FallimentoRisposta(codiceIngresso);
}

}  // namespace cadrix
