/*
 * Sets up a simulated ECU that can be programmed and brings the program's link up against it. The
 * constructor fills the ECU table, then Collego installs a sample and waits for the connection, so
 * a test's own traffic starts from an empty reading position. Requests can then be taken
 * incrementally or counted from a chosen index in the ECU's log.
 */
#include "pages/programming/BancoProgrammazione.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "ecusim/Demo.h"
#include "ecusim/TabellaCentraline.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "pages/programming/Stato.h"

namespace cadrix::test {

// EXPECT rather than ASSERT, because a constructor cannot hold the return that ASSERT makes.
BancoProgrammazione::BancoProgrammazione() {
    QString perche;
    EXPECT_GE(ecusim::FillEcuTable(folder.path(), NomeDatabaseSensori, &perche), 0) << perche.toStdString();
}

BancoProgrammazione::~BancoProgrammazione() = default;

void BancoProgrammazione::ProdottiDemo() {
    QString perche;
    ASSERT_TRUE(ecusim::WriteDemoFiles(folder.path(), NomeIniProdotti, &perche)) << perche.toStdString();
    IndiceNodoTaratura = 0;
    UltimoPercorsoOnline.clear();
}

void BancoProgrammazione::Collego(const char* famiglia) {
    const ecusim::SampleEcu* campione = ecusim::SampleOf(QLatin1String(famiglia));
    ASSERT_NE(campione, nullptr);
    ecusim::UseSample(ecu, *campione);
    accesso = ecusim::InstallSecurityAccess(ecu, campione->family);
    // The download shares the security access object just installed, so that one must come first.
    download = ecusim::InstallDownload(ecu, accesso);
    ASSERT_TRUE(PollingDaCapo());
    const bool su = Scorro([] { return CollegamentoAttivo && PossoInviare && FamigliaCentralina.size() > 0; }, 400);
    QStringList r;
    for (const auto& q : ecu.requests()) r << QString::fromLatin1(q.service.toHex());
    ASSERT_TRUE(su) << r.join(' ').toStdString() << " attivo " << CollegamentoAttivo << " posso " << PossoInviare
                    << " famiglia " << FamigliaCentralina.toStdString() << " codice " << CodiceAtteso;
    // Drops the connection's requests, so the next call returns only later ones.
    Richieste();
}

bool BancoProgrammazione::Scorro(const std::function<bool()>& fatto, int giri) { return ScorroFino(fatto, giri); }

std::vector<QByteArray> BancoProgrammazione::Richieste() { return RichiesteDa(ecu, lette_); }

// Leaves lette_ alone. With sid 0x21 and sub 0xE0, 21E0 counts; a negative sub counts every 21,
// even one without a second byte.
int BancoProgrammazione::RichiesteDel(size_t prima, int sid, int sub) const {
    int n = 0;
    for (size_t k = prima; k < ecu.requests().size(); ++k) {
        const QByteArray& s = ecu.requests()[k].service;
        if (uint8_t(s[0]) == sid && (sub < 0 || (s.size() > 1 && uint8_t(s[1]) == sub))) ++n;
    }
    return n;
}

QString BancoProgrammazione::Testo(const char* chiave) {
    return LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QLatin1String(chiave));
}

}  // namespace cadrix::test
