// The VSR page against the test ECU, as a technician uses it: opened from
// the menu it reads 0xD3 and the four table rows, each after the previous
// reply, then polls 0xAA every 250 ms; every accepted edit writes at once,
// a refused one writes nothing; the live record marks the working cell
// without moving the user's block; leaving keeps, reverts or stays.
#include "support/app/BancoPagina.h"

#include "base/Colori.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Conversioni.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "pages/tuning/ModelloVSR.h"
#include "calibration/Stato.h"
#include "ecusim/Commutazione.h"
#include "ecusim/LiveData.h"
#include "ecusim/VSR.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Risposta.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "pages/tuning/PagVSR.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"
#include "platform/forms/Keys.h"
#include "replies/Stato.h"
#include "shell/TastiMenu.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"
#include "support/Hex.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

class PaginaVSRBanco : public BancoPagina {
protected:
    void SetUp() override {
        PreparoPagine({RigaDi(QStringLiteral("VLA"), {{QStringLiteral("VSR"), 1}}),
                       RigaDi(QStringLiteral("TDX"), {{QStringLiteral("VSR"), 1}})});
    }
    // The writes among the new requests.
    V Scritture() {
        V r;
        for (const QByteArray& x : Richieste())
            if (x.startsWith("3B")) r.push_back(x);
        return r;
    }
    uint16_t Parola(int record) { return ecu.memory().word(0xE0000 + 2 * uint32_t(record - 1)); }

    PagVSR* Apro(const char* famiglia, ecusim::VsrOptions opzioni = {}) {
        const ecusim::SampleEcu* s = ecusim::SampleOf(QLatin1String(famiglia));
        ecusim::UseSample(ecu, *s);
        motore = ecusim::InstallLiveData(ecu);
        ecusim::InstallChangeover(ecu);
        opzioni.tdx = QLatin1String(famiglia) == QLatin1String("TDX");
        ecusim::InstallVsr(ecu, motore, opzioni);
        if (preparo) preparo();
        // Both lambda probes fitted (record 163, bits 0x10 and 0x20).
        ecu.memory().setWord(0xE0000 + 2 * (163 - 1), 0x30);
        EXPECT_TRUE(CollegoConImmagine(3600, true));
        Richieste();
        Scritti();
        ScelgoOpzione(kPagVSR);
        Giro();
        return PaginaPagVSR();
    }
    void Letture() {
        for (int i = 0; i < 40 && CodiceAtteso != -1; ++i) Scorro(1);
        ASSERT_EQ(CodiceAtteso, -1);
    }
    // Ticks until the write sequence is acknowledged.
    void Attendo() {
        for (int i = 0; i < 30 && !(SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare); ++i)
            Scorro(1);
        Scorro(1);
    }
    // The VLA page open and read, cell (1, 0) of the petrol table typed as
    // 70 and written; `letta` is its record's word as first read.
    void Scrivo70(PagVSR*& p, uint16_t& letta) {
        p = Apro("VLA");
        ASSERT_NE(p, nullptr);
        Letture();
        Scorro(1);
        letta = Parola(3366 + 8);
        Cella(*p, 1, 0);
        PagVSR* q = p;
        Invio(p->ModifVSR, QStringLiteral("70"), [q](int16_t& k) { q->ModifVSR_KeyPress(k); });
        Attendo();
        ASSERT_EQ(Parola(3366 + 8), 0x5A);
    }
    // After a lost reply: the link set up anew and the page's reads done again.
    bool Riletto() {
        TimeOut();
        Richieste();
        bool riletto = false;
        for (int i = 0; i < 80 && !(riletto && SequenzaLettura.Indice == -1 && CodiceAtteso == -1); ++i) {
            Scorro(1);
            for (const QByteArray& x : Richieste()) riletto = riletto || x == "21B573";
        }
        return riletto;
    }
    // Row 1's first cell edited to 70 and written, then the revert at the
    // exit (No) whose 0xD3 reply is lost; back once the page has read again.
    bool RevertPersoDopoModifica(PagVSR& p) {
        Cella(p, 1, 0);
        Invio(p.ModifVSR, QStringLiteral("70"), [&p](int16_t& k) { p.ModifVSR_KeyPress(k); });
        Attendo();
        if (Parola(3366 + 8) != 0x5A) return false;
        p.ModifVSR_LostFocus();
        ecu.addFault(ecusim::FaultRule::Silent(0x3B, 1).at(0xD3));
        risposte = {forms::vbNo};
        p.Esci_Click();
        for (int i = 0; i < 4; ++i) Scorro(1);
        return Riletto();
    }
    // No at the exit, until the page has closed.
    void EscoConNo() {
        risposte = {forms::vbNo};
        PaginaPagVSR()->Esci_Click();
        for (int i = 0; i < 30 && PaginaPagVSR(); ++i) Scorro(1);
    }
    static void Cella(PagVSR& p, int r, int c) {
        p.TabPercPetrol.SetRow(r);
        p.TabPercPetrol.SetCol(c);
        p.TabPercPetrol_GotFocus();
    }
    static void Invio(forms::TextBox& t, const QString& testo, const std::function<void(int16_t&)>& tasto) {
        t.SetText(testo);
        int16_t k = forms::vbKeyReturn;
        tasto(k);
    }
    using Banco::Invio;

    std::function<void()> preparo;  // the ECU's memory set before the link
};

// ---- Reads and polls ------------------------------------------------------------------------

