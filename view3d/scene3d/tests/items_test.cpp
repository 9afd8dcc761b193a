// Scene items and their values: palettes, memory estimates, grids,
// identities, solids, and the faults the view keeps out of harm's way.
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>

#include "../src/CSceneItem.h"
#include "helm/test/support.h"
#include "view_fixture.h"

namespace {

using helm::gdi::testing::count_of;
using helm::gdi::testing::whole;
using scene_test::Cube;

// A palette whose entry i is RGB(i, 0, 0).
tag_S_DefLut ramp(double first, double second, bool clamp)
{
    // Entry i gets the red level i, so an index read back as red over 256 names the entry that was
    // picked.
    tag_S_DefLut lut{};
    for (int i = 0; i < 256; ++i)
        lut.colours[i] = RGB(i, 0, 0);
    lut.first = first;
    lut.second = second;
    // The range keeps its sign: bounds 10 and 0 give -10, the order in which the depth palettes
    // are given.
    lut.range = second - first;
    lut.clamp = clamp;
    lut.alpha = 1;
    // Called last, once the colours, bounds and flags it is given are all set.
    BuildPalette(lut);
    return lut;
}

TEST(PaletteTest, EveryValueGivesAnIndexWithinThePaletteAndItsColour)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case gives the bounds, the clamp, a value and the index expected. The expected indices
    // follow (value - first) / range * 256, cut down and held to 0..255. So 5 between 0 and 10
    // gives 128, unclamped 1 gives 25.6 cut to 25, and -1 wraps to 9 and gives 230.
    struct Case {
        double first, second;
        bool clamp;
        double value;
        short index;
    } cases[] = {
        // Clamped, from high to low (as the depth palettes are given).
        {10, 0, true, 10, 0},
        {10, 0, true, 5, 128},
        {10, 0, true, 0, 255},
        {10, 0, true, 20, 0},
        {10, 0, true, -5, 255},
        // Clamped, from low to high: below the first bound is the first colour.
        {0, 10, true, 0, 0},
        {0, 10, true, 5, 128},
        {0, 10, true, 10, 255},
        {0, 10, true, -5, 0},
        {0, 10, true, 20, 255},
        // Unclamped: the palette repeats.
        {0, 10, false, 1, 25},
        {0, 10, false, 11, 25},
        {0, 10, false, -1, 230},
        {0, 10, false, 1e300, 0},
        // No range, or no number: the first colour.
        {3, 3, true, 3, 0},
        {3, 3, false, 100, 0},
        {0, 10, true, nan, 0},
        {0, 10, false, nan, 0},
    };
    for (const Case& c : cases) {
        tag_S_DefLut lut = ramp(c.first, c.second, c.clamp);
        CRgbColor colour;
        // Compute returns the index and leaves its colour in the object, so both are checked from
        // one call.
        const short index = colour.Compute(c.value, &lut);
        EXPECT_EQ(index, c.index) << c.first << ".." << c.second << (c.clamp ? " clamped" : "") << " at " << c.value;
        EXPECT_FLOAT_EQ(colour.GetR(), c.index / 256.0f) << "the colour of that index";
    }
}

TEST(PaletteTest, ColourRefsTakeTheirBytesOverTwoHundredFiftySix)
{
    // 255 over 256 is just below 1, so a full byte never reaches 1.0. 128 gives exactly 0.5, and
    // the alpha is passed through as given.
    const CRgbColor c = CRgbColor::FromColorRef(RGB(255, 128, 0), 0.4f);
    EXPECT_FLOAT_EQ(c.GetR(), 255 / 256.0f);
    EXPECT_FLOAT_EQ(c.GetG(), 0.5f);
    EXPECT_FLOAT_EQ(c.GetB(), 0);
    EXPECT_FLOAT_EQ(c.GetA(), 0.4f);
}

