// The installation page's rows and lists per ECU family and edition, the
// forward guided entry, the three boxes' lock and the bits each control sets.
#include "support/app/BancoPaginaImpianto.h"

#include "calibration/AccessoSensori.h"
#include "calibration/Stato.h"
#include "database/DatabaseSensori.h"
#include "pages/guided/Registrazione.h"
#include "shell/Finestre.h"

namespace cadrix::test {
namespace {

// Drives the page against an ECU chosen by family name and compares its controls and the global
// calibration words with expected values. The fixture loads the ECU, applies an edition flag or
// version, opens the page and waits for its reads, so a test receives a page that is already
// filled. From there data goes both ways: tests write global words and refresh the page to see the
// lists move, or select list entries and read the words back. The last test also edits the sensor
// database on disk, and the page reads the changed row when the pair is chosen again.
class RigheImpianto : public BancoPaginaImpianto {
protected:
    void TearDown() override {
        // The flags are global and outlive the page, so a flag left set here would change the
        // lists seen by the next test.
        FlagEdizione = {};
        BancoPaginaImpianto::TearDown();
    }
    // The page read from the ECU of `famiglia`, with an edition flag set first
    // and the calibration version's characters replaced when given.
    T_Impianto* Pagina(const char* famiglia, bool FlagsEdizione::*edizione = nullptr, const char* versione = nullptr) {
        // A null page stands for any failed step, here and on the last line, so callers assert on
        // it before touching a control.
        if (!Centralina(famiglia)) return nullptr;
        // The flag and version go in after the ECU is loaded and before the page opens, so the
        // page is built with them already in place.
        if (edizione) FlagEdizione.*edizione = true;
        // Overwrites the characters at indexes 5 to 7 and keeps the rest of the code as loaded;
        // "012" and "013" are the values the VLX cases use.
        if (versione) IdentificazioneCentralina.CodiceCalibrazione.replace(5, 3, QLatin1String(versione));
        T_Impianto* p = Apro();
        return p && LettureFinite() ? p : nullptr;
    }
    static QStringList Voci(const forms::ComboBox& l) {
        QStringList v;
        for (int i = 0; i < l.ListCount(); ++i) v << l.List(i);
        return v;
    }
    // Expected texts are looked up by key in the page's own text table, so the checks do not
    // depend on the wording.
    static QString T(const char* chiave) { return Testo(kFinestraT_Impianto, chiave); }
};

// One expected page layout. A null versione keeps the calibration code the ECU came with.
struct CasoRighe {
    const char* famiglia;
    const char* versione;
    // Expected entry counts of ListaSensMAP and ComunicOBD.
    int mappe, obd;
    // Each flag stands for a group of controls that must appear or hide together: three for
    // startStop, two each for bobine and fonica.
    bool startStop, bobine, fonica;
};

class RigheFamiglia : public RigheImpianto, public ::testing::WithParamInterface<CasoRighe> {};

TEST_P(RigheFamiglia, RowsAndListsFollowTheFamily) {
    const CasoRighe& c = GetParam();
    T_Impianto* p = Pagina(c.famiglia, nullptr, c.versione);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ListaSensMAP.ListCount(), c.mappe);
    EXPECT_EQ(p->ComunicOBD.ListCount(), c.obd);
    EXPECT_EQ(p->ChkStartStop.Visible(), c.startStop);
    EXPECT_EQ(p->LTarImpianto[22].Visible(), c.startStop);
    EXPECT_EQ(p->ParInj[21].Visible(), c.startStop);
    EXPECT_EQ(p->cmbConfBobine.Visible(), c.bobine);
    EXPECT_EQ(p->cmbNBobine.Visible(), c.bobine);
    EXPECT_EQ(p->cmbConfFonica.Visible(), c.fonica);
    EXPECT_EQ(p->cmbSCam.Visible(), c.fonica);
    // From the menu: no RPM-signal row, only Esci; the phonic wheel not editable.
    EXPECT_FALSE(p->ListaGiri.Visible());
    EXPECT_FALSE(p->cmbConfFonica.Enabled());
    // Unlike the wheel list, which stays locked even where it is shown, the CAM list is editable
    // in the family that shows it.
    EXPECT_EQ(p->cmbSCam.Enabled(), c.fonica);
    EXPECT_TRUE(p->Esci.Visible());
    EXPECT_FALSE(p->AvantiTar.Visible());
    EXPECT_FALSE(p->Pressostato.Visible());
    EXPECT_EQ(p->LTarImpianto[16].Caption(),
              QLatin1String(c.famiglia) == QLatin1String("Q31MY07") ? T("LTARIMPIANTOMY07.16") : T("LTARIMPIANTO.16"));
    // The families without water sensors in the database list the language's.
    if (!QString::fromLatin1(c.famiglia).contains(QLatin1String("VL"))) {
        // The fixed list has a third entry when the version number is at least 9 and EOBD is
        // nonzero; version 9 with EOBD 0 still gives 2.
        const int n = NumeroVersioneCentralina >= 9 && CaratteristicheCentralina.EOBD != 0 ? 3 : 2;
        EXPECT_EQ(p->ListaSensAcqua.ListCount(), n);
        EXPECT_EQ(p->ListaSensAcqua.List(0), T("ACQUA.0"));
    } else {
        // For the VL families the length depends on the database contents, so the test requires
        // just a non-empty list.
        EXPECT_GT(p->ListaSensAcqua.ListCount(), 0);
    }
}

// VLX is listed twice to pin the version boundary: with 012 the start/stop group is hidden, with
// 013 it is shown. The empty family covers an ECU that is not recognised.
INSTANTIATE_TEST_SUITE_P(Famiglie, RigheFamiglia,
                         ::testing::Values(CasoRighe{"Q31MY07", nullptr, 3, 3, false, false, false},
                                           CasoRighe{"TDX", nullptr, 2, 3, false, false, false},
                                           CasoRighe{"VLS", nullptr, 2, 4, false, true, false},
                                           CasoRighe{"VLA", nullptr, 2, 4, false, false, true},
                                           CasoRighe{"VLX", "012", 2, 4, false, false, false},
                                           CasoRighe{"VLX", "013", 2, 4, true, false, false},
                                           CasoRighe{"", nullptr, 2, 3, false, false, false}),
                         [](const auto& info) {
                             QString n = QLatin1String(info.param.famiglia);
                             // Test names may not be empty and must be unique within the suite,
                             // hence a word for the empty family and the version appended for the
                             // two VLX cases.
                             if (n.isEmpty()) n = QStringLiteral("Sconosciuta");
                             if (info.param.versione) n += QLatin1String(info.param.versione);
                             return n.toStdString();
                         });

struct CasoAcqua {
    const char* nome;
    // Pointer to the flag to set; null leaves the default edition.
    bool FlagsEdizione::*edizione;
    // The last entries of the water list, in order.
    QStringList coda;
};

class AcquaQ31MY10 : public RigheImpianto, public ::testing::WithParamInterface<CasoAcqua> {};

TEST_P(AcquaQ31MY10, TheWaterListEndsWithTheEditionsSensors) {
    const CasoAcqua& c = GetParam();
    T_Impianto* p = Pagina("Q31MY10", c.edizione);
    ASSERT_NE(p, nullptr);
    const QStringList v = Voci(p->ListaSensAcqua);
    // Strictly greater, so at least one entry precedes the tail. It also keeps front() valid and
    // the start index of mid() positive: RVK's three sensors need a list of four or more.
    ASSERT_GT(v.size(), c.coda.size());
    EXPECT_EQ(v.front(), T("ACQUA.3"));
    EXPECT_EQ(v.mid(v.size() - c.coda.size()), c.coda);
}

INSTANTIATE_TEST_SUITE_P(
    Edizioni, AcquaQ31MY10,
    ::testing::Values(CasoAcqua{"Predefinita", nullptr, {QStringLiteral("KPZ25")}},
                      CasoAcqua{"RVK", &FlagsEdizione::EdizioneRVK,
                                {QStringLiteral("Altero"), QStringLiteral("DE-ZOZA"), QStringLiteral("YR water sensor")}},
                      CasoAcqua{"QY", &FlagsEdizione::EdizioneQY, {QStringLiteral("Gorsk")}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RigheImpianto, AForwardGuidedEntryEmptiesTheChoicesAndShowsTheGuidedRow) {
    ASSERT_TRUE(Centralina("VLA"));
    // The guided state is set before the page opens, because the entry itself decides what is
    // emptied and which buttons are shown.
    ModoGuidato = true;
    DirezioneGuidata = true;
    PassoGuidato = 1;
    NumeroPassiGuidati = 6;
    T_Impianto* p = Apro();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(LettureFinite());
    // Index -1 is no selection: the lists keep their entries but the user has to choose.
    for (forms::ComboBox* l : {&p->TurboAsp, &p->CadrixSemi, &p->NCilindri, &p->ListaIniettori})
        EXPECT_EQ(l->ListIndex(), -1) << l->Name().toStdString();
    EXPECT_EQ(p->Cilindrata.Text(), QString());
    // This list loses its entries too, not just its selection, and the stored pair becomes -1 to
    // match.
    EXPECT_EQ(p->SensoriP1TGAS.ListCount(), 0);
    EXPECT_EQ(SensoreP1TGAS.Valore, -1);
    // The changeover list is the exception among those checked here: it starts on its first entry
    // instead of on none.
    EXPECT_EQ(p->ListaCommutatori.ListIndex(), 0);
    EXPECT_TRUE(p->AvantiTar.Visible() && p->IndietroTar.Visible() && p->EsciTar.Visible());
    EXPECT_FALSE(p->Esci.Visible());
    // The wheel can be edited in the guided entry, while the same list is locked when the page
    // comes from the menu.
    EXPECT_TRUE(p->cmbConfFonica.Enabled());
    EXPECT_EQ(p->Tasti.PosizionePasso, 1);
}

TEST_F(RigheImpianto, EachBoxLocksTheRowsWhileOpen) {
    FlagEdizione.EdizioneNRK = true;
    T_Impianto* p = Pagina("VLA");
    ASSERT_NE(p, nullptr);
    // A frame with the button that opens it and the one that closes it; two of the three are
    // closed by cancelling, the tarature one by its OK.
    struct Box {
        forms::CommandButton* apre;
        forms::CommandButton* chiude;
        forms::Frame* box;
    };
    for (const Box& b : {Box{&p->AvanzateImpianto, &p->AnnullaLimiti, &p->BoxLimiti},
                         Box{&p->AvanzateIniettore, &p->AnnullaIniettore, &p->BoxPInj},
                         Box{&p->TastoTarature, &p->TastoOKTar, &p->BoxTarature}}) {
        SCOPED_TRACE(b.box->Name().toStdString());
        // Also proves that the previous round unlocked the page, since this button was disabled
        // while the earlier frame was open.
        ASSERT_TRUE(b.apre->Enabled());
        b.apre->Click();
        EXPECT_TRUE(b.box->Visible());
        for (forms::Control* c : std::initializer_list<forms::Control*>{
                 &p->TurboAsp, &p->NCilindri, &p->Cilindrata, &p->ListaIniettori, &p->AvanzateImpianto,
                 &p->AvanzateIniettore, &p->TastoTarature, &p->Esci, &p->PressBenzina})
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        b.chiude->Click();
        EXPECT_FALSE(b.box->Visible());
        // A shorter list than the locked one; the other two opening buttons are covered by the
        // check at the top of their own rounds.
        for (forms::Control* c : std::initializer_list<forms::Control*>{&p->TurboAsp, &p->NCilindri, &p->Esci,
                                                                         &p->AvanzateImpianto, &p->PressBenzina})
            EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
    }
    // A box number of none: the rows change, no box shows.
    p->StatoAbilVideata(false, 7);
    EXPECT_FALSE(p->TurboAsp.Enabled());
    EXPECT_FALSE(p->BoxLimiti.Visible() || p->BoxPInj.Visible() || p->BoxTarature.Visible());
}

// The ignition words on their lists, as read from the ECU and at a refresh:
// VLA's phonic wheel (low nibble 1, 2, 4, 8) and CAM signal (bit 6), VLS's
// coil interface (item data = (extended And 7) x 32 + (word And 0x1F)) and
// coil count (bits 5-6, 3 giving none).
struct RigaAccensione {
    const char* caso;
    int fonica, bobine;                      // -1: as the ECU's block gave them
    int32_t ruota, cam, interfaccia, numero;  // list indexes; interfaccia: the entry's item data (-1: none)
};

class AccensioneImpianto : public RigheImpianto,
                           public ::testing::WithParamInterface<std::pair<const char*, std::vector<RigaAccensione>>> {};

TEST_P(AccensioneImpianto, TheIgnitionWordsShowOnTheirLists) {
    T_Impianto* p = Pagina(GetParam().first);
    ASSERT_NE(p, nullptr);
    // The rows share one page and run in order. The row with -1 has to come first, because later
    // rows overwrite the words the ECU gave.
    for (const RigaAccensione& r : GetParam().second) {
        SCOPED_TRACE(r.caso);
        // The wheel word alone decides whether both words are written, so a row that sets one must
        // give the other as well.
        if (r.fonica >= 0) {
            ParametriImpianto.ConfigurazioneFonica.Valore = r.fonica;
            ParametriImpianto.ConfigurazioneBobine.Valore = r.bobine;
            // Assigning the words does not move the lists; this refresh carries them over.
            p->AggiornoPaginaImpianto();
        }
        EXPECT_EQ(p->cmbConfFonica.ListIndex(), r.ruota);
        EXPECT_EQ(p->cmbSCam.ListIndex(), r.cam);
        const int32_t i = p->cmbConfBobine.ListIndex();
        // The interface is compared by item data, not position. Extended word 2 with 0x25 gives 2
        // x 32 + 5 = 69; 0x07 with 0 gives 7, which no entry carries, so nothing is selected.
        EXPECT_EQ(i < 0 ? -1 : p->cmbConfBobine.ItemData(i), r.interfaccia);
        // The count is bits 5-6 of the word: 0x41 gives 2, while 0x65 gives 3 and leaves the list
        // without a selection.
        EXPECT_EQ(p->cmbNBobine.ListIndex(), r.numero);
    }
}

// For VLA, 0x44 has low nibble 4, the third wheel, and bit 6 set, so CAM index 1. 0x38 has nibble
// 8, the fourth wheel, and bit 6 clear. Nibble 3 matches no wheel, so the selection is -1.
INSTANTIATE_TEST_SUITE_P(
    Famiglie, AccensioneImpianto,
    ::testing::Values(
        std::pair<const char*, std::vector<RigaAccensione>>{
            "VLA",
            {{"the ECU's 0x44: 36-2 wheel, CAM present", -1, -1, 2, 1, -1, -1},
             {"0xF1: 60-2 wheel, no CAM", 0xF1, 0, 0, 1, -1, -1},
             {"0x38: 58X wheel, no CAM", 0x38, 0, 3, 0, -1, -1},
             {"0x03: no wheel", 0x03, 0, -1, 0, -1, -1}}},
        std::pair<const char*, std::vector<RigaAccensione>>{
            "VLS",
            {{"the ECU's 0x25 and 2: interface 69, count 1", -1, -1, -1, -1, 69, 1},
             {"0x41 and 1: interface 33, count 2", 0x41, 1, -1, -1, 33, 2},
             {"0x65 and 2: interface 69, count 3 is none", 0x65, 2, -1, -1, 69, -1},
             {"0x07 and 0: no interface 7", 0x07, 0, -1, -1, -1, 0}}}),
    [](const auto& i) { return std::string(i.param.first); });

TEST_F(RigheImpianto, EachControlSetsItsBits) {
    T_Impianto* p = Pagina("VLA");
    ASSERT_NE(p, nullptr);
    // References to the live words, so each check sees what the page's handler has just written.
    RecordParametroTaratura& accensione = ParametriImpianto.ConfigurazioneFonica;
    RecordParametroTaratura& estesa = ParametriImpianto.ConfigurazioneBobine;
    // Enables the list first, because a selection made on a disabled list leaves the words
    // unchanged.
    auto scelgo = [](forms::ComboBox& l, int i) {
        l.SetEnabled(true);
        l.SetListIndex(i);
    };
    accensione.Valore = 0x0F;
    scelgo(p->cmbConfFonica, 2);
    // 244 is 0xF4: the third wheel puts 4 in the low nibble, and the high nibble, 0 before, is now
    // F.
    EXPECT_EQ(accensione.Valore, 244);
    scelgo(p->cmbSCam, 0);
    // 180 is 0xB4, the previous 0xF4 with bit 6 cleared; the wheel nibble stays.
    EXPECT_EQ(accensione.Valore, 180);
    // Coils: item data 0x65 on words holding 0xFF.
    p->cmbConfBobine.AddItem(QStringLiteral("prova"));
    // 0x65 is 3 x 32 + 5, so the choice must split over two words: 5 into the low five bits of the
    // first, 3 into the low three of the second. The first goes from 0xFF to 0xE5, keeping its
    // upper bits.
    p->cmbConfBobine.SetItemData(p->cmbConfBobine.NewIndex(), 0x65);
    accensione.Valore = 0xFF;
    estesa.Valore = 0;
    scelgo(p->cmbConfBobine, p->cmbConfBobine.NewIndex());
    EXPECT_EQ(accensione.Valore, 0xE5);
    EXPECT_EQ(int(estesa.Valore) & 7, 3);
    accensione.Valore = 0xFF;
    scelgo(p->cmbNBobine, 2);
    // Index 2 goes into bits 5-6, turning 0xFF into 0xDF; bit 7 and the interface bits are kept.
    EXPECT_EQ(accensione.Valore, 0xDF);
    scelgo(p->ComunicOBD, 3);
    // The stored value is not the list index: the fourth entry stores 2.
    EXPECT_EQ(ParametriImpianto.TipoComunicazioneOBD.Valore, 2);
    // No petrol-pressure sensor: the pump PWM back to its first entry and locked.
    ConfigurazioneImpianto.Valore = 0x0C;
    p->PWMPompa.SetVisible(true);
    // Moves the list off its first entry, so that its return to 0 below is a visible effect of the
    // pressure choice.
    scelgo(p->PWMPompa, 1);
    scelgo(p->PressBenzina, 0);
    EXPECT_EQ(int(ConfigurazioneImpianto.Valore) & 0x0C, 0);
    EXPECT_EQ(p->PWMPompa.ListIndex(), 0);
    EXPECT_FALSE(p->PWMPompa.Enabled());
    // The MAP list: a generic sensor sets bits 1 and 5, the kit's sensor clears 5.
    ConfigurazioneSensori.Valore = 0x01;
    scelgo(p->ListaSensMAP, 1);
    EXPECT_EQ(int(ConfigurazioneSensori.Valore), 0x23);
    scelgo(p->ListaSensMAP, 0);
    EXPECT_EQ(int(ConfigurazioneSensori.Valore), 0x03);
    // One-bit rules.
    TipoImpianto.Valore = 0;
    scelgo(p->CadrixSemi, 1);
    EXPECT_EQ(int(TipoImpianto.Valore), 0x08);
    ConfigurazioneImpianto.Valore = 0;
    scelgo(p->SegnaleLambda1, 1);
    scelgo(p->SegnaleLambda2, 1);
    // Each signal owns one bit, 0x10 or 0x20, and the second choice must not erase the first.
    EXPECT_EQ(int(ConfigurazioneImpianto.Valore), 0x30);
    // A disabled list changes nothing.
    p->CadrixSemi.SetEnabled(false);
    p->CadrixSemi.SetListIndex(0);
    EXPECT_EQ(int(TipoImpianto.Valore), 0x08);
}


// One value of the gas-temperature row `codice` (field `campo`) set to
// `valore` in the sensor database.
void CampoCurvaGas(const QString& codice, const QString& campo, const QVariant& valore) {
    dao::Database db;
    ASSERT_EQ(dao::OpenDatabase(CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori, 0, false,
                                ConnessioneSensori(), db),
              dao::err::Ok);
    dao::Recordset rs;
    ASSERT_EQ(db.OpenTable(QStringLiteral("TEMPERATURA_GAS"), rs), dao::err::Ok);
    ASSERT_EQ(rs.SetIndex(QStringLiteral("PER_CODICE")), dao::err::Ok);
    ASSERT_EQ(rs.Seek(QStringLiteral("="), {codice}), dao::err::Ok);
    // A seek that finds nothing is not an error code, so the match is checked separately before
    // the record is edited.
    ASSERT_FALSE(rs.NoMatch()) << codice.toStdString();
    ASSERT_EQ(rs.Edit(), dao::err::Ok);
    ASSERT_EQ(rs.SetField(campo, valore), dao::err::Ok);
    // The new value reaches the table with Update; Edit and SetField work on a copy of the record.
    ASSERT_EQ(rs.Update(), dao::err::Ok);
    rs.Close();
    db.Close();
}

// The gas-temperature sensor of the pair `coppia` (its code in TEMPERATURA_GAS).
QString SensoreGasDellaCoppia(int32_t coppia) {
    dao::Database db;
    if (dao::OpenDatabase(CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori, 0, false,
                          ConnessioneSensori(), db) != dao::err::Ok)
        return {};
    dao::Recordset rs;
    QString codice;
    if (db.OpenTable(QStringLiteral("P1_TGAS"), rs) == dao::err::Ok &&
        rs.SetIndex(QStringLiteral("PER_CODICE")) == dao::err::Ok &&
        rs.Seek(QStringLiteral("="), {qint64(coppia)}) == dao::err::Ok && !rs.NoMatch())
        codice = rs.Fields(QStringLiteral("SensTGAS")).toString().trimmed();
    rs.Close();
    db.Close();
    return codice;
}

// A pair whose gas-temperature row is not numeric in one of its 48 values:
// the curve goes back to the one the ECU holds (not the previous pair's),
// and the page's message names the sensor; a whole row takes the curve and
// the message goes.
TEST_F(RigheImpianto, AGasTemperatureCurveNotWholeIsSaidAndTheEcusKept) {
    T_Impianto* p = Pagina("VLA");
    ASSERT_NE(p, nullptr);
    ASSERT_GE(p->SensoriP1TGAS.ListCount(), 1);
    const int32_t coppia = p->SensoriP1TGAS.ItemData(0);
    const QString sensore = SensoreGasDellaCoppia(coppia);
    ASSERT_FALSE(sensore.isEmpty());
    // Keeps the original value so the row can be made whole again later. The calls' results are
    // not checked here; the assertion after the lambda catches an invalid or null value.
    const QVariant vt5 = [&] {
        dao::Database db;
        dao::OpenDatabase(CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori, 0, false,
                          ConnessioneSensori(), db);
        dao::Recordset rs;
        db.OpenTable(QStringLiteral("TEMPERATURA_GAS"), rs);
        rs.SetIndex(QStringLiteral("PER_CODICE"));
        rs.Seek(QStringLiteral("="), {sensore});
        return rs.Fields(QStringLiteral("VT_5"));
    }();
    ASSERT_TRUE(vt5.isValid() && !vt5.isNull());
    // A null in one field is enough to make the row count as not numeric.
    ASSERT_NO_FATAL_FAILURE(CampoCurvaGas(sensore, QStringLiteral("VT_5"), QVariant()));
    // Another pair's curve in the model, as a choice before this one leaves it.
    for (auto* punti : {&CurvaTemperaturaGas.VT, &CurvaTemperaturaGas.Slope, &CurvaTemperaturaGas.VOffset})
        for (RecordParametroTaratura& r : *punti) r.Valore = r.ValoreLetto + 7;
    // Deselecting first makes entry 0 a real change even if it was already the selected one.
    p->SensoriP1TGAS.SetListIndex(-1);
    p->SensoriP1TGAS.SetListIndex(0);
    // The pair is stored even though its curve is refused.
    EXPECT_EQ(SensoreP1TGAS.Valore, coppia);
    for (auto* punti : {&CurvaTemperaturaGas.VT, &CurvaTemperaturaGas.Slope, &CurvaTemperaturaGas.VOffset})
        for (const RecordParametroTaratura& r : *punti) EXPECT_EQ(r.Valore, r.ValoreLetto);
    const QString avviso = p->Segnalazione.Caption();
    EXPECT_TRUE(avviso.contains(sensore)) << avviso.toStdString();
    // The caption also holds the sensor's code, so just its first 20 characters are compared with
    // the text table.
    EXPECT_EQ(avviso.left(20), T("SEGNALAZIONE.14").left(20));

    ASSERT_NO_FATAL_FAILURE(CampoCurvaGas(sensore, QStringLiteral("VT_5"), vt5));
    p->SensoriP1TGAS.SetListIndex(-1);
    p->SensoriP1TGAS.SetListIndex(0);
    // Field names count from 1 and the array from 0, so VT_5 lands at index 4.
    EXPECT_EQ(CurvaTemperaturaGas.VT[4].Valore, vt5.toDouble());
    EXPECT_EQ(p->Segnalazione.Caption(), QString());
}

}  // namespace
}  // namespace cadrix::test
