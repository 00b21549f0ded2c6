// The diagnostic code table without a database: built-in values, image
// positions, unit texts, the additional parameters and what a rebuild keeps.
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "diagnostics/ParametriAggiuntivi.h"
#include "diagnostics/TabellaCodici.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace cadrix;

namespace {

// Checks what CostruiscoTabellaCodici puts into the global tables when no database can be read:
// image positions, built-in limits, fault actions, unit texts and additional parameters. The
// positions follow from a code's index alone, so a change in the order of the codes would move
// every record. Texts are copied during the build, so a test writes its keys or sets the language
// first and then builds. A rebuild works on the same entries in place, refreshing the built-in
// parts and keeping the page's states.
class TabellaCodici : public test::ProgramFolderTest {
protected:
    static RecordCodiceDiagnosi& Voce(const char* codice) {
        const int k = IndiceCodice(QLatin1String(codice));
        EXPECT_GE(k, 0) << codice;
        // EXPECT_GE does not stop the test, so an unknown code falls back to entry 0; -1 turned
        // into size_t would index far outside the table.
        return TabellaCodiciDiagnosi[size_t(k < 0 ? 0 : k)];
    }
    // A key of the diagnostic texts of the current language.
    static void Testo(const char* sezione, const char* chiave, const QString& testo) {
        ScrivoIni(FileTestiDiagnosi(), QLatin1String(sezione), QLatin1String(chiave), testo);
    }
};

TEST_F(TabellaCodici, PositionsFollowTheIndex) {
    struct Caso {
        const char* codice;
        int k;
        int16_t abilitazione, ricommutazione, buzzer, spia;
        uint8_t bit;
        int16_t n1, maxFis, minConv;
    } casi[] = {
        {"P1105", 0, 481, 484, 487, 490, 0, 513, 849, 705},
        {"P1204", 15, 481, 484, 487, 490, 15, 528, 864, 720},
        {"P1205", 16, 482, 485, 488, 491, 0, 529, 865, 721},
        {"P1608", 39, 483, 486, 489, 492, 7, 552, 888, 744},
        {"P1191", 47, 483, 486, 489, 492, 15, 560, 896, 752},
    };
    CostruiscoTabellaCodici();
    for (const Caso& c : casi) {
        const RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[size_t(c.k)];
        EXPECT_EQ(r.Codice, QLatin1String(c.codice));
        // The lookup must ignore case and a trailing blank, so the code is passed in lower case
        // with one added.
        EXPECT_EQ(IndiceCodice(QLatin1String(c.codice).toString().toLower() + " "), c.k);
        EXPECT_EQ(RecordAbilitazione(c.k), c.abilitazione);
        EXPECT_EQ(BitAbilitazione(c.k), c.bit);
        EXPECT_EQ(r.RecordRicommutazione, c.ricommutazione);
        EXPECT_EQ(r.RecordBuzzer, c.buzzer);
        EXPECT_EQ(r.RecordSpiaCheck, c.spia);
        EXPECT_EQ(r.BitRicommutazione, c.bit);
        EXPECT_EQ(r.BitBuzzer, c.bit);
        EXPECT_EQ(r.BitSpiaCheck, c.bit);
        // Each parameter has a block of 48 records, one per code, and k is the offset in it: N1 of
        // k = 39 is 513 + 39 = 552. The blocks follow one another from N1 at 513 to MaxFis at 849.
        EXPECT_EQ(r.N1().RecordImmagine, c.n1) << c.codice;
        EXPECT_EQ(r.Q1().RecordImmagine, c.n1 + 48);
        EXPECT_EQ(r.N2().RecordImmagine, c.n1 + 96);
        EXPECT_EQ(r.Q2().RecordImmagine, c.n1 + 144);
        EXPECT_EQ(r.MinConv().RecordImmagine, c.minConv);
        EXPECT_EQ(r.MaxConv().RecordImmagine, c.minConv + 48);
        EXPECT_EQ(r.MinFis().RecordImmagine, c.maxFis - 48);
        EXPECT_EQ(r.MaxFis().RecordImmagine, c.maxFis);
    }
    EXPECT_EQ(IndiceCodice(QStringLiteral("P0000")), -1);
}

TEST_F(TabellaCodici, WithoutADatabaseTheBuildFailsButKeepsTheBuiltInEntries) {
    // Stale values that the build has to overwrite with the built-in 4 even though it reports
    // failure.
    for (RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) r.VerSW_Min = 9;  // an earlier ECU's rows
    EXPECT_FALSE(CostruiscoTabellaCodici());
    EXPECT_EQ(VersioneMinimaDiagnosi, -1);
    for (const RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) {
        EXPECT_EQ(r.VerSW_Min, 4) << r.Codice.toStdString();
        EXPECT_FALSE(r.Previsto || r.Presente || r.Modificabile || r.AbilitatoDefault);
        // The pointer difference is the entry's index, so this checks the position of all the
        // codes and not just the five samples above.
        EXPECT_EQ(r.N1().RecordImmagine - 513, &r - TabellaCodiciDiagnosi.data());
    }
    struct Caso {
        const char* codice;
        int parametro;
        double predefinito, minimo, massimo;
        bool visibile;
    } casi[] = {
        {"P1105", par::N1, 20, 0, 255, true},       {"P1105", par::MaxFis, 65535, 0, 65535, true},
        {"P1248", par::Q1, 11, 0, 255, true},       {"P1248", par::Q2, 20, 0, 255, true},
        {"P1190", par::MinConv, 0, 0, 100000, true}, {"P1190", par::MaxConv, 10000, 0, 10000, true},
        {"P1201", par::MinFis, 0, -1, -1, true},    {"P1202", par::MinFis, 0, -1, -1, false},
        {"P1605", par::N1, 20, 0, 255, false},      {"P1605", par::Q2, 11, 0, 255, false},
        {"P1173", par::MinConv, 200, 0, 1000, true}, {"P1173", par::MaxConv, 0, 0, 10000, false},
        {"P1120", par::MaxConv, 9830, -1, -1, false}, {"P1601", par::Q1, 1, 0, 1, true},
        {"P1230", par::N1, 5, 0, 255, true},        {"P1650", par::MaxFis, 20, 0, 100, true},
        {"P1650", par::MinFis, 0, -1, -1, false},
    };
    for (const Caso& c : casi) {
        const ParametroCodice& p = Voce(c.codice).Parametri[size_t(c.parametro)];
        EXPECT_EQ(p.ValoreDefault, c.predefinito) << c.codice << " " << c.parametro;
        EXPECT_EQ(p.ValoreMin, c.minimo) << c.codice << " " << c.parametro;
        EXPECT_EQ(p.ValoreMax, c.massimo) << c.codice << " " << c.parametro;
        EXPECT_EQ(p.Visibile, c.visibile) << c.codice << " " << c.parametro;
    }
    // Fault actions on P1201..P1234, P1560 and P1608 only.
    int azioni = 0;
    for (const RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) {
        // The three actions go together: an entry has all of them or none, so counting the buzzer
        // alone below is enough.
        EXPECT_TRUE(r.Buzzer == r.Switch_Gasoline && r.Buzzer == r.Spia_Check);
        azioni += r.Buzzer;
    }
    EXPECT_EQ(azioni, 15);
    EXPECT_TRUE(Voce("P1560").Buzzer && Voce("P1234").Spia_Check && !Voce("P1248").Buzzer);
}

TEST_F(TabellaCodici, ARebuildKeepsThePageStatesAndLateDetectionTimes) {
    CostruiscoTabellaCodici();
    // The reference stays valid across the rebuild because the table is refilled in place and not
    // replaced.
    RecordCodiceDiagnosi& p1460 = Voce("P1460");
    EXPECT_EQ(p1460.T_Sampling, 0);
    EXPECT_EQ(Voce("P1421").T_Sampling, 200);
    // P1460 has a built-in time of 0, and a value set later survives the rebuild. P1105 has 200
    // built in, so its 999 below is overwritten.
    p1460.T_Sampling = 350;
    p1460.StatoAbilitazione = 1;
    p1460.N1().Testo = QStringLiteral("      33");
    Voce("P1105").T_Sampling = 999;
    const auto prima = TabellaCodiciDiagnosi;
    CostruiscoTabellaCodici();
    EXPECT_EQ(p1460.T_Sampling, 350);
    EXPECT_EQ(p1460.StatoAbilitazione, 1);
    EXPECT_EQ(p1460.N1().Testo, QStringLiteral("      33"));
    EXPECT_EQ(Voce("P1105").T_Sampling, 200);
    // The copy was taken with 999 in P1105. Putting that back removes the one expected difference,
    // so the comparison proves that nothing else in the table changed.
    Voce("P1105").T_Sampling = 999;
    EXPECT_TRUE(prima == TabellaCodiciDiagnosi);
}

TEST_F(TabellaCodici, UnitTextsAreCutOrPaddedToTheirWidths) {
    // Written before the build, which is when the texts are read. The first two units are eight
    // characters wide, so this one is cut to "gradi ce"; U_MIT is fifteen wide and ends after
    // "millisecondi di".
    Testo("P1115", "U_MIS", QStringLiteral("gradi centigradi!"));
    Testo("P1115", "U_MISC", QStringLiteral("mV"));
    Testo("P1115", "U_MIT", QStringLiteral("millisecondi di attesa"));
    Testo("P1605", "U_MIT", QString());
    CostruiscoTabellaCodici();
    const RecordCodiceDiagnosi& r = Voce("P1115");
    EXPECT_EQ(r.U_MIS, QStringLiteral("gradi ce"));
    EXPECT_EQ(r.U_MISC, QStringLiteral("mV      "));
    EXPECT_EQ(r.U_MIT, QStringLiteral("millisecondi di"));
    // An empty text still gives the full fifteen blanks, so the field's width never depends on the
    // language file.
    EXPECT_EQ(Voce("P1605").U_MIT, QString(15, QLatin1Char(' ')));
}

TEST_F(TabellaCodici, AdditionalParametersAndTheCodesLists) {
    Testo("AGGIUNTIVI_2", "NOME", QString(45, QLatin1Char('n')));
    Testo("AGGIUNTIVI_2", "U_MIS", QStringLiteral("ms"));
    // A rebuild without a database must keep default values loaded earlier, yet switch the
    // parameter off again; the two checks on entry 2 below cover both halves.
    TabellaParametriAggiuntivi[2].ValoreDefault = {7, 7, 7, 7};  // from an earlier database load
    TabellaParametriAggiuntivi[2].Abilitato = true;
    CostruiscoTabellaCodici();
    const auto& t = TabellaParametriAggiuntivi;
    EXPECT_FALSE(t[0].Abilitato);
    EXPECT_FALSE(t[2].Abilitato);
    EXPECT_EQ(t[2].ValoreDefault[0], 7);
    EXPECT_EQ(t[2].Nome, QString(40, QLatin1Char('n')));
    EXPECT_EQ(t[2].Unita, QStringLiteral("ms      "));
    // Records normally run as 896 + n, so 1 is at 897 and 34 at 930. Parameters 31 and 32 are
    // swapped: 31 is at 928 and 32 at 927, and computing the record from the number would mix them
    // up.
    EXPECT_EQ(t[31].RecordImmagine, 928);
    EXPECT_EQ(t[32].RecordImmagine, 927);
    EXPECT_EQ(t[34].RecordImmagine, 930);
    EXPECT_EQ(t[1].RecordImmagine, 897);
    EXPECT_TRUE((t[20].ValoreDefault == std::array<double, 4>{2200, 3700, 2200, 2200}));
    EXPECT_EQ(t[5].ValoreMin[3], -50);
    for (int n = 1; n <= kParametriAggiuntivi; ++n) EXPECT_EQ(t[size_t(n)].AssociatoCodice, n == 24) << n;
    struct Caso {
        const char* codice;
        // Numbers of the additional parameters tied to a code, in order, with -1 in the unused
        // places. A first element of -1 therefore means an empty list, which the count below
        // relies on.
        std::array<int16_t, 5> lista;
    } casi[] = {
        {"P1105", {1, 19, 20, -1, -1}}, {"P1115", {5, -1, -1, -1, -1}},  {"P1173", {24, -1, -1, -1, -1}},
        {"P1191", {19, 20, -1, -1, -1}}, {"P1284", {23, 22, -1, -1, -1}}, {"P1335", {-1, -1, -1, -1, -1}},
    };
    for (const Caso& c : casi) EXPECT_TRUE(Voce(c.codice).P_Agg == c.lista) << c.codice;
    int conLista = 0;
    for (const RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) conLista += r.P_Agg[0] != -1;
    EXPECT_EQ(conLista, 14);
}

}  // namespace

