// The OBD set-up page against the test ECU's vehicle, as a technician uses it:
// opened from the calibration menu it reads the link settings, the polled
// PIDs and the link status, reads the configuring PIDs and gives the ECU its
// list back; a link type goes out at once; leaving unchanged writes the
// settings as read back, leaving with Yes writes and saves the new ones.
#include "BancoOBD.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "campione/Campione.h"
#include "base/Lingua.h"
#include "link/Gestori.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/obd/T_ParOBD.h"
#include "platform/system/RecordFile.h"
#include "shell/SceltaOpzioni.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

class PaginaOBD : public BancoOBD<Banco> {
protected:
    T_ParOBD* Apro(bool conVeicolo = true, ecusim::VehicleOptions opzioni = {}) {
        Vettura(0x10, conVeicolo, std::move(opzioni));
        for (int i = 0; i < 30 && !(CollegamentoAttivo && PossoInviare && CodiceAtteso == -1); ++i) Scorro(1);
        EXPECT_TRUE(CollegamentoAttivo);
        ImmagineLettaZero();
        Richieste();
        ScelgoOpzione(9);
        Giro();
        return PaginaParOBD();
    }
    // Ticks until nothing is awaited and TesterPresent polls.
    V Fino(int massimo = 30) {
        V r;
        for (int i = 0; i < massimo; ++i) {
            Scorro(1);
            for (const QByteArray& q : Richieste()) r.push_back(q);
            if (CodiceAtteso == -1 && !r.empty() && r.back() == "3E") break;
        }
        return r;
    }

    std::deque<int16_t>& risposte = box.risposte;
};

TEST_F(PaginaOBD, OpensReadsTheConfiguringPidsAndGivesTheListBack) {
    T_ParOBD* p = Apro();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::T_ParOBD);
    ASSERT_NO_FATAL_FAILURE(LettureConfigurazione(Fino()));
    EXPECT_EQ(p->ComImpostata.ListIndex(), 1);
    EXPECT_EQ(p->ElencoPIDRichiesti.ListCount(), 2);
    EXPECT_GT(p->ElencoPIDDefault.ListCount(), 0);
    EXPECT_TRUE(p->BoxM6.Enabled());
    EXPECT_EQ(p->AbilM6.Value(), 1);
    EXPECT_TRUE(p->QuandoAbil[0].Value());  // 0x11: SOLO GAS

    // Leaving unchanged writes the read bytes back and closes on the second acknowledgement.
    p->Esci_Click();
    Scorro(3);
    const V uscita = Richieste();
    ASSERT_GE(uscita.size(), 2u);
    EXPECT_EQ(uscita[0], "3BE01011");
    EXPECT_EQ(uscita[1], DE("020C05"));
    EXPECT_EQ(PaginaParOBD(), nullptr);
    EXPECT_TRUE(box.testi.isEmpty());
}

// The polled list as the ECU holds it: a PID with no display slot is named by
// its digits, one the vehicle does not support is marked.
TEST_F(PaginaOBD, TheListNamesAPidWithNoSlotByItsDigitsAndMarksTheUnsupported) {
    ecusim::VehicleOptions o;
    o.polled = {0x0C, 0x1C, 0x08};  // a slot; no slot (nor supported); a slot, not supported
    T_ParOBD* p = Apro(true, o);
    ASSERT_NE(p, nullptr);
    Fino();
    const QString nd = QStringLiteral(" (") + LeggoTestoLingua(QStringLiteral("T_ParOBD"), QStringLiteral("NONDISPONIBILE.CAPTION")) + ')';
    QStringList lista;
    for (int k = 0; k < p->ElencoPIDRichiesti.ListCount(); ++k) lista << p->ElencoPIDRichiesti.List(k);
    EXPECT_EQ(lista, (QStringList{TabellaValoriOBD[9].Nome.trimmed(), QStringLiteral("1C Hex") + nd,
                                  TabellaValoriOBD[5].Nome.trimmed() + nd}));
}

// The ECU with no vehicle behind its OBD link, as the program is usually run
// against the test ECU: its status names the link type set and no protocol;
// leaving untouched asks nothing and writes the settings as read back.
TEST_F(PaginaOBD, WithoutAVehicleLeavingUntouchedAsksNothing) {
    T_ParOBD* p = Apro(false);
    ASSERT_NE(p, nullptr);
    const V r = Fino();
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(V(r.begin(), r.begin() + 3), (V{"21E0", "21DE", "21DC"}));
    EXPECT_EQ(p->ComImpostata.ListIndex(), 1);  // K-LINE
    EXPECT_TRUE(p->ComImpostata.Enabled());
    p->Esci_Click();
    Scorro(3);
    EXPECT_TRUE(box.testi.isEmpty()) << box.testi.join(QLatin1Char('\n')).toStdString();
    const V uscita = Richieste();
    ASSERT_GE(uscita.size(), 2u);
    EXPECT_EQ(uscita[0], "3BE01011");
    EXPECT_EQ(uscita[1], DE("00"));
    EXPECT_EQ(PaginaParOBD(), nullptr);
}

