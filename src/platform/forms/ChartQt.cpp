// The chart painted with QPainter on one widget: the plots stacked in the
// control, each with its Y axes on the left and the time axis below. Axes,
// ticks, grid, labels and traces are painted on one picture, made anew only
// when the layout, the time range or an axis range changes; points appended
// since are drawn onto the picture as they come and only their strip is
// repainted.
#include "platform/forms/Chart.h"
#include "platform/forms/Keys.h"
#include "platform/forms/internal/ChartQt.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QStaticText>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace cadrix::forms::detail {

namespace {

constexpr int kTickLength = 5;
constexpr int kGap = 3;     // between an axis' title, labels and ticks
constexpr int kMargin = 4;  // round the chart, inside its card
// Each plot is a white card on the control's colour, this far in from its band.
constexpr int kCardX = 10;
constexpr int kCardY = 9;
const QColor kAxisLine(0xd6, 0xd6, 0xd6);
const QColor kGridLine(0xe2, 0xe2, 0xe2);
const QColor kCursorLine(Qt::black);
const QColor kText(0x40, 0x40, 0x44);

Qt::PenStyle StyleOf(int16_t code) {
    switch (code) {
    case 2: return Qt::DashLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DotLine;
    default: return Qt::SolidLine;
    }
}

// Decimals of a format: "#0.00" -> 2.
int Decimals(const QString& pattern) {
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(pattern.size() - dot - 1);
}

// A round step, 1, 2 or 5 times a power of ten, of at least `raw`.
double RoundStep(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double k : {1.0, 2.0, 5.0})
        if (k * p >= raw * (1 - 1e-9)) return k * p;
    return 10 * p;
}

struct Ticks {
    double lo = 0, hi = 1, anchor = 0, step = 1;
    bool operator==(const Ticks&) const = default;
};

// Ticks from lo to hi at a round step that the labels' decimals print apart
// and at most `most` of them; `widen` takes the range out to whole steps.
Ticks RoundTicks(double lo, double hi, int decimals, int most, bool widen) {
    double step = std::max(RoundStep((hi - lo) / std::max(1, most - 1)), std::pow(10.0, -decimals));
    if (widen) {
        // Taken out to whole steps the range may hold more ticks: a longer step then.
        for (int i = 0; i < 8; ++i) {
            const double a = std::floor(lo / step + 1e-9) * step, b = std::ceil(hi / step - 1e-9) * step;
            if ((b - a) / step + 1 <= std::max(2, most) + 1e-9) break;
            step = RoundStep(step * (1 + 1e-6));
        }
        lo = std::floor(lo / step + 1e-9) * step;
        hi = std::ceil(hi / step - 1e-9) * step;
        if (hi <= lo) hi = lo + step;
    }
    return {lo, hi, std::ceil(lo / step - 1e-9) * step, step};
}

// A page's own tick spacing, in multiples when its labels would not fit.
Ticks SpacedTicks(double lo, double hi, double tick, int most) {
    const double n = (hi - lo) / tick;
    const double k = n + 1 > most ? std::ceil(n / std::max(1, most - 1)) : 1;
    return {lo, hi, lo, tick * k};
}

// The tick values of t.
std::vector<double> TickValues(const Ticks& t) {
    std::vector<double> v;
    if (!(t.step > 0) || !(t.hi > t.lo) || (t.hi - t.lo) / t.step > 1000) return v;
    const double eps = t.step * 1e-9;
    double first = t.anchor - std::floor((t.anchor - t.lo) / t.step + 1e-9) * t.step;
    for (int k = 0;; ++k) {
        double x = first + k * t.step;
        if (x > t.hi + eps) break;
        if (x < t.lo - eps) continue;
        if (std::abs(x) < eps) x = 0;
        v.push_back(x);
    }
    return v;
}

QString LabelOf(double v, int decimals) { return QString::number(v, 'f', decimals); }

// Tick labels of one font, their widths and their layouts remembered: the
// same labels come back at every layout and paint.
struct Labels {
    QFont font;
    QHash<QString, int> widths;
    QHash<QString, QStaticText> laid;
};

Labels& LabelsOf(const QFont& font) {
    static QHash<QFont, Labels> all;
    auto it = all.find(font);
    if (it == all.end()) it = all.insert(font, Labels{font, {}, {}});
    return *it;
}

int Advance(Labels& of, const QString& text) {
    if (auto it = of.widths.constFind(text); it != of.widths.constEnd()) return *it;
    if (of.widths.size() >= 4096) of.widths.clear();
    const int w = QFontMetrics(of.font).horizontalAdvance(text);
    of.widths.insert(text, w);
    return w;
}

int Advance(const QFont& font, const QString& text) { return Advance(LabelsOf(font), text); }

const QStaticText& Laid(Labels& labels, const QString& text) {
    QHash<QString, QStaticText>& of = labels.laid;
    const QFont& font = labels.font;
    if (auto it = of.constFind(text); it != of.constEnd()) return *it;
    if (of.size() >= 4096) of.clear();
    QStaticText t(text);
    t.setTextFormat(Qt::PlainText);
    t.setPerformanceHint(QStaticText::AggressiveCaching);
    t.prepare(QTransform(), font);
    return *of.insert(text, t);
}

