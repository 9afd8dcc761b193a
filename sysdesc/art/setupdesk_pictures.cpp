// Draws Setupdesk's bitmaps and icons into the folder given: the tab images
// of the mobile and equipment pages, the row kinds of the geometry grid, and
// the valid and incomplete page icons. Bitmaps are 24-bit, images 16 pixels
// wide side by side, the mask colour 0xFF00FF where nothing is drawn; every
// pixel is chosen, with no smoothing.
//
//   setupdesk_pictures <folder>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "helm/pictures/picture_files.h"

using helm::pictures::Canvas;
using helm::pictures::put_pixel;

namespace {

constexpr uint32_t mask = 0xFF00FF;
constexpr uint32_t navy = 0x000080, sea = 0x286EBE, sand = 0xDCBE78, grey = 0x808080, dark = 0x303030;
constexpr uint32_t green = 0x00963C, red = 0xC81E1E, white = 0xFFFFFF, orange = 0xE68214;

// Rounds half to even, as the pictures were first drawn.
int round_even(double v) { return static_cast<int>(std::nearbyint(v)); }

void rect(Canvas& c, int x0, int y0, int x1, int y1, uint32_t colour)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            put_pixel(c, x, y, colour);
}

void disc(Canvas& c, double cx, double cy, double r, uint32_t colour)
{
    helm::pictures::fill_pixels(
        c, [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, colour);
}

void line(Canvas& c, int x0, int y0, int x1, int y1, uint32_t colour)
{
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int i = 0; i <= steps; ++i)
        put_pixel(c, round_even(x0 + static_cast<double>((x1 - x0) * i) / steps),
                  round_even(y0 + static_cast<double>((y1 - y0) * i) / steps), colour);
}

// One 16-pixel image drawn at `ox`.
using Painter = std::function<void(Canvas&, int ox)>;

void ship(Canvas& c, int ox)
{
    rect(c, ox + 2, 9, ox + 14, 12, navy);
    rect(c, ox + 4, 12, ox + 12, 13, navy);
    rect(c, ox + 6, 5, ox + 10, 9, grey);
    rect(c, ox + 7, 2, ox + 8, 5, dark);
}

void fish(Canvas& c, int ox)
{
    disc(c, ox + 7, 8, 4, orange);
    line(c, ox + 11, 8, ox + 15, 5, orange);
    line(c, ox + 11, 8, ox + 15, 11, orange);
    line(c, ox + 0, 2, ox + 5, 6, dark);
}

void antenna(Canvas& c, int ox)
{
    line(c, ox + 8, 14, ox + 8, 6, dark);
    disc(c, ox + 8, 5, 3, sea);
    rect(c, ox + 5, 14, ox + 12, 15, dark);
}

void gyro(Canvas& c, int ox)
{
    disc(c, ox + 8, 8, 6, dark);
    disc(c, ox + 8, 8, 4, sand);
    line(c, ox + 8, 3, ox + 8, 13, red);
    line(c, ox + 3, 8, ox + 13, 8, red);
}

void sliders(Canvas& c, int ox)
{
    for (auto [y, x] : {std::pair{4, 5}, std::pair{8, 10}, std::pair{12, 7}}) {
        line(c, ox + 2, y, ox + 13, y, dark);
        rect(c, ox + x - 1, y - 2, ox + x + 2, y + 3, sea);
    }
}

void winch(Canvas& c, int ox)
{
    disc(c, ox + 8, 8, 6, grey);
    disc(c, ox + 8, 8, 2, dark);
    line(c, ox + 8, 14, ox + 15, 15, dark);
}

void wave(Canvas& c, int ox)
{
    for (int x = 0; x < 14; ++x) {
        const int y = 8 + round_even(3 * std::sin(x / 2.2));
        rect(c, ox + 1 + x, y, ox + 2 + x, y + 2, sea);
    }
}

