/*
 * Runs the program's start, Main(), inside a scratch program folder and checks what it returns,
 * what it writes to the folder, which boxes it shows and how it leaves the global state. A test
 * first sets the version record, from which the start takes its edition and the date of its clock
 * check, then the files it should find, and only then calls Main(). Time is the program clock,
 * moved by hand, so waits are measured without being waited for. Where a test starts more than
 * once, RilascioMDISeqF takes the main window down in between, and AzzeroAvvisi lets a notice
 * already given appear again.
 */
#include "app/Registrazione.h"
#include "link/Servizi.h"
#include "app/Avvio.h"

#include "base/Avvisi.h"
#include "base/Edizione.h"
#include "base/Impostazioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "shell/StatoGlobale.h"
#include "base/TabellaCanali.h"
#include "calibration/Stato.h"
#include "pages/tuning/ModelloCommutazione.h"
#include "pages/programming/Stato.h"
#include "replies/Stato.h"
#include "shell/MDISeqF.h"
#include "shell/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Program.h"
#include "platform/system/RecordFile.h"
#include "platform/system/Testo1252.h"
#include "platform/system/VersionInfo.h"
#include "support/app/Banco.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

using namespace cadrix;

namespace {

class Avvio : public test::BancoFinestra {
protected:
    void SetUp() override { clock::SetAutoAdvance(1000); }  // waits end at once

    // Changes only the two fields the start reads its choices from and keeps the rest of the
    // current version record. The comment picks the edition: "QY" makes the start use
    // QY_Init1.INI, an empty one CADRIXVLK.INI. Without a legal text there is no date, so the
    // clock check is not asked. It has to run before Main().
    void version(const QString& comment, const QString& legal = QString()) {
        system::VersionInfo v = system::Version();
        v.Comments = comment;
        v.LegalCopyright = legal;
        system::SetVersionForTest(v);
    }
    // Files that a completed start deletes, so their fate tells how far Main() got.
    void leaveLastRun() {
        for (const char* f : {"MESSAGGI.TXT", "CDXMAPPA.TMP", "cdxdiagnosi.tmp"}) folder.write(f, "old");
    }
    // True only while all three are still there, so it proves that nothing was deleted. A false
    // result would not prove that all are gone, which is why EmptyFolderStart looks at them one by
    // one.
    bool lastRunLeft() const {
        return QFileInfo::exists(folder.file("MESSAGGI.TXT")) && QFileInfo::exists(folder.file("CDXMAPPA.TMP")) &&
               QFileInfo::exists(folder.file("cdxdiagnosi.tmp"));
    }
    bool isDir(const QString& name) const { return QFileInfo(folder.file(name)).isDir(); }
    // The messages that `fai` shows.
    static QStringList messaggi(const std::function<void()>& fai) {
        QStringList detti;
        // The seam holds a reference to the local list, so it has to be removed before the
        // function returns. A failed ASSERT inside `fai` leaves only that lambda, and the removal
        // below still runs.
        forms::SetMsgBoxSeam([&](const QString& testo, int32_t, const QString&) {
            detti << testo;
            return forms::vbOK;
        });
        fai();
        forms::SetMsgBoxSeam(nullptr);
        return detti;
    }
};

}  // namespace

