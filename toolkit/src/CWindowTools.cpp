/*
 * Saves and restores a window's normal rectangle and show command as one profile string, and keeps
 * rectangles on the monitors they touch. F_WindowStateSave writes "top,bottom,left,right,show"
 * under the key prefix plus "Position". F_WindowStateLoad reads that string back through
 * parse_placement, falls back to a default rectangle when it can't, passes the result through
 * F_RectInScreen, and then moves and shows the window. The section and key helpers give both sides
 * the same names, so a save and a load with the same arguments meet. RegisterSimilarClass and
 * VerifyBarState are separate helpers, one for window classes and one for docked bar layouts.
 */
#include "helm/toolkit/CWindowTools.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// Coordinates a stored placement may hold: far beyond any screen, small
// enough that no sum of two overflows.
constexpr long coordinate_limit = 1000000;

// The parsed form of a stored placement; show stays SW_SHOWNORMAL when the text gives no fifth
// number.
struct Placement {
    CRect rect;
    int show = SW_SHOWNORMAL;
};

// "top,bottom,left,right[,show]" as "%i" reads numbers (decimal, 0x, 0);
// false for anything else, or for a rectangle turned inside out.
bool parse_placement(const CString& text, Placement& out)
{
    // Slots follow the text's order: values[0] top, [1] bottom, [2] left, [3] right, [4] show.
    long values[5] = {0, 0, 0, 0, SW_SHOWNORMAL};
    const char* p = text.GetString();
    int count = 0;
    while (count < 5) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(p, &end, 0);
        // end == p means no digits were read; an overflowing or out-of-range number rejects the
        // whole text.
        if (end == p || errno == ERANGE || value < -coordinate_limit || value > coordinate_limit)
            return false;
        values[count++] = value;
        p = end;
        while (*p == ' ')
            ++p;
        // Anything but a comma after a number ends the list; a comma with no number after it makes
        // the next strtol fail.
        if (*p != ',')
            break;
        ++p;
    }
    while (*p == ' ')
        ++p;
    // Fewer than four numbers, or text left over after the last one, fails. For example,
    // "10,300,20,400" becomes CRect(20,10,400,300) with show SW_SHOWNORMAL.
    if (count < 4 || *p != '\0')
        return false;
    out.rect = CRect(static_cast<int>(values[2]), static_cast<int>(values[0]), static_cast<int>(values[3]),
                     static_cast<int>(values[1]));
    if (out.rect.right < out.rect.left || out.rect.bottom < out.rect.top)
        return false;
    // A show command outside 0..SW_MAX falls back to SW_SHOWNORMAL rather than failing the
    // placement.
    out.show = values[4] >= 0 && values[4] <= SW_MAX ? static_cast<int>(values[4]) : SW_SHOWNORMAL;
    return true;
}

CString placement_key(LPCSTR keyPrefix)
{
    // A null prefix gives the bare key "Position".
    return CString(keyPrefix ? keyPrefix : "") + "Position";
}

LPCSTR placement_section(LPCSTR section)
{
    // A null section and an empty section both map to the same default section.
    return section && *section ? section : "Window Settings";
}

