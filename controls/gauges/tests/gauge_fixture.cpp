/*
 * Hosts one gauge plug-in in a test dialog, reads its plots through IDispatch and records its
 * events. The constructor registers Gaugebase (optionally) and the gauge plug-in, opens the host
 * dialog, finds the gauge in item IDC_GAUGE and sizes it. The destructor undoes this in reverse
 * and checks that no object of either plug-in is still alive. The plot readers return sentinel
 * values instead of failing, so a test shows a wrong value rather than stopping.
 */
#include "gauge_fixture.h"

namespace gauges_test {

namespace {

// Returning TRUE for WM_INITDIALOG lets the system set the default focus; every other message is
// left to the default dialog handling.
INT_PTR CALLBACK host_procedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

GaugeHost::GaugeHost(const GaugeKind& kind, bool with_gaugebase, SIZE size)
    : m_kind(kind), m_with_gaugebase(with_gaugebase)
{
    helm::com::enable_control_hosting();
    if (with_gaugebase) {
        EXPECT_TRUE(helm::com::testing::register_plugin(gaugebase_file));
    }
    EXPECT_TRUE(helm::com::testing::register_plugin(kind.plugin)) << kind.name;
    m_dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kind.dialog), nullptr, &host_procedure, 0);
    EXPECT_NE(m_dialog, nullptr) << kind.name;
    // If the dialog failed, m_gauge stays null, so window() and the item lookups see null.
    m_gauge = m_dialog ? GetDlgItem(m_dialog, IDC_GAUGE) : nullptr;
    EXPECT_NE(m_gauge, nullptr) << kind.name;
    if (m_gauge)
        MoveWindow(m_gauge, 0, 0, size.cx, size.cy, TRUE);
}

GaugeHost::~GaugeHost()
{
    // The dialog goes first because destroying it releases the hosted controls; if it were still
    // open, the idle checks below would fail.
    if (IsWindow(m_dialog))
        DestroyWindow(m_dialog);
    EXPECT_TRUE(helm::com::testing::plugin_idle(m_kind.plugin)) << m_kind.name << " left alive";
    EXPECT_TRUE(helm::com::testing::plugin_idle(gaugebase_file)) << "a plot of " << m_kind.name << " left alive";
    helm::com::testing::unregister_plugin(m_kind.plugin);
    if (m_with_gaugebase)
        helm::com::testing::unregister_plugin(gaugebase_file);
}

RECT GaugeHost::in_gauge(HWND window) const
{
    RECT r{};
    GetWindowRect(window, &r);
    // Treating the RECT as two POINTs maps both corners from screen coordinates into the gauge's
    // client coordinates.
    MapWindowPoints(nullptr, m_gauge, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string plot_text(IDispatch* plot, DISPID id)
{
    helm::com::Variant v;
    if (!plot || FAILED(helm::com::invoke_by_id(plot, id, DISPATCH_PROPERTYGET, {}, &v)))
        return "(failed)";
    if (v.vt == VT_BSTR)
        return helm::com::text_from_bstr(v.bstrVal);
    helm::com::Variant text;
    // Non-string values are converted to text, e.g. the colour 0xA9A9A9 becomes "11119017" and
    // VARIANT_TRUE becomes "-1".
    if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR)))
        return "(no text)";
    return helm::com::text_from_bstr(text.bstrVal);
}

double plot_double(IDispatch* plot, DISPID id)
{
    helm::com::Variant v;
    if (!plot || FAILED(helm::com::invoke_by_id(plot, id, DISPATCH_PROPERTYGET, {}, &v)) || v.vt != VT_R8)
        return -1e300;
    return v.dblVal;
}

std::pair<double, double> plot_pair(IDispatch* plot, DISPID id)
{
    double a = -1e300, b = -1e300;
    // The HRESULT is ignored; an end the call does not write stays -1e300.
    if (plot)
        helm::com::invoke_by_id(plot, id, DISPATCH_METHOD, {helm::com::arg_ref(&a), helm::com::arg_ref(&b)});
    return {a, b};
}

ULONG plot_samples(IDispatch* plot, DISPID id)
{
    ULONG samples = 0;
    if (plot)
        helm::com::invoke_by_id(plot, id, DISPATCH_METHOD, {helm::com::arg_ref(&samples)});
    return samples;
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    // Arguments arrive right to left: samples, max, min.
    if (!params || params->cArgs != 3 || params->rgvarg[0].vt != VT_UI4 || params->rgvarg[1].vt != VT_R8 ||
        params->rgvarg[2].vt != VT_R8)
        return DISP_E_BADPARAMCOUNT;
    // rgvarg holds the arguments right to left, so [2] is the first argument, min.
    events.push_back({id, params->rgvarg[2].dblVal, params->rgvarg[1].dblVal, params->rgvarg[0].ulVal});
    return S_OK;
}

int EventSink::count(DISPID id) const
{
    int n = 0;
    for (const Event& e : events)
        n += e.id == id;
    return n;
}

}  // namespace gauges_test
