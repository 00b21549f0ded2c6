// The forms layer driven headless: values set by code raise the events the
// pages rely on, key preview, focus rules, timers, modal windows, MDI.
#include "platform/forms/Forms.h"

#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QMouseEvent>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <vector>

namespace cadrix::forms {
namespace {

class Sample : public Form {
public:
    Sample() : Form("Sample") {
        Load = [this] { log.push_back("Load"); };
        QueryUnload = [this](int16_t& cancel, int16_t mode) {
            modes.push_back(mode);
            if (refuseCloseBox && mode == vbFormControlMenu) cancel = -1;
        };
        Unload = [this](int16_t&) { log.push_back("Unload"); };
        Lista.Click = [this] { log.push_back("Lista.Click " + QString::number(Lista.ListIndex())); };
        Combo.Click = [this] { log.push_back("Combo.Click " + QString::number(Combo.ListIndex())); };
        Spunta.Click = [this] { log.push_back("Spunta.Click " + QString::number(Spunta.Value())); };
        Opz0.Click = [this] { log.push_back("Opz0.Click"); };
        Opz1.Click = [this] { log.push_back("Opz1.Click"); };
        Testo.Change = [this] { log.push_back("Testo.Change " + Testo.Text()); };
        Testo.GotFocus = [this] { log.push_back("Testo.GotFocus"); };
        Testo.LostFocus = [this] { log.push_back("Testo.LostFocus"); };
        Esci.Click = [this] { log.push_back("Esci.Click"); };
        Conta.OnTimer = [this] { ++ticks; };
    }

    ListBox Lista{*this};
    ComboBox Combo{*this, vbComboDropdownList};
    CheckBox Spunta{*this};
    Frame Gruppo{*this};
    OptionButton Opz0{Gruppo};
    OptionButton Opz1{Gruppo};
    TextBox Testo{*this};
    TextBox Altro{*this};
    CommandButton Esci{*this};
    Label Etichetta{*this};
    Timer Conta{*this, 0, true};

