// The diagnostic-report export: a byte-identical copy into a new deep
// folder, the report folder refused, no report, a second export replacing
// the first, and a read-only old copy kept with the error's text.
#include "pages/archive/EsportaReport.h"
#include "pages/archive/Nomi.h"
#include "pages/archive/BancoUtilita.h"
#include "pages/archive/PaginaUtilita.h"
#include "pages/archive/Registrazione.h"
#include "platform/system/Files.h"
#include "platform/forms/Keys.h"
#include "base/Colori.h"

namespace cadrix::test {
namespace {

class Esportazione : public BancoUtilita {
protected:
    EsportaReport& Apro() { return BancoUtilita::Apro<EsportaReport>(kFinestraEsportaReport); }
    static QString E(const char* chiave) { return T(kFinestraEsportaReport, chiave); }
    const QByteArray report{"REPORT\r\n\x01\xff\x80 fine\r\n", 19};
};

TEST_F(Esportazione, CopiesTheReportIntoANewDeepFolder) {
    Scrivo(FileReport(), report);
    EsportaReport& p = Apro();
    EXPECT_EQ(p.DirEsporta.Text(), folder.path());
    const QString dest = P("chiavetta/a/b/c");
    p.DirEsporta.SetText("  " + dest + "  ");
    int16_t f1 = forms::vbKeyF1;
    p.KeyDown(f1, 0);
    // Done, with the folder it went to.
    EXPECT_EQ(p.Segnalazione.Caption(), E("SEGNALAZIONE.0").arg(dest));
    EXPECT_TRUE(p.Segnalazione.Caption().contains(dest)) << p.Segnalazione.Caption().toStdString();
    EXPECT_EQ(p.Segnalazione.ForeColor(), kBluScuro);  // done: not in the colour of a failure
    EXPECT_EQ(Leggo(dest + "/DIAGNOSTIC_REPORT.TXT"), report);
    EXPECT_EQ(Leggo(FileReport()), report);
    // A second export replaces the first without a question.
    Scrivo(FileReport(), "secondo");
    p.Esporta_Click();
    EXPECT_EQ(Leggo(dest + "/DIAGNOSTIC_REPORT.TXT"), "secondo");
    EXPECT_TRUE(box.testi.isEmpty());
    EXPECT_TRUE(p.Enabled());
}

TEST_F(Esportazione, RefusalsAndFailures) {
    Scrivo(FileReport(), report);
    EsportaReport& p = Apro();
    const struct {
        QString cartella;
        const char* messaggio;
    } casi[] = {{CartellaReport() + "/", "SEGNALAZIONE.1"}, {CartellaReport().toLower(), "SEGNALAZIONE.1"},
                {P("DIAGNOSTIC_REPORT.TXT/x"), "SEGNALAZIONE.1"}};
    Scrivo(P("DIAGNOSTIC_REPORT.TXT"), "un file");
    for (const auto& c : casi) {
        p.Segnalazione.SetCaption(QString());
        p.DirEsporta.SetText(c.cartella);
        p.Esporta_Click();
        EXPECT_EQ(p.Segnalazione.Caption(), E(c.messaggio)) << c.cartella.toStdString();
        EXPECT_EQ(p.Segnalazione.ForeColor(), forms::vbRed);
    }
    EXPECT_EQ(Leggo(FileReport()), report);
    // An empty target does nothing.
    p.Segnalazione.SetCaption("prima");
    p.DirEsporta.SetText("  ");
    p.Esporta_Click();
    EXPECT_EQ(p.Segnalazione.Caption(), "prima");
    // A read-only old copy is kept, with the error's own text.
    const QString dest = P("ro");
    Scrivo(dest + "/DIAGNOSTIC_REPORT.TXT", "vecchio");
    QFile::setPermissions(dest + "/DIAGNOSTIC_REPORT.TXT", QFile::ReadOwner);
    p.DirEsporta.SetText(dest);
    p.Esporta_Click();
    EXPECT_EQ(p.Segnalazione.Caption(), T("ERRORI_GENERICI", "ERRORE.75"));
    EXPECT_EQ(Leggo(dest + "/DIAGNOSTIC_REPORT.TXT"), "vecchio");
    // The same spelt in another case, as a stick written on Windows holds it.
    const QString altra = P("ro2");
    Scrivo(altra + "/diagnostic_report.txt", "vecchio");
    QFile::setPermissions(altra + "/diagnostic_report.txt", QFile::ReadOwner);
    p.DirEsporta.SetText(altra);
    p.Esporta_Click();
    EXPECT_EQ(p.Segnalazione.Caption(), T("ERRORI_GENERICI", "ERRORE.75"));
    EXPECT_EQ(Leggo(altra + "/diagnostic_report.txt"), "vecchio");
    EXPECT_EQ(QDir(altra).entryList(QDir::Files), QStringList{"diagnostic_report.txt"});
    // A destination that drops the file time: copied, and said.
    {
        QFile f(FileReport());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
    }
    system::SimulateTimeNotKept(true);
    p.DirEsporta.SetText(P("tempo"));
    p.Esporta_Click();
    system::SimulateTimeNotKept(false);
    EXPECT_EQ(p.Segnalazione.Caption(), E("SEGNALAZIONE.0").arg(P("tempo")) + ' ' + TestoOraNonTenuta({"DIAGNOSTIC_REPORT.TXT"}));
    EXPECT_EQ(p.Segnalazione.ForeColor(), forms::vbRed);
    EXPECT_EQ(Leggo(P("tempo/DIAGNOSTIC_REPORT.TXT")), report);
    // With no report the target folder is made all the same.
    ASSERT_TRUE(QFile::remove(FileReport()));
    p.DirEsporta.SetText(P("nuova"));
    p.Esporta_Click();
    EXPECT_EQ(p.Segnalazione.Caption(), E("SEGNALAZIONE.4"));
    EXPECT_TRUE(QFileInfo(P("nuova")).isDir());
    EXPECT_TRUE(p.Enabled());
}

TEST_F(Esportazione, TargetBoxRefusesDotsAndCommas) {
    EsportaReport& p = Apro();
    for (int16_t k : {int16_t('.'), int16_t(',')}) {
        int16_t t = k;
        p.DirEsporta.KeyPress(t);
        EXPECT_EQ(t, 0);
    }
    int16_t a = 'a';
    p.DirEsporta.KeyPress(a);
    EXPECT_EQ(a, 'a');
    EXPECT_EQ(TestoConPercorso("Copia XXX in corso", "/r"), "Copia /r in corso");
    EXPECT_EQ(TestoConPercorso("copy xxx", "/r"), "copy /r ");
    EXPECT_EQ(TestoConPercorso("nothing", "/r"), "nothing");
}

}  // namespace
}  // namespace cadrix::test
