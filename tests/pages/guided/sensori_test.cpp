// The MAP-sensor and petrol-pressure pages against the test ECU on the
// in-process line: opening from the menu, the block read and the polling,
// two points taken from the scripted live record, the exit's question, line,
// image records and write, and a lost or refused write repeated; then the
// page's own rules without the ECU's answers (acquisition refusal, typed keys,
// check, exit without changes, TDX frames).
#include <gtest/gtest.h>

#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "pages/guided/Registrazione.h"
#include "support/models/RecordImmagine.h"
#include "pages/guided/SensoriPressione.h"
#include "calibration/Stato.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Sensori.h"
#include "ecusim/TabellaCentraline.h"
#include "link/ParametriCollegamento.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Stato.h"
#include "pages/guided/PaginaSensore.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Timer.h"
#include "shell/Pagine.h"
#include "shell/Stato.h"
#include "support/app/Banco.h"

#include <functional>
#include <map>

namespace cadrix::test {
namespace {

class PagineSensori : public Banco {
protected:
    void SetUp() override {
        QString perche;
        ASSERT_GE(ecusim::FillEcuTable(folder.path(), NomeDatabaseSensori, &perche), 0) << perche.toStdString();
        script = ecusim::InstallPressureSensors(ecu);
        script->hold({10, 200, 300, 850, 1, 0, 0});
    }
    void TearDown() override {
        forms::SetModalHook(nullptr);
        Banco::TearDown();
    }

    // The link up with the family's sample; the installation words of both
    // pages' copies in the image and in the ECU.
    void Collego(const char* famiglia, int configurazione = 0x38, int sensori = 0x23) {
        const ecusim::SampleEcu* c = ecusim::SampleOf(QLatin1String(famiglia));
        ASSERT_NE(c, nullptr);
        ecusim::UseSample(ecu, *c);
        for (auto [n, v] : {std::pair{163, configurazione}, {164, sensori}, {161, 0}}) {
            ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), uint16_t(v));
            immagine[n] = v;
        }
        ScrivoImmagine();
        ASSERT_TRUE(PollingDaCapo());
        ASSERT_TRUE(Scorro([] { return CollegamentoAttivo && PossoInviare && FamigliaCentralina.size() > 0; }, 400));
        Richieste();
    }
    void ScrivoImmagine() { ImmagineVuotaCon(PercorsoImmagineMappa(), immagine); }
    QString Record(int n) { return TestoRecord(n); }
    bool Scorro(const std::function<bool()>& fatto, int giri = 4000) { return ScorroFino(fatto, giri); }
    // The page opened from the menu's calibration function, its read answered.
    PaginaSensore& Apro(int16_t opzione) {
        PosizioneMenu = {1, opzione};
        Servizi().AproPaginaTaratura(opzione);
        PaginaSensore* p = opzione == 7 ? PaginaMAP() : PaginaPressBenz();
        EXPECT_NE(p, nullptr);
        EXPECT_TRUE(Scorro([p] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare && p->Enabled(); }));
        return *p;
    }
    // The live cells show the script's raw value of this channel cell.
    bool Vivo(int cella, int valore) {
        return Scorro([&] { return TabellaValoriCanali[0].Cella[size_t(cella)].trimmed() == QString::number(valore); });
    }
    // The program's message box answered with button `indice` of its set
    // (0 Yes, 1 No, 2 Cancel), or OK.
    void Rispondo(int indice) {
        box.risposta = indice == 0 ? forms::vbYes : indice == 1 ? forms::vbNo : forms::vbCancel;
    }
    static void Scrivo(PaginaSensore& p, int i, const QString& testo) {
        p.DatoFis(i).SetText(testo);
        p.DatoFis_LostFocus(i);
    }
    bool Chiusa() {
        return Scorro([] { return PaginaMAP() == nullptr && PaginaPressBenz() == nullptr && CodiceAtteso == -1; });
    }

    std::shared_ptr<ecusim::PressureScript> script;
    std::map<int, double> immagine;
    RispostaMsgBox box;  // the program's message box
    QStringList& domande = box.testi;
};

