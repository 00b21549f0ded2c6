// The lambda-probe model: image load and save, the two write blocks, the
// reply handler's gate and decoding, the change test.
#include "support/app/BancoImpianto.h"
#include "support/models/RecordImmagine.h"

#include "base/Stato.h"
#include "pages/guided/CambiamentiLambda.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ModelloLambda.h"
#include "calibration/RisposteBlocchi.h"
#include "calibration/Stato.h"
#include "pages/tuning/ModelloDeformazione.h"
#include "diagnostics/Stato.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/guided/Registrazione.h"
#include "pages/tuning/Deformazione.h"
#include "pages/tuning/Registrazione.h"
#include "shell/Stato.h"
#include "support/Hex.h"

#include <QFile>
#include <utility>

using namespace cadrix;
using test::H;

namespace {

class Lambda : public test::BancoImpianto {
protected:
    // An image of 600 records, record n holding n unless given.
    void Immagine(std::map<int, int> valori) {
        QByteArray righe;
        for (int n = 1; n <= 600; ++n) righe += RigaImmagineMappa(valori.count(n) ? valori[n] : n);
        test::ScrivoImmagine(righe);
    }
    static QString Record(int n) { return test::TestoRecord(n); }
    static QByteArray Voce(int slot) { return SequenzaScrittura.Messaggi[size_t(slot)]; }
    // The model fresh between the cases of a table.
    void AzzeroStatoPerTest() {
        Calibrazione_ = {};
        ModelloLambda_ = {};
        ModelloDeformazione_ = {};
        ImpostoDescrittoriModelli();
        TimeOutReq().SetEnabled(false);
        FlagEdizione.EdizioneNRK = false;
    }
    // The probe read of the lambda page in flight.
    static void InLettura() {
        PaginaAttiva = IdPagina::T_Lambda;
        CodiceAtteso = codice::LetturaLambda;
    }
};

TEST_F(Lambda, LoadAndSaveKeepBit0x40InTheImageOnly) {
    Immagine({{163, 0x70}, {164, 3}, {162, 1}, {260, 9}, {261, 120}, {262, 880}, {263, 410}, {264, 520}, {266, 4},
              {481, 40}});
    EXPECT_FALSE(CaricoParametriLambda(folder.file(QStringLiteral("manca.tmp"))));
    ASSERT_TRUE(CaricoParametriLambda(PercorsoImmagineMappa()));
    EXPECT_EQ(ConfigurazioneImpiantoLambda.Valore, 0x70);
    EXPECT_EQ(ParametriSonde[0].OpzioniSonda.ValoreLetto, 9);
    EXPECT_EQ(ParametriSonde[0].SogliaSuperioreSonda.Valore, 520);
    EXPECT_EQ(ParametriSonde[1].OpzioniSonda.Valore, 4);
    EXPECT_EQ(ParametriSonde[1].SogliaSuperioreSonda.Valore, 270);

    ParametriSonde[1].LambdaMinSonda.Valore = -1;
    ConfigurazioneSensoriLambda.Valore = 99;  // 164 is not this page's to write
    // Probe 1's diagnosis only (the code provided, no minimum version).
    Servizi().CodiceDiagnosiPrevisto = [](int16_t) { return true; };
    for (RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) r.Previsto = true;  // the switch reads the table
    SalvoParametriLambda(PercorsoImmagineMappa(), false, true);
    Servizi().CodiceDiagnosiPrevisto = {};
    EXPECT_EQ(Record(163), QStringLiteral("000112"));
    EXPECT_EQ(ConfigurazioneImpiantoLambda.Valore, 0x30);
    EXPECT_EQ(ConfigurazioneImpiantoLambda.ValoreLetto, 0x30);
    EXPECT_EQ(Record(267), QStringLiteral("-00001"));
    EXPECT_EQ(ParametriSonde[1].LambdaMinSonda.ValoreLetto, -1);
    EXPECT_EQ(Record(164), QStringLiteral("000003"));
    EXPECT_EQ(Record(265), QStringLiteral("000265"));  // not a probe record
    EXPECT_EQ(Record(481), QStringLiteral("000008"));  // bit 5 off, bit 3 kept
    EXPECT_TRUE(ImmagineModificata);

    // A missing image: nothing, no file made.
    QFile::remove(PercorsoImmagineMappa());
    ParametriSonde[0].LambdaMaxSonda.Valore = 777;
    SalvoParametriLambda(PercorsoImmagineMappa(), true, true);
    EXPECT_FALSE(QFile::exists(PercorsoImmagineMappa()));
    EXPECT_NE(ParametriSonde[0].LambdaMaxSonda.ValoreLetto, 777);
}

TEST_F(Lambda, BothBlocksFromCurrentOrAsReadValues) {
    ConfigurazioneImpiantoLambda.Valore = 0x30;
    ConfigurazioneSensoriLambda.Valore = 3;
    SorgenteGiriLambda.Valore = 1;
    SondaLambda& s = ParametriSonde[0];
    s.OpzioniSonda.Valore = 0x0C;
    s.LambdaMinSonda.Valore = -1;  // reset by a self-calibration
    s.LambdaMaxSonda.Valore = 900;
    s.SogliaInferioreSonda.Valore = 200;
    s.SogliaSuperioreSonda.Valore = 450;
    s.OpzioniSonda.ValoreLetto = 0x04;
    ParametriSonde[1].SogliaSuperioreSonda.ValoreLetto = 0x1234;

    MandoParametriLambda(0, 0, true, codice::ModificaLambda);
    EXPECT_EQ(Voce(0), H("3bba 00 30 03 01 0c ffff 8403 c800 c201"));
    EXPECT_EQ(Voce(1).left(3), H("3bba01"));
    EXPECT_EQ(Voce(1).size(), 15);
    EXPECT_EQ(SequenzaScrittura.Codici[1], codice::ModificaLambda);
    EXPECT_EQ(SequenzaScrittura.Codici[2], -1);
    EXPECT_EQ(SequenzaScrittura.Indice, -1);  // deferred: nothing started
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());

