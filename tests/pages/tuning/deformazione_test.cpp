// The lambda-deformation model: image load and save on the same records, the
// change test, the axis, row and live-record decoders (short replies fail
// before anything is stored) and the writer of all 64 rows.
#include "support/app/BancoImpianto.h"
#include "calibration/ModelloLambda.h"
#include "support/models/RecordImmagine.h"

#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "pages/tuning/ModelloDeformazione.h"
#include "calibration/Stato.h"
#include "link/Stato.h"
#include "support/Hex.h"

#include <QFile>

using namespace cadrix;
using test::H;

namespace {

// Drives the deformation model through global state: the maps of the two probes, the point and
// centre axes, the probe options and the write sequence. The fixture writes an image file of
// numbered records, which the model loads, compares with its read copies and saves back. The
// decoders fill the same globals from reply bytes, and the writer turns the maps into queued
// frames. Steps inside a test build on what earlier ones left in the globals, so reordering them
// changes the expected numbers.
class ModelloDef : public test::BancoImpianto {
protected:
    // An image of 2100 records, record n holding n % 1000 unless given.
    void Immagine(std::map<int, int> valori) {
        // The map is taken by value because operator[] is not const; count() is asked first, so a
        // record not given falls back to n % 1000. Record 1847, for example, holds 847.
        QByteArray righe;
        for (int n = 1; n <= 2100; ++n) righe += RigaImmagineMappa(valori.count(n) ? valori[n] : n % 1000);
        test::ScrivoImmagine(righe);
    }
    static QString Record(int n) { return test::TestoRecord(n); }
};

TEST_F(ModelloDef, LoadAndSaveUseTheSameRecords) {
    EXPECT_FALSE(CaricoParametriDeformazione(folder.file(QStringLiteral("manca.tmp"))));
    // A 16 x 16 map takes 256 consecutive records: 1283 starts the first probe's MappaRit, 1539
    // the second's MappaAnt and 1795 its MappaRit, whose cell [15][15] is 1795 + 240 + 15 = 2050.
    Immagine({{260, 5}, {266, 4}, {1539, 77}, {2050, -1}, {1283, 1200}, {993, 9999}, {994, 800}, {1010, 100}, {1011, 300}});
    ASSERT_TRUE(CaricoParametriDeformazione(PercorsoImmagineMappa()));
    const MappeSonda& s0 = MappeDeformazione[0];
    const MappeSonda& s1 = MappeDeformazione[1];
    EXPECT_EQ(s0.Opzioni, 5);
    EXPECT_EQ(s0.OpzioniLette, 5);
    EXPECT_EQ(s0.OpzioniUltime, 5);
    EXPECT_EQ(ParametriSonde[1].OpzioniSonda.Valore, 4);
    EXPECT_EQ(ParametriSonde[1].OpzioniSonda.ValoreLetto, 4);
    EXPECT_EQ(s1.MappaAnt[0][0].Valore, 77);
    EXPECT_EQ(s1.MappaRit[15][15].ValoreLetto, -1);
    EXPECT_EQ(s0.MappaRit[0][0].Valore, 1200);
    // The RPM axis in the centre form: centre 0 is point 1; the MAP axis averages.
    EXPECT_EQ(CentriGiriDeformazione[0].Valore, 800);
    // (100 + 300) / 2 from records 1010 and 1011, whereas the RPM centre above is record 994 alone
    // and ignores the 9999 in 993.
    EXPECT_EQ(CentriMAPDeformazione[0].Valore, 200);
    EXPECT_FALSE(ControlloCambiamentiDeformazione());

    MappeDeformazione[1].MappaRit[15][15].Valore = -1;  // as read: no change
    EXPECT_FALSE(ControlloCambiamentiDeformazione());
    // This cell was loaded as 847 from record 1847, so -1 now differs from its read copy.
    MappeDeformazione[1].MappaRit[3][4].Valore = -1;
    EXPECT_TRUE(ControlloCambiamentiDeformazione());
    MappeDeformazione[0].Opzioni = 1;
    // Cleared first, so that the flag found raised further down comes from the save.
    ImmagineModificata = false;
    ASSERT_TRUE(SalvoParametriDeformazione(PercorsoImmagineMappa()));
    // A negative value keeps the six-character width: the sign takes the place of one digit.
    EXPECT_EQ(Record(1795 + 16 * 3 + 4), QStringLiteral("-00001"));
    EXPECT_EQ(Record(2050), QStringLiteral("-00001"));
    EXPECT_EQ(Record(260), QStringLiteral("000001"));
    EXPECT_EQ(Record(993), QStringLiteral("009999"));  // axes not written
    EXPECT_TRUE(ImmagineModificata);
    // Saving brings the read copies level with the values. The repeated call must give the same
    // answer, so the check may not alter what it compares.
    EXPECT_FALSE(ControlloCambiamentiDeformazione());
    EXPECT_FALSE(ControlloCambiamentiDeformazione());
    EXPECT_EQ(MappeDeformazione[0].OpzioniLette, 1);
}

TEST_F(ModelloDef, AxisAndRowBlocksAreSignedAndShortOnesChangeNothing) {
    // 0xB9: 17 points, point 4 = FFFF.
    QByteArray b9 = H("61B9");
    // Words travel low byte first: point 16 goes out as 74 00 and reads back as 116.
    for (int i = 0; i < 17; ++i) b9 += i == 4 ? H("FFFF") : QByteArray(1, char(100 + i)) + '\0';
    // 0xB8 carries points 0 to 15 only, so point 16 has to be in place beforehand; centre 15 is
    // taken from it below.
    PuntiMAPDeformazione[16].Valore = 2000;
    ASSERT_TRUE(DecodificoPuntiGiriDeformazione(cadrix::Risposta(b9)));
    EXPECT_EQ(PuntiGiriDeformazione[4].Valore, -1);
    EXPECT_EQ(PuntiGiriDeformazione[16].ValoreLetto, 116);
    // 0xB8: 16 points from 9999; point 16 keeps the image's.
    QByteArray b8 = H("61B8 0F27");
    for (int i = 1; i < 16; ++i) b8 += QByteArray(1, char(10 * i)) + '\0';
    ASSERT_TRUE(DecodificoPuntiMAPDeformazione(cadrix::Risposta(b8)));
    // After a reply, centre i is point i + 1 and not an average as after an image load: averaging
    // points 15 and 16 (150 and 2000) would give 1075 for centre 15.
    EXPECT_EQ(CentriMAPDeformazione[0].Valore, 10);
    EXPECT_EQ(CentriMAPDeformazione[15].Valore, 2000);

    // Short replies: 0xB8 under 34, 0xB9 under 36, a row under 35 bytes.
    const auto giri = PuntiGiriDeformazione;
    EXPECT_FALSE(DecodificoPuntiGiriDeformazione(cadrix::Risposta(b9.left(35))));
    EXPECT_FALSE(DecodificoPuntiMAPDeformazione(cadrix::Risposta(b8.left(33))));
    EXPECT_EQ(PuntiGiriDeformazione, giri);

    // The third byte names the target: bit 6 selects the second probe, bit 4 selects MappaRit
    // instead of MappaAnt, and the low four bits are the row. 4A is therefore row 10 of the second
    // probe's MappaAnt, and 1A below is row 10 of the first probe's MappaRit.
    QByteArray riga = H("61B54A");
    for (int c = 0; c < 16; ++c) riga += H("FFFF");
    ASSERT_TRUE(DecodificoRigaDeformazione(cadrix::Risposta(riga), 10));
    EXPECT_EQ(MappeDeformazione[1].MappaAnt[10][5].Valore, -1);
    EXPECT_EQ(MappeDeformazione[1].MappaAnt[10][5].ValoreLetto, -1);
    riga[2] = char(0x1A);
    riga[3] = char(0x00);
    // With the 00 before it this makes 0x8000, the lowest signed 16-bit value.
    riga[4] = char(0x80);
    ASSERT_TRUE(DecodificoRigaDeformazione(cadrix::Risposta(riga), 10));
    EXPECT_EQ(MappeDeformazione[0].MappaRit[10][0].Valore, -32768);
    const auto prima = MappeDeformazione;
    // These identifiers carry the requested row, 10, but set bit 7 or bit 5, which belong to no
    // map. A matching row number alone must not get them stored.
    for (const char* tipo : {"80", "90", "60", "20"}) {
        QByteArray x = riga;
        x[2] = char(QByteArray::fromHex(tipo)[0] | 0x0A);
        EXPECT_FALSE(DecodificoRigaDeformazione(cadrix::Risposta(x), 10)) << tipo;
    }
    EXPECT_FALSE(DecodificoRigaDeformazione(cadrix::Risposta(riga.left(34)), 10));
    EXPECT_EQ(MappeDeformazione, prima);
}

TEST_F(ModelloDef, TheLiveRecordTakesWhatIsThere) {
    // Byte offsets: probe 5, options 6, RPM 7, IX 11, IY 13, the first probe's signals 15 and 17,
    // the second's 19 and 21, the tail from 23. Signals are signed, low byte first: 38 FF is
    // 0xFF38, or -200.
    const QByteArray r29 = H("61A5 000000 01 05 D007 E803 0300 0700 38FF 2C01 9001 F401 02 E803 01 10 01");
    ASSERT_EQ(r29.size(), 29);
    struct Caso {
        int lunghezza;
        bool coda;     // fault count, petrol time, status, supply, changeover
        bool seconda;  // the second probe's signals
    };
    // The cuts fall on field boundaries: 23 bytes end after the second probe's signals, 19 after
    // the first's. Missing signals become kSegnaleAssente, while missing tail fields stay empty
    // optionals.
    for (Caso c : {Caso{29, true, true}, Caso{23, false, true}, Caso{19, false, false}}) {
        SCOPED_TRACE(c.lunghezza);
        const auto d = DecodificoRecordDeformazione(cadrix::Risposta(r29.left(c.lunghezza)));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Sonda, 1);
        EXPECT_EQ(d->Opzioni, 5);
        EXPECT_EQ(d->Giri, 2000);
        EXPECT_EQ(d->IX, 3);
        EXPECT_EQ(d->IY, 7);
        EXPECT_EQ(d->Lambda1In, -200);
        EXPECT_EQ(d->Lambda1Out, 300);
        EXPECT_EQ(d->Lambda2In, c.seconda ? 400 : kSegnaleAssente);
        EXPECT_EQ(d->Lambda2Out, c.seconda ? 500 : kSegnaleAssente);
        EXPECT_EQ(d->TempoBenzina.has_value(), c.coda);
        EXPECT_EQ(d->StatoCommutazione.has_value(), c.coda);
        if (c.coda) {
            // The raw word E8 03 is 1000, so the decoder scales it before storing.
            EXPECT_EQ(*d->TempoBenzina, 8);
            EXPECT_EQ(*d->StatoAlimentazione, 0x10);
        }
    }
    // 18 bytes cut the first probe's output signal in half, and the whole record is refused.
    EXPECT_FALSE(DecodificoRecordDeformazione(cadrix::Risposta(r29.left(18))));
}

