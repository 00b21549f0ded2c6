/*
 * Turns the built-in values of the 48 diagnostic codes into the shared table
 * TabellaCodiciDiagnosi, which PuntatoreDiagnosi and the gates read; CodiceTabella and
 * IndiceCodice work on the constants alone. A code's row number k fixes its place in the image:
 * parameter records, action bits and the enable bit are all computed from it.
 * CostruiscoTabellaCodici resets the entries, copies the constant rows and sets the positions
 * before the additional parameters and the database rows are laid over them.
 * DisabilitoCodiceDiagnosi consults that table only when online, then edits one bit of an enable
 * mask in the image.
 */
#include "diagnostics/TabellaCodici.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "diagnostics/DatabaseDiagnosi.h"
#include "diagnostics/ParametriAggiuntivi.h"
#include "link/Stato.h"

namespace cadrix {
namespace {

// One built-in parameter: default, limits, shown.
struct ParametroIncorporato {
    double Default = 0;
    double Min = -1;
    double Max = -1;
    // Hiding a parameter does not drop its numbers: default and limits are copied into the table
    // either way.
    bool Visibile = false;
};

// Also used, as X, for parameters a code leaves out, so a rebuild overwrites their old numbers
// with 0 and -1.
constexpr ParametroIncorporato kNascosto{0, -1, -1, false};
constexpr ParametroIncorporato V(double d, double a, double b) { return {d, a, b, true}; }
// Hidden but with values of its own: P1605 has the same counter defaults 20 and 11 as its
// neighbours, only not shown, and P1120 keeps 9830 as its last default.
constexpr ParametroIncorporato H(double d, double a, double b) { return {d, a, b, false}; }
constexpr ParametroIncorporato C(double d) { return {d, 0, 255, true}; }  // counters N1..Q2

struct CodiceIncorporato {
    const char* Codice;
    bool Azioni;        // buzzer, switch-back and check lamp on by default
    bool CampionaTempo; // T_Sampling := 200
    // The order must agree with the par indices and with kBloccoParametro, because the loops pair
    // all three by the same p.
    ParametroIncorporato P[par::Numero];  // N1, Q1, N2, Q2, MinFis, MaxFis, MinConv, MaxConv
};

constexpr auto X = kNascosto;

// The four counters of the usual codes.
#define CONTATORI(n1, q1, n2, q2) C(n1), C(q1), C(n2), C(q2)

// Row order is part of the image layout. Moving or inserting a row shifts the records and bits of
// the rows after it and breaks the places named in the header, such as kP1608 = 39. New codes also
// need kCodiciDiagnosi and the 48-value blocks to grow.
const CodiceIncorporato kTabella[kCodiciDiagnosi] = {
    {"P1105", false, true, {CONTATORI(20, 11, 20, 11), V(0, 0, 65535), V(65535, 0, 65535), V(0, 0, 10000), V(10000, 0, 10000)}},
    {"P1115", false, true, {CONTATORI(20, 11, 20, 11), V(-50, -50, 50), V(50, -50, 50), V(0, 0, 10000), V(10000, 0, 10000)}},
    {"P1120", false, true, {CONTATORI(20, 11, 20, 11), V(-10, -100, 200), V(113, -100, 200), X, H(9830, -1, -1)}},
    {"P1130", false, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1602", false, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1150", false, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1603", false, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1170", false, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P2531", false, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1173", false, true, {CONTATORI(20, 11, 20, 11), X, X, V(200, 0, 1000), H(0, 0, 10000)}},
    {"P1180", false, true, {CONTATORI(20, 11, 20, 11), V(-50, -50, 50), V(50, -50, 50), V(0, 0, 10000), V(10000, 0, 10000)}},
    {"P1190", false, true, {CONTATORI(20, 11, 20, 11), V(450, 0, 8000), V(5000, 0, 8000), V(0, 0, 100000), V(10000, 0, 10000)}},
    {"P1201", true, true, {CONTATORI(10, 7, 10, 7), V(0, -1, -1), V(0, -1, -1), X, X}},
    {"P1202", true, true, {CONTATORI(10, 7, 10, 7), X, X, X, X}},
    {"P1203", true, true, {CONTATORI(10, 7, 10, 7), X, X, X, X}},
    {"P1204", true, true, {CONTATORI(10, 7, 10, 7), X, X, X, X}},
    {"P1205", true, true, {CONTATORI(10, 7, 10, 7), X, X, X, X}},
    {"P1206", true, true, {CONTATORI(10, 7, 10, 7), X, X, X, X}},
    {"P1207", true, true, {CONTATORI(10, 7, 10, 7), X, X, X, X}},
    {"P1208", true, true, {CONTATORI(10, 7, 10, 7), X, X, X, X}},
    {"P1230", true, true, {CONTATORI(5, 3, 5, 3), X, X, X, X}},
    {"P1231", true, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1232", true, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1461", true, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1234", true, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1248", false, true, {CONTATORI(20, 11, 20, 20), X, X, X, X}},
    {"P1263", false, true, {CONTATORI(3, 2, 3, 2), X, X, X, X}},
    {"P1266", false, true, {CONTATORI(3, 2, 3, 2), X, X, X, X}},
    {"P1269", false, true, {CONTATORI(3, 2, 3, 2), X, X, X, X}},
    {"P1272", false, true, {CONTATORI(3, 2, 3, 2), X, X, X, X}},
    {"P1275", false, true, {CONTATORI(3, 2, 3, 2), X, X, X, X}},
    {"P1278", false, true, {CONTATORI(3, 2, 3, 2), X, X, X, X}},
    {"P1281", false, true, {CONTATORI(3, 2, 3, 2), X, X, X, X}},
    {"P1284", false, true, {CONTATORI(3, 2, 3, 2), X, X, X, X}},
    {"P1335", false, true, {CONTATORI(10, 6, 10, 6), V(200, 0, 10000), V(7600, 0, 10000), X, X}},
    {"P0190", false, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1421", false, true, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1460", false, false, {CONTATORI(20, 11, 20, 11), V(0, 0, 5000), V(1300, 0, 5000), V(0, 0, 10000), V(7946, 0, 10000)}},
    {"P1560", true, false, {CONTATORI(20, 15, 20, 15), V(6000, 0, 20000), V(17500, 0, 20000), X, H(9830, -1, -1)}},
    {"P1608", true, false, {CONTATORI(20, 11, 20, 11), V(819, 0, 65535), V(1229, 0, 65535), X, H(9830, -1, -1)}},
    {"P1600", false, false, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1601", false, false, {V(0, 0, 1), V(1, 0, 1), V(0, 0, 1), V(1, 0, 1), X, X, X, X}},
    {"P1604", false, false, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1605", false, false, {H(20, 0, 255), H(11, 0, 255), H(20, 0, 255), H(11, 0, 255), X, X, X, X}},
    {"P1606", false, false, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1649", false, false, {CONTATORI(20, 11, 20, 11), X, X, X, X}},
    {"P1650", false, false, {CONTATORI(20, 11, 20, 11), X, V(20, 0, 100), X, X}},
    {"P1191", false, false, {CONTATORI(20, 11, 20, 11), V(450, 0, 8000), V(5000, 0, 8000), V(100, 0, 10000), V(6000, 0, 10000)}},
};
#undef CONTATORI

// The first image record of each parameter's block of 48 values.
constexpr int16_t kBloccoParametro[par::Numero] = {513, 561, 609, 657, 801, 849, 705, 753};

}  // namespace

// Out of range gives an empty text, not null, so the result can go straight into a string. The
// pointer refers to a literal and needs no freeing.
const char* CodiceTabella(int k) { return k >= 0 && k < kCodiciDiagnosi ? kTabella[k].Codice : ""; }

int IndiceCodice(const QString& codice) {
    const QString c = codice.trimmed();
    // Searches the constants, so it works before the table has been built.
    for (int k = 0; k < kCodiciDiagnosi; ++k)
        if (c.compare(QLatin1String(kTabella[k].Codice), Qt::CaseInsensitive) == 0) return k;
    return -1;
}

int PuntatoreDiagnosi(const QString& codice) {
    // Compares with the Codice fields as they stand at the call. An empty text therefore matches
    // the first entry whose Codice is blank, where IndiceCodice would give -1.
    const QString c = codice.trimmed().toUpper();
    for (int k = 0; k < kCodiciDiagnosi; ++k)
        if (TabellaCodiciDiagnosi[k].Codice.trimmed().toUpper() == c) return k;
    return -1;
}

bool ImpostoPosizioniCodici() {
    for (int k = 0; k < kCodiciDiagnosi; ++k) {
        RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[k];
        // Sixteen codes share one mask record. For P1608, k = 39 gives d = 2 and b = 7: bit 7 of
        // records 486, 489 and 492.
        const int16_t d = int16_t(k / 16);
        const auto b = uint8_t(k % 16);
        // Each block holds one value per code, so k is simply added: the fifth parameter of P1115
        // (k = 1) lies at 801 + 1 = 802. The blocks do not ascend in parameter order, hence the
        // array.
        for (int p = 0; p < par::Numero; ++p) r.Parametri[p].RecordImmagine = int16_t(kBloccoParametro[p] + k);
        r.RecordRicommutazione = int16_t(kRecordRicommutazione + d);
        r.BitRicommutazione = b;
        r.RecordBuzzer = int16_t(kRecordBuzzer + d);
        r.BitBuzzer = b;
        r.RecordSpiaCheck = int16_t(kRecordSpiaCheck + d);
        r.BitSpiaCheck = b;
    }
    return true;
}

bool CostruiscoTabellaCodici() {
    bool esito = true;
    VersioneMinimaDiagnosi = -1;
    const QString dsr = QString::fromLatin1(kTestiDiagnosi);
    // This pass clears the three actions for all entries, because the pass below only ever
    // switches them on.
    for (int k = 0; k < kCodiciDiagnosi; ++k) {
        RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[k];
        r.Buzzer = r.Switch_Gasoline = r.Spia_Check = false;
        // No earlier ECU's minimum survives: codes without a row keep 4.
        r.VerSW_Min = 4;
    }
    for (int k = 0; k < kCodiciDiagnosi; ++k) {
        const CodiceIncorporato& c = kTabella[k];
        RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[k];
        // Must come before the unit texts, which are looked up in the language section named by
        // r.Codice.
        r.Codice = TestoFisso(QLatin1String(c.Codice), 5);
        // Until a later step sets Previsto again, CodicePrevisto answers false and the online path
        // of DisabilitoCodiceDiagnosi leaves the image alone.
        r.Previsto = r.Presente = r.Modificabile = r.AbilitatoDefault = false;
        r.U_MISC = TestoFisso(LeggoTestoLingua(r.Codice, QStringLiteral("U_MISC"), dsr), 8);
        r.U_MIS = TestoFisso(LeggoTestoLingua(r.Codice, QStringLiteral("U_MIS"), dsr), 8);
        r.U_MIT = TestoFisso(LeggoTestoLingua(r.Codice, QStringLiteral("U_MIT"), dsr), 15);
        // Rows without the flag are not given a sampling time in this loop.
        if (c.CampionaTempo) r.T_Sampling = 200;
        for (int p = 0; p < par::Numero; ++p) {
            ParametroCodice& q = r.Parametri[p];
            q.Visibile = c.P[p].Visibile;
            q.ValoreMin = c.P[p].Min;
            q.ValoreMax = c.P[p].Max;
            q.ValoreDefault = c.P[p].Default;
        }
        if (c.Azioni) r.Buzzer = r.Switch_Gasoline = r.Spia_Check = true;
    }
    // Always all four; the database comes last, its rows win.
    esito = ImpostoPosizioniCodici() && esito;
    // The call stands to the left of && so that it runs even after a failure; with esito first,
    // the short circuit would skip it.
    esito = ImpostoAggiuntiviCodici() && esito;
    esito = CaricoTestiParametriAggiuntivi() && esito;
    esito = CaricoCodiciDatabaseDiagnosi() && esito;
    return esito;
}

// The 0 for a bad index is below the minimum of 4 that a rebuild starts from, so it cannot be
// confused with that starting value.
int16_t VersioneMinimaCodice(int16_t k) {
    return k >= 0 && k < kCodiciDiagnosi ? TabellaCodiciDiagnosi[k].VerSW_Min : int16_t(0);
}

bool CodicePrevisto(int16_t k) { return k >= 0 && k < kCodiciDiagnosi && TabellaCodiciDiagnosi[k].Previsto; }

// k must lie in 0..47: unlike the two gates above, this indexes the table and computes the record
// without a range test.
bool DisabilitoCodiceDiagnosi(FileImmagine& f, int16_t k) {
    if (!ModoFuoriLinea) {
        const RecordCodiceDiagnosi& c = TabellaCodiciDiagnosi[k];
        // Nothing to clear counts as success, so a caller can run through many codes and stop only
        // on a real failure.
        if (!c.Previsto || NumeroVersioneCentralina < c.VerSW_Min) return true;
    }
    // A mask that is no whole number stays as it is: all its bits would go.
    const int16_t record = RecordAbilitazione(k);
    const QString testo = ControlloTestoIntero(f.Testo(record));
    if (testo.isEmpty()) return false;
    const auto valore = static_cast<int32_t>(ConvertoTestoInNumero(testo));
    // The complement is taken in 32 bits, so the upper bits stay set and a negative mask keeps its
    // sign. With bit 7, 255 becomes 127 and -1 becomes -129. Clearing a bit that is already 0
    // writes the same value back.
    return f.Scrivo(record, valore & ~(int32_t(1) << BitAbilitazione(k)));
}

}  // namespace cadrix