TEST_F(Avvio, EmptyFolderStart) {
    version("");
    leaveLastRun();
    // Emptied, like the values below that are set off their defaults, so that the checks after
    // Main() show its own work and not what was there before.
    CartellaApplicazione.clear();
    CodiceAtteso = 123;
    // What a start does not set itself starts fresh as well.
    CaratteristicheCentralina.Dis_Delete = -1;
    BlocchiProgrammazione[5] = 1;
    NomeProdottoCentralina = "Prodotto";
    FileDaProgrammare = "a.s19";

    // No wait in this edition: under a second on the program clock, whose
    // waits are the only ones the start-up has (real time follows the load).
    const QDateTime prima = clock::Now();
    // Auto-advance moves the fake clock whenever the program waits, so a one-second splash page
    // would show here as 1000 ms or more, however fast the test itself runs.
    ASSERT_TRUE(Main());
    EXPECT_LT(prima.msecsTo(clock::Now()), 1000);

    EXPECT_EQ(CartellaApplicazione, folder.path());
    EXPECT_EQ(LinguaCorrente, "ENGLISH");
    for (const char* d : {"KPZ_MAPS/CNG", "KPZ_MAPS/LPG", "USER_MAPS/CNG", "USER_MAPS/LPG"})
        EXPECT_TRUE(isDir(d)) << d;
    EXPECT_FALSE(QFileInfo::exists(folder.file("MESSAGGI.TXT")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("CDXMAPPA.TMP")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("cdxdiagnosi.tmp")));

    const QString settings = folder.read("CADRIXVLK.INI");
    EXPECT_TRUE(settings.startsWith("[GRAFICI]\r\nNGrafici=2\r\n"));
    // Each '=' stands for one key: the 4 are the last-save keys checked next, the 21 are those of
    // the sections before them. A new default key changes this count.
    EXPECT_EQ(settings.count('='), 21 + 4);
    EXPECT_TRUE(settings.endsWith("[ULTIMI_PERCORSI]\r\nSALVAONLINE=\r\nSALVAFILEONLINE=\r\n"
                                  "SALVAOFFLINE=\r\nSALVAFILEOFFLINE=\r\n"));
    EXPECT_TRUE(folder.read("PARAM5B.INI").startsWith("[5_BAUD]\r\nCode_adresse=91\r\n"));
    EXPECT_EQ(folder.read("PARAM5B.INI").count('='), 14);
    // The link parameters are also in memory after a first start, not only in the file just
    // created.
    EXPECT_EQ(ParametriCollegamento.Distanza_TP, 500);

    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(ErroriMemorizzati, -1);
    EXPECT_FALSE(CollegamentoAttivo);
    EXPECT_EQ(CaratteristicheCentralina.Dis_Delete, 0);
    EXPECT_EQ(BlocchiProgrammazione, kBlocchiProgrammazioneBase);
    EXPECT_TRUE(NomeProdottoCentralina.isEmpty());
    EXPECT_TRUE(FileDaProgrammare.isEmpty());
    // The colour is packed with its first component in the lowest byte: 146 + 52736 + 15400960 =
    // 15453842.
    EXPECT_EQ(ColoreSfondo, 146 + 256 * 206 + 65536 * 235);
    EXPECT_TRUE(folder.datesSet().empty());
    // An ASSERT, because the next line uses the pointer.
    ASSERT_NE(FinestraMDISeqF, nullptr);  // the main window is up
    EXPECT_TRUE(FinestraMDISeqF->Loaded());
}

// A settings file that exists is not filled up with the defaults: no [GRAFICI] section appears and
// PORTA stays. Only the last-save section is touched, its two old values emptied and the two keys
// it lacks added after them.
TEST_F(Avvio, ExistingSettingsAreKeptButLastSaveFoldersEmptied) {
    version("QY");
    folder.write("QY_Init1.INI", "[SERIALE]\r\nPORTA=COM7\r\n[ULTIMI_PERCORSI]\r\nSALVAONLINE=C:\\MAPPE\r\n"
                                 "SALVAFILEONLINE=X.FSR\r\n");
    // One of the map folders is there already with a file in it. The start has to create the
    // missing CNG folder beside it and leave the content of LPG alone.
    folder.write("QY_MAPS/LPG/keep.txt", "kept");
    ASSERT_TRUE(Main());
    EXPECT_EQ(folder.read("QY_Init1.INI"),
              "[SERIALE]\r\nPORTA=COM7\r\n[ULTIMI_PERCORSI]\r\nSALVAONLINE=\r\nSALVAFILEONLINE=\r\n"
              "SALVAOFFLINE=\r\nSALVAFILEOFFLINE=\r\n");
    EXPECT_TRUE(isDir("QY_MAPS/CNG"));
    EXPECT_EQ(folder.read("QY_MAPS/LPG/keep.txt"), "kept");
    EXPECT_EQ(LinguaCorrente, "ENGLISH");  // its file exists: no fall-back
    EXPECT_EQ(ColoreSfondo, 232 + 256 * 232 + 65536 * 232);
}

