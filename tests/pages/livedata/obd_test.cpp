// The live-data window's OBD values against the test ECU's vehicle: the
// configuring PIDs first, then the shown ones polled and shown as the vehicle
// sent them; a pop-up choice, a link not ready and the faulty records.
#include "pages/livedata/BancoVisualDati.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "campione/CampioneEOBD.h"
#include "ecusim/Veicolo.h"
#include "link/Principale.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "platform/system/Clock.h"

namespace cadrix::test {
namespace {

using Vr = std::vector<QByteArray>;

double adesso() { return double(clock::PerformanceCounter()) / double(clock::PerformanceFrequency()); }

class LineaOBD : public BancoLinea {
protected:
    void Avvio(ecusim::VehicleOptions o = {}) {
        QString perche;
        ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"), folder.path(),
                                                     NomeDatabaseEOBD, &perche),
                  0);
        CostruiscoTabellaPID();
        veicolo = ecusim::InstallVehicle(ecu, motore, o);
        ASSERT_TRUE(AproDalMenu());
    }
    // Ticks until the ECU got `servizio`; the requests up to it.
    Vr FinoA(const char* servizio, int massimo = 40) {
        Vr tutte;
        for (int i = 0; i < massimo; ++i) {
            Scorro(1);
            for (const QByteArray& r : Richieste()) tutte.push_back(r);
            if (!tutte.empty() && tutte.back() == servizio) break;
        }
        return tutte;
    }
    static QByteArray DE(const char* pid) {
        QByteArray s = QByteArray("3BDE") + pid;
        while (s.size() < 38) s += "00";
        return s;
    }
    QString atteso(int pid, const char* formato) const {
        return (QString(8, QLatin1Char(' ')) + basic::Format(veicolo->value(pid, adesso()), QLatin1String(formato)))
            .right(8);
    }
    std::shared_ptr<ecusim::Vehicle> veicolo;
};

TEST_F(LineaOBD, TheConfiguringPidsComeFirstThenTheShownValuesMatchTheVehicle) {
    Avvio();
    const Vr r = FinoA(DE("02050C"));
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0], "21DE");
    EXPECT_EQ(r[1], "21DC");
    EXPECT_EQ(r[2], DE("034F5013"));  // 0x4F, 0x50, 0x13
    EXPECT_NE(std::find(r.begin(), r.end(), "21DF"), r.end());
    EXPECT_EQ(r.back(), DE("02050C"));  // slot order: coolant (2), engine speed (9)
    Scorro(6);
    EXPECT_EQ(FaseOBD, 10);
    EXPECT_TRUE(v().BoxOBD.Enabled());
    ASSERT_TRUE(v().DatiOBD.Exists(9));
    EXPECT_EQ(v().DatiOBD[9].Caption(), atteso(0x0C, "#0"));
    EXPECT_EQ(v().DatiOBD[2].Caption(), atteso(0x05, "#0"));
    EXPECT_TRUE(v().OBDVisualizzabili.Enabled());

    // A pop-up choice goes out and shows only once acknowledged.
    v().chvisualOBD_Click(11);
    EXPECT_FALSE(v().DatiOBD.Exists(11));
    FinoA(DE("03050C0F"));
    Scorro(4);
    ASSERT_TRUE(v().DatiOBD.Exists(11));
    EXPECT_EQ(v().DatiOBD[11].Caption(), atteso(0x0F, "#0"));
    EXPECT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x05, 0x0C, 0x0F}));
}

// The monitor status (slot 53) shows its count of stored codes, black on
// orange while the lamp is on; the fuel system status (slot 0) shows the
// text of its lowest set bit, and keeps it when no bit is set.
TEST_F(LineaOBD, TheMonitorAndFuelStatusAreShownDecoded) {
    ecusim::VehicleOptions o;
    o.monitorStatus = 0x83;
    o.fuelStatus = 0x0A;  // bits 1 and 3
    Avvio(o);
    FinoA(DE("02050C"));
    Scorro(4);
    v().chvisualOBD_Click(0);
    FinoA(DE("0303050C"));
    Scorro(4);
    v().chvisualOBD_Click(53);
    FinoA(DE("0403050C01"));  // slot order: 0, 2, 9, 53 (PID 0x01 last)
    Scorro(6);
    ASSERT_TRUE(v().DatiOBD.Exists(53));
    forms::Label& monitor = v().DatiOBD[53];
    forms::Label& carburante = v().DatiOBD[0];
    const QString stato1 = LeggoTestoLingua(QStringLiteral("STATOBANCATA"), QStringLiteral("STATO.1"));
    EXPECT_EQ(monitor.Caption().trimmed(), QStringLiteral("3"));
    EXPECT_EQ(monitor.ForeColor(), 0x000000);
    EXPECT_EQ(monitor.BackColor(), 0x0080FF);
    EXPECT_EQ(carburante.Caption(), stato1);
    // Lamp off, the dashes, and a fuel status with none of bits 0-4.
    struct Caso {
        const char *monitor, *carburante, *mostrato;
        int32_t testo, sfondo;
    };
    const Caso casi[] = {{"       3", "       0", "3", 0x00FFFF, 0x000000},
                         {"--------", "--------", "--------", 0x00FFFF, 0x000000}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.monitor);
        TabellaValoriOBD[53].Valore = QLatin1String(c.monitor);
        TabellaValoriOBD[0].Valore = QLatin1String(c.carburante);
        v().VisualizzoValoriOBD();
        EXPECT_EQ(monitor.Caption().trimmed(), QLatin1String(c.mostrato));
        EXPECT_EQ(monitor.ForeColor(), c.testo);
        EXPECT_EQ(monitor.BackColor(), c.sfondo);
        EXPECT_EQ(carburante.Caption(), c.carburante[0] == '-' ? QLatin1String(c.carburante) : stato1);
    }
}