namespace {

TEST_F(TabellaCodici, TheDiagnosticTextsNameEveryCodeAndParameterInEachLanguage) {
    const QString dsr = QString::fromLatin1(kTestiDiagnosi);
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        SCOPED_TRACE(lingua);
        LinguaCorrente = QLatin1String(lingua);
        for (int k = 0; k < kCodiciDiagnosi; ++k) {
            const QString c = QLatin1String(CodiceTabella(k));
            EXPECT_FALSE(LeggoTestoLingua(c, QStringLiteral("NOME"), dsr).trimmed().isEmpty()) << c.toStdString();
            // Collects over all four error types whether XXX appears at least once, since guidance
            // texts have that mark replaced by the product's name. A single row without it is
            // fine.
            bool prodotto = false;
            for (int t = 0; t < 4; ++t) {
                const QString prefisso = QStringLiteral("DESCRIZIONE%1_").arg(t);
                // The first row of each type has to hold text, because reading stops at the first
                // empty row and the guidance would come out empty.
                EXPECT_FALSE(LeggoTestoLingua(c, prefisso + QLatin1Char('1'), dsr).isEmpty()) << c.toStdString() << t;
                for (int m = 1; m <= 3; ++m)
                    prodotto = prodotto || LeggoTestoLingua(c, prefisso + QString::number(m), dsr).contains(QLatin1String("XXX"));
            }
            EXPECT_TRUE(prodotto) << c.toStdString();
        }
        for (const char* k : {"ERRORE_0", "ERRORE_1", "ERRORE_2", "ERRORE_3", "STATO_0", "STATO_1", "STATO_2", "STATO_3", "STATO_9"})
            EXPECT_FALSE(LeggoTestoLingua(QStringLiteral("ERRORE_DISPOSITIVO"), QLatin1String(k), dsr).isEmpty()) << k;
        // Names and units are copied into the tables, so a new language shows only after another
        // build.
        CostruiscoTabellaCodici();
        for (int n = 1; n <= kParametriAggiuntivi; ++n)
            EXPECT_FALSE(TabellaParametriAggiuntivi[size_t(n)].Nome.trimmed().isEmpty()) << n;
        EXPECT_EQ(Voce("P1115").U_MIS, QStringLiteral("°C      "));
        // Trimmed because U_MIT is padded to fifteen characters, whereas the check above compares
        // the padding to eight as well.
        EXPECT_EQ(Voce("P1335").U_MIT.trimmed(), QStringLiteral("ms"));
    }
}

}  // namespace
