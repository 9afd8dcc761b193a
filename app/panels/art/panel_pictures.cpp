// Draws the panels' own icons into the folder given, each at 16 and 32
// pixels: the mark of a page's title (active or inactive) and the data
// recorder's start button (idle or recording).
//
//   panel_pictures <folder>

#include <numbers>

#include "helm/pictures/picture_files.h"

using helm::pictures::set_rgb;

namespace {

constexpr uint32_t ink = 0x1C2430;
constexpr uint32_t green = 0x1E9E3C;
constexpr uint32_t grey = 0x9AA0A8;
constexpr uint32_t red = 0xC8281E;

void disc(cairo_t* cr, double r, uint32_t colour)
{
    set_rgb(cr, colour);
    cairo_arc(cr, 16, 16, r, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

// A page that can be used: a green disc with a white arrow into the page.
void page_active(cairo_t* cr)
{
    disc(cr, 14, green);
    set_rgb(cr, 0xFFFFFF);
    cairo_move_to(cr, 12, 8);
    cairo_line_to(cr, 23, 16);
    cairo_line_to(cr, 12, 24);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A page that waits for the sensor: a grey disc with a white bar.
void page_inactive(cairo_t* cr)
{
    disc(cr, 14, grey);
    set_rgb(cr, 0xFFFFFF);
    cairo_rectangle(cr, 8, 13.5, 16, 5);
    cairo_fill(cr);
}

// The recorder, idle: a red dot in a dark ring.
void record_idle(cairo_t* cr)
{
    set_rgb(cr, ink);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, 16, 16, 13, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    disc(cr, 8, red);
}

// The recorder, recording: a red disc with the white square of stop.
void record_running(cairo_t* cr)
{
    disc(cr, 14.5, red);
    set_rgb(cr, 0xFFFFFF);
    cairo_rectangle(cr, 10, 10, 12, 12);
    cairo_fill(cr);
}

}  // namespace

int main(int argc, char** argv)
{
    return helm::pictures::write_icons(argc, argv,
                                       {{"page_active.ico", page_active},
                                        {"page_inactive.ico", page_inactive},
                                        {"record_idle.ico", record_idle},
                                        {"record_running.ico", record_running}});
}