    MandoParametriLambda(1, 0, true, codice::UscitaLambda);
    EXPECT_EQ(uint8_t(Voce(0)[6]), 0x04);
    EXPECT_EQ(Voce(1).right(2), H("3412"));
    EXPECT_EQ(uint8_t(Voce(1)[2]), 1);

    // Any other choice builds nothing and ends the sequence at the slot.
    MandoParametriLambda(2, 0, true, codice::UscitaLambda);
    EXPECT_EQ(SequenzaScrittura.Codici[0], -1);

    MandoParametriLambda(0, 0, false, codice::ModificaLambda);
    EXPECT_EQ(SequenzaScrittura.Indice, 0);
    EXPECT_EQ(RichiestaSingola.Messaggio, Voce(0));
    EXPECT_EQ(RichiestaSingola.Codice, codice::ModificaLambda);
}

// A probe the ECU lacks is never read, so its block is never written; a later
// writer of the same sequence goes on right after the blocks.
TEST_F(Lambda, OnlyTheProbesTheEcuHasAreWritten) {
    struct Caso {
        int16_t lambda1, lambda2;
        std::vector<uint8_t> sonde;
    };
    const Caso casi[] = {{1, 0, {0}}, {0, 1, {1}}, {1, 1, {0, 1}}, {0, 0, {0, 1}}};
    for (const Caso& c : casi) {
        CaratteristicheCentralina.Lambda1 = c.lambda1;
        CaratteristicheCentralina.Lambda2 = c.lambda2;
        SequenzaScrittura.Codici.fill(0);
        const int16_t dopo = MandoParametriLambda(0, 3, true, codice::ModificaLambda);
        const std::string caso = std::to_string(c.lambda1) + "/" + std::to_string(c.lambda2);
        ASSERT_EQ(dopo, 3 + int16_t(c.sonde.size())) << caso;
        for (size_t k = 0; k < c.sonde.size(); ++k) {
            EXPECT_EQ(Voce(3 + int(k)).left(3), H("3bba") + char(c.sonde[k])) << caso;
            EXPECT_EQ(SequenzaScrittura.Codici[3 + k], codice::ModificaLambda) << caso;
        }
        EXPECT_EQ(SequenzaScrittura.Codici[size_t(dopo)], -1) << caso;
    }
    // Sent at once: the single block is the one handed on.
    CaratteristicheCentralina.Lambda1 = 1;
    CaratteristicheCentralina.Lambda2 = 0;
    EXPECT_EQ(MandoParametriLambda(0, 0, false, codice::ModificaLambda), 1);
    EXPECT_EQ(RichiestaSingola.Messaggio, Voce(0));
    EXPECT_EQ(SequenzaScrittura.Codici[1], -1);
}

