// Draws Portserver's window icon into the folder given, at 16 and 32
// pixels: a serial connector (the nine pins of a DE-9 plug) under two
// arrows, what comes in and what goes out.
//
//   portserver_icon <folder>

#include <cstdio>
#include <string>

#include "helm/pictures/picture_files.h"

using helm::pictures::set_rgb;

namespace {

constexpr uint32_t shell = 0x2E4A7A;
constexpr uint32_t face = 0xDCE4F0;
constexpr uint32_t pin = 0xC89A1E;
constexpr uint32_t in_arrow = 0x1E9E3C;
constexpr uint32_t out_arrow = 0xC8501E;

// The drawing on a 32-unit square.
void draw(cairo_t* cr)
{
    // The plug's shell: a trapezoid, wider at the top, as the connector is.
    cairo_move_to(cr, 2, 14);
    cairo_line_to(cr, 30, 14);
    cairo_line_to(cr, 26, 29);
    cairo_line_to(cr, 6, 29);
    cairo_close_path(cr);
    set_rgb(cr, shell);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    set_rgb(cr, 0x142440);
    cairo_stroke(cr);
    cairo_move_to(cr, 5, 16.5);
    cairo_line_to(cr, 27, 16.5);
    cairo_line_to(cr, 24, 26.5);
    cairo_line_to(cr, 8, 26.5);
    cairo_close_path(cr);
    set_rgb(cr, face);
    cairo_fill(cr);
    // Five pins above, four below.
    set_rgb(cr, pin);
    for (int i = 0; i < 5; ++i)
        cairo_rectangle(cr, 7.5 + i * 3.9, 19, 2.4, 2.4);
    for (int i = 0; i < 4; ++i)
        cairo_rectangle(cr, 9.5 + i * 3.9, 23, 2.4, 2.4);
    cairo_fill(cr);
    // Data in (down, green) and out (up, orange).
    auto arrow = [cr](double x, double tip, double tail, uint32_t rgb) {
        const double head = tip < tail ? 4 : -4;
        cairo_move_to(cr, x - 1.5, tail);
        cairo_line_to(cr, x + 1.5, tail);
        cairo_line_to(cr, x + 1.5, tip + head);
        cairo_line_to(cr, x + 4.5, tip + head);
        cairo_line_to(cr, x, tip);
        cairo_line_to(cr, x - 4.5, tip + head);
        cairo_line_to(cr, x - 1.5, tip + head);
        cairo_close_path(cr);
        set_rgb(cr, rgb);
        cairo_fill(cr);
    };
    arrow(10, 12, 1, in_arrow);
    arrow(22, 1, 12, out_arrow);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/portserver.ico";
    if (!helm::pictures::write_icon(draw, path)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
        return 1;
    }
    return 0;
}
