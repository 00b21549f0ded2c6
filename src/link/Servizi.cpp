/*
 * Indexes the living service slots by address as they are constructed and destroyed, and lists
 * those of the single record.
 */
#include "link/Servizi.h"

#include <map>

namespace cadrix {

namespace {
struct VoceSlot {
    const char* nome;
    bool (*pieno)(const void*);
};
// Built by the record's first slot at the latest, so it is destroyed after the record, whose slots
// still erase themselves here.
std::map<const void*, VoceSlot>& slot() {
    static std::map<const void*, VoceSlot> m;
    return m;
}
}  // namespace

void IscrivoSlot(const void* s, const char* nome, bool (*pieno)(const void*)) { slot()[s] = {nome, pieno}; }

void CancelloSlot(const void* s) { slot().erase(s); }

RecordServizi& Servizi() {
    static RecordServizi servizi;
    return servizi;
}

std::vector<StatoSlot> SlotServizi() {
    const auto* inizio = reinterpret_cast<const char*>(&Servizi());
    const auto* fine = inizio + sizeof(RecordServizi);
    std::vector<StatoSlot> e;
    for (const auto& [s, v] : slot()) {
        const auto* p = static_cast<const char*>(s);
        // Copies of a slot held elsewhere are in the map too.
        if (p >= inizio && p < fine) e.push_back({v.nome, v.pieno(s)});
    }
    return e;
}

}  // namespace cadrix