// The words of `text` in lines no longer than `length`; a word longer stays whole.
QStringList Wrapped(const QString& text, const QFontMetrics& fm, int length) {
    QStringList lines;
    for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.back() + QLatin1Char(' ') + w) <= length)
            lines.back() += QLatin1Char(' ') + w;
        else
            lines.push_back(w);
    }
    return lines;
}

bool AllFit(const QStringList& lines, const QFontMetrics& fm, int length) {
    return std::all_of(lines.begin(), lines.end(), [&](const QString& l) { return fm.horizontalAdvance(l) <= length; });
}

// A title whole in `length` pixels: its own type on one line, else a smaller
// type or two lines (smaller by at most 1.5 points on one line before it
// wraps), at worst 6 points in as many lines as it takes.
void FitTitleAnew(const QString& text, const QFont& base, int length, QFont& font, QStringList& lines) {
    font = base;
    lines = text.isEmpty() ? QStringList{} : QStringList{text};
    if (text.isEmpty()) return;
    const double own = base.pointSizeF() > 0 ? base.pointSizeF() : 9;
    for (double pt = own; pt >= 6 - 1e-9; pt -= 0.5) {
        QFont f = base;
        f.setPointSizeF(pt);
        const QFontMetrics fm(f);
        if (fm.horizontalAdvance(text) <= length) {
            font = f;
            lines = {text};
            return;
        }
        if (pt <= own - 1.5) {
            const QStringList two = Wrapped(text, fm, length);
            if (two.size() <= 2 && AllFit(two, fm, length)) {
                font = f;
                lines = two;
                return;
            }
        }
    }
    font.setPointSizeF(6);
    lines = Wrapped(text, QFontMetrics(font), length);
}

void FitTitle(const QString& text, const QFont& base, int length, QFont& font, QStringList& lines) {
    // The last fits, as a new layout mostly asks for the same again.
    struct Fit {
        QString text;
        QFont base;
        int length;
        QFont font;
        QStringList lines;
    };
    static std::vector<Fit> fits;
    for (const Fit& f : fits)
        if (f.length == length && f.text == text && f.base == base) {
            font = f.font;
            lines = f.lines;
            return;
        }
    FitTitleAnew(text, base, length, font, lines);
    // Ten axes tried at seven sizes each come back at every layout.
    if (fits.size() >= 256) fits.erase(fits.begin());
    fits.push_back({text, base, length, font, lines});
}

int16_t ButtonOfQt(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

int16_t ButtonsOfQt(Qt::MouseButtons b) {
    return static_cast<int16_t>((b & Qt::LeftButton ? vbLeftButton : 0) | (b & Qt::RightButton ? vbRightButton : 0) |
                                (b & Qt::MiddleButton ? vbMiddleButton : 0));
}

class PaintedRenderer;

class Canvas : public QWidget {
public:
    Canvas(PaintedRenderer& r, QWidget* parent) : QWidget(parent), renderer_(r) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    PaintedRenderer& renderer_;
};

// Keeps the canvas over the whole control.
class HostWatcher : public QObject {
public:
    HostWatcher(QWidget* host, QWidget* canvas) : canvas_(canvas) { host->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize) canvas_->setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }

private:
    QWidget* canvas_;
};

class PaintedRenderer : public ChartRenderer {
public:
    PaintedRenderer(Chart& chart, QWidget* host) : chart_(chart), host_(host) {
        canvas_ = new Canvas(*this, host);
        canvas_->setGeometry(host->rect());
        watcher_ = std::make_unique<HostWatcher>(host, canvas_);
    }

    void Draw(const ChartModel& m, const ChartChange& c) override {
        if (c.Layout) Build(m);
        else if (c.TimeRange) FitTime(m);
        bool whole = c.Layout || c.TimeRange;
        if (whole) backgroundStale_ = true;
        for (int p = 0; p < kChartProfiles; ++p) {
            Trace& t = traces_[size_t(p)];
            if (c.Replaced[size_t(p)]) {
                // The same points again change nothing.
                const auto& v = m.Points[size_t(p)];
                const bool same = t.replaced && t.copy.size() == v.size() &&
                                  std::equal(v.begin(), v.end(), t.copy.begin(), [](const ChartPoint& a, const ChartPoint& b) {
                                      return a.X == b.X && (a.Y == b.Y || (IsNoValue(a.Y) && IsNoValue(b.Y)));
                                  });
                if (!same) {
                    t.copy.assign(v.begin(), v.end());
                    t.replaced = true;
                    if (t.plot > 0) whole = true;
                }
            } else if (c.Appended[size_t(p)] > 0 || c.Dropped[size_t(p)]) {
                t.replaced = false;
                t.copy.clear();
            }
            if (c.Dropped[size_t(p)] && t.plot > 0) whole = true;
        }
        if (AutoScales(m)) whole = true;
        if (size_ != host_->size()) whole = true;
        if (whole) {
            stale_ = true;
            if (canvas_->isVisible()) {
                PaintWhole(m);
                Update(canvas_->rect());
            }
            return;
        }
        if (c.Cursor) {
            // Where it was shown and where it goes: the picture stays as it is.
            const QRect ora = Strip(CursorLines(m));
            if (!cursorShown_.isEmpty()) Update(cursorShown_);
            if (!ora.isEmpty()) Update(ora);
        }
        if (stale_) return;  // painted whole at the next paint
        QRect dirty;
        for (int p = 0; p < kChartProfiles; ++p)
            if (c.Appended[size_t(p)] > 0) dirty |= PaintAppended(m, p, c.Appended[size_t(p)]);
        if (!dirty.isEmpty()) Update(dirty);
    }

