// The RPM-signal page against the test ECU, as a technician uses it: opened
// from the main menu it reads block 0xC8 and polls the live record; every
// option goes out at once as the whole block; the automatic calibration
// counts the ECU's pulses; leaving asks, saves and writes, or writes back.
#include "support/app/BancoPaginaImpianto.h"
#include "pages/guided/Registrazione.h"
#include "support/models/RecordImmagine.h"

#include "base/Ini.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ModelloGiri.h"
#include "calibration/Stato.h"
#include "diagnostics/Stato.h"
#include "database/DatabaseSensori.h"
#include "ecusim/SegnaleGiri.h"
#include "livedata/Stato.h"
#include "pages/guided/T_Giri.h"
#include "platform/forms/Beep.h"
#include "platform/system/RecordFile.h"
#include "shell/Finestre.h"
#include "shell/Pagine.h"
#include "shell/PassiGuidati.h"
#include "link/Gestori.h"
#include "shell/SceltaOpzioni.h"
#include "replies/GestoriServizio.h"
#include "support/File.h"
#include "support/Hex.h"

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <deque>

namespace cadrix::test {
namespace {

using Colonne = std::vector<std::pair<const char*, QVariant>>;

class BancoGiri : public BancoPaginaImpianto {
protected:
    void SetUp() override {
        BancoPaginaImpianto::SetUp();
        // A default row of 3 pulses (listed first), type rows of 1 pulse
        // (20..40) and 4 pulses (110..130); the fixed rows of the coil and of
        // no signal.
        Righe("GIRI", {Riga(0, 3, 0, 0, 5), Riga(1, 1, 20, 40, 1, QStringLiteral("101")),
                       Riga(1, 4, 110, 130, 3, QStringLiteral("104"))});
        Righe("GIRI_SEMI", {Riga(0, 5, 0, 0, 5), Riga(1, 2, 20, 40, 2)});
        for (const char* t : {"BOBINA", "GIRI_NONCOLLEGATI"})
            Righe(t, {Fissa(0, 1, 700), Fissa(1, 1, 900)});
    }

    static Colonne Riga(int tipo, int impulsi, int min, int max, int r1, QVariant r2 = 0) {
        return {{"TipoInstallazione", tipo}, {"ImpulsiRPM", impulsi}, {"Impulsi_Min", min}, {"Impulsi_Max", max},
                {"TOut_Safety", 400},        {"PercWinTON", 32},     {"GiriMaxAttendibilita", 7000},
                {"PercSafetyTOn", 25},       {"PercWinDP", 4},       {"Riservato1", r1},
                {"Riservato2", r2},          {"Riservato3", 0},      {"Riservato4", 0}};
    }
    static Colonne Fissa(int semi, int impulsi, int timeOut) {
        return {{"Cadrix_Semi", semi},   {"ImpulsiRPM", impulsi}, {"TOut_Safety", timeOut}, {"PercWinTON", 64},
                {"GiriMaxAttendibilita", 6000}, {"PercSafetyTOn", 50}, {"PercWinDP", 2}, {"Riservato1", 0},
                {"Riservato2", 0},       {"Riservato3", 0},       {"Riservato4", 0}};
    }
    void Righe(const char* tabella, const std::vector<Colonne>& righe) {
        dao::Database db;
        ASSERT_EQ(dao::OpenDatabase(CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori, 0, false,
                                    ConnessioneSensori(), db),
                  dao::err::Ok);
        dao::Recordset rs;
        ASSERT_EQ(db.OpenTable(QLatin1String(tabella), rs), dao::err::Ok) << tabella;
        // The sample's rows give way to the test's own.
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) ASSERT_EQ(rs.Delete(), dao::err::Ok);
        for (const Colonne& colonne : righe) {
            ASSERT_EQ(rs.AddNew(), dao::err::Ok);
            for (const auto& [nome, valore] : colonne) ASSERT_EQ(rs.SetField(QLatin1String(nome), valore), dao::err::Ok) << nome;
            ASSERT_EQ(rs.Update(), dao::err::Ok);
        }
        rs.Close();
        db.Close();
    }

    // The page opened from the menu on the sample ECU of `famiglia` (its
    // block changed by `blocco`), its read answered.
    T_Giri* Apro(const char* famiglia, const std::function<void(ecusim::SampleRpmSignal&)>& blocco = {},
                 bool letto = true) {
        if (!Centralina(famiglia)) {
            ADD_FAILURE() << "no link";
            return nullptr;
        }
        script = ecusim::UseRpmSignal(ecu, *campione_);
        segnale = ecusim::RpmSignalOf(*campione_);
        if (blocco) {
            blocco(segnale);
            ecu.setRecord(0xC8, ecusim::BlockC8(segnale));
        }
        motore->feedState = 1;
        {
            QFile f(PercorsoImmagineMappa());
            if (!f.open(QIODevice::WriteOnly)) return nullptr;
            f.write(ImmagineAttesa());
        }
        DiagnosiSpenta();
        ImmagineLetta = true;
        if (PosizioneMenu.Funzione != kMessaPunto && !Collego(kMessaPunto)) return nullptr;
        if (primaDiAprire) primaDiAprire();
        ecu.clearRequests();
        if (ModoGuidato) AproFinestra(QString::fromLatin1(kFinestraT_Giri));
        else ScelgoOpzione(kT_Giri);
        Giro();
        T_Giri* p = PaginaT_Giri();
        if (!p || (letto && !LettureFinite())) {
            ADD_FAILURE() << "read not finished: page " << (p != nullptr) << " link " << CollegamentoAttivo << " active "
                          << int(PaginaAttiva) << " fn " << PosizioneMenu.Funzione << " code " << CodiceAtteso << " index "
                          << SequenzaLettura.Indice << " send " << PossoInviare;
            for (const ecusim::Request& q : ecu.requests()) ADD_FAILURE() << q.service.toHex().toStdString();
            return nullptr;
        }
        return p;
    }
    // Requests since the last call, polls left out unless asked for.
    std::vector<QByteArray> Nuove(bool conPoll = false) { return NuoveSenza({"21A4", "21A7", "21CE"}, conPoll); }
    void Salto() { Nuove(true); }
    // The 3B C8 writes since the last call (block bytes after the identifier).
    std::vector<QByteArray> Blocchi() {
        std::vector<QByteArray> b;
        for (const QByteArray& s : Nuove())
            if (s.startsWith("3BC8")) b.push_back(QByteArray::fromHex(s).mid(2));
        return b;
    }
    void Attendo(int volte = 40) {
        Scorro([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare; }, volte);
        Scorro([] { return false; }, 4);
    }
    static QString Record(int n) { return TestoRecord(n); }

