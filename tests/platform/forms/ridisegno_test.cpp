// A page refreshed with the values it already shows paints nothing: a label
// given its caption again, a colour set again, a shape or a text box given
// what it has (one without the focus). A new value still paints.
#include "platform/forms/Forms.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace cadrix::forms {
namespace {

class Pannello : public Form {
public:
    Pannello() : Form("Pannello") { SetClientSize(6000, 3000); }
    Label Etichetta{*this};
    TextBox Testo{*this};
    Shape Forma{*this};
    CommandButton Tasto{*this};
};

// Paint events per widget.
class Pennelli : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++conta[o];
        return false;
    }
    std::map<QObject*, int> conta;
};

// Posted updates are delivered, and painted, before this returns.
void Dipingo() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

struct Caso {
    const char* nome;
    std::function<Control&(Pannello&)> controllo;
    std::function<void(Pannello&, int)> imposto;  // value k of a few
};

TEST(Ridisegno, TheSameValueAgainPaintsNothingAndANewOnePaints) {
    const Caso casi[] = {
        {"caption", [](Pannello& p) -> Control& { return p.Etichetta; },
         [](Pannello& p, int k) { p.Etichetta.SetCaption(QString::number(k)); }},
        {"label fore colour", [](Pannello& p) -> Control& { return p.Etichetta; },
         [](Pannello& p, int k) { p.Etichetta.SetForeColor(k == 0 ? vbBlue : vbRed); }},
        {"label back colour", [](Pannello& p) -> Control& { return p.Etichetta; },
         [](Pannello& p, int k) { p.Etichetta.SetBackColor(k == 0 ? vbWhite : vbYellow); }},
        {"text", [](Pannello& p) -> Control& { return p.Testo; },
         [](Pannello& p, int k) { p.Testo.SetText(QStringLiteral("12%1").arg(k)); }},
        {"shape fill", [](Pannello& p) -> Control& { return p.Forma; },
         [](Pannello& p, int k) { p.Forma.SetFillColor(k == 0 ? vbGreen : vbRed); }},
        {"shape border", [](Pannello& p) -> Control& { return p.Forma; },
         [](Pannello& p, int k) { p.Forma.SetBorderColor(k == 0 ? vbBlack : vbBlue); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Pannello p;
        p.Etichetta.Move(120, 120, 2000, 300);
        p.Testo.Move(120, 600, 2000, 315);
        p.Forma.Move(120, 1200, 600, 600);
        p.Show();
        p.Tasto.SetFocus();  // a box being typed in is not refreshed here
        c.imposto(p, 0);
        Dipingo();
        QWidget* w = c.controllo(p).Widget();
        ASSERT_TRUE(w->isVisible());
        Pennelli pennelli;
        w->installEventFilter(&pennelli);
        for (int volta = 0; volta < 3; ++volta) c.imposto(p, 0);
        Dipingo();
        EXPECT_EQ(pennelli.conta[w], 0) << "the value it has";
        c.imposto(p, 1);
        Dipingo();
        EXPECT_GE(pennelli.conta[w], 1) << "a new value";
        w->removeEventFilter(&pennelli);
        Unload(p);
    }
}

// A label's Change comes once per new caption, none for the same one.
TEST(Ridisegno, ALabelGivenItsCaptionAgainRaisesNoChange) {
    Pannello p;
    int cambi = 0;
    p.Etichetta.Change = [&] { ++cambi; };
    p.Etichetta.SetCaption(QStringLiteral("1200"));
    p.Etichetta.SetCaption(QStringLiteral("1200"));
    EXPECT_EQ(cambi, 1);
    EXPECT_EQ(p.Etichetta.ShownText(), QStringLiteral("1200"));
    p.Etichetta.SetCaption(QStringLiteral("&Giri"));
    EXPECT_EQ(p.Etichetta.ShownText(), QStringLiteral("Giri"));
    EXPECT_EQ(cambi, 2);
}

}  // namespace
}  // namespace cadrix::forms
