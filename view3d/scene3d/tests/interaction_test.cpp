// The operator's gestures on the view, its notifications, and its options
// and attitude in the program's profile.
#include <cstdio>

#include "helm/test/support.h"
#include "view_fixture.h"

namespace {

using helm::user::testing::drag;
using helm::user::testing::pump_until_idle;

// Adds two helpers to the view fixture. screen turns a point in the view's client area into screen
// coordinates, which is what the input helpers take. attitude reads the view's present attitude
// into a fresh, zeroed struct.
class InteractionTest : public scene_test::ViewTest {
protected:
    POINT screen(int x, int y) const
    {
        POINT p{x, y};
        ClientToScreen(m_view->m_hWnd, &p);
        return p;
    }
    tag_S_Attitude attitude() const
    {
        tag_S_Attitude a{};
        m_view->AttitudeGet(&a);
        return a;
    }
};

TEST_F(InteractionTest, ALeftDragTurnsTheModelWithinTheLimitsTheDerivedViewGives)
{
    // The drag limits below are set on the derived view and then read when the window is made
    // again.
    make_view();  // mode 1, as the compass
    m_view->min_x = 20;
    m_view->max_x = 90;
    // The limits are asked when the context is made: make it again.
    m_view->DestroyWindow();
    ASSERT_TRUE(m_view->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 10, 320, 240, m_top,
                                 reinterpret_cast<HMENU>(100)));
    pump_until_idle();
    const tag_S_Attitude start = attitude();
    EXPECT_FLOAT_EQ(start.modelRotX, 20);

    // A horizontal drag turns about y at 5 pixels a degree. A vertical drag turns about x at 10
    // pixels a degree, so 50 pixels down gives the 5 degrees that follow.
    drag(screen(100, 100), screen(110, 100));
    EXPECT_FLOAT_EQ(attitude().modelRotY, start.modelRotY + 2) << "10 pixels right: 2 degrees";
    EXPECT_FLOAT_EQ(attitude().modelRotX, 20);

    // Down 50 pixels: 5 degrees; up past the lower limit: held at 20. (Each
    // press starts elsewhere: a second press on the spot is a double click.)
    drag(screen(150, 100), screen(150, 150));
    EXPECT_FLOAT_EQ(attitude().modelRotX, 25);
    // Going up 180 pixels would take the turn from 25 to 7 degrees, below the lower limit, so it
    // stops at 20.
    drag(screen(200, 200), screen(200, 20));
    EXPECT_FLOAT_EQ(attitude().modelRotX, 20);
    // Each 220-pixel drag adds 22 degrees, so four of them would take the turn from 20 to 108; the
    // upper limit holds it at 90. Each drag starts 40 pixels further right, so no press lands on
    // the spot of the one before.
    for (int i = 0; i < 4; ++i)
        drag(screen(20 + 40 * i, 10), screen(20 + 40 * i, 230));
    EXPECT_FLOAT_EQ(attitude().modelRotX, 90) << "and at the upper one";

    // While the button is down the mouse stays in the view.
    helm::user::input::mouse_button(screen(300, 100), helm::user::input::Button::left, true);
    pump_until_idle();
    // With the left button held at (300, 100), the cursor clip is the view's client rectangle in
    // screen coordinates. Its left edge is at the client origin and its bottom is 240 pixels below
    // it.
    RECT clip{};
    GetClipCursor(&clip);
    const POINT corner = screen(0, 0);
    EXPECT_EQ(clip.left, corner.x);
    EXPECT_EQ(clip.bottom, corner.y + 240);
    helm::user::input::mouse_move(screen(100, 100));
    helm::user::input::mouse_move(screen(900, 100));  // held at the right edge
    pump_until_idle();
    // The move to x 900 is clipped to x 319. From the press at 300 that turns (319 - 300) / 5 =
    // 3.8 degrees, added to the 2 degrees from the first drag.
    EXPECT_FLOAT_EQ(attitude().modelRotY, start.modelRotY + 2 + (319 - 300) / 5.0f) << "moved to the edge, not beyond";
    helm::user::input::mouse_button(screen(319, 100), helm::user::input::Button::left, false);
    pump_until_idle();
    GetClipCursor(&clip);
    // A left edge this far to the left shows that the clip no longer holds the cursor to the view.
    EXPECT_LT(clip.left, -1000) << "free again";
}

