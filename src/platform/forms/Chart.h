// Chart: the XY chart of the live traces.
//
// - Up to ten profiles (traces, numbered 1..10), each drawn against the time
//   scale and one of ten Y scales (1..10) of its own.
// - One to three plots (1..3) stacked on the one time axis. Y scales belong to
//   the plots in order: plot 1 shows the first Scales of plot 1 scales, plot
//   2 the next ones, and so on; a profile is drawn on the plot of its scale.
// - Properties change the model. Redraw hands the model and the points
//   appended since the last redraw to the renderer: painted on the control's
//   widget on screen, or a recording fake that tests put in place
//   (SetChartRendererFactory).
// - A y value of kNoValue (1.79E+308, or above 1E+308) is no point: the trace
//   breaks there. A profile keeps at most its Capacity points (10000), the
//   oldest going first; a profile over time keeps no more than the points
//   from the last one before the time axis on.
// - Reading the parts (Profile, Scale, Plot, TimeScale) lays nothing out
//   again: Redraw compares them with what was last drawn.
// - PlotMouseDown reports a mouse button pressed on a plot: button, shift,
//   plot number and position (twips in the control).
// - The cursor is a vertical line across the plots at one time-axis value,
//   drawn over the traces: moving it repaints only the strips it leaves and
//   enters, never the picture.
#pragma once
#include "platform/forms/Control.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <span>

namespace cadrix::forms {

inline constexpr double kNoValue = 1.79E+308;
inline constexpr int kChartProfiles = 10;
inline constexpr int kChartScales = 10;
inline constexpr int kChartPlots = 3;
inline constexpr int32_t kProfileCapacity = 10000;

inline bool IsNoValue(double y) { return !(y < 1E+308); }

struct ChartPoint {
    double X = 0;
    double Y = kNoValue;
};

struct ChartProfile {
    int16_t Scale = 1;        // Y scale 1..10
    int32_t Colour = 0;       // line colour
    int16_t LineStyle = 1;    // 1 solid, 2 dashed, 3 dash-dot, 4 dotted
    int16_t LineWidth = 1;    // 1..3
    bool Markers = false;     // a marker at every point
    int16_t MarkerStyle = 1;  // 1 circle, 2 square
    int32_t MarkerBorder = 0;
    int32_t MarkerFill = 0;
    int16_t MarkerSize = 1;
    bool Visible = false;
    bool Shown = false;       // second show switch, set with Visible
    int16_t XAxis = 1;        // 1 the time scale, 2 the hidden 0..1 axis
    QString Label;
    bool NoLine = false;      // markers only, no line between the points
    bool operator==(const ChartProfile&) const = default;
};

struct ChartScale {
    QString Title;            // in the normal title position
    QString VerticalTitle;    // along the axis
    int32_t TitleColour = 0;
    bool TitleBold = false;
    int32_t TickColour = 0;
    bool TickBold = false;
    int16_t Mode = 0;         // 1 fixed from Minimum to Maximum, else automatic
    double Minimum = 0;
    double Maximum = 1;
    double Tick = 0;          // tick spacing; 0 automatic
    QString Format;           // "#0", "#0.0" ...
    int16_t Attribute = 0;
    bool Visible = false;
    bool Grid = false;        // horizontal grid lines
    bool Logarithmic = false; // values spread by their logarithm
    bool operator==(const ChartScale&) const = default;
};

struct ChartTimeScale {
    double Minimum = 0;
    double Maximum = 30;
    double Tick = 5;
    QString Title;
    int16_t Attribute = 0;
    bool Grid = false;        // vertical grid lines
    bool Logarithmic = false;
    bool operator==(const ChartTimeScale&) const = default;
};

struct ChartPlot {
    bool Visible = true;
    int16_t Scales = 0;          // Y scales it shows
    double HeightPercent = 100;  // share of the control's height
    bool operator==(const ChartPlot&) const = default;
};

struct ChartModel {
    int16_t Profiles = 1;  // profiles in use, 1..10
    int16_t Plots = 1;     // stacked plots, 1..3
    bool Stacked = false;
    bool Stream = false;   // data stream on
    double Span = 0;       // data stream span
    bool Option = false;   // the further chart option
    std::array<ChartProfile, kChartProfiles> Profile{};
    std::array<ChartScale, kChartScales> Scale{};
    ChartTimeScale Time;
    std::array<ChartPlot, kChartPlots> Plot{};
    std::array<std::deque<ChartPoint>, kChartProfiles> Points{};
    std::array<int32_t, kChartProfiles> Capacity = [] {
        std::array<int32_t, kChartProfiles> c{};
        c.fill(kProfileCapacity);
        return c;
    }();

