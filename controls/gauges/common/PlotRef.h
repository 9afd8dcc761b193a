// One plot of a gauge, held through the interface its class answers:
// IFtCtrl, or IFtCtrlModulo for a wrapping plot. Both have the same members
// by name, so a gauge calls either the same way with a generic lambda:
//
//     plot.visit([&](auto& p) { return p.put_Title(title); });
//
// A plot that could not be made (Gaugebase not registered) is empty:
// visit answers E_FAIL without calling.
#pragma once

#include <windows.h>

#include "helm/gaugebase/FtCtrlInterfaces.h"

class PlotRef {
public:
    // Takes the plot of a dialog item's control; false when the control
    // answers neither interface (or there is none).
    bool take(IUnknown* control, bool wrapping)
    {
        reset();
        if (!control)
            return false;
        if (wrapping)
            return SUCCEEDED(control->QueryInterface(IFtCtrlModulo::iid, m_wrapping.put_void()));
        return SUCCEEDED(control->QueryInterface(IFtCtrl::iid, m_plain.put_void()));
    }
    void reset()
    {
        m_plain.reset();
        m_wrapping.reset();
    }
    explicit operator bool() const { return m_plain || m_wrapping; }
    IFtCtrlModulo* wrapping() const { return m_wrapping.get(); }

    template <class F>
    HRESULT visit(F&& f) const
    {
        if (m_wrapping)
            return f(*m_wrapping.get());
        if (m_plain)
            return f(*m_plain.get());
        return E_FAIL;
    }

private:
    helm::com::ComPtr<IFtCtrl> m_plain;
    helm::com::ComPtr<IFtCtrlModulo> m_wrapping;
};
