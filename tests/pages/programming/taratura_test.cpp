// The programming page against the test ECU's sample S&R and VLA units and the
// demonstration files: choosing a calibration, the checks of a request, the
// first request of a run and of a loader update, and what is refused before
// anything is sent.
#include "pages/programming/BancoProgrammazione.h"
#include "pages/programming/RigheSRecord.h"

#include "base/Ini.h"
#include "base/Lingua.h"
#include "link/Codici.h"
#include "link/Trama.h"
#include "base/Stato.h"
#include "ecusim/Demo.h"
#include "link/Stato.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Beep.h"
#include "pages/programming/Stato.h"
#include "pages/programming/TaraturaA.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "shell/OutAgganci.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"

#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace cadrix::test {
namespace {

class Taratura : public BancoProgrammazione {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProdottiDemo());
    }
    void TearDown() override {
        if (TaraturaA* p = PaginaTaraturaA()) forms::Unload(*p);
        RilascioIstanze();
        Giro();
    }
    // The link up with the family's sample, then the page opened from the menu.
    TaraturaA& Apro(const char* famiglia) {
        Collego(famiglia);
        m().Show();
        // As the menu opens it: the page, then the menu unloaded.
        Servizi().AproFinestra(QString::fromLatin1(kFinestraTaraturaA));
        ScaricoMenuPrincipale();
        TaraturaA* p = PaginaTaraturaA();
        EXPECT_NE(p, nullptr);
        // The polling is not this test's: the timers are fired by hand.
        m().InvioMessaggio.SetEnabled(false);
        m().TimeOutReq.SetEnabled(false);
        Giro();
        return *p;
    }
    int32_t Nodo(TaraturaA& p, const QString& percorso) {
        for (int32_t i = 1; i <= p.LMappe.Count(); ++i)
            if (p.LMappe.FullPath(i).compare(percorso, Qt::CaseInsensitive) == 0) return i;
        return 0;
    }
    void Scelgo(TaraturaA& p, const QString& cartella_, const QString& file) {
        const int32_t n = Nodo(p, cartella_);
        ASSERT_GT(n, 0) << cartella_.toStdString();
        p.LMappe_NodeClick(n);
        int i = 0;
        while (i < p.ListaFXW.ListCount() && p.ListaFXW.List(i).compare(file, Qt::CaseInsensitive) != 0) ++i;
        ASSERT_LT(i, p.ListaFXW.ListCount()) << file.toStdString();
        p.ListaFXW.SetListIndex(i);
        p.ListaFXW_DblClick();
    }
    // A request as the timer takes it, with nothing in flight.
    void Eseguo(TaraturaA& p, int16_t cosa) {
        RichiestaSingola = {};
        p.CosaFare = cosa;
        PossoInviare = true;
        p.CosaFaccio.Fire();
    }
    static QString Maiuscolo(const char* chiave, bool fxx = false) {
        QString t = Testo(chiave);
        if (fxx) t.replace(QStringLiteral("Fxx"), QStringLiteral("FSR"));
        return t.toUpper();
    }
};

const QString kSR = QStringLiteral("USER_MAPS\\LPG\\DEMO\\SIM\\SR");

TEST_F(Taratura, LoadsThePagePollsTheStatusAndOpensOnTheLastFolder) {
    UltimoPercorsoOnline = kSR;
    TaraturaA& p = Apro("S&R");
    EXPECT_EQ(PaginaAttiva, IdPagina::TaraturaA);
    EXPECT_EQ(Esa(ListaCiclica.Trame[0]), Esa(CostruiscoTrama(H("21A7"))));
    EXPECT_TRUE(ListaCiclica.Trame[1].isEmpty());
    EXPECT_EQ(p.CartellaSelezionata, kSR);
    EXPECT_EQ(p.RadiceSelezionata, QStringLiteral("USER_MAPS"));
    EXPECT_EQ(p.ListaFXW.ListCount(), 2);
    EXPECT_FALSE(p.cmbSWVariatore.Visible());
    for (const char* c : {"SOFTWARE", "CARICATORE", "USER_MAPS/CNG", "USER_MAPS/LPG"})
        EXPECT_TRUE(QDir(folder.file(QLatin1String(c))).exists()) << c;
}

