// The transients page against the test ECU, as a technician uses it: opened
// from the menu it reads its blocks in two passes, each after the previous
// reply, then polls its live record; F5 asks one changeover; leaving without
// a change closes, No writes the values as read back, a silent ECU mid-revert
// closes the page with the warning.
#include "support/app/BancoPagina.h"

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
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "pages/tuning/TranRil.h"
#include "pages/tuning/TranRilLive.h"
#include "pages/tuning/Stato.h"
#include "link/Principale.h"
#include "link/Risposta.h"
#include "base/Colori.h"
#include "pages/tuning/Registrazione.h"
#include "platform/forms/Keys.h"
#include "shell/SceltaOpzioni.h"
#include "shell/TastiMenu.h"

#include <QFile>
#include <algorithm>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

V Righe(const char* codice) {
    V r;
    for (int k = 0; k < 8; ++k) r.push_back(QByteArray(codice) + QByteArray::number(60 + k));
    return r;
}

class PaginaTransitori : public BancoPagina {
protected:
    void SetUp() override {
        PreparoPagine({RigaDi(QStringLiteral("S&R"), {{QStringLiteral("Lambda1"), true}}),
                       RigaDi(QStringLiteral("VLA"), {{QStringLiteral("Lambda1"), true}, {QStringLiteral("SparkAdv"), 1}}),
                       RigaDi(QStringLiteral("Q31MY07"), {{QStringLiteral("Lambda1"), true}})});
    }

    static uint16_t Parola(ecusim::Ecu& e, int record) { return e.memory().word(0xE0000 + 2 * uint32_t(record - 1)); }

    TranRil* Apro(const char* famiglia, ecusim::TransientsOptions opzioni = {}) {
        const ecusim::SampleEcu* s = ecusim::SampleOf(QLatin1String(famiglia));
        ecusim::UseSample(ecu, *s);
        ecusim::UseInstallation(ecu, *s);
        ecusim::UseLambdaProbes(ecu, ecusim::HasLambda(*s, 0), ecusim::HasLambda(*s, 1));
        motore = ecusim::InstallLiveData(ecu);
        ecusim::InstallTransients(ecu, motore, opzioni);
        EXPECT_TRUE(CollegoConImmagine(3600));
        Richieste();
        Scritti();
        ScelgoOpzione(3);
        Giro();
        return PaginaTranRil();
    }
    void Letture() {
        for (int i = 0; i < 40 && CodiceAtteso != -1; ++i) Scorro(1);
        ASSERT_EQ(CodiceAtteso, -1);
    }

    void LettureEPoll(const char* famiglia, const V& attese, bool anticipi = true);
    void Ripristino(bool silenzio);

};

// The reads of both passes, each after the previous reply, then the live
// record and the OBD status in turn until the status settles.
void PaginaTransitori::LettureEPoll(const char* famiglia, const V& attese, bool anticipi) {
    TranRil* t = Apro(famiglia);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::TranRil);
    EXPECT_EQ(t->Cartelle.Tab(), kTabOL);
    Scorro(1);
    EXPECT_EQ(Scritti().left(6), H("8291F121B4D9"));
    Letture();
    V r = Richieste();
    const V letture(r.begin(), std::find(r.begin(), r.end(), QByteArray("21A3")));
    EXPECT_EQ(letture, attese);
    EXPECT_TRUE(t->Ripristina.Enabled());
    EXPECT_EQ(t->Cartelle.TabEnabled(kTabAnticipi), anticipi);  // level 9 or more
    Scorro(8);
    r = Richieste();
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0], "21A3");
    EXPECT_EQ(r[1], "21DC");
    // The ECU has no vehicle OBD link (protocol 0): 0xDC leaves the list.
    for (size_t i = 2; i < r.size(); ++i) EXPECT_EQ(r[i], "21A3");
    EXPECT_EQ(m().InvioMessaggio.Interval(), 250);
    // No change: Esci closes, nothing sent.
    t->Esci_Click();
    Giro();
    EXPECT_EQ(PaginaTranRil(), nullptr);
    EXPECT_TRUE(domande.empty());
    Scorro(2);
    for (const QByteArray& x : Richieste()) EXPECT_FALSE(x.startsWith("3B")) << x.toStdString();
}