TEST_F(PaginaVSRBanco, ReadsEachAfterThePreviousReplyThenPollsAndShowsTheEcuValues) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::PagVSR);
    Scorro(1);
    Letture();
    // Each read after the previous reply: 0xD3, the rows 0x70-0x73.
    QByteArray trame = H("8291F121D3F8");
    for (const char* f : {"8391F121B5704B", "8391F121B5714C", "8391F121B5724D", "8391F121B5734E"}) trame += H(f);
    EXPECT_TRUE(Scritti().startsWith(trame));
    const V r = Richieste();
    const V letture(r.begin(), std::find(r.begin(), r.end(), QByteArray("21AA")));
    EXPECT_EQ(letture, (V{"21D3", "21B570", "21B571", "21B572", "21B573"}));
    Scorro(4);
    for (const QByteArray& x : Richieste()) EXPECT_EQ(x, "21AA");
    EXPECT_TRUE(Scritti().contains(H("8291F121AACF")));
    EXPECT_EQ(m().InvioMessaggio.Interval(), 250);
    // The ECU's values: VSR on, the breakpoints and the table (seeded x 128 / 100).
    EXPECT_EQ(p->AttivaVSR.Value(), 1);
    EXPECT_TRUE(p->TabPercPetrol.Enabled());
    EXPECT_EQ(p->VettoreGiri.TextMatrix(0, 7), "4500");
    EXPECT_EQ(p->VettoreMAP.TextMatrix(3, 0), "1200");
    EXPECT_EQ(p->TabPercPetrol.TextMatrix(2, 3), "26");  // 26 x 128 / 100 = 33 -> 25.8 -> "26"
    EXPECT_DOUBLE_EQ(ParametriVSR.TabellaVSR[2][3].Valore, 25.8);
    // Delivered edition: the simplified mode, no fixed TON, VLA hides the TDX rows.
    EXPECT_TRUE(p->BoxVSRSempl.Visible());
    EXPECT_FALSE(p->chkVSRTonFisso.Visible());
    EXPECT_FALSE(p->DatoVSR(1).Visible());
    EXPECT_FALSE(p->DatoVisVSR[2].Visible());
    EXPECT_FALSE(p->DatoVisVSR[0].Caption().trimmed().isEmpty());
    EXPECT_GT(p->GraficoDC.Points(1).size(), 0u);
}

TEST_F(PaginaVSRBanco, FixedTonShowsTenthsInTheNrkEdition) {
    FlagEdizione.EdizioneNRK = true;
    preparo = [this] {
        ecu.memory().setWord(0xE0000 + 2 * (3350 - 1), 0x03);
        ecu.memory().setWord(0xE0000 + 2 * (3366 + 8 - 1), 19);  // cell (1, 0): 14.8 -> 1.5 ms
    };
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    EXPECT_TRUE(p->DatoVSR(0).Visible());
    EXPECT_FALSE(p->BoxVSRSempl.Visible());
    EXPECT_EQ(p->chkVSRTonFisso.Value(), 1);
    EXPECT_EQ(p->TabPercPetrol.TextMatrix(1, 0), QStringLiteral("1.5"));
    EXPECT_EQ(p->TabPercPetrol.ToolTipText(), QStringLiteral("0...19"));
    FlagEdizione.EdizioneNRK = false;
}

// With the strategy off (bit 0 clear) the refresh leaves only the switch to
// work with: the fields, axes, table and simplified boxes are disabled and
// look it (grey text on the page's colour); ticking the switch gives them
// back, white with black text. Smoothing ticked by bit 4 stays disabled too.
TEST_F(PaginaVSRBanco, WithTheStrategyOffTheBoxesAreDisabledAndLookIt) {
    struct Caso {
        const char* nome;
        bool nrk;
        int flags;
    };
    for (const Caso& c : {Caso{"delivered", false, 0x00}, Caso{"NRK", true, 0x10}}) {
        SCOPED_TRACE(c.nome);
        FlagEdizione.EdizioneNRK = c.nrk;
        preparo = [this, c] { ecu.memory().setWord(0xE0000 + 2 * (3350 - 1), uint16_t(c.flags)); };
        PagVSR* p = PaginaPagVSR() ? PaginaPagVSR() : Apro("VLA");
        ASSERT_NE(p, nullptr);
        Letture();
        ASSERT_EQ(p->AttivaVSR.Value(), 0);
        EXPECT_TRUE(p->AttivaVSR.Enabled());
        std::vector<forms::Control*> caselle = {&p->VettoreGiri, &p->VettoreMAP, &p->TabPercPetrol};
        if (c.nrk) caselle.push_back(&p->DatoVSR(0));
        else
            for (int16_t k = 0; k < 4; ++k) caselle.push_back(&p->DatoVSRSempl[k]);
        auto guardo = [&](bool attiva) {
            for (forms::Control* x : caselle) {
                SCOPED_TRACE(x->Name().toStdString());
                EXPECT_EQ(x->Widget()->isEnabled(), attiva);
                EXPECT_EQ(x->BackColor(), attiva ? kBianco : ColoreSfondo);
                EXPECT_EQ(x->ForeColor(), attiva ? kNero : kGrigioSpento);
            }
        };
        guardo(false);
        EXPECT_EQ(p->BoxVSRSempl.Enabled(), false);
        EXPECT_FALSE(p->chkVSRTonFisso.Enabled());
        EXPECT_FALSE(p->chkSmoothOff.Enabled());
        EXPECT_EQ(p->chkSmoothOff.Value(), c.nrk ? 1 : 0);
        // The switch ticked: the strategy on, the boxes back.
        p->AttivaVSR.SetValue(1);
        guardo(true);
        EXPECT_EQ(p->BoxVSRSempl.Enabled(), !c.nrk);
        EXPECT_EQ(p->chkSmoothOff.Enabled(), c.nrk);
        Attendo();
        // The page closed for the next edition, the ECU's flags put back.
        EscoConNo();
        ASSERT_EQ(PaginaPagVSR(), nullptr);
    }
    FlagEdizione.EdizioneNRK = false;
}

