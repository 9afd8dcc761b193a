/*
 * Starts a private Xvfb for a suite, and for each test opens an X11 screen on it and installs that
 * screen as the window layer's. `close` uninstalls the screen before releasing it, and `stop`
 * closes before the server goes, so the layer never holds a screen whose server has ended.
 * Screenshots sync the screen first, and `differing_pixels` compares a window's own snapshot with
 * that shot.
 */
#include "helm/display/testing/live_suite.h"

#include "helm/user/screen.h"
#include "helm/user/snapshot.h"

namespace helm::display::testing {

void LiveSuite::start() { m_server = std::make_unique<Xvfb>(); }

void LiveSuite::stop()
{
    // The screen is closed first, so it is uninstalled and released while its server still runs.
    close();
    m_server.reset();
}

const std::string& LiveSuite::display_name() const
{
    // A static empty string, so the returned reference stays valid when there is no server.
    static const std::string none;
    return m_server ? m_server->name() : none;
}

bool LiveSuite::open()
{
    if (!m_server || !m_server->started()) {
        m_why = "Xvfb cannot start, so this is not tried live: " + (m_server ? m_server->failure() : "not started");
        return false;
    }
    m_screen = open_x11_screen(m_server->name().c_str());
    if (!m_screen) {
        m_why = "no connection to " + m_server->name();
        return false;
    }
    user::set_screen(m_screen);
    return true;
}

void LiveSuite::close()
{
    if (!m_screen)
        return;
    // The layer is handed null before this reference is dropped, so it stops using the screen
    // first.
    user::set_screen(nullptr);
    m_screen.reset();
}

std::shared_ptr<gdi::Surface> LiveSuite::screenshot_of_screen() const
{
    if (!m_screen || !m_screen->sync())
        return nullptr;
    return screenshot(m_server->name());
}

int LiveSuite::differing_pixels(const gdi::Surface& shot, HWND window)
{
    auto layer = user::snapshot_window(window);
    if (!layer)
        return -1;
    RECT r{};
    GetWindowRect(window, &r);
    int differing = 0;
    // Layer pixel (x, y) is compared with the shot at the window rectangle's offset: for a window
    // at (100, 50), layer (0, 0) meets shot (100, 50); each unequal pair adds one.
    for (int y = 0; y < layer->height(); ++y)
        for (int x = 0; x < layer->width(); ++x)
            differing += shot.colour(r.left + x, r.top + y) != layer->colour(x, y);
    return differing;
}

}  // namespace helm::display::testing
