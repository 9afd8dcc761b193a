// A headless desktop with a notification area, for tests of programs that
// put icons there: it shows every icon it is given and keeps what it was
// told.
#pragma once

#include <utility>
#include <vector>

#include "helm/user/screen.h"
#include "helm/user/shellapi.h"

namespace helm::user::testing {

class TrayScreen final : public Screen {
public:
    std::vector<Monitor> monitors() const override { return HeadlessScreen().monitors(); }
    bool tray_icon_shown(const TrayIcon& icon) override
    {
        shown.push_back(icon);
        return true;
    }
    void tray_icon_removed(HWND owner, UINT id) override { removed.push_back({owner, id}); }

    std::vector<TrayIcon> shown;                   // each add and change, in order
    std::vector<std::pair<HWND, UINT>> removed;  // owner and id of each icon gone
};

}  // namespace helm::user::testing
