// C_Q_DlgEditPanel: the edit cycle the offsets, external-sensor and
// system-tools panels share. Each group of settings (one set command) has
// its page, the page codes that change it, and how it is shown, read back
// and compared. The edited copy of a group starts from the copy read from
// the sensor: a set sentence carries the operator's change and the
// sensor's own values for the rest of its group. Send queues the groups
// the operator changed on the shown pages; the pages wait, disabled,
// until the sensor has answered each of them, and then the save to the
// sensor's PROM (1609) is queued once.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "helm/app/C_Q_DlgPanel.h"
#include "helm/sensorlink/sensor_records.h"

class C_Q_DlgEditPanel : public C_Q_DlgPanel {
public:
    static constexpr int save_to_prom = 1609;
    // A set goes again while unanswered, but not before this many ms: the
    // queue turns every 100 ms, and a sensor answering a little slower
    // would otherwise get the same set at every turn.
    static constexpr unsigned set_resend_ms = 1000;

    C_Q_DlgEditPanel(UINT templateId, CWnd* parent, const char* key, UINT captionId, UINT iconId);

    // A configuration answer for `id` (0: every group): each answered
    // group whose read value is valid is shown and confirmed.
    virtual void P_OnCnfAnswer(int id);
    // Disconnection and data watchdog: every group unconfirmed, the pages
    // back to their initial content and disabled.
    virtual void P_Reset();
    void P_Relayout() override;

    bool F_IsSendPending() const { return m_sendPending; }
    // Whether the operator changed group `index` and has not sent it.
    bool F_IsEdited(size_t index) const { return index < m_groups.size() && m_groups[index].edited; }

    // One group of settings: one set command.
    struct Group {
        size_t page = 0;             // its slot in the column
        std::vector<WPARAM> codes;   // the page codes that change it
        // Codes of other pages that change it too (page, code).
        std::vector<std::pair<size_t, WPARAM>> otherCodes;
        int sendId = 0;              // its set command
        std::vector<int> answerIds;  // the answers that refresh it
        std::function<bool(const sTVR_SETTINGS&)> valid;
        std::function<void(const sTVR_SETTINGS&)> show;            // into the page
        std::function<void(sTVR_SETTINGS&)> read;                  // out of the page
        std::function<void(sTVR_SETTINGS&, const sTVR_SETTINGS&)> copy;
        std::function<bool(const sTVR_SETTINGS&, const sTVR_SETTINGS&)> same;
        bool edited = false;       // changed by the operator, not sent
        bool sent = false;         // sent, its answer awaited
        bool unconfirmed = true;   // not refreshed since construction or reset
    };
    struct PageActions {
        std::function<void()> init;
        std::function<void(bool)> enable;
    };

protected:

    void P_AddGroup(Group group) { m_groups.push_back(std::move(group)); }
    void P_SetPageActions(size_t page, PageActions actions);

    // Queues group `index` when the operator changed it on a shown page.
    bool F_QueueIfEdited(size_t index);
    // Puts the read values of the group back into its page and its edited copy.
    void P_DropEdit(size_t index);
    bool F_HasShownEdits() const;
    // The Send button: by default every changed group of a shown page.
    virtual void P_Send();
    // After the groups are queued: pending while an answer is awaited.
    void P_AfterSend();
    // Lists of the pages (from the sensor's texts), before a refresh.
    virtual void P_FillLists() {}
    // Which pages the column shows (all by default).
    virtual void P_ChoosePages();
    // The buttons under the column, in order.
    virtual std::vector<int> F_Buttons() const;
    void P_EnablePages(bool enable);
    virtual void P_OnEnable(bool enable);
    bool F_PageShown(size_t page) const { return page < m_slots.size() && m_slots[page].shown && m_slots[page].page->m_hWnd; }

    sTVR_SETTINGS* F_Read() const;
    sTVR_SETTINGS* F_Edited() const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void P_OnValidate(C_Q_DialogRubrique* page, WPARAM code) override;
    // The question of a close with changes (Cancel and WM_CLOSE may differ).
    virtual UINT F_CloseQuestion(bool byCloseBox) const;
    void P_Close(bool byCloseBox);
    void P_Refresh(int id, bool dropEdits);

    std::vector<Group> m_groups;
    std::vector<PageActions> m_pageActions;
    bool m_sendPending = false;
};
