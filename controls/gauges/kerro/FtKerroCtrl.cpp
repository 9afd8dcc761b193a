// KerroGauge: the field strength of two sensors and their difference, in
// nT. Each plot shows five divisions about a centre value, the division
// size picked from a fixed table; the value slider of a plot picks its
// centre, and a right-click menu ("Vertical Scale") picks the division
// size or centres the plot again.

#include <windows.h>

#include <cstdio>
#include <string>

#include "FtGaugeControl.h"
#include "KerroGaugeRes.h"
#include "helm/toolkit/CMenuTitled.h"

namespace {

// Declared ahead of the class because FtGaugeControl takes this function as a template argument;
// the definition further down builds the table on its first call.
const helm::com::DispatchTable<IFtKerroCtrl>& kerro_table();

// Built once at namespace scope by an immediately invoked lambda and handed to the base
// constructor: three plots sharing one time slider, each plot with its own plot item, value slider
// item, title, caption and unit.
const GaugeDesign design = [] {
    GaugeDesign d;
    d.plots = 3;
    const char* titles[] = {"Kerro 1", "Kerro 2", "Diff\xE9rence"};
    for (int i = 0; i < 3; ++i) {
        // For i = 0, 1, 2 this gives plot items 201, 202, 203 and value slider items 204, 205,
        // 206, so plot i and slider i go together by index.
        d.plot_items[i] = 201 + i;
        d.value_slider_items[i] = 204 + i;
        d.titles[i] = titles[i];
        d.value_captions[i] = "Champ";
        d.value_units[i] = "(T)";
    }
    d.time_slider_item = 207;
    d.time_unit = " s";
    d.colour_mask = 7;
    d.default_title = "FtKerroCtrl";
    return d;
}();

// nT per division, by table index.
constexpr double resolutions[] = {0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
// Eleven sizes, indices 0 to 10. F_SetResolution and the scale menu bound their indices by this
// count, which matches the eleven command ids ID_KERRO_RESOLUTION_FIRST to
// ID_KERRO_RESOLUTION_LAST.
constexpr int resolution_count = int(std::size(resolutions));
// A plot shows centre +- 2.5 divisions; its slider centre +- 5000.
constexpr double half_window_divisions = 2.5;
constexpr double slider_half_width = 0.1 * 50000;

// Adds a division size (m_resolution) and an optional centre (m_central) to each plot of the
// common gauge. Changes of size or centre go through ApplyResolution or F_CenterOnValue, so the
// plot window, its slider, its tick step and its value format move together.
class FtKerroCtrl final : public FtGaugeControl<IFtKerroCtrl, kerro_table> {
public:
    FtKerroCtrl() : FtGaugeControl(DIID__IFtKerroCtrlEvents, helm_this_module(), design) {}

    HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTime, double* V_P_D_vKerro1, double* V_P_D_vKerro2,
                      double* V_P_D_vKerroDiff) override
    {
        // The arrays go to the plots in order Kerro 1, Kerro 2, difference, and all three share
        // the one time array and count.
        return SetData(V_L_nValue, V_P_D_vTime, {V_P_D_vKerro1, V_P_D_vKerro2, V_P_D_vKerroDiff});
    }

    HRESULT F_SetCentralValue(double V_D_CentralValue, SHORT V_I_Graph) override
    {
        HRESULT hr = S_OK;
        // Graphs 0 to 2 only store the centre, which is used the next time that plot is centred.
        // Graphs 3 to 5 store it for plot graph - 3 and centre it at once, so 4 moves plot 1. Any
        // other graph changes nothing, yet the titles are still redone and S_OK is returned.
        if (V_I_Graph >= 0 && V_I_Graph < 3) {
            m_central[V_I_Graph] = V_D_CentralValue;
        } else if (V_I_Graph >= 3 && V_I_Graph < 6) {
            m_central[V_I_Graph - 3] = V_D_CentralValue;
            hr = F_CenterOnValue(V_I_Graph - 3, V_D_CentralValue);
        }
        // Each title gets its suffix again. TitleSuffix first drops any earlier suffix, so
        // repeating this does not pile suffixes up.
        for (int i = 0; i < 3; ++i)
            TitleSuffix(i, m_resolution[i]);
        return hr;
    }

    // The common sequence leaves every plot with value ticks 0.5 apart,
    // far too many for a window of five divisions to draw (the plot then
    // draws none): each plot gets its division's ticks and format back.
    HRESULT Init() override
    {
        // Nothing is recentred here. Only the format and ticks are put back, so each window stays
        // where the base sequence left it.
        if (HRESULT hr = CFtGauge::Init(); FAILED(hr))
            return hr;
        for (int i = 0; i < 3; ++i)
            if (HRESULT hr = ApplyResolution(i, false); FAILED(hr))
                return hr;
        return S_OK;
    }

    HRESULT F_CenterOnValue(LONG V_L_ctrl, double V_D_dCenterValue) override
    {
        if (V_L_ctrl < 0 || V_L_ctrl >= 3)
            return E_INVALIDARG;
        if (!m_plots[V_L_ctrl])
            return S_OK;  // a plot that could not be made is skipped
        // Example: centre 50000 at index 5 (20 nT) gives the plot window 49950 to 50050 and the
        // slider selection 45000 to 55000.
        const double c = V_D_dCenterValue, r = resolutions[m_resolution[V_L_ctrl]];
        const double low = c - half_window_divisions * r, high = c + half_window_divisions * r;
        // The slider moves only once the plot has taken the window. A failing F_SetValueSel
        // returns its HRESULT and leaves the slider where it was.
        if (HRESULT hr = m_plots[V_L_ctrl].visit([&](auto& p) { return p.F_SetValueSel(low, high); }); FAILED(hr))
            return hr;
        m_value_sliders[V_L_ctrl].P_SetSel(c - slider_half_width, c + slider_half_width);
        return S_OK;
    }

    HRESULT F_SetResolution(SHORT V_I_Graph, SHORT V_I_resolution) override
    {
        // A bad graph or index returns E_INVALIDARG with nothing changed.
        if (V_I_Graph < 0 || V_I_Graph >= 3 || V_I_resolution < 0 || V_I_resolution >= resolution_count)
            return E_INVALIDARG;
        // Stored before ApplyResolution is called, because that method reads the size from
        // m_resolution rather than taking it as an argument.
        m_resolution[V_I_Graph] = V_I_resolution;
        TitleSuffix(V_I_Graph, V_I_resolution);
        return ApplyResolution(V_I_Graph, true);
    }

private:
    // The value format and tick step of plot i's division size, and with
    // `recentre` the plot centred on its centre (or its range's middle).
    HRESULT ApplyResolution(int i, bool recentre)
    {
        if (!m_plots[i])
            return S_OK;
        const int k = m_resolution[i];
        // Only the 0.5 nT size needs a decimal on its labels; every other size is a whole number
        // of nT.
        helm::com::Bstr format(k == 0 ? "%.1f" : "%.0f");
        // The result of setting the format is not checked, so only the recentring and the tick
        // step can fail this call.
        m_plots[i].visit([&](auto& p) { return p.put_ValueFormat(format.get()); });
        if (recentre)
            if (HRESULT hr = F_CenterOnValue(i, Centre(i)); FAILED(hr))
                return hr;
        // The tick step is one division, for example 20 at index 5, and its result is what the
        // method returns.
        return m_plots[i].visit([&](auto& p) { return p.F_SetValueTicks(resolutions[k]); });
    }

    // A central value of exactly 0 counts as none: the middle of the range.
    double Centre(int i) const
    {
        if (m_central[i] != 0.0)
            return m_central[i];
        double low = 0, high = 0;
        // low and high start at 0, so a read that writes nothing gives 0. Example: the Kerro
        // plots' initial range of 25000 to 75000 gives 50000, and the difference plot's range of
        // -25000 to 25000 gives 0.
        m_plots[i].visit([&](auto& p) { return p.F_GetValueRange(&low, &high); });
        return (low + high) / 2;
    }

    // Plot i's title ends with its division size, " (20nT / div)".
    void TitleSuffix(int i, int k)
    {
        char suffix[48];
        // 0.5 is the only size with a fraction and keeps one decimal, " (0.5nT / div)". The others
        // are cast to int, so 1000 gives " (1000nT / div)", well within the 48-char buffer.
        if (resolutions[k] == 0.5)
            std::snprintf(suffix, sizeof suffix, " (%1.1fnT / div)", resolutions[k]);
        else
            std::snprintf(suffix, sizeof suffix, " (%dnT / div)", static_cast<int>(resolutions[k]));
        helm::com::Bstr title;
        // If the title cannot be read, it is left unchanged and no suffix is added.
        if (FAILED(m_plots[i].visit([&](auto& p) { return p.get_Title(title.put()); })))
            return;
        std::string text = title.text();
        // An earlier suffix goes with the blank before its "(" (a title
        // that starts with "(" has no blank before it).
        if (const size_t open = text.find('('); open != std::string::npos)
            text.erase(open == 0 ? 0 : open - 1);
        // Example: "Kerro 1 (20nT / div)" has its "(" at 8, so everything from 7 on is dropped,
        // leaving "Kerro 1"; a 50 nT size then gives "Kerro 1 (50nT / div)". Anything after the
        // first "(" is dropped, whatever it holds.
        helm::com::Bstr titled(text + suffix);
        m_plots[i].visit([&](auto& p) { return p.put_Title(titled.get()); });
    }

    void InitDialogEnd() override
    {
        // Both resize calls are made on every value slider. OnValueSlider uses only the midpoint
        // of a selection, and F_CenterOnValue always resets its width to 10000.
        for (int i = 0; i < 3; ++i) {
            m_value_sliders[i].F_Disable_Resize_Min();
            m_value_sliders[i].F_Disable_Resize_Max();
        }
        // Each slider range is its plot range widened by slider_half_width at both ends. A
        // selection of centre +- 5000 therefore fits for any centre within the plot range: centre
        // 25000 gives 20000 to 30000.
        const double slider_ranges[3][2] = {{20000, 80000}, {20000, 80000}, {-30000, 30000}};
        const double plot_ranges[3][2] = {{25000, 75000}, {25000, 75000}, {-25000, 25000}};
        for (int i = 0; i < 3; ++i) {
            // Any size set earlier is overridden here.
            m_resolution[i] = 5;  // 20 nT per division
            m_value_sliders[i].P_SetRange(slider_ranges[i][0], slider_ranges[i][1]);
            m_plots[i].visit([&](auto& p) { return p.F_SetValueRange(plot_ranges[i][0], plot_ranges[i][1]); });
            // Centres each plot on its stored centre, or else on the middle of its range: 50000
            // for the Kerro plots, 0 for the difference plot. The result is ignored.
            ApplyResolution(i, true);
        }
    }

    HRESULT SetValueSelOf(int i, double a, double b) override
    {
        // The plot and its slider get the same a to b, unlike F_CenterOnValue, which gives the
        // slider centre +- 5000. The plot keeps its size and is not recentred.
        if (HRESULT hr = m_plots[i].visit([&](auto& p) { return p.F_SetValueSel(a, b); }); FAILED(hr))
            return hr;
        m_value_sliders[i].P_SetSel(a, b);
        return ApplyResolution(i, false);
    }

    // Dragging a value slider moves its plot's five-division window.
    void OnValueSlider(int i) override
    {
        CSliderCtrlRangeDbl& slider = m_value_sliders[i];
        // The selection must be read before its ends are used. Example: a slider at 45000 to 55000
        // gives centre 50000. m_central is not updated, so Recentre later returns to the stored
        // centre rather than the dragged one.
        slider.P_ReadSel();
        if (SUCCEEDED(F_CenterOnValue(i, (slider.F_GetSelMinDbl() + slider.F_GetSelMaxDbl()) / 2)))
            ApplyResolution(i, false);
    }

    void GraduateValuesOnResize() override
    {
        // After a resize, format and ticks are put back on each plot that exists; no window moves.
        for (int i = 0; i < 3; ++i)
            if (m_plots[i])
                ApplyResolution(i, false);
    }

    BOOL HandleMoreMessages(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case WM_CONTEXTMENU:
            // lParam holds screen coordinates. The SHORT casts keep coordinates negative on
            // monitors left of or above the primary one, which is needed for comparing them with
            // the screen rectangles from GetWindowRect.
            ShowScaleMenu(POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
            result = 0;
            return TRUE;
        case WM_MEASUREITEM:
            // Only owner-drawn menu items are handled here, and only while m_menu holds a menu,
            // that is between Attach and Detach in ShowScaleMenu; anything else returns FALSE for
            // default handling.
            if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); item && item->CtlType == ODT_MENU &&
                                                                             m_menu.m_hMenu) {
                m_menu.MeasureItem(item);
                result = TRUE;
                return TRUE;
            }
            return FALSE;
        case WM_DRAWITEM:
            if (auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam); item && item->CtlType == ODT_MENU &&
                                                                          m_menu.m_hMenu) {
                m_menu.DrawItem(item);
                result = TRUE;
                return TRUE;
            }
            return FALSE;
        case WM_COMMAND:
            // The command id is in LOWORD. Ids that are not the scale menu's return FALSE.
            return OnScaleCommand(LOWORD(wParam));
        default:
            return FALSE;
        }
    }

    void ShowScaleMenu(POINT at)
    {
        // The first plot whose window holds the point wins. A click outside every plot shows no
        // menu.
        int under = -1;
        for (int i = 0; i < 3 && under < 0; ++i) {
            RECT r{};
            if (m_plot_windows[i] && GetWindowRect(m_plot_windows[i], &r) && PtInRect(&r, at))
                under = i;
        }
        if (under < 0)
            return;
        // Submenu 0 is the popup that is shown. The loaded menu owns it, and DestroyMenu on the
        // loaded menu destroys its submenus too, so `loaded` is the only handle ever destroyed.
        HMENU loaded = LoadMenu(helm_this_module(), MAKEINTRESOURCE(IDR_KERRO_SCALE_MENU));
        HMENU popup = loaded ? GetSubMenu(loaded, 0) : nullptr;
        if (!popup || !m_menu.Attach(popup)) {
            if (loaded)
                DestroyMenu(loaded);
            return;
        }
        m_menu.F_MenuAddTitle("Vertical Scale");
        // Kept in a member because the choice arrives as a WM_COMMAND to m_hWnd, which carries no
        // plot; OnScaleCommand reads the plot from here.
        m_menu_plot = under;
        // The item for the plot's current size is checked and the other ten are unchecked.
        for (int k = 0; k < resolution_count; ++k)
            m_menu.CheckMenuItem(ID_KERRO_RESOLUTION_FIRST + k,
                                 MF_BYCOMMAND | (k == m_resolution[under] ? MF_CHECKED : MF_UNCHECKED));
        TrackPopupMenu(popup, TPM_LEFTALIGN, at.x, at.y, 0, m_hWnd, nullptr);
        // Detached before DestroyMenu so m_menu does not keep the destroyed popup.
        m_menu.Detach();
        DestroyMenu(loaded);
    }

    BOOL OnScaleCommand(UINT command)
    {
        if (command >= ID_KERRO_RESOLUTION_FIRST && command <= ID_KERRO_RESOLUTION_LAST) {
            // Example: 32772 gives k = 3, which is 5 nT per division. These are the same steps as
            // F_SetResolution, and no range check is needed because the ids span exactly the
            // eleven sizes.
            const int k = int(command - ID_KERRO_RESOLUTION_FIRST);
            m_resolution[m_menu_plot] = k;
            TitleSuffix(m_menu_plot, k);
            ApplyResolution(m_menu_plot, true);
            return TRUE;
        }
        if (command == ID_KERRO_RECENTER) {
            // Recentres on the stored centre, or on the middle of the range if no centre is
            // stored.
            F_CenterOnValue(m_menu_plot, Centre(m_menu_plot));
            return TRUE;
        }
        return FALSE;
    }

    // Indices into resolutions; 5 is 20 nT per division.
    int m_resolution[3] = {5, 5, 5};
    double m_central[3] = {};  // 0.0: none
    // The plot the last scale menu opened on; OnScaleCommand acts on it.
    int m_menu_plot = 0;
    CMenuTitled m_menu;
};

