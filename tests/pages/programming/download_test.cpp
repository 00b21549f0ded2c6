// The download steps of a programming chain against the test ECU: from the
// 0x34 of the first file to the check routine, with the page's texts.
#include "pages/programming/BancoProgrammazione.h"
#include "support/link/Voce.h"
#include "pages/programming/RigheSRecord.h"

#include "base/AzzeroStato.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Timer.h"
#include "pages/programming/FileProgrammazione.h"
#include "pages/programming/GestoriDownload.h"
#include "pages/programming/Stato.h"
#include "shell/MDISeqF.h"
#include "shell/Stato.h"

#include <QDir>
#include <QFileInfo>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

// Records what the chain shows on its page: texts in testi, the bar's on and off as 1 and 0 in
// barra, its values in valori. The hooks hold a pointer to the fixture, so they must not outlive
// the test that set them.
class Download : public BancoProgrammazione {
protected:
    void SetUp() override {
        // Copied before CambioVoce changes the window's entry, so that TearDown puts back services
        // without hooks into a destroyed fixture.
        servizi_ = Servizi();
        CambioVoce(QString::fromLatin1(kFinestraTaraturaA), [this](VoceFinestra& v) {
            v.Messaggio1 = [this](const QString& t) { testi.push_back(t); };
            v.Barra = [this](int16_t, bool m) { barra.push_back(m ? 1 : 0); };
            v.ValoreBarra = [this](int16_t valore) { valori.push_back(valore); };
        });
        QDir().mkpath(folder.file(QStringLiteral("SOFTWARE")));
        Collego("S&R");
        // The tests start at the 0x34 with no 0x27 exchange before it, so the access is granted by
        // hand.
        accesso->granted = true;
        // The chain's steps after the check routine are not these tests'.
        ecu.addFault(ecusim::FaultRule::Silent(0x31, -1));
    }
    void TearDown() override { Servizi() = servizi_; }

    // Merges a six-record calibration into SOFTWARE/FILEULP.ULP and returns its path. With a
    // second file set the result has seven lines: the S0, the identification record and five data
    // records from 0E0010 to 0E0050. With none, a check record is added as the eighth.
    QString calibrazione() {
        QStringList righe{QStringLiteral("S0030000FC"),
                          RigaS2(0x0E0000, QStringLiteral("00010000") + CifreDi("CSNRA012001") + "00")};
        for (int i = 1; i < 6; ++i) righe << RigaS2(0x0E0000 + 16 * i, QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F90"));
        folder.write(QStringLiteral("USER_MAPS/LPG/A.FSR"), Righe(righe));
        const QString unito = folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP"));
        EXPECT_TRUE(CreoFileProgrammazione(folder.file(QStringLiteral("USER_MAPS/LPG/A.FSR")), SecondoFileDaProgrammare,
                                           unito, QStringLiteral("CSNRA012001"), false, QString()));
        return unito;
    }
    // Starts the download as the erase result's handler does.
    void Avvio(bool software) {
        // The second file is settled before calibrazione() runs, because that passes it to the
        // merge, which leaves out the closing check record when a second file follows.
        SecondoFileDaProgrammare.clear();
        if (software) {
            folder.write(QStringLiteral("SOFTWARE/SW.S19"),
                           (CifreDi("CSNRA013010") + "\r\n0102030405\r\nA0A1A2\r\n").toLatin1());
            SecondoFileDaProgrammare = folder.file(QStringLiteral("SOFTWARE/SW.S19"));
        }
        FileDaProgrammare = calibrazione();
        SoftwareInProgrammazione = software;
        IndirizzoInizioProgrammazione = 0xE0000;
        IndirizzoFineProgrammazione = software ? 0xFBFF0 : 0xE3FF0;
        // Taken from the file sizes, so line ends count as bytes too; with software the sum covers
        // both files.
        TotaleByteProgrammazione = int32_t(QFileInfo(FileDaProgrammare).size());
        if (software) TotaleByteProgrammazione += int32_t(QFileInfo(SecondoFileDaProgrammare).size());
        ByteInviatiProgrammazione = 0;
        // The state of a request in flight: 110 awaits the answer to the 0x34, and PossoInviare
        // stays false until it comes.
        CodiceAtteso = 110;
        PossoInviare = false;
        ImmagineLetta = true;
        // The length 5 is given because the literal holds zero bytes and would end at the first of
        // them. The frame is 34, the start 0E0000, a 00 and then the end address: 0FBFF0 with
        // software, 0E3FF0 without.
        InvioDiretto(QByteArray("\x34\x0E\x00\x00\x00", 5) + (software ? H("0FBFF0") : H("0E3FF0")), 5000);
    }
    bool AlControllo() {
        // True once the 31 01 request has reached the ECU. SetUp silences that service, so the
        // chain stops there with its awaited code still set.
        return Scorro([this] {
            for (const ecusim::Request& r : ecu.requests())
                if (r.service.startsWith(H("3101"))) return true;
            return false;
        });
    }

    RecordServizi servizi_;
    std::vector<QString> testi;
    std::vector<int> barra, valori;
};

TEST_F(Download, CalibrationAndSoftwareReachTheEcuLineByLine) {
    Avvio(true);
    ASSERT_TRUE(AlControllo());
    const V r = Richieste();
    // One 0x34, seven calibration lines, the second 0x34, two software lines, one 0x37 and the
    // check make 13 requests. The software's first line, its identification, is not among them.
    ASSERT_EQ(r.size(), 1u + 7 + 1 + 2 + 1 + 1);
    EXPECT_EQ(r[0], "340E0000000FBFF0");
    // A calibration line's two type characters go as ASCII, S0 becoming 53 30, and the digits
    // after them as bytes. The software lines further down carry their bytes alone.
    EXPECT_EQ(r[1], "36" "5330" "030000FC");
    // 0x14 is 20 bytes: 3 of address, 16 of data (4, then the 12 name bytes) and the checksum.
    EXPECT_TRUE(r[2].startsWith("36" "5332" "140E0000" "00010000"));
    EXPECT_EQ(r[8], "340E0000050FBFF0");
    EXPECT_EQ(r[9], "360102030405");
    EXPECT_EQ(r[10], "36A0A1A2");
    EXPECT_EQ(r[11], "37");
    EXPECT_EQ(r[12], "31010E00000FBFF00000");
    EXPECT_EQ(CodiceAtteso, 151);
    EXPECT_EQ(ecu.memory().read(0xE0010, 4), H("A1B2C3D4"));
    EXPECT_FALSE(download->badLine) << download->fault.toStdString();
    EXPECT_EQ(testi.front(), Testo("SEGNALAZIONE_78").replace(QStringLiteral("Fxx"), QStringLiteral("FSR")));
    EXPECT_EQ(testi.back(), Testo("SEGNALAZIONE_21"));
    EXPECT_EQ(barra.back(), 0);
    EXPECT_EQ(valori.back(), 100);
    EXPECT_EQ(NumeroFileProgrammazione, -1);
    EXPECT_FALSE(ImmagineLetta);
}

TEST_F(Download, CalibrationOnlyEndsWithTheExitAndItsCodes) {
    Avvio(false);
    ASSERT_TRUE(AlControllo());
    const V r = Richieste();
    EXPECT_EQ(r[0], "340E0000000E3FF0");
    EXPECT_EQ(r[r.size() - 3].left(6), "365338");  // the check record ends the file
    EXPECT_EQ(r[r.size() - 2], "37");
    EXPECT_EQ(r.back(), "31010E00000E3FF00000");
    EXPECT_EQ(CodiceAtteso, 121);
    EXPECT_EQ(testi.front(), Testo("SEGNALAZIONE_5").replace(QStringLiteral("Fxx"), QStringLiteral("FSR")));
}

TEST_F(Download, RefusedDownloadSendsNothingAndTheTimeOutEndsIt) {
    download->refuse = 1;
    Avvio(false);
    Giro(40);
    EXPECT_EQ(Richieste(), V{"340E0000000E3FF0"});
    // Still 110: an answer that is not accepted moves nothing on, so the time-out timer is what is
    // left to end the run.
    EXPECT_EQ(CodiceAtteso, 110);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    EXPECT_EQ(NumeroFileProgrammazione, -1);
}

TEST_F(Download, EmptyFilesEndTheRunWithTheirText) {
    // An empty first file: the run ends before any TransferData.
    folder.write(QStringLiteral("SOFTWARE/VUOTO.ULP"), "");
    Avvio(false);
    // Set after Avvio, which names its own file, and before Giro brings the acknowledgement that
    // leads to the file being read.
    FileDaProgrammare = folder.file(QStringLiteral("SOFTWARE/VUOTO.ULP"));
    Giro(40);
    EXPECT_EQ(Richieste(), V{"340E0000000E3FF0"});
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);
    EXPECT_EQ(testi.back(), Testo("SEGNALAZIONE_20"));

