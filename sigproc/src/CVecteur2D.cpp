/*
 * 2D vector arithmetic and plane geometry on points held as vectors: lengths, distances to points,
 * segments and lines, crossings of segments and lines, and changes between frames rotated in
 * degrees. Lines pass through F_LineEquation, which turns two points into the coefficients of a*x
 * + b*y + c = 0 that F_DistanceToLine, LineIntersectSegm and F_LineCoord then use. Lengths and
 * determinants below 0.00001 count as degenerate and make a method report failure instead of
 * dividing.
 */
#include "helm/sigproc/CVecteur2D.h"

#include <algorithm>
#include <cmath>

#include "AngleMath.h"

using helm::sigproc::kDegToRad;

namespace {

constexpr double kEpsilon = 0.00001;

// The z part of the 3D cross product: positive when v turns counterclockwise from u, and its size
// is the area of their parallelogram.
double cross(const CVecteur2D& u, const CVecteur2D& v)
{
    return u.x * v.y - u.y * v.x;
}

}  // namespace

CVecteur2D CVecteur2D::operator+(const CVecteur2D& v) const
{
    return {x + v.x, y + v.y};
}

CVecteur2D CVecteur2D::operator-(const CVecteur2D& v) const
{
    return {x - v.x, y - v.y};
}

CVecteur2D CVecteur2D::operator*(double factor) const
{
    return {x * factor, y * factor};
}

double CVecteur2D::F_ScalarProduct(const CVecteur2D& v) const
{
    return x * v.x + y * v.y;
}

double CVecteur2D::F_GetLength() const
{
    return std::sqrt(x * x + y * y);
}

double CVecteur2D::F_DistanceToPoint(const CVecteur2D& v) const
{
    return (*this - v).F_GetLength();
}

double CVecteur2D::F_DistanceToSegment(const CVecteur2D* a, const CVecteur2D* b) const
{
    if (!a || !b)
        return -1;
    const CVecteur2D ab = *b - *a, ap = *this - *a;
    const double length = ab.F_GetLength();
    if (length < kEpsilon)
        return ap.F_GetLength();
    // u is where the point's projection falls along a to b, 0 at a and 1 at b; outside 0 .. 1 the
    // nearest point is an end. With a (0,0), b (4,0) and the point (2,3), u is 0.5 and the
    // distance is 12 / 4 = 3.
    const double u = ab.F_ScalarProduct(ap) / (length * length);
    if (u < 0)
        return ap.F_GetLength();
    if (u > 1)
        return F_DistanceToPoint(*b);
    return std::fabs(cross(ab, ap)) / length;
}

double CVecteur2D::F_DistanceToLine(const CVecteur2D& a, const CVecteur2D& b) const
{
    t_LineEquation line;
    if (!F_LineEquation(a, b, &line))
        return F_DistanceToPoint(a);
    const double value = std::fabs(line.a * x + line.b * y + line.c);
    const double root = std::sqrt(line.a * line.a + line.b * line.b);
    return root > kEpsilon ? value / root : value;
}

bool CVecteur2D::F_SegmentIntersection(const CVecteur2D* p1, const CVecteur2D* p2, const CVecteur2D* p3,
                                       const CVecteur2D* p4, CVecteur2D* out)
{
    if (!out)
        return false;
    *out = CVecteur2D();
    if (!p1 || !p2 || !p3 || !p4)
        return false;
    const CVecteur2D d = *p2 - *p1;
    if (d.F_GetLength() < kEpsilon || (*p4 - *p3).F_GetLength() < kEpsilon)
        return false;
    // w3 and w4: how far p3 and p4 stand off the line p1-p2, in units of |d|.
    const double d2 = d.F_ScalarProduct(d);
    const double w4 = cross(d, *p4 - *p1) / d2;
    const double w3 = cross(d, *p3 - *p1) / d2;
    // Equal offsets mean parallel segments, collinear ones included, and these report no crossing.
    if (std::fabs(w4 - w3) < kEpsilon)
        return false;
    // s is where the offset reaches zero along p3 to p4 (0 at p3, 1 at p4); u blends the
    // projections of p3 and p4 on d by that same s to place the crossing along p1 to p2. For p1
    // (0,0), p2 (2,0), p3 (1,-1) and p4 (1,1): w3 is -0.5, w4 0.5, s 0.5, u 0.5, and the crossing
    // is (1,0).
    const double s = -w3 / (w4 - w3);
    if (s < 0 || s > 1)
        return false;
    const double u = (w4 * d.F_ScalarProduct(*p3 - *p1) - w3 * d.F_ScalarProduct(*p4 - *p1)) / d2 / (w4 - w3);
    if (u < 0 || u > 1)
        return false;
    *out = *p1 + d * u;
    return true;
}

