/*
 * Draws texts with the program's own dialogs, snapshots them and cuts each down to its letters, so
 * that tests can look for those exact pixels in a screenshot with find_picture. It also reads
 * where controls and caption parts lie by creating windows from dialog templates. Every drawing
 * function first calls application() for the shared, lazily made application object. It then
 * creates a host window, then the dialog, draws it, snapshots it, and destroys the dialog before
 * the host.
 */
#include "screen_reading.h"

#include <algorithm>

#include "afxwin.h"
#include "commctrl.h"
#include "helm/dialogs/C_Q_DlgDataViewer.h"
#include "helm/dialogs/C_Q_DlgStateRepeater.h"
#include "helm/dialogs/C_Q_RubFileSettings.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/dialogs/MonitorDialogsRes.h"
#include "helm/user/snapshot.h"

namespace helm::e2e {

namespace {

// The class library's application object, which the dialogs need, and the
// hosting of controls (the viewer's value grid, registered in the station
// by Helmsight's first start, from the installed suite).
CWinApp& application()
{
    // Built once on the first call and never deleted, so every later call returns the same object,
    // with the common controls and control hosting already set up.
    static CWinApp* app = [] {
        auto* made = new CWinApp("Helmsight");
        made->SetCurrentHandles();
        InitCommonControls();
        AfxEnableControlContainer();
        return made;
    }();
    return *app;
}

// Returning TRUE only for WM_INITDIALOG lets the dialog manager set the default focus; every other
// message returns FALSE and gets default handling.
INT_PTR CALLBACK plain_dialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A plain top-level window to hold child templates.
HWND make_host()
{
    // Not visible (no WS_VISIBLE): it only parents template dialogs whose layout is measured.
    return CreateWindowEx(0, "Static", "host", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

// The smallest rectangle around the points of a width x height picture
// where `marked(x, y)` holds; empty when there are none.
template <class Marked>
RECT box_of(int width, int height, Marked marked)
{
    // Starts inverted so that the first marked point sets it. With no marked point, right (0)
    // stays at or below left (width), which callers test for emptiness. A 10x5 picture with only
    // (3,2) marked gives {3,2,4,3}.
    RECT box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (marked(x, y)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

}  // namespace

std::optional<POINT> find_picture(const gdi::Surface& shot, const gdi::Surface& part, RECT within)
{
    // An empty or inverted area means the whole shot; either way the area is then clamped to the
    // shot.
    if (within.right <= within.left || within.bottom <= within.top)
        within = {0, 0, shot.width(), shot.height()};
    within.left = std::max<LONG>(within.left, 0);
    within.top = std::max<LONG>(within.top, 0);
    within.right = std::min<LONG>(within.right, shot.width());
    within.bottom = std::min<LONG>(within.bottom, shot.height());
    // The first pixel rules out most positions before the full comparison. Rows are scanned top to
    // bottom, so the topmost, then leftmost, match is returned. A part larger than the area never
    // enters the loops and yields nullopt.
    const COLORREF first = part.colour(0, 0);
    for (int y = within.top; y + part.height() <= within.bottom; ++y)
        for (int x = within.left; x + part.width() <= within.right; ++x) {
            if (shot.colour(x, y) != first)
                continue;
            bool same = true;
            for (int py = 0; same && py < part.height(); ++py)
                for (int px = 0; same && px < part.width(); ++px)
                    same = shot.colour(x + px, y + py) == part.colour(px, py);
            if (same)
                return POINT{x, y};
        }
    return std::nullopt;
}

Picture crop(const gdi::Surface& picture, RECT area)
{
    Picture out;
    out.from = area;
    // The area is not clamped, so callers pass one that lies inside `picture`.
    out.pixels = gdi::Surface::create(area.right - area.left, area.bottom - area.top);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            out.pixels->set_pixel(x - area.left, y - area.top, gdi::argb_of(picture.colour(x, y)));
    return out;
}

Picture crop_to_content(const gdi::Surface& picture, int margin)
{
    // The ground is the top-left pixel's colour; content is every pixel that differs from it.
    const COLORREF ground = picture.colour(0, 0);
    RECT box = box_of(picture.width(), picture.height(), [&](int x, int y) { return picture.colour(x, y) != ground; });
    // A picture all of the ground colour gives an empty Picture whose pixels are null.
    if (box.right <= box.left)
        return {};
    // Content at {5,3,20,10} with margin 1 becomes {4,2,21,11}, held inside the picture's edges.
    box.left = std::max<LONG>(box.left - margin, 0);
    box.top = std::max<LONG>(box.top - margin, 0);
    box.right = std::min<LONG>(box.right + margin, picture.width());
    box.bottom = std::min<LONG>(box.bottom + margin, picture.height());
    return crop(picture, box);
}

std::shared_ptr<gdi::Surface> state_text_picture(const char* text)
{
    application();
    CWnd host;
    if (!host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr))
        return nullptr;
    std::shared_ptr<gdi::Surface> letters;
    {
        // The inner scope ends the dialog object before its host window is destroyed.
        C_Q_DlgStateRepeater state(&host);
        if (state.Create(IDD_STATE_REPEATER, &host)) {
            state.MoveWindow(0, 0, 300, 60);
            state.ShowWindow(SW_SHOW);
            CString shown(text);
            state.F_SetTexteViewer(&shown);
            if (auto picture = helm::user::snapshot_window(state.m_hWnd))
                letters = crop_to_content(*picture, 1).pixels;
            state.DestroyWindow();
        }
    }
    host.DestroyWindow();
    return letters;
}

std::shared_ptr<gdi::Surface> viewer_value_picture(SIZE size, unsigned index, const char* text, bool normal)
{
    application();
    CWnd host;
    if (!host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, size.cx, size.cy, nullptr, nullptr))
        return nullptr;
    std::shared_ptr<gdi::Surface> letters;
    {
        C_Q_DlgDataViewer viewer(&host);
        // Set before Create, like the colour and value below.
        viewer.P_SetTypeViewer(0);
        if (viewer.Create(IDD_DATA_VIEWER, &host)) {
            viewer.MoveWindow(0, 0, size.cx, size.cy);
            viewer.ShowWindow(SW_SHOW);
            viewer.P_SetColorViewer(normal);
            CString shown;
            // An empty row is drawn first, so that comparing it with the drawing that has the text
            // marks only the text's pixels.
            viewer.P_SetValue(index, &shown);
            const auto empty = helm::user::snapshot_window(viewer.m_hWnd);
            shown = text;
            viewer.P_SetValue(index, &shown);
            const auto full = helm::user::snapshot_window(viewer.m_hWnd);
            // Both snapshots must exist and match in size; otherwise null is returned.
            if (empty && full && empty->width() == full->width() && empty->height() == full->height()) {
                RECT box = box_of(full->width(), full->height(),
                                  [&](int x, int y) { return full->colour(x, y) != empty->colour(x, y); });
                if (box.right > box.left) {
                    // Widens by the margin, then clips to the picture: a difference at
                    // {10,4,30,12} becomes {9,3,31,13}.
                    InflateRect(&box, 1, 1);
                    const RECT whole{0, 0, full->width(), full->height()};
                    IntersectRect(&box, &box, &whole);
                    letters = crop(*full, box).pixels;
                }
            }
            viewer.DestroyWindow();
        }
    }
    host.DestroyWindow();
    return letters;
}

std::optional<RECT> control_in_template(const char* module, int dialog, int control)
{
    application();
    HWND host = make_host();
    // GetModuleHandle finds only a module already loaded in this process; otherwise the call fails
    // and nullopt follows.
    HWND made = CreateDialogParam(GetModuleHandle(module), MAKEINTRESOURCE(dialog), host, plain_dialog, 0);
    std::optional<RECT> found;
    if (HWND item = made ? GetDlgItem(made, control) : nullptr) {
        RECT r{};
        GetWindowRect(item, &r);
        // Maps the rectangle's two corners from screen to dialog client coordinates.
        MapWindowPoints(nullptr, made, reinterpret_cast<POINT*>(&r), 2);
        found = r;
    }
    // The dialog is destroyed before its host.
    if (made)
        DestroyWindow(made);
    DestroyWindow(host);
    return found;
}

std::optional<POINT> client_offset_of_template(const char* module, int dialog)
{
    application();
    // Without a parent the dialog is top-level, so it has the frame and caption being measured.
    HWND made = CreateDialogParam(GetModuleHandle(module), MAKEINTRESOURCE(dialog), nullptr, plain_dialog, 0);
    if (!made)
        return std::nullopt;
    RECT window{};
    GetWindowRect(made, &window);
    POINT client{0, 0};
    ClientToScreen(made, &client);
    DestroyWindow(made);
    // A window at left 100, top 50 whose client origin is at screen (103,76) gives (3,26).
    return POINT{client.x - window.left, client.y - window.top};
}

std::optional<POINT> close_box_of_template(const char* module, int dialog)
{
    application();
    HWND made = CreateDialogParam(GetModuleHandle(module), MAKEINTRESOURCE(dialog), nullptr, plain_dialog, 0);
    if (!made)
        return std::nullopt;
    RECT window{};
    GetWindowRect(made, &window);
    POINT client{0, 0};
    ClientToScreen(made, &client);
    std::optional<POINT> found;
    // Along the middle of the caption, from the right: the first point the
    // frame calls its close box.
    const int y = window.top + (client.y - window.top) / 2;
    // Hit-tests screen points from the right edge leftwards along the row halfway between the
    // window's top and its client area.
    for (int x = window.right - 1; x > window.left && !found; --x)
        if (SendMessage(made, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
            found = POINT{window.right - x + 4, y - window.top};
    DestroyWindow(made);
    return found;
}

std::shared_ptr<gdi::Surface> item_text_picture(const char* module, int dialog, int control, const char* text,
                                                int inset, bool selected)
{
    application();
    HWND made = CreateDialogParam(GetModuleHandle(module), MAKEINTRESOURCE(dialog), nullptr, plain_dialog, 0);
    HWND item = made ? GetDlgItem(made, control) : nullptr;
    std::shared_ptr<gdi::Surface> letters;
    if (item) {
        // The text is set before the window is shown, so the snapshot draws it.
        SetWindowText(item, text);
        ShowWindow(made, SW_SHOW);
        if (selected) {
            // Focus comes first because an edit control shows its selection only while focused;
            // EM_SETSEL 0,-1 selects all the text.
            SetFocus(item);
            SendMessage(item, EM_SETSEL, 0, -1);
        }
        if (auto picture = helm::user::snapshot_window(made)) {
            RECT inside = helm::user::rect_in_snapshot(made, item, true);
            // Shrinks by `inset` on each side. The content's ground is then the cut area's
            // top-left pixel.
            InflateRect(&inside, -inset, -inset);
            const Picture area = crop(*picture, inside);
            letters = crop_to_content(*area.pixels, 1).pixels;
        }
    }
    if (made)
        DestroyWindow(made);
    return letters;
}

FilePagePictures file_page_pictures(bool save)
{
    application();
    CWnd host;
    if (!host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr))
        return {};
    FilePagePictures pictures;
    {
        C_Q_RubFileSettings page(&host);
        // The page kind is set before Create.
        page.P_SetTypeDlg(save ? 1 : 0);
        if (page.Create(IDD_RUB_FILE, &host)) {
            page.ShowWindow(SW_SHOW);
            if (auto picture = helm::user::snapshot_window(page.m_hWnd)) {
                // Cuts an item's client area, less `inset`, to its letters. The content's offset
                // within that cut is added to the item's offset, so `at` is a position in the
                // page.
                const auto letters = [&](int item, int inset, POINT* at) {
                    RECT inside = helm::user::rect_in_snapshot(page.m_hWnd, ::GetDlgItem(page.m_hWnd, item), true);
                    InflateRect(&inside, -inset, -inset);
                    const Picture cut = crop_to_content(*crop(*picture, inside).pixels, 1);
                    if (at)
                        *at = {inside.left + cut.from.left, inside.top + cut.from.top};
                    return cut.pixels;
                };
                pictures.title = letters(IDC_RUB_TITLE, 0, &pictures.title_at);
                // The inset of 5 leaves out the button's edges.
                pictures.action = letters(IDC_BUTTON_ACTION, 5, nullptr);
                pictures.folded_height = page.F_GetDisplayHeight(false);
            }
            // Page before host, as in the other drawing functions.
            page.DestroyWindow();
        }
    }
    host.DestroyWindow();
    return pictures;
}

}  // namespace helm::e2e
