// The live decoders with the main window's timers and status line, the ECU
// port on an in-process line whose tester writes are read back as frames, the
// channel table built and the program clock on a fake.
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <memory>
#include <vector>

#include "base/TabellaCanali.h"
#include "link/ParametriCollegamento.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/DatiLive.h"
#include "livedata/Stato.h"
#include "platform/serial/InProcessLine.h"
#include "platform/system/Clock.h"
#include "replies/Stato.h"
#include "shell/MDISeqF.h"
#include "shell/Stato.h"
#include "support/ClockTest.h"
#include "support/app/ProgramFolder.h"

namespace cadrix::test {

inline QByteArray H(const char* hex) { return QByteArray::fromHex(hex); }

class BancoLive : public ::testing::Test {
protected:
    BancoLive() {
        clock::SetAutoAdvance(20);
        LeggoParametriCollegamento(ParametriCollegamento, false);
        serial::AttachInProcess(1, linea);
        FormMDISeqF();
        m().Comunic.setCommPort(1);
        m().Comunic.setPortOpen(true);
        CostruiscoTabellaCanali();
        NumeroVersioneCentralina = 10;
    }
    ~BancoLive() override {
        RegistroModuliDiNuovo();
        m().Comunic.setPortOpen(false);
        serial::DetachInProcess(1);
        RilascioMDISeqF();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    static void RegistroModuliDiNuovo();

    MDISeqF& m() { return FormMDISeqF(); }

    // The service bytes of every frame the tester wrote since the last call.
    std::vector<QByteArray> Inviati() {
        const QByteArray tutto = linea->testerWritten();
        QByteArray nuovi = tutto.mid(letti_);
        letti_ = tutto.size();
        std::vector<QByteArray> r;
        while (nuovi.size() >= 4) {
            const int n = uint8_t(nuovi[0]) & 0x3F;
            r.push_back(nuovi.mid(3, n).toHex().toUpper());
            nuovi.remove(0, n + 4);
        }
        return r;
    }

    // The live-data window's list in place (as its load puts it).
    void ListaFinestra() {
        ImpostoListaCanaliRecord();
        ImpostoPosizioniCanali();
    }
    // Cell text of channel `c` in the current record ("" when not listed).
    QString Cella(int c) { return CellaCanale(c).value_or(QString()); }

    ProgramFolder cartella;
    FakeClock orologio;
    std::shared_ptr<InProcessLine> linea = std::make_shared<InProcessLine>();
    qsizetype letti_ = 0;
};

}  // namespace cadrix::test