TEST_F(Lambda, TheReplyFillsTheModelOnlyForTheLambdaPagesRead) {
    const QByteArray blocco = H("61ba 01 30 03 01 04 ffff 0080 c800 c201");
    struct Caso {
        IdPagina pagina;
        int16_t codice;
    };
    // (The transients page's own read, 300, fills the probe: see the next test.)
    for (Caso c : {Caso{IdPagina::T_Lambda, codice::ModificaLambda}, Caso{IdPagina::Serbatoio, codice::LetturaLambda},
                   Caso{IdPagina::Deformazione, 231}}) {
        AzzeroStatoPerTest();
        PaginaAttiva = c.pagina;
        CodiceAtteso = c.codice;
        DecodificoRispostaBlocchi(blocco);
        EXPECT_EQ(ParametriSonde[1].OpzioniSonda.Valore, 0) << NumeroPagina(c.pagina);
        EXPECT_EQ(ConfigurazioneImpiantoLambda.Valore, 0);
        EXPECT_TRUE(TimeOutReq().Enabled());
        EXPECT_EQ(TimeOutReq().Interval(), 200);
    }

    // Asked for probe 0, the ECU names probe 1: probe 1 is filled, signed words.
    AzzeroStatoPerTest();
    InLettura();
    SequenzaScrittura.Messaggi[0] = H("21ba00");
    SequenzaScrittura.Codici[0] = codice::LetturaLambda;
    SequenzaScrittura.Codici[1] = -1;
    SequenzaScrittura.Indice = 0;
    int rinfreschi = 0;
    DopoBloccoProva(0xBA, [&] { ++rinfreschi; });
    DecodificoRispostaBlocchi(blocco);
    const SondaLambda& s = ParametriSonde[1];
    EXPECT_EQ(NumeroSondaLetta.Valore, 1);
    EXPECT_EQ(s.OpzioniSonda.Valore, 4);
    EXPECT_EQ(s.LambdaMinSonda.Valore, -1);
    EXPECT_EQ(s.LambdaMaxSonda.ValoreLetto, -32768);
    EXPECT_EQ(s.SogliaSuperioreSonda.Valore, 450);
    EXPECT_EQ(ParametriSonde[0].SogliaSuperioreSonda.Valore, 0);
    EXPECT_EQ(ConfigurazioneImpiantoLambda.ValoreLetto, 0x30);
    // The last read: page refreshed for probe 0, scheduler free.
    EXPECT_EQ(rinfreschi, 1);
    EXPECT_EQ(SondaCorrente, 0);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(SequenzaScrittura.Indice, -1);
    EXPECT_TRUE(PossoInviare);
}

// The deformation (231, its window open) and transients (300) pages read the
// probe block through their own handler: the model filled, then that page's
// next read goes out; a short block takes the trap and sends nothing.
TEST_F(Lambda, TheTuningPagesOwnReadOfTheProbeBlockGoesOnWithTheirNextRead) {
    struct Caso {
        IdPagina pagina;
        int16_t codice;
        bool finestra;
    };
    for (Caso c : {Caso{IdPagina::Deformazione, 231, true}, Caso{IdPagina::TranRil, 300, false}}) {
        SCOPED_TRACE(NumeroPagina(c.pagina));
        std::unique_ptr<Deformazione> finestra;
        if (c.finestra) {
            finestra = std::make_unique<Deformazione>();
            forms::Load(*finestra);
        }
        AzzeroStatoPerTest();
        // The probe read in flight, one more read after it.
        auto lettura = [&c] {
            SequenzaLettura = {};
            for (size_t i = 0; i < 2; ++i) {
                SequenzaLettura.Messaggi[i] = H(i == 0 ? "21ba01" : "21b5");
                SequenzaLettura.Codici[i] = c.codice;
                SequenzaLettura.TimeOut[i] = 2000;
            }
            SequenzaLettura.Codici[2] = -1;
            SequenzaLettura.Indice = 0;
            PaginaAttiva = c.pagina;
            CodiceAtteso = c.codice;
        };
        lettura();
        TimeOutReq().SetEnabled(true);
        DecodificoRispostaBlocchi(H("61ba 01 30 03 01 04 ffff 0080 c800 c201"));
        EXPECT_EQ(SequenzaLettura.Indice, 1);  // the next read sent, its time-out armed
        EXPECT_EQ(TimeOutReq().Interval(), 2000);
        EXPECT_EQ(ParametriSonde[1].OpzioniSonda.Valore, 4);
        EXPECT_EQ(ConfigurazioneImpiantoLambda.ValoreLetto, 0x30);

        lettura();
        TimeOutReq().SetEnabled(false);
        DecodificoRispostaBlocchi(H("61ba 01 30"));
        EXPECT_EQ(SequenzaLettura.Indice, 0);
        EXPECT_EQ(CodiceAtteso, c.codice);
        EXPECT_EQ(TimeOutReq().Interval(), 200);
        if (finestra) forms::Unload(*finestra);
    }
}

