// Docking of the rose dialogs: docked, a rose is a child panel of its
// parent without a caption; detached, a window of its own on the desktop
// with the rose's icon and title, where the operator left it last time.
// Each change is posted to the parent (wParam 0, lParam the dialog's
// window) so that it can lay its panel out again. A double click toggles
// it; the right button opens the menu of the two roses.
#pragma once

#include "afxwin.h"

namespace helm::dialogs {

struct RoseDockStyle {
    const char* detach_message;  // registered, posted when detached
    const char* attach_message;  // registered, posted when docked again
    const char* placement_key;   // of the detached window, under "Window State"
    // The detached window's place when none is saved: 400 x 400 from
    // where it was docked, or else the rightmost 400 pixels of the work area.
    bool default_at_docked_place;
    DWORD docked_ex_style;  // added when docking
    UINT own_menu_item;     // checked in the menu: the rose this dialog is
};

class RoseDocking {
public:
    RoseDocking(CDialog& dialog, CWnd* parent, const RoseDockStyle& style) : m_dialog(dialog), m_parent(parent), m_style(style)
    {
    }

    // The dialog's styles as it opens: a child without a frame.
    void dock_styles();
    void toggle();
    bool docked() const { return m_docked; }
    // A double click toggles, the right button's release lets the cursor
    // go and shows the menu; both are taken. FALSE for every other message.
    BOOL pre_translate(const MSG* msg);

private:
    void detach();
    void dock();
    void post(const char* message) const;
    // The window it docks into: the one it left, else its owner's.
    HWND parent_window() const { return m_parentWindow ? m_parentWindow : m_parent ? m_parent->m_hWnd : nullptr; }

    CDialog& m_dialog;
    CWnd* m_parent;  // as given; its window may come later
    HWND m_parentWindow = nullptr;
    const RoseDockStyle& m_style;
    bool m_docked = true;
    CRect m_dockedRect;  // in the parent's client coordinates
};

}  // namespace helm::dialogs
