/*
 * Fills TabellaCanali, the shared table of live-data channel descriptors, from a constant table
 * with one row per defined channel. CostruiscoTabellaCanali walks the rows, takes each name and
 * unit from the language file, a fixed text or blanks, resolves the flags that depend on the
 * edition and copies the other fields unchanged. The language and FlagEdizione must be set before
 * the call, and a later change of either reaches the table only through another call.
 */
#include "base/TabellaCanali.h"

#include "base/Colori.h"
#include "base/Lingua.h"
#include "base/Stato.h"

namespace cadrix {

namespace {

// Red goes in the low byte, as the descriptor's Colore holds it: Rgb(255, 128, 0) gives 255 +
// 32768 + 0 = 33023. Each part must stay within 0 to 255, or it spills into the next one.
constexpr int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// How a row gets its name: from the language file (key.NOME / key.UM), a fixed
// text the same in every language, or twenty blanks.
enum class Testo { Chiave, Fisso, Vuoto };
// Chartable / showable: fixed, or following the NRK edition flag.
enum class Flag { No, Si, NRK };

// The rows are filled by position, so a field added or moved here must move in every row of kRighe
// too. The channel number indexes TabellaCanali without a range check and must stay within 0 to
// 52.
struct RigaCanale {
    int canale;
    Testo testo;
    const char* nome;  // the language key without ".NOME", or the fixed name
    uint8_t numByte;
    const char* formato;
    double minimo;
    double massimo;
    uint8_t scalaFissa;
    int16_t lineeGriglia;
    int32_t colore;
    uint8_t stileA;
    uint8_t stileB;
    int16_t stileC;
    int16_t stileD;
    uint8_t asseTitolo;
    Flag graficabile;
    Flag visualizzabile;
};

// Short names for the values that fill these columns in most rows; the others, such as Flag::NRK
// in row 47, are written out.
constexpr Testo K = Testo::Chiave;
constexpr Flag N = Flag::No;
constexpr Flag S = Flag::Si;

// Rows 38, 39 and 41 to 44 are not defined and keep their start values.
constexpr RigaCanale kRighe[] = {
    {0, K, "P1", 2, "#0", 0, 4000, 0, 9, Rgb(0, 0, 128), 1, 1, 0, 1, 0, S, S},
    {1, K, "MAP", 2, "#0", 0, 4000, 0, 9, Rgb(255, 0, 255), 1, 1, 0, 1, 0, S, S},
    {2, K, "TEMPGAS", 2, "#0.0", -40, 130, 0, 18, Rgb(0, 0, 255), 3, 1, 0, 1, 0, S, S},
    {3, K, "LIVELLOGAS", 2, "#0", 0, 1000, 0, 11, Rgb(0, 255, 0), 1, 1, 0, 1, 0, S, S},
    {4, K, "Lambda1", 2, "#0", 0, 5000, 0, 11, Rgb(255, 0, 0), 1, 1, 0, 1, 0, S, S},
    {5, K, "Lambda2", 2, "#0", 0, 5000, 0, 11, Rgb(255, 0, 0), 1, 1, 1, 1, 0, S, S},
    {6, K, "GIRI", 2, "#0", 0, 7000, 0, 11, Rgb(0, 0, 0), 1, 2, 0, 1, 0, S, S},
    {7, K, "TONINJB", 2, "#0.00", 0, 24, 1, 9, Rgb(255, 128, 0), 1, 1, 0, 1, 0, S, S},
    {8, K, "TONINJG", 2, "#0.00", 0, 24, 1, 9, Rgb(0, 128, 0), 1, 1, 0, 1, 0, S, S},
    {9, K, "VBATT", 2, "#0", 0, 20000, 1, 7, Rgb(243, 255, 0), 1, 1, 0, 1, 0, S, S},
    {10, K, "IX", 2, "#0", 0, 16, 1, 16, kBianco, 1, 1, 0, 1, 0, N, N},
    {11, K, "IY", 2, "#0", 0, 16, 1, 16, kBianco, 1, 1, 0, 1, 0, N, N},
    {12, K, "ALIMSENS", 2, "#0", 0, 6000, 1, 11, Rgb(255, 255, 0), 1, 1, 0, 1, 0, S, S},
    {13, K, "ABILSENS", 2, "#0", 0, 255, 1, 7, kBianco, 1, 1, 0, 1, 0, N, N},
    {14, K, "QB", 2, "#0", 0, 1024, 0, 9, Rgb(128, 128, 128), 1, 1, 0, 1, 0, S, S},
    {15, K, "DELTAQBRPMSTIMA", 2, "#0", 0, 200, 1, 11, kBianco, 1, 1, 0, 1, 0, N, N},
    {16, K, "CORREZPERC", 2, "#0", -100, 100, 1, 11, Rgb(88, 88, 88), 1, 1, 0, 1, 0, S, S},
    {17, K, "QIST", 2, "#0.000", -2147483648.0, 2147483647.0, 1, 10, kBianco, 1, 1, 0, 1, 0, N, N},
    {18, K, "LAMBDAIN", 2, "#0", 0, 100, 1, 10, Rgb(255, 0, 0), 1, 1, 0, 1, 0, N, N},
    {19, K, "LAMBDAOUT", 2, "#0", 0, 100, 1, 10, Rgb(0, 0, 0), 1, 1, 0, 1, 0, N, N},
    {20, K, "PRESSBENZSTIMATA", 2, "#0", 2000, 5000, 1, 10, Rgb(255, 128, 128), 1, 1, 0, 1, 0, S, S},
    {21, K, "STATOCOM", 1, "#0", 0, 100, 1, 10, kBianco, 1, 1, 0, 1, 0, N, S},
    {22, K, "STATOALIM", 1, "#0", 0, 200, 0, 10, Rgb(94, 0, 94), 1, 2, 0, 1, 0, S, S},
    {23, K, "TEMPERATURAH2O", 2, "#0.0", 0, 100, 0, 11, Rgb(0, 255, 255), 1, 1, 0, 1, 0, S, S},
    // The unit comes from STATOAUTOMAPPA.UM, which the language files leave empty.
    {24, K, "STATOAUTOMAPPA", 1, "#0", 0, 255, 1, 10, kBianco, 1, 1, 0, 1, 0, N, N},
    {25, K, "DELTAP", 2, "#0", 0, 4000, 0, 10, Rgb(0, 0, 255), 1, 1, 0, 1, 0, S, S},
    {26, K, "DELTAPTOT", 2, "#0", 0, 4000, 0, 10, Rgb(88, 88, 88), 1, 1, 0, 1, 0, S, S},
    {27, K, "PRESSBENZINA", 2, "#0", 2000, 5000, 0, 10, Rgb(128, 0, 0), 1, 1, 0, 1, 0, S, S},
    {28, K, "DCINJB", 2, "#0.0", 0, 150, 1, 7, Rgb(255, 128, 0), 3, 1, 0, 1, 0, S, S},
    {29, K, "DCINJG", 2, "#0.0", 0, 150, 1, 7, Rgb(0, 128, 0), 3, 1, 0, 1, 0, S, S},
    {30, K, "ANTICIPIATT", 1, "#0", 0, 255, 1, 10, kBianco, 1, 1, 0, 1, 0, N, N},
    {31, K, "DELTAPORTATA", 2, "#0", -100, 100, 1, 11, Rgb(178, 0, 255), 1, 1, 0, 1, 0, S, S},
    {32, K, "TIPO_IMP", 1, "#0", 0, 16, 1, 16, kBianco, 1, 1, 0, 1, 0, N, N},
    {33, Testo::Vuoto, nullptr, 2, "#0", -2147483648.0, 2147483647.0, 1, 10, kBianco, 1, 1, 0, 1, 0, N, N},
    {34, Testo::Vuoto, nullptr, 2, "#0", 0, 100, 1, 10, kBianco, 1, 1, 0, 1, 0, N, N},
    {35, K, "STATOTRANSITORI", 1, "#0", 0, 255, 1, 10, kBianco, 1, 1, 0, 1, 0, N, S},
    {36, K, "NUMEROCILINDRI", 1, "#0", 0, 10, 1, 10, kBianco, 1, 1, 0, 1, 0, N, N},
    {37, K, "STATOMODULAR", 1, "#0", 0, 10, 1, 10, kBianco, 1, 1, 0, 1, 0, N, N},
    {40, Testo::Vuoto, nullptr, 2, "#0", 0, 4000, 0, 9, kBianco, 1, 1, 0, 1, 0, N, N},
    {45, K, "DELTAPRESSIONE", 2, "#0", 0, 4000, 0, 11, kBianco, 1, 1, 0, 1, 0, N, N},
    {46, Testo::Fisso, "STATO INIETTORI", 1, "#0", 0, 10, 1, 10, kBianco, 1, 1, 0, 1, 0, N, N},
    {47, K, "LIBERO2BYTES", 2, "#0", 0, 10, 0, 10, Rgb(90, 150, 255), 1, 1, 0, 1, 0, Flag::NRK, Flag::NRK},
    {48, K, "LIBERO_1BYTES", 1, "#0", 0, 10, 1, 10, kBianco, 1, 1, 0, 1, 0, N, N},
    // The time axis of the live charts: 0 to 30 s, a tick every 5 s; not sent by the ECU.
    {49, K, "CAMPIONI", 0, "#0", 0, 30, 1, 7, kBianco, 1, 1, 0, 1, 0, N, S},
    {50, K, "TONVSR", 2, "#0.00", 0, 24, 1, 9, Rgb(0, 128, 0), 1, 1, 0, 1, 0, N, N},
    {51, Testo::Fisso, "Num.Quanti", 2, "#0", 0, 65535, 1, 9, Rgb(0, 128, 0), 1, 1, 0, 1, 0, N, N},
    {52, Testo::Fisso, "Benzina Accumulata", 2, "#0", 0, 65535, 1, 9, Rgb(0, 128, 0), 1, 1, 0, 1, 0, N, N},
};

// Turns a row's flag into the bool the descriptor stores. The NRK case reads the edition at the
// moment of the call, so channel 47 keeps the answer of the last build.
bool ValoreFlag(Flag f) {
    switch (f) {
        case Flag::Si: return true;
        case Flag::NRK: return FlagEdizione.EdizioneNRK;
        // Leaves the switch for the false below, which also answers for a value outside the enum.
        case Flag::No: break;
    }
    return false;
}

// Joins the two parts into one key of section PAR_CANALI: "P1" and ".NOME" look up "P1.NOME". A
// missing key gives the empty text, with no error to the caller.
QString TestoCanale(const char* chiave, const char* suffisso) {
    return LeggoTestoLingua(QStringLiteral("PAR_CANALI"), QLatin1String(chiave) + QLatin1String(suffisso),
                            QStringLiteral(".LSR"));
}

}  // namespace

// Cuts a long text to twenty characters, then pads a short one: "STATO INIETTORI" has 15 and gets
// five blanks, an empty text becomes twenty. The cut is needed because leftJustified by default
// returns a longer text whole.
QString NomeCanaleFisso(const QString& testo) {
    return testo.left(kLunghezzaNomeCanale).leftJustified(kLunghezzaNomeCanale, QLatin1Char(' '));
}

// Assigns every field of each descriptor that has a row, so a repeated call leaves nothing of the
// earlier language or edition in those channels.
void CostruiscoTabellaCanali() {
    for (const RigaCanale& r : kRighe) {
        // The row's own number picks the descriptor, not its place in kRighe: the row after
        // channel 37 is the 39th, yet it fills TabellaCanali[40].
        DescrittoreCanale& d = TabellaCanali[r.canale];
        switch (r.testo) {
            case Testo::Chiave:
                // With the key missing from the language file the name is twenty blanks, so its
                // length still holds.
                d.Nome = NomeCanaleFisso(TestoCanale(r.nome, ".NOME"));
                d.Unita = TestoCanale(r.nome, ".UM");
                break;
            case Testo::Fisso:
                d.Nome = NomeCanaleFisso(QString::fromUtf8(r.nome));
                // Fixed and blank rows have no unit; clearing it drops whatever the descriptor
                // held before.
                d.Unita.clear();
                break;
            case Testo::Vuoto:
                d.Nome = NomeCanaleFisso(QString());
                d.Unita.clear();
                break;
        }
        d.AsseTitolo = r.asseTitolo;
        d.ScalaFissa = r.scalaFissa;
        d.Minimo = r.minimo;
        d.Massimo = r.massimo;
        d.Colore = r.colore;
        d.StileA = r.stileA;
        d.StileB = r.stileB;
        d.StileC = r.stileC;
        d.StileD = r.stileD;
        // Both ends count: channel 7, from 0 to 24 with 9 lines, has one every 24 / 8 = 3.
        d.LineeGriglia = r.lineeGriglia;
        d.Graficabile = ValoreFlag(r.graficabile);
        d.Visualizzabile = ValoreFlag(r.visualizzabile);
        d.Formato = QString::fromLatin1(r.formato);
        d.NumByte = r.numByte;
    }
}

}  // namespace cadrix