    std::shared_ptr<ecusim::RpmScript> script;
    ecusim::SampleRpmSignal segnale;
    std::function<void()> primaDiAprire;  // after the link, before the page opens
};

struct CasoFamiglia {
    const char* famiglia;
    int risposta;   // bytes of 61 C8 with its identifier
    bool incrocio;  // the crossing option offered
    bool fonica;    // the phonic-wheel list shown
};

class FamiglieGiri : public BancoGiri, public ::testing::WithParamInterface<CasoFamiglia> {};

TEST_P(FamiglieGiri, ReadsTheBlockThenPollsAndWritesItBackByteForByte) {
    const CasoFamiglia& c = GetParam();
    T_Giri* p = Apro(c.famiglia);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::T_Giri);
    const auto r = Nuove(true);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0], "21C8");
    EXPECT_EQ(LunghezzaBloccoGiri, c.risposta);
    Scorro([] { return false; }, 12);
    std::vector<QByteArray> poll = Nuove(true);
    ASSERT_NO_FATAL_FAILURE(PollAlterni(poll, "21A4", "21A7"));
    EXPECT_TRUE(p->AbilSensGiri[segnale.sorgente].Value());
    EXPECT_EQ(p->IncrocioInj.Visible(), c.incrocio);
    EXPECT_EQ(p->cmbConfFonica.Visible(), c.fonica);
    EXPECT_EQ(p->cmbConfFonica.Enabled(), c.fonica);
    EXPECT_EQ(p->DatiTarGiri[0].Caption(), QStringLiteral("850"));
    EXPECT_EQ(p->Sequenza.Caption(), p->CadrixSemi[0].Caption() + QStringLiteral(" 1-3-4-2"));
    EXPECT_TRUE(p->DatiTarGiri[5].Visible());
    EXPECT_FALSE(p->DatiTarGiri[6].Visible());  // four cylinders

    // The parameter panel accepted as it is: the block goes back as read.
    p->Avanzate.Click();
    ASSERT_TRUE(p->BoxTGiri[2].Visible());
    p->TastoOKGiri[2].Click();
    Attendo();
    const auto b = Blocchi();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0], ecusim::BlockC8(segnale));
    EXPECT_EQ(int(b[0].size()), c.risposta - 2);
    EXPECT_FALSE(p->BoxTaratura.Visible());
    EXPECT_TRUE(p->Esci.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Lunghezze, FamiglieGiri,
                         ::testing::Values(CasoFamiglia{"TDX", 28, false, false},
                                           CasoFamiglia{"S&R", 31, true, false},
                                           CasoFamiglia{"VLA", 35, true, true}),
                         [](const auto& i) {
                             std::string n = i.param.famiglia;
                             std::erase(n, '&');
                             return n;
                         });

// The firing order shown is the last record's: a record too short to carry
// it empties the line, one without the mode shows the order alone.
TEST_F(BancoGiri, AShortRecordEmptiesTheFiringOrder) {
    T_Giri* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    const QString intera = p->CadrixSemi[0].Caption() + QStringLiteral(" 1-3-4-2");
    ASSERT_TRUE(Scorro([p, intera] { return p->Sequenza.Caption() == intera; }, 12));
    struct Caso {
        int lunghezza;
        QString sequenza;
    };
    for (const Caso& c : {Caso{30, QString()}, Caso{32, intera}, Caso{31, QStringLiteral("1-3-4-2")}, Caso{11, QString()}}) {
        SCOPED_TRACE(c.lunghezza);
        script->lunghezza = c.lunghezza;
        const size_t letture = script->letture;
        ASSERT_TRUE(Scorro([this, letture] { return script->letture >= letture + 2; }, 12));
        Scorro([] { return false; }, 2);
        EXPECT_EQ(p->Sequenza.Caption(), c.sequenza);
    }
}

// The firing-order line names the mode first, then the order, in every
// language; a mode the page does not know leaves the order alone.
TEST_F(BancoGiri, TheFiringOrderLineNamesTheModeFirst) {
    const QString prima = LinguaCorrente;
    struct Caso {
        const char* lingua;
        uint8_t modo;
        const char* atteso;
    };
    const Caso casi[] = {
        {"ITALIANO", 0, "SEQUENZIALE 1-3-4-2"}, {"ITALIANO", 1, "SEMI SEQUENZIALE 1-3-4-2"},
        {"ITALIANO", 2, "FULL GROUP 1-3-4-2"},  {"ITALIANO", 3, "1-3-4-2"},
        {"ENGLISH", 0, "SEQUENTIAL 1-3-4-2"},   {"ENGLISH", 1, "SEMI SEQUENTIAL 1-3-4-2"},
        {"ENGLISH", 2, "FULL GROUP 1-3-4-2"},   {"ESPANOL", 0, "SECUENCIAL 1-3-4-2"},
        {"ESPANOL", 1, "SEMI SECUENCIAL 1-3-4-2"}, {"ESPANOL", 2, "FULL GROUP 1-3-4-2"},
    };
    QString aperta;
    T_Giri* p = nullptr;
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.lingua) + " " + std::to_string(c.modo));
        if (aperta != QLatin1String(c.lingua)) {
            if (p) DopoCaso(true);
            LinguaCorrente = aperta = QLatin1String(c.lingua);
            p = Apro("VLA");
            ASSERT_NE(p, nullptr);
        }
        script->modo = c.modo;
        const size_t letture = script->letture;
        ASSERT_TRUE(Scorro([this, letture] { return script->letture >= letture + 2; }, 12));
        Scorro([] { return false; }, 2);
        EXPECT_EQ(p->Sequenza.Caption(), QString::fromLatin1(c.atteso));
    }
    if (p) DopoCaso(true);
    LinguaCorrente = prima;
}

TEST_F(BancoGiri, EachWriteSendsTheStatusWordThenTheBlock) {
    T_Giri* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    Salto();
    p->AbilSensGiri[0].SetValue(true);  // no signal: MAP sensor fitted
    Attendo();
    const auto r = Nuove();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], "3BCE00");
    EXPECT_TRUE(r[1].startsWith("3BC8"));
    const QByteArray b = QByteArray::fromHex(r[1]).mid(2);
    EXPECT_EQ(uint8_t(b[1]), 0);      // source 0
    EXPECT_EQ(uint8_t(b[4]), 1);      // the row of GIRI_NONCOLLEGATI
    EXPECT_EQ(uint8_t(b[5]) + 256 * uint8_t(b[6]), 700);
    EXPECT_TRUE(p->Avanzate.Enabled());
    EXPECT_FALSE(p->BoxTaratura.Visible());
}

