/*
 * Makes the wrapping plot. Its dispatch table is the shared member list with the threshold method
 * appended, and its value axis is the angle axis. Its curve is drawn as separate runs, split
 * wherever the trace jumps by the threshold or more.
 */
#include "CFtCtrlModulo.h"

#include <algorithm>
#include <cmath>

#include "CFtAngleAxis.h"
#include "pixel.h"
#include "plot_members.h"
#include "wrap_runs.h"

namespace gaugebase {

template <>
const helm::com::DispatchTable<IFtCtrlModulo>& plot_table<IFtCtrlModulo>()
{
    static const helm::com::DispatchTable<IFtCtrlModulo> table([] {
        auto members = plot_members<IFtCtrlModulo>();
        members.push_back(helm::com::method<IFtCtrlModulo, &IFtCtrlModulo::F_SetValueThresholdTrace, VT_R8>(
            dispid_ft_set_value_threshold_trace, "F_SetValueThresholdTrace"));
        return members;
    }());
    return table;
}

CFtCtrlModulo::CFtCtrlModulo() : FtPlotControl(DIID__IFtCtrlModuloEvents, std::make_unique<CFtAngleAxis>()) {}

HRESULT CFtCtrlModulo::F_SetValueThresholdTrace(double V_D_val)
{
    // NaN is mapped to 0 because std::clamp would pass it through unchanged.
    m_threshold = std::isnan(V_D_val) ? 0 : std::clamp(V_D_val, 0.0, 360.0);
    return S_OK;
}

void CFtCtrlModulo::DrawCurve(Gdiplus::Graphics& graphics, const Gdiplus::Pen& pen)
{
    // The selection's ends along the value direction: its start, and a span
    // further on (a full turn for equal ends, as the axis takes them).
    const CFtAxis& axis = *m_value_axis;
    const double span = axis.Span();
    if (!(span > 0) || !std::isfinite(span))
        return;
    // When time runs horizontally, value pixels count up from the plot's bottom; otherwise they
    // count right from its left edge.
    const bool value_along_y = m_time_horizontal;
    const double base = value_along_y ? double(m_plot.y) + m_plot.height : m_plot.x;
    const double direction = value_along_y ? -1 : 1;
    WrapEdges edges;
    edges.start = to_pixel(base);
    edges.end = to_pixel(base + direction * span * axis.scale);
    // The threshold in degrees becomes pixels by its share of the span. For example, 90 degrees of
    // a 360-degree span drawn over 200 pixels gives 50.
    const int threshold = to_pixel(m_threshold / span * std::abs(double(edges.end) - edges.start));

    graphics.SetClip(Gdiplus::RectF(m_plot.x, m_plot.y, m_plot.width, m_plot.height));
    for (const auto& run : wrap_runs(m_points, threshold, edges, value_along_y))
        Note(graphics.DrawLines(&pen, run.data(), INT(run.size())));
    graphics.ResetClip();
}

}  // namespace gaugebase
