// The transients page's five tabs against the test ECU, edited as a
// technician does: an accepted edit writes its tab's whole block once, a
// refused one nothing (beep, red, the tab and the focus on the field); the
// curve by its editor, step buttons and chart drag; the advance axes and a
// block of map cells; the saved conditions; the exit's checks.
#include "support/app/BancoPagina.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "pages/tuning/ModelloTranRil.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/Lambda.h"
#include "ecusim/LiveData.h"
#include "ecusim/Transitori.h"
#include "link/Gestori.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"
#include "pages/tuning/TranRil.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Chart.h"
#include "platform/forms/Keys.h"
#include "platform/system/Clock.h"
#include "shell/SceltaOpzioni.h"
#include "shell/TastiMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

namespace cadrix::test::schede_tranril {

using Blocchi = std::vector<QByteArray>;

class SchedeTransitori : public BancoPagina {
protected:
    void SetUp() override {
        PreparoPagine({RigaDi(QStringLiteral("S&R"), {{QStringLiteral("Lambda1"), true}}),
                       RigaDi(QStringLiteral("VLA"), {{QStringLiteral("Lambda1"), true}, {QStringLiteral("SparkAdv"), 1}})});
    }

    // The writes (service bytes, hex) since the last call.
    Blocchi Scritture() {
        Blocchi r;
        const auto& tutte = ecu.requests();
        for (size_t i = lette_; i < tutte.size(); ++i)
            if (tutte[i].service.startsWith('\x3B')) r.push_back(tutte[i].service);
        lette_ = tutte.size();
        return r;
    }
    // The writes an action sends once the scheduler has run.
    Blocchi Dopo(const std::function<void()>& azione) {
        Scorro(2);
        Scritture();
        azione();
        Scorro(8);
        return Scritture();
    }
    static uint16_t Parola(ecusim::Ecu& e, int record) { return e.memory().word(0xE0000 + 2 * uint32_t(record - 1)); }

    // The open-loop curve of the test ECU as offsets (0..8 %): red from the first point.
    void CurvaOLFuoriLimiti() {
        QByteArray db = ecu.record(0xDB);
        const int offset[16] = {0, 1, 3, 6, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0};
        for (int i = 0; i < 16; ++i) {
            const int v = int(std::lround(offset[i] * 10.24));
            db[2 * i] = char(v & 0xFF);
            db[2 * i + 1] = char(v >> 8);
        }
        ecu.setRecord(0xDB, db);
    }

    TranRil& Apro(const char* famiglia, const std::function<void()>& dopoImpianto = {}) {
        const ecusim::SampleEcu* s = ecusim::SampleOf(QLatin1String(famiglia));
        ecusim::UseSample(ecu, *s);
        ecusim::UseInstallation(ecu, *s);
        if (dopoImpianto) dopoImpianto();
        ecusim::UseLambdaProbes(ecu, ecusim::HasLambda(*s, 0), ecusim::HasLambda(*s, 1));
        motore = ecusim::InstallLiveData(ecu);
        ecusim::InstallTransients(ecu, motore, {});
        if (primaDelCollegamento) primaDelCollegamento();
        CollegoConImmagine(3600);
        ScelgoOpzione(3);
        Giro();
        Scorro(1);
        EXPECT_NE(CodiceAtteso, -1);
        for (int i = 0; i < 40 && CodiceAtteso != -1; ++i) Scorro(1);
        EXPECT_EQ(CodiceAtteso, -1);
        TranRil* t = PaginaTranRil();
        EXPECT_NE(t, nullptr);
        Scorro(2);
        Scritture();
        return *t;
    }

    // A value typed into a box and the box left.
    static void Digito(forms::TextBox& b, const QString& testo) {
        b.GotFocus();
        b.SetText(testo);
        b.LostFocus();
    }
    static void Invio(forms::TextBox& b) {
        int16_t k = forms::vbKeyReturn;
        b.KeyPress(k);
    }
    using BancoCollegamento::Invio;

    forms::RecordingCharts grafici;
    size_t lette_ = 0;
    std::function<void()> primaDelCollegamento;  // the ECU's memory changed once its blocks are seeded
};

// Bytes from a write's service data (0 = 0x3B).
QByteArray Da(const QByteArray& servizio, int da, int n) { return servizio.mid(da, n).toHex().toUpper(); }

// ---- Tab 0 -----------------------------------------------------------------------------

// An edit's write refused or lost: the red warning on the status line, as on
// every page that writes its edits at once.
TEST_F(SchedeTransitori, ARefusedOrLostEditSaysSo) {
    for (bool rifiutata : {true, false}) {
        SCOPED_TRACE(rifiutata ? "refused" : "lost");
        TranRil& t = Apro("VLA");
        CancelloAvvisoPagina();
        ecu.addFault(rifiutata ? ecusim::FaultRule::Negative(0x22, 0x3B) : ecusim::FaultRule::Silent(0x3B));
        const Blocchi w = Dopo([&] { Digito(t.DatoRComm[1], rifiutata ? QStringLiteral("1500") : QStringLiteral("1600")); });
        ASSERT_EQ(w.size(), 1u);
        if (!rifiutata) {
            ASSERT_TRUE(m().TimeOutReq.Enabled());
            TimeOut();
        }
        if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
        EXPECT_EQ(AvvisoPagina, LeggoTestoLingua(QString::fromLatin1(kFinestraTranRil), QStringLiteral("AVVISO_SCRITTURA")));
        EXPECT_EQ(m().Segnalazione1.Caption(), AvvisoPagina);
        EXPECT_EQ(m().Segnalazione1.ForeColor(), forms::vbRed);
        Servizi().ChiudoPagina(false);
        Scorro(4);
    }
}

TEST_F(SchedeTransitori, ReturnToIdleWritesTheBlockOnceAndRefusesABadValue) {
    TranRil& t = Apro("VLA");
    Blocchi w = Dopo([&] { Digito(t.DatoRComm[1], QStringLiteral("1500")); });
    ASSERT_EQ(w.size(), 1u);
    // 1800 over 1500: both thresholds 1800, one block.
    w = Dopo([&] { Digito(t.DatoRComm[0], QStringLiteral("1800")); });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 0, 6), "3BC908070807");
    EXPECT_EQ(t.DatoRComm[1].Text(), "1800");
    EXPECT_TRUE(Scritti().contains(H("9491F13BC9")));
    // 15 s: 75 at bytes 7-8.
    w = Dopo([&] { Digito(t.DatoRComm[2], QStringLiteral("15")); });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 6, 2), "4B00");
    // Retyping the value the ECU holds sends nothing.
    EXPECT_TRUE(Dopo([&] { Digito(t.DatoRComm[2], QStringLiteral("15")); }).empty());
    // -95 % becomes -90: the bar at its left end, 900.
    t.AvanzateCO_Click();
    w = Dopo([&] { Digito(t.DatoRC[0], QStringLiteral("-95")); });
    EXPECT_EQ(t.DatoRC[0].Text(), "-90");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 16, 2), "8403");
    // The thumb dropped at -456: -460, shown 46.
    w = Dopo([&] { t.X_Film_Tipin_CO.SetValue(-456); });
    EXPECT_EQ(ParametriRitorno[8].Valore, -460);
    EXPECT_EQ(t.DatoRC[0].Text(), "46");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 16, 2), "34FE");
    // 12000: beep, red, tab 0, the focus back; nothing sent, the model keeps it.
    t.Cartelle.SetTab(kTabOL);
    const int64_t beep = forms::BeepCount();
    EXPECT_TRUE(Dopo([&] { Digito(t.DatoRComm[3], QStringLiteral("12000")); }).empty());
    EXPECT_EQ(forms::BeepCount(), beep + 1);
    EXPECT_EQ(t.DatoRComm[3].BackColor(), kRosso);
    EXPECT_EQ(t.Cartelle.Tab(), kTabRitorno);
    EXPECT_EQ(t.ActiveControl(), &t.DatoRComm[3]);
    EXPECT_EQ(ParametriRitorno[3].Valore, 12000);
}