TEST_F(BancoGiri, NoSignalWithoutAMapSensorIsRefused) {
    T_Giri* p = Apro("S&R", [](ecusim::SampleRpmSignal& s) { s.sensori = 0x01; });
    ASSERT_NE(p, nullptr);
    Salto();
    domande.clear();
    p->AbilSensGiri[0].SetValue(true);
    Attendo(10);
    EXPECT_TRUE(Nuove().empty());
    EXPECT_TRUE(p->AbilSensGiri[1].Value());
    EXPECT_EQ(ParametriGiri.SorgenteGiri.Valore, 1);
}

TEST_F(BancoGiri, TheCrossingWaitsForTheFiringOrderThenWritesItsPhases) {
    T_Giri* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->IncrocioInj.Visible());
    Salto();
    // Before any state word: the box unchecks itself.
    TabellaValoriCanali[0].StatoCentralina[0] = 0;
    p->IncrocioInj.SetValue(forms::vbChecked);
    EXPECT_EQ(p->IncrocioInj.Value(), forms::vbUnchecked);
    Attendo(6);
    EXPECT_TRUE(Blocchi().empty());

    Scorro([] { return TabellaValoriCanali[0].StatoCentralina[0] != 0 && SequenzaIniezione[0] == 1; }, 40);
    p->IncrocioInj.SetValue(forms::vbChecked);
    Attendo();
    auto b = Blocchi();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(Esa(b[0].mid(19, 4)), "21 03 30 12");
    EXPECT_EQ(Esa(b[0].mid(23, 2)), "00 00");  // record 379
    EXPECT_EQ(Esa(b[0].mid(26, 2)), "00 00");  // record 380

    // Semi-sequential: the box unchecked, the default phases.
    p->CadrixSemi[1].SetValue(true);
    Attendo();
    b = Blocchi();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(Esa(b[0].mid(19, 4)), "00 11 22 33");
    EXPECT_EQ(uint8_t(b[0][0]) & 0x08, 0x08);
    EXPECT_EQ(p->IncrocioInj.Value(), forms::vbUnchecked);
}

struct CasoConteggio {
    const char* cosa;
    std::vector<int> conteggi;
    bool semi;
    bool conferma;      // Conferma enabled
    int tipo;           // TipoSegnaleRilevato
    int impulsi;        // pulses in the 525 write
};

class ConteggiGiri : public BancoGiri, public ::testing::WithParamInterface<CasoConteggio> {};

