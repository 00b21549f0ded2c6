// The copy of calibration files to removable media: only an ECU folder can
// be copied, the files land under the archive path at the destination, one
// question per file already there, and a failed copy keeps what came before.
#include "pages/archive/CreaDisco.h"
#include "pages/archive/Registrazione.h"
#include "pages/archive/Stato.h"
#include "pages/archive/BancoUtilita.h"
#include "pages/archive/PaginaUtilita.h"
#include "platform/forms/Treefolder.h"
#include "platform/system/Files.h"

#include <cerrno>
#include <cstring>

namespace cadrix::test {
namespace {

class CopiaDisco : public BancoUtilita {
protected:
    void SetUp() override {
        BancoUtilita::SetUp();
        Cartelle({"USER_MAPS/LPG/Fiat/Punto/ECU1", "USER_MAPS/CNG"});
        for (const char* f : {"A.FSR", "A.MSR", "B.FXR", "C.TXT"}) Scrivo(P("USER_MAPS/LPG/Fiat/Punto/ECU1/") + f, f);
        ASSERT_TRUE(chiavetta.isValid());
        forms::Treefolder::SetRootsSource([this] { return QStringList{chiavetta.path()}; });
    }
    void TearDown() override {
        forms::Treefolder::SetRootsSource(nullptr);
        BancoUtilita::TearDown();
    }
    CreaDisco& Apro() { return BancoUtilita::Apro<CreaDisco>(kFinestraCreaDisco); }
    void Clic(CreaDisco& p, const QString& percorso) {
        for (int32_t i = 1; i <= p.LMappe.Count(); ++i)
            if (p.LMappe.FullPath(i) == percorso) {
                p.LMappe_NodeClick(i);
                return;
            }
        ADD_FAILURE() << percorso.toStdString();
    }
    static void TuttiSelezionati(CreaDisco& p) {
        for (int32_t i = 0; i < p.ListaFile.ListCount(); ++i) p.ListaFile.SetSelected(i, true);
    }
    QString Arrivo(const char* nome) const { return chiavetta.filePath(QStringLiteral("USER_MAPS/LPG/Fiat/Punto/ECU1/") + nome); }
    static QString C(const char* chiave) { return T(kFinestraCreaDisco, chiave); }
    QTemporaryDir chiavetta;
};

TEST_F(CopiaDisco, OnlyAnEcuFolderEnablesSalva) {
    CreaDisco& p = Apro();
    EXPECT_FALSE(p.Salva.Enabled());
    for (const char* c : {"USER_MAPS", "USER_MAPS\\LPG", "USER_MAPS\\LPG\\Fiat", "USER_MAPS\\LPG\\Fiat\\Punto"}) {
        Clic(p, c);
        EXPECT_FALSE(p.Salva.Enabled()) << c;
        EXPECT_TRUE(CartellaSceltaDisco.isEmpty());
    }
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto\\ECU1");
    EXPECT_TRUE(p.Salva.Enabled());
    QStringList lista;
    for (int32_t i = 0; i < p.ListaFile.ListCount(); ++i) lista << p.ListaFile.List(i);
    EXPECT_EQ(lista, (QStringList{"A.FSR", "A.MSR", "B.FXR"}));
}

TEST_F(CopiaDisco, FilesLandUnderTheArchivePathWithOneQuestionPerExistingFile) {
    CreaDisco& p = Apro();
    // The browser offers the mounted medium; choosing a folder fills the destination.
    EXPECT_EQ(p.Treefolder1.Roots(), QStringList{chiavetta.path()});
    ASSERT_TRUE(p.Treefolder1.Choose(chiavetta.path()));
    EXPECT_EQ(p.Destinazione.Text(), chiavetta.path());
    p.Destinazione.SetText(chiavetta.path() + "/");  // one trailing separator goes
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto\\ECU1");
    box.testi.clear();
    p.Salva_Click();
    EXPECT_EQ(box.testi, QStringList{C("SEGNALAZIONE.1")});
    TuttiSelezionati(p);
    Scrivo(Arrivo("A.MSR"), "vecchio");
    box.risposte = {forms::vbNo};
    box.testi.clear();
    p.Salva_Click();
    EXPECT_EQ(box.testi, (QStringList{C("SEGNALAZIONE.6"), C("SEGNALAZIONE.2")}));
    EXPECT_EQ(Leggo(Arrivo("A.FSR")), "A.FSR");
    EXPECT_EQ(Leggo(Arrivo("A.MSR")), "vecchio");
    EXPECT_EQ(Leggo(Arrivo("B.FXR")), "B.FXR");
    // Every question answered No still reports the copy done.
    box.risposte = {forms::vbNo, forms::vbNo, forms::vbNo};
    box.testi.clear();
    p.Salva_Click();
    EXPECT_EQ(box.testi.size(), 4);
    EXPECT_EQ(box.testi.last(), C("SEGNALAZIONE.2"));
    EXPECT_TRUE(p.Enabled());
    EXPECT_TRUE(p.Segnalazione.Caption().isEmpty());
}

// The stick's folders and a file spelt in another case: the file is asked
// about and replaced in place; a stick that drops the file time is said.
TEST_F(CopiaDisco, AFileInAnotherCaseIsReplacedInPlaceAndATimeNotKeptIsSaid) {
    const QString cartella = chiavetta.filePath("user_maps/lpg/FIAT/punto/ecu1");
    Scrivo(cartella + "/a.msr", "vecchio");
    for (const char* f : {"A.FSR", "A.MSR", "B.FXR"}) {
        QFile x(P("USER_MAPS/LPG/Fiat/Punto/ECU1/") + f);
        ASSERT_TRUE(x.open(QIODevice::ReadWrite));
        ASSERT_TRUE(x.setFileTime(QDateTime(QDate(2020, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
    }
    CreaDisco& p = Apro();
    p.Destinazione.SetText(chiavetta.path());
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto\\ECU1");
    TuttiSelezionati(p);
    box.risposte = {forms::vbYes};
    box.testi.clear();
    system::SimulateTimeNotKept(true);
    p.Salva_Click();
    system::SimulateTimeNotKept(false);
    EXPECT_EQ(box.testi, (QStringList{C("SEGNALAZIONE.6"), C("SEGNALAZIONE.2") + ' ' + TestoOraNonTenuta({"A.FSR", "A.MSR", "B.FXR"})}));
    EXPECT_EQ(Leggo(cartella + "/a.msr"), "A.MSR");
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase), (QStringList{"A.FSR", "a.msr", "B.FXR"}));
    EXPECT_EQ(QDir(chiavetta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"user_maps"});
}

TEST_F(CopiaDisco, AFailedCopyStopsThereKeepsTheFilesBeforeAndNamesTheFileAndWhy) {
    CreaDisco& p = Apro();
    p.Destinazione.SetText(chiavetta.path());
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto\\ECU1");
    TuttiSelezionati(p);
    Scrivo(Arrivo("A.MSR"), "vecchio");
    const QString arrivo = chiavetta.filePath(QStringLiteral("USER_MAPS/LPG/Fiat/Punto/ECU1"));
    // The medium refuses the second file (its part cannot be written).
    ASSERT_TRUE(QDir().mkpath(Arrivo("A.MSR.PART")));
    box.testi.clear();
    p.Salva_Click();
    EXPECT_EQ(box.testi.last(), C("SEGNALAZIONE.7").arg("A.MSR", arrivo, QString::fromLocal8Bit(std::strerror(EEXIST))));
    EXPECT_EQ(Leggo(Arrivo("A.FSR")), "A.FSR");
    EXPECT_EQ(Leggo(Arrivo("A.MSR")), "vecchio");
    EXPECT_FALSE(Esiste(Arrivo("B.FXR")));
    EXPECT_TRUE(p.Enabled());
    QDir(Arrivo("A.MSR.PART")).removeRecursively();
    // A name the medium cannot hold (with the copy's own suffix, past 255
    // bytes): named with the system's reason, not as a full medium.
    const QString lungo = QString(248, 'L') + QStringLiteral(".FSR");
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/ECU1/") + lungo, "L");
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto\\ECU1");
    for (int32_t i = 0; i < p.ListaFile.ListCount(); ++i) p.ListaFile.SetSelected(i, p.ListaFile.List(i) == lungo);
    box.testi.clear();
    p.Salva_Click();
    EXPECT_EQ(box.testi, QStringList{C("SEGNALAZIONE.7").arg(lungo, arrivo, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)))});
    EXPECT_FALSE(Esiste(chiavetta.filePath(QStringLiteral("USER_MAPS/LPG/Fiat/Punto/ECU1/")) + lungo));
    // A destination whose folders cannot be made.
    Scrivo(chiavetta.filePath("FILE"));
    p.Destinazione.SetText(chiavetta.filePath("FILE"));
    box.testi.clear();
    p.Salva_Click();
    EXPECT_EQ(box.testi, QStringList{C("SEGNALAZIONE.8").arg(chiavetta.filePath("FILE") + "/USER_MAPS/LPG/Fiat/Punto/ECU1",
                                                             QString::fromLocal8Bit(std::strerror(ENOTDIR)))});
    // The program folder itself: the copy would land on its own files.
    p.Destinazione.SetText(folder.path());
    box.testi.clear();
    p.Salva_Click();
    EXPECT_EQ(box.testi, QStringList{C("SEGNALAZIONE.9")});
    EXPECT_EQ(Leggo(P("USER_MAPS/LPG/Fiat/Punto/ECU1/A.FSR")), "A.FSR");
}

TEST_F(CopiaDisco, EmptyDestinationOrEmptyFolderAndTheKitBrxTree) {
    CreaDisco& p = Apro();
    Clic(p, "USER_MAPS\\CNG");
    box.testi.clear();
    p.Salva_Click();
    EXPECT_EQ(box.testi, QStringList{C("SEGNALAZIONE.0")});
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto\\ECU1");
    TuttiSelezionati(p);
    p.Destinazione.SetText("   ");
    box.testi.clear();
    p.Salva_Click();
    EXPECT_TRUE(box.testi.isEmpty());
    p.Esci_Click();
    Giro();
    FlagEdizione.EdizioneKitBRX = true;
    CreaDisco& q = Apro();
    for (int32_t i = 1; i <= q.LMappe.Count(); ++i) EXPECT_NE(q.LMappe.Text(i), "CNG");
}

}  // namespace
}  // namespace cadrix::test
