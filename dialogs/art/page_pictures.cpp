// Draws the settings pages' pictures into the folder given: the icons of
// the connect and record buttons and of the time graph's window (32 x 32,
// 32-bit with alpha) and the 24 pictures of the sensor's mounting
// orientations (64 x 64, 24-bit). Every pixel is chosen: shapes are filled
// where a pixel's centre lies inside them, with no smoothing.
//
//   page_pictures <folder>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "helm/pictures/picture_files.h"

using helm::pictures::Canvas;
using helm::pictures::fill_pixels;

namespace {

constexpr uint32_t grey = 0x606060;
constexpr uint32_t dark = 0x303030;
constexpr uint32_t red = 0xD02020;
constexpr uint32_t green = 0x20A030;
constexpr uint32_t amber = 0xE8A000;

void rect(Canvas& c, double x0, double y0, double x1, double y1, uint32_t colour)
{
    fill_pixels(c, [=](double x, double y) { return x0 <= x && x < x1 && y0 <= y && y < y1; }, colour);
}

void disc(Canvas& c, double cx, double cy, double r, uint32_t colour)
{
    fill_pixels(c, [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, colour);
}

void ring(Canvas& c, double cx, double cy, double r, double width, uint32_t colour)
{
    fill_pixels(
        c,
        [=](double x, double y) {
            const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return (r - width) * (r - width) <= d && d <= r * r;
        },
        colour);
}

bool write_icon(const Canvas& c, const std::string& path) { return helm::pictures::write_ico({&c}, path); }

// Two halves of a plug on a horizontal cable, `gap` pixels apart.
void plug(Canvas& c, int gap, uint32_t body)
{
    const int left = 16 - gap / 2;
    const int right = 16 + (gap - gap / 2);
    rect(c, 1, 15, left - 6, 17, dark);           // cable
    rect(c, left - 7, 10, left, 22, body);        // left body
    rect(c, left, 12, left + 3, 14, grey);        // pins
    rect(c, left, 18, left + 3, 20, grey);
    rect(c, right, 10, right + 7, 22, body);      // right body (the socket)
    rect(c, right + 6, 15, 31, 17, dark);
}

bool connect_icons(const std::string& folder)
{
    Canvas off(32, 32);
    plug(off, 10, grey);
    // A cross in the gap.
    fill_pixels(off, [](double x, double y) { return std::abs((x - 16) - (y - 16)) < 1.2 && std::abs(x - 16) < 6; },
                red);
    fill_pixels(off, [](double x, double y) { return std::abs((x - 16) + (y - 16)) < 1.2 && std::abs(x - 16) < 6; },
                red);
    Canvas on(32, 32);
    plug(on, 0, green);
    Canvas connecting(32, 32);
    plug(connecting, 8, amber);
    for (double dx : {-2.5, 0.0, 2.5})
        disc(connecting, 16 + dx, 16, 0.9, amber);
    return write_icon(off, folder + "not_connected.ico") && write_icon(on, folder + "connected.ico") &&
           write_icon(connecting, folder + "connecting.ico");
}

bool record_icons(const std::string& folder)
{
    Canvas idle(32, 32);
    ring(idle, 16, 16, 11, 2.5, grey);
    disc(idle, 16, 16, 5, grey);
    Canvas recording(32, 32);
    ring(recording, 16, 16, 11, 2.5, dark);
    disc(recording, 16, 16, 8, red);
    return write_icon(idle, folder + "not_recording.ico") && write_icon(recording, folder + "recording.ico");
}

// A dark screen with two curves over a time axis.
bool graph_icon(const std::string& folder)
{
    Canvas c(32, 32);
    rect(c, 2, 4, 30, 28, dark);
    rect(c, 4, 24, 28, 25, grey);
    rect(c, 4, 6, 5, 25, grey);
    struct Curve {
        uint32_t colour;
        double amplitude, phase, middle;
    };
    for (const Curve& curve : {Curve{0x40E040, 6, 0.0, 13}, Curve{amber, 4, 1.7, 18}}) {
        for (int x = 5; x < 28; ++x) {
            const double y = curve.middle + curve.amplitude * std::sin(x / 3.5 + curve.phase);
            fill_pixels(c, [=](double px, double py) { return x <= px && px < x + 1 && std::abs(py - y) <= 1.0; },
                        curve.colour);
        }
    }
    return write_icon(c, folder + "graph.ico");
}

using Vector = std::array<int, 3>;

// The sensor's sides, in the order of their strings: Front, Connectors,
// Left, Right, Top, Bottom, as vectors of the sensor's own frame (Front +X,
// Left +Y, Top +Z), with the colour and letter each is drawn with.
struct Side {
    Vector vector;
    uint32_t colour;
    char letter;
};
constexpr std::array<Side, 6> sides{{
    {{1, 0, 0}, 0xDC3C32, 'F'},
    {{-1, 0, 0}, 0x3C5ADC, 'C'},
    {{0, 1, 0}, 0x32AA46, 'L'},
    {{0, -1, 0}, 0xE6C828, 'R'},
    {{0, 0, 1}, 0xF5F5F5, 'T'},
    {{0, 0, -1}, 0x6E6E6E, 'B'},
}};
// For each first axis, its four second axes, as in the page's lists.
constexpr std::array<std::array<int, 4>, 6> second_axes{{
    {2, 4, 3, 5},
    {3, 4, 2, 5},
    {1, 4, 0, 5},
    {0, 4, 1, 5},
    {0, 2, 1, 3},
    {1, 2, 0, 3},
}};

// 5 x 7 letters, a row a string.
const char* const* glyph(char letter)
{
    static const char* const f[] = {"11111", "10000", "10000", "11110", "10000", "10000", "10000"};
    static const char* const c[] = {"01111", "10000", "10000", "10000", "10000", "10000", "01111"};
    static const char* const l[] = {"10000", "10000", "10000", "10000", "10000", "10000", "11111"};
    static const char* const r[] = {"11110", "10001", "10001", "11110", "10100", "10010", "10001"};
    static const char* const t[] = {"11111", "00100", "00100", "00100", "00100", "00100", "00100"};
    static const char* const b[] = {"11110", "10001", "10001", "11110", "10001", "10001", "11110"};
    switch (letter) {
    case 'F': return f;
    case 'C': return c;
    case 'L': return l;
    case 'R': return r;
    case 'T': return t;
    default: return b;
    }
}

Vector cross(const Vector& a, const Vector& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

int side_of(const Vector& v)
{
    for (size_t i = 0; i < sides.size(); ++i)
        if (sides[i].vector == v)
            return static_cast<int>(i);
    return 0;
}

// The sides along the vessel's X, Y and Z for orientation n.
std::array<int, 3> orientation(int n)
{
    const int first = n / 4;
    const int second = second_axes[static_cast<size_t>(first)][static_cast<size_t>(n % 4)];
    return {first, second, side_of(cross(sides[static_cast<size_t>(first)].vector,
                                         sides[static_cast<size_t>(second)].vector))};
}

struct Point {
    double x, y;
};

// Inside a convex polygon: on the same side of every edge it is not on.
bool inside_polygon(const std::vector<Point>& points, double x, double y)
{
    double sign = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        const double c = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        if (c != 0) {
            if (sign != 0 && (c > 0) != (sign > 0))
                return false;
            sign = c;
        }
    }
    return true;
}

bool near_segment(double x, double y, Point a, Point b, double width)
{
    const double t = std::max(
        0.0, std::min(1.0, ((x - a.x) * (b.x - a.x) + (y - a.y) * (b.y - a.y)) /
                               ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y))));
    return std::hypot(x - (a.x + t * (b.x - a.x)), y - (a.y + t * (b.y - a.y))) <= width;
}

