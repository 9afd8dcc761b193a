/*
 * Turns Cairo ARGB32 canvases into BMP and ICO files written byte by byte. Canvas owns a surface
 * and its context. Drawing goes through Cairo or through the pixel helpers, which write straight
 * into surface memory between a flush and mark_dirty. for_each_pixel flushes, walks rows by stride
 * and un-premultiplies each pixel. It feeds the two BMP writers, which build 0xRRGGBB arrays for
 * save_bmp, and write_ico, which builds each image's body before the directory that needs their
 * sizes.
 */
#include "helm/pictures/picture_files.h"

#include <cstdio>
#include <memory>

namespace helm::pictures {

namespace {

// A growing byte buffer that stores every number little-endian, as BMP and ICO need: u16(0x4D42)
// appends 0x42 then 0x4D.
class Bytes {
public:
    void u8(uint8_t v) { m_bytes.push_back(v); }
    void u16(uint16_t v)
    {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    size_t size() const { return m_bytes.size(); }
    void append(const Bytes& other) { m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end()); }
    bool save(const std::string& path) const
    {
        // The deleter closes the file on every path. save is false when the file cannot be opened
        // or fewer bytes were written than the buffer holds.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
        return file && std::fwrite(m_bytes.data(), 1, m_bytes.size(), file.get()) == m_bytes.size();
    }

private:
    std::vector<uint8_t> m_bytes;
};

// Cairo's pixels are premultiplied ARGB in native order.
struct Argb {
    uint8_t a, r, g, b;
};

// Undoes Cairo's premultiplication with rounding: for alpha 128 and a stored channel of 64,
// (64*255 + 64)/128 = 128. A fully transparent pixel gives all zeros, which also keeps the
// division away from 0.
Argb straight(uint32_t p)
{
    const uint8_t a = static_cast<uint8_t>(p >> 24);
    auto channel = [&](int shift) {
        const uint32_t c = (p >> shift) & 0xFF;
        return static_cast<uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
    };
    return {a, channel(16), channel(8), channel(0)};
}

template <class Pixel>
void for_each_pixel(const Canvas& canvas, Pixel&& pixel)
{
    // Flushing first makes pending Cairo drawing visible in the raw data.
    cairo_surface_flush(canvas.surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    // Rows are stride bytes apart, which may be more than width * 4, so each row is found by the
    // stride.
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < canvas.width(); ++x)
            pixel(x, y, straight(row[x]));
    }
}

void info_header(Bytes& out, int width, int height, uint16_t bits)
{
    // A 40-byte BITMAPINFOHEADER: its size, width, height, one plane, bit count, no compression,
    // image size 0 (allowed uncompressed), both resolutions and no palette counts.
    out.u32(40);
    out.u32(static_cast<uint32_t>(width));
    out.u32(static_cast<uint32_t>(height));
    out.u16(1);
    out.u16(bits);
    out.u32(0);  // BI_RGB
    out.u32(0);
    out.u32(2835);  // 72 DPI
    out.u32(2835);
    out.u32(0);
    out.u32(0);
}

// Rows bottom up, each padded to four bytes, from 0xRRGGBB values.
bool save_bmp(const std::vector<uint32_t>& rgb, int width, int height, const std::string& path)
{
    // Three bytes per pixel rounded up to a multiple of four: width 5 gives 15 bytes, rounded to
    // 16, so one byte of padding.
    const uint32_t row_bytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    Bytes out;
    out.u16(0x4D42);  // "BM"
    // The 14-byte file header plus the 40-byte info header plus the rows; pixels start right after
    // both headers.
    out.u32(14 + 40 + row_bytes * static_cast<uint32_t>(height));
    out.u32(0);
    out.u32(14 + 40);
    info_header(out, width, height, 24);
    // A positive height means rows go bottom up, so the last row of rgb is written first, each
    // pixel as blue, green, red. rgb must hold width * height values.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            out.u8(static_cast<uint8_t>(c));
            out.u8(static_cast<uint8_t>(c >> 8));
            out.u8(static_cast<uint8_t>(c >> 16));
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < row_bytes; ++pad)
            out.u8(0);
    }
    return out.save(path);
}

// Packs a straight colour as 0xRRGGBB, dropping alpha.
uint32_t rgb_of(const Argb& p) { return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b; }

}  // namespace

// m_cr is built from m_surface, which works because m_surface is declared, and so initialised,
// first.
Canvas::Canvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface))
{
}

Canvas::~Canvas()
{
    // The context goes before the surface it draws on.
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

void set_rgb(cairo_t* cr, uint32_t rgb)
{
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

namespace {

// Raw access to one row; callers flush before touching it and mark the surface dirty after writing
// to it.
uint32_t* pixel_row(const Canvas& canvas, int y)
{
    unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    return reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(canvas.surface()));
}

}  // namespace

// Samples each pixel at its centre and overwrites it with no blending. At alpha 255 the
// premultiplied value equals the straight one. mark_dirty tells Cairo its memory changed before
// any further drawing.
void fill_pixels(Canvas& canvas, const std::function<bool(double x, double y)>& inside, uint32_t rgb)
{
    cairo_surface_flush(canvas.surface());
    for (int y = 0; y < canvas.height(); ++y) {
        uint32_t* row = pixel_row(canvas, y);
        for (int x = 0; x < canvas.width(); ++x)
            if (inside(x + 0.5, y + 0.5))
                row[x] = 0xFF000000u | (rgb & 0xFFFFFFu);
    }
    cairo_surface_mark_dirty(canvas.surface());
}

void put_pixel(Canvas& canvas, int x, int y, uint32_t rgb)
{
    if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height())
        return;
    cairo_surface_flush(canvas.surface());
    pixel_row(canvas, y)[x] = 0xFF000000u | (rgb & 0xFFFFFFu);
    cairo_surface_mark_dirty(canvas.surface());
}

