// The changeover page against the test ECU: opened from the calibration menu
// it reads 0xC3 (and 0xD3 with VSR) and polls the status words; an accepted
// edit writes 0xC3 then 0xD3 at once; a refused one writes nothing; the
// switch asks for one changeover; leaving keeps, reverts or stays.
#include "pages/guided/BancoImpianto.h"

#include "base/Conversioni.h"
#include "calibration/ModelloCommutazione.h"
#include "calibration/Stato.h"
#include "ecusim/Commutazione.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "replies/Stato.h"
#include "pages/tuning/PaginaCommutazione.h"
#include "platform/forms/Beep.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"
#include "support/Hex.h"

#include <cmath>

namespace cadrix::test {
namespace {

// Parameter i's record offset (the records are 160 + these).
constexpr int kScostamenti[26] = {41, 42, 43, 44, 45, 46, 47, 48, 52, 53, 54, 55, 57,
                                  58, 59, 60, 61, 62, 63, 223, 225, 224, 226, 172, 50, 51};
// ECU words of a consistent set: 20 / 30 degrees, 60 / 30 s delays, 1000 /
// 4000 rpm, 5 ms and 50 % overlaps.
constexpr uint16_t kParole[26] = {5,   0,   0,    300,  150, 1000, 4000, 1000, 10,  50,  50,  10,   500,
                                  740, 3000, 1000, 800, 0,  100,  625,  0,    625, 0,   0,   3000, 1000};

class BancoCommutazione : public BancoPaginaImpianto {
protected:
    Commutazione* Apro(const char* famiglia, ecusim::ChangeoverBlock blocco = {}) {
        if (!Centralina(famiglia)) {
            ADD_FAILURE() << "no link";
            return nullptr;
        }
        for (int i = 0; i < 26; ++i) {
            uint16_t v = kParole[i];
            // The temperatures and the overlap shares in the ECU's own scale.
            if (i == 1) v = uint16_t(std::lround(ConvertoTemperaturaInGrezzo(20)));
            if (i == 2) v = uint16_t(std::lround(ConvertoTemperaturaInGrezzo(30)));
            if (i == 17) v = uint16_t(std::lround(ConvertoTemperaturaInGrezzo(0)));
            if (i == 20 || i == 22) v = uint16_t(std::lround(ConvertoCommutazioneInGrezzo(50, i)));
            ecu.memory().setWord(0xE0000 + 2 * uint32_t(160 + kScostamenti[i] - 1), v);
        }
        for (int n = 3350; n < 3366; ++n) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), uint16_t(n - 3300));
        // The image as the memory now holds it.
        QFile f(PercorsoImmagineMappa());
        if (!f.open(QIODevice::WriteOnly)) return nullptr;
        f.write(ImmagineAttesa());
        f.close();
        ecusim::InstallChangeover(ecu, blocco);
        ImmagineLetta = true;
        ecu.clearRequests();
        viste_ = 0;
        ScelgoOpzione(kCommutazione);
        Commutazione* p = PaginaCommutazione();
        if (!p || !LettureFinite()) {
            ADD_FAILURE() << "read not finished";
            return nullptr;
        }
        return p;
    }
    std::vector<QByteArray> Nuove(bool conPoll = false) {
        std::vector<QByteArray> r;
        const auto& tutte = ecu.requests();
        for (size_t i = viste_; i < tutte.size(); ++i) {
            const QByteArray s = tutte[i].service.toHex().toUpper();
            if (!s.startsWith("21") && !s.startsWith("3B")) continue;
            if (conPoll || s != "21A7") r.push_back(s);
        }
        viste_ = tutte.size();
        return r;
    }
    void Attendo() {
        Scorro([] { return CodiceAtteso == -1 && PossoInviare; }, 60);
        Scorro([] { return false; }, 4);
    }
    static void Scrivo(Commutazione& p, int i, const QString& testo) {
        p.DatoComm_GotFocus(i);
        p.DatoComm(i).SetText(testo);
        p.DatoComm_LostFocus(i);
    }
    // The bytes the ECU's memory holds for parameters 0 to n - 1, as 3B C3 sends them.
    QByteArray ComeLetto(int n) {
        QByteArray b = H("3BC3");
        for (int i = 0; i < n; ++i) {
            const uint16_t w = ecu.memory().word(0xE0000 + 2 * uint32_t(160 + kScostamenti[i] - 1));
            b.append(char(w & 0xFF));
            b.append(char(w >> 8));
        }
        return b.toHex().toUpper();
    }
    size_t viste_ = 0;
};

