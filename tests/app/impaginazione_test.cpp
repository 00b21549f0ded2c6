// Every page laid out at the program's smallest window size and at 1024 x 768,
// maximised and not, in each edition and language: opened as the menu, the memory read, the save before a page
// or the guided session opens it on the test ECU, its reads done, no two visible
// controls of one container overlap (a control wholly on a frame, picture,
// shape or tab drawn behind it apart), none runs out of its container, no
// caption is cut by its control or by the border of the frame it lies in,
// every scroll bar shows its thumb and every button can be reached (in view or
// through a scroll bar); at 1024 x 768 every page fits the page area whole.
#include "support/app/BancoPaginaImpianto.h"

#include "app/TabellaFinestre.h"
#include "base/Impostazioni.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "ecusim/Commutazione.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "pages/autocal/Registrazione.h"
#include "pages/guided/Registrazione.h"
#include "pages/livedata/VisualDati.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Line.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TabControl.h"
#include "shell/Pagine.h"
#include "shell/PassiGuidati.h"
#include "shell/Registrazione.h"
#include "shell/SceltaOpzioni.h"
#include "shell/SeqFasato.h"
#include "shell/TastiMenu.h"

#include <QDir>
#include <QFontMetrics>
#include <QPixmap>
#include <QAbstractScrollArea>
#include <QMdiArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>
#include <algorithm>
#include <set>