TEST_F(PagineSensori, MapPageTakesTwoPointsAndWritesItsLine) {
    Collego("S&R");
    PaginaSensore& p = Apro(7);
    const auto inviate = Richieste();
    ASSERT_FALSE(inviate.empty());
    EXPECT_EQ(inviate.front(), QByteArray("21D9"));
    EXPECT_TRUE(Scritti().contains(H("8291F121D9FE")));
    EXPECT_TRUE(Scorro([this] { return Scritti().contains(H("8291F121C7EC")); }));
    EXPECT_EQ(ListaCiclica.Intervallo, 300);
    EXPECT_EQ(p.DatoFis(0).Text(), QStringLiteral("350"));  // zeros in the ECU: the defaults
    EXPECT_EQ(p.DatoFis(1).Text(), QStringLiteral("1000"));
    EXPECT_TRUE(p.BoxMinimo.Enabled());
    EXPECT_TRUE(p.Segnalazione.Caption().isEmpty());

    ASSERT_TRUE(Vivo(0, 200));
    p.Acquisisci_Click(0);
    EXPECT_EQ(p.DatoEl(0).Caption(), QStringLiteral("     200"));
    // The other box's value is taken, and both boxes say they are equal.
    p.Acquisisci_Click(1);
    EXPECT_EQ(ParametriMAP.El1.Valore, 200);
    EXPECT_EQ(p.Segnalazione_Minimo.Caption(), p.Testo(QStringLiteral("SEGNALAZIONE.0")));
    EXPECT_EQ(p.Segnalazione_Spento.Caption(), p.Testo(QStringLiteral("SEGNALAZIONE.0")));
    script->hold({10, 800, 300, 0, 0, 0, 0});
    ASSERT_TRUE(Vivo(0, 800));
    p.Acquisisci_Click(1);
    EXPECT_TRUE(p.Segnalazione_Minimo.Caption().isEmpty());
    EXPECT_TRUE(p.Segnalazione_Spento.Caption().isEmpty());
    Scrivo(p, 0, QStringLiteral("350"));
    Rispondo(0);
    p.Esci_Click();
    EXPECT_EQ(domande.size(), 1);
    ASSERT_TRUE(Chiusa());
    const auto scritte = Richieste();
    EXPECT_NE(std::find(scritte.begin(), scritte.end(), QByteArray("3BD9000055042D04382300C8005E012003E803")),
              scritte.end());
    EXPECT_TRUE(Scritti().contains(H("9391F13BD9000055042D04382300C8005E012003E80343")));
    const char* attesi[][2] = {{"408", "000200"}, {"409", "000800"}, {"410", "000350"}, {"411", "001000"},
                               {"119", "000000"}, {"120", "001109"}, {"121", "001069"}};
    for (const auto& a : attesi) EXPECT_EQ(Record(QByteArray(a[0]).toInt()), QLatin1String(a[1])) << a[0];
    EXPECT_TRUE(PagineModificate[7]);
    EXPECT_EQ(PaginaAttiva, IdPagina::Menu);
}

TEST_F(PagineSensori, LostOrRefusedWriteLeavesThePageUsableAndIsSentAgain) {
    Collego("S&R");
    PaginaSensore& p = Apro(7);
    ParametriMAP.El0.Valore = 200;
    ParametriMAP.El1.Valore = 800;
    ecu.addFault(ecusim::FaultRule::Silent(0x3B).at(0xD9));
    Rispondo(0);
    p.Esci_Click();
    ASSERT_TRUE(Scorro([] { return CodiceAtteso == 551; }));
    ASSERT_TRUE(TimeOut());
    ASSERT_TRUE(Scorro([&p] { return CollegamentoAttivo && PossoInviare && p.Enabled(); }));
    ASSERT_EQ(PaginaMAP(), &p);
    EXPECT_TRUE(p.Esci.Enabled());
    EXPECT_EQ(SequenzaScrittura.Indice, -1);
    Richieste();
    // Not taken, so not saved: the values as read and the image stay, and the
    // exit writes the same block again.
    EXPECT_TRUE(ControlloCambiamentiMAP());
    EXPECT_EQ(Record(408), QStringLiteral("000000"));
    p.Esci_Click();
    EXPECT_EQ(domande.size(), 2);
    ASSERT_TRUE(Chiusa());
    const auto scritte = Richieste();
    EXPECT_NE(std::find(scritte.begin(), scritte.end(), QByteArray("3BD9000055042D04382300C8005E012003E803")),
              scritte.end());
}

