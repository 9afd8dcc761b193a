// Draws the compass control's pictures with the drawing layer and writes
// them as 24-bit BMP files for its resource script:
//   card_band.bmp  1024 x 64   the card's graduated band (bitmap 202)
//   card_rim.bmp   1024 x 32   the card's sloped rim (bitmap 203)
//   globe.bmp      1024 x 512  the sphere of quality -1 (bitmap 204)
//   toolbox.bmp    16 x 15     the toolbox picture (bitmap 1)
//
//   compass3d_textures <output directory>
//
// The card is wrapped on cylinders whose texture runs to the right seen
// from outside, so each picture is drawn as seen from outside: figures
// readable, bearings falling to the right (the card's bearings run
// clockwise seen from above). North lies 5.5 degrees before the texture's
// end, where the control's turn of the card (heading + 185.5 degrees)
// brings it to the near side, at the lubber mark.

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "helm/gdi/surface.h"

namespace {

struct Picture {
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    int width, height;

    Picture(int w, int h, COLORREF background) : width(w), height(h)
    {
        bitmap = CreateBitmap(w, h, 1, 32, nullptr);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(background);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
    }
    ~Picture()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    void line(int x0, int y0, int x1, int y1, COLORREF colour, int width_px = 1)
    {
        HPEN pen = CreatePen(PS_SOLID, width_px, colour);
        HGDIOBJ was = SelectObject(dc, pen);
        MoveToEx(dc, x0, y0, nullptr);
        LineTo(dc, x1, y1);
        SelectObject(dc, was);
        DeleteObject(pen);
    }
    void fill(RECT r, COLORREF colour)
    {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    void text(const char* s, int centre_x, int top, int height_px, COLORREF colour, bool bold)
    {
        HFONT font = CreateFont(-height_px, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                ANTIALIASED_QUALITY, 0, "Arial");
        HGDIOBJ was = SelectObject(dc, font);
        SetTextColor(dc, colour);
        SIZE size{};
        GetTextExtentPoint32(dc, s, static_cast<int>(std::string(s).size()), &size);
        // The band wraps: a figure at the seam is drawn at both ends.
        for (int shift : {-width, 0, width})
            TextOut(dc, centre_x - size.cx / 2 + shift, top, s, static_cast<int>(std::string(s).size()));
        SelectObject(dc, was);
        DeleteObject(font);
    }
    // Writes the picture, bottom row first.
    bool save(const std::string& path) const
    {
        auto pixels = helm::gdi::bitmap_surface(bitmap);
        cairo_surface_flush(pixels->cairo());
        const int stride = (width * 3 + 3) / 4 * 4;
        std::vector<unsigned char> rows(static_cast<size_t>(stride) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = pixels->colour(x, y);
                unsigned char* p = &rows[static_cast<size_t>(height - 1 - y) * stride + 3 * x];
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
            }
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
        file.bfSize = static_cast<DWORD>(file.bfOffBits + rows.size());
        BITMAPINFOHEADER info{};
        info.biSize = sizeof info;
        info.biWidth = width;
        info.biHeight = height;
        info.biPlanes = 1;
        info.biBitCount = 24;
        info.biSizeImage = static_cast<DWORD>(rows.size());
        const bool ok = std::fwrite(&file, sizeof file, 1, f) == 1 && std::fwrite(&info, sizeof info, 1, f) == 1 &&
                        std::fwrite(rows.data(), rows.size(), 1, f) == 1;
        return std::fclose(f) == 0 && ok;
    }
};

constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF red = RGB(220, 0, 0);
constexpr double north_offset = 5.5;  // degrees

// Where a bearing lies on a picture, bearings falling to the right.
int column_of(double bearing, int width)
{
    double u = width - 1 - (bearing + north_offset) * width / 360.0;
    u = std::fmod(u, width);
    return static_cast<int>(std::lround(u < 0 ? u + width : u)) % width;
}

bool band(const std::string& path)
{
    Picture p(1024, 64, white);
    for (int b = 0; b < 360; ++b) {
        const int x = column_of(b, p.width);
        const int length = b % 10 == 0 ? 18 : b % 5 == 0 ? 12 : 7;
        p.line(x, 0, x, length, black);
    }
    static const char* figures[] = {"N", "30", "60", "E", "120", "150", "S", "210", "240", "W", "300", "330"};
    for (int i = 0; i < 12; ++i) {
        const int x = column_of(i * 30, p.width);
        const bool cardinal = i % 3 == 0;
        p.text(figures[i], x, 22, cardinal ? 34 : 24, i == 0 ? red : black, cardinal);
    }
    // The north mark: a red wedge under the ticks, the card's reference.
    const int x = column_of(0, p.width);
    p.fill(RECT{x - 9, 56, x + 10, 64}, red);
    return p.save(path);
}

bool rim(const std::string& path)
{
    Picture p(1024, 32, RGB(235, 235, 235));
    for (int b = 0; b < 360; b += 2) {
        const int x = column_of(b, p.width);
        p.line(x, 32, x, b % 10 == 0 ? 8 : 20, black);
    }
    const int x = column_of(0, p.width);
    p.fill(RECT{x - 6, 0, x + 7, 32}, red);
    return p.save(path);
}

// The sphere: sea, a graticule every 30 degrees, a red cap on the +z
// pole's side (the texture's top rows) and the cardinal letters.
bool globe(const std::string& path)
{
    Picture p(1024, 512, RGB(30, 90, 170));
    for (int i = 0; i < 12; ++i) {
        const int x = i * 1024 / 12;
        p.line(x, 0, x, 512, RGB(200, 220, 255));
    }
    for (int j = 1; j < 6; ++j) {
        const int y = j * 512 / 6;
        p.line(0, y, 1024, y, RGB(200, 220, 255));
    }
    p.fill(RECT{0, 0, 1024, 40}, red);
    static const char* letters[] = {"N", "E", "S", "W"};
    for (int i = 0; i < 4; ++i)
        p.text(letters[i], i * 256 + 128, 220, 60, white, true);
    return p.save(path);
}

bool toolbox(const std::string& path)
{
    Picture p(16, 15, RGB(192, 192, 192));
    HBRUSH brush = CreateSolidBrush(white);
    HGDIOBJ was = SelectObject(p.dc, brush);
    Ellipse(p.dc, 1, 0, 15, 14);
    SelectObject(p.dc, was);
    DeleteObject(brush);
    p.line(8, 2, 8, 7, red, 2);
    p.line(8, 7, 8, 12, black, 2);
    return p.save(path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: compass3d_textures <output directory>\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!band(dir + "/card_band.bmp") || !rim(dir + "/card_rim.bmp") || !globe(dir + "/globe.bmp") ||
        !toolbox(dir + "/toolbox.bmp")) {
        std::fprintf(stderr, "compass3d_textures: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