// The cold strategy's tip-in and tip-out boxes show their percent unit beside
// them, as the transients tab's film factors do.
TEST_F(PaginaTransitori, TheColdTipInAndTipOutBoxesShowTheirPercent) {
    LinguaCorrente = QStringLiteral("ITALIANO");
    TranRil* t = Apro("S&R");
    ASSERT_NE(t, nullptr);
    Letture();
    for (int16_t i = 0; i < 2; ++i) {
        EXPECT_EQ(t->MisF[i].Caption(), t->MistrM[1].Caption());
        EXPECT_EQ(t->MisF[i].Caption(), QStringLiteral("%"));
        EXPECT_TRUE(t->MisF[i].Visible());
        EXPECT_EQ(t->MisF[i].Top(), t->DatoF[i].Top());
        EXPECT_GE(t->MisF[i].Left(), t->DatoF[i].Left() + t->DatoF[i].Width());
        EXPECT_LE(t->MisF[i].Left() + t->MisF[i].Width(), t->Parametri.Width());
    }
}

TEST_F(PaginaTransitori, ReadsTheFirstAndSecondPassWithoutVariator) {
    LettureEPoll("S&R", {"21B4", "21D8", "21C9", "21D7", "21DB", "21BA00", "21D1", "21D1", "21D8", "21C9", "21D7",
                         "21DB"});
}

// Level 7, no variator: the ten reads, without the advance blocks. (The
// test ECU's "Q31" is a family this edition does not serve: no calibration.)
TEST_F(PaginaTransitori, ReadsTheTenBlocksOfALevelBelowNine) {
    LettureEPoll("Q31MY07", {"21B4", "21D8", "21C9", "21D7", "21DB", "21BA00", "21D8", "21C9", "21D7", "21DB"}, false);
}

TEST_F(PaginaTransitori, ReadsTheVariatorBlocksInBothPasses) {
    V vla = {"21B4", "21D8", "21C9", "21D7", "21DB", "21BA00", "21D1", "21D2"};
    for (const QByteArray& r : Righe("21B5")) vla.push_back(r);
    vla.push_back("21D1");
    vla.push_back("21D2");
    for (const QByteArray& r : Righe("21B5")) vla.push_back(r);
    for (const char* b : {"21D8", "21C9", "21D7", "21DB"}) vla.push_back(b);
    LettureEPoll("VLA", vla);
}

TEST_F(PaginaTransitori, TheLiveRecordShowsAndF5AsksOneChangeover) {
    TranRil* t = Apro("VLA");
    ASSERT_NE(t, nullptr);
    Letture();
    Scorro(10);
    EXPECT_EQ(t->Ripristina.Enabled(), true);
    EXPECT_FALSE(t->DatoM[0].Caption().trimmed().isEmpty());
    EXPECT_EQ(t->Cilindro[4].Visible(), false);
    EXPECT_EQ(t->Cilindro[3].Visible(), true);
    EXPECT_GE(TempoCampione, 0.25);
    EXPECT_GT(t->GraficoTON.Points(1).size(), 0u);
    Richieste();
    Scritti();
    const V r = F5(*t, {0, 0});
    EXPECT_EQ(std::count(r.begin(), r.end(), QByteArray("3BCE01")), 1);
    EXPECT_TRUE(Scritti().contains(H("8391F13BCE010F")));
}