TEST_F(InteractionTest, AReleaseTakenBeforeTheViewEndsItsGestureAtTheNextMove)
{
    make_view();
    // Pressed on the view; the release taken off the queue before the view
    // sees it, as a host's translation takes it.
    helm::user::input::mouse_button(screen(100, 100), helm::user::input::Button::right, true);
    pump_until_idle();
    helm::user::input::mouse_button(screen(100, 100), helm::user::input::Button::right, false);
    MSG taken{};
    // Taking WM_RBUTTONUP off the view's queue means the view never sees the release. The moves
    // that follow must then find no button down and end the gesture, instead of moving the model.
    ASSERT_TRUE(PeekMessage(&taken, m_view->m_hWnd, WM_RBUTTONUP, WM_RBUTTONUP, PM_REMOVE));
    const tag_S_Attitude before = attitude();
    helm::user::input::mouse_move(screen(100, 130));
    helm::user::input::mouse_move(screen(100, 160));
    pump_until_idle();
    const tag_S_Attitude after = attitude();
    EXPECT_FLOAT_EQ(after.modelTraZ, before.modelTraZ) << "moved with no button held";
    EXPECT_FLOAT_EQ(after.modelTraX, before.modelTraX);
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_LT(clip.left, -1000) << "the cursor free again";
}

TEST_F(InteractionTest, TheWheelZoomsAndTheLockStopsEveryGesture)
{
    make_view();
    SetFocus(m_view->m_hWnd);
    const float eye = attitude().eyeTraZ;
    helm::user::input::mouse_wheel(screen(50, 50), WHEEL_DELTA);
    pump_until_idle();
    // One notch of WHEEL_DELTA takes 2 from the eye's depth. The three notches back then add 6,
    // which leaves the eye at its start plus 4.
    EXPECT_FLOAT_EQ(attitude().eyeTraZ, eye - 2) << "a notch moves the eye by 2";
    helm::user::input::mouse_wheel(screen(50, 50), -3 * WHEEL_DELTA);
    pump_until_idle();
    EXPECT_FLOAT_EQ(attitude().eyeTraZ, eye + 4);

    // Both buttons: the eye's depth; the right button: the model's place.
    const tag_S_Attitude before = attitude();
    drag(screen(100, 100), screen(100, 100 + 15), 3, helm::user::input::Button::right);
    // A right-button drag of 15 pixels down changes the model's depth translation.
    EXPECT_NE(attitude().modelTraZ, before.modelTraZ);

    // While the attitude is locked, neither a left drag nor a wheel notch changes the attitude.
    m_view->AttitudeLock(true);
    const tag_S_Attitude locked = attitude();
    drag(screen(100, 100), screen(150, 150));
    helm::user::input::mouse_wheel(screen(50, 50), WHEEL_DELTA);
    pump_until_idle();
    EXPECT_EQ(attitude().modelRotY, locked.modelRotY);
    EXPECT_EQ(attitude().eyeTraZ, locked.eyeTraZ);
    m_view->AttitudeLock(false);
}

TEST_F(InteractionTest, PressesMovesAndPaintsAreToldToTheirWindows)
{
    make_view();
    HWND receiver = scene_test::make_receiver();
    helm::user::testing::MessageLog log(receiver);
    // Each FeedBack call gives a receiver window and a command id. The log records the commands
    // that window receives, in the order they arrive.
    m_view->FeedBackLeftDown(receiver, 11);
    m_view->FeedBackStartMoving(receiver, 12);
    m_view->FeedBackEndMoving(receiver, 13);
    m_view->FeedBackLeftUp(receiver, 14);
    m_view->FeedBackAttitude(receiver, 15);
    m_view->FeedBackLeftDownMove(receiver, 16);
    m_view->FeedBackRightDown(receiver, 17);
    drag(screen(100, 100), screen(120, 100), 2);
    std::vector<int> ids;
    for (auto [id, code] : log.commands())
        ids.push_back(id);
    // Down, moving, two attitudes (one a step), up, the end of moving; never
    // the left-down-move pair.
    EXPECT_EQ(ids, (std::vector<int>{11, 12, 15, 15, 14, 13}));

    // The paint notifications arrive as a start and an end around one frame.
    log.clear();
    m_view->FeedBackStartPaint(receiver, 21);
    m_view->FeedBackEndPaint(receiver, 22);
    frame();
    pump_until_idle();
    ids.clear();
    for (auto [id, code] : log.commands())
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{21, 22}));
    // After ClearFeedBack the same drag sends nothing to the receiver.
    m_view->ClearFeedBack();
    log.clear();
    drag(screen(100, 100), screen(120, 100), 2);
    EXPECT_TRUE(log.commands().empty());
    DestroyWindow(receiver);
}