    int32_t PlotLeft(int p) const override { return ToTwips(Area(p).left()); }
    int32_t PlotTop(int p) const override { return ToTwips(Area(p).top()); }
    int32_t PlotWidth(int p) const override { return ToTwips(Area(p).width()); }
    int32_t PlotHeight(int p) const override { return ToTwips(Area(p).height()); }

    void Paint(QPaintEvent* e) {
        const ChartModel& m = chart_.Model();
        if (stale_ || picture_.size() != canvas_->size() * canvas_->devicePixelRatio()) {
            AutoScales(m);
            PaintWhole(m);
        }
        QPainter g(canvas_);
        for (const QRect& r : e->region()) g.drawImage(r, picture_, QRectF(r.topLeft() * dpr_, r.size() * dpr_));
        // The cursor over the picture.
        const std::vector<QRect> lines = CursorLines(m);
        for (const QRect& r : lines) g.fillRect(r, kCursorLine);
        cursorShown_ = Strip(lines);
    }

    void Mouse(QMouseEvent* e, int kind) {
        const QPoint at = e->position().toPoint();
        int plot = 0;
        LaidOut();
        for (int c = 1; c <= kChartPlots; ++c)
            if (plots_[size_t(c - 1)].shown && plots_[size_t(c - 1)].band.contains(at)) plot = c;
        if (plot == 0) return;
        const QPoint in = canvas_->mapTo(host_, at);
        const int16_t shift = ShiftOf(e->modifiers());
        const float x = float(ToTwips(in.x())), y = float(ToTwips(in.y()));
        const auto n = static_cast<int16_t>(plot);
        if (kind == 0) chart_.PlotMouseDown(ButtonOfQt(e->button()), shift, n, x, y);
        if (kind == 1) chart_.PlotMouseMove(ButtonsOfQt(e->buttons()), shift, n, x, y);
        if (kind == 2) chart_.PlotMouseUp(ButtonOfQt(e->button()), shift, n, x, y);
    }

    DrawnChart Drawn() const {
        LaidOut();
        DrawnChart d;
        d.Canvas = canvas_;
        const ChartModel& m = chart_.Model();
        for (int c = 0; c < kChartPlots; ++c) {
            const Plot& pl = plots_[size_t(c)];
            DrawnPlot& o = d.Plots[size_t(c)];
            o.Shown = pl.shown;
            o.Area = pl.area;
            o.Time = DrawnOfAxis(time_[size_t(c)]);
            for (int a : pl.axes) o.Axes.push_back(DrawnOfAxis(axes_[size_t(a)]));
        }
        for (int p = 0; p < kChartProfiles; ++p)
            for (const auto& run : Runs(m, p)) d.Runs[size_t(p)].push_back(int(run.size()));
        d.WholePaints = wholePaints_;
        d.LastUpdate = lastUpdate_;
        return d;
    }

private:
    struct Axis {
        int scale = 0;  // 1..10, 0 time
        int plot = 0;   // 1..3
        bool fixed = false;
        double tick = 0;  // the page's own spacing, 0 round steps
        int decimals = 0;
        bool grid = false;
        double autoLo = 0, autoHi = 1;  // the points' range, automatic scales
        Ticks ticks;
        std::vector<double> values;
        QStringList labels;
        QFont labelsFont;
        QColor labelsColour = kText;
        QString title;
        QFont ownTitleFont, titleFont;
        QStringList titleLines;
        QColor titleColour = kText;
        int tickLength = kTickLength, gap = kGap;  // shorter when the axes crowd the plot
        int width = 0;  // labels, ticks and title across
        QRect box;
    };
    struct Plot {
        bool shown = false;
        int stretch = 0;
        QRect band, card, area;
        std::vector<int> axes;  // indexes into axes_, innermost first
    };
    struct Trace {
        int plot = 0;  // 1..3, 0 not drawn
        int axis = -1;
        bool unit = false;  // on the hidden 0..1 axis
        QPen pen;
        bool markers = false, noLine = false;
        double radius = 2;
        QImage marker;
        bool broken = true;  // the next point drawn starts a new run
        QPointF last;        // the last point drawn, pixels
        // Replaced points as last drawn, to let the same ones again pass.
        bool replaced = false;
        std::vector<ChartPoint> copy;
    };

    void Update(const QRect& r) {
        lastUpdate_ = r;
        canvas_->update(r);
    }

    static DrawnAxis DrawnOfAxis(const Axis& a) {
        DrawnAxis d;
        d.Scale = a.scale;
        d.Minimum = a.ticks.lo;
        d.Maximum = a.ticks.hi;
        d.Anchor = a.ticks.anchor;
        d.Step = a.ticks.step;
        d.Labels = a.labels;
        d.LabelsFont = a.labelsFont;
        d.Title = a.title;
        d.TitleLines = a.titleLines;
        d.TitleFont = a.titleFont;
        d.Box = a.box;
        return d;
    }

    QRect Area(int p) const {
        if (p < 1 || p > kChartPlots) return {};
        LaidOut();
        return plots_[size_t(p - 1)].area;
    }

    void LaidOut() const {
        if (size_ != host_->size()) const_cast<PaintedRenderer*>(this)->Layout(chart_.Model());
    }

