// For the view's tests: a top-level window holding a view of a given size,
// its frames as pictures, and scene items made for the tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "helm/scene3d/Scene3d.h"

namespace scene_test {

// A view whose hooks are the test's: optional limits and a count of calls.
class TestView : public CVarnek3dView {
public:
    bool limit_x = true;
    float min_x = -90, max_x = 90;
    int raster_paints = 0;
    std::vector<long> items_drawn;

    void DerivedSceneLimitRotX(bool* limited, float* min, float* max) override
    {
        *limited = limit_x;
        *min = min_x;
        *max = max_x;
    }
    void DerivedRasterPaint(HDC) override { ++raster_paints; }
    void DerivedSceneItemAtt(long item) override { items_drawn.push_back(item); }

    // What the tests look at inside.
    using CVarnek3dView::m_hDC;
    using CVarnek3dView::m_hRC;
};

class ViewTest : public ::testing::Test {
protected:
    // A view of width x height in a top-level window, on mode `mode` (by
    // default the compass's: no axis marker, no lamp).
    void make_view(int width = 320, int height = 240, unsigned char mode = 1);
    void TearDown() override;

    // The view's frame: what is due painted, then its pixels.
    std::shared_ptr<helm::gdi::Surface> frame();
    // The view with only `items` (the welcome item stays, undrawn) and the
    // model seen straight from the front: no rotation, the eye on the axis.
    void face_front();

    // Four invisible points at (+-half, 0, +-half) that the refit follows,
    // so the items in the middle are seen at a known size.
    void add_bounds(float half);

    HWND m_top = nullptr;
    std::unique_ptr<TestView> m_view;
    std::vector<std::unique_ptr<CScript>> m_scripts;
};

// The frame's pixel colours of interest.
constexpr COLORREF black = RGB(0, 0, 0);

// A mesh of one colour given as a triangle list, added with the palette as
// its auxiliary colours.
template <int Points, int Triangles>
struct Mesh {
    tag_S_PointGeo points[Points];
    tag_S_TriIndice triangles[Triangles];
    tag_S_DefModel model{};
    tag_S_DefLut palette{};
    long add_to(CVarnek3dView& view, bool refit = true)
    {
        return view.AddSceneItem(nullptr, points, &model, 1, nullptr, &palette, true, refit, refit, refit, refit,
                                 nullptr, false, triangles);
    }

protected:
    void set(COLORREF colour, float alpha);
};

// A unit cube of 8 points and 12 triangles (counter-clockwise seen from
// outside), centred at the origin with its side `size`, in one colour.
struct Cube : Mesh<8, 12> {
    explicit Cube(float size, COLORREF colour = RGB(255, 255, 255), float alpha = 1.0f, float shift_z = 0);
};

// A flat square in the plane y = height (x and z in -half .. half), two
// triangles facing up, in one colour.
struct Square : Mesh<4, 2> {
    Square(float half, float height, COLORREF colour, float alpha = 1.0f);
};

// A hidden window that takes the view's notifications and frees the
// attitude records (command id 15) it is sent; the caller destroys it.
HWND make_receiver();

// The brightness of a pixel (the sum of its channels).
int brightness(COLORREF c);

// A palette of 256 copies of one colour, bounds 0 and 1, clamped.
tag_S_DefLut one_colour(COLORREF colour, float alpha);

template <int Points, int Triangles>
void Mesh<Points, Triangles>::set(COLORREF colour, float alpha)
{
    model.kind = 1;
    model.triangles = Triangles;
    model.points = Points;
    palette = one_colour(colour, alpha);
}

}  // namespace scene_test
