// The live-data channel table and the page-model descriptors.
#include "calibration/Descrittori.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/ModelloGiri.h"
#include "calibration/ModelloLambda.h"
#include "pages/guided/SensoriPressione.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "pages/tuning/ModelloDeformazione.h"
#include "pages/tuning/ModelloCommutazione.h"
#include "pages/tuning/ModelloSerbatoio.h"
#include "pages/tuning/ModelloTranRil.h"
#include "support/app/ProgramFolder.h"

#include <gtest/gtest.h>

namespace cadrix {
namespace {

QString Nome(int canale) { return TabellaCanali[canale].Nome.trimmed(); }

// Replaces section PAR_CANALI of the Italian interface file with the given lines.
void ScrivoParCanali(const test::ProgramFolder& folder, const QByteArray& righe) {
    QByteArray testo = folder.read(QStringLiteral("ITALIANO.LSR")).toUtf8();
    const int inizio = testo.indexOf("[PAR_CANALI]");
    ASSERT_GE(inizio, 0);
    int fine = testo.indexOf("\r\n[", inizio + 1);
    fine = fine < 0 ? testo.size() : fine + 2;
    QByteArray sezione = righe.isNull() ? QByteArray() : "[PAR_CANALI]\r\n" + righe;
    folder.write(QStringLiteral("ITALIANO.LSR"), testo.left(inizio) + sezione + testo.mid(fine));
}

class TabellaCanaliTest : public test::ProgramFolderTest {};

TEST_F(TabellaCanaliTest, RigheCampione) {
    CostruiscoTabellaCanali();

    struct Caso {
        int canale;
        const char* nome;
        const char* unita;
        int numByte;
        const char* formato;
        double minimo, massimo;
        int scalaFissa, lineeGriglia;
        int32_t colore;
        bool graficabile, visualizzabile;
    };
    const Caso casi[] = {
        {0, "P gas", "mbar", 2, "#0", 0, 4000, 0, 9, 128 * 65536, true, true},
        {2, "Temp. gas", "°C", 2, "#0.0", -40, 130, 0, 18, 255 * 65536, true, true},
        {9, "Batteria", "mV", 2, "#0", 0, 20000, 1, 7, 243 + 255 * 256, true, true},
        {17, "Q istantanea", "", 2, "#0.000", -2147483648.0, 2147483647.0, 1, 10, 0xFFFFFF, false, false},
        {20, "P stim.", "mbar", 2, "#0", 2000, 5000, 1, 10, 255 + 128 * 256 + 128 * 65536, true, true},
        {21, "Commutatore", "", 1, "#0", 0, 100, 1, 10, 0xFFFFFF, false, true},
        {24, "Stato automappatura", "", 1, "#0", 0, 255, 1, 10, 0xFFFFFF, false, false},
        {33, "", "", 2, "#0", -2147483648.0, 2147483647.0, 1, 10, 0xFFFFFF, false, false},
        {46, "STATO INIETTORI", "", 1, "#0", 0, 10, 1, 10, 0xFFFFFF, false, false},
        {48, "Libero 1 byte", "", 1, "#0", 0, 10, 1, 10, 0xFFFFFF, false, false},
        {49, "Tempo", "s", 0, "#0", 0, 30, 1, 7, 0xFFFFFF, false, true},
        {50, "Tempo iniez. VSR", "ms", 2, "#0.00", 0, 24, 1, 9, 128 * 256, false, false},
        {52, "Benzina Accumulata", "", 2, "#0", 0, 65535, 1, 9, 128 * 256, false, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.canale);
        const DescrittoreCanale& d = TabellaCanali[c.canale];
        EXPECT_EQ(d.Nome.size(), kLunghezzaNomeCanale);
        EXPECT_EQ(Nome(c.canale), QString::fromUtf8(c.nome));
        EXPECT_EQ(d.Unita, QString::fromUtf8(c.unita));
        EXPECT_EQ(d.NumByte, c.numByte);
        EXPECT_EQ(d.Formato, QLatin1String(c.formato));
        EXPECT_EQ(d.Minimo, c.minimo);
        EXPECT_EQ(d.Massimo, c.massimo);
        EXPECT_EQ(d.ScalaFissa, c.scalaFissa);
        EXPECT_EQ(d.LineeGriglia, c.lineeGriglia);
        EXPECT_EQ(d.Colore, c.colore);
        EXPECT_EQ(d.Graficabile, c.graficabile);
        EXPECT_EQ(d.Visualizzabile, c.visualizzabile);
        EXPECT_EQ(d.AsseTitolo, 0);
    }
    // The time axis: a tick every 5 s.
    const DescrittoreCanale& t = TabellaCanali[49];
    EXPECT_EQ((t.Massimo - t.Minimo) / (t.LineeGriglia - 1), 5);
}

TEST_F(TabellaCanaliTest, StiliDelleTracce) {
    CostruiscoTabellaCanali();
    for (int c = 0; c < kNumeroCanali; ++c) {
        SCOPED_TRACE(c);
        const DescrittoreCanale& d = TabellaCanali[c];
        if (d.NumByte == 0 && c != 49) continue;  // rows the program leaves unset
        EXPECT_EQ(d.StileA, (c == 2 || c == 28 || c == 29) ? 3 : 1);
        EXPECT_EQ(d.StileB, (c == 6 || c == 22) ? 2 : 1);
        EXPECT_EQ(d.StileC, c == 5 ? 1 : 0);  // only channel 5 carries markers
        EXPECT_EQ(d.StileD, 1);
    }
}

TEST_F(TabellaCanaliTest, RigheNonDefiniteRestanoVuote) {
    CostruiscoTabellaCanali();
    for (int c : {38, 39, 41, 42, 43, 44}) {
        SCOPED_TRACE(c);
        const DescrittoreCanale& d = TabellaCanali[c];
        EXPECT_TRUE(d.Nome.isEmpty());
        EXPECT_TRUE(d.Unita.isEmpty());
        EXPECT_TRUE(d.Formato.isEmpty());
        EXPECT_EQ(d.NumByte, 0);
        EXPECT_EQ(d.Massimo, 0);
        EXPECT_EQ(d.Colore, 0);
        EXPECT_FALSE(d.Graficabile);
        EXPECT_FALSE(d.Visualizzabile);
    }
    // A blank row of the program still has twenty blanks and its fields.
    EXPECT_EQ(TabellaCanali[40].Nome, QString(20, QLatin1Char(' ')));
    EXPECT_EQ(TabellaCanali[40].NumByte, 2);
}

TEST_F(TabellaCanaliTest, SenzaSezioneNomiVuotiEAltriCampiUguali) {
    ScrivoParCanali(folder, QByteArray());
    CostruiscoTabellaCanali();
    for (int c : {0, 6, 24, 49}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(TabellaCanali[c].Nome, QString(20, QLatin1Char(' ')));
        EXPECT_TRUE(TabellaCanali[c].Unita.isEmpty());
    }
    EXPECT_EQ(Nome(46), QStringLiteral("STATO INIETTORI"));
    EXPECT_EQ(Nome(48), QString());
    EXPECT_EQ(Nome(51), QStringLiteral("Num.Quanti"));
    EXPECT_EQ(TabellaCanali[6].Massimo, 7000);
    EXPECT_EQ(TabellaCanali[6].NumByte, 2);
    EXPECT_TRUE(TabellaCanali[6].Graficabile);
}

TEST_F(TabellaCanaliTest, NomeLungoTroncatoA20) {
    ScrivoParCanali(folder, "GIRI.NOME=Numero di giri del motore X\r\nGIRI.UM=giri/min\r\n");
    CostruiscoTabellaCanali();
    EXPECT_EQ(TabellaCanali[6].Nome, QStringLiteral("Numero di giri del m"));
    EXPECT_EQ(TabellaCanali[6].Unita, QStringLiteral("giri/min"));
}

TEST_F(TabellaCanaliTest, RicostruzioneDopoCambioLingua) {
    CostruiscoTabellaCanali();
    EXPECT_EQ(Nome(6), QStringLiteral("Giri"));
    // What the family look-up writes for a TDX ECU.
    TabellaCanali[27].Formato = QStringLiteral("#0.0");
    TabellaCanali[27].Unita = QStringLiteral("bar");

    LinguaCorrente = QStringLiteral("ENGLISH");
    CostruiscoTabellaCanali();
    EXPECT_EQ(Nome(6), QStringLiteral("Engine"));
    EXPECT_EQ(Nome(49), QStringLiteral("Time"));
    EXPECT_EQ(Nome(46), QStringLiteral("STATO INIETTORI"));
    EXPECT_EQ(Nome(48), QStringLiteral("Free 1 byte"));
    EXPECT_EQ(TabellaCanali[27].Formato, QStringLiteral("#0"));
    EXPECT_EQ(TabellaCanali[27].Unita, QStringLiteral("mbar"));

    LinguaCorrente = QStringLiteral("ESPANOL");
    CostruiscoTabellaCanali();
    EXPECT_EQ(Nome(27), QStringLiteral("P gasol."));
}

TEST(TabellaCanaliEdizione, Canale47SegueEdizioneNRK) {
    test::ProgramFolder nrk(QStringLiteral("NRK"));
    ASSERT_TRUE(FlagEdizione.EdizioneNRK);
    CostruiscoTabellaCanali();
    EXPECT_TRUE(TabellaCanali[47].Graficabile);
    EXPECT_TRUE(TabellaCanali[47].Visualizzabile);

    FlagEdizione.EdizioneNRK = false;  // another edition chosen, table rebuilt
    CostruiscoTabellaCanali();
    EXPECT_FALSE(TabellaCanali[47].Graficabile);
    EXPECT_FALSE(TabellaCanali[47].Visualizzabile);
    EXPECT_EQ(TabellaCanali[47].NumByte, 2);
}

// ---- Page-model descriptors --------------------------------------------------

class DescrittoriTest : public test::ProgramFolderTest {};

template <class R>
void Atteso(const R& r, const char* formato, int numByte, double minimo, double massimo) {
    EXPECT_EQ(r.Formato, QLatin1String(formato));
    EXPECT_EQ(r.NumByte, numByte);
    EXPECT_EQ(r.Minimo, minimo);
    EXPECT_EQ(r.Massimo, massimo);
}

TEST_F(DescrittoriTest, CampioneDiOgniModello) {
    ImpostoDescrittoriModelli();
    {
        SCOPED_TRACE("changeover");
        Atteso(ParametriCommutazione[0], "#0", 2, 0, 30);
        Atteso(ParametriCommutazione[13], "#0.0", 2, 0.1, 9.6);
        Atteso(ParametriCommutazione[17], "#0.0", 2, -39, 5);
        Atteso(ParametriCommutazione[25], "#0", 2, 1, 2500);
    }
    {
        SCOPED_TRACE("transients");
        Atteso(ParametriRitorno[2], "#0.0", 2, 2, 6500);
        Atteso(ParametriRitorno[4], "#0", 1, 1, 30);
        Atteso(ParametriFreddo[4], "#0", 2, -900, 900);
        Atteso(ParametriFreddo[5], "#0", 1, 0, 255);
        Atteso(ParametriTransitori[5], "#0.0", 2, 0, 625);
        Atteso(ParametriTransitori[7], "#0", 1, 0, 1);
        Atteso(OpzioniOL, "#0", 1, 0, 255);
        Atteso(CorrezioneTAria, "#0", 1, 0, 1);
        Atteso(PercentualeOL, "#0", 2, 0, 100);
        Atteso(CurvaCorrezioneOL[15], "#0", 2, 60, 140);
        Atteso(ParametriAnticipi[1], "#0", 1, 0, 255);
        Atteso(ParametriAnticipi[3], "#0", 2, 0, 2000);
        Atteso(VettoriAnticipi.MAP[7], "#0", 2, 0, 2000);
        Atteso(MappaAnticipi[7][15], "#0", 2, 0, 90);
        Atteso(SorgenteGiriTranRil, "", 1, 0, 0);
    }
    {
        SCOPED_TRACE("VSR");
        Atteso(ParametriVSR.MinimoTONGestito, "#0.000", 2, 0, 10);
        Atteso(ParametriVSR.PuntiMAPVSR[3], "#0", 2, 0, 2500);
        Atteso(ParametriVSR.TabellaVSR[3][7], "#0", 2, 0, 100);
        Atteso(ParametriVSR.ParametriSemplificati.GiriMinimi, "#0", 2, 1, 8000);
    }
    {
        SCOPED_TRACE("installation and injectors");
        Atteso(TipoImpianto, "", 1, 0, 0);
        Atteso(ParametriImpianto.Cilindrata, "#0", 2, 200, 10000);
        Atteso(ParametriImpianto.ProdottoSensoreAcqua, "#0", 1, 0, 255);
        Atteso(ParametriImpianto.StartStop, "", 1, 0, 0);
        Atteso(TaraturaSensoreP1.P1Saturazione, "#0", 2, 0, 0);
        Atteso(ParametriMAP.Fis1, "#0", 2, 0, 0);
        Atteso(CurvaTemperaturaGas.VOffset[15], "#0", 2, 0, 65535);
        Atteso(CentriPuntiMAP[15], "#0", 2, 0, 0);
        EXPECT_EQ(TabellaPuntiGiri[16].NumByte, 2);
        Atteso(ParametriIniettore[Iniettore::AlphaInjG], "#0", 2, 0, 65535);
        Atteso(ParametriIniettore[Iniettore::DTonP1_s], "#0", 2, -32767, 32767);
        Atteso(ParametriIniettore[Iniettore::SpeedUpFreddo], "#0.00", 2, 2, 60);
        Atteso(ParametriIniettore[Iniettore::DelayGasInjection], "#0.00", 2, 0, 8);
        Atteso(ParametriIniettore[Iniettore::Phi], "#0", 2, 0, 0);
        Atteso(ParametriIniettore[Iniettore::WarmUpIniettore], "#0", 2, 0, 60);
    }
    {
        SCOPED_TRACE("RPM signal and lambda");
        Atteso(ParametriGiri.TOut_Safety, "#0", 2, 10, 2000);
        Atteso(ParametriGiri.PercSafetyTOn, "#0.000", 2, 0, 50);
        Atteso(ParametriGiri.FasiIniezione[3], "#0", 2, 0, 0);
        Atteso(ParametriGiri.SorgenteGiri, "", 1, 0, 0);
        Atteso(ParametriSonde[1].OpzioniSonda, "", 1, 0, 0);
        Atteso(ParametriSonde[1].SogliaSuperioreSonda, "#0", 2, 0, 0);
    }
    {
        SCOPED_TRACE("gas calibration, tank, deformation, OBD");
        Atteso(ParametriBloccoC0.TerzoByteC0, "#0", 1, 0, 255);
        Atteso(ParametriCalibrazioneGas.TOnMax, "#0.00", 2, 0, 0);
        Atteso(ParametriCalibrazioneGas.TipoImpianto, "#0", 1, 0, 0);
        Atteso(ParametriCalibrazioneGas.TOnMaxExtraInj, "#0.000", 2, 0, 4);
        Atteso(ParametriCalibrazioneGas.OpzioniGas, "#0", 1, 0, 255);
        Atteso(ParametriSerbatoio.Livelli[6].Elettrico, "#0", 2, 0, 0);
        Atteso(ParametriSerbatoio.TipoSensore, "#0", 1, 0, 0);
        Atteso(ParametriSerbatoio.CostanteSensoreB, "#0", 2, 0, 0);
        Atteso(DescrittoreMappaRit, "#0", 2, 0, 65535);
        EXPECT_EQ(PuntiMAPDeformazione[16].NumByte, 2);
        Atteso(CentriGiriDeformazione[0], "#0", 2, 0, 0);
        Atteso(ModoMemory6, "#0", 1, 0, 0);
    }
}

TEST_F(DescrittoriTest, SoloMeQInQuattroByte) {
    ImpostoDescrittoriModelli();
    const auto& g = ParametriCalibrazioneGas;
    EXPECT_EQ(g.M.NumByte, 4);
    EXPECT_EQ(g.Q.NumByte, 4);
    for (const RecordParametroTaratura* r :
         {&g.TOnMinGas, &g.Cilindrata, &g.NumeroCilindri, &g.Riservato, &g.ConfigurazioneImpianto,
          &g.ConfigurazioneSensori, &g.TipoImpianto, &g.Kd, &g.Tb0, &g.MAP0, &g.TOnMaxExtraInj,
          &g.OpzioniGas, &g.SogliaTemperaturaAcqua, &g.SogliaTempoAccensione, &g.SogliaDeltaP,
          &g.SogliaTemperaturaGas, &g.MAPMax, &g.TOnMax, &g.C1, &g.C2})
        EXPECT_TRUE(r->NumByte == 1 || r->NumByte == 2);
    for (const auto& r : ParametriCommutazione) EXPECT_EQ(r.NumByte, 2);
    for (const auto& r : ParametriIniettore) EXPECT_EQ(r.NumByte, 2);
    for (const auto& riga : MappaAnticipi)
        for (const auto& r : riga) EXPECT_EQ(r.NumByte, 2);
}

TEST_F(DescrittoriTest, LimitiDaControllare) {
    ImpostoDescrittoriModelli();
    struct Caso {
        const char* nome;
        const RecordParametroLimiti& r;
        double valore;
        bool ammesso;
    };
    const Caso casi[] = {
        {"consumption", ParametriCommutazione[13], 0.1, true},
        {"consumption", ParametriCommutazione[13], 9.6, true},
        {"consumption", ParametriCommutazione[13], 0.0, false},
        {"consumption", ParametriCommutazione[13], 9.7, false},
        {"X_Film_MAP_Tra", ParametriTransitori[0], -900, true},
        {"X_Film_MAP_Tra", ParametriTransitori[0], 0, true},
        {"X_Film_MAP_Tra", ParametriTransitori[0], 900, true},
        {"X_Film_MAP_Tra", ParametriTransitori[0], 901, false},
        {"X_Film_MAP_Tra", ParametriTransitori[0], -901, false},
        {"X_Film_MAP_Ril", ParametriTransitori[2], 901, false},
        {"X_Film_MAP_Ril", ParametriTransitori[2], -900, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.nome << " " << c.valore);
        EXPECT_EQ(ValoreAmmesso(c.r, c.valore), c.ammesso);
    }
    // The film factors keep their scroll-bar order.
    EXPECT_EQ(ParametriTransitori[0].Minimo, 900);
    EXPECT_EQ(ParametriTransitori[0].Massimo, -900);
    EXPECT_EQ(ParametriRitorno[8].Minimo, 900);
    EXPECT_EQ(ParametriFreddo[3].Minimo, 900);
}

TEST_F(DescrittoriTest, ValoriNonToccatiERipetibile) {
    ParametriCommutazione[13].Valore = 4.5;
    ParametriCommutazione[13].ValoreLetto = 4.4;
    ParametriCommutazione[13].ValoreConfermato = 4.3;
    ParametriCommutazione[13].CondizioneSalvata = 4.2;
    ParametriCalibrazioneGas.M.TerzaCopia = 1.25;
    TabellaPuntiGiri[3].Valore = 1500;
    MappeDeformazione[1].MappaRit[15][15].Valore = 77;

    ImpostoDescrittoriModelli();
    ImpostoDescrittoriModelli();  // again after an edition switch: same result

    EXPECT_EQ(ParametriCommutazione[13].Valore, 4.5);
    EXPECT_EQ(ParametriCommutazione[13].ValoreLetto, 4.4);
    EXPECT_EQ(ParametriCommutazione[13].ValoreConfermato, 4.3);
    EXPECT_EQ(ParametriCommutazione[13].CondizioneSalvata, 4.2);
    EXPECT_EQ(ParametriCalibrazioneGas.M.TerzaCopia, 1.25);
    EXPECT_EQ(TabellaPuntiGiri[3].Valore, 1500);
    EXPECT_EQ(MappeDeformazione[1].MappaRit[15][15].Valore, 77);
    Atteso(ParametriCommutazione[13], "#0.0", 2, 0.1, 9.6);
}

}  // namespace
}  // namespace cadrix
