// The live decoders: the link bench (support/app/Banco.h) with COM1 open on
// an in-process line whose tester writes are read back as frames, and the
// channel table built.
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <memory>
#include <vector>

#include "base/TabellaCanali.h"
#include "support/TramaTester.h"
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
#include "support/app/Banco.h"

namespace cadrix::test {

class BancoLive : public BancoCollegamento {
protected:
    BancoLive() {
        serial::AttachInProcess(1, linea);
        m().Comunic.setCommPort(1);
        m().Comunic.setPortOpen(true);
        CostruiscoTabellaCanali();
        NumeroVersioneCentralina = 10;
    }
    ~BancoLive() override {
        BancoFinestra::TearDown();
        serial::DetachInProcess(1);
    }
    // The modules registered afresh (services a test bound to its own go).
    static void RegistroModuliDiNuovo();

    // The service bytes of every frame the tester wrote since the last call.
    std::vector<QByteArray> Inviati() { return ServiziTester(linea->testerWritten(), letti_); }

    // The live-data window's list in place (as its load puts it).
    void ListaFinestra() {
        ImpostoListaCanaliRecord();
        ImpostoPosizioniCanali();
    }
    // Cell text of channel `c` in the current record ("" when not listed).
    QString Cella(int c) { return CellaCanale(c).value_or(QString()); }

    std::shared_ptr<InProcessLine> linea = std::make_shared<InProcessLine>();
    qsizetype letti_ = 0;
};

}  // namespace cadrix::test
