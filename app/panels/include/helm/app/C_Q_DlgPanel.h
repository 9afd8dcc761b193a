// C_Q_DlgPanel: what every panel of the main window shares. A panel is a
// modeless tool window built by the main dialog and created on first use;
// it stacks settings pages in a column that starts at its top separator,
// folds and unfolds a page when the page's title is clicked (the state
// kept in "ExpandedState" under the panel's key and the page's index), then
// moves its bottom separator and its buttons under the column and fits its
// height to them. Closing only hides it, its placement kept in
// "Window State" under the panel's key.
#pragma once

#include <vector>

#include "afxwin.h"
#include "helm/app/C_Q_PanelLinks.h"
#include "helm/dialogs/C_Q_DialogRubrique.h"

class C_Q_Server;
class C_Q_TvrCtrlCmd;

class C_Q_DlgPanel : public CDialog {
public:
    // `key` names the panel in the profile ("IhmSettings"); the caption and
    // the icon are resource ids.
    C_Q_DlgPanel(UINT templateId, CWnd* parent, const char* key, UINT captionId, UINT iconId);

    virtual void P_SetLinks(const C_Q_PanelLinks& links) { m_links = links; }

    // The column laid out again (the pages' heights follow their folding).
    virtual void P_Relayout();

    // Index of the page in the column, -1 for none.
    int F_PageIndex(const CWnd* page) const;
    CWnd* F_GetPageWindow(int index) const { return index >= 0 && size_t(index) < m_slots.size() ? m_slots[size_t(index)].page : nullptr; }
    bool F_IsExpanded(int index) const { return index >= 0 && size_t(index) < m_slots.size() && m_slots[size_t(index)].expanded; }

protected:
    struct Slot {
        C_Q_DialogRubrique* page = nullptr;
        UINT templateId = 0;
        bool expanded = false;
        bool shown = false;  // in the column now
        int key = 0;         // its number in the folding's profile key
    };

    // A page of the column at `index`, created from `templateId` on first
    // show; its folding read from the profile with `expandedDefault`, under
    // the number `key` (-1: its index; pages that stand in for each other
    // on different sensors share one).
    void P_AddPage(C_Q_DialogRubrique* page, UINT templateId, bool expandedDefault, int key = -1);
    // Creates the page of the slot when it has no window (reading its
    // folding from the profile); true when it has one.
    bool F_MakePage(size_t index);
    // Lays out the shown pages under the top separator, then the bottom
    // separator 10 pixels under them and each button 20 pixels under the
    // one before (the first 20 under the separator), and fits the panel.
    void P_LayoutColumn(const std::vector<int>& buttons);
    // The mark of page `index`'s title: active (15003) by default.
    virtual UINT F_PageIcon(size_t index) const;
    // Writes the folding of page `index` to the profile.
    void P_SaveExpanded(size_t index);
    // Saves the placement when visible, hides and ends as Cancel.
    void P_Hide();

    C_Q_Server* F_Server() const { return m_links.server; }
    C_Q_TvrCtrlCmd* F_Commands() const;
    bool F_LoadInProcess() const;
    // The sensor's model as read (0 before the reading).
    unsigned F_SensorType() const;
    // A message box of the program: text and caption by string id.
    int F_Ask(UINT textId, UINT captionId, UINT type);

    BOOL OnInitDialog() override;
    // Button 14000 is the panel's Cancel, as Escape is.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A page's change ("VARNEK_RUBRIQUE_VALIDATE"): wParam its group code.
    virtual void P_OnValidate(C_Q_DialogRubrique* page, WPARAM group) = 0;
    // A title click: the page folds or unfolds, the column follows.
    virtual void P_OnExpand(C_Q_DialogRubrique* page);

    std::vector<Slot> m_slots;
    C_Q_PanelLinks m_links;
    const char* m_key;
    UINT m_captionId;

private:
    // The icon `id` at `size` pixels (0: the system's size), shared.
    static HICON load_icon(UINT id, int size = 0);

    UINT m_iconId;
    HICON m_icon = nullptr;
};