TEST_F(SchedeTransitori, AFailureInTheAdvancedFieldsOpensTheirFrame) {
    TranRil& t = Apro("VLA");
    ASSERT_FALSE(t.AltroCO.Visible());
    t.DatoRComm[6].SetText(QStringLiteral("9000"));
    EXPECT_TRUE(Dopo([&] { Digito(t.DatoRComm[0], QStringLiteral("1050")); }).empty());
    EXPECT_TRUE(t.AltroCO.Visible());
    EXPECT_FALSE(t.AvanzateCO.Visible());
    EXPECT_EQ(t.DatoRComm[6].BackColor(), kRosso);
    EXPECT_EQ(t.ActiveControl(), &t.DatoRComm[6]);
}

// ---- Tab 1 -----------------------------------------------------------------------------

// After an Erase the cold block reads 0xFFFF words: its three boxes say not
// available; going through them and leaving asks nothing and writes nothing.
TEST_F(SchedeTransitori, AnErasedColdBlockShowsNotAvailableAndCountsAsNoChange) {
    // The cold block's words: image records 317 to 322.
    primaDelCollegamento = [this] {
        for (int n = 317; n <= 322; ++n) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), 0xFFFF);
    };
    TranRil& t = Apro("VLA");
    for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(t.DatoFreddo[i].Text().trimmed(), QStringLiteral("--")) << i;
    const Blocchi w = Dopo([&] {
        for (int16_t i = 0; i < 3; ++i) Digito(t.DatoFreddo[i], t.DatoFreddo[i].Text());
    });
    EXPECT_TRUE(w.empty());
    box.risposte = {forms::vbYes};
    box.testi.clear();
    const Blocchi u = Dopo([&] { t.Esci_Click(); });
    EXPECT_TRUE(box.testi.isEmpty());
    EXPECT_TRUE(u.empty());
    EXPECT_EQ(PaginaTranRil(), nullptr);
}

TEST_F(SchedeTransitori, ColdStrategiesConvertTheirValuesAndSetTheFilmBit) {
    TranRil& t = Apro("VLA");
    struct Caso {
        int campo;
        const char* testo;
        int da;
        const char* byte;
    };
    const Caso casi[] = {{0, "-10", 2, "9A03"}, {0, "25", 2, "0005"}, {1, "10", 4, "1A02"}, {1, "20", 4, "2402"}};
    for (const Caso& c : casi) {
        const Blocchi w = Dopo([&] { Digito(t.DatoFreddo[c.campo], QLatin1String(c.testo)); });
        ASSERT_EQ(w.size(), 1u) << c.testo;
        EXPECT_EQ(Da(w[0], c.da, 2), c.byte) << c.testo;
        EXPECT_EQ(Da(w[0], 12, 1), "00") << "no film bar moved yet";
    }
    // Equal thresholds: refused on the lower one.
    const int64_t beep = forms::BeepCount();
    EXPECT_TRUE(Dopo([&] { Digito(t.DatoFreddo[1], t.DatoFreddo[2].Text()); }).empty());
    EXPECT_EQ(forms::BeepCount(), beep + 1);
    EXPECT_EQ(t.DatoFreddo[1].BackColor(), kRosso);
    EXPECT_EQ(t.Cartelle.Tab(), kTabFreddo);
    Digito(t.DatoFreddo[1], QStringLiteral("20"));
    // A film edit: the bar moves, the option's bit 0 goes out set.
    const Blocchi w = Dopo([&] { Digito(t.DatoF[0], QStringLiteral("45")); });
    EXPECT_EQ(t.X_Film_TipIN.Value(), -450);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 8, 2), "3EFE");
    EXPECT_EQ(Da(w[0], 12, 1), "01");
    EXPECT_TRUE(Scritti().contains(H("8D91F13BD7")));
}

// ---- Tab 2 -----------------------------------------------------------------------------

TEST_F(SchedeTransitori, TransientsWriteWithoutACheckAndMoveTheColdFilm) {
    TranRil& t = Apro("VLA");
    ASSERT_EQ(int(ParametriFreddo[5].Valore) & 1, 0);
    Blocchi w = Dopo([&] { t.X_Film_MAP_Tra.SetValue(-200); });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 0, 4), "3BD838FF");
    EXPECT_EQ(Da(w[0], 17, 2), "9CFF");
    EXPECT_EQ(t.X_Film_TipIN.Value(), -100);
    EXPECT_EQ(t.DatoF[0].Text(), "10");
    EXPECT_TRUE(Scritti().contains(H("9591F13BD8")));
    struct Caso {
        int campo;
        const char* testo;
        const char* mostrato;
        int da;
        const char* byte;
    };
    const Caso casi[] = {{2, "20", "19", 10, "0300"}, {3, "2", "2.0", 12, "FA00"}, {6, "50", "100", 15, "6400"}};
    for (const Caso& c : casi) {
        w = Dopo([&] { Digito(t.DatoTR[c.campo], QLatin1String(c.testo)); });
        EXPECT_EQ(t.DatoTR[c.campo].Text(), QLatin1String(c.mostrato)) << c.testo;
        ASSERT_EQ(w.size(), 1u) << c.testo;
        EXPECT_EQ(Da(w[0], c.da, 2), c.byte) << c.testo;
    }
    // Link down: a field changes the model, a bar nothing; no frame.
    const double prima = ParametriTransitori[0].Valore;
    w = Dopo([&] {
        CollegamentoAttivo = false;
        Digito(t.DatoTR[6], QStringLiteral("4000"));
        t.X_Film_MAP_Tra.SetValue(300);
    });
    EXPECT_TRUE(w.empty());
    EXPECT_EQ(ParametriTransitori[6].Valore, 4000);
    EXPECT_EQ(ParametriTransitori[0].Valore, prima);
}

// ---- Tab 3 -----------------------------------------------------------------------------

