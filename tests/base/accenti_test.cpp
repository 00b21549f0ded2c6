// The shipped language files write accented letters as letters: an accent
// typed as an apostrophe after a word's last vowel ("sara'") is found, but
// for the few texts the program shows exactly as they were first written.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

QStringList righe(const char* nome) {
    QFile f(QStringLiteral(CADRIX_DATI_DIR "/") + QLatin1String(nome));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringDecoder cp1252("Windows-1252");
    return QString(cp1252(f.readAll())).split(QStringLiteral("\r\n"));
}

TEST(Accenti, ItalianTextsWriteAccentedLetters) {
    // Texts kept as the program has always shown them.
    const QStringList propri{"verra' cancellato", "Test rele' attuatori", "Giri max attendibilita'",
                             "Velocita' di correzione"};
    const QRegularExpression apostrofo(QStringLiteral("[aeiouAEIOU]'(?![A-Za-z])"));
    for (const char* nome : {"ITALIANO.LSR", "ITALIANO.DSR"}) {
        const QStringList testo = righe(nome);
        ASSERT_GT(testo.size(), 10) << nome;
        for (qsizetype i = 0; i < testo.size(); ++i) {
            QString riga = testo[i].mid(testo[i].indexOf('=') + 1);
            for (const QString& p : propri) riga.remove(p);
            EXPECT_FALSE(riga.contains(apostrofo)) << nome << ":" << i + 1 << ": " << testo[i].toStdString();
        }
    }
}

TEST(Accenti, SpanishSaveQuestionsOfTheDiagnosis) {
    int viste = 0;
    for (const QString& r : righe("ESPANOL.LSR")) {
        if (!r.startsWith(QLatin1String("SEGNALAZIONE_85=")) && !r.startsWith(QLatin1String("SEGNALAZIONE_93="))) continue;
        ++viste;
        EXPECT_TRUE(r.contains(QStringLiteral("quedará"))) << r.toStdString();
        EXPECT_FALSE(r.contains(QRegularExpression(QStringLiteral("\\b(quedara|escribiran)\\b")))) << r.toStdString();
    }
    EXPECT_EQ(viste, 2);
}

}  // namespace

namespace {

// Spanish words the pages use often, never without their accent.
TEST(Accenti, SpanishTextsWriteTheAccentsOfTheirCommonWords) {
    const QRegularExpression senza(
        QStringLiteral("\\b(calibracion|automatica|automatico|ralenti|carburacion|rapido|frio|instalacion|"
                       "regulacion|linea|quedara)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList testo = righe("ESPANOL.LSR");
    ASSERT_GT(testo.size(), 10);
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QString valore = testo[i].mid(testo[i].indexOf('=') + 1);
        EXPECT_FALSE(valore.contains(senza)) << "ESPANOL.LSR:" << i + 1 << ": " << testo[i].toStdString();
    }
}

}  // namespace
