// The diagnostics page against the test ECU: the sample sensor database, the
// ECU table, a sample ECU with its installation block and stored faults, its
// memory as the working image, and the program's message box answered by
// the test (RispostaMsgBox).
#pragma once
#include "support/app/BancoLettura.h"

#include "base/MsgBox1.h"
#include "calibration/Descrittori.h"
#include "campione/Campione.h"
#include "ecusim/Diagnosis.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/TabellaCentraline.h"
#include "pages/diagnostics/Diagnostica.h"
#include "pages/diagnostics/Registrazione.h"
#include "platform/forms/MsgBox.h"
#include "support/base/RispostaMsgBox.h"
#include "replies/Stato.h"

#include <QStringList>

namespace cadrix::test {

inline ecusim::StoredFault Guasto(uint16_t codice, uint8_t stato) {
    return {codice, stato, QByteArray::fromHex("14320000 5A6440 4007")};
}

class BancoDiagnostica : public BancoLettura {
protected:
    static constexpr int16_t kChiusa = RispostaMsgBox::kChiusa;

    explicit BancoDiagnostica(bool pty = false) : BancoLettura(pty) {}

    void SetUp() override {
        ASSERT_GT(SensoriCampione(), 0);
    }
    void TearDown() override { forms::SetModalHook({}); }

    // The ECU of `famiglia` with these faults; the link up on the
    // diagnostics function, the image as its memory read leaves it.
    bool Centralina(const char* famiglia, std::vector<ecusim::StoredFault> guasti) {
        const ecusim::SampleEcu* c = ecusim::SampleOf(QLatin1String(famiglia));
        if (!c) return false;
        ecusim::UseSample(ecu, *c);
        ecusim::UseInstallation(ecu, *c);
        diagnosi = ecusim::InstallDiagnosis(ecu, std::move(guasti));
        accesso = ecusim::InstallSecurityAccess(ecu, c->family);
        ImpostoDescrittoriModelli();  // as start-up sets them
        if (!Collego(kDiagnostica)) return false;
        QFile f(PercorsoImmagineMappa());
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(ImmagineAttesa());
        ImmagineLetta = true;
        return true;
    }
    Diagnostica* Apro() {
        ecu.clearRequests();
        AproFinestra(QString::fromLatin1(kFinestraDiagnostica));
        return PaginaDiagnosi();
    }
    bool Libera() {
        const bool ok =
            Aspetto([] { return CodiceAtteso == -1 && PossoInviare && SequenzaLettura.Indice == -1 && RichiestaSingola.Messaggio.isEmpty(); }, 2000);
        if (!ok) {
            QStringList r;
            for (const QByteArray& q : Richieste(true)) r << QString::fromLatin1(q);
            ADD_FAILURE() << "pending " << CodiceAtteso << " " << PossoInviare << " " << SequenzaLettura.Indice
                          << " timeout " << m().TimeOutReq.Interval() << " " << m().TimeOutReq.Enabled() << " sent " << r.join(' ').right(300).toStdString();
        }
        return ok;
    }
    // The page's requests since it opened, TesterPresent only with conPoll.
    std::vector<QByteArray> Richieste(bool conPoll = false) const {
        std::vector<QByteArray> r;
        for (const ecusim::Request& q : ecu.requests())
            if (conPoll || q.service != H("3E")) r.push_back(q.service.toHex().toUpper());
        return r;
    }
    int Polls() const {
        int n = 0;
        for (const ecusim::Request& q : ecu.requests()) n += q.service == H("3E");
        return n;
    }
    static QString Dsr(const char* chiave) {
        return LeggoTestoLingua(QString::fromLatin1(kFinestraDiagnostica), QLatin1String(chiave), QStringLiteral(".DSR"));
    }
    static QString Testo(const char* sezione, const char* chiave) {
        return LeggoTestoLingua(QLatin1String(sezione), QLatin1String(chiave));
    }

    std::shared_ptr<ecusim::Diagnosis> diagnosi;
    std::shared_ptr<ecusim::SecurityAccess> accesso;
    RispostaMsgBox box{forms::vbYes};  // the program's message box
    int16_t& risposta = box.risposta;
    QStringList& domande = box.testi;
};

}  // namespace cadrix::test