TEST_F(PaginaOBD, ALinkTypeGoesOutAtOnceAndYesWritesAndSavesIt) {
    T_ParOBD* p = Apro();
    ASSERT_NE(p, nullptr);
    Fino();
    p->ComImpostata.SetListIndex(2);  // CAN BUS
    Scorro(1);
    ASSERT_NO_FATAL_FAILURE(TipoScritto(Fino(), "3BE00F11", 0x0F));
    V r;
    Richieste();
    risposte.push_back(forms::vbYes);
    p->Esci_Click();
    Scorro(3);
    r = Richieste();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0], "3BE00F11");
    EXPECT_EQ(r[1], DE("030C0501"));  // MEMORY 6 on: 0x01 appended
    EXPECT_EQ(PaginaParOBD(), nullptr);
    EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3075), 15);
    EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3076), 3);
    EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3079), 1);
    EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3093), 17);
}

// The link type's write left unanswered, then the new link: the page is
// usable as it stands (the choice, both lists and their controls, no read
// over the choice, the failed write said), and Yes writes the link type
// with the list the page shows.
TEST_F(PaginaOBD, ALostLinkTypeWriteLeavesThePageUsableAndYesWritesWhatItShows) {
    T_ParOBD* p = Apro();
    ASSERT_NE(p, nullptr);
    Fino();
    ASSERT_EQ(p->ElencoPIDRichiesti.ListCount(), 2);
    ecu.addFault(ecusim::FaultRule::Silent(0x3B).at(0xE0));
    p->ComImpostata.SetListIndex(2);  // CAN BUS
    Scorro(1);
    EXPECT_EQ(Richieste(), V{"3BE00F11"});
    ASSERT_TRUE(TimeOut());
    EXPECT_FALSE(CollegamentoAttivo);
    const V r = Fino(120);
    ASSERT_TRUE(CollegamentoAttivo);
    EXPECT_EQ(std::count(r.begin(), r.end(), QByteArray("21E0")), 0);
    EXPECT_EQ(std::count(r.begin(), r.end(), QByteArray("21DE")), 0);
    EXPECT_TRUE(p->Enabled());
    EXPECT_TRUE(p->BoxParOBD.Enabled());
    EXPECT_TRUE(p->ComImpostata.Enabled());
    EXPECT_EQ(p->ComImpostata.ListIndex(), 2);
    // The time-out keeps both lists.
    EXPECT_EQ(p->ElencoPIDRichiesti.ListCount(), 2);
    EXPECT_GT(p->ElencoPIDDefault.ListCount(), 0);
    EXPECT_EQ(p->Segnalazione.Caption(), LeggoTestoLingua(QStringLiteral("T_ParOBD"), QStringLiteral("SEGNALAZIONE.2")));

    // The frames Yes must write, from what the page shows: the link type and
    // MEMORY 6 mode, then the listed PIDs (0x01 added with MEMORY 6 on).
    const int32_t i = p->ComImpostata.ListIndex();
    const char tipo = i == 1 ? 0x10 : i == 2 ? 0x0F : 0x00;
    const char modo = p->AbilM6.Value() != 1 ? 0x00 : p->QuandoAbil[0].Value() ? 0x11 : 0x01;
    QByteArray pid;
    for (int32_t k = 0; k < p->ElencoPIDRichiesti.ListCount(); ++k)
        for (const RecordValoreOBD& v : TabellaValoriOBD)
            if (v.PID != 0 && v.Nome.trimmed() == p->ElencoPIDRichiesti.List(k)) {
                pid.append(char(v.PID));
                break;
            }
    ASSERT_EQ(pid.size(), p->ElencoPIDRichiesti.ListCount());
    if (modo != 0) pid.append('\x01');
    const QByteArray e0 = (QByteArray("\x3B\xE0", 2) + tipo + modo).toHex().toUpper();
    const QByteArray de = (QByteArray("\x3B\xDE", 2) + char(pid.size()) + pid + QByteArray(16 - pid.size(), '\0')).toHex().toUpper();

    risposte.push_back(forms::vbYes);
    p->Esci_Click();
    Scorro(3);
    const V uscita = Richieste();
    ASSERT_GE(uscita.size(), 2u);
    EXPECT_EQ(uscita[0], e0);
    EXPECT_EQ(uscita[1], de);
    EXPECT_EQ(PaginaParOBD(), nullptr);
    EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3075), 15);
    EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3076), pid.size());
}