// ---- Edits ------------------------------------------------------------------------------------

TEST_F(PaginaVSRBanco, EachEditWritesExactlyItsMessages) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    Scorro(2);
    Richieste();

    // A check box: one 3B D3 with its bit changed (flags word first).
    p->chkSmoothOff.SetValue(1);
    Attendo();
    V w = Scritture();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_TRUE(w[0].startsWith("3BD31100")) << w[0].toStdString();
    EXPECT_EQ(w[0].size(), 2 * 34);

    // The block (1, 2)-(3, 5) set to 40: rows 0x71-0x73, 0x33 in columns 2-5.
    Cella(*p, 1, 2);
    EXPECT_TRUE(p->ModifVSR.Visible());
    p->TabPercPetrol.DragToCell(3, 5);
    p->TabPercPetrol.SetRowSel(3);
    p->TabPercPetrol.SetColSel(5);
    Invio(p->ModifVSR, QStringLiteral("40"), [p](int16_t& k) { p->ModifVSR_KeyPress(k); });
    Attendo();
    w = Scritture();
    ASSERT_EQ(w.size(), 3u);
    for (int r = 1; r <= 3; ++r) {
        const QByteArray& x = w[size_t(r - 1)];
        EXPECT_TRUE(x.startsWith("3BB57" + QByteArray::number(r))) << x.toStdString();
        for (int c = 0; c < 8; ++c) {
            const QByteArray cella = x.mid(6 + 4 * c, 4);
            if (c >= 2 && c <= 5) EXPECT_EQ(cella, "3300") << r << "," << c;
            else EXPECT_NE(cella, "3300") << r << "," << c;
        }
    }
    EXPECT_EQ(p->TabPercPetrol.TextMatrix(3, 5), "40");
    EXPECT_EQ(Parola(3366 + 8 * 3 + 5), 0x33);
    // The same value again writes nothing (the third copies hold it).
    Invio(p->ModifVSR, QStringLiteral("40"), [p](int16_t& k) { p->ModifVSR_KeyPress(k); });
    Attendo();
    EXPECT_TRUE(Scritture().empty());
    p->ModifVSR_LostFocus();
    EXPECT_FALSE(p->ModifVSR.Visible());

    // Out of order, out of range: nothing sent, the stored value back.
    p->VettoreGiri.SetCol(3);
    p->VettoreGiri_GotFocus();
    Invio(p->ModifGiri, QStringLiteral("3000"), [p](int16_t& k) { p->ModifGiri_KeyPress(k); });
    EXPECT_EQ(p->VettoreGiri.TextMatrix(0, 3), "2500");
    p->VettoreGiri.SetCol(7);
    p->VettoreGiri_GotFocus();
    Invio(p->ModifGiri, QStringLiteral("8001"), [p](int16_t& k) { p->ModifGiri_KeyPress(k); });
    EXPECT_EQ(p->VettoreGiri.TextMatrix(0, 7), "4500");
    p->DatoVSRSempl[1].SetText(QStringLiteral("0"));
    p->ApplicoModoSemplificato();
    EXPECT_EQ(p->DatoVSRSempl[1].BackColor(), kRosso);
    Attendo();
    EXPECT_TRUE(Scritture().empty());

    // A breakpoint in order: one 3B D3.
    p->VettoreMAP.SetRow(0);
    p->VettoreMAP_GotFocus();
    Invio(p->ModifMAP, QStringLiteral("350"), [p](int16_t& k) { p->ModifMAP_KeyPress(k); });
    Attendo();
    w = Scritture();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].mid(4 + 4 * 10, 4), "5E01");  // MAP point 0 = 350

    // The simplified mode (1200, 1500, 4000, 30): five messages.
    const QString v[4] = {"1200", "1500", "4000", "30"};
    for (int16_t k = 0; k < 4; ++k) p->DatoVSRSempl[k].SetText(v[k]);
    Invio(p->DatoVSRSempl[3], v[3], [p](int16_t& k) { p->DatoVSRSempl_KeyPress(3, k); });
    Attendo();
    w = Scritture();
    ASSERT_EQ(w.size(), 5u);
    EXPECT_TRUE(w[0].startsWith("3BD3"));
    // RPM points 1499 ... 4001, 8200; MAP 1199, 1200, 1201, 2000.
    EXPECT_EQ(w[0].mid(8, 32), "DB05DC05DD05DE05DF05A00FA10F0820");
    EXPECT_EQ(w[0].mid(44, 16), "AF04B004B104D007");
    for (int r = 0; r < 4; ++r) {
        const QByteArray& x = w[size_t(1 + r)];
        EXPECT_TRUE(x.startsWith("3BB57" + QByteArray::number(r)));
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(x.mid(6 + 4 * c, 4), r >= 1 && c >= 1 && c <= 5 ? "2600" : "0000") << r << "," << c;
    }

    // A simplified MAP minimum the derived axis cannot hold: refused, nothing written.
    p->DatoVSRSempl[0].SetText(QStringLiteral("1999"));
    p->ApplicoModoSemplificato();
    EXPECT_EQ(p->DatoVSRSempl[0].BackColor(), kRosso);
    EXPECT_DOUBLE_EQ(ParametriVSR.PuntiMAPVSR[1].Valore, 1200);
    // Cancella asks first, No the default: No sends nothing.
    box.risposta = forms::vbNo;
    box.testi.clear();
    box.mostrati.clear();
    int16_t predefinito = -1;
    box.mentre = [&](MsgBox1& b) {
        for (int16_t i = 0; i < 2; ++i)
            if (b.TastoSiNo[i].TabIndex() == 0) predefinito = i;
    };
    p->cmdEraseQBVSR.Click();
    Attendo();
    EXPECT_EQ(box.testi, QStringList{LeggoTestoLingua(QStringLiteral("PagVSR"), QStringLiteral("DOMANDA_CANCQBVSR"))});
    ASSERT_EQ(box.mostrati.size(), 1u);
    EXPECT_EQ(box.mostrati[0].pulsanti, 4);
    EXPECT_EQ(predefinito, 1);
    EXPECT_TRUE(Scritture().empty());
    EXPECT_TRUE(p->EsitoQBVSR.Caption().isEmpty());
    // Yes: 3B 9D, its acknowledgement enables the page and the page says what it did.
    box.risposta = forms::vbYes;
    p->cmdEraseQBVSR.Click();
    Attendo();
    EXPECT_EQ(Scritture(), V{"3B9D"});
    EXPECT_TRUE(Scritti().contains(H("8291F13B9DDC")));
    EXPECT_TRUE(p->Enabled());
    EXPECT_EQ(p->EsitoQBVSR.Caption(), LeggoTestoLingua(QStringLiteral("PagVSR"), QStringLiteral("QBVSR_CANCELLATI")));
    box.mentre = {};
}

