#include "ecusim/Demo.h"

#include "ecusim/Commutazione.h"
#include "ecusim/Deformazione.h"
#include "ecusim/Ecu.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/Lambda.h"
#include "ecusim/LiveData.h"
#include "ecusim/Memory.h"
#include "ecusim/SegnaleGiri.h"
#include "ecusim/Sensori.h"
#include "ecusim/Transitori.h"
#include "ecusim/VSR.h"
#include "platform/profile/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cadrix::ecusim {
namespace {

QByteArray hexText(const QByteArray& bytes) { return bytes.toHex().toUpper(); }

QByteArray sum(const QByteArray& body) {
    unsigned s = 0;
    for (char c : QByteArray::fromHex(body)) s += uint8_t(c);
    return QByteArray::number(0xFF - (s & 0xFF), 16).rightJustified(2, '0').toUpper();
}

// "S" + type + count + address + data + checksum.
QByteArray record(char type, uint32_t address, int addressBytes, const QByteArray& data) {
    const QByteArray body = QByteArray::number(int(addressBytes + data.size() + 1), 16).rightJustified(2, '0').toUpper() +
                            QByteArray::number(address, 16).rightJustified(2 * addressBytes, '0').toUpper() +
                            hexText(data);
    return QByteArray("S") + type + body + sum(body) + "\r\n";
}

// The memory as S2 lines: start words 0x0001 and `second` (0x0000 for an
// archived calibration), the software name, 4 blank bytes, the variator
// field, then the rest of `mem` from byte 32 on.
QByteArray calibrationOf(QByteArray mem, const QByteArray& name, const QByteArray& variator, uint16_t second) {
    mem.replace(0, 32, QByteArray(32, '\0'));
    mem[1] = 0x01;
    mem[2] = char(second >> 8);
    mem[3] = char(second & 0xFF);
    mem.replace(4, name.size(), name);
    mem.replace(20, variator.size(), variator);
    QByteArray out = record('0', 0, 2, "DEMO");
    for (int i = 0; i < mem.size(); i += 80) out += record('2', 0xE0000 + uint32_t(i), 3, mem.mid(i, 80));
    return out + "S804000000FB\r\n";
}

// A calibration of 4000 words holding a pattern after its head.
QByteArray calibration(const QByteArray& name, const QByteArray& variator, int seed, uint16_t second = 0) {
    QByteArray mem(8000, '\0');
    for (int i = 32; i < mem.size(); i += 2) {
        const uint16_t w = uint16_t((i / 2) * 0x9E37 + seed);
        mem[i] = char(w >> 8);
        mem[i + 1] = char(w & 0xFF);
    }
    return calibrationOf(mem, name, variator, second);
}

// A line that goes nowhere: the ECU built on it only seeds its memory.
class NoLine : public EcuLine {
public:
    void write(const QByteArray&) override {}
    bool seesBreak() const override { return false; }
    int32_t testerRate() const override { return 0; }
    int chunkGapMs() const override { return 0; }
    void hangUp() override {}
};

}  // namespace

QByteArray SampleCalibrationMemory(const SampleEcu& sample) {
    NoLine line;
    Ecu ecu(line);
    UseSample(ecu, sample);
    FillSample(ecu.memory());
    UseInstallation(ecu, sample);
    UseLambdaProbes(ecu, HasLambda(sample, 0), HasLambda(sample, 1));
    auto engine = InstallLiveData(ecu, {});
    // Sensors never calibrated: their points and the petrol line at 0.
    for (int r : {149, 150, 151, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415})
        ecu.memory().setWord(0xE0000 + 2 * uint32_t(r - 1), 0);
    InstallPressureSensors(ecu);
    InstallTransients(ecu, engine);
    DeformationOptions deformazione;
    deformazione.probe0 = HasLambda(sample, 0);
    deformazione.probe1 = HasLambda(sample, 1);
    InstallDeformation(ecu, engine, deformazione);
    UseChangeoverSample(ecu.memory());
    InstallVsr(ecu, engine);
    UseRpmSignal(ecu, sample);
    return ecu.memory().read(0xE0000, 8000);
}

namespace {

// A hex-text image: the identification line, then `lines` lines of 64 bytes.
QByteArray hexImage(const QByteArray& id, int lines, int seed) {
    QByteArray out = hexText(id) + "0000000000\r\n";
    for (int l = 0; l < lines; ++l) {
        QByteArray b;
        for (int i = 0; i < 64; ++i) b.append(char((l * 64 + i) * 31 + seed));
        out += hexText(b) + "\r\n";
    }
    return out;
}

// Variator software: its identification line, then S1 records.
QByteArray variatorImage(const QByteArray& id) {
    QByteArray out = hexText(id) + "\r\n";
    for (int i = 0; i < 4; ++i) out += record('1', uint32_t(0x8000 + 32 * i), 2, QByteArray(32, char(0x40 + i)));
    return out;
}

bool put(const QString& folder, const QString& name, const QByteArray& bytes, QString* why) {
    const QString path = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(path)) return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) return true;
    if (why) *why = QStringLiteral("cannot write %1").arg(path);
    return false;
}

