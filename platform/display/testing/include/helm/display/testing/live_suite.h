// For the live tests of a module: one private Xvfb for a test suite and,
// for each test, the window layer's screen on it.
//
//     static void SetUpTestSuite() { s_live.start(); }
//     static void TearDownTestSuite() { s_live.stop(); }
//     void SetUp() override { if (!s_live.open()) GTEST_SKIP() << s_live.why(); }
//     void TearDown() override { s_live.close(); }
#pragma once

#include <memory>
#include <string>

#include "helm/display/display.h"
#include "helm/display/testing/xvfb.h"
#include "helm/gdi/surface.h"
#include "helm/user/winuser.h"

namespace helm::display::testing {

class LiveSuite {
public:
    void start();
    void stop();
    // Opens the screen on the server and installs it as the window layer's;
    // false when Xvfb could not start or be reached (why() tells).
    bool open();
    // Uninstalls and closes the screen.
    void close();

    const std::string& why() const { return m_why; }
    const std::string& display_name() const;
    LiveScreen* screen() const { return m_screen.get(); }

    // Waits until what was drawn reached the server, then pictures the X
    // screen (null when it cannot).
    std::shared_ptr<gdi::Surface> screenshot_of_screen() const;
    // How many pixels of the window's own picture (its window rectangle)
    // differ in `shot` of the X screen; -1 without a picture.
    static int differing_pixels(const gdi::Surface& shot, HWND window);

private:
    std::unique_ptr<Xvfb> m_server;
    std::shared_ptr<LiveScreen> m_screen;
    std::string m_why;
};

}  // namespace helm::display::testing