TEST_F(InteractionTest, OptionsAndTheAttitudeGoToTheProfileAndComeBack)
{
    helm::test::TempDir dir;
    // A local CWinApp whose profile name is the file in the temporary folder, so the view's
    // profile reads and writes go to that file.
    class App : public CWinApp {
    public:
        explicit App(const std::string& file) { m_pszProfileName = strdup(file.c_str()); }
    } app(dir.file("Scene.ini"));
    // The section name is 3DView- followed by the scene name. HideBack has no key here, and
    // PolygoneMode=1 is read back as line mode.
    helm::test::write_file(dir.file("Scene.ini"),
                           "[3DView-Gyro Show]\r\nLight=0\r\nGrid=1\r\nField=45\r\nPointSize=5\r\nPolygoneMode=1\r\n"
                           "Transparency=7\r\n");
    make_view();
    // Naming the scene Gyro Show makes the view load its options from that section.
    m_view->SetSceneOption("Gyro Show", 1, nullptr, false);
    EXPECT_FALSE(m_view->LightGet());
    EXPECT_TRUE(m_view->GridGet());
    EXPECT_TRUE(m_view->TransparencyGet()) << "any value but 0 is true";
    EXPECT_TRUE(m_view->HideBackGet()) << "a missing key keeps the present value";
    EXPECT_EQ(m_view->FieldGet(), 45);
    EXPECT_EQ(m_view->PointSizeGet(), 5);
    EXPECT_TRUE(m_view->LineGet());

    // The attitude under a name of its own, and back after a change.
    tag_S_Attitude a = attitude();
    a.modelRotX = 33.5f;
    a.modelRotY = -12.25f;
    a.lightRotY = 100;
    m_view->AttitudeSet(&a);
    m_view->DepthZoomSet(2);
    CString name = "Saved";
    // The backup goes to a section named after the scene and the given name. Numbers are written
    // with six decimals.
    m_view->BackupAttitude(&name);
    const std::string ini = helm::test::read_file(dir.file("Scene.ini"));
    EXPECT_NE(ini.find("[3DView-Gyro Show-Saved]"), std::string::npos);
    EXPECT_NE(ini.find("ModelRotX=33.500000"), std::string::npos);
    EXPECT_NE(ini.find("LightRotX=100.000000"), std::string::npos) << "the light's vertical-axis angle";
    EXPECT_NE(ini.find("DepthZoom=2.000000"), std::string::npos);
    // saved keeps the attitude as it was at the backup, to check the fields the restore should
    // bring back.
    const tag_S_Attitude saved = attitude();
    a.modelRotX = 60;
    m_view->AttitudeSet(&a);
    m_view->DepthZoomSet(1);
    app.WriteProfileString("3DView-Gyro Show-Saved", "ModelRotY", "not a number");
    // The model turn of 60 and the depth zoom of 1 set after the backup should both be undone
    // here.
    m_view->RestoreAttitude(&name);
    EXPECT_FLOAT_EQ(attitude().modelRotX, 33.5f);
    EXPECT_FLOAT_EQ(attitude().modelRotY, saved.modelRotY) << "a value that is no number keeps the present one";
    EXPECT_FLOAT_EQ(attitude().depthZoom, 2);
    EXPECT_FLOAT_EQ(attitude().gridTraY, saved.gridTraY);

    // The options are written back when the view goes.
    m_view->LightSet(true);
    m_view->FieldSet(-1);
    EXPECT_EQ(m_view->FieldGet(), 45) << "a negative field is ignored";
    m_view->FillSet();
    // Resetting the view destroys it, and that writes the options back. The default of 9 in each
    // read proves the key was written: Light comes from LightSet, PolygoneMode is 0 after FillSet,
    // and Field is still 45.
    m_view.reset();
    EXPECT_EQ(app.GetProfileInt("3DView-Gyro Show", "Light", 9), 1u);
    EXPECT_EQ(app.GetProfileInt("3DView-Gyro Show", "PolygoneMode", 9), 0u);
    EXPECT_EQ(app.GetProfileInt("3DView-Gyro Show", "Field", 9), 45u);
    EXPECT_EQ(app.GetProfileInt("3DView-Gyro Show", "Spot", 9), 0u);
}

TEST_F(InteractionTest, OptionRulesHoldTheirPartners)
{
    make_view();
    m_view->LightSet(false);
    // Setting the spot turns the light on with it. Turning the light off then also clears the
    // spot.
    EXPECT_TRUE(m_view->SpotSet(true));
    EXPECT_TRUE(m_view->LightGet()) << "a spot needs the light";
    EXPECT_FALSE(m_view->LightSet(false));
    EXPECT_FALSE(m_view->SpotGet()) << "no light, no spot";
    // Point mode and fill mode are exclusive: choosing points turns fill off.
    EXPECT_TRUE(m_view->PointSet());
    EXPECT_FALSE(m_view->FillGet());
    // The depth zoom moves the grid with it.
    const float grid = attitude().gridTraY;
    // DepthZoomSet returns the new zoom and multiplies gridTraY by it, so a zoom of 3 makes the
    // grid's offset three times its earlier value.
    EXPECT_FLOAT_EQ(m_view->DepthZoomSet(3), 3);
    EXPECT_FLOAT_EQ(attitude().gridTraY, grid * 3);
}

}  // namespace
