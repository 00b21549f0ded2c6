// The installation page's lists, their finders, the injector copy and the
// engine-change test.
#include "support/models/ImpiantoTest.h"

#include "pages/guided/ElenchiImpianto.h"
#include "pages/guided/Registrazione.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Form.h"

using namespace cadrix;

namespace {

// Fills a sample sensor database and checks the lists read from it, the finders that turn a stored
// code or a pair of injector parameters into a list position, and the copy of an injector row into
// the model. The fixture supplies switches and coils, and the cases that need injectors add their
// own rows. The installation type selects the injector table and phase, so the list, the finder
// and the copy must be given the same type to agree. A finder answers -1 when nothing fits, and a
// failed copy leaves the model as it was. The last case needs no rows: it compares the engine's
// current values with those read.
class Elenchi : public test::ImpiantoTest {
protected:
    void SetUp() override {
        ImpiantoTest::SetUp();
        // The tables must exist before Righe can add rows to them.
        CreoDatabase();
        // The rows are out of order and one has no name, so the list must both sort by type and
        // drop the nameless one.
        Righe("COMMUTATORI", {{{"NOME", "Due tasti"}, {"Tipo_Commutatore", 32}},
                              {{"NOME", QVariant()}, {"Tipo_Commutatore", 64}},
                              {{"NOME", "Un tasto"}, {"Tipo_Commutatore", 16}},
                              {{"NOME", "Led"}, {"Tipo_Commutatore", 48}}});
        // Two rows must be left out, one for its missing Valore and one for its missing
        // description; the other two are stored in reverse ID order.
        Righe("BOBINE", {{{"ID", 3}, {"Descrizione_interfaccia", "Terza"}, {"Valore", 66}},
                         {{"ID", 1}, {"Descrizione_interfaccia", "Prima"}, {"Valore", 0}},
                         {{"ID", 2}, {"Descrizione_interfaccia", "Senza valore"}},
                         {{"ID", 4}, {"Descrizione_interfaccia", QVariant()}, {"Valore", 5}}});
    }
    // An injector row: AlphaInjG a, QInjG q, every other value v.
    static test::Colonne Iniettore(const char* nome, int fase, double a, double q, double v) {
        // SpeedUpMax, SpeedUpFreddo and Phi keep fixed values instead of v, so a copy that mixes
        // up fields can be noticed.
        return {{"NOME", nome}, {"Gaseus_Liquid", fase}, {"AlphaInjG", a}, {"QInjG", q}, {"DTonVbat_m1", v},
                {"DTonVbat_q1", v}, {"DTonVbat_m2", v}, {"DTonVBat_q2", v}, {"DTonVbat_s", v}, {"DTonP1_m1", v},
                {"DTonP1_q1", v}, {"DTonP1_m2", v}, {"DTOnP1_q2", v}, {"DTonP1_s", v}, {"VMantInj", v},
                {"SUVbat_m1", v}, {"SUVbat_q1", v}, {"SpeedUpMax", 2.5}, {"DeltaP_Ref_SU", v},
                {"M_SpeedUpDeltaP", v}, {"SpeedUpFreddo", 4}, {"NInjSUIncreased", v}, {"Phi", 0}};
    }
};

}  // namespace

TEST_F(Elenchi, SwitchesByTypeAndCoilsByIDWithTheirCodes) {
    // The order is that of the type number, not of the name: "Led" comes last with 48.
    EXPECT_EQ(ElencoCommutatori(), (std::vector<VoceElenco>{{"Un tasto", 16}, {"Due tasti", 32}, {"Led", 48}}));
    EXPECT_EQ(ElencoBobine(), (std::vector<VoceElenco>{{"Prima", 0}, {"Terza", 66}}));

    // The form is declared before the list that is built on it, so it is destroyed after it.
    forms::Form pagina(QString::fromLatin1(kFinestraT_Impianto));
    forms::ComboBox lista(pagina, forms::vbComboDropdownList);
    RiempioListaCommutatori(lista);
    ASSERT_EQ(lista.ListCount(), 3);
    // The low four bits are ignored: 0x35 gives 0x30, which is 48, at position 2.
    EXPECT_EQ(CercoVoceListaDaCodice(0x35, lista), 2);  // type 0x30 (48)
    EXPECT_EQ(CercoVoceListaDaCodice(0x15, lista), 0);
    // 0x45 gives 64, the type of the row without a name, which is not in the list.
    EXPECT_EQ(CercoVoceListaDaCodice(0x45, lista), -1);
    ModoGuidato = DirezioneGuidata = true;
    EXPECT_EQ(CercoVoceListaDaCodice(0x35, lista), -1);  // chosen again on a forward guided entry
    // A backward entry finds the stored switch again, even with the guided mode still on.
    DirezioneGuidata = false;
    EXPECT_EQ(CercoVoceListaDaCodice(0x35, lista), 2);
}

