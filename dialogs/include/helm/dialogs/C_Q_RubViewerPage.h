// C_Q_RubViewerPage: a settings page that shows the live values of its
// input in an embedded data viewer, placed at the page's opening over a
// hidden placeholder static and kept as the page's child. The viewer's
// type is set by the page's constructor; the host writes its rows through
// F_GetDataViewer.
#pragma once

#include "helm/dialogs/C_Q_DialogRubrique.h"
#include "helm/dialogs/C_Q_DlgDataViewer.h"

class C_Q_RubViewerPage : public C_Q_DialogRubrique {
public:
    C_Q_RubViewerPage(UINT templateId, int titleId, int placeholderId, CWnd* parent);

    C_Q_DlgDataViewer* F_GetDataViewer() { return &m_viewer; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // The frame's set-up, then the viewer made (once) over its placeholder.
    BOOL OnInitDialog() override;

    C_Q_DlgDataViewer m_viewer;

private:
    int m_titleId;
    int m_placeholderId;
};