// The ECU answers the link-status poll 21 DF short (61 DF) every time: the
// poll stops at the third reply alike with the red warning, the link, its
// TesterPresent and the page's keys stay, and leaving asks nothing (nothing
// was changed) and gives the ECU the list as read back.
TEST_F(PaginaOBD, AShortStatusReplyStopsThePollAtTheThirdAndLeavingAsksNothing) {
    ecu.addFault(ecusim::FaultRule::Cut(2, 0x21, -1).at(0xDF));
    T_ParOBD* p = Apro();
    ASSERT_NE(p, nullptr);
    CancelloAvvisoPagina();
    V r;
    auto poll = [&r] { return std::count(r.begin(), r.end(), QByteArray("21DF")); };
    // Each short reply is a failed poll: its time-out, a new link, the reads again.
    for (int i = 0; i < 600 && AvvisoPagina.isEmpty(); ++i) {
        if (m().TimeOutReq.Enabled() && m().TimeOutReq.Interval() == 200) TimeOut();
        Scorro(1);
        for (const QByteArray& q : Richieste()) r.push_back(q);
    }
    ASSERT_FALSE(AvvisoPagina.isEmpty());
    EXPECT_EQ(poll(), 3);
    EXPECT_EQ(AvvisoPagina, LeggoTestoLingua("AVVISI", "BLOCCO_RIPETUTO").arg(QLatin1String("61 DF")).arg(2).arg(3));
    EXPECT_EQ(m().Segnalazione1.Caption(), AvvisoPagina);
    EXPECT_EQ(m().Segnalazione1.ForeColor(), forms::vbRed);

    // No further poll of it and no new link set-up: TesterPresent keeps the link.
    const int inizializzazioni = ecu.fastInits();
    r.clear();
    Scorro(30);
    for (const QByteArray& q : Richieste()) r.push_back(q);
    EXPECT_EQ(poll(), 0);
    EXPECT_NE(std::find(r.begin(), r.end(), "3E"), r.end());
    EXPECT_EQ(ecu.fastInits(), inizializzazioni);
    EXPECT_TRUE(CollegamentoAttivo);
    EXPECT_TRUE(p->Enabled());
    EXPECT_TRUE(p->Esci.Enabled());

    box.testi.clear();
    p->Esci_Click();
    Scorro(3);
    EXPECT_TRUE(box.testi.isEmpty());
    r = Richieste();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0], "3BE01011");
    EXPECT_EQ(r[1], DE("020C05"));
    EXPECT_EQ(PaginaParOBD(), nullptr);
}

// Leaving with the default PIDs, 0x0F among them, over a protocol that gives
// the air temperature: the NRK edition asks twice (the second about the OBD
// air temperature), the others once; No to the second saves without it.
TEST_F(PaginaOBD, TheAirTemperatureQuestionNrkAsksTwiceTheOthersOnce) {
    struct Caso {
        const char* nome;
        bool nrk;
        std::vector<int16_t> risposte;
        std::vector<const char*> domande;  // "SEGNALAZIONI" keys, or the page's own
        bool scritto;   // the exit writes went out and the page closed
        int record190;  // -1: the image untouched
    } casi[] = {
        {"NRK, yes and yes", true, {forms::vbYes, forms::vbYes}, {"SEGNALAZIONE_55", "DOMANDA.4"}, true, 0x02},
        {"NRK, yes and no", true, {forms::vbYes, forms::vbNo}, {"SEGNALAZIONE_55", "DOMANDA.4"}, true, 0},
        {"NRK, yes and cancel", true, {forms::vbYes, forms::vbCancel}, {"SEGNALAZIONE_55", "DOMANDA.4"}, false, -1},
        {"NRK, no", true, {forms::vbNo}, {"SEGNALAZIONE_55"}, true, -1},
        {"other edition, yes", false, {forms::vbYes}, {"DOMANDA.3"}, true, 0x02},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        FlagEdizione.EdizioneNRK = c.nrk;
        T_ParOBD* p = Apro();
        ASSERT_NE(p, nullptr);
        Fino();
        ASSERT_TRUE(ScrivoValoreImmagine(PercorsoImmagineMappa(), 3076, 7));  // a mark the save overwrites
        p->AbilDefault_Click();
        box.testi.clear();
        risposte.assign(c.risposte.begin(), c.risposte.end());
        p->Esci_Click();
        Scorro(4);
        ASSERT_EQ(size_t(box.testi.size()), c.domande.size());
        for (size_t i = 0; i < c.domande.size(); ++i) {
            const QLatin1String chiave(c.domande[i]);
            const QString sezione = chiave.startsWith(QLatin1String("DOMANDA")) ? QStringLiteral("T_ParOBD") : QStringLiteral("SEGNALAZIONI");
            EXPECT_EQ(box.testi[qsizetype(i)], LeggoTestoLingua(sezione, chiave));
        }
        const V r = Richieste();
        EXPECT_EQ(std::find_if(r.begin(), r.end(), [](const QByteArray& q) { return q.startsWith("3BDE"); }) != r.end(),
                  c.scritto);
        EXPECT_EQ(PaginaParOBD() == nullptr, c.scritto);
        if (c.record190 >= 0) {
            EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 190), c.record190);
            EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3076), 9);  // the default list saved
        } else {
            EXPECT_EQ(LeggoValoreImmagine(PercorsoImmagineMappa(), 3076), 7);
        }
        if (PaginaParOBD()) Servizi().ChiudoPagina(false);
        Giro();
        m().Comunic.setPortOpen(false);
        CollegamentoAttivo = false;
        Scorro(2);
        Richieste();
    }
    FlagEdizione.EdizioneNRK = false;
}

