// Input as the window system delivers it: focus on lists, keys on a window
// that has no control taking the focus, mouse events kept by their control.
#include "platform/forms/Forms.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QListWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cadrix::forms {
namespace {

// Activates the form's window and lets the window system's events run.
void Activate(Form& f) {
    QWidget* w = f.HostWidget()->window();
    w->activateWindow();
    QCoreApplication::processEvents();
}

// Sends a key to the widget that holds the window's focus, as the keyboard does.
void KeyboardPress(QWidget* window, Qt::Key key) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

class Elenchi : public Form {
public:
    Elenchi() : Form("Elenchi") {
        Lista.Click = [this] { ++clicks; };
        for (const char* t : {"uno", "due", "tre"}) Lista.AddItem(t);
    }
    TextBox Testo{*this};
    ListBox Lista{*this};
    int clicks = 0;
};

TEST(FormsInput, AListTakingTheFocusChoosesNothing) {
    Elenchi f;
    f.Show();
    Activate(f);
    ASSERT_TRUE(f.Testo.HasFocus());
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::OtherFocusReason}) {
        f.Lista.EventWidget()->setFocus(reason);
        EXPECT_TRUE(f.Lista.HasFocus());
        EXPECT_EQ(f.Lista.ListIndex(), -1);
        EXPECT_EQ(f.Lista.SelCount(), 0);
        EXPECT_EQ(f.clicks, 0);
        f.Testo.SetFocus();
        f.Lista.Clear();  // a list filled again is no different
        for (const char* t : {"a", "b"}) f.Lista.AddItem(t);
    }
    // A chosen entry stays chosen; the keyboard still moves from it.
    f.Lista.SetListIndex(1);
    f.Lista.SetFocus();
    EXPECT_EQ(f.Lista.ListIndex(), 1);
    PressKey(f.Lista, vbKeyUp);
    EXPECT_EQ(f.Lista.ListIndex(), 0);
    EXPECT_EQ(f.clicks, 2);
    Unload(f);
}

// Validate runs before LostFocus when the focus goes to another control of
// the window; Cancel keeps the focus with no LostFocus, and the next move
// asks again.
TEST(FormsInput, TextBoxValidateRunsBeforeLostFocusAndCancelKeepsTheFocus) {
    Elenchi f;
    std::vector<std::string> log;
    bool annulla = true;
    f.Testo.Validate = [&](bool& cancel) {
        log.push_back("Validate");
        cancel = annulla;
    };
    f.Testo.LostFocus = [&] { log.push_back("LostFocus"); };
    f.Lista.GotFocus = [&] { log.push_back("Lista.GotFocus"); };
    f.Show();
    Activate(f);
    f.Lista.SetFocus();
    f.Testo.SetFocus();
    ASSERT_TRUE(f.Testo.HasFocus());
    log.clear();
    f.Lista.SetFocus();
    EXPECT_TRUE(f.Testo.HasFocus());
    EXPECT_EQ(log, (std::vector<std::string>{"Validate"}));
    annulla = false;
    log.clear();
    f.Lista.SetFocus();
    EXPECT_TRUE(f.Lista.HasFocus());
    EXPECT_EQ(log, (std::vector<std::string>{"Validate", "LostFocus", "Lista.GotFocus"}));
    Unload(f);
}

class FinestraTasti : public MDIForm {
public:
    FinestraTasti() : MDIForm("Principale") {}
};

class Tasti : public Form {
public:
    explicit Tasti(bool withText) : Form("Tasti", FormKind::MdiChild) {
        SetKeyPreview(true);
        KeyDown = [this](int16_t& code, int16_t) { keys.push_back(code); };
        if (withText) text = std::make_unique<TextBox>(*this);
    }
    Label Nota{*this};
    std::unique_ptr<TextBox> text;
    std::vector<int16_t> keys;
};

class ElencoSpunte : public Form {
public:
    ElencoSpunte() : Form("ElencoSpunte") {
        for (const char* t : {"uno", "due", "tre"}) Lista.AddItem(t);
        Lista.ItemCheck = [this](int32_t i) { spunte.push_back(i); };
    }
    ListBox Lista{*this, 0, vbListBoxCheckbox};
    std::vector<int32_t> spunte;
};

