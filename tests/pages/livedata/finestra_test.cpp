// The live-data window offscreen: its opening, the value boxes and their
// colours, the shown-channel pop-up, the resize pass, the toolbar, keys and
// menus, the Alpha and OBD slots of the cyclic list, leaving and the
// time-out row.
#include "pages/livedata/BancoVisualDati.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Trama.h"
#include "livedata/Canali.h"
#include "livedata/DatiLive.h"
#include "obd/Stato.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Units.h"
#include "platform/forms/MsgBox.h"
#include "platform/profile/Profile.h"
#include "shell/SeqFasato.h"
#include "pages/livedata/Registrazione.h"
#include "support/app/ConfermaCommutazione.h"
#include "link/Codici.h"

#include <QFile>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <string>

namespace cadrix::test {
namespace {

class Finestra : public BancoVisualDati {};

TEST_F(Finestra, TheOpeningSetsTheListTheRequestsAndThePollingPeriod) {
    struct Caso {
        int tempo;
        int16_t campioni;
    };
    for (const Caso c : {Caso{150, 6}, Caso{1000, 1}, Caso{50, 10}, Caso{2000, 1}}) {
        ParametriCollegamento.TempoAcqDati = int16_t(c.tempo);
        ASSERT_NE(Apro(), nullptr);
        EXPECT_EQ(CampioniPerSecondo, c.campioni) << c.tempo;
        EXPECT_EQ(ListaCiclica.Intervallo, c.tempo);
        v().Esci();
        Giro();
    }
    ASSERT_NE(Apro(), nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::VisualDati);
    EXPECT_EQ(ListaCanali[8].Canale, 47);
    EXPECT_EQ(ListaCanali[24].Canale, 200);
    EXPECT_EQ(ListaCanali[24].Memorizzato, 0);
    EXPECT_EQ(ListaCanali[26].Canale, 31);
    EXPECT_EQ(ListaCanali[27].Canale, -1);
    EXPECT_EQ(Ciclica(), std::vector<QByteArray>{"21A1"});
    EXPECT_EQ(RichiestaSingola.Messaggio, H("21DE"));
    EXPECT_EQ(RichiestaSingola.Codice, 1305);
    EXPECT_EQ(SequenzaLettura.Messaggi[1], H("21DC"));
    EXPECT_EQ(SequenzaLettura.Codici[2], -1);
    EXPECT_TRUE(Principale().Finestra.Caption().startsWith(LeggoTestoLingua(kFinestraVisualDati, "CAPTION") + " - ["));
    EXPECT_TRUE(v().Commutatore.Enabled());
    EXPECT_EQ(TabellaValoriCanali[1].Cella[2], TestoCella("-1"));  // channel 21: the first record redraws
    EXPECT_FALSE(v().MenuPrinc.Button("Alpha")->Visible());          // not NRK nor Marevo
    EXPECT_FALSE(v().MenuPrinc.Button("Impostazioni")->Visible());
    EXPECT_FALSE(v().MenuP[3]->Visible());
    EXPECT_EQ(v().MenuPrinc.Button("Inizio")->ToolTipText(),
              "F1 - " + TolgoAcceleratore(LeggoTestoLingua(kFinestraVisualDati, "MENUREG.0")));

    // Family TDX: the estimated petrol pressure in place of the free word.
    v().Esci();
    FamigliaCentralina = QStringLiteral("TDX");
    ASSERT_NE(Apro(), nullptr);
    EXPECT_EQ(ListaCanali[8].Canale, 20);
}

TEST_F(Finestra, ANewSettingsFileShowsTheNineDefaultBoxesInChannelOrder) {
    ASSERT_NE(Apro(), nullptr);
    const int16_t attesi[] = {0, 1, 2, 4, 6, 21, 22, 23, 25};
    EXPECT_EQ(v().NumeroCanaliVisualizzati, 9);
    int32_t alto = -1;
    for (int16_t c : attesi) {
        ASSERT_TRUE(v().DatiMot.Exists(c)) << c;
        EXPECT_TRUE(v().DatiMot[c].Visible()) << c;
        EXPECT_TRUE(v().chvisual[size_t(c)]->Checked()) << c;
        EXPECT_GT(v().LabMot[c].Top(), alto) << c;
        alto = v().LabMot[c].Top();
    }
    // At 2.5 % of the frame's height, never over its caption.
    EXPECT_NEAR(v().LabMot[0].Top(), std::max<double>(0.025 * v().BoxDati.Height(), v().BoxDati.InsideTop()), 15);
    EXPECT_EQ(v().DatiMot[0].Top(), v().LabMot[0].Top() + v().LabMot[0].Height());
    const DescrittoreCanale& p1 = TabellaCanali[0];
    EXPECT_EQ(v().LabMot[0].Caption(), p1.Nome.trimmed() + " [" + p1.Unita.trimmed() + "]");
    EXPECT_EQ(v().LabMot[25].Caption().contains('['), !TabellaCanali[25].Unita.trimmed().isEmpty());
    EXPECT_FALSE(v().DatiMot.Exists(3));
}

TEST_F(Finestra, TheDisplayTimerShowsTheNewestRecordInItsColours) {
    ASSERT_NE(Apro(), nullptr);
    const int32_t giallo = 0x00FFFF, nero = 0, rosso = 0xFF, blu = 0xFF0000, bianco = 0xFFFFFF, verde = 0xFF00;
    struct Caso {
        int canale;
        const char* cella;
        const char* testo;  // nullptr: the cell itself
        int32_t colore, sfondo;
    };
    const Caso casi[] = {
        {2, "-3.0", nullptr, nero, giallo},     {2, "0.0", nullptr, giallo, nero},
        {22, "195", nullptr, nero, verde},      {22, "10", nullptr, nero, rosso},
        {22, "210", nullptr, nero, rosso},      {22, "70", nullptr, nero, giallo},
        {22, "100", nullptr, giallo, nero},     {16, "0", nullptr, nero, bianco},
        {16, "2.5", nullptr, bianco, rosso},    {16, "-1", nullptr, bianco, blu},
        {28, "99.0", nullptr, nero, giallo},    {28, "98.9", nullptr, giallo, nero},
        {6, "--------", "--------", giallo, nero},
    };
    for (int c : {16, 28}) v().chvisual_Click(int16_t(c));
    for (const Caso& c : casi) {
        TabellaValoriCanali[0].Cella[size_t(*PosizioneDi(c.canale))] = TestoCella(QLatin1String(c.cella));
        NuoviDatiLive = true;
        v().VisDati.Fire();
        const forms::Label& box = v().DatiMot[int16_t(c.canale)];
        EXPECT_EQ(box.Caption(), c.testo ? QString(QLatin1String(c.testo)) : TestoCella(QLatin1String(c.cella)))
            << c.canale << " " << c.cella;
        EXPECT_EQ(box.ForeColor(), c.colore) << c.canale << " " << c.cella;
        EXPECT_EQ(box.BackColor(), c.sfondo) << c.canale << " " << c.cella;
    }
    // TONINJB follows DCINJB once it is shown.
    v().chvisual_Click(7);
    auto ton = [&](const char* dc) {
        TabellaValoriCanali[0].Cella[size_t(*PosizioneDi(28))] = TestoCella(QLatin1String(dc));
        TabellaValoriCanali[0].Cella[size_t(*PosizioneDi(7))] = TestoCella("4.00");
        NuoviDatiLive = true;
        v().VisDati.Fire();
        return v().DatiMot[7].BackColor();
    };
    EXPECT_EQ(ton("99.0"), giallo);
    EXPECT_EQ(ton("98.9"), nero);
    EXPECT_EQ(ton("--------"), nero);

    // STATOCOM as a word; dashes keep its colours. No new record: nothing changes.
    const int p21 = *PosizioneDi(21);
    for (auto [cella, chiave] : {std::pair{"1", "STATO.1"}, std::pair{"2", "STATO.0"}}) {
        TabellaValoriCanali[0].Cella[size_t(p21)] = TestoCella(QLatin1String(cella));
        NuoviDatiLive = true;
        v().VisDati.Fire();
        EXPECT_EQ(v().DatiMot[21].Caption(), LeggoTestoLingua("COMMUTATORE", chiave));
    }
    TabellaValoriCanali[0].Cella[size_t(p21)] = kCellaTratteggiata;
    v().VisDati.Fire();
    EXPECT_EQ(v().DatiMot[21].Caption(), LeggoTestoLingua("COMMUTATORE", "STATO.0"));
    NuoviDatiLive = true;
    v().VisDati.Fire();
    EXPECT_EQ(v().DatiMot[21].Caption(), "--------");
}

TEST_F(Finestra, TheSwitchPictureFollowsEvenAHiddenChangeoverBox) {
    std::vector<int16_t> figure;
    Servizi().ImpostoImmagineComm = [&](forms::Image&, int16_t i) { figure.push_back(i); };
    ASSERT_NE(Apro(), nullptr);
    figure.clear();
    v().chvisual_Click(21);  // hidden
    DecodificoRispostaDatiLive(Risposta(RecordA1(2000, 0, 1)));
    v().VisDati.Fire();
    EXPECT_EQ(figure, std::vector<int16_t>{7});  // gas, supply 25
    DecodificoRispostaDatiLive(Risposta(RecordA1(2000, 150, 1)));
    v().VisDati.Fire();
    EXPECT_EQ(figure.size(), 1u);  // no change
    EXPECT_FALSE(v().DatiMot.Exists(21));
}

TEST_F(Finestra, ThePopUpAddsAndRemovesWritesTheKeyAndStopsAtFifteen) {
    ASSERT_NE(Apro(), nullptr);
    VisualDati& f = v();
    f.chvisual_Click(3);
    EXPECT_TRUE(f.DatiMot.Exists(3));
    EXPECT_EQ(Ini("VISUALIZZAZIONE", "CanaleV4"), "3");
    EXPECT_LT(f.LabMot[2].Top(), f.LabMot[3].Top());
    EXPECT_LT(f.LabMot[3].Top(), f.LabMot[4].Top());
    for (int16_t c : {5, 7, 8, 9, 12}) f.chvisual_Click(c);
    ASSERT_EQ(f.NumeroCanaliVisualizzati, 15);
    f.chvisual_Click(14);  // the sixteenth: nothing
    EXPECT_FALSE(f.DatiMot.Exists(14));
    EXPECT_FALSE(f.chvisual[14]->Checked());
    EXPECT_EQ(Ini("VISUALIZZAZIONE", "CanaleV15"), "<none>");
    f.chvisual_Click(12);
    EXPECT_FALSE(f.DatiMot.Exists(12));
    EXPECT_EQ(Ini("VISUALIZZAZIONE", "CanaleV13"), "-1");
    f.chvisual_Click(14);
    EXPECT_TRUE(f.DatiMot.Exists(14));

    // Channel 0 is hidden, not destroyed, and comes back on its row.
    const int32_t riga = f.LabMot[0].Top();
    f.chvisual_Click(0);
    EXPECT_TRUE(f.DatiMot.Exists(0));
    EXPECT_FALSE(f.DatiMot[0].Visible());
    EXPECT_EQ(f.LabMot[1].Top(), riga);  // the gap closes
    f.chvisual_Click(0);
    EXPECT_TRUE(f.DatiMot[0].Visible());
    EXPECT_EQ(f.LabMot[0].Top(), riga);

    // The items of channels not in the record cannot be chosen.
    EXPECT_FALSE(f.chvisual[10]->Visible());
    EXPECT_TRUE(f.chvisual[6]->Visible());

    // A right click on a label pops the menu up at the frame's top right corner.
    float x = -1, y = -1;
    forms::SetPopupHook([&](forms::Menu& menu, float px, float py) {
        EXPECT_EQ(&menu, &f.CanaliVisualizzabili);
        x = px;
        y = py;
    });
    f.LabMot[6].MouseDown(forms::vbLeftButton, 0, 10, 10);
    EXPECT_EQ(x, -1);
    f.LabMot[6].MouseDown(forms::vbRightButton, 0, 10, 10);
    EXPECT_EQ(x, f.BoxDati.Left() + f.BoxDati.Width());
    EXPECT_EQ(y, f.BoxDati.Top());
    // The OBD pop-up stays closed while it is disabled.
    x = -1;
    f.BoxOBD.MouseDown(forms::vbRightButton, 0, 10, 10);
    EXPECT_EQ(x, -1);
}

TEST_F(Finestra, HandEditedShownChannelsAndTheFamilyRule) {
    ScrivoImpostazione("VISUALIZZAZIONE", "CanaleV10", "45");   // shows channel 9
    ScrivoImpostazione("VISUALIZZAZIONE", "CanaleV11", "x");    // hidden
    ScrivoImpostazione("VISUALIZZAZIONE", "CanaleV12", "60");   // hidden
    ScrivoImpostazione("VISUALIZZAZIONE", "CanaleV48", "47");   // 47 for a non-TDX family
    ScrivoImpostazione("VISUALIZZAZIONE", "CanaleV21", "20");   // 20 for a non-TDX family: hidden
    ASSERT_NE(Apro(), nullptr);
    EXPECT_TRUE(v().DatiMot.Exists(9));
    EXPECT_FALSE(v().DatiMot.Exists(10));
    EXPECT_FALSE(v().DatiMot.Exists(11));
    EXPECT_TRUE(v().DatiMot.Exists(47));
    EXPECT_FALSE(v().DatiMot.Exists(20));
    EXPECT_EQ(v().NumeroCanaliVisualizzati, 11);
}

// Every caption a value box can show fits the channel column of the
// smallest window (800 x 600) in each language, with either unit of the
// petrol pressures (family TDX or not).
TEST_F(Finestra, EveryChannelCaptionFitsTheColumnOfTheSmallestWindow) {
    m().HostWidget()->setMaximumSize(800, 600);
    m().SetWindowState(forms::vbNormal);
    m().SetWindowState(forms::vbMaximized);
    Giro();
    ASSERT_NE(Apro(), nullptr);
    v().Ridimensiono.Fire();
    const int colonna = v().BoxDati.Widget()->contentsRect().width();
    ASSERT_GT(colonna, 90);
    ASSERT_LT(colonna, 110);
    const QFontMetrics fm(v().LabMot[0].Widget()->font());
    const QString prima = LinguaCorrente;
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        LinguaCorrente = QLatin1String(lingua);
        CostruiscoTabellaCanali();
        const QString bar = LeggoTestoLingua(QStringLiteral("UNITA_MISURA"), QStringLiteral("UNITA_8"));
        for (int c = 0; c < kCanaliRecord; ++c) {
            const DescrittoreCanale& d = TabellaCanali[size_t(c)];
            if (!d.Visualizzabile || d.Nome.trimmed().isEmpty()) continue;
            QStringList unita{d.Unita.trimmed()};
            if (c == 20 || c == 27) unita << bar;
            for (const QString& u : unita) {
                const QString t = d.Nome.trimmed() + (u.isEmpty() ? QString() : QStringLiteral(" [") + u + QStringLiteral("]"));
                EXPECT_LE(fm.horizontalAdvance(t), colonna) << lingua << " channel " << c << ": " << t.toStdString();
            }
        }
    }
    LinguaCorrente = prima;
    CostruiscoTabellaCanali();
}

// The main window: a window of that size that is not maximised, or maximised
// on a screen of that size (the bench's screen is 800 x 800: a larger one is
// the layout test's, tests/app/impaginazione_test.cpp).
struct Schermo {
    int larghezza;
    int altezza;
    bool massimizzata;
};
const Schermo kSchermiInteri[] = {{1280, 1024, false}, {1024, 768, false}, {800, 800, true}};

void PortoPrincipale(forms::Form& m, const Schermo& s) {
    QWidget* w = m.HostWidget();
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m.SetWindowState(forms::vbNormal);
    if (s.massimizzata) {
        w->setMaximumSize(s.larghezza, s.altezza);
        m.SetWindowState(forms::vbMaximized);
    } else {
        w->setFixedSize(s.larghezza, s.altezza);
    }
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

bool AllaMisura(forms::Form& m, const Schermo& s) {
    const QSize q = m.HostWidget()->size();
    return (m.WindowState() == forms::vbMaximized) == s.massimizzata &&
           (s.massimizzata ? q.width() <= s.larghezza && q.height() <= s.altezza && q.width() > s.larghezza - 10
                           : q == QSize(s.larghezza, s.altezza));
}

std::string nomeSchermo(const Schermo& s) {
    return std::to_string(s.larghezza) + "x" + std::to_string(s.altezza) + (s.massimizzata ? "" : " not maximised");
}

// At 1024 x 768 and above, maximised or not, every caption the OBD column can
// show (each PID's name with its unit) fits the column, in every language;
// maximised on an 800-pixel screen too.
// The injection channels' names, short for the value column, are abbreviated,
// not cut: their last word is a word of the language file, or marked with a
// period ("gasol" alone reads as a cut "gasolina", "gasol." as its abbreviation).
TEST_F(Finestra, NoChannelNameEndsInACutWord) {
    const QString prima = LinguaCorrente;
    const QRegularExpression parola(QStringLiteral("[\\p{L}]+"));
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        LinguaCorrente = QLatin1String(lingua);
        // Every text of the file (Windows-1252: its letters are Latin-1's).
        QSet<QString> intere;
        QStringList testi;
        QFile file(FileLingua());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << FileLingua().toStdString();
        for (const QByteArray& riga : file.readAll().split('\n')) {
            const qsizetype uguale = riga.indexOf('=');
            if (riga.startsWith('[') || uguale < 0) continue;
            const QString t = QString::fromLatin1(riga.mid(uguale + 1));
            testi << t;
            for (auto m = parola.globalMatch(t); m.hasNext();) intere.insert(m.next().captured().toLower());
        }
        // The injection times, the axis titles of the lower chart.
        for (const QString& k : {QStringLiteral("TONINJB.NOME"), QStringLiteral("TONINJG.NOME")}) {
            const QString nome = LeggoTestoLingua(QStringLiteral("PAR_CANALI"), k).trimmed();
            const qsizetype i = nome.lastIndexOf(QLatin1Char(' '));
            const QString ultima = nome.mid(i + 1);
            if (ultima.endsWith(QLatin1Char('.')) || ultima.size() < 3 || !parola.match(ultima).hasMatch()) continue;
            const QString u = ultima.toLower();
            // Cut: no word of its own elsewhere, only the start of a longer one.
            const QRegularExpression sola(QStringLiteral("(?<!\\p{L})") + QRegularExpression::escape(u) +
                                              QStringLiteral("(?![\\p{L}.])"),
                                          QRegularExpression::CaseInsensitiveOption);
            int solo = 0;
            for (const QString& t : testi)
                for (auto m = sola.globalMatch(t); m.hasNext(); m.next()) ++solo;
            bool prefisso = false;
            for (const QString& w : intere) prefisso = prefisso || (w.size() > u.size() && w.startsWith(u));
            EXPECT_FALSE(prefisso && solo <= 1) << lingua << " " << k.toStdString() << ": " << nome.toStdString();
        }
    }
    LinguaCorrente = prima;
}

TEST_F(Finestra, EveryObdCaptionFitsTheColumnFrom1024) {
    const QString prima = LinguaCorrente;
    const QString sezione = QStringLiteral("PARAMETRIOBD");
    for (const Schermo& schermo : kSchermiInteri) {
        for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
            LinguaCorrente = QLatin1String(lingua);
            CostruiscoTabellaCanali();
            PortoPrincipale(m(), schermo);
            Giro();
            ASSERT_NE(Apro(), nullptr);
            Giro(4);
            ASSERT_TRUE(AllaMisura(m(), schermo)) << nomeSchermo(schermo);
            v().Ridimensiono.Fire();
            const int colonna = v().BoxOBD.Widget()->contentsRect().width();
            const QFontMetrics fm(v().LabOBD[0].Widget()->font());
            int nomi = 0;
            for (const QString& k : profile::Keys(sezione, FileLingua())) {
                if (!k.endsWith(QLatin1String(".NOME"))) continue;
                ++nomi;
                const QString t = DidascaliaValore(LeggoTestoLingua(sezione, k),
                                                   LeggoTestoLingua(sezione, k.left(2) + QStringLiteral(".UM")));
                EXPECT_LE(fm.horizontalAdvance(t), colonna)
                    << nomeSchermo(schermo) << " " << lingua << " " << k.toStdString() << ": " << t.toStdString();
            }
            EXPECT_GT(nomi, 50) << lingua;
            v().Esci();
            Giro();
        }
    }
    LinguaCorrente = prima;
    CostruiscoTabellaCanali();
}

