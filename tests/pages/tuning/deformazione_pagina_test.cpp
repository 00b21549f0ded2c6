// The lambda-deformation page against the test ECU, as a technician uses it:
// opened from the menu it reads the axes, both probe blocks and 64 map rows,
// each after the previous reply, then polls its live record; typed blocks
// of cells go out at once; the live record marks the operating point and
// steers the tabs; leaving keeps, reverts or closes; refusals and lost
// writes leave the page usable or closed as they should.
#include "support/app/BancoPagina.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "pages/tuning/ModelloDeformazione.h"
#include "calibration/RisposteBlocchi.h"
#include "calibration/Stato.h"
#include "ecusim/Deformazione.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/Lambda.h"
#include "ecusim/LiveData.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "pages/tuning/Deformazione.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"
#include "platform/forms/Keys.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"
#include "shell/TastiMenu.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QFile>
#include <algorithm>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

// The row byte as hex.
QByteArray Riga(int b) { return QByteArray(1, char(b)).toHex().toUpper(); }
// A seeded cell of the test ECU's MappaAnt / MappaRit (row i, column j).
int Ant(int i, int j) { return 1000 + 10 * i + j; }
int Rit(int i, int j) { return 8 * (j - 8) - i; }
// 16 words low byte first.
QByteArray Parole(const std::function<int(int)>& v) {
    QByteArray b;
    for (int c = 0; c < 16; ++c) b += ConvertoNumeroInByte(ConvertoInteroSenzaSegno(v(c)), 2);
    return b.toHex().toUpper();
}

class PaginaDef : public BancoPagina {
protected:
    void SetUp() override { PreparoPagine(CentralinaDeformazione(), true); }

    V Scritture() {
        V r;
        for (const QByteArray& x : Richieste())
            if (x.startsWith("3B")) r.push_back(x);
        return r;
    }
    static uint16_t Parola(ecusim::Ecu& e, int record) { return e.memory().word(0xE0000 + 2 * uint32_t(record - 1)); }

    // `primaDiAprire` runs once the test ECU is set up, before the page opens.
    Deformazione* Apro(const std::function<void()>& primaDiAprire = {}) {
        const ecusim::SampleEcu* s = ecusim::SampleOf(QStringLiteral("VLA"));
        ecusim::UseSample(ecu, *s);
        ecusim::UseInstallation(ecu, *s);
        ecusim::UseLambdaProbes(ecu, true, true);
        motore = ecusim::InstallLiveData(ecu);
        ecusim::InstallDeformation(ecu, motore, {true, true, 29});
        EXPECT_TRUE(CollegoConImmagine(3600));
        Richieste();
        Scritti();
        if (primaDiAprire) primaDiAprire();
        ScelgoOpzione(kDeformazione);
        Giro();
        return PaginaDeformazione();
    }
    void Letture() {
        Scorro(1);
        for (int i = 0; i < 120 && CodiceAtteso != -1; ++i) Scorro(1);
        ASSERT_EQ(CodiceAtteso, -1);
    }
    // Open, read, probe p chosen, the requests so far dropped.
    Deformazione* Pronta(int16_t p = 0) {
        Deformazione* d = Apro();
        if (!d) return nullptr;
        Letture();
        d->SondaInMem[p].SetValue(true);
        Scorro(2);
        Richieste();
        return d;
    }
    // Keys typed into a map grid, through its KeyPress.
    static void Tasti(forms::Grid& g, const char* tasti) {
        for (const char* c = tasti; *c; ++c) {
            int16_t k = int16_t(*c == '\n' ? forms::vbKeyReturn : *c);
            g.KeyPress(k);
        }
    }
    static void Seleziono(forms::Grid& g, int r, int c, int rs, int cs) {
        g.SetRow(r);
        g.SetCol(c);
        g.SetRowSel(rs);
        g.SetColSel(cs);
    }
    void Attendo() {
        for (int i = 0; i < 80 && (CodiceAtteso != -1 || SequenzaScrittura.Indice != -1); ++i) Scorro(1);
    }
    // A live record straight into the block decoder.
    static void Record(const char* hex) { DecodificoRispostaBlocchi(Risposta(H(hex))); }

};