// Every sample default curve (the sample rows of C2_DEFAULT and the test
// ECU's 0xDB of an LPG and a CNG family) passes the page's own checks: no red
// cell and the exit's open-loop check takes it.
TEST_F(SchedeTransitori, EverySampleDefaultCurvePassesThePageChecks) {
    QFile righe(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE/C2_DEFAULT.TXT"));
    ASSERT_TRUE(righe.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<std::pair<QString, std::vector<double>>> curve;
    for (const QByteArray& r : righe.readAll().split('\n')) {
        const QList<QByteArray> c = r.trimmed().split(';');
        if (c.size() != 18 || (c[0] != "LPG" && c[0] != "CNG")) continue;
        std::vector<double> v;
        for (int i = 2; i < 18; ++i) v.push_back(c[i].toDouble());
        curve.emplace_back(QStringLiteral("C2_DEFAULT ") + QString::fromLatin1(c[0]), v);
    }
    ASSERT_EQ(curve.size(), 2u);
    for (const char* famiglia : {"S&R", "VLA"}) {
        TranRil& t = Apro(famiglia);
        std::vector<double> letti;
        for (const auto& p : CurvaCorrezioneOL) letti.push_back(p.Valore);
        curve.emplace_back(QStringLiteral("0xDB ") + QLatin1String(famiglia), letti);
        t.Esci_Click();
        Giro();
    }
    for (const auto& [nome, valori] : curve) {
        SCOPED_TRACE(nome.toStdString());
        TranRil& t = Apro("VLA");
        for (size_t i = 0; i < 16; ++i) CurvaCorrezioneOL[i].Valore = CurvaCorrezioneOL[i].ValoreConfermato = valori[i];
        AbilitazioneOL.Valore = AbilitazioneOL.ValoreConfermato = 1;
        t.AggiornoPaginaTranRil();
        for (int32_t c = 0; c < 16; ++c) EXPECT_NE(t.ParamOL.CellBackColorAt(1, c), kRosso) << "cell " << c;
        EXPECT_TRUE(t.ControlloDatiOL());
        AbilitazioneOL.Valore = AbilitazioneOL.ValoreConfermato = 0;
        box.risposte = {forms::vbNo};
        t.Esci_Click();
        Giro();
    }
}

class CurvaOL : public SchedeTransitori {
protected:
    TranRil& Preparo() {
        TranRil& t = Apro("VLA");
        ConfigurazioneSensoriTranRil.Valore = double(int(ConfigurazioneSensoriTranRil.Valore) | 2);
        for (auto& p : CurvaCorrezioneOL) p.Valore = p.ValoreConfermato = 100;
        PercentualeOL.Valore = PercentualeOL.ValoreConfermato = 0;
        CurvaCorrezioneOL[0].Valore = CurvaCorrezioneOL[0].ValoreConfermato = 138;
        CurvaCorrezioneOL[1].Valore = CurvaCorrezioneOL[1].ValoreConfermato = 140;
        t.AggiornoPaginaTranRil();
        if (t.AbilStrOL.Value() != forms::vbChecked) t.AbilStrOL.SetValue(forms::vbChecked);
        t.VisParametri_Click();
        Scorro(3);
        Scritture();
        return t;
    }
    static std::vector<int> Punti(const QByteArray& db) {
        std::vector<int> v;
        for (int i = 0; i < 16; ++i)
            v.push_back(int(std::lround((uint8_t(db[2 + 2 * i]) | uint8_t(db[3 + 2 * i]) << 8) * 100 / 1024.0)));
        return v;
    }
};

TEST_F(CurvaOL, StepButtonsMoveTheWholeCurveInOneBlock) {
    TranRil& t = Preparo();
    ASSERT_TRUE(t.AbilStrOL.Value() == forms::vbChecked);
    const Blocchi w = Dopo([&] { t.AddPerc_Click(1); });
    ASSERT_EQ(w.size(), 1u);
    ASSERT_EQ(w[0].size(), 37);
    const std::vector<int> p = Punti(w[0]);
    EXPECT_EQ(p[0], 140);
    EXPECT_EQ(p[1], 140);
    for (int i = 2; i < 16; ++i) EXPECT_EQ(p[size_t(i)], 105);
    EXPECT_EQ(t.GraficoLambda.Points(2)[2].Y, 105);
}

// A step on the cell under the open editor: the cell, the editor (open
// again on it) and the written block show the stepped value after each
// step, up and down.
TEST_F(CurvaOL, AStepShowsItsValueInTheChosenCellAndItsOpenEditor) {
    TranRil& t = Preparo();
    t.ParamOL.SetRow(1);
    t.ParamOL.SetCol(5);
    t.ParamOL.GotFocus();
    ASSERT_TRUE(t.ParametroOL.Visible());
    ASSERT_EQ(TranRil_.CellaOLInModifica, 5);
    struct Passo {
        int16_t tasto;
        int atteso;
    };
    for (const Passo& passo : {Passo{0, 101}, Passo{0, 102}, Passo{2, 101}, Passo{3, 96}, Passo{1, 101}}) {
        SCOPED_TRACE(passo.atteso);
        // The button takes the focus from the editor, then its click.
        const Blocchi w = Dopo([&] {
            if (t.ParametroOL.LostFocus) t.ParametroOL.LostFocus();
            t.AddPerc[passo.tasto].Click();
        });
        ASSERT_EQ(w.size(), 1u);
        const std::vector<int> p = Punti(w[0]);
        EXPECT_EQ(p[5], passo.atteso);
        EXPECT_EQ(p[4], 100);
        EXPECT_EQ(t.ParamOL.TextMatrix(1, 5).trimmed(), QString::number(passo.atteso));
        EXPECT_TRUE(t.ParametroOL.Visible());
        EXPECT_EQ(t.ParametroOL.Text().trimmed(), QString::number(passo.atteso));
    }
}

// The stepped cell under the editor: once the editor closes (the focus on a
// button, another tab, the exit) the cell shows its value, its text in
// another colour than its ground, as every cell of the row.
TEST_F(CurvaOL, TheSteppedCellShowsItsValueOnceTheEditorCloses) {
    TranRil& t = Preparo();
    auto* griglia = qobject_cast<QTableWidget*>(t.ParamOL.Widget());
    ASSERT_NE(griglia, nullptr);
    const auto leggibile = [griglia](int c) {
        const QTableWidgetItem* it = griglia->item(1, c);
        return it && it->foreground().color() != it->background().color();
    };
    for (const int16_t tasto : {int16_t(0), int16_t(3)}) {
        SCOPED_TRACE(tasto);
        t.ParamOL.SetRow(1);
        t.ParamOL.SetCol(5);
        t.ParamOL.GotFocus();
        ASSERT_TRUE(t.ParametroOL.Visible());
        const Blocchi w = Dopo([&] {
            t.ParametroOL.LostFocus();
            t.AddPerc[tasto].Click();
        });
        ASSERT_EQ(w.size(), 1u);
        ASSERT_TRUE(t.ParametroOL.Visible());
        t.ParametroOL.LostFocus();
        EXPECT_FALSE(t.ParametroOL.Visible());
        const QString atteso = QString::number(CurvaCorrezioneOL[5].Valore);
        EXPECT_EQ(griglia->item(1, 5)->text().trimmed(), atteso);
        for (int c = 0; c < 16; ++c) EXPECT_TRUE(leggibile(c)) << c;
    }
}

// A second step while the first block waits for its acknowledgement: no
// second block goes out and the editor stays on the cell; the next step,
// after the acknowledgement, writes its own block.
TEST_F(CurvaOL, AStepInFlightIsWrittenOnceAndTheEditorStaysOnTheCell) {
    TranRil& t = Preparo();
    t.ParamOL.SetRow(1);
    t.ParamOL.SetCol(5);
    t.ParamOL.GotFocus();
    ASSERT_TRUE(t.ParametroOL.Visible());
    // The button takes the focus from the editor, then its click.
    auto passo = [&] {
        t.ParametroOL.LostFocus();
        t.AddPerc[0].Click();
    };
    Scorro(2);
    Scritture();
    passo();
    Invio();
    ASSERT_EQ(CodiceAtteso, codice::ModificaTranRil);
    passo();
    EXPECT_TRUE(t.ParametroOL.Visible());
    EXPECT_TRUE(t.ParametroOL.Enabled());
    EXPECT_EQ(t.ParametroOL.Text().trimmed(), QStringLiteral("101"));
    Giro();
    Scorro(8);
    const Blocchi w = Scritture();
    ASSERT_EQ(w.size(), 1u);
    // Points 138, 140, 100 x 3, 101, 100 x 10 (x 1024 / 100, low byte first), the strategy on, 0 %.
    EXPECT_EQ(w[0].toHex().toUpper(), QByteArray("3BDB85059A050004000400040A040004000400040004000400040004000400040004010000"));
    const Blocchi z = Dopo(passo);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].toHex().toUpper(), QByteArray("3BDB85059A0500040004000414040004000400040004000400040004000400040004010000"));
    EXPECT_TRUE(t.ParametroOL.Visible());
    EXPECT_EQ(t.ParametroOL.Text().trimmed(), QStringLiteral("102"));
    EXPECT_EQ(t.ParamOL.TextMatrix(1, 5).trimmed(), QStringLiteral("102"));
}

