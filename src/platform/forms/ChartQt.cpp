// The chart drawn with Qt Charts: one chart view per plot, stacked in the
// control; a profile is one line series per unbroken run of points (Qt Charts
// draws no gap itself); only the points from one time span before the time
// axis on are kept in the series, the model keeps the rest.
#include "platform/forms/Chart.h"
#include "platform/forms/Keys.h"
#include "platform/forms/internal/ChartQt.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetrics>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace cadrix::forms::detail {

namespace {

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

// "#0.00" -> "%.2f".
QString LabelFormat(const QString& pattern) { return QStringLiteral("%.%1f").arg(Decimals(pattern)); }

// Ticks from `anchor` every `step`, set only when they change (a change lays the chart out).
void SetTicks(QValueAxis* a, double anchor, double step) {
    if (a->tickType() != QValueAxis::TicksDynamic) a->setTickType(QValueAxis::TicksDynamic);
    if (a->tickAnchor() != anchor) a->setTickAnchor(anchor);
    if (a->tickInterval() != step) a->setTickInterval(step);
}

// Lines one pixel wide drawn with the zero-width pen: the same pixels (both
// take the raster engine's one-pixel path), but the scene finds the bounds of
// a zero-width line without stroking its outline at every repaint.
QPen Thin(QPen p) {
    if (p.widthF() == 1 && !p.isCosmetic()) p.setWidthF(0);
    return p;
}

void ThinLines(QAbstractAxis* a) {
    a->setLinePen(Thin(a->linePen()));
    a->setGridLinePen(Thin(a->gridLinePen()));
    a->setMinorGridLinePen(Thin(a->minorGridLinePen()));
}

// A round step, 1, 2 or 5 times a power of ten, of at least `raw`.
double RoundStep(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double k : {1.0, 2.0, 5.0})
        if (k * p >= raw * (1 - 1e-9)) return k * p;
    return 10 * p;
}

// Ticks from lo to hi at a round step that the labels' decimals print apart
// and at most `most` of them; `widen` takes the range out to whole steps.
void RoundTicks(QValueAxis* a, double lo, double hi, int decimals, int most, bool widen) {
    const double step = std::max(RoundStep((hi - lo) / std::max(1, most - 1)), std::pow(10.0, -decimals));
    if (widen) {
        lo = std::floor(lo / step + 1e-9) * step;
        hi = std::ceil(hi / step - 1e-9) * step;
        if (hi <= lo) hi = lo + step;
        if (a->min() != lo || a->max() != hi) a->setRange(lo, hi);
    }
    SetTicks(a, std::ceil(lo / step - 1e-9) * step, step);
}

// A page's own tick spacing, in multiples when its labels would not fit.
void SpacedTicks(QValueAxis* a, double lo, double hi, double tick, int most) {
    const double n = (hi - lo) / tick;
    const double k = n + 1 > most ? std::ceil(n / std::max(1, most - 1)) : 1;
    SetTicks(a, lo, tick * k);
}

