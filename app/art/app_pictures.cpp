// Draws the main program's icons into the folder given: the window icon (a
// ship's bow on a compass ring) and the main window's button icons, each at
// 16 and 32 pixels.
//
//   app_pictures <folder>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

#include "helm/pictures/picture_files.h"

using helm::pictures::set_rgb;

namespace {

constexpr uint32_t ink = 0x1C2430;
constexpr uint32_t sea = 0x1E50C8;
constexpr uint32_t red = 0xC8281E;
constexpr uint32_t green = 0x1E9E3C;
constexpr uint32_t steel = 0x7A8494;
constexpr uint32_t amber = 0xE0A020;

bool write_icon(const std::string& path, void (*draw)(cairo_t*)) { return helm::pictures::write_icon(draw, path); }

void ring(cairo_t* cr, double r, uint32_t colour, double width)
{
    set_rgb(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_arc(cr, 16, 16, r, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
}

// The program: a compass ring with its north mark and a hull seen from above.
void helmsight(cairo_t* cr)
{
    set_rgb(cr, 0xFFFFFF);
    cairo_arc(cr, 16, 16, 14.5, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    ring(cr, 14, sea, 3);
    set_rgb(cr, red);
    cairo_move_to(cr, 16, 0.5);
    cairo_line_to(cr, 12.5, 6);
    cairo_line_to(cr, 19.5, 6);
    cairo_close_path(cr);
    cairo_fill(cr);
    set_rgb(cr, ink);
    cairo_move_to(cr, 16, 7);
    cairo_curve_to(cr, 21, 11, 21, 20, 20, 25);
    cairo_line_to(cr, 12, 25);
    cairo_curve_to(cr, 11, 20, 11, 11, 16, 7);
    cairo_fill(cr);
}

// Link parameters: a plug.
void ihm_settings(cairo_t* cr)
{
    set_rgb(cr, ink);
    cairo_rectangle(cr, 9, 10, 14, 11);
    cairo_rectangle(cr, 11, 3, 3, 7);
    cairo_rectangle(cr, 18, 3, 3, 7);
    cairo_rectangle(cr, 14.5, 21, 3, 8);
    cairo_fill(cr);
}

// Lever arms: an arm from a sensor box to a point, with a measure.
void offset_settings(cairo_t* cr)
{
    set_rgb(cr, steel);
    cairo_rectangle(cr, 3, 20, 9, 9);
    cairo_fill(cr);
    set_rgb(cr, ink);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 8, 24);
    cairo_line_to(cr, 26, 6);
    cairo_stroke(cr);
    set_rgb(cr, red);
    cairo_arc(cr, 26, 6, 3.5, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

// Inputs and outputs: two arrows.
void io_settings(cairo_t* cr)
{
    auto arrow = [&](double y, bool right, uint32_t colour) {
        set_rgb(cr, colour);
        const double tip = right ? 29 : 3, back = right ? 19 : 13, tail = right ? 3 : 29;
        cairo_rectangle(cr, std::min(tail, back), y - 2.5, std::abs(back - tail), 5);
        cairo_fill(cr);
        cairo_move_to(cr, tip, y);
        cairo_line_to(cr, back, y - 7);
        cairo_line_to(cr, back, y + 7);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    arrow(9, true, green);
    arrow(23, false, sea);
}

// External sensor: a satellite dish's waves over a box.
void ext_sensor(cairo_t* cr)
{
    set_rgb(cr, ink);
    cairo_rectangle(cr, 4, 20, 12, 9);
    cairo_fill(cr);
    set_rgb(cr, sea);
    cairo_set_line_width(cr, 2.5);
    for (double r : {6.0, 11.0, 16.0}) {
        cairo_arc(cr, 10, 20, r, -std::numbers::pi / 2, 0);
        cairo_stroke(cr);
    }
}

// System tools: a spanner.
void sys_tools(cairo_t* cr)
{
    set_rgb(cr, steel);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 7, 25);
    cairo_line_to(cr, 19, 13);
    cairo_stroke(cr);
    cairo_arc(cr, 22, 10, 7, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    set_rgb(cr, 0xFFFFFF);
    cairo_rectangle(cr, 21, 1, 6, 9);
    cairo_fill(cr);
}

// Save to the sensor's memory: a chip with an arrow into it.
void save_prom(cairo_t* cr)
{
    set_rgb(cr, ink);
    cairo_rectangle(cr, 6, 14, 20, 14);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.5);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 9 + 5 * i, 28);
        cairo_line_to(cr, 9 + 5 * i, 31);
    }
    cairo_stroke(cr);
    set_rgb(cr, amber);
    cairo_rectangle(cr, 14, 1, 4, 8);
    cairo_fill(cr);
    cairo_move_to(cr, 16, 14);
    cairo_line_to(cr, 9, 8);
    cairo_line_to(cr, 23, 8);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Time graph: a curve over axes.
void graph(cairo_t* cr)
{
    set_rgb(cr, ink);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 4, 3);
    cairo_line_to(cr, 4, 28);
    cairo_line_to(cr, 30, 28);
    cairo_stroke(cr);
    set_rgb(cr, red);
    cairo_set_line_width(cr, 2.5);
    for (double x = 5; x <= 29; x += 1)
        cairo_line_to(cr, x, 16 - 9 * std::sin((x - 5) / 24 * 2 * std::numbers::pi));
    cairo_stroke(cr);
}

// Expert view: four small panels of values.
void expert_view(cairo_t* cr)
{
    for (int i = 0; i < 4; ++i) {
        const double x = 3 + 14 * (i % 2), y = 3 + 14 * (i / 2);
        set_rgb(cr, i == 0 ? sea : ink);
        cairo_rectangle(cr, x, y, 12, 12);
        cairo_fill(cr);
        set_rgb(cr, 0xFFFFFF);
        cairo_rectangle(cr, x + 2, y + 3, 8, 1.5);
        cairo_rectangle(cr, x + 2, y + 7, 6, 1.5);
        cairo_fill(cr);
    }
}

// About: an "i" in a circle.
void info(cairo_t* cr)
{
    set_rgb(cr, sea);
    cairo_arc(cr, 16, 16, 14, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    set_rgb(cr, 0xFFFFFF);
    cairo_arc(cr, 16, 9, 2.5, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_rectangle(cr, 14, 13, 4, 12);
    cairo_fill(cr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const bool ok = write_icon(folder + "helmsight.ico", helmsight) &&
                    write_icon(folder + "ihm_settings.ico", ihm_settings) &&
                    write_icon(folder + "offset_settings.ico", offset_settings) &&
                    write_icon(folder + "io_settings.ico", io_settings) &&
                    write_icon(folder + "ext_sensor.ico", ext_sensor) &&
                    write_icon(folder + "sys_tools.ico", sys_tools) && write_icon(folder + "save_prom.ico", save_prom) &&
                    write_icon(folder + "graph.ico", graph) && write_icon(folder + "expert_view.ico", expert_view) &&
                    write_icon(folder + "info.ico", info);
    if (!ok)
        std::fprintf(stderr, "%s: cannot write the pictures in %s\n", argv[0], argv[1]);
    return ok ? 0 : 1;
}
