// Recording from the live-data window: the acquisition file's header, lines
// and batches, the start, pause and stop rules, the choice of the file, a
// failed write and leaving while recording.
#include "pages/livedata/BancoVisualDati.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Risposta.h"
#include "livedata/DatiLive.h"
#include "obd/Stato.h"
#include "pages/livedata/Registrazione.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Testo1252.h"

#include <QDir>
#include <QFile>
#include <cerrno>

namespace cadrix::test {
namespace {

constexpr int kCampi = 2 + 25 + 54;

class Registrazione : public BancoVisualDati {
protected:
    Registrazione() {
        box.mentre = [this](MsgBox1&) { ++messaggi_; };
        box.altra = [this](forms::Form& f) {
            ++messaggi_;
            forms::Unload(f);
        };
    }
    // The acquisition file of make/model/FILE, its folder made.
    QString File(const QString& nome = QStringLiteral("ABCO/PALA/AB12.ACQ")) {
        const QString p = folder.path() + QStringLiteral("/ARCHIVI/DIR_DATI/") + nome;
        QDir().mkpath(p.left(p.lastIndexOf('/')));
        return p;
    }
    VisualDati* AproCon(const QString& file) {
        ScrivoImpostazione("MEMORIZZAZIONE", QStringLiteral("FileMemor"), file);
        return Apro();
    }
    void Record(int n) {
        for (int i = 0; i < n; ++i) {
            DecodificoRispostaDatiLive(Risposta(RecordA1(2000 + i, timbro_ & 0xFFFF, 0)));
            timbro_ += 150;
        }
    }
    void F(int n) { forms::PressKey(v(), int16_t(forms::vbKeyF1 + n - 1)); }
    // The file's lines; false when a line does not end in CR LF.
    QStringList Righe(const QString& file, bool* crlf = nullptr) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray b = f.readAll();
        if (crlf) *crlf = b.endsWith("\r\n") && b.count("\r\n") == b.count('\n');
        QStringList r = QString::fromLatin1(b).split(QStringLiteral("\r\n"));
        if (!r.isEmpty() && r.back().isEmpty()) r.pop_back();
        return r;
    }
    // The sample numbers of the data lines, in file order.
    static std::vector<int> Numeri(const QStringList& righe) {
        std::vector<int> n;
        for (qsizetype i = 2; i < righe.size(); ++i) n.push_back(righe[i].section(';', 0, 0).trimmed().toInt());
        return n;
    }
    static std::vector<int> DaA(int da, int a) {
        std::vector<int> r;
        for (int i = da; i <= a; ++i) r.push_back(i);
        return r;
    }
    int timbro_ = 0;
    RispostaMsgBox box{RispostaMsgBox::kChiusa};  // every window closed
    int messaggi_ = 0;
};

TEST_F(Registrazione, TheFileHoldsOneHeaderAndWholeUnbrokenBatches) {
    const QString file = File();
    ASSERT_NE(AproCon(file), nullptr);
    EXPECT_EQ(FileRegistrazione, file);
    EXPECT_EQ(v().LabRegistro.Text(), LeggoTestoLingua("GRAFICI", "LABREGISTRO.0") + ' ' + file);
    EXPECT_EQ(Principale().Finestra.Caption(), LeggoTestoLingua(kFinestraVisualDati, "CAPTION") + " - [" +
                                                   LeggoTestoLingua(kFinestraVisualDati, "LABREGISTRO.1") + ' ' +
                                                   LeggoTestoLingua(kFinestraVisualDati, "STATOREG.0") + ']');
    timbro_ = 65535 - 10 * 150;  // the ECU's counter wraps inside the run
    Record(3);
    F(1);  // start: the three samples since the opening go out at once
    EXPECT_EQ(StatoRegistrazione, 1);
    EXPECT_TRUE(Principale().Finestra.Caption().endsWith(LeggoTestoLingua(kFinestraVisualDati, "STATOREG.1") + ']'));
    bool crlf = false;
    QStringList r = Righe(file, &crlf);
    ASSERT_EQ(r.size(), 5);
    EXPECT_TRUE(crlf);
    EXPECT_TRUE(r[0].startsWith("N.sample;" + TabellaCanali[49].Nome.trimmed() + ';' + TabellaCanali[13].Nome.trimmed() + ';'));
    EXPECT_TRUE(r[1].startsWith("n;" + TabellaCanali[49].Unita.trimmed() + ';'));
    EXPECT_TRUE(r[0].endsWith(';' + TabellaValoriOBD[53].Nome.trimmed()));
    EXPECT_TRUE(r[2].startsWith(QStringLiteral("       0;   0.000;")));
    EXPECT_TRUE(r[4].startsWith(QStringLiteral("       2;   0.300;")));
    for (const QString& l : r) EXPECT_EQ(l.count(';') + 1, kCampi) << l.toStdString();
    // No separator after the last field (the units line may end in an empty unit).
    for (int i : {0, 2, 3, 4}) EXPECT_FALSE(r[i].endsWith(';')) << i;
    // 241 more fill the buffer; the next sample writes them in one batch.
    Record(241);
    EXPECT_EQ(Righe(file).size(), 5);
    Record(1);
    r = Righe(file);
    ASSERT_EQ(r.size(), 5 + 241);
    EXPECT_EQ(Numeri(r), DaA(0, 243));
    // The times run on by 0.150 s, across the wrap of the ECU's stamp (the
    // decoder corrects a wrap by 65.535 s: one millisecond short).
    for (qsizetype i = 3; i < r.size(); ++i) {
        const double passo = r[i].section(';', 1, 1).toDouble() - r[i - 1].section(';', 1, 1).toDouble();
        ASSERT_NEAR(passo, 0.150, 0.0011) << i;
        ASSERT_EQ(r[i].section(';', 1, 1).size(), 8) << i;
    }
    for (qsizetype i = 5; i < r.size(); ++i) ASSERT_EQ(r[i].size(), r[4].size()) << i;

    // Pause writes the buffer; the pause's samples go out at the resume; stop
    // from a pause drops what came after.
    Record(4);
    F(1);
    EXPECT_EQ(StatoRegistrazione, 2);
    EXPECT_EQ(Numeri(Righe(file)).back(), 248);
    Record(2);
    F(1);
    EXPECT_EQ(StatoRegistrazione, 1);
    EXPECT_EQ(Numeri(Righe(file)).back(), 250);
    F(1);
    Record(3);
    F(2);
    EXPECT_EQ(StatoRegistrazione, 0);
    EXPECT_EQ(Numeri(Righe(file)), DaA(0, 250));
    EXPECT_EQ(UltimoCampione, -1);
    // Started again: appended under the same header, numbers going on.
    Record(1);
    F(1);
    F(2);
    r = Righe(file);
    EXPECT_EQ(r.count(r[0]), 1);
    EXPECT_EQ(Numeri(r).back(), 254);
    EXPECT_EQ(messaggi_, 0);
}

TEST_F(Registrazione, UnderACommaLocaleOnlyTheDecimalSignChanges) {
    basic::SetDecimalSeparator(QLatin1Char(','));
    const QString file = File();
    ASSERT_NE(AproCon(file), nullptr);
    Record(13);
    F(1);
    F(2);
    basic::SetDecimalSeparator(QChar());
    const QStringList r = Righe(file);
    ASSERT_EQ(r.size(), 15);
    EXPECT_TRUE(r[14].startsWith(QStringLiteral("      12;   1,800;")));
    EXPECT_EQ(r[14].count(';') + 1, kCampi);
}

TEST_F(Registrazione, OnlyAnAcquisitionFileOfTheArchiveIsTaken) {
    const QString buono = File();
    struct Caso {
        QString nome;
        bool preso;
    };
    const Caso casi[] = {
        {buono, true},
        {"  " + buono + " ", true},
        {folder.path() + "/archivi/dir_dati/abco/pala/NEW.acq", true},
        {folder.path() + "/ARCHIVI/DIR_DATI/ABCO/PALA/AB12.TXT", false},
        {folder.path() + "/ARCHIVI/DIR_DATI/NONE/PALA/AB12.ACQ", false},
        {folder.path() + "/ARCHIVI/DIR_DATI/../X.ACQ", false},
        {folder.path() + "/ARCHIVI/DIR_DATI/ABCO/../../../X.ACQ", false},
        {folder.path() + "/ARCHIVI/DIR_DATI/ABCO", false},
        {folder.path() + "/X.ACQ", false},
        {QStringLiteral("/etc/passwd"), false},
        {QString(), false},
    };
    for (const Caso& c : casi) {
        ASSERT_NE(AproCon(c.nome), nullptr);
        EXPECT_EQ(FileRegistrazione, c.preso ? c.nome.trimmed() : QString()) << c.nome.toStdString();
        v().Esci();
        Giro();
    }
    // A folder in the name's place reads as no file.
    QDir().mkpath(folder.path() + "/ARCHIVI/DIR_DATI/ABCO/PALA/DIR.ACQ");
    ASSERT_NE(AproCon(folder.path() + "/ARCHIVI/DIR_DATI/ABCO/PALA/DIR.ACQ"), nullptr);
    EXPECT_EQ(FileRegistrazione, QString());
    F(1);
    EXPECT_EQ(messaggi_, 1);
    EXPECT_EQ(StatoRegistrazione, 0);
}

TEST_F(Registrazione, AFailedWriteIsShownAndRecordingGoesOn) {
    const QString file = File();
    ASSERT_NE(AproCon(file), nullptr);
    F(1);
    Record(5);
    F(1);  // pause: header and five lines
    F(1);
    ASSERT_EQ(Righe(file).size(), 7);
    // The folder goes: the batch is lost, the label says why.
    QDir(folder.path() + "/ARCHIVI/DIR_DATI/ABCO").removeRecursively();
    Record(242);
    EXPECT_EQ(StatoRegistrazione, 1);
    EXPECT_TRUE(v().LabRegistro.Text().endsWith(LeggoTestoLingua("ERRORI_GENERICI", "ERRORE.76")));
    EXPECT_FALSE(QFile::exists(file));
    // It comes back: the next write makes the file with its header again.
    File();
    Record(241);
    EXPECT_EQ(v().LabRegistro.Text(), LeggoTestoLingua("GRAFICI", "LABREGISTRO.0") + ' ' + file);
    const QStringList r = Righe(file);
    ASSERT_EQ(r.size(), 2 + 241);
    EXPECT_EQ(Numeri(r).front(), 246);
}

TEST_F(Registrazione, AFullDiskStopsTheRecordingSaysSoAndKeepsTheFileWhole) {
    auto byte = [](const QString& f) {
        QFile q(f);
        return q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray();
    };
    // The failing write: a full buffer's batch, the pause's write.
    for (bool pausa : {false, true}) {
        SCOPED_TRACE(pausa);
        const QString file = File(pausa ? QStringLiteral("ABCO/PALA/P1.ACQ") : QStringLiteral("ABCO/PALA/B1.ACQ"));
        ASSERT_NE(AproCon(file), nullptr);
        F(1);
        Record(5);
        F(1);  // pause: header and five lines
        F(1);
        const QByteArray prima = byte(file);
        ASSERT_EQ(Righe(file).size(), 7);
        box.testi.clear();
        system::SimulateAppendFailures(1, ENOSPC);
        if (pausa) {
            Record(10);
            F(1);
        } else {
            Record(242);
        }
        system::SimulateAppendFailures(0, 0);
        EXPECT_EQ(StatoRegistrazione, 0);
        EXPECT_TRUE(Principale().Finestra.Caption().endsWith(LeggoTestoLingua(kFinestraVisualDati, "STATOREG.0") + ']'));
        EXPECT_TRUE(v().MenuPrinc.Button("Inizio")->Enabled());
        EXPECT_TRUE(v().LabRegistro.Text().contains(LeggoTestoLingua("ERRORI_GENERICI", "ERRORE.61")))
            << v().LabRegistro.Text().toStdString();
        Giro();
        ASSERT_EQ(box.testi.size(), 1);
        EXPECT_EQ(box.testi[0], LeggoTestoLingua(kFinestraVisualDati, "REGISTRAZIONE_DISCO_PIENO").arg(file));
        // The lines written before stay whole; nothing more is tried.
        EXPECT_EQ(byte(file), prima);
        Record(300);
        EXPECT_EQ(byte(file), prima);
        // Space again: a new start appends under the same header.
        F(1);
        F(2);
        EXPECT_TRUE(byte(file).startsWith(prima));
        EXPECT_GT(Righe(file).size(), 7);
        v().Esci();
        Giro();
    }
}

// A full disk at the first write (a full buffer's batch, the pause's write):
// no file was made, so the message names none and says nothing was recorded.
TEST_F(Registrazione, AFullDiskAtTheFirstWriteSaysNothingWasRecorded) {
    for (bool pausa : {false, true}) {
        SCOPED_TRACE(pausa);
        const QString file = File(pausa ? QStringLiteral("ABCO/PALA/P0.ACQ") : QStringLiteral("ABCO/PALA/B0.ACQ"));
        ASSERT_NE(AproCon(file), nullptr);
        box.testi.clear();
        F(1);
        system::SimulateAppendFailures(1, ENOSPC);
        if (pausa) {
            Record(10);
            F(1);
        } else {
            Record(242);
        }
        system::SimulateAppendFailures(0, 0);
        EXPECT_EQ(StatoRegistrazione, 0);
        Giro();
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_EQ(box.testi.size(), 1);
        const QString nulla = LeggoTestoLingua(kFinestraVisualDati, "REGISTRAZIONE_DISCO_PIENO_NULLA");
        EXPECT_FALSE(nulla.isEmpty());
        EXPECT_EQ(box.testi[0], nulla);
        EXPECT_FALSE(box.testi[0].contains(QStringLiteral("P0.ACQ")) || box.testi[0].contains(QStringLiteral("B0.ACQ")));
        v().Esci();
        Giro();
    }
}

TEST_F(Registrazione, LeavingWhileRecordingWritesTheBufferAndTheNextOpeningStops) {
    const QString file = File();
    ASSERT_NE(AproCon(file), nullptr);
    F(1);
    Record(7);
    forms::PressKey(v(), forms::vbKeyEscape);
    Giro();
    EXPECT_EQ(FinestraVisualDati(), nullptr);
    EXPECT_EQ(Righe(file).size(), 2 + 7);
    ASSERT_NE(Apro(), nullptr);
    EXPECT_EQ(StatoRegistrazione, 0);
    EXPECT_EQ(FileRegistrazione, file);
    Record(2);
    F(1);
    F(2);
    const QStringList r = Righe(file);
    ASSERT_EQ(r.size(), 2 + 9);
    EXPECT_EQ(Numeri(r).back(), 1);  // numbering starts again with the opening
}

}  // namespace
}  // namespace cadrix::test