// A refused write: the negative-reply handler restores the page through its
// hook, as the time-out row would; the exit then writes again.
TEST_F(PagineSensori, RefusedWriteIsRepeatedAfterTheRestore) {
    Collego("S&R");
    PaginaSensore& p = Apro(7);
    ParametriMAP.El0.Valore = 200;
    ParametriMAP.El1.Valore = 800;
    ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B).at(0xD9));
    Rispondo(0);
    p.Esci_Click();
    ASSERT_TRUE(Scorro([this, &p] {
        return std::any_of(ecu.requests().begin(), ecu.requests().end(),
                           [](const ecusim::Request& r) { return r.service.startsWith(H("3BD9")); }) &&
               p.Enabled() && PossoInviare && CodiceAtteso == -1;
    }));
    EXPECT_TRUE(p.Esci.Enabled());
    EXPECT_EQ(SequenzaScrittura.Indice, -1);
    EXPECT_EQ(SequenzaScrittura.Codici[0], -1);
    Richieste();
    p.Esci_Click();
    ASSERT_TRUE(Chiusa());
    const auto scritte = Richieste();
    EXPECT_EQ(std::count(scritte.begin(), scritte.end(), QByteArray("3BD9000055042D04382300C8005E012003E803")), 1);
}

TEST_F(PagineSensori, SilentReadKeepsTheImageValues) {
    immagine[410] = 420;
    Collego("S&R");
    ecu.addFault(ecusim::FaultRule::Silent(0x21).at(0xD9));
    Servizi().AproPaginaTaratura(7);
    PaginaSensore* p = PaginaMAP();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Scorro([] { return CodiceAtteso == 550; }));
    EXPECT_FALSE(p->Enabled());
    ASSERT_TRUE(TimeOut());
    EXPECT_TRUE(p->Enabled());
    EXPECT_TRUE(p->Esci.Enabled());
    EXPECT_EQ(p->DatoFis(0).Text(), QStringLiteral("420"));
}

TEST_F(PagineSensori, PetrolPageInTenthsOfBarForTdx) {
    Collego("TDX", 0x18, 0x03);
    ASSERT_EQ(FamigliaCentralina, QStringLiteral("TDX"));
    PaginaSensore& p = Apro(8);
    EXPECT_EQ(Richieste().front(), QByteArray("21DA"));
    EXPECT_EQ(p.DatoFis(0).Text(), QStringLiteral("50.0"));
    EXPECT_EQ(p.DatoFis(1).Text(), QStringLiteral("100.0"));
    EXPECT_EQ(p.Mis(0).Caption(), QStringLiteral("bar"));
    EXPECT_FALSE(p.Legenda(0).Visible());
    // Feed state 1 at idle: only the first point; at high speed only the second.
    script->hold({10, 0, 200, 850, 1, 0, 0});
    ASSERT_TRUE(Vivo(1, 200));
    EXPECT_TRUE(p.BoxMinimo.Enabled());
    EXPECT_FALSE(p.BoxSpento.Enabled());
    p.Acquisisci_Click(0);
    script->hold({10, 0, 600, 3000, 1, 0, 0});
    ASSERT_TRUE(Vivo(1, 600));
    EXPECT_FALSE(p.BoxMinimo.Enabled());
    EXPECT_TRUE(p.BoxSpento.Enabled());
    p.Acquisisci_Click(1);
    EXPECT_EQ(ParametriPressBenz.Giri1.Valore, 3000);
    Scrivo(p, 0, QStringLiteral("50"));
    EXPECT_EQ(p.DatoFis(0).Text(), QStringLiteral("50.0"));
    Rispondo(0);
    p.Esci_Click();
    ASSERT_TRUE(Chiusa());
    EXPECT_EQ(TaraturaPressioneBenzina.Amplificazione.Valore, 1280);
    EXPECT_EQ(TaraturaPressioneBenzina.OffsetF.Valore, 2000);
    EXPECT_EQ(Record(414), QStringLiteral("000500"));
    EXPECT_EQ(Record(415), QStringLiteral("001000"));
    EXPECT_EQ(Record(407), QStringLiteral("003000"));
    const auto scritte = Richieste();
    EXPECT_NE(std::find(scritte.begin(), scritte.end(), QByteArray("3BDA00000005D007180300C800F4015802E803")),
              scritte.end());
}

