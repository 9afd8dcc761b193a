#include "CFtPlot.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace gaugebase {

using namespace Gdiplus;

namespace {

bool same_rect(const PlotRect& a, const PlotRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// A font of the family and size in pixels; unusable (no text drawn) when
// the family is missing or the size is not positive. Each redraw asks for
// the same few fonts, which are kept rather than looked up and measured
// again every time.
const Font* CFtPlot::FontFor(const std::u16string& family, int size)
{
    for (const CachedFont& cached : m_fonts)
        if (cached.size == size && cached.family == family)
            return cached.font.get();
    constexpr size_t kept = 8;  // title, time and value fonts, with room for changes
    if (m_fonts.size() >= kept)
        m_fonts.erase(m_fonts.begin());
    m_fonts.push_back({family, size, std::make_unique<Font>(family.c_str(), REAL(size), FontStyleRegular, UnitPixel)});
    return m_fonts.back().font.get();
}

CFtPlot::CFtPlot(std::unique_ptr<CFtAxis> value_axis) : m_value_axis(std::move(value_axis))
{
    GdiplusStartupInput input;
    GdiplusStartup(&m_gdiplus_token, &input, nullptr);
}

CFtPlot::~CFtPlot()
{
    m_bitmap.reset();
    m_fonts.clear();
    GdiplusShutdown(m_gdiplus_token);
}

CFtPlot::Margins CFtPlot::LabelMargins() const
{
    Margins m;
    if (m_time_axis.label_on)
        (m_time_horizontal ? m.bottom : m.left) = m_time_axis.font_size + 2;
    if (m_value_axis->label_on)
        (m_time_horizontal ? m.left : m.bottom) = m_value_axis->font_size + 2;
    if (m_title_on)
        m.top = m_title_font_size + 1;
    return m;
}

void CFtPlot::AnnounceSize(LONG width, LONG height)
{
    const Margins m = LabelMargins();
    const long across = long(width) - BorderSize(m_border_left) - BorderSize(m_border_right) - m.left;
    const long down = long(height) - BorderSize(m_border_top) - BorderSize(m_border_bottom) - m.top - m.bottom;
    auto announce = [](CFtAxis& axis, long pixels) {
        if (pixels > 0)
            axis.announced_length = int(std::min<long>(pixels, 1 << 30));
    };
    announce(m_time_horizontal ? static_cast<CFtAxis&>(m_time_axis) : *m_value_axis, across);
    announce(m_time_horizontal ? *m_value_axis : static_cast<CFtAxis&>(m_time_axis), down);
}

void CFtPlot::Layout(int width, int height)
{
    const Margins m = LabelMargins();
    const int top = BorderSize(m_border_top), bottom = BorderSize(m_border_bottom);
    const int left = BorderSize(m_border_left), right = BorderSize(m_border_right);
    m_plot.x = float(left + m.left);
    m_plot.y = float(top + m.top);
    m_plot.width = float(width - (right + left + m.left));
    m_plot.height = float(height - (bottom + m.bottom + top + m.top));
    HorizontalAxis().SetPixelLength(int(m_plot.width));
    VerticalAxis().SetPixelLength(int(m_plot.height));
}

void CFtPlot::ComputePoints()
{
    m_points.clear();
    if (m_count == 0 || !m_times || !m_values)
        return;
    m_points.reserve(m_count);
    for (ULONG i = 0; i < m_count; ++i) {
        const double t = m_times[i], v = m_values[i];
        if (!std::isfinite(t) || !std::isfinite(v))
            continue;  // no place for it on the plot
        const int along_time = m_time_axis.PixelOf(t, m_plot, m_time_horizontal);
        const int along_value = m_value_axis->PixelOf(v, m_plot, !m_time_horizontal);
        m_points.push_back(m_time_horizontal ? Point(along_time, along_value) : Point(along_value, along_time));
    }
}

void CFtPlot::Draw(HDC dc, const RECT& bounds)
{
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    const bool resized =
        width != m_bounds.right - m_bounds.left || height != m_bounds.bottom - m_bounds.top;
    m_bounds = bounds;
    if (width <= 0 || height <= 0)
        return;

    if (!m_bitmap || resized || m_data_dirty || m_layout_dirty) {
        if (!m_bitmap || resized) {
            m_bitmap = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
            if (m_bitmap->GetLastStatus() != Ok) {
                Note(m_bitmap->GetLastStatus());
                m_bitmap.reset();
                return;
            }
        }
        Layout(width, height);
        // A plot rectangle that moved (a border or margin put since) counts
        // as a size change for ticks and points.
        const bool moved = resized || !same_rect(m_plot, m_points_plot);
        try {
            if (m_layout_dirty || moved) {
                m_time_axis.ComputeTicks(m_plot, m_time_horizontal);
                m_value_axis->ComputeTicks(m_plot, !m_time_horizontal);
                m_layout_dirty = false;
            }
            if (m_data_dirty || moved) {
                ComputePoints();
                m_data_dirty = false;
            }
        } catch (const std::bad_alloc&) {
            // That part of the frame is skipped.
            m_time_axis.ticks.clear();
            m_value_axis->ticks.clear();
            m_points.clear();
        }
        m_points_plot = m_plot;
        Graphics graphics(m_bitmap.get());
        DrawPicture(graphics);
    }

    Graphics target(dc);
    Note(target.DrawImage(m_bitmap.get(), INT(bounds.left), INT(bounds.top)));
}

void CFtPlot::DrawPicture(Graphics& graphics)
{
    SolidBrush background{Color(m_background)};
    Note(graphics.FillRectangle(&background, 0, 0, INT(m_bounds.right - m_bounds.left),
                                INT(m_bounds.bottom - m_bounds.top)));

    // The vertical axis's labels take a strip at the side(s) the mask names,
    // as wide as its widest label; its grid lines run between the strips.
    CFtAxis& vertical = VerticalAxis();
    float widest = 0;
    if (const Font* font = FontFor(vertical.font, vertical.font_size); font->IsAvailable()) {
        for (const CFtTick& tick : vertical.ticks) {
            if (!tick.visible)
                continue;
            RectF box;
            if (graphics.MeasureString(tick.label, -1, font, PointF(0, 0), &box) == Ok)
                widest = std::max(widest, box.Width);
        }
    }
    const float strip_left = m_plot.x + ((m_label_mask & 1) ? widest : 0);
    const float strip_right = m_plot.x + m_plot.width - ((m_label_mask & 2) ? widest : 0);
    DrawAxis(graphics, HorizontalAxis(), true, strip_left, strip_right);
    DrawAxis(graphics, vertical, false, strip_left, strip_right);

    Pen data{Color(m_data_colour), 1};
    DrawCurve(graphics, data);
    if (m_border_on) {
        Pen frame{Color(m_border_colour), 1};
        Note(graphics.DrawRectangle(&frame, m_plot.x, m_plot.y, m_plot.width, m_plot.height));
    }
    if (m_title_on)
        DrawTitle(graphics);
}

void CFtPlot::DrawAxis(Graphics& graphics, CFtAxis& axis, bool horizontal, float strip_left, float strip_right)
{
    Pen pen{Color(axis.colour), 1};
    SolidBrush brush{Color(axis.colour)};
    const Font* font = FontFor(axis.font, axis.font_size);
    const Font* labels = font->IsAvailable() ? font : nullptr;

    graphics.SetClip(PlotBox());
    DrawGridLine(graphics, axis.zero, horizontal, labels, brush, pen, strip_left, strip_right);
    if (axis.ticks_on) {
        pen.SetDashStyle(DashStyleDash);
        for (const CFtTick& tick : axis.ticks)
            if (tick.visible)
                DrawGridLine(graphics, tick, horizontal, labels, brush, pen, strip_left, strip_right);
    }
    graphics.ResetClip();
    if (axis.label_on && labels)
        DrawCaption(graphics, axis, horizontal, *labels, brush);
}

// A line of the horizontal axis runs down the plot at the tick's x, one of
// the vertical axis across it at its y. A label the mask asks for is drawn
// only when it fits wholly inside the plot, and its line only then.
void CFtPlot::DrawGridLine(Graphics& graphics, const CFtTick& tick, bool horizontal, const Font* font,
                           const Brush& brush, const Pen& pen, float strip_left, float strip_right)
{
    const RectF plot = PlotBox();
    // Measures the label at `origin` with the alignments; draws it and gives
    // its box when it lies wholly inside the plot.
    auto label = [&](PointF origin, StringAlignment align, StringAlignment line, RectF& box) {
        StringFormat format;
        format.SetAlignment(align);
        format.SetLineAlignment(line);
        if (graphics.MeasureString(tick.label, -1, font, origin, &format, &box) != Ok || !plot.Contains(box))
            return false;
        Note(graphics.DrawString(tick.label, -1, font, origin, &format, &brush));
        return true;
    };
    RectF box;
    if (horizontal) {
        const float x = float(tick.pixel);
        float y0 = m_plot.y, y1 = m_plot.y + m_plot.height;
        if (font && (m_label_mask & 4)) {
            if (!label(PointF(x, m_plot.y), StringAlignmentCenter, StringAlignmentNear, box))
                return;
            y0 = m_plot.y + box.Height;
        }
        if (font && (m_label_mask & 8)) {
            if (!label(PointF(x, m_plot.y + m_plot.height), StringAlignmentCenter, StringAlignmentFar, box))
                return;
            y1 -= box.Height;
        }
        Note(graphics.DrawLine(&pen, x, y0, x, y1));
    } else {
        const float y = float(tick.pixel);
        const float x0 = strip_left + 1, x1 = strip_right - 1;
        if (font && (m_label_mask & 1) && !label(PointF(x0, y), StringAlignmentFar, StringAlignmentCenter, box))
            return;
        if (font && (m_label_mask & 2) && !label(PointF(x1, y), StringAlignmentNear, StringAlignmentCenter, box))
            return;
        Note(graphics.DrawLine(&pen, x0, y, x1, y));
    }
}

// "caption unit" below the horizontal axis, or reading upwards left of the
// vertical one; the unit alone when that is longer than the axis.
void CFtPlot::DrawCaption(Graphics& graphics, const CFtAxis& axis, bool horizontal, const Font& font,
                          const Brush& brush)
{
    const std::u16string both = axis.caption + u" " + axis.unit;
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(horizontal ? StringAlignmentNear : StringAlignmentFar);
    graphics.SetClip(RectF(0, 0, REAL(m_bounds.right - m_bounds.left), REAL(m_bounds.bottom - m_bounds.top)));
    PointF origin(m_plot.x + m_plot.width / 2, m_plot.y + m_plot.height + 1);
    if (!horizontal) {
        graphics.TranslateTransform(m_plot.x - 1, m_plot.y + m_plot.height / 2);
        graphics.RotateTransform(-90);
        origin = PointF(0, 0);
    }
    const float room = horizontal ? m_plot.width : m_plot.height;
    RectF box;
    const bool fits = graphics.MeasureString(both.c_str(), -1, &font, origin, &format, &box) == Ok && box.Width <= room;
    const std::u16string& text = fits ? both : axis.unit;
    Note(graphics.DrawString(text.c_str(), -1, &font, origin, &format, &brush));
    graphics.ResetTransform();
    graphics.ResetClip();
}

void CFtPlot::DrawTitle(Graphics& graphics)
{
    const Font* font = FontFor(m_title_font, m_title_font_size);
    if (!font->IsAvailable())
        return;
    SolidBrush brush{Color(m_title_colour)};
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentFar);
    Note(graphics.DrawString(m_title.c_str(), -1, font, PointF(m_plot.x + m_plot.width / 2, m_plot.y - 1),
                             &format, &brush));
}

void CFtPlot::DrawCurve(Graphics& graphics, const Pen& pen)
{
    if (m_points.size() < 2)
        return;  // a polyline needs two points
    graphics.SetClip(PlotBox());
    Note(graphics.DrawLines(&pen, m_points.data(), INT(m_points.size())));
    graphics.ResetClip();
}

}  // namespace gaugebase
