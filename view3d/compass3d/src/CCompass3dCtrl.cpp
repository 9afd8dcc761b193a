// The 3D compass control: a windowed control of the component layer whose
// window holds the compass's view, its dispatch interface, its property
// page and the plug-in's entry points.

#include <afxwin.h>

#include <memory>

#include "CCompass3dView.h"
#include "helm/compass3d/Compass3d.h"
#include "helm/com/control.h"

using helm::com::Arguments;
using helm::com::DispatchMember;
using helm::com::DispatchTable;

namespace {

// Declared before the class because the class names it as a template argument, while its lambdas
// call the overrides below, so it is defined after the class.
const DispatchTable<_DCompass3d>& compass_table();

// Child window id given to the view in CreateView.
constexpr UINT view_id = 0xE900;

class CCompass3dCtrl final : public helm::com::WindowedControl<_DCompass3d, compass_table> {
public:
    CCompass3dCtrl() : WindowedControl(DIID__DCompass3dEvents) {}

    HRESULT F_SetCompassAttitude(double cap, double roulis, double tangage) override
    {
        // Switches MFC's module state to this DLL's for the call, so MFC window and resource
        // lookups resolve in this module rather than in the host's.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        // The attitude is not stored here, so a view created later never receives a value set
        // before it existed.
        if (m_view && m_view->m_hWnd)
            m_view->SetAttitude(cap, roulis, tangage);
        return S_OK;
    }
    HRESULT F_SetCompassQuality(short quality) override
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        // Kept so that CreateView can build the scene with the latest quality even when this is
        // called before the window exists.
        m_quality = quality;
        if (m_view && m_view->m_hWnd)
            m_view->BuildScene(quality);
        return S_OK;
    }
    HRESULT F_SetCompassInfoMode(short mode) override
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        // Kept for the same reason as the quality, and copied into the view in CreateView.
        m_infoMode = mode;
        if (m_view && m_view->m_hWnd)
            m_view->m_infoMode = mode;
        return S_OK;
    }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        switch (message) {
        // Returns 0 even if the view could not be made, so the control's window is still created
        // and OnDraw then draws the placeholder.
        case WM_CREATE:
            CreateView(window);
            result = 0;
            return TRUE;
        // The low and high words of lParam are the new client width and height; returning FALSE
        // lets the base handle the message as well.
        case WM_SIZE:
            if (m_view && m_view->m_hWnd)
                m_view->MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
            return FALSE;
        // The view goes with the window, so later setter calls find a null m_view and only store
        // their values.
        case WM_DESTROY:
            m_view.reset();
            return FALSE;
        case WM_ERASEBKGND:
            result = 1;  // the view, or OnDraw, covers the whole client area
            return TRUE;
        default:
            return FALSE;
        }
    }

    // Without its view (it could not be made) the control shows where it
    // is and the shape it wants: black, and a white 1.6 : 1 box with its name.
    HRESULT OnDraw(HDC dc, const RECT& bounds) override
    {
        if (m_view && m_view->m_hWnd)
            return S_OK;
        RECT r = bounds;
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Shrinks the box evenly until its width is within 2 pixels of 1.6 times its height. For
        // bounds of 200 by 100, the width loses 4 per pass and stops at 160 after 10 passes. For
        // 160 by 200, the height loses 2 per pass and stops at 100.
        while (r.right - r.left > 0 && r.bottom - r.top > 0 &&
               std::abs((r.right - r.left) - 1.6 * (r.bottom - r.top)) >= 2) {
            if (r.right - r.left > 1.6 * (r.bottom - r.top)) {
                r.left += 2;
                r.right -= 2;
            } else {
                ++r.top;
                --r.bottom;
            }
        }
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        // The name sits just above the box's middle and the caption just below it.
        const int middle = (r.top + r.bottom) / 2;
        RECT above{r.left, r.top, r.right, middle};
        DrawText(dc, "Compass3d", -1, &above, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
        RECT at{r.left, middle, r.right, r.bottom};
        DrawText(dc, "(aspect ratio helper)", -1, &at, DT_CENTER | DT_TOP | DT_SINGLELINE);
        return S_OK;
    }

private:
    void CreateView(HWND window)
    {
        auto view = std::make_unique<CCompass3dView>();
        view->SetSceneOption("Gyro Show", 1, nullptr, false);
        // On failure the unique_ptr discards the view and m_view stays null. The 100 by 100 size
        // is replaced below by the client size.
        if (!view->CreateEx(0, nullptr, "", WS_VISIBLE | WS_CHILD | WS_BORDER, 0, 0, 100, 100, window,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(view_id))))
            return;
        // Applies values that setters called before creation could only store.
        view->m_infoMode = m_infoMode;
        view->BuildScene(m_quality);
        RECT client{};
        GetClientRect(window, &client);
        view->MoveWindow(0, 0, client.right, client.bottom);
        // m_view is set only after the view is fully set up, so setters and WM_SIZE see either
        // nothing or a working view.
        m_view = std::move(view);
    }

    // Drops the view before the base's own release work.
    void FinalRelease() override
    {
        m_view.reset();
        WindowedControl::FinalRelease();
    }

    std::unique_ptr<CCompass3dView> m_view;
    short m_quality = 4;
    short m_infoMode = 0;
};