TEST(SceneValuesTest, MemoryEstimatesFollowTheirFormulaAndSkipAStepOfZero)
{
    // Builds a CByteArray from a braced list of steps, since EvaluationMemoire takes the steps by
    // pointer.
    const auto steps = [](std::initializer_list<BYTE> list) {
        CByteArray a;
        for (BYTE b : list)
            a.Add(b);
        return a;
    };
    struct Case {
        long count, nx, ny;
        std::initializer_list<BYTE> steps;
        long solids;
        unsigned long bytes;
    } cases[] = {
        {0, 10, 10, {1}, 0, 27912},
        {0, 10, 10, {0, 1}, 0, 27912},
        {0, 10, 10, {}, 2, (6400 + 80) * 3},
        {100, 0, 0, {}, 0, 100 * 64 * 3},
        {100, 0, 0, {2}, 0, (6400 + (10 / 2 * 24 + 24) * (10 / 2 + 1)) * 3},
        {0, 0, 5, {1}, 0, 0},
        {0, 5, -1, {}, 0, 0},
    };
    // The first two cases differ only by a leading zero step and expect the same total. A side of
    // 0 or below expects 0. With nx and ny at 0 and no steps, the total is the count times 64
    // bytes, times three.
    for (const Case& c : cases) {
        CByteArray a = steps(c.steps);
        EXPECT_EQ(CVarnek3dView::EvaluationMemoire(c.count, c.nx, c.ny, &a, c.solids), c.bytes)
            << c.count << " " << c.nx << "x" << c.ny;
    }
}

TEST(SceneValuesTest, GridsAreCutIntoTwoTrianglesPerCellAtEachStep)
{
    // Nine zeroed points make a 3 by 3 grid; only the indices of the triangles are checked, not
    // their positions.
    tag_S_PointGeo points[9] = {};
    CSceneItem item;
    item.m_hasMesh = true;
    item.m_points = points;
    item.m_model.kind = 0;
    item.m_model.nx = item.m_model.ny = 3;
    item.m_model.points = 9;
    // On 3 by 3 points a step of 2 leaves one cell and two triangles, while a step of 1 leaves
    // four cells and eight triangles.
    item.SetStep(2);
    ASSERT_NE(item.m_current, nullptr);
    EXPECT_EQ(item.m_current->count, 2);
    EXPECT_EQ(item.m_current->own.capacity() >= 8, true) << "room for 4 cells";
    EXPECT_EQ(item.m_current->triangles[0].index[1], 2u) << "the step ends on the last point";
    // Kept to show that going back to step 2 finds the same triangulation rather than building
    // another.
    Triangulation* two = item.m_current;
    item.SetStep(1);
    EXPECT_EQ(item.m_current->count, 8);
    item.SetStep(0);
    EXPECT_EQ(item.m_step, 1) << "a step below 1 is ignored";
    item.SetStep(2);
    EXPECT_EQ(item.m_current, two) << "kept in the cache";
}

TEST(SceneValuesTest, APaletteFormatGetsItsEntriesFromItsShiftsAndMasks)
{
    PIXELFORMATDESCRIPTOR f{};
    f.cColorBits = 8;
    f.cRedBits = 3;
    f.cRedShift = 0;
    f.cGreenBits = 3;
    f.cGreenShift = 3;
    f.cBlueBits = 2;
    f.cBlueShift = 6;
    const auto entries = CVarnek3dView::PaletteEntries(f);
    ASSERT_EQ(entries.size(), 256u);
    EXPECT_EQ(entries[0].peRed, 0);
    EXPECT_EQ(entries[7].peRed, 255);
    EXPECT_EQ(entries[7].peGreen, 0);
    EXPECT_EQ(entries[0x38].peGreen, 255);
    EXPECT_EQ(entries[0x40].peBlue, 85);
    EXPECT_EQ(entries[255].peBlue, 255);
    EXPECT_EQ(entries[255].peFlags, 0);
    f.cColorBits = 24;
    EXPECT_TRUE(CVarnek3dView::PaletteEntries(f).empty()) << "true colour needs none";
}

TEST(SceneValuesTest, SolidsCopyWhatTheyOwn)
{
    // Heap-allocated so it can be deleted while its copies are still being checked.
    auto* a = new CSolid(1, 7, RGB(255, 0, 0), 2, 1, 2, 3, "Label", false);
    CSolid b(*a);
    CSolid c(3, 1, RGB(0, 0, 255), 1, 0, 0, 0, "", true, 1, 0, 5, 0);
    c = *a;
    // Different addresses show that the copy made its own colour and point rather than sharing
    // a's.
    EXPECT_NE(b.m_colour, a->m_colour);
    EXPECT_NE(c.m_first, a->m_first);
    EXPECT_EQ(*c.m_text, "Label");
    EXPECT_FALSE(c.m_fontChoice);
    EXPECT_EQ(c.m_second, nullptr) << "a text has one point";
    EXPECT_FLOAT_EQ(b.m_first->y, 3) << "x, z, y given, (x, y, z) kept";
    EXPECT_FLOAT_EQ(b.m_first->z, 2);
    delete a;
    EXPECT_EQ(*b.m_text, "Label") << "still whole after the original went";
    // Self-assignment, checked by reading the text afterwards.
    c = c;
    EXPECT_EQ(*c.m_text, "Label");
}