// The open loop as the transients page left it in the image (strategy on,
// two points stepped), then the default PIDs, 0x0F among them: the question
// names what Yes undoes of the open loop; No writes the settings as read and
// leaves the open loop; Yes turns the strategy off and puts the engine
// defaults in place of the curve.
class DomandaAriaOBD : public PaginaOBD, public ::testing::WithParamInterface<int16_t> {};

TEST_P(DomandaAriaOBD, NamesTheOpenLoopAndNoLeavesIt) {
    // The sample LPG curve (%), x 1024 / 100 in the image.
    const int curva[16] = {100, 100, 102, 104, 105, 105, 105, 104, 103, 102, 101, 100, 100, 100, 100, 100};
    const bool si = GetParam() == forms::vbYes;
    // No: the settings as read; Yes: the defaults, 0x01 added with MEMORY 6 on.
    const V attese = si ? V{"3BE01011", DE("09040506070B0C0D0F01")} : V{"3BE01011", DE("020C05")};
    T_ParOBD* p = Apro();
    ASSERT_NE(p, nullptr);
    Fino();
    // The sensor database the defaults come from.
    QString perche;
    ASSERT_GE(campione::CreoDatabaseCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE"), folder.path(),
                                             NomeDatabaseSensori, &perche),
              0)
        << perche.toStdString();
    const QString immagine = PercorsoImmagineMappa();
    ASSERT_TRUE(ScrivoValoreImmagine(immagine, 190, 0x0109));
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(ScrivoValoreImmagine(immagine, 417 + i, 1024));
    ASSERT_TRUE(ScrivoValoreImmagine(immagine, 424, 1100));
    ASSERT_TRUE(ScrivoValoreImmagine(immagine, 425, 1110));
    for (int i = 0; i < 17; ++i) ASSERT_TRUE(ScrivoValoreImmagine(immagine, 3124 + i, 7000 + i));
    p->AbilDefault_Click();
    box.testi.clear();
    box.mostrati.clear();
    risposte.push_back(GetParam());
    p->Esci_Click();
    Scorro(4);
    ASSERT_EQ(box.testi.size(), 1);
    EXPECT_EQ(box.testi[0], LeggoTestoLingua(QStringLiteral("T_ParOBD"), QStringLiteral("DOMANDA.3")));
    EXPECT_FALSE(box.testi[0].isEmpty());
    EXPECT_EQ(box.titoli(), QStringList{LeggoTestoLingua("SEGNALAZIONI", "TITOLO_2")});
    V scritte = Richieste();
    scritte.erase(std::remove(scritte.begin(), scritte.end(), QByteArray("3E")), scritte.end());
    EXPECT_EQ(scritte, attese);
    EXPECT_EQ(PaginaParOBD(), nullptr);
    EXPECT_EQ(LeggoValoreImmagine(immagine, 190), si ? 0x02 : 0x0109);
    for (int i = 0; i < 16; ++i) {
        const int atteso = si ? int(std::lround(curva[i] * 1024 / 100.0)) : i == 7 ? 1100 : i == 8 ? 1110 : 1024;
        EXPECT_EQ(LeggoValoreImmagine(immagine, 417 + i), atteso) << i;
    }
    // The RPM breakpoints: the engine defaults in place of the marks, or the marks kept.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(LeggoValoreImmagine(immagine, 3124 + i) == 7000 + i, !si) << i;
}