TEST_F(CurvaOL, TheEditorClampsFillsTheSelectionAndDropsTextWithoutEnter) {
    TranRil& t = Preparo();
    // Columns 3..7 selected, the anchor at 7.
    t.ParamOL.SetRow(1);
    t.ParamOL.SetCol(7);
    t.ParamOL.GotFocus();
    ASSERT_TRUE(t.ParametroOL.Visible());
    EXPECT_EQ(t.ParametroOL.Left(), t.ParamOL.Left() + t.ParamOL.CellLeft());
    EXPECT_EQ(t.ParametroOL.Width(), t.ParamOL.CellWidth());
    t.ParamOL.SetColSel(3);
    struct Caso {
        const char* testo;
        double atteso;
    };
    for (const Caso& c : {Caso{"200", 140}, Caso{"55", 60}}) {
        const Blocchi w = Dopo([&] {
            t.ParamOL.GotFocus();
            t.ParamOL.SetColSel(3);
            t.ParametroOL.SetText(QLatin1String(c.testo));
            Invio(t.ParametroOL);
        });
        ASSERT_EQ(w.size(), 1u) << c.testo;
        const std::vector<int> p = Punti(w[0]);
        for (int i = 3; i <= 7; ++i) EXPECT_EQ(p[size_t(i)], c.atteso) << c.testo << " " << i;
        EXPECT_EQ(p[2], 100);
        EXPECT_EQ(t.ParamOL.TextMatrix(1, 5).trimmed(), QString::number(c.atteso));
        EXPECT_FALSE(t.ParametroOL.Visible());
    }
    // Typed, then left without Enter: nothing changes, nothing sent.
    const Blocchi w = Dopo([&] {
        t.ParamOL.SetCol(10);
        t.ParamOL.GotFocus();
        t.ParametroOL.SetText(QStringLiteral("90"));
        t.ParametroOL.LostFocus();
    });
    EXPECT_TRUE(w.empty());
    EXPECT_EQ(CurvaCorrezioneOL[10].Valore, 100);
    // Space in the QB correction writes 0.
    PercentualeOL.ValoreConfermato = 20;
    const Blocchi q = Dopo([&] {
        t.DatoOL[0].GotFocus();
        int16_t k = ' ';
        t.DatoOL[0].KeyPress(k);
        t.DatoOL[0].LostFocus();
    });
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(Da(q[0], 35, 2), "0000");
    EXPECT_EQ(t.DatoOL[0].Text().trimmed(), "0");
}

TEST_F(CurvaOL, WithoutAMapSensorTheStrategyStaysOffAndTheAirNoticeComesAndGoes) {
    TranRil& t = Apro("VLA");
    ConfigurazioneSensoriTranRil.Valore = double(int(ConfigurazioneSensoriTranRil.Valore) & ~2);
    AbilitazioneOL.Valore = 0;
    t.AggiornoPaginaTranRil();
    ASSERT_NE(t.AbilStrOL.Value(), forms::vbChecked);
    EXPECT_TRUE(Dopo([&] { t.AbilStrOL.SetValue(forms::vbChecked); }).empty());
    EXPECT_EQ(t.AbilStrOL.Value(), forms::vbUnchecked);
    ASSERT_FALSE(box.testi.isEmpty());
    EXPECT_EQ(box.testi.back(), LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("SEGNALAZIONE_91")));
    // A notice with only OK is titled as one, not as a question.
    EXPECT_EQ(box.titoli().back(), LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("TITOLO_1")));
    // The air-temperature box set by code (disabled): the notice only.
    CorrezioneTAria.ValoreLetto = 0;
    EXPECT_TRUE(Dopo([&] { t.AbilTAria.SetValue(forms::vbChecked); }).empty());
    EXPECT_EQ(t.SegnalaTAria.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraTranRil), QStringLiteral("SEGNALATARIA.1")));
    EXPECT_FALSE(t.SegnalaTAria.Caption().isEmpty());
    t.AbilTAria.SetValue(forms::vbUnchecked);
    EXPECT_TRUE(t.SegnalaTAria.Caption().isEmpty());
}

// The chart on its recording fake: a plot area 0..8000 rpm by 60..140 % on
// 6000 x 3000 twips at (600, 300).
class GraficoOL : public CurvaOL {
protected:
    TranRil& Preparo() {
        TranRil& t = CurvaOL::Preparo();
        forms::RecordingOf(t.GraficoLambda)->SetPlotArea(1, 600, 300, 6000, 3000);
        t.GraficoLambda.SetTimeRange(0, 8000);
        t.GraficoLambda.Redraw();
        return t;
    }
    // The twips of a value (the conversion adds one pixel to X).
    static float Xt(double x) { return float(600 + x * 6000 / 8000 - 15); }
    static float Yt(double y) { return float(300 + (140 - y) * 3000 / 80); }
    static double X(TranRil&, int k) { return Arrotondo(CentriPuntiGiri[size_t(k)].Valore, 0); }
};