// Returns the value as stored, still premultiplied.
uint32_t argb_at(const Canvas& canvas, int x, int y)
{
    if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height())
        return 0;
    cairo_surface_flush(canvas.surface());
    return pixel_row(canvas, y)[x];
}

bool write_keyed_bmp(const Canvas& canvas, uint32_t key, const std::string& path)
{
    std::vector<uint32_t> rgb(static_cast<size_t>(canvas.width()) * static_cast<size_t>(canvas.height()));
    for_each_pixel(canvas, [&](int x, int y, const Argb& p) {
        uint32_t c = key;
        // Alpha of 128 or more counts as inked; every other pixel becomes the key.
        if (p.a >= 128) {
            c = rgb_of(p);
            // Flipping the lowest blue bit moves an inked pixel off the key: with key 0xFF00FF it
            // becomes 0xFF00FE.
            if (c == key)
                c ^= 1;
        }
        rgb[static_cast<size_t>(y) * static_cast<size_t>(canvas.width()) + static_cast<size_t>(x)] = c;
    });
    return save_bmp(rgb, canvas.width(), canvas.height(), path);
}

bool write_bmp(const Canvas& canvas, uint32_t background, const std::string& path)
{
    std::vector<uint32_t> rgb(static_cast<size_t>(canvas.width()) * static_cast<size_t>(canvas.height()));
    for_each_pixel(canvas, [&](int x, int y, const Argb& p) {
        auto over = [&](uint8_t c, int shift) {
            const uint32_t under = (background >> shift) & 0xFF;
            // Lays the straight colour over the background with rounding. Alpha 0 gives the
            // background and alpha 255 gives c. Channel 255 at alpha 128 over 0 gives (255*128 +
            // 127)/255 = 128.
            return (c * uint32_t(p.a) + under * (255u - p.a) + 127) / 255;
        };
        rgb[static_cast<size_t>(y) * static_cast<size_t>(canvas.width()) + static_cast<size_t>(x)] =
            (over(p.r, 16) << 16) | (over(p.g, 8) << 8) | over(p.b, 0);
    });
    return save_bmp(rgb, canvas.width(), canvas.height(), path);
}

bool write_icon(const std::function<void(cairo_t*)>& draw, const std::string& path)
{
    // Both sizes draw the same 32-unit picture, scaled by 0.5 on the small canvas and by 1 on the
    // large one. Save and restore keep the scale from staying on the context.
    Canvas small(16, 16), large(32, 32);
    for (Canvas* canvas : {&small, &large}) {
        cairo_t* cr = canvas->cr();
        cairo_save(cr);
        cairo_scale(cr, canvas->width() / 32.0, canvas->height() / 32.0);
        draw(cr);
        cairo_restore(cr);
    }
    return write_ico({&small, &large}, path);
}

int write_icons(int argc, char** argv, const std::vector<NamedDrawing>& icons)
{
    // Exactly one argument, the folder, is accepted. The loop stops at the first icon that cannot
    // be written, leaving the ones already written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argc > 0 ? argv[0] : "pictures");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    for (const NamedDrawing& icon : icons) {
        if (!write_icon(icon.second, folder + icon.first)) {
            std::fprintf(stderr, "%s: cannot write %s in %s\n", argv[0], icon.first.c_str(), argv[1]);
            return 1;
        }
    }
    return 0;
}

bool write_ico(const std::vector<const Canvas*>& images, const std::string& path)
{
    std::vector<Bytes> bodies;
    for (const Canvas* canvas : images) {
        Bytes body;
        const int w = canvas->width(), h = canvas->height();
        // An icon bitmap's height counts its colour rows and its AND mask together, hence twice
        // the image's.
        info_header(body, w, h * 2, 32);  // colour rows, then the mask's
        std::vector<uint32_t> bgra(static_cast<size_t>(w) * static_cast<size_t>(h));
        for_each_pixel(*canvas, [&](int x, int y, const Argb& p) {
            // Straight colour with its alpha; written as a little-endian 32-bit value it lands as
            // blue, green, red, alpha.
            bgra[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                (uint32_t(p.a) << 24) | rgb_of(p);
        });
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x)
                body.u32(bgra[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
        // One bit per pixel, each row padded to 32 bits: width 16 or 32 both give 4 bytes.
        const int mask_row = ((w + 31) / 32) * 4;
        for (int y = h - 1; y >= 0; --y) {
            std::vector<uint8_t> row(static_cast<size_t>(mask_row), 0);
            // A set bit marks a pixel less than half covered, most significant bit first in each
            // byte.
            for (int x = 0; x < w; ++x)
                if ((bgra[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] >> 24) < 128)
                    row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            for (uint8_t b : row)
                body.u8(b);
        }
        bodies.push_back(std::move(body));
    }
    Bytes out;
    out.u16(0);
    out.u16(1);  // an icon
    out.u16(static_cast<uint16_t>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image: at 38 for
    // write_icon's two images, each body then following the one before.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The one-byte size field holds 0 for 256 or more.
        out.u8(static_cast<uint8_t>(images[i]->width() >= 256 ? 0 : images[i]->width()));
        out.u8(static_cast<uint8_t>(images[i]->height() >= 256 ? 0 : images[i]->height()));
        out.u8(0);
        out.u8(0);
        out.u16(1);
        out.u16(32);
        out.u32(static_cast<uint32_t>(bodies[i].size()));
        out.u32(offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const Bytes& body : bodies)
        out.append(body);
    return out.save(path);
}

}  // namespace helm::pictures
