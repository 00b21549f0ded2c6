// Every page laid out at the program's smallest window size, in each edition:
// opened from the menu on the test ECU, its reads done, no two visible
// controls of one container overlap (a control wholly on a frame, picture,
// shape or tab drawn behind it apart), none runs out of its container, no
// caption is cut by its control and every scroll bar shows its thumb.
#include "pages/guided/BancoImpianto.h"

#include "base/Stato.h"
#include "ecusim/Commutazione.h"
#include "link/Stato.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Line.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TabControl.h"
#include "shell/SceltaOpzioni.h"
#include "shell/TastiMenu.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>
#include <set>

namespace cadrix::test {
namespace {

// The smallest screen the program is laid out for; the main window is maximised on it.
constexpr int kLarghezzaMinima = 800;
constexpr int kAltezzaMinima = 600;

// Findings left as they are, by page and a piece of the finding ("" every
// finding of the page), each with what it is. The lead empties this list as
// the pages are mended.
struct Esclusione {
    const char* finestra;
    const char* parte;
    const char* perche;
};
const Esclusione kEsclusioni[] = {
    // The transients page centres a tab control about 1000 pixels wide: on an
    // 800-pixel window it and the charts below it run past both edges. Its own
    // layout test checks the page at the default window size.
    {"TranRil", "", "tab control wider than the smallest window"},
    // The frame shrinks to the window as the page's layout rule says: its last
    // rows (sound-wheel configuration, cam signal, the buttons) fall below it.
    {"T_Impianto", "runs out of its container", "rows below the frame shrunk to the window"},
    // The chart spans 2 % to 77 % of the frame with the advanced button at its
    // top right, and the NRK debug box stands over it at the right edge.
    {"T_TPS", "overlaps button \"Avanzate\"", "advanced button over the chart's top"},
    {"T_TPS", "overlaps frame", "NRK debug box over the chart"},
    // The probe options stand right of the probe-1 chart and the status box
    // beside its bottom corner: on the smallest window they reach the switch and Esci.
    {"Deformazione", "\"LAMBDA2\"", "probe option over the changeover switch"},
    {"Deformazione", "overlaps button \"Esci\"", "status box beside Esci"},
    // The centred VSR frame, the live column at the left and the two charts
    // level with Esci do not fit side by side at 800 x 600.
    {"PagVSR", "", "live column, VSR frame and charts overlap on the smallest window"},
};

bool escluso(const QString& finestra, const QString& reperto) {
    for (const Esclusione& e : kEsclusioni)
        if (finestra.compare(QLatin1String(e.finestra), Qt::CaseInsensitive) == 0 &&
            reperto.contains(QLatin1String(e.parte)))
            return true;
    return false;
}

QString testoSenzaTasto(QString t) {
    t.replace(QLatin1String("&&"), QChar(0x1));
    t.remove('&');
    t.replace(QChar(0x1), '&');
    return t;
}

// A control as the findings name it: its kind, its text and where it is (pixels).
QString descrivo(const forms::Control& c) {
    QString tipo = QStringLiteral("control");
    QString testo;
    if (auto* l = dynamic_cast<const forms::Label*>(&c)) tipo = QStringLiteral("label"), testo = l->ShownText();
    else if (auto* b = dynamic_cast<const forms::CommandButton*>(&c)) tipo = QStringLiteral("button"), testo = b->Caption();
    else if (auto* k = dynamic_cast<const forms::CheckBox*>(&c)) tipo = QStringLiteral("check box"), testo = k->Caption();
    else if (auto* o = dynamic_cast<const forms::OptionButton*>(&c)) tipo = QStringLiteral("option"), testo = o->Caption();
    else if (auto* f = dynamic_cast<const forms::Frame*>(&c)) tipo = QStringLiteral("frame"), testo = f->Caption();
    else if (dynamic_cast<const forms::ScrollBar*>(&c)) tipo = QStringLiteral("scroll bar");
    else if (dynamic_cast<const forms::Image*>(&c)) tipo = QStringLiteral("image");
    else if (dynamic_cast<const forms::PictureBox*>(&c)) tipo = QStringLiteral("picture");
    else if (dynamic_cast<const forms::TabControl*>(&c)) tipo = QStringLiteral("tabs");
    else tipo = QString::fromLatin1(typeid(c).name()).remove(QRegularExpression(QStringLiteral("^.*forms\\d+")));
    const QRect g = c.Widget()->geometry();
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(tipo, testo.left(30))
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

// Drawn behind the controls that lie wholly on it.
bool sfondo(const forms::Control& c) {
    return dynamic_cast<const forms::Frame*>(&c) || dynamic_cast<const forms::Image*>(&c) ||
           dynamic_cast<const forms::PictureBox*>(&c) || dynamic_cast<const forms::Shape*>(&c) ||
           dynamic_cast<const forms::TabControl*>(&c);
}

// The text does not fit the control that shows it.
bool tagliato(const forms::Control& c) {
    const QWidget* w = c.Widget();
    const QFontMetrics fm(w->font());
    const QRect r = w->contentsRect();
    auto riga = [&](const QString& t, int spazio) {
        for (const QString& s : t.split('\n'))
            if (fm.horizontalAdvance(s) > spazio) return true;
        return false;
    };
    if (auto* l = dynamic_cast<const forms::Label*>(&c)) {
        const QString t = l->ShownText();
        if (t.trimmed().isEmpty() || l->AutoSize()) return false;
        if (l->WordWrap()) {
            const QRect b = fm.boundingRect(QRect(0, 0, r.width(), 10000), Qt::TextWordWrap, t);
            return b.width() > r.width() || b.height() > r.height() + 2;
        }
        return riga(t, r.width()) || fm.height() > r.height() + 2;
    }
    if (auto* b = dynamic_cast<const forms::CommandButton*>(&c)) {
        const QString t = testoSenzaTasto(b->Caption());
        return !t.trimmed().isEmpty() && (riga(t, w->width() - 6) || fm.height() > w->height());
    }
    QString t;
    if (auto* k = dynamic_cast<const forms::CheckBox*>(&c)) t = k->Caption();
    else if (auto* o = dynamic_cast<const forms::OptionButton*>(&c)) t = o->Caption();
    else if (auto* f = dynamic_cast<const forms::Frame*>(&c)) return riga(testoSenzaTasto(f->Caption()), w->width() - 12);
    else return false;
    t = testoSenzaTasto(t);
    if (t.trimmed().isEmpty()) return false;
    const int segno = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                      w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    return riga(t, w->width() - segno) || fm.height() > w->height();
}

// The widest line of the control's text, pixels.
int larghezzaTesto(const forms::Control& c) {
    QString t;
    if (auto* l = dynamic_cast<const forms::Label*>(&c)) t = l->ShownText();
    else if (auto* b = dynamic_cast<const forms::CommandButton*>(&c)) t = testoSenzaTasto(b->Caption());
    else if (auto* k = dynamic_cast<const forms::CheckBox*>(&c)) t = testoSenzaTasto(k->Caption());
    else if (auto* o = dynamic_cast<const forms::OptionButton*>(&c)) t = testoSenzaTasto(o->Caption());
    int n = 0;
    for (const QString& s : t.split('\n')) n = std::max(n, QFontMetrics(c.Widget()->font()).horizontalAdvance(s));
    return n;
}

// The thumb is drawn and has room to move.
bool senzaCursore(const forms::ScrollBar& s) {
    auto* bar = static_cast<QScrollBar*>(s.Widget());
    if (bar->minimum() == bar->maximum()) return false;
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.orientation = bar->orientation();
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    o.subControls = QStyle::SC_All;
    const QRect pollice = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
    const QRect solco = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, bar);
    const int minimo = bar->style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, &o, bar);
    const bool orizzontale = o.orientation == Qt::Horizontal;
    const int lungo = orizzontale ? pollice.width() : pollice.height();
    const int corsa = orizzontale ? solco.width() : solco.height();
    return pollice.isEmpty() || lungo < minimo || corsa <= lungo;
}

// The findings of a laid-out window.
QStringList Reperti(forms::Form& f) {
    QStringList r;
    QWidget* radice = f.Widget();
    std::vector<forms::Control*> visti;
    std::set<forms::Control*> uno;
    for (QWidget* w : f.ClientWidget()->findChildren<QWidget*>()) {
        forms::Control* c = forms::Control::FromWidget(w);
        if (!c || c->Widget() != w || !uno.insert(c).second) continue;
        if (!w->isVisibleTo(radice) || dynamic_cast<forms::Line*>(c)) continue;
        visti.push_back(c);
    }
    for (size_t a = 0; a < visti.size(); ++a) {
        const forms::Control& x = *visti[a];
        const QRect gx = x.Widget()->geometry();
        const QWidget* padre = x.Widget()->parentWidget();
        if (!padre->rect().contains(gx) && !gx.isEmpty())
            r << QStringLiteral("%1 runs out of its container (%2x%3)").arg(descrivo(x)).arg(padre->width()).arg(padre->height());
        if (tagliato(x))
            r << QStringLiteral("%1 is cut (its text %2 px wide)").arg(descrivo(x)).arg(larghezzaTesto(x));
        if (auto* s = dynamic_cast<const forms::ScrollBar*>(&x); s && senzaCursore(*s))
            r << QStringLiteral("%1 shows no thumb").arg(descrivo(x));
        for (size_t b = a + 1; b < visti.size(); ++b) {
            const forms::Control& y = *visti[b];
            if (y.Widget()->parentWidget() != padre) continue;
            const QRect gy = y.Widget()->geometry();
            if (!gx.intersects(gy)) continue;
            if ((sfondo(x) && gx.contains(gy)) || (sfondo(y) && gy.contains(gx))) continue;
            r << QStringLiteral("%1 overlaps %2").arg(descrivo(x), descrivo(y));
        }
    }
    return r;
}

struct Edizione {
    const char* nome;
    bool qy;
    bool nrk;
};

struct Pagina {
    const char* finestra;
    int16_t funzione;
    int16_t opzione;
};

class Impaginazione : public BancoPaginaImpianto, public ::testing::WithParamInterface<std::tuple<Edizione, Pagina>> {
};

TEST_P(Impaginazione, NothingOverlapsOrIsCut) {
    const auto& [e, p] = GetParam();
    FlagEdizione.EdizioneQY = e.qy;
    FlagEdizione.EdizioneNRK = e.nrk;
    ASSERT_TRUE(Centralina("VLA"));
    // The changeover rules of the test ECU: the overlap frame and its sliders shown.
    ecusim::UseChangeoverSample(ecu.memory());
    ecusim::InstallChangeover(ecu, {});
    // The main window maximised on the smallest screen: the pages are laid out for its client area.
    m().HostWidget()->setMaximumSize(kLarghezzaMinima, kAltezzaMinima);
    m().SetWindowState(forms::vbNormal);
    m().SetWindowState(forms::vbMaximized);
    Giro(4);
    ImmagineLetta = true;
    if (p.funzione != kMessaPunto) {
        ASSERT_TRUE(Collego(p.funzione));
    }
    if (p.opzione >= 0) ScelgoOpzione(p.opzione);
    const QString nome = QLatin1String(p.finestra);
    ASSERT_TRUE(Scorro(
        [&] {
            forms::Form* f = forms::FindForm(nome);
            return f && f->Loaded() && f->Visible() &&
                   (!CollegamentoAttivo || (SequenzaLettura.Indice == -1 && CodiceAtteso == -1 && PossoInviare));
        },
        3000))
        << p.finestra << " not open and idle";
    Scorro([] { return false; }, 4);
    forms::Form& f = *forms::FindForm(nome);
    ASSERT_LE(m().HostWidget()->width(), kLarghezzaMinima);
    ASSERT_LE(m().HostWidget()->height(), kAltezzaMinima);
    QStringList aperti;
    for (const QString& r : Reperti(f))
        if (!escluso(nome, r)) aperti << r;
    EXPECT_TRUE(aperti.isEmpty()) << p.finestra << ":\n  " << aperti.join(QStringLiteral("\n  ")).toStdString();
}

const Edizione kEdizioni[] = {{"QY", true, false}, {"NRK", false, true}};
const Pagina kPagine[] = {
    {"SeqFasato", kMessaPunto, -1},
    {"TaraturaA", kProgrammazione, 0},
    {"T_Impianto", kMessaPunto, 0},
    {"T_TPS", kMessaPunto, 1},
    {"ModiLight", kMessaPunto, 2},
    {"TranRil", kMessaPunto, 3},
    {"Commutazione", kMessaPunto, 4},
    {"Serbatoio", kMessaPunto, 5},
    {"T_Giri", kMessaPunto, 6},
    {"T_MAP", kMessaPunto, 7},
    {"T_PressBenz", kMessaPunto, 8},
    {"T_ParOBD", kMessaPunto, 9},
    {"T_Lambda", kMessaPunto, 10},
    {"Deformazione", kMessaPunto, 11},
    {"PagVSR", kMessaPunto, 12},
    {"VisInf", kDiagnostica, 0},
    {"TestAttuatori", kDiagnostica, 1},
    {"VisualDati", kDiagnostica, 2},
    {"Diagnostica", kDiagnostica, 3},
    {"UpLoad", kUtilita, 0},
    {"CancECU", kUtilita, 1},
    {"AggModel", kUtilita, 2},
    {"SceltaLingua", kUtilita, 3},
    {"Par5Baud", kUtilita, 4},
    {"VidInfor", kUtilita, 5},
    {"CreaDisco", kUtilita, 6},
    {"EsportaReport", kUtilita, 7},
    {"ArchMappe", kUtilita, 8},
    {"ArchAcq", kUtilita, 9},
};

INSTANTIATE_TEST_SUITE_P(Pagine, Impaginazione, ::testing::Combine(::testing::ValuesIn(kEdizioni), ::testing::ValuesIn(kPagine)),
                         [](const auto& i) {
                             return std::string(std::get<0>(i.param).nome) + "_" + std::get<1>(i.param).finestra;
                         });

}  // namespace
}  // namespace cadrix::test
