// The program's message box: buttons and captions of every set, the result
// codes, the default button's focus, and 99 when closed from outside; and the
// tests' answer helper against the real box; a box nobody answers fails the test.
#include "base/File.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Screen.h"
#include "platform/system/Testo1252.h"
#include "support/base/ProgramFolder.h"
#include "support/base/RispostaMsgBox.h"

#include <QFile>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace cadrix {
namespace {

using forms::CommandButton;

std::vector<CommandButton*> Visibili(MsgBox1& box) {
    std::vector<CommandButton*> v;
    auto add = [&](CommandButton& b) {
        if (b.Visible()) v.push_back(&b);
    };
    add(box.TastoOK);
    for (auto* a : {&box.TastoOKCancel, &box.TastoAbortRetryIgnore, &box.TastoSiNoAnnulla, &box.TastoSiNo,
                    &box.TastoRiprovaAnnulla})
        a->Each([&](CommandButton& b, int16_t) { add(b); });
    std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->Left() < b->Left(); });
    return v;
}

// Shows a message and lets `answer` act on the open box.
int16_t Mostra(uint8_t stile, int16_t predefinito, const std::function<void(MsgBox1&)>& answer,
               const QString& testo = QStringLiteral("Testo")) {
    forms::SetModalHook([&](forms::Form& f) { answer(static_cast<MsgBox1&>(f)); });
    const int16_t r = VisualizzoMessaggio(testo, stile, QStringLiteral("Titolo"), predefinito);
    forms::SetModalHook(nullptr);
    return r;
}

class MessageBox : public test::ProgramFolderTest {};

TEST_F(MessageBox, EveryButtonOfEverySetGivesItsCode) {
    struct Caso {
        uint8_t stile;
        std::vector<QString> captions;
        std::vector<int16_t> codes;
    };
    const std::vector<Caso> casi = {
        {0x00, {"OK"}, {1}},
        {0x40, {"OK"}, {1}},
        {0x01, {"OK", "Annulla"}, {1, 2}},
        {0x02, {"Interrompi", "Riprova", "Ignora"}, {3, 4, 5}},
        {0x23, {"Sì", "No", "Annulla"}, {6, 7, 2}},
        {0x24, {"Sì", "No"}, {6, 7}},
        {0x05, {"Riprova", "Annulla"}, {4, 2}},
    };
    for (const Caso& c : casi) {
        for (size_t i = 0; i < c.codes.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "style " << int(c.stile) << " button " << i);
            std::vector<QString> seen;
            const int16_t r = Mostra(c.stile, 0, [&](MsgBox1& box) {
                EXPECT_EQ(box.Caption(), "Titolo");
                EXPECT_EQ(box.Segnalazione.Caption(), "Testo");
                EXPECT_EQ(box.BackColor(), ColoreSfondo);
                auto tasti = Visibili(box);
                for (auto* b : tasti) seen.push_back(b->Caption());
                ASSERT_EQ(tasti.size(), c.codes.size());
                tasti[i]->Click();
            });
            EXPECT_EQ(seen, c.captions);
            EXPECT_EQ(r, c.codes[i]);
            EXPECT_EQ(RisultatoMessaggio, c.codes[i]);
            EXPECT_EQ(forms::FindForm("MsgBox1"), nullptr);
        }
    }
}

TEST_F(MessageBox, TheDefaultIndexTakesTheFocus) {
    Mostra(0x23, 2, [](MsgBox1& box) {
        EXPECT_EQ(box.ActiveControl(), &box.TastoSiNoAnnulla[2]);
        forms::PressKey(box, forms::vbKeySpace);  // the focused button answers
    });
    EXPECT_EQ(RisultatoMessaggio, 2);
    Mostra(0x24, 0, [](MsgBox1& box) {
        EXPECT_EQ(box.ActiveControl(), &box.TastoSiNo[0]);
        box.TastoSiNo[1].Click();
    });
}

