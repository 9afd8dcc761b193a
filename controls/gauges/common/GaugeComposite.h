// A gauge's composite control: its window is dialog 105 of the gauge's own
// plug-in, whose items are the plots, the sliders and the corner; the
// dialog's messages go to the common design, which reaches the window,
// the items' controls and the events through this class.
#pragma once

#include <windows.h>

#include "CFtGauge.h"
#include "helm/com/control.h"

// The dialog template of every gauge's window.
inline constexpr UINT gauge_dialog = 105;

template <class Interface, const helm::com::DispatchTable<Interface>& (*table)()>
class GaugeComposite : public helm::com::CompositeControl<Interface, table>, protected CFtGauge {
    using Composite = helm::com::CompositeControl<Interface, table>;

public:
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        return HandleMessage(message, wParam, lParam, result);
    }

protected:
    // `module` is the gauge's plug-in (helm_this_module() there), whose
    // resources hold dialog template 105.
    GaugeComposite(const IID& events, HINSTANCE module, const GaugeDesign& design)
        : Composite(events, module, gauge_dialog), CFtGauge(design)
    {
    }

    HWND GaugeWindow() const override { return this->m_hWnd; }
    HRESULT ItemControl(int item, IUnknown** control) override
    {
        return AtlAxGetControl(GetDlgItem(this->m_hWnd, item), control);
    }
    void FireTimeSelection(DISPID event, double min, double max, ULONG samples) override
    {
        this->fire(event, {helm::com::arg_r8(min), helm::com::arg_r8(max), helm::com::arg_ui4(samples)});
    }
    void FinalRelease() override
    {
        for (PlotRef& plot : m_plots)
            plot.reset();
        Composite::FinalRelease();
    }
};
