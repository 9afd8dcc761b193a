// The GDI+ flat functions over Cairo. A graphics keeps one cairo_t on its
// target; before each call its matrix is set to the device offset times the
// world transform, with the half-pixel shift that puts GDI+'s pixel centres
// (whole coordinates) on Cairo's.
#include "helm/gdi/gdiplus.h"

#include <pango/pangocairo.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device_context.h"
#include "dib.h"
#include "font_face.h"
#include "helm/gdi/hooks.h"
#include "helm/gdi/text.h"

using namespace Gdiplus;
using helm::gdi::Surface;

// What may change an image's pixels: graphics drawing on it and SetPixel.
// Shared with those graphics, which may outlive the image.
struct ImageWrites {
    int graphics = 0;      // live graphics on the image
    unsigned changes = 0;  // graphics made on it and pixels set, so far
};

// An image with its key's pixels made transparent, kept while nothing has
// written to the image since (a picture drawn keyed at every paint).
struct KeyedPixels {
    // The key range and the change count that the kept pixels were made with.
    ARGB low = 0;
    ARGB high = 0;
    unsigned changes = 0;
    std::shared_ptr<Surface> pixels;
};

struct GpImage {
    GpImage(std::shared_ptr<Surface> p, PixelFormat f) : pixels(std::move(p)), format(f) {}

    std::shared_ptr<Surface> pixels;
    PixelFormat format = PixelFormat32bppARGB;
    // Held through a shared pointer, so graphics drawing on the image keep the counters alive
    // after GdipDisposeImage deletes the image.
    std::shared_ptr<ImageWrites> writes = std::make_shared<ImageWrites>();
    // Holds the most recent keyed copy; keyed_pixels decides whether it can be used again.
    KeyedPixels keyed;
};

struct GpPen {
    ARGB colour = 0xFF000000;
    REAL width = 1;
    DashStyle dash = DashStyleSolid;
};

struct GpBrush {
    ARGB colour = 0xFF000000;
};

struct GpFontFamily {
    std::string family;
};

struct GpFont {
    std::shared_ptr<helm::gdi::FontFace> face;
    REAL size = 0;
    double em_pixels = 0;
};

struct GpStringFormat {
    StringAlignment align = StringAlignmentNear;
    StringAlignment line_align = StringAlignmentNear;
    INT flags = 0;
};

struct GpImageAttributes {
    bool keyed = false;
    ARGB low = 0;
    ARGB high = 0;
};

struct GpCachedBitmap {
    std::shared_ptr<Surface> pixels;
};

struct GpGraphics {
    std::shared_ptr<Surface> target;
    cairo_t* cr = nullptr;
    double origin_x = 0;  // device offset on the target surface
    double origin_y = 0;
    cairo_region_t* base_clip = nullptr;  // in surface pixels; null for all
    cairo_matrix_t world;
    SmoothingMode smoothing = SmoothingModeDefault;
    TextRenderingHint text_hint = TextRenderingHintSystemDefault;
    // Clip rectangles in device space, each a quadrilateral (the world
    // transform at the time of SetClip applied).
    std::vector<std::array<double, 8>> clips;
    // The image drawn on, when it is one.
    std::shared_ptr<ImageWrites> image_writes;

    // Ending the graphics lowers the live count, which lets keyed_pixels keep its copy again. The
    // graphics owns both the cairo_t and the base clip.
    ~GpGraphics()
    {
        if (image_writes)
            --image_writes->graphics;
        if (cr)
            cairo_destroy(cr);
        if (base_clip)
            cairo_region_destroy(base_clip);
    }
};

