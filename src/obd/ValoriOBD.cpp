/*
 * Keeps the fixed description of the 54 OBD display slots and writes it into the shared
 * TabellaValoriOBD. AzzeroTabellaValoriOBD empties the records and gives each its default PID;
 * CaricoTestiPID then starts from the PID found in each record to look up texts and set the chart
 * attributes. The order matters, since a reset wipes the names and units again.
 * DecodificoPIDSupportati performs such a reset, so the texts have to be loaded after it.
 */
#include "obd/ValoriOBD.h"

#include "base/Lingua.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"

namespace cadrix {

namespace {

// PID 0 in a row means that the slot has no default: several PIDs can fill it, and which one is
// not known until one is chosen.
struct RigaSlot {
    uint8_t pid;
    const char* formato;
    uint8_t r, g, b;
    uint8_t stileA, stileB;
    bool graficabile;
    uint8_t asseTitolo;
};

// Slot by slot: default PID (0 none), format, colour, line codes, chartable, axis title.
constexpr RigaSlot kSlot[kSlotOBD] = {
    {0x03, "#0", 128, 0, 0, 1, 2, false, 0},        {0x04, "#0.0", 255, 128, 192, 1, 1, true, 0},
    {0x05, "#0", 0, 255, 255, 3, 1, true, 0},       {0x06, "#0.0", 128, 128, 64, 1, 2, true, 1},
    {0x07, "#0.0", 0, 128, 128, 1, 2, true, 1},     {0x08, "#0.0", 128, 128, 64, 1, 2, true, 1},
    {0x09, "#0.0", 0, 128, 128, 1, 2, true, 1},     {0x00, "#0", 255, 128, 64, 1, 3, true, 0},
    {0x0B, "#0", 255, 0, 255, 3, 1, true, 0},       {0x0C, "#0", 0, 0, 0, 3, 1, true, 0},
    {0x0D, "#0", 159, 0, 159, 1, 1, true, 0},       {0x0F, "#0", 0, 128, 255, 1, 1, true, 0},
    {0x10, "#0.00", 255, 0, 255, 3, 2, true, 0},    {0x00, "#0.000", 255, 0, 0, 3, 1, true, 0},
    {0x00, "#0.000", 128, 0, 0, 3, 1, true, 0},     {0x00, "#0.000", 255, 0, 0, 3, 1, true, 0},
    {0x00, "#0.000", 128, 0, 0, 3, 1, true, 0},     {0x00, "#0.000", 255, 0, 0, 3, 1, true, 0},
    {0x00, "#0.000", 128, 0, 0, 3, 1, true, 0},     {0x00, "#0.000", 255, 0, 0, 3, 1, true, 0},
    {0x00, "#0.000", 128, 0, 0, 3, 1, true, 0},     {0x00, "#0.000", 255, 0, 0, 3, 1, true, 0},
    {0x00, "#0.000", 128, 0, 0, 3, 1, true, 0},     {0x00, "#0.000", 255, 0, 0, 3, 1, true, 0},
    {0x00, "#0.000", 128, 0, 0, 3, 1, true, 0},     {0x33, "#0", 243, 255, 0, 3, 1, true, 0},
    {0x44, "#0.000", 128, 0, 0, 3, 1, true, 0},     {0x0E, "#0.0", 0, 0, 0, 3, 1, true, 0},
    {0x1F, "#0", 0, 0, 0, 3, 1, true, 0},           {0x21, "#0", 0, 0, 0, 3, 1, true, 0},
    {0x2C, "#0.0", 255, 128, 64, 3, 1, true, 0},    {0x2D, "#0.0", 159, 0, 159, 3, 1, true, 0},
    {0x2E, "#0.0", 128, 128, 64, 3, 1, true, 0},    {0x2F, "#0.0", 0, 0, 0, 3, 1, true, 0},
    {0x30, "#0", 0, 0, 0, 3, 1, true, 0},           {0x31, "#0", 0, 0, 0, 3, 1, true, 0},
    {0x32, "#0.0", 0, 0, 0, 3, 1, true, 0},         {0x3C, "#0", 255, 128, 0, 1, 2, true, 0},
    {0x3D, "#0", 255, 128, 0, 1, 2, true, 0},       {0x3E, "#0", 255, 128, 0, 3, 2, true, 0},
    {0x3F, "#0", 255, 128, 0, 3, 2, true, 0},       {0x43, "#0.0", 0, 0, 0, 3, 1, true, 0},
    {0x45, "#0.0", 0, 0, 0, 3, 1, true, 0},         {0x46, "#0", 0, 0, 0, 3, 1, true, 0},
    {0x4C, "#0.0", 0, 0, 0, 3, 1, true, 0},         {0x4D, "#0", 0, 0, 0, 3, 1, true, 0},
    {0x4E, "#0", 0, 0, 0, 3, 1, true, 0},           {0x53, "#0.000", 0, 0, 0, 3, 1, true, 0},
    {0x54, "#0", 0, 0, 0, 3, 1, true, 0},           {0x55, "#0.0", 0, 0, 0, 3, 1, true, 0},
    {0x56, "#0.0", 0, 0, 0, 3, 1, true, 0},         {0x57, "#0.0", 0, 0, 0, 3, 1, true, 0},
    {0x58, "#0.0", 0, 0, 0, 3, 1, true, 0},         {0x01, "#0", 0, 128, 255, 1, 1, false, 0},
};

// Cuts or pads to exactly n characters, the same widths of 50 and 10 that the reset fills with
// spaces.
QString fisso(const QString& t, int n) { return t.left(n).leftJustified(n, QLatin1Char(' ')); }


}  // namespace

void AzzeroTabellaValoriOBD() {
    for (int i = 0; i < kSlotOBD; ++i) {
        RecordValoreOBD& s = TabellaValoriOBD[size_t(i)];
        s.Disponibile = 0;
        s.Nome = QString(50, QLatin1Char(' '));
        s.Suggerimento.clear();
        s.Unita = QString(10, QLatin1Char(' '));
        // Any PID chosen for the slot earlier is lost here and the default returns; slots 7 and 13
        // to 24 go back to 0.
        s.PID = kSlot[i].pid;
        s.Visualizzato = 0;
        s.Valore = QStringLiteral("--------");
    }
    NumeroValoriOBDVisualizzati = 0;
    // These four repeat the initial values in StatoOBD; a change to one place needs the same
    // change in the other.
    OBD_.RapportoEquivalenzaMassimo = 1.999;
    OBD_.PressioneCollettoreMassima = 25.5;
    OBD_.PortataAriaMassima = 65.535;
    OBD_.ScalaPressioneCarburante = 3.0;
}

void CaricoTestiPID() {
    const QString sezione = QStringLiteral("PARAMETRIOBD");
    for (int i = 0; i < kSlotOBD; ++i) {
        RecordValoreOBD& s = TabellaValoriOBD[size_t(i)];
        int p = s.PID;
        // An oxygen-sensor slot with no PID is named by its own place: slots 13-20
        // as the two-bank layout has them, 21-24 as banks 3 and 4 of the four-bank one.
        bool quattroBanchi = PIDSupportato(0x1D);
        // Slot 7 without a PID borrows the texts of 0x0A. Only the local p changes, so the record
        // still says that no PID is chosen.
        if (p == 0 && i == 7) p = 0x0A;
        if (p == 0 && i >= 13 && i <= 20) {
            // Slot 13 gives 0x14 and slot 20 gives 0x1B. The layout is forced to two banks,
            // whatever the ECU reports for PID 0x1D.
            p = 0x14 + (i - 13);
            quattroBanchi = false;
        }
        if (p == 0 && i >= 21 && i <= 24) {
            // Slot 21 gives 0x18 and slot 24 gives 0x1B. These PIDs also belong to slots 17 to 20,
            // and only the layout flag keeps the two sets of names apart.
            p = 0x18 + (i - 21);
            quattroBanchi = true;
        }
        // Two upper-case hex digits, as in the keys of the language file: 10 becomes "0A".
        const QString esa = QStringLiteral("%1").arg(p, 2, 16, QLatin1Char('0')).toUpper();
        QString chiave = esa;
        // The three ranges are the oxygen-sensor PIDs, whose name depends on the bank layout: 0x14
        // is looked up as "14_1D" when PID 0x1D is supported, else as "14_13". For a slot with a
        // PID the answer comes from the catalogue, so the supported flags must be decoded before
        // this runs.
        if ((p >= 0x14 && p <= 0x1B) || (p >= 0x24 && p <= 0x2B) || (p >= 0x34 && p <= 0x3B))
            chiave += quattroBanchi ? QStringLiteral("_1D") : QStringLiteral("_13");
        s.Nome = fisso(LeggoTestoLingua(sezione, chiave + QStringLiteral(".NOME")), 50);
        s.Suggerimento = LeggoTestoLingua(sezione, chiave + QStringLiteral(".TOOLTIPTEXT"));
        if (!s.Nome.trimmed().isEmpty()) {
            // The unit is looked up without the layout suffix, since it is the same for both
            // layouts.
            s.Unita = fisso(LeggoTestoLingua(sezione, esa + QStringLiteral(".UM")), 10);
        } else {
            // A PID with no name in the language file shows its hex code, with the unit left
            // blank.
            s.Nome = fisso(esa, 50);
            s.Unita = QString(10, QLatin1Char(' '));
        }
        const RigaSlot& r = kSlot[i];
        s.AsseTitolo = r.asseTitolo;
        s.Minimo = 0;
        // Slot 1 gets the range of a percentage and slot 53 that of one byte; the others share a
        // wide 4000.
        s.Massimo = i == 1 ? 100 : i == 53 ? 255 : 4000;
        // Red sits in the lowest byte. Slot 1 with 255, 128, 192 gives 255 + 32768 + 12582912 =
        // 12615935.
        s.Colore = r.r + 256 * r.g + 65536 * r.b;
        s.StileB = r.stileB;
        s.Graficabile = r.graficabile ? -1 : 0;
        s.StileA = r.stileA;
        s.ScalaFissa = 0;
        s.LineeGriglia = i == 1 ? 6 : 9;
        // Slot 7's format follows the fuel-pressure PID chosen for it.
        s.Formato = i == 7 && s.PID == 0x22 ? QStringLiteral("#0.0") : QLatin1String(r.formato);
    }
}

}  // namespace cadrix
