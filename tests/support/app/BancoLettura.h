// The memory read against the test ECU: the link bench (support/app/Banco.h)
// with the main window shown with the menu and the ECU (its memory filled
// with the sample) on COM1, through the in-process line or a pty.
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/Registrazione.h"
#include "base/Edizione.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/LetturaMemoria.h"
#include "ecusim/Ecu.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/Line.h"
#include "link/ParametriCollegamento.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "platform/serial/CommControl.h"
#include "platform/serial/InProcessLine.h"
#include "platform/system/Clock.h"
#include "pages/programming/LeggoCdx.h"
#include "shell/Finestre.h"
#include "shell/GestioneTasti.h"
#include "shell/MDISeqF.h"
#include "shell/OutAgganci.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"
#include "support/FakeClock.h"
#include "support/EventLoop.h"
#include "support/Hex.h"
#include "support/app/Banco.h"
#include "support/link/Campioni.h"
#include "support/base/ProgramFolder.h"

namespace cadrix::test {

// Record n of a whole image as the test expects it from the ECU's word:
// signed but records 481-492, record 2 zero, six characters and CR LF.
inline QByteArray RigaAttesa(int n, uint16_t parola) {
    int v = parola;
    if (n == 2) v = 0;
    else if ((n < 481 || n > 492) && v >= 32768) v -= 65536;
    char t[16];
    if (v < 0) std::snprintf(t, sizeof t, "-%05d\r\n", -v);
    else std::snprintf(t, sizeof t, "%06d\r\n", v);
    return QByteArray(t);
}

// The frame of read k (1-based) of the range, built here byte by byte.
inline QByteArray TramaLettura(int k) {
    const uint32_t a = 0xE0000 + 100 * uint32_t(k - 1);
    QByteArray f = H("8691F121F0");
    f.append(char(a & 0xFF));
    f.append(char((a >> 8) & 0xFF));
    f.append(char(a >> 16));
    f.append(char(0x32));
    unsigned s = 0;
    for (char c : f) s += uint8_t(c);
    f.append(char(s & 0xFF));
    return f;
}

class BancoLettura : public BancoCollegamento {
protected:
    // On the in-process line, or with `pty` on a pty linked from PORTE/COM1
    // (the real serial path: the waits for bytes are then in real time).
    explicit BancoLettura(bool pty = false)
        : riga(pty ? std::unique_ptr<ecusim::EcuLine>(new ecusim::PtyLine(cartellaPorte() + "/COM1"))
                   : std::unique_ptr<ecusim::EcuLine>(new ecusim::PairLine(linea))),
          ecuPropria(std::make_unique<ecusim::Ecu>(*riga)),
          ecu(*ecuPropria),
          pty_(pty) {
        ParametriCollegamento.MsgSuccessivi = 0.15f;
        if (!pty_) serial::AttachInProcess(1, linea);
        ecusim::FillSample(ecu.memory());
        RichiestaLetturaImmagine = 0;
        MostroMenu();
    }
    ~BancoLettura() override {
        BancoFinestra::TearDown();
        if (!pty_) serial::DetachInProcess(1);
    }

