#pragma once

#include <QtGlobal>
#include <optional>

namespace uac {

// A stretch of a chart's X axis, in its unit: sample numbers, or milliseconds since the epoch.
struct XRange
{
    double low = 0.0;
    double high = 1.0;

    double width() const { return high - low; }
    bool operator==(const XRange &) const = default;
};

// What a chart of a run puts on its X axis and which stretch of it shows. X is the sample
// number or the time of day. The chart follows the run, showing its newest points, until the
// operator zooms into a range; that range then stays put however the run goes on, and moves
// only when panned, never beyond the data. Plain values: a chart of the live run and a view of
// a past run use it alike.
class XAxisView
{
public:
    enum class Unit { Sample, TimeOfDay };

    // The narrowest range a zoom shows: two samples, or two seconds (the time axis is labelled
    // to the second).
    static constexpr double leastSamples = 2.0;
    static constexpr double leastMs = 2000.0;
    // What an arrow key moves a zoomed range by, as a share of its width.
    static constexpr double panStep = 0.25;

    explicit XAxisView(Unit unit = Unit::Sample)
        : m_unit(unit)
    { }

    Unit unit() const { return m_unit; }
    // Follows the run again when the unit changes: a range of samples says nothing about time.
    void setUnit(Unit unit);
    double leastWidth() const { return m_unit == Unit::Sample ? leastSamples : leastMs; }

    // Where a point lies on X.
    double xOf(qint64 sample, qint64 wallMs) const
    {
        return m_unit == Unit::Sample ? double(sample) : double(wallMs);
    }

    bool isZoomed() const { return m_zoom.has_value(); }
    // The range shown: the one zoomed into, else `live`, the newest points, as the run goes.
    XRange shown(const XRange &live) const { return m_zoom.value_or(live); }

    // Zooms into the range between `from` and `to` (the ends of a drag, in either order), cut
    // to `data`, the range the points take; a range narrower than leastWidth() is widened
    // about its middle, within the data where it is wide enough. False, and nothing changes,
    // when the range holds none of the data.
    bool zoomTo(double from, double to, const XRange &data);
    // Moves a zoomed range by `delta`, no further than the data's ends. False when not zoomed
    // or when it cannot move that way.
    bool panBy(double delta, const XRange &data);
    // Moves it by `steps` arrow-key steps (negative: back).
    bool panSteps(int steps, const XRange &data);
    // Back to following the run.
    void follow() { m_zoom.reset(); }

private:
    Unit m_unit;
    std::optional<XRange> m_zoom;
};

} // namespace uac
