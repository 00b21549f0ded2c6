// The installation page's frames: the breakpoints (even spacing of a row,
// OK's checks, the RPM row before the MAP row, and what it stores), the
// injector parameters' OK, and a model chosen in the injector list.
#include "support/app/BancoPaginaImpianto.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "calibration/LimitiGiriMAP.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Stato.h"
#include "pages/guided/ElenchiImpianto.h"
#include "database/DatabaseSensori.h"
#include "platform/forms/Beep.h"

namespace cadrix::test {
namespace {

class RiquadriImpianto : public BancoPaginaImpianto {
protected:
    T_Impianto* Pagina() {
        if (!Centralina("VLA")) return nullptr;
        T_Impianto* p = Apro();
        if (!p || !LettureFinite()) return nullptr;
        p->AvanzateImpianto_Click();
        return p;
    }
    static void Riga(forms::ControlArray<forms::TextBox>& riga, int primo, int passo) {
        for (int16_t k = 0; k < 16; ++k) riga[k].SetText(QString::number(primo + k * passo));
    }
    static std::array<double, 16> Valori(const TabellaCentri& c) {
        std::array<double, 16> v{};
        for (size_t k = 0; k < 16; ++k) v[k] = c[k].Valore;
        return v;
    }
};

TEST_F(RiquadriImpianto, EvenSpacingFillsTheInnerFieldsOfEitherRow) {
    T_Impianto* p = Pagina();
    ASSERT_NE(p, nullptr);
    struct Caso {
        const char* primo;
        const char* ultimo;
        // Expected texts of fields 1, 2, 3 and 14; none: the row unchanged.
        std::vector<const char*> attesi;
    };
    const Caso casi[] = {
        {"0", "100", {"   7", "  13", "  20", "  93"}},
        {"800", "6800", {"1200", "1600", "2000", "6400"}},
        {"  200", "350", {" 210", " 220", " 230", " 340"}},
        {"5000", "500", {"4700", "4400", "4100", " 800"}},
        {"0", "", {}},
        {"x", "100", {}},
    };
    for (bool map : {false, true}) {
        forms::ControlArray<forms::TextBox>& riga = map ? p->LimMAP : p->LimGiri;
        for (const Caso& c : casi) {
            SCOPED_TRACE(std::string(map ? "MAP " : "RPM ") + c.primo + ".." + c.ultimo);
            const auto centri = Valori(map ? CentriPuntiMAP : CentriPuntiGiri);
            for (int16_t k = 1; k < 15; ++k) riga[k].SetText(QStringLiteral("9"));
            riga[0].SetText(QLatin1String(c.primo));
            riga[15].SetText(QLatin1String(c.ultimo));
            map ? p->CalcoloLimMAP() : p->CalcoloLimGiri();
            if (c.attesi.empty()) {
                for (int16_t k = 1; k < 15; ++k) EXPECT_EQ(riga[k].Text(), "9") << k;
            } else {
                const int16_t campi[] = {1, 2, 3, 14};
                for (size_t i = 0; i < 4; ++i) EXPECT_EQ(riga[campi[i]].Text(), c.attesi[i]) << campi[i];
            }
            // The ends as typed, the model untouched.
            EXPECT_EQ(riga[0].Text(), c.primo);
            EXPECT_EQ(riga[15].Text(), c.ultimo);
            EXPECT_EQ(Valori(map ? CentriPuntiMAP : CentriPuntiGiri), centri);
        }
    }
    // The other row is left alone.
    Riga(p->LimGiri, 1000, 100);
    p->LimMAP[0].SetText("0");
    p->LimMAP[15].SetText("150");
    p->CalcoloLimMAP();
    EXPECT_EQ(p->LimMAP[1].Text(), "  10");
    EXPECT_EQ(p->LimGiri[1].Text(), "1100");
}

// OK checks the RPM row whole, then the MAP row; the first field that fails
// takes the focus and turns red, and nothing is stored, not even a row that
// passed. A good OK stores both rows and closes the frame.
TEST_F(RiquadriImpianto, OkRefusesTheFirstBadFieldRpmRowFirstAndStoresOnlyWhenBothPass) {
    T_Impianto* p = Pagina();
    ASSERT_NE(p, nullptr);
    const auto giri = Valori(CentriPuntiGiri);
    const auto map = Valori(CentriPuntiMAP);
    struct Caso {
        const char* nome;
        std::function<void(T_Impianto&)> guasto;
        bool mapRiga;
        int16_t campo;
    };
    const Caso casi[] = {
        {"equal RPM neighbours", [](T_Impianto& t) { t.LimGiri[5].SetText(t.LimGiri[4].Text()); }, false, 5},
        {"empty RPM field", [](T_Impianto& t) { t.LimGiri[0].SetText(QString()); }, false, 0},
        {"both rows bad", [](T_Impianto& t) {
             t.LimMAP[2].SetText("1");
             t.LimGiri[9].SetText("100");
         }, false, 9},
        {"lower MAP field", [](T_Impianto& t) { t.LimMAP[12].SetText("5"); }, true, 12},
        {"empty MAP field", [](T_Impianto& t) { t.LimMAP[15].SetText("  "); }, true, 15},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Riga(p->LimGiri, 700, 400);
        Riga(p->LimMAP, 200, 50);
        for (int16_t k = 0; k < 16; ++k) {
            p->LimGiri[k].SetBackColor(forms::vbWhite);
            p->LimMAP[k].SetBackColor(forms::vbWhite);
        }
        c.guasto(*p);
        p->OKLimiti.Click();
        forms::TextBox& campo = (c.mapRiga ? p->LimMAP : p->LimGiri)[c.campo];
        EXPECT_EQ(p->ActiveControl(), &campo);
        EXPECT_EQ(campo.BackColor(), kRosso);
        for (int16_t k = 0; k < 16; ++k) {
            if (&p->LimGiri[k] != &campo) {
                EXPECT_EQ(p->LimGiri[k].BackColor(), forms::vbWhite) << k;
            }
            if (&p->LimMAP[k] != &campo) {
                EXPECT_EQ(p->LimMAP[k].BackColor(), forms::vbWhite) << k;
            }
        }
        EXPECT_TRUE(p->BoxLimiti.Visible());
        EXPECT_EQ(Valori(CentriPuntiGiri), giri);
        EXPECT_EQ(Valori(CentriPuntiMAP), map);
    }
    Riga(p->LimGiri, 700, 400);
    Riga(p->LimMAP, 200, 50);
    p->OKLimiti.Click();
    EXPECT_FALSE(p->BoxLimiti.Visible());
    EXPECT_TRUE(p->AvanzateImpianto.Enabled());
    for (size_t k = 0; k < 16; ++k) {
        EXPECT_EQ(CentriPuntiGiri[k].Valore, 700 + 400 * double(k)) << k;
        EXPECT_EQ(CentriPuntiMAP[k].Valore, 200 + 50 * double(k)) << k;
    }
    // Opened again, the fields show the stored centres right-aligned.
    p->AvanzateImpianto_Click();
    EXPECT_EQ(p->LimGiri[0].Text(), " 700");
    EXPECT_EQ(p->LimMAP[15].Text(), " 950");
}

// OK of the injector frame outside the NRK edition: box 20 (0 to 8, the
// limits accepted) checked, a bad text refused with a beep, red and the
// focus, nothing stored; a good one stored, the list re-selected, the frame
// closed.
TEST_F(RiquadriImpianto, InjectorOkChecksTheOpenBoxesThenStoresAndCloses) {
    T_Impianto* p = Pagina();
    ASSERT_NE(p, nullptr);
    p->AnnullaLimiti_Click();
    const QString sep = QString(QChar(char16_t(SeparatoreDecimale)));
    const double ritardo = ParametriIniettore[Iniettore::DelayGasInjection].Valore;
    for (const QString& t : {QStringLiteral("8") + sep + QStringLiteral("01"), QStringLiteral("-1"), QStringLiteral("-"),
                             QString(), QStringLiteral("x")}) {
        SCOPED_TRACE(t.toStdString());
        p->AvanzateIniettore_Click();
        ASSERT_TRUE(p->BoxPInj.Visible());
        EXPECT_FALSE(p->ParInj[2].Enabled());
        p->ParInj[20].SetText(t);
        const int64_t beep = forms::BeepCount();
        p->OkIniettore_Click();
        EXPECT_EQ(forms::BeepCount(), beep + 1);
        EXPECT_EQ(p->ParInj[20].BackColor(), kRosso);
        EXPECT_EQ(p->ActiveControl(), &p->ParInj[20]);
        EXPECT_TRUE(p->BoxPInj.Visible());
        EXPECT_FALSE(p->ParametriIniettoreValidati);
        EXPECT_EQ(ParametriIniettore[Iniettore::DelayGasInjection].Valore, ritardo);
        p->AnnullaIniettore_Click();
    }
    for (const char* t : {"0", "8"}) {
        SCOPED_TRACE(t);
        p->AvanzateIniettore_Click();
        p->ParInj[20].SetText(QLatin1String(t));
        p->OkIniettore_Click();
        EXPECT_FALSE(p->BoxPInj.Visible());
        EXPECT_EQ(ParametriIniettore[Iniettore::DelayGasInjection].Valore, ConvertoTestoInNumero(QLatin1String(t)));
        EXPECT_TRUE(p->ParametriIniettoreValidati);
        EXPECT_EQ(p->ActiveControl(), &p->ListaIniettori);
        EXPECT_TRUE(p->AvanzateIniettore.Enabled());
        // The list shows the model of the stored parameters, read silently.
        EXPECT_EQ(p->ListaIniettori.ListIndex(),
                  CercoIniettorePerParametri(TipoImpianto.Valore, ParametriIniettore[Iniettore::AlphaInjG].Valore,
                                             ParametriIniettore[Iniettore::QInjG].Valore, p->ListaIniettori));
        EXPECT_EQ(ParametriIniettore[Iniettore::DelayGasInjection].Valore, ConvertoTestoInNumero(QLatin1String(t)));
    }
}

// A model chosen in the injector list loads its row of the sensor database;
// the delay and warm-up entries stay; a selection set while the list is
// disabled reads nothing.
TEST_F(RiquadriImpianto, AModelChosenInTheInjectorListLoadsItsRow) {
    T_Impianto* p = Pagina();
    ASSERT_NE(p, nullptr);
    p->AnnullaLimiti_Click();
    ASSERT_GE(p->ListaIniettori.ListCount(), 2);
    const int32_t altro = p->ListaIniettori.ListIndex() == 1 ? 0 : 1;
    const QString nome = p->ListaIniettori.List(altro);
    // The row as the sensor database holds it.
    double alpha = -1, q = -1;
    {
        dao::Database db;
        ASSERT_EQ(dao::OpenDatabase(CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori, 0, false,
                                    ConnessioneSensori(), db),
                  dao::err::Ok);
        dao::Recordset rs;
        ASSERT_EQ(db.OpenTable(BitParola(TipoImpianto.Valore, kBitMetano) ? QStringLiteral("INIETTORI_CNG") : QStringLiteral("INIETTORI_LPG"), rs), dao::err::Ok);
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            if (rs.Fields(QStringLiteral("NOME")).toString().trimmed().toUpper() == nome.trimmed().toUpper()) {
                alpha = rs.Fields(QStringLiteral("AlphaInjG")).toDouble();
                q = rs.Fields(QStringLiteral("QInjG")).toDouble();
                break;
            }
        rs.Close();
        db.Close();
    }
    ASSERT_GE(alpha, 0) << nome.toStdString();
    ParametriIniettore[Iniettore::DelayGasInjection].Valore = 3.5;
    ParametriIniettore[Iniettore::WarmUpIniettore].Valore = 17;
    // Set by the program, the list disabled: nothing is read.
    ParametriIniettore[Iniettore::AlphaInjG].Valore = -5;
    p->ListaIniettori.SetEnabled(false);
    p->ListaIniettori.SetListIndex(altro);
    p->ListaIniettori.SetEnabled(true);
    EXPECT_EQ(ParametriIniettore[Iniettore::AlphaInjG].Valore, -5);
    p->ListaIniettori.SetListIndex(-1);
    p->Segnalazione.SetCaption(QStringLiteral("?"));
    p->ListaIniettori.SetListIndex(altro);
    EXPECT_EQ(ParametriIniettore[Iniettore::AlphaInjG].Valore, alpha);
    EXPECT_EQ(ParametriIniettore[Iniettore::QInjG].Valore, q);
    EXPECT_EQ(ParametriIniettore[Iniettore::DelayGasInjection].Valore, 3.5);
    EXPECT_EQ(ParametriIniettore[Iniettore::WarmUpIniettore].Valore, 17);
    EXPECT_TRUE(p->Segnalazione.Caption().isEmpty());
}

}  // namespace
}  // namespace cadrix::test
