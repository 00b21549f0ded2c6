/*
 * Exercises the file, folder and window helpers on a real temporary tree and on real forms. The
 * paths often differ in case or separator from what is on disk, since the helpers must find names
 * without regard to either. Each test builds the files it needs first, and later steps often rely
 * on what earlier ones left.
 */
#include "base/File.h"
#include "platform/forms/Form.h"

#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace cadrix;

namespace {

class File : public test::ProgramFolderTest {};

}  // namespace

// The file is stored in mixed case and asked for in other cases. The second argument decides
// whether a folder counts as found, and a path ending in a separator asks whether the folder holds
// something.
TEST_F(File, ExistenceOfFilesAndFolders) {
    folder.write("SENSORI/SensoriQY.mdb", "x");
    const QString p = folder.path();
    const struct {
        QString path;
        int16_t attributes;
        bool exists;
    } cases[] = {
        {p + "/SENSORI/SENSORIQY.MDB", kSoloFile, true},
        {p + "\\sensori\\sensoriqy.mdb", kSoloFile, true},
        {p + "/SENSORI", kSoloFile, false},       // a folder is no file
        {p + "/SENSORI", kFileECartelle, true},
        {p + "/SENSORI/SENSORIQY.MDB", kFileECartelle, true},
        {p + "/SENSORI/*.MDB", kSoloFile, true},
        {p + "/SENSORI/*.TXT", kSoloFile, false},
        {p + "/SENSORI/Sensori??.MDB", kSoloFile, true},
        {p + "/SENSORI/", kSoloFile, true},       // anything inside
        {p + "/SENSORI/", kFileECartelle, true},
        {p + "/NONE.TXT", kSoloFile, false},
        {p + "/NONE/X.TXT", kSoloFile, false},
        {"/no/such/drive/x", kFileECartelle, false},
        {"", kFileECartelle, false},
    };
    for (const auto& c : cases) EXPECT_EQ(VerificoEsistenzaFile(c.path, c.attributes), c.exists) << c.path.toStdString();
    // The result is the bare name with its case on disk, not the case of the pattern.
    EXPECT_EQ(ElencoFile(p + "/sensori/*.mdb"), QStringList{"SensoriQY.mdb"});
}

TEST_F(File, MakingPathsLevelByLevel) {
    const QString p = folder.path();
    // Each level closed by a separator is created, so the last separator decides how deep the path
    // goes.
    EXPECT_TRUE(CreoPercorso(p + "/A/B/"));
    EXPECT_TRUE(QFileInfo(p + "/A/B").isDir());
    EXPECT_TRUE(CreoPercorso(p + "/A/B/"));  // every level exists
    EXPECT_TRUE(CreoPercorso(p + "\\a\\b\\C\\"));  // found without regard to case
    EXPECT_TRUE(QFileInfo(p + "/A/B/C").isDir());
    // Shows that "a" was matched to the existing A instead of being made beside it. This check
    // needs a file system that tells case apart.
    EXPECT_FALSE(QFileInfo::exists(p + "/a"));
    EXPECT_TRUE(CreoPercorso(p + "/X/Y"));  // no trailing separator: only X
    EXPECT_TRUE(QFileInfo(p + "/X").isDir());
    EXPECT_FALSE(QFileInfo::exists(p + "/X/Y"));
    EXPECT_TRUE(CreoPercorso("C:\\"));  // three characters or fewer
    folder.write("F", "a file in the way");
    // F is a file, so no folder can be made under it and the call reports failure.
    EXPECT_FALSE(CreoPercorso(p + "/F/G/H/"));
}

TEST_F(File, DeletingAndCopyingFolders) {
    const QString p = folder.path();
    QDir().mkpath(p + "/EMPTY");
    EXPECT_TRUE(CancelloCartella(p + "/EMPTY"));
    folder.write("FULL/sub/a.txt", "a");
    // The copy has to come before the deletion below, which removes its source with everything
    // inside.
    EXPECT_TRUE(CopioCartella(p + "/FULL", p + "/COPY"));
    EXPECT_EQ(folder.read("COPY/sub/a.txt"), "a");
    EXPECT_TRUE(CancelloCartella(p + "/full"));
    EXPECT_FALSE(QFileInfo::exists(p + "/FULL"));
    EXPECT_FALSE(CancelloCartella(p + "/NONE"));
    EXPECT_FALSE(CopioCartella(p + "/NONE", p + "/COPY2"));

    folder.write("RO.TXT", "x");
    // Leaves the owner read permission only, so the write bit checked below can come only from
    // TolgoSolaLettura.
    QFile::setPermissions(folder.file("RO.TXT"), QFile::ReadOwner);
    TolgoSolaLettura(folder.file("ro.txt"));
    EXPECT_TRUE(QFile::permissions(folder.file("RO.TXT")) & QFile::WriteOwner);
    TolgoSolaLettura(folder.file("NONE.TXT"));  // nothing, no error
}

TEST_F(File, ClosingAWindowByName) {
    // Two names that differ only in case, so a search by name matches both and the order of
    // loading decides which one is closed.
    forms::Form first("OutAgganci");
    forms::Form second("OUTAGGANCI");
    forms::Form other("MsgBox1");
    forms::Load(first);
    forms::Load(second);
    forms::Load(other);
    // A window that is not loaded counts as closed, so the answer is true.
    EXPECT_TRUE(ChiudoFinestraPerNome("NOTLOADED"));
    EXPECT_TRUE(ChiudoFinestraPerNome("OUTAGGANCI"));
    EXPECT_EQ(forms::FindForm("OutAgganci"), &second);  // only the first one went
    // A nonzero cancel keeps the window open, and the helper must report that as false. The
    // handler is removed afterwards, or the next attempt would be refused as well.
    other.QueryUnload = [](int16_t& cancel, int16_t) { cancel = 1; };
    EXPECT_FALSE(ChiudoFinestraPerNome("MSGBOX1"));
    other.QueryUnload = nullptr;
    EXPECT_TRUE(ChiudoFinestraPerNome("MSGBOX1"));
    // Still loaded, because the call by name closed only the first match; it is unloaded before
    // the local form goes out of scope.
    forms::Unload(second);
}