class ItemsTest : public scene_test::ViewTest {};

TEST_F(ItemsTest, IdsAreReusedAndTheWelcomeItemStays)
{
    make_view();
    // Cleared so the list holds only the hooks of the next frame.
    m_view->items_drawn.clear();
    frame();
    EXPECT_EQ(m_view->items_drawn, (std::vector<long>{0})) << "the welcome item, alone";
    Cube a(10), b(10), c(10);
    // Ids count up from 1, as 0 is the welcome item's.
    const long first = a.add_to(*m_view);
    const long second = b.add_to(*m_view);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    m_view->items_drawn.clear();
    frame();
    EXPECT_EQ(m_view->items_drawn, (std::vector<long>{1, 2})) << "each item's hook, the welcome item no longer";
    // Removing item 1 frees its id, so the next add gets 1 again rather than 3.
    m_view->RemoveSceneItem(first, false, true, true, true, true);
    EXPECT_EQ(c.add_to(*m_view), first) << "the removed item's id";
    m_view->RemoveSceneItem(0, false, true, true, true, true);
    EXPECT_TRUE(m_view->SelectSceneItem(0)) << "the welcome item cannot be removed";
    // Ids outside those handed out, negative or past the last, select nothing.
    EXPECT_FALSE(m_view->SelectSceneItem(-1));
    EXPECT_FALSE(m_view->SelectSceneItem(3));
    m_view->RemoveSceneItem(2, false, true, true, true, true);
    EXPECT_FALSE(m_view->SelectSceneItem(2)) << "an empty slot";

    // Without a selection the flags are the view's, and palettes change nothing.
    ASSERT_TRUE(m_view->SelectSceneItem(1));
    m_view->RemoveSceneItem(1, false, true, true, true, true);
    m_view->AuxColorSet(true);
    EXPECT_TRUE(m_view->AuxColorGet());
    COLORREF colours[256] = {};
    m_view->DepthPaletteSet(colours, 0, 1, true, 1);
    m_view->ClearScene();
    EXPECT_TRUE(m_view->SelectSceneItem(0));
    EXPECT_FALSE(m_view->SelectSceneItem(1)) << "only the welcome item is left";
}

TEST_F(ItemsTest, ATriangleWithAnIndexPastThePointsIsSkipped)
{
    make_view();
    // Bounds of half 100 fix the scale, so the 60-wide cube takes a known part of the frame.
    add_bounds(100);
    m_view->LightSet(false);
    Cube cube(60, RGB(0, 255, 0));
    cube.triangles[0].index[2] = 8;  // one past the last point
    // The largest unsigned index, far past the points, is skipped the same way.
    cube.triangles[5].index[0] = 0xFFFFFFFFu;
    cube.add_to(*m_view);
    auto pixels = frame();
    EXPECT_GT(count_of(*pixels, whole(*pixels), RGB(0, 254, 0)), 1000) << "the other triangles are drawn";
}

TEST_F(ItemsTest, AttitudeRecordsGoToTheReceiverOrAreFreedWhenTheyCannotBePosted)
{
    make_view();
    HWND receiver = scene_test::make_receiver();
    helm::user::testing::MessageLog log(receiver);
    // Attitude records are to be sent to the receiver as command 15.
    m_view->FeedBackAttitude(receiver, 15);
    m_view->ReCenter();
    // The record is posted, so it only arrives once the queue is pumped.
    helm::user::testing::pump_until_idle();
    ASSERT_EQ(log.commands().size(), 1u);
    EXPECT_EQ(log.commands()[0].first, 15);
    // A receiver that is gone: the record cannot be posted and is freed
    // here (the leak check of the sanitizer build sees it otherwise).
    DestroyWindow(receiver);
    // Both calls come after the receiver is gone, so any record they make cannot be posted.
    m_view->ReCenter();
    m_view->DepthZoomSet(2);
    m_view->ClearFeedBack();
}

TEST_F(ItemsTest, AWindowWithNoHeightKeepsItsProjection)
{
    make_view();
    // Reads the projection matrix with the view's own context made current, then releases the
    // context so the view can take it again.
    const auto projection = [this] {
        std::array<float, 16> m{};
        EXPECT_TRUE(wglMakeCurrent(m_view->m_hDC, m_view->m_hRC));
        glGetFloatv(GL_PROJECTION_MATRIX, m.data());
        wglMakeCurrent(nullptr, nullptr);
        return m;
    };
    const auto before = projection();
    // A height of 0 would divide the width by zero, so the view is expected to keep the last
    // projection.
    m_view->MoveWindow(10, 10, 320, 0);
    helm::user::testing::pump_until_idle();
    const auto collapsed = projection();
    for (float v : collapsed)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(collapsed, before);
    m_view->MoveWindow(10, 10, 0, 240);
    helm::user::testing::pump_until_idle();
    for (float v : projection())
        EXPECT_TRUE(std::isfinite(v)) << "a width of 0 gives the aspect 0, which GLU leaves alone";
    // Back at a normal size, the frame must still paint.
    m_view->MoveWindow(10, 10, 320, 240);
    EXPECT_GT(frame()->width(), 0);
}

