// The 3D compass created by class id in the compass-rose dialog, docked in
// a top-level parent, driven through the dialog and its dispatch
// interface, headless.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "../src/CCompass3dView.h"
#include "../src/CompassMeshes.h"
#include "compass_fixture.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "helm/scene3d/Scene3d.h"

namespace {

using compass_test::Blob;
using compass_test::blob;
using compass_test::is_north_red;
using helm::gdi::testing::keep_png;

class Compass3dTest : public compass_test::CompassTest {};

TEST(Compass3dMeshes, EachMeshHasItsSizeAndClosedFaces)
{
    const struct {
        CompassMeshId id;
        long vertices, triangles;
    } sizes[] = {
        {CompassMeshId::A, 1666, 3324}, {CompassMeshId::B, 1189, 1987}, {CompassMeshId::C, 892, 1784},
        {CompassMeshId::D, 10, 16},     {CompassMeshId::E, 482, 960},   {CompassMeshId::F, 4502, 9000},
        {CompassMeshId::G, 1361, 2640},
    };
    for (const auto& s : sizes) {
        const CompassMesh& m = compass_mesh(s.id);
        EXPECT_EQ(m.VertexCount(), s.vertices) << int(s.id);
        EXPECT_EQ(m.TriangleCount(), s.triangles) << int(s.id);
        for (long t = 0; t < m.TriangleCount(); ++t) {
            ASSERT_EQ(m.faces[4 * t + 3], 0xFFFFFFFFu);
            for (int k = 0; k < 3; ++k)
                ASSERT_LT(m.faces[4 * t + k], static_cast<uint32_t>(s.vertices));
        }
    }
}

TEST(Compass3dMeshes, ColourComponentsBecomeBytesOfTheirPalettes)
{
    const struct {
        double component;
        int byte;
    } cases[] = {{0, 0}, {0.5, 128}, {0.949, 242}, {0.039, 9}, {0.999, 255}, {1.0, 255}, {-0.2, 0}, {1.5, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(colour_byte(c.component), c.byte) << c.component;
}

// A frame of the software rasteriser costs milliseconds: the view asks for
// one at once only when the picture would move by a pixel or more, and draws
// a smaller change once the attitude holds still.
TEST_F(Compass3dTest, OnlyAVisibleChangeIsDrawnAtOnceAndTheNewestAttitudeIsShownInTheEnd)
{
    namespace driver = helm::user::testing;
    // The view has a frame to paint, waiting for nothing but timers (the
    // paint itself is left for the test to see).
    auto frame_asked = [&] { return GetUpdateRect(view(), nullptr, FALSE) != FALSE; };
    auto frame_asked_soon = [&] {
        const ULONGLONG end = GetTickCount64() + 5000;
        while (!frame_asked() && GetTickCount64() < end) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
                DispatchMessage(&msg);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_TIMER);
        }
        return frame_asked();
    };
    struct Case {
        const char* name;
        float heading, roll, pitch;  // added to the attitude last drawn
        bool at_once;
    };
    const Case cases[] = {
        {"a tenth of a degree of heading", 0.1f, 0, 0, false},
        {"half a degree of roll", 0, 0.5f, 0, false},
        {"half a degree of pitch", 0, 0, 0.5f, false},
        {"two degrees of heading", 2, 0, 0, true},
        {"heading through north", -359.9f, 0, 0, false},
        {"five degrees of roll", 0, 5, 0, true},
        {"three degrees of pitch", 0, 0, 3, true},
    };
    float heading = 10, roll = 0, pitch = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A frame of a clearly new attitude, painted, and older than the
        // shortest time between frames.
        heading += 40;
        attitude(heading, roll, pitch);
        ASSERT_TRUE(frame_asked_soon());
        driver::pump_until_idle();
        const ULONGLONG drawn = GetTickCount64();
        ASSERT_TRUE(driver::pump_until([&] { return GetTickCount64() > drawn + 2 * CCompass3dView::shortest_frame_ms; },
                                       5000));
        ASSERT_FALSE(frame_asked());

        heading += c.heading;
        roll += c.roll;
        pitch += c.pitch;
        attitude(heading, roll, pitch);
        EXPECT_EQ(frame_asked(), c.at_once);
        EXPECT_TRUE(frame_asked_soon());
        driver::pump_until_idle();
        // What the view shows is what a frame of the newest attitude shows.
        auto settled = shown();
        auto newest = picture();
        int differ = 0;
        for (int y = 0; y < newest->height(); ++y)
            for (int x = 0; x < newest->width(); ++x)
                differ += settled->pixel(x, y) != newest->pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(Compass3dTest, TheCardTurnsWithTheHeading)
{
    struct Case {
        double heading;
        const char* name;
    } cases[] = {{0, "compass3d_heading_0"}, {90, "compass3d_heading_90"}, {270, "compass3d_heading_270"}};
    Blob marks[3];
    int i = 0;
    for (const Case& c : cases) {
        attitude(float(c.heading), 0, 0);
        auto pixels = picture();
        keep_png(*pixels, c.name);
        marks[i++] = blob(*pixels, is_north_red);
    }
    auto width = [&] { return double(picture()->width()); };
    const double middle = width() / 2;
    ASSERT_GT(marks[0].count, 20) << "the north mark shows";
    // Heading 0: north at the lubber mark, the near side, below the middle.
    EXPECT_NEAR(marks[0].x, middle, width() * 0.05);
    EXPECT_GT(marks[0].y, picture()->height() / 2.0);
    // Heading 90: the card turned a quarter, north to the right; 270: to the left.
    ASSERT_GT(marks[1].count, 10);
    EXPECT_GT(marks[1].x, middle + width() * 0.3);
    ASSERT_GT(marks[2].count, 10);
    EXPECT_LT(marks[2].x, middle - width() * 0.3);
}

TEST_F(Compass3dTest, RollAndPitchTiltTheVessel)
{
    attitude(0, 0, 0);
    auto level = picture();
    keep_png(*level, "compass3d_level");
    const compass_test::VesselPixels is_vessel{level->width(), level->height()};
    const Blob flat = blob(*level, is_vessel);
    ASSERT_GT(flat.count, 500) << "the vessel shows";
    attitude(0, 25, 0);
    auto rolled = picture();
    keep_png(*rolled, "compass3d_roll_25");
    attitude(0, -25, 0);
    const Blob port = blob(*picture(), is_vessel);
    const Blob starboard = blob(*rolled, is_vessel);
    // The roll turns the vessel about its length, the card's z axis after
    // the mesh's half turn about x: seen from the lubber side, a positive
    // roll lays it over to the left, a negative one as far to the right.
    EXPECT_LT(starboard.x, flat.x - 2);
    EXPECT_GT(port.x, flat.x + 2);
    EXPECT_NEAR(port.x - flat.x, flat.x - starboard.x, 1.0);
    // The dialog hands the compass the pitch with its sign turned: a pitch
    // of -20 reaches it as 20, which lifts the bow, towards the viewer, and
    // hides the deck.
    attitude(0, 0, -20);
    auto pitched = picture();
    keep_png(*pitched, "compass3d_pitch_20");
    const Blob bow_up = blob(*pitched, is_vessel);
    EXPECT_LT(bow_up.y, flat.y - 5);
    EXPECT_LT(bow_up.count, flat.count);
}

TEST_F(Compass3dTest, TheViewKeepsItsLimitsAndQualitiesChangeTheScene)
{
    auto* view = dynamic_cast<CVarnek3dView*>(CWnd::FromHandlePermanent(this->view()));
    ASSERT_NE(view, nullptr);
    tag_S_Attitude a{};
    view->AttitudeGet(&a);
    EXPECT_FLOAT_EQ(a.modelRotX, 30) << "the compass's fixed view";
    EXPECT_FLOAT_EQ(a.eyeTraZ, -700);
    EXPECT_FLOAT_EQ(view->UnitFactorGet(), 10);
    EXPECT_EQ(view->FieldGet(), 30);
    // Dragged up past the lower limit of 20 degrees, and down past 90.
    RECT r{};
    GetWindowRect(this->view(), &r);
    const int x = (r.left + r.right) / 2;
    helm::user::testing::drag(POINT{x, r.bottom - 5}, POINT{x, r.top + 5});
    view->AttitudeGet(&a);
    EXPECT_FLOAT_EQ(a.modelRotX, 20);
    for (int i = 0; i < 4; ++i)
        helm::user::testing::drag(POINT{x - 40 + 20 * i, r.top + 5}, POINT{x - 40 + 20 * i, r.bottom - 5});
    view->AttitudeGet(&a);
    EXPECT_FLOAT_EQ(a.modelRotX, 90);

    quality(7);
    auto empty = picture();
    keep_png(*empty, "compass3d_quality_7");
    EXPECT_EQ(blob(*empty, is_north_red).count, 0) << "an unknown quality leaves only the view's welcome scene";
    EXPECT_GT(blob(*empty, [](COLORREF c) { return GetBValue(c) > 40 && GetRValue(c) < 10; }).count, 50);
    view->AttitudeGet(&a);
    EXPECT_FLOAT_EQ(a.modelRotX, 30) << "but sets the fixed view again";

    quality(-1);
    attitude(0, 0, 0);
    auto sphere = picture();
    keep_png(*sphere, "compass3d_quality_minus_1");
    EXPECT_GT(blob(*sphere, [](COLORREF c) { return GetBValue(c) > GetRValue(c) + 30; }).count, 2000)
        << "the blue sphere";
    for (short q : {0, 0, 1, 2, 3}) {
        quality(q);
        auto pixels = picture();
        keep_png(*pixels, "compass3d_quality_" + std::to_string(q));
        EXPECT_GT(blob(*pixels, is_north_red).count, 20) << "quality " << q;
        EXPECT_GT(blob(*pixels, compass_test::VesselPixels{pixels->width(), pixels->height()}).count, 300)
            << "quality " << q;
    }
}

TEST_F(Compass3dTest, AfterTheRosesMenuTheMouseMovesNothing)
{
    // The right button pressed on the compass and released: the rose takes
    // the release for its menu (closed here with Escape), the view never
    // sees it. Moving the mouse afterwards, no button held, turns nothing.
    auto* view = dynamic_cast<CVarnek3dView*>(CWnd::FromHandlePermanent(this->view()));
    ASSERT_NE(view, nullptr);
    RECT r{};
    GetWindowRect(this->view(), &r);
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    int menus = 0;
    helm::user::set_common_dialog_shown([&](HWND) {
        ++menus;
        helm::user::input::key(VK_ESCAPE, true);
        helm::user::input::key(VK_ESCAPE, false);
    });
    // As the program's loop: each message offered to the windows' own
    // translation first, up to the main window.
    const auto run_as_program = [this] {
        MSG msg;
        for (int n = 0; n < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
            if (!CWnd::WalkPreTranslateTree(m_main.m_hWnd, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
    };
    helm::user::input::mouse_button(middle, helm::user::input::Button::right, true);
    run_as_program();
    helm::user::input::mouse_button(middle, helm::user::input::Button::right, false);
    run_as_program();
    helm::user::set_common_dialog_shown(nullptr);
    EXPECT_EQ(menus, 1) << "the rose's menu";
    tag_S_Attitude before{};
    view->AttitudeGet(&before);
    for (int i = 1; i <= 4; ++i) {
        helm::user::input::mouse_move(POINT{middle.x + 15 * i, middle.y + 10 * i});
        run_as_program();
    }
    tag_S_Attitude after{};
    view->AttitudeGet(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the view moved with no button held";
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_EQ(clip.right - clip.left, 65535) << "the cursor kept in the view";
}

TEST_F(Compass3dTest, TheInformationIsWrittenOverThePicture)
{
    const auto white_top_left = [&] {
        auto pixels = picture();
        return helm::gdi::testing::count_of(*pixels, RECT{10, 10, 120, 55}, RGB(255, 255, 255));
    };
    info_mode(0);
    const int none = white_top_left();
    info_mode(2);
    attitude(12.5f, -3, 4);
    auto pixels = picture();
    keep_png(*pixels, "compass3d_info_2");
    EXPECT_GT(white_top_left(), none + 100) << "three lines of white text";
    info_mode(1);
    EXPECT_GT(white_top_left(), none + 100);
}

TEST(Compass3dRegistration, TheControlAndItsPageAreRegisteredByTheirIds)
{
    ASSERT_EQ(compass_test::regsvr({compass_test::plugin_file}), 0);
    auto control = helm::com::find_class(CLSID_Compass3d);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->prog_id, "COMPASS3D.Compass3dCtrl.1");
    EXPECT_EQ(control->description, "Compass3d Control");
    EXPECT_EQ(control->misc_status, 131473u);
    EXPECT_EQ(control->toolbox_bitmap, 1);
    EXPECT_TRUE(control->type_library == LIBID_Compass3dLib);
    auto page = helm::com::find_prog_id("COMPASS3D.Compass3dPropPage.1");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->clsid == CLSID_Compass3dPropPage);
    CLSID found{};
    EXPECT_EQ(CLSIDFromProgID(u"COMPASS3D.Compass3dCtrl", &found), S_OK);
    EXPECT_TRUE(found == CLSID_Compass3d);

    // Made without a window, its attitude is lost; its quality is kept.
    helm::com::ComPtr<IDispatch> compass;
    ASSERT_EQ(CoCreateInstance(CLSID_Compass3d, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(compass.put())),
              S_OK);
    EXPECT_EQ(helm::com::invoke_by_id(compass.get(), dispid_set_compass_attitude, DISPATCH_METHOD,
                                      {helm::com::arg_r8(90), helm::com::arg_r8(5), helm::com::arg_r8(5)}, nullptr),
              S_OK);
    EXPECT_EQ(helm::com::invoke_by_id(compass.get(), 9, DISPATCH_METHOD, {}, nullptr), DISP_E_MEMBERNOTFOUND);
    compass.reset();
    ASSERT_EQ(compass_test::regsvr({"-u", compass_test::plugin_file}), 0);
    EXPECT_FALSE(helm::com::find_class(CLSID_Compass3d));
}

}  // namespace