    // The axes, plots and traces of a new layout.
    void Build(const ChartModel& m) {
        const QFont base = canvas_->font();
        QFont labels = base;
        labels.setPointSizeF(9);
        QFont title = labels;
        title.setBold(true);
        axes_.clear();
        for (int c = 1; c <= kChartPlots; ++c) {
            Plot& pl = plots_[size_t(c - 1)];
            pl = Plot{};
            pl.shown = c <= m.Plots && m.Plot[size_t(c - 1)].Visible;
            pl.stretch = pl.shown ? std::max(1, int(std::lround(m.Plot[size_t(c - 1)].HeightPercent * 10))) : 0;
        }
        int last = 0;
        for (int c = 1; c <= kChartPlots; ++c)
            if (plots_[size_t(c - 1)].shown) last = c;
        for (int c = 1; c <= kChartPlots; ++c) {
            Axis& t = time_[size_t(c - 1)];
            t = Axis{};
            t.plot = c;
            t.grid = m.Time.Grid;
            t.tick = m.Time.Tick;
            t.fixed = true;
            t.labelsFont = labels;
            t.ownTitleFont = t.titleFont = title;
            t.title = c == last ? m.Time.Title : QString();
        }
        scaleAxis_.fill(-1);
        for (int s = 1; s <= kChartScales; ++s) {
            const ChartScale& sc = m.Scale[size_t(s - 1)];
            const int c = m.PlotOfScale(s);
            if (c < 1 || c > m.Plots || !sc.Visible) continue;
            Axis a;
            a.scale = s;
            a.plot = c;
            a.fixed = sc.Mode == 1 && sc.Maximum > sc.Minimum;
            a.tick = sc.Tick;
            a.decimals = Decimals(sc.Format);
            a.grid = sc.Grid;
            a.title = sc.Title.isEmpty() ? sc.VerticalTitle : sc.Title;
            a.titleColour = ToQColor(sc.TitleColour);
            a.ownTitleFont = title;
            a.ownTitleFont.setBold(sc.TitleBold);
            a.labelsColour = ToQColor(sc.TickColour);
            a.labelsFont = labels;
            a.labelsFont.setBold(sc.TickBold);
            if (a.fixed) {
                a.autoLo = sc.Minimum;
                a.autoHi = sc.Maximum;
            }
            scaleAxis_[size_t(s - 1)] = int(axes_.size());
            if (plots_[size_t(c - 1)].shown) plots_[size_t(c - 1)].axes.push_back(int(axes_.size()));
            axes_.push_back(std::move(a));
        }
        for (int p = 0; p < kChartProfiles; ++p) {
            Trace& t = traces_[size_t(p)];
            t = Trace{};
            const ChartProfile& pr = m.Profile[size_t(p)];
            if (p >= m.Profiles || !pr.Visible || pr.Scale < 1 || pr.Scale > kChartScales) continue;
            t.axis = scaleAxis_[size_t(pr.Scale - 1)];
            if (t.axis < 0) continue;
            t.plot = m.PlotOfScale(pr.Scale);
            if (!plots_[size_t(t.plot - 1)].shown) t.plot = 0;
            t.unit = pr.XAxis == 2;
            t.pen = QPen(ToQColor(pr.Colour));
            t.pen.setWidth(std::clamp<int>(pr.LineWidth, 1, 3));
            t.pen.setStyle(StyleOf(pr.LineStyle));
            t.pen.setCapStyle(Qt::FlatCap);
            t.markers = pr.Markers;
            t.noLine = pr.NoLine;
            // Markers only are half the size of those on a line.
            const double size = 3.0 + 2.0 * std::max<int>(1, pr.MarkerSize);
            t.radius = t.noLine ? size / 2 : size;
            if (t.markers || t.noLine) t.marker = Marker(t.pen, t.radius);
        }
        size_ = QSize();  // laid out at the next look
        backgroundStale_ = true;
    }

    // A marker: a disc of the trace's colour, edged with its pen.
    static QImage Marker(const QPen& pen, double radius) {
        const int side = int(std::ceil(2 * radius + pen.widthF() + 2));
        QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter g(&img);
        g.setRenderHint(QPainter::Antialiasing, true);
        QPen edge = pen;
        edge.setStyle(Qt::SolidLine);
        g.setPen(edge);
        g.setBrush(pen.color());
        g.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
        return img;
    }

    // The range and ticks of an axis at `pixels` along it.
    void FitTicks(Axis& a, int pixels, bool vertical) {
        if (vertical) {
            const int most = std::max(2, pixels / (2 * QFontMetrics(a.labelsFont).height()) + 1);
            if (a.fixed)
                a.ticks = a.tick > 0 ? SpacedTicks(a.autoLo, a.autoHi, a.tick, most)
                                     : RoundTicks(a.autoLo, a.autoHi, a.decimals, most, false);
            else
                a.ticks = RoundTicks(a.autoLo, a.autoHi, a.decimals, most, true);
        } else {
            const ChartModel& m = chart_.Model();
            const double lo = m.Time.Minimum, hi = m.Time.Maximum;
            if (!(hi > lo)) {
                a.ticks = {lo, lo + 1, lo, 1};
                a.values.clear();
                a.labels.clear();
                backgroundStale_ = true;
                return;
            }
            const QFontMetrics fm(a.labelsFont);
            const int label = std::max(Advance(a.labelsFont, LabelOf(lo, 0)), Advance(a.labelsFont, LabelOf(hi, 0))) +
                              fm.averageCharWidth() * 3;
            const int most = std::max(2, pixels / std::max(1, label) + 1);
            a.ticks = a.tick > 0 ? SpacedTicks(lo, hi, a.tick, most) : RoundTicks(lo, hi, 0, most, false);
        }
        std::vector<double> values = TickValues(a.ticks);
        QStringList labels;
        for (double v : values) labels.push_back(LabelOf(v, a.decimals));
        if (values != a.values || labels != a.labels) backgroundStale_ = true;
        a.values = std::move(values);
        a.labels = std::move(labels);
    }