TEST_P(ConteggiGiri, TheAutomaticCalibrationRecognisesTheCount) {
    const CasoConteggio& c = GetParam();
    T_Giri* p = Apro("S&R", [&c](ecusim::SampleRpmSignal& s) {
        if (c.semi) s.tipo = uint8_t(s.tipo | 0x08);
    });
    ASSERT_NE(p, nullptr);
    script->conteggi = c.conteggi;
    Salto();
    p->AbilSensGiri[1].SetValue(true);  // source 1: the write with code 524, then the measuring panel
    Attendo();
    ASSERT_EQ(Blocchi().size(), 1u);
    ASSERT_TRUE(p->BoxTGiri[0].Visible());
    EXPECT_FALSE(p->TastoOKGiri[0].Enabled());
    EXPECT_FALSE(p->Esci.Enabled());
    EXPECT_TRUE(p->AttesaCalGiri.Enabled());
    p->AttesaCalGiri.Fire();  // 5 s on: the ECU reports a state
    EXPECT_TRUE(p->TastoOKGiri[0].Enabled());
    EXPECT_TRUE(p->TastoEsciGiri[0].Enabled());
    p->TastoOKGiri[0].Click();
    ASSERT_TRUE(p->BoxTGiri[1].Visible());
    EXPECT_EQ(TaraturaInCorso, kTaraturaGiri);
    Scorro([] { return false; }, 12);
    EXPECT_EQ(p->TastoOKGiri[1].Enabled(), c.conferma);
    EXPECT_EQ(p->TipoSegnaleRilevato, c.tipo);
    EXPECT_EQ(p->TipoSRPM.Caption(), p->TipoSegnaleGiri.List(c.tipo));
    if (!c.conferma) return;
    p->TastoOKGiri[1].Click();
    EXPECT_EQ(TaraturaInCorso, -1);
    Attendo();
    const auto b = Blocchi();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(uint8_t(b[0][4]), c.impulsi);
    // Its acknowledgement opens the parameter panel.
    EXPECT_TRUE(p->BoxTGiri[2].Visible());
    EXPECT_TRUE(p->BoxTaratura.Visible());
    EXPECT_EQ(p->DatiTarRPM[0].Locked(), c.tipo != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Conteggi, ConteggiGiri,
    ::testing::Values(CasoConteggio{"one pulse", {30}, false, true, 1, 1},
                      CasoConteggio{"range bound", {130}, false, true, 2, 4},
                      CasoConteggio{"no match", {60}, false, true, 0, 2},
                      CasoConteggio{"no match, semi-sequential", {60}, true, true, 0, 4},
                      CasoConteggio{"nothing measured", {}, false, false, 0, 0}),
    [](const auto& i) {
        std::string n = i.param.cosa;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(BancoGiri, CancellingTheResultWritesTheValuesAsRead) {
    T_Giri* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    script->conteggi = {30};
    Salto();
    p->AbilSensGiri[2].SetValue(true);  // the coil: its row changes the time-out
    Attendo();
    auto b = Blocchi();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(uint8_t(b[0][1]), 2);
    EXPECT_EQ(uint8_t(b[0][5]) + 256 * uint8_t(b[0][6]), 700);
    p->AttesaCalGiri.Fire();
    p->TastoOKGiri[0].Click();
    Scorro([] { return false; }, 6);
    p->TastoEsciGiri[1].Click();
    EXPECT_FALSE(p->BoxTaratura.Visible());
    EXPECT_EQ(TaraturaInCorso, -1);
    Attendo();
    b = Blocchi();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0], ecusim::BlockC8(segnale));
    EXPECT_TRUE(p->AbilSensGiri[1].Value());
    EXPECT_EQ(ParametriGiri.SorgenteGiri.Valore, 1);
}

TEST_F(BancoGiri, ThePanelRefusesBadFieldsWithABeepAndRed) {
    T_Giri* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    struct Caso {
        int16_t campo;
        const char* testo;
    };
    for (const Caso& c : {Caso{1, "5"}, Caso{1, "2001"}, Caso{4, "4.5"}, Caso{7, "x"}, Caso{0, "256"}, Caso{5, "20000"},
                          Caso{0, ""}}) {
        SCOPED_TRACE(c.testo);
        p->Avanzate.Click();
        ASSERT_TRUE(p->BoxTGiri[2].Visible());
        Salto();
        p->DatiTarRPM[c.campo].SetText(QLatin1String(c.testo));
        const int64_t beep = forms::BeepCount();
        p->TastoOKGiri[2].Click();
        EXPECT_EQ(forms::BeepCount(), beep + 1);
        EXPECT_EQ(p->DatiTarRPM[c.campo].BackColor(), 0x0000FF);
        EXPECT_TRUE(p->BoxTGiri[2].Visible());
        Attendo(6);
        EXPECT_TRUE(Blocchi().empty());
        p->TastoEsciGiri[2].Click();
        EXPECT_FALSE(p->BoxTaratura.Visible());
    }
    // A good value goes out in its own format.
    p->Avanzate.Click();
    p->DatiTarRPM[1].SetText(QStringLiteral("1500"));
    p->DatiTarRPM[4].SetText(QStringLiteral("1,2"));
    p->TastoOKGiri[2].Click();
    Attendo();
    const auto b = Blocchi();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(uint8_t(b[0][5]) + 256 * uint8_t(b[0][6]), 1500);
    EXPECT_EQ(uint8_t(b[0][9]) + 256 * uint8_t(b[0][10]), 150);  // 1.2 ms in 8 us ticks, record 381
}

TEST_F(BancoGiri, LeavingFromTheMenu) {
    struct Caso {
        const char* cosa;
        bool cambio;
        bool collegato;
        std::vector<int16_t> risposte;
        std::vector<const char*> domande;
        bool scritto;    // an exit write went out
        bool comeLetto;  // ... with the values as read
        bool chiusa;
        bool diagnosi = false, nrk = false;
        bool diagnosiDopo = false;  // the RPM-signal diagnosis still on in the image
    };
    const Caso casi[] = {
        {"unchanged", false, true, {}, {}, false, false, true},
        {"yes", true, true, {forms::vbYes}, {"SEGNALAZIONE_55"}, true, false, true},
        {"no", true, true, {forms::vbNo}, {"SEGNALAZIONE_55"}, true, true, true},
        {"cancel", true, true, {forms::vbCancel}, {"SEGNALAZIONE_55"}, false, false, false},
        // The change went out as it was made: No waits for the link and writes the values as read.
        {"no without link", true, false, {forms::vbNo}, {"SEGNALAZIONE_55"}, true, true, true},
        {"diagnosis on", true, true, {forms::vbYes}, {"SEGNALAZIONE_85"}, true, false, true, true, false, false},
        {"diagnosis on, NRK, kept", true, true, {forms::vbYes, forms::vbNo}, {"SEGNALAZIONE_55", "SEGNALAZIONE_90"},
         true, false, true, true, true, true},
        {"diagnosis on, NRK, cancelled", true, true, {forms::vbYes, forms::vbCancel},
         {"SEGNALAZIONE_55", "SEGNALAZIONE_90"}, false, false, false, true, true, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        FlagEdizione.EdizioneNRK = c.nrk;
        Servizi().CodiceDiagnosiPrevisto = [](int16_t) { return true; };
        primaDiAprire = [&c] {
            if (c.diagnosi) {
                ASSERT_TRUE(ScrivoValoreImmagine(PercorsoImmagineMappa(), 483, 4));
            }
        };
        // The ECU's block at 50 %: a change to 12.5 % shows in the exit write.
        T_Giri* p = Apro("S&R", [](ecusim::SampleRpmSignal& s) { s.esponenteSafety = 1; });
        // After the identification's table build: the switch reads the table.
        for (RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) r.Previsto = true;
        ASSERT_NE(p, nullptr);
        if (c.cambio) {
            p->Avanzate.Click();
            p->PercSafTON.SetListIndex(3);  // 12.5 %
            p->DatiTarRPM[5].SetText(QStringLiteral("6000"));
            p->TastoOKGiri[2].Click();
            Attendo();
        }
        Salto();
        domande.clear();
        box.risposte.assign(c.risposte.begin(), c.risposte.end());
        box.risposta = forms::vbCancel;
        if (!c.collegato) CollegamentoAttivo = false;
        p->Esci_Click();
        Attendo();
        Giro();
        ASSERT_EQ(domande.size(), c.domande.size());
        for (size_t i = 0; i < c.domande.size(); ++i)
            EXPECT_EQ(domande[qsizetype(i)], Testo("SEGNALAZIONI", c.domande[i]));
        const auto b = Blocchi();
        EXPECT_EQ(b.size(), c.scritto ? 1u : 0u);
        if (c.scritto && !b.empty()) {
            EXPECT_EQ(uint8_t(b[0][15]), c.comeLetto ? 1 : 3);
        }
        if (c.scritto && !c.comeLetto) {
            EXPECT_EQ(Record(376), QStringLiteral("000003"));
            EXPECT_EQ(Record(375), QStringLiteral("002500"));
            if (c.diagnosi) {
                EXPECT_EQ(Record(483), c.diagnosiDopo ? QStringLiteral("000004") : QStringLiteral("000000"));
            }
        }
        EXPECT_EQ(PaginaT_Giri() == nullptr, c.chiusa);
        DopoCaso(PaginaT_Giri() != nullptr);
        Scorro([] { return false; }, 2);
    }
}

TEST_F(BancoGiri, TheVariatorSoftwareIsListedAndSaved) {
    T_Giri* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    // The products INI offers two files for the type coded 104 on a 58X wheel.
    const QString hw = IdentificazioneCentralina.CodiceHardware.mid(5, 3);
    const QString id = QStringLiteral("HL104000") + hw;
    QDir(CartellaApplicazione).mkpath(QStringLiteral("SOFTWARE"));
    const QString a = id + QStringLiteral(".S19"), b = QStringLiteral("HL104001") + hw + QStringLiteral(".S19");
    for (const QString& f : {a, b}) {
        QFile x(CartellaApplicazione + QStringLiteral("/SOFTWARE/") + f);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    }
    {
        QFile ini(IniProdotti());
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(QStringLiteral("\r\n[DH393%1]\r\nHL104_STD=%2\r\nHL104_1=..\\%3\r\nHL104_2=%3\r\n")
                      .arg(hw, a, b)
                      .toLatin1());
    }
    ParametriGiri.ImpulsiRPM.Valore = 4;
    p->Avanzate.Click();
    ASSERT_TRUE(p->BoxTGiri[2].Visible());
    EXPECT_EQ(p->TipoSegnaleGiri.ListIndex(), 2);  // the type of 4 pulses
    // Wheel entry 2 makes a "VR" identifier the products INI has no files for.
    EXPECT_TRUE(p->cmbSWVariatore.Visible());
    EXPECT_EQ(p->cmbSWVariatore.ListCount(), 1);
    p->cmbConfFonica.SetListIndex(3);
    EXPECT_EQ(ParametriGiri.ConfigurazioneFonica.Valore, 0xF8);
    ASSERT_TRUE(p->cmbSWVariatore.Visible()) << id.toStdString();
    ASSERT_EQ(p->cmbSWVariatore.ListCount(), 3);  // the empty entry, the two plain names
    EXPECT_EQ(p->cmbSWVariatore.List(0), QString());
    EXPECT_TRUE(p->lblVerEcuQvr.Visible());
    p->cmbSWVariatore.SetListIndex(1);
    EXPECT_EQ(SoftwareVariatoreScelto, a);
    p->cmbSWVariatore.SetListIndex(0);
    EXPECT_EQ(SoftwareVariatoreScelto, QString());
    p->cmbSWVariatore.SetListIndex(1);
    // Another type drops the choice.
    p->TipoSegnaleGiri.SetListIndex(1);
    EXPECT_EQ(SoftwareVariatoreScelto, QString());
    p->TipoSegnaleGiri.SetListIndex(2);
    p->cmbSWVariatore.SetListIndex(1);
    p->TastoOKGiri[2].Click();
    Attendo();
    Salto();
    risposta = forms::vbYes;
    p->Esci_Click();
    Attendo();
    EXPECT_EQ(Record(11), QStringLiteral("018508"));  // "HL"
    EXPECT_EQ(PaginaT_Giri(), nullptr);
}

TEST_F(BancoGiri, ABlockWithASafetyExponentOutOfRangeLeavesThePageUsable) {
    T_Giri* p = Apro("S&R", [](ecusim::SampleRpmSignal& s) { s.esponenteSafety = 6; }, false);
    ASSERT_NE(p, nullptr);
    const double comeImmagine = ParametriGiri.PercSafetyTOn.Valore;
    // The block asked for (on a loaded machine that takes longer), then its reply taken.
    ASSERT_TRUE(Scorro([this] {
        for (const auto& r : ecu.requests())
            if (r.service.startsWith(QByteArray("\x21\xC8", 2))) return true;
        return false;
    }));
    Scorro([] { return false; }, 20);
    TimeOut();
    Giro();
    p = PaginaT_Giri();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Enabled());
    EXPECT_EQ(ParametriGiri.PercSafetyTOn.Valore, comeImmagine);  // the failed read changed nothing

    // A block that nobody awaits changes nothing either.
    CodiceAtteso = -1;
    const auto prima = ParametriGiri;
    EXPECT_TRUE(GestoreBloccoC8(Risposta(H("61C8") + ecusim::BlockC8(ecusim::SampleRpmSignal{}))));
    EXPECT_EQ(ParametriGiri, prima);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
}

TEST_F(BancoGiri, TheParameterPanelFollowsTheSource) {
    T_Giri* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    // Any state but 0 and 1 changes nothing.
    p->ImpostoStatoPaginaGiri(2);
    EXPECT_FALSE(p->BoxTaratura.Visible());
    EXPECT_TRUE(p->Esci.Enabled());
    struct Caso {
        int sorgente;
        double impulsi;
        int voci;       // entries of TipoSegnaleGiri
        int scelta;     // the selected one
        bool tipi;      // the list enabled
        bool bloccato;  // DatiTarRPM(0) locked
        bool impulsiVisibili, winTON;
    };
    for (const Caso& c : {Caso{2, 4, 1, 0, false, false, true, true}, Caso{1, 4, 3, 2, true, true, true, false},
                          Caso{1, 7, 3, 0, true, false, true, false}, Caso{0, 4, 1, 0, false, false, false, true}}) {
        SCOPED_TRACE(c.sorgente * 100 + c.impulsi);
        ParametriGiri.SorgenteGiri.Valore = c.sorgente;
        ParametriGiri.ImpulsiRPM.Valore = c.impulsi;
        p->ImpostoStatoPaginaGiri(1);
        ASSERT_TRUE(p->BoxTGiri[2].Visible());
        EXPECT_FALSE(p->BoxTGiri[0].Visible());
        EXPECT_FALSE(p->BoxAbil.Enabled());
        EXPECT_FALSE(p->Esci.Enabled());
        EXPECT_EQ(p->TipoSegnaleGiri.ListCount(), c.voci);
        EXPECT_EQ(p->TipoSegnaleGiri.ListIndex(), c.scelta);
        EXPECT_EQ(p->TipoSegnaleGiri.Enabled(), c.tipi);
        EXPECT_EQ(p->DatiTarRPM[0].Locked(), c.bloccato);
        EXPECT_EQ(p->DatiTarRPM[0].Visible(), c.impulsiVisibili);
        EXPECT_EQ(p->TastoTarGiri[0].Visible(), c.sorgente != 0);
        EXPECT_EQ(p->PercWinTON.Visible(), c.winTON);
        EXPECT_EQ(p->DatiTarRPM[1].ToolTipText(), QStringLiteral("10...2000"));
        if (c.sorgente != 1) {
            EXPECT_EQ(p->TipoSegnaleGiri.List(0), p->AbilSensGiri[int16_t(c.sorgente)].Caption());
            EXPECT_EQ(p->MinImpulsi.List(0), QStringLiteral("-1"));
        }
        p->TastoEsciGiri[2].Click();
        EXPECT_FALSE(p->BoxTaratura.Visible());
    }
    // A type chosen on the panel loads its row and locks the count.
    ParametriGiri.SorgenteGiri.Valore = 1;
    p->ImpostoStatoPaginaGiri(1);
    p->TipoSegnaleGiri.SetListIndex(1);
    EXPECT_TRUE(p->DatiTarRPM[0].Locked());
    EXPECT_EQ(p->DatiTarRPM[0].Text(), QStringLiteral("1"));
    EXPECT_EQ(ParametriGiri.TOut_Safety.Valore, 400);
    p->TipoSegnaleGiri.SetListIndex(0);
    EXPECT_FALSE(p->DatiTarRPM[0].Locked());
    EXPECT_EQ(ParametriGiri.ImpulsiRPM.Valore, 3);  // the default row
}

// A signal row whose window or safety percentage no list entry equals keeps
// the list's selection, and OK stores what the list shows; an equal entry is
// selected.
TEST_F(BancoGiri, ASignalRowWithNoEqualListEntryKeepsTheSelection) {
    auto con = [](Colonne c, int winTON, int safety) {
        for (auto& [nome, valore] : c) {
            if (QLatin1String(nome) == QLatin1String("PercWinTON")) valore = winTON;
            if (QLatin1String(nome) == QLatin1String("PercSafetyTOn")) valore = safety;
        }
        return c;
    };
    // 9 / 1.28 = 7.031 and 30 are in no list; 64 / 1.28 = 50 and 25 are.
    Righe("GIRI", {Riga(0, 3, 0, 0, 5), con(Riga(1, 1, 20, 40, 1), 9, 30), con(Riga(1, 4, 110, 130, 3), 64, 25)});
    T_Giri* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    struct Caso {
        int32_t tipo;
        int32_t winTON, safety;  // the selections after the row; -1 as before
    };
    for (const Caso& c : {Caso{1, 2, -1}, Caso{2, 4, 2}}) {
        SCOPED_TRACE(c.tipo);
        ParametriGiri.SorgenteGiri.Valore = 1;
        p->ImpostoStatoPaginaGiri(1);
        ASSERT_TRUE(p->BoxTGiri[2].Visible());
        p->PercWinTON.SetListIndex(2);  // 12.5
        const int32_t safety = p->PercSafTON.ListIndex();
        ASSERT_GE(safety, 0);
        p->TipoSegnaleGiri.SetListIndex(c.tipo);
        EXPECT_EQ(p->PercWinTON.ListIndex(), c.winTON);
        EXPECT_EQ(p->PercSafTON.ListIndex(), c.safety < 0 ? safety : c.safety);
        Salto();
        p->TastoOKGiri[2].Click();
        Attendo();
        EXPECT_EQ(Blocchi().size(), 1u);
        EXPECT_EQ(ParametriGiri.PercWinTON.Valore, ConvertoTestoInNumero(p->PercWinTON.List(c.winTON)));
        EXPECT_EQ(ParametriGiri.PercSafetyTOn.Valore, ConvertoTestoInNumero(p->PercSafTON.List(p->PercSafTON.ListIndex())));
    }
}

// Every entry the signal-type list can show (the types and the sources'
// captions) fits its closed box whole, in the three languages.
TEST_F(BancoGiri, TheSignalTypeListShowsEveryEntryWhole) {
    const QString prima = LinguaCorrente;
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        SCOPED_TRACE(lingua);
        LinguaCorrente = QLatin1String(lingua);
        T_Giri* p = Apro("S&R");
        ASSERT_NE(p, nullptr);
        ParametriGiri.SorgenteGiri.Valore = 1;
        p->ImpostoStatoPaginaGiri(1);
        ASSERT_TRUE(p->TipoSegnaleGiri.Visible());
        QStringList voci;
        for (int i = 1; i <= 7; ++i)
            voci << LeggoTestoLingua(QStringLiteral("SEGNALEGIRI"), QStringLiteral("TIPOSEGNALEGIRI.%1").arg(i)).trimmed();
        for (int16_t i = 0; i < 3; ++i) voci << p->AbilSensGiri[i].Caption();
        auto* w = qobject_cast<QComboBox*>(p->TipoSegnaleGiri.Widget());
        ASSERT_NE(w, nullptr);
        QStyleOptionComboBox o;
        o.initFrom(w);
        o.frame = w->hasFrame();
        const QRect campo = w->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, w);
        const QFontMetrics fm(w->font());
        for (const QString& v : voci) {
            ASSERT_FALSE(v.isEmpty());
            EXPECT_LE(fm.horizontalAdvance(v), campo.width()) << v.toStdString();
        }
        // The list and its label stay inside the panel, clear of the next column.
        const QRect lista = w->geometry();
        EXPECT_LE(lista.right(), p->LParGiri[9].Widget()->geometry().left()) << lingua;
        EXPECT_LE(p->LParGiri[0].Widget()->geometry().right(), lista.left());
        EXPECT_LE(QFontMetrics(p->LParGiri[0].Widget()->font()).horizontalAdvance(p->LParGiri[0].Caption()),
                  p->LParGiri[0].Widget()->contentsRect().width());
        p->TastoEsciGiri[2].Click();
        DopoCaso(true);
    }
    LinguaCorrente = prima;
}