TEST(FormsInput, ACheckListTellsEveryChangedCheckFromCodeAndUser) {
    ElencoSpunte f;
    f.Show();
    EXPECT_TRUE(f.spunte.empty());  // filling checks nothing
    f.Lista.SetSelected(1, true);
    f.Lista.SetSelected(1, true);  // no change, no event
    f.Lista.SetEnabled(false);
    f.Lista.SetSelected(2, true);  // also while disabled
    f.Lista.SetSelected(1, false);
    EXPECT_EQ(f.spunte, (std::vector<int32_t>{1, 2, 1}));
    EXPECT_FALSE(f.Lista.Selected(1));
    EXPECT_TRUE(f.Lista.Selected(2));
    EXPECT_EQ(f.Lista.SelCount(), 1);
    // The user's click on the box.
    f.Lista.SetEnabled(true);
    auto* w = static_cast<QListWidget*>(f.Lista.Widget());
    w->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(f.spunte.back(), 0);
    EXPECT_TRUE(f.Lista.Selected(0));
    f.Lista.AddItem(QStringLiteral("quattro"));
    EXPECT_EQ(f.spunte.size(), 4u);
    EXPECT_FALSE(f.Lista.Selected(3));
}

TEST(FormsInput, AChildWindowWithoutFocusableControlsTakesTheKeys) {
    FinestraTasti main;
    main.Show();
    Tasti page(false);
    page.Show();
    Activate(main);
    KeyboardPress(main.Widget(), Qt::Key_F2);
    KeyboardPress(main.Widget(), Qt::Key_Down);
    EXPECT_EQ(page.keys, (std::vector<int16_t>{vbKeyF1 + 1, vbKeyDown}));

    // None while the window is disabled; again once it is enabled.
    page.SetEnabled(false);
    page.keys.clear();
    KeyboardPress(main.Widget(), Qt::Key_F4);
    EXPECT_TRUE(page.keys.empty());
    page.SetEnabled(true);
    KeyboardPress(main.Widget(), Qt::Key_F3);
    EXPECT_EQ(page.keys, (std::vector<int16_t>{vbKeyF1 + 2}));
    Unload(main);
}

TEST(FormsInput, AKeyTheFocusedControlLeavesReachesItsFormOnce) {
    FinestraTasti main;
    main.Show();
    Tasti page(true);
    page.Show();
    Activate(main);
    ASSERT_TRUE(page.text->HasFocus());
    KeyboardPress(main.Widget(), Qt::Key_F5);  // the text box has no use for it
    EXPECT_EQ(page.keys, (std::vector<int16_t>{vbKeyF1 + 4}));
    Unload(main);
}

// A text box whose filter refuses every character still lets Tab and
// Shift+Tab move on; neither its handlers nor the form's see them.
TEST(FormsInput, TabMovesTheFocusPastAFilteringTextBox) {
    Form f("Campi");
    f.SetKeyPreview(true);
    TextBox primo{f};
    TextBox secondo{f};
    std::vector<int16_t> visti;
    primo.KeyPress = [&](int16_t& t) { visti.push_back(t); t = 0; };
    primo.KeyDown = [&](int16_t& c, int16_t) { visti.push_back(c); };
    f.KeyDown = [&](int16_t& c, int16_t) { visti.push_back(c); };
    f.Show();
    Activate(f);
    primo.SetFocus();
    KeyboardPress(f.HostWidget()->window(), Qt::Key_Tab);
    EXPECT_TRUE(secondo.HasFocus());
    KeyboardPress(f.HostWidget()->window(), Qt::Key_Backtab);
    EXPECT_TRUE(primo.HasFocus());
    EXPECT_TRUE(visti.empty());
    Unload(f);
}