TEST_F(BancoCommutazione, ReadsPollsAndAnEditWritesBothBlocks) {
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, 17);
    const QByteArray letto = ComeLetto(26);
    Scorro([] { return false; }, 8);
    const auto lette = Nuove(true);
    ASSERT_GE(lette.size(), 4u);
    EXPECT_EQ(lette[0], "21C3");
    EXPECT_EQ(lette[1], "21D3");
    for (size_t i = 2; i < lette.size(); ++i) EXPECT_EQ(lette[i], "21A7");
    EXPECT_EQ(m().InvioMessaggio.Interval(), 250);
    EXPECT_EQ(NumeroParametriCommutazione, 25);
    EXPECT_EQ(p->DatoComm(5).Text(), QStringLiteral("1000"));
    EXPECT_EQ(p->DatoComm(3).Text(), QStringLiteral("60"));
    EXPECT_EQ(p->sldTempoBG.Value(), 5);
    EXPECT_TRUE(p->BoxCom[2].Visible());
    EXPECT_TRUE(p->BoxCom[0].Visible());
    EXPECT_FALSE(p->BoxCom[1].Visible());
    EXPECT_TRUE(p->fraCompensazione.Visible());
    EXPECT_TRUE(p->BoxCommPotenza.Enabled());

    // 15 in the overlap time: 10 shown, the slider at 10, 1250 ticks written,
    // the rest as read, then 0xD3 as read.
    Scrivo(*p, 19, QStringLiteral("15"));
    EXPECT_EQ(p->DatoComm(19).Text(), QStringLiteral("10"));
    EXPECT_EQ(p->sldTempoBG.Value(), 10);
    Attendo();
    QByteArray atteso = letto;
    atteso.replace(4 + 2 * 38, 4, "E204");
    const auto scritte = Nuove();
    ASSERT_EQ(scritte.size(), 2u);
    EXPECT_EQ(scritte[0], atteso);
    EXPECT_EQ(scritte[0].size(), 2 * 54);
    EXPECT_TRUE(scritte[1].startsWith("3BD3"));
    EXPECT_EQ(scritte[1].size(), 2 * 34);
    EXPECT_EQ(scritte[1].mid(4, 4), "3200");  // record 3350 as read
    EXPECT_TRUE(p->Enabled());

    // The slider moved by the technician writes the same way.
    p->sldTempoBG.SetValue(4);
    Attendo();
    const auto cursore = Nuove();
    ASSERT_EQ(cursore.size(), 2u);
    EXPECT_EQ(cursore[0].mid(4 + 2 * 38, 4), "F401");  // 500 ticks
    EXPECT_EQ(p->DatoComm(19).Text(), QStringLiteral(" 4"));
}