TEST_F(GraficoOL, APressMarksTheLowerPointADragHoldsAtTheAxisAndTheReleaseWrites) {
    TranRil& t = Preparo();
    const double x3 = X(t, 3);
    // Two samples within 5 pixels of the press: the lower index is taken.
    t.GraficoLambda.SetSampleValue(5, 3, x3 + 60);
    t.GraficoLambda_MouseDown(1, Xt(x3 + 30), Yt(100) - 2 * 15);
    EXPECT_TRUE(TranRil_.TrascinamentoAttivo);
    EXPECT_EQ(TranRil_.CampioneTrascinato, 4);
    EXPECT_EQ(t.GraficoLambda.SampleValue(1, 10), 100);  // the marker (profile 5) on it
    EXPECT_TRUE(t.PicLabel.Visible());
    // Left and below the point, inside the plot area.
    EXPECT_GT(t.PicLabel.Left(), t.GraficoLambda.Left() + int32_t(Xt(x3)));
    EXPECT_GT(t.PicLabel.Top(), t.GraficoLambda.Top() + int32_t(Yt(100)));
    // Above the axis: held at 140, the sample written in place with a light redraw.
    const int32_t leggere = t.GraficoLambda.LightRedraws();
    t.GraficoLambda_MouseMove(1, Xt(x3), 100);
    EXPECT_EQ(t.GraficoLambda.Points(2)[3].Y, 140);
    EXPECT_EQ(t.GraficoLambda.Points(2)[3].X, x3);
    EXPECT_GT(t.GraficoLambda.LightRedraws(), leggere);
    // Near the top the label goes below; at 97.6 the release writes 98.
    t.GraficoLambda_MouseMove(1, Xt(x3), Yt(97.6));
    const Blocchi w = Dopo([&] { t.GraficoLambda_MouseUp(); });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(CurvaCorrezioneOL[3].Valore, 98);
    EXPECT_EQ(t.ParamOL.TextMatrix(1, 3).trimmed(), "98");
    EXPECT_FALSE(t.PicLabel.Visible());
    EXPECT_TRUE(forms::IsNoValue(t.GraficoLambda.SampleValue(1, 10)));
    EXPECT_FALSE(TranRil_.TrascinamentoAttivo);
}

TEST_F(GraficoOL, TheLabelStaysInsideNearTheEdges) {
    TranRil& t = Preparo();
    // The last point near the right edge, at the bottom of the scale.
    CurvaCorrezioneOL[15].Valore = 60;
    t.GraficoLambda.SetSampleValue(16, 4, 60);
    const double x = X(t, 15);
    t.GraficoLambda_MouseDown(1, Xt(x), Yt(60));
    ASSERT_EQ(TranRil_.CampioneTrascinato, 16);
    const int32_t px = t.GraficoLambda.Left() + int32_t(Xt(x) + 15);
    const int32_t py = t.GraficoLambda.Top() + int32_t(Yt(60));
    if (Xt(x) + 15 + 90 + t.PicLabel.Width() > 6600 - 15) {
        EXPECT_LE(t.PicLabel.Left() + t.PicLabel.Width(), px + 1);
    }
    EXPECT_LT(t.PicLabel.Top() + t.PicLabel.Height(), py);
}

TEST_F(GraficoOL, AFarPressOrAnUncheckedStrategyStartsNothingAndClearingKeepsTheCurves) {
    TranRil& t = Preparo();
    t.GraficoLambda_MouseDown(1, Xt(X(t, 3)), Yt(120));
    EXPECT_FALSE(TranRil_.TrascinamentoAttivo);
    EXPECT_FALSE(t.PicLabel.Visible());
    t.AbilStrOL.SetValue(forms::vbUnchecked);
    Scorro(3);
    Scritture();
    t.GraficoLambda_MouseDown(1, Xt(X(t, 3)), Yt(100));
    EXPECT_FALSE(TranRil_.TrascinamentoAttivo);
    EXPECT_TRUE(Dopo([&] { t.GraficoLambda_MouseUp(); }).empty());
    // Clearing: only the two curves are left.
    const forms::ChartPoint punto[] = {{2000, 500}};
    t.GraficoLambda.Append(1, punto);
    t.GraficoLambda.Append(6, punto);
    t.CancellaGraf_Click();
    EXPECT_TRUE(t.GraficoLambda.Points(1).empty());
    EXPECT_TRUE(t.GraficoLambda.Points(6).empty());
    EXPECT_EQ(t.GraficoLambda.Points(2).size(), 16u);
    EXPECT_EQ(t.GraficoLambda.Points(3).size(), 16u);
    EXPECT_EQ(t.GraficoLambda.Model().Scale[0].Minimum, -200);
    EXPECT_EQ(t.GraficoLambda.Model().Scale[0].Maximum, 1200);
}

// Live records on the open-loop tab: the engine-speed cursor follows the
// speed shown and the lambda chart gets points appended, never a trace
// replaced or a layout, so that no record repaints the whole chart.
TEST_F(SchedeTransitori, ALiveRecordMovesTheSpeedCursorAndRepaintsNoWholeChart) {
    TranRil& t = Apro("VLA");
    ASSERT_EQ(t.Cartelle.Tab(), kTabOL);
    ASSERT_TRUE(t.GraficoLambda.Visible());
    forms::RecordingChartRenderer* r = forms::RecordingOf(t.GraficoLambda);
    ASSERT_NE(r, nullptr);
    r->ClearLog();
    const int32_t prima = t.GraficoLambda.Redraws();
    // Records a second apart: the test ECU's engine speed moves.
    ASSERT_TRUE(clock::IsFake());
    for (int i = 0; i < 8; ++i) {
        clock::Advance(1000000);
        Scorro(1);
    }
    ASSERT_GT(t.GraficoLambda.Redraws(), prima);
    int spostamenti = 0;
    for (const auto& d : r->Log()) {
        EXPECT_FALSE(d.Change.Layout);
        for (int p = 0; p < forms::kChartProfiles; ++p) EXPECT_FALSE(d.Change.Replaced[size_t(p)]) << p + 1;
        spostamenti += d.Change.Cursor;
    }
    EXPECT_GT(spostamenti, 0);
    EXPECT_DOUBLE_EQ(t.GraficoLambda.Cursor(), ConvertoTestoInNumero(t.DatoA5[3].Caption().trimmed()));
}

// ---- Tab 4 -----------------------------------------------------------------------------

TEST_F(SchedeTransitori, AdvanceAxesStayStrictlyIncreasing) {
    TranRil& t = Apro("VLA");
    auto giri = [&](int32_t k, const char* testo) {
        t.VettoreGiri.SetCol(k);
        t.VettoreGiri.GotFocus();
        EXPECT_TRUE(t.ModifGiri.Visible());
        t.ModifGiri.SetText(QLatin1String(testo));
        Invio(t.ModifGiri);
        return VettoriAnticipi.Giri[size_t(k)].Valore;
    };
    const double v2 = VettoriAnticipi.Giri[2].Valore;
    Blocchi w = Dopo([&] { EXPECT_EQ(giri(3, QByteArray::number(v2).constData()), VettoriAnticipi.Giri[3].Valore); });
    EXPECT_TRUE(w.empty());  // equal to its neighbour: refused, nothing written
    EXPECT_EQ(t.ModifGiri.Text(), QString::number(VettoriAnticipi.Giri[3].Valore));
    w = Dopo([&] { EXPECT_EQ(giri(0, "0"), 0); });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 0, 4), "3BD20000");
    EXPECT_EQ(w[0].size(), 50);
    EXPECT_EQ(giri(15, "8001"), VettoriAnticipi.Giri[15].ValoreConfermato);
    w = Dopo([&] { EXPECT_EQ(giri(15, "8000"), 8000); });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 32, 2), "401F");
    t.VettoreMAP.SetRow(7);
    t.VettoreMAP.GotFocus();
    t.ModifMAP.SetText(QStringLiteral("2000"));
    w = Dopo([&] { Invio(t.ModifMAP); });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 48, 2), "D007");
}