// What is wrong with the window's two columns as laid out, in pixels: a
// caption or value box outside its frame's inside or over another control of
// its column, a caption that is neither whole nor shortened by whole words
// (`accorciate`: shortened captions allowed), the switch picture over the OBD
// column, the chart hidden or over a column.
QStringList ColonneSbagliate(VisualDati& f, bool accorciate) {
    QStringList r;
    auto dentro = [](const forms::Frame& box) {
        const QWidget* w = box.Widget();
        const int x = forms::ToPixels(box.InsideLeft());
        const int y = forms::ToPixels(box.InsideTop());
        return QRect(x, y, w->width() - 2 * x, w->height() - y - x);
    };
    auto nome = [](const forms::Control& c) {
        const auto* l = dynamic_cast<const forms::Label*>(&c);
        const QRect g = c.Widget()->geometry();
        return QStringLiteral("\"%1\" at %2,%3 %4x%5")
            .arg(l ? l->ShownText() : QStringLiteral("control"))
            .arg(g.x())
            .arg(g.y())
            .arg(g.width())
            .arg(g.height());
    };
    auto didascalia = [&](const forms::Label& l, const QString& n, const QString& u) {
        const QString intera = DidascaliaValore(n, u);
        const QString t = l.ShownText();
        if (t == intera) return;
        const QString finale = u.trimmed().isEmpty() ? QString() : QStringLiteral(" [") + u.trimmed() + QStringLiteral("]");
        const qsizetype e = t.indexOf(QChar(0x2026));
        const QString parole = e < 0 ? QString() : t.left(e);
        const bool intere = e > 0 && (t.mid(e + 1).isEmpty() || t.mid(e + 1) == finale) &&
                            n.trimmed().startsWith(parole) && n.trimmed().at(parole.size()) == QLatin1Char(' ');
        if (!accorciate) r << QStringLiteral("caption %1 is not the whole \"%2\"").arg(nome(l), intera);
        else if (!intere) r << QStringLiteral("caption %1 is cut inside a word of \"%2\"").arg(nome(l), intera);
    };
    struct Colonna {
        forms::Frame& box;
        forms::ControlArray<forms::Label>& etichette;
        forms::ControlArray<forms::Label>& valori;
        bool obd;
    };
    for (const Colonna& c : {Colonna{f.BoxDati, f.LabMot, f.DatiMot, false}, Colonna{f.BoxOBD, f.LabOBD, f.DatiOBD, true}}) {
        const QRect area = dentro(c.box);
        std::vector<const forms::Control*> visti;
        for (int16_t i = 0; i < int16_t(c.obd ? kSlotOBD : kCanaliRecord); ++i) {
            if (!c.etichette.Exists(i) || !c.valori.Exists(i) || !c.etichette[i].Visible()) continue;
            visti.push_back(&c.etichette[i]);
            visti.push_back(&c.valori[i]);
            if (c.obd) didascalia(c.etichette[i], TabellaValoriOBD[size_t(i)].Nome, TabellaValoriOBD[size_t(i)].Unita);
            else didascalia(c.etichette[i], TabellaCanali[size_t(i)].Nome, TabellaCanali[size_t(i)].Unita);
        }
        if (c.obd)
            for (const forms::Control* x : {static_cast<const forms::Control*>(&f.BloccoDatiOBD),
                                            static_cast<const forms::Control*>(&f.ComImpostata),
                                            static_cast<const forms::Control*>(&f.ComTrovata)})
                visti.push_back(x);
        for (size_t a = 0; a < visti.size(); ++a) {
            const QRect g = visti[a]->Widget()->geometry();
            if (!area.contains(g)) r << QStringLiteral("%1 is not inside its frame (%2)").arg(nome(*visti[a])).arg(QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()));
            for (size_t b = a + 1; b < visti.size(); ++b)
                if (g.intersects(visti[b]->Widget()->geometry())) r << QStringLiteral("%1 overlaps %2").arg(nome(*visti[a]), nome(*visti[b]));
        }
    }
    const QRect commutatore = f.Commutatore.Widget()->geometry();
    if (commutatore.intersects(f.BoxOBD.Widget()->geometry())) r << QStringLiteral("the switch picture covers the OBD column");
    const QRect grafico = f.GraficoDati.Widget()->geometry();
    if (!f.GraficoDati.Visible() || grafico.width() < 100) r << QStringLiteral("no chart");
    if (grafico.intersects(f.BoxDati.Widget()->geometry()) || grafico.intersects(f.BoxOBD.Widget()->geometry()))
        r << QStringLiteral("the chart overlaps a column");
    if (!f.Widget()->rect().contains(f.BoxOBD.Widget()->geometry())) r << QStringLiteral("the OBD column runs out of the window");
    return r;
}

