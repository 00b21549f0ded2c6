/*
 * Routes a 0xB5 reply to the decoder its page registered. Registration fills one shared list; the
 * handler narrows it by open page and awaited code, checks the row byte against the request at
 * SequenzaLettura's current index, then selects by high nibble. Dopo runs only once the decoder
 * has accepted the row.
 */
#include "calibration/RigheMappa.h"

#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "platform/forms/Timer.h"

#include <algorithm>

namespace cadrix {

namespace {

std::vector<TipoRigaMappa>& tipi() {
    static std::vector<TipoRigaMappa> t;
    return t;
}

// The row byte of the read in flight; -1 when no 0xB5 read is.
int rigaAttesa() {
    const SequenzaRichieste& s = SequenzaLettura;
    if (s.Indice < 0 || size_t(s.Indice) >= s.Messaggi.size()) return -1;
    const QByteArray& m = s.Messaggi[size_t(s.Indice)];
    if (m.size() < 3 || uint8_t(m[0]) != 0x21 || uint8_t(m[1]) != 0xB5) return -1;
    return uint8_t(m[2]);
}

}  // namespace

void RegistroTipoRigaMappa(TipoRigaMappa tipo) {
    auto& t = tipi();
    const auto stesso = [&](const TipoRigaMappa& x) { return x.Tipo == tipo.Tipo && x.Pagina == tipo.Pagina; };
    if (RegistrazioneInCorso() && std::ranges::any_of(t, stesso))
        SegnaloDoppione(QStringLiteral("map row kind 0x%1 of page id %2")
                            .arg(tipo.Tipo, 2, 16, QLatin1Char('0'))
                            .arg(NumeroPagina(tipo.Pagina)));
    // The old entry goes before the push: stesso reads tipo by reference, and the push moves tipo
    // away.
    std::erase_if(t, stesso);
    t.push_back(std::move(tipo));
}

void AzzeroTipiRigaMappa() { tipi().clear(); }

bool GestoreBloccoB5(const Risposta& r) {
    // The open page's kinds under the code awaited; other rows are left to the time-out.
    std::vector<const TipoRigaMappa*> miei;
    for (const TipoRigaMappa& t : tipi())
        if (t.Pagina == PaginaAttiva && std::ranges::find(t.Codici, CodiceAtteso) != t.Codici.end()) miei.push_back(&t);
    // Returning true here avoids a failed reply, and TimeOutReq has not been stopped yet.
    if (miei.empty()) return true;
    Principale().TimeOutReq.SetEnabled(false);
    const auto byte = r.Leggo(3);
    // With no 0xB5 read in flight rigaAttesa gives -1, which no byte equals, so the reply fails.
    if (!byte || int(*byte) != rigaAttesa()) return false;
    // Row byte 0x73 gives kind 0x70 and row 3.
    const uint8_t tipo = *byte & 0xF0;
    const int riga = *byte & 0x0F;
    for (const TipoRigaMappa* t : miei) {
        if (t->Tipo != tipo) continue;
        if (!t->Decodifico || !t->Decodifico(r, riga)) return false;
        if (t->Dopo) t->Dopo();
        return true;
    }
    return false;
}

}  // namespace cadrix