// A letter of `glyph` centred on (cx, cy), each of its dots `scale` pixels
// square; the corner rounds half to even, as the first drawings did.
void letter(Canvas& c, char name, double cx, double cy, uint32_t colour, int scale = 2)
{
    const char* const* rows = glyph(name);
    const int x0 = static_cast<int>(std::nearbyint(cx - 2.5 * scale));
    const int y0 = static_cast<int>(std::nearbyint(cy - 3.5 * scale));
    for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col)
            if (rows[r][col] == '1')
                rect(c, x0 + col * scale, y0 + r * scale, x0 + (col + 1) * scale, y0 + (r + 1) * scale, colour);
}

// An isometric view of the sensor's box from above, bow to the lower left:
// the faces along the vessel's X (front left), Y (front right) and Z (top)
// show the sides mounted there. X, Y and Z so drawn run counterclockwise
// around the near corner, as on a real box; the other way round the picture
// would show the sensor's mirror image.
bool orientation_pictures(const std::string& folder)
{
    const double thirty = 30 * (std::numbers::pi / 180);
    const double cos30 = std::cos(thirty), sin30 = std::sin(thirty);
    const Point ey{13 * cos30, 13 * sin30};
    const Point ex{-ey.x, ey.y};
    const Point ez{0, -15};
    const Point centre{32, 30};
    auto at = [&](double x, double y, double z) {
        return Point{centre.x + x * ex.x + y * ey.x + z * ez.x, centre.y + x * ex.y + y * ey.y + z * ez.y};
    };
    const std::array<std::vector<Point>, 3> faces{{
        {at(1, -1, 1), at(1, 1, 1), at(1, 1, -1), at(1, -1, -1)},
        {at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1), at(-1, 1, -1)},
        {at(-1, -1, 1), at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1)},
    }};
    const Point tip{5, 61}, back{12, 57};
    const Point normal{-(tip.y - back.y) * 0.6, (tip.x - back.x) * 0.6};
    const std::vector<Point> arrow{{back.x - normal.x, back.y - normal.y}, tip, {back.x + normal.x, back.y + normal.y}};
    for (int n = 0; n < 24; ++n) {
        Canvas c(64, 64);
        rect(c, 0, 0, 64, 64, 0xD4D0C8);
        // The vessel's bow, along X, beside the box's front left face.
        fill_pixels(c, [](double x, double y) { return near_segment(x, y, {26, 49}, {12, 57}, 0.9); }, dark);
        fill_pixels(c, [&](double x, double y) { return inside_polygon(arrow, x, y); }, dark);
        const std::array<int, 3> mounted = orientation(n);
        for (size_t axis = 0; axis < 3; ++axis) {
            const Side& side = sides[static_cast<size_t>(mounted[axis])];
            const std::vector<Point>& face = faces[axis];
            fill_pixels(c, [&](double x, double y) { return inside_polygon(face, x, y); }, side.colour);
            double cx = 0, cy = 0;
            for (const Point& p : face) {
                cx += p.x;
                cy += p.y;
            }
            cx /= 4;
            cy /= 4;
            const uint32_t sum = ((side.colour >> 16) & 0xFF) + ((side.colour >> 8) & 0xFF) + (side.colour & 0xFF);
            letter(c, side.letter, cx, cy, sum > 300 ? 0x000000 : 0xFFFFFF);
        }
        char name[32];
        std::snprintf(name, sizeof name, "orientation_%02d.bmp", n);
        if (!helm::pictures::write_bmp(c, 0xD4D0C8, folder + name))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const bool ok = connect_icons(folder) && record_icons(folder) && graph_icon(folder) && orientation_pictures(folder);
    if (!ok)
        std::fprintf(stderr, "%s: cannot write the pictures in %s\n", argv[0], argv[1]);
    return ok ? 0 : 1;
}
