/*
 * Page for the network settings, with a transport list, a port edit and an IP address field. The
 * address field is enabled only when address_counts reports that the chosen transport uses it.
 * That is rechecked in F_EnableDialog and on every F_GetCurSelListTransport call. F_GetPort parses
 * the port text, and it warns about but still returns a value outside 1024..65535.
 */
#include "helm/dialogs/C_Q_RubEthernetSettings.h"

#include <cstdlib>

#include "helm/dialogs/HelmdialogsRes.h"

C_Q_RubEthernetSettings::C_Q_RubEthernetSettings(CWnd* parent) : C_Q_DialogRubrique(IDD_RUB_ETHERNET, parent)
{
    P_SetInputCount(3);
    // The port edit reports code 0 both when it loses focus and when its full notification fires.
    P_SetNotifications({{IDC_LIST_TRANSPORT, Event::selection, 0},
                        {IDC_EDIT_PORT, Event::focus_lost_with_text, 0},
                        {IDC_EDIT_PORT, Event::full, 0},
                        {IDC_IP_ADDRESS, Event::ip_field, 0}});
}

void C_Q_RubEthernetSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, IDS_TITLE_ETHERNET);
    DDX_Control(dx, IDC_LIST_TRANSPORT, m_listTransport);
    DDX_Control(dx, IDC_EDIT_PORT, m_editPort);
    DDX_Control(dx, IDC_IP_ADDRESS, m_ipAddress);
}

BOOL C_Q_RubEthernetSettings::OnInitDialog()
{
    C_Q_DialogRubrique::OnInitDialog();
    // Digits only, at most five, so that values up to 65535 fit.
    P_Restrict(m_editPort, "1234567890", 5);
    return TRUE;
}

bool C_Q_RubEthernetSettings::address_counts() const
{
    const int transport = m_listTransport.GetCurSel();
    // Selections 0 and 3 are the only ones without an address. No selection (-1) counts as using
    // one.
    return transport != 0 && transport != 3;
}

int C_Q_RubEthernetSettings::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    m_listTransport.ResetContent();
    P_ResetInputFlags();
    return 0;
}

int C_Q_RubEthernetSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_listTransport, &m_editPort}, enable);
    // The address follows both the page enable and the transport choice.
    m_ipAddress.EnableWindow(enable && address_counts());
    return 0;
}

int C_Q_RubEthernetSettings::F_GetCurSelListTransport()
{
    if (!F_HasWindow())
        return -1;
    // Reading the selection also refreshes the address field, regardless of the page's enable
    // state.
    m_ipAddress.EnableWindow(address_counts());
    return m_listTransport.GetCurSel();
}

int C_Q_RubEthernetSettings::F_SetPort(int port)
{
    CString text;
    text.Format("%d", port);
    return F_WriteText(m_editPort, text);
}

int C_Q_RubEthernetSettings::F_GetPort()
{
    if (!F_HasWindow())
        return -1;
    CString text;
    m_editPort.GetWindowText(text);
    // An empty port field reads as -1.
    if (text.IsEmpty())
        return -1;
    // Example: the text "80" parses to 80, which shows the warning box and is still returned. The
    // values 1024 and 65535 pass without a warning.
    const int port = std::atoi(text);
    if (port > 65535 || port < 1024)
        ::MessageBox(m_hWnd, "1024 < Port number < 65535", "Warning on Ethernet preferences", MB_OK);
    return port;
}

