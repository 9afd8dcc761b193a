// For the compass's tests: its plug-in registered in the test's station and
// the compass held as the system holds it, in the compass-rose dialog docked
// in a top-level parent at the place the main window gives it; the calls
// the dialog makes go through the dialog, the control's two other calls by
// dispatch id on its item; and the pictures it shows.
#pragma once

#include <gtest/gtest.h>

#include <afxwin.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "helm/compass3d/Compass3d.h"
#include "helm/dialogs/C_Q_DlgCompassRose.h"
#include "helm/gdi/surface.h"

namespace compass_test {

inline const std::string plugin_file = HELM_COMPASS3D_FILE;
int regsvr(std::vector<std::string> args);

class CompassTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the main window hands the dialog, in degrees as the sensor gives
    // them (the dialog turns the pitch's sign for the compass).
    void attitude(float heading, float roll, float pitch);
    // The calls no dialog makes, by dispatch id on the dialog's item.
    void quality(short quality);
    void info_mode(short mode);
    // The compass control: the dialog's item IDC_COMPASS3D.
    CWnd* compass() const;
    // The 3D view inside the control.
    HWND view() const;
    // The compass's view as the screen shows it: a frame of the present
    // attitude.
    std::shared_ptr<helm::gdi::Surface> picture();
    // The view as last painted, without asking it for a frame.
    std::shared_ptr<helm::gdi::Surface> shown();

    CWnd m_main;
    std::unique_ptr<C_Q_DlgCompassRose> m_rose;
};

// A test of a pixel's colour, or of its place and colour.
template <class Wanted>
bool matches(const Wanted& wanted, int x, int y, COLORREF c)
{
    if constexpr (std::is_invocable_v<Wanted, int, int, COLORREF>)
        return wanted(x, y, c);
    else
        return wanted(c);
}

// Where the pixels of a colour class lie: their count and centre.
struct Blob {
    int count = 0;
    double x = 0, y = 0;
};
template <class Wanted>
Blob blob(const helm::gdi::Surface& s, Wanted wanted)
{
    Blob b;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (matches(wanted, x, y, s.colour(x, y))) {
                ++b.count;
                b.x += x;
                b.y += y;
            }
    if (b.count) {
        b.x /= b.count;
        b.y /= b.count;
    }
    return b;
}
// The card's red north mark.
inline bool is_north_red(COLORREF c)
{
    return GetRValue(c) > 45 && GetGValue(c) < GetRValue(c) / 2 && GetBValue(c) < GetRValue(c) / 2;
}
// The vessel's light grey, in the middle of the picture where the sea lies
// around it (the card's band, white and black, lies outside).
struct VesselPixels {
    int width, height;
    bool operator()(int x, int y, COLORREF c) const
    {
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        return x > width * 3 / 10 && x < width * 7 / 10 && y > height / 6 && y < height * 3 / 5 && r > 40 &&
               std::abs(r - g) < 6 && std::abs(g - b) < 6;
    }
};

}  // namespace compass_test
