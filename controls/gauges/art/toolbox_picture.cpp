// Draws the gauges' toolbox bitmap (resource 103) into the folder given:
// 16 x 15 pixels, a framed plot with a trace and a time slider below it.
//
//   gauge_pictures <folder>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "helm/pictures/picture_files.h"

using helm::pictures::put_pixel;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    constexpr uint32_t grey = 0xA9A9A9, frame = 0xFF0000, trace = 0xFFFF00, slider = 0x000080, face = 0xC0C0C0;
    helm::pictures::Canvas c(16, 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            put_pixel(c, x, y, face);
    for (int y = 1; y < 11; ++y)
        for (int x = 1; x < 15; ++x)
            put_pixel(c, x, y, x == 1 || x == 14 || y == 1 || y == 10 ? frame : grey);
    // One period of a sine, rounded half to even as first drawn.
    for (int x = 2; x < 14; ++x)
        put_pixel(c, x, 5 + static_cast<int>(std::nearbyint(3 * std::sin((x - 2) / 11.0 * 2 * std::numbers::pi))),
                  trace);
    for (int x = 1; x < 15; ++x)
        put_pixel(c, x, 12, slider);
    for (int x : {4, 10}) {
        put_pixel(c, x, 11, slider);
        put_pixel(c, x, 13, slider);
    }
    const std::string path = std::string(argv[1]) + "/toolbox.bmp";
    if (!helm::pictures::write_bmp(c, face, path)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
        return 1;
    }
    return 0;
}