// The live record's fields on the page, a row a rule: the strategy-state
// texts by supply state (byte 20), the air-temperature colours as the signal
// state steps from 1 to 2 (byte 41), the cylinder indicators (bytes 18-19),
// the variator command (byte 45), the diagnosis indicator (byte 40) and the
// sign colours of the correction (bytes 9-10). Rows run in order: each
// record starts from the previous row's.
TEST_F(PaginaTransitori, TheLiveFieldsFollowTheirRules) {
    TranRil* t = Apro("VLA");
    ASSERT_NE(t, nullptr);
    Letture();
    // 45 bytes: rpm 1200, MAP 400, the correction 0 %, 4 cylinders all on,
    // supply 70, spare, water, times, air-temperature cell, ...
    QByteArray r = H("61a3" "b004" "9001" "0004" "0004" "2c01" "9001" "b80b" "00" "04" "0f" "46" "01" "0000"
                     "3a02" "7102" "a603" "e803" "9001" "1900" "e803" "b004" "00" "05" "01" "02" "03" "02");
    ASSERT_EQ(r.size(), 45);
    auto stato = [](const char* k) { return LeggoTestoLingua(QStringLiteral("STRATEGIA"), QLatin1String(k)); };
    auto diagnosi = [](const char* k) { return LeggoTestoLingua(QStringLiteral("MDISEQF"), QLatin1String(k)); };
    constexpr int32_t kCiano = 0xFFFF00;
    struct Riga {
        const char* regola;
        std::vector<std::pair<int, uint8_t>> byte;  // record byte (1-based), value
        std::function<void()> prima;
        std::function<void()> verifica;
    };
    const std::vector<Riga> righe = {
        {"supply 70: petrol at idle", {{20, 70}}, {}, [&] {
             EXPECT_EQ(t->DatoA5[0].Caption(), stato("STATO.4"));
             EXPECT_EQ(t->DatoA5[1].Caption(), stato("STATO.0"));
         }},
        {"supply 73: petrol in cut-off", {{20, 73}}, {}, [&] {
             EXPECT_EQ(t->DatoA5[0].Caption(), stato("STATO.0"));
             EXPECT_EQ(t->DatoA5[1].Caption(), stato("STATO.4"));
         }},
        {"supply 17: petrol at idle", {{20, 17}}, {}, [&] {
             EXPECT_EQ(t->DatoA5[0].Caption(), stato("STATO.4"));
             EXPECT_EQ(t->DatoA5[1].Caption(), stato("STATO.0"));
         }},
        {"supply 18: petrol in cut-off", {{20, 18}}, {}, [&] {
             EXPECT_EQ(t->DatoA5[0].Caption(), stato("STATO.0"));
             EXPECT_EQ(t->DatoA5[1].Caption(), stato("STATO.4"));
         }},
        {"air signal 3 from state 0: state 1, white", {{41, 3}},
         [] {
             CorrezioneTAria.Valore = 1;
             TranRil_.StatoSegnaleTAria = 0;  // as the page's load leaves it
         },
         [&] {
             EXPECT_EQ(TranRil_.StatoSegnaleTAria, 1);
             for (int16_t i : {4, 20}) EXPECT_EQ(t->DatoA5[i].BackColor(), kBianco) << i;
             EXPECT_EQ(t->DatoA5[4].Caption(), QStringLiteral("      25"));
         }},
        {"air signal 0 after 1: state 2, cyan with the correction on", {{41, 0}}, {}, [&] {
             EXPECT_EQ(TranRil_.StatoSegnaleTAria, 2);
             for (int16_t i : {4, 20}) EXPECT_EQ(t->DatoA5[i].BackColor(), kCiano) << i;
         }},
        {"air signal 16 in state 2, the correction off: red", {{41, 16}}, [] { CorrezioneTAria.Valore = 0; }, [&] {
             EXPECT_EQ(TranRil_.StatoSegnaleTAria, 2);
             for (int16_t i : {4, 20}) EXPECT_EQ(t->DatoA5[i].BackColor(), kRosso) << i;
         }},
        {"4 cylinders, mask 0x05", {{18, 4}, {19, 0x05}}, {}, [&] {
             for (int16_t k = 0; k < 8; ++k) {
                 EXPECT_EQ(t->Cilindro[k].Visible(), k < 4) << k;
                 EXPECT_EQ(t->LabCil[k].Visible(), k < 4) << k;
             }
             for (int16_t k : {0, 2}) EXPECT_EQ(t->Cilindro[k].FillColor(), kVerde) << k;
             for (int16_t k : {1, 3}) EXPECT_EQ(t->Cilindro[k].FillColor(), kRosso) << k;
         }},
        {"9 cylinders read as 0: none shown", {{18, 9}}, {}, [&] {
             for (int16_t k = 0; k < 8; ++k) EXPECT_FALSE(t->Cilindro[k].Visible() || t->LabCil[k].Visible()) << k;
         }},
        {"variator command 0: red", {{45, 0}}, {}, [&] { EXPECT_EQ(t->CmdVariatore.FillColor(), kRosso); }},
        {"variator command 1: green", {{45, 1}}, {}, [&] { EXPECT_EQ(t->CmdVariatore.FillColor(), kVerde); }},
        {"variator command 2: white", {{45, 2}}, {}, [&] { EXPECT_EQ(t->CmdVariatore.FillColor(), kBianco); }},
        {"diagnosis byte 3: the count in red", {{40, 3}}, {}, [&] {
             forms::Label& d = Principale().SegnalazioneDiagnosi;
             EXPECT_EQ(d.BackColor(), forms::vbRed);
             EXPECT_TRUE(d.Caption().contains(QLatin1Char('3'))) << d.Caption().toStdString();
         }},
        {"diagnosis byte 0: no errors", {{40, 0}}, {}, [&] {
             forms::Label& d = Principale().SegnalazioneDiagnosi;
             EXPECT_EQ(d.Caption(), diagnosi("SEGNALAZIONEDIAGNOSI.1"));
             EXPECT_EQ(d.BackColor(), forms::vbWhite);
         }},
        {"correction +50 %: red", {{9, 0x00}, {10, 0x06}}, {}, [&] {
             for (forms::Label* l : {&t->DatoA5[7], &t->DatoA5[8], &t->DatoA5[2], &t->DatoSmagr}) {
                 EXPECT_EQ(l->Caption(), QStringLiteral("50")) << l->Name().toStdString();
                 EXPECT_EQ(l->BackColor(), forms::vbRed) << l->Name().toStdString();
                 EXPECT_EQ(l->ForeColor(), forms::vbWhite) << l->Name().toStdString();
             }
         }},
        {"correction -50 %: blue", {{9, 0x00}, {10, 0x02}}, {}, [&] {
             for (forms::Label* l : {&t->DatoA5[7], &t->DatoA5[8], &t->DatoA5[2], &t->DatoSmagr}) {
                 EXPECT_EQ(l->BackColor(), forms::vbBlue) << l->Name().toStdString();
                 EXPECT_EQ(l->ForeColor(), forms::vbWhite) << l->Name().toStdString();
             }
             EXPECT_EQ(t->DatoA5[16].Caption(), QStringLiteral("-50"));
             EXPECT_NE(t->DatoA5[16].BackColor(), forms::vbBlue);  // keeps its colours
         }},
        {"correction 0: white", {{9, 0x00}, {10, 0x04}}, {}, [&] {
             for (forms::Label* l : {&t->DatoA5[7], &t->DatoA5[8], &t->DatoA5[2], &t->DatoSmagr}) {
                 EXPECT_EQ(l->BackColor(), forms::vbWhite) << l->Name().toStdString();
                 EXPECT_EQ(l->ForeColor(), forms::vbBlack) << l->Name().toStdString();
             }
         }},
    };
    for (const Riga& riga : righe) {
        SCOPED_TRACE(riga.regola);
        for (auto [n, v] : riga.byte) r[n - 1] = char(v);
        if (riga.prima) riga.prima();
        ASSERT_TRUE(RecordLiveTranRil(Risposta(r)));
        riga.verifica();
    }
}

