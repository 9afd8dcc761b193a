// A system tray of a test's own on its X display, as a desktop's panel is
// one: it owns the _NET_SYSTEM_TRAY_S0 selection, announces itself
// (MANAGER), takes the icons that ask to dock (SYSTEM_TRAY_REQUEST_DOCK)
// into windows of its own in a row at the top left of the screen, embeds
// them (XEMBED) and maps them, and lets go of an icon that goes. No X types
// show here, so tests that include <windows.h> can use it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace helm::display::testing {

class TrayHost {
public:
    // Where the first icon goes and how far the next ones are from it.
    static constexpr int first_x = 8;
    static constexpr int first_y = 8;
    static constexpr int spacing = 40;

    explicit TrayHost(const std::string& display);
    ~TrayHost();  // gives the selection up
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    // False when the display could not be reached or another client owns
    // the selection.
    bool started() const;

    struct Docked {
        unsigned long icon = 0;  // the icon's window
        int x = 0, y = 0, width = 0, height = 0;  // on the screen
        std::string name;        // _NET_WM_NAME (UTF-8), else WM_NAME
    };
    // The icons docked now, in the order they came.
    std::vector<Docked> docked() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace helm::display::testing
