/*
 * Loads the library's own icons, bitmaps and strings by small index or id. Each function switches
 * to the library's module state, so the resources come from the library rather than from the
 * calling program.
 */
#include "helm/toolkit/WidgetryFunctions.h"

#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/WidgetryRes.h"

HICON F_Q_LoadIcon(int kind)
{
    static constexpr UINT icons[] = {IDI_WIDGETRY_PIN,     IDI_WIDGETRY_PINNED, IDI_WIDGETRY_MINIMISE,
                                     IDI_WIDGETRY_COMPASS, IDI_WIDGETRY_INFO,   IDI_WIDGETRY_KEYBOARD};
    // An out-of-range kind gives nullptr; kind 5 is the keyboard icon.
    if (kind < 0 || kind >= static_cast<int>(std::size(icons)))
        return nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(icons[kind]));
}

HBITMAP F_Q_LoadBitmap(int kind, CBitmap* bitmap, BITMAP* info)
{
    static constexpr UINT bitmaps[] = {IDB_WIDGETRY_LOGO_SMALL, IDB_WIDGETRY_LOGO_LARGE, IDB_WIDGETRY_BANNER};
    if (kind < 0 || kind >= static_cast<int>(std::size(bitmaps)) || !bitmap)
        return nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Any bitmap already attached to the object is released first.
    bitmap->DeleteObject();
    if (!bitmap->Attach(LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(bitmaps[kind]))))
        return nullptr;
    if (info)
        bitmap->GetBitmap(info);
    return *bitmap;
}

void AppLoadString(CString& out, UINT id)
{
    // The name is read before the state switch, so it is the calling program's name.
    const CString appName = AfxGetAppName();
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CStringLang text;
    // If the string can't be loaded, out keeps its old value.
    if (!text.LoadString(AfxGetResourceHandle(), id))
        return;
    text.Replace("%app%", appName);
    out = text;
}
