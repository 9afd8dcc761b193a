// What both plot classes are apart from their interfaces: the plot's state
// with its defaults, the layout of the plot rectangle, the ticks and curve
// points, and the drawing through GDI+ into a cached 32-bit ARGB bitmap,
// which a paint copies to the window and redraws first only when data,
// layout or size changed.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "CFtAxis.h"
#include "CFtTimeAxis.h"

namespace gaugebase {

class CFtPlot {
public:
    CFtPlot(const CFtPlot&) = delete;
    CFtPlot& operator=(const CFtPlot&) = delete;

    // Paints the plot into `bounds` of the target (the control's draw).
    void Draw(HDC dc, const RECT& bounds);
    // The last GDI+ failure met while drawing (Ok when none).
    Gdiplus::Status LastStatus() const { return m_last_status; }

protected:
    // `value_axis` is linear or wrapping; each plot starts GDI+ for itself.
    explicit CFtPlot(std::unique_ptr<CFtAxis> value_axis);
    virtual ~CFtPlot();

    // The curve through the points, clipped to the plot rectangle.
    virtual void DrawCurve(Gdiplus::Graphics& graphics, const Gdiplus::Pen& pen);

    // The axes' lengths that a control of this size will have.
    void AnnounceSize(LONG width, LONG height);

    CFtAxis& HorizontalAxis() { return m_time_horizontal ? static_cast<CFtAxis&>(m_time_axis) : *m_value_axis; }
    CFtAxis& VerticalAxis() { return m_time_horizontal ? *m_value_axis : static_cast<CFtAxis&>(m_time_axis); }
    void Note(Gdiplus::Status status)
    {
        if (status != Gdiplus::Ok)
            m_last_status = status;
    }

    DWORD m_background = 0xFFA9A9A9;
    DWORD m_border_colour = 0xFFFF0000;
    DWORD m_data_colour = 0xFFFFFF00;
    SHORT m_border_top = 5;
    SHORT m_border_bottom = 5;
    SHORT m_border_left = 5;
    SHORT m_border_right = 5;
    bool m_border_on = true;
    ULONG m_label_mask = 9;
    bool m_visible = true;  // kept for the host; the plot draws regardless
    bool m_time_horizontal = true;
    std::u16string m_title = u"FtCtrl";
    bool m_title_on = false;
    DWORD m_title_colour = 0xFFFFFF00;
    std::u16string m_title_font = u"Arial";
    SHORT m_title_font_size = 12;
    RECT m_bounds{};  // the last drawing rectangle
    PlotRect m_plot;  // set by the layout
    CFtTimeAxis m_time_axis;
    std::unique_ptr<CFtAxis> m_value_axis;
    // The caller's arrays, never copied or freed.
    ULONG m_count = 0;
    const double* m_times = nullptr;
    const double* m_values = nullptr;
    std::vector<Gdiplus::Point> m_points;
    bool m_data_dirty = true;
    bool m_layout_dirty = true;

private:
    struct Margins {
        int left = 0, bottom = 0, top = 0;
    };
    Margins LabelMargins() const;
    SHORT BorderSize(SHORT size) const { return m_border_on ? size : 0; }
    void Layout(int width, int height);
    void ComputePoints();
    void DrawPicture(Gdiplus::Graphics& graphics);
    void DrawAxis(Gdiplus::Graphics& graphics, CFtAxis& axis, bool horizontal, float strip_left, float strip_right);
    void DrawGridLine(Gdiplus::Graphics& graphics, const CFtTick& tick, bool horizontal, const Gdiplus::Font* font,
                      const Gdiplus::Brush& brush, const Gdiplus::Pen& pen, float strip_left, float strip_right);
    void DrawCaption(Gdiplus::Graphics& graphics, const CFtAxis& axis, bool horizontal, const Gdiplus::Font& font,
                     const Gdiplus::Brush& brush);
    void DrawTitle(Gdiplus::Graphics& graphics);
    Gdiplus::RectF PlotBox() const { return {m_plot.x, m_plot.y, m_plot.width, m_plot.height}; }

    const Gdiplus::Font* FontFor(const std::u16string& family, int size);

    struct CachedFont {
        std::u16string family;
        int size;
        std::unique_ptr<Gdiplus::Font> font;
    };
    std::vector<CachedFont> m_fonts;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    PlotRect m_points_plot;  // the plot rectangle the points and ticks were computed for
    ULONG_PTR m_gdiplus_token = 0;
    Gdiplus::Status m_last_status = Gdiplus::Ok;
};

}  // namespace gaugebase
