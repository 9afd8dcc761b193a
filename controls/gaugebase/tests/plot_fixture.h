// A host dialog with one plot of each class, made by class id from its
// template once Gaugebase is registered, and reached the way a gauge
// reaches its plots: the item's control asked for its dual interface.
// Both plots are set to 400 x 150 pixels. Every object must be gone once
// the host has closed.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "helm/gaugebase/FtCtrlInterfaces.h"
#include "helm/com/control.h"
#include "helm/com/testing/plugin.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "plot_host_ids.h"

namespace gaugebase_test {

inline const std::string gaugebase_file = HELM_GAUGEBASE_FILE;

inline constexpr COLORREF background = RGB(0xA9, 0xA9, 0xA9);
inline constexpr COLORREF frame = RGB(0xFF, 0x00, 0x00);
inline constexpr COLORREF data = RGB(0xFF, 0xFF, 0x00);
inline constexpr COLORREF time_axis = RGB(0xFF, 0xA5, 0x00);
inline constexpr COLORREF value_axis = RGB(0x00, 0x8B, 0x8B);

class PlotHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() { helm::com::enable_control_hosting(); }
    void SetUp() override
    {
        ASSERT_TRUE(helm::com::testing::register_plugin(gaugebase_file));
        m_dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_PLOT_HOST), nullptr, &PlotHost::procedure, 0);
        ASSERT_NE(m_dialog, nullptr);
        m_plot = control<IFtCtrl>(IDC_PLOT);
        m_modulo = control<IFtCtrlModulo>(IDC_PLOT_MODULO);
        ASSERT_TRUE(m_plot);
        ASSERT_TRUE(m_modulo);
        MoveWindow(item(IDC_PLOT), 0, 0, 400, 150, TRUE);
        MoveWindow(item(IDC_PLOT_MODULO), 0, 160, 400, 150, TRUE);
    }
    void TearDown() override
    {
        m_plot.reset();
        m_modulo.reset();
        if (IsWindow(m_dialog))
            DestroyWindow(m_dialog);
        EXPECT_TRUE(helm::com::testing::plugin_idle(gaugebase_file)) << "the host's closing left a plot alive";
        helm::com::testing::unregister_plugin(gaugebase_file);
    }

    template <class Interface>
    helm::com::ComPtr<Interface> control(int id)
    {
        helm::com::ComPtr<IUnknown> unknown;
        if (FAILED(AtlAxGetControl(item(id), unknown.put())))
            return nullptr;
        return unknown.template query<Interface>();
    }
    HWND item(int id) const { return GetDlgItem(m_dialog, id); }
    // The plot's window as it shows after every pending paint.
    std::shared_ptr<helm::gdi::Surface> picture(int id) const { return helm::user::snapshot_window(item(id)); }

    HWND m_dialog = nullptr;
    helm::com::ComPtr<IFtCtrl> m_plot;
    helm::com::ComPtr<IFtCtrlModulo> m_modulo;

private:
    static INT_PTR CALLBACK procedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
};

}  // namespace gaugebase_test