// At every size the resize pass lays both columns out with the chart between
// them: with the eight OBD values of the widest captions and fifteen channels,
// at 1024 x 768 and above every caption and value box is whole inside its
// frame, maximised or not; at 800 x 600 nothing overlaps and a caption too
// wide is shortened by whole words. A later new size lays it out again.
TEST_F(Finestra, BothColumnsAreWholeAtEverySize) {
    const QString prima = LinguaCorrente;
    std::vector<Schermo> schermi(std::begin(kSchermiInteri), std::end(kSchermiInteri));
    schermi.push_back({800, 600, false});
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        LinguaCorrente = QLatin1String(lingua);
        CostruiscoTabellaCanali();
        PortoPrincipale(m(), {900, 700, false});
        Giro();
        ASSERT_NE(Apro(), nullptr);
        VisualDati& f = v();
        f.Ridimensiono.Fire();
        // Fifteen channels: the default nine and six more.
        for (int16_t c : {3, 5, 7, 8, 9, 10})
            if (!f.chvisual[size_t(c)]->Checked()) f.chvisual_Click(c);
        ASSERT_EQ(f.NumeroCanaliVisualizzati, 15);
        // The OBD values with the widest captions, as the ECU's acknowledgement shows them.
        std::vector<int> slot;
        for (int i = 1; i < kSlotOBD; ++i)
            if (!TabellaValoriOBD[size_t(i)].Nome.trimmed().isEmpty()) slot.push_back(i);
        auto largo = [&](int i) {
            return f.LabOBD[0].TextWidth(DidascaliaValore(TabellaValoriOBD[size_t(i)].Nome, TabellaValoriOBD[size_t(i)].Unita));
        };
        std::stable_sort(slot.begin(), slot.end(), [&](int a, int b) { return largo(a) > largo(b); });
        slot.resize(8);
        for (RecordValoreOBD& s : TabellaValoriOBD) s.Visualizzato = 0;
        for (int i : slot) TabellaValoriOBD[size_t(i)].Visualizzato = -1;
        f.ComImpostata.SetCaption(QStringLiteral("EOBD: K-LINE"));
        f.ComTrovata.SetCaption(LeggoTestoLingua(QStringLiteral("TIPOCOMOBD"), QStringLiteral("COMUNICTROVATA.0")));
        f.DispongoValoriOBD();
        for (const Schermo& schermo : schermi) {
            const QSize prima = f.Widget()->size();
            PortoPrincipale(m(), schermo);
            Giro(4);
            ASSERT_TRUE(AllaMisura(m(), schermo)) << nomeSchermo(schermo) << " " << m().HostWidget()->width() << "x"
                                                  << m().HostWidget()->height();
            ASSERT_NE(f.Widget()->size(), prima) << nomeSchermo(schermo);
            // The new size has started the pass (run here unless the clock ran it).
            if (f.Ridimensiono.Enabled()) f.Ridimensiono.Fire();
            const QStringList r = ColonneSbagliate(f, schermo.larghezza < 1024);
            EXPECT_TRUE(r.isEmpty()) << nomeSchermo(schermo) << " " << lingua << ":\n  "
                                     << r.join(QStringLiteral("\n  ")).toStdString();
        }
        f.Esci();
        Giro();
    }
    LinguaCorrente = prima;
    CostruiscoTabellaCanali();
}

