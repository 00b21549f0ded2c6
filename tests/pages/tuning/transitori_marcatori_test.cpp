// The transients page's markers from a live record: the open-loop arrow at
// the engine speed (the half-interval of its breakpoint, its left edge,
// hidden outside the breakpoints or on a zero-width half) and the advance
// map's 2 x 2 red block at the operating point, the user's selection put back.
#include "support/app/BancoPagina.h"

#include "base/Colori.h"
#include "calibration/Stato.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/Lambda.h"
#include "ecusim/LiveData.h"
#include "ecusim/Transitori.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "pages/tuning/ModelloTranRil.h"
#include "pages/tuning/Stato.h"
#include "pages/tuning/TranRil.h"
#include "shell/SceltaOpzioni.h"

#include <cmath>
#include <set>
#include <utility>

namespace cadrix::test::marcatori_tranril {

class MarcatoriTransitori : public BancoPagina {
protected:
    void SetUp() override {
        PreparoPagine({RigaDi(QStringLiteral("VLA"), {{QStringLiteral("Lambda1"), true}, {QStringLiteral("SparkAdv"), 1}})});
    }

    // The page opened from the menu on the VLA sample, its reads done.
    TranRil& Apro() {
        const ecusim::SampleEcu* s = ecusim::SampleOf(QLatin1String("VLA"));
        ecusim::UseSample(ecu, *s);
        ecusim::UseInstallation(ecu, *s);
        ecusim::UseLambdaProbes(ecu, ecusim::HasLambda(*s, 0), ecusim::HasLambda(*s, 1));
        motore = ecusim::InstallLiveData(ecu);
        ecusim::InstallTransients(ecu, motore, {});
        EXPECT_TRUE(CollegoConImmagine(3600));
        ScelgoOpzione(kTranRil);
        Giro();
        for (int i = 0; i < 40 && (i == 0 || CodiceAtteso != -1); ++i) Scorro(1);
        EXPECT_EQ(CodiceAtteso, -1);
        Scorro(2);
        TranRil* t = PaginaTranRil();
        EXPECT_NE(t, nullptr);
        return *t;
    }

    // Channel `c`'s cell of the current record.
    static void Cella(int c, const QString& testo) {
        const auto p = PosizioneDi(c);
        ASSERT_TRUE(p.has_value()) << c;
        TabellaValoriCanali[0].Cella[size_t(*p)] = testo;
    }
    static QString Numero(double v) { return QStringLiteral("%1").arg(v, 8, 'f', 0); }

    // The cells painted red in the advance map.
    static std::set<std::pair<int, int>> Rosse(TranRil& t) {
        const int32_t r0 = t.TabAnticipi.Row(), c0 = t.TabAnticipi.Col();
        const int32_t rs = t.TabAnticipi.RowSel(), cs = t.TabAnticipi.ColSel();
        std::set<std::pair<int, int>> rosse;
        for (int32_t r = 0; r < t.TabAnticipi.Rows(); ++r)
            for (int32_t c = 0; c < t.TabAnticipi.Cols(); ++c) {
                t.TabAnticipi.SetRow(r);
                t.TabAnticipi.SetCol(c);
                if (t.TabAnticipi.CellBackColor() == kRosso) rosse.insert({r, c});
            }
        t.TabAnticipi.SetRow(r0);
        t.TabAnticipi.SetCol(c0);
        t.TabAnticipi.SetRowSel(rs);
        t.TabAnticipi.SetColSel(cs);
        return rosse;
    }