    // The plot (1..3) whose scales hold scale s; 0 when none does.
    int PlotOfScale(int s) const;

    // Each profile on a plot area and Y scale of its own (else scales by plot).
    bool OwnPlotAreas = false;

    double Cursor = kNoValue;  // the cursor's time-axis value; kNoValue: none
};

// What changed since the last redraw.
struct ChartChange {
    bool Layout = false;  // anything but appended points and the time range
    bool TimeRange = false;
    std::array<int32_t, kChartProfiles> Appended{};  // points appended per profile
    std::array<bool, kChartProfiles> Replaced{};      // profiles whose points were replaced
    std::array<bool, kChartProfiles> Dropped{};       // profiles that lost their oldest points to their capacity
    bool Cursor = false;                              // the cursor moved
};

class Chart;

class ChartRenderer {
public:
    virtual ~ChartRenderer() = default;
    virtual void Draw(const ChartModel& model, const ChartChange& change) = 0;
    // Left and top of plot p's plot area, twips in the control.
    virtual int32_t PlotLeft(int p) const = 0;
    virtual int32_t PlotTop(int p) const = 0;

    // Width and height of plot p's plot area, twips.
    virtual int32_t PlotWidth(int) const { return 0; }
    virtual int32_t PlotHeight(int) const { return 0; }
};

// Makes the renderer of a new chart inside `host` (the control's widget).
using ChartRendererFactory = std::function<std::unique_ptr<ChartRenderer>(Chart& chart, QWidget* host)>;
// Tests: charts built from now on use this factory; nullptr gives the painted chart back.
void SetChartRendererFactory(ChartRendererFactory factory);

class Chart : public Control {
public:
    explicit Chart(Container& parent);
    ~Chart() override;

    const ChartModel& Model() const { return model_; }

    int16_t NumberOfProfiles() const { return model_.Profiles; }
    void SetNumberOfProfiles(int16_t n);
    int16_t NumberOfPlots() const { return model_.Plots; }
    void SetNumberOfPlots(int16_t n);
    void SetStacked(bool on);
    void SetStream(bool on, double span);
    void SetOption(bool on);

    // Mutable parts (1-based); what changed in them is found at the next Redraw.
    ChartProfile& Profile(int p);
    ChartScale& Scale(int s);
    ChartPlot& Plot(int c);
    ChartTimeScale& TimeScale();

    // The time axis range (read and set without a new layout).
    double TimeMinimum() const { return model_.Time.Minimum; }
    double TimeMaximum() const { return model_.Time.Maximum; }
    void SetTimeRange(double minimum, double maximum);

    // The cursor at time-axis value x (kNoValue: none).
    double Cursor() const { return model_.Cursor; }
    void SetCursor(double x);

    // Points.
    void Append(int p, std::span<const ChartPoint> points);
    void ClearAll();                 // every point of every profile
    void Clear(int p);               // every point of profile p
    void SetCapacity(int p, int32_t n);  // drops the oldest points beyond n
    int32_t Capacity(int p) const;
    void ReplacePoints(int p, std::span<const ChartPoint> points);
    const std::deque<ChartPoint>& Points(int p) const;