// Each entry gives the dispatch id, the name, the argument types by position, an empty result and
// a lambda that reads the arguments by index and calls the matching method.
const DispatchTable<_DCompass3d>& compass_table()
{
    using M = DispatchMember<_DCompass3d>;
    // A function-local static, built once on first use and shared by every control.
    static const DispatchTable<_DCompass3d> table({
        M{dispid_set_compass_attitude, DISPATCH_METHOD, "F_SetCompassAttitude", {VT_R8, VT_R8, VT_R8}, VT_EMPTY,
          [](_DCompass3d& c, Arguments& a, VARIANT&) { return c.F_SetCompassAttitude(a.r8(0), a.r8(1), a.r8(2)); }},
        M{dispid_set_compass_quality, DISPATCH_METHOD, "F_SetCompassQuality", {VT_I2}, VT_EMPTY,
          [](_DCompass3d& c, Arguments& a, VARIANT&) { return c.F_SetCompassQuality(a.i2(0)); }},
        M{dispid_set_compass_info_mode, DISPATCH_METHOD, "F_SetCompassInfoMode", {VT_I2}, VT_EMPTY,
          [](_DCompass3d& c, Arguments& a, VARIANT&) { return c.F_SetCompassInfoMode(a.i2(0)); }},
    });
    return table;
}

// The property page: a class of its own with no members and no controls.
struct ICompass3dPropPage : IDispatch {
    static constexpr IID iid = {0x34D4FF05, 0x85C9, 0x4AFE, {0x80, 0x05, 0x42, 0xE0, 0x63, 0xCE, 0x9A, 0x8F}};
    using base_interface = IDispatch;

protected:
    ~ICompass3dPropPage() = default;
};

const DispatchTable<ICompass3dPropPage>& prop_page_table()
{
    // The page exposes no dispatch members.
    static const DispatchTable<ICompass3dPropPage> table({});
    return table;
}

class CCompass3dPropPage final : public helm::com::AutomationObject<ICompass3dPropPage, prop_page_table> {};

// Both classes record the same type library id and version "1.0".
helm::com::ClassEntry entry(const CLSID& clsid, const char* description, const char* prog_id,
                            const char* independent, DWORD keys, DWORD misc, int toolbox)
{
    helm::com::ClassEntry e;
    e.clsid = clsid;
    e.description = description;
    e.prog_id = prog_id;
    e.version_independent_prog_id = independent;
    e.keys = keys;
    e.misc_status = misc;
    e.toolbox_bitmap = toolbox;
    e.type_library = LIBID_Compass3dLib;
    e.type_library_version = "1.0";
    return e;
}

// Activate when visible, set the client site first, inside-out, can't link
// inside, recompose on resize.
constexpr DWORD misc_status = 131473;

// Maps each class id to its registration data and its factory. Only the control is registered as
// programmable, a control and insertable, with toolbox bitmap 1.
helm::com::Server server({
    {entry(CLSID_Compass3d, "Compass3d Control", compass3d_prog_id, "COMPASS3D.Compass3dCtrl",
           helm::com::key_programmable | helm::com::key_control | helm::com::key_insertable, misc_status, 1),
     &helm::com::Server::create<CCompass3dCtrl>},
    {entry(CLSID_Compass3dPropPage, "Compass3d Property Page", compass3d_prop_page_prog_id,
           "COMPASS3D.Compass3dPropPage", 0, 0, 0),
     &helm::com::Server::create<CCompass3dPropPage>},
});

}  // namespace

extern "C" {

// Each exported entry point hands off to the server object.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object)
{
    return server.DllGetClassObject(clsid, riid, object);
}
HRESULT DllCanUnloadNow() { return server.DllCanUnloadNow(); }
// The classes carry their type library's id; there are no type libraries
// to register beside them here.
HRESULT DllRegisterServer() { return server.DllRegisterServer(); }
HRESULT DllUnregisterServer() { return server.DllUnregisterServer(); }

}  // extern "C"
