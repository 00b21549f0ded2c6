/*
 * Keeps a chart's points and settings in a model that a renderer draws. Setters and point edits
 * change the model at once and note in change_ what must be redrawn, but do not call the renderer;
 * Redraw and RedrawLight do. Redraw also compares the settings with those last drawn, which finds
 * edits made through the references that Profile, Scale, Plot and TimeScale return. The renderer
 * comes from a replaceable factory, read when a chart is built; the recording one logs each draw
 * instead of painting.
 */
#include "platform/forms/Chart.h"

#include "platform/forms/internal/ChartQt.h"

#include <QWidget>
#include <algorithm>

namespace cadrix::forms {

namespace {

// Built on first use, so the factory can be set even while other statics are being initialised.
ChartRendererFactory& TheFactory() {
    static ChartRendererFactory f;
    return f;
}

class ChartHost : public QWidget {
public:
    explicit ChartHost(QWidget* parent) : QWidget(parent) {}
};

}  // namespace

// Charts built afterwards use the factory; a null one brings back the Qt renderer.
void SetChartRendererFactory(ChartRendererFactory factory) { TheFactory() = std::move(factory); }

// Scales are numbered on through the plots. With 2 scales in plot 1 and 3 in plot 2, plot 2 holds
// scales 3 to 5, so scale 4 gives 2. A negative count takes no numbers, and a scale outside every
// plot gives 0.
int ChartModel::PlotOfScale(int s) const {
    int primo = 1;
    for (int c = 1; c <= kChartPlots; ++c) {
        const int n = std::max<int>(0, Plot[size_t(c - 1)].Scales);
        if (s >= primo && s < primo + n) return c;
        primo += n;
    }
    return 0;
}

Chart::Chart(Container& parent) : Control(parent, new ChartHost(parent.ClientWidget())) {
    SetTabStop(false);
    Widget()->setFocusPolicy(Qt::NoFocus);
    if (const ChartRendererFactory& f = TheFactory())
        renderer_ = f(*this, Widget());
    else
        renderer_ = detail::MakeQtChartRenderer(*this, Widget());
    // The first Redraw must lay out the whole chart.
    change_.Layout = true;
}

Chart::~Chart() = default;

// Turns a number from 1 into an array index, clamped: 0 gives the first element, count + 1 the
// last. The count must be at least 1.
int Chart::Index(int n, int count) { return std::clamp(n, 1, count) - 1; }

void Chart::SetNumberOfProfiles(int16_t n) {
    model_.Profiles = static_cast<int16_t>(std::clamp<int>(n, 1, kChartProfiles));
    change_.Layout = true;
}

void Chart::SetNumberOfPlots(int16_t n) {
    model_.Plots = static_cast<int16_t>(std::clamp<int>(n, 1, kChartPlots));
    change_.Layout = true;
}

void Chart::SetStacked(bool on) {
    model_.Stacked = on;
    change_.Layout = true;
}

void Chart::SetStream(bool on, double span) {
    model_.Stream = on;
    model_.Span = span;
    change_.Layout = true;
}

void Chart::SetOption(bool on) {
    model_.Option = on;
    change_.Layout = true;
}

ChartProfile& Chart::Profile(int p) {
    return model_.Profile[size_t(Index(p, kChartProfiles))];
}

ChartScale& Chart::Scale(int s) {
    return model_.Scale[size_t(Index(s, kChartScales))];
}

ChartPlot& Chart::Plot(int c) {
    return model_.Plot[size_t(Index(c, kChartPlots))];
}

ChartTimeScale& Chart::TimeScale() {
    return model_.Time;
}

void Chart::SetTimeRange(double minimum, double maximum) {
    model_.Time.Minimum = minimum;
    model_.Time.Maximum = maximum;
    change_.TimeRange = true;
}

void Chart::SetCursor(double x) {
    // Two no-value cursors count as equal, so hiding a hidden cursor flags no change.
    if (x == model_.Cursor || (IsNoValue(x) && IsNoValue(model_.Cursor))) return;
    model_.Cursor = x;
    change_.Cursor = true;
}

// Drops old points from the front, first down to the capacity, then by time. The result tells only
// whether the capacity dropped any. With Minimum 10 and X at 3, 7 and 12, only 3 goes: 7 stays to
// start the line into the window. A profile whose XAxis is 2 skips the time step.
bool Chart::Trim(int i) {
    auto& v = model_.Points[size_t(i)];
    const auto cap = static_cast<size_t>(std::max<int32_t>(0, model_.Capacity[size_t(i)]));
    const bool dropped = v.size() > cap;
    while (v.size() > cap) v.pop_front();
    // Over time: what the time axis has left behind goes, but the last point
    // before it (the line into the window).
    if (model_.Profile[size_t(i)].XAxis == 2) return dropped;
    const double da = model_.Time.Minimum;
    while (v.size() > 1 && v[1].X < da && v[0].X <= v[1].X) v.pop_front();
    return dropped;
}

// The appended count adds up over calls until the next Redraw takes it. A profile number out of
// range is ignored here, not clamped.
void Chart::Append(int p, std::span<const ChartPoint> points) {
    if (p < 1 || p > kChartProfiles) return;
    const int i = p - 1;
    auto& v = model_.Points[size_t(i)];
    v.insert(v.end(), points.begin(), points.end());
    change_.Appended[size_t(i)] += static_cast<int32_t>(points.size());
    const size_t prima = v.size();
    if (Trim(i)) change_.Dropped[size_t(i)] = true;
    // With 150 points appended to a profile of capacity 100, only 100 remain, so the count falls
    // from 150 to 100 and never exceeds the points held.
    if (v.size() < prima) {
        // Points dropped at the front: the renderer sees the appended ones only.
        change_.Appended[size_t(i)] = std::min<int32_t>(change_.Appended[size_t(i)], int32_t(v.size()));
    }
}

void Chart::ClearAll() {
    for (auto& v : model_.Points) v.clear();
    // These counts refer to points that are now gone.
    change_.Appended = {};
    change_.Layout = true;
}

void Chart::Clear(int p) {
    if (p < 1 || p > kChartProfiles) return;
    model_.Points[size_t(p - 1)].clear();
    change_.Appended[size_t(p - 1)] = 0;
    change_.Layout = true;
}

// The sizes are compared, rather than Trim's result used, because Trim may also drop points by
// time without reporting it.
void Chart::SetCapacity(int p, int32_t n) {
    if (p < 1 || p > kChartProfiles) return;
    model_.Capacity[size_t(p - 1)] = std::max<int32_t>(1, n);
    const size_t prima = model_.Points[size_t(p - 1)].size();
    Trim(p - 1);
    if (model_.Points[size_t(p - 1)].size() != prima) change_.Layout = true;
}

int32_t Chart::Capacity(int p) const { return model_.Capacity[size_t(Index(p, kChartProfiles))]; }

// A span longer than the capacity keeps its last points. Pending appends are void, since the whole
// trace is drawn again.
void Chart::ReplacePoints(int p, std::span<const ChartPoint> points) {
    if (p < 1 || p > kChartProfiles) return;
    auto& v = model_.Points[size_t(p - 1)];
    v.assign(points.begin(), points.end());
    Trim(p - 1);
    change_.Appended[size_t(p - 1)] = 0;
    // Only that trace is drawn anew.
    change_.Replaced[size_t(p - 1)] = true;
}

const std::deque<ChartPoint>& Chart::Points(int p) const { return model_.Points[size_t(Index(p, kChartProfiles))]; }

// The settings whose change needs a new layout; points and cursor are left out. The time limits
// are zeroed so that a moving time window alone does not force one.
Chart::Aspetto Chart::aspetto() const {
    Aspetto a;
    a.Profiles = model_.Profiles;
    a.Plots = model_.Plots;
    a.Stacked = model_.Stacked;
    a.Stream = model_.Stream;
    a.Option = model_.Option;
    a.OwnPlotAreas = model_.OwnPlotAreas;
    a.Span = model_.Span;
    a.Profile = model_.Profile;
    a.Scale = model_.Scale;
    a.Time = model_.Time;
    a.Time.Minimum = a.Time.Maximum = 0;
    a.Plot = model_.Plot;
    return a;
}

void Chart::Redraw() {
    ++redraws_;
    // The flags are taken and cleared before drawing, so a change noted during Draw waits for the
    // next Redraw.
    ChartChange c = change_;
    change_ = {};
    Aspetto ora = aspetto();
    if (!(ora == disegnato_)) {
        c.Layout = true;
        disegnato_ = std::move(ora);
    }
    // Finds limits edited directly through TimeScale, which sets no flag.
    if (model_.Time.Minimum != minimoDisegnato_ || model_.Time.Maximum != massimoDisegnato_) {
        c.TimeRange = true;
        minimoDisegnato_ = model_.Time.Minimum;
        massimoDisegnato_ = model_.Time.Maximum;
    }
    renderer_->Draw(model_, c);
}

int32_t Chart::PlotLeft(int p) const { return renderer_->PlotLeft(p); }
int32_t Chart::PlotTop(int p) const { return renderer_->PlotTop(p); }

int32_t Chart::PlotWidth(int p) const { return renderer_->PlotWidth(p); }
int32_t Chart::PlotHeight(int p) const { return renderer_->PlotHeight(p); }

void Chart::SetOwnPlotAreas(bool on) {
    model_.OwnPlotAreas = on;
    change_.Layout = true;
}

// Columns go in pairs, X then Y, for each profile: column 3 is the X of profile 2, column 4 its Y.
double Chart::SampleValue(int32_t sample, int column) const {
    if (column < 1 || column > 2 * kChartProfiles || sample < 1) return kNoValue;
    const auto& v = model_.Points[size_t((column - 1) / 2)];
    if (size_t(sample) > v.size()) return kNoValue;
    const ChartPoint& q = v[size_t(sample - 1)];
    return column % 2 == 1 ? q.X : q.Y;
}

void Chart::SetSampleValue(int32_t sample, int column, double value) {
    if (column < 1 || column > 2 * kChartProfiles || sample < 1) return;
    const int i = (column - 1) / 2;
    if (sample > model_.Capacity[size_t(i)]) return;
    auto& v = model_.Points[size_t(i)];
    // Writing past the end fills the gap with default points: with 3 points held, sample 6 also
    // creates 4 and 5.
    if (size_t(sample) > v.size()) v.resize(size_t(sample), ChartPoint{});
    ChartPoint& q = v[size_t(sample - 1)];
    (column % 2 == 1 ? q.X : q.Y) = value;
    change_.Appended[size_t(i)] = 0;
    change_.Replaced[size_t(i)] = true;
}

// Passes on only the replaced traces. Other pending flags stay in change_ for the next Redraw.
void Chart::RedrawLight() {
    ++lightRedraws_;
    ChartChange c;
    c.Replaced = change_.Replaced;
    change_.Replaced = {};
    renderer_->Draw(model_, c);
}

// ---- Recording renderer ------------------------------------------------------

void RecordingChartRenderer::Draw(const ChartModel& model, const ChartChange& change) {
    Redraw r;
    r.Change = change;
    // The model holds all the points, so it is copied only on request.
    if (KeepModels) r.Model = model;
    log_.push_back(std::move(r));
}

int32_t RecordingChartRenderer::PlotLeft(int p) const {
    return p >= 1 && p <= kChartPlots ? left_[size_t(p - 1)] : 0;
}

int32_t RecordingChartRenderer::PlotTop(int p) const {
    return p >= 1 && p <= kChartPlots ? top_[size_t(p - 1)] : 0;
}

void RecordingChartRenderer::SetPlotArea(int p, int32_t left, int32_t top) {
    if (p < 1 || p > kChartPlots) return;
    left_[size_t(p - 1)] = left;
    top_[size_t(p - 1)] = top;
}

void RecordingChartRenderer::SetPlotArea(int p, int32_t left, int32_t top, int32_t width, int32_t height) {
    if (p < 1 || p > kChartPlots) return;
    SetPlotArea(p, left, top);
    width_[size_t(p - 1)] = width;
    height_[size_t(p - 1)] = height;
}

int32_t RecordingChartRenderer::PlotWidth(int p) const {
    return p >= 1 && p <= kChartPlots ? width_[size_t(p - 1)] : 0;
}

int32_t RecordingChartRenderer::PlotHeight(int p) const {
    return p >= 1 && p <= kChartPlots ? height_[size_t(p - 1)] : 0;
}

RecordingCharts::RecordingCharts() {
    SetChartRendererFactory(
        [](Chart&, QWidget*) -> std::unique_ptr<ChartRenderer> { return std::make_unique<RecordingChartRenderer>(); });
}

// Charts built from here on get the Qt renderer.
RecordingCharts::~RecordingCharts() { SetChartRendererFactory(nullptr); }

// Null when the chart draws with another kind of renderer.
RecordingChartRenderer* RecordingOf(const Chart& chart) {
    return dynamic_cast<RecordingChartRenderer*>(&chart.Renderer());
}

}  // namespace cadrix::forms
