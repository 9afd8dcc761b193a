#include "helm/sysdesc/CGeoEditCtrl.h"

namespace {


// Hides the editor, tells the grid and gives it the focus, once.
void end_editor(CWnd& editor, bool& ending, bool accepted)
{
    if (ending || !editor.m_hWnd || !editor.IsWindowVisible())
        return;
    ending = true;
    editor.ShowWindow(SW_HIDE);
    if (CWnd* grid = editor.GetParent()) {
        grid->SendMessage(accepted ? F_GetGeoEditAcceptedMsg() : F_GetGeoEditCancelledMsg(), 0, 0);
        grid->SetFocus();
    }
    ending = false;
}

// The keys both editors answer alike: Tab and the arrows to the grid's
// navigation, Return and Escape ending the edit (`clear` empties the editor
// for Escape). True when the message was taken.
bool editor_key(UINT message, WPARAM key, const GeoNavigation& navigate, const std::function<void()>& clear,
                const std::function<void(bool)>& end)
{
    if (message == WM_KEYDOWN && navigate && navigate(key))
        return true;
    if (message == WM_KEYDOWN && (key == VK_RETURN || key == VK_ESCAPE)) {
        if (key == VK_ESCAPE)
            clear();
        end(key == VK_RETURN);
        return true;
    }
    // The characters of keys that have done their work.
    return message == WM_CHAR && (key == '\t' || key == '\r' || key == 27);
}

}  // namespace

// Registered at first use, in the station the program runs in by then.
UINT F_GetGeoEditAcceptedMsg()
{
    static const UINT message = RegisterWindowMessage("{67E41710-2C7F-4413-8700-B2E54049ADC0}");
    return message;
}

UINT F_GetGeoEditCancelledMsg()
{
    static const UINT message = RegisterWindowMessage("{C475369E-FC28-4102-BB0B-38CACC3A3B32}");
    return message;
}

void CGeoEditCtrl::P_End(bool accepted)
{
    end_editor(*this, m_bEnding, accepted);
}

LRESULT CGeoEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    if (editor_key(message, wParam, m_navigate, [this] { SetWindowText(""); }, [this](bool ok) { P_End(ok); }))
        return 0;
    return CEdit::WindowProc(message, wParam, lParam);
}

void CGeoComboCtrl::P_End(bool accepted)
{
    if (m_bEnding)
        return;
    // The open list closes first; its closing is not a second ending.
    if (m_hWnd && GetDroppedState()) {
        m_bEnding = true;
        ShowDropDown(FALSE);
        m_bEnding = false;
    }
    end_editor(*this, m_bEnding, accepted);
}

LRESULT CGeoComboCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    if (editor_key(message, wParam, m_navigate, [this] { SetCurSel(-1); }, [this](bool ok) { P_End(ok); }))
        return 0;
    return CComboBox::WindowProc(message, wParam, lParam);
}

BOOL CGeoComboCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A pick or the list's closing ends the edit, accepted.
    if (message == WM_COMMAND && (HIWORD(wParam) == CBN_SELCHANGE || HIWORD(wParam) == CBN_CLOSEUP) &&
        IsWindowVisible() && !m_bEnding) {
        P_End(true);
        return TRUE;
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CGeoHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETCURSOR)
        return TRUE;  // the cursor stays the arrow
    if (message == WM_LBUTTONDBLCLK)
        return 0;
    return CWnd::WindowProc(message, wParam, lParam);
}
