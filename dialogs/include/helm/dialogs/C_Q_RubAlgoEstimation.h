// C_Q_RubAlgoEstimation: the algorithm's estimated FOG, accelerometer and
// log biases in an embedded viewer (template 4243, viewer type 24). The
// host writes them into the viewer directly.
#pragma once

#include "helm/dialogs/C_Q_RubViewerPage.h"
#include "helm/dialogs/HelmdialogsRes.h"

class C_Q_RubAlgoEstimation : public C_Q_RubViewerPage {
public:
    explicit C_Q_RubAlgoEstimation(CWnd* parent = nullptr)
        : C_Q_RubViewerPage(IDD_RUB_ALGO_ESTIMATION, IDS_TITLE_ALGO_ESTIMATION, IDC_VIEWER_PLACE_ALGO, parent)
    {
        m_viewer.P_SetTypeViewer(24);
    }

    // The viewer back to no value, in normal colour.
    int F_InitDialog()
    {
        if (!F_HasWindow())
            return -1;
        m_viewer.P_InitDataViewer(true);
        return 0;
    }
};
