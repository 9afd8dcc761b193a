// CSpinButtonCtrl: the up-down control's object.
#pragma once

#include "helm/afx/CWnd.h"
#include "helm/comctl/commctrl.h"

// Wraps the up-down control: each call sends the control one message. The buddy calls hand windows
// back as FromHandle gives them.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)

public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(UPDOWN_CLASS, nullptr, style, rect, parent, id);
    }
    CWnd* SetBuddy(CWnd* buddy)
    {
        // A null buddy sends a null handle; the result is the previous buddy's window object.
        return FromHandle(reinterpret_cast<HWND>(
            SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
    }
    CWnd* GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
    // MAKELPARAM keeps the low 16 bits of position; the result is the position before.
    int SetPos(int position) { return static_cast<int>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(position, 0))); }
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
    // Unlike GetPos, the result is not cut to 16 bits; when error is given, the control writes
    // through it whether the read failed.
    int GetPos32(BOOL* error = nullptr) const
    {
        return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
    }
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange32(int& lower, int& upper) const
    {
        // The control writes the bounds straight into the two ints whose addresses go as wParam
        // and lParam.
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
};