TEST_F(PaginaDef, ReadsAxesProbesAndRowsInOrderThenPollsTheChosenProbe) {
    Deformazione* d = Apro();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::Deformazione);
    Scorro(1);
    EXPECT_EQ(Scritti().left(6), H("8291F121B8DD"));
    Letture();
    V attese = {"21B8", "21B9", "21BA00"};
    for (int r = 0x00; r <= 0x1F; ++r) attese.push_back("21B5" + Riga(r));
    attese.push_back("21BA01");
    for (int r = 0x40; r <= 0x5F; ++r) attese.push_back("21B5" + Riga(r));
    V r = Richieste();
    const V letture(r.begin(), std::find(r.begin(), r.end(), QByteArray("21A500")));
    EXPECT_EQ(letture, attese);
    Scorro(6);
    r = Richieste();
    ASSERT_GE(r.size(), 4u);
    for (const QByteArray& x : r) EXPECT_EQ(x, "21A500");
    EXPECT_EQ(m().InvioMessaggio.Interval(), 250);
    EXPECT_TRUE(Scritti().contains(H("8391F121A500CB")));

    // Both probes fitted, the third never (not even shown); nothing editable before a choice.
    EXPECT_TRUE(d->SondaInMem[0].Enabled());
    EXPECT_TRUE(d->SondaInMem[1].Enabled());
    EXPECT_FALSE(d->SondaInMem[2].Enabled());
    EXPECT_FALSE(d->SondaInMem[2].Visible());
    EXPECT_FALSE(d->AbilDef.Enabled());
    EXPECT_TRUE(d->Grafico.Visible());
    EXPECT_TRUE(d->Grafico1.Visible());
    EXPECT_TRUE(d->MappaAnt.TextMatrix(0, 0).isEmpty());
    EXPECT_EQ(d->VettGiriA.TextMatrix(0, 0), QStringLiteral("688"));  // (500 + 875) / 2 rounded

    d->SondaInMem[1].SetValue(true);
    EXPECT_EQ(SondaSelezionata, 1);
    EXPECT_EQ(d->MappaAnt.TextMatrix(2, 3), QString::number(Ant(2, 3)));
    EXPECT_EQ(d->MappaRit.TextMatrix(0, 0), QString::number(Rit(0, 0)));
    EXPECT_TRUE(d->AbilDef.Enabled());
    Scorro(4);
    r = Richieste();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), "21A501");
    EXPECT_TRUE(Scritti().contains(H("8391F121A501CC")));
}

