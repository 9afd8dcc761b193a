// One axis of a plot: its selection (the window drawn), its range (kept
// for the host), its scale in pixels per unit, its ticks with their dashed
// grid lines and labels, the zero line, and how it looks. CFtValueAxis is
// linear, CFtAngleAxis wraps at 360 degrees, CFtTimeAxis can label its
// ticks as clock times.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "LabelFormat.h"

namespace gaugebase {

// One grid line: where it is and what its label says.
struct CFtTick {
    bool visible = false;
    double value = 0;
    int pixel = 0;
    WCHAR label[34] = {};  // up to 33 characters and the terminator
};

// The plot rectangle the ticks are placed in.
struct PlotRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class CFtAxis {
public:
    virtual ~CFtAxis() = default;

    // The tick's label from its value.
    virtual void FormatLabel(CFtTick& tick) const;
    // How many ticks the selection holds at the tick step: 0 unless the
    // step is finite and above zero, the selection runs forward and the
    // count stays within the axis's length in pixels plus 2.
    virtual int TickCount();
    // Both pixel lengths become `pixels` (when above 0) and the scale
    // follows.
    virtual void SetPixelLength(int pixels);

    // The units the selection covers.
    virtual double Span() const { return selection_max - selection_min; }
    // A tick value brought back into the axis's own values (an angle of
    // 360 or more wraps).
    virtual double WrapTick(double value) const { return value; }
    // A value's distance from the selection's start, in axis units.
    virtual double Offset(double value) const { return value - selection_min; }

    // The pixel of a value: from the left for a horizontal axis, from the
    // bottom for a vertical one, truncated and bounded.
    int PixelOf(double value, const PlotRect& plot, bool horizontal) const;
    // The zero record and every tick record, for the plot rectangle.
    void ComputeTicks(const PlotRect& plot, bool horizontal);

    double selection_min = 0;
    double selection_max = 1;
    double range_min = 0;
    double range_max = 1;
    std::u16string caption;
    std::u16string unit;
    int announced_length = 0;  // what F_GetTimeSamples / F_GetValueSamples give
    int pixel_length = 0;      // what the scale was computed from
    double scale = 1;          // pixels per unit
    bool ticks_on = false;     // dashed grid lines and their labels
    double step = 0.5;
    std::vector<CFtTick> ticks;
    CFtTick zero;  // drawn as a solid line; its value is the axis zero
    DWORD colour = 0xFF008B8B;
    std::u16string font = u"Arial";
    int font_size = 10;
    LabelFormat format;
    bool label_on = false;  // the caption line and its margin

protected:
    // The tick count for a selection `span` units wide.
    int TickCountFor(double span) const;
    void SetScaleFor(double span, int pixels);
};

// A linear axis.
class CFtValueAxis : public CFtAxis {};

}  // namespace gaugebase
