// The meshes are modelled where they show (y up, the bow and the lubber
// mark towards +z, around the placement's translation) and stored in the
// tables as the control reads them back: it negates y (and z for the dish)
// when it copies a table, then scales, turns and translates.

#include "CompassMeshes.h"

#include <array>
#include <cmath>
#include <functional>

namespace {

constexpr double pi = 3.14159265358979323846;

using Vec = std::array<double, 3>;

Vec sub(Vec a, Vec b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(Vec a, Vec b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double dot(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A mesh being modelled: its points and triangles.
struct Model {
    std::vector<Vec> points;
    std::vector<std::array<uint32_t, 3>> triangles;

    uint32_t add(Vec p)
    {
        points.push_back(p);
        return static_cast<uint32_t>(points.size() - 1);
    }
    // A triangle facing away from `inside` (a point of the solid's core
    // next to it), counter-clockwise seen from there.
    void face(uint32_t a, uint32_t b, uint32_t c, Vec inside)
    {
        const Vec n = cross(sub(points[b], points[a]), sub(points[c], points[a]));
        const Vec centre = {(points[a][0] + points[b][0] + points[c][0]) / 3,
                            (points[a][1] + points[b][1] + points[c][1]) / 3,
                            (points[a][2] + points[b][2] + points[c][2]) / 3};
        if (dot(n, sub(centre, inside)) >= 0)
            triangles.push_back({a, b, c});
        else
            triangles.push_back({a, c, b});
    }
};

// A closed surface around an axis: two poles and `rings` rings of
// `segments` points: segments x rings + 2 points, 2 x segments x rings
// triangles. `at(t, phi)` gives a point for t in (0, 1) along the axis and
// an angle; `core(t)` the axis point there.
void closed_lathe(Model& m, int segments, int rings, const std::function<Vec(double, double)>& at,
                  const std::function<Vec(double)>& core)
{
    const uint32_t first = static_cast<uint32_t>(m.points.size());
    const uint32_t bottom = m.add(core(0));
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            m.add(at((r + 1.0) / (rings + 1), 2 * pi * s / segments));
    const uint32_t top = m.add(core(1));
    const auto ring = [&](int r, int s) { return first + 1 + r * segments + (s % segments); };
    for (int s = 0; s < segments; ++s) {
        m.face(bottom, ring(0, s), ring(0, s + 1), core(1.0 / (rings + 1)));
        m.face(top, ring(rings - 1, s), ring(rings - 1, s + 1), core(double(rings) / (rings + 1)));
    }
    for (int r = 0; r + 1 < rings; ++r) {
        const Vec c = core((r + 1.5) / (rings + 1));
        for (int s = 0; s < segments; ++s) {
            m.face(ring(r, s), ring(r, s + 1), ring(r + 1, s + 1), c);
            m.face(ring(r, s), ring(r + 1, s + 1), ring(r + 1, s), c);
        }
    }
}

// A surface around an axis closed at one end only (a dish): one pole and
// `rings` rings: segments x rings + 1 points, 2 x segments x rings -
// segments triangles, facing away from `below`.
void dish(Model& m, int segments, int rings, const std::function<Vec(double, double)>& at, Vec below)
{
    const uint32_t first = static_cast<uint32_t>(m.points.size());
    const uint32_t pole = m.add(at(0, 0));
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            m.add(at((r + 1.0) / rings, 2 * pi * s / segments));
    const auto ring = [&](int r, int s) { return first + 1 + r * segments + (s % segments); };
    // Seen from above, from inside the dish: facing away from a point below it.
    for (int s = 0; s < segments; ++s)
        m.face(pole, ring(0, s), ring(0, s + 1), below);
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            m.face(ring(r, s), ring(r, s + 1), ring(r + 1, s + 1), below);
            m.face(ring(r, s), ring(r + 1, s + 1), ring(r + 1, s), below);
        }
}

// A ring tube of major radius `major` around the vertical axis through
// `centre`: around x along points, twice as many triangles.
void torus(Model& m, Vec centre, double major, double minor, int around, int along)
{
    const uint32_t first = static_cast<uint32_t>(m.points.size());
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < along; ++j) {
            const double a = 2 * pi * i / around, b = 2 * pi * j / along;
            const double r = major + minor * std::cos(b);
            m.add({centre[0] + r * std::cos(a), centre[1] + minor * std::sin(b), centre[2] + r * std::sin(a)});
        }
    const auto at = [&](int i, int j) { return first + (i % around) * along + (j % along); };
    for (int i = 0; i < around; ++i) {
        const double a = 2 * pi * (i + 0.5) / around;
        const Vec core = {centre[0] + major * std::cos(a), centre[1], centre[2] + major * std::sin(a)};
        for (int j = 0; j < along; ++j) {
            m.face(at(i, j), at(i + 1, j), at(i + 1, j + 1), core);
            m.face(at(i, j), at(i + 1, j + 1), at(i, j + 1), core);
        }
    }
}

// The hull's half-breadth at a place along its length (t from the stern,
// 0, to the bow, 1): full amidships, narrowing to a point at the bow and a
// transom at the stern.
double half_breadth(double t, double beam)
{
    const double bow = std::pow(std::sin(std::min(1.0, (1 - t) * 1.6) * pi / 2), 0.8);
    const double stern = 0.55 + 0.45 * std::sin(std::min(1.0, t * 3) * pi / 2);
    return beam / 2 * bow * stern;
}

constexpr double hull_length = 300, hull_beam = 80, hull_depth = 30;

// The vessel as a closed hull with its superstructure: the hull a lathe
// along z (a deep bottom, a low rounded deck), the superstructure a lathe
// around the vertical axis on the deck.
void vessel(Model& m, int hull_segments, int hull_rings, int house_segments, int house_rings)
{
    closed_lathe(
        m, hull_segments, hull_rings,
        [](double t, double phi) -> Vec {
            const double z = -hull_length / 2 + t * hull_length;
            const double w = std::max(0.5, half_breadth(t, hull_beam));
            const double s = std::sin(phi);
            const double y = s < 0 ? hull_depth * s * std::min(1.0, w / 10) : 4 * s;
            return {w * std::cos(phi), y, z};
        },
        [](double t) -> Vec { return {0, -hull_depth / 3, -hull_length / 2 + t * hull_length}; });
    const double house_z = -30;
    closed_lathe(
        m, house_segments, house_rings,
        [house_z](double t, double phi) -> Vec {
            // A rounded block: a super-ellipse in plan, straight walls.
            const double y = 2 + t * 28;
            const double c = std::cos(phi), s = std::sin(phi);
            const double shrink = t > 0.85 ? std::sqrt(std::max(0.0, 1 - std::pow((t - 0.85) / 0.15, 2))) : 1.0;
            const double x = 24 * shrink * (c < 0 ? -1 : 1) * std::pow(std::fabs(c), 0.4);
            const double z = 40 * shrink * (s < 0 ? -1 : 1) * std::pow(std::fabs(s), 0.4);
            return {x, y, house_z + z};
        },
        [house_z](double t) -> Vec { return {0, 2 + t * 28, house_z}; });
}

// The vessel in fewer triangles: the hull an open shell of 11 x 91 points
// from one deck edge under the keel to the other, closed by a deck of 187
// points around a middle one; 1,189 points and 1,987 triangles.
void coarse_vessel(Model& m)
{
    constexpr int across = 10, along = 90, deck = 187;
    const uint32_t first = static_cast<uint32_t>(m.points.size());
    const auto shell = [](double t, double u) -> Vec {
        const double w = std::max(0.5, half_breadth(t, hull_beam));
        const double phi = pi + u * pi;  // from one deck edge (pi) under the keel to the other (2 pi)
        return {w * std::cos(phi), hull_depth * std::sin(phi) * std::min(1.0, w / 10),
                -hull_length / 2 + t * hull_length};
    };
    for (int i = 0; i <= along; ++i)
        for (int j = 0; j <= across; ++j)
            m.add(shell(double(i) / along, double(j) / across));
    const auto at = [&](int i, int j) { return first + i * (across + 1) + j; };
    for (int i = 0; i < along; ++i) {
        const Vec core = {0, -hull_depth / 3, -hull_length / 2 + (i + 0.5) / along * hull_length};
        for (int j = 0; j < across; ++j) {
            m.face(at(i, j), at(i + 1, j), at(i + 1, j + 1), core);
            m.face(at(i, j), at(i + 1, j + 1), at(i, j + 1), core);
        }
    }
    // The deck: its outline around, facing up.
    const uint32_t middle = m.add({0, 0, 0});
    const uint32_t rim = static_cast<uint32_t>(m.points.size());
    for (int k = 0; k < deck; ++k) {
        const double a = 2 * pi * k / deck;
        const double t = 0.5 + 0.5 * std::sin(a);
        const double side = std::cos(a) < 0 ? -1 : 1;
        m.add({side * std::max(0.5, half_breadth(t, hull_beam)), 0, -hull_length / 2 + t * hull_length});
    }
    for (int k = 0; k < deck; ++k)
        m.face(middle, rim + k, rim + (k + 1) % deck, {0, -10, 0});
}

// The sea: a flat disc with rounded edges, around the vertical axis.
void sea(Model& m, int segments, int rings)
{
    closed_lathe(
        m, segments, rings,
        [](double t, double phi) -> Vec {
            const double theta = -pi / 2 + t * pi;
            const double c = std::cos(theta), s = std::sin(theta);
            const double r = 200 * std::pow(std::fabs(c), 0.25);
            const double y = 5 * (s < 0 ? -1 : 1) * std::pow(std::fabs(s), 0.25);
            return {r * std::cos(phi), y, r * std::sin(phi)};
        },
        [](double t) -> Vec { return {0, -5 + 10 * t, 0}; });
}

// Stores a model as a table: each point as the control will read it back.
CompassMesh table(const Model& m, std::array<double, 3> translation, std::array<double, 3> axis, double degrees,
                  std::array<double, 3> scale, std::array<double, 3> colour, double mirror = 1)
{
    CompassMesh mesh{};
    for (int i = 0; i < 3; ++i) {
        mesh.translation[i] = translation[i];
        mesh.axis[i] = axis[i];
        mesh.scale[i] = scale[i];
        mesh.colour[i] = colour[i];
    }
    mesh.angle = degrees * pi / 180;
    // The placement turns by the angle about the unit axis after scaling:
    // undo both, then the copy's negations.
    const double length = std::sqrt(dot({axis[0], axis[1], axis[2]}, {axis[0], axis[1], axis[2]}));
    const Vec u = {axis[0] / length, axis[1] / length, axis[2] / length};
    const double c = std::cos(-mesh.angle), s = std::sin(-mesh.angle);
    for (const Vec& p : m.points) {
        // Rodrigues' rotation by minus the angle.
        const Vec k = cross(u, p);
        const double d = dot(u, p);
        Vec q = {p[0] * c + k[0] * s + u[0] * d * (1 - c), p[1] * c + k[1] * s + u[1] * d * (1 - c),
                 p[2] * c + k[2] * s + u[2] * d * (1 - c)};
        for (int i = 0; i < 3; ++i)
            q[i] /= scale[i];
        mesh.vertices.insert(mesh.vertices.end(), {q[0], -q[1], q[2] * mirror});
    }
    for (const auto& t : m.triangles)
        mesh.faces.insert(mesh.faces.end(), {t[0], t[1], t[2], 0xFFFFFFFFu});
    return mesh;
}

constexpr std::array<double, 3> body_grey = {0.949, 0.949, 0.949};
constexpr std::array<double, 3> sea_blue = {0.039, 0.34375, 0.644531};

CompassMesh make(CompassMeshId id)
{
    Model m;
    switch (id) {
    case CompassMeshId::A:
        vessel(m, 40, 33, 18, 19);
        return table(m, {0, 18.11, -9.4}, {1, 0, 0}, 180, {1, 1, 1}, body_grey);
    case CompassMeshId::B:
        coarse_vessel(m);
        return table(m, {0, 18.4, -9}, {1, 0, 0}, 180, {1, 1, 1}, body_grey);
    case CompassMeshId::C:
        // The gimbal ring inside the bowl and the pivot's ring under the vessel.
        torus(m, {0, 0, 0}, 200, 5, 64, 10);
        torus(m, {0, -20, 0}, 30, 4, 36, 7);
        return table(m, {0, 13, -6}, {1, 0, 0}, 180, {0.95, 0.9, 0.95}, {0.5, 0.5, 0.5});
    case CompassMeshId::D: {
        // A diamond pointing at the card's middle: 8 points around, 2 tips.
        const uint32_t tip = m.add({0, 0, -10}), tail = m.add({0, 0, 6});
        for (int k = 0; k < 8; ++k)
            m.add({4 * std::cos(2 * pi * k / 8), 4 * std::sin(2 * pi * k / 8), 0});
        for (uint32_t k = 0; k < 8; ++k) {
            m.face(tip, 2 + k, 2 + (k + 1) % 8, {0, 0, 0});
            m.face(tail, 2 + k, 2 + (k + 1) % 8, {0, 0, 0});
        }
        return table(m, {1.67, 17.21, 238.2}, {1, 0, 1}, 180, {1, 1, 1}, {0.4784, 0.4784, 0.4784});
    }
    case CompassMeshId::E:
        sea(m, 32, 15);
        return table(m, {0, 10, -7.9675}, {-1, 0, 0}, 90, {1, 1, 0.5}, sea_blue);
    case CompassMeshId::F:
        sea(m, 90, 50);
        return table(m, {0, 10, 0}, {-1, 0, 0}, 90, {1, 1, 0.5}, sea_blue);
    case CompassMeshId::G:
        dish(
            m, 80, 17,
            [](double t, double phi) -> Vec {
                const double r = 200 * std::sqrt(t);
                return {r * std::cos(phi), 10 - 6 * (1 - t * t), r * std::sin(phi)};
            },
            {0, -100, 0});
        return table(m, {0, 0, 0}, {1, 0, 0}, 90, {1, 1, 0.5}, sea_blue, -1);
    }
    return {};
}

}  // namespace

const CompassMesh& compass_mesh(CompassMeshId id)
{
    static const std::array<CompassMesh, 7> meshes = [] {
        std::array<CompassMesh, 7> made;
        for (int i = 0; i < 7; ++i)
            made[i] = make(static_cast<CompassMeshId>(i));
        return made;
    }();
    return meshes[static_cast<int>(id)];
}

uint8_t colour_byte(double component)
{
    const double v = component * 256;
    return static_cast<uint8_t>(v < 0 ? 0 : v >= 255 ? 255 : v);
}
