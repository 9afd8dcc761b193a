// Headless frames of the view: what each part of the render pass puts on
// the screen.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "helm/test/support.h"

#include "view_fixture.h"

namespace {

using helm::gdi::testing::count_of;
using helm::gdi::testing::ink_bounds;
using helm::gdi::testing::ink_count;
using helm::gdi::testing::keep_png;
using helm::gdi::testing::whole;
using scene_test::black;
using scene_test::Cube;
using scene_test::Square;

class FramesTest : public scene_test::ViewTest {};

TEST_F(FramesTest, TheWelcomeSceneShowsItsMarkTextAndAxisMarker)
{
    make_view(320, 240, 0);
    auto pixels = frame();
    keep_png(*pixels, "scene3d_welcome");
    EXPECT_EQ(pixels->colour(0, 0), black);
    EXPECT_EQ(pixels->colour(319, 239), black);
    // The blue mark (lit) fills much of the middle.
    int blue = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const COLORREF c = pixels->colour(x, y);
            if (GetBValue(c) > 60 && GetRValue(c) < 40 && GetGValue(c) < 40)
                ++blue;
        }
    EXPECT_GT(blue, 2000);
    EXPECT_GT(m_view->raster_paints, 0);
}

}  // namespace

namespace {

using scene_test::brightness;

// The model turned so that three faces of a cube show: the front (+z) on
// the left, +x on the right, the top above.
void turn(scene_test::TestView& view, float x, float y)
{
    tag_S_Attitude a{};
    view.AttitudeGet(&a);
    a.modelRotX = x;
    a.modelRotY = y;
    view.AttitudeSet(&a);
}

TEST_F(FramesTest, ALitCubeShowsItsSilhouetteAndItsFacesShadedByTheLight)
{
    make_view();
    add_bounds(100);
    Cube cube(60);
    cube.add_to(*m_view);
    turn(*m_view, 30, -45);
    auto lit = frame();
    keep_png(*lit, "scene3d_lit_cube");
    const RECT box = ink_bounds(*lit, whole(*lit), black);
    ASSERT_FALSE(IsRectEmpty(&box));
    // Centred, and about a quarter of the view's height.
    EXPECT_NEAR((box.left + box.right) / 2, 160, 12);
    EXPECT_NEAR((box.top + box.bottom) / 2, 120, 16);
    EXPECT_NEAR(box.bottom - box.top, 80, 25);
    // The light comes from +x, +z and below: the +x face (right) is the
    // brightest, the front (left) less, the top only has the ambient light.
    const int cx = (box.left + box.right) / 2, w = box.right - box.left, h = box.bottom - box.top;
    const int right = brightness(lit->colour(cx + w / 4, box.top + 2 * h / 3));
    const int left = brightness(lit->colour(cx - w / 4, box.top + 2 * h / 3));
    const int top = brightness(lit->colour(cx, box.top + h / 8));
    EXPECT_GT(right, left + 30);
    EXPECT_GT(left, top + 30);

    // Unlit, the same silhouette in one flat colour (255 / 256 of white).
    m_view->LightSet(false);
    auto flat = frame();
    EXPECT_EQ(ink_bounds(*flat, whole(*flat), black).left, box.left);
    EXPECT_EQ(ink_bounds(*flat, whole(*flat), black).bottom, box.bottom);
    EXPECT_EQ(count_of(*flat, box, RGB(254, 254, 254)), ink_count(*flat, box, black));
}

TEST_F(FramesTest, BackFacesAreCulledOnlyWhileHideBackIsOn)
{
    make_view();
    add_bounds(100);
    m_view->LightSet(false);
    Square down(40, 0, RGB(0, 255, 0));
    // Turned to face down: seen from above, its back shows.
    for (tag_S_TriIndice& t : down.triangles)
        std::swap(t.index[1], t.index[2]);
    down.add_to(*m_view);
    turn(*m_view, 40, 0);
    EXPECT_TRUE(m_view->HideBackGet()) << "the default";
    EXPECT_EQ(ink_count(*frame(), RECT{0, 0, 320, 240}, black), 0);
    m_view->HideBackSet(false);
    EXPECT_GT(count_of(*frame(), RECT{0, 0, 320, 240}, RGB(0, 254, 0)), 1000);
}

TEST_F(FramesTest, ATransparentItemBlendsOverAnOpaqueOneWhileTransparencyIsOn)
{
    make_view();
    add_bounds(100);
    m_view->LightSet(false);
    Square red(40, 0, RGB(255, 0, 0));
    Square blue(40, 10, RGB(0, 0, 255), 0.5f);
    red.add_to(*m_view);
    blue.add_to(*m_view);
    turn(*m_view, 60, 0);
    m_view->TransparencySet(true);
    auto blended = frame();
    keep_png(*blended, "scene3d_transparent");
    const COLORREF middle = blended->colour(160, 120);
    EXPECT_NEAR(GetRValue(middle), 127, 2);
    EXPECT_NEAR(GetBValue(middle), 127, 2);
    EXPECT_EQ(GetGValue(middle), 0);
    m_view->TransparencySet(false);
    EXPECT_EQ(frame()->colour(160, 120), RGB(0, 0, 254)) << "opaque, the nearer square hides the other";
}

TEST_F(FramesTest, ATexturedQuadShowsItsTexelsWithNearestFiltering)
{
    make_view();
    add_bounds(100);
    m_view->LightSet(false);
    Square quad(40, 0, RGB(0, 0, 0));
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        quad.points[i].s = st[i][0];
        quad.points[i].t = st[i][1];
    }
    quad.model.textureWidth = 2;
    quad.model.textureHeight = 2;
    unsigned char texels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};  // red, green / blue, white
    m_view->AddSceneItem(nullptr, quad.points, &quad.model, 1, nullptr, &quad.palette, true, true, true, true, true,
                         texels, true, quad.triangles);
    turn(*m_view, 90, 0);
    auto pixels = frame();
    keep_png(*pixels, "scene3d_texture");
    const RECT box = ink_bounds(*pixels, whole(*pixels), black);
    ASSERT_GT(box.right - box.left, 40);
    // Each quarter is one texel's colour, exactly: nearest, not blended.
    const int w = box.right - box.left, h = box.bottom - box.top;
    std::map<COLORREF, int> seen;
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            const RECT quarter{box.left + qx * w / 2 + 3, box.top + qy * h / 2 + 3, box.left + (qx + 1) * w / 2 - 3,
                               box.top + (qy + 1) * h / 2 - 3};
            const COLORREF c = pixels->colour(quarter.left, quarter.top);
            EXPECT_EQ(count_of(*pixels, quarter, c), (quarter.right - quarter.left) * (quarter.bottom - quarter.top));
            ++seen[c];
        }
    EXPECT_EQ(seen.size(), 4u);
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)})
        EXPECT_EQ(seen.count(c), 1u) << std::hex << c;
}

