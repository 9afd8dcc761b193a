// C_Q_RubLvArmSettings: a lever arm (template 4222; its title is the
// host's). Leaving an edit with text in it posts group 0.
#pragma once

#include "helm/dialogs/C_Q_RubLeverArmPage.h"

class C_Q_RubLvArmSettings : public C_Q_RubLeverArmPage {
public:
    explicit C_Q_RubLvArmSettings(CWnd* parent = nullptr);

    // The lever arm 0.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    int F_SetTitle(CString title) { return F_SetTextForRubTitle(title); }
};
