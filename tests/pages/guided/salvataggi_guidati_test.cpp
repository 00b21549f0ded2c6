// The guided pages' savers on an image that takes only part of the records
// (a full disk at the k-th write) or none (no open for writing): an error,
// no value as read changed, ImmagineModificata left alone; the same image
// then takes the save whole.
#include <gtest/gtest.h>

#include "support/models/ImpiantoTest.h"

#include "base/Conversioni.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ModelloGiri.h"
#include "calibration/ModelloLambda.h"
#include "calibration/Stato.h"
#include "pages/guided/ImmagineImpianto.h"
#include "pages/guided/SensoriPressione.h"
#include "platform/system/RecordFile.h"

#include <QFile>
#include <functional>
#include <string>
#include <utility>

using namespace cadrix;

namespace {

class SalvataggiGuidati : public test::ImpiantoTest {
protected:
    static void Immagine() {
        QByteArray b;
        for (int n = 1; n <= kRecordImmagine; ++n) b += ConvertoNumeroInTestoRecord(0).toLatin1() + "\r\n";
        QFile f(PercorsoImmagineMappa());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
};

// A value the save writes: its current value and its value as read.
struct Campo {
    double* valore;
    double* letto;
    template <class R>
    Campo(R& r) : valore(&r.Valore), letto(&r.ValoreLetto) {}
};

TEST_F(SalvataggiGuidati, EachSaverReportsAnImageItCannotWriteWhole) {
    struct Caso {
        const char* nome;
        std::function<EsitoSalvataggio()> salvo;
        Campo campo;
    };
    const Caso casi[] = {
        {"installation", [] { return SalvoParametriImpianto(PercorsoImmagineMappa(), false, false); },
         ParametriImpianto.Cilindrata},
        {"RPM signal", [] { return SalvoParametriGiri(PercorsoImmagineMappa(), false); }, ParametriGiri.ImpulsiRPM},
        {"lambda", [] { return SalvoParametriLambda(PercorsoImmagineMappa(), false, false); },
         ParametriSonde[1].LambdaMinSonda},
        {"MAP", [] { return SalvoParametriMAP(PercorsoImmagineMappa(), true); }, ParametriMAP.El0},
        {"petrol pressure", [] { return SalvoParametriPressBenz(PercorsoImmagineMappa()); }, ParametriPressBenz.El0},
    };
    ModoGuidato = false;
    ModoFuoriLinea = false;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Immagine();
        for (const auto& [scrittura, apertura] : {std::pair{1, false}, std::pair{3, false}, std::pair{1, true}}) {
            SCOPED_TRACE(std::to_string(scrittura) + (apertura ? " open" : ""));
            ImmagineModificata = false;
            *c.campo.valore = *c.campo.letto + 7;
            const double letto = *c.campo.letto;
            system::RecordFile::SimulateFailures(scrittura, apertura);
            const EsitoSalvataggio e = c.salvo();
            system::RecordFile::SimulateFailures(0);
            EXPECT_EQ(e, EsitoSalvataggio::ErroreScrittura);
            EXPECT_EQ(*c.campo.letto, letto);
            EXPECT_FALSE(ImmagineModificata);
        }
        EXPECT_EQ(c.salvo(), EsitoSalvataggio::Salvato);
        EXPECT_EQ(*c.campo.letto, *c.campo.valore);
        EXPECT_TRUE(ImmagineModificata);
        // A missing image: nothing to save into, nothing made.
        QFile::remove(PercorsoImmagineMappa());
        EXPECT_EQ(c.salvo(), EsitoSalvataggio::ImmagineMancante);
        EXPECT_FALSE(QFile::exists(PercorsoImmagineMappa()));
    }
}

}  // namespace