// A click of the left button in a field, as the window system delivers it:
// the focus moves to the field, then the press and the release.
void Clicco(forms::TextBox& t) {
    t.SetFocus();
    QWidget* w = t.EventWidget();
    const QPointF a(4, 4);
    QMouseEvent giu(QEvent::MouseButtonPress, a, w->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent su(QEvent::MouseButtonRelease, a, w->mapToGlobal(a), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &giu);
    QApplication::sendEvent(w, &su);
}

TEST_F(PaginaVSRBanco, AClickInASimplifiedFieldAppliesTheMode) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    Scorro(2);
    Richieste();
    // The values as they stand: the apply's five messages.
    const QString v[4] = {"1200", "1500", "4000", "30"};
    for (int16_t k = 0; k < 4; ++k) p->DatoVSRSempl[k].SetText(v[k]);
    Clicco(p->DatoVSRSempl[3]);
    EXPECT_EQ(p->VettoreGiri.TextMatrix(0, 7), "8200");
    Attendo();
    V w = Scritture();
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0].mid(44, 16), "AF04B004B104D007");  // MAP 1199, 1200, 1201, 2000
    EXPECT_TRUE(w[4].startsWith("3BB573"));

    // A new MAP minimum typed, then a click in another field: the field left
    // takes its value, and the one sequence that goes out carries it.
    Richieste();
    Clicco(p->DatoVSRSempl[0]);
    Attendo();
    Richieste();
    p->DatoVSRSempl[0].SetText(QStringLiteral("1300"));
    Clicco(p->DatoVSRSempl[1]);
    EXPECT_DOUBLE_EQ(ParametriVSR.ParametriSemplificati.MAPMinima.Valore, 1300);
    Attendo();
    w = Scritture();
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0].mid(44, 16), "130514051505D007");  // MAP 1299, 1300, 1301, 2000
    for (int r = 1; r < 4; ++r) EXPECT_TRUE(w[size_t(1 + r)].startsWith("3BB57" + QByteArray::number(r)));

    // The right button applies nothing.
    Richieste();
    QWidget* e = p->DatoVSRSempl[2].EventWidget();
    QMouseEvent destro(QEvent::MouseButtonPress, QPointF(4, 4), e->mapToGlobal(QPointF(4, 4)), Qt::RightButton,
                       Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(e, &destro);
    Attendo();
    EXPECT_TRUE(Scritture().empty());
}

// The mouse on the grids: the focus comes first, on the cell current
// before; the press then moves the editor to the pressed cell.
TEST_F(PaginaVSRBanco, APressOpensTheEditorOnThePressedCell) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    Scorro(2);
    Richieste();
    p->TabPercPetrol.SetFocus();
    p->TabPercPetrol_GotFocus();
    p->TabPercPetrol.PressCell(1, 2);
    p->TabPercPetrol.DragToCell(3, 5);
    p->TabPercPetrol.ReleaseMouse();
    EXPECT_EQ(p->ModifVSR.Left(), p->TabPercPetrol.Left() + p->TabPercPetrol.CellLeft());
    EXPECT_EQ(QApplication::focusWidget(), p->ModifVSR.EventWidget());
    // Typing replaces the cell's value.
    EXPECT_EQ(p->ModifVSR.SelText(), p->TabPercPetrol.TextMatrix(1, 2));
    Invio(p->ModifVSR, QStringLiteral("40"), [p](int16_t& k) { p->ModifVSR_KeyPress(k); });
    Attendo();
    const V w = Scritture();
    ASSERT_EQ(w.size(), 3u);
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(w[size_t(r - 1)].mid(6 + 4 * c, 4) == "3300", c >= 2 && c <= 5) << r << "," << c;
    p->ModifVSR_LostFocus();

    // The breakpoints alike: the pressed column and row are the ones edited.
    p->VettoreGiri_GotFocus();
    p->VettoreGiri.PressCell(0, 5);
    EXPECT_EQ(p->ColonnaGiriInModifica, 5);
    EXPECT_EQ(p->ModifGiri.Text(), "3500");
    p->VettoreMAP_GotFocus();
    p->VettoreMAP.PressCell(2, 0);
    EXPECT_EQ(p->RigaMAPInModifica, 2);
    EXPECT_EQ(p->ModifMAP.Text(), "900");
    EXPECT_FALSE(p->ModifGiri.Visible());
}