// Refused edits write nothing: equal temperatures, delays or RPM limits mark
// the cold-engine / minimum field; the same number again sends nothing.
TEST_F(BancoCommutazione, RefusedOrUnchangedEditsWriteNothing) {
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Nuove(true);
    struct Caso {
        int campo;
        const char* testo;
        int rosso;  // -1: none
        const char* ripristino;
    };
    for (const Caso& c : {Caso{2, "20", 1, "30"}, Caso{4, "60", 3, "30"}, Caso{3, "60", -1, "60"}, Caso{0, "99999999", 0, "5"}}) {
        SCOPED_TRACE(c.testo);
        const int64_t beep = forms::BeepCount();
        Scrivo(*p, c.campo, QLatin1String(c.testo));
        Attendo();
        EXPECT_TRUE(Nuove().empty());
        if (c.rosso >= 0) {
            EXPECT_EQ(p->DatoComm(c.rosso).BackColor(), 0x0000FF);
            EXPECT_GT(forms::BeepCount(), beep);
        }
        Scrivo(*p, c.campo, QLatin1String(c.ripristino));
        Attendo();
        Nuove();
    }
}

// A 46-byte block: 23 parameters, the writes carry 46 bytes, high power off.
TEST_F(BancoCommutazione, ShortBlockWritesWhatItRead) {
    Commutazione* p = Apro("VLN", {23, false});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(NumeroParametriCommutazione, 22);
    EXPECT_FALSE(p->BoxCommPotenza.Enabled());
    EXPECT_FALSE(p->DatoComm(24).Enabled());
    EXPECT_TRUE(p->BoxCom[2].Visible());
    Nuove(true);
    Scrivo(*p, 5, QStringLiteral("1100"));
    Attendo();
    const auto scritte = Nuove();
    ASSERT_FALSE(scritte.empty());
    EXPECT_EQ(scritte[0].size(), 2 * (2 + 46));
    EXPECT_EQ(scritte[0].mid(4 + 2 * 10, 4), "4C04");
}

// The switch: nothing before the first status words, then one command until
// it is acknowledged.
TEST_F(BancoCommutazione, SwitchAsksForOneChangeover) {
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    p->Commutatore_Click();
    EXPECT_EQ(RichiestaCommutazione, -1);
    Scorro([] { return false; }, 8);
    Nuove(true);
    int16_t f5 = 116;
    p->KeyDown(f5, 0);
    p->KeyDown(f5 = 116, 0);
    Scorro([] { return false; }, 12);
    int comandi = 0;
    for (const QByteArray& s : Nuove(true)) comandi += s.startsWith("3BCE");
    EXPECT_EQ(comandi, 1);
    EXPECT_EQ(RichiestaCommutazione, -1);
    // The advanced view: F5 and Esc do nothing.
    p->Avanzate_Click();
    p->KeyDown(f5 = 116, 0);
    EXPECT_EQ(RichiestaCommutazione, -1);
    int16_t esc = 27;
    p->KeyDown(esc, 0);
    EXPECT_NE(PaginaCommutazione(), nullptr);
}

// The advanced view: OK refuses a value out of range; Cancel brings back the
// values of the moment it opened and writes them, the ECU holding others.
TEST_F(BancoCommutazione, AdvancedViewOkAndCancel) {
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    const QByteArray letto = ComeLetto(26);
    p->Avanzate_Click();
    EXPECT_TRUE(p->BoxCom[1].Visible());
    EXPECT_FALSE(p->BoxCom[0].Visible());
    EXPECT_FALSE(p->Esci.Enabled());
    Nuove(true);
    Scrivo(*p, 7, QStringLiteral("1500"));
    Attendo();
    ASSERT_EQ(Nuove().size(), 2u);
    p->DatoComm(9).SetText(QStringLiteral("5"));  // 20..100
    p->TastoOKR_Click();
    EXPECT_TRUE(p->BoxCom[1].Visible());
    EXPECT_EQ(p->DatoComm(9).BackColor(), 0x0000FF);
    p->TastoAnnullaR_Click();
    EXPECT_TRUE(p->BoxCom[0].Visible());
    EXPECT_EQ(ParametriCommutazione[7].Valore, 1000);
    EXPECT_EQ(p->DatoComm(7).Text(), QStringLiteral("1000"));
    Attendo();
    const auto scritte = Nuove();
    ASSERT_EQ(scritte.size(), 2u);
    EXPECT_EQ(scritte[0], letto);
    EXPECT_FALSE(ControlloCambiamentiCommutazione(1, true));
}