namespace {

// Each GdiplusStartup gets the next count as its token, starting at 1; GdiplusShutdown ignores it.
std::atomic<ULONG_PTR> g_tokens{0};

bool smooth(const GpGraphics& g)
{
    // Every other mode, the default included, draws without antialiasing.
    return g.smoothing == SmoothingModeAntiAlias || g.smoothing == SmoothingModeHighQuality;
}

void set_argb(cairo_t* cr, ARGB colour)
{
    // An ARGB colour is straight, not premultiplied: its alpha byte becomes the source alpha, and
    // Cairo premultiplies it.
    cairo_set_source_rgba(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0,
                          (colour >> 24) / 255.0);
}

// Resets the cairo_t for one call: clip, matrix, smoothing. `shift` adds the
// half-pixel offset of vector shapes.
void prepare(GpGraphics& g, bool shift)
{
    cairo_t* cr = g.cr;
    // The matrix is reset before clipping because the base clip and the clip quadrilaterals are
    // already in surface pixels and must be applied unmoved. The origin and world transform are
    // added afterwards.
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    if (g.base_clip) {
        int count = cairo_region_num_rectangles(g.base_clip);
        for (int i = 0; i < count; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(g.base_clip, i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_clip(cr);
    }
    for (const auto& q : g.clips) {
        cairo_move_to(cr, q[0], q[1]);
        cairo_line_to(cr, q[2], q[3]);
        cairo_line_to(cr, q[4], q[5]);
        cairo_line_to(cr, q[6], q[7]);
        cairo_close_path(cr);
        cairo_clip(cr);
    }
    // Vector shapes are shifted by half a pixel. For example, a one-pixel line at y = 2 is centred
    // on device 2.5, so it covers exactly row 2 with antialiasing off.
    cairo_translate(cr, g.origin_x + (shift ? 0.5 : 0), g.origin_y + (shift ? 0.5 : 0));
    cairo_transform(cr, &g.world);
    cairo_set_antialias(cr, smooth(g) ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Even-odd is the default here; fill_polygon may replace it after prepare.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
}

GpStatus finish(GpGraphics& g)
{
    // Clears the path so that nothing leftover is drawn by the next call. Cairo errors stick to
    // the context, so once one happens, every later call on this graphics returns GenericError.
    cairo_new_path(g.cr);
    g.target->mark_dirty();
    return cairo_status(g.cr) == CAIRO_STATUS_SUCCESS ? Ok : GenericError;
}

GpStatus stroke(GpGraphics* g, GpPen* pen)
{
    cairo_t* cr = g->cr;
    set_argb(cr, pen->colour);
    // A width of zero or less strokes as width 1.
    double width = pen->width > 0 ? pen->width : 1.0;
    // A pen thinner than a pixel still draws one pixel wide, as in GDI+.
    double dx = 1, dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    // `scale` is the device length of one user unit. With a world scale of 0.5 and width 1, the
    // device width is 0.5, so the width becomes 2 user units, which is one device pixel.
    double scale = std::hypot(dx, dy);
    if (scale > 0 && width * scale < 1)
        width = 1 / scale;
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    static const double kDash[] = {3, 1};
    static const double kDot[] = {1, 1};
    static const double kDashDot[] = {3, 1, 1, 1};
    static const double kDashDotDot[] = {3, 1, 1, 1, 1, 1};
    const double* pattern = nullptr;
    int count = 0;
    switch (pen->dash) {
    case DashStyleDash: pattern = kDash, count = 2; break;
    case DashStyleDot: pattern = kDot, count = 2; break;
    case DashStyleDashDot: pattern = kDashDot, count = 4; break;
    case DashStyleDashDotDot: pattern = kDashDotDot, count = 6; break;
    default: break;
    }
    double runs[6];
    for (int i = 0; i < count; ++i)
        runs[i] = pattern[i] * width;  // dashes are counted in pen widths
    // For example, a dashed pen of width 2 gets runs {6, 2}. A count of 0 turns dashing off.
    cairo_set_dash(cr, runs, count, 0);
    cairo_stroke(cr);
    // The dash is cleared again because prepare does not reset it, and the next stroke would
    // otherwise inherit it.
    cairo_set_dash(cr, nullptr, 0, 0);
    return finish(*g);
}

GpStatus fill(GpGraphics* g, GpBrush* brush)
{
    set_argb(g->cr, brush->colour);
    cairo_fill(g->cr);
    return finish(*g);
}

void ellipse_path(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    // The radii are clamped to 1e-6 so that a zero width or height does not give Cairo a singular
    // scale, which would put the context into an error state.
    cairo_scale(cr, std::max(std::abs(w) / 2, 1e-6), std::max(std::abs(h) / 2, 1e-6));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
}

// GDI+ angles are angles of the ellipse itself (clockwise, degrees), not
// of the circle it is stretched from.
double parametric(double degrees, double rx, double ry)
{
    double a = degrees * M_PI / 180;
    // Converts the visible angle into the circle's angle. For example, with rx = 2, ry = 1 and 45
    // degrees, tan t = 2, so t is about 63.4 degrees.
    double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
    // Keep the turn the angle is in, so that sweeps keep their length.
    return t + 2 * M_PI * std::round((a - t) / (2 * M_PI));
}

void arc_path(cairo_t* cr, double x, double y, double w, double h, double start, double sweep, bool pie)
{
    double rx = std::max(w / 2, 1e-6);
    double ry = std::max(h / 2, 1e-6);
    double cx = x + w / 2;
    double cy = y + h / 2;
    // Sweeps beyond a full turn are cut to one turn in either direction.
    sweep = std::clamp(sweep, -360.0, 360.0);
    double t0 = parametric(start, rx, ry);
    double t1 = parametric(start + sweep, rx, ry);
    // A full sweep is made exactly one turn from the start.
    if (std::abs(sweep) >= 360)
        t1 = t0 + (sweep > 0 ? 2 * M_PI : -2 * M_PI);
    // A pie starts at the centre, and close_path later draws its second radius back to it.
    if (pie)
        cairo_move_to(cr, cx, cy);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // cairo_arc runs with increasing angle and cairo_arc_negative with decreasing angle, so the
    // end is moved by one turn when it lies on the wrong side of the start.
    if (sweep >= 0)
        cairo_arc(cr, 0, 0, 1, t0, t1 < t0 ? t1 + 2 * M_PI : t1);
    else
        cairo_arc_negative(cr, 0, 0, 1, t0, t1 > t0 ? t1 - 2 * M_PI : t1);
    cairo_restore(cr);
    if (pie)
        cairo_close_path(cr);
}

std::string utf8_of(const WCHAR* text, INT length)
{
    std::string out;
    if (!text)
        return out;
    // A negative length means the text ends at its first NUL.
    size_t n = length < 0 ? std::char_traits<char16_t>::length(text) : static_cast<size_t>(length);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one is combined: 0xD83D then 0xDE00 gives 0x1F600,
        // which is written as four bytes. A surrogate without its partner becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool family_installed(const std::string& family)
{
    // Compares against Pango's family names, ignoring case but needing the whole name to match.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(map, &families, &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        found = strcasecmp(pango_font_family_get_name(families[i]), family.c_str()) == 0;
    // Frees only the array; the family objects belong to the font map.
    g_free(families);
    return found;
}

// The box a string takes: its width plus GDI+'s padding of a sixth of an em
// at each end, and the font's line height.
struct TextBox {
    double x, y, width, height, padding;
};

TextBox place(const GpFont& font, const std::string& utf8, const GpRectF& layout, const GpStringFormat* format)
{
    // For example, a 12-pixel em gives 2 pixels of padding, so text 50 pixels wide takes a box 54
    // pixels wide. The height is one line; nothing wraps.
    double padding = font.em_pixels / 6;
    double width = font.face->width_utf8(utf8) + 2 * padding;
    double height = font.face->height();
    StringAlignment align = format ? format->align : StringAlignmentNear;
    StringAlignment line = format ? format->line_align : StringAlignmentNear;
    // An empty layout is a point, and alignment is relative to it: Center gives x = X - width / 2,
    // and Far gives X - width.
    bool point = layout.Width == 0 && layout.Height == 0;
    TextBox box{layout.X, layout.Y, width, height, padding};
    double span_w = point ? 0 : layout.Width;
    double span_h = point ? 0 : layout.Height;
    if (align == StringAlignmentCenter)
        box.x = layout.X + (span_w - width) / 2;
    else if (align == StringAlignmentFar)
        box.x = layout.X + span_w - width;
    if (line == StringAlignmentCenter)
        box.y = layout.Y + (span_h - height) / 2;
    else if (line == StringAlignmentFar)
        box.y = layout.Y + span_h - height;
    return box;
}

std::shared_ptr<Surface> copy_surface(const Surface& from)
{
    auto to = Surface::create(from.width(), from.height());
    if (!to)
        return nullptr;
    cairo_t* cr = cairo_create(to->cairo());
    cairo_set_source_surface(cr, from.cairo(), 0, 0);
    // SOURCE copies alpha as it is, instead of blending onto the blank destination.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return to;
}

// A copy of `from` in which the pixels whose every channel lies within the
// key's range are transparent. One pass: an opaque pixel is compared as it
// is stored, only a translucent one is unpremultiplied first.
std::shared_ptr<Surface> keyed_copy(const Surface& from, ARGB low, ARGB high)
{
    auto to = Surface::create(from.width(), from.height());
    if (!to)
        return nullptr;
    // Flushed before the rows are read directly, so pending Cairo drawing is included.
    cairo_surface_flush(from.cairo());
    auto in = [&](uint32_t c, int shift) {
        const uint32_t v = (c >> shift) & 0xFF;
        return v >= ((low >> shift) & 0xFF) && v <= ((high >> shift) & 0xFF);
    };
    for (int row = 0; row < from.height(); ++row) {
        const uint32_t* p = from.row(row);
        uint32_t* q = to->row(row);
        for (int col = 0; col < from.width(); ++col) {
            // An opaque pixel is the same premultiplied or straight, so only translucent pixels
            // are converted before the comparison.
            const uint32_t c = p[col] >= 0xFF000000u ? p[col] : helm::gdi::unpremultiply(p[col]);
            // Only the red, green and blue bytes are checked against the key, and the key's alpha
            // is ignored. Matching pixels become 0, which is transparent black.
            q[col] = in(c, 16) && in(c, 8) && in(c, 0) ? 0 : p[col];
        }
    }
    to->mark_dirty();
    return to;
}

// The image's pixels through a key, made again only when the key changed
// or something may have written to the image.
std::shared_ptr<Surface> keyed_pixels(GpImage& image, ARGB low, ARGB high)
{
    const ImageWrites& writes = *image.writes;
    KeyedPixels& kept = image.keyed;
    // The kept copy is reused only while no graphics is live on the image, no write has happened
    // since it was made, and the key is the same.
    if (kept.pixels && writes.graphics == 0 && kept.changes == writes.changes && kept.low == low && kept.high == high)
        return kept.pixels;
    auto pixels = keyed_copy(*image.pixels, low, high);
    // While a graphics is live, its drawing can change the image at any time, so no copy is kept.
    kept = writes.graphics == 0 ? KeyedPixels{low, high, writes.changes, pixels} : KeyedPixels{};
    return pixels;
}

GpStatus new_graphics(std::shared_ptr<Surface> target, double ox, double oy, cairo_region_t* clip, GpGraphics** out)
{
    // The graphics takes ownership of `clip` and destroys it in its destructor.
    auto* g = new GpGraphics;
    g->target = std::move(target);
    g->cr = cairo_create(g->target->cairo());
    g->origin_x = ox;
    g->origin_y = oy;
    g->base_clip = clip;
    cairo_matrix_init_identity(&g->world);
    *out = g;
    return Ok;
}

void combine(cairo_matrix_t& world, const cairo_matrix_t& t, MatrixOrder order)
{
    cairo_matrix_t result;
    // Prepend: the new transform acts first on a point.
    if (order == MatrixOrderPrepend)
        cairo_matrix_multiply(&result, &t, &world);
    else
        cairo_matrix_multiply(&result, &world, &t);
    world = result;
}

}  // namespace

GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*)
{
    if (!token || !input)
        return InvalidParameter;
    // Only version 1 is accepted.
    if (input->GdiplusVersion != 1)
        return UnsupportedGdiplusVersion;
    *token = ++g_tokens;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

GpStatus GdipCreateFromHDC(HDC handle, GpGraphics** graphics)
{
    auto dc = helm::gdi::find_dc(handle);
    if (!graphics)
        return InvalidParameter;
    *graphics = nullptr;
    if (!dc || !dc->target())
        return InvalidParameter;
    // The offset and visible region are copied now, so later changes to the DC's origins or clip
    // do not reach this graphics. Sharing the surface keeps it alive for as long as the graphics
    // lasts.
    return new_graphics(dc->target_shared(), dc->offset_x(), dc->offset_y(), dc->visible_region(), graphics);
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics)
{
    if (!image || !graphics)
        return InvalidParameter;
    const GpStatus status = new_graphics(image->pixels, 0, 0, nullptr, graphics);
    if (status == Ok) {
        (*graphics)->image_writes = image->writes;
        ++image->writes->graphics;
        ++image->writes->changes;
    }
    return status;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics)
{
    if (!graphics)
        return InvalidParameter;
    delete graphics;
    return Ok;
}

GpStatus GdipGraphicsClear(GpGraphics* g, ARGB colour)
{
    if (!g)
        return InvalidParameter;
    prepare(*g, false);
    set_argb(g->cr, colour);
    // SOURCE replaces the pixels, alpha included, within the clip, instead of blending the colour
    // over them.
    cairo_set_operator(g->cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(g->cr);
    return finish(*g);
}

GpStatus GdipSetSmoothingMode(GpGraphics* g, SmoothingMode mode)
{
    // Values outside Default to AntiAlias are refused. The mode only decides whether Cairo
    // antialiases shapes.
    if (!g || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)
        return InvalidParameter;
    g->smoothing = mode;
    return Ok;
}

GpStatus GdipGetSmoothingMode(GpGraphics* g, SmoothingMode* mode)
{
    if (!g || !mode)
        return InvalidParameter;
    *mode = g->smoothing;
    return Ok;
}

GpStatus GdipSetTextRenderingHint(GpGraphics* g, TextRenderingHint hint)
{
    if (!g || hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return InvalidParameter;
    g->text_hint = hint;
    return Ok;
}

GpStatus GdipGetTextRenderingHint(GpGraphics* g, TextRenderingHint* hint)
{
    if (!g || !hint)
        return InvalidParameter;
    *hint = g->text_hint;
    return Ok;
}

GpStatus GdipTranslateWorldTransform(GpGraphics* g, REAL dx, REAL dy, MatrixOrder order)
{
    if (!g)
        return InvalidParameter;
    cairo_matrix_t t;
    cairo_matrix_init_translate(&t, dx, dy);
    combine(g->world, t, order);
    return Ok;
}

GpStatus GdipRotateWorldTransform(GpGraphics* g, REAL angle, MatrixOrder order)
{
    if (!g)
        return InvalidParameter;
    cairo_matrix_t t;
    cairo_matrix_init_rotate(&t, angle * M_PI / 180);  // clockwise on screen, y being downwards
    combine(g->world, t, order);
    return Ok;
}

GpStatus GdipScaleWorldTransform(GpGraphics* g, REAL sx, REAL sy, MatrixOrder order)
{
    // Zero factors are refused because they would make the world matrix singular.
    if (!g || sx == 0 || sy == 0)
        return InvalidParameter;
    cairo_matrix_t t;
    cairo_matrix_init_scale(&t, sx, sy);
    combine(g->world, t, order);
    return Ok;
}

GpStatus GdipResetWorldTransform(GpGraphics* g)
{
    if (!g)
        return InvalidParameter;
    cairo_matrix_init_identity(&g->world);
    return Ok;
}

GpStatus GdipSetClipRect(GpGraphics* g, REAL x, REAL y, REAL width, REAL height, CombineMode mode)
{
    if (!g || (mode != CombineModeReplace && mode != CombineModeIntersect))
        return g ? NotImplemented : InvalidParameter;
    if (mode == CombineModeReplace)
        g->clips.clear();
    // The corners are fixed in device space now. For example, with a world translation of (5, 0)
    // and an origin of (10, 20), the rectangle (0, 0, 4, 4) becomes x 15 to 19 and y 20 to 24.
    // Later transform changes do not move it.
    std::array<double, 8> q{x, y, x + width, y, x + width, y + height, x, y + height};
    for (int i = 0; i < 4; ++i) {
        cairo_matrix_transform_point(&g->world, &q[2 * i], &q[2 * i + 1]);
        q[2 * i] += g->origin_x;
        q[2 * i + 1] += g->origin_y;
    }
    g->clips.push_back(q);
    return Ok;
}

GpStatus GdipSetClipRectI(GpGraphics* g, INT x, INT y, INT width, INT height, CombineMode mode)
{
    return GdipSetClipRect(g, REAL(x), REAL(y), REAL(width), REAL(height), mode);
}

GpStatus GdipResetClip(GpGraphics* g)
{
    if (!g)
        return InvalidParameter;
    // The base clip taken from the DC remains in effect.
    g->clips.clear();
    return Ok;
}

GpStatus GdipCreatePen1(ARGB colour, REAL width, Unit, GpPen** pen)
{
    if (!pen)
        return InvalidParameter;
    *pen = new GpPen{colour, width, DashStyleSolid};
    return Ok;
}

GpStatus GdipDeletePen(GpPen* pen)
{
    delete pen;
    // delete on null does nothing, so null is reported only through the status.
    return pen ? Ok : InvalidParameter;
}

GpStatus GdipSetPenDashStyle(GpPen* pen, DashStyle style)
{
    if (!pen || style < DashStyleSolid || style > DashStyleCustom)
        return InvalidParameter;
    // A custom dash is drawn solid, and that is what GdipGetPenDashStyle then reports.
    pen->dash = style == DashStyleCustom ? DashStyleSolid : style;
    return Ok;
}

GpStatus GdipGetPenDashStyle(GpPen* pen, DashStyle* style)
{
    if (!pen || !style)
        return InvalidParameter;
    *style = pen->dash;
    return Ok;
}

GpStatus GdipSetPenWidth(GpPen* pen, REAL width)
{
    if (!pen)
        return InvalidParameter;
    pen->width = width;
    return Ok;
}

GpStatus GdipSetPenColor(GpPen* pen, ARGB colour)
{
    if (!pen)
        return InvalidParameter;
    pen->colour = colour;
    return Ok;
}

GpStatus GdipCreateSolidFill(ARGB colour, GpSolidFill** brush)
{
    if (!brush)
        return InvalidParameter;
    *brush = new GpBrush{colour};
    return Ok;
}

GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB colour)
{
    if (!brush)
        return InvalidParameter;
    brush->colour = colour;
    return Ok;
}

GpStatus GdipDeleteBrush(GpBrush* brush)
{
    delete brush;
    return brush ? Ok : InvalidParameter;
}

// Overload resolution picks stroke for pens and fill for brushes, so each shape template serves
// both tools.
static GpStatus paint_with(GpGraphics* g, GpPen* pen)
{
    return stroke(g, pen);
}

static GpStatus paint_with(GpGraphics* g, GpBrush* brush)
{
    return fill(g, brush);
}

// Every shape is a path that a pen strokes or a brush fills: `outline`
// adds the path to the context once the arguments are checked.
template <class Tool, class Outline>
static GpStatus shape(GpGraphics* g, Tool* tool, bool valid, Outline&& outline)
{
    if (!g || !tool || !valid)
        return InvalidParameter;
    // Shapes are shifted by half a pixel, filled ones included.
    prepare(*g, true);
    outline(g->cr);
    return paint_with(g, tool);
}

template <class Tool>
static GpStatus rectangle(GpGraphics* g, Tool* tool, REAL x, REAL y, REAL width, REAL height)
{
    // With the half-pixel shift, filling (0, 0, 4, 4) covers 0.5 to 4.5. The pixel centres 0.5 to
    // 3.5 fall inside, so exactly four columns are filled; a stroke of width 1 at x = 0 covers
    // column 0.
    return shape(g, tool, true, [&](cairo_t* cr) { cairo_rectangle(cr, x, y, width, height); });
}

template <class Tool>
static GpStatus ellipse(GpGraphics* g, Tool* tool, REAL x, REAL y, REAL width, REAL height)
{
    return shape(g, tool, true, [&](cairo_t* cr) { ellipse_path(cr, x, y, width, height); });
}

template <class Tool>
static GpStatus arc(GpGraphics* g, Tool* tool, REAL x, REAL y, REAL width, REAL height, REAL start, REAL sweep,
                    bool pie)
{
    // Arcs and pies need a positive width and height; otherwise InvalidParameter is returned.
    return shape(g, tool, width > 0 && height > 0,
                 [&](cairo_t* cr) { arc_path(cr, x, y, width, height, start, sweep, pie); });
}

template <class P>
static void polygon_path(cairo_t* cr, const P* points, INT count, bool closed)
{
    for (INT i = 0; i < count; ++i)
        cairo_line_to(cr, points[i].X, points[i].Y);
    if (closed)
        cairo_close_path(cr);
}

// A polyline, or with `closed` a polygon, drawn with a pen.
template <class P>
static GpStatus lines(GpGraphics* g, GpPen* pen, const P* points, INT count, bool closed)
{
    // A polyline or polygon needs at least two points.
    return shape(g, pen, points && count >= 2, [&](cairo_t* cr) { polygon_path(cr, points, count, closed); });
}

GpStatus GdipDrawLine(GpGraphics* g, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    return shape(g, pen, true, [&](cairo_t* cr) {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
    });
}

GpStatus GdipDrawLineI(GpGraphics* g, GpPen* pen, INT x1, INT y1, INT x2, INT y2)
{
    return GdipDrawLine(g, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

GpStatus GdipDrawLines(GpGraphics* g, GpPen* pen, const GpPointF* points, INT count)
{
    return lines(g, pen, points, count, false);
}

GpStatus GdipDrawLinesI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count)
{
    return lines(g, pen, points, count, false);
}

GpStatus GdipDrawPolygon(GpGraphics* g, GpPen* pen, const GpPointF* points, INT count)
{
    return lines(g, pen, points, count, true);
}

GpStatus GdipDrawPolygonI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count)
{
    return lines(g, pen, points, count, true);
}

template <class P>
static GpStatus fill_polygon(GpGraphics* g, GpBrush* brush, const P* points, INT count, FillMode mode)
{
    return shape(g, brush, points && count >= 3, [&](cairo_t* cr) {
        polygon_path(cr, points, count, true);
        // The fill rule is set after prepare has set even-odd, so the rule chosen by the caller is
        // the one that applies.
        cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    });
}

GpStatus GdipFillPolygon(GpGraphics* g, GpBrush* brush, const GpPointF* points, INT count, FillMode mode)
{
    return fill_polygon(g, brush, points, count, mode);
}

GpStatus GdipFillPolygonI(GpGraphics* g, GpBrush* brush, const GpPoint* points, INT count, FillMode mode)
{
    return fill_polygon(g, brush, points, count, mode);
}

GpStatus GdipDrawRectangle(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL width, REAL height)
{
    return rectangle(g, pen, x, y, width, height);
}

GpStatus GdipDrawRectangleI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height)
{
    return GdipDrawRectangle(g, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipFillRectangle(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL width, REAL height)
{
    return rectangle(g, brush, x, y, width, height);
}

GpStatus GdipFillRectangleI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT width, INT height)
{
    return GdipFillRectangle(g, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipDrawEllipse(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL width, REAL height)
{
    return ellipse(g, pen, x, y, width, height);
}

GpStatus GdipDrawEllipseI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height)
{
    return GdipDrawEllipse(g, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipFillEllipse(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL width, REAL height)
{
    return ellipse(g, brush, x, y, width, height);
}

GpStatus GdipFillEllipseI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT width, INT height)
{
    return GdipFillEllipse(g, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipDrawArc(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL start, REAL sweep)
{
    return arc(g, pen, x, y, width, height, start, sweep, false);
}

GpStatus GdipDrawPie(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL start, REAL sweep)
{
    return arc(g, pen, x, y, width, height, start, sweep, true);
}

GpStatus GdipFillPie(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL width, REAL height, REAL start, REAL sweep)
{
    return arc(g, brush, x, y, width, height, start, sweep, true);
}

GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection*, GpFontFamily** family)
{
    if (!name || !family)
        return InvalidParameter;
    *family = nullptr;
    // The name is mapped through family_for_face before the installed check, and the family keeps
    // the mapped name.
    std::string mapped = helm::gdi::family_for_face(utf8_of(name, -1));
    if (!family_installed(mapped))
        return FontFamilyNotFound;
    *family = new GpFontFamily{mapped};
    return Ok;
}

GpStatus GdipDeleteFontFamily(GpFontFamily* family)
{
    delete family;
    return family ? Ok : InvalidParameter;
}

GpStatus GdipCreateFont(const GpFontFamily* family, REAL size, INT style, Unit unit, GpFont** font)
{
    if (!font)
        return InvalidParameter;
    *font = nullptr;
    // Writing !(size > 0) also refuses NaN.
    if (!family || !(size > 0) || size > 10000)
        return InvalidParameter;
    double pixels = size;
    switch (unit) {
    // For example, 12 points at 96 dpi is 16 pixels. Pixel, world and other units are taken as
    // pixels.
    case UnitPoint: pixels = size * 96.0 / 72.0; break;
    case UnitInch: pixels = size * 96.0; break;
    case UnitMillimeter: pixels = size * 96.0 / 25.4; break;
    case UnitDocument: pixels = size * 96.0 / 300.0; break;
    default: break;
    }
    LOGFONT lf{};
    // A negative lfHeight asks for the character (em) height rather than the cell height.
    lf.lfHeight = -static_cast<LONG>(std::lround(pixels));
    lf.lfWeight = (style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & FontStyleItalic) ? 1 : 0;
    lf.lfUnderline = (style & FontStyleUnderline) ? 1 : 0;
    lf.lfStrikeOut = (style & FontStyleStrikeout) ? 1 : 0;
    // lf was zero-initialised, so the copy is always terminated.
    std::strncpy(lf.lfFaceName, family->family.c_str(), LF_FACESIZE - 1);
    *font = new GpFont{helm::gdi::FontFace::create(lf, pixels), size, pixels};
    return Ok;
}

GpStatus GdipDeleteFont(GpFont* font)
{
    delete font;
    return font ? Ok : InvalidParameter;
}

GpStatus GdipGetFontSize(GpFont* font, REAL* size)
{
    if (!font || !size)
        return InvalidParameter;
    *size = font->size;
    return Ok;
}

GpStatus GdipCreateStringFormat(INT flags, WORD, GpStringFormat** format)
{
    if (!format)
        return InvalidParameter;
    *format = new GpStringFormat;
    (*format)->flags = flags;
    return Ok;
}

GpStatus GdipDeleteStringFormat(GpStringFormat* format)
{
    delete format;
    return format ? Ok : InvalidParameter;
}

GpStatus GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align)
{
    if (!format || align < StringAlignmentNear || align > StringAlignmentFar)
        return InvalidParameter;
    format->align = align;
    return Ok;
}

GpStatus GdipGetStringFormatAlign(GpStringFormat* format, StringAlignment* align)
{
    if (!format || !align)
        return InvalidParameter;
    *align = format->align;
    return Ok;
}

GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align)
{
    if (!format || align < StringAlignmentNear || align > StringAlignmentFar)
        return InvalidParameter;
    format->line_align = align;
    return Ok;
}

GpStatus GdipGetStringFormatLineAlign(GpStringFormat* format, StringAlignment* align)
{
    if (!format || !align)
        return InvalidParameter;
    *align = format->line_align;
    return Ok;
}

GpStatus GdipDrawString(GpGraphics* g, const WCHAR* text, INT length, const GpFont* font, const GpRectF* layout,
                        const GpStringFormat* format, const GpBrush* brush)
{
    if (!g || !text || !font || !layout || !brush)
        return InvalidParameter;
    std::string utf8 = utf8_of(text, length);
    TextBox box = place(*font, utf8, *layout, format);
    prepare(*g, false);
    // Text is clipped to a layout rectangle with positive size, given in world units; a point
    // layout is not clipped.
    if (layout->Width > 0 && layout->Height > 0) {
        cairo_rectangle(g->cr, layout->X, layout->Y, layout->Width, layout->Height);
        cairo_clip(g->cr);
    }
    set_argb(g->cr, brush->colour);
    // -1 leaves the choice to the face, 0 turns antialiasing off and 1 turns it on; the value is
    // passed to draw_utf8.
    int antialias = -1;
    switch (g->text_hint) {
    case TextRenderingHintSingleBitPerPixel:
    case TextRenderingHintSingleBitPerPixelGridFit: antialias = 0; break;
    case TextRenderingHintAntiAlias:
    case TextRenderingHintAntiAliasGridFit:
    case TextRenderingHintClearTypeGridFit: antialias = 1; break;
    default: break;
    }
    // Replaces the shape antialiasing set by prepare, so text ignores the smoothing mode.
    cairo_set_antialias(g->cr, CAIRO_ANTIALIAS_DEFAULT);
    // The text starts after the left padding at the top of its box; it is drawn without the
    // half-pixel shift.
    font->face->draw_utf8(g->cr, box.x + box.padding, box.y, utf8, antialias);
    return finish(*g);
}

GpStatus GdipMeasureString(GpGraphics* g, const WCHAR* text, INT length, const GpFont* font, const GpRectF* layout,
                           const GpStringFormat* format, GpRectF* bounds, INT* fitted, INT* lines_filled)
{
    if (!g || !text || !font || !layout || !bounds)
        return InvalidParameter;
    std::string utf8 = utf8_of(text, length);
    TextBox box = place(*font, utf8, *layout, format);
    *bounds = GpRectF(REAL(box.x), REAL(box.y), REAL(box.width), REAL(box.height));
    if (fitted)
        *fitted = length < 0 ? static_cast<INT>(std::char_traits<char16_t>::length(text)) : length;
    if (lines_filled)
        *lines_filled = 1;
    return Ok;
}

GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap)
{
    if (!bitmap)
        return InvalidParameter;
    *bitmap = nullptr;
    if (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB && format != PixelFormat32bppRGB &&
        format != PixelFormat24bppRGB)
        return InvalidParameter;
    auto pixels = Surface::create(width, height);
    // A non-positive size gives InvalidParameter, and a positive size that Surface::create still
    // refuses gives OutOfMemory.
    if (!pixels)
        return width > 0 && height > 0 ? OutOfMemory : InvalidParameter;
    int bytes = format == PixelFormat24bppRGB ? 3 : 4;
    if (scan0) {
        // A negative stride steps backwards through memory for bottom-up rows, so only its size is
        // checked against the row width.
        if (std::abs(stride) < width * bytes)
            return InvalidParameter;
        // The caller's rows are copied; later writes to them are not seen.
        for (int y = 0; y < height; ++y) {
            const BYTE* row = scan0 + static_cast<ptrdiff_t>(stride) * y;
            uint32_t* out = pixels->row(y);
            for (int x = 0; x < width; ++x) {
                uint32_t v = 0;
                if (bytes == 3)
                    v = 0xFF000000u | (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
                else
                    std::memcpy(&v, row + 4 * x, 4);
                if (format == PixelFormat32bppRGB)
                    v |= 0xFF000000u;
                else if (format == PixelFormat32bppARGB)
                    v = helm::gdi::premultiply(v);
                out[x] = v;
            }
        }
        pixels->mark_dirty();
    } else if (format == PixelFormat32bppRGB || format == PixelFormat24bppRGB) {
        // With no caller pixels, RGB formats start opaque black and alpha formats start
        // transparent.
        pixels->fill(0xFF000000u);
    }
    *bitmap = new GpImage{pixels, format};
    return Ok;
}

GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbitmap, HPALETTE, GpBitmap** bitmap)
{
    if (!bitmap)
        return InvalidParameter;
    *bitmap = nullptr;
    auto source = helm::gdi::bitmap_surface(hbitmap);
    if (!source)
        return InvalidParameter;
    // The bitmap's pixels are copied, so later GDI drawing on it does not show in the image.
    auto pixels = copy_surface(*source);
    if (!pixels)
        return OutOfMemory;
    // GDI bitmaps carry no alpha.
    cairo_surface_flush(pixels->cairo());
    for (int y = 0; y < pixels->height(); ++y)
        for (int x = 0; x < pixels->width(); ++x)
            pixels->row(y)[x] |= 0xFF000000u;
    pixels->mark_dirty();
    *bitmap = new GpImage{pixels, PixelFormat32bppRGB};
    return Ok;
}

GpStatus GdipCreateBitmapFromResource(HINSTANCE module, const WCHAR* name, GpBitmap** bitmap)
{
    if (!bitmap || !name)
        return InvalidParameter;
    *bitmap = nullptr;
    HBITMAP loaded = nullptr;
    // Values below 0x10000 are integer resource IDs, not string pointers.
    if (reinterpret_cast<uintptr_t>(name) < 0x10000) {
        loaded = helm::gdi::load_bitmap_resource(module, reinterpret_cast<LPCSTR>(name));
    } else {
        std::string narrow = utf8_of(name, -1);
        loaded = helm::gdi::load_bitmap_resource(module, narrow.c_str());
    }
    if (!loaded)
        return InvalidParameter;
    GpStatus status = GdipCreateBitmapFromHBITMAP(loaded, nullptr, bitmap);
    // The temporary HBITMAP is deleted once its pixels have been copied.
    DeleteObject(loaded);
    return status;
}

GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* out, ARGB background)
{
    if (!bitmap || !out)
        return InvalidParameter;
    HDC dc = CreateCompatibleDC(nullptr);
    *out = CreateCompatibleBitmap(dc, bitmap->pixels->width(), bitmap->pixels->height());
    DeleteDC(dc);
    auto pixels = helm::gdi::bitmap_surface(*out);
    if (!pixels)
        return OutOfMemory;
    cairo_t* cr = cairo_create(pixels->cairo());
    // The background is forced opaque, and the image is blended over it, so translucent pixels end
    // up mixed with the background colour.
    set_argb(cr, background | 0xFF000000u);
    cairo_paint(cr);
    cairo_set_source_surface(cr, bitmap->pixels->cairo(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Ok;
}

GpStatus GdipDisposeImage(GpImage* image)
{
    delete image;
    return image ? Ok : InvalidParameter;
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width)
{
    if (!image || !width)
        return InvalidParameter;
    *width = static_cast<UINT>(image->pixels->width());
    return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height)
{
    if (!image || !height)
        return InvalidParameter;
    *height = static_cast<UINT>(image->pixels->height());
    return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* colour)
{
    if (!bitmap || !colour || x < 0 || y < 0 || x >= bitmap->pixels->width() || y >= bitmap->pixels->height())
        return InvalidParameter;
    *colour = helm::gdi::unpremultiply(bitmap->pixels->pixel(x, y));
    return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB colour)
{
    if (!bitmap || x < 0 || y < 0 || x >= bitmap->pixels->width() || y >= bitmap->pixels->height())
        return InvalidParameter;
    bitmap->pixels->set_pixel(x, y, helm::gdi::premultiply(colour));
    // Counts as a write, so a kept keyed copy is made again on its next use.
    ++bitmap->writes->changes;
    return Ok;
}

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes)
{
    if (!attributes)
        return InvalidParameter;
    *attributes = new GpImageAttributes;
    return Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes)
{
    delete attributes;
    return attributes ? Ok : InvalidParameter;
}

GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* attributes, ColorAdjustType, BOOL enable, ARGB low,
                                         ARGB high)
{
    if (!attributes)
        return InvalidParameter;
    // The adjust type is ignored. Passing FALSE turns keying off but still stores the range.
    attributes->keyed = enable != FALSE;
    attributes->low = low;
    attributes->high = high;
    return Ok;
}

GpStatus GdipDrawImageRectRect(GpGraphics* g, GpImage* image, REAL x, REAL y, REAL width, REAL height, REAL sx,
                               REAL sy, REAL swidth, REAL sheight, Unit unit, const GpImageAttributes* attributes,
                               DrawImageAbort, void*)
{
    // Only pixel units are drawn. Zero source sizes are refused because they are divided by below.
    if (!g || !image || unit != UnitPixel || swidth == 0 || sheight == 0)
        return InvalidParameter;
    std::shared_ptr<Surface> source = image->pixels;
    if (attributes && attributes->keyed) {
        source = keyed_pixels(*image, attributes->low, attributes->high);
        if (!source)
            return OutOfMemory;
    }
    prepare(*g, false);
    cairo_t* cr = g->cr;
    // The destination rectangle is added before the transform, so it stays in the caller's space.
    // With destination (10, 10, 20, 20) and source (0, 0, 10, 10), the scale is 2, so source pixel
    // 3 covers destination 16 to 18.
    cairo_rectangle(cr, x, y, width, height);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / swidth, height / sheight);
    cairo_translate(cr, -sx, -sy);
    cairo_set_source_surface(cr, source->cairo(), 0, 0);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // `m` is the whole user-to-device matrix, origin and world included. Only a pure whole-pixel
    // translation copies pixels exactly with NEAREST; any other mapping is smoothed with BILINEAR.
    bool aligned = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::floor(m.x0) &&
                   m.y0 == std::floor(m.y0);
    cairo_pattern_set_filter(cairo_get_source(cr), aligned ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    const bool turned = m.xy != 0 || m.yx != 0;
    const bool whole = sx == 0 && sy == 0 && swidth == source->width() && sheight == source->height();
    // A whole image under rotation or shear is painted with no extension, so its edges are not
    // smeared; the path is dropped and only the clip limits it.
    if (turned && whole) {
        cairo_new_path(cr);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_NONE);
        cairo_paint(cr);
        return finish(*g);
    }
    // PAD repeats the edge pixels, so a scaled or partial source does not fade to transparent at
    // the rectangle's border.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_fill(cr);
    return finish(*g);
}

GpStatus GdipDrawImageRectRectI(GpGraphics* g, GpImage* image, INT x, INT y, INT width, INT height, INT sx, INT sy,
                                INT swidth, INT sheight, Unit unit, const GpImageAttributes* attributes,
                                DrawImageAbort callback, void* data)
{
    return GdipDrawImageRectRect(g, image, REAL(x), REAL(y), REAL(width), REAL(height), REAL(sx), REAL(sy),
                                 REAL(swidth), REAL(sheight), unit, attributes, callback, data);
}

GpStatus GdipDrawImageRect(GpGraphics* g, GpImage* image, REAL x, REAL y, REAL width, REAL height)
{
    if (!image)
        return InvalidParameter;
    return GdipDrawImageRectRect(g, image, x, y, width, height, 0, 0, REAL(image->pixels->width()),
                                 REAL(image->pixels->height()), UnitPixel, nullptr, nullptr, nullptr);
}

GpStatus GdipDrawImage(GpGraphics* g, GpImage* image, REAL x, REAL y)
{
    if (!image)
        return InvalidParameter;
    return GdipDrawImageRect(g, image, x, y, REAL(image->pixels->width()), REAL(image->pixels->height()));
}

GpStatus GdipDrawImageI(GpGraphics* g, GpImage* image, INT x, INT y)
{
    return GdipDrawImage(g, image, REAL(x), REAL(y));
}

GpStatus GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* g, GpCachedBitmap** cached)
{
    if (!bitmap || !g || !cached)
        return InvalidParameter;
    // A snapshot: later changes to the bitmap do not reach the cached copy. The graphics is only
    // checked for null.
    auto pixels = copy_surface(*bitmap->pixels);
    if (!pixels)
        return OutOfMemory;
    *cached = new GpCachedBitmap{pixels};
    return Ok;
}

GpStatus GdipDeleteCachedBitmap(GpCachedBitmap* cached)
{
    delete cached;
    return cached ? Ok : InvalidParameter;
}

GpStatus GdipDrawCachedBitmap(GpGraphics* g, GpCachedBitmap* cached, INT x, INT y)
{
    if (!g || !cached)
        return InvalidParameter;
    // A cached bitmap is drawn only through a translation, as on Windows.
    if (g->world.xx != 1 || g->world.yy != 1 || g->world.xy != 0 || g->world.yx != 0)
        return WrongState;
    prepare(*g, false);
    cairo_set_source_surface(g->cr, cached->pixels->cairo(), x, y);
    // Drawn unfiltered at whole-pixel offsets, without the half-pixel shift, through the current
    // clip and translation.
    cairo_pattern_set_filter(cairo_get_source(g->cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(g->cr, x, y, cached->pixels->width(), cached->pixels->height());
    cairo_fill(g->cr);
    return finish(*g);
}