TEST_F(PaginaVSRBanco, FixedTonEditsInMilliseconds) {
    FlagEdizione.EdizioneNRK = true;
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    Scorro(1);
    p->chkVSRTonFisso.SetValue(1);
    Attendo();
    Richieste();
    Cella(*p, 0, 0);
    Invio(p->ModifVSR, QStringLiteral("19.5"), [p](int16_t& k) { p->ModifVSR_KeyPress(k); });
    EXPECT_EQ(p->ModifVSR.Text(), QStringLiteral("1.0"));  // the stored 10.2 back, in ms
    Attendo();
    EXPECT_TRUE(Scritture().empty());
    Invio(p->ModifVSR, QStringLiteral("2"), [p](int16_t& k) { p->ModifVSR_KeyPress(k); });
    EXPECT_DOUBLE_EQ(ParametriVSR.TabellaVSR[0][0].Valore, 20);
    EXPECT_EQ(p->TabPercPetrol.TextMatrix(0, 0), QStringLiteral("2.0"));
    Attendo();
    EXPECT_EQ(Scritture().size(), 1u);
    // 12 ms in the minimum TON: nothing happens.
    p->DatoVSR_GotFocus(0);
    p->DatoVSR(0).SetText(QStringLiteral("12"));
    p->DatoVSR_LostFocus(0);
    EXPECT_EQ(p->DatoVSR(0).Text(), QStringLiteral("12"));
    Attendo();
    EXPECT_TRUE(Scritture().empty());
    FlagEdizione.EdizioneNRK = false;
}

// ---- The live record --------------------------------------------------------------------------

// A 0xAA record: rpm 1000, MAP 500, IX, IY, cylinders, injector bits, the
// petrol pressure, DELTAPORTATA, then N = 8 and S = 1024.
QByteArray Record(int ix, int iy, int n = 35, int cilindri = 4, int iniettori = 5, int pressione = 35,
                  int delta = 1536, int statoCom = 0) {
    QByteArray b = H("61AA");
    auto w = [&b](int v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    w(1000);
    w(500);
    for (int x : {ix, iy, 0, statoCom, 5, cilindri, iniettori}) b.append(char(x));
    w(250);  // petrol TON 2 ms
    w(0);
    w(300);  // lambda 1
    w(600);  // lambda 2
    w(pressione);
    w(320);
    w(delta);
    w(1024);
    w(200);
    w(8);
    w(1024);
    return b.left(n);
}

TEST_F(PaginaVSRBanco, TheLiveRecordByItsLength) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    auto giro = [](const QByteArray& r) {
        PossoInviare = false;
        DecodificoRispostaVSR(Risposta(r));
    };
    giro(Record(0, 0));
    EXPECT_EQ(p->DatoVisVSR[11].Caption(), QStringLiteral("8"));
    EXPECT_EQ(p->DatoVisVSR[10].Caption(), QStringLiteral("390.6"));
    EXPECT_TRUE(p->cmdEraseQBVSR.Enabled());
    EXPECT_TRUE(p->DatoVisVSR[10].Enabled());
    EXPECT_EQ(p->DatoVisVSR[3].Caption(), QStringLiteral("50"));
    EXPECT_EQ(p->DatoVisVSR[3].BackColor(), kRosso);
    EXPECT_EQ(p->DatoVisVSR[6].Caption(), QStringLiteral("35"));  // not TDX
    EXPECT_EQ(p->DatoVisVSR[4].Caption(), QStringLiteral("2.00"));
    EXPECT_FALSE(p->DatoVisVSR[7].Caption().isEmpty());
    EXPECT_TRUE(PossoInviare);
    const QString tonVsr = p->DatoVisVSR[9].Caption();
    giro(Record(0, 0, 27, 4, 5, 35, 512));
    EXPECT_EQ(p->DatoVisVSR[9].Caption(), tonVsr);
    EXPECT_EQ(p->DatoVisVSR[11].Caption(), QStringLiteral("0"));
    EXPECT_FALSE(p->DatoVisVSR[11].Enabled());
    EXPECT_FALSE(p->cmdEraseQBVSR.Enabled());
    EXPECT_EQ(p->DatoVisVSR[10].Caption(), QStringLiteral("--"));
    EXPECT_EQ(p->DatoVisVSR[3].Caption(), QStringLiteral("-50"));
    EXPECT_EQ(p->DatoVisVSR[3].BackColor(), 0xFF0000);
    // N = 0: no percentage.
    QByteArray senzaN = Record(0, 0);
    senzaN[31] = 0;
    giro(senzaN);
    EXPECT_EQ(p->DatoVisVSR[10].Caption(), QStringLiteral("--"));
    EXPECT_TRUE(p->cmdEraseQBVSR.Enabled());
    // Under 27 bytes: a failed record, nothing shown, the scheduler not released.
    const size_t punti = p->GraficoDC.Points(1).size();
    giro(Record(1, 1, 26));
    EXPECT_EQ(p->GraficoDC.Points(1).size(), punti);
    EXPECT_FALSE(PossoInviare);
    EXPECT_EQ(p->TabPercPetrol.CellBackColorAt(1, 1), p->TabPercPetrol.CellBackColorAt(3, 7));
    // The lambda chart: both probes fitted, one point each; the larger value sets both maxima.
    EXPECT_EQ(p->GraficoLambda.Points(1).size(), p->GraficoLambda.Points(2).size());
    EXPECT_GE(p->GraficoLambda.Scale(2).Maximum, 1000);
}

