/*
 * Sets up and tears down the process-wide state a test runs on, around a temporary copy of the
 * data folder. The constructor resets that state, runs the installed registration, then redirects
 * the platform's version, paths, lock and date setter; the destructor takes the redirections back.
 * Reading and writing resolve names against the same folder.
 */
#include "support/base/ProgramFolder.h"

#include "support/base/LettureLingua.h"

#include "base/Edizione.h"
#include "base/Stato.h"
#include "base/AzzeroStato.h"
#include "platform/basic/Basic.h"
#include "platform/system/Files.h"
#include "platform/system/Program.h"
#include "platform/system/Testo1252.h"
#include "platform/system/VersionInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cadrix::test {

// A function-local static, so a static initializer in another source file can fill it before main,
// whatever the order of initialization.
std::function<void()>& RegistrazioneCartella() {
    static std::function<void()> registrazione;
    return registrazione;
}

ProgramFolder::ProgramFolder(const QString& versionComment) {
    EXPECT_TRUE(dir_.isValid());
    EXPECT_TRUE(system::CopyFolderTree(QStringLiteral(CADRIX_DATI_DIR), dir_.path()));
    AzzeroStato();
    if (RegistrazioneCartella()) RegistrazioneCartella()();

    system::VersionInfo v = system::BuiltInVersion();
    v.Comments = versionComment;
    v.LegalCopyright.clear();
    // The version has to be in place before ImpostoEdizione, which takes the edition from its
    // comment.
    system::SetVersionForTest(v);
    system::SetProgramFolderForTest(dir_.path());
    system::SetInstanceLockPathForTest(dir_.path() + QStringLiteral("/.instance.lock"));
    system::SetRegistryProgramFilesDirForTest(std::nullopt);
    // The lambda holds this, so the destructor has to remove the setter before datesSet_ goes.
    system::SetSystemDateSetterForTest([this](const QDate& d) {
        datesSet_.push_back(d);
        return false;
    });
    basic::SetDecimalSeparator('.');

    CartellaApplicazione = dir_.path();
    ImpostoEdizione();
    LinguaCorrente = QStringLiteral("ITALIANO");
    RegistroLettureLingua();
}

ProgramFolder::~ProgramFolder() {
    AzzeroStato();  // closes the databases before the folder goes
    system::ReleaseSingleInstance();
    system::SetInstanceLockPathForTest(QString());
    system::SetProgramFolderForTest(QString());
    system::SetSystemDateSetterForTest(nullptr);
    system::ResetRegistryForTest();
    system::ResetVersion();
    basic::SetDecimalSeparator(QChar());
    QDir::setCurrent(QDir::tempPath());  // the start-up may have entered the folder
}

QString ProgramFolder::path() const { return dir_.path(); }

QString ProgramFolder::file(const QString& name) const { return dir_.path() + '/' + name; }

QString ProgramFolder::read(const QString& name) const {
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Line by line as the program reads its text files: UTF-8 where valid, else Windows-1252.
    QStringList righe;
    for (const QByteArray& riga : f.readAll().split('\n')) {
        const QString utf8 = QString::fromUtf8(riga);
        // Invalid UTF-8 does not survive the round trip: a lone byte E8 decodes to U+FFFD, which
        // encodes back as three other bytes, so the line is read as Windows-1252 and gives è.
        // Deciding per line lets one file mix both.
        righe << (utf8.toUtf8() == riga ? utf8 : system::FromWindows1252(riga));
    }
    return righe.join('\n');
}

void ProgramFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString p = file(name);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace cadrix::test
