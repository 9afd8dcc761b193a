// What the tests of the monitoring dialogs add to the main window of
// dialogs_fixture.h: the application's profile in a private file, a loop
// that runs the queue as the program's own does (each message offered to
// the windows' PreTranslateMessage first), and the operator's mouse.
#pragma once

#include <string>

#include "dialogs_fixture.h"
#include "helm/test/support.h"
#include "helm/user/testing/driver.h"
#include "helm/toolkit/testing/profiles.h"

namespace dialogs_test {

class MonitorTest : public WithMainWindow {
protected:
    explicit MonitorTest(std::vector<std::string> plugins = {}) : WithMainWindow(std::move(plugins)) {}

    // As CWinThread::Run does, until the queue is empty.
    static void pump_as_program()
    {
        MSG msg;
        for (int n = 0; n < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++n) {
            if (msg.message == WM_QUIT)
                return;
            AfxPumpMessage();
        }
    }
    static POINT centre_of(HWND window)
    {
        RECT r{};
        GetWindowRect(window, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Pressed and released at `where`, `times` in a row (2: a double click),
    // through the program's loop.
    static void click_at(POINT where, helm::user::input::Button button, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            helm::user::input::mouse_button(where, button, true);
            helm::user::input::mouse_button(where, button, false);
        }
        pump_as_program();
    }

    // The profile's text, "" when the file is not there.
    std::string profile_text() const { return helm::test::read_file(m_profile.path()); }
    std::string profile_value(const char* section, const char* key)
    {
        return static_cast<LPCSTR>(m_app.GetProfileString(section, key, ""));
    }

    helm::toolkit::testing::PrivateProfile m_profile{m_app, "Helmsight.ini"};
};

}  // namespace dialogs_test