TEST_F(ItemsTest, TheSnapshotIsATwentyFourBitPictureOfTheFrameAFourPixelMultipleWide)
{
    // 103 is not a multiple of 4, so the picture is expected to be 100 wide, holding the frame's
    // first 100 columns, while all 80 rows stay.
    make_view(103, 80);
    auto pixels = frame();
    ASSERT_TRUE(m_view->SnapScene());
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL block = GetClipboardData(CF_DIB);
    ASSERT_NE(block, nullptr);
    // 40 bytes of header plus 3 bytes per pixel, with no row padding since 100 * 3 is already a
    // multiple of 4.
    ASSERT_EQ(GlobalSize(block), 40u + 100 * 80 * 3);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    EXPECT_EQ(header.biWidth, 100);
    EXPECT_EQ(header.biHeight, 80);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biSizeImage, 100u * 80 * 3);
    // Bottom-up BGR rows, the frame's pixels.
    int differing = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            // Frame row y sits at picture row 79 - y, and p[2] holds red.
            const BYTE* p = bytes + 40 + ((79 - y) * 100 + x) * 3;
            differing += pixels->colour(x, y) != RGB(p[2], p[1], p[0]);
        }
    EXPECT_EQ(differing, 0);
    GlobalUnlock(block);
    CloseClipboard();

    // With the clipboard held elsewhere the snapshot fails and its block
    // goes; what was there stays.
    std::atomic<int> stage{0};
    std::thread holder([&] {
        stage = OpenClipboard(nullptr) ? 1 : -1;
        while (stage == 1)
            std::this_thread::yield();
        // Closed on the thread that opened it.
        CloseClipboard();
    });
    while (stage == 0)
        std::this_thread::yield();
    ASSERT_EQ(stage, 1);
    EXPECT_FALSE(m_view->SnapScene());
    stage = 2;
    holder.join();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
}

// Without OpenGL (Mesa's EGL vendor hidden from the child) the view still
// lives in its window: each frame is black and its hooks run, the snapshot
// fails, gestures and items change the view's state only. The child exits
// with the first check that failed.
HELM_TEST_CHILD(view_without_opengl)
{
    // The child's stderr goes to /dev/null; if that fails, the child stops with 10 before any
    // check.
    if (!std::freopen("/dev/null", "w", stderr))
        return 10;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Scene3dNoGlHost";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 150,
                              nullptr, nullptr, nullptr, nullptr);
    auto view = std::make_unique<scene_test::TestView>();
    view->SetSceneOption("", 0, nullptr, true);
    if (!view->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 10, 160, 120, top, reinterpret_cast<HMENU>(100)))
        return 11;
    // A rendering context here would mean OpenGL was found after all, and the check would prove
    // nothing.
    if (view->m_hRC)
        return 12;
    Cube cube(10);
    cube.add_to(*view);
    view->LightSet(false);
    view->DepthZoomSet(2);
    helm::user::testing::drag(POINT{60, 60}, POINT{90, 40});
    view->Invalidate(FALSE);
    auto pixels = helm::user::snapshot_window(view->m_hWnd);
    // Every one of the 160 by 120 pixels must be black.
    if (!pixels || pixels->width() != 160 || count_of(*pixels, whole(*pixels), RGB(0, 0, 0)) != 160 * 120)
        return 13;
    if (view->raster_paints == 0)
        return 14;
    if (view->SnapScene())
        return 15;
    view->DestroyWindow();
    view.reset();
    DestroyWindow(top);
    return 0;
}

TEST(ViewWithoutOpenGl, TheViewPaintsBlackAndItsHostRunsOn)
{
    helm::test::TempDir dir;
    // The variable is set only in the child's environment, and the child passes only if it returns
    // 0.
    helm::test::Child child =
        helm::test::spawn_child("view_without_opengl", {}, {{"__EGL_VENDOR_LIBRARY_FILENAMES", dir.file("none.json")}});
    EXPECT_EQ(child.wait(), 0);
}

}  // namespace
