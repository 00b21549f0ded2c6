// The list of state records: each record registers itself where it is
// defined (CADRIX_RECORD_STATO beside `inline StatoX X_;`), so AzzeroStato
// and its test reach every record linked into the program.
#pragma once
#include <concepts>
#include <type_traits>
#include <vector>

namespace cadrix {

struct RecordStato {
    const char* Nome = "";
    void (*Azzero)() = nullptr;       // the record replaced by a fresh one
    bool (*Predefinito)() = nullptr;  // the record equals a fresh one (nullptr: no compare)
    void (*Prima)() = nullptr;        // run before any record is reset (closes handles)
    // Sets the record's descriptors (formats, widths, limits) again, values
    // untouched (ImpostoDescrittoriModelli); nullptr: it has none.
    void (*Descrittori)() = nullptr;
};

// Adds a record to the list; a name registered twice is kept once.
void RegistroRecordStato(const RecordStato& record);
// The records in the order they registered.
const std::vector<RecordStato>& RecordStatoRegistrati();

template <auto& R, void (*P)() = nullptr, void (*D)() = nullptr>
struct IscrizioneStato {
    using Tipo = std::remove_reference_t<decltype(R)>;
    explicit IscrizioneStato(const char* nome) {
        bool (*predefinito)() = nullptr;
        if constexpr (std::equality_comparable<Tipo>) predefinito = [] { return R == Tipo{}; };
        RegistroRecordStato({nome, [] { R = Tipo{}; }, predefinito, P, D});
    }
};

}  // namespace cadrix

// Registers record `r` (an inline variable defined just before).
#define CADRIX_RECORD_STATO(r) inline const ::cadrix::IscrizioneStato<r> Iscrizione_##r{#r}
// The same, with a function run before any record is reset.
#define CADRIX_RECORD_STATO_PRIMA(r, prima) \
    inline const ::cadrix::IscrizioneStato<r, prima> Iscrizione_##r{#r}
// The same, with the function that sets the record's descriptors.
#define CADRIX_RECORD_STATO_DESCRITTORI(r, descrittori) \
    inline const ::cadrix::IscrizioneStato<r, nullptr, descrittori> Iscrizione_##r{#r}