// The wait for the ECU restarting after a programming run: the page's row
// counts every lost reply; at the limit the wait ends, the handler's own count
// takes it past the limit and the link-lost advice is not shown.
TEST_F(Taratura, TheWaitForTheRestartCountsItsLostRepliesWithoutTheAdvice) {
    TaraturaA& p = Apro("S&R");
    ParametriCollegamento.Distanza_TP = 500;  // limit 30
    ecu.setSilent(true);
    TentativiFalliti = 0;
    CodiceAtteso = codice::ProgrammazioneFine;
    for (int perdite = 1; perdite <= 30; ++perdite) {
        m().TimeOutReq.SetEnabled(true);
        ASSERT_TRUE(TimeOut());
        if (perdite < 30) {
            ASSERT_EQ(TentativiFalliti, perdite);
            ASSERT_EQ(CodiceAtteso, codice::ProgrammazioneFine);
        }
    }
    EXPECT_EQ(TentativiFalliti, 31);
    EXPECT_EQ(CodiceAtteso, codice::Nessuno);
    EXPECT_FALSE(AvvisoAgganciAperto());
    EXPECT_TRUE(m().Enabled());
    EXPECT_TRUE(p.Enabled());
}

TEST_F(Taratura, CalibrationWithSoftwareStartsWithTheFirstBlockWrite) {
    TaraturaA& p = Apro("S&R");
    Scelgo(p, kSR, QStringLiteral("DEMO_SW.FSR"));
    EXPECT_EQ(p.NomeFXWSw.Text(), QStringLiteral("CSNRA013010.S19"));
    EXPECT_EQ(p.Versione[1].Caption().trimmed(), QStringLiteral("013"));
    p.ProgCentralina.SetValue(1);
    Eseguo(p, 1);
    EXPECT_EQ(p.Segnalazione1.Caption(), Testo("SEGNALAZIONE_82"));
    EXPECT_EQ(Esa(RichiestaSingola.Messaggio), Esa(H("3BB76C09080000000 0FFFFFFFF")));
    EXPECT_EQ(RichiestaSingola.Codice, 135);
    EXPECT_EQ(RichiestaSingola.TimeOut, 2000);
    EXPECT_EQ(m().InvioMessaggio.Interval(), 100);
    EXPECT_EQ(FileDaProgrammare, folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP")));
    EXPECT_EQ(SecondoFileDaProgrammare, folder.file(QStringLiteral("SOFTWARE/CSNRA013010.S19")));
    EXPECT_EQ(IndirizzoFineProgrammazione, 0xFBFF0);
    EXPECT_TRUE(SoftwareInProgrammazione);
    EXPECT_EQ(TotaleByteProgrammazione, QFileInfo(FileDaProgrammare).size() + QFileInfo(SecondoFileDaProgrammare).size());
    EXPECT_EQ(LeggoIni(IniImpostazioni(), "ULTIMI_PERCORSI", "SALVAONLINE", "?"), kSR);
    EXPECT_EQ(LeggoIni(IniImpostazioni(), "ULTIMI_PERCORSI", "SALVAFILEONLINE", "?"), QStringLiteral("DEMO_SW"));
    // The merged file carries the software's name and no check record.
    const QString unito = folder.read(QStringLiteral("SOFTWARE/FILEULP.ULP"));
    EXPECT_TRUE(unito.contains(CifreDi("CSNRA013010")));
    EXPECT_FALSE(unito.contains(QLatin1String("S805")));
    EXPECT_TRUE(p.CosaFaccio.Enabled());
}

TEST_F(Taratura, VlaCalibrationOnlyWithItsVariatorSoftware) {
    TaraturaA& p = Apro("VLA");
    EXPECT_TRUE(p.cmbSWVariatore.Visible());
    Scelgo(p, QStringLiteral("USER_MAPS\\LPG\\DEMO\\SIM\\VLA"), QStringLiteral("DEMOVLA.FSR"));
    ASSERT_EQ(p.cmbSWVariatore.ListCount(), 2);
    EXPECT_EQ(p.cmbSWVariatore.Text(), QStringLiteral("VARSW002003.S19"));
    Eseguo(p, 1);
    EXPECT_EQ(Esa(RichiestaSingola.Messaggio), Esa(H("3BB72702 08 FFFFFFFF FFFFFFFF")));
    EXPECT_EQ(IndirizzoFineProgrammazione, 0xE3FF0);
    EXPECT_FALSE(SoftwareInProgrammazione);
    const QStringList r = folder.read(QStringLiteral("SOFTWARE/FILEULP.ULP")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(r.last().startsWith(QLatin1String("S805")));
    EXPECT_TRUE(r[r.size() - 2].startsWith(QLatin1String("S1")));
}

TEST_F(Taratura, EachCheckRefusesWithItsTextAndNothingIsQueued) {
    TaraturaA& p = Apro("S&R");
    const int64_t bip = forms::BeepCount();
    // 1: nothing chosen.
    Eseguo(p, 1);
    EXPECT_EQ(p.Segnalazione1.Caption(), Maiuscolo("SEGNALAZIONE_24", true));
    // 8: a calibration for a software line the ECU does not run.
    Scelgo(p, kSR, QStringLiteral("DEMO_SW.FSR"));
    Eseguo(p, 1);
    EXPECT_EQ(p.Segnalazione1.Caption(), Maiuscolo("SEGNALAZIONE_58", true));
    // 7: software asked for, but its file is gone / not for this ECU.
    p.ProgCentralina.SetValue(1);
    QFile::rename(folder.file(QStringLiteral("SOFTWARE/CSNRA013010.S19")), folder.file(QStringLiteral("SOFTWARE/x")));
    Eseguo(p, 1);
    EXPECT_EQ(p.Segnalazione1.Caption(), Maiuscolo("SEGNALAZIONE_17"));
    folder.write(QStringLiteral("SOFTWARE/CSNRA013010.S19"), (CifreDi("CSNRA013000") + "\r\n0102\r\n").toLatin1());
    Eseguo(p, 1);
    EXPECT_EQ(p.Segnalazione1.Caption(), Maiuscolo("SEGNALAZIONE_53"));
    p.NomeFXWSw.SetText(QString());
    Eseguo(p, 1);
    EXPECT_EQ(p.Segnalazione1.Caption(), Maiuscolo("SEGNALAZIONE_49"));
    // 5: an archived calibration whose start word says factory.
    QString fsr = folder.read(QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/DEMO.FSR"));
    fsr.replace(QStringLiteral("S2540E00000001000043"), QStringLiteral("S2540E00000001000143"));
    folder.write(QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/BAD.FSR"), fsr.toLatin1());
    p.ProgCentralina.SetValue(0);
    Scelgo(p, QStringLiteral("USER_MAPS\\LPG\\DEMO\\SIM\\SR"), QStringLiteral("BAD.FSR"));
    Eseguo(p, 1);
    EXPECT_EQ(p.Segnalazione1.Caption(), Maiuscolo("SEGNALAZIONE_52", true));
    // 4: the chosen file was removed meanwhile.
    QFile::remove(folder.file(QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/BAD.FSR")));
    Eseguo(p, 1);
    EXPECT_EQ(p.Segnalazione1.Caption(), Maiuscolo("SEGNALAZIONE_52", true));
    EXPECT_TRUE(FileDaProgrammare.isEmpty());
    // 3: a folder with subfolders chosen.
    p.LMappe_NodeClick(Nodo(p, QStringLiteral("USER_MAPS\\LPG\\DEMO")));
    p.P_Software.SetValue(1);
    p.NomeFXW.SetText(QStringLiteral("DEMO.FSR"));
    Eseguo(p, 1);
    EXPECT_EQ(p.Segnalazione1.Caption(), Maiuscolo("SEGNALAZIONE_16", true));
    EXPECT_GE(forms::BeepCount() - bip, 6);
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
    EXPECT_TRUE(Richieste().empty());
}

TEST_F(Taratura, ABadLineInAnyFileIsRefusedBeforeTheFirstRequest) {
    TaraturaA& p = Apro("S&R");
    const QString sw = folder.file(QStringLiteral("SOFTWARE/CSNRA013010.S19"));
    struct Caso {
        const char* nome;
        bool software;
        std::function<void()> guasto;
        int riga;
    };
    const QString calibrazione = QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/DEMO_SW.FSR");
    const QString originale = folder.read(calibrazione);
    const QString originaleSw = folder.read(QStringLiteral("SOFTWARE/CSNRA013010.S19"));
    auto rigaCalibrazione = [&](int n, const std::function<QString(QString)>& f) {
        QStringList r = originale.split(QStringLiteral("\r\n"));
        r[n - 1] = f(r[n - 1]);
        folder.write(calibrazione, r.join(QStringLiteral("\r\n")).toLatin1());
    };
    auto rigaSoftware = [&](int n, const QString& t) {
        QStringList r = originaleSw.split(QStringLiteral("\r\n"));
        r[n - 1] = t;
        folder.write(QStringLiteral("SOFTWARE/CSNRA013010.S19"), r.join(QStringLiteral("\r\n")).toLatin1());
    };
    const Caso casi[] = {
        {"checksum", false, [&] { rigaCalibrazione(5, [](QString s) { s[s.size() - 1] = s.back() == '0' ? '1' : '0'; return s; }); }, 5},
        {"count", false, [&] { rigaCalibrazione(6, [](QString s) { return s.replace(2, 2, QStringLiteral("53")); }); }, 6},
        {"odd", false, [&] { rigaCalibrazione(7, [](QString s) { return s + QLatin1Char('0'); }); }, 7},
        {"non-hex", false, [&] { rigaCalibrazione(8, [](QString s) { return s.replace(20, 1, QLatin1Char('Z')); }); }, 8},
        {"software non-hex", true, [&] { rigaSoftware(3, QStringLiteral("01GG")); }, 3},
        {"software too long", true, [&] { rigaSoftware(2, QString(260, QLatin1Char('A'))); }, 2},
    };
    for (const Caso& c : casi) {
        folder.write(calibrazione, originale.toLatin1());
        folder.write(QStringLiteral("SOFTWARE/CSNRA013010.S19"), originaleSw.toLatin1());
        c.guasto();
        Scelgo(p, kSR, QStringLiteral("DEMO_SW.FSR"));
        p.ProgCentralina.SetValue(1);
        Eseguo(p, 1);
        const QString atteso = Maiuscolo("SEGNALAZIONE_18") + QLatin1Char(' ') +
                               QStringLiteral("%1, riga %2").arg(c.software ? QStringLiteral("CSNRA013010.S19") : QStringLiteral("DEMO_SW.FSR")).arg(c.riga);
        EXPECT_EQ(p.Segnalazione1.Caption(), atteso) << c.nome;
        EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty()) << c.nome;
    }
    EXPECT_TRUE(Richieste().empty());
    (void)sw;
}

// A calibration whose software name is left blank (eleven NUL characters at
// 0xE0004) is given the standard name when it is chosen: in the file, the
// start line's name digits and its checksum; in its raw copy, records 3-8
// (the twelve bytes as six words). The other lines and records stay.
TEST_F(Taratura, ABlankSoftwareNameIsCorrectedInTheFileAndItsRawCopy) {
    TaraturaA& p = Apro("S&R");
    QStringList righe = folder.read(QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/DEMO.FSR")).split(QStringLiteral("\r\n"));
    const qsizetype inizio = righe.indexOf(QRegularExpression(QStringLiteral("^S2..0E0000.*")));
    ASSERT_GE(inizio, 0);
    auto rifaccio = [](const QString& riga, const QString& nome) {
        const QString dati = riga.mid(10, riga.size() - 12);
        return RigaS2(0xE0000, dati.left(8) + nome + dati.mid(8 + 24));
    };
    righe[inizio] = rifaccio(righe[inizio], QString(24, QLatin1Char('0')));
    const QString file = QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/VUOTO.FSR");
    folder.write(file, righe.join(QStringLiteral("\r\n")).toLatin1());
    const QString copia = QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/VUOTO") + EstensioneImmagineMappa;
    QStringList record;
    for (int n = 1; n <= 10; ++n) record << QStringLiteral("%1").arg(100 + n, 6, 10, QLatin1Char('0'));
    folder.write(copia, Righe(record));

    Scelgo(p, kSR, QStringLiteral("VUOTO.FSR"));
    // The file: the name's digits and a checksum that holds, nothing else changed.
    QStringList attese = righe;
    attese[inizio] = rifaccio(righe[inizio], CifreDi("Q73AA001002") + QStringLiteral("00"));
    const QStringList dopo = folder.read(file).split(QStringLiteral("\r\n"));
    ASSERT_EQ(dopo.size(), attese.size());
    EXPECT_EQ(dopo[inizio].mid(18, 24), CifreDi("Q73AA001002") + QStringLiteral("00")) << "the name";
    EXPECT_EQ(dopo[inizio].right(2), SommaSRecord(dopo[inizio].mid(2, dopo[inizio].size() - 4))) << "the checksum";
    for (qsizetype i = 0; i < attese.size(); ++i) EXPECT_EQ(dopo[i], attese[i]) << "line " << i + 1;
    // The raw copy: the six words, each as the record's six characters.
    const QStringList parole = {QStringLiteral("5137"), QStringLiteral("3341"), QStringLiteral("4130"),
                                QStringLiteral("3031"), QStringLiteral("3030"), QStringLiteral("3200")};
    QStringList recordAttesi = record;
    for (int k = 0; k < 6; ++k)
        recordAttesi[2 + k] = QStringLiteral("%1").arg(parole[k].toInt(nullptr, 16), 6, 10, QLatin1Char('0'));
    EXPECT_EQ(folder.read(copia), QString::fromLatin1(Righe(recordAttesi)));
}

// A file with no start word the program can read (S3 lines only, no lines,
// not a file to read) is not a calibration: said so, not that it does not
// suit the folder.
TEST_F(Taratura, AFileWithoutAReadableStartWordIsNotACalibration) {
    TaraturaA& p = Apro("S&R");
    QStringList s3;
    for (const QString& r : folder.read(QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/DEMO.FSR")).split(QStringLiteral("\r\n"))) {
        if (!r.startsWith(QLatin1String("S2"))) continue;
        const QString corpo = QStringLiteral("%1").arg(r.mid(2, 2).toInt(nullptr, 16) + 1, 2, 16, QLatin1Char('0')).toUpper() +
                              QStringLiteral("00") + r.mid(4, r.size() - 6);
        s3 << QStringLiteral("S3") + corpo + SommaSRecord(corpo);
    }
    struct Caso {
        const char* nome;
        std::function<void()> scrivo;
    } casi[] = {
        {"S3 lines only", [&] { folder.write(QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/ALTRO.FSR"), Righe(s3)); }},
        {"no lines", [&] { folder.write(QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/ALTRO.FSR"), QByteArray()); }},
        {"bytes that are no text", [&] { folder.write(QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/ALTRO.FSR"), QByteArray("\x00\x9C\xFF\x01S2\x00", 7)); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        c.scrivo();
        Scelgo(p, kSR, QStringLiteral("ALTRO.FSR"));
        Eseguo(p, 1);
        EXPECT_EQ(p.Segnalazione1.Caption(),
                  LeggoTestoLingua(QString::fromLatin1(kFinestraTaraturaA), QStringLiteral("FILENONLEGGIBILE")).arg(QStringLiteral("ALTRO.FSR")).toUpper());
        EXPECT_NE(p.Segnalazione1.Caption(), Maiuscolo("SEGNALAZIONE_52", true));
        EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
        EXPECT_TRUE(FileDaProgrammare.isEmpty());
    }
    EXPECT_TRUE(Richieste().empty());
}

// The run's texts on a disabled page are drawn as on an enabled one.
TEST_F(Taratura, TheStatusTextsStayReadableWhileThePageIsDisabled) {
    TaraturaA& p = Apro("S&R");
    p.Segnalazione1.SetCaption(Testo("SEGNALAZIONE_21"));
    p.SetEnabled(false);
    for (forms::Label* l : {&p.Segnalazione1, &p.SegnalazioneCar}) {
        const QPalette tavolozza = l->Widget()->palette();
        EXPECT_EQ(tavolozza.color(QPalette::Disabled, QPalette::WindowText),
                  tavolozza.color(QPalette::Active, QPalette::WindowText));
        EXPECT_EQ(tavolozza.color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::black));
    }
    p.SetEnabled(true);
}

// One data line of the calibration moved: a line inside the range the run
// erases and downloads, on bytes no other line programs, starts the run; any
// other refuses the file by its name and line before the first frame, and the
// ECU sees none of the run.
TEST_F(Taratura, ALineOutsideTheRunsRangeIsRefusedBeforeAnyFrame) {
    TaraturaA& p = Apro("S&R");
    const QString calibrazione = QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/DEMO.FSR");
    const QString calibrazioneSw = QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/DEMO_SW.FSR");
    const QString originale = folder.read(calibrazione), originaleSw = folder.read(calibrazioneSw);
    // Line 50 (an S2 line of 80 bytes) with its data at another place.
    auto sposto = [](const QString& testo, const std::function<QString(const QString&)>& nuova) {
        QStringList r = testo.split(QStringLiteral("\r\n"));
        r[49] = nuova(r[49].mid(10, r[49].size() - 12));
        return r.join(QStringLiteral("\r\n")).toLatin1();
    };
    auto a = [](uint32_t indirizzo) { return [indirizzo](const QString& d) { return RigaS2(indirizzo, d); }; };
    auto s1 = [](const QString& d) {
        const QString corpo = QStringLiteral("%1").arg(d.size() / 2 + 3, 2, 16, QLatin1Char('0')).toUpper() + "8000" + d;
        return QStringLiteral("S1") + corpo + SommaSRecord(corpo);
    };
    auto s3 = [](const QString& d) {
        const QString corpo = QStringLiteral("%1").arg(d.size() / 2 + 5, 2, 16, QLatin1Char('0')).toUpper() + "000E1000" + d;
        return QStringLiteral("S3") + corpo + SommaSRecord(corpo);
    };
    struct Caso {
        const char* nome;
        bool software;  // with the software image: the run's range ends at 0xFBFF0, else at 0xE3FF0
        std::function<QString(const QString&)> riga;
        bool accettato;
    } casi[] = {
        // Lines 2-101 hold 0xE0000-0xE1F3F: the line must not land on their bytes.
        {"past the file's data", false, a(0x0E1F40), true},
        {"inside", false, a(0x0E2000), true},
        {"over the identification line (the range's start)", false, a(0x0E0000), false},
        {"over line 10's bytes", false, a(0x0E0280), false},
        {"over line 49's last byte", false, a(0x0E0EFF), false},
        {"ending on the last byte", false, a(0x0E3FF0 - 79), true},
        {"one byte past the end", false, a(0x0E3FF0 - 78), false},
        {"0x0F0000", false, a(0x0F0000), false},
        {"0x010000", false, a(0x010000), false},
        {"below the start", false, a(0x0DFFF0), false},
        {"0x1E0000 (its low five digits in range)", false, a(0x1E0000), false},
        {"an S1 line", false, s1, false},
        {"an S3 line", false, s3, false},
        // The software going too widens the run's range, not the calibration's window.
        {"past the file's data with the software", true, a(0x0E1F40), true},
        {"over line 10's bytes with the software", true, a(0x0E0280), false},
        {"ending on the last byte with the software", true, a(0x0E3FF0 - 79), true},
        {"0x0E4000 with the software", true, a(0x0E4000), false},
        {"0x0F0000 with the software", true, a(0x0F0000), false},
        {"0x010000 with the software", true, a(0x010000), false},
        {"ending past 0xFBFF0 with the software", true, a(0x0FBFF0 - 40), false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        folder.write(calibrazione, originale.toLatin1());
        folder.write(calibrazioneSw, originaleSw.toLatin1());
        folder.write(c.software ? calibrazioneSw : calibrazione, sposto(c.software ? originaleSw : originale, c.riga));
        QFile::remove(folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP")));
        Scelgo(p, kSR, c.software ? QStringLiteral("DEMO_SW.FSR") : QStringLiteral("DEMO.FSR"));
        p.ProgCentralina.SetValue(c.software ? 1 : 0);
        Richieste();
        Eseguo(p, 1);
        if (c.accettato) {
            EXPECT_EQ(p.Segnalazione1.Caption(), Testo("SEGNALAZIONE_82"));
            EXPECT_EQ(RichiestaSingola.Codice, 135);
            EXPECT_EQ(IndirizzoFineProgrammazione, c.software ? 0xFBFF0 : 0xE3FF0);
            RichiestaSingola = {};
            continue;
        }
        EXPECT_EQ(p.Segnalazione1.Caption(),
                  Maiuscolo("SEGNALAZIONE_18") + QLatin1Char(' ') +
                      QStringLiteral("%1, riga 50").arg(c.software ? QStringLiteral("DEMO_SW.FSR") : QStringLiteral("DEMO.FSR")));
        EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP"))));
        // The link goes on polling; nothing of a run reaches the ECU.
        m().InvioMessaggio.SetEnabled(true);
        for (int i = 0; i < 6; ++i) {
            Invio();
            Giro(2);
        }
        m().InvioMessaggio.SetEnabled(false);
        for (const QByteArray& r : Richieste())
            for (const char* run : {"3BB7", "27", "3102", "34", "36"}) EXPECT_FALSE(r.startsWith(run)) << r.toStdString();
    }
}

// A calibration larger than its range could hold is refused by its size,
// unread, when it is chosen and when it would be sent.
TEST_F(Taratura, AHugeCalibrationIsRefusedByItsSizeUnread) {
    TaraturaA& p = Apro("S&R");
    QFile f(folder.file(QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/HUGE.FSR")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(folder.read(QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/DEMO.FSR")).toLatin1());
    ASSERT_TRUE(f.resize(104LL * 1000 * 1000));  // sparse: no disk, the size alone
    f.close();
    QElapsedTimer t;
    t.start();
    Scelgo(p, kSR, QStringLiteral("HUGE.FSR"));
    Eseguo(p, 1);
    EXPECT_LT(t.elapsed(), 3000);
    // Said as a size, not as a bad line.
    EXPECT_EQ(p.Segnalazione1.Caption(), Maiuscolo("SEGNALAZIONE_18") + QLatin1Char(' ') +
                                             LeggoTestoLingua(kFinestraTaraturaA, "FILEGRANDE").arg(QStringLiteral("HUGE.FSR")));
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
    EXPECT_TRUE(Richieste().empty());
}

TEST_F(Taratura, LoaderSearchOffersTheNewestAndTheUpdateStartsWithTheSeed) {
    folder.write(QStringLiteral("CARICATORE/KER-VLK0099.S19"), (CifreDi("KER-VLK0099") + "\r\n0102\r\n").toLatin1());
    folder.write(QStringLiteral("CARICATORE/KER-VLS0200.S19"), (CifreDi("KER-VLS0200") + "\r\n0102\r\n").toLatin1());
    folder.write(QStringLiteral("CARICATORE/S.S19"), "S0030000FC\r\n");
    TaraturaA& p = Apro("S&R");
    p.AggCaricatore_Click();
    ASSERT_EQ(p.CosaProgrammo.ListCount(), 1);
    EXPECT_EQ(p.CosaProgrammo.List(0), QStringLiteral("KER-VLK0101"));
    EXPECT_TRUE(p.BoxProg[1].Visible());
    EXPECT_FALSE(p.Esci.Enabled());
    // The ECU reports loader version 0100: the update is offered.
    EXPECT_EQ(p.SegnalazioneCar.Caption(), QStringLiteral("È disponibile il caricatore versione 101"));
    ImmagineLetta = true;
    Eseguo(p, 10);
    EXPECT_EQ(Esa(RichiestaSingola.Messaggio), Esa(H("2701")));
    EXPECT_EQ(RichiestaSingola.Codice, 160);
    EXPECT_FALSE(ImmagineLetta);
    EXPECT_EQ(IndirizzoInizioProgrammazione, 0xE4000);
    EXPECT_EQ(IndirizzoFineProgrammazione, 0xE8000);
    EXPECT_TRUE(FileDaProgrammare.isEmpty());
    EXPECT_TRUE(SecondoFileDaProgrammare.endsWith(QLatin1String("KER-VLK0101.S19")));
    p.AnnullaCar_Click();
    EXPECT_FALSE(p.BoxProg[1].Visible());
    EXPECT_TRUE(p.Esci.Enabled());
}

TEST_F(Taratura, NoLoaderForTheFamilyAndRequestsWithoutAnEcuVanish) {
    TaraturaA& p = Apro("TDX");
    p.AggCaricatore_Click();
    EXPECT_EQ(p.Segnalazione1.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraTaraturaA), QStringLiteral("SEGNALAZIONECAR.3")));
    EXPECT_FALSE(p.ProgrammaC.Enabled());
    IdentificazioneCentralina.CodiceHardware = QString(14, QLatin1Char(' '));
    p.Programma_Click();
    Eseguo(p, p.CosaFare);
    EXPECT_EQ(p.CosaFare, -1);
    EXPECT_TRUE(RichiestaSingola.Messaggio.isEmpty());
}

TEST_F(Taratura, ClosingBringsTheMenuBack) {
    TaraturaA& p = Apro("S&R");
    p.Esci_Click();
    p.Programma_Click();  // held back: a request is pending
    EXPECT_EQ(p.CosaFare, 99);
    PossoInviare = true;
    p.CosaFaccio.Fire();
    Giro();
    EXPECT_EQ(PaginaTaraturaA(), nullptr);
    EXPECT_NE(MenuPrincipale(), nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::Menu);
}

}  // namespace
}  // namespace cadrix::test