TEST_F(PagineSensori, OutOfRangeLineIsRefusedAndNothingGoesOut) {
    Collego("S&R");
    PaginaSensore& p = Apro(7);
    ParametriMAP.El0.Valore = 3000;
    ParametriMAP.El1.Valore = 3010;
    Scrivo(p, 1, QStringLiteral("1850"));
    const int64_t beep = forms::BeepCount();
    Rispondo(0);
    Richieste();
    p.Esci_Click();
    EXPECT_EQ(forms::BeepCount(), beep + 1);
    EXPECT_EQ(p.Segnalazione.Caption(), p.Testo(QStringLiteral("SEGNALAZIONE.4")));
    // Equal points: their own message.
    ParametriMAP.El1.Valore = 3000;
    p.Esci_Click();
    EXPECT_EQ(p.Segnalazione.Caption(), p.Testo(QStringLiteral("SEGNALAZIONE.3")));
    // No question to save what cannot be saved: Yes stays to correct it.
    ASSERT_EQ(domande.size(), 2);
    for (const QString& d : domande) EXPECT_TRUE(d.endsWith(p.Testo(QStringLiteral("CORREGGO")))) << d.toStdString();
    Scorro([] { return false; }, 40);
    for (const QByteArray& r : Richieste()) EXPECT_FALSE(r.startsWith("3B")) << r.toStdString();
    EXPECT_EQ(Record(411), QStringLiteral("000000"));
    EXPECT_EQ(PaginaMAP(), &p);
}

// Points the ECU would not take are said before any question, and leaving
// without saving stays possible; valid points then ask, save, write and tick
// the menu option once the ECU acknowledged.
TEST_F(PagineSensori, RefusedPointsComeBeforeTheQuestionAndTheTickFollowsTheWrite) {
    Collego("S&R");
    for (int16_t opzione : {int16_t(7), int16_t(8)}) {
        SCOPED_TRACE(opzione);
        domande.clear();
        PagineModificate.fill(false);
        PaginaSensore& p = Apro(opzione);
        ModelloSensorePressione& m = opzione == 7 ? static_cast<ModelloSensorePressione&>(ParametriMAP)
                                                  : static_cast<ModelloSensorePressione&>(ParametriPressBenz);
        m.El0.Valore = 500;
        m.El1.Valore = 500;
        Rispondo(0);  // stay to correct them
        Richieste();
        p.Esci_Click();
        ASSERT_EQ(domande.size(), 1);
        EXPECT_TRUE(domande[0].startsWith(p.Testo(QStringLiteral("SEGNALAZIONE.3")))) << domande[0].toStdString();
        EXPECT_TRUE(domande[0].endsWith(p.Testo(QStringLiteral("CORREGGO"))));
        EXPECT_EQ(p.Segnalazione.Caption(), p.Testo(QStringLiteral("SEGNALAZIONE.3")));
        Scorro([] { return false; }, 20);
        for (const QByteArray& r : Richieste()) EXPECT_FALSE(r.startsWith("3B")) << r.toStdString();
        ASSERT_EQ(opzione == 7 ? PaginaMAP() : PaginaPressBenz(), &p);

        m.El0.Valore = 200;
        m.El1.Valore = 800;
        Rispondo(0);
        p.Esci_Click();
        ASSERT_EQ(domande.size(), 2);
        EXPECT_EQ(domande[1], LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("SEGNALAZIONE_55")));
        ASSERT_TRUE(Chiusa());
        const auto scritte = Richieste();
        EXPECT_TRUE(std::any_of(scritte.begin(), scritte.end(), [opzione](const QByteArray& r) {
            return r.startsWith(opzione == 7 ? "3BD9" : "3BDA");
        }));
        EXPECT_TRUE(PagineModificate[size_t(opzione)]);
        EXPECT_EQ(PaginaAttiva, IdPagina::Menu);
    }
    // Refused points and No: closed, nothing written, no tick.
    PagineModificate.fill(false);
    PaginaSensore& p = Apro(8);
    ParametriPressBenz.El0.Valore = 500;
    ParametriPressBenz.El1.Valore = 500;
    Rispondo(1);
    Richieste();
    p.Esci_Click();
    ASSERT_TRUE(Chiusa());
    for (const QByteArray& r : Richieste()) EXPECT_FALSE(r.startsWith("3B")) << r.toStdString();
    EXPECT_FALSE(PagineModificate[8]);
}

