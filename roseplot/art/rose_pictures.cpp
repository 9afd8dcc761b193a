// Draws the rose's pictures into the folder given: the card, the second
// ring and the turn indicator, each on the key colour that the control
// makes transparent.
//
//   rose_pictures <folder>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "helm/pictures/picture_files.h"
#include "rose_art.h"

using helm::pictures::Canvas;
using helm::pictures::set_rgb;

namespace {

constexpr uint32_t ink = 0x101418;
constexpr uint32_t white = 0xFFFFFF;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A point at `radius` from the centre, `degrees` clockwise from up.
void polar(double cx, double cy, double radius, double degrees, double* x, double* y)
{
    *x = cx + radius * std::sin(radians(degrees));
    *y = cy - radius * std::cos(radians(degrees));
}

void radial_line(cairo_t* cr, double c, double from, double to, double degrees, double width)
{
    double x0, y0, x1, y1;
    polar(c, c, from, degrees, &x0, &y0);
    polar(c, c, to, degrees, &x1, &y1);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// A pointer whose tip is at `tip` and whose base, `half_width` degrees
// either side, is at `base`.
void pointer(cairo_t* cr, double c, double tip, double base, double degrees, double half_width)
{
    double x, y;
    polar(c, c, tip, degrees, &x, &y);
    cairo_move_to(cr, x, y);
    polar(c, c, base, degrees - half_width, &x, &y);
    cairo_line_to(cr, x, y);
    polar(c, c, base, degrees + half_width, &x, &y);
    cairo_line_to(cr, x, y);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A label centred at `radius`, upright towards the outside.
void label(cairo_t* cr, double c, double radius, double degrees, const std::string& text, double size)
{
    cairo_save(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, radians(degrees));
    cairo_translate(cr, 0, -radius);
    cairo_move_to(cr, -(e.x_bearing + e.width / 2), -(e.y_bearing + e.height / 2));
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

void disc(cairo_t* cr, double c, double radius)
{
    cairo_new_path(cr);
    cairo_arc(cr, c, c, radius, 0, 2 * std::numbers::pi);
}

bool draw_card(const std::string& path)
{
    Canvas canvas(roseplot_art::card_size, roseplot_art::card_size);
    cairo_t* cr = canvas.cr();
    const double c = roseplot_art::card_size / 2.0;
    // The band of graduation and numbers; inside it the white the control
    // lays under the card shows through the key.
    set_rgb(cr, white);
    disc(cr, c, c - 0.5);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, c, c, 100, 2 * std::numbers::pi, 0);
    cairo_fill(cr);
    set_rgb(cr, ink);
    cairo_set_line_width(cr, 2);
    disc(cr, c, c - 1.5);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    disc(cr, c, 100.5);
    cairo_stroke(cr);
    for (int degree = 0; degree < 360; ++degree) {
        if (degree == 0)
            continue;  // the north pointer stands there
        const bool ten = degree % 10 == 0, five = degree % 5 == 0;
        radial_line(cr, c, ten ? 126 : five ? 132 : 137, 143.5, degree, ten ? 2.2 : five ? 1.4 : 0.9);
    }
    static const char* const cardinal[] = {"N", "E", "S", "W"};
    for (int degree = 10; degree < 360; degree += 10) {
        if (degree % 90 == 0)
            label(cr, c, 112, degree, cardinal[degree / 90], 20);
        else
            label(cr, c, 114, degree, std::to_string(degree / 10), 13);
    }
    set_rgb(cr, roseplot_art::card_north);
    pointer(cr, c, 124, 143.5, 0, 5);
    label(cr, c, 110, 0, "N", 20);
    return helm::pictures::write_keyed_bmp(canvas, roseplot_art::key, path);
}

bool draw_ring(const std::string& path)
{
    Canvas canvas(roseplot_art::ring_size, roseplot_art::ring_size);
    cairo_t* cr = canvas.cr();
    const double c = roseplot_art::ring_size / 2.0;
    const double inner = roseplot_art::ring_inner_radius;
    set_rgb(cr, 0xD6E2F0);
    disc(cr, c, c - 0.5);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, c, c, inner, 2 * std::numbers::pi, 0);
    cairo_fill(cr);
    set_rgb(cr, ink);
    cairo_set_line_width(cr, 1.5);
    disc(cr, c, c - 1.25);
    cairo_stroke(cr);
    disc(cr, c, inner + 0.75);
    cairo_stroke(cr);
    // A tick every tenth of a degree of heading, 3.6 degrees of the ring.
    for (int tenth = 1; tenth < 100; ++tenth) {
        const bool unit = tenth % 10 == 0, half = tenth % 5 == 0;
        radial_line(cr, c, unit ? 80 : half ? 85 : 89, c - 2, tenth * 3.6, unit ? 2.2 : half ? 1.4 : 0.9);
    }
    for (int digit = 1; digit < 10; ++digit)
        label(cr, c, 68, digit * 36.0, std::to_string(digit), 15);
    set_rgb(cr, roseplot_art::ring_zero);
    pointer(cr, c, 79, c - 2, 0, 6);
    label(cr, c, 68, 0, "0", 15);
    return helm::pictures::write_keyed_bmp(canvas, roseplot_art::key, path);
}

bool draw_turn(const std::string& path)
{
    Canvas canvas(roseplot_art::turn_size, roseplot_art::turn_size);
    cairo_t* cr = canvas.cr();
    const double c = roseplot_art::turn_size / 2.0;
    set_rgb(cr, roseplot_art::turn_arrow);
    // Ahead: a shaft from below the centre and a head near the top.
    cairo_rectangle(cr, c - 5, c - 16, 10, 40);
    cairo_fill(cr);
    cairo_move_to(cr, c, c - 44);
    cairo_line_to(cr, c - 17, c - 14);
    cairo_line_to(cr, c + 17, c - 14);
    cairo_close_path(cr);
    cairo_fill(cr);
    return helm::pictures::write_keyed_bmp(canvas, roseplot_art::key, path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = draw_card(folder + "/rose_card.bmp") && draw_ring(folder + "/rose_ring.bmp") &&
                    draw_turn(folder + "/rose_turn.bmp");
    if (!ok)
        std::fprintf(stderr, "%s: cannot write the pictures in %s\n", argv[0], folder.c_str());
    return ok ? 0 : 1;
}