TEST_F(FramesTest, ScriptTexturesWithPaddedRowsAreNotSheared)
{
    // A 3 x 2 bitmap: its rows are 9 bytes padded to 12; the lower row blue,
    // the upper red. Read as packed rows, the upper row would start in the
    // padding and show a black texel.
    helm::test::TempDir dir;
    std::string file(54 + 24, '\0');
    const int32_t header[] = {54 + 24, 0, 54, 40, 3, 2};
    file[0] = 'B';
    file[1] = 'M';
    std::memcpy(&file[2], &header[0], 4);
    std::memcpy(&file[10], &header[2], 12);
    std::memcpy(&file[22], &header[5], 4);
    file[26] = 1;
    file[28] = 24;
    for (int x = 0; x < 3; ++x) {
        file[54 + 3 * x] = '\xFF';            // blue, BGR
        file[54 + 12 + 3 * x + 2] = '\xFF';   // red
    }
    helm::test::write_file(dir.file("band.bmp"), file);

    make_view();
    add_bounds(100);
    m_view->LightSet(false);
    CScript disk(0, dir.file("band.bmp").c_str());
    ASSERT_NE(disk.m_texture, nullptr);
    EXPECT_EQ(disk.m_texture->stride, 12);
    // A disk facing the viewer, white so the texture gives the colour.
    disk.m_solids.SetAtGrow(0, new CSolid(5, 0, RGB(255, 255, 255), 0, 0, 0, 0, "", true, 60, 0, 10, 0));
    m_view->AddSceneItem(&disk, false, false, false, false);
    scene_test::ViewTest::face_front();
    auto pixels = frame();
    keep_png(*pixels, "scene3d_script_texture");
    const RECT box = ink_bounds(*pixels, whole(*pixels), black);
    ASSERT_GT(box.right - box.left, 40);
    const int inked = ink_count(*pixels, box, black);
    const int red = count_of(*pixels, box, RGB(254, 0, 0)), blue = count_of(*pixels, box, RGB(0, 0, 254));
    EXPECT_GT(red, inked / 4);
    EXPECT_GT(blue, inked / 4);
    EXPECT_EQ(red + blue, inked) << "no texel from the padding";
}

