// The requested-PID lists, the record walk of 0x61 0xDF, the reads of 0xDE
// and 0xE0 and the two OBD writes.
#include <gtest/gtest.h>

#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "link/Stato.h"
#include "obd/ListePID.h"
#include "obd/RisposteOBD.h"
#include "obd/ValoriOBD.h"
#include "support/base/ProgramFolder.h"
#include "obd/Tabella.h"

namespace cadrix::test {
namespace {


// Seeds the global OBD tables and lists, calls the list builders, the reply decoders and the write
// commands, then compares the same globals. PreparoTabella sets which PIDs count as supported,
// Lista packs PIDs into the fixed array with its count, and Pid unpacks just the counted part for
// comparison. State carries over inside a test: a list read from one reply is what a later write
// sends, so the order of the calls matters.
ListaPID Lista(std::initializer_list<uint8_t> pid) {
    ListaPID l;
    for (uint8_t p : pid) l.PID[size_t(l.Numero++)] = p;
    return l;
}
std::vector<int> Pid(const ListaPID& l) { return std::vector<int>(l.PID.begin(), l.PID.begin() + l.Numero); }

class Liste : public ProgramFolderTest {};

TEST_F(Liste, TheShownListFollowsSlotOrderUpToTheMaximum) {
    PreparoTabella({0x04, 0x05, 0x0C, 0x0D, 0x0F, 0x22, 0x23});
    MassimoValoriOBD = 0;
    // The slot is marked as shown while the maximum is still 0, so the empty list below comes from
    // the maximum and not from a lack of marked slots.
    TabellaValoriOBD[9].Visualizzato = -1;
    AzzeroValoriOBD(0);
    EXPECT_EQ(PIDRichiestiVisualizzazione.Numero, 0);  // never loaded: nothing listed

    MassimoValoriOBD = 8;
    // The slots are marked out of order to prove that the list follows slot numbers. Slots 1 to 6,
    // 8 and 9 use up the maximum of 8, so slots 10 and 53 are left out.
    for (int s : {53, 2, 9, 1, 3, 4, 5, 6, 8, 10}) TabellaValoriOBD[size_t(s)].DaVisualizzare = -1;
    TabellaValoriOBD[13].DaVisualizzare = -1;  // an oxygen slot without its PID yet
    AzzeroValoriOBD(-1);
    EXPECT_EQ(Pid(PIDRichiestiProposti), (std::vector<int>{0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0B, 0x0C}));

    // The ECU's order decides the shown list; unsupported and slotless PIDs drop out.
    PIDRichiestiLetti = Lista({0x0C, 0x11, 0x22, 0x23, 0x05, 0x5F});
    // 0x22 and 0x23 share slot 7: four PIDs are listed and counted, but only slots 2, 7 and 9 end
    // up marked. That is why the rebuild from the slots further down gives three entries.
    ImpostoPIDVisualizzati();
    EXPECT_EQ(Pid(PIDRichiestiVisualizzazione), (std::vector<int>{0x0C, 0x22, 0x23, 0x05}));
    EXPECT_EQ(NumeroValoriOBDVisualizzati, 4);
    EXPECT_EQ(TabellaValoriOBD[7].Visualizzato, -1);
    AzzeroValoriOBD(0);
    EXPECT_EQ(Pid(PIDRichiestiVisualizzazione), (std::vector<int>{0x05, 0x00, 0x0C}));  // slot 7 holds no PID yet
}

TEST_F(Liste, TheConfiguringAndDefaultLists) {
    struct Caso {
        std::initializer_list<int> supportati;
        std::vector<int> attesi;
    };
    // 0x1D is only a substitute for 0x13: with both supported 0x13 wins, without 0x13 the list
    // ends in 0x1D. With none of the four supported there is no list.
    const Caso casi[] = {{{0x4F, 0x50, 0x13, 0x1D}, {0x4F, 0x50, 0x13}},
                         {{0x1D, 0x50}, {0x50, 0x1D}},
                         {{0x0C}, {}}};
    for (const Caso& c : casi) {
        PreparoTabella(c.supportati);
        // A known list goes in first, so the failing case can show that it is left untouched.
        PIDRichiestiVisualizzazione = Lista({0x0C});
        EXPECT_EQ(ListaPIDConfigurazione(), !c.attesi.empty());
        EXPECT_EQ(Pid(PIDRichiestiVisualizzazione), c.attesi.empty() ? std::vector<int>{0x0C} : c.attesi);
    }

    PreparoTabella({0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x14, 0x15, 0x1F,
                    0x21, 0x2C, 0x2D, 0x2E, 0x11});
    // With the default flag on the whole table, support and the limit of sixteen decide. The list
    // is full at 0x1F, which drops 0x21 and 0x2C to 0x2E; 0x11 is absent although flagged and
    // supported.
    for (RecordPID& e : TabellaPID) e.ReqDefault = -1;
    ParametriBloccoC0.OpzioniOLC0.Valore = 0x08;
    CostruiscoListaPIDPredefiniti();
    EXPECT_EQ(Pid(PIDRichiestiProposti), (std::vector<int>{0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                                                           0x0E, 0x0F, 0x10, 0x14, 0x15, 0x1F}));
    // Having 0x0F among the defaults turns on bit 0x02 and keeps the bit already there: 0x08
    // becomes 0x0A. Building again without it takes the bit off.
    EXPECT_EQ(ParametriBloccoC0.OpzioniOLC0.Valore, 0x0A);
    TabellaPID[0x0F].ReqDefault = 0;
    CostruiscoListaPIDPredefiniti();
    EXPECT_EQ(ParametriBloccoC0.OpzioniOLC0.Valore, 0x08);
}

TEST_F(Liste, TheRecordWalkTrapsMalformedRecords) {
    PreparoTabella({0x0C, 0x05});
    PIDRichiestiVisualizzazione = Lista({0x0C, 0x05});
    std::vector<int> visti;
    // The PID is noted before the data is judged, so a record whose decoding fails still appears
    // in the visited list.
    auto r = [&](uint8_t pid, const QByteArray& d) {
        visti.push_back(pid);
        return d.size() >= 1;
    };
    struct Caso {
        const char* risposta;
        bool valido, completo, tutti;
        std::vector<int> visti;
    };
    // A record takes 8 bytes, and its first byte L counts itself, the PID and the data. 04 0C 1A
    // F8 thus carries two data bytes, L = 2 carries none and L = 9 would need a ninth byte.
    const Caso casi[] = {
        {"61DF" "040C1AF800000000" "03057B0000000000" "03", true, true, true, {0x0C, 0x05}},
        {"61DF" "03057B0000000000" "040C1AF800000000", true, true, true, {0x05, 0x0C}},
        {"61DF" "040C1AF800000000" "030D7B0000000000", true, true, false, {0x0C, 0x0D}},
        {"61DF" "040C1AF800000000" "0005000000000000", true, false, false, {0x0C}},
        {"61DF" "040C1AF800000000", true, false, false, {0x0C}},             // a record wholly past the reply
        {"61DF", false, true, true, {}},                                      // no record at all
        {"61DF" "010C000000000000" "03057B0000000000", false, true, true, {}},  // L = 1
        {"61DF" "090C1AF800000000" "03057B0000000000", false, true, true, {}},  // data past its 8 bytes
        {"61DF" "040C1AF800000000" "0405", false, true, true, {0x0C}},        // data past the reply
        {"61DF" "020C000000000000", false, true, true, {0x0C}},               // the decoder fails
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.risposta);
        visti.clear();
        const EsitoRecordDF e = PercorroRecordDF(Risposta(H(c.risposta)), r);
        EXPECT_EQ(e.valido, c.valido);
        // The other two flags are compared only after a valid walk; in the invalid rows their
        // values are fillers.
        if (c.valido) {
            EXPECT_EQ(e.completo, c.completo);
            EXPECT_EQ(e.tutti, c.tutti);
        }
        EXPECT_EQ(visti, c.visti);
    }
}

TEST_F(Liste, TheReadsKeepSixteenPidsAndValidTypes) {
    // The count byte 0x14 announces 20 PIDs, numbered 1 to 20, so the sixteenth kept must be 16.
    QByteArray de = H("61DE14");
    for (int i = 1; i <= 20; ++i) de.append(char(i));
    MemorizzoPIDRichiesti(Risposta(de));
    EXPECT_EQ(PIDRichiestiLetti.Numero, 16);
    EXPECT_EQ(PIDRichiestiLetti.PID[15], 16);
    EXPECT_EQ(Pid(PIDRichiestiVisualizzazione), Pid(PIDRichiestiLetti));
    MemorizzoPIDRichiesti(Risposta(H("61DE00")));
    EXPECT_EQ(PIDRichiestiLetti.Numero, 0);
    // An empty reply also clears the stored PIDs, not just their count.
    EXPECT_EQ(PIDRichiestiVisualizzazione.PID[0], 0);

    struct Caso {
        const char* risposta;
        double tipo, modo;
    };
    // Type 7 is not accepted and reads as -1, and mode 2 reads as 0. The raw bytes 07 02 are kept
    // all the same for the write-back below.
    for (const Caso& c : {Caso{"61E01011", 16, 17}, {"61E00F01", 15, 1}, {"61E00000", 0, 0}, {"61E00702", -1, 0}}) {
        ASSERT_TRUE(DecodificoConfigurazioneOBD(Risposta(H(c.risposta))));
        EXPECT_EQ(TipoCollegamentoOBD.Valore, c.tipo);
        EXPECT_EQ(TipoCollegamentoOBD.ValoreLetto, c.tipo);
        EXPECT_EQ(ModoMemory6.Valore, c.modo);
        EXPECT_EQ(ModoMemory6.ValoreLetto, c.modo);
    }
    EXPECT_FALSE(DecodificoConfigurazioneOBD(Risposta(H("61E010"))));

    // The write-back sends the bytes as read: type 7 stays 07.
    TipoCollegamentoOBD.Valore = 16;
    // The values now differ from the bytes read, so the two sends can be told apart: first
    // argument 1 returns the bytes read, 0 sends the current values.
    ModoMemory6.Valore = 17;
    EXPECT_TRUE(MandoConfigurazioneOBD(1, 0, 1410, true));
    EXPECT_EQ(SequenzaScrittura.Messaggi[0], H("3BE00702"));
    EXPECT_TRUE(MandoConfigurazioneOBD(0, 0, 1410, true));
    EXPECT_EQ(SequenzaScrittura.Messaggi[0], H("3BE01011"));
    PIDRichiestiLetti = Lista({0x0C, 0x0D});
    MandoPIDRichiesti(1, 1, 1410, true);
    // The count is followed by sixteen PID places, so two PIDs need 14 zero bytes. The second
    // argument picks the place in the sequence, and -1 in the next code ends it.
    EXPECT_EQ(SequenzaScrittura.Messaggi[1], H("3BDE020C0D") + QByteArray(14, char(0)));
    EXPECT_EQ(SequenzaScrittura.Codici[1], 1410);
    EXPECT_EQ(SequenzaScrittura.Codici[2], -1);
    OBD_.ConfigurazioneE0Letta.clear();
    EXPECT_FALSE(MandoConfigurazioneOBD(1, 0, 1410, true));  // no good read: nothing to write back
}

}  // namespace
}  // namespace cadrix::test