TEST_F(BancoGiri, AnEcuWithoutRpmInputIsSwitchedBackToNoSignal) {
    primaDiAprire = [] { CaratteristicheCentralina.Rpm = 0; };
    T_Giri* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->AbilSensGiri[0].Value());
    EXPECT_FALSE(p->AbilSensGiri[1].Enabled());
    EXPECT_FALSE(p->AbilSensGiri[2].Enabled());
    Attendo();
    const auto b = Blocchi();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(uint8_t(b[0][1]), 0);
}

// The step after the installation shows the injection the installation wrote
// into the ECU (semi-sequential): the ECU's installation word is one, in the
// RPM-signal block and its live record as in the installation block.
TEST_F(BancoGiri, TheGuidedStepShowsTheInjectionTheInstallationWrote) {
    ModoGuidato = true;
    DirezioneGuidata = true;
    PassoGuidato = 2;
    NumeroPassiGuidati = 7;
    primaDiAprire = [this] {
        QByteArray c5 = ecu.record(0xC5);
        ASSERT_FALSE(c5.isEmpty());
        ASSERT_EQ(uint8_t(c5[0]) & 0x08, 0);
        c5[0] = char(uint8_t(c5[0]) | 0x08);
        ecu.setRecord(0xC5, c5);
    };
    T_Giri* p = Apro("S&R", {}, false);
    ASSERT_NE(p, nullptr);
    Attendo();
    EXPECT_TRUE(p->CadrixSemi[1].Value());
    EXPECT_FALSE(p->CadrixSemi[0].Value());
    // The ECU's live record reports that mode too.
    ASSERT_TRUE(Scorro([p] { return !p->Sequenza.Caption().isEmpty(); }, 400));
    EXPECT_TRUE(p->Sequenza.Caption().startsWith(p->CadrixSemi[1].Caption())) << p->Sequenza.Caption().toStdString();
}