TEST_F(PagineSensori, GuidedStepWarnsForTheKLineAndMovesOnAfterTheWrite) {
    immagine[3075] = 16;
    Collego("S&R");
    AproFinestraAlPasso(kFinestraT_MAP, 2);
    PaginaSensore* p = PaginaMAP();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Scorro([p] { return SequenzaScrittura.Indice == -1 && PossoInviare && p->Enabled(); }));
    EXPECT_TRUE(m().Caption().contains(QStringLiteral("PASSO 3 DI 9"))) << m().Caption().toStdString();
    EXPECT_TRUE(p->AvantiTar.Visible());
    EXPECT_FALSE(p->Esci.Visible());
    Rispondo(0);
    // Two equal points: the warning, then the refusal; the step stays.
    p->AvantiTar_Click();
    ASSERT_EQ(domande.size(), 1);
    EXPECT_EQ(domande[0], p->Testo(QStringLiteral("SEGNALAZIONE.2")));
    EXPECT_EQ(PassoGuidato, 2);
    EXPECT_EQ(p->Segnalazione.Caption(), p->Testo(QStringLiteral("SEGNALAZIONE.3")));
    ParametriMAP.El0.Valore = 200;
    ParametriMAP.El1.Valore = 800;
    forms::PressKey(*p, forms::vbKeyPageUp);
    EXPECT_EQ(domande.size(), 2);  // no question about the changes in the session
    ASSERT_TRUE(Scorro([] { return PaginaMAP() == nullptr && CodiceAtteso == -1; }));
    EXPECT_TRUE(ModoGuidato);
    EXPECT_EQ(PassoGuidato, 3);
    EXPECT_EQ(Record(120), QStringLiteral("001109"));
    EXPECT_FALSE(ImmagineModificata);
}

// ---- The page's own rules -----------------------------------------------------------

TEST_F(PagineSensori, TypingCheckAndExitsWithoutWriting) {
    Collego("S&R");
    PaginaSensore& p = Apro(7);
    // Keys: digits pass; space empties; others are dropped (no decimal on the MAP page).
    struct Tasto {
        int16_t codice;
        bool passa;
    } tasti[] = {{'7', true}, {forms::vbKeyBack, true}, {'.', false}, {',', false}, {'a', false}, {'-', false}};
    for (const Tasto& t : tasti) {
        int16_t k = t.codice;
        p.DatoFis_KeyPress(0, k);
        EXPECT_EQ(k != 0, t.passa) << t.codice;
    }
    p.DatoFis(0).SetText(QStringLiteral("123"));
    int16_t spazio = forms::vbKeySpace;
    p.DatoFis_KeyPress(0, spazio);
    EXPECT_EQ(spazio, 0);
    EXPECT_TRUE(p.DatoFis(0).Text().isEmpty());
    // A box that is no number fails the check with a beep.
    p.DatoFis(1).SetText(QStringLiteral("12a"));
    const int64_t beep = forms::BeepCount();
    EXPECT_FALSE(p.ControlloDati());
    EXPECT_EQ(forms::BeepCount(), beep + 1);
    p.DatoFis(0).SetText(QStringLiteral("350"));
    p.DatoFis(1).SetText(QStringLiteral("1000"));
    EXPECT_TRUE(p.ControlloDati());

    // Cancel keeps the page, No drops the changes and writes nothing.
    ParametriMAP.Fis1.Valore = 900;
    Rispondo(2);
    p.Esci_Click();
    EXPECT_EQ(PaginaMAP(), &p);
    Rispondo(1);
    Richieste();
    p.Esci_Click();
    ASSERT_TRUE(Chiusa());
    for (const QByteArray& r : Richieste()) EXPECT_FALSE(r.startsWith("3B")) << r.toStdString();
    EXPECT_EQ(domande.size(), 2);

    // Without a change the page closes with no question.
    PaginaSensore& q = Apro(7);
    q.Esci_Click();
    ASSERT_TRUE(Chiusa());
    EXPECT_EQ(domande.size(), 2);
}