TEST_F(MessageBox, ClosedWithoutAButtonGives99) {
    // By name, as the link's give-up does, and by the window frame.
    EXPECT_EQ(Mostra(0x24, 0, [](MsgBox1&) { EXPECT_TRUE(ChiudoFinestraPerNome("MSGBOX1")); }), 99);
    EXPECT_EQ(Mostra(0x00, 0, [](MsgBox1& box) { box.CloseRequested(true); }), 99);
    // A style without buttons waits for the close from outside.
    EXPECT_EQ(Mostra(0x07, 0, [](MsgBox1& box) {
                  EXPECT_TRUE(Visibili(box).empty());
                  forms::Unload(box);
              }),
              99);
    // A box answered over another leaves the one under it unanswered.
    int16_t sopra = 0;
    int livello = 0;
    forms::SetModalHook([&](forms::Form& f) {
        auto& box = static_cast<MsgBox1&>(f);
        if (livello++ == 0) {
            sopra = VisualizzoMessaggio(QStringLiteral("Sopra"), 0, QStringLiteral("Titolo"), 0);
            box.CloseRequested(true);
        } else {
            box.TastoOK.Click();
        }
    });
    EXPECT_EQ(VisualizzoMessaggio(QStringLiteral("Sotto"), 0x24, QStringLiteral("Titolo"), 0), 99);
    forms::SetModalHook(nullptr);
    EXPECT_EQ(sopra, 1);
    EXPECT_EQ(RisultatoMessaggio, 99);
}

TEST_F(MessageBox, AMissingKeyGivesAnEmptyCaption) {
    QString testo = folder.read("ITALIANO.LSR");
    testo.replace(QStringLiteral("\r\nNO=No\r\n"), QStringLiteral("\r\n"));
    folder.write("ITALIANO.LSR", testo.toUtf8());
    Mostra(0x24, 0, [](MsgBox1& box) {
        EXPECT_EQ(box.TastoSiNo[0].Caption(), "Sì");
        EXPECT_EQ(box.TastoSiNo[1].Caption(), "");
        box.TastoSiNo[0].Click();
    });
}

// The helper gives each set the code asked when it has that button, OK to a
// box that has only OK, and closes the rest; it records what was shown.
TEST_F(MessageBox, TheAnswerHelperPressesTheButtonOfTheCodeAsked) {
    using test::RispostaMsgBox;
    constexpr int16_t kChiusa = RispostaMsgBox::kChiusa;
    struct Caso {
        uint8_t stile;
        int16_t codice;
        int16_t atteso;
    };
    const Caso casi[] = {
        {0x00, forms::vbOK, 1},       {0x00, forms::vbNo, 1},      {0x00, kChiusa, 99},
        {0x01, forms::vbOK, 1},       {0x01, forms::vbCancel, 2},  {0x01, forms::vbYes, 99},
        {0x02, forms::vbAbort, 3},    {0x02, forms::vbRetry, 4},   {0x02, forms::vbIgnore, 5},
        {0x23, forms::vbYes, 6},      {0x23, forms::vbNo, 7},      {0x23, forms::vbCancel, 2},
        {0x23, forms::vbOK, 99},      {0x24, forms::vbYes, 6},     {0x24, forms::vbNo, 7},
        {0x24, forms::vbCancel, 99},  {0x05, forms::vbRetry, 4},   {0x05, forms::vbCancel, 2},
        {0x07, forms::vbOK, 99},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << "style " << int(c.stile) << " code " << c.codice);
        RispostaMsgBox box{c.codice};
        EXPECT_EQ(VisualizzoMessaggio(QStringLiteral("Testo"), c.stile, QStringLiteral("Titolo"), 0), c.atteso);
        ASSERT_EQ(box.mostrati.size(), 1u);
        EXPECT_EQ(box.mostrati[0].testo, QStringLiteral("Testo"));
        EXPECT_EQ(box.mostrati[0].titolo, QStringLiteral("Titolo"));
        EXPECT_EQ(box.mostrati[0].pulsanti, (c.stile & 0x0F) <= 5 ? c.stile & 0x0F : -1);
        EXPECT_EQ(forms::FindForm("MsgBox1"), nullptr);
    }

    // The answers in turn, then the standing one; `mentre` sees the box open.
    RispostaMsgBox box{forms::vbNo};
    box.risposte = {forms::vbYes, kChiusa};
    int aperte = 0;
    box.mentre = [&](MsgBox1& b) { aperte += b.Loaded(); };
    std::vector<int16_t> r;
    for (int i = 0; i < 3; ++i) r.push_back(VisualizzoMessaggio(QString::number(i), 0x24, QString(), 0));
    EXPECT_EQ(r, (std::vector<int16_t>{6, 99, 7}));
    EXPECT_EQ(box.testi, (QStringList{"0", "1", "2"}));
    EXPECT_EQ(aperte, 3);
}