namespace cadrix::test {
namespace {

// The sizes of the main window the pages are laid out for: the smallest
// screen, with the window maximised on it, 1024 x 768, maximised or not, and
// 1280 x 1024;
// and on a 1024 x 768 screen the window maximised at the start, then restored
// to its own size.
struct Schermo {
    const char* nome;
    int larghezza;
    int altezza;
    bool massimizzata;
    bool ripristinata = false;
};
const Schermo kSchermi[] = {{"800x600", 800, 600, true},
                            {"1024x768", 1024, 768, true},
                            {"1280x1024", 1280, 1024, true},
                            {"1024x768_Normale", 1024, 768, false},
                            {"1024x768_Ripristinata", 1024, 768, false, true}};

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

// Where a label draws its text, in its container's pixels: each line aligned
// in the label as the label aligns it.
QRect testoDisegnato(const forms::Label& l) {
    const QWidget* w = l.Widget();
    const QFontMetrics fm(w->font());
    const QRect r = w->contentsRect();
    const QString t = l.ShownText();
    QRect b;
    if (l.WordWrap()) {
        b = fm.boundingRect(QRect(0, 0, r.width(), 10000), Qt::TextWordWrap, t);
    } else {
        int largo = 0;
        for (const QString& s : t.split('\n')) largo = std::max(largo, fm.horizontalAdvance(s));
        b = QRect(0, 0, largo, fm.height() * int(t.count('\n') + 1));
    }
    const int x = l.Alignment() == 1 ? r.right() + 1 - b.width() : l.Alignment() == 2 ? r.left() + (r.width() - b.width()) / 2 : r.left();
    return QRect(QPoint(x, r.top()) + w->pos(), b.size());
}

// A label's text past the border of the frame it lies in: the frame hides it.
bool tagliatoDallaCornice(const forms::Control& c) {
    auto* l = dynamic_cast<const forms::Label*>(&c);
    if (!l || l->ShownText().trimmed().isEmpty()) return false;
    auto* f = dynamic_cast<const forms::Frame*>(forms::Control::FromWidget(c.Widget()->parentWidget()));
    if (!f || f->BorderStyle() == 0) return false;
    const QRect dentro = f->Widget()->contentsRect();
    const QRect t = testoDisegnato(*l);
    return t.left() < dentro.left() || t.right() > dentro.right() || t.bottom() > dentro.bottom();
}

// The widest line of the control's text, pixels.
int larghezzaTesto(const forms::Control& c) {
    QString t;
    if (auto* l = dynamic_cast<const forms::Label*>(&c)) t = l->ShownText();
    else if (auto* b = dynamic_cast<const forms::CommandButton*>(&c)) t = testoSenzaTasto(b->Caption());
    else if (auto* k = dynamic_cast<const forms::CheckBox*>(&c)) t = testoSenzaTasto(k->Caption());
    else if (auto* o = dynamic_cast<const forms::OptionButton*>(&c)) t = testoSenzaTasto(o->Caption());
    else if (auto* f = dynamic_cast<const forms::Frame*>(&c)) t = testoSenzaTasto(f->Caption());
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
        // A transparent label without text or border draws nothing.
        if (auto* l = dynamic_cast<const forms::Label*>(c);
            l && l->BackStyle() == 0 && l->BorderStyle() == 0 && l->ShownText().trimmed().isEmpty())
            continue;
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
        else if (tagliatoDallaCornice(x))
            r << QStringLiteral("%1 is cut by its frame (its text %2 px wide in %3 px)")
                     .arg(descrivo(x))
                     .arg(larghezzaTesto(x))
                     .arg(padre->contentsRect().width());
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

// The buttons the technician cannot reach: a visible button partly or wholly
// outside what the main window shows, unless a scroll area it lies in has the
// scroll bar that brings it into view.
QStringList Irraggiungibili(forms::Form& f, QWidget* finestra) {
    QStringList r;
    for (QWidget* w : f.ClientWidget()->findChildren<QWidget*>()) {
        auto* b = dynamic_cast<forms::CommandButton*>(forms::Control::FromWidget(w));
        if (!b || b->Widget() != w || !w->isVisibleTo(f.Widget())) continue;
        QRect g = w->rect();
        for (QWidget* c = w; c != finestra && c->parentWidget(); c = c->parentWidget()) {
            g.translate(c->pos());
            QWidget* padre = c->parentWidget();
            const QRect vista = padre->rect();
            if (vista.contains(g)) continue;
            auto* area = qobject_cast<QAbstractScrollArea*>(padre->parentWidget());
            if (area && area->viewport() == padre) {
                auto scorre = [area](QScrollBar* s) { return s->isVisibleTo(area) && s->maximum() > s->minimum(); };
                const bool fuoriX = g.left() < vista.left() || g.right() > vista.right();
                const bool fuoriY = g.top() < vista.top() || g.bottom() > vista.bottom();
                if ((!fuoriX || scorre(area->horizontalScrollBar())) && (!fuoriY || scorre(area->verticalScrollBar()))) break;
            }
            r << QStringLiteral("%1 cannot be reached: it lies outside the window (%2x%3 at %4,%5 in %6x%7)")
                     .arg(descrivo(*b))
                     .arg(g.width())
                     .arg(g.height())
                     .arg(g.x())
                     .arg(g.y())
                     .arg(vista.width())
                     .arg(vista.height());
            break;
        }
    }
    return r;
}

struct Edizione {
    const char* nome;
    bool qy;
    bool nrk;
};

// How the page is reached.
enum class Via {
    Menu,          // option `opzione` of function `funzione`
    Lettura,       // the memory read that a calibration option starts first
    Salvataggio,   // the save that a calibration option asks for first
    Passo,         // the guided session's step of page code `opzione`
};

struct Pagina {
    const char* nome;  // of the case
    const char* finestra;
    int16_t funzione;
    int16_t opzione;
    Via via = Via::Menu;
};

class Impaginazione : public BancoPaginaImpianto,
                      public ::testing::WithParamInterface<std::tuple<Schermo, Edizione, const char*, Pagina>> {
};

TEST_P(Impaginazione, NothingOverlapsOrIsCut) {
    const auto& [schermo, e, lingua, p] = GetParam();
    FlagEdizione.EdizioneQY = e.qy;
    FlagEdizione.EdizioneNRK = e.nrk;
    LinguaCorrente = QLatin1String(lingua);
    // The settings file the program writes at its first start: the live-data
    // window's default value boxes and charts.
    CreoIniImpostazioni();
    CostruiscoTabellaCanali();  // the channel names in the case's language
    // The main window at the case's size, maximised on a screen of that size
    // or a window of that size that is not: the pages are laid out for its
    // client area. The menu the bench showed is loaded again, in the case's
    // language and laid out at that size, whatever came before.
    m().HostWidget()->setMaximumSize(schermo.larghezza, schermo.altezza);
    if (schermo.ripristinata) {
        // Maximised, as the program starts, then restored: the size is its own.
        m().SetWindowState(forms::vbMaximized);
        Giro(4);
        ASSERT_EQ(m().WindowState(), forms::vbMaximized);
        m().SetWindowState(forms::vbNormal);
    } else {
        m().HostWidget()->resize(schermo.larghezza, schermo.altezza);
        m().SetWindowState(forms::vbNormal);
        if (schermo.massimizzata) m().SetWindowState(forms::vbMaximized);
        else m().HostWidget()->resize(schermo.larghezza, schermo.altezza);
    }
    Giro(4);
    ScaricoMenuPrincipale();
    CaricoMenuPrincipale();
    Giro(4);
    RidisegnoMenu();
    ASSERT_TRUE(Centralina("VLA"));
    // The changeover rules of the test ECU: the overlap frame and its sliders shown.
    ecusim::UseChangeoverSample(ecu.memory());
    ecusim::InstallChangeover(ecu, {});
    Giro(4);
    ImmagineLetta = p.via != Via::Lettura;
    if (p.funzione != kMessaPunto) {
        ASSERT_TRUE(Collego(p.funzione));
    }
    switch (p.via) {
    case Via::Menu:
    case Via::Lettura:
        if (p.opzione >= 0) ScelgoOpzione(p.opzione);
        break;
    case Via::Salvataggio:
        PagineModificate[kT_TPS] = true;
        ScelgoOpzione(p.opzione);
        break;
    case Via::Passo: {
        // The installation words as set on the installation step: the MAP,
        // RPM and petrol-pressure steps in the list.
        ConfigurazioneSensori.Valore = 0x22;
        ParametriImpianto.SorgenteGiri.Valore = 1;
        ConfigurazioneImpianto.Valore = 0x08;
        const std::vector<int16_t> passi = ElencoPassiGuidati(2);
        const auto i = std::find(passi.begin(), passi.end(), p.opzione);
        ASSERT_NE(i, passi.end()) << "no guided step " << p.opzione << " for the sample installation";
        ModoGuidato = true;
        NumeroPassiGuidati = int16_t(passi.size());
        PassoGuidato = int16_t(i - passi.begin());
        AproPassoGuidato(PassoGuidato);
        break;
    }
    }
    const QString nome = QLatin1String(p.finestra);
    // The memory-read page is looked at while it reads.
    const bool durante = p.via == Via::Lettura;
    ASSERT_TRUE(Scorro(
        [&] {
            forms::Form* f = forms::FindForm(nome);
            return f && f->Loaded() && f->Visible() &&
                   (durante || !CollegamentoAttivo ||
                    (SequenzaLettura.Indice == -1 && CodiceAtteso == -1 && PossoInviare));
        },
        3000))
        << p.finestra << " not open and idle";
    if (!durante) Scorro([] { return false; }, 4);
    forms::Form& f = *forms::FindForm(nome);
    // The layout passes their timers leave for once the window has its size
    // (timers tick only by hand here): the menu's and the live-data window's.
    if (SeqFasato* s = MenuPrincipale(); s && s->Ridimensiono.Enabled()) s->Ridimensiono.Fire();
    if (auto* v = dynamic_cast<VisualDati*>(&f); v && v->Ridimensiono.Enabled()) v->Ridimensiono.Fire();
    if (schermo.ripristinata) {
        // Never smaller than the pages' size, within the screen.
        EXPECT_GE(m().HostWidget()->width(), kLarghezzaPagine);
        EXPECT_GE(m().HostWidget()->height(), kAltezzaPagine);
        EXPECT_LE(m().HostWidget()->width(), schermo.larghezza);
        EXPECT_LE(m().HostWidget()->height(), schermo.altezza);
    } else {
        ASSERT_EQ(m().HostWidget()->width(), schermo.larghezza);
        ASSERT_EQ(m().HostWidget()->height(), schermo.altezza);
    }
    ASSERT_EQ(m().WindowState() == forms::vbMaximized, schermo.massimizzata);
    QStringList aperti = Reperti(f);
    // A page larger than the page area is reached through the area's scroll bars.
    if (QMdiArea* area = m().Area(); area && f.HostWidget() != f.Widget()) {
        const QSize pagina = f.HostWidget()->size();
        const QSize vista = area->viewport()->size();
        // From 1024 x 768 up every page is whole: no scroll bar stands in for it
        // (a window restored to its own size scrolls as the smallest screen does).
        const bool intera = schermo.larghezza >= 1024 && !schermo.ripristinata;
        if (intera && pagina.width() > vista.width())
            aperti << QStringLiteral("page %1 px wide in an area %2 px wide").arg(pagina.width()).arg(vista.width());
        if (intera && pagina.height() > vista.height())
            aperti << QStringLiteral("page %1 px high in an area %2 px high").arg(pagina.height()).arg(vista.height());
        if (pagina.width() > vista.width() && !area->horizontalScrollBar()->isVisibleTo(area))
            aperti << QStringLiteral("page %1 px wide in an area %2 px wide without a scroll bar").arg(pagina.width()).arg(vista.width());
        if (pagina.height() > vista.height() && !area->verticalScrollBar()->isVisibleTo(area))
            aperti << QStringLiteral("page %1 px high in an area %2 px high without a scroll bar").arg(pagina.height()).arg(vista.height());
    }
    aperti << Irraggiungibili(f, m().HostWidget());
    // CADRIX_IMPAGINAZIONE_FOTO=<folder>: a picture of the main window as laid out, one a case.
    if (const QString cartella = qEnvironmentVariable("CADRIX_IMPAGINAZIONE_FOTO"); !cartella.isEmpty()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        QDir().mkpath(cartella);
        m().HostWidget()->grab().save(cartella + QLatin1Char('/') + QString::fromLatin1(info->name()).replace('/', '_') +
                                      QStringLiteral(".png"));
    }
    EXPECT_TRUE(aperti.isEmpty()) << p.finestra << " in " << lingua << ":\n  " << aperti.join(QStringLiteral("\n  ")).toStdString();

    // A guided step with the warning row under the status panes (the longer
    // text of the two, the waiting one's): its buttons stay wholly in view,
    // none under a scroll bar.
    if (p.via == Via::Passo) {
        UscitaNonScritta();
        Giro(4);
        QStringList sotto;
        QMdiArea* area = m().Area();
        QWidget* vista = area->viewport();
        for (QWidget* w : f.ClientWidget()->findChildren<QWidget*>()) {
            auto* b = dynamic_cast<forms::CommandButton*>(forms::Control::FromWidget(w));
            if (!b || b->Widget() != w || !w->isVisibleTo(f.Widget())) continue;
            const QRect g(w->mapTo(vista, QPoint(0, 0)), w->size());
            if (!vista->rect().contains(g))
                sotto << QStringLiteral("%1 not wholly in view with the warning row (%2,%3 %4x%5 in %6x%7)")
                             .arg(descrivo(*b))
                             .arg(g.x())
                             .arg(g.y())
                             .arg(g.width())
                             .arg(g.height())
                             .arg(vista->width())
                             .arg(vista->height());
        }
        CancelloUscitaNonScritta();
        EXPECT_TRUE(sotto.isEmpty()) << p.finestra << " in " << lingua << ":\n  " << sotto.join(QStringLiteral("\n  ")).toStdString();
    }
}

const Edizione kEdizioni[] = {{"QY", true, false}, {"NRK", false, true}};
// Every window the menu opens, from the windows' table, then the ones reached
// another way.
std::vector<Pagina> pagine() {
    std::vector<Pagina> v{{kFinestraSeqFasato, kFinestraSeqFasato, kMessaPunto, -1}};
    for (const IdentitaFinestra& r : kTabellaFinestre)
        if (r.Funzione >= 0) v.push_back({r.Nome, r.Nome, r.Funzione, r.Opzione});
    const Pagina altre[] = {
        {kFinestraLeggoCdx, kFinestraLeggoCdx, kMessaPunto, 5, Via::Lettura},
        {kFinestraSalvaCDX, kFinestraSalvaCDX, kMessaPunto, 5, Via::Salvataggio},
        {"Passo_InizioTunnel", kFinestraInizioTunnel, kProgrammazione, kPassoInizio, Via::Passo},
        {"Passo_T_Impianto", kFinestraT_Impianto, kProgrammazione, kPassoImpianto, Via::Passo},
        {"Passo_T_MAP", kFinestraT_MAP, kProgrammazione, kPassoMAP, Via::Passo},
        {"Passo_T_Giri", kFinestraT_Giri, kProgrammazione, kPassoGiri, Via::Passo},
        {"Passo_T_PressBenz", kFinestraT_PressBenz, kProgrammazione, kPassoPressBenz, Via::Passo},
        {"Passo_SalvaCDX", kFinestraSalvaCDX, kProgrammazione, kPassoPrimoSalvataggio, Via::Passo},
        {"Passo_T_TPS", kFinestraT_TPS, kProgrammazione, kPassoTaratura, Via::Passo},
        {"Passo_FineTunnel", kFinestraFineTunnel, kProgrammazione, kPassoFine, Via::Passo},
    };
    v.insert(v.end(), std::begin(altre), std::end(altre));
    return v;
}
const std::vector<Pagina> kPagine = pagine();

const char* const kLingue[] = {"ITALIANO", "ENGLISH", "ESPANOL"};

INSTANTIATE_TEST_SUITE_P(Pagine, Impaginazione,
                         ::testing::Combine(::testing::ValuesIn(kSchermi), ::testing::ValuesIn(kEdizioni),
                                            ::testing::ValuesIn(kLingue), ::testing::ValuesIn(kPagine)),
                         [](const auto& i) {
                             return std::string(std::get<0>(i.param).nome) + "_" + std::get<1>(i.param).nome + "_" +
                                    std::get<2>(i.param) + "_" + std::get<3>(i.param).nome;
                         });

}  // namespace
}  // namespace cadrix::test