// The installation's RPM-source entries name the sources of the RPM page's
// options of the same value (record 162: none, RPM or phonic wheel, coil),
// in every language; start & stop's refusal names the one it needs (1).
TEST_F(BancoGiri, TheInstallationsRpmSourcesAreThePagesOptions) {
    struct Lingua {
        const char* nome;
        const char* bobina;
        const char* fonica;
    } lingue[] = {{"ITALIANO", "bobina", "fonica"}, {"ENGLISH", "coil", "phonic"}, {"ESPANOL", "bobina", "f\xc3\xb3nica"}};
    const QString prima = LinguaCorrente;
    for (const Lingua& l : lingue) {
        SCOPED_TRACE(l.nome);
        LinguaCorrente = QLatin1String(l.nome);
        const QString bobina = QString::fromUtf8(l.bobina);
        const QString fonica = QString::fromUtf8(l.fonica);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QString impianto = LeggoTestoLingua(QStringLiteral("T_Impianto"), QStringLiteral("GIRI.%1").arg(i));
            const QString pagina = LeggoTestoLingua(QStringLiteral("T_Giri"), QStringLiteral("ABILSENSGIRI.%1").arg(i));
            ASSERT_FALSE(impianto.trimmed().isEmpty());
            EXPECT_EQ(impianto.contains(bobina, Qt::CaseInsensitive), pagina.contains(bobina, Qt::CaseInsensitive))
                << impianto.toStdString() << " / " << pagina.toStdString();
            EXPECT_EQ(impianto.contains(fonica, Qt::CaseInsensitive), pagina.contains(fonica, Qt::CaseInsensitive))
                << impianto.toStdString() << " / " << pagina.toStdString();
        }
        const QString startStop = LeggoTestoLingua(QStringLiteral("T_Impianto"), QStringLiteral("SEGNALAZIONE.8"));
        EXPECT_TRUE(startStop.contains(fonica, Qt::CaseInsensitive)) << startStop.toStdString();
    }
    LinguaCorrente = prima;
}

