// The windows that upper libraries build, by name. A window's entry is its
// interface: how it is opened, its page id and its row of the reply time-out,
// and what the lower layers call on it — the request codes it owns with its
// write-acknowledgement and refusal rows, its block handlers and live record
// while it is open, and the continuation of its flow once the link is up.
// The lower layers never name a window: they ask for "the page that owns
// this code" or "the open page". Navigation opens a window through its entry.
//
// Registration is loud: an entry registered twice while the modules register
// is reported (Doppioni, and a warning in the program's log).
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "base/IdPagina.h"
#include "link/Gestori.h"

namespace cadrix {

// What a row did with a reply: not its reply, done, or failed (the reply
// handler's trap follows: CodiceAtteso restored, the 200 ms time-out).
enum class EsitoRiga { Ignorata, Fatta, Errore };

// A final refusal (7F): its reason text and whether it was 0x80, service not
// supported.
struct RifiutoRichiesta {
    QString Motivo;
    bool ServizioNonSupportato = false;
};

// Request codes Da..A, both included.
struct IntervalloCodici {
    int16_t Da = 0;
    int16_t A = 0;
};

// A block handler. False when the reply could not be used (shorter than the
// fields it reads, a file error): the decoder then fails the reply, so that
// CodiceAtteso gets back its value at entry and TimeOutReq fires 200 ms later.
using GestoreBlocco = bool (*)(const Risposta& risposta);

struct VoceFinestra {
    std::function<void()> Apri{};     // loads and shows the window (not modal)
    RigaTimeOut TimeOut = nullptr;       // run when PaginaAttiva is Pagina
    IdPagina Pagina = IdPagina::Menu;    // its PaginaAttiva id; Menu none

    // ---- Under the request codes it owns ----
    std::vector<IntervalloCodici> Codici{};
    // The acknowledgement 0x7B of a write with local identifier `lid` while
    // CodiceAtteso is `codice`.
    std::function<EsitoRiga(uint8_t lid, int16_t codice)> Scrittura{};
    // A final refusal under `codice`, once the shared restore has run: the
    // page back in a usable state.
    std::function<void(int16_t codice, const RifiutoRichiesta& rifiuto)> Rifiuto{};
    // Messages and progress of a flow running under one of its codes.
    std::function<void(const QString& testo)> Messaggio{};   // the page's first message line
    std::function<void(const QString& testo)> Messaggio1{};  // its second message line
    // Its progress bar gets the maximum; with `mostra` also visible, enabled and at 0, else hidden.
    std::function<void(int16_t massimo, bool mostra)> Barra{};
    std::function<void(int16_t valore)> ValoreBarra{};

    // ---- While it is the open page ----
    // It polls the identification itself: a session start or an identification
    // does not go on with a flow (ProseguoSessione; an exit waiting for the
    // link goes on), nor does an unknown ECU bring the menu back.
    bool InterrogaIdentificazione = false;
    // A final refusal with nothing awaited shows the shared refusal line
    // (SEGNALAZIONE_51) in place of its reason.
    bool RifiutoSenzaCodiceGenerico = false;
    // A refusal under a code no page owns.
    std::function<void(int16_t codice, const RifiutoRichiesta& rifiuto)> RifiutoAltroCodice{};
    // The session is up (again): the page's flow goes on.
    std::function<void()> Prosecuzione{};
    // Changes of the technician's not yet written (held until the page's
    // exit): a new link does not read the page again over them.
    std::function<bool()> Modificata{};
    // Its own block handlers, by local identifier; used before the shared ones.
    std::vector<std::pair<uint8_t, GestoreBlocco>> Blocchi{};
    // A live record (0x61 0x20, 0x37, 0xA1, 0xA3, 0xA4, 0xA6, 0xA8, 0xA9,
    // 0xC7), the reply time-out already stopped: the page decodes it. False
    // fails the reply (the handler's trap).
    std::function<bool(const Risposta& risposta)> RecordLive{};
    // The ECU status words (0x61 0xA7 / 0xCE) once the shared decoder has
    // stored them and shown the diagnosis indicator: the page's own step,
    // which releases the scheduler or fails the reply
    // (FallimentoRisposta(codiceIngresso)) itself.
    std::function<void(const Risposta& risposta, int16_t codiceIngresso)> StatoCentralina{};

    // ---- Whatever page is open ----
    // A block the shared decoders stored, by local identifier: the page's
    // own step after it (each entry checks its own conditions).
    std::vector<std::pair<uint8_t, std::function<void()>>> DopoBlocco{};

    // ---- Live data and diagnostics ----
    // Whatever page is open: the security step of a write sequence refused
    // (7F 27 under the seed or key of that sequence), the sequence already
    // emptied and the scheduler released: the page that started it usable
    // again (each entry checks its own conditions).
    std::function<void()> AccessoRifiutato{};