    // A software file with only its identification: its download is
    // acknowledged, then the run ends.
    testi.clear();
    Avvio(true);
    // Avvio wrote a full software file; it is cut to its first line while the calibration has yet
    // to be sent.
    folder.write(QStringLiteral("SOFTWARE/SW.S19"), (CifreDi("CSNRA013010") + "\r\n").toLatin1());
    ASSERT_TRUE(Scorro([] { return CodiceAtteso == -1; }));
    const V r = Richieste();
    EXPECT_EQ(r.back(), "340E0000050FBFF0");
    EXPECT_EQ(testi.back(), Testo("SEGNALAZIONE_20"));
    EXPECT_EQ(NumeroFileProgrammazione, -1);
}

TEST_F(Download, ResetStateClosesTheFileInFlight) {
    Avvio(false);
    ASSERT_TRUE(Scorro([] { return CodiceAtteso == 120; }));  // the first line is out
    // A number other than -1 means that a file is open; the reset has to bring it back to -1.
    ASSERT_EQ(NumeroFileProgrammazione, 1);
    AzzeroStato();
    EXPECT_EQ(FileInCorso, FileInvio{});
    // A late acknowledgement finds no file: no line of the old one is read.
    CodiceAtteso = 120;
    RicevoTrasferimentoDati(Risposta(H("76")));
    EXPECT_EQ(ByteInviatiProgrammazione, 0);
    EXPECT_EQ(NumeroFileProgrammazione, -1);
}

TEST_F(Download, OtherCodesAreIgnored) {
    // 135 belongs to none of the three handlers called here, so positive replies to 34, 36 and 37
    // must neither change the code nor send a request.
    CodiceAtteso = 135;
    RicevoRichiestaDownload(Risposta(H("74FF")));
    RicevoTrasferimentoDati(Risposta(H("76")));
    RicevoFineTrasferimento(Risposta(H("77")));
    Giro(10);
    EXPECT_TRUE(Richieste().empty());
    EXPECT_EQ(CodiceAtteso, 135);
}

}  // namespace
}  // namespace cadrix::test
