// The wiring-diagram page, opened by its registered name: the tree by
// edition, a diagram opened through the recording opener with its path as
// the one argument, the reader of the settings, and a removed file.
#include "pages/archive/Registrazione.h"
#include "pages/archive/SchemiEl.h"
#include "pages/archive/BancoUtilita.h"
#include "pages/archive/Stato.h"
#include "base/Ini.h"
#include "platform/forms/Opener.h"

#include <chrono>
#include <thread>

namespace cadrix::test {
namespace {

class Schemi : public BancoUtilita {
protected:
    SchemiEl& Apro() { return BancoUtilita::Apro<SchemiEl>(kFinestraSchemiEl); }
    void Clic(SchemiEl& p, const QString& percorso) {
        for (int32_t i = 1; i <= p.LMappe.Count(); ++i)
            if (p.LMappe.FullPath(i) == percorso) {
                p.LMappe_NodeClick(i);
                return;
            }
        ADD_FAILURE() << percorso.toStdString();
    }
    void Scelgo(SchemiEl& p, const char* nome) {
        for (int32_t i = 0; i < p.ListaSchemi.ListCount(); ++i)
            if (p.ListaSchemi.List(i) == QLatin1String(nome)) {
                p.ListaSchemi.SetListIndex(i);
                p.ListaSchemi_DblClick();
                return;
            }
        ADD_FAILURE() << nome;
    }
    QString M(const QString& r) const { return P(CartellaMappe + '/' + r); }
    forms::RecordingOpener apri;
};

TEST_F(Schemi, TheTreeByEditionAndADiagramInTheViewer) {
    Scrivo(M("CNG/Fiat/Punto/SCHEMA.pdf"), "%PDF");
    Scrivo(M("LPG/Opel/S2.pdf"));
    Scrivo(P("RADICE.pdf"));
    SchemiEl& p = Apro();
    for (int32_t i = 1; i <= p.LMappe.Count(); ++i) EXPECT_NE(p.LMappe.Text(i), "LPG");
    // A folder with sub-folders lists the program folder's diagrams, and cannot open them.
    Clic(p, CartellaMappe + "\\CNG\\Fiat");
    Scelgo(p, "RADICE.pdf");
    p.Visualizza_Click();
    EXPECT_TRUE(apri.tried.empty());
    Clic(p, CartellaMappe + "\\CNG\\Fiat\\Punto");
    EXPECT_TRUE(p.NomeSchema.Caption().isEmpty());
    Scelgo(p, "SCHEMA.pdf");
    p.Visualizza_Click();
    ASSERT_EQ(apri.opened.size(), 1u);
    EXPECT_TRUE(apri.opened[0].program.isEmpty());
    EXPECT_EQ(apri.opened[0].argument, M("CNG/Fiat/Punto/SCHEMA.pdf"));
    p.Esci_Click();
    Giro();
    FlagEdizione.EdizioneNRK = true;
    SchemiEl& q = Apro();
    bool lpg = false;
    for (int32_t i = 1; i <= q.LMappe.Count(); ++i) lpg |= q.LMappe.Text(i) == "LPG";
    EXPECT_TRUE(lpg);
}

TEST_F(Schemi, TheReaderOfTheSettingsGetsThePathAsItsOneArgument) {
    Scrivo(M("CNG/Fiat/S 1;x.pdf"));
    Scrivo(P("lettore/AcroRd32.exe"));
    ScrivoIni(IniImpostazioni(), "ACROBAT", "Directory", " " + P("lettore") + " ");
    SchemiEl& p = Apro();
    Clic(p, CartellaMappe + "\\CNG\\Fiat");
    Scelgo(p, "S 1;x.pdf");
    p.Visualizza_Click();
    ASSERT_EQ(apri.opened.size(), 1u);
    EXPECT_EQ(apri.opened[0].program, P("lettore/AcroRd32.exe"));
    EXPECT_EQ(apri.opened[0].argument, M("CNG/Fiat/S 1;x.pdf"));
    EXPECT_EQ(LeggoIni(IniImpostazioni(), "ACROBAT", "Directory", ""), P("lettore"));
    // A reader that does not start: the desktop's viewer.
    apri.programStarts = false;
    p.Visualizza_Click();
    ASSERT_EQ(apri.opened.size(), 2u);
    EXPECT_TRUE(apri.opened[1].program.isEmpty());
    // Neither: a beep and our message.
    apri.viewerOpens = false;
    const int64_t beep = forms::BeepCount();
    p.Visualizza_Click();
    EXPECT_EQ(forms::BeepCount(), beep + 1);
    EXPECT_EQ(p.Segnalazione1.Caption(), T(kFinestraSchemiEl, "NESSUN_LETTORE"));
}

TEST_F(Schemi, ARemovedOrOutsideDiagramBeepsAndOpensNothing) {
    Scrivo(M("CNG/Fiat/S.pdf"));
    Scrivo(P("FUORI.pdf"));
    SchemiEl& p = Apro();
    Clic(p, CartellaMappe + "\\CNG\\Fiat");
    Scelgo(p, "S.pdf");
    ASSERT_TRUE(QFile::remove(M("CNG/Fiat/S.pdf")));
    const int64_t beep = forms::BeepCount();
    p.Visualizza_Click();
    EXPECT_EQ(forms::BeepCount(), beep + 1);
    EXPECT_EQ(p.Segnalazione1.Caption(), T(kFinestraSchemiEl, "SEGNALAZIONE1.1"));
    // A link out of the maps folder is no diagram.
    ASSERT_TRUE(QFile::link(P("FUORI.pdf"), M("CNG/Fiat/S.pdf")));
    p.Visualizza_Click();
    EXPECT_EQ(forms::BeepCount(), beep + 2);
    EXPECT_TRUE(apri.tried.empty());
}

// Run by hand on a display (CADRIX_VIEWER_TEST=1, QT_QPA_PLATFORM=xcb): the
// sample diagram opens in the desktop's real viewer.
class SchemiAVideo : public BancoUtilita {};

TEST_F(SchemiAVideo, TheSampleDiagramInTheDesktopViewer) {
    if (qEnvironmentVariableIsEmpty("CADRIX_VIEWER_TEST")) GTEST_SKIP() << "needs a display and a PDF viewer";
    const QString cartella = CartellaMappe + "/CNG/BETAMOTOR/MODELLO2";
    ASSERT_TRUE(QDir().mkpath(P(cartella)));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CADRIX_DATI_DIR "/ESEMPI/SCHEMI/SCHEMA_MODELLO2.PDF"),
                            P(cartella + "/SCHEMA_MODELLO2.PDF")));
    SchemiEl& p = Apro<SchemiEl>(kFinestraSchemiEl);
    for (int32_t i = 1; i <= p.LMappe.Count(); ++i)
        if (p.LMappe.FullPath(i) == CartellaMappe + "\\CNG\\BETAMOTOR\\MODELLO2") p.LMappe_NodeClick(i);
    ASSERT_EQ(p.ListaSchemi.ListCount(), 1);
    p.ListaSchemi.SetListIndex(0);
    p.ListaSchemi_DblClick();
    const int64_t beep = forms::BeepCount();
    p.Visualizza_Click();
    EXPECT_EQ(forms::BeepCount(), beep);
    EXPECT_TRUE(p.Segnalazione1.Caption().isEmpty());
    // The viewer starts on its own: the folder stays until it has read the file.
    std::this_thread::sleep_for(std::chrono::seconds(5));
}

}  // namespace
}  // namespace cadrix::test