// The link disables the main window and its active child while it sets up
// and enables them again: the keys must still reach the child afterwards,
// whether it has a focused control or takes them itself.
TEST(FormsInput, KeysReachTheChildAfterTheMainWindowWasDisabled) {
    for (bool withText : {false, true}) {
        SCOPED_TRACE(withText ? "focused text box" : "no focusable control");
        FinestraTasti main;
        main.Show();
        Tasti page(withText);
        page.Show();
        Activate(main);
        for (bool childFirst : {true, false}) {
            main.SetEnabled(false);
            page.SetEnabled(false);
            if (childFirst) page.SetEnabled(true);
            main.SetEnabled(true);
            if (!childFirst) page.SetEnabled(true);
            if (withText) {
                EXPECT_TRUE(page.text->HasFocus());
            }
            page.keys.clear();
            KeyboardPress(main.Widget(), Qt::Key_F3);
            KeyboardPress(main.Widget(), Qt::Key_F4);
            EXPECT_EQ(page.keys, (std::vector<int16_t>{vbKeyF1 + 2, vbKeyF1 + 3}));
        }
        Unload(main);
    }
}

class Superficie : public Form {
public:
    Superficie() : Form("Superficie") {
        MouseDown = [this](int16_t, int16_t, float, float) { seen.push_back("Form.MouseDown"); };
        MouseMove = [this](int16_t, int16_t, float, float) { seen.push_back("Form.MouseMove"); };
        Click = [this] { seen.push_back("Form.Click"); };
        Gruppo.Move(3000, 0, 3000, 2000);
        Dentro.Move(300, 300, 1000, 300);
        Quadro.Move(0, 1000, 1500, 900);
        for (Control* c : std::initializer_list<Control*>{&Etichetta, &Immagine, &Quadro, &Gruppo, &Dentro}) {
            c->MouseMove = [this, c](int16_t, int16_t, float, float) { seen.push_back(c->Name().toStdString() + ".MouseMove"); };
            c->MouseDown = [this, c](int16_t, int16_t, float, float) { seen.push_back(c->Name().toStdString() + ".MouseDown"); };
            c->Click = [this, c] { seen.push_back(c->Name().toStdString() + ".Click"); };
        }
        Etichetta.SetName("Etichetta");
        Immagine.SetName("Immagine");
        Quadro.SetName("Quadro");
        Gruppo.SetName("Gruppo");
        Dentro.SetName("Dentro");
    }
    Label Etichetta{*this};
    Image Immagine{*this};
    PictureBox Quadro{*this};
    Frame Gruppo{*this};
    Label Dentro{Gruppo};
    std::vector<std::string> seen;
};

void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button) {
    const QPointF at(3, 3);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(FormsInput, MouseEventsOfAControlStayWithIt) {
    Superficie f;
    f.Show();
    const std::vector<Control*> controls{&f.Etichetta, &f.Immagine, &f.Quadro, &f.Gruppo, &f.Dentro};
    for (Control* c : controls) {
        f.seen.clear();
        QWidget* w = c->EventWidget();
        Mouse(w, QEvent::MouseMove, Qt::NoButton);
        Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton);
        const std::string n = c->Name().toStdString();
        const std::vector<std::string> want{n + ".MouseMove", n + ".MouseDown", n + ".Click"};
        EXPECT_EQ(f.seen, want);
    }
    // The form's own surface still has its events.
    f.seen.clear();
    Mouse(f.ClientWidget(), QEvent::MouseMove, Qt::NoButton);
    Mouse(f.ClientWidget(), QEvent::MouseButtonPress, Qt::LeftButton);
    Mouse(f.ClientWidget(), QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(f.seen, (std::vector<std::string>{"Form.MouseMove", "Form.MouseDown", "Form.Click"}));
    Unload(f);
}

// A press on a disabled control, or on one inside a disabled frame, reaches
// the form beneath it.
TEST(FormsInput, APressOnADisabledControlGoesToTheForm) {
    Superficie f;
    f.Show();
    f.Etichetta.SetEnabled(false);
    f.Gruppo.SetEnabled(false);
    for (Control* c : std::initializer_list<Control*>{&f.Etichetta, &f.Dentro}) {
        f.seen.clear();
        Mouse(c->EventWidget(), QEvent::MouseButtonPress, Qt::LeftButton);
        EXPECT_EQ(f.seen, (std::vector<std::string>{"Form.MouseDown"})) << c->Name().toStdString();
    }
    f.Etichetta.SetEnabled(true);
    f.seen.clear();
    Mouse(f.Etichetta.EventWidget(), QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(f.seen, (std::vector<std::string>{"Etichetta.MouseDown"}));
    Unload(f);
}

}  // namespace
}  // namespace cadrix::forms