TEST_F(Elenchi, CylinderCountsAsFarAsTheECUGoes) {
    const QStringList base{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    // A maximum of 8 adds 5, 6 and 8, so 7 is not offered.
    for (auto [massimo, extra] : {std::pair{4, QStringList{}}, std::pair{6, QStringList{"5", "6"}},
                                  std::pair{8, QStringList{"5", "6", "8"}}}) {
        CaratteristicheCentralina.N_Cilindri = int16_t(massimo);
        EXPECT_EQ(ElencoCilindri(), base + extra) << massimo;
    }
}

TEST_F(Elenchi, TheInjectorTableAndPhaseFollowTheInstallationType) {
    // Each table and phase holds one injector with its own name, so a wrong choice of either shows
    // in the list.
    Righe("INIETTORI_LPG", {Iniettore("lpg gas", 0, 1, 1, 1), Iniettore("lpg liquido", 1, 2, 2, 2)});
    Righe("INIETTORI_CNG", {Iniettore("cng gas", 0, 3, 3, 3), Iniettore("cng liquido", 1, 4, 4, 4)});
    EXPECT_EQ(ElencoIniettori(0x00), QStringList{QStringLiteral("lpg gas")});
    EXPECT_EQ(ElencoIniettori(0x04), QStringList{QStringLiteral("lpg liquido")});
    // Bit 1 of the type selects the CNG table and bit 2 the liquid phase; 0x06 has both.
    EXPECT_EQ(ElencoIniettori(0x02), QStringList{QStringLiteral("cng gas")});
    EXPECT_EQ(ElencoIniettori(0x06), QStringList{QStringLiteral("cng liquido")});
    // 0x16 has bits 1, 2 and 4. Bit 4 overrides the liquid phase of bit 2, while bit 1 still
    // selects the CNG table.
    EXPECT_EQ(ElencoIniettori(0x16), QStringList{QStringLiteral("cng gas")});  // bit 4: phase 0
}

TEST_F(Elenchi, AnInjectorCopiedByItsNameWhateverItsBlanksCaseOrApostrophe) {
    Righe("INIETTORI_LPG", {Iniettore("Iniettore d'alta portata", 0, 515, -40, 7),
                            Iniettore("Vuoto", 0, 600, 1, 9)});
    // The fields not given here stay empty, which must make the whole copy fail even though
    // AlphaInjG and QInjG are present.
    Riga("INIETTORI_LPG", {{"NOME", "Incompleto"}, {"Gaseus_Liquid", 0}, {"AlphaInjG", 700}, {"QInjG", 2}});
    // The marker -3 shows which values the copy writes and which it leaves alone.
    for (auto& p : ParametriIniettore) p.Valore = p.ValoreLetto = -3;

    // The case and the trailing blanks differ from the stored name, and the apostrophe must count
    // as part of the name, not as the end of a text in the query.
    EXPECT_TRUE(LeggoParametriIniettore(0x00, QStringLiteral("INIETTORE D'ALTA PORTATA   ")));
    EXPECT_EQ(ParametriIniettore[Iniettore::AlphaInjG].Valore, 515);
    EXPECT_EQ(ParametriIniettore[Iniettore::QInjG].Valore, -40);
    EXPECT_EQ(ParametriIniettore[Iniettore::DTonVbat_q2].Valore, 7);
    EXPECT_EQ(ParametriIniettore[Iniettore::SpeedUpMax].Valore, 2.5);
    EXPECT_EQ(ParametriIniettore[Iniettore::SpeedUpFreddo].Valore, 4);
    EXPECT_EQ(ParametriIniettore[Iniettore::Phi].Valore, 0);
    EXPECT_EQ(ParametriIniettore[Iniettore::DelayGasInjection].Valore, -3);  // no database field
    EXPECT_EQ(ParametriIniettore[Iniettore::WarmUpIniettore].Valore, -3);
    // The copy changes Valore alone, so the value read from the ECU stays available for
    // comparison.
    EXPECT_EQ(ParametriIniettore[Iniettore::AlphaInjG].ValoreLetto, -3);

    // Another phase, an unknown name, a name that is a pattern, a row with empty values.
    for (const char* nome : {"Vuoto' OR '1'='1", "%", "Incompleto", "sconosciuto"})
        EXPECT_FALSE(LeggoParametriIniettore(0x00, QLatin1String(nome))) << nome;
    // "Vuoto" exists, but in phase 0, and type 0x04 asks for the liquid phase.
    EXPECT_FALSE(LeggoParametriIniettore(0x04, QStringLiteral("Vuoto")));
    // 515 is still the first injector's value: the failed copies left neither 600 from "Vuoto" nor
    // 700 from "Incompleto".
    EXPECT_EQ(ParametriIniettore[Iniettore::AlphaInjG].Valore, 515);
}

TEST_F(Elenchi, TheFinderTakesTheAlphabeticallyFirstInjectorWhenItIsListed) {
    // Two injectors with the same parameters: the table without its unique index.
    QFile::remove(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori));
    {
        dao::Database db;
        ASSERT_EQ(dao::CreateDatabase(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori),
                                      ConnessioneSensori(), dao::dbEncrypt, db),
                  dao::err::Ok);
        dao::TableDef t(QStringLiteral("INIETTORI_CNG"));
        // The fields are copied from the schema without its indexes, so that the table accepts two
        // rows with equal parameters.
        for (const DefinizioneTabella& d : SchemaSensori())
            if (d.Nome == QLatin1String("INIETTORI_CNG"))
                for (const dao::Field& f : d.Campi) t.AppendField(f);
        ASSERT_EQ(db.AppendTableDef(t), dao::err::Ok);
        db.Close();
    }
    // The duplicates must be in the table before CreoDatabase runs below, because a unique index
    // already in place would refuse the second row.
    Righe("INIETTORI_CNG", {Iniettore("Zeta", 0, 330, 5, 1), Iniettore("beta", 0, 330, 5, 1),
                            Iniettore("Gamma", 0, 450, -10, 1)});
    CreoDatabase();  // the unique index is left out
    const QStringList lista{QStringLiteral("Gamma"), QStringLiteral("BETA  "), QStringLiteral("Zeta")};
    // "beta" and "Zeta" both have 330 and 5. "beta" comes first alphabetically, and it matches
    // "BETA  " at position 1 despite case and blanks.
    EXPECT_EQ(CercoIniettorePerParametri(0x02, 330, 5, lista), 1);
    // 329.6 and 4.8 round to 330 and 5.
    EXPECT_EQ(CercoIniettorePerParametri(0x02, 329.6, 4.8, lista), 1);  // compared as whole numbers
    // "Zeta" has the right parameters too, but the finder looks up just the first match, "beta",
    // and does not go on to the next.
    EXPECT_EQ(CercoIniettorePerParametri(0x02, 330, 5, QStringList{QStringLiteral("Zeta")}), -1);
    EXPECT_EQ(CercoIniettorePerParametri(0x02, 450, -10, lista), 0);
    // "Gamma" is stored with phase 0, and type 0x06 searches the liquid phase.
    EXPECT_EQ(CercoIniettorePerParametri(0x06, 450, -10, lista), -1);
}