// Points taken the wrong way round are taken again in the right order: on
// the way a point equal to the other is taken and said in both boxes; the exit
// refuses equal or out-of-range points, and its refusal goes with its cause.
TEST_F(PagineSensori, PointsTakenTheWrongWayRoundAreTakenAgain) {
    Collego("S&R");
    struct Caso {
        int16_t opzione;
        int cella;
        const char* blocco;
    } casi[] = {{7, 0, "3BD9000055042D04382300C8005E012003E803"}, {8, 1, "3BDA0000000A204E382300C800B80B20039411"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.opzione);
        domande.clear();
        PaginaSensore& p = Apro(c.opzione);
        ModelloSensorePressione& m = c.opzione == 7 ? static_cast<ModelloSensorePressione&>(ParametriMAP)
                                                    : static_cast<ModelloSensorePressione&>(ParametriPressBenz);
        const QString uguali = p.Testo(QStringLiteral("SEGNALAZIONE.0"));
        ASSERT_FALSE(uguali.isEmpty());
        auto prendo = [&](int i, int valore) {
            script->hold({10, valore, valore, 850, 1, 0, 0});
            ASSERT_TRUE(Vivo(c.cella, valore));
            p.Acquisisci_Click(i);
        };
        prendo(0, 800);  // the idle point taken with the engine off
        prendo(1, 200);
        // Again in the right order: the first equals the other box's old value.
        prendo(0, 200);
        EXPECT_EQ(m.El0.Valore, 200);
        EXPECT_EQ(p.DatoEl(0).Caption().trimmed(), QStringLiteral("200"));
        EXPECT_EQ(p.Segnalazione_Minimo.Caption(), uguali);
        EXPECT_EQ(p.Segnalazione_Spento.Caption(), uguali);
        // Equal points are never written: the exit names them.
        Rispondo(0);  // stay to correct them
        Richieste();
        p.Esci_Click();
        EXPECT_EQ(p.Segnalazione.Caption(), p.Testo(QStringLiteral("SEGNALAZIONE.3")));
        Scorro([] { return false; }, 20);
        for (const QByteArray& r : Richieste()) EXPECT_FALSE(r.startsWith("3B")) << r.toStdString();
        prendo(1, 800);
        EXPECT_EQ(m.El1.Valore, 800);
        for (const forms::Label* l : {&p.Segnalazione_Minimo, &p.Segnalazione_Spento, &p.Segnalazione})
            EXPECT_TRUE(l->Caption().isEmpty()) << l->Caption().toStdString();
        // An out-of-range point: refused, and the text goes once it is right.
        const QString fisico = p.DatoFis(1).Text();
        Scrivo(p, 1, QStringLiteral("40000"));
        p.Esci_Click();
        EXPECT_EQ(p.Segnalazione.Caption(), p.Testo(QStringLiteral("SEGNALAZIONE.4")));
        Scrivo(p, 1, fisico);
        EXPECT_TRUE(p.Segnalazione.Caption().isEmpty());
        ASSERT_EQ(c.opzione == 7 ? PaginaMAP() : PaginaPressBenz(), &p);
        // The points as shown, written once the question is answered Yes.
        Richieste();
        p.Esci_Click();
        EXPECT_EQ(domande.last(), LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("SEGNALAZIONE_55")));
        ASSERT_TRUE(Chiusa());
        const auto scritte = Richieste();
        EXPECT_EQ(std::count(scritte.begin(), scritte.end(), QByteArray(c.blocco)), 1) << c.blocco;
    }
}

TEST_F(PagineSensori, PetrolKeysTakeOneDecimalSeparator) {
    Collego("S&R");
    PaginaSensore& p = Apro(8);
    EXPECT_EQ(p.DatoFis(0).Text(), QStringLiteral("3000"));
    EXPECT_EQ(p.Mis(0).Caption(), QStringLiteral("mbar"));
    p.DatoFis(0).SetText(QStringLiteral("30"));
    int16_t k = SeparatoreDecimale;
    p.DatoFis_KeyPress(0, k);
    EXPECT_NE(k, 0);
    p.DatoFis(0).SetText(QStringLiteral("30") + QChar(SeparatoreDecimale) + QStringLiteral("5"));
    k = SeparatoreDecimale;
    p.DatoFis_KeyPress(0, k);
    EXPECT_EQ(k, 0);
    p.DatoFis_LostFocus(0);  // "#0" for families other than TDX
    EXPECT_EQ(p.DatoFis(0).Text(), QStringLiteral("31"));
    // A 61 D9 while the petrol page is open changes nothing.
    const ModelloSensorePressione prima = ParametriMAP;
    CodiceAtteso = codice::LetturaMAP;
    EXPECT_TRUE(GestoreBloccoD9(H("61D9 F0FF 5504 2D04 38 23 00 C800 0000 2003 0000")));
    EXPECT_EQ(ParametriMAP, prima);
    CodiceAtteso = -1;
}

}  // namespace
}  // namespace cadrix::test