const helm::com::DispatchTable<IFtKerroCtrl>& kerro_table()
{
    using I = IFtKerroCtrl;
    // A function-local static, built on the first call and shared by every instance.
    static const helm::com::DispatchTable<I> table([] {
        using helm::com::method;
        // The shared gauge members come first, then this gauge's four methods.
        auto members = gauge_members<I>();
        constexpr VARTYPE R8_REF = VT_R8 | VT_BYREF;
        // A VT_UI4 count, then four by-reference doubles: the time array and the three plot
        // arrays, in F_SetData's parameter order.
        members.push_back(method<I, &I::F_SetData, VT_UI4, R8_REF, R8_REF, R8_REF, R8_REF>(dispid_gauge_set_data,
                                                                                          "F_SetData"));
        members.push_back(
            method<I, &I::F_SetCentralValue, VT_R8, VT_I2>(dispid_gauge_set_central_value, "F_SetCentralValue"));
        members.push_back(
            method<I, &I::F_CenterOnValue, VT_I4, VT_R8>(dispid_gauge_center_on_value, "F_CenterOnValue"));
        members.push_back(
            method<I, &I::F_SetResolution, VT_I2, VT_I2>(dispid_gauge_set_resolution, "F_SetResolution"));
        return members;
    }());
    return table;
}

// Registers the control class with its class id, names and type library; create<FtKerroCtrl> makes
// each instance.
helm::com::Server server({
    {helm::com::control_registration(CLSID_FtKerroCtrl, "FtKerroCtrl Class", "KerroGauge.FtKerroCtrl.1",
                                     "KerroGauge.FtKerroCtrl", LIBID_KerroGaugeLib),
     &helm::com::Server::create<FtKerroCtrl>},
});

}  // namespace

HELM_COM_PLUGIN_ENTRY_POINTS(server)