int16_t ButtonOfQt(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

class QtChartRenderer;

class PlotWatcher : public QObject {
public:
    PlotWatcher(QtChartRenderer* r, int plot) : renderer_(r), plot_(plot) {}
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QtChartRenderer* renderer_;
    int plot_;
};

class QtChartRenderer : public ChartRenderer {
public:
    QtChartRenderer(Chart& chart, QWidget* host) : chart_(chart), host_(host) {
        layout_ = new QVBoxLayout(host);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(0);
        for (int c = 0; c < kChartPlots; ++c) {
            View& v = views_[size_t(c)];
            v.chart = new QChart();
            v.chart->legend()->hide();
            v.chart->setMargins(QMargins(2, 2, 2, 2));
            v.chart->setBackgroundRoundness(0);
            v.time = new QValueAxis();
            v.chart->addAxis(v.time, Qt::AlignBottom);
            v.unit = new QValueAxis();
            v.unit->setRange(0, 1);
            v.unit->setVisible(false);
            v.chart->addAxis(v.unit, Qt::AlignTop);
            ThinLines(v.time);
            ThinLines(v.unit);
            v.view = new QChartView(v.chart, host);
            // A plot laid out anew fits its ticks and titles again.
            QObject::connect(v.chart, &QChart::plotAreaChanged, host, [this] { Resized(); });
            v.view->setRenderHint(QPainter::Antialiasing, true);
            v.view->setRubberBand(QChartView::NoRubberBand);
            v.view->setFocusPolicy(Qt::NoFocus);
            v.watcher = std::make_unique<PlotWatcher>(this, c + 1);
            v.view->viewport()->installEventFilter(v.watcher.get());
            v.view->viewport()->setMouseTracking(true);
            layout_->addWidget(v.view, 1);
            v.view->setVisible(c == 0);
        }
    }

    void Draw(const ChartModel& m, const ChartChange& c) override {
        if (c.Layout) {
            Rebuild(m);
        } else {
            for (int p = 0; p < kChartProfiles; ++p) {
                if (c.Replaced[size_t(p)]) Redraw(m, p);
                else if (c.Appended[size_t(p)] > 0) AppendLast(m, p, c.Appended[size_t(p)]);
            }
        }
        if (c.Layout || c.TimeRange) ApplyTimeRange(m);
        DropOld(m);
        AutoScales(m);
    }

    int32_t PlotLeft(int p) const override { return PlotArea(p).x(); }
    int32_t PlotTop(int p) const override { return PlotArea(p).y(); }

    void Pressed(int plot, QMouseEvent* e) {
        const QPoint in = views_[size_t(plot - 1)].view->viewport()->mapTo(host_, e->position().toPoint());
        chart_.PlotMouseDown(ButtonOfQt(e->button()), ShiftOf(e->modifiers()), static_cast<int16_t>(plot),
                             float(ToTwips(in.x())), float(ToTwips(in.y())));
    }

    // ---- Dragging on a plot ----
    int32_t PlotWidth(int p) const override { return PlotSize(p).width(); }
    int32_t PlotHeight(int p) const override { return PlotSize(p).height(); }

    void Moved(int plot, QMouseEvent* e) { Report(chart_.PlotMouseMove, plot, e, ButtonsOfQt(e->buttons())); }
    void Released(int plot, QMouseEvent* e) { Report(chart_.PlotMouseUp, plot, e, ButtonOfQt(e->button())); }

private:
    static int16_t ButtonsOfQt(Qt::MouseButtons b) {
        return static_cast<int16_t>((b & Qt::LeftButton ? vbLeftButton : 0) | (b & Qt::RightButton ? vbRightButton : 0) |
                                    (b & Qt::MiddleButton ? vbMiddleButton : 0));
    }
    void Report(Event<int16_t, int16_t, int16_t, float, float>& ev, int plot, QMouseEvent* e, int16_t button) {
        const QPoint in = views_[size_t(plot - 1)].view->viewport()->mapTo(host_, e->position().toPoint());
        ev(button, ShiftOf(e->modifiers()), static_cast<int16_t>(plot), float(ToTwips(in.x())), float(ToTwips(in.y())));
    }
    QSize PlotSize(int p) const {
        if (p < 1 || p > kChartPlots) return {};
        const View& v = views_[size_t(p - 1)];
        const QRectF r = v.chart->plotArea();
        const QPoint a = v.view->mapFromScene(v.chart->mapToScene(r.topLeft()));
        const QPoint b = v.view->mapFromScene(v.chart->mapToScene(r.bottomRight()));
        return {ToTwips(b.x() - a.x()), ToTwips(b.y() - a.y())};
    }

    struct View {
        QChartView* view = nullptr;
        QChart* chart = nullptr;
        QValueAxis* time = nullptr;
        QValueAxis* unit = nullptr;  // the hidden 0..1 axis
        std::unique_ptr<PlotWatcher> watcher;
    };
    struct Trace {
        std::vector<QXYSeries*> runs;
        bool broken = true;  // the next point starts a new run
        int plot = 0;            // 1..3, 0 not drawn
        QValueAxis* axis = nullptr;
        bool unit = false;       // on the hidden 0..1 axis
        QPen pen;
        bool markers = false;
        bool noLine = false;
        double markerSize = 4;
    };

    QPoint PlotArea(int p) const {
        if (p < 1 || p > kChartPlots) return {};
        const View& v = views_[size_t(p - 1)];
        const QPointF a = v.view->mapFromScene(v.chart->mapToScene(v.chart->plotArea().topLeft()));
        const QPoint in = v.view->mapTo(host_, a.toPoint());
        return {ToTwips(in.x()), ToTwips(in.y())};
    }

    void Rebuild(const ChartModel& m) {
        for (View& v : views_) {
            v.chart->removeAllSeries();
            for (QAbstractAxis* a : v.chart->axes(Qt::Vertical)) {
                v.chart->removeAxis(a);
                delete a;
            }
        }
        axes_.fill(nullptr);
        autoRange_.fill({0, 0});
        for (Trace& t : traces_) t = Trace{};

        int last = 0;
        for (int c = 1; c <= kChartPlots; ++c) {
            const bool shown = c <= m.Plots && m.Plot[size_t(c - 1)].Visible;
            views_[size_t(c - 1)].view->setVisible(shown);
            layout_->setStretch(c - 1, shown ? std::max(1, int(std::lround(m.Plot[size_t(c - 1)].HeightPercent * 10))) : 0);
            if (shown) last = c;
        }
        for (int c = 1; c <= kChartPlots; ++c) {
            QValueAxis* t = views_[size_t(c - 1)].time;
            t->setGridLineVisible(m.Time.Grid);
            t->setLabelsVisible(c <= m.Plots && m.Plot[size_t(c - 1)].Visible);
            t->setTitleText(c == last ? m.Time.Title : QString());
            t->setLabelFormat(QStringLiteral("%.0f"));
        }
        for (int s = 1; s <= kChartScales; ++s) {
            const ChartScale& sc = m.Scale[size_t(s - 1)];
            const int c = m.PlotOfScale(s);
            if (c < 1 || c > m.Plots || !sc.Visible) continue;
            auto* a = new QValueAxis();
            a->setTitleText(sc.Title.isEmpty() ? sc.VerticalTitle : sc.Title);
            if (titlePoints_ <= 0) titlePoints_ = a->titleFont().pointSizeF();
            a->setTitleBrush(ToQColor(sc.TitleColour));
            QFont ft = a->titleFont();
            ft.setBold(sc.TitleBold);
            a->setTitleFont(ft);
            a->setLabelsColor(ToQColor(sc.TickColour));
            QFont fl = a->labelsFont();
            fl.setBold(sc.TickBold);
            a->setLabelsFont(fl);
            a->setLabelFormat(LabelFormat(sc.Format));
            a->setGridLineVisible(sc.Grid);
            if (sc.Mode == 1 && sc.Maximum > sc.Minimum) a->setRange(sc.Minimum, sc.Maximum);
            views_[size_t(c - 1)].chart->addAxis(a, Qt::AlignLeft);
            ThinLines(a);
            axes_[size_t(s - 1)] = a;
            FitScale(m, s);
        }
        for (int p = 0; p < m.Profiles && p < kChartProfiles; ++p) {
            const ChartProfile& pr = m.Profile[size_t(p)];
            Trace& t = traces_[size_t(p)];
            if (!pr.Visible || pr.Scale < 1 || pr.Scale > kChartScales) continue;
            t.axis = axes_[size_t(pr.Scale - 1)];
            if (!t.axis) continue;
            t.plot = m.PlotOfScale(pr.Scale);
            t.unit = pr.XAxis == 2;
            t.pen = QPen(ToQColor(pr.Colour));
            t.pen.setWidth(std::clamp<int>(pr.LineWidth, 1, 3));
            t.pen.setStyle(StyleOf(pr.LineStyle));
            t.markers = pr.Markers;
            t.noLine = pr.NoLine;
            t.markerSize = 3.0 + 2.0 * std::max<int>(1, pr.MarkerSize);
            const auto& points = m.Points[size_t(p)];
            AppendLast(m, p, int32_t(points.size()));
        }
    }

    QXYSeries* NewRun(Trace& t) {
        // Markers only: a line series without its line paints its points
        // itself; a scatter series would keep one graphics item a point.
        QXYSeries* s = new QLineSeries();
        QPen pen = t.pen;
        if (t.noLine) pen.setStyle(Qt::NoPen);
        s->setPen(pen);
        if (t.noLine) s->setBrush(t.pen.color());
        if (t.markers || t.noLine) {
            s->setPointsVisible(true);
            // A line series' markers take the size as their radius, a
            // scatter's as their width: markers only keep their old size.
            s->setMarkerSize(t.noLine ? t.markerSize / 2 : t.markerSize);
        }
        QChart* g = views_[size_t(t.plot - 1)].chart;
        g->addSeries(s);
        s->attachAxis(t.unit ? views_[size_t(t.plot - 1)].unit : views_[size_t(t.plot - 1)].time);
        s->attachAxis(t.axis);
        t.runs.push_back(s);
        return s;
    }

    // The runs of points p would draw: broken at the no-value points, from one
    // span before the time axis on.
    std::vector<QList<QPointF>> Runs(const ChartModel& m, int p, bool& brokenAtEnd) const {
        const Trace& t = traces_[size_t(p)];
        const double from = m.Time.Minimum - (m.Time.Maximum - m.Time.Minimum);
        std::vector<QList<QPointF>> runs;
        bool broken = true;
        for (const ChartPoint& q : m.Points[size_t(p)]) {
            if (IsNoValue(q.Y) || !std::isfinite(q.Y)) {
                broken = true;
                continue;
            }
            if (!t.unit && q.X < from) continue;
            if (broken || runs.empty()) runs.emplace_back();
            runs.back().append(QPointF(q.X, q.Y));
            broken = false;
        }
        brokenAtEnd = broken;
        return runs;
    }

    // Profile p's series from all its points. The series it has are kept
    // and refilled (a series added or removed lays the whole chart out again,
    // axes and labels); a run that did not change is not touched.
    void Redraw(const ChartModel& m, int p) {
        Trace& t = traces_[size_t(p)];
        if (t.plot == 0 || !t.axis) return;
        bool brokenAtEnd = true;
        const std::vector<QList<QPointF>> runs = Runs(m, p, brokenAtEnd);
        while (t.runs.size() > runs.size()) {
            views_[size_t(t.plot - 1)].chart->removeSeries(t.runs.back());
            delete t.runs.back();
            t.runs.pop_back();
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            if (i < t.runs.size()) {
                QXYSeries* s = t.runs[i];
                if (s->points() != runs[i]) s->replace(runs[i]);
            } else {
                NewRun(t)->replace(runs[i]);
            }
        }
        t.broken = brokenAtEnd || t.runs.empty();
    }

    // The last n points of profile p go onto its series.
    void AppendLast(const ChartModel& m, int p, int32_t n) {
        Trace& t = traces_[size_t(p)];
        if (t.plot == 0 || !t.axis) return;
        const auto& points = m.Points[size_t(p)];
        const double from = m.Time.Minimum - (m.Time.Maximum - m.Time.Minimum);
        QList<QPointF> run;
        auto flush = [&] {
            if (run.isEmpty()) return;
            QXYSeries* s = t.broken || t.runs.empty() ? NewRun(t) : t.runs.back();
            // One replace: an append updates the series' item once per point.
            s->replace(s->points() + run);
            run.clear();
            t.broken = false;
        };
        const size_t da = points.size() - std::min<size_t>(points.size(), size_t(std::max<int32_t>(0, n)));
        for (size_t i = da; i < points.size(); ++i) {
            const ChartPoint& q = points[i];
            if (IsNoValue(q.Y) || !std::isfinite(q.Y)) {
                flush();
                t.broken = true;
                continue;
            }
            if (!t.unit && q.X < from) continue;
            run.append(QPointF(q.X, q.Y));
        }
        flush();
    }

    void ApplyTimeRange(const ChartModel& m) {
        for (View& v : views_) v.time->setRange(m.Time.Minimum, m.Time.Maximum);
        FitTime(m);
    }

    // ---- Ticks and titles that fit ----
    // The plot's length in pixels, along the axis.
    int Pixels(int c, bool vertical) const {
        const View& v = views_[size_t(c - 1)];
        const QRectF r = v.chart->plotArea();
        double n = vertical ? r.height() : r.width();
        if (n < 20) n = vertical ? v.view->height() - 40 : v.view->width() - 80;
        return std::max(20, int(n));
    }

    void FitScale(const ChartModel& m, int s) {
        QValueAxis* a = axes_[size_t(s - 1)];
        const int c = m.PlotOfScale(s);
        if (!a || c < 1) return;
        const ChartScale& sc = m.Scale[size_t(s - 1)];
        const int high = Pixels(c, true);
        const int most = std::max(2, high / (2 * QFontMetrics(a->labelsFont()).height()) + 1);
        if (sc.Mode == 1 && sc.Maximum > sc.Minimum) {
            if (sc.Tick > 0)
                SpacedTicks(a, sc.Minimum, sc.Maximum, sc.Tick, most);
            else
                RoundTicks(a, sc.Minimum, sc.Maximum, Decimals(sc.Format), most, false);
        } else {
            const auto [lo, hi] = autoRange_[size_t(s - 1)];
            RoundTicks(a, lo, hi, Decimals(sc.Format), most, true);
        }
        // The title whole along the axis: a smaller type where it is long.
        QFont f = a->titleFont();
        if (titlePoints_ > 0) f.setPointSizeF(titlePoints_);
        while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(a->titleText()) > high)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        if (f != a->titleFont()) a->setTitleFont(f);
    }

    void FitTime(const ChartModel& m) {
        const double lo = m.Time.Minimum, hi = m.Time.Maximum;
        for (int c = 1; c <= kChartPlots; ++c) {
            QValueAxis* t = views_[size_t(c - 1)].time;
            if (!(hi > lo)) continue;
            const QFontMetrics fm(t->labelsFont());
            const int label = std::max(fm.horizontalAdvance(QString::number(lo, 'f', 0)),
                                       fm.horizontalAdvance(QString::number(hi, 'f', 0))) + fm.averageCharWidth() * 3;
            const int most = std::max(2, Pixels(c, false) / std::max(1, label) + 1);
            if (m.Time.Tick > 0)
                SpacedTicks(t, lo, hi, m.Time.Tick, most);
            else
                RoundTicks(t, lo, hi, 0, most, false);
        }
    }

public:
    // The plots took a new size: the ticks and titles again.
    void Resized() {
        if (fitting_) return;
        fitting_ = true;
        const ChartModel& m = chart_.Model();
        for (int s = 1; s <= kChartScales; ++s) FitScale(m, s);
        FitTime(m);
        fitting_ = false;
    }

private:

    // Points more than a span before the time axis leave the series.
    void DropOld(const ChartModel& m) {
        const double from = m.Time.Minimum - (m.Time.Maximum - m.Time.Minimum);
        for (Trace& t : traces_) {
            if (t.unit) continue;
            while (!t.runs.empty()) {
                QXYSeries* s = t.runs.front();
                const int n = s->count();
                if (n > 0 && s->at(n - 1).x() >= from) {
                    int k = 0;
                    while (k < n - 1 && s->at(k + 1).x() < from) ++k;
                    if (k > 0) s->removePoints(0, k);
                    break;
                }
                views_[size_t(t.plot - 1)].chart->removeSeries(s);
                delete s;
                t.runs.erase(t.runs.begin());
                if (t.runs.empty()) t.broken = true;
            }
        }
        // No trace holds more points than its profile keeps (its capacity).
        for (size_t p = 0; p < traces_.size(); ++p) {
            Trace& t = traces_[p];
            qsizetype tenuti = 0;
            for (QXYSeries* r : t.runs) tenuti += r->count();
            qsizetype oltre = tenuti - qsizetype(m.Points[p].size());
            while (oltre > 0 && !t.runs.empty()) {
                QXYSeries* r = t.runs.front();
                if (r->count() > oltre) {
                    r->removePoints(0, int(oltre));
                    break;
                }
                oltre -= r->count();
                views_[size_t(t.plot - 1)].chart->removeSeries(r);
                delete r;
                t.runs.erase(t.runs.begin());
                if (t.runs.empty()) t.broken = true;
            }
        }
    }

    void AutoScales(const ChartModel& m) {
        for (int s = 1; s <= kChartScales; ++s) {
            QValueAxis* a = axes_[size_t(s - 1)];
            const ChartScale& sc = m.Scale[size_t(s - 1)];
            if (!a || (sc.Mode == 1 && sc.Maximum > sc.Minimum)) continue;
            double lo = 0, hi = 0;
            bool found = false;
            for (const Trace& t : traces_) {
                if (t.axis != a) continue;
                for (QXYSeries* l : t.runs) {
                    for (const QPointF& q : l->points()) {
                        if (!t.unit && (q.x() < m.Time.Minimum || q.x() > m.Time.Maximum)) continue;
                        lo = found ? std::min(lo, q.y()) : q.y();
                        hi = found ? std::max(hi, q.y()) : q.y();
                        found = true;
                    }
                }
            }
            if (!found) {
                lo = 0;
                hi = 1;
            } else if (hi - lo < 1e-9) {
                lo -= 1;
                hi += 1;
            }
            auto& last = autoRange_[size_t(s - 1)];
            if (last.first != lo || last.second != hi) {
                last = {lo, hi};
                FitScale(m, s);
            }
        }
    }

    Chart& chart_;
    QWidget* host_;
    QVBoxLayout* layout_;
    std::array<View, kChartPlots> views_;
    std::array<QValueAxis*, kChartScales> axes_{};
    std::array<std::pair<double, double>, kChartScales> autoRange_{};
    double titlePoints_ = 0;  // the axis titles' own size
    bool fitting_ = false;
    std::array<Trace, kChartProfiles> traces_;
};

bool PlotWatcher::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) renderer_->Pressed(plot_, static_cast<QMouseEvent*>(e));
    if (e->type() == QEvent::MouseMove) renderer_->Moved(plot_, static_cast<QMouseEvent*>(e));
    if (e->type() == QEvent::MouseButtonRelease) renderer_->Released(plot_, static_cast<QMouseEvent*>(e));
    return false;
}

}  // namespace

std::unique_ptr<ChartRenderer> MakeQtChartRenderer(Chart& chart, QWidget* host) {
    return std::make_unique<QtChartRenderer>(chart, host);
}

}  // namespace cadrix::forms::detail
