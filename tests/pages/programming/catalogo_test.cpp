// The software catalogue page on a products INI of its own: the list file,
// one row a file (names of one file, or differing only in case, once), the
// identification split into its three columns with the version in red, and
// the sensor database's data version and date.
#include "pages/programming/BancoProgrammazione.h"
#include "pages/programming/RigheSRecord.h"

#include "base/Ini.h"
#include "base/Stato.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "link/Servizi.h"
#include "pages/programming/Registrazione.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Units.h"
#include "pages/programming/VidInfor.h"
#include "shell/Finestre.h"

#include <QDate>
#include <QFile>

namespace cadrix::test {
namespace {

class Catalogo : public BancoProgrammazione {
protected:
    void TearDown() override {
        if (VidInfor* p = forms::FindLoadedForm<VidInfor>(QString::fromLatin1(kFinestraVidInfor))) forms::Unload(*p);
        RilascioIstanze();
        Giro();
        BancoProgrammazione::TearDown();
    }
};

TEST_F(Catalogo, RowsSplitAndRedColumnFromTheProductsIni) {
    NomeIniProdotti = QStringLiteral("PRODOTTI_TEST.INI");
    folder.write(QStringLiteral("PRODOTTI_TEST.INI"),
                 "[7H393010]\r\n"
                 "'SPENTO=SPENTO.S19\r\n"
                 "STANDARD=HEXFILE.S19\r\n"
                 "ALTRO=SW_A.S19\r\n"
                 "DOPPIO=SW_A.S19\r\n"
                 "MINUSCOLO=sw_a.S19\r\n"
                 "VUOTO=\r\n"
                 "[DH393002]\r\n"
                 "MANCA=MANCA.S19\r\n"
                 "SREC=SRECORD.S19\r\n"
                 "SPAZI=  SPAZIO.S19\r\n");
    folder.write(QStringLiteral("SOFTWARE/HEXFILE.S19"), (CifreDi("Q73AA001002") + "\r\n0102\r\n").toLatin1());
    folder.write(QStringLiteral("SOFTWARE/SW_A.S19"), (CifreDi("CSNRA013010") + "\r\n0102\r\n").toLatin1());
    folder.write(QStringLiteral("SOFTWARE/sw_a.S19"), (CifreDi("CSNRA013011") + "\r\n0102\r\n").toLatin1());
    folder.write(QStringLiteral("SOFTWARE/SPENTO.S19"), (CifreDi("CSNRA013012") + "\r\n0102\r\n").toLatin1());
    folder.write(QStringLiteral("SOFTWARE/SRECORD.S19"), Righe({"S0030000FC", RigaS2(0xE0000, "0102"), "S804000000FB"}));
    folder.write(QStringLiteral("SOFTWARE/SPAZIO.S19"), Righe({"S0030000FC", "S804000000FB"}));
    // The data version and its date.
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori));
    {
        dao::Recordset rs;
        ASSERT_EQ(DatabaseSensori.OpenTable(QStringLiteral("INFORMAZIONI"), rs), dao::err::Ok);
        ASSERT_EQ(rs.AddNew(), dao::err::Ok);
        ASSERT_EQ(rs.SetField(QStringLiteral("Ver_Dati"), QStringLiteral("DATI 2.31")), dao::err::Ok);
        ASSERT_EQ(rs.SetField(QStringLiteral("Data_Agg"), QDate(2011, 3, 7)), dao::err::Ok);
        ASSERT_EQ(rs.Update(), dao::err::Ok);
        rs.Close();
    }
    ChiudoDatabaseSensori();

    Servizi().AproFinestra(QString::fromLatin1(kFinestraVidInfor));
    VidInfor* p = forms::FindLoadedForm<VidInfor>(QString::fromLatin1(kFinestraVidInfor));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->VerDati[0].Text(), QStringLiteral("DATI 2.31"));
    EXPECT_EQ(p->VerDati[1].Text(), QStringLiteral("07/03/2011"));

    // Every value in INI order, each as often as it is named, blanks kept.
    EXPECT_EQ(folder.read(QStringLiteral("SOFTWARE/ELENCOS19PROD.TXT")),
              QStringLiteral("HEXFILE.S19\r\nSW_A.S19\r\nSW_A.S19\r\nsw_a.S19\r\nMANCA.S19\r\nSRECORD.S19\r\n  SPAZIO.S19\r\n"));

    const forms::Grid& g = p->ElencoSW;
    auto riga = [&](int r) {
        QStringList t;
        for (int c = 0; c < 4; ++c) t << g.TextMatrix(r, c);
        return t;
    };
    const QList<QStringList> attese = {
        {"", "", "", ""},
        {"HEXFILE", "Q73AA", "001", "002"},
        {"SW_A", "CSNRA", "013", "010"},
        {"SRECORD", "", "", ""},
        {"SPAZIO", "", "", ""},
    };
    ASSERT_EQ(g.Rows(), 1 + attese.size());
    for (int r = 0; r < attese.size(); ++r) {
        SCOPED_TRACE(r + 1);
        EXPECT_EQ(riga(r + 1), attese[r]);
        // The version column is red on a row with an identification, and only there.
        const bool identificata = !attese[r][1].isEmpty();
        EXPECT_EQ(g.CellForeColorAt(r + 1, 2) == forms::vbRed, identificata);
        EXPECT_NE(g.CellForeColorAt(r + 1, 1), forms::vbRed);
        EXPECT_NE(g.CellForeColorAt(r + 1, 3), forms::vbRed);
    }
}

}  // namespace
}  // namespace cadrix::test
