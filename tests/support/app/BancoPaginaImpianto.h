// The installation page against the test ECU: the sample sensor database,
// the ECU table, a sample ECU with its installation blocks and live records,
// its memory as the working image, and the program's message box answered
// by the test (RispostaMsgBox).
#pragma once
#include "support/app/BancoLettura.h"

#include "base/MsgBox1.h"
#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "campione/Campione.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/LiveData.h"
#include "ecusim/TabellaCentraline.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/Stato.h"
#include "pages/guided/T_Impianto.h"
#include "platform/forms/MsgBox.h"
#include "shell/SceltaOpzioni.h"
#include "support/base/RispostaMsgBox.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <initializer_list>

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
        AproFinestra(QString::fromLatin1(kFinestraT_Impianto));
        return PaginaT_Impianto();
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

    // The option chosen from the menu on the image as read, `guasti` struck
    // from its first read on; with `attendo` its reads waited for.
    template <class P>
    P* AproOpzione(int16_t opzione, P* (*pagina)(), const std::vector<ecusim::FaultRule>& guasti = {},
                   bool attendo = true) {
        ImmagineLetta = true;
        ecu.clearRequests();
        viste_ = 0;
        for (const ecusim::FaultRule& g : guasti) ecu.addFault(g);
        ScelgoOpzione(opzione);
        P* p = pagina();
        if (!attendo) return p;  // the test follows the reads
        if (!p || !LettureFinite()) {
            ADD_FAILURE() << "read not finished";
            return nullptr;
        }
        return p;
    }
    // The requests since the last call as upper-case hex, those of `poll`
    // left out unless conPoll; with `soloPagina` only reads and writes.
    std::vector<QByteArray> NuoveSenza(std::initializer_list<const char*> poll, bool conPoll = false,
                                       bool soloPagina = false) {
        std::vector<QByteArray> r;
        const auto& tutte = ecu.requests();
        for (size_t i = viste_; i < tutte.size(); ++i) {
            const QByteArray s = tutte[i].service.toHex().toUpper();
            if (soloPagina && !s.startsWith("21") && !s.startsWith("3B")) continue;
            if (conPoll || std::find(poll.begin(), poll.end(), s) == poll.end()) r.push_back(s);
        }
        viste_ = tutte.size();
        return r;
    }
    // Polls with the clock moved 125 ms a tick, until `fatto` or `secondi` of clock.
    bool Avanti(const std::function<bool()>& fatto, double secondi) {
        for (int i = 0; i < int(secondi * 8) && !fatto(); ++i) {
            clock::Advance(125000);
            Invio();
            if (pty_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            Giro(4);
        }
        return fatto();
    }
    // Until the link is idle, then four ticks more.
    void AttendoLinea() {
        Scorro([] { return CodiceAtteso == -1 && PossoInviare; }, 60);
        Scorro([] { return false; }, 4);
    }
    // Polls and set-up until the page has read again; a reply still missing
    // after ten ticks is lost (its time-out fires).
    void RilettoDopoPerdita() {
        int fermo = 0;
        for (int i = 0; i < 2000 && !(CollegamentoAttivo && SequenzaLettura.Indice == -1 && CodiceAtteso == -1 &&
                                      PossoInviare && i > 40);
             ++i) {
            Scorro([] { return false; }, 1);
            fermo = CodiceAtteso != -1 ? fermo + 1 : 0;
            if (fermo > 10 && m().TimeOutReq.Enabled()) {
                TimeOut();
                fermo = 0;
            }
        }
    }

    const ecusim::SampleEcu* campione_ = nullptr;
    ecusim::SampleInstallation s;
    std::shared_ptr<ecusim::Engine> motore;
    RispostaMsgBox box{forms::vbYes};  // the program's message box
    int16_t& risposta = box.risposta;
    QStringList& domande = box.testi;
    size_t viste_ = 0;  // requests seen by NuoveSenza
};

}  // namespace cadrix::test
