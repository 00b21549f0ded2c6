/*
 * Derives the installation of a sample control unit from its family and loads it into a simulated
 * Ecu twice: as diagnostic blocks and as words of calibration memory. InstallationOf turns a
 * family row into one SampleInstallation, the Block functions serialise it, and the fields
 * functions tell the Ecu which image record each byte range of a block stands for. UseInstallation
 * runs all of this from a single SampleInstallation, which is what keeps both forms equal. A new
 * value therefore needs its place in the block, in the field list and among the memory words.
 */
#include "ecusim/Impianto.h"

#include <cmath>

namespace cadrix::ecusim {
namespace {

// Rows of the sample sensor database, as the ECU holds them.
struct P1Line {
    int sat, offsetC, ampl, offsetF;
    bool differential;
};
constexpr P1Line kP1_200A{2600, 120, 1850, 0, false};
constexpr P1Line kP1_250D{3000, 100, 2100, -40, true};
constexpr P1Line kP1_350A{4000, 150, 2900, 10, false};
constexpr P1Line kQvr_200A{2650, 130, 1900, 5, false};
constexpr P1Line kQvr_250D{3050, 110, 2150, -35, true};
constexpr P1Line kQvr_350A{4100, 160, 2950, 15, false};

struct Curve {
    int base, step, slope0, dslope, offset0, doffset;
};
constexpr Curve kNtc10{180, 240, -420, 18, 1500, -60};
constexpr Curve kNtc22{220, 230, -380, 15, 1320, -55};

// Injector rows: the 21 block items, the three times in ms.
struct Injector {
    // Items are doubles because those at indexes 15, 18 and 20 are times that may be fractions of
    // a millisecond; the other items are whole numbers.
    double v[21];
};
constexpr Injector kLpgA{{300, -2, -120, 1800, -60, 900, 12000, 45, -300, 20, -150, 1200, 9000, -80, 2500, 2.5, 1200, 150, 4, 20, 0.5}};
constexpr Injector kLpgB{{420, 15, -110, 1700, -55, 850, 11800, 40, -280, 18, -140, 1100, 8500, -75, 2400, 3, 1300, 160, 4.5, 25, 0.5}};
constexpr Injector kLpgHigh{{515, -40, -130, 1900, -65, 950, 12200, 50, -320, 22, -160, 1300, 9500, -85, 2600, 2, 1500, 170, 5, 30, 0.75}};
constexpr Injector kLpgLiquid{{610, 20, -90, 1500, -45, 750, 11000, 35, -250, 15, -120, 1000, 7000, -60, 2000, 6, 2000, 200, 8, 40, 1}};
constexpr Injector kCngM{{330, 5, -100, 1600, -50, 800, 11500, 38, -260, 16, -130, 1050, 9000, -70, 2300, 2.5, 1400, 140, 4, 20, 0.5}};
constexpr Injector kCngN{{450, -10, -105, 1650, -52, 820, 11600, 39, -270, 17, -135, 1080, 9200, -72, 2350, 3.5, 1450, 145, 4.5, 22, 0.5}};
constexpr Injector kCngP{{520, 0, -115, 1750, -58, 870, 11900, 42, -290, 19, -145, 1150, 9600, -78, 2450, 4, 1600, 155, 5, 28, 0.75}};
constexpr Injector kCngLiquid{{640, 25, -95, 1550, -48, 780, 11200, 36, -255, 15, -125, 1020, 7500, -65, 2100, 5, 2200, 210, 7, 35, 1}};

// Open-loop correction of C2_DEFAULT, percent (100: no correction), and C2.
constexpr int kOlLpg[16] = {100, 100, 102, 104, 105, 105, 105, 104, 103, 102, 101, 100, 100, 100, 100, 100};
constexpr int kOlCng[16] = {100, 101, 103, 106, 108, 108, 107, 106, 105, 104, 103, 102, 101, 100, 100, 100};

// Halves go to the even neighbour in the default rounding mode: 2.5 ms is 312.5 ticks and gives
// 312, while 3.5 ms is 437.5 and gives 438.
int tick8us(double ms) { return int(std::nearbyint(ms * 125)); }  // 8 us per tick

struct Family {
    const char* name;
    uint8_t tipo;
    int pts;
    P1Line p1;
    Curve curve;
    int map[3];
    const Injector* injector;
    uint8_t configurazione;
    uint8_t sensori;
    int maf;
    bool ignition;
    int fonica, bobine;
    bool phi;
    int obd;
};

// InstallationOf reads two bits of the type: bit 0 selects the turbo MAP breakpoints and bit 1 the
// CNG values. The injector of a row has to agree with bit 1; BRX, for example, has type 0x06, so
// it is CNG without turbo and points to a CNG injector.
const Family kFamilies[] = {
    {"S&R", 0x00, 2, kP1_250D, kNtc22, {250, 1000, 100}, &kLpgA, 0x98, 0x03, -1, false, 0, 0, false, 16},
    {"VLS", 0x01, 2, kQvr_250D, kNtc22, {250, 2480, 98}, &kLpgB, 0x98, 0x03, 0x43, true, 0x25, 2, false, 16},
    {"VLA", 0x02, 3, kQvr_350A, kNtc10, {245, 990, 100}, &kCngM, 0x3C, 0x23, 0x85, true, 0x44, 0, false, 16},
    {"VLN", 0x03, 3, kQvr_350A, kNtc10, {255, 2490, 102}, &kCngN, 0x18, 0x03, 0x40, true, 0x01, 0, true, 16},
    {"VLX", 0x04, 2, kP1_250D, kNtc22, {250, 1000, 100}, &kLpgLiquid, 0x98, 0x03, -1, false, 0, 0, false, 16},
    {"Q31MY07", 0x08, 1, kP1_200A, kNtc10, {250, 1000, 100}, &kLpgHigh, 0x18, 0x03, -1, false, 0, 0, false, 16},
    {"Q31MY10", 0x02, 2, kQvr_250D, kNtc22, {245, 990, 100}, &kCngP, 0x98, 0x03, -1, false, 0, 0, false, 16},
    {"TDX", 0x01, 4, kP1_200A, kNtc22, {260, 2500, 100}, &kLpgA, 0x18, 0x03, -1, false, 0, 0, false, 0},
    {"BRX", 0x06, 4, kP1_200A, kNtc22, {255, 1010, 105}, &kCngLiquid, 0x18, 0x03, 0x45, false, 0, 0, false, 16},
};
// Families without a P1_TGAS column and the ECU without a row.
const Family kOther{"", 0x00, -1, kP1_200A, kNtc10, {250, 1000, 100}, &kLpgA, 0x18, 0x03, -1, false, 0, 0, false, 16};

// Appends the lowest bytes of v, least significant first. Going through an unsigned type keeps the
// two's complement of negative values, so -40 in two bytes becomes D8 FF. Higher bits that do not
// fit are dropped without notice.
void add(QByteArray& b, int64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(char(uint8_t((uint64_t(v) >> (8 * i)) & 0xFF)));
}

// The software version in characters 6-8 of the calibration code.
int version(const SampleEcu& s) { return QString::fromLatin1(s.record.calibration.mid(5, 3)).toInt(); }

}  // namespace

SampleInstallation InstallationOf(const SampleEcu& sample) {
    // A family missing from the table, such as Q31 or the empty name, keeps the values of kOther.
    const Family* f = &kOther;
    for (const Family& x : kFamilies)
        if (sample.family == QLatin1String(x.name)) f = &x;
    SampleInstallation s;
    s.tipo = f->tipo;
    s.configurazione = f->configurazione;
    s.sensori = f->sensori;
    s.commutatore = 0x35;
    s.p1[0] = f->p1.sat;
    s.p1[1] = f->p1.offsetC;
    s.p1[2] = f->p1.ampl;
    s.p1[3] = f->p1.offsetF;
    for (int i = 0; i < 3; ++i) s.map[i] = f->map[i];
    s.obd = f->obd;
    s.p1tgas = f->pts;
    s.maf = f->maf;
    s.accensione = f->ignition;
    s.fonica = f->fonica;
    s.bobine = f->bobine;
    s.prodottoAcqua = 1;
    for (int i = 0; i < 16; ++i) {
        // The 16 points are evenly spaced: with base 180 and step 240 this row runs from 180 to
        // 3780.
        s.curvaGas[0][i] = f->curve.base + f->curve.step * i;
        s.curvaGas[1][i] = f->curve.slope0 + f->curve.dslope * i;
        s.curvaGas[2][i] = f->curve.offset0 + f->curve.doffset * i;
    }
    for (int i = 0; i < 21; ++i) {
        const bool time = i == 15 || i == 18 || i == 20;
        s.iniettore[i] = time ? tick8us(f->injector->v[i]) : int(f->injector->v[i]);
    }
    s.phi = f->phi;
    // Software 6 and later keep the breakpoints by their centres.
    const bool turbo = s.tipo & 0x01;
    // CSNRA012001 gives version 12 and so centres, TDXAA005001 gives 5 and so edges. Text that is
    // not a number counts as 0 and also gives edges.
    const bool centres = version(sample) >= 6;
    for (int i = 0; i < 17; ++i) {
        // The 17 edges enclose 16 centres, so in the centre form entry 0 holds 9999 and entry i
        // lies midway between edges i - 1 and i. Edges 500 and 900, for example, give 700 at index
        // 1. The MAP limits follow the same scheme.
        s.limitiGiri[i] = centres ? (i == 0 ? 9999 : 700 + 400 * (i - 1)) : 500 + 400 * i;
        s.limitiMAP[i] = centres ? (i == 0 ? 9999 : (turbo ? 275 + 150 * (i - 1) : 225 + 50 * (i - 1)))
                                 : (turbo ? 200 + 150 * i : 200 + 50 * i);
    }
    const bool cng = s.tipo & 0x02;
    s.map0 = turbo ? 100 : 67;
    // Block 0xD0 and record 317 have this byte for every family, so a missing MAF becomes 0 here
    // instead of -1.
    s.opzioniGas = s.maf < 0 ? 0 : s.maf;
    // Scaled by 1024: -256 stands for -0.25 and 512 for 0.5.
    s.c2 = cng ? -256 : 512;
    // 100 percent becomes 1024, and 102 percent is 1044.48, rounded to 1044.
    for (int i = 0; i < 16; ++i) s.curvaOL[i] = int(std::nearbyint((cng ? kOlCng : kOlLpg)[i] * 10.24));
    return s;
}

QByteArray BlockC5(const SampleInstallation& s) {
    QByteArray b;
    add(b, s.tipo, 1);
    add(b, s.sorgenteGiri, 1);
    add(b, s.configurazione, 1);
    add(b, s.sensori, 1);
    add(b, s.commutatore, 1);
    add(b, s.cilindrata, 2);
    add(b, s.cilindri, 1);
    for (int v : s.p1) add(b, v, 2);
    for (int v : s.map) add(b, v, 2);
    for (int v : s.aggiuntivo) add(b, v, 2);
    add(b, s.obd, 1);
    // The value -1 for no sensor goes out as the byte FF.
    add(b, s.p1tgas, 1);
    // The block has 30 bytes without this tail, 31 with the MAF byte and 35 with the ignition
    // words. Ignition forces the MAF byte in, as 0 if there is none, so that the two words start
    // at offset 31, where fieldsC5 places them.
    if (s.maf >= 0 || s.accensione) add(b, s.maf < 0 ? 0 : s.maf, 1);
    if (s.accensione) {
        add(b, s.fonica, 2);
        add(b, s.bobine, 2);
    }
    return b;
}

QByteArray BlockB4(const SampleInstallation& s) {
    QByteArray b;
    for (int v : s.limitiGiri) add(b, v, 2);
    for (int v : s.limitiMAP) add(b, v, 2);
    // These last 17 words, from offset 68 on, have no entry in fieldsB4 and so no image record.
    for (int i = 0; i < 17; ++i) add(b, 0xFFFF, 2);
    return b;
}

QByteArray BlockC6(const SampleInstallation& s) {
    QByteArray b;
    for (int v : s.iniettore) add(b, v, 2);
    // Lengthens the block from 42 to 44 bytes; offset 42 is where fieldsC6 expects this word.
    if (s.phi) add(b, 0, 2);
    return b;
}

QByteArray BlockD0(const SampleInstallation& s) {
    QByteArray b;
    // The block is 28 bytes long. The 0x3B handler in UseInstallation patches it by fixed offsets,
    // so a change of order or width here has to be made there and in fieldsD0 as well.
    add(b, s.m, 4);
    add(b, s.q, 4);
    add(b, s.tOnMinGas, 2);
    add(b, s.cilindrata, 2);
    add(b, s.cilindri, 2);
    add(b, 0, 2);
    add(b, s.configurazione, 1);
    add(b, s.sensori, 1);
    add(b, s.tipo, 1);
    add(b, s.kd, 2);
    add(b, s.tb0, 2);
    add(b, s.map0, 2);
    add(b, s.tOnMaxExtraInj, 2);
    add(b, s.opzioniGas, 1);
    return b;
}

QByteArray BlockDB(const SampleInstallation& s) {
    QByteArray b;
    for (int v : s.curvaOL) add(b, v, 2);
    add(b, s.opzioniOL, 1);
    add(b, s.percentualeOL, 2);
    return b;
}

QByteArray BlockCC(const SampleInstallation& s) {
    QByteArray b;
    add(b, s.tipo, 1);
    add(b, s.configurazione, 1);
    add(b, s.sensori, 1);
    add(b, s.c1, 2);
    add(b, s.c2, 2);
    add(b, s.mapMax, 2);
    add(b, s.tOnMax, 2);
    return b;
}

namespace {

using F = Ecu::RecordField;

// Where each block's fields sit in the calibration memory, by image record.
std::vector<F> fieldsC5() {
    // Each entry is the offset in the block, the size in bytes and the image record number.
    // Offsets must follow the order in BlockC5; those from 30 on exist only when the block has its
    // optional tail.
    std::vector<F> f{{0, 1, 161},  {1, 1, 162},  {2, 1, 163},  {3, 1, 164},  {4, 1, 165},  {5, 2, 166},
                     {7, 1, 167},  {8, 2, 251},  {10, 2, 113}, {12, 2, 114}, {14, 2, 115}, {16, 2, 119},
                     {18, 2, 120}, {20, 2, 121}, {22, 2, 140}, {24, 2, 141}, {26, 2, 142}, {28, 1, 3075},
                     {29, 1, 169}, {30, 1, 317}, {31, 2, 170}, {33, 2, 171}};
    return f;
}

std::vector<F> fieldsB4() {
    std::vector<F> f;
    for (int i = 0; i < 17; ++i) {
        f.push_back({2 * i, 2, 3124 + i});
        f.push_back({34 + 2 * i, 2, 3141 + i});
    }
    return f;
}

std::vector<F> fieldsC6() {
    std::vector<F> f;
    for (int i = 0; i < 21; ++i) f.push_back({2 * i, 2, 230 + i});
    f.push_back({42, 2, 308});  // Phi
    return f;
}

// M and Q are two words each, low word first; the spare word has no record.
std::vector<F> fieldsD0() {
    return {{0, 2, 282},  {2, 2, 281},  {4, 2, 284},  {6, 2, 283},  {8, 2, 285},  {10, 2, 166},
            {12, 2, 167}, {16, 1, 163}, {17, 1, 164}, {18, 1, 161}, {19, 2, 311}, {21, 2, 312},
            {23, 2, 313}, {25, 2, 381}, {27, 1, 317}};
}

std::vector<F> fieldsDB() {
    std::vector<F> f;
    for (int i = 0; i < 16; ++i) f.push_back({2 * i, 2, 417 + i});
    f.push_back({32, 1, 190});
    f.push_back({33, 2, 191});
    return f;
}

std::vector<F> fieldsCC() {
    return {{0, 1, 161}, {1, 1, 163}, {2, 1, 164}, {3, 2, 304}, {5, 2, 305}, {7, 2, 192}, {9, 2, 193}};
}

}  // namespace

// Set the identification of the Ecu before calling this, because the software name written to
// memory is taken from it. The handler installed here wraps the present 0x3B service, so a service
// set later with setService has to pass requests on itself to keep it working.
void UseInstallation(Ecu& ecu, const SampleEcu& sample) {
    const SampleInstallation s = InstallationOf(sample);
    ecu.mapRecord(0xC5, fieldsC5());
    ecu.mapRecord(0xB4, fieldsB4());
    ecu.mapRecord(0xC6, fieldsC6());
    ecu.mapRecord(0xD0, fieldsD0());
    ecu.mapRecord(0xDB, fieldsDB());
    ecu.mapRecord(0xCC, fieldsCC());
    // The write 3B D0 has its own 22-byte layout: its fields go where the read finds them.
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [write](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() < 2 || uint8_t(r[1]) != 0xD0) return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
        // Two header bytes and 22 data bytes.
        if (r.size() != 24) return Ecu::negative(0x3B, 0x13);
        QByteArray d = e.record(0xD0);
        // A missing or short record is filled up with zeros, so that the fixed offsets below
        // exist.
        if (d.size() < 28) d.resize(28, '\0');
        const QByteArray w = r.mid(2);
        // Bytes 0-11, 12-13 and 14-21 of the write land at 0-11, 16-17 and 19-26 of the record.
        // Each replacement has the length of what it replaces, so later offsets do not move.
        // Record bytes 12-15, 18 and 27 have no counterpart in the write.
        d.replace(0, 12, w.mid(0, 12));  // M, Q, TOnMinGas, displacement; cylinders and the spare word stay
        d.replace(16, 2, w.mid(12, 2));  // the two installation words; the type stays
        d.replace(19, 8, w.mid(14, 8));  // Kd, Tb0, MAP0, TOn cut-off; the options stay
        e.setRecord(0xD0, d);
        e.say(QStringLiteral("block d0 written: %1").arg(QString::fromLatin1(w.toHex(' ').toUpper())));
        return QByteArray::fromHex("7BD0");
    });
    ecu.setRecord(0xC5, BlockC5(s));
    ecu.setRecord(0xB4, BlockB4(s));
    ecu.setRecord(0xC6, BlockC6(s));
    ecu.setRecord(0xD0, BlockD0(s));
    ecu.setRecord(0xDB, BlockDB(s));
    ecu.setRecord(0xCC, BlockCC(s));

    // The same values in the calibration memory: record n is the word at 0xE0000 + 2(n - 1).
    Memory& m = ecu.memory();
    // Record 161, for example, lies at 0xE0140. The mask keeps the low 16 bits, so negative values
    // are stored in two's complement.
    auto word = [&m](int n, int64_t v) { m.setWord(0xE0000 + 2 * uint32_t(n - 1), uint16_t(v & 0xFFFF)); };
    word(161, s.tipo);
    word(162, s.sorgenteGiri);
    word(163, s.configurazione);
    word(164, s.sensori);
    word(165, s.commutatore);
    word(166, s.cilindrata);
    word(167, s.cilindri);
    // Without the mask -1 would become FFFF; with it the word is 00FF and agrees with the single
    // byte in block 0xC5.
    word(169, s.p1tgas & 0xFF);
    word(170, s.fonica);
    word(171, s.bobine);
    // The record that holds the water-sensor product depends on the family.
    word(sample.family == QLatin1String("S&R") ? 316 : 209, s.prodottoAcqua);
    word(3075, s.obd);
    word(317, s.opzioniGas);
    word(309, 0);
    // The calibration carries the name of the software the ECU runs (reply
    // bytes 27-37), so a read image programmed back reports the same name.
    const QByteArray id = ecu.identification().record(0x80);
    // The 11 characters and the closing zero fill 12 bytes, records 3 to 8. An identification
    // shorter than 35 bytes leaves them untouched.
    if (id.size() >= 24 + 11) m.write(0xE0004, id.mid(24, 11) + QByteArray(1, '\0'));
    word(251, s.p1[0]);
    for (int i = 0; i < 3; ++i) {
        word(113 + i, s.p1[1 + i]);
        word(119 + i, s.map[i]);
        word(140 + i, s.aggiuntivo[i]);
    }
    for (int i = 0; i < 16; ++i) {
        word(17 + i, s.curvaGas[0][i]);
        word(33 + i, s.curvaGas[1][i]);
        word(49 + i, s.curvaGas[2][i]);
    }
    for (int i = 0; i < 21; ++i) word(230 + i, s.iniettore[i]);
    word(229, 20);
    // Written for every family, although only those with phi carry the word in block 0xC6.
    word(308, 0);
    for (int i = 0; i < 17; ++i) {
        word(3124 + i, s.limitiGiri[i]);
        word(3141 + i, s.limitiMAP[i]);
    }
    // In memory the high word has the lower record number, while block 0xD0 sends the low word
    // first. With M = 41779 record 281 is 0 and 282 is A333; with Q = -512 record 283 is FFFF and
    // 284 is FE00.
    word(281, s.m >> 16);
    word(282, s.m);
    word(283, s.q >> 16);
    word(284, s.q);
    word(285, s.tOnMinGas);
    word(304, s.c1);
    word(305, s.c2);
    word(311, s.kd);
    word(312, s.tb0);
    word(313, s.map0);
    word(381, s.tOnMaxExtraInj);
    word(190, s.opzioniOL);
    word(191, s.percentualeOL);
    word(192, s.mapMax);
    word(193, s.tOnMax);
    for (int i = 0; i < 16; ++i) word(417 + i, s.curvaOL[i]);
}

}  // namespace cadrix::ecusim