TEST_F(ModelloDef, TheWriterQueuesAllRowsOfBothProbesFromItsSlot) {
    // The paired numbers differ so that the frames reveal which one was sent: a first argument of
    // 1 queues the second number (12, -5), and 0 queues the first (5000, -1).
    MappeDeformazione[0].MappaAnt[0][0] = {5000, 12};
    MappeDeformazione[1].MappaRit[3][0] = {-1, -5};
    SequenzaScrittura.Messaggi[0] = H("3BBA00");
    SequenzaScrittura.Codici[0] = 237;
    SequenzaScrittura.Codici[1] = 237;
    MandoParametriDeformazione(1, 2, true, 237);
    const auto& s = SequenzaScrittura;
    EXPECT_EQ(s.Messaggi[0], H("3BBA00"));  // the earlier entries left as they were
    EXPECT_EQ(s.Codici[1], 237);
    EXPECT_EQ(s.Messaggi[2].toHex().left(10), "3bb5000c00");
    EXPECT_EQ(s.Messaggi[2].size(), 35);
    EXPECT_EQ(s.Messaggi[17].toHex().left(6), "3bb50f");
    EXPECT_EQ(s.Messaggi[18].toHex().left(6), "3bb510");
    EXPECT_EQ(s.Messaggi[34].toHex().left(6), "3bb540");
    // The slot is start + 16 x block + row, with the blocks in the order 00, 10, 40, 50. Slot 2 +
    // 48 + 3 = 53 is row 3 of block 50, and FB FF is -5.
    EXPECT_EQ(s.Messaggi[2 + 48 + 3].toHex().left(10), "3bb553fbff");
    EXPECT_EQ(s.Messaggi[65].toHex().left(6), "3bb55f");
    for (int i = 2; i <= 65; ++i) EXPECT_EQ(s.Codici[size_t(i)], 237) << i;
    // The 64 rows end at slot 65, and the slot behind them carries no code.
    EXPECT_EQ(s.Codici[66], -1);
    MandoParametriDeformazione(0, 2, true, 235);
    EXPECT_EQ(s.Messaggi[2].toHex().left(10), "3bb5008813");
    EXPECT_EQ(s.Messaggi[53].toHex().left(10), "3bb553ffff");
    MandoParametriDeformazione(2, 2, true, 235);
    EXPECT_EQ(s.Codici[2], 235);  // nothing queued
}

}  // namespace