TEST_F(PaginaDef, TypedBlocksGoOutAtOnceWithTheOtherCellsAsRead) {
    Deformazione* d = Pronta(0);
    ASSERT_NE(d, nullptr);
    forms::Grid& a = d->MappaAnt;
    // 3 x 2 cells from (2, 3) to (4, 4): Space, 1, 2, Enter.
    Seleziono(a, 2, 3, 4, 4);
    Tasti(a, " 12\n");
    Attendo();
    V attese;
    for (int i : {2, 3, 4})
        attese.push_back("3BB5" + Riga(i) + Parole([i](int c) { return c == 3 || c == 4 ? 12 : Ant(i, c); }));
    EXPECT_EQ(Scritture(), attese);
    EXPECT_EQ(a.TextMatrix(4, 4), QStringLiteral("12"));
    EXPECT_EQ(MappeDeformazione[0].MappaAnt[3][4].Valore, 12);
    EXPECT_EQ(MappeDeformazione[0].MappaAnt[3][4].ValoreLetto, Ant(3, 4));
    EXPECT_EQ(Parola(ecu, 1027 + 16 * 3 + 4), 12);
    EXPECT_TRUE(d->Enabled());

    // Out of range: the model's values back, the rows sent again.
    Tasti(a, " 6000\n");
    Attendo();
    EXPECT_EQ(Scritture(), attese);
    EXPECT_EQ(a.TextMatrix(2, 3), QStringLiteral("12"));

    // "-" only on MappaRit and only first; -5 goes as FB FF.
    forms::Grid& rit = d->MappaRit;
    Seleziono(a, 0, 0, 0, 0);
    Tasti(a, " -\n");
    Attendo();
    EXPECT_EQ(a.TextMatrix(0, 0), QString::number(Ant(0, 0)));
    Scritture();
    Seleziono(rit, 0, 0, 0, 0);
    Tasti(rit, " 5-\n");
    Attendo();
    EXPECT_EQ(rit.TextMatrix(0, 0), QStringLiteral("5"));
    Scritture();
    Tasti(rit, " -5\n");
    Attendo();
    const V w = Scritture();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].left(10), "3BB510FBFF");

    // A cell left empty elsewhere in a selected row cancels the whole write
    // (leaving an emptied cell restores and resends its rows).
    Seleziono(a, 8, 9, 8, 9);
    Tasti(a, " ");
    a.SetRow(7);
    Attendo();
    const V resa = Scritture();
    ASSERT_EQ(resa.size(), 1u);
    EXPECT_EQ(resa[0], "3BB508" + Parole([](int c) { return Ant(8, c); }));
    a.SetTextMatrix(8, 9, QString());
    Seleziono(a, 7, 0, 8, 0);
    Tasti(a, " 33\n");
    Attendo();
    EXPECT_TRUE(Scritture().empty());
    EXPECT_EQ(MappeDeformazione[0].MappaAnt[8][0].Valore, Ant(8, 0));

    // Without the link: nothing goes out, the text stays.
    CollegamentoAttivo = false;
    Seleziono(a, 9, 9, 9, 9);
    Tasti(a, " 44\n");
    Scorro(3);
    EXPECT_TRUE(Scritture().empty());
    EXPECT_EQ(a.TextMatrix(9, 9), QStringLiteral("44"));
    CollegamentoAttivo = true;

    // Leaving a changed cell commits it; leaving an unchanged one does nothing.
    a.SetRow(10);
    a.SetCol(10);
    Scritture();
    a.SetRow(11);
    EXPECT_TRUE(Scritture().empty());
    Tasti(a, " 55");
    a.SetCol(12);
    Attendo();
    const V lasciata = Scritture();
    ASSERT_EQ(lasciata.size(), 1u);
    EXPECT_EQ(lasciata[0].left(6), "3BB50B");
    EXPECT_EQ(MappeDeformazione[0].MappaAnt[11][10].Valore, 55);
}