    // Where everything goes at the control's size.
    void Layout(const ChartModel& m) {
        size_ = host_->size();
        backgroundStale_ = true;
        const int w = size_.width(), h = size_.height();
        const QFontMetrics lfm(time_[0].labelsFont);
        int stretches = 0;
        for (const Plot& pl : plots_) stretches += pl.stretch;
        int y = 0, used = 0;
        int lastShown = 0;
        for (int c = 1; c <= kChartPlots; ++c)
            if (plots_[size_t(c - 1)].shown) lastShown = c;
        for (int c = 1; c <= kChartPlots; ++c) {
            Plot& pl = plots_[size_t(c - 1)];
            if (!pl.shown || stretches == 0) {
                pl.band = pl.card = pl.area = QRect();
                continue;
            }
            used += pl.stretch;
            const int bottom = c == lastShown ? h : h * used / stretches;
            pl.band = QRect(0, y, w, bottom - y);
            pl.card = pl.band.adjusted(kCardX, kCardY, -kCardX, -kCardY);
            y = bottom;
        }
        // Heights first: the Y ticks hang on them, the widths on the Y labels.
        int left = 0, right = RightMargin(m);
        right_ = right;
        // The Y axes take at most 60 % of the width: many of them a smaller
        // type, and at the smallest shorter ticks and gaps.
        const int most = (w - 2 * kCardX - 2 * kMargin - right) * 3 / 5;
        bool compact = false;
        for (double pt = 9;;) {
        left = 0;
        for (Axis& a : axes_) {
            a.labelsFont.setPointSizeF(pt);
            a.ownTitleFont.setPointSizeF(pt);
            a.tickLength = compact ? 3 : kTickLength;
            a.gap = compact ? 1 : kGap;
        }
        for (int c = 1; c <= kChartPlots; ++c) {
            Plot& pl = plots_[size_t(c - 1)];
            if (!pl.shown) continue;
            Axis& t = time_[size_t(c - 1)];
            const int top = pl.card.top() + kMargin + lfm.height() / 2;
            int below = kTickLength + kGap + lfm.height() + kMargin;
            // The time title fitted to the chart's width less a guess of its axes.
            FitTitle(t.title, t.ownTitleFont, std::max(40, pl.card.width() - 2 * kMargin), t.titleFont, t.titleLines);
            if (!t.titleLines.isEmpty()) below += kGap + int(t.titleLines.size()) * QFontMetrics(t.titleFont).height();
            const int high = std::max(10, pl.card.bottom() + 1 - below - top);
            pl.area = QRect(0, top, 0, high);
            int across = 0;
            for (int i : pl.axes) {
                Axis& a = axes_[size_t(i)];
                FitTicks(a, high, true);
                FitTitle(a.title, a.ownTitleFont, high, a.titleFont, a.titleLines);
                int labels = 0;
                Labels& of = LabelsOf(a.labelsFont);
                for (const QString& l : a.labels) labels = std::max(labels, Advance(of, l));
                a.width = a.tickLength + a.gap + labels + a.gap;
                if (!a.titleLines.isEmpty()) a.width += int(a.titleLines.size()) * QFontMetrics(a.titleFont).height() + a.gap;
                across += a.width;
            }
            left = std::max(left, across);
        }
        if (left <= most || compact) break;
        if (pt > 6) pt -= 0.5;
        else compact = true;
        }
        // One left edge for every plot, so that they share the time axis.
        const int x0 = kCardX + kMargin + left, wide = std::max(10, w - kCardX - x0 - right);
        for (int c = 1; c <= kChartPlots; ++c) {
            Plot& pl = plots_[size_t(c - 1)];
            if (!pl.shown) continue;
            pl.area.setLeft(x0);
            pl.area.setWidth(wide);
            int x = x0;
            for (int i : pl.axes) {
                Axis& a = axes_[size_t(i)];
                a.box = QRect(x - a.width, pl.area.top(), a.width, pl.area.height());
                x -= a.width;
            }
            Axis& t = time_[size_t(c - 1)];
            FitTicks(t, wide, false);
            FitTitle(t.title, t.ownTitleFont, wide, t.titleFont, t.titleLines);
            t.box = QRect(x0, pl.area.bottom() + 1, wide, pl.card.bottom() - pl.area.bottom());
        }
    }

    // Room right of the plots for half the last time label.
    int RightMargin(const ChartModel& m) const {
        return kMargin + QFontMetrics(time_[0].labelsFont).horizontalAdvance(LabelOf(m.Time.Maximum, 0)) / 2;
    }

