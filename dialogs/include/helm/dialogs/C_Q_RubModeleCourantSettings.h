// C_Q_RubModeleCourantSettings: the sea-current model's amplitude and time
// (template 4241). Leaving an edit with text in it posts group 0; "Send"
// posts group 1.
#pragma once

#include "helm/dialogs/C_Q_DialogRubrique.h"
#include "helm/toolkit/CEditRestricted.h"

class C_Q_RubModeleCourantSettings : public C_Q_DialogRubrique {
public:
    explicit C_Q_RubModeleCourantSettings(CWnd* parent = nullptr);

    // Both values 0.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    // "%.2f" into each edit.
    int F_SetValue(float time, float amplitude);
    // -1 when either edit is empty (the other is still read).
    int F_GetValue(float* time, float* amplitude);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    CEditRestricted m_editAmplitude;
    CEditRestricted m_editTime;
    CButton m_buttonSend;
};