// ---- Guided session start page ----
// The software versions of the S&R sample's product code and of an
// unprogrammed ECU (DH393002), each with its start calibrations for both
// fuels. The S&R sample's VERSIONE_2 start calibration is made for a newer
// software than its own (refused by the start page). Keys already in the
// products INI are kept.
bool writeGuidedStart(const QString& folder, const QString& productsIni, QString* why) {
    struct Version {
        const char* product;
        const char* key;
        const char* software;   // identification of the software file
        const char* startName;  // the software name in its start calibration
    } versions[] = {
        {"7H393010", "STANDARD", "CSNRA013010", "CSNRA012010"},
        {"7H393010", "VERSIONE_1", "CSNRA014010", "CSNRA014010"},
        {"7H393010", "VERSIONE_2", "CSNRA015010", "CSNRA016010"},
        {"DH393002", "VERSIONE_1", "CSNRA013002", "CSNRA013002"},
        {"DH393002", "VERSIONE_2", "CSNRA014002", "CSNRA013002"},
    };
    // The start calibrations hold what the test ECU of the S&R sample starts with.
    const SampleEcu* sample = SampleOf(QStringLiteral("S&R"));
    if (!sample) {
        if (why) *why = QStringLiteral("no S&R sample");
        return false;
    }
    const QByteArray memory = SampleCalibrationMemory(*sample);
    int seed = 20;
    for (const Version& v : versions) {
        const QString software = QLatin1String(v.software) + QStringLiteral(".S19");
        if (!put(folder, QStringLiteral("SOFTWARE/") + software, hexImage(v.software, 240, seed++), why)) return false;
        for (const char* fuel : {"LPG", "CNG"}) {
            const QString start = QStringLiteral("START_MAPS/%1/%2/%3/START.FSR")
                                      .arg(QLatin1String(fuel), QLatin1String(v.product), QLatin1String(v.key));
            ++seed;  // the software images stay as they were
            if (!put(folder, start, calibrationOf(memory, v.startName, QByteArray(11, '\0'), 0x0001), why)) return false;
        }
        const QString ini = folder + QLatin1Char('/') + productsIni;
        const QString section = QLatin1String(v.product);
        const QString key = QLatin1String(v.key);
        if (!profile::Read(section, key, QString(), ini).isEmpty()) continue;
        if (!profile::WriteString(section, key, software, ini)) {
            if (why) *why = QStringLiteral("cannot write %1").arg(ini);
            return false;
        }
    }
    return true;
}

}  // namespace

bool WriteDemoFiles(const QString& folder, const QString& productsIni, QString* why) {
    const QByteArray none(11, '\0');
    struct File {
        const char* name;
        QByteArray bytes;
    } files[] = {
        // S&R: one calibration for the ECU's own software, one for a newer software image.
        {"USER_MAPS/LPG/DEMO/SIM/SR/DEMO.FSR", calibration("CSNRA012001", none, 1)},
        {"USER_MAPS/LPG/DEMO/SIM/SR/DEMO_SW.FSR", calibration("CSNRA012010", none, 2)},
        {"SOFTWARE/CSNRA013010.S19", hexImage("CSNRA013010", 240, 3)},
        {"CARICATORE/KER-VLK0101.S19", hexImage("KER-VLK0101", 40, 4)},
        // VLA: a calibration expecting variator software VARSW002003 or later.
        {"USER_MAPS/LPG/DEMO/SIM/VLA/DEMOVLA.FSR", calibration("CVLAA011001", "VARSW002003", 5)},
        {"SOFTWARE/VARSW002003.S19", variatorImage("VARSW002003")},
        {"SOFTWARE/VARSW003003.S19", variatorImage("VARSW003003")},
        // VLA: variator software for the RPM-signal page (signal codes 104 and 160).
        {"SOFTWARE/HL160000030.S19", variatorImage("HL160000030")},
        {"SOFTWARE/HL160001030.S19", variatorImage("HL160001030")},
        {"SOFTWARE/VR104000030.S19", variatorImage("VR104000030")},
        {"CARICATORE/KER-VLA0101.S19", hexImage("KER-VLA0101", 40, 6)},
    };
    for (const File& f : files)
        if (!put(folder, QString::fromLatin1(f.name), f.bytes, why)) return false;
    const QByteArray ini =
        "[7H393010]\r\nSTANDARD=CSNRA013010.S19\r\n"
        "[DH393003]\r\nVARSW_STD=VARSW002003.S19\r\nVARSW_1=VARSW003003.S19\r\n"
        "[DH393030]\r\nHL160_STD=HL160000030.S19\r\nHL160_1=HL160001030.S19\r\nVR104_STD=VR104000030.S19\r\n";
    return put(folder, productsIni, ini, why) && writeGuidedStart(folder, productsIni, why);
}

}  // namespace cadrix::ecusim