    // Hands the changes to the renderer.
    void Redraw();
    int32_t Redraws() const { return redraws_; }

    int32_t PlotLeft(int p) const;
    int32_t PlotTop(int p) const;

    ChartRenderer& Renderer() const { return *renderer_; }

    // Button, Shift, plot, X, Y.
    Event<int16_t, int16_t, int16_t, float, float> PlotMouseDown;

    // ---- Dragging on a plot ----
    // The mouse moved over a plot (button held or not) and a button released
    // on it: the arguments of PlotMouseDown.
    Event<int16_t, int16_t, int16_t, float, float> PlotMouseMove;
    Event<int16_t, int16_t, int16_t, float, float> PlotMouseUp;
    int32_t PlotWidth(int p) const;
    int32_t PlotHeight(int p) const;
    bool OwnPlotAreas() const { return model_.OwnPlotAreas; }
    void SetOwnPlotAreas(bool on);
    // The sample cursor: sample (1-based) and column (2p - 1 the X, 2p the Y
    // of profile p). Reading outside the samples gives the no-value; writing
    // past the last sample adds no-value samples up to it; the profile is
    // drawn anew at the next redraw (light or full).
    double SampleValue(int32_t sample, int column) const;
    void SetSampleValue(int32_t sample, int column, double value);
    // Redraws only the profiles written in place since the last redraw; the
    // layout changes wait for the next Redraw.
    void RedrawLight();
    int32_t LightRedraws() const { return lightRedraws_; }

private:
    static int Index(int n, int count);
    bool Trim(int i);  // true when the capacity dropped points

    // The parts of the model a new layout depends on, as last drawn.
    struct Aspetto {
        int16_t Profiles = 0, Plots = 0;
        bool Stacked = false, Stream = false, Option = false, OwnPlotAreas = false;
        double Span = 0;
        std::array<ChartProfile, kChartProfiles> Profile{};
        std::array<ChartScale, kChartScales> Scale{};
        ChartTimeScale Time;  // its range apart
        std::array<ChartPlot, kChartPlots> Plot{};
        bool operator==(const Aspetto&) const = default;
    };
    Aspetto aspetto() const;
    Aspetto disegnato_;
    double minimoDisegnato_ = 0, massimoDisegnato_ = 0;

    ChartModel model_;
    ChartChange change_;
    std::unique_ptr<ChartRenderer> renderer_;
    int32_t redraws_ = 0;
    int32_t lightRedraws_ = 0;
};

// A renderer that draws nothing and records every redraw.
class RecordingChartRenderer : public ChartRenderer {
public:
    struct Redraw {
        ChartChange Change;
        ChartModel Model;  // as it was drawn (points included)
    };
    void Draw(const ChartModel& model, const ChartChange& change) override;
    int32_t PlotLeft(int p) const override;
    int32_t PlotTop(int p) const override;

    void SetPlotArea(int p, int32_t left, int32_t top);
    const std::vector<Redraw>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    bool KeepModels = false;  // true: the log keeps the model of each redraw too

    // The plot area with its size.
    void SetPlotArea(int p, int32_t left, int32_t top, int32_t width, int32_t height);
    int32_t PlotWidth(int p) const override;
    int32_t PlotHeight(int p) const override;

private:
    std::vector<Redraw> log_;
    std::array<int32_t, kChartPlots> left_{};
    std::array<int32_t, kChartPlots> top_{};
    std::array<int32_t, kChartPlots> width_{};
    std::array<int32_t, kChartPlots> height_{};
};

// While alive, charts built draw on recording renderers.
struct RecordingCharts {
    RecordingCharts();
    ~RecordingCharts();
    RecordingCharts(const RecordingCharts&) = delete;
    RecordingCharts& operator=(const RecordingCharts&) = delete;
};

// The recording renderer of a chart; nullptr when it is painted on screen.
RecordingChartRenderer* RecordingOf(const Chart& chart);

}  // namespace cadrix::forms