TEST_F(Finestra, TheResizePassRunsAtEveryWindowState) {
    ASSERT_NE(Apro(), nullptr);
    for (auto [figlia, principale] : {std::pair{forms::vbNormal, forms::vbMaximized},
                                      std::pair{forms::vbMaximized, forms::vbNormal},
                                      std::pair{forms::vbMaximized, forms::vbMaximized}}) {
        v().SetWindowState(figlia);
        m().SetWindowState(principale);
        Giro();
        v().BoxDati.SetWidth(990);
        v().GraficoDati.SetVisible(false);
        v().Ridimensiono.SetEnabled(true);
        v().Ridimensiono.Fire();
        EXPECT_NE(v().BoxDati.Width(), 990) << figlia << " " << principale;
        EXPECT_TRUE(v().GraficoDati.Visible()) << figlia << " " << principale;
        EXPECT_FALSE(v().Ridimensiono.Enabled());
    }
    m().SetWindowState(forms::vbMaximized);
    v().SetWindowState(forms::vbMaximized);
    Giro();
    ASSERT_EQ(v().WindowState(), forms::vbMaximized);
    ASSERT_EQ(m().WindowState(), forms::vbMaximized);
    v().Ridimensiono.Fire();
    VisualDati& f = v();
    EXPECT_TRUE(f.GraficoDati.Visible());
    EXPECT_EQ(f.BoxDati.Top(), f.MenuPrinc.Height());
    EXPECT_GE(f.BoxDati.Width(), 0.13 * f.ScaleWidth() - 15);
    EXPECT_EQ(f.BoxOBD.Left(), f.ScaleWidth() - f.BoxOBD.Width() - 150);
    EXPECT_EQ(f.GraficoDati.Left(), f.BoxDati.Left() + f.BoxDati.Width());
    EXPECT_EQ(f.GraficoDati.Left() + f.GraficoDati.Width(), f.BoxOBD.Left());
    EXPECT_EQ(f.Commutatore.Top() + f.Commutatore.Height(), f.BoxDati.Top() + f.BoxDati.Height());
    EXPECT_EQ(f.BoxOBD.Top() + f.BoxOBD.Height(), f.Commutatore.Top());
    EXPECT_LT(f.BloccoDatiOBD.Top() + f.BloccoDatiOBD.Height(), f.Separatore.Y1());
    EXPECT_EQ(f.Separatore.X2(), f.BoxOBD.Width());
    EXPECT_GT(f.LabRegistro.Left(), f.MenuPrinc.Button("Esci")->Left());
    // A change of the recording state leaves the label where the pass put it, inside the bar.
    const int32_t sinistra = f.LabRegistro.Left();
    for (int16_t stato : {1, 2, 0}) {
        f.VisualizzoStatoRegistrazione(stato);
        EXPECT_EQ(f.LabRegistro.Left(), sinistra) << stato;
        EXPECT_LE(f.LabRegistro.Left() + f.LabRegistro.Width(), f.MenuPrinc.Width()) << stato;
    }
}