    std::shared_ptr<ecusim::Engine> motore;
};

// Breakpoints 500, 1000 ... 8500; the centre of interval i at a fifth of it,
// the first one's on its start (a zero-width left half).
void PuntiGiri() {
    for (size_t i = 0; i < 17; ++i) TabellaPuntiGiri[i].Valore = 500.0 * double(i + 1);
    for (size_t i = 0; i < 16; ++i) CentriPuntiGiri[i].Valore = TabellaPuntiGiri[i].Valore + (i == 0 ? 0 : 100);
}

TEST_F(MarcatoriTransitori, TheOpenLoopArrowStandsInTheHalfIntervalOfTheEngineSpeed) {
    TranRil& t = Apro();
    ASSERT_EQ(t.Cartelle.Tab(), kTabOL);
    PuntiGiri();
    // The curve's grid behind its button: no arrow over it.
    ASSERT_FALSE(t.ParamOL.Visible());
    t.FrecciaOL.SetVisible(true);
    Cella(6, Numero(1050));
    t.MostroRecordLive(false);
    EXPECT_FALSE(t.FrecciaOL.Visible());
    t.VisParametri_Click();
    ASSERT_TRUE(t.ParamOL.Visible());
    const double sinistra = t.ParamOL.Left(), colonna = t.ParamOL.ColWidth(0), passo = t.ParametroOL.Width();
    const double meta = t.FrecciaOL.Width() / 2.0;
    ASSERT_GT(colonna, 100);  // a quarter of a column is well beyond a pixel
    struct Caso {
        double giri;
        int intervallo;  // -1: no arrow
        double frazione;  // of the column, where the arrow's middle stands
    };
    const Caso casi[] = {
        {1050, 1, 0.25},    // left half of 1000..1500 (centre 1100): 50/100 of its half
        {1100, 1, 0.5},     // on the centre
        {1300, 1, 0.75},    // right half: 200/400 of it, past the middle
        {1500, 2, 0.0},     // a breakpoint: the next interval's start wins
        {8500, 15, 1.0},    // the last breakpoint
        {750, 0, 0.75},     // right half of the first interval (centre on its start)
        {500, -1, 0},       // the first breakpoint: on a zero-width half
        {499, -1, 0},       // below the breakpoints
        {8501, -1, 0},      // above them
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.giri);
        t.FrecciaOL.SetVisible(true);
        t.FrecciaOL.SetLeft(-1);
        Cella(6, Numero(c.giri));
        t.MostroRecordLive(false);
        EXPECT_EQ(t.FrecciaOL.Visible(), c.intervallo >= 0);
        if (c.intervallo < 0) continue;
        const double x = sinistra + colonna * c.frazione + c.intervallo * passo;
        // Positions keep whole pixels (15 twips): the nearest one.
        EXPECT_NEAR(t.FrecciaOL.Left(), x - meta, 7.5);
    }
}

TEST_F(MarcatoriTransitori, TheAdvanceMapMarksTheTwoByTwoBlockOfTheOperatingPointAndKeepsTheSelection) {
    TranRil& t = Apro();
    ASSERT_EQ(t.TabAnticipi.Rows(), 8);
    ASSERT_EQ(t.TabAnticipi.Cols(), 16);
    for (size_t i = 0; i < 8; ++i) VettoriAnticipi.MAP[i].Valore = 200.0 + 100.0 * double(i);
    for (size_t i = 0; i < 16; ++i) VettoriAnticipi.Giri[i].Valore = 1000.0 + 500.0 * double(i);
    // The user's selection, which each repaint puts back.
    t.TabAnticipi.SetRow(1);
    t.TabAnticipi.SetCol(2);
    t.TabAnticipi.SetRowSel(3);
    t.TabAnticipi.SetColSel(4);
    TranRil_.RigaSelezioneGriglia = 3;
    TranRil_.ColonnaSelezioneGriglia = 4;
    using Celle = std::set<std::pair<int, int>>;
    struct Caso {
        const char* cosa;
        int opzione;  // option word: bit 2 sets the rows by the MAP
        double map, giri;
        const char *ix, *iy;
        Celle rosse;
    };
    const Caso casi[] = {
        {"rows by the MAP", 2, 450, 2200, "   2   3", "   2   3", {{2, 2}, {2, 3}, {3, 2}, {3, 3}}},
        {"the last row and column alone", 2, 850, 8500, "   7   7", "  15  15", {{7, 15}}},
        {"MAP below its axis: row 0 only", 2, 100, 2200, "   5   6", "   2   3", {{0, 2}, {0, 3}}},
        {"MAP above its axis: the last row", 2, 950, 2200, "   1   2", "   2   3", {{7, 2}, {7, 3}}},
        {"rows not by the MAP: row 0", 0, 450, 2200, "   2   3", "   2   3", {{0, 2}, {0, 3}}},
        {"speed below its axis: column 0", 2, 450, 900, "   2   3", "   9  10", {{2, 0}, {3, 0}}},
        {"speed above its axis: the last column", 2, 450, 9000, "   2   3", "   4   5", {{2, 15}, {3, 15}}},
        {"the first column, next to it", 2, 450, 1000, "   2   3", "   0   1", {{2, 0}, {2, 1}, {3, 0}, {3, 1}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        ParametriAnticipi[1].Valore = c.opzione;
        Cella(1, Numero(c.map));
        Cella(6, Numero(c.giri));
        Cella(10, QLatin1String(c.ix));
        Cella(11, QLatin1String(c.iy));
        t.MostroRecordLive(true);
        EXPECT_EQ(Rosse(t), c.rosse);  // the last block gone, the new one red
        EXPECT_EQ(t.TabAnticipi.Row(), 1);
        EXPECT_EQ(t.TabAnticipi.Col(), 2);
        EXPECT_EQ(t.TabAnticipi.RowSel(), 3);
        EXPECT_EQ(t.TabAnticipi.ColSel(), 4);
    }
    // An index cell that is no number leaves the map as it was.
    const Celle prima = Rosse(t);
    Cella(6, Numero(2200));
    Cella(10, QStringLiteral("  --  --"));
    t.MostroRecordLive(true);
    EXPECT_EQ(Rosse(t), prima);
}

}  // namespace cadrix::test::marcatori_tranril
