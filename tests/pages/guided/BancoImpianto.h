// The installation page against the test ECU: the sample sensor database,
// the ECU table, a sample ECU with its installation blocks and live records,
// its memory as the working image, and the program's message box answered
// by the test (RispostaMsgBox).
#pragma once
#include "calibration/Banco.h"

#include "base/MsgBox1.h"
#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "campione/Campione.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/LiveData.h"
#include "ecusim/TabellaCentraline.h"
#include "pages/guided/Stato.h"
#include "pages/guided/T_Impianto.h"
#include "platform/forms/MsgBox.h"
#include "support/app/RispostaMsgBox.h"

#include <QStringList>

namespace cadrix::test {

class BancoPaginaImpianto : public BancoLettura {
protected:
    explicit BancoPaginaImpianto(bool pty = false) : BancoLettura(pty) {}

    void SetUp() override {
        CostruiscoTabellaCanali();
        forms::SetMsgBoxSeam([](const QString&, int32_t, const QString&) { return forms::vbOK; });
        ASSERT_GT(SensoriCampione(), 0);
    }
    void TearDown() override {
        forms::SetModalHook({});
        forms::SetMsgBoxSeam({});
    }

    // The ECU of `famiglia` with its blocks and live records; the link up on
    // the calibration function, the image as its memory read leaves it.
    bool Centralina(const char* famiglia, ecusim::LiveDataOptions live = {}) {
        campione_ = ecusim::SampleOf(QLatin1String(famiglia));
        if (!campione_) return false;
        ecusim::UseSample(ecu, *campione_);
        ecusim::UseInstallation(ecu, *campione_);
        live.shortA6 = live.shortA6 || campione_->family == QLatin1String("TDX");
        motore = ecusim::InstallLiveData(ecu, live);
        s = ecusim::InstallationOf(*campione_);
        ImpostoDescrittoriModelli();
        if (!Collego(kMessaPunto)) return false;
        QFile f(PercorsoImmagineMappa());
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(ImmagineAttesa());
        return true;
    }
    // Records 481-483 of the image at 0: no diagnosis enabled.
    void DiagnosiSpenta() {
        QByteArray t = Immagine();
        for (int n : {481, 482, 483}) t.replace(8 * (n - 1), 6, "000000");
        QFile f(PercorsoImmagineMappa());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(t);
    }
    T_Impianto* Apro() {
        ecu.clearRequests();
        AproFinestra(QStringLiteral("T_Impianto"));
        return PaginaImpianto();
    }
    bool LettureFinite() {
        return Aspetto([] { return SequenzaLettura.Indice == -1 && CodiceAtteso == -1 && PossoInviare; }, 2000);
    }
    // The page's reads and writes since it opened; the polls only with conPoll.
    std::vector<QByteArray> Richieste(bool conPoll = false) const {
        std::vector<QByteArray> r;
        for (const ecusim::Request& q : ecu.requests())
            if ((q.service.startsWith(H("21")) || q.service.startsWith(H("3B"))) && (conPoll || q.service != H("21A6")))
                r.push_back(q.service.toHex().toUpper());
        return r;
    }
    // The write requests' identifiers, in order.
    std::vector<QByteArray> Scritture() const {
        std::vector<QByteArray> r;
        for (const ecusim::Request& q : ecu.requests())
            if (q.service.startsWith(H("3B")) && q.service != H("3BCE00")) r.push_back(q.service.left(2).toHex().toUpper());
        return r;
    }
    int Polls() const {
        int n = 0;
        for (const ecusim::Request& q : ecu.requests()) n += q.service == H("21A6");
        return n;
    }
    static QString Testo(const char* sezione, const char* chiave) {
        return LeggoTestoLingua(QLatin1String(sezione), QLatin1String(chiave));
    }

    const ecusim::SampleEcu* campione_ = nullptr;
    ecusim::SampleInstallation s;
    std::shared_ptr<ecusim::Engine> motore;
    RispostaMsgBox box{forms::vbYes};  // the program's message box
    int16_t& risposta = box.risposta;
    QStringList& domande = box.testi;
};

}  // namespace cadrix::test