// The lambda chart has an axis and a trace for each probe the ECU has.
TEST_F(PaginaVSRBanco, TheLambdaChartShowsOnlyTheFittedProbes) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    const forms::ChartModel& g = p->GraficoLambda.Model();
    struct Caso {
        int32_t sonde;
        bool prima, seconda;
    };
    for (const Caso c : {Caso{0x10, true, false}, Caso{0x20, false, true}, Caso{0x30, true, true}}) {
        SCOPED_TRACE(c.sonde);
        ParametriVSR.ConfigurazioneImpianto = c.sonde;
        p->AggiornoPaginaVSR();
        EXPECT_EQ(g.Scale[0].Visible, c.prima);
        EXPECT_EQ(g.Profile[0].Visible, c.prima);
        EXPECT_EQ(g.Scale[1].Visible, c.seconda);
        EXPECT_EQ(g.Profile[1].Visible, c.seconda);
    }
}

TEST_F(PaginaVSRBanco, TheInjectorShapesFollowTheFamily) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    struct Caso {
        const char* famiglia;
        int cilindri;
        bool visibili14;
    };
    for (const Caso& c : {Caso{"TDX", 4, true}, Caso{"VLA", 4, false}, Caso{"VLA", 9, false}, Caso{"TDX", 0, false}}) {
        FamigliaCentralina = QLatin1String(c.famiglia);
        TabellaCanali[27].Formato = FamigliaCentralina == QLatin1String("TDX") ? QStringLiteral("#0.0") : QStringLiteral("#0");
        for (int16_t i = 0; i < 8; ++i) p->Cilindro[i].SetFillColor(kNero);
        DecodificoRispostaVSR(Risposta(Record(0, 0, 35, c.cilindri, 5)));
        for (int16_t i = 0; i < 8; ++i) {
            EXPECT_EQ(p->Cilindro[i].Visible(), c.visibili14 && i < 4) << c.famiglia << c.cilindri << " " << i;
            EXPECT_EQ(p->LabCil[i].Visible(), p->Cilindro[i].Visible());
        }
        if (c.cilindri == 4) {
            // Bits 0 and 2 on: shapes 1 and 3 green, 2 and 4 red, whether shown or not.
            EXPECT_EQ(p->Cilindro[0].FillColor(), kVerde);
            EXPECT_EQ(p->Cilindro[1].FillColor(), kRosso);
            EXPECT_EQ(p->Cilindro[2].FillColor(), kVerde);
            EXPECT_EQ(p->Cilindro[3].FillColor(), kRosso);
            EXPECT_EQ(p->DatoVisVSR[6].Caption(),
                      QLatin1String(c.famiglia) == QLatin1String("TDX") ? QStringLiteral("3.5") : QStringLiteral("35"));
        }
    }
}

TEST_F(PaginaVSRBanco, TheWorkingCellTurnsRedAndBackWhileTheEditorKeepsItsBlock) {
    PagVSR* p = Apro("VLA", {.ix4 = true});
    ASSERT_NE(p, nullptr);
    Letture();
    const int32_t fondo = p->TabPercPetrol.BackColor();
    // The user's block (0, 1)-(2, 3) under the editor.
    Cella(*p, 0, 1);
    p->TabPercPetrol.DragToCell(2, 3);
    p->TabPercPetrol.SetRowSel(2);
    p->TabPercPetrol.SetColSel(3);
    auto blocco = [p] {
        EXPECT_EQ(p->TabPercPetrol.Row(), 0);
        EXPECT_EQ(p->TabPercPetrol.Col(), 1);
        EXPECT_EQ(p->TabPercPetrol.RowSel(), 2);
        EXPECT_EQ(p->TabPercPetrol.ColSel(), 3);
    };
    // Outside the table (IX 4): nothing red.
    DecodificoRispostaVSR(Risposta(Record(4, 2)));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_NE(p->TabPercPetrol.CellBackColorAt(r, c), kRosso);
    DecodificoRispostaVSR(Risposta(Record(1, 6)));
    EXPECT_EQ(p->TabPercPetrol.CellBackColorAt(1, 6), kRosso);
    blocco();
    DecodificoRispostaVSR(Risposta(Record(3, 0)));
    EXPECT_EQ(p->TabPercPetrol.CellBackColorAt(1, 6), fondo);
    EXPECT_EQ(p->TabPercPetrol.CellBackColorAt(3, 0), kRosso);
    blocco();
    // Enter writes the user's block, not the painted cells.
    Richieste();
    Invio(p->ModifVSR, QStringLiteral("50"), [p](int16_t& k) { p->ModifVSR_KeyPress(k); });
    Attendo();
    const V w = Scritture();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_TRUE(w[0].startsWith("3BB570"));
    EXPECT_TRUE(w[2].startsWith("3BB572"));
    EXPECT_NE(w[0].mid(6, 4), "4000");
    EXPECT_EQ(w[0].mid(10, 4), "4000");
}

TEST_F(PaginaVSRBanco, F5SendsOneChangeoverUntilAcknowledged) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    Scorro(2);
    Richieste();
    Scritti();
    const V r = F5(*p, {0, 0, 1});
    EXPECT_EQ(std::count(r.begin(), r.end(), QByteArray("3BCE01")), 1);
    EXPECT_TRUE(Scritti().contains(H("8391F13BCE010F")));
    EXPECT_EQ(RichiestaCommutazione, -1);
    // On gas now: the next one asks for petrol.
    p->Commutatore_Click();
    Scorro(6);
    const V s = Richieste();
    EXPECT_EQ(std::count(s.begin(), s.end(), QByteArray("3BCE00")), 1);
}

// ---- Exit -------------------------------------------------------------------------------------

