// C_Q_DlgStatus: the status tree of the main window. Every named bit of the
// sensor's four status words is an item, grouped by the bits' codes (four
// bits of the code per level), lit in its own colour while set and dimmed
// while clear; each change is written to the event log.
#pragma once

#include "afxwin.h"
#include "helm/sensorlink/sensor_records.h"
#include "helm/toolkit/CTreeCtrlColor.h"

class C_Q_DlgLogEvent;

class C_Q_DlgStatus : public CDialog {
public:
    explicit C_Q_DlgStatus(CWnd* parent = nullptr);

    // The event log that hears of each change (none: nothing is logged).
    void P_SetLogEvent(C_Q_DlgLogEvent* log) { m_log = log; }
    // Builds the tree from the status texts (answers 1525 to 1528); the
    // texts keep the items.
    void P_BuildTree(sTVR_TEXT* texts);
    // A status message (data kinds 1029 to 1032) with the sensor's record;
    // nothing before the tree is built.
    void P_UpdateStatus(int kind, const sTVRDATA& data, sTVR_TEXT* texts);
    // Disconnection or data watchdog: every item goes, all words unknown.
    void P_Reset();

    bool F_IsBuilt() const { return m_built; }
    CTreeCtrlColor& F_GetTree() { return m_tree; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT type, int cx, int cy);

private:
    // The six pair words then the high-level word.
    enum { sys1, sys2, alg1, alg2, sor1, sor2, high, word_count };
    void update_pair(int first, E_TVR_STATUS_LIST list, uint32_t word1, uint32_t word2, sTVR_TEXT* texts);
    void update_word(int index, sTVR_STATUS_WORD& records, uint32_t value, bool high_level);
    void show_bit(sSTATUS& record, bool set);
    void log_bit(bool set, bool first, sSTATUS& record);

    CTreeCtrlColor m_tree;
    int64_t m_last[word_count];
    bool m_first[word_count];
    bool m_built = false;
    C_Q_DlgLogEvent* m_log = nullptr;

    DECLARE_MESSAGE_MAP()
};