TEST_F(Avvio, DecimalSeparatorOfTheLocale) {
    version("");
    basic::SetDecimalSeparator(',');
    ASSERT_TRUE(Main());
    // 44 is the character code of the comma, and 46 below that of the point. The second check
    // calls the calculation directly, so it follows the separator of that moment without another
    // start.
    EXPECT_EQ(SeparatoreDecimale, 44);
    basic::SetDecimalSeparator('.');
    EXPECT_EQ(CalcoloSeparatoreDecimale(), 46);
}

// The legal text is read as day/month/year, and the calendar is asked for while the clock is not
// yet past midnight of that day. At 00:00:00 of 15/12/2026 it is still shown, one second later no
// more. A text that gives no real date, such as 31/02/2030, switches the check off, even with the
// clock set to the year 2000.
TEST_F(Avvio, ClockCheck) {
    const struct {
        const char* legal;
        QDateTime now;
        bool shown;
    } cases[] = {
        {"15/12/2026", QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)), true},
        {"15/12/2026", QDateTime(QDate(2026, 12, 15), QTime(0, 0)), true},  // its midnight is not later
        {"15/12/2026", QDateTime(QDate(2026, 12, 15), QTime(0, 0, 1)), false},
        {"15/12/2026", QDateTime(QDate(2027, 1, 1), QTime(12, 0)), false},
        {"1/2/2030", QDateTime(QDate(2026, 12, 15), QTime(12, 0)), true},
        {"(c) Cadrix", QDateTime(QDate(2000, 1, 1), QTime(12, 0)), false},  // not a date
        {"31/02/2030", QDateTime(QDate(2000, 1, 1), QTime(12, 0)), false},
        {"", QDateTime(QDate(2000, 1, 1), QTime(12, 0)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legal);
        version("", QString::fromUtf8(c.legal));
        clock::UseFake(c.now);
        clock::SetAutoAdvance(1000);
        std::vector<QDate> asked;
        // Stands in for the calendar page: it notes the date it is given and answers 1, with which
        // the start goes on.
        Servizi().MostroCalendario = [&](const QDate& d) {
            asked.push_back(d);
            return int16_t{1};
        };
        ASSERT_TRUE(Main());
        EXPECT_EQ(asked.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            // The page receives the date of the legal text, not that of the clock.
            EXPECT_EQ(asked[0], QDate::fromString(QString::fromUtf8(c.legal), "d/M/yyyy"));
        }
    }
}