    // A new time range: the time ticks and labels follow it; a last label
    // of another width lays the chart out anew.
    void FitTime(const ChartModel& m) {
        if (size_ != host_->size()) return;  // laid out at the next look
        if (RightMargin(m) != right_) {
            size_ = QSize();
            return;
        }
        for (int c = 1; c <= kChartPlots; ++c)
            if (plots_[size_t(c - 1)].shown) FitTicks(time_[size_t(c - 1)], plots_[size_t(c - 1)].area.width(), false);
    }

    // The automatic scales' ranges from the points in the time window; true
    // when an axis changed (and so the layout).
    bool AutoScales(const ChartModel& m) {
        bool changed = false;
        for (Axis& a : axes_) {
            if (a.fixed) continue;
            double lo = 0, hi = 0;
            bool found = false;
            for (int p = 0; p < kChartProfiles; ++p) {
                const Trace& t = traces_[size_t(p)];
                if (t.axis < 0 || &axes_[size_t(t.axis)] != &a) continue;
                for (const ChartPoint& q : m.Points[size_t(p)]) {
                    if (IsNoValue(q.Y) || !std::isfinite(q.Y)) continue;
                    if (!t.unit && (q.X < m.Time.Minimum || q.X > m.Time.Maximum)) continue;
                    lo = found ? std::min(lo, q.Y) : q.Y;
                    hi = found ? std::max(hi, q.Y) : q.Y;
                    found = true;
                }
            }
            if (!found) {
                lo = 0;
                hi = 1;
            } else if (hi - lo < 1e-9) {
                lo -= 1;
                hi += 1;
            }
            if (lo == a.autoLo && hi == a.autoHi) continue;
            a.autoLo = lo;
            a.autoHi = hi;
            const Ticks before = a.ticks;
            LaidOut();
            FitTicks(a, plots_[size_t(a.plot - 1)].area.height(), true);
            if (!(a.ticks == before)) changed = true;
        }
        if (changed) Layout(m);
        return changed;
    }

    static bool NoPoint(const ChartPoint& q) { return IsNoValue(q.Y) || !std::isfinite(q.Y); }

    // Whether point i of a time trace is left out: more than a span before
    // the time axis, and no line from it into what is drawn.
    bool Early(const ChartModel& m, const Trace& t, const std::deque<ChartPoint>& v, size_t i) const {
        if (t.unit) return false;
        const double from = m.Time.Minimum - (m.Time.Maximum - m.Time.Minimum);
        if (v[i].X >= from) return false;
        return !(i + 1 < v.size() && !NoPoint(v[i + 1]) && v[i + 1].X >= from);
    }

    // The runs of points p draws, broken at the no-value points.
    std::vector<std::vector<ChartPoint>> Runs(const ChartModel& m, int p) const {
        std::vector<std::vector<ChartPoint>> runs;
        const Trace& t = traces_[size_t(p)];
        if (t.plot == 0) return runs;
        bool broken = true;
        const auto& v = m.Points[size_t(p)];
        for (size_t i = 0; i < v.size(); ++i) {
            const ChartPoint& q = v[i];
            if (NoPoint(q)) {
                broken = true;
                continue;
            }
            if (Early(m, t, v, i)) continue;
            if (broken) runs.emplace_back();
            runs.back().push_back(q);
            broken = false;
        }
        return runs;
    }

    QPointF Pixel(const Trace& t, const ChartPoint& q) const {
        const ChartModel& m = chart_.Model();
        const QRect& r = plots_[size_t(t.plot - 1)].area;
        const Ticks& y = axes_[size_t(t.axis)].ticks;
        const double x0 = t.unit ? 0 : m.Time.Minimum, x1 = t.unit ? 1 : m.Time.Maximum;
        const double fx = x1 > x0 ? (q.X - x0) / (x1 - x0) : 0;
        const double fy = y.hi > y.lo ? (q.Y - y.lo) / (y.hi - y.lo) : 0;
        // Far outside the plot the clip takes over; keep the numbers tame.
        return {r.left() + std::clamp(fx, -10.0, 11.0) * r.width(), r.top() + r.height() - std::clamp(fy, -10.0, 11.0) * r.height()};
    }

    // The cursor's line on each plot it falls on, one pixel wide.
    std::vector<QRect> CursorLines(const ChartModel& m) const {
        std::vector<QRect> lines;
        const double x0 = m.Time.Minimum, x1 = m.Time.Maximum;
        if (IsNoValue(m.Cursor) || !(x1 > x0)) return lines;
        const double f = (m.Cursor - x0) / (x1 - x0);
        if (f < 0 || f > 1) return lines;
        LaidOut();
        for (const Plot& pl : plots_) {
            if (!pl.shown) continue;
            const QRect& a = pl.area;
            lines.emplace_back(int(std::lround(a.left() + f * a.width())), a.top(), 1, a.height());
        }
        return lines;
    }
    static QRect Strip(const std::vector<QRect>& lines) {
        QRect r;
        for (const QRect& l : lines) r |= l;
        return r;
    }

    // Where trace t is drawn: its plot area, and a line along an edge whole.
    QRect Clip(const Trace& t) const { return plots_[size_t(t.plot - 1)].area.adjusted(-2, -2, 2, 2); }