TEST_F(SchedeTransitori, AMapBlockTakesOneValueAndWritesItsRows) {
    TranRil& t = Apro("VLA");
    ASSERT_EQ(t.TabAnticipi.Rows(), 8);
    // The editor opened on (2, 3), a drag to (5, 6) with the editor keeping the focus.
    t.Cartelle.SetTab(kTabAnticipi);
    t.TabAnticipi.PressCell(2, 3);
    ASSERT_TRUE(t.ModifAnt.Visible());
    EXPECT_EQ(t.ModifAnt.Left(), t.TabAnticipi.Left() + t.TabAnticipi.CellLeft());
    EXPECT_EQ(t.ModifAnt.Top(), t.TabAnticipi.Top() + t.TabAnticipi.CellTop());
    EXPECT_EQ(TranRil_.RigaAnticipiInModifica, 2);
    EXPECT_EQ(TranRil_.ColonnaAnticipiInModifica, 3);
    t.TabAnticipi.DragToCell(4, 5);
    t.TabAnticipi.DragToCell(5, 6);
    t.TabAnticipi.ReleaseMouse();
    EXPECT_TRUE(t.ModifAnt.HasFocus());
    EXPECT_EQ(TranRil_.RigaSelezioneGriglia, 5);
    EXPECT_EQ(TranRil_.ColonnaSelezioneGriglia, 6);
    // A live record repaints the operating point and keeps the selection.
    Scorro(6);
    EXPECT_EQ(t.TabAnticipi.RowSel(), 5);
    EXPECT_EQ(t.TabAnticipi.ColSel(), 6);
    Scritture();
    t.ModifAnt.SetText(QStringLiteral("12"));
    const Blocchi w = Dopo([&] { Invio(t.ModifAnt); });
    ASSERT_EQ(w.size(), 4u);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(Da(w[size_t(r)], 0, 3), QByteArray("3BB5") + QByteArray::number(62 + r));
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(uint8_t(w[size_t(r)][3 + 2 * c]), c >= 3 && c <= 6 ? 12 : MappaAnticipi[size_t(2 + r)][size_t(c)].Valore);
    }
    EXPECT_TRUE(t.ModifAnt.Visible());  // open after Enter
    // 91 outside NRK: nothing changes, the editor shows the anchor's value.
    t.ModifAnt.SetText(QStringLiteral("91"));
    EXPECT_TRUE(Dopo([&] { Invio(t.ModifAnt); }).empty());
    EXPECT_EQ(t.ModifAnt.Text(), "12");
}

TEST_F(SchedeTransitori, A16By1MapWritesRowZeroOnlyAndTheMinimumsCheckTheirRange) {
    TranRil& t = Apro("VLA");
    const double riga1 = MappaAnticipi[1][0].Valore;
    ParametriAnticipi[1].Valore = 1;
    t.AggiornoPaginaTranRil();
    ASSERT_EQ(t.TabAnticipi.Rows(), 1);
    t.TabAnticipi.SetRow(0);
    t.TabAnticipi.SetCol(0);
    t.TabAnticipi.GotFocus();
    t.ModifAnt.SetText(QStringLiteral("33"));
    Blocchi w = Dopo([&] { Invio(t.ModifAnt); });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 0, 3), "3BB560");
    EXPECT_EQ(MappaAnticipi[1][0].Valore, riga1);
    t.ModifAnt.LostFocus();
    // "-5" in a minimum stays as typed, nothing written.
    EXPECT_TRUE(Dopo([&] { Digito(t.DatoAnticipi[0], QStringLiteral("-5")); }).empty());
    EXPECT_EQ(t.DatoAnticipi[0].Text(), "-5");
    // The MAP minimum above 2000 refuses the switch's write: beep, red.
    ParametriAnticipi[3].Valore = 2500;
    const int64_t beep = forms::BeepCount();
    EXPECT_TRUE(Dopo([&] { t.AttivaVar.SetValue(forms::vbUnchecked); }).empty());
    EXPECT_EQ(forms::BeepCount(), beep + 1);
    EXPECT_EQ(t.DatoAnticipi[1].BackColor(), kRosso);
    EXPECT_EQ(int(ParametriAnticipi[1].Valore) & 1, 0);
    EXPECT_FALSE(t.TabAnticipi.Visible());
}

// ---- Saved conditions ------------------------------------------------------------------

TEST_F(SchedeTransitori, RestoreWritesTheSavedConditionOfTheShownTab) {
    TranRil& t = Apro("VLA");
    // Before any MEMORIZZA: the values read at entry.
    const double letto = ParametriRitorno[0].ValoreLetto;
    Digito(t.DatoRComm[0], QStringLiteral("700"));
    t.Cartelle.SetTab(kTabRitorno);
    Blocchi w = Dopo([&] { t.Ripristina.Click(); });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 0, 2), "3BC9");
    EXPECT_EQ(uint8_t(w[0][2]) | uint8_t(w[0][3]) << 8, int(letto));
    EXPECT_EQ(t.DatoRComm[0].Text(), QString::number(letto));
    // MEMORIZZA on tab 2, an edit on tab 1, RIPRISTINA on tab 2: one 0xD8 with tab 1's tips.
    t.Cartelle.SetTab(kTabTransitori);
    t.SalvaConf.Click();
    Digito(t.DatoF[0], QStringLiteral("30"));
    Digito(t.DatoF[1], QStringLiteral("-20"));
    w = Dopo([&] { t.Ripristina.Click(); });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 0, 2), "3BD8");
    EXPECT_EQ(Da(w[0], 17, 4), "D4FE38FF");  // -300 and -200
    // Tab 4 with a 16 x 1 map: D1, D2 and all eight rows.
    ParametriAnticipi[1].CondizioneSalvata = 1;
    t.Cartelle.SetTab(kTabAnticipi);
    w = Dopo([&] {
        t.Ripristina.Click();
        Scorro(12);
    });
    Blocchi teste;
    for (const QByteArray& x : w) teste.push_back(x.left(x.startsWith("\x3B\xB5") ? 3 : 2).toHex().toUpper());
    EXPECT_EQ(teste, (Blocchi{"3BD1", "3BD2", "3BB560", "3BB561", "3BB562", "3BB563", "3BB564", "3BB565", "3BB566",
                              "3BB567"}));
    EXPECT_EQ(t.TabAnticipi.Rows(), 1);
    // Link down: the model and the controls only.
    t.Cartelle.SetTab(kTabRitorno);
    EXPECT_TRUE(Dopo([&] {
        CollegamentoAttivo = false;
        Digito(t.DatoRComm[0], QStringLiteral("800"));
        t.Ripristina.Click();
    }).empty());
    EXPECT_EQ(ParametriRitorno[0].Valore, letto);
}

TEST_F(SchedeTransitori, RestoreOnTheAdvanceTabWithoutVariatorWritesD1Alone) {
    TranRil& t = Apro("S&R");
    ASSERT_GE(NumeroVersioneCentralina, 9);
    t.Cartelle.SetTab(kTabAnticipi);
    const Blocchi w = Dopo([&] { t.Ripristina.Click(); });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(Da(w[0], 0, 2), "3BD1");
    // Below level 9 nothing.
    NumeroVersioneCentralina = 8;
    EXPECT_TRUE(Dopo([&] { t.Ripristina.Click(); }).empty());
}

// ---- Exit ------------------------------------------------------------------------------