TEST_F(FramesTest, TextLabelsStandAtTheirPointInEitherFont)
{
    make_view();
    add_bounds(100);
    m_view->LightSet(false);
    CScript labels;
    labels.m_solids.SetAtGrow(0, new CSolid(1, 0, RGB(255, 255, 0), 0, 0, 0, 0, "H", true));
    const long id = m_view->AddSceneItem(&labels, false, false, false, false);
    // Seen from the front, 15 units away: an em of 1 is about 30 pixels.
    scene_test::ViewTest::face_front();
    tag_S_Attitude near_eye{};
    m_view->AttitudeGet(&near_eye);
    near_eye.eyeTraZ = -15;
    m_view->AttitudeSet(&near_eye);
    auto pixels = frame();
    keep_png(*pixels, "scene3d_label");
    const RECT ink = ink_bounds(*pixels, whole(*pixels), black);
    ASSERT_FALSE(IsRectEmpty(&ink));
    // "H" starts at its point, the view's middle, and stands on it (the
    // scene's mean height is a little below the point).
    EXPECT_NEAR(ink.left, 161, 3);
    EXPECT_NEAR(ink.bottom, 112, 8);
    EXPECT_NEAR(ink.bottom - ink.top, 21, 3) << "Arial's capitals are 0.72 em";
    EXPECT_EQ(count_of(*pixels, ink, RGB(254, 254, 0)), ink_count(*pixels, ink, black)) << "in the solid's colour";

    // The second font's last character beside a mesh item: their lists
    // never meet, so the mesh still shows after the glyph was built.
    m_view->RemoveSceneItem(id, true, false, false, false, false);
    Cube cube(4, RGB(0, 255, 255), 1.0f, -4);
    cube.add_to(*m_view, false);
    CScript symbol;
    symbol.m_solids.SetAtGrow(0, new CSolid(1, 0, RGB(255, 0, 255), 0, -3, 0, 3, "\xFF" "a", false));
    m_view->AddSceneItem(&symbol, false, false, false, false);
    pixels = frame();
    keep_png(*pixels, "scene3d_second_font");
    EXPECT_GT(count_of(*pixels, whole(*pixels), RGB(254, 0, 254)), 50) << "the second font's glyphs";
    EXPECT_GT(count_of(*pixels, whole(*pixels), RGB(0, 254, 254)), 500) << "the mesh";
    pixels = frame();
    EXPECT_GT(count_of(*pixels, whole(*pixels), RGB(0, 254, 254)), 500) << "the mesh, from its list";
    static_assert(CVarnek3dView::listFirstFont + 255 < CVarnek3dView::listSecondFont);
    static_assert(CVarnek3dView::listSecondFont + 255 < CVarnek3dView::listItems);
}

TEST_F(FramesTest, TheRefitBringsAFarItemIntoView)
{
    make_view();
    m_view->LightSet(false);
    Cube near_cube(10, RGB(255, 0, 0), 1.0f, 2000);
    near_cube.add_to(*m_view, false);
    EXPECT_EQ(count_of(*frame(), RECT{0, 0, 320, 240}, RGB(254, 0, 0)), 0) << "out of sight without a refit";
    Cube far_cube(400, RGB(0, 255, 0), 1.0f, 3000);
    far_cube.add_to(*m_view, true);
    auto pixels = frame();
    keep_png(*pixels, "scene3d_refit");
    EXPECT_GT(count_of(*pixels, RECT{0, 0, 320, 240}, RGB(0, 254, 0)), 2000);
}

}  // namespace
