// The installation page's reads without the page: a fresh program folder,
// the main window (its timers fired by hand), the program clock on a fake,
// COM1 open on the in-process line to the test ECU, and the page's state
// (page 10, its read sequence) set as its load would set it.
#pragma once
#include "support/models/ImpiantoTest.h"

#include "ecusim/Ecu.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/Line.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "platform/forms/Form.h"
#include "platform/serial/CommControl.h"
#include "platform/serial/InProcessLine.h"
#include "platform/system/Clock.h"
#include "shell/MDISeqF.h"
#include "support/FakeClock.h"
#include "support/Hex.h"

#include <QCoreApplication>

namespace cadrix::test {

class BancoImpianto : public ImpiantoTest {
protected:
    void SetUp() override {
        ImpiantoTest::SetUp();
        clock::SetAutoAdvance(20);
        LeggoParametriCollegamento(ParametriCollegamento, false);
        serial::SetProgramFolder(folder.path());
        serial::AttachInProcess(1, linea);
        MDISeqF& m = FormMDISeqF();
        m.Comunic.setCommPort(1);
        ASSERT_TRUE(m.Comunic.setPortOpen(true));
        // The installation blocks: the step after the last one of the page's reads.
        for (uint8_t lid : {0xC5, 0xB4, 0xC6, 0xD0, 0xDB, 0xCC})
            DopoBloccoProva(lid, [this] { aggiornamenti << IdentificazioneCentralina.CodiceHardware.left(8); });
    }
    void TearDown() override {
        Servizi().CaricoCaratteristicheSensori = {};
        FormMDISeqF().Comunic.setPortOpen(false);
        RilascioMDISeqF();
        serial::DetachInProcess(1);
        forms::SetScreenMousePointer(forms::vbDefault);
        serial::SetProgramFolder({});
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        ImpiantoTest::TearDown();
    }

    forms::Timer& TimeOutReq() { return FormMDISeqF().TimeOutReq; }

    // A test window's step after the shared decoders store block `lid`.
    void DopoBloccoProva(uint8_t lid, std::function<void()> passo) {
        voceProva_.DopoBlocco.emplace_back(lid, std::move(passo));
        SostituiscoFinestra(QStringLiteral("ProvaBlocchi"), voceProva_);
    }
    VoceFinestra voceProva_;

    // The page's read sequence from entry `da`, as its load fills it, with
    // that entry in flight.
    void LetturaPagina(int da = 0, IdPagina pagina = IdPagina::T_Impianto, int16_t codice = 420) {
        const char* voci[] = {"21c5", "21b4", "21c6", "21d0", "21db", "21cc", "3bce00"};
        SequenzaLettura = {};
        for (size_t i = 0; i < std::size(voci); ++i) {
            SequenzaLettura.Messaggi[i] = H(voci[i]);
            SequenzaLettura.Codici[i] = codice;
            SequenzaLettura.TimeOut[i] = 2000;
        }
        SequenzaLettura.Codici[std::size(voci)] = -1;
        SequenzaLettura.Indice = int16_t(da);
        PaginaAttiva = pagina;
        CodiceAtteso = codice;
        PossoInviare = false;
    }

    // The service bytes of every frame the tester wrote since the last call.
    QList<QByteArray> Inviati() {
        const QByteArray tutto = linea->testerWritten();
        QByteArray nuovi = tutto.mid(letti_);
        letti_ = tutto.size();
        QList<QByteArray> servizi;
        while (nuovi.size() >= 4) {
            const int n = uint8_t(nuovi[0]) - 0x80;
            servizi << nuovi.mid(3, n);
            nuovi.remove(0, n + 4);
        }
        return servizi;
    }

    // A sample ECU's block as its reply (61 lid + data).
    static QByteArray Risposta(uint8_t lid, const QByteArray& dati) { return QByteArray(1, char(0x61)) + char(lid) + dati; }

    std::shared_ptr<InProcessLine> linea = std::make_shared<InProcessLine>();
    ecusim::PairLine coppia{linea};
    ecusim::Ecu ecu{coppia};
    FakeClock orologio;
    qsizetype letti_ = 0;
    QStringList aggiornamenti;  // calls of the page's refresh, with the hardware code
};

}  // namespace cadrix::test