// No after a change: the values as read written back, each after the
// previous acknowledgement; a silent ECU mid-revert closes with the warning.
void PaginaTransitori::Ripristino(bool silenzio) {
    TranRil* t = Apro("VLA");
    ASSERT_NE(t, nullptr);
    Letture();
    Scorro(2);
    ParametriRitorno[0].Valore = ParametriRitorno[0].ValoreLetto + 100;
    Richieste();
    if (silenzio) ecu.addFault(ecusim::FaultRule::Silent(0x3B, -1).at(0xD8));
    risposte = {forms::vbNo};
    t->Esci_Click();
    for (int i = 0; i < 40 && PaginaTranRil(); ++i) {
        Scorro(1);
        if (silenzio) TimeOut();
    }
    EXPECT_EQ(PaginaTranRil(), nullptr);
    V scritture;
    for (const QByteArray& x : Richieste())
        if (x.startsWith("3B")) scritture.push_back(x.left(6));
    if (!silenzio) {
        const V attese = {"3BD8", "3BD7", "3BC9", "3BDB", "3BD1", "3BD2", "3BB560", "3BB561",
                          "3BB562", "3BB563", "3BB564", "3BB565", "3BB566", "3BB567"};
        V teste;
        for (const QByteArray& x : scritture) teste.push_back(x.startsWith("3BB5") ? x : x.left(4));
        EXPECT_EQ(teste, attese);
        EXPECT_EQ(Parola(ecu, 225), uint16_t(ParametriRitorno[0].ValoreLetto));
    } else {
        ASSERT_GE(scritture.size(), 1u);
        // Red on the status line until the next page, also over the link set-up.
        EXPECT_EQ(AvvisoPagina, LeggoTestoLingua(QString::fromLatin1(kFinestraTranRil), QStringLiteral("RIPRISTINOPARZIALE")));
    }
}

TEST_F(PaginaTransitori, NoWritesTheValuesAsReadBack) { Ripristino(false); }
TEST_F(PaginaTransitori, ASilentEcuMidRevertClosesWithTheWarning) { Ripristino(true); }

}  // namespace
}  // namespace cadrix::test
