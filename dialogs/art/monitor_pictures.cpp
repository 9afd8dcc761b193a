// Draws the pictures of the monitoring dialogs into the folder given: the
// compass rose's window icon, the five replay buttons' icons (each at 16
// and 32 pixels) and the two logo pictures.
//
//   monitor_pictures <folder>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

#include "helm/pictures/picture_files.h"

using helm::pictures::Canvas;
using helm::pictures::set_rgb;

namespace {

constexpr uint32_t ink = 0x1C2430;
constexpr uint32_t green = 0x1E9E3C;
constexpr uint32_t red = 0xC8281E;
constexpr uint32_t blue = 0x1E50C8;

// Puts the path first so that main's calls read alike, then hands the drawing function and the
// path to the library's write_icon in its own order.
bool write_icon(const std::string& path, void (*draw)(cairo_t*)) { return helm::pictures::write_icon(draw, path); }

void triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2)
{
    // The path is filled at once, so the colour must be set before each call and every call starts
    // a new shape.
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void compass_rose(cairo_t* cr)
{
    set_rgb(cr, 0xFFFFFF);
    cairo_arc(cr, 16, 16, 14.5, 0, 2 * std::numbers::pi);
    // fill_preserve keeps the circle's path, so the same circle is then outlined in ink over its
    // white fill.
    cairo_fill_preserve(cr);
    set_rgb(cr, ink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Four points, north in red.
    for (int quarter = 0; quarter < 4; ++quarter) {
        // Sine gives x and minus cosine gives y, so a = 0 points up the picture; for quarter 1, a
        // = pi/2 and the tip x(13, 0) is (29, 16), the east point. The tip lies at radius 13 and
        // the base corners at radius 3.5, 45 degrees either side.
        const double a = quarter * std::numbers::pi / 2;
        auto x = [&](double r, double da) { return 16 + r * std::sin(a + da); };
        auto y = [&](double r, double da) { return 16 - r * std::cos(a + da); };
        set_rgb(cr, quarter == 0 ? red : ink);
        triangle(cr, x(13, 0), y(13, 0), x(3.5, -std::numbers::pi / 4), y(3.5, -std::numbers::pi / 4),
                 x(3.5, std::numbers::pi / 4), y(3.5, std::numbers::pi / 4));
    }
}

void play(cairo_t* cr)
{
    set_rgb(cr, green);
    triangle(cr, 9, 5, 9, 27, 27, 16);
}

void pause(cairo_t* cr)
{
    set_rgb(cr, ink);
    cairo_rectangle(cr, 8, 6, 6, 20);
    cairo_rectangle(cr, 18, 6, 6, 20);
    cairo_fill(cr);
}

void fast_forward(cairo_t* cr)
{
    set_rgb(cr, green);
    // The first triangle's tip touches the second's base at x = 16, so the two marks join.
    triangle(cr, 3, 7, 3, 25, 16, 16);
    triangle(cr, 16, 7, 16, 25, 29, 16);
}

// Play-back on: a recording (a sheet of lines) with a play mark.
void playback_on(cairo_t* cr)
{
    set_rgb(cr, 0xFFFFFF);
    cairo_rectangle(cr, 4.5, 2.5, 18, 24);
    cairo_fill_preserve(cr);
    set_rgb(cr, ink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Lines at y = 8, 12, 16 and 20; they share one path and are stroked together at width 1.2
    // after the loop.
    for (double y = 8; y < 22; y += 4) {
        cairo_move_to(cr, 8, y);
        cairo_line_to(cr, 19, y);
    }
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    set_rgb(cr, green);
    // The play mark overlaps the sheet's lower right corner.
    triangle(cr, 16, 14, 16, 30, 30, 22);
}

// Play-back off: the recording's stop.
void playback_off(cairo_t* cr)
{
    set_rgb(cr, red);
    cairo_rectangle(cr, 7, 7, 18, 18);
    cairo_fill(cr);
}

void text(cairo_t* cr, double x, double baseline, double size, const char* what)
{
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, what);
}

// The program's logo: a small rose and its name.
bool logo_picture(const std::string& path)
{
    Canvas canvas(150, 40);
    cairo_t* cr = canvas.cr();
    // Save and restore bound the shift, so the rose's 32-unit drawing lands at (2, 4) while the
    // text that follows is placed in the canvas's own coordinates.
    cairo_save(cr);
    cairo_translate(cr, 2, 4);
    compass_rose(cr);
    cairo_restore(cr);
    set_rgb(cr, blue);
    text(cr, 40, 28, 22, "Helmsight");
    return helm::pictures::write_bmp(canvas, 0xFFFFFF, path);
}

// The sensor's name over a swell.
bool logo_second_picture(const std::string& path)
{
    Canvas canvas(150, 40);
    cairo_t* cr = canvas.cr();
    set_rgb(cr, ink);
    text(cr, 6, 24, 20, "TALVOR");
    set_rgb(cr, blue);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 6, 33);
    // The phase (x - 6) / 138 * 4 pi runs two full periods across the 138 pixels, so the swell
    // starts and ends on y = 33, 3 pixels either side of it.
    for (double x = 6; x <= 144; x += 2)
        cairo_line_to(cr, x, 33 - 3 * std::sin((x - 6) / 138 * 4 * std::numbers::pi));
    cairo_stroke(cr);
    return helm::pictures::write_bmp(canvas, 0xFFFFFF, path);
}

}  // namespace

int main(int argc, char** argv)
{
    // Exits with 2 on a wrong argument count, 1 on a failed write, 0 when all are written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    // The && chain stops at the first failed write, so the pictures after it are not written.
    const bool ok = write_icon(folder + "compass_rose.ico", compass_rose) &&
                    write_icon(folder + "replay_pause.ico", pause) &&
                    write_icon(folder + "replay_fast.ico", fast_forward) &&
                    write_icon(folder + "replay_play.ico", play) && write_icon(folder + "replay_on.ico", playback_on) &&
                    write_icon(folder + "replay_off.ico", playback_off) &&
                    logo_picture(folder + "logo_picture.bmp") &&
                    logo_second_picture(folder + "logo_second_picture.bmp");
    if (!ok)
        std::fprintf(stderr, "%s: cannot write the pictures in %s\n", argv[0], argv[1]);
    return ok ? 0 : 1;
}
