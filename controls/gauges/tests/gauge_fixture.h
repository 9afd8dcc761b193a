// The five gauges as a host meets them: Gaugebase and the gauge's plug-in
// registered in the test's station, a dialog of the tests holding the gauge
// by class id in item 4728, and the gauge's own dialog holding its plots
// by class id. The plots are read through their dispatch ids (either plot
// class answers them). Every object of both plug-ins must be gone once the
// host has closed.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "helm/gaugebase/FtCtrlInterfaces.h"
#include "gauge_host_ids.h"
#include "helm/gauges/FtGaugeInterfaces.h"
#include "helm/com/control.h"
#include "helm/com/testing/plugin.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"

namespace gauges_test {

inline const std::string gaugebase_file = HELM_GAUGEBASE_FILE;

struct GaugeKind {
    const char* name;
    std::string plugin;
    CLSID clsid;
    int dialog;
    std::vector<int> plots;          // items, by mask bit
    std::vector<int> value_sliders;  // items, by plot
    int time_slider;
    int time_reference;
};

inline const GaugeKind kerro{"KerroGauge", HELM_KERRO_GAUGE_FILE, CLSID_FtKerroCtrl, IDD_KERRO_HOST,
                             {201, 202, 203}, {204, 205, 206}, 207, 0};
inline const GaugeKind atthead{"AttHeadGauge", HELM_ATTHEAD_GAUGE_FILE, CLSID_FtAttitudeHeadingCtrl, IDD_ATTHEAD_HOST,
                               {208, 201, 202, 203}, {210, 204, 205, 206}, 207, 1};
inline const GaugeKind attitude{"AttitudeGauge", HELM_ATTITUDE_GAUGE_FILE, CLSID_FtAttitudeCtrl, IDD_ATTITUDE_HOST,
                                {201, 202, 203}, {204, 205, 206}, 207, 0};
inline const GaugeKind heading{"HeadingGauge", HELM_HEADING_GAUGE_FILE, CLSID_FtHeadingCtrl, IDD_HEADING_HOST,
                               {202, 203}, {208, 206}, 207, 0};
inline const GaugeKind single{"SingleGauge", HELM_SINGLE_GAUGE_FILE, CLSID_FtOneCtrl, IDD_SINGLE_HOST,
                              {201}, {203}, 202, 0};
inline const GaugeKind* const all_kinds[] = {&kerro, &atthead, &attitude, &heading, &single};

class GaugeHost {
public:
    // Opens the host dialog with the gauge at (0, 0) and `size` pixels;
    // without Gaugebase registered the gauge opens without its plots.
    explicit GaugeHost(const GaugeKind& kind, bool with_gaugebase = true, SIZE size = {480, 360});
    ~GaugeHost();
    GaugeHost(const GaugeHost&) = delete;
    GaugeHost& operator=(const GaugeHost&) = delete;

    const GaugeKind& kind() const { return m_kind; }
    HWND dialog() const { return m_dialog; }
    // The gauge's window (null when it was not made).
    HWND window() const { return m_gauge; }
    template <class Interface>
    helm::com::ComPtr<Interface> gauge() const
    {
        return control_of<Interface>(m_gauge);
    }
    // Plot i of the gauge (its mask bit), as IDispatch; null when missing.
    helm::com::ComPtr<IDispatch> plot(int i) const
    {
        return control_of<IDispatch>(GetDlgItem(m_gauge, m_kind.plots[size_t(i)]));
    }
    HWND plot_window(int i) const { return GetDlgItem(m_gauge, m_kind.plots[size_t(i)]); }
    HWND value_slider(int i) const { return GetDlgItem(m_gauge, m_kind.value_sliders[size_t(i)]); }
    HWND time_slider() const { return GetDlgItem(m_gauge, m_kind.time_slider); }
    HWND corner() const { return GetDlgItem(m_gauge, 209); }
    int plots() const { return int(m_kind.plots.size()); }
    // Where a window lies in the gauge's client area.
    RECT in_gauge(HWND window) const;
    std::shared_ptr<helm::gdi::Surface> picture() const { return helm::user::snapshot_window(m_gauge); }

    template <class Interface>
    static helm::com::ComPtr<Interface> control_of(HWND item)
    {
        helm::com::ComPtr<IUnknown> unknown;
        if (!item || FAILED(AtlAxGetControl(item, unknown.put())))
            return nullptr;
        return unknown.template query<Interface>();
    }

private:
    const GaugeKind& m_kind;
    bool m_with_gaugebase;
    HWND m_dialog = nullptr;
    HWND m_gauge = nullptr;
};

// A plot's properties and methods through its dispatch ids.
std::string plot_text(IDispatch* plot, DISPID id);
double plot_double(IDispatch* plot, DISPID id);
std::pair<double, double> plot_pair(IDispatch* plot, DISPID id);  // F_GetTimeSel and its kin
ULONG plot_samples(IDispatch* plot, DISPID id);

// The gauge's events, as they arrive: "changing 0.5 20 390".
class EventSink final : public helm::com::Object<IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

    struct Event {
        DISPID id;
        double min, max;
        ULONG samples;
    };
    std::vector<Event> events;
    int count(DISPID id) const;
};

}  // namespace gauges_test