    // ---- Programming and download flows (group pp) ----
    // A positive reply (0x51 ECU reset, 0x73 routine results) under one of
    // its codes, once the shared handler has checked it: the page's row;
    // Ignorata leaves it to the shared rows.
    std::function<EsitoRiga(const Risposta& risposta, int16_t codice)> RispostaPositiva{};
    // A check result other than 0x00 under one of its codes: true when the
    // page restored itself, with no final refusal after it.
    std::function<bool(int16_t codice)> ControlloRifiutato{};
    // The memory read under one of its codes is complete (the image in place).
    std::function<void(int16_t codice)> FineLettura{};
    // The reply time-out under one of its codes, whatever page is open.
    RigaTimeOut TimeOutCodici = nullptr;
    // While it is the open page: a final refusal with nothing awaited.
    std::function<void(const RifiutoRichiesta& rifiuto)> RifiutoSenzaCodice{};
    // Opened over the disabled menu by a menu key or a closing page, with the
    // menu function and option it goes on with once it is done.
    std::function<void(const QString& funzione, const QString& opzione)> ApriDaMenu{};
    // Opened as a guided step (shown again when still loaded); PreparoPasso
    // first loads it afresh, prepared from the path an earlier step left.
    std::function<void()> ApriPasso{};
    std::function<void(const QString& percorso)> PreparoPasso{};

    // ---- Hooks of the calibration pages ----
    // While it is the open page: the acknowledgement 0x7B of a write under a
    // code it does not own, when that code's owner did not take it; before
    // the shared rows.
    std::function<EsitoRiga(uint8_t lid, int16_t codice)> ScritturaAltroCodice{};
    // While it is the open page: the status reply 0xA7 read by the page in
    // place of the shared words (left as they are), before the diagnosis
    // indicator. False fails the reply (the handler's trap).
    std::function<bool(const Risposta& risposta)> LetturaParoleStato{};
};

// A window's identity: its name, its page id and its place in the main menu
// (its texts are in the section of its name, the ECU information's in
// kSezioneVisInf of diagnostics/ElencoErrori.h). The program's table of them (app/TabellaFinestre.h)
// is handed over before the modules register; the lower layers and the shell
// find a window by its page id or its menu place through it.
struct IdentitaFinestra {
    const char* Nome = nullptr;
    IdPagina Pagina = IdPagina::Menu;  // Menu: no page id of its own
    int16_t Funzione = -1;             // its menu function (kProgrammazione..kUtilita); -1 none
    int16_t Opzione = -1;              // its option of that function; -1 none
};

// The table of the windows' identities (kept by AzzeroRegistroFinestre).
void RegistroTabellaFinestre(std::span<const IdentitaFinestra> tabella);
std::span<const IdentitaFinestra> TabellaFinestre();
// The row of window `nome` (any case); nullptr when the table has none.
const IdentitaFinestra* IdentitaDi(const QString& nome);
// The window the menu opens at (funzione, opzione); empty when none.
QString FinestraDelMenu(int16_t funzione, int16_t opzione);
// The window whose page id is `pagina`; empty for the menu or none.
QString FinestraDellaPagina(IdPagina pagina);

// Registers the entry of window `nome` (any case). An entry with no page id
// takes the one of its row of the table. While the modules register, a
// window registered twice, a page id another window has or its row does not
// have, and codes another window owns are reported; the later entry is kept.
void RegistroFinestra(const QString& nome, VoceFinestra voce);
// Replaces (or adds) an entry at any time, without a report (tests); its page
// id as RegistroFinestra takes it.
void SostituiscoFinestra(const QString& nome, VoceFinestra voce);
// The entry of window `nome`, nullptr when none is registered.
const VoceFinestra* FinestraRegistrata(const QString& nome);
// The entry whose codes hold `codice`; nullptr when none.
const VoceFinestra* PaginaDelCodice(int16_t codice);
// The entry whose page id is PaginaAttiva; nullptr for the menu or none.
const VoceFinestra* PaginaAperta();
// The time-out row of the window whose page id is `pagina`; nullptr when none.
RigaTimeOut RigaTimeOutPagina(IdPagina pagina);
// The open page polls the identification itself (InterrogaIdentificazione).
bool PaginaInterrogaIdentificazione();
// The open page holds changes not yet written (Modificata).
bool PaginaApertaModificata();
// Every entry's DopoBlocco step for identifier `lid`, in name order.
void DopoBlocco(uint8_t lid);
// Every entry by name (upper case), in name order.
std::vector<std::pair<QString, const VoceFinestra*>> FinestreRegistrate();
// Drops every entry (tests).
void AzzeroRegistroFinestre();

// The modules' registration: between the two calls a second fill of an entry
// or a service slot is a double (Doppioni); outside them a fill replaces.
void InizioRegistrazione();
void FineRegistrazione();
bool RegistrazioneInCorso();
// Notes a double fill: logged, and kept for Doppioni.
void SegnaloDoppione(const QString& cosa);
// The doubles of the last registration.
const QStringList& Doppioni();

}  // namespace cadrix
