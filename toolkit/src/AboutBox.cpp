/*
 * Shows the toolkit's modeless About box. LoadAboutBox and LoadAboutBox2 build a CProductInfo,
 * leaving fields empty where no text is given, and pass it to show_about_box. show_about_box
 * creates one AboutBox on the library's application object and reuses it on later calls.
 * set_product stores the texts, and show_texts writes them into the value statics and the caption,
 * either when the dialog initialises or at once if it is already open.
 */
#include "AboutBox.h"

#include "WidgetryApp.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/WidgetryFunctions.h"
#include "helm/toolkit/WidgetryRes.h"

namespace helm::toolkit {

AboutBox::AboutBox() : CDialog(IDD_WIDGETRY_ABOUT) {}

void AboutBox::set_product(const CProductInfo& product, const CString& appName)
{
    m_product = product;
    m_appName = appName;
    if (m_hWnd)
        show_texts();
}

BOOL AboutBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_logo.SubclassDlgItem(IDC_ABOUT_LOGO, this);
    // The eight statics have consecutive ids from 10003 to 10010: four labels, then four values.
    for (int i = 0; i < 8; ++i) {
        m_texts[i].SubclassDlgItem(IDC_ABOUT_NAME_LABEL + i, this);
        m_texts[i].F_SetBckColor(RGB(255, 255, 255));
        m_texts[i].F_SetTxtColor(0xC00000);
    }
    show_texts();
    return TRUE;
}

void AboutBox::show_texts()
{
    CLanguageTools::F_ProcessWindow(this);
    SetDlgItemText(IDC_ABOUT_NAME, m_product.m_strProductName);
    SetDlgItemText(IDC_ABOUT_VERSION, m_product.m_strProductVersion);
    SetDlgItemText(IDC_ABOUT_COPYRIGHT, m_product.m_strCopyright);
    SetDlgItemText(IDC_ABOUT_WEB, web_site);
    CStringLang title;
    // The string comes from the toolkit's resources because the module state has already been
    // switched. The caption stays as it is when the string is missing or empty.
    if (title.LoadString(AfxGetResourceHandle(), IDS_ABOUT_TITLE)) {
        title.Replace("%app%", m_product.m_strProductName.IsEmpty() ? m_appName : m_product.m_strProductName);
        SetWindowText(title);
    }
}

// The box is hidden, not destroyed, so the same window is shown again on the next call.
void AboutBox::OnOK()
{
    ShowWindow(SW_HIDE);
}

void AboutBox::OnCancel()
{
    ShowWindow(SW_HIDE);
}

void show_about_box(HWND parent, const CProductInfo& product)
{
    // The name is read before the module state switches, so it is the calling program's name, not
    // the toolkit's.
    const CString appName = AfxGetAppName();
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    WidgetryApp& app = widgetry_app();
    if (!app.m_pAboutBox)
        app.m_pAboutBox = new AboutBox;
    auto* box = static_cast<AboutBox*>(app.m_pAboutBox);
    // Before the first Create, this only stores the texts; OnInitDialog shows them.
    box->set_product(product, appName);
    // If Create fails, the object is kept, so a later call tries again.
    if (!box->m_hWnd && !box->Create(IDD_WIDGETRY_ABOUT, CWnd::FromHandle(parent)))
        return;
    if (!box->IsWindowVisible())
        box->ShowWindow(SW_SHOW);
    // Each call raises the box, even when it is already visible.
    box->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    box->SetActiveWindow();
}

}  // namespace helm::toolkit

void LoadAboutBox(HWND parent)
{
    helm::toolkit::show_about_box(parent, CProductInfo());
}

void LoadAboutBox2(HWND parent, LPCSTR name, LPCSTR copyright, LPCSTR comments)
{
    CProductInfo product;
    if (name)
        product.m_strProductName = name;
    if (copyright)
        product.m_strCopyright = copyright;
    if (comments)
        product.m_strComments = comments;
    helm::toolkit::show_about_box(parent, product);
}