// A row whose ECU value lies outside the typing range: an edit elsewhere in
// it goes out with that value as read. A typed cell out of range is named:
// as the current cell it is put back (the rows still go), elsewhere in a
// selected row it refuses the write.
TEST_F(PaginaDef, AnEcuValueOutOfRangeGoesAsReadATypedOneIsNamed) {
    struct Caso {
        int mappa;  // 0 MappaAnt, 1 MappaRit
        int riga, colonna, valore;
    } casi[] = {{0, 5, 7, 6000}, {0, 6, 0, -1}, {1, 2, 1, -32500}};
    Deformazione* d = Apro([&] {
        for (const Caso& c : casi)
            ecu.memory().setWord(0xE0000 + 2 * uint32_t((c.mappa ? 1282 : 1026) + 16 * c.riga + c.colonna),
                                 uint16_t(int16_t(c.valore)));
    });
    ASSERT_NE(d, nullptr);
    Letture();
    d->SondaInMem[0].SetValue(true);
    Scorro(2);
    Richieste();
    const QString sezione = QString::fromLatin1(kFinestraDeformazione);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.valore);
        forms::Grid& g = c.mappa ? d->MappaRit : d->MappaAnt;
        const int base = c.mappa ? 0x10 : 0x00;
        auto seme = [&c](int i, int j) {
            if (i == c.riga && j == c.colonna) return c.valore;
            return c.mappa ? Rit(i, j) : Ant(i, j);
        };
        const QString campo = c.mappa ? QStringLiteral("-32000...32000") : QStringLiteral("0...5000");
        auto nome = [&](const char* chiave, int j, const QString& x) {
            const forms::Grid& giri = c.mappa ? d->VettGiriR : d->VettGiriA;
            const forms::Grid& map = c.mappa ? d->VettMAPR : d->VettMAPA;
            return LeggoTestoLingua(sezione, QLatin1String(chiave))
                .arg(giri.TextMatrix(c.riga, 0), map.TextMatrix(0, j), x, campo);
        };
        // An erased word (0xFFFF) outside the map's range shows as not available.
        const bool cancellata = c.valore == -1 && c.mappa == 0;
        ASSERT_EQ(g.TextMatrix(c.riga, c.colonna), cancellata ? QStringLiteral("--") : QString::number(c.valore));
        const int altra = c.colonna == 3 ? 4 : 3;

        // The edit goes out, the ECU's own value beside it.
        Seleziono(g, c.riga, altra, c.riga, altra);
        Tasti(g, " 12\n");
        Attendo();
        V attesa{"3BB5" + Riga(base + c.riga) + Parole([&](int j) { return j == altra ? 12 : seme(c.riga, j); })};
        EXPECT_EQ(Scritture(), attesa);
        EXPECT_EQ(int16_t(Parola(ecu, (c.mappa ? 1283 : 1027) + 16 * c.riga + c.colonna)), c.valore);
        EXPECT_TRUE(domande.empty());

        // Typed out of range in the current cell: named and put back; the row goes as the model holds it.
        const QString fuori = c.mappa ? QStringLiteral("-32001") : QStringLiteral("5001");
        Tasti(g, " ");
        Tasti(g, fuori.toLatin1().constData());
        Tasti(g, "\n");
        Attendo();
        ASSERT_EQ(domande.size(), 1);
        EXPECT_EQ(domande[0], nome("FUORI_CAMPO", altra, fuori));
        EXPECT_EQ(g.TextMatrix(c.riga, altra), QStringLiteral("12"));
        EXPECT_EQ(Scritture(), attesa);
        domande.clear();

        // Typed out of range elsewhere in the row: named, nothing written, the model kept.
        g.SetTextMatrix(c.riga, 9, fuori);
        Tasti(g, " 7\n");
        Attendo();
        ASSERT_EQ(domande.size(), 1);
        EXPECT_EQ(domande[0], nome("RIGA_RIFIUTATA", 9, fuori));
        EXPECT_TRUE(Scritture().empty());
        EXPECT_EQ((c.mappa ? MappeDeformazione[0].MappaRit : MappeDeformazione[0].MappaAnt)[size_t(c.riga)][size_t(altra)].Valore, 12);
        domande.clear();
        g.SetTextMatrix(c.riga, 9, QString::number(seme(c.riga, 9)));
        g.SetTextMatrix(c.riga, altra, QStringLiteral("12"));
    }
}