TEST_F(Finestra, RecordingCommandsKeysAndMenus) {
    ASSERT_NE(Apro(), nullptr);
    VisualDati& f = v();
    RispostaMsgBox box{RispostaMsgBox::kChiusa};
    // Stopped: Inizio shown, Pausa hidden, Fine drawn pressed.
    EXPECT_TRUE(f.MenuPrinc.Button("Inizio")->Visible());
    EXPECT_FALSE(f.MenuPrinc.Button("Pausa")->Visible());
    EXPECT_EQ(f.MenuPrinc.Button("Fine")->Value(), 1);
    EXPECT_FALSE(f.MenuReg[2]->Enabled());
    // F1 without a recording file: the message, the state stays.
    forms::PressKey(f, forms::vbKeyF1);
    EXPECT_EQ(box.titoli(), QStringList{LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1")});
    EXPECT_EQ(StatoRegistrazione, 0);
    forms::PressKey(f, forms::vbKeyF1, forms::vbShiftMask);
    forms::PressKey(f, forms::vbKeyF1, forms::vbCtrlMask);
    EXPECT_EQ(box.mostrati.size(), 1u);
    // With a file: F1 records, F1 again pauses, Shift+F2 records again, F2 ends.
    FileRegistrazione = QStringLiteral("PROVA.ACQ");
    forms::PressKey(f, forms::vbKeyF1);
    EXPECT_EQ(StatoRegistrazione, 1);
    EXPECT_FALSE(f.MenuPrinc.Button("Start_Mem")->Enabled());
    forms::PressKey(f, forms::vbKeyF1);
    EXPECT_EQ(StatoRegistrazione, 2);
    forms::PressKey(f, forms::vbKeyF1 + 1, forms::vbShiftMask);
    EXPECT_EQ(StatoRegistrazione, 1);
    forms::PressKey(f, forms::vbKeyF1 + 4, forms::vbShiftMask);
    EXPECT_EQ(StatoRegistrazione, 2);
    forms::PressKey(f, forms::vbKeyF1 + 1);
    EXPECT_EQ(StatoRegistrazione, 0);
    EXPECT_EQ(f.MenuPrinc.Button("Fine")->Value(), 1);
    // F3 freezes and releases.
    forms::PressKey(f, forms::vbKeyF1 + 2);
    EXPECT_TRUE(GraficoBloccato);
    EXPECT_TRUE(f.MenuPrinc.Button("Sblocca")->Visible());
    EXPECT_FALSE(f.MenuPrinc.Button("Blocca")->Enabled());
    forms::PressKey(f, forms::vbKeyF1 + 2);
    EXPECT_FALSE(GraficoBloccato);
    // F5 asks for a changeover; not once a command is out, nor with the picture disabled.
    forms::PressKey(f, forms::vbKeyF1 + 4);
    EXPECT_EQ(RichiestaCommutazione, 0);
    RichiestaCommutazione = 1;
    f.Commutatore.Click();
    EXPECT_EQ(RichiestaCommutazione, 1);
    RichiestaCommutazione = -1;
    f.Commutatore.SetEnabled(false);
    forms::PressKey(f, forms::vbKeyF1 + 4);
    EXPECT_EQ(RichiestaCommutazione, -1);
}

// The window binds no write acknowledgement of its own: the 0x7B slot is the
// service replies'. A bench without them binds the support's stand-in.
TEST_F(Finestra, TheWriteAcknowledgementIsLeftToTheServiceReplies) {
    Gestori() = TabellaGestori{};
    AzzeroRegistroFinestre();
    RegistroVisualDati();
    EXPECT_EQ(Gestori().RicevoScritturaDati, nullptr);
    Gestori().RicevoScritturaDati = &ConfermaCommutazioneProva;
    RichiestaCommutazione = 0;
    CodiceAtteso = codice::CommutazioneDatiLive;
    Gestori().RicevoScritturaDati(Risposta(H("7BCE")));
    EXPECT_EQ(RichiestaCommutazione, -1);
    EXPECT_EQ(CodiceAtteso, codice::Nessuno);
    EXPECT_TRUE(PossoInviare);
}

TEST_F(Finestra, TheSettingsPageOpensOnceWhenStoppedAndIdle) {
    int aperture = 0;
    RegistroFinestra(QString::fromLatin1(kFinestraImpReg), {.Apri = [&] { ++aperture; }, .TimeOut = nullptr, .Pagina = IdPagina::ImpReg});
    ASSERT_NE(Apro(), nullptr);
    VisualDati& f = v();
    PossoInviare = true;
    f.MenuPrinc.ClickButton("Impostazioni");  // hidden outside the NRK edition
    f.Premo("Impostazioni");
    f.Premo("Impostazioni");
    PossoInviare = false;
    f.CosaFaccio.Fire();  // a reply is awaited: later
    EXPECT_EQ(aperture, 0);
    PossoInviare = true;
    f.CosaFaccio.Fire();
    f.CosaFaccio.Fire();
    EXPECT_EQ(aperture, 1);
    EXPECT_FALSE(f.Enabled());
    f.SetEnabled(true);
    StatoRegistrazione = 1;
    f.Premo("Impostazioni");
    f.CosaFaccio.Fire();
    EXPECT_EQ(aperture, 1);
    EXPECT_TRUE(f.ComandoInAttesa.isEmpty());
    AzzeroRegistroFinestre();
}

class FinestraNRK : public BancoVisualDati {
protected:
    FinestraNRK() : BancoVisualDati(QStringLiteral("NRK")) {}
};

TEST_F(FinestraNRK, AlphaAndTheOBDRequestShareTheCyclicListByTheButtonsState) {
    ASSERT_NE(Apro(), nullptr);
    VisualDati& f = v();
    EXPECT_TRUE(f.MenuPrinc.Button("Alpha")->Visible());
    EXPECT_TRUE(f.MenuP[3]->Visible());
    f.MenuPrinc.ClickButton("Alpha");
    EXPECT_EQ(Ciclica(), (std::vector<QByteArray>{"21A1", "2120290204"}));
    EXPECT_TRUE(f.txtAlpha.Visible());
    const int32_t conAlpha = f.LabRegistro.Left();
    f.MenuPrinc.ClickButton("Alpha");
    EXPECT_EQ(Ciclica(), std::vector<QByteArray>{"21A1"});
    EXPECT_NEAR(f.LabRegistro.Left(), conAlpha - f.txtAlpha.Width() - 100, 15);

    // The OBD link-status poll goes after the Alpha read, and stays when Alpha goes.
    FaseOBD = 1;
    f.MenuPrinc.ClickButton("Alpha");
    f.RichiestaOBD.Fire();
    EXPECT_EQ(Ciclica(), (std::vector<QByteArray>{"21A1", "2120290204", "21DC"}));
    EXPECT_EQ(StatoOBDAccodato, 1);
    f.RichiestaOBD.Fire();  // already placed
    f.MenuPrinc.ClickButton("Alpha");
    EXPECT_EQ(Ciclica(), (std::vector<QByteArray>{"21A1", "21DC"}));
    // Pressing Alpha with the OBD read in slot 1 keeps it, after the Alpha read.
    f.MenuPrinc.ClickButton("Alpha");
    EXPECT_EQ(Ciclica(), (std::vector<QByteArray>{"21A1", "2120290204", "21DC"}));

    // Holding the OBD values keeps the running Alpha read; releasing puts 0xDF back.
    ListaCiclica.Trame[2] = CostruiscoTrama(H("21DF"));
    ListaCiclica.Indice = 2;
    f.BloccoDatiOBD_Click();
    EXPECT_EQ(Ciclica(), (std::vector<QByteArray>{"21A1", "2120290204"}));
    EXPECT_EQ(ListaCiclica.Indice, 0);
    EXPECT_EQ(f.BloccoDatiOBD.Caption(), LeggoTestoLingua(kFinestraVisualDati, "SBLOCCODATIOBD.CAPTION"));
    f.BloccoDatiOBD_Click();
    EXPECT_EQ(Ciclica(), (std::vector<QByteArray>{"21A1", "2120290204", "21DF"}));
    f.MenuPrinc.ClickButton("Alpha");
    EXPECT_EQ(Ciclica(), (std::vector<QByteArray>{"21A1", "21DF"}));
    f.BloccoDatiOBD_Click();
    EXPECT_EQ(Ciclica(), std::vector<QByteArray>{"21A1"});
    f.BloccoDatiOBD_Click();
    EXPECT_EQ(Ciclica(), (std::vector<QByteArray>{"21A1", "21DF"}));

    // No poll while a changeover is asked or out.
    StatoOBDAccodato = -1;
    RichiestaCommutazione = 0;
    ListaCiclica.Trame[1].clear();
    f.RichiestaOBD.Fire();
    EXPECT_EQ(Ciclica(), std::vector<QByteArray>{"21A1"});
}

TEST_F(Finestra, TheFamilysAlphaRecordShowsOnTheWindowEvenUnderAPageOverIt) {
    ASSERT_NE(Apro(), nullptr);
    PaginaAttiva = IdPagina::ImpReg;  // ImpReg over the window
    PossoInviare = false;
    DecodificoRispostaDatiLive(Risposta(H("612000008B03")));
    EXPECT_EQ(v().txtAlpha.Text(), "0%");
    EXPECT_EQ(v().txtAlpha.BackColor(), forms::vbBlue);
    EXPECT_EQ(v().txtAlpha.ForeColor(), forms::vbWhite);
    EXPECT_TRUE(PossoInviare);
    EXPECT_FALSE(Principale().TimeOutReq.Enabled());
}

TEST_F(FinestraNRK, TheTimeOutRowPutsTheWindowBackAndKeepsAPressedAlpha) {
    ASSERT_NE(Apro(), nullptr);
    VisualDati& f = v();
    f.MenuPrinc.ClickButton("Alpha");
    ListaCiclica.Trame[2] = CostruiscoTrama(H("21DC"));
    ListaCiclica.Indice = 2;
    f.SetEnabled(false);
    f.txtAlpha.SetText("12%");
    RichiestaCommutazione = 1;
    FaseOBD = 1;
    StatoOBDAccodato = 1;
    CodiceAtteso = 1300;
    // The row paints nothing: the status line keeps its text and colour.
    Principale().Segnalazione.SetCaption(QStringLiteral("prima"));
    Principale().Segnalazione.SetForeColor(forms::vbBlack);
    ContestoTimeOut c;
    const VoceFinestra* voce = FinestraRegistrata(kFinestraVisualDati);
    ASSERT_NE(voce, nullptr);
    ASSERT_EQ(voce->Pagina, IdPagina::VisualDati);
    voce->TimeOut(c);
    EXPECT_TRUE(f.Enabled());
    EXPECT_EQ(f.txtAlpha.Text(), "");
    EXPECT_EQ(f.txtAlpha.BackColor(), forms::vbWhite);
    EXPECT_EQ(RichiestaCommutazione, -1);
    EXPECT_EQ(FaseOBD, -1);
    EXPECT_EQ(StatoOBDAccodato, -1);
    EXPECT_EQ(Ciclica(), (std::vector<QByteArray>{"21A1", "2120290204"}));
    EXPECT_EQ(ListaCiclica.Indice, 0);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(Principale().Segnalazione.ForeColor(), forms::vbBlack);
    EXPECT_EQ(Principale().Segnalazione.Caption(), QStringLiteral("prima"));
}

TEST_F(Finestra, LeavingRereadsThePeriodAndBringsTheMenuBack) {
    struct Caso {
        const char* nelFile;
        int16_t atteso;
    };
    for (const Caso c : {Caso{"150", 150}, Caso{"0", 150}, Caso{"abc", 150}, Caso{"50", 50}}) {
        ScrivoIni(IniCollegamento(), QStringLiteral("5_BAUD"), QStringLiteral("TempoAcqDati"), QLatin1String(c.nelFile));
        ASSERT_NE(Apro(), nullptr);
        ParametriCollegamento.TempoAcqDati = 999;
        forms::PressKey(v(), forms::vbKeyEscape);
        Giro();
        EXPECT_EQ(FinestraVisualDati(), nullptr) << c.nelFile;
        EXPECT_EQ(ParametriCollegamento.TempoAcqDati, c.atteso) << c.nelFile;
        EXPECT_EQ(PaginaAttiva, IdPagina::Menu);
        EXPECT_NE(MenuPrincipale(), nullptr);
        EXPECT_EQ(Ciclica(), std::vector<QByteArray>{"3E"}) << c.nelFile;
        ScaricoMenuPrincipale();
    }
    // A close of the main window that it refuses (its close box) leaves the
    // window as it was; one it accepts (the session ending) makes the window
    // leave to the menu instead.
    ASSERT_NE(Apro(), nullptr);
    EXPECT_FALSE(forms::Unload(m(), forms::vbFormControlMenu));
    Giro();
    EXPECT_NE(FinestraVisualDati(), nullptr);
    EXPECT_TRUE(m().Loaded());
    EXPECT_FALSE(forms::Unload(m(), forms::vbAppWindows));
    Giro();
    EXPECT_EQ(FinestraVisualDati(), nullptr);
    EXPECT_NE(MenuPrincipale(), nullptr);
    EXPECT_TRUE(m().Loaded());
}

}  // namespace
}  // namespace cadrix::test