TEST_F(Avvio, CancelledClockCheckEndsBeforeAnythingIsPrepared) {
    version("", "15/12/2026");
    clock::UseFake(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    leaveLastRun();
    // The answer 3 is the one that ends the start. The check comes before the folders, the
    // settings file and the clean-up, so the folder must look as if the program had not been
    // started.
    Servizi().MostroCalendario = [](const QDate&) { return int16_t{3}; };
    EXPECT_FALSE(Main());
    EXPECT_FALSE(isDir("USER_MAPS"));
    EXPECT_FALSE(QFileInfo::exists(folder.file("CADRIXVLK.INI")));
    EXPECT_TRUE(lastRunLeft());

    // The same process starts again, so the cancelled start must leave nothing behind that stops
    // the next one.
    Servizi().MostroCalendario = [](const QDate&) { return int16_t{5}; };  // closed otherwise: goes on
    EXPECT_TRUE(Main());
    EXPECT_TRUE(isDir("USER_MAPS/LPG"));
}

TEST_F(Avvio, SecondInstanceSaysSoAndEndsAtOnce) {
    version("");
    leaveLastRun();
    folder.write("CADRIXVLK.INI", "[IMPOSTAZIONI]\r\nLingua=ITALIANO\r\n");
    QLockFile other(folder.file(".instance.lock"));
    // Plays the first instance by holding the lock file of the folder. With a timeout of 0 it does
    // not wait, and the lock lasts until `other` goes out of scope at the end of the test.
    ASSERT_TRUE(other.tryLock(0));
    CartellaApplicazione.clear();
    LinguaCorrente.clear();
    QStringList detti;
    int32_t stile = 0;
    // A seam of its own, since messaggi() keeps only the texts and here the style counts too.
    forms::SetMsgBoxSeam([&](const QString& testo, int32_t s, const QString&) {
        detti << testo;
        stile = s;
        return forms::vbOK;
    });
    EXPECT_FALSE(Main());
    forms::SetMsgBoxSeam(nullptr);
    // In front of the first instance's windows.
    EXPECT_EQ(stile, forms::vbOKOnly | forms::vbExclamation | forms::vbMsgBoxSetForeground);
    // In the language of the settings.
    ASSERT_EQ(detti.size(), 1);
    EXPECT_EQ(detti[0], QString::fromUtf8("Il programma \xC3\xA8 gi\xC3\xA0 in esecuzione."));
    // The box takes its language from the settings file, but the start ends before it sets the
    // global folder and language, which therefore stay empty.
    EXPECT_TRUE(CartellaApplicazione.isEmpty());
    EXPECT_TRUE(LinguaCorrente.isEmpty());
    EXPECT_TRUE(lastRunLeft());
    EXPECT_FALSE(isDir("USER_MAPS"));
}

// A settings write cut short leaves its temporary file beside the INI file:
// the next start removes it and nothing else.
TEST_F(Avvio, TemporaryFilesOfCutSettingsWritesAreRemoved) {
    version("");
    // A leftover is recognised by ".INI", in either case, followed by a point and exactly six
    // letters or digits. The names in the second list each miss this in one way: three characters,
    // a .TXT before the suffix, seven characters, no suffix at all.
    const char* const via[] = {"CADRIXVLK.INI.a1B2c3", "PARAM5B.ini.ZZ9yy8", "ALTRO.INI.000000"};
    const char* const restano[] = {"NOTE.INI.bak", "NOTE.TXT.a1B2c3", "DATI.INI.a1B2c3d", "VECCHIO.INI"};
    for (const char* f : via) folder.write(f, "[SERIALE]\r\nPOR");
    for (const char* f : restano) folder.write(f, "kept");
    ASSERT_TRUE(Main());
    for (const char* f : via) EXPECT_FALSE(QFileInfo::exists(folder.file(f))) << f;
    for (const char* f : restano) EXPECT_EQ(folder.read(f), "kept") << f;
    // The cut text in the leftover is not taken over: the settings file is made anew from the
    // defaults.
    EXPECT_TRUE(folder.read("CADRIXVLK.INI").startsWith("[GRAFICI]\r\n"));
}

TEST_F(Avvio, LanguageFileProblemsAreSaidOnce) {
    version("");
    // The language of the settings has no file: another is used, and said so.
    folder.write("CADRIXVLK.INI", "[IMPOSTAZIONI]\r\nLingua=FRANCAIS\r\n");
    QStringList detti = messaggi([] { ASSERT_TRUE(Main()); });
    EXPECT_EQ(LinguaCorrente, "ENGLISH");
    ASSERT_EQ(detti.size(), 1);
    EXPECT_EQ(detti[0], TestoAvviso(Avviso::LinguaMancante, folder.file("FRANCAIS.LSR"), "ENGLISH"));
    RilascioMDISeqF();

    // A language file without its texts (damaged): said in our English.
    folder.write("CADRIXVLK.INI", "[IMPOSTAZIONI]\r\nLingua=ITALIANO\r\n");
    // The length is given because the data begins with a zero byte; without it the array would end
    // there and the file would be empty. It counts the two control bytes and the seven letters.
    folder.write("ITALIANO.LSR", QByteArray("\0\x13garbage", 9));
    detti = messaggi([] { ASSERT_TRUE(Main()); });
    // A file that exists but cannot be read does not change the language: ITALIANO stays the
    // current one, and only the text of the box is English.
    EXPECT_EQ(LinguaCorrente, "ITALIANO");
    ASSERT_EQ(detti.size(), 1);
    EXPECT_TRUE(detti[0].startsWith("The language file " + folder.file("ITALIANO.LSR") + " cannot be read ("))
        << qPrintable(detti[0]);
    RilascioMDISeqF();

    // No language file at all.
    AzzeroAvvisi();
    // The settings still ask for ITALIANO. With no ENGLISH file to fall back on, the box names the
    // file that was asked for.
    for (const char* l : {"ITALIANO", "ENGLISH", "ESPANOL"}) QFile::remove(folder.file(QString(l) + ".LSR"));
    detti = messaggi([] { ASSERT_TRUE(Main()); });
    ASSERT_EQ(detti.size(), 1);
    EXPECT_TRUE(detti[0].startsWith("The language file " + folder.file("ITALIANO.LSR") + " cannot be read ("))
        << qPrintable(detti[0]);
}

namespace {

// Writes the mark FF FE and then each 16-bit unit low byte first: 'A' (0041) becomes 41 00. A
// character outside the basic plane goes as its two surrogate units.
QByteArray utf16(const QString& s) {
    QByteArray b("\xFF\xFE", 2);
    for (const QChar c : s) b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return b;
}

}  // namespace

// The settings file and the language file saved as UTF-16 LE by a Windows
// editor: both read, no box, and what the start writes goes in UTF-16 with
// CR LF. A language file in UTF-16 BE, which is not read, is named in the box.
TEST_F(Avvio, Utf16SettingsAndLanguageFilesAreReadAndStayUtf16) {
    version("QY");
    const QString impostazioni = QString::fromUtf8("[IMPOSTAZIONI]\r\nLingua=ESPANOL\r\n[SERIALE]\r\nPORTA=COM7\r\n"
                                                   "[ULTIMI_PERCORSI]\r\nSALVAONLINE=C:\\MAPPE\r\nSALVAFILEONLINE=X.FSR\r\n");
    folder.write("QY_Init1.INI", utf16(impostazioni));
    QFile lsr(folder.file("ESPANOL.LSR"));
    ASSERT_TRUE(lsr.open(QIODevice::ReadOnly));
    // The language file is turned from Windows-1252 into text and written back in the other
    // encoding, so the texts to expect come from the file itself.
    const QString lingua = system::FromWindows1252(lsr.readAll());
    lsr.close();
    folder.write("ESPANOL.LSR", utf16(lingua));
    const QStringList detti = messaggi([] { ASSERT_TRUE(Main()); });
    EXPECT_TRUE(detti.isEmpty()) << qPrintable(detti.join('|'));
    EXPECT_EQ(LinguaCorrente, "ESPANOL");
    EXPECT_EQ(NumeroPortaImpostazioni(), 7);
    EXPECT_EQ(LeggoTestoLingua("TASTI", "OK"), "Aceptar");
    const QString accenti = LeggoTestoLingua("AVVISI", "LINGUA_ILLEGGIBILE");
    // Takes what follows the key up to the end of its line. The line break in front of the key
    // keeps a longer key with the same ending from matching.
    EXPECT_EQ(accenti, lingua.section("\r\nLINGUA_ILLEGGIBILE=", 1).section("\r\n", 0, 0));
    EXPECT_TRUE(accenti.contains(QString::fromUtf8("da\u00F1ado"))) << qPrintable(accenti);
    QFile f(folder.file("QY_Init1.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares the whole file byte by byte: one mark at the start, the two old paths emptied in
    // place and the two missing keys added at the end, all in the same encoding.
    EXPECT_EQ(f.readAll(), utf16(QString(impostazioni).replace("C:\\MAPPE", "").replace("X.FSR", "") +
                                 "SALVAOFFLINE=\r\nSALVAFILEOFFLINE=\r\n"));
    RilascioMDISeqF();

    AzzeroAvvisi();
    // The same text with the high byte first, and the mark turned round to match.
    QByteArray be("\xFE\xFF", 2);
    for (const QChar c : lingua) be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    folder.write("ESPANOL.LSR", be);
    const QStringList detti2 = messaggi([] { ASSERT_TRUE(Main()); });
    ASSERT_EQ(detti2.size(), 1);
    EXPECT_TRUE(detti2[0].startsWith("The language file " + folder.file("ESPANOL.LSR") + " cannot be read ("))
        << qPrintable(detti2[0]);
    QFile g(folder.file("ESPANOL.LSR"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // A language file that could not be read is left as it was, not written over.
    EXPECT_EQ(g.readAll(), be);
}

// A program folder that cannot be written is said once, at start; the files
// in it that then fail to be written are not said one by one.
TEST_F(Avvio, AReadOnlyProgramFolderIsSaidOnceAtStart) {
    version("");
    // Makes the writes of RecordFile fail until the call with 0 below, with the read-only error
    // whose system text the box is expected to quote.
    system::RecordFile::SimulateFailures(1, true);
    const QStringList detti = messaggi([this] {
        ASSERT_TRUE(Main());
        // Asks for the notice of a single file after the start has already reported the whole
        // folder. It must stay silent, so the list holds one text and not two.
        MostroAvviso(Avviso::FileNonScrivibile, folder.file("CADRIXVLK.INI"), folder.path());
    });
    system::RecordFile::SimulateFailures(0);
    ASSERT_EQ(detti.size(), 1);
    EXPECT_EQ(detti[0], TestoAvviso(Avviso::CartellaNonScrivibile, CartellaApplicazione,
                                    QString::fromLocal8Bit(std::strerror(EROFS))));
    // The attempt to write in the folder leaves no trial file. Its name begins with a point, which
    // hides it on Unix, so the list has to ask for hidden files.
    EXPECT_TRUE(QDir(folder.path()).entryList({".scrittura-*"}, QDir::Hidden | QDir::Files).isEmpty());
    RilascioMDISeqF();

    // A folder that can be written: nothing said.
    AzzeroAvvisi();
    EXPECT_TRUE(messaggi([] { ASSERT_TRUE(Main()); }).isEmpty());
}

// The lone byte E9 is not valid UTF-8, so the file cannot be decoded as a whole and encoded again
// without loss. Two starts are made because the second one reads what the first one wrote, where a
// damaged line would show. The password must still come out as UTF-8 despite the bad byte in
// another section.
TEST_F(Avvio, SettingsWithAStrayByteKeepEveryLineAcrossStarts) {
    version("");
    // UTF-8 texts and one Windows-1252 byte, as a hand edit leaves them.
    const QByteArray righe =
        "[IMPOSTAZIONI]\r\nLingua=ITALIANO\r\nCitta=Citt\xC3\xA0 \xC2\xB0" "C\r\nNota=caf\xE9\r\n"
        "[DATABASE]\r\nPasswordSensori=p\xC3\xA4ssw\xC3\xB6rd\r\n[SERIALE]\r\nPORTA=COM1\r\n";
    folder.write("CADRIXVLK.INI", righe);
    for (int avvio = 0; avvio < 2; ++avvio) {
        ASSERT_TRUE(Main());
        RilascioMDISeqF();
        QFile f(folder.file("CADRIXVLK.INI"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray dopo = f.readAll();
        // What the start writes (the last save folders) comes after; the rest is as it was.
        EXPECT_TRUE(dopo.startsWith(righe)) << dopo.toStdString();
        EXPECT_EQ(PasswordDatabaseSensori(), QString::fromUtf8("p\xC3\xA4ssw\xC3\xB6rd"));
    }
}

TEST_F(Avvio, GlobalStateIsResetAndFollowsAnEditionSwitch) {
    CodiceAtteso = 100;
    PossoInviare = true;
    CollegamentoAttivo = true;
    TentativiFalliti = 7;
    FaseCollegamento = 1;
    RichiestaSingola.Codice = 5;
    RichiestaSingola.Messaggio = "\x3E";
    SequenzaLettura.Indice = 3;
    ListaCiclica.Indice = 2;
    BufferRicezione = "junk";
    ErroriMemorizzati = 4;
    ErroriCancellati = true;
    TaraturaInCorso = 100;
    CentralinaRiconosciuta = false;
    IdentitaCentralinaPrecedente.CodiceHardware = "HW";
    ListaCanali[52] = {7, 1};
    NumeroParametriCommutazione = 3;
    UltimoPercorsoOnline = "C:\\MAPPE";
    ModoFuoriLinea = true;
    ImmagineLetta = true;
    PaginaAttiva = IdPagina::Serbatoio;
    PosizioneMenu = {1, 4};
    PagineModificate[12] = true;

    // Called directly, without Main(), to show that this function alone brings back the values
    // changed above.
    InizializzoStatoGlobale();
    EXPECT_FALSE(ModoFuoriLinea);
    EXPECT_FALSE(ImmagineLetta);
    EXPECT_EQ(PaginaAttiva, IdPagina::Menu);
    EXPECT_EQ(PosizioneMenu.Funzione, -1);
    EXPECT_EQ(PosizioneMenu.Opzione, -1);
    EXPECT_FALSE(PagineModificate[12]);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_FALSE(PossoInviare);
    EXPECT_FALSE(CollegamentoAttivo);
    EXPECT_EQ(TentativiFalliti, 0);
    EXPECT_EQ(FaseCollegamento, -1);
    EXPECT_EQ(RichiestaSingola.Codice, -1);
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
    EXPECT_EQ(SequenzaLettura.Indice, -1);
    EXPECT_EQ(ListaCiclica.Indice, -1);
    EXPECT_TRUE(BufferRicezione.isEmpty());
    EXPECT_EQ(ErroriMemorizzati, -1);
    EXPECT_EQ(ErroriMemorizzatiPrecedenti, -1);
    EXPECT_FALSE(ErroriCancellati);
    EXPECT_EQ(TaraturaInCorso, -1);
    EXPECT_TRUE(CentralinaRiconosciuta);
    // The previous identity comes back as blanks of fixed width, 14, 11 and 4, and not as empty
    // strings; code that compares with it has to expect them.
    EXPECT_EQ(IdentitaCentralinaPrecedente.CodiceHardware, QString(14, ' '));
    EXPECT_EQ(IdentitaCentralinaPrecedente.InfoC11, QString(11, ' '));
    EXPECT_EQ(IdentitaCentralinaPrecedente.InfoC12, QString(4, ' '));
    EXPECT_EQ(ListaCanali[52].Canale, -1);
    EXPECT_EQ(ListaCanali[52].Memorizzato, 0);
    EXPECT_EQ(NumeroParametriCommutazione, 25);
    EXPECT_TRUE(UltimoPercorsoOnline.isEmpty());
    EXPECT_EQ(ColoreSfondo, 146 + 256 * 206 + 65536 * 235);
    // The reset also fills the channel table: its first row has a name again.
    EXPECT_FALSE(TabellaCanali[0].Nome.trimmed().isEmpty());

    // Service-panel switch to QY: new colour, its settings file holds only the last-save keys.
    FlagEdizione.EdizioneQY = true;
    // The file name has to follow the edition flag before the state is set up again, because that
    // step writes the last-save keys to the current settings file. The flag itself survives the
    // reset, or the colour below would be the earlier one.
    ImpostoFileEdizione();
    InizializzoStatoGlobale();
    EXPECT_EQ(ColoreSfondo, 232 + 256 * 232 + 65536 * 232);
    EXPECT_EQ(folder.read("QY_Init1.INI"), "[ULTIMI_PERCORSI]\r\nSALVAONLINE=\r\nSALVAFILEONLINE=\r\n"
                                           "SALVAOFFLINE=\r\nSALVAFILEOFFLINE=\r\n");
}

TEST_F(Avvio, SplashPageForOneSecondInTwoEditions) {
    const struct {
        const char* comment;
        bool splash;
    } cases[] = {{"", false}, {"QY", true}, {"DOVRANI", true}, {"RVK", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        version(QString::fromUtf8(c.comment));
        const QDateTime before = clock::Now();
        ASSERT_TRUE(Main());
        // Measured on the program clock, which the splash page's wait moves on; an edition without
        // the page must stay below 1000 ms.
        const qint64 waited = before.msecsTo(clock::Now());
        EXPECT_EQ(waited >= 1000, c.splash) << waited;
        EXPECT_EQ(forms::FindForm("PaginaInizio"), nullptr);  // unloaded again
        RilascioMDISeqF();
    }
}