// Typing replaces the text of the cell entered, as in the other grids (1031,
// then 1200 gives 1200); the keys after the first add to it, also across a
// live record that moves the operating point's mark.
TEST_F(PaginaDef, TypingInACellReplacesItsText) {
    Deformazione* d = Pronta(0);
    ASSERT_NE(d, nullptr);
    forms::Grid& a = d->MappaAnt;
    Seleziono(a, 5, 6, 5, 6);
    Tasti(a, "1031\n");
    Attendo();
    EXPECT_EQ(a.TextMatrix(5, 6), QStringLiteral("1031"));
    Scritture();
    Tasti(a, "1200\n");
    Attendo();
    EXPECT_EQ(a.TextMatrix(5, 6), QStringLiteral("1200"));
    const V w = Scritture();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0], "3BB5" + Riga(5) + Parole([](int c) { return c == 6 ? 1200 : Ant(5, c); }));
    // Another cell and back: selected again.
    Seleziono(a, 5, 7, 5, 7);
    Seleziono(a, 5, 6, 5, 6);
    Tasti(a, "9");
    Record("61A5 000000 00 00 D007 E803 0300 0700 C800 2C01 9001 F401 00 E803 01 10 00");
    Tasti(a, "8");
    EXPECT_EQ(a.TextMatrix(5, 6), QStringLiteral("98"));
}

// Before the deformation is ticked a click on the maps says why they cannot
// be edited; the tick takes the reason away.
TEST_F(PaginaDef, AClickOnTheMapsBeforeTheTickSaysWhy) {
    Deformazione* d = Pronta(0);
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->Cartelle.Enabled());
    // A press on a cell of the disabled map, as the mouse gives it.
    QWidget* cella = d->MappaAnt.EventWidget();
    const QPointF in(cella->width() / 2.0, cella->height() / 2.0);
    QMouseEvent premo(QEvent::MouseButtonPress, in, cella->mapToGlobal(in), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cella, &premo);
    const QString atteso = LeggoTestoLingua(QString::fromLatin1(kFinestraDeformazione), QStringLiteral("MAPPE_BLOCCATE"))
                               .arg(LeggoTestoLingua(QString::fromLatin1(kFinestraDeformazione), QStringLiteral("ABILDEF.CAPTION")));
    EXPECT_EQ(d->Segnalazione.Caption(), atteso);
    EXPECT_TRUE(d->Segnalazione.Visible());
    EXPECT_FALSE(atteso.contains(QStringLiteral("%1")));
    d->AbilDef.SetValue(forms::vbChecked);
    Attendo();
    Scorro(4);
    EXPECT_TRUE(d->Cartelle.Enabled());
    EXPECT_TRUE(d->Segnalazione.Caption().isEmpty());
}

TEST_F(PaginaDef, AbilDefWritesBothProbeBlocksWithBit0x04) {
    Deformazione* d = Pronta(0);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->AbilDef.Value(), forms::vbUnchecked);
    d->AbilDef.SetValue(forms::vbChecked);
    Attendo();
    const V w = Scritture();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_TRUE(w[0].startsWith("3BBA00"));
    EXPECT_TRUE(w[1].startsWith("3BBA01"));
    EXPECT_EQ(Parola(ecu, 260) & 0xFF, 0x04);
    EXPECT_EQ(Parola(ecu, 266) & 0xFF, 0x00);
    EXPECT_EQ(MappeDeformazione[0].Opzioni, 4);
    // The tabs follow when the live record reports it.
    Scorro(4);
    EXPECT_TRUE(d->Cartelle.Enabled());
    EXPECT_TRUE(d->Cartelle.TabEnabled(0));
}

