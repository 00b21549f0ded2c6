// A fresh program folder for each test.
//
//   TEST(Thing, Works) {
//       cadrix::test::ProgramFolder folder;          // default edition
//       ... CartellaApplicazione is folder.path(), a copy of dati/ ...
//   }
//   class MyTest : public cadrix::test::ProgramFolderTest {};   // same, as a fixture
//   cadrix::test::ProgramFolder qy(QStringLiteral("QY"));      // another edition
//
// The constructor makes a temporary folder, copies dati/ into it, resets the
// shared state of every subsystem (AzzeroStato), runs the registration the
// test binary installed (RegistrazioneCartella), points
// CartellaApplicazione and the platform's program folder at it, sets the
// edition from the given version comment (ImpostoEdizione) and the language
// to ITALIANO. The system date cannot be changed (SetSystemDate records the
// date and fails), there is no registry value, the single-instance lock lives
// in the folder and the decimal separator is ".". The destructor undoes the
// platform settings and deletes the folder.
#pragma once
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <vector>

namespace cadrix::test {

// What a fresh folder binds into the link's seams after the reset: set once
// by the binary's registration helper (support/link: the seams emptied and the
// modules of the tests' layer; support/app: the whole program's); empty below
// the link.
std::function<void()>& RegistrazioneCartella();

class ProgramFolder {
public:
    explicit ProgramFolder(const QString& versionComment = QString());
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path() const;                       // the program folder, no trailing "/"
    QString file(const QString& name) const;    // path() + "/" + name
    QString read(const QString& name) const;    // a file's text ("" when missing)
    void write(const QString& name, const QByteArray& bytes) const;

    // Dates that start-up tried to set as the system date.
    const std::vector<QDate>& datesSet() const { return datesSet_; }

private:
    QTemporaryDir dir_;
    std::vector<QDate> datesSet_;
};

class ProgramFolderTest : public ::testing::Test {
protected:
    ProgramFolder folder;
};

}  // namespace cadrix::test

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l) *os << " \"" << s.toStdString() << '"';
    *os << " }";
}
