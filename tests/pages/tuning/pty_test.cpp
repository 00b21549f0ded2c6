// The tank-level and changeover pages over a pty, the real serial path: the
// exact frames the program puts on the line (header, service, checksum), as
// the test ECU receives them.
#include "support/app/BancoPaginaImpianto.h"

#include "pages/tuning/ModelloCommutazione.h"
#include "pages/tuning/ModelloSerbatoio.h"
#include "calibration/Stato.h"
#include "ecusim/Commutazione.h"
#include "ecusim/Serbatoio.h"
#include "link/Stato.h"
#include "pages/tuning/Commutazione.h"
#include "pages/tuning/Serbatoio.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"
#include "support/Hex.h"
#include "support/TramaTester.h"

namespace cadrix::test {
namespace {

class PaginePty : public BancoPaginaImpianto {
protected:
    PaginePty() : BancoPaginaImpianto(true) {
        // Every byte the tester writes, before the ECU parses it.
        auto avanti = riga->onBytes;
        riga->onBytes = [this, avanti](const QByteArray& b, int64_t t) {
            linea_ += b;
            if (avanti) avanti(b, t);
        };
    }
    bool Apro(const char* famiglia, int16_t opzione) {
        if (!Centralina(famiglia)) return false;
        const std::pair<int, uint16_t> parole[] = {{367, 45}, {368, 990}, {362, 7},  {363, 26}, {364, 45}, {365, 63},
                                                   {366, 85}, {360, 0},   {163, 0},  {164, 0},  {161, 0}};
        for (auto [n, v] : parole) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), v);
        ecusim::UseChangeoverSample(ecu.memory());
        QFile f(PercorsoImmagineMappa());
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(ImmagineAttesa());
        f.close();
        ecusim::InstallTank(ecu, {1200, 1300});
        ecusim::InstallChangeover(ecu);
        ImmagineLetta = true;
        linea_.clear();
        ScelgoOpzione(opzione);
        return LettureFinite();
    }
    void Attendo() {
        Aspetto([] { return CodiceAtteso == -1 && PossoInviare; }, 200);
        Scorro([] { return false; }, 6);
    }
    // The frames since the last call, in order (polls included).
    std::vector<QByteArray> Trame() { return SeparoTrame(linea_); }
    // The frames without the polls `poll` (and TesterPresent).
    std::vector<QByteArray> Senza(const std::vector<QByteArray>& tutte, std::initializer_list<const char*> poll) {
        std::vector<QByteArray> r;
        for (const QByteArray& t : tutte) {
            bool p = t == "8191F13EC1" || t.mid(6, 2) == "3E";
            for (const char* x : poll) p = p || t == x;
            if (!p) r.push_back(t);
        }
        return r;
    }

    QByteArray linea_;
};

TEST_F(PaginePty, TankPageFrames) {
    ASSERT_TRUE(Apro("VLA", kSerbatoio));
    ASSERT_NE(PaginaSerbatoio(), nullptr);
    Scorro([] { return false; }, 40);
    const auto lette = Trame();
    ASSERT_GE(lette.size(), 5u);
    EXPECT_EQ(lette[0], "8291F121B6DB");
    for (size_t i = 1; i < lette.size(); ++i)
        EXPECT_TRUE(lette[i] == "8291F121375C" || lette[i] == "8291F121A7CC") << lette[i].toStdString();

    // Liv_1 typed as 8: block 0xB6, then at once the family's 0xB7.
    Serbatoio& p = *PaginaSerbatoio();
    p.Livello_GotFocus(2);
    p.Livello[2].SetText(QStringLiteral("8"));
    bool annulla = false;
    p.Livello_Validate(2, annulla);
    p.Livello_LostFocus(2);
    Attendo();
    EXPECT_EQ(Senza(Trame(), {"8291F121375C", "8291F121A7CC"}),
              (std::vector<QByteArray>{"9491F13BB62D00DE0308001A002D003F00550000000000F8",
                                       "9391F13BB705020E002D03DE0008001A002D003F00550D"}));
}

TEST_F(PaginePty, ChangeoverPageFrames) {
    ASSERT_TRUE(Apro("VLA", kCommutazione));
    Commutazione* p = PaginaCommutazione();
    ASSERT_NE(p, nullptr);
    Scorro([] { return false; }, 20);
    const auto lette = Trame();
    ASSERT_GE(lette.size(), 4u);
    EXPECT_EQ(lette[0], "8291F121C3E8");
    EXPECT_EQ(lette[1], "8291F121D3F8");
    for (size_t i = 2; i < lette.size(); ++i) EXPECT_EQ(lette[i], "8291F121A7CC");

    // 15 in the overlap time: 10 shown, 1250 ticks (E2 04) at data bytes
    // 38-39 of the 54-byte block, the rest as read; then 0xD3 as read.
    const QByteArray d3 = H("3BD3") + ecu.memory().readWordsLowFirst(0xE0000 + 2 * (3350 - 1), 16);
    QByteArray c3 = H("3BC3");
    for (int i = 0; i < 26; ++i) {
        const uint16_t w = ecu.memory().word(0xE0000 + 2 * uint32_t(RecordCommutazione(i) - 1));
        c3.append(char(w & 0xFF));
        c3.append(char(w >> 8));
    }
    QByteArray c3Modificato = c3;
    c3Modificato[2 + 38] = char(0xE2);
    c3Modificato[2 + 39] = char(0x04);
    p->DatoComm_GotFocus(19);
    p->DatoComm(19).SetText(QStringLiteral("15"));
    p->DatoComm_LostFocus(19);
    EXPECT_EQ(p->DatoComm(19).Text(), QStringLiteral("10"));
    Attendo();
    EXPECT_EQ(Senza(Trame(), {"8291F121A7CC"}),
              (std::vector<QByteArray>{CifreTramaTester(c3Modificato), CifreTramaTester(d3)}));

    // No at the exit: both blocks as read (401), the page closed on the last acknowledgement.
    risposta = forms::vbNo;
    p->Esci_Click();
    Aspetto([] { return PaginaCommutazione() == nullptr; }, 200);
    EXPECT_EQ(PaginaCommutazione(), nullptr);
    EXPECT_EQ(Senza(Trame(), {"8291F121A7CC"}),
              (std::vector<QByteArray>{CifreTramaTester(c3), CifreTramaTester(d3)}));
}

}  // namespace
}  // namespace cadrix::test