// With eight values shown a ninth changes nothing, yet the unchanged choice
// is asked; the air temperature and the monitor status, shown, ask nothing.
TEST_F(LineaOBD, AChoiceAtTheMaximumIsStillAskedButTheFixedValuesAskNothing) {
    Avvio();
    FinoA(DE("02050C"));
    Scorro(4);
    ASSERT_EQ(MassimoValoriOBD, 8);
    // Eight shown, as an acknowledged choice leaves them (PIDs in slot order).
    for (RecordValoreOBD& s : TabellaValoriOBD) s.Visualizzato = 0;
    for (int slot : {1, 2, 3, 4, 5, 9, 11, 53}) TabellaValoriOBD[size_t(slot)].Visualizzato = -1;
    NumeroValoriOBDVisualizzati = 8;
    const QByteArray otto = DE("0804050607080C0F01");
    v().chvisualOBD_Click(10);
    const Vr r = FinoA(otto);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), otto);
    Scorro(4);
    EXPECT_EQ(NumeroValoriOBDVisualizzati, 8);
    EXPECT_EQ(TabellaValoriOBD[10].Visualizzato, 0);
    for (int16_t fisso : {int16_t(11), int16_t(53)}) {
        v().chvisualOBD_Click(fisso);
        for (const QByteArray& q : FinoA("none", 6)) EXPECT_FALSE(q.startsWith("3BDE")) << fisso << " " << q.toStdString();
        EXPECT_NE(TabellaValoriOBD[size_t(fisso)].Visualizzato, 0);
    }
}

TEST_F(LineaOBD, ALinkNotReadyIsAskedAgainUntilReady) {
    ecusim::VehicleOptions o;
    o.notReadyPolls = 2;
    Avvio(o);
    Scorro(3);
    EXPECT_EQ(FaseOBD, 1);
    EXPECT_TRUE(v().RichiestaOBD.Enabled());
    EXPECT_EQ(v().RichiestaOBD.Interval(), 500);
    v().RichiestaOBD.Fire();
    const Vr r = FinoA("21DC", 5);
    EXPECT_EQ(r.back(), "21DC");
    v().RichiestaOBD.Fire();
    const Vr s = FinoA(DE("034F5013"), 10);
    EXPECT_EQ(s.back(), DE("034F5013"));
}

TEST_F(LineaOBD, FaultyRecordsTrapOrShowDashes) {
    struct Caso {
        const char* nome;
        int protocollo = 3, vuoto = -1, lunghezzaUno = -1, caduta = -1;
    };
    const Caso casi[] = {{"no OBD", 0}, {"L 0", 3, 0x0C}, {"L 1", 3, -1, 0x0C}, {"protocol lost", 3, -1, -1, 4}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ecusim::VehicleOptions o;
        o.protocol = c.protocollo;
        o.emptyPid = c.vuoto;
        o.lengthOnePid = c.lunghezzaUno;
        o.protocolDropAfter = c.caduta;
        Avvio(o);
        if (c.protocollo == 0) {
            Scorro(4);
            EXPECT_FALSE(v().BoxOBD.Enabled());
            EXPECT_EQ(FaseOBD, -1);
        } else {
            FinoA(DE("02050C"));
            Scorro(8);
            if (c.lunghezzaUno > 0) {
                // The trap: the 200 ms time-out recovers the page; nothing shown from the record.
                EXPECT_EQ(TabellaValoriOBD[9].Valore, QStringLiteral("--------"));
            } else {
                ASSERT_TRUE(v().DatiOBD.Exists(9));
                EXPECT_EQ(v().DatiOBD[9].Caption(), QStringLiteral("--------"));
            }
            if (c.caduta > 0) {
                EXPECT_EQ(ProtocolloOBDTrovato, 0);
            }
            if (c.vuoto > 0) {
                EXPECT_EQ(v().DatiOBD[2].Caption(), atteso(0x05, "#0"));
            }
        }
        forms::PressKey(v(), forms::vbKeyEscape);
        Giro();
        Scorro(3);
        Richieste();
    }
}

}  // namespace
}  // namespace cadrix::test