    std::vector<QString> log;
    std::vector<int16_t> modes;
    bool refuseCloseBox = false;
    int ticks = 0;
};

void Fill(Sample& s) {
    for (const char* t : {"uno", "due", "tre"}) {
        s.Lista.AddItem(t);
        s.Combo.AddItem(t);
    }
}

TEST(Forms, LoadRegistersByNameAndUnloadRemoves) {
    Sample s;
    EXPECT_EQ(FindForm("SAMPLE"), nullptr);
    Load(s);
    EXPECT_EQ(FindForm("sample"), &s);
    s.refuseCloseBox = true;
    EXPECT_FALSE(s.CloseRequested(true));  // the close box is refused
    EXPECT_TRUE(s.Loaded());
    EXPECT_TRUE(Unload(s));                // a close by code goes ahead
    EXPECT_EQ(FindForm("Sample"), nullptr);
    EXPECT_EQ(s.modes, (std::vector<int16_t>{vbFormControlMenu, vbFormCode}));
    EXPECT_EQ(s.log, (std::vector<QString>{"Load", "Unload"}));
}

TEST(Forms, CodeSetValuesRaiseClickAsTheOriginalDid) {
    Sample s;
    Load(s);
    Fill(s);
    s.log.clear();
    s.Lista.SetEnabled(false);  // events come also while disabled
    s.Combo.SetEnabled(false);
    s.Lista.SetListIndex(1);
    s.Lista.SetListIndex(1);  // unchanged list: no Click
    s.Combo.SetListIndex(2);
    s.Combo.SetListIndex(2);  // a combo raises Click every time
    s.Lista.SetListIndex(7);  // out of range: ignored
    s.Spunta.SetValue(vbChecked);
    s.Spunta.SetValue(vbChecked);
    EXPECT_EQ(s.log, (std::vector<QString>{"Lista.Click 1", "Combo.Click 2", "Combo.Click 2",
                                           "Spunta.Click 1"}));
    EXPECT_EQ(s.Lista.Text(), "due");
    EXPECT_EQ(s.Combo.Text(), "tre");
    EXPECT_EQ(s.Lista.List(5), "");
}

TEST(Forms, ListsKeepItemDataSortingAndNewIndex) {
    Sample s;
    s.Lista.SetSorted(true);
    for (const char* t : {"beta", "Alfa", "gamma", "ALFA"}) {
        s.Lista.AddItem(t);
        s.Lista.SetItemData(s.Lista.NewIndex(), s.Lista.NewIndex() * 10 + 1);
    }
    EXPECT_EQ(s.Lista.ListCount(), 4);
    EXPECT_EQ(s.Lista.List(0), "Alfa");
    EXPECT_EQ(s.Lista.List(1), "ALFA");
    EXPECT_EQ(s.Lista.List(3), "gamma");
    s.Lista.RemoveItem(0);
    EXPECT_EQ(s.Lista.List(0), "ALFA");
    EXPECT_EQ(s.Lista.ItemData(0), 11);  // item data follows its item
    EXPECT_EQ(s.Combo.ListIndex(), -1);
    s.Combo.AddItem("x");
    EXPECT_EQ(s.Combo.ListIndex(), -1);  // adding does not choose an item
    EXPECT_EQ(s.Combo.Text(), "");
}

TEST(Forms, ListBoxAndComboBoxKeepTheirItemsAlike) {
    Sample s;
    auto check = [](auto& list, const char* name) {
        SCOPED_TRACE(name);
        list.SetSorted(true);
        for (const char* t : {"beta", "Alfa", "gamma"}) list.AddItem(t);
        list.AddItem("ALFA", 9);  // past the end: in its order, after its equal
        EXPECT_EQ(list.NewIndex(), 1);
        list.AddItem("omega", 2);  // a place in the list beats the order
        EXPECT_EQ(list.NewIndex(), 2);
        const std::vector<QString> want{"Alfa", "ALFA", "omega", "beta", "gamma"};
        ASSERT_EQ(list.ListCount(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(list.List(i), want[size_t(i)]);
        list.SetItemData(2, 42);
        list.SetItemData(5, 7);  // out of range: ignored
        list.SetList(-1, "x");
        EXPECT_EQ(list.ItemData(2), 42);
        EXPECT_EQ(list.ItemData(5), 0);
        EXPECT_EQ(list.List(5), "");
        list.SetList(2, "Omega");
        EXPECT_EQ(list.List(2), "Omega");
        EXPECT_EQ(list.ItemData(2), 42);  // the data stays with its item
        list.SetListIndex(2);
        EXPECT_EQ(list.Text(), "Omega");
    };
    check(s.Lista, "ListBox");
    check(s.Combo, "ComboBox");
}

TEST(Forms, OptionButtonsOfAContainerExcludeEachOther) {
    Sample s;
    s.Opz0.SetValue(true);
    s.Opz1.SetValue(true);
    EXPECT_FALSE(s.Opz0.Value());
    EXPECT_TRUE(s.Opz1.Value());
    s.Opz1.SetValue(false);  // none chosen, no event
    EXPECT_FALSE(s.Opz1.Value());
    EXPECT_EQ(s.log, (std::vector<QString>{"Opz0.Click", "Opz1.Click"}));
}

TEST(Forms, KeyPreviewRunsTheFormFirstAndCanSwallowOrReplace) {
    Sample s;
    s.SetKeyPreview(true);
    std::vector<QString> seen;
    s.KeyDown = [&](int16_t& code, int16_t shift) {
        seen.push_back("Form.KeyDown " + QString::number(code) + "/" + QString::number(shift));
        if (code == vbKeyF1 + 4) code = 0;  // F5 is the form's
    };
    s.KeyPress = [&](int16_t& ascii) {
        if (ascii >= 'a' && ascii <= 'z') ascii = static_cast<int16_t>(ascii - 32);
    };
    s.Testo.KeyDown = [&](int16_t& code, int16_t) { seen.push_back("Testo.KeyDown " + QString::number(code)); };
    Load(s);
    s.Show();
    s.Testo.SetFocus();
    s.log.clear();
    PressKey(s, vbKeyF1 + 4);
    PressKey(s, vbKeyA + 1, vbShiftMask);
    TypeText(s.Testo, "c1");
    EXPECT_EQ(s.Testo.Text(), "BC1");
    EXPECT_EQ(seen[0], "Form.KeyDown 116/0");
    EXPECT_EQ(seen[1], "Form.KeyDown 66/1");
    EXPECT_EQ(seen[2], "Testo.KeyDown 66");
    EXPECT_EQ(seen.size(), 7u);  // F5 never reached the text box
    Unload(s);
}

TEST(Forms, DisablingTheFocusedControlKeepsItsFocus) {
    Sample s;
    Load(s);
    s.Show();
    s.Testo.SetFocus();
    ASSERT_EQ(s.ActiveControl(), &s.Testo);
    s.log.clear();
    s.Testo.SetEnabled(false);
    EXPECT_EQ(s.ActiveControl(), &s.Testo);
    s.Testo.SetEnabled(true);
    EXPECT_EQ(s.ActiveControl(), &s.Testo);
    EXPECT_TRUE(std::none_of(s.log.begin(), s.log.end(), [](const QString& l) { return l.contains("Focus"); }));

    s.Esci.SetEnabled(false);
    EXPECT_FALSE(s.Esci.SetFocus());  // a disabled control does not take the focus
    EXPECT_EQ(s.ActiveControl(), &s.Testo);

    s.SetEnabled(false);  // the whole window
    s.SetEnabled(true);
    EXPECT_EQ(s.ActiveControl(), &s.Testo);
    EXPECT_TRUE(s.Testo.Enabled());

    // While it is parked, the focus going elsewhere is its LostFocus.
    s.Testo.SetEnabled(false);
    s.Altro.SetFocus();
    s.Testo.SetEnabled(true);
    EXPECT_EQ(s.ActiveControl(), &s.Altro);
    EXPECT_EQ(s.log, (std::vector<QString>{"Testo.LostFocus"}));
    Unload(s);
}

TEST(Forms, TextChangesByCodeAndTypingLockedTakesNoText) {
    Sample s;
    Load(s);
    s.Show();
    s.Testo.SetText("12" + QString(40, ' '));
    EXPECT_EQ(s.Testo.SelStart(), 0);  // without the focus the box shows its start
    s.Testo.SetText("12");
    s.Testo.SetText("12");  // the same text: no Change
    s.Testo.SetFocus();
    s.Testo.SetSelStart(2);
    TypeText(s.Testo, "3");
    int16_t pressed = 0;
    s.Testo.KeyPress = [&](int16_t& a) { pressed = a; };
    s.Testo.SetLocked(true);
    TypeText(s.Testo, "4");
    EXPECT_EQ(pressed, '4');  // a locked box still raises its key events
    EXPECT_EQ(s.Testo.Text(), "123");
    EXPECT_EQ(std::count_if(s.log.begin(), s.log.end(), [](const QString& l) { return l.startsWith("Testo.Change"); }), 3);

    TextBox note{s, true};
    note.SetText("a\r\nb");
    EXPECT_EQ(note.Text(), "a\r\nb");
    Unload(s);
}

TEST(Forms, MouseEventsCarryTwipsAndAReleaseInsideClicks) {
    Sample s;
    s.Etichetta.Move(0, 0, 1500, 600);
    std::vector<QString> seen;
    s.Etichetta.MouseDown = [&](int16_t b, int16_t sh, float x, float y) {
        seen.push_back(QString("down %1 %2 %3 %4").arg(b).arg(sh).arg(x).arg(y));
    };
    s.Etichetta.Click = [&] { seen.push_back("click"); };
    QWidget* w = s.Etichetta.EventWidget();
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(10, 4), w->mapToGlobal(QPointF(10, 4)), Qt::LeftButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, 4), w->mapToGlobal(QPointF(10, 4)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &down);
    QCoreApplication::sendEvent(w, &up);
    EXPECT_EQ(seen, (std::vector<QString>{"down 1 1 150 60", "click"}));
}

TEST(Forms, GeometryInTwipsAndColoursWithRedLow) {
    Sample s;
    s.Etichetta.Move(120, 240, 4455, 1215);
    EXPECT_EQ(s.Etichetta.Left(), 120);
    EXPECT_EQ(s.Etichetta.Top(), 240);
    EXPECT_EQ(s.Etichetta.Width(), 4455);
    s.Etichetta.SetHeight(100);  // 6.7 pixels: the nearest pixel
    EXPECT_EQ(s.Etichetta.Height(), 105);
    EXPECT_EQ(ToQColor(RGB(255, 0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0xE0E0E0), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(ToQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x030201);
}

TEST(Forms, LabelCaptionsAndMnemonics) {
    Sample s;
    s.Etichetta.SetCaption("&Esci && rientra");
    EXPECT_EQ(s.Etichetta.Caption(), "&Esci && rientra");
    EXPECT_EQ(s.Etichetta.ShownText(), "Esci & rientra");
    s.Etichetta.SetUseMnemonic(false);
    EXPECT_EQ(s.Etichetta.ShownText(), "&Esci && rientra");
}

// A "-" item is a bare line: a separator's text would be drawn as a heading.
TEST(Forms, AMenuItemCaptionedWithADashIsALineWithoutText) {
    Sample s;
    Menu file(s);
    Menu voce(file), linea(file), esci(file);
    voce.SetCaption("&Open");
    linea.SetCaption("-");
    linea.SetShortcut(vbKeyF1, vbShiftMask);
    esci.SetCaption("E&xit");
    const QList<QAction*> azioni = file.QtMenu()->actions();
    ASSERT_EQ(azioni.size(), 3);
    EXPECT_FALSE(azioni[0]->isSeparator());
    EXPECT_EQ(azioni[0]->text(), "&Open");
    EXPECT_TRUE(azioni[1]->isSeparator());
    EXPECT_EQ(azioni[1]->text(), QString());
    EXPECT_EQ(linea.Caption(), "-");
    // Captioned again it is an item with its text.
    linea.SetCaption("&Save");
    EXPECT_FALSE(azioni[1]->isSeparator());
    EXPECT_EQ(azioni[1]->text(), "&Save\tShift+F1");
}

TEST(Forms, TimerIntervalEnabledAndFormLifetime) {
    Sample s;
    EXPECT_FALSE(s.Conta.Running());  // form not loaded
    Load(s);
    EXPECT_FALSE(s.Conta.Running());  // interval 0
    s.Conta.SetInterval(50);
    EXPECT_TRUE(s.Conta.Running());
    s.Conta.SetInterval(0);
    EXPECT_FALSE(s.Conta.Running());
    EXPECT_TRUE(s.Conta.Enabled());
    s.Conta.SetInterval(1000);
    s.Conta.SetEnabled(false);
    EXPECT_FALSE(s.Conta.Running());
    s.Conta.Fire();  // a test fires the event directly
    EXPECT_EQ(s.ticks, 1);
    s.Conta.SetEnabled(true);
    Unload(s);
    EXPECT_FALSE(s.Conta.Running());
    Load(s);
    EXPECT_TRUE(s.Conta.Running());
    Unload(s);
}

TEST(Forms, ModalShowRunsEventsAndReturnsWhenUnloaded) {
    Sample s;
    int ranWhileModal = 0;
    SetModalHook([&](Form& f) {
        EXPECT_EQ(&f, &s);
        // Answered later from the event loop, as a user or a timer would.
        QTimer::singleShot(0, [&] {
            ++ranWhileModal;
            s.Esci.Click();
            Unload(s);
        });
    });
    s.Show(vbModal);
    SetModalHook(nullptr);
    EXPECT_EQ(ranWhileModal, 1);
    EXPECT_FALSE(s.Loaded());
    EXPECT_EQ(s.log.back(), "Unload");
}

TEST(Forms, EnterAndEscClickTheDefaultAndCancelButtons) {
    Sample s;
    CommandButton ok{s};
    int okClicks = 0;
    ok.Click = [&] { ++okClicks; };
    ok.SetDefault(true);
    s.Esci.SetCancel(true);
    Load(s);
    s.Show();
    s.Testo.SetFocus();
    s.log.clear();
    PressKey(s, vbKeyReturn);
    PressKey(s, vbKeyEscape);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(s.log, (std::vector<QString>{"Esci.Click"}));
    Unload(s);
}

TEST(Forms, ControlArraysLoadedAtRunTimeTakeElementZeroAndTheirHandlers) {
    Sample s;
    ControlArray<Label> etichette{s, 1};
    etichette[0].Move(300, 600, 1500, 375);
    std::vector<int16_t> clicked;
    etichette.Wire([&](Label& l, int16_t i) { l.Click = [&clicked, i] { clicked.push_back(i); }; });
    Label& nuova = etichette.Load(3);
    EXPECT_EQ(nuova.Index(), 3);
    EXPECT_EQ(nuova.Width(), 1500);
    EXPECT_FALSE(nuova.Visible());
    EXPECT_EQ(etichette.UBound(), 3);
    etichette[3].Click();
    etichette[0].Click();
    EXPECT_EQ(clicked, (std::vector<int16_t>{3, 0}));
}

TEST(Forms, ScrollBarsFireChangeOnCodeSetsAndAcceptReversedRanges) {
    Sample s;
    VScrollBar barra{s};
    int changes = 0;
    barra.Change = [&] { ++changes; };
    barra.SetMin(100);  // the value moves into the new range
    EXPECT_EQ(barra.Value(), 100);
    barra.SetMax(0);
    barra.SetValue(40);
    EXPECT_EQ(barra.Value(), 40);
    barra.SetValue(140);  // clamped to the range
    EXPECT_EQ(barra.Value(), 100);
    barra.SetValue(100);  // unchanged: no event
    EXPECT_EQ(changes, 3);
}

// A click on an arrow moves the thumb that way by one small change, whichever
// way the range runs: towards Max on the right, towards Min on the left.
TEST(Forms, ScrollBarArrowsMoveTowardsTheEndTheyPointAt) {
    Sample s;
    s.Show();
    struct Caso {
        int32_t min, max;
        bool destra;
        int32_t atteso;
    };
    for (const Caso& c : {Caso{-900, 900, true, 110}, Caso{900, -900, true, 90}, Caso{900, -900, false, 110},
                          Caso{-900, 900, false, 90}}) {
        HScrollBar barra{s};
        barra.Move(0, 0, 3000, 255);
        barra.SetVisible(true);
        barra.SetMin(c.min);
        barra.SetMax(c.max);
        barra.SetSmallChange(10);
        barra.SetValue(100);
        QWidget* w = barra.Widget();
        const QPointF p(c.destra ? w->width() - 4 : 4, w->height() / 2.0);
        QMouseEvent giu(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &giu);
        QMouseEvent su(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &su);
        EXPECT_EQ(barra.Value(), c.atteso) << c.min << " " << c.destra;
    }
}

TEST(Forms, ProgressBarKeepsItsValueWithinMinAndMax) {
    Sample s;
    ProgressBar barra{s};
    EXPECT_EQ(barra.Max(), 100);
    barra.SetMax(80);
    struct Caso {
        int32_t imposto, letto;
    } casi[] = {{0, 0}, {79, 79}, {80, 80}, {81, 80}, {-1, 0}, {40, 40}};
    for (const Caso& c : casi) {
        barra.SetValue(c.imposto);
        EXPECT_EQ(barra.Value(), c.letto) << c.imposto;
    }
    barra.SetMax(20);  // a smaller range takes the value with it
    EXPECT_EQ(barra.Value(), 20);
    barra.SetMin(30);
    EXPECT_EQ(barra.Value(), 30);
    EXPECT_EQ(barra.Max(), 30);
    barra.SetEnabled(false);
    barra.SetVisible(false);
    EXPECT_FALSE(barra.Enabled());
    EXPECT_FALSE(barra.Visible());
}

TEST(Forms, StandardMessageBoxGoesThroughTheSeam) {
    QString seen;
    SetMsgBoxSeam([&](const QString& p, int32_t b, const QString& t) {
        seen = p + "|" + QString::number(b) + "|" + t;
        return vbYes;
    });
    EXPECT_EQ(MsgBox("Uscire?", vbYesNo | vbQuestion, "Titolo"), vbYes);
    EXPECT_EQ(seen, "Uscire?|36|Titolo");
    SetMsgBoxSeam(nullptr);
}

// A question box shows the focus ring on its default button at once, so that
// the answer Return gives is seen; asked to, it stays in front of every window.
TEST(Forms, QuestionBoxesShowTheirDefaultButton) {
    auto anello = [](QWidget* w) {
        QStyleOptionButton o;
        o.initFrom(w);
        return (o.state & QStyle::State_KeyboardFocusChange) != 0;
    };
    for (const int32_t davanti : {0, vbMsgBoxSetForeground}) {
        bool visto = false;
        QTimer cerco;
        int giri = 0;
        QObject::connect(&cerco, &QTimer::timeout, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!b) {
                if (++giri > 500) cerco.stop();
                return;
            }
            cerco.stop();
            visto = true;
            EXPECT_EQ(b->defaultButton(), b->button(QMessageBox::No));
            EXPECT_TRUE(anello(b->button(QMessageBox::No)));
            EXPECT_EQ((b->windowFlags() & Qt::WindowStaysOnTopHint) != 0, davanti != 0);
            b->button(QMessageBox::No)->click();
        });
        cerco.start(10);
        EXPECT_EQ(MsgBox("?", vbYesNo | vbQuestion | vbDefaultButton2 | davanti, "T"), vbNo);
        EXPECT_TRUE(visto);
    }
    // The program's own boxes are modal forms: the button first in the tab order has the ring.
    Sample box;
    Load(box);
    CommandButton si{box}, no{box};
    no.SetTabIndex(0);
    bool visto = false;
    SetModalHook([&](Form& f) {
        visto = true;
        EXPECT_EQ(f.ActiveControl(), &no);
        EXPECT_TRUE(anello(no.Widget()));
        Unload(f);
    });
    box.Show(vbModal);
    SetModalHook(nullptr);
    EXPECT_TRUE(visto);
}

class Principale : public MDIForm {
public:
    Principale() : MDIForm("Principale") {
        Barra.SetAlign(2);
        Barra.SetHeight(495);
    }
    PictureBox Barra{*this};
};

class Pagina : public Form {
public:
    Pagina() : Form("Pagina", FormKind::MdiChild) {
        SetBorderStyle(vbBSNone);
        QueryUnload = [this](int16_t&, int16_t mode) { this->mode = mode; };
    }
    int16_t mode = -1;
};

TEST(Forms, MdiChildrenLiveInTheMainWindow) {
    Principale main;
    main.Move(0, 0, 9000, 6000);
    main.Show();
    Pagina page;
    page.Show();
    EXPECT_EQ(main.ActiveForm(), &page);
    EXPECT_EQ(main.Barra.Top() + main.Barra.Height(), main.Height() - (main.Height() - ToTwips(main.ClientWidget()->height())));
    EXPECT_EQ(main.Barra.Width(), ToTwips(main.ClientWidget()->width()));
    EXPECT_TRUE(Unload(main));
    EXPECT_FALSE(page.Loaded());
    EXPECT_EQ(page.mode, vbFormMDIForm);
}

// A child without a maximise button keeps its size and place over a
// maximised one (the menu), which stays maximised behind it.
TEST(Forms, AChildThatCannotBeMaximisedStaysNormalOverAMaximisedOne) {
    Principale main;
    main.Move(0, 0, 12000, 9000);
    main.Show();
    Pagina menu;
    menu.SetWindowState(vbMaximized);
    menu.Show();
    Form sopra("Sopra", FormKind::MdiChild);
    sopra.SetBorderStyle(vbFixedSingle);
    sopra.SetControlBox(false);
    sopra.SetMaxButton(false);
    sopra.Move(1500, 1200, 7170, 2565);
    sopra.Show();
    DoEvents();
    EXPECT_EQ(main.ActiveForm(), &sopra);
    EXPECT_EQ(sopra.WindowState(), vbNormal);
    EXPECT_EQ(sopra.Width(), 7170);
    EXPECT_EQ(sopra.Left(), 1500);
    EXPECT_EQ(menu.WindowState(), vbMaximized);
    EXPECT_TRUE(Unload(main));
}

// A page over the disabled menu stays the active window in front when the
// menu beside it is clicked, whether the menu was disabled before the page
// opened or after; the page's button keeps the focus.
TEST(Forms, APageOverTheDisabledMenuStaysInFrontWhenTheMenuIsClicked) {
    for (const bool primaDellaPagina : {false, true}) {
        SCOPED_TRACE(primaDellaPagina ? "menu disabled first" : "page shown first");
        Principale main;
        main.Move(0, 0, 12000, 9000);
        main.Show();
        Pagina menu;
        menu.SetWindowState(vbMaximized);
        menu.Show();
        CommandButton voce{menu};
        voce.Move(120, 120, 1500, 495);
        if (primaDellaPagina) menu.SetEnabled(false);
        Form sopra("Sopra", FormKind::MdiChild);
        sopra.SetBorderStyle(vbFixedSingle);
        sopra.SetControlBox(false);
        sopra.SetMaxButton(false);
        CommandButton esci{sopra};
        esci.Move(120, 120, 1500, 495);
        sopra.Move(4500, 3000, 4500, 2500);
        sopra.Show();
        if (!primaDellaPagina) menu.SetEnabled(false);
        main.Widget()->activateWindow();
        esci.SetFocus();
        DoEvents();
        ASSERT_EQ(main.ActiveForm(), &sopra);

        QMdiArea* area = main.Area();
        auto davanti = [&] { return area->subWindowList(QMdiArea::StackingOrder).last(); };
        ASSERT_EQ(davanti(), sopra.HostWidget());
        // Beside the page: on the menu's background, then on its disabled button.
        for (const QPoint punto : {QPoint(20, 400), voce.Widget()->geometry().center()}) {
            const QPoint dove = menu.ClientWidget()->mapTo(menu.ClientWidget()->window(), punto);
            QWidget* sotto = menu.ClientWidget()->window()->childAt(dove);
            ASSERT_NE(sotto, nullptr);
            QTest::mousePress(sotto, Qt::LeftButton, Qt::NoModifier, sotto->mapFrom(sotto->window(), dove));
            QTest::mouseRelease(sotto, Qt::LeftButton, Qt::NoModifier, sotto->mapFrom(sotto->window(), dove));
            DoEvents();
            EXPECT_EQ(main.ActiveForm(), &sopra);
            EXPECT_EQ(area->activeSubWindow(), sopra.HostWidget());
            EXPECT_EQ(davanti(), sopra.HostWidget());
            EXPECT_FALSE(menu.HostWidget()->isAncestorOf(QApplication::focusWidget()));
        }
        // Enabled again, the menu is clicked to the front as any window.
        Unload(sopra);
        menu.SetEnabled(true);
        DoEvents();
        EXPECT_TRUE(voce.Widget()->isEnabled());
        EXPECT_EQ(main.ActiveForm(), &menu);
        EXPECT_TRUE(Unload(main));
    }
}

// The sub-window cycling keys (Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+F6 and
// Ctrl+Shift+F6) pass a disabled window by: a page over the disabled menu
// stays the active window in front, its button keeps the focus and takes the
// keys that follow. With the menu enabled again they reach it.
TEST(Forms, TheCyclingKeysNeverActivateADisabledWindow) {
    Principale main;
    main.Move(0, 0, 12000, 9000);
    main.Show();
    Pagina menu;
    menu.SetWindowState(vbMaximized);
    menu.Show();
    CommandButton voce{menu};
    voce.Move(120, 120, 1500, 495);
    menu.SetEnabled(false);
    Form sopra("Sopra", FormKind::MdiChild);
    sopra.SetBorderStyle(vbFixedSingle);
    sopra.SetControlBox(false);
    sopra.SetMaxButton(false);
    CommandButton esci{sopra};
    esci.Move(120, 120, 1500, 495);
    int premuto = 0;
    esci.Click = [&] { ++premuto; };
    sopra.Move(4500, 3000, 4500, 2500);
    sopra.Show();
    main.Widget()->activateWindow();
    esci.SetFocus();
    DoEvents();
    ASSERT_EQ(main.ActiveForm(), &sopra);

    QMdiArea* area = main.Area();
    auto davanti = [&] { return area->subWindowList(QMdiArea::StackingOrder).last(); };
    // As the keyboard gives them: the modifiers pressed first, released last.
    auto tasti = [&](Qt::Key tasto, Qt::KeyboardModifiers mod) {
        QWindow* w = main.Widget()->windowHandle();
        QTest::keyPress(w, Qt::Key_Control, Qt::ControlModifier);
        if (mod & Qt::ShiftModifier) QTest::keyPress(w, Qt::Key_Shift, mod);
        QTest::keyClick(w, tasto, mod);
        if (mod & Qt::ShiftModifier) QTest::keyRelease(w, Qt::Key_Shift, Qt::ControlModifier);
        QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
        DoEvents();
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const std::pair<Qt::Key, Qt::KeyboardModifiers> cicli[] = {
        {Qt::Key_Tab, ctrl}, {Qt::Key_Backtab, ctrlShift}, {Qt::Key_F6, ctrl}, {Qt::Key_F6, ctrlShift}};
    for (int volta = 0; volta < 2; ++volta) {
        for (const auto& [tasto, mod] : cicli) {
            SCOPED_TRACE(testing::Message() << "key " << tasto << " modifiers " << mod << " time " << volta);
            tasti(tasto, mod);
            EXPECT_EQ(main.ActiveForm(), &sopra);
            EXPECT_EQ(area->activeSubWindow(), sopra.HostWidget());
            EXPECT_EQ(davanti(), sopra.HostWidget());
            EXPECT_EQ(QApplication::focusWidget(), esci.Widget());
        }
    }
    // The page still answers its keys.
    QTest::keyClick(main.Widget()->windowHandle(), Qt::Key_Space);
    DoEvents();
    EXPECT_EQ(premuto, 1);

    // Enabled again, the menu is reached by the keys, and the page after it.
    menu.SetEnabled(true);
    for (const auto& [tasto, mod] : cicli) {
        SCOPED_TRACE(testing::Message() << "enabled, key " << tasto << " modifiers " << mod);
        tasti(tasto, mod);
        EXPECT_EQ(main.ActiveForm(), &menu);
        tasti(tasto, mod);
        EXPECT_EQ(main.ActiveForm(), &sopra);
    }
    Unload(sopra);
    EXPECT_TRUE(Unload(main));
}

// A close from the main window's frame (Alt+F4, its close box) asks the main
// window first, then every child: one refused by any of them leaves every
// window loaded and shown as it was; one they all accept unloads the
// children, then the main window, whose Unload comes last.
TEST(Forms, AMainWindowCloseRefusedLeavesEveryWindowAsItWas) {
    struct Caso {
        const char* nome;
        bool conPagina;
        bool principaleRifiuta;
        bool paginaRifiuta;
    };
    const Caso casi[] = {
        {"menu, refused", false, true, false},
        {"menu and page, refused", true, true, false},
        {"menu and page, the page refuses", true, false, true},
        {"menu, accepted", false, false, false},
        {"menu and page, accepted", true, false, false},
    };
    auto chiusaAttesa = [](const Caso& c) { return !c.principaleRifiuta && !c.paginaRifiuta; };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const bool chiusa = chiusaAttesa(c);
        std::vector<QString> log;
        auto registra = [&log](Form& f, bool rifiuta) {
            f.QueryUnload = [&log, &f, rifiuta](int16_t& cancel, int16_t mode) {
                log.push_back(f.Name() + " QueryUnload " + QString::number(mode));
                if (rifiuta && mode != vbFormCode) cancel = -1;
            };
            f.Unload = [&log, &f](int16_t&) { log.push_back(f.Name() + " Unload"); };
        };
        Principale main;
        registra(main, c.principaleRifiuta);
        main.Move(0, 0, 12000, 9000);
        main.Show();
        Pagina menu;
        registra(menu, false);
        menu.SetWindowState(vbMaximized);
        menu.Show();
        Form sopra("Sopra", FormKind::MdiChild);
        registra(sopra, c.paginaRifiuta);
        sopra.SetBorderStyle(vbFixedSingle);
        sopra.SetControlBox(false);
        CommandButton esci{sopra};
        if (c.conPagina) {
            sopra.Move(4500, 3000, 4500, 2500);
            sopra.Show();
            esci.SetFocus();
        }
        DoEvents();
        Form* attiva = main.ActiveForm();

        // As the window frame asks it (FormWidget's spontaneous close event).
        EXPECT_EQ(main.CloseRequested(true), chiusaAttesa(c));
        DoEvents();
        const QString chiusura = QString::number(vbFormControlMenu), figlio = QString::number(vbFormMDIForm);
        std::vector<QString> atteso{"Principale QueryUnload " + chiusura};
        if (!c.principaleRifiuta) {
            atteso.push_back("Pagina QueryUnload " + figlio);
            if (c.conPagina) atteso.push_back("Sopra QueryUnload " + figlio);
        }
        if (chiusa) {
            atteso.push_back("Pagina Unload");
            if (c.conPagina) atteso.push_back("Sopra Unload");
            atteso.push_back("Principale Unload");
        }
        EXPECT_EQ(log, atteso);
        for (Form* f : std::vector<Form*>{&main, &menu, &sopra}) {
            if (f == &sopra && !c.conPagina) continue;
            SCOPED_TRACE(f->Name().toStdString());
            EXPECT_EQ(f->Loaded(), !chiusa);
            EXPECT_EQ(f->Visible(), !chiusa);
        }
        if (!chiusa) {
            EXPECT_EQ(main.ActiveForm(), attiva);
            EXPECT_TRUE(main.Widget()->isVisible());
            EXPECT_TRUE(menu.Widget()->isVisible());
            if (c.conPagina) {
                EXPECT_EQ(QApplication::focusWidget(), esci.Widget());
            }
        }
        for (Form* f : std::vector<Form*>{&main, &menu, &sopra}) f->QueryUnload = nullptr;
        Unload(main);
    }
}

// A dialog the main window owns stays usable while the main window is
// disabled behind it, whichever of the two happens first.
TEST(Forms, DisabledMainWindowLeavesItsDialogsUsable) {
    Principale main;
    main.Show();
    Sample before, after;
    for (Sample* d : {&before, &after}) d->SetBorderStyle(vbFixedDialog);
    before.Show();
    main.SetEnabled(false);
    after.Show();
    for (Sample* d : {&before, &after}) {
        EXPECT_TRUE(d->Widget()->isEnabled());
        EXPECT_TRUE(d->Esci.Widget()->isEnabled());
    }
    EXPECT_FALSE(main.Widget()->isEnabled());
    before.SetEnabled(false);  // a dialog disabled on its own stays so
    main.SetEnabled(true);
    main.SetEnabled(false);
    EXPECT_FALSE(before.Widget()->isEnabled());
    EXPECT_TRUE(after.Widget()->isEnabled());
    Unload(before);
    Unload(after);
    Unload(main);
}

TEST(Forms, ASliderWithMinAboveMaxRunsFromItsLowerEnd) {
    Sample s;
    Slider cursore{s};
    cursore.SetMin(10);
    cursore.SetMax(0);
    cursore.SetValue(3);
    EXPECT_EQ(cursore.Value(), 3);
    // Unlike a scroll bar's, the track is not turned round: the thumb stands
    // at 3 counted from the left end.
    EXPECT_EQ(static_cast<QAbstractSlider*>(cursore.Widget())->value(), 3);
    cursore.SetValue(20);
    EXPECT_EQ(cursore.Value(), 10);
}

TEST(Forms, SliderFiresChangeOnEveryChangeAlsoWhileDisabled) {
    Sample s;
    Slider cursore{s};
    int changes = 0;
    cursore.Change = [&] { ++changes; };
    cursore.SetMin(-100);
    cursore.SetMax(400);
    cursore.SetLargeChange(10);
    cursore.SetSmallChange(1);
    cursore.SetEnabled(false);
    cursore.SetValue(-20);
    EXPECT_EQ(cursore.Value(), -20);
    cursore.SetValue(500);  // clamped to the range
    EXPECT_EQ(cursore.Value(), 400);
    cursore.SetValue(400);  // unchanged: no event
    EXPECT_EQ(changes, 2);
    cursore.SetMax(100);  // the value moves into the new range
    EXPECT_EQ(cursore.Value(), 100);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(cursore.LargeChange(), 10);
}

// The style caches a pixmap for each control size and state it draws: a
// closed form's stay up to the cache's limit unless its release lets them go,
// so a page opened and closed again and again grows the program by megabytes.
TEST(Forms, AReleasedFormLeavesNoCachedPixmapsBehind) {
    auto f = std::make_unique<Sample>();
    f->Show();
    f->Widget()->grab();  // its controls drawn, their pixmaps cached
    ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("drawn for the form"), QPixmap(16, 16)));
    QPointer<QWidget> w = f->Widget();
    Release(std::unique_ptr<Form>(f.release()));
    for (int i = 0; i < 200 && w; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(w.isNull());
    QPixmap p;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("drawn for the form"), &p));
}

}  // namespace
}  // namespace cadrix::forms