TEST_F(Elenchi, AnUnopenableDatabaseLeavesTheListsEmptyAndTheModelUnchanged) {
    // SetUp filled the switch and coil tables, so empty lists below come from the failed opening
    // and not from missing rows.
    QFile::remove(folder.file(QStringLiteral("SENSORI/") + NomeDatabaseSensori));
    DatabaseIllegibile();
    // This marker would show if a failed read cleared or overwrote the model.
    ParametriIniettore[Iniettore::AlphaInjG].Valore = 12;
    EXPECT_TRUE(ElencoCommutatori().empty());
    EXPECT_TRUE(ElencoBobine().empty());
    EXPECT_TRUE(ElencoIniettori(0x00).empty());
    EXPECT_EQ(CercoIniettorePerParametri(0x00, 300, -2, QStringList{QStringLiteral("x")}), -1);
    EXPECT_FALSE(LeggoParametriIniettore(0x00, QStringLiteral("x")));
    EXPECT_EQ(ParametriIniettore[Iniettore::AlphaInjG].Valore, 12);
}

TEST_F(Elenchi, TheEngineChangedWithTheDisplacementOrTheCylinderCount) {
    ModelloParametriImpianto& p = ParametriImpianto;
    // Equal Valore and ValoreLetto mean an unchanged engine, which is the starting point for both
    // changes.
    p.Cilindrata.Valore = p.Cilindrata.ValoreLetto = 1600;
    p.NumeroCilindri.Valore = p.NumeroCilindri.ValoreLetto = 4;
    EXPECT_FALSE(ControlloCambiamentiMotore());
    p.NumeroCilindri.Valore = 6;
    EXPECT_TRUE(ControlloCambiamentiMotore());
    // The cylinder count is put back first, so that the displacement alone has to be noticed; a
    // difference of 1 is enough.
    p.NumeroCilindri.Valore = 4;
    p.Cilindrata.Valore = 1599;
    EXPECT_TRUE(ControlloCambiamentiMotore());
}
