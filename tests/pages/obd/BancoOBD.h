// The OBD set-up page's bench, on the in-process line (Banco) or a pty
// (BancoPty): the ECU table with the OBD option, the sample EOBD database
// and the PID table; the S&R ECU with its vehicle behind it; the working
// image written as read; the requests since the last look.
#pragma once
#include "support/app/Banco.h"
#include "support/link/TabellaCentraline.h"

#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "campione/CampioneEOBD.h"
#include "ecusim/Impianto.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/LiveData.h"
#include "ecusim/Veicolo.h"
#include "link/Gestori.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "shell/TastiMenu.h"

#include <QFile>
#include <algorithm>
#include <type_traits>

namespace cadrix::test {

template <class B>
class BancoOBD : public B {
protected:
    using V = std::vector<QByteArray>;

    void SetUp() override {
        CreoTabellaCentraline({RigaDi(QStringLiteral("S&R"), {{QStringLiteral("EOBD"), true}})});
        ImpostoDescrittoriModelli();
        AzzeroFamigliaCentralina();
        this->m().Show();
        CaricoMenuPrincipale();
        QString perche;
        ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"),
                                                     this->folder.path(), NomeDatabaseEOBD, &perche),
                  0);
        CostruiscoTabellaPID();
    }

    ecusim::Ecu& Centralina() {
        if constexpr (std::is_same_v<B, BancoPty>) return *this->ecu;
        else return this->ecu;
    }
    // The requests since the last call.
    V Richieste() { return RichiesteDa(Centralina(), lette_); }
    static QByteArray DE(const char* pid) {
        QByteArray s = QByteArray("3BDE") + pid;
        while (s.size() < 38) s += "00";
        return s;
    }
    // The S&R ECU, its OBD link of type `tipo`, the vehicle behind it (none
    // without `conVeicolo`, built with `opzioni`); the calibration function chosen on the menu.
    void Vettura(uint8_t tipo = 0x10, bool conVeicolo = true, ecusim::VehicleOptions opzioni = {}) {
        const ecusim::SampleEcu* s = ecusim::SampleOf(QStringLiteral("S&R"));
        ecusim::UseSample(Centralina(), *s);
        ecusim::UseInstallation(Centralina(), *s);
        motore = ecusim::InstallLiveData(Centralina());
        motore->obdLinkType = tipo;
        if (conVeicolo) veicolo = ecusim::InstallVehicle(Centralina(), motore, std::move(opzioni));
        ScelgoFunzione(kMessaPunto);
    }
    // The page's opening requests `r`: its reads, then the PIDs configured
    // (0x4F 0x50 0x13, then those the vehicle is polled for).
    void LettureConfigurazione(const V& r) {
        ASSERT_GE(r.size(), 5u);
        EXPECT_EQ(V(r.begin(), r.begin() + 4), (V{"21E0", "21DE", "21DC", DE("034F5013")}));
        EXPECT_NE(std::find(r.begin(), r.end(), "21DF"), r.end());
        EXPECT_NE(std::find(r.begin(), r.end(), DE("020C05")), r.end());
        EXPECT_EQ(veicolo->polled(), (std::vector<uint8_t>{0x0C, 0x05}));
    }
    // A link type chosen: `r` starts with its write `scrittura` and the
    // reads again; the ECU holds `tipo`.
    void TipoScritto(const V& r, const char* scrittura, uint8_t tipo) {
        ASSERT_GE(r.size(), 3u);
        EXPECT_EQ(r[0], scrittura);
        EXPECT_EQ(r[1], "21DE");
        EXPECT_EQ(r[2], "21DC");
        EXPECT_EQ(motore->obdLinkType, tipo);
    }
    // The working image as read: 3200 records of zero.
    void ImmagineLettaZero() {
        QByteArray righe;
        for (int n = 1; n <= 3200; ++n) righe += RigaImmagineMappa(0);
        QFile f(PercorsoImmagineMappa());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe);
        f.close();
        ImmagineLetta = true;
    }

    std::shared_ptr<ecusim::Engine> motore;
    std::shared_ptr<ecusim::Vehicle> veicolo;
    RispostaMsgBox box{forms::vbCancel};
    size_t lette_ = 0;
};

}  // namespace cadrix::test