    // Ticks of the send timer, each followed by the ECU's answers, until
    // `fatto` or the bound.
    bool Scorro(const std::function<bool()>& fatto, int volte = 400) {
        for (int i = 0; i < volte && !fatto(); ++i) {
            Invio();
            if (pty_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            Giro(4);
        }
        return fatto();
    }
    // As Scorro, for an event: over a pty, where the ECU answers in real time,
    // the bound is a generous time whatever the machine's load, not `volte` ticks.
    bool Aspetto(const std::function<bool()>& fatto, int volte = 400) {
        if (!pty_) return Scorro(fatto, volte);
        QElapsedTimer tempo;
        tempo.start();
        while (!fatto() && tempo.elapsed() < kAttesaPty) Scorro(fatto, 1);
        return fatto();
    }
    // The menu's function on an identified ECU, link up and polling.
    bool Collego(int16_t funzione) {
        if (PosizioneMenu.Funzione != funzione) ScelgoFunzione(funzione);
        const bool su = Aspetto([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; });
        TabellaMenuCompleta();
        return su;
    }
    // The memory read runs in the receive events: until the page is gone.
    bool LetturaFinita() {
        return Aspetto([] { return FinestraLeggoCdx() == nullptr; }, 2000);
    }

    // The last request sent was a write the ECU leaves unanswered.
    bool ScritturaSenzaRisposta() {
        const auto& q = ecu.requests();
        return !q.empty() && q.back().service.startsWith(H("3B")) && m().TimeOutReq.Enabled();
    }
    // A page left with Yes while the ECU refused or lost its exit writes: no
    // tick on its menu option and the red warning on the status line. Then
    // the ECU answers again, the link comes back up and the page (the form
    // `pagina` of window `finestra`), when still open, is closed.
    void NessunaSpuntaEChiudo(int16_t opzione, const char* finestra, const forms::Form* pagina) {
        EXPECT_FALSE(PagineModificate[size_t(opzione)]);
        EXPECT_FALSE(AvvisoPagina.isEmpty());
        EXPECT_EQ(m().Segnalazione1.Caption(), AvvisoPagina);
        EXPECT_EQ(m().Segnalazione1.ForeColor(), forms::vbRed);
        ecu.clearFaults();
        Scorro([&] {
            if (ScritturaSenzaRisposta()) TimeOut();
            return CollegamentoAttivo && CodiceAtteso == -1 && PossoInviare;
        });
        if (forms::FindForm(QLatin1String(finestra)) == pagina) Servizi().ChiudoPagina(false);
        Giro(4);
    }

    // Message boxes answered OK; the ECU of `famiglia` with its sample memory
    // and installation blocks.
    const ecusim::SampleEcu* CampioneConImpianto(const char* famiglia) {
        forms::SetMsgBoxSeam([](const QString&, int32_t, const QString&) { return forms::vbOK; });
        const ecusim::SampleEcu* c = ecusim::SampleOf(QLatin1String(famiglia));
        EXPECT_NE(c, nullptr) << famiglia;
        if (!c) return nullptr;
        ecusim::UseSample(ecu, *c);
        ecusim::UseInstallation(ecu, *c);
        return c;
    }
    // Every request the ECU took but TesterPresent, as upper-case hex.
    std::vector<QByteArray> RichiesteSenzaPoll() const {
        std::vector<QByteArray> r;
        for (const ecusim::Request& q : ecu.requests())
            if (q.service != H("3E")) r.push_back(q.service.toHex().toUpper());
        return r;
    }
    std::vector<QByteArray> LettureMemoria() const {
        std::vector<QByteArray> r;
        for (const ecusim::Request& q : ecu.requests())
            if (q.service.startsWith(H("21F0"))) r.push_back(q.service);
        return r;
    }
    uint16_t Parola(int n) { return ecu.memory().word(0xE0000 + 2 * uint32_t(n - 1)); }
    // The whole image, as read from the ECU's memory.
    QByteArray ImmagineAttesa() {
        QByteArray t;
        for (int n = 1; n <= 4000; ++n) t += RigaAttesa(n, Parola(n));
        return t;
    }
    QByteArray Immagine() const {
        QFile f(PercorsoImmagineMappa());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString cartellaPorte() {
        QDir(folder.path()).mkpath(QStringLiteral("PORTE"));
        return folder.path() + QStringLiteral("/PORTE");
    }

    static constexpr qint64 kAttesaPty = 60000;  // ms

    std::shared_ptr<InProcessLine> linea = std::make_shared<InProcessLine>();
    std::unique_ptr<ecusim::EcuLine> riga;
    std::unique_ptr<ecusim::Ecu> ecuPropria;
    ecusim::Ecu& ecu;
    bool pty_;
};

}  // namespace cadrix::test
