// C_Q_DlgCompassRose: the vessel's heading, roll and pitch in the 3D
// compass (Compass3d, through CCompass3dctrl), as a panel docked in its
// parent or detached as a window of its own ("Detache Rose" and "Attache
// Rose" posted to the parent, lParam the dialog's window). The compass is
// called only for a value that changed; without the control (not
// registered) the dialog opens and runs, and every call is skipped.
// Every operation is skipped while the dialog has no window.
#pragma once

#include <memory>

#include "afxwin.h"
#include "helm/dialogs/CCompass3dctrl.h"

namespace helm::dialogs {
class RoseDocking;
}

class C_Q_DlgCompassRose : public CDialog {
public:
    explicit C_Q_DlgCompassRose(CWnd* parent = nullptr);
    // Saves the placement when visible.
    ~C_Q_DlgCompassRose() override;

    // Heading, roll and pitch back to 0, and the compass told.
    void P_Init();
    void P_SetHeading(float heading);
    void P_SetRoll(float roll);
    // The compass takes the pitch with its sign turned.
    void P_SetPitch(float pitch);
    void P_Update3dCtrl();

    void P_ToggleDock();
    // true while docked.
    bool F_GetWndState() const;
    static UINT F_GetDetachWndMessage();
    static UINT F_GetAttachWndMessage();
    // When visible: the placement saved ("Window State", "Attached Compass
    // Rose"), then hidden.
    void P_SaveParamIhm();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    // Docks a detached rose; a docked one stays.
    void OnClose();
    void OnSize(UINT type, int cx, int cy);

private:
    CCompass3dctrl m_compass;
    float m_heading = 0;
    float m_roll = 0;
    float m_minusPitch = 0;
    std::unique_ptr<helm::dialogs::RoseDocking> m_docking;

    DECLARE_MESSAGE_MAP()
};
