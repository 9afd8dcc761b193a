/*
 * Compares a Surface's pixels with wanted colours, for tests. A rectangle is clipped to the
 * surface and walked row by row, top to bottom and left to right. Each pixel passes when all three
 * channels lie within a tolerance of the wanted colour. The gtest assertions report how many
 * pixels missed and which one was found first, and the counting and bounding helpers share the
 * same walk and the same comparison. load_png copies a PNG into a new Surface, and keep_png writes
 * a surface out only when HELM_TEST_PNG_DIR is set and not empty.
 */
#include "helm/gdi/pixel_checks.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

namespace helm::gdi::testing {
namespace {

// Clamps the area to the surface; the result may be empty or inverted, and then each() loops zero
// times. Example: {-5,2,100,10} on a 64x64 surface gives {0,2,64,10}.
RECT clipped(const Surface& surface, RECT area)
{
    return RECT{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, surface.width()),
                std::min<LONG>(area.bottom, surface.height())};
}

// Writes the channels as decimals, so RGB(255,0,0) prints as "RGB(255,0,0)"; the longest form,
// "RGB(255,255,255)", fits the 32 characters.
std::string hex(COLORREF colour)
{
    char text[32];
    std::snprintf(text, sizeof text, "RGB(%u,%u,%u)", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

// Rows are the outer loop, so the first pixel handed to fn is the topmost, then the leftmost.
template <class Fn>
void each(const Surface& surface, RECT area, Fn fn)
{
    RECT r = clipped(surface, area);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            fn(x, y, surface.colour(x, y));
}

}  // namespace

// Alpha plays no part. Example: a = RGB(250,10,0) and b = RGB(255,0,0) with tolerance 10 give
// differences 5, 10 and 0, so the result is true.
bool near_colour(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(int(GetRValue(a)) - GetRValue(b)) <= tolerance &&
           std::abs(int(GetGValue(a)) - GetGValue(b)) <= tolerance &&
           std::abs(int(GetBValue(a)) - GetBValue(b)) <= tolerance;
}

::testing::AssertionResult area_is(const Surface& surface, RECT area, COLORREF colour, int tolerance)
{
    int wrong = 0;
    std::string first;
    each(surface, area, [&](int x, int y, COLORREF c) {
        if (!near_colour(c, colour, tolerance)) {
            // The test is true only on the first mismatch, so `first` keeps the topmost-leftmost
            // bad pixel while `wrong` counts them all.
            if (wrong++ == 0)
                first = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + hex(c);
        }
    });
    // An area that clips to nothing passes, because no pixel in it can be wrong.
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels are not " << hex(colour) << ", first " << first;
}

::testing::AssertionResult pixel_is(const Surface& surface, int x, int y, COLORREF colour, int tolerance)
{
    // The pixel is read directly, without the clipping that the area checks apply.
    COLORREF c = surface.colour(x, y);
    if (near_colour(c, colour, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << hex(c) << ", not " << hex(colour);
}

std::vector<POINT> pixels_of(const Surface& surface, RECT area, COLORREF colour, int tolerance)
{
    // The points come in the walk's row order.
    std::vector<POINT> out;
    each(surface, area, [&](int x, int y, COLORREF c) {
        if (near_colour(c, colour, tolerance))
            out.push_back(POINT{x, y});
    });
    return out;
}

int count_of(const Surface& surface, RECT area, COLORREF colour, int tolerance)
{
    // Builds the whole list only to take its length.
    return static_cast<int>(pixels_of(surface, area, colour, tolerance).size());
}

int ink_count(const Surface& surface, RECT area, COLORREF background, int tolerance)
{
    int n = 0;
    // Counts every pixel farther than the tolerance from the background, which makes it the
    // complement of count_of for that colour.
    each(surface, area, [&](int, int, COLORREF c) { n += near_colour(c, background, tolerance) ? 0 : 1; });
    return n;
}

RECT ink_bounds(const Surface& surface, RECT area, COLORREF background, int tolerance)
{
    // Stays {0,0,0,0} when only background is found: an empty box rather than an error.
    RECT box{0, 0, 0, 0};
    bool any = false;
    each(surface, area, [&](int x, int y, COLORREF c) {
        if (near_colour(c, background, tolerance))
            return;
        // The first ink pixel seeds the box, so that the min calls below don't pull it towards the
        // origin.
        if (!any) {
            box = RECT{x, y, x + 1, y + 1};
            any = true;
        }
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        // Right and bottom are exclusive. Ink at x 3..7 gives left 3 and right 8.
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
    });
    return box;
}

RECT whole(const Surface& surface)
{
    return RECT{0, 0, surface.width(), surface.height()};
}

std::shared_ptr<Surface> load_png(const std::string& path)
{
    // On failure cairo returns a surface in an error status rather than null, so the status check
    // decides whether a Surface is made at all.
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    std::shared_ptr<Surface> picture;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
        picture = Surface::create(cairo_image_surface_get_width(image), cairo_image_surface_get_height(image));
    // When the PNG failed, picture stays empty and the caller gets an empty pointer.
    if (picture) {
        cairo_t* cr = cairo_create(picture->cairo());
        // SOURCE replaces the destination pixels, alpha included, instead of blending over them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        picture->mark_dirty();
    }
    // The image is destroyed in both cases, including when it is an error surface.
    cairo_surface_destroy(image);
    return picture;
}

void keep_png(const Surface& surface, const std::string& name)
{
    // Nothing is written when the variable is unset or empty; otherwise the file is
    // <dir>/<name>.png.
    const char* dir = std::getenv("HELM_TEST_PNG_DIR");
    if (dir && *dir)
        surface.save_png(std::string(dir) + "/" + name + ".png");
}

}  // namespace helm::gdi::testing