TEST_F(Lambda, ABadProbeOrAShortBlockChangesNoProbe) {
    // Probe byte 2: the header words are stored, then the reply fails.
    InLettura();
    DecodificoRispostaBlocchi(H("61ba 02 30 03 01 04 6400 8403 c800 c201"));
    EXPECT_EQ(ConfigurazioneImpiantoLambda.Valore, 0x30);
    for (const SondaLambda& s : ParametriSonde) EXPECT_EQ(s.SogliaSuperioreSonda.Valore, 0);
    EXPECT_EQ(CodiceAtteso, codice::LetturaLambda);
    EXPECT_TRUE(TimeOutReq().Enabled());
    EXPECT_EQ(TimeOutReq().Interval(), 200);

    // 14 bytes: nothing at all.
    AzzeroStatoPerTest();
    InLettura();
    DecodificoRispostaBlocchi(H("61ba 00 30 03 01 04 6400 8403 c800 c2"));
    EXPECT_EQ(ConfigurazioneImpiantoLambda.Valore, 0);
    EXPECT_EQ(ParametriSonde[0].OpzioniSonda.Valore, 0);
    EXPECT_EQ(NumeroSondaLetta.Valore, 0);
}

TEST_F(Lambda, ChangeTestPerProbe) {
    struct Caso {
        const char* cosa;
        std::function<void()> cambio;
        bool nrk;
        bool sonda0, sonda1;
    };
    const Caso casi[] = {
        {"nothing", [] {}, false, false, false},
        {"emulation bit, other edition", [] { ParametriSonde[0].OpzioniSonda.Valore = 4; }, false, false, false},
        {"emulation bit, NRK", [] { ParametriSonde[0].OpzioniSonda.Valore = 4; }, true, true, false},
        {"bit 8 of the option word", [] { ParametriSonde[0].OpzioniSonda.Valore = 256; }, false, false, false},
        {"inverted", [] { ParametriSonde[1].OpzioniSonda.Valore = 8; }, false, false, true},
        {"use bit of probe 1", [] { ConfigurazioneImpiantoLambda.Valore = 0x20; }, false, false, true},
        {"bit 0x40", [] { ConfigurazioneImpiantoLambda.Valore = 0x40; }, false, false, false},
        {"sensor word", [] { ConfigurazioneSensoriLambda.Valore = 1; }, false, true, true},
        {"rpm source", [] { SorgenteGiriLambda.Valore = 2; }, false, false, false},
        {"lower threshold of probe 0", [] { ParametriSonde[0].SogliaInferioreSonda.Valore = 1; }, false, true, false},
        {"maximum of probe 1", [] { ParametriSonde[1].LambdaMaxSonda.Valore = 1; }, false, false, true},
    };
    for (const Caso& c : casi) {
        AzzeroStatoPerTest();
        FlagEdizione.EdizioneNRK = c.nrk;
        c.cambio();
        EXPECT_EQ(ControlloCambiamentiLambda(0), c.sonda0) << c.cosa;
        EXPECT_EQ(ControlloCambiamentiLambda(1), c.sonda1) << c.cosa;
    }
    EXPECT_FALSE(ControlloCambiamentiLambda(2));
}

}  // namespace