TEST_F(PaginaVSRBanco, NothingChangedClosesAtOnce) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    int16_t esc = forms::vbKeyEscape;
    p->KeyDown(esc, 0);
    Giro();
    EXPECT_EQ(PaginaPagVSR(), nullptr);
    EXPECT_TRUE(domande.empty());
    Scorro(2);
    for (const QByteArray& x : Richieste()) EXPECT_FALSE(x.startsWith("3B")) << x.toStdString();
}

TEST_F(PaginaVSRBanco, YesSavesTheImageAndSendsNothing) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    Scorro(1);
    ParametriVSR.MaxDCInjGCompensazione.Valore = 80;
    ParametriVSR.MinimoTONGestito.Valore = 2.5;
    ParametriVSR.TabellaVSR[1][2].Valore = 33;
    Richieste();
    risposte = {forms::vbYes};
    p->Esci_Click();
    Giro();
    EXPECT_EQ(PaginaPagVSR(), nullptr);
    EXPECT_EQ(domande.size(), 1);
    QFile f(PercorsoImmagineMappa());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray t = f.readAll();
    auto record = [&t](int n) { return t.mid(8 * (n - 1), 6); };
    EXPECT_EQ(record(3359), "000102");
    EXPECT_EQ(record(3364), "000312");
    EXPECT_EQ(record(3366 + 8 + 2), "000042");
    EXPECT_EQ(record(3346), "001000");  // the simplified values as they were
    EXPECT_FALSE(ControlloCambiamentiVSR());
    Scorro(2);
    for (const QByteArray& x : Richieste()) EXPECT_FALSE(x.startsWith("3B")) << x.toStdString();
}

TEST_F(PaginaVSRBanco, NoRevertsWithFiveMessagesAndClosesOnTheLastAcknowledgement) {
    PagVSR* p = nullptr;
    uint16_t letta = 0;
    ASSERT_NO_FATAL_FAILURE(Scrivo70(p, letta));
    Richieste();
    risposte = {forms::vbNo};
    p->Esci_Click();
    EXPECT_NE(PaginaPagVSR(), nullptr);
    for (int i = 0; i < 30 && PaginaPagVSR(); ++i) Scorro(1);
    EXPECT_EQ(PaginaPagVSR(), nullptr);
    V teste;
    for (const QByteArray& x : Scritture()) teste.push_back(x.left(x.startsWith("3BB5") ? 6 : 4));
    EXPECT_EQ(teste, (V{"3BD3", "3BB570", "3BB571", "3BB572", "3BB573"}));
    EXPECT_EQ(Parola(3366 + 8), letta);
}

TEST_F(PaginaVSRBanco, ALostOrRefusedRevertLeavesThePageOpenAndChanged) {
    for (bool silenzio : {true, false}) {
        PagVSR* p = Apro("VLA");
        ASSERT_NE(p, nullptr);
        Letture();
        Scorro(1);
        p->chkSmoothOff.SetValue(1);
        Attendo();
        if (silenzio) ecu.addFault(ecusim::FaultRule::Silent(0x3B, 1).at(0xD3));
        else ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B, 1).at(0xD3));
        risposte = {forms::vbNo};
        p->Esci_Click();
        for (int i = 0; i < 4; ++i) Scorro(1);
        if (silenzio) TimeOut();
        ASSERT_NE(PaginaPagVSR(), nullptr) << silenzio;
        EXPECT_TRUE(ControlloCambiamentiVSR()) << silenzio;
        EXPECT_TRUE(PagVSR_.AvvisoVSR) << silenzio;
        EXPECT_EQ(AvvisoPagina, LeggoTestoLingua(QString::fromLatin1(kFinestraPagVSR), QStringLiteral("AVVISO_SCRITTURA")));
        // Once the link is back, the next exit writes again and closes.
        for (int i = 0; i < 60 && !(CollegamentoAttivo && PossoInviare && CodiceAtteso == -1); ++i) {
            Scorro(1);
            if (silenzio) TimeOut();
        }
        Richieste();
        risposte = {forms::vbNo};
        PaginaPagVSR()->Esci_Click();
        for (int i = 0; i < 30 && PaginaPagVSR(); ++i) Scorro(1);
        EXPECT_EQ(PaginaPagVSR(), nullptr) << silenzio;
        // Refused: the ECU kept the edit, the revert goes out again. Lost:
        // the page read the ECU afresh after the re-link.
        if (!silenzio) {
            EXPECT_FALSE(Scritture().empty());
        }
    }
}