// Where a top-level window's normal rectangle, given in workspace
// coordinates by its placement, lies on the screen: shifted by the work
// area's corner (a task bar at the top or left). Children and tool windows
// place themselves as they move.
POINT workspace_offset(HWND window)
{
    if ((GetWindowLong(window, GWL_STYLE) & WS_CHILD) || (GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
        return {0, 0};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfo(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        return {0, 0};
    // Example: a task bar 40 pixels tall at the top of the monitor gives {0, 40}.
    return {info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

RECT monitor_area(POINT corner, bool workArea)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // MONITOR_DEFAULTTONEAREST picks the closest monitor even for a point that is off every
    // screen.
    GetMonitorInfo(MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &info);
    return workArea ? info.rcWork : info.rcMonitor;
}

}  // namespace

void CWindowTools::F_WindowStateSave(CWinApp& app, CWnd& window, LPCSTR section, LPCSTR keyPrefix, int show)
{
    // Nothing is written for a window not yet created, or for one whose placement can't be read.
    if (!window.m_hWnd)
        return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!window.GetWindowPlacement(&placement))
        return;
    CRect rect(placement.rcNormalPosition);
    int command = show;
    // A negative show means the command is worked out from the window's state; zero or more is
    // stored as given.
    if (command < 0) {
        if (window.IsIconic()) {
            command = SW_SHOWMINIMIZED;
            // A minimised window whose normal rectangle has negative left and top is not saved, so
            // the earlier entry stays in the profile.
            if (rect.left < 0 && rect.top < 0)
                return;
        } else if (window.IsZoomed()) {
            command = SW_SHOWMAXIMIZED;
        } else if (!window.IsWindowVisible()) {
            command = SW_HIDE;
        } else {
            command = static_cast<int>(placement.showCmd);
        }
    }
    // The offset turns workspace coordinates into screen coordinates, which F_WindowStateLoad
    // hands straight to SetWindowPos.
    const POINT offset = workspace_offset(window.m_hWnd);
    rect.OffsetRect(offset.x, offset.y);
    CString text;
    // The field order top, bottom, left, right matches parse_placement's slots.
    text.Format("%i,%i,%i,%i,%i", rect.top, rect.bottom, rect.left, rect.right, command);
    app.WriteProfileString(placement_section(section), placement_key(keyPrefix), text);
}

bool CWindowTools::F_WindowStateLoad(CWinApp& app, CWnd& window, LPCSTR section, LPCSTR keyPrefix, bool resize,
                                     bool show, CRect* defaultRect, int* outShow)
{
    if (!window.m_hWnd)
        return false;
    Placement placement;
    // A missing entry reads as "", which parse_placement rejects, so it takes the same path as a
    // malformed entry.
    bool stored = parse_placement(app.GetProfileString(placement_section(section), placement_key(keyPrefix), ""),
                                  placement);
    if (!stored) {
        // The built-in fallback is left 0, top 0, 200 wide and 400 tall, shown normally. A
        // defaultRect replaces it unless that rectangle is inside out or beyond coordinate_limit;
        // then the built-in text is parsed again.
        CString fallback = "0,400,0,200,1";
        if (defaultRect)
            fallback.Format("%d,%d,%d,%d,%d", defaultRect->top, defaultRect->bottom, defaultRect->left,
                            defaultRect->right, 1);
        if (!parse_placement(fallback, placement))
            parse_placement("0,400,0,200,1", placement);
    }
    // Stored and fallback rectangles alike are moved onto the monitors under their corners.
    F_RectInScreen(placement.rect, RIS_MONITOR);
    if (outShow)
        *outShow = placement.show;
    // A minimised or maximised window keeps its current position; only its show command may change
    // below.
    if (!window.IsIconic() && !window.IsZoomed()) {
        const CRect& r = placement.rect;
        window.SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE | (resize ? 0 : SWP_NOSIZE));
    }
    if (show)
        window.ShowWindow(placement.show);
    // True only when the profile held a valid entry, although the window is placed either way.
    return stored;
}

void CWindowTools::F_RectInScreen(CRect& rect, UINT flags)
{
    const bool work = (flags & RIS_WORKAREA) != 0;
    const RECT first = monitor_area(rect.TopLeft(), work);
    const RECT last = monitor_area(rect.BottomRight(), work);
    // The area is the union of the monitors nearest the two corners, so a rectangle that spans two
    // side-by-side monitors can stay across both.
    CRect area;
    area.UnionRect(&first, &last);
    // 64-bit arithmetic keeps area.right - width and left + width from overflowing.
    const long long width = static_cast<long long>(rect.right) - rect.left;
    const long long height = static_cast<long long>(rect.bottom) - rect.top;
    long long left, top;
    if (flags & RIS_CENTER) {
        // Centred example: an area 1920 wide and a rectangle 300 wide give left = area.left + 810.
        left = area.left + (area.Width() - width) / 2;
        top = area.top + (area.Height() - height) / 2;
    } else {
        // Clamp example: with an area of 0..1920, a rectangle at left 1800 that is 300 wide gives
        // min(1800, 1620) = 1620, then max(0, 1620) = 1620. A rectangle wider than the area ends
        // up at area.left.
        left = std::max<long long>(area.left, std::min<long long>(rect.left, area.right - width));
        top = std::max<long long>(area.top, std::min<long long>(rect.top, area.bottom - height));
    }
    // The size is kept; only the position changes.
    rect = CRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
                 static_cast<int>(top + height));
}

LPCSTR CWindowTools::RegisterSimilarClass(LPCSTR newName, LPCSTR existingClass, UINT iconId)
{
    WNDCLASS windowClass{};
    HINSTANCE module = AfxGetInstanceHandle();
    // Every field is copied from the existing class, then the module instance, the name and the
    // icon are replaced. A null name or an unknown existing class gives nullptr.
    if (!newName || !GetClassInfo(module, existingClass, &windowClass))
        return nullptr;
    windowClass.hInstance = module;
    windowClass.lpszClassName = newName;
    windowClass.hIcon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(iconId));
    // On success the caller's own newName pointer is returned.
    return RegisterClass(&windowClass) ? newName : nullptr;
}

bool CWindowTools::VerifyBarState(CFrameWnd* frame, LPCSTR profileName)
{
    if (!frame)
        return false;
    CDockState state;
    // LoadState reads the bar layout stored under profileName in the application's profile.
    state.LoadState(profileName);
    // True only when every bar named in the stored state exists in the frame; the first missing
    // bar returns false.
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        const auto* info = static_cast<const CControlBarInfo*>(state.m_arrBarInfo[i]);
        for (INT_PTR j = 0; j < info->m_arrBarID.GetSize(); ++j) {
            const UINT id = info->m_arrBarID[j] % 0x10000;  // above 0xFFFF: a hidden bar's place
            if (id != 0 && !frame->GetControlBar(id))      // 0 ends a row
                return false;
        }
        // A floating bar's frame is made when the state is applied.
        if (!info->m_bFloating && !frame->GetControlBar(info->m_nBarID))
            return false;
    }
    return true;
}