TEST_F(PaginaDef, TheLiveRecordMarksThePointAndSteersTabsAndCharts) {
    Deformazione* d = Pronta(0);
    ASSERT_NE(d, nullptr);
    // The live poll stopped: the test feeds its own records.
    ListaCiclica.Trame[0].clear();
    forms::Grid& a = d->MappaAnt;
    Seleziono(a, 1, 1, 2, 2);
    Record("61A5 000000 00 04 D007 E803 0300 0700 C800 2C01 9001 F401 00 E803 01 10 00");
    for (int m : {0, 1}) {
        EXPECT_EQ(d->Mappa(m).CellBackColorAt(3, 7), 0xFF0000) << m;
        EXPECT_EQ(d->Mappa(m).CellForeColorAt(3, 7), 0xFFFFFF) << m;
    }
    EXPECT_EQ(a.Row(), 1);
    EXPECT_EQ(a.RowSel(), 2);
    EXPECT_EQ(a.ColSel(), 2);
    EXPECT_EQ(d->VettGiriA.Row(), 3);
    EXPECT_EQ(d->VettMAPR.Col(), 7);
    EXPECT_EQ(d->DatoAnt[0].Caption().trimmed(), QStringLiteral("2000"));
    EXPECT_TRUE(d->Cartelle.Enabled());
    EXPECT_TRUE(d->Cartelle.TabEnabled(0));
    // The axis cannot be moved by the user.
    d->VettGiriA.SetRow(9);
    EXPECT_EQ(d->VettGiriA.Row(), 3);

    // 0x05: MappaRit shown, MappaAnt off; 0x00 both off; the point moves.
    Record("61A5 000000 00 05 D007 E803 0400 0800 C800 2C01 9001 F401 00 E803 01 10 00");
    EXPECT_EQ(d->Cartelle.Tab(), 1);
    EXPECT_FALSE(d->Cartelle.TabEnabled(0));
    EXPECT_EQ(a.CellBackColorAt(3, 7), 0xFFFFFF);
    EXPECT_EQ(a.CellBackColorAt(4, 8), 0xFF0000);
    Record("61A5 000000 00 00 D007 E803 0400 0800 C800 2C01 9001 F401 00 E803 01 10 00");
    EXPECT_FALSE(d->Cartelle.Enabled());
    // Another probe's flags leave the tabs alone.
    Record("61A5 000000 01 04 D007 E803 0400 0800 C800 2C01 9001 F401 00 E803 01 10 00");
    EXPECT_FALSE(d->Cartelle.Enabled());

    // A 23-byte record: the tail's labels keep what they had.
    const int32_t fondo = d->DatoAnt[4].BackColor();
    Record("61A5 000000 00 00 D007 E803 0400 0800 C800 2C01 9001 F401");
    EXPECT_EQ(d->DatoAnt[4].BackColor(), fondo);

    // An operating point outside the map: nothing marked, no axis moved.
    Record("61A5 000000 00 00 B80B E803 1000 0800 C800 2C01 9001 F401");
    EXPECT_EQ(d->DatoAnt[0].Caption().trimmed(), QStringLiteral("3000"));
    EXPECT_EQ(d->VettGiriA.Row(), 4);
    EXPECT_EQ(a.CellBackColorAt(4, 8), 0xFF0000);

    // A short record: the trap, nothing shown.
    CodiceAtteso = -1;
    Record("61A5 000000 00 00 A00F E803 0100");
    EXPECT_EQ(d->DatoAnt[0].Caption().trimmed(), QStringLiteral("3000"));
    EXPECT_EQ(m().TimeOutReq.Interval(), 200);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    m().TimeOutReq.SetEnabled(false);

    // Charts: one point per record; the time window moves on by 20; the Y
    // maxima follow the largest value.
    const size_t prima = d->Grafico.Points(1).size();
    EXPECT_GE(prima, 6u);
    for (int i = 0; i < 250; ++i) Record("61A5 000000 00 00 D007 E803 0400 0800 C800 2C01 9001 B004 00 E803 01 10 00");
    EXPECT_EQ(d->Grafico.TimeMinimum(), 20);
    EXPECT_EQ(d->Grafico.TimeMaximum(), 80);
    EXPECT_EQ(d->Grafico1.Scale(1).Maximum, 1320);  // 1.1 x 1200
    EXPECT_EQ(d->Grafico1.Scale(2).Maximum, 1320);
    // Bit 0x04 of probe 0 off: its deformed signal is a gap.
    EXPECT_EQ(d->Grafico.Points(2).back().Y, forms::kNoValue);
}