struct CasoUscitaComm {
    int16_t risposta;
    int scritte;  // blocks sent by the exit
    bool chiusa;
};

class UscitaCommutazione : public BancoCommutazione, public ::testing::WithParamInterface<CasoUscitaComm> {};

TEST_P(UscitaCommutazione, ExitKeepsRevertsOrStays) {
    const CasoUscitaComm& c = GetParam();
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    const QByteArray letto = ComeLetto(26);
    Scrivo(*p, 5, QStringLiteral("1100"));
    Attendo();
    Nuove(true);
    const QByteArray prima = Immagine();
    risposta = c.risposta;
    p->Esci_Click();
    Attendo();
    const auto scritte = Nuove();
    ASSERT_EQ(int(scritte.size()), c.scritte);
    if (c.scritte > 0) {
        // The values as read; the memory holds them again.
        EXPECT_EQ(scritte[0].left(4 + 2 * 10), letto.left(4 + 2 * 10));
        EXPECT_EQ(scritte[0].mid(4 + 2 * 10, 4), "E803");
        EXPECT_EQ(ComeLetto(26), letto);
    }
    EXPECT_EQ(PaginaCommutazione() == nullptr, c.chiusa);
    EXPECT_EQ(Immagine() != prima, c.risposta == forms::vbYes);
}

INSTANTIATE_TEST_SUITE_P(Risposte, UscitaCommutazione,
                         ::testing::Values(CasoUscitaComm{forms::vbYes, 0, true}, CasoUscitaComm{forms::vbNo, 2, true},
                                           CasoUscitaComm{forms::vbCancel, 0, false}));

// A refused or lost revert leaves the page open, usable and changed, with the
// red status line; after a refusal the next exit writes again.
struct CasoGuastoComm {
    ecusim::FaultRule guasto;
    bool perso;
};

class GuastoCommutazione : public BancoCommutazione, public ::testing::WithParamInterface<CasoGuastoComm> {};

TEST_P(GuastoCommutazione, RefusedOrLostRevertLeavesThePageOpen) {
    const CasoGuastoComm& c = GetParam();
    Commutazione* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Scrivo(*p, 5, QStringLiteral("1100"));
    Attendo();
    Nuove(true);
    ecu.addFault(c.guasto);
    risposta = forms::vbNo;
    p->Esci_Click();
    if (c.perso) {
        Scorro([] { return CodiceAtteso == 401; }, 20);
        EXPECT_TRUE(TimeOut()) << CodiceAtteso;
    } else {
        Scorro([] { return CodiceAtteso == -1; }, 40);
    }
    // The link set up again and the polls back: the red line stays.
    Attendo();
    Scorro([] { return false; }, 12);
    ASSERT_EQ(PaginaCommutazione(), p);
    EXPECT_TRUE(p->Enabled());
    EXPECT_EQ(Principale().Segnalazione.Caption(),
              LeggoTestoLingua(QStringLiteral("Commutazione"), QStringLiteral("AVVISO_SCRITTURA")));
    EXPECT_EQ(Principale().Segnalazione.ForeColor(), forms::vbRed);
    if (c.perso) return;
    EXPECT_TRUE(ControlloCambiamentiCommutazione(1, true));
    Attendo();
    Nuove(true);
    p->Esci_Click();
    Scorro([] { return PaginaCommutazione() == nullptr; }, 60);
    EXPECT_EQ(PaginaCommutazione(), nullptr);
    EXPECT_EQ(Nuove().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Guasti, GuastoCommutazione,
                         ::testing::Values(CasoGuastoComm{ecusim::FaultRule::Negative(0x22, 0x3B), false},
                                           CasoGuastoComm{ecusim::FaultRule::Silent(0x3B), true}));

}  // namespace
}  // namespace cadrix::test
