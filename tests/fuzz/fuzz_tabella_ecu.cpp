// The ECU look-up on one row of table ECU (and of AIDED_PROCEDURE) holding any
// values in any column: Null, whole numbers of any size, reals (infinite and
// not-a-number too), texts, byte strings. A recognised ECU has Yes/No flags
// of -1 or 0 and reports no error; the tables are closed after the look-up.
#include "Ambiente.h"

#include "base/Database.h"
#include "base/Stato.h"
#include "database/Stato.h"
#include "link/RicercaCentralina.h"
#include "link/Stato.h"

#include <cstring>
#include <limits>

using namespace cadrix;

namespace {

// Shared by the ECU row and the hardware code looked up, so the look-up has a row to match
// whatever the other columns hold.
constexpr char kCodice[] = "H395A012";

// Draws one column value; the first byte picks its kind. `manca` tells a column left out of the
// row from one that is there but Null, which the returned variant alone would not show clearly.
QVariant valore(fuzz::Lettore& in, bool& manca) {
    const uint8_t tipo = in.Byte();
    manca = false;
    switch (tipo % 8) {
    case 0: manca = true; return {};
    case 1: return QVariant(QMetaType::fromType<int>());  // Null
    case 2: return int(in.Intero16());
    case 3: {
        qint64 v = 0;
        const QByteArray b = in.Bytes(8);
        // Copies as many bytes as came: v starts at 0, so a short read at the end of the input
        // leaves the rest zero.
        std::memcpy(&v, b.constData(), size_t(b.size()));
        return v;
    }
    case 4: {
        double v = 0;
        const QByteArray b = in.Bytes(8);
        std::memcpy(&v, b.constData(), size_t(b.size()));
        return v;
    }
    case 5: {
        // 32767.5 and -32768.6 sit at the edges of int16_t: truncated they still fit (32767,
        // -32768), rounded to nearest they do not.
        static const double speciali[] = {std::numeric_limits<double>::infinity(), -1e300, 1e300,
                                          std::numeric_limits<double>::quiet_NaN(), 32767.5, -32768.6, -1, 0};
        return speciali[in.Byte() % 8];
    }
    case 6: return QString::fromUtf8(in.Bytes(in.Byte() % 12));
    default: return in.Bytes(in.Byte() % 12);  // a byte string
    }
}

bool siNo(int16_t v) { return v == -1 || v == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool pronto = [] {
        fuzz::Preparo(false);
        fuzz::PreparoTabellaCentraline();
        return true;
    }();
    (void)pronto;
    fuzz::Lettore in(data, size);
    // Bits 0-2 pick the family, 3 and 4 the editions, 5 adds a guided row, 6 picks its spelling of
    // the code: 0x61 gives TDX and a guided row with the lower-case, padded code.
    const uint8_t scelte = in.Byte();
    static const char* famiglie[] = {"S&R", "TDX", "Q31MY07", "VLS", "VLA", "BRX", "Q31", " vln  "};
    QVariantHash ecu{{"CodiceDE", kCodice}, {"Tipo", famiglie[scelte % 8]}};
    FlagEdizione.EdizioneNRK = scelte & 8;
    FlagEdizione.EdizioneKitBRX = scelte & 16;
    bool manca = false;
    // Tipo is drawn too: a value replaces the family set above, while a column left out keeps it.
    for (const char* c : {"Tipo", "N_Cilindri", "SparkAdv", "LockHard", "LockSoft", "Rpm", "Lambda1", "Lambda2",
                          "DefLambda", "PetrolPress", "PWMPompa", "EOBD", "Debimetro", "Dis_MessaPunto",
                          "Dis_Prog", "Dis_Delete", "VSR"}) {
        const QVariant v = valore(in, manca);
        if (!manca) ecu.insert(QLatin1String(c), v);
    }
    QVariantHash guidata;
    if (scelte & 32) {
        guidata.insert(QStringLiteral("CodiceDE"), (scelte & 64) ? QStringLiteral("h395a012  ") : QString(kCodice));
        for (const char* c : {"Map", "H2O", "Rpm", "Lambda1", "Lambda2", "PetrolPress", "PWMPompa", "EOBD",
                              "Debimetro"}) {
            const QVariant v = valore(in, manca);
            if (!manca) guidata.insert(QLatin1String(c), v);
        }
    }
    fuzz::RigheCentraline(ecu, guidata);

    IdentificazioneCentralina.CodiceHardware = QString::fromLatin1(kCodice) + QString(6, ' ');
    NumeroVersioneCentralina = int16_t(in.Byte());
    // Starts at a value other than 0, so the check for 0 below passes only if the look-up itself
    // set it.
    int errore = -7;
    const bool riconosciuta = CercoCentralina(&errore);
    // Checked before the result is looked at, since the tables must be closed after a failed
    // look-up too.
    Verifico(!DatabaseCentraline.IsOpen() && !RecordsetECU.IsOpen() && !RecordsetAidedProcedure.IsOpen());
    Verifico(!FamigliaCentralina.startsWith(' ') && !FamigliaCentralina.endsWith(' '));
    if (riconosciuta) {
        const RecordCaratteristiche& c = CaratteristicheCentralina;
        Verifico(errore == 0);
        // N_Cilindri, SparkAdv and VSR are drawn above but not held to -1 or 0 here.
        for (int16_t f : {c.LockHard, c.LockSoft, c.Rpm, c.Lambda1, c.Lambda2, c.DefLambda, c.PetrolPress,
                          c.PWMPompa, c.EOBD, c.Debimetro, c.Dis_MessaPunto, c.Dis_Prog, c.Dis_Delete})
            Verifico(siNo(f));
    }
    return 0;
}