TEST_F(BancoGiri, TheGuidedStepCalibratesThenSavesAndMovesOn) {
    ModoGuidato = true;
    DirezioneGuidata = true;
    PassoGuidato = 2;
    NumeroPassiGuidati = 6;
    Servizi().CodiceDiagnosiPrevisto = [](int16_t) { return true; };
    primaDiAprire = [] { ASSERT_TRUE(ScrivoValoreImmagine(PercorsoImmagineMappa(), 483, 4)); };
    T_Giri* p = Apro("S&R", {}, false);
    for (RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) r.Previsto = true;
    ASSERT_NE(p, nullptr);
    script->conteggi = {30};
    // The read is written back at once with code 524: the measuring panel.
    Attendo();
    ASSERT_EQ(Blocchi().size(), 1u);
    ASSERT_TRUE(p->BoxTGiri[0].Visible());
    EXPECT_FALSE(p->AbilSensGiri[0].Visible());  // no "no signal" in the guided session
    EXPECT_TRUE(p->AbilSensGiri[1].Value());
    EXPECT_FALSE(p->Avanzate.Enabled());
    EXPECT_FALSE(p->AvantiTar.Enabled());
    // Annulla: the options cleared, the values as read written back.
    p->AttesaCalGiri.Fire();
    p->TastoEsciGiri[0].Click();
    Attendo();
    auto b = Blocchi();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0], ecusim::BlockC8(segnale));
    EXPECT_FALSE(p->AbilSensGiri[1].Value());
    // No source: AvantiTar beeps and the page stays.
    const int64_t beep = forms::BeepCount();
    p->AvantiTar.Click();
    EXPECT_EQ(forms::BeepCount(), beep + 1);
    EXPECT_EQ(PassoGuidato, 2);
    Attendo(6);
    EXPECT_TRUE(Blocchi().empty());
    // The source again: measured, confirmed, the panel accepted.
    p->AbilSensGiri[1].SetValue(true);
    Attendo();
    p->AttesaCalGiri.Fire();
    p->TastoOKGiri[0].Click();
    Scorro([] { return false; }, 8);
    p->TastoOKGiri[1].Click();
    Attendo();
    ASSERT_TRUE(p->BoxTGiri[2].Visible());
    p->TastoOKGiri[2].Click();
    Attendo();
    EXPECT_FALSE(p->BoxTaratura.Visible());
    EXPECT_TRUE(p->AvantiTar.Enabled());
    Blocchi();
    p->AvantiTar.Click();
    ASSERT_TRUE(Scorro([] { return PaginaT_Giri() == nullptr; }, 200));
    EXPECT_EQ(PassoGuidato, 3);
    EXPECT_EQ(Record(370), QStringLiteral("000001"));
    EXPECT_EQ(Record(483), QStringLiteral("000000"));  // the RPM-signal diagnosis off
    ModoGuidato = false;
}

// The acknowledgement of a write of block 0xC8 (or of its status word 0xCE)
// under 522-525 completes it on the page: 522 enables the advanced settings
// unless the source is 1; 524 and 525 open the calibration panel or the
// parameter panel.
TEST_F(BancoGiri, TheWriteAcknowledgementsActOnThePage) {
    T_Giri* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    struct Caso {
        const char* risposta;
        int16_t codice;
        double sorgente;
        bool avanzate;
        int pannello;  // the BoxTGiri shown, -1 none
    } casi[] = {
        {"7BC8", 522, 0, true, -1}, {"7BC8", 522, 1, false, -1}, {"7BCE", 522, 2, true, -1},
        {"7BC8", 524, 0, false, 0},  {"7BCE", 525, 0, false, 2},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.risposta << " " << c.codice << " " << c.sorgente);
        p->TastoEsciGiri[2].Click();  // any panel closed
        ASSERT_FALSE(p->BoxTaratura.Visible());
        p->Avanzate.SetEnabled(false);
        ParametriGiri.SorgenteGiri.Valore = c.sorgente;
        SequenzaScrittura = {};
        SequenzaScrittura.Messaggi[0] = H("3BC800");
        SequenzaScrittura.Codici[0] = c.codice;
        SequenzaScrittura.Codici[1] = -1;
        SequenzaScrittura.Indice = 0;
        CodiceAtteso = c.codice;
        PossoInviare = false;
        p->SetEnabled(false);
        RicevoScritturaDati(Risposta(H(c.risposta)));
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_TRUE(PossoInviare);
        EXPECT_TRUE(p->Enabled());
        EXPECT_EQ(SequenzaScrittura.Indice, -1);
        if (c.pannello < 0) {
            EXPECT_EQ(p->Avanzate.Enabled(), c.avanzate);
            EXPECT_FALSE(p->BoxTaratura.Visible());
        } else {
            EXPECT_TRUE(p->BoxTaratura.Visible());
            for (int16_t i : {0, 2}) EXPECT_EQ(p->BoxTGiri[i].Visible(), i == c.pannello) << i;
        }
    }
}