INSTANTIATE_TEST_SUITE_P(Risposte, DomandaAriaOBD, ::testing::Values(forms::vbNo, forms::vbYes),
                         [](const auto& i) { return std::string(i.param == forms::vbYes ? "Yes" : "No"); });

TEST(SalvataggioOBD, TheAirTemperatureAnswerLoadsTheDefaultTablesIntoTheImage) {
    ProgramFolder cartella;
    QString perche;
    ASSERT_GE(campione::CreoDatabaseCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE"), cartella.path(),
                                             NomeDatabaseSensori, &perche),
              0)
        << perche.toStdString();
    QByteArray righe;
    for (int n = 1; n <= 3200; ++n) righe += RigaImmagineMappa(n == 190 ? 0x0109 : 0);
    cartella.write(QStringLiteral("CDXMAPPA.TMP"), righe);
    const QString immagine = PercorsoImmagineMappa();
    SalvoParametriOBD(immagine, false);
    EXPECT_EQ(LeggoValoreImmagine(immagine, 190), 0x0109);
    EXPECT_EQ(LeggoValoreImmagine(immagine, 419), 0);
    SalvoParametriOBD(immagine, true);
    EXPECT_EQ(LeggoValoreImmagine(immagine, 190), 0x02);  // open loop off, OBD air temperature on
    EXPECT_EQ(LeggoValoreImmagine(immagine, 419), 1044);  // LPG curve, 102 % in base 1024
    EXPECT_GT(LeggoValoreImmagine(immagine, 3140), LeggoValoreImmagine(immagine, 3124));
    EXPECT_EQ(TabellaPuntiGiri[0].Valore, 0);  // the page model untouched
}

// An image that takes only part of the records (a full disk at the k-th
// write: the page's own records, or the default tables after them) or none:
// an error, no value as read changed, nothing marked; then it takes them all.
TEST(SalvataggioOBD, AnImageItCannotWriteWholeIsAnErrorAndChangesNoValueAsRead) {
    ProgramFolder cartella;
    QString perche;
    ASSERT_GE(campione::CreoDatabaseCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE"), cartella.path(),
                                             NomeDatabaseSensori, &perche),
              0)
        << perche.toStdString();
    QByteArray righe;
    for (int n = 1; n <= 3200; ++n) righe += RigaImmagineMappa(0);
    cartella.write(QStringLiteral("CDXMAPPA.TMP"), righe);
    const QString immagine = PercorsoImmagineMappa();
    ModoGuidato = false;
    ModoFuoriLinea = false;
    for (const auto& [scrittura, apertura] : {std::pair{1, false}, std::pair{2, false}, std::pair{6, false}, std::pair{1, true}}) {
        SCOPED_TRACE(std::to_string(scrittura) + (apertura ? " open" : ""));
        ImmagineModificata = false;
        TipoCollegamentoOBD.Valore = TipoCollegamentoOBD.ValoreLetto + 1;
        ModoMemory6.Valore = ModoMemory6.ValoreLetto + 1;
        const double tipo = TipoCollegamentoOBD.ValoreLetto, memory = ModoMemory6.ValoreLetto;
        system::RecordFile::SimulateFailures(scrittura, apertura);
        const EsitoSalvataggio e = SalvoParametriOBD(immagine, true);
        system::RecordFile::SimulateFailures(0);
        EXPECT_EQ(e, EsitoSalvataggio::ErroreScrittura);
        EXPECT_EQ(TipoCollegamentoOBD.ValoreLetto, tipo);
        EXPECT_EQ(ModoMemory6.ValoreLetto, memory);
        EXPECT_FALSE(ImmagineModificata);
    }
    EXPECT_EQ(SalvoParametriOBD(immagine, true), EsitoSalvataggio::Salvato);
    EXPECT_EQ(TipoCollegamentoOBD.ValoreLetto, TipoCollegamentoOBD.Valore);
    EXPECT_EQ(ModoMemory6.ValoreLetto, ModoMemory6.Valore);
    EXPECT_TRUE(ImmagineModificata);
    EXPECT_EQ(LeggoValoreImmagine(immagine, 190), 0x02);
    QFile::remove(immagine);
    EXPECT_EQ(SalvoParametriOBD(immagine, false), EsitoSalvataggio::ImmagineMancante);
}

}  // namespace
}  // namespace cadrix::test
