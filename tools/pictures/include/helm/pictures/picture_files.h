// Writing the suite's own pictures at build time: a module's picture
// program draws each picture with Cairo on a transparent canvas and writes
// it in the form its resource script names (a BMP for a BITMAP resource, an
// ICO for an ICON resource).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace helm::pictures {

// A transparent 32-bit canvas and its drawing context, freed together.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// A 24-bit BMP of the canvas for a picture drawn through a colour key:
// pixels at most half covered become exactly `key` (0xRRGGBB), the others
// their own colour made opaque; an inked pixel that happens to be the key
// colour is moved off it by one step of blue, so only the background
// vanishes. The outline towards the key is therefore not smoothed, as a
// keyed picture cannot blend with what lies under it.
bool write_keyed_bmp(const Canvas& canvas, uint32_t key, const std::string& path);
// A 24-bit BMP of the canvas laid on an opaque background (0xRRGGBB).
bool write_bmp(const Canvas& canvas, uint32_t background, const std::string& path);
// An ICO holding one 32-bit image with alpha (and its AND mask) per canvas.
bool write_ico(const std::vector<const Canvas*>& images, const std::string& path);
// An ICO of one drawing made on a 32-unit square, drawn at 16 and at 32
// pixels.
bool write_icon(const std::function<void(cairo_t*)>& draw, const std::string& path);

// The whole of a picture program that writes icons: `argv[1]` names the
// folder, each drawing goes to its file there (write_icon); 0 when all are
// written, 1 (with a message) when one is not, 2 (with the usage) without
// a folder.
using NamedDrawing = std::pair<std::string, std::function<void(cairo_t*)>>;
int write_icons(int argc, char** argv, const std::vector<NamedDrawing>& icons);

// Sets the source colour from 0xRRGGBB.
void set_rgb(cairo_t* cr, uint32_t rgb);

// Pictures drawn pixel by pixel, with no smoothing (small icons and keyed
// bitmaps whose every pixel is chosen): `fill_pixels` makes every pixel
// whose centre (x + 0.5, y + 0.5) lies `inside` opaque `rgb` (0xRRGGBB);
// `put_pixel` sets one pixel, nothing outside the canvas; `argb_at` reads a
// pixel back as 0xAARRGGBB, premultiplied as Cairo keeps it (0 outside).
void fill_pixels(Canvas& canvas, const std::function<bool(double x, double y)>& inside, uint32_t rgb);
void put_pixel(Canvas& canvas, int x, int y, uint32_t rgb);
uint32_t argb_at(const Canvas& canvas, int x, int y);

}  // namespace helm::pictures