// Escape answers Cancel where the set has it and OK where OK is all it has;
// elsewhere it answers nothing and the box stays open.
TEST_F(MessageBox, EscapeAnswersCancelWhereTheBoxHasIt) {
    struct Caso {
        uint8_t stile;
        int16_t atteso;  // 0: the box stays open
    };
    for (const Caso& c : {Caso{0x00, 1}, Caso{0x01, 2}, Caso{0x02, 0}, Caso{0x23, 2}, Caso{0x24, 0}, Caso{0x05, 2}}) {
        SCOPED_TRACE(testing::Message() << "style " << int(c.stile));
        bool aperta = false;
        const int16_t r = Mostra(c.stile, 0, [&](MsgBox1& box) {
            forms::PressKey(box, forms::vbKeyEscape);
            aperta = box.Loaded();
            if (aperta) forms::Unload(box);
        });
        EXPECT_EQ(aperta, c.atteso == 0);
        EXPECT_EQ(r, c.atteso == 0 ? 99 : c.atteso);
    }
}

// Every text of the three language files, whole as the program reads it, as
// the box with the widest button row (Yes/No/Cancel) shows it: the box grows to its whole text, wrapped, within the screen;
// the buttons under the text, inside the box. A short text keeps the box as
// designed.
TEST_F(MessageBox, TheBoxGrowsToItsWholeTextInEveryLanguage) {
    const int32_t schermoL = forms::ScreenWidth(), schermoA = forms::ScreenHeight();
    ASSERT_GT(schermoL, 0);
    auto controllo = [&](MsgBox1& box) {
        const forms::Label& s = box.Segnalazione;
        const int32_t cw = box.ScaleWidth(), ch = box.ScaleHeight();
        bool ok = s.HeightForWidth(s.Width()) <= s.Height() && s.Left() >= 0 && s.Left() + s.Width() <= cw &&
                  box.Width() <= schermoL && box.Height() <= schermoA;
        for (CommandButton* b : Visibili(box))
            ok = ok && b->Top() >= s.Top() + s.Height() && b->Left() >= 0 && b->Left() + b->Width() <= cw &&
                 b->Top() + b->Height() <= ch;
        return ok;
    };
    Mostra(0x24, 0, [&](MsgBox1& box) {
        EXPECT_TRUE(controllo(box));
        EXPECT_EQ(box.ScaleWidth(), 4755);
        EXPECT_EQ(box.ScaleHeight(), 2205);
        box.TastoSiNo[1].Click();
    });
    int testi = 0;
    for (const char* lingua : {"ENGLISH", "ITALIANO", "ESPANOL"}) {
        QFile f(QStringLiteral(CADRIX_DATI_DIR "/%1.LSR").arg(QLatin1String(lingua)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << lingua;
        QString sezione;
        for (const QByteArray& riga : f.readAll().split('\n')) {
            const QString r = system::FromWindows1252(riga).trimmed();
            if (r.startsWith('[')) sezione = r;
            const qsizetype uguale = r.indexOf('=');
            if (uguale <= 0 || r.size() == uguale + 1) continue;
            const QString chiave = sezione + r.left(uguale), testo = r.mid(uguale + 1).trimmed();
            ++testi;
            // As the program reads it: the whole text, none of it cut.
            LinguaCorrente = QLatin1String(lingua);
            EXPECT_EQ(LeggoTestoLingua(sezione.mid(1, sezione.size() - 2), r.left(uguale)), testo)
                << lingua << " " << chiave.toStdString();
            bool ok = false;
            Mostra(
                0x23, 0,
                [&](MsgBox1& box) {
                    ok = controllo(box) && box.Segnalazione.ShownText() == testo;
                    box.CloseRequested(true);
                },
                testo);
            EXPECT_TRUE(ok) << lingua << " " << chiave.toStdString();
        }
    }
    EXPECT_GT(testi, 3 * 1000);
}

// A box that no test answers fails the test, names its text and is closed:
// the test goes on instead of waiting in the box's loop.
TEST_F(MessageBox, ABoxNobodyAnswersFailsTheTestAndCloses) {
    int16_t r = 0;
    EXPECT_NONFATAL_FAILURE(r = VisualizzoMessaggio(QStringLiteral("Nessuno risponde"), 0, QStringLiteral("Titolo"), 0),
                            "Nessuno risponde");
    EXPECT_EQ(r, 99);
    EXPECT_EQ(forms::FindForm("MsgBox1"), nullptr);
}

}  // namespace
}  // namespace cadrix
