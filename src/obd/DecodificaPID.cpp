/*
 * Turns the data bytes of OBD mode 01 PIDs into the text of the display slots. decodifico gives a
 * value and the number of bytes it needs; DecodificoValoriPID checks the length, finds the slot
 * and writes the text. The scales in OBD_ are shared: ConfiguroPIDDipendenti and
 * SceltaPressioneCarburante set them, so they must run before the values that use them are
 * decoded. AggiornoDisponibilitaOBD empties the oxygen-sensor slots, so a 0x13 or 0x1D record has
 * to be applied after it, not before.
 */
#include "obd/DecodificaPID.h"

#include "base/Conversioni.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "platform/basic/Basic.h"

namespace cadrix {

namespace {

const QString kTre = QStringLiteral("#0.000");

// The decoding of one PID: the bytes it reads and its value.
struct Decodifica {
    int byte = 0;  // 0: not decoded
    double valore = 0;
};

Decodifica decodifico(uint8_t pid, const QByteArray& d) {
    const auto a = [&] { return double(uint8_t(d[0])); };
    const auto ab = [&] { return 256.0 * uint8_t(d[0]) + uint8_t(d[1]); };
    // Short data still give the needed count, with value 0 and `f` not run: nothing is read past
    // the end, and DecodificoValoriPID finds the missing byte by comparing sizes.
    const auto un = [&](auto f) { return d.size() >= 1 ? Decodifica{1, f()} : Decodifica{1, 0}; };
    const auto due = [&](auto f) { return d.size() >= 2 ? Decodifica{2, f()} : Decodifica{2, 0}; };
    const double scalaP = OBD_.ScalaPressioneCarburante;
    const double equiv = OBD_.RapportoEquivalenzaMassimo;
    if (pid >= 0x14 && pid <= 0x1B) return un([&] { return a() * 0.005; });
    // The maximum is reached at 0xFFFF: with a maximum of 2, raw 32768 gives about 1.0.
    if ((pid >= 0x24 && pid <= 0x2B) || (pid >= 0x34 && pid <= 0x3B) || pid == 0x44)
        return due([&] { return ab() * equiv / 65535; });
    switch (pid) {
    case 0x01: return un(a);
    case 0x03: return un([&] { return double(uint8_t(d[0]) & 0x1F); });
    case 0x04: case 0x2C: case 0x2E: case 0x2F: case 0x45: case 0x4C:
        return un([&] { return a() * 100 / 255; });
    case 0x05: case 0x0F: case 0x46: return un([&] { return a() - 40; });
    case 0x06: case 0x07: case 0x08: case 0x09: case 0x55: case 0x56: case 0x57: case 0x58:
        return un([&] { return CalcoloCorrezioneCarburante(a()); });
    case 0x0A: return un([&] { return a() * scalaP; });
    // The maximum is held in tens, as 0x4F sends it: with 26, a reading of 255 comes out as 260.
    case 0x0B: return un([&] { return a() * OBD_.PressioneCollettoreMassima * 10 / 255; });
    case 0x0C: return due([&] { return ab() / 4; });
    case 0x0D: case 0x30: case 0x33: return un(a);
    case 0x0E: return un([&] { return (a() - 128) / 2; });
    case 0x10: return due([&] { return ab() * OBD_.PortataAriaMassima * 10 / 65535; });
    case 0x1F: case 0x21: case 0x31: case 0x4D: case 0x4E: return due(ab);
    case 0x22: case 0x23: case 0x59: return due([&] { return ab() * scalaP; });
    case 0x2D: return un([&] { return (a() - 128) * 100 / 128; });
    case 0x32: return due([&] { return ConvertoInteroConSegno(ab()) / 4; });
    case 0x3C: case 0x3D: case 0x3E: case 0x3F: return due([&] { return ab() / 10 - 40; });
    case 0x43: return due([&] { return ab() * 100 / 255; });
    case 0x53: return due([&] { return ab() / 200; });
    case 0x54: return due([&] { return ConvertoInteroConSegno(ab()); });
    default: return {};
    }
}

// Slots of the sensors of bits 0..7 of PID 0x13 and of PID 0x1D.
constexpr int kSlot13[8] = {13, 14, 15, 16, 17, 18, 19, 20};
constexpr int kSlot1D[8] = {13, 14, 17, 18, 21, 22, 23, 24};

void sensoriOssigeno(uint8_t a, const int (&slot)[8]) {
    for (int k = 0; k < 8; ++k) {
        if (!((a >> k) & 1)) continue;
        RecordValoreOBD& s = TabellaValoriOBD[size_t(slot[k])];
        int scelto = 0;
        // The first supported PID wins, richest group first: for k = 2 the order is 0x36, 0x26,
        // 0x16.
        for (int p : {0x34 + k, 0x24 + k, 0x14 + k})
            if (PIDSupportato(p)) {
                scelto = p;
                break;
            }
        s.Formato = kTre;
        if (scelto) {
            s.PID = uint8_t(scelto);
            s.Disponibile = -1;
            // Bits 0 and 1 go to slots 13 and 14 in both layouts. From bit 2 on the slot depends
            // on the layout (bit 2 is slot 15 for 0x13, 17 for 0x1D), so the catalogue entry is
            // pointed at it here.
            if (k >= 2) TabellaPID[size_t(scelto)].IndiceValore = int16_t(slot[k]);
        } else {
            s.Disponibile = 0;
            s.Visualizzato = 0;
            s.PID = 0;
            if (k >= 2)
                for (int p : {0x14 + k, 0x24 + k, 0x34 + k}) TabellaPID[size_t(p)].IndiceValore = -1;
        }
    }
}

}  // namespace

double CalcoloCorrezioneCarburante(double x) { return (x - 128) * 100 / 128; }

QString TestoValoreOBD(double v, const QString& formato) {
    return (QString(8, QLatin1Char(' ')) + basic::Format(v, formato)).right(8);
}

bool DecodificoValoriPID(uint8_t pid, const QByteArray& dati) {
    const Decodifica d = decodifico(pid, dati);
    if (d.byte == 0) return true;
    // Checked before the slot, so short data are reported even for a PID that has none.
    if (dati.size() < d.byte) return false;
    const int slot = SlotDelPID(pid);
    if (slot < 0 || slot >= kSlotOBD) return true;
    RecordValoreOBD& s = TabellaValoriOBD[size_t(slot)];
    s.Valore = TestoValoreOBD(d.valore, s.Formato);
    return true;
}

bool ConfiguroPIDDipendenti(uint8_t pid, const QByteArray& d) {
    switch (pid) {
    case 0x4F:
        if (d.size() < 4) return false;
        // A zero keeps the maximum in force; if stored, it would turn the values scaled by it into
        // 0.
        if (uint8_t(d[0])) OBD_.RapportoEquivalenzaMassimo = uint8_t(d[0]);
        if (uint8_t(d[3])) OBD_.PressioneCollettoreMassima = uint8_t(d[3]);
        return true;
    case 0x50:
        if (d.size() < 1) return false;
        if (uint8_t(d[0])) OBD_.PortataAriaMassima = uint8_t(d[0]);
        return true;
    case 0x13:
    case 0x1D:
        if (d.size() < 1) return false;
        sensoriOssigeno(uint8_t(d[0]), pid == 0x13 ? kSlot13 : kSlot1D);
        return true;
    default: return true;
    }
}

void SceltaPressioneCarburante() {
    struct Scelta {
        uint8_t pid;
        double scala;
        const char* formato;
    };
    // In order of preference, with the scale and format that go with the PID: raw 100 reads 300
    // from 0x0A, 1000 from 0x23 and 7.9 from 0x22.
    static constexpr Scelta kOrdine[] = {{0x59, 10, "#0"}, {0x23, 10, "#0"}, {0x22, 0.079, "#0.0"}, {0x0A, 3, "#0"}};
    RecordValoreOBD& s = TabellaValoriOBD[7];
    for (const Scelta& c : kOrdine)
        if (PIDSupportato(c.pid)) {
            s.PID = c.pid;
            s.Disponibile = -1;
            s.Formato = QLatin1String(c.formato);
            OBD_.ScalaPressioneCarburante = c.scala;
            return;
        }
    s.Disponibile = 0;
}

void AggiornoDisponibilitaOBD() {
    SceltaPressioneCarburante();
    for (int i = 0; i < kSlotOBD; ++i) {
        if (i == 7) continue;
        RecordValoreOBD& s = TabellaValoriOBD[size_t(i)];
        // The PIDs of these slots depend on the sensor bitmap; until sensoriOssigeno fills them
        // they hold none.
        if (i >= 13 && i <= 24) {
            s.Disponibile = 0;
            s.PID = 0;
        } else {
            s.Disponibile = PIDSupportato(s.PID) ? -1 : 0;
        }
    }
}

}  // namespace cadrix
