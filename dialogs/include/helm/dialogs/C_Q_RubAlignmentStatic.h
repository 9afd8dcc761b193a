// C_Q_RubAlignmentStatic: the static alignment, started and stopped with
// one push-like button, with the attitude in an embedded viewer (template
// 4215, viewer type 26). The alignment button posts group 0, "Go to
// navigation" group 1; the host sets whether an alignment runs.
#pragma once

#include "helm/dialogs/C_Q_RubViewerPage.h"

class C_Q_RubAlignmentStatic : public C_Q_RubViewerPage {
public:
    explicit C_Q_RubAlignmentStatic(CWnd* parent = nullptr);

    // Kept even without window (then -1, and shown when it is made): the
    // button down with "Stop static alignment" while running, else up with
    // "Start static alignment".
    int F_ManageBtnCvStatic(bool running);
    // No alignment running, the viewer back to no value.
    int F_InitDialog();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    CButton m_buttonAlignment;
    bool m_running = false;
};