double CVecteur2D::F_DistanceBetweenSegment(const CVecteur2D* p1, const CVecteur2D* p2, const CVecteur2D* p3,
                                            const CVecteur2D* p4)
{
    if (!p1 || !p2 || !p3 || !p4)
        return -1;
    CVecteur2D crossing;
    // Segments that do not cross are nearest at an endpoint of one of them, so the least of the
    // four endpoint distances is their distance.
    if (F_SegmentIntersection(p1, p2, p3, p4, &crossing))
        return 0;
    return std::min({p1->F_DistanceToSegment(p3, p4), p2->F_DistanceToSegment(p3, p4),
                     p3->F_DistanceToSegment(p1, p2), p4->F_DistanceToSegment(p1, p2)});
}

CVecteur2D CVecteur2D::F_Rotate(double degrees) const
{
    const double c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    // Turns the vector clockwise by degrees with y pointing up, so (1,0) by 90 becomes (0,-1);
    // these are also the vector's coordinates in axes turned counterclockwise by degrees.
    return {x * c + y * s, -x * s + y * c};
}

CVecteur2D CVecteur2D::F_ChangeRepere(double degrees, const CVecteur2D& origin) const
{
    return (*this - origin).F_Rotate(degrees);
}

CVecteur2D CVecteur2D::F_ChangeRepere(double degrees, double x, double y, const CVecteur2D& origin)
{
    return CVecteur2D(x, y).F_ChangeRepere(degrees, origin);
}

// Undoes F_ChangeRepere by reversing its order: the rotation back first, then the translation.
CVecteur2D CVecteur2D::F_ChangeRepereInvers(double degrees, const CVecteur2D& origin) const
{
    return F_Rotate(-degrees) + origin;
}

bool CVecteur2D::F_ChangeRepereInvers(double degrees, double* xOut, double* yOut, const CVecteur2D& origin) const
{
    if (!xOut || !yOut)
        return false;
    const CVecteur2D back = F_ChangeRepereInvers(degrees, origin);
    *xOut = back.x;
    *yOut = back.y;
    return true;
}

bool CVecteur2D::F_LineEquation(const CVecteur2D& p1, const CVecteur2D& p2, t_LineEquation* eq)
{
    if (!eq)
        return false;
    *eq = t_LineEquation{};
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    if (std::fabs(dx) < kEpsilon && std::fabs(dy) < kEpsilon)
        return false;
    // Non-vertical lines are normalised to b = 1, so a is minus the slope and c is minus the
    // intercept: (0,1) and (2,5) give a = -2 and c = -1, that is y = 2x + 1. Vertical lines become
    // x - p2.x = 0.
    if (std::fabs(dx) > kEpsilon) {
        eq->a = -dy / dx;
        eq->b = 1;
        eq->c = -(dx * p2.y - p2.x * dy) / dx;
    } else {
        eq->a = 1;
        eq->b = 0;
        eq->c = -p2.x;
    }
    return true;
}

bool CVecteur2D::LineIntersectSegm(const CVecteur2D& p1, const CVecteur2D& p2, const t_LineEquation& line,
                                   CVecteur2D* out)
{
    if (!out)
        return false;
    *out = CVecteur2D(-1, -1);
    t_LineEquation seg;
    if (!F_LineEquation(p1, p2, &seg))
        return false;
    // Cramer's rule on the two line equations; a near-zero determinant means the lines are
    // parallel.
    const double det = line.a * seg.b - seg.a * line.b;
    if (std::fabs(det) < kEpsilon)
        return false;
    const double ix = (line.b * seg.c - seg.b * line.c) / det;
    const double iy = (seg.a * line.c - line.a * seg.c) / det;
    *out = CVecteur2D(ix, iy);
    return ix >= std::min(p1.x, p2.x) - kEpsilon && ix <= std::max(p1.x, p2.x) + kEpsilon &&
           iy >= std::min(p1.y, p2.y) - kEpsilon && iy <= std::max(p1.y, p2.y) + kEpsilon;
}

bool CVecteur2D::F_LineCoord(const CVecteur2D& p1, const CVecteur2D& p2, double x, double* y)
{
    t_LineEquation line;
    // b is 0 only for a vertical line, which has no single y for a given x.
    if (!y || !F_LineEquation(p1, p2, &line) || std::fabs(line.b) < kEpsilon)
        return false;
    *y = -(line.a * x + line.c) / line.b;
    return true;
}

bool CVecteur2D::F_GetSegmentPtAtDistance(const CVecteur2D& p1, const CVecteur2D& p2, double distance,
                                          CVecteur2D* out)
{
    if (!out)
        return false;
    *out = CVecteur2D();
    const CVecteur2D d = p2 - p1;
    if (d.F_GetLength() < kEpsilon)
        return false;
    // The point lies distance from p1 in the direction of p2 and is not limited to the segment; a
    // negative distance goes the other way.
    const double angle = std::atan2(d.y, d.x);
    *out = p1 + CVecteur2D(std::cos(angle), std::sin(angle)) * distance;
    return true;
}
