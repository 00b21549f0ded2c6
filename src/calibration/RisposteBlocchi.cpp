/*
 * Dispatches a block reply by its identifier: a handler of the open page wins over the 256-entry
 * shared table. A handler that returns false or throws leads to FallimentoRisposta. Replies that
 * find no handler return early, without being failed.
 */
#include "calibration/RisposteBlocchi.h"

#include "calibration/LetturaMemoria.h"
#include "link/Servizi.h"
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

}  // namespace

void RegistroBlocco(uint8_t identificativo, GestoreBlocco gestore) {
    GestoreBlocco& g = tabella()[identificativo];
    // Only a second non-null handler during registration is reported; the new one still replaces
    // the old, and nullptr unbinds silently.
    if (RegistrazioneInCorso() && g && gestore)
        SegnaloDoppione(QStringLiteral("block handler 0x") + QString::number(identificativo, 16).toUpper());
    g = gestore;
}

void AzzeroTabellaBlocchi() { tabella() = {}; }

GestoreBlocco GestoreDelBlocco(uint8_t identificativo) { return tabella()[identificativo]; }

void ImpostoTabellaBlocchi() { RegistroBlocco(0xF0, &DecodificoLetturaMemoria); }

namespace {
// The open page's own handler of the identifier, else the shared one.
GestoreBlocco gestoreDi(uint8_t id) {
    if (const VoceFinestra* v = PaginaAperta())
        for (const auto& [lid, g] : v->Blocchi)
            if (lid == id && g) return g;
    return GestoreDelBlocco(id);
}
}  // namespace

void DecodificoRispostaBlocchi(const Risposta& risposta) {
    // Taken before the handler runs, because a handler may go on to the next read and change
    // CodiceAtteso; a failure must name the code this reply answered.
    const int16_t codiceIngresso = CodiceAtteso;
    const std::optional<uint8_t> id = risposta.Leggo(2);
    if (!id || *id < kPrimoBlocco || *id > kUltimoBlocco) return;
    const GestoreBlocco gestore = gestoreDi(*id);
    if (!gestore) return;
    bool riuscito = false;
    try {
        riuscito = gestore(risposta);
    } catch (...) {
        riuscito = false;
    }
    if (!riuscito) FallimentoRisposta(codiceIngresso);
}

void AbilitoPaginaAperta() {
    const VoceFinestra* aperta = PaginaAperta();
    if (!aperta) return;
    for (const auto& [nome, voce] : FinestreRegistrate())
        if (voce == aperta) return Servizio(Servizi().AbilitoPagina, nome, true);
}

}  // namespace cadrix