TEST_F(BancoGiri, ARefusedWriteLeavesThePageUsableAndALostExitKeepsTheGuidedStep) {
    if (!Gestori().RicevoRispostaNegativa) GTEST_SKIP() << "no negative-reply handler bound";
    T_Giri* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    Salto();
    ecusim::FaultRule no = ecusim::FaultRule::Negative(0x22, 0x3B, 1);
    no.sub = 0xC8;
    ecu.addFault(no);
    p->AbilSensGiri[0].SetValue(true);
    Attendo();
    ASSERT_EQ(PaginaT_Giri(), p);
    EXPECT_TRUE(p->Enabled());
    EXPECT_TRUE(p->Esci.Enabled());
    EXPECT_TRUE(p->AbilSensGiri[1].Enabled());
    EXPECT_TRUE(p->AbilSensGiri[2].Enabled());

    // The guided exit's write gets no reply: the page stays on its step with
    // its choice and the warning.
    ModoGuidato = true;
    DirezioneGuidata = true;
    p->AbilSensGiri[1].SetEnabled(false);
    p->AbilSensGiri[1].SetValue(true);
    p->AbilSensGiri[1].SetEnabled(true);
    ecusim::FaultRule muta = ecusim::FaultRule::Silent(0x3B, 1);
    muta.sub = 0xC8;
    ecu.addFault(muta);
    p->Esci_Click();
    ASSERT_TRUE(Scorro([&] { return TimeOut() || UscitaMancata; }, 200));
    ASSERT_TRUE(UscitaMancata);
    EXPECT_EQ(PaginaT_Giri(), p);
    EXPECT_TRUE(ModoGuidato);
    EXPECT_TRUE(p->AbilSensGiri[1].Value());
    EXPECT_EQ(AvvisoPagina, LeggoTestoLingua("AVVISI", "USCITA_NON_SCRITTA"));
}

// The guided exit's changeover status write refused: nothing more is
// written, the page stays on its step with the warning; forward again writes
// the status and the block.
TEST_F(BancoGiri, ARefusedExitStatusWriteSendsNoBlockAndKeepsTheGuidedStep) {
    if (!Gestori().RicevoRispostaNegativa) GTEST_SKIP() << "no negative-reply handler bound";
    T_Giri* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    ModoGuidato = true;
    DirezioneGuidata = true;
    Salto();
    ecusim::FaultRule no = ecusim::FaultRule::Negative(0x22, 0x3B, 1);
    no.sub = 0xCE;
    ecu.addFault(no);
    p->Esci_Click();
    ASSERT_TRUE(Scorro([] { return UscitaMancata; }, 200));
    Attendo();
    auto inviate = Nuove();
    EXPECT_EQ(std::count(inviate.begin(), inviate.end(), QByteArray("3BCE00")), 1);
    EXPECT_EQ(std::count_if(inviate.begin(), inviate.end(), [](const QByteArray& s) { return s.startsWith("3BC8"); }),
              0);
    EXPECT_EQ(PaginaT_Giri(), p);
    EXPECT_TRUE(ModoGuidato);
    EXPECT_EQ(AvvisoPagina, LeggoTestoLingua("AVVISI", "USCITA_NON_SCRITTA"));
    ecu.clearFaults();
    p->Esci_Click();
    ASSERT_TRUE(Scorro([] { return PaginaT_Giri() == nullptr; }, 200));
    inviate = Nuove();
    EXPECT_EQ(std::count(inviate.begin(), inviate.end(), QByteArray("3BCE00")), 1);
    EXPECT_EQ(std::count_if(inviate.begin(), inviate.end(), [](const QByteArray& s) { return s.startsWith("3BC8"); }),
              1);
}

// The guided exit on a disk that takes no write: the block goes out and is
// taken, then the box says the working map was not written, the image and
// the values as read stay, the page stays on its step; forward again, with
// the disk back, writes and saves.
TEST_F(BancoGiri, AGuidedExitTheImageDoesNotTakeKeepsTheImageAndTheStep) {
    T_Giri* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    ModoGuidato = true;
    DirezioneGuidata = true;
    p->Tasti.PosizionePasso = 2;
    PassoGuidato = 3;  // as forward leaves it
    Salto();
    Nuove();
    const QByteArray prima = LeggoFile(PercorsoImmagineMappa());
    ParametriGiri.ImpulsiRPM.Valore = ParametriGiri.ImpulsiRPM.ValoreLetto + 1;
    domande.clear();
    system::RecordFile::SimulateFailures(1);
    p->Esci_Click();
    ASSERT_TRUE(Scorro([this] { return domande.size() == 1; }, 200));
    system::RecordFile::SimulateFailures(0);
    Attendo(6);
    ASSERT_EQ(domande.size(), 1);
    EXPECT_EQ(domande[0], LeggoTestoLingua("TranRil", "IMMAGINENONSCRITTA"));
    {
        const auto inviate = Nuove();
        EXPECT_EQ(std::count_if(inviate.begin(), inviate.end(), [](const QByteArray& s) { return s.startsWith("3BC8"); }),
                  1);
    }
    EXPECT_EQ(LeggoFile(PercorsoImmagineMappa()), prima);
    EXPECT_EQ(PaginaT_Giri(), p);
    EXPECT_EQ(PassoGuidato, 2);
    EXPECT_NE(ParametriGiri.ImpulsiRPM.ValoreLetto, ParametriGiri.ImpulsiRPM.Valore);
    p->Esci_Click();
    ASSERT_TRUE(Scorro([] { return PaginaT_Giri() == nullptr; }, 200));
    const auto inviate = Nuove();
    EXPECT_EQ(std::count_if(inviate.begin(), inviate.end(), [](const QByteArray& s) { return s.startsWith("3BC8"); }),
              1);
    EXPECT_NE(LeggoFile(PercorsoImmagineMappa()), prima);
    ModoGuidato = false;
}

}  // namespace
}  // namespace cadrix::test
