/*
 * The external-sensor panel: one UTC page with an interface list and a PPS mode, edited as one
 * group that command 1594 sends and whose answer, with the same id, refreshes it. On a Talvor3 the
 * panel hides itself instead of laying out. The interface list is filled from the sensor's texts
 * only on a Talvor4.
 */
#include "helm/app/C_Q_DlgExtCapteurSettings.h"

#include "helm/app/PanelsRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/sensorlink/C_Q_Server.h"

namespace {

constexpr int utc_id = 1594;

}  // namespace

C_Q_DlgExtCapteurSettings::C_Q_DlgExtCapteurSettings(CWnd* parent)
    : C_Q_DlgEditPanel(IDD_EXT_CAPTEUR_SETTINGS, parent, "ExtCapteurSettings", IDS_CAPTION_EXT_SENSOR, 15013),
      m_page(this)
{
    // Page 0 of the column, folded unless the profile says otherwise.
    P_AddPage(&m_page, IDD_RUB_UTC_TIME, false);
    P_SetPageActions(0, {[this] { m_page.F_InitDialog(); }, [this](bool on) { m_page.F_EnableDialog(on); }});
    Group utc;
    utc.codes = {0};
    utc.sendId = utc_id;
    utc.answerIds = {utc_id};
    utc.valid = [](const sTVR_SETTINGS& s) { return s.UtcValid != 0; };
    utc.show = [this](const sTVR_SETTINGS& s) {
        m_page.F_SetCurSelListInterface(s.UtcInterface);
        m_page.F_SetModePPS(s.UtcPpsMode);
    };
    utc.read = [this](sTVR_SETTINGS& s) {
        // A negative result (no choice read) leaves the value that P_OnValidate has just copied
        // from the sensor's settings.
        const int index = m_page.F_GetCurSelListInterface();
        if (index >= 0)
            s.UtcInterface = index;
        const int pps = m_page.F_GetModePPS();
        if (pps >= 0)
            s.UtcPpsMode = pps;
    };
    utc.copy = [](sTVR_SETTINGS& to, const sTVR_SETTINGS& from) {
        to.UtcInterface = from.UtcInterface;
        to.UtcPpsMode = from.UtcPpsMode;
    };
    utc.same = [](const sTVR_SETTINGS& a, const sTVR_SETTINGS& b) {
        return a.UtcInterface == b.UtcInterface && a.UtcPpsMode == b.UtcPpsMode;
    };
    P_AddGroup(utc);
}

void C_Q_DlgExtCapteurSettings::P_Relayout()
{
    if (!m_hWnd)
        return;
    // A Talvor3 has nothing this panel shows: the panel is hidden and no page is laid out.
    if (F_SensorType() == TVR_MODEL_TALVOR3) {
        ShowWindow(SW_HIDE);
        return;
    }
    C_Q_DlgEditPanel::P_Relayout();
}

void C_Q_DlgExtCapteurSettings::P_FillLists()
{
    C_Q_TvrCtrlCmd* commands = F_Commands();
    if (!commands || F_SensorType() != TVR_MODEL_TALVOR4 || !m_page.m_hWnd)
        return;
    // The first list of the UTC-interface text group; an invalid one leaves the list as it is.
    sTVR_TEXT_LIST& list = commands->F_GetAllTvrText()->Group[TVR_TXT_UTCINT].List[0];
    if (!list.Valid)
        return;
    m_page.F_InitListInterface(&list.Text, list.NbText);
}

UINT C_Q_DlgExtCapteurSettings::F_CloseQuestion(bool byCloseBox) const
{
    // The close box and Cancel ask different questions.
    return byCloseBox ? IDS_CLOSE_ANYWAY : IDS_CANCEL_ANYWAY;
}