TEST_F(PaginaDef, F5AsksOneChangeoverUntilAcknowledged) {
    Deformazione* d = Pronta(0);
    ASSERT_NE(d, nullptr);
    Scorro(4);  // channels 21 and 22 filled
    Scritti();
    const V r = F5(*d, {0, 0});
    EXPECT_EQ(std::count(r.begin(), r.end(), QByteArray("3BCE00")) + std::count(r.begin(), r.end(), QByteArray("3BCE01")), 1);
    EXPECT_EQ(RichiestaCommutazione, -1);
}

TEST_F(PaginaDef, LeavingKeepsRevertsOrJustCloses) {
    {
        Deformazione* d = Pronta(0);
        ASSERT_NE(d, nullptr);
        d->Esci_Click();
        Giro();
        EXPECT_EQ(PaginaDeformazione(), nullptr);
        EXPECT_TRUE(domande.empty());
        Scorro(2);
        EXPECT_TRUE(Scritture().empty());
    }
    // Yes: the image holds the edits, nothing is sent.
    ScelgoOpzione(kDeformazione);
    Giro();
    Deformazione* d = PaginaDeformazione();
    ASSERT_NE(d, nullptr);
    Letture();
    MappeDeformazione[1].MappaRit[0][0].Valore = -1;
    MappeDeformazione[0].MappaAnt[15][15].Valore = 4321;
    risposte = {forms::vbYes};
    Richieste();
    d->Esci_Click();
    Giro();
    EXPECT_EQ(PaginaDeformazione(), nullptr);
    FileImmagine f;
    ASSERT_TRUE(f.Apro(PercorsoImmagineMappa(), true));
    EXPECT_EQ(f.Testo(1795), QStringLiteral("-00001"));
    EXPECT_EQ(f.Testo(1282), QStringLiteral("004321"));
    f.Chiudo();
    Scorro(2);
    EXPECT_TRUE(Scritture().empty());

    // No: both probe blocks and all 64 rows as read, each after the previous
    // acknowledgement; the page closes on the last.
    ScelgoOpzione(kDeformazione);
    Giro();
    d = PaginaDeformazione();
    ASSERT_NE(d, nullptr);
    Letture();
    MappeDeformazione[0].MappaAnt[0][0].Valore = 1;
    risposte = {forms::vbNo};
    Richieste();
    d->Esci_Click();
    for (int i = 0; i < 100 && PaginaDeformazione(); ++i) Scorro(1);
    EXPECT_EQ(PaginaDeformazione(), nullptr);
    V teste;
    for (const QByteArray& x : Scritture()) teste.push_back(x.left(6));
    V attese = {"3BBA00", "3BBA01"};
    for (int r : {0x00, 0x40})
        for (int k = 0; k < 32; ++k) attese.push_back("3BB5" + Riga(r + k));
    EXPECT_EQ(teste, attese);
    EXPECT_EQ(Parola(ecu, 1027), Ant(0, 0));
}

TEST_F(PaginaDef, ARefusedRowStopsTheReadsAndTheLivePollGoesOn) {
    ecu.addFault(ecusim::FaultRule::Negative(0x31, 0x21, -1).at(0xB5));
    Deformazione* d = Apro();
    ASSERT_NE(d, nullptr);
    Letture();
    Scorro(6);
    const V r = Richieste();
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const QByteArray& x) { return x.startsWith("21B5"); }), 1);
    EXPECT_GE(std::count(r.begin(), r.end(), QByteArray("21A500")), 3);
    EXPECT_FALSE(d->SondaInMem[0].Enabled());
    EXPECT_FALSE(d->SondaInMem[1].Enabled());
    EXPECT_FALSE(d->AbilDef.Enabled());
    EXPECT_FALSE(d->Cartelle.Enabled());
    EXPECT_EQ(d->Segnalazione.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraDeformazione), QStringLiteral("SEGNALAZIONE.0")));
    EXPECT_TRUE(d->Enabled());
}

// A short, stray or foreign reply to one of the reads: the trap (code kept,
// 200 ms time-out), no cell or axis takes its bytes, nothing is written.
struct CasoRispostaDef {
    const char* nome;
    const char* richiesta;
    const char* risposta;  // followed by 0x77 bytes up to `lunghezza`
    int lunghezza;
};