TEST_F(SchedeTransitori, YesRunsTheChecksInOrderAndStaysOnTheFirstFailure) {
    TranRil& t = Apro("VLA");
    CollegamentoAttivo = false;  // edits change the model only
    Digito(t.DatoRComm[1], QStringLiteral("900"));
    t.DatoRComm[0].SetText(QStringLiteral("1200"));
    t.DatoFreddo[1].SetText(QStringLiteral("200"));
    CollegamentoAttivo = true;
    AbilitazioneOL.Valore = 0;
    t.DatoOL[0].SetText(QStringLiteral("0"));
    box.risposte = {forms::vbYes};
    t.Cartelle.SetTab(kTabOL);
    t.Esci_Click();
    Giro();
    EXPECT_EQ(PaginaTranRil(), &t);
    EXPECT_EQ(t.Cartelle.Tab(), kTabRitorno);
    EXPECT_EQ(t.DatoRComm[1].BackColor(), kRosso);
    EXPECT_NE(t.DatoFreddo[1].BackColor(), kRosso);  // the cold check did not run
    // Put right, Yes keeps the page in the image and closes.
    t.DatoRComm[0].SetText(QStringLiteral("900"));
    t.DatoFreddo[1].SetText(QStringLiteral("20"));
    box.risposte = {forms::vbYes};
    t.Esci_Click();
    Giro();
    EXPECT_EQ(PaginaTranRil(), nullptr);
}

// The open-loop grid in each edition: shown at once in NRK, else behind its
// button; a new size hides it again and disables Ripristina.
TEST_F(SchedeTransitori, TheEditionDecidesTheGridAndTheStrips) {
    struct Caso {
        bool nrk;
        int32_t altezza;
    };
    for (const Caso& c : {Caso{false, 6135}, Caso{true, 6495}}) {
        SCOPED_TRACE(c.nrk ? "NRK" : "QY");
        FlagEdizione.EdizioneNRK = c.nrk;
        TranRil& t = Apro("VLA");
        EXPECT_EQ(t.Cartelle.Height(), c.altezza);
        EXPECT_EQ(t.ParamOL.Visible(), c.nrk);
        EXPECT_EQ(t.LabOL[1].Visible(), c.nrk);
        EXPECT_EQ(t.VisParametri.Visible(), !c.nrk);
        EXPECT_FALSE(t.HideParametri.Visible());
        EXPECT_EQ(t.LabOL[9].Visible(), c.nrk);
        // Outside NRK the barometric pressure takes the engine speed's place.
        EXPECT_EQ(t.DatoA5[5].Top() == t.DatoA5[9].Top() && t.DatoA5[5].Left() == t.DatoA5[9].Left(), !c.nrk);
        EXPECT_TRUE(t.Ripristina.Enabled());
        if (!c.nrk) {
            t.VisParametri_Click();
            EXPECT_TRUE(t.ParamOL.Visible());
            EXPECT_TRUE(t.LabOL[1].Visible());
            EXPECT_TRUE(t.HideParametri.Visible());
        }
        t.Resize();
        EXPECT_EQ(t.ParamOL.Visible(), c.nrk);
        EXPECT_FALSE(t.Ripristina.Enabled());
        EXPECT_TRUE(t.SalvaConf.Enabled());
        t.SalvaConf.Click();
        EXPECT_TRUE(t.Ripristina.Enabled());
        t.Esci_Click();
        Giro();
        FlagEdizione.EdizioneNRK = false;
    }
}

// An ECU whose curve lies below its range (offsets, 0 at 700 rpm): its cells
// are red; the exit's Yes names the point and its range, shows the grid and
// saves nothing; +1 on the whole curve brings every point to 60, one block.
TEST_F(SchedeTransitori, AnEcuValueOutOfRangeIsRedAndNamedAtTheExit) {
    TranRil& t = Apro("VLA", [this] { CurvaOLFuoriLimiti(); });
    ASSERT_EQ(AbilitazioneOL.Valore, 1);
    ASSERT_LT(CurvaCorrezioneOL[0].Valore, 60);
    EXPECT_EQ(t.ParamOL.CellBackColorAt(1, 0), kRosso);
    EXPECT_FALSE(t.ParamOL.Visible());
    Digito(t.DatoTR[6], QStringLiteral("4000"));
    Scorro(4);
    box.risposte = {forms::vbYes};
    box.testi.clear();
    const QByteArray immagine = [] {
        QFile f(PercorsoImmagineMappa());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    t.Esci_Click();
    Giro();
    EXPECT_EQ(PaginaTranRil(), &t);
    ASSERT_EQ(box.testi.size(), 2);
    const QString atteso = LeggoTestoLingua(QString::fromLatin1(kFinestraTranRil), QStringLiteral("VALOREFUORILIMITI"))
                               .arg(t.LabOL[1].Caption() + QStringLiteral(" - ") + t.ParamOL.TextMatrix(0, 0).trimmed() +
                                        QStringLiteral(" rpm"),
                                    QStringLiteral("60...140"));
    EXPECT_EQ(box.testi.back(), atteso);
    EXPECT_EQ(box.titoli().back(), LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("TITOLO_1")));
    EXPECT_FALSE(atteso.contains(QStringLiteral("%1")));
    EXPECT_EQ(t.Cartelle.Tab(), kTabOL);
    EXPECT_TRUE(t.ParamOL.Visible());
    EXPECT_EQ(t.ParamOL.Col(), 0);
    {
        QFile f(PercorsoImmagineMappa());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), immagine);
    }
    // The step buttons on the whole curve (no cell selected).
    t.TolgoSelezioneCelle();
    t.ParametroOL.SetEnabled(false);
    t.ParametroOL.SetVisible(false);
    for (int passo = 0; passo < 3; ++passo) {
        const Blocchi w = Dopo([&] { t.AddPerc[0].Click(); });
        ASSERT_EQ(w.size(), 1u) << passo;
        for (int c = 0; c < 16; ++c) {
            const int v = uint8_t(w[0][2 + 2 * c]) | uint8_t(w[0][3 + 2 * c]) << 8;
            EXPECT_GE(std::lround(v * 100 / 1024.0), 60 + passo) << c;
        }
        EXPECT_EQ(CurvaCorrezioneOL[0].Valore, 60 + passo);
        EXPECT_EQ(t.ParamOL.TextMatrix(1, 0).trimmed(), QString::number(60 + passo));
    }
    EXPECT_NE(t.ParamOL.CellBackColorAt(1, 0), kRosso);
}

