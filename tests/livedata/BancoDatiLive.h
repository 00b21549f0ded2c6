// The live decoders below the pages: the link bench (support/link/BancoInLinea.h)
// with COM1 open, its tester writes read back as frames, the channel table
// built, the live-record decoder bound, and the live-data window's entry a
// stand-in: the channel record into the cells, any other record releases the
// scheduler (the window's own drawing is not here).
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

#include "base/TabellaCanali.h"
#include "support/TramaTester.h"
#include "link/Codici.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/DatiLive.h"
#include "livedata/Registrazione.h"
#include "livedata/Stato.h"
#include "platform/serial/CommControl.h"
#include "replies/Stato.h"
#include "support/link/BancoInLinea.h"

namespace cadrix::test {

// The live-data window's name, as its page registers it.
inline constexpr char kFinestraVisualDati[] = "VisualDati";

class BancoDatiLive : public BancoInLinea {
protected:
    BancoDatiLive() {
        RegistroDatiLive();
        RegistroModuliDiNuovo();
        m().Comunic.setCommPort(1);
        m().Comunic.setPortOpen(true);
        CostruiscoTabellaCanali();
        NumeroVersioneCentralina = 10;
    }
    // The window's stand-in entry put back (an entry a test set goes).
    static void RegistroModuliDiNuovo() {
        SostituiscoFinestra(QString::fromLatin1(kFinestraVisualDati),
                            {.Pagina = IdPagina::VisualDati, .RecordLive = [](const Risposta& r) {
                                 if (r.Byte(2) == 0xA1)
                                     return DecodificoRecordCanali(r, codice::CommutazioneDatiLive, {});
                                 PossoInviare = true;
                                 return true;
                             }});
    }

    // The service bytes of every frame the tester wrote since the last call.
    std::vector<QByteArray> Inviati() { return ServiziTester(linea->testerWritten(), letti_); }

    // The live-data window's list in place (as its load puts it).
    void ListaFinestra() {
        ImpostoListaCanaliRecord();
        ImpostoPosizioniCanali();
    }
    // Cell text of channel `c` in the current record ("" when not listed).
    QString Cella(int c) { return CellaCanale(c).value_or(QString()); }

    qsizetype letti_ = 0;
};

}  // namespace cadrix::test
