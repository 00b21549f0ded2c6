/*
 * Keeps the registered window entries in a map keyed by upper-case name, next to a borrowed table
 * of window identities. Registration completes an entry from its table row, reports clashes while
 * the modules register, and then stores it. The lookups by code or page scan the map in name order
 * and return the first match, so a clash is settled by name. The pointers they return lead into
 * the map itself.
 */
#include "link/Registro.h"

#include "base/Stato.h"
#include "link/Scheduler.h"

#include <QDebug>
#include <algorithm>
#include <map>

namespace cadrix {
namespace {

// Built on first use, so it exists whenever the first entry arrives. Adding other entries leaves
// pointers to stored ones valid; replacing an entry changes what its pointer shows.
std::map<QString, VoceFinestra>& voci() {
    static std::map<QString, VoceFinestra> m;
    return m;
}

struct Registrazione {
    bool inCorso = false;
    QStringList doppioni;
};
Registrazione& registrazione() {
    static Registrazione r;
    return r;
}

// Whether two ranges share a code.
bool sovrapposti(const IntervalloCodici& a, const IntervalloCodici& b) { return a.Da <= b.A && b.Da <= a.A; }

// Both ends count, so a range with Da equal to A holds one code; an entry without ranges owns
// none.
bool contiene(const VoceFinestra& v, int16_t codice) {
    for (const IntervalloCodici& i : v.Codici)
        if (codice >= i.Da && codice <= i.A) return true;
    return false;
}

// A span does not own its rows: the array handed over must outlive every lookup.
std::span<const IdentitaFinestra>& tabella() {
    static std::span<const IdentitaFinestra> t;
    return t;
}

}  // namespace

void RegistroTabellaFinestre(std::span<const IdentitaFinestra> t) { tabella() = t; }

std::span<const IdentitaFinestra> TabellaFinestre() { return tabella(); }

const IdentitaFinestra* IdentitaDi(const QString& nome) {
    for (const IdentitaFinestra& r : tabella())
        if (nome.compare(QLatin1String(r.Nome), Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

QString FinestraDelMenu(int16_t funzione, int16_t opzione) {
    for (const IdentitaFinestra& r : tabella())
        if (r.Funzione == funzione && r.Opzione == opzione) return QLatin1String(r.Nome);
    return {};
}

QString FinestraDellaPagina(IdPagina pagina) {
    // Menu also marks rows without a page id of their own, so searching for it would return an
    // unrelated window.
    if (pagina == IdPagina::Menu) return {};
    for (const IdentitaFinestra& r : tabella())
        if (r.Pagina == pagina) return QLatin1String(r.Nome);
    return {};
}

namespace {

// An entry with no page id takes its row's; the row, nullptr when none.
const IdentitaFinestra* paginaDallaRiga(const QString& nome, VoceFinestra& voce) {
    const IdentitaFinestra* riga = IdentitaDi(nome);
    // Only an unset id is filled in; a differing id set by the module stays, and RegistroFinestra
    // can report it.
    if (riga && voce.Pagina == IdPagina::Menu) voce.Pagina = riga->Pagina;
    return riga;
}

}  // namespace

void RegistroFinestra(const QString& nome, VoceFinestra voce) {
    const QString chiave = nome.toUpper();
    // Runs before the checks, so that an id taken from the row is also compared with those of the
    // other windows.
    const IdentitaFinestra* riga = paginaDallaRiga(nome, voce);
    if (RegistrazioneInCorso()) {
        if (riga && voce.Pagina != riga->Pagina)
            SegnaloDoppione(QStringLiteral("page id %1 of %2, its row has %3")
                                .arg(NumeroPagina(voce.Pagina))
                                .arg(nome)
                                .arg(NumeroPagina(riga->Pagina)));
        if (voci().count(chiave)) SegnaloDoppione(QStringLiteral("window ") + nome);
        for (const auto& [altro, v] : voci()) {
            if (altro == chiave) continue;
            // Entries still at Menu have no page id, so several of them may coexist without a
            // report.
            if (voce.Pagina != IdPagina::Menu && v.Pagina == voce.Pagina)
                SegnaloDoppione(
                    QStringLiteral("page id %1 of %2, also of %3").arg(NumeroPagina(voce.Pagina)).arg(nome, altro));
            // Inclusive ranges clash on a shared end: 10-20 and 20-30 overlap, since 10 <= 30 and
            // 20 <= 20.
            for (const IntervalloCodici& i : voce.Codici)
                if (std::ranges::any_of(v.Codici, [&](const IntervalloCodici& j) { return sovrapposti(i, j); }))
                    SegnaloDoppione(QStringLiteral("codes %1-%2 of %3, owned by %4").arg(i.Da).arg(i.A).arg(nome, altro));
        }
    }
    // Stored even after a report, and last, because the move empties the entry the checks read.
    voci()[chiave] = std::move(voce);
}

void SostituiscoFinestra(const QString& nome, VoceFinestra voce) {
    paginaDallaRiga(nome, voce);
    voci()[nome.toUpper()] = std::move(voce);
}

const VoceFinestra* FinestraRegistrata(const QString& nome) {
    const auto it = voci().find(nome.toUpper());
    return it == voci().end() ? nullptr : &it->second;
}

const VoceFinestra* PaginaDelCodice(int16_t codice) {
    for (const auto& [nome, v] : voci())
        if (contiene(v, codice)) return &v;
    return nullptr;
}

const VoceFinestra* PaginaAperta() {
    if (PaginaAttiva == IdPagina::Menu) return nullptr;
    for (const auto& [nome, v] : voci())
        if (v.Pagina == PaginaAttiva) return &v;
    return nullptr;
}

RigaTimeOut RigaTimeOutPagina(IdPagina pagina) {
    if (pagina == IdPagina::Menu) return nullptr;
    // Goes on past a matching entry that has no time-out row, whereas PaginaAperta stops at the
    // first match.
    for (const auto& [nome, v] : voci())
        if (v.Pagina == pagina && v.TimeOut) return v.TimeOut;
    return nullptr;
}

bool PaginaInterrogaIdentificazione() {
    const VoceFinestra* v = PaginaAperta();
    return v && v->InterrogaIdentificazione;
}

bool PaginaApertaModificata() {
    // An exit waiting for the link, or one the ECU did not take, writes what
    // the page shows: nothing read over it.
    if (UscitaInAttesa() || UscitaMancata) return true;
    const VoceFinestra* v = PaginaAperta();
    // An entry without a Modificata hook counts as unmodified.
    return v && v->Modificata && v->Modificata();
}

void DopoBlocco(uint8_t lid) {
    // A step may register or replace entries: walk a copy of the steps.
    std::vector<std::function<void()>> passi;
    for (const auto& [nome, v] : voci())
        for (const auto& [id, passo] : v.DopoBlocco)
            if (id == lid && passo) passi.push_back(passo);
    // The steps run only after the walk over the map has ended. One registered by a running step
    // waits for the next block, and one replaced meanwhile still runs from its copy.
    for (const auto& p : passi) p();
}

std::vector<std::pair<QString, const VoceFinestra*>> FinestreRegistrate() {
    std::vector<std::pair<QString, const VoceFinestra*>> e;
    for (const auto& [nome, v] : voci()) e.emplace_back(nome, &v);
    return e;
}

// Pointers obtained earlier from the lookups dangle after this; the identity table and the noted
// doubles stay.
void AzzeroRegistroFinestre() { voci().clear(); }

void InizioRegistrazione() {
    registrazione().inCorso = true;
    // Doubles remain readable after FineRegistrazione and are dropped only here, when the next
    // registration starts.
    registrazione().doppioni.clear();
}

void FineRegistrazione() { registrazione().inCorso = false; }

bool RegistrazioneInCorso() { return registrazione().inCorso; }

// Does not look at RegistrazioneInCorso itself; the caller decides whether a second fill counts as
// a double.
void SegnaloDoppione(const QString& cosa) {
    qWarning().noquote() << "registered twice:" << cosa;
    registrazione().doppioni.push_back(cosa);
}

// Refers to the live list, so a caller that needs it past the next InizioRegistrazione must copy
// it.
const QStringList& Doppioni() { return registrazione().doppioni; }

}  // namespace cadrix