    // Points of trace t from `from` on, continuing its last run; the pixels they cover.
    QRect PaintPoints(QPainter& g, Trace& t, const ChartModel& m, int p, size_t from) {
        const auto& v = m.Points[size_t(p)];
        QPolygonF line;
        double x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // what was drawn, empty while x1 < x0
        auto cover = [&](const QPointF& q) {
            if (x1 < x0) {
                x0 = x1 = q.x();
                y0 = y1 = q.y();
            }
            x0 = std::min(x0, q.x());
            x1 = std::max(x1, q.x());
            y0 = std::min(y0, q.y());
            y1 = std::max(y1, q.y());
        };
        auto flush = [&] {
            if (line.size() > 1 && !t.noLine) {
                // One pixel wide where a pixel is a pixel: the cosmetic
                // stroker draws the same line many times quicker.
                QPen pen = t.pen;
                if (pen.width() == 1 && dpr_ == 1) pen.setCosmetic(true);
                g.setPen(pen);
                g.setBrush(Qt::NoBrush);
                g.drawPolyline(line);
                for (const QPointF& q : line) cover(q);
            }
            line.clear();
        };
        if (!t.broken) line.append(t.last);
        const bool dots = t.markers || t.noLine;
        const QPointF half(t.marker.width() / 2.0, t.marker.height() / 2.0);
        for (size_t i = from; i < v.size(); ++i) {
            const ChartPoint& q = v[i];
            if (NoPoint(q)) {
                flush();
                t.broken = true;
                continue;
            }
            if (Early(m, t, v, i)) continue;
            const QPointF at = Pixel(t, q);
            line.append(at);
            if (dots) {
                g.drawImage(at - half, t.marker);
                cover(at);
            }
            t.last = at;
            t.broken = false;
        }
        flush();
        if (x1 < x0) return {};
        const double grow = std::max(t.pen.widthF(), dots ? t.marker.width() / 2.0 : 0.0) + 2;
        return QRectF(QPointF(x0 - grow, y0 - grow), QPointF(x1 + grow, y1 + grow)).toAlignedRect() &
               Clip(t);
    }

    // The last n points of profile p onto the picture; the strip they cover.
    QRect PaintAppended(const ChartModel& m, int p, int32_t n) {
        Trace& t = traces_[size_t(p)];
        if (t.plot == 0 || picture_.isNull()) return {};
        const auto& v = m.Points[size_t(p)];
        const size_t from = v.size() - std::min<size_t>(v.size(), size_t(n));
        QPainter g(&picture_);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setClipRect(Clip(t));
        return PaintPoints(g, t, m, p, from);
    }