class RisposteDef : public PaginaDef, public ::testing::WithParamInterface<CasoRispostaDef> {};

TEST_P(RisposteDef, AShortOrStrayReplyChangesNoCellAndWritesNothing) {
    const CasoRispostaDef& c = GetParam();
    QByteArray falsa = H(c.risposta);
    while (falsa.size() < c.lunghezza) falsa.append(char(0x77));
    Deformazione* d = Apro([&] {
        const ecusim::Ecu::Service vera = ecu.service(0x21);
        ecu.setService(0x21, [&, vera](ecusim::Ecu& e, const QByteArray& q) { return q == H(c.richiesta) ? falsa : vera(e, q); });
    });
    ASSERT_NE(d, nullptr);
    bool chiesta = false;
    for (int i = 0; i < 120 && !chiesta; ++i) {
        Scorro(1);
        for (const QByteArray& x : Richieste()) chiesta = chiesta || x == c.richiesta;
    }
    ASSERT_TRUE(chiesta);
    EXPECT_TRUE(CodiceAtteso == 230 || CodiceAtteso == 231) << CodiceAtteso;
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    EXPECT_EQ(m().TimeOutReq.Interval(), 200);
    for (const MappeSonda& s : MappeDeformazione)
        for (const Mappa16x16* mm : {&s.MappaAnt, &s.MappaRit})
            for (const auto& riga : *mm)
                for (const auto& cella : riga) ASSERT_NE(cella.Valore, 0x7777);
    for (const auto& x : CentriMAPDeformazione) EXPECT_NE(x.Valore, 0x7777);
    for (const auto& x : CentriGiriDeformazione) EXPECT_NE(x.Valore, 0x7777);
    EXPECT_TRUE(Scritture().empty());
}

INSTANTIATE_TEST_SUITE_P(Guasti, RisposteDef,
                         ::testing::Values(CasoRispostaDef{"shortB8", "21B8", "61B8", 33},
                                           CasoRispostaDef{"shortB9", "21B9", "61B9", 35},
                                           CasoRispostaDef{"shortRow", "21B504", "61B504", 34},
                                           CasoRispostaDef{"otherRow", "21B504", "61B505", 35},
                                           CasoRispostaDef{"thirdProbe", "21B504", "61B584", 35},
                                           CasoRispostaDef{"otherMap", "21B544", "61B554", 35}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(PaginaDef, ARowAfterTheReadsChangesNothing) {
    Deformazione* d = Pronta(0);
    ASSERT_NE(d, nullptr);
    const auto prima = MappeDeformazione;
    Record("61B504 7777777777777777777777777777777777777777777777777777777777777777");
    EXPECT_EQ(MappeDeformazione, prima);
    EXPECT_EQ(d->MappaAnt.TextMatrix(4, 0), QString::number(Ant(4, 0)));
    Scorro(3);
    EXPECT_TRUE(Scritture().empty());
}

TEST_F(PaginaDef, ASilentEcuMidRevertClosesWithTheWarning) {
    Deformazione* d = Pronta(0);
    ASSERT_NE(d, nullptr);
    MappeDeformazione[0].MappaAnt[0][0].Valore = 1;
    ecu.addFault(ecusim::FaultRule::Silent(0x3B, -1).at(0xB5));
    risposte = {forms::vbNo};
    d->Esci_Click();
    for (int i = 0; i < 40 && PaginaDeformazione(); ++i) {
        Scorro(1);
        TimeOut();
    }
    EXPECT_EQ(PaginaDeformazione(), nullptr);
    EXPECT_EQ(AvvisoPagina, LeggoTestoLingua(QString::fromLatin1(kFinestraDeformazione), QStringLiteral("AVVISO_USCITA")));
}

}  // namespace
}  // namespace cadrix::test