bool strip(const std::vector<Painter>& painters, const std::string& path)
{
    Canvas c(16 * static_cast<int>(painters.size()), 16);
    for (size_t i = 0; i < painters.size(); ++i)
        if (painters[i])
            painters[i](c, 16 * static_cast<int>(i));
    return helm::pictures::write_keyed_bmp(c, mask, path);
}

// A geometry grid row's picture: the 16-pixel image drawn 20 pixels square.
bool row_picture(const Painter& paint, const std::string& path)
{
    Canvas small(16, 16);
    paint(small, 0);
    Canvas c(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint32_t p = helm::pictures::argb_at(small, x * 16 / 20, y * 16 / 20);
            if (p >> 24)
                put_pixel(c, x, y, p);
        }
    return helm::pictures::write_keyed_bmp(c, mask, path);
}

// A page's icon: a green disc with a tick, or an orange one with "!".
void page_icon(Canvas& c, bool good)
{
    const int size = c.width();
    const double centre = size / 2.0;
    const double r = size / 2.0 - 1;
    helm::pictures::fill_pixels(
        c, [=](double x, double y) { return (x - centre) * (x - centre) + (y - centre) * (y - centre) <= r * r; },
        good ? green : orange);
    const double s = size / 16.0;
    if (good) {
        const int points[3][2] = {{4, 8}, {7, 11}, {12, 5}};
        for (int k = 0; k < 2; ++k) {
            const int x0 = points[k][0], y0 = points[k][1], x1 = points[k + 1][0], y1 = points[k + 1][1];
            for (int t = 0; t <= static_cast<int>(10 * s); ++t) {
                const int x = round_even((x0 + (x1 - x0) * t / (10 * s)) * s);
                const int y = round_even((y0 + (y1 - y0) * t / (10 * s)) * s);
                const int pen = std::max(1, static_cast<int>(s));
                for (int dx = 0; dx < pen; ++dx)
                    for (int dy = 0; dy < pen + 1; ++dy)
                        put_pixel(c, x + dx, y + dy, white);
            }
        }
    } else {
        rect(c, static_cast<int>(7 * s), static_cast<int>(4 * s), static_cast<int>(9 * s), static_cast<int>(10 * s),
             white);
        rect(c, static_cast<int>(7 * s), static_cast<int>(11 * s), static_cast<int>(9 * s), static_cast<int>(13 * s),
             white);
    }
}

bool page_icons(bool good, const std::string& path)
{
    Canvas small(16, 16), large(32, 32);
    page_icon(small, good);
    page_icon(large, good);
    return helm::pictures::write_ico({&small, &large}, path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    // Mobile tabs (bitmap 5017): image = the mobile's type (0 surface, 1
    // bottom, 2 neither), then the "General" tab's image 4.
    const Painter neither = [](Canvas& c, int ox) { rect(c, ox + 4, 7, ox + 12, 9, grey); };
    // Geometry grid rows: the image list holds 10011, 10010, 10015, 10014,
    // 10013 in that order, so a row's kind (its image index) shows: 0 other
    // equipment, 1 navigation, 2 attitude, 3 winch, 4 seismic source; kinds 5
    // and 6 (receiver, sonar) show none.
    const Painter other = [](Canvas& c, int ox) { disc(c, ox + 8, 8, 3, grey); };
    const bool ok = strip({ship, fish, neither, nullptr, sliders}, folder + "mobile_tabs.bmp") &&
                    // Equipment tabs (bitmap 5019): 1 the type's page, 2 the offsets page.
                    strip({antenna, gyro, sliders}, folder + "equipment_tabs.bmp") &&
                    row_picture(antenna, folder + "row_10010.bmp") && row_picture(other, folder + "row_10011.bmp") &&
                    row_picture(wave, folder + "row_10013.bmp") && row_picture(winch, folder + "row_10014.bmp") &&
                    row_picture(gyro, folder + "row_10015.bmp") && page_icons(true, folder + "page_valid.ico") &&
                    page_icons(false, folder + "page_incomplete.ico");
    if (!ok)
        std::fprintf(stderr, "%s: cannot write the pictures in %s\n", argv[0], argv[1]);
    return ok ? 0 : 1;
}