    // A hairline across or along: where a pixel is a pixel a fill, far quicker than a stroke.
    void Hair(QPainter& g, int x1, int y1, int x2, int y2, const QColor& c) const {
        if (dpr_ == 1 && (x1 == x2 || y1 == y2)) {
            g.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), c);
            return;
        }
        g.setPen(QPen(c, 0));
        g.drawLine(x1, y1, x2, y2);
    }

    void PaintAxis(QPainter& g, const Axis& a, const Plot& pl, bool vertical, bool innermost) {
        const QRect& r = pl.area;
        const QFontMetrics fm(a.labelsFont);
        const Ticks& k = a.ticks;
        const double span = k.hi - k.lo;
        auto along = [&](double v) {
            const double f = span > 0 ? (v - k.lo) / span : 0;
            return vertical ? r.top() + r.height() - f * r.height() : r.left() + f * r.width();
        };
        g.setRenderHint(QPainter::Antialiasing, false);
        if (a.grid) {
            for (double v : a.values) {
                const int at = int(std::lround(along(v)));
                if (vertical) Hair(g, r.left(), at, r.right(), at, kGridLine);
                else Hair(g, at, r.top(), at, r.bottom(), kGridLine);
            }
        }
        if (vertical) {
            const int x = a.box.right();
            Hair(g, x, r.top(), x, r.bottom(), kAxisLine);
            for (double v : a.values) {
                const int at = int(std::lround(along(v)));
                Hair(g, x - a.tickLength, at, x, at, kAxisLine);
            }
            g.setFont(a.labelsFont);
            g.setPen(a.labelsColour);
            Labels& of = LabelsOf(a.labelsFont);
            for (qsizetype i = 0; i < a.labels.size(); ++i) {
                const int at = int(std::lround(along(a.values[size_t(i)])));
                // Right against the ticks, centred on its own.
                const QRect box(a.box.left(), at - fm.height() / 2, a.box.width() - a.tickLength - a.gap, fm.height());
                const QStaticText& t = Laid(of, a.labels[i]);
                const QSizeF sz = t.size();
                g.drawStaticText(QPointF(box.left() + box.width() - sz.width(), box.top() + (box.height() - sz.height()) / 2), t);
            }
            if (!a.titleLines.isEmpty()) {
                // Along the axis, read from below.
                g.save();
                g.setFont(a.titleFont);
                g.setPen(a.titleColour);
                g.translate(a.box.left(), r.bottom() + 1);
                g.rotate(-90);
                const QFontMetrics tf(a.titleFont);
                const QRect lines(0, 0, r.height(), int(a.titleLines.size()) * tf.height());
                g.drawText(lines, Qt::AlignHCenter | Qt::AlignTop, a.titleLines.join(QLatin1Char('\n')));
                g.restore();
            }
            (void)innermost;
        } else {
            const int y = r.bottom() + 1;
            Hair(g, r.left(), y, r.right(), y, kAxisLine);
            for (double v : a.values) {
                const int at = int(std::lround(along(v)));
                Hair(g, at, y, at, y + kTickLength, kAxisLine);
            }
            g.setFont(a.labelsFont);
            g.setPen(a.labelsColour);
            Labels& of = LabelsOf(a.labelsFont);
            for (qsizetype i = 0; i < a.labels.size(); ++i) {
                const int at = int(std::lround(along(a.values[size_t(i)])));
                const int wide = Advance(of, a.labels[i]) + 2;
                const QRect box(at - wide / 2, y + kTickLength + kGap, wide, fm.height());
                const QStaticText& t = Laid(of, a.labels[i]);
                const QSizeF sz = t.size();
                g.drawStaticText(QPointF(box.left() + (box.width() - sz.width()) / 2, box.top() + (box.height() - sz.height()) / 2), t);
            }
            if (!a.titleLines.isEmpty()) {
                const QFontMetrics tf(a.titleFont);
                g.setFont(a.titleFont);
                g.setPen(a.titleColour);
                const int top = y + kTickLength + kGap + fm.height() + kGap;
                g.drawText(QRect(r.left(), top, r.width(), int(a.titleLines.size()) * tf.height()), Qt::AlignHCenter | Qt::AlignTop,
                           a.titleLines.join(QLatin1Char('\n')));
            }
        }
    }

    // The cards, grids and axes: painted again only when the layout, a range
    // or the size changed since.
    void PaintBackground(QImage& img, const QColor& fill) {
        img.fill(fill);
        QPainter g(&img);
        for (int c = 1; c <= kChartPlots; ++c) {
            const Plot& pl = plots_[size_t(c - 1)];
            if (!pl.shown) continue;
            g.fillRect(pl.card, Qt::white);
            // The grids below every axis line and label.
            bool first = true;
            for (int i : pl.axes) {
                PaintAxis(g, axes_[size_t(i)], pl, true, first);
                first = false;
            }
            PaintAxis(g, time_[size_t(c - 1)], pl, false, false);
        }
    }

    // The picture of the size of the canvas.
    void Sized(QImage& img) const {
        const QSize px = canvas_->size() * dpr_;
        if (img.size() == px) return;
        img = QImage(px, QImage::Format_RGB32);
        img.setDevicePixelRatio(dpr_);
    }

    void PaintWhole(const ChartModel& m) {
        LaidOut();
        dpr_ = canvas_->devicePixelRatio();
        const QSize px = canvas_->size() * dpr_;
        const QColor fill = host_->palette().color(host_->backgroundRole());
        if (backgroundStale_ || picture_.size() != px || backgroundFill_ != fill) {
            // The axes changed: painted straight onto the picture; kept apart
            // only once the traces alone change.
            Sized(picture_);
            PaintBackground(picture_, fill);
            backgroundStale_ = false;
            backgroundKept_ = false;
            backgroundFill_ = fill;
        } else {
            if (!backgroundKept_) {
                Sized(background_);
                PaintBackground(background_, fill);
                backgroundKept_ = true;
            }
            std::memcpy(picture_.bits(), background_.constBits(), size_t(background_.sizeInBytes()));
        }
        QPainter g(&picture_);
        g.setRenderHint(QPainter::Antialiasing, true);
        for (int p = 0; p < kChartProfiles; ++p) {
            Trace& t = traces_[size_t(p)];
            t.broken = true;
            if (t.plot == 0) continue;
            g.setClipRect(Clip(t));
            PaintPoints(g, t, m, p, 0);
        }
        stale_ = false;
        ++wholePaints_;
    }

    Chart& chart_;
    QWidget* host_;
    Canvas* canvas_;
    std::unique_ptr<HostWatcher> watcher_;
    std::vector<Axis> axes_;
    std::array<int, kChartScales> scaleAxis_{};
    std::array<Axis, kChartPlots> time_;
    std::array<Plot, kChartPlots> plots_;
    std::array<Trace, kChartProfiles> traces_;
    QSize size_;  // the control's size laid out for
    int right_ = 0;  // the right margin laid out for
    QImage picture_;
    QImage background_;  // picture_ without the traces
    QColor backgroundFill_;
    bool backgroundStale_ = true;
    bool backgroundKept_ = false;  // background_ holds the axes of the picture
    qreal dpr_ = 1;
    bool stale_ = true;  // the picture waits to be painted whole
    int wholePaints_ = 0;
    QRect lastUpdate_;
    QRect cursorShown_;  // the cursor's lines as last painted
};

void Canvas::paintEvent(QPaintEvent* e) { renderer_.Paint(e); }
void Canvas::mousePressEvent(QMouseEvent* e) { renderer_.Mouse(e, 0); }
void Canvas::mouseMoveEvent(QMouseEvent* e) { renderer_.Mouse(e, 1); }
void Canvas::mouseReleaseEvent(QMouseEvent* e) { renderer_.Mouse(e, 2); }

}  // namespace

std::unique_ptr<ChartRenderer> MakeQtChartRenderer(Chart& chart, QWidget* host) {
    return std::make_unique<PaintedRenderer>(chart, host);
}

DrawnChart DrawnOf(const Chart& chart) {
    if (const auto* r = dynamic_cast<const PaintedRenderer*>(&chart.Renderer())) return r->Drawn();
    return {};
}

}  // namespace cadrix::forms::detail