// A simplified apply whose 0xD3 write is lost: after the re-link the page
// shows what the ECU holds, whether the block reached it (only the reply
// lost: the derived breakpoints over the old table) or not.
TEST_F(PaginaVSRBanco, ALostSimplifiedWriteShowsWhatTheEcuHoldsAfterTheReread) {
    for (bool preso : {true, false}) {
        PagVSR* p = Apro("VLA");
        ASSERT_NE(p, nullptr);
        Letture();
        Scorro(2);
        if (preso) {
            ecu.addFault(ecusim::FaultRule::Silent(0x3B, 1).at(0xD3));
        } else {
            // The request lost on the way: the ECU neither stores nor answers it.
            auto servizio = ecu.service(0x3B);
            auto perso = std::make_shared<bool>(false);
            ecu.setService(0x3B, [servizio, perso](ecusim::Ecu& e, const QByteArray& q) {
                if (*perso || q.size() < 2 || uint8_t(q[1]) != 0xD3) return servizio(e, q);
                *perso = true;
                return QByteArray();
            });
        }
        const QString v[4] = {"1200", "1500", "4000", "30"};
        for (int16_t k = 0; k < 4; ++k) p->DatoVSRSempl[k].SetText(v[k]);
        Invio(p->DatoVSRSempl[3], v[3], [p](int16_t& k) { p->DatoVSRSempl_KeyPress(3, k); });
        EXPECT_EQ(p->VettoreGiri.TextMatrix(0, 7), "8200");
        for (int i = 0; i < 4; ++i) Scorro(1);
        ASSERT_TRUE(Riletto()) << preso;
        ASSERT_EQ(PaginaPagVSR(), p);
        EXPECT_TRUE(PagVSR_.AvvisoVSR);
        EXPECT_EQ(Parola(3358), preso ? 8200 : 4500);
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(p->VettoreGiri.TextMatrix(0, c), QString::number(Parola(3351 + c))) << preso << " " << c;
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(p->VettoreMAP.TextMatrix(r, 0), QString::number(Parola(3360 + r))) << preso << " " << r;
        // The rows were never sent.
        EXPECT_EQ(p->TabPercPetrol.TextMatrix(2, 3), "26");
        // Changed only where the ECU took the block; No puts back what the
        // page opened with.
        EXPECT_EQ(ControlloCambiamentiVSR(), preso);
        domande.clear();
        EscoConNo();
        EXPECT_EQ(PaginaPagVSR(), nullptr) << preso;
        EXPECT_EQ(domande.size(), preso ? 1 : 0);
        EXPECT_EQ(Parola(3358), 4500);
        EXPECT_EQ(Parola(3363), 1200);
    }
}

// The revert's 0xD3 reaches the ECU but its reply is lost: the rows never
// go out. After the re-read the page is still changed, and the next No
// writes the rows as first read.
TEST_F(PaginaVSRBanco, ARevertLostHalfWayIsWrittenAgainAfterTheReread) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    Scorro(1);
    const uint16_t letta = Parola(3366 + 8);
    ASSERT_TRUE(RevertPersoDopoModifica(*p));
    ASSERT_EQ(PaginaPagVSR(), p);
    EXPECT_EQ(p->TabPercPetrol.TextMatrix(1, 0), "70");  // as the ECU holds it
    EXPECT_TRUE(ControlloCambiamentiVSR());
    EXPECT_TRUE(PagVSR_.AvvisoVSR);
    Richieste();
    EscoConNo();
    EXPECT_EQ(PaginaPagVSR(), nullptr);
    EXPECT_EQ(Scritture().size(), 5u);
    EXPECT_EQ(Parola(3366 + 8), letta);
    // Acknowledged to the last message: the warning goes with the page.
    EXPECT_FALSE(PagVSR_.AvvisoVSR);
    EXPECT_TRUE(AvvisoPagina.isEmpty());
}

// A warning of another cause shown over the page's own stays when a later
// write of the page is acknowledged: only the page's warning goes.
TEST_F(PaginaVSRBanco, AnAcknowledgedWriteLeavesAnotherWarningShown) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    Letture();
    Scorro(1);
    ASSERT_TRUE(RevertPersoDopoModifica(*p));
    ASSERT_TRUE(PagVSR_.AvvisoVSR);
    const QString altro = QStringLiteral("A block keeps failing");
    SegnaloAvvisoPagina(altro);
    Richieste();
    EscoConNo();
    EXPECT_EQ(PaginaPagVSR(), nullptr);
    EXPECT_FALSE(PagVSR_.AvvisoVSR);
    EXPECT_EQ(AvvisoPagina, altro);
}

TEST_F(PaginaVSRBanco, ShortAndGarbledRepliesShowAndWriteNothingWrong) {
    PagVSR* p = Apro("VLA");
    ASSERT_NE(p, nullptr);
    // 0xD3 cut short, then the rows each once short and once of another row.
    ecu.addFault(ecusim::FaultRule::Cut(20, 0x21, 1).at(0xD3));
    int d3 = 0;
    for (int i = 0; i < 80 && !(d3 >= 2 && SequenzaLettura.Indice == -1 && CodiceAtteso == -1); ++i) {
        Scorro(1);
        TimeOut();
        for (const QByteArray& x : Richieste()) d3 += x == "21D3";
    }
    EXPECT_GE(d3, 2);
    EXPECT_DOUBLE_EQ(ParametriVSR.PuntiGiriVSR[7].Valore, 4500);
    const double prima = ParametriVSR.TabellaVSR[0][0].Valore;
    // A row of 18 bytes and a row byte other than the one asked fail.
    SequenzaLettura.Indice = 1;
    SequenzaLettura.Messaggi[1] = H("21B570");
    CodiceAtteso = codice::LetturaVSR;
    EXPECT_FALSE(DecodificoRigaVSR(Risposta(H("61B570") + QByteArray(15, '\x10')), 0));
    EXPECT_FALSE(DecodificoRigaVSR(Risposta(H("61B574") + QByteArray(16, '\x10')), 4));
    EXPECT_DOUBLE_EQ(ParametriVSR.TabellaVSR[0][0].Valore, prima);
    CodiceAtteso = -1;
    SequenzaLettura.Indice = -1;
    // Late and foreign live replies.
    PaginaAttiva = IdPagina::Menu;
    DecodificoRispostaVSR(Risposta(Record(1, 1)));
    EXPECT_NE(p->TabPercPetrol.CellBackColorAt(1, 1), kRosso);
    PaginaAttiva = IdPagina::PagVSR;
    DecodificoRispostaVSR(Risposta(H("61AB") + Record(1, 1).mid(2)));
    DecodificoRispostaVSR(Risposta(H("61AA")));
    EXPECT_NE(p->TabPercPetrol.CellBackColorAt(1, 1), kRosso);
}

}  // namespace
}  // namespace cadrix::test
