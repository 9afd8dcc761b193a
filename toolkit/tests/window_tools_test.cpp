/*
 * Exercises CWindowTools against a headless screen of two monitors. It covers saving a window's
 * rectangle and show command into the application's profile, loading them back with the window
 * pulled onto the monitors, and fitting a rectangle into the screen. It also covers copying a
 * window class with another icon and checking a frame's saved bar state against the bars the frame
 * has. SetUp installs the screen before any window exists, and TearDown destroys the window before
 * removing the screen. Most tests run a table of cases, each creating and destroying its own
 * window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "helm/user/screen.h"
#include "helm/toolkit/CWindowTools.h"
#include "helm/toolkit/CWinAppIni.h"
#include "toolkit_fixture.h"
#include "toolkit_test_ids.h"

namespace {

using toolkit_test::PrivateProfile;

// Two monitors side by side; the primary has a task bar along its top.
class WindowTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each monitor is given as its rectangle, its work area and whether it is primary. The
        // primary's work area starts at y 40, below the task bar. The second monitor is 1280 by
        // 1024 and sits to the right, so together they span x 0 to 3200.
        helm::user::set_screen(std::make_shared<helm::user::HeadlessScreen>(std::vector<helm::user::Monitor>{
            {{0, 0, 1920, 1080}, {0, 40, 1920, 1080}, true},
            {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, false},
        }));
    }
    void TearDown() override
    {
        // The window goes while the screen it was placed on is still installed; tests that already
        // destroyed it also end here.
        window.DestroyWindow();
        helm::user::set_screen(nullptr);
    }
    void make(const CRect& rect, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
    {
        ASSERT_TRUE(window.CreateEx(0, nullptr, "Panel", style, rect, nullptr, 0));
    }
    // Gives back "(none)" when the key is absent, which is how the tests see that nothing was
    // written.
    CString stored(LPCSTR section = "Window State", LPCSTR key = "MainWndPosition")
    {
        return app.GetProfileString(section, key, "(none)");
    }
    CRect where() const
    {
        CRect r;
        window.GetWindowRect(&r);
        return r;
    }

    CWinAppIni app;
    // Member order matters: this is constructed from app, so app must be declared before it.
    PrivateProfile profile{app, "Helmsight.ini"};
    CWnd window;
};

TEST_F(WindowTools, SaveWritesTopBottomLeftRightAndTheShowCommand)
{
    struct Case {
        const char* name;
        CRect rect;
        int state;  // the window's state: a ShowWindow command
        int show;   // given to F_WindowStateSave
        const char* expected;
    };
    // The stored string is top,bottom,left,right,show, under the name plus "Position". A show of
    // -1 takes the command from the window's state: normal 1, hidden 0, minimised 2 and maximised
    // 3, with the normal rectangle kept. Any other value is written as given. A minimised window
    // whose left and top are both negative is not saved unless a command is given.
    const Case cases[] = {
        {"normal", {100, 150, 500, 450}, SW_SHOWNORMAL, -1, "150,450,100,500,1"},
        {"given command", {100, 150, 500, 450}, SW_SHOWNORMAL, 5, "150,450,100,500,5"},
        {"hidden", {100, 150, 500, 450}, SW_HIDE, -1, "150,450,100,500,0"},
        {"maximised: its normal rectangle", {100, 150, 500, 450}, SW_MAXIMIZE, -1, "150,450,100,500,3"},
        {"minimised", {10, -60, 410, 240}, SW_MINIMIZE, -1, "-60,240,10,410,2"},
        {"minimised off to the top left: nothing", {-50, -60, 350, 240}, SW_MINIMIZE, -1, "(none)"},
        {"off to the top left, command given", {-50, -60, 350, 240}, SW_MINIMIZE, 1, "-60,240,-50,350,1"},
        {"second monitor", {2000, 100, 2400, 300}, SW_SHOWNORMAL, -1, "100,300,2000,2400,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null key removes the whole section, so each case starts with the key absent and a
        // skipped save reads back as "(none)".
        app.WriteProfileString("Window State", nullptr, nullptr);
        make(c.rect);
        window.ShowWindow(c.state);
        CWindowTools::F_WindowStateSave(app, window, "Window State", "MainWnd", c.show);
        EXPECT_EQ(stored(), c.expected);
        window.DestroyWindow();
    }
    // No window, nothing written; no section, the default one.
    app.WriteProfileString("Window State", nullptr, nullptr);
    // The loop's last case destroyed the window, so this save has no window to write.
    CWindowTools::F_WindowStateSave(app, window, "Window State", "MainWnd");
    EXPECT_EQ(stored(), "(none)");
    make({5, 6, 105, 206});
    // An empty section falls back to "Window Settings", and the key becomes "Panel" plus
    // "Position".
    CWindowTools::F_WindowStateSave(app, window, "", "Panel");
    EXPECT_EQ(stored("Window Settings", "PanelPosition"), "6,206,5,105,1");
}

TEST_F(WindowTools, LoadPlacesTheWindowOnTheMonitors)
{
    struct Case {
        const char* name;
        const char* stored;  // null: no key
        bool resize;
        const CRect* fallback;
        CRect expected;
        int show;
        bool result;
    };
    const CRect fallback(300, 200, 700, 500);
    // A failed load returns false, sets the show command to 1 and puts the window on the fallback,
    // or at {0, 0, 200, 400} without one. Fewer than four numbers, text after the fifth, a top
    // greater than its bottom or an out-of-range number all fail. A missing or unknown fifth
    // number gives 1. In the hex case, top 0x64 is 100, bottom 0x1C2 is 450 and left 0144 (octal)
    // is 100. A 400-wide window stored at 5000 is pulled back to the second monitor's right edge
    // 3200, so its left is 2800. One above the screen moves down to top 0, keeping its height.
    const Case cases[] = {
        {"stored", "150,450,100,500,1", true, nullptr, {100, 150, 500, 450}, 1, true},
        {"moved, not sized", "150,450,100,500,1", false, nullptr, {100, 150, 150, 200}, 1, true},
        {"no show command", "150,450,100,500", true, nullptr, {100, 150, 500, 450}, 1, true},
        {"hex, octal and blanks as %i reads", "0x64, 0x1C2 ,0144,500,3", true, nullptr, {100, 100, 500, 450}, 3, true},
        {"off the right edge", "100,400,5000,5400,1", true, nullptr, {2800, 100, 3200, 400}, 1, true},
        {"across both monitors", "100,400,1800,2200,1", true, nullptr, {1800, 100, 2200, 400}, 1, true},
        {"above the screen", "-300,-100,100,300,1", true, nullptr, {100, 0, 300, 200}, 1, true},
        {"no key, no default", nullptr, true, nullptr, {0, 0, 200, 400}, 1, false},
        {"no key, a default", nullptr, true, &fallback, {300, 200, 700, 500}, 1, false},
        {"not a placement", "abc", true, nullptr, {0, 0, 200, 400}, 1, false},
        {"too few numbers", "150,450,100", true, &fallback, {300, 200, 700, 500}, 1, false},
        {"trailing text", "150,450,100,500,1,9", true, nullptr, {0, 0, 200, 400}, 1, false},
        {"inside out", "450,150,100,500,1", true, nullptr, {0, 0, 200, 400}, 1, false},
        {"beyond any screen", "99999999999,1,2,3,1", true, nullptr, {0, 0, 200, 400}, 1, false},
        {"unknown show command", "150,450,100,500,77", true, nullptr, {100, 150, 500, 450}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.WriteProfileString("Window State", "MainWndPosition", c.stored);
        // The window starts 50 by 50 at 100,150, so the "moved, not sized" case expects that size
        // at the stored top-left.
        make({100, 150, 150, 200});
        // -5 is no show command, so a case where the out-value is never written would be caught.
        int show = -5;
        // The fallback is handed over as a mutable copy, so the table stays constant whatever the
        // call does with it.
        CRect fallbackCopy = c.fallback ? *c.fallback : CRect();
        EXPECT_EQ(CWindowTools::F_WindowStateLoad(app, window, "Window State", "MainWnd", c.resize, false,
                                                  c.fallback ? &fallbackCopy : nullptr, &show),
                  c.result);
        EXPECT_EQ(where(), c.expected);
        EXPECT_EQ(show, c.show);
        window.DestroyWindow();
    }
    // The loop's last case destroyed the window, so loading must fail.
    EXPECT_FALSE(CWindowTools::F_WindowStateLoad(app, window, "Window State", "MainWnd", true, true));
}

TEST_F(WindowTools, LoadShowsOnlyWhenAskedAndLeavesMinimisedWindowsInPlace)
{
    // The stored command 0 hides the window only when the last argument asks for the command to be
    // applied; with false the window stays visible.
    app.WriteProfileString("Window State", "MainWndPosition", "150,450,100,500,0");
    make({10, 60, 110, 160});
    EXPECT_TRUE(CWindowTools::F_WindowStateLoad(app, window, "Window State", "MainWnd", true, false));
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_TRUE(CWindowTools::F_WindowStateLoad(app, window, "Window State", "MainWnd", true, true));
    EXPECT_FALSE(window.IsWindowVisible());
    window.DestroyWindow();

    // A minimised window keeps its rectangle: the load still succeeds but does not move it.
    make({10, 60, 110, 160});
    window.ShowWindow(SW_MINIMIZE);
    const CRect minimised = where();
    EXPECT_TRUE(CWindowTools::F_WindowStateLoad(app, window, "Window State", "MainWnd", true, false));
    EXPECT_EQ(where(), minimised);
}

// Saving and loading again puts the window where it was, task bar or not:
// the placement's workspace rectangle is turned into screen coordinates.
TEST_F(WindowTools, RoundTripKeepsTheWindowInPlace)
{
    for (const CRect& rect : {CRect(100, 150, 500, 450), CRect(2000, 60, 2300, 260)}) {
        make(rect);
        CWindowTools::F_WindowStateSave(app, window, "Window State", "MainWnd");
        // Moved away so that only the load can put it back; the second rectangle lies on the
        // monitor without a task bar.
        window.MoveWindow(0, 500, 50, 50);
        EXPECT_TRUE(CWindowTools::F_WindowStateLoad(app, window, "Window State", "MainWnd", true, false));
        EXPECT_EQ(where(), rect);
        window.DestroyWindow();
    }
}

TEST_F(WindowTools, RectInScreenCentresOrClampsToTheNearestMonitors)
{
    struct Case {
        CRect rect;
        UINT flags;
        CRect expected;
    };
    // Centring a 400 by 200 rectangle on the primary gives left (1920-400)/2 = 760 and top
    // (1080-200)/2 = 440. With the work area, top becomes 40 + (1040-200)/2 = 460. RIS_MONITOR
    // shifts the first rectangle right by 100 so its left is 0, and RIS_WORKAREA also brings its
    // top down to 40.
    const Case cases[] = {
        {{-100, 10, 300, 210}, CWindowTools::RIS_MONITOR, {0, 10, 400, 210}},
        {{-100, 10, 300, 210}, CWindowTools::RIS_WORKAREA, {0, 40, 400, 240}},
        {{100, 10, 500, 210}, CWindowTools::RIS_CENTER, {760, 440, 1160, 640}},
        {{100, 10, 500, 210}, CWindowTools::RIS_CENTER | CWindowTools::RIS_WORKAREA, {760, 460, 1160, 660}},
        // Corners on both monitors: the area is both.
        {{1800, 900, 2100, 1200}, 0, {1800, 780, 2100, 1080}},
        {{1800, 900, 2100, 1200}, CWindowTools::RIS_CENTER, {1450, 390, 1750, 690}},
        // Wider than the area: its left edge on the area's.
        {{500, 0, 4500, 100}, 0, {0, 0, 4000, 100}},
    };
    for (const Case& c : cases) {
        CRect rect = c.rect;
        // The rectangle is changed in place. One on both monitors is fitted to their joint area,
        // 3200 by 1080. With flags 0 it moves up by 120 so its bottom is 1080. With RIS_CENTER it
        // gets left (3200-300)/2 = 1450 and top (1080-300)/2 = 390.
        CWindowTools::F_RectInScreen(rect, c.flags);
        EXPECT_EQ(rect, c.expected) << c.rect.left << "," << c.rect.top << " flags " << c.flags;
    }
}

TEST_F(WindowTools, SimilarClassCopiesAClassWithAnotherIcon)
{
    // The base class has only a procedure, an instance and a name. The copy must keep the
    // procedure, gain an icon from IDI_TEST_ICON and return its own name.
    WNDCLASS base{};
    base.lpfnWndProc = DefWindowProc;
    base.hInstance = AfxGetInstanceHandle();
    base.lpszClassName = "ToolkitTestBase";
    ASSERT_TRUE(RegisterClass(&base));
    EXPECT_STREQ(CWindowTools::RegisterSimilarClass("ToolkitTestCopy", "ToolkitTestBase", IDI_TEST_ICON),
                 "ToolkitTestCopy");
    WNDCLASS copy{};
    ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "ToolkitTestCopy", &copy));
    EXPECT_EQ(copy.lpfnWndProc, base.lpfnWndProc);
    EXPECT_NE(copy.hIcon, nullptr);
    // A window of the copied class can be created, so the registration is usable.
    HWND w = CreateWindowEx(0, "ToolkitTestCopy", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    DestroyWindow(w);
    // An unknown base class yields null rather than a copy.
    EXPECT_EQ(CWindowTools::RegisterSimilarClass("ToolkitTestOther", "NoSuchClass", IDI_TEST_ICON), nullptr);
}

// A frame's saved docking state is checked against the bars the frame has:
// the dock bar along the top holds the tool bar and the place of a hidden
// bar (0x10101 for bar 0x101); bar 0x202 floats.
TEST_F(WindowTools, BarStateIsRefusedWhenABarItNamesIsMissing)
{
    // VerifyBarState reads the bar profile through the application object, so the fixture's app
    // must be the one AfxGetApp returns.
    ASSERT_EQ(AfxGetApp(), &app);
    constexpr UINT kDockTop = 0xE81B, kToolBar = 0xE800, kHidden = 0x101, kFloating = 0x202;
    // Writes a bar state under a name. "<name>-Summary" holds the count of bars. "<name>-Bar0" to
    // "-Bar2" each hold the bar's id, whether it floats and its docked entries as Bar#0, Bar#1 and
    // so on. All three bar sections are written whatever count is given.
    auto save = [&](LPCSTR name, int bars) {
        CString section;
        section.Format("%s-Summary", name);
        app.WriteProfileInt(section, "Bars", bars);
        const struct {
            UINT id;
            int floating;
            std::vector<UINT> docked;
        } saved[] = {{kDockTop, 0, {0, kToolBar, 0x10000 + kHidden, 0}}, {kToolBar, 0, {}}, {kFloating, 1, {}}};
        for (int i = 0; i < 3; ++i) {
            section.Format("%s-Bar%d", name, i);
            app.WriteProfileInt(section, "BarID", static_cast<int>(saved[i].id));
            app.WriteProfileInt(section, "Floating", saved[i].floating);
            app.WriteProfileInt(section, "Bars", static_cast<int>(saved[i].docked.size()));
            for (size_t j = 0; j < saved[i].docked.size(); ++j) {
                CString key;
                key.Format("Bar#%d", static_cast<int>(j));
                app.WriteProfileInt(section, key, static_cast<int>(saved[i].docked[j]));
            }
        }
    };
    save("Bars", 3);
    save("TooMany", -5);  // a count from the file that makes no sense: no bars

    // A missing floating bar is accepted. A missing docked tool bar, hidden bar's place or dock
    // bar refuses the state. A profile with no summary, or with a count below 0, names no bars and
    // passes.
    const struct {
        const char* name;
        std::vector<UINT> bars;  // the frame's
        const char* profile;
        bool expected;
    } cases[] = {
        {"all there", {kDockTop, kToolBar, kHidden, kFloating}, "Bars", true},
        {"the floating bar made later", {kDockTop, kToolBar, kHidden}, "Bars", true},
        {"the hidden bar's place", {kDockTop, kToolBar, kFloating}, "Bars", false},
        {"the docked tool bar", {kDockTop, kHidden, kFloating}, "Bars", false},
        {"the dock bar itself", {kToolBar, kHidden, kFloating}, "Bars", false},
        {"nothing saved", {}, "Nothing", true},
        {"a count of bars below 0", {}, "TooMany", true},
    };
    for (const auto& c : cases) {
        // Each case builds a fresh frame and its bars, so bars from one case cannot satisfy the
        // next.
        CFrameWnd frame;
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 100, 400, 400), nullptr, 0));
        std::vector<std::unique_ptr<CControlBar>> bars;
        for (UINT id : c.bars) {
            bars.push_back(std::make_unique<CControlBar>());
            ASSERT_TRUE(bars.back()->Create(&frame, id));
        }
        EXPECT_EQ(CWindowTools::VerifyBarState(&frame, c.profile), c.expected) << c.name;
        bars.clear();  // a bar that goes leaves the frame's list
        // The frame must no longer list a destroyed bar before the frame itself goes.
        EXPECT_EQ(frame.GetControlBar(kToolBar), nullptr);
        frame.DestroyWindow();
    }
    // A null frame is refused.
    EXPECT_FALSE(CWindowTools::VerifyBarState(nullptr, "Bars"));
}

}  // namespace