// An open-loop curve red at 700 rpm and beyond. With the cell at column
// 5 chosen, each +1 steps that cell (the editor stays on it), writes nothing
// while the first point is out of range, and the refusal names that point.
TEST_F(SchedeTransitori, AStepChangesTheChosenCellAndARefusalNamesTheRedOne) {
    TranRil& t = Apro("VLA", [this] { CurvaOLFuoriLimiti(); });
    ASSERT_LT(CurvaCorrezioneOL[0].Valore, 60);
    t.VisParametri_Click();
    t.ParamOL.SetRow(1);
    t.ParamOL.SetCol(5);
    t.ParamOL.GotFocus();
    ASSERT_EQ(TranRil_.CellaOLInModifica, 5);
    const double primo = CurvaCorrezioneOL[0].Valore;
    double scelto = CurvaCorrezioneOL[5].Valore;
    const QString atteso = LeggoTestoLingua(QString::fromLatin1(kFinestraTranRil), QStringLiteral("OL_NON_SCRITTA"))
                               .arg(t.LabOL[1].Caption() + QStringLiteral(" - ") + t.ParamOL.TextMatrix(0, 0).trimmed() +
                                        QStringLiteral(" rpm"),
                                    QStringLiteral("60...140"));
    for (int passo = 1; passo <= 2; ++passo) {
        SCOPED_TRACE(passo);
        box.testi.clear();
        const Blocchi w = Dopo([&] { t.AddPerc[0].Click(); });
        EXPECT_TRUE(w.empty());
        scelto = std::clamp(scelto + 1, 60.0, 140.0);
        EXPECT_EQ(CurvaCorrezioneOL[5].Valore, scelto);
        EXPECT_EQ(CurvaCorrezioneOL[0].Valore, primo);
        EXPECT_EQ(TranRil_.CellaOLInModifica, 5);
        EXPECT_EQ(t.ParamOL.Col(), 5);
        EXPECT_EQ(box.testi, QStringList{atteso});
    }
    EXPECT_FALSE(atteso.contains(QStringLiteral("%1")));
}

// One arrow click moves a film bar by one percent, the way its end labels read.
TEST_F(SchedeTransitori, AnArrowClickMovesAFilmFactorOnePercentTowardsItsEnd) {
    TranRil& t = Apro("VLA");
    struct Caso {
        forms::ScrollBar* bar;
        forms::TextBox* campo;
        forms::Label* destra;
        int16_t scheda;
    };
    const Caso casi[] = {{&t.X_Film_MAP_Tra, &t.DatoTR[0], &t.LabPerc[1], kTabTransitori},
                         {&t.X_Film_MAP_Ril, &t.DatoTR[4], &t.LabPerc[8], kTabTransitori},
                         {&t.X_Film_TipIN, &t.DatoF[0], &t.LabPercF[1], kTabFreddo},
                         {&t.X_Film_TipOUT, &t.DatoF[1], &t.LabPercF[3], kTabFreddo},
                         {&t.X_Film_Tipin_CO, &t.DatoRC[0], &t.LabPerc[13], kTabRitorno}};
    for (const Caso& c : casi) {
        t.Cartelle.SetTab(c.scheda);
        Giro();
        EXPECT_EQ(c.destra->Caption(), "90%");
        const int prima = c.campo->Text().toInt();
        QWidget* w = c.bar->Widget();
        const QPointF p(w->width() - 4, w->height() / 2.0);
        const Blocchi scritti = Dopo([&] {
            QMouseEvent giu(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(w, &giu);
            QMouseEvent su(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
            QApplication::sendEvent(w, &su);
        });
        EXPECT_EQ(c.campo->Text().toInt(), std::min(prima + 1, 90)) << c.destra->Caption().toStdString();
        EXPECT_EQ(scritti.size(), 1u);
    }
}

// ---- Layout ----------------------------------------------------------------------------

namespace {

QString Descrivo(const QWidget* w) {
    QString t;
    if (auto* l = qobject_cast<const QLabel*>(w)) t = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) t = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) t = g->title();
    else if (auto* e = qobject_cast<const QLineEdit*>(w)) t = e->text();
    const QRect r = w->geometry();
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QLatin1String(w->metaObject()->className()), t)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// What is wrong with the shown controls in a container (a tab or a frame):
// a control outside it or of no size, two controls that cover each other, a
// control half over a frame, a caption wider than its control.
void Controllo(const QWidget* contenitore, QStringList& difetti) {
    std::vector<const QWidget*> figli;
    for (const QWidget* w : contenitore->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) figli.push_back(w);
    const QRect area = contenitore->rect();
    for (size_t a = 0; a < figli.size(); ++a) {
        const QWidget* x = figli[a];
        const QRect rx = x->geometry();
        if (rx.width() <= 0 || rx.height() <= 0) difetti << QStringLiteral("no size: ") + Descrivo(x);
        else if (!area.contains(rx)) difetti << QStringLiteral("outside: ") + Descrivo(x);
        for (size_t b = a + 1; b < figli.size(); ++b) {
            const QWidget* y = figli[b];
            const QRect ry = y->geometry();
            if (!rx.intersects(ry)) continue;
            // A control laid wholly over a frame beside it is part of that frame.
            const bool fx = qobject_cast<const QGroupBox*>(x), fy = qobject_cast<const QGroupBox*>(y);
            if ((fx && rx.contains(ry)) || (fy && ry.contains(rx))) continue;
            difetti << QStringLiteral("overlap: ") + Descrivo(x) + QStringLiteral(" / ") + Descrivo(y);
        }
        const QFontMetrics fm(x->font());
        auto stretto = [&](const QString& testo, int margine) {
            QString t = testo;
            t.remove(QLatin1Char('&'));
            if (!t.isEmpty() && fm.horizontalAdvance(t) + margine > rx.width())
                difetti << QStringLiteral("cut: ") + Descrivo(x);
        };
        if (auto* l = qobject_cast<const QLabel*>(x); l && !l->wordWrap()) stretto(l->text(), 0);
        else if (auto* p = qobject_cast<const QPushButton*>(x)) stretto(p->text(), 6);
        else if (auto* g = qobject_cast<const QGroupBox*>(x)) stretto(g->title(), 12);
        if (qobject_cast<const QGroupBox*>(x)) Controllo(x, difetti);
    }
}

}  // namespace

struct CasoAspetto {
    const char* lingua;
    bool nrk;
};

class AspettoTransitori : public SchedeTransitori, public ::testing::WithParamInterface<CasoAspetto> {};

// Every tab in every view (the advanced frames and the grid shown too): each
// control inside its place, none over another, every caption whole.
TEST_P(AspettoTransitori, NothingOverlapsAndNoCaptionIsCut) {
    LinguaCorrente = QLatin1String(GetParam().lingua);
    FlagEdizione.EdizioneNRK = GetParam().nrk;
    TranRil& t = Apro("VLA");
    Scorro(4);  // live records in the value boxes
    auto vista = [&](const char* nome) {
        for (int16_t s = 0; s < 5; ++s) {
            t.Cartelle.SetTab(s);
            Giro();
            QStringList difetti;
            Controllo(t.Cartelle.Scheda(s).ClientWidget(), difetti);
            EXPECT_TRUE(difetti.isEmpty()) << nome << " tab " << s << ":\n"
                                           << difetti.join(QLatin1Char('\n')).toStdString();
        }
    };
    vista("as opened");
    if (!GetParam().nrk) {
        t.AvanzateCO_Click();
        t.AvanzateTra_Click();
        t.VisParametri_Click();
        vista("advanced");
    }
    FlagEdizione.EdizioneNRK = false;
}

INSTANTIATE_TEST_SUITE_P(Edizioni, AspettoTransitori,
                         ::testing::Values(CasoAspetto{"ITALIANO", false}, CasoAspetto{"ENGLISH", false},
                                           CasoAspetto{"ESPANOL", false}, CasoAspetto{"ITALIANO", true},
                                           CasoAspetto{"ENGLISH", true}),
                         [](const auto& i) { return std::string(i.param.lingua) + (i.param.nrk ? "_NRK" : "_QY"); });

}  // namespace cadrix::test::schede_tranril
