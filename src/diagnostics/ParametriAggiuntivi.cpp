/*
 * Fills the built-in side of the diagnostic model: the content of the additional parameters, and
 * the list of them that belongs to each code. The two functions write to separate tables, linked
 * by the parameter numbers stored in P_Agg, which index TabellaParametriAggiuntivi. Both can be
 * run again, because they overwrite what they set.
 */
#include "diagnostics/ParametriAggiuntivi.h"

#include "base/Lingua.h"
#include "diagnostics/TabellaCodici.h"

#include <initializer_list>

namespace cadrix {
namespace {

struct AggiuntivoIncorporato {
    bool Abilitato;
    double Default[kCombustibili];
    double Min;
    double Max;
};

// One value for each of the four fuel indexes. It must match kCombustibili: with more fuels, the
// missing defaults would silently become 0.
#define TUTTI(v) {v, v, v, v}
// The zeros here never reach the table, because the loader copies numbers only for enabled
// entries.
constexpr AggiuntivoIncorporato kNo{false, TUTTI(0), 0, 0};

// Entries 0..34; disabled parameters carry no values.
const AggiuntivoIncorporato kAggiuntivi[kParametriAggiuntivi + 1] = {
    kNo,                                   // 0: never a parameter
    {true, TUTTI(750), 0, 1000},           // 1
    kNo, kNo, kNo,                         // 2-4
    {true, TUTTI(30), -50, 200},           // 5
    kNo, kNo, kNo, kNo, kNo, kNo, kNo,     // 6-12
    {true, TUTTI(9830), 0, 10000},         // 13
    {true, TUTTI(0), 0, 10000},            // 14
    {true, TUTTI(9000), 0, 10000},         // 15
    kNo, kNo, kNo,                         // 16-18
    {true, TUTTI(0), 0, 10000},            // 19
    {true, {2200, 3700, 2200, 2200}, 0, 10000},  // 20
    {true, TUTTI(2000), 0, 10000},         // 21
    {true, TUTTI(3000), 0, 10000},         // 22
    {true, TUTTI(200), 0, 1000},           // 23
    {true, TUTTI(200), 0, 1000},           // 24
    {true, TUTTI(20), 0, 60},              // 25
    {true, TUTTI(3), 0, 1000},             // 26
    {true, TUTTI(160), 0, 255},            // 27
    {true, TUTTI(20), 0, 60},              // 28
    {true, TUTTI(3), 0, 1000},             // 29
    {true, TUTTI(144), 0, 255},            // 30
    {true, TUTTI(0), 0, 50},               // 31
    {true, TUTTI(30), 0, 50},              // 32
    {true, TUTTI(100), 0, 10000},          // 33
    {true, TUTTI(2000), 0, 10000},         // 34
};
#undef TUTTI

constexpr int kParametroAssociato = 24;  // the one listed with its code without the database

// Built-in lists; every code not named here has none.
struct ListaCodice {
    const char* Codice;
    std::initializer_list<int16_t> Parametri;
};

}  // namespace

// Has no failing path. Entry 0 gets only its two flags, so its name, unit and image record stay
// untouched. The record is 896 + n, so parameter 1 has 897 and 34 has 930, while 31 has 928 and 32
// has 927.
bool CaricoTestiParametriAggiuntivi() {
    const QString dsr = QString::fromLatin1(kTestiDiagnosi);
    for (int n = 0; n <= kParametriAggiuntivi; ++n) {
        RecordParametroAggiuntivo& p = TabellaParametriAggiuntivi[n];
        const AggiuntivoIncorporato& b = kAggiuntivi[n];
        p.Abilitato = b.Abilitato;
        p.AssociatoCodice = n == kParametroAssociato;
        if (n >= 1) {
            const QString sezione = QStringLiteral("AGGIUNTIVI_") + QString::number(n);
            p.Nome = TestoFisso(LeggoTestoLingua(sezione, QStringLiteral("NOME"), dsr), 40);
            p.Unita = TestoFisso(LeggoTestoLingua(sezione, QStringLiteral("U_MIS"), dsr), 8);
        }
        // The single minimum and maximum are repeated for each fuel; only the default can vary, as
        // in parameter 20, with 3700 for fuel index 1 and 2200 for the others.
        if (b.Abilitato) {
            for (int c = 0; c < kCombustibili; ++c) {
                p.ValoreDefault[c] = b.Default[c];
                p.ValoreMin[c] = b.Min;
                p.ValoreMax[c] = b.Max;
            }
        }
        // 31 and 32 are crossed in the image.
        if (n >= 1) p.RecordImmagine = int16_t(n == 31 ? 928 : n == 32 ? 927 : 896 + n);
    }
    return true;
}

bool ImpostoAggiuntiviCodici() {
    // The order in a list is the slot order: P1263 gets 23 in slot 0, 22 in slot 1 and -1 in slots
    // 2 to 4.
    const ListaCodice liste[] = {
        {"P1105", {1, 19, 20}}, {"P1115", {5}},     {"P1173", {24}},    {"P1180", {5}},
        {"P1190", {19, 20}},    {"P1191", {19, 20}},
        {"P1263", {23, 22}}, {"P1266", {23, 22}},
        {"P1269", {23, 22}}, {"P1272", {23, 22}},
        {"P1275", {23, 22}}, {"P1278", {23, 22}},
        {"P1281", {23, 22}}, {"P1284", {23, 22}},
    };
    // Clearing comes first because slots start at 0, not -1, and a shorter list would otherwise
    // leave old numbers behind it.
    for (RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) r.P_Agg.fill(-1);
    for (const ListaCodice& l : liste) {
        const int k = IndiceCodice(QLatin1String(l.Codice));
        // Stops at the first code not found; lists already written stay in place and the remaining
        // codes keep -1.
        if (k < 0) return false;
        int s = 0;
        // The slot index is not checked, so a list may hold at most kSlotAggiuntiviCodice numbers.
        for (int16_t n : l.Parametri) TabellaCodiciDiagnosi[k].P_Agg[s++] = n;
    }
    return true;
}

}  // namespace cadrix
