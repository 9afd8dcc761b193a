/*
 * Wraps a GDI handle in an object that holds at most one handle at a time. Attach and Detach move
 * the handle in and out without freeing it, and DeleteObject frees it through the system.
 * FromHandle returns a per-thread temporary wrapper whose subclass matches the handle's object
 * type; it lives until DeleteTempMap.
 */
#include "helm/afx/CGdiObject.h"

#include "helm/afx/module_state.h"
#include "thread_state.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    // Refuses a null handle, and refuses an object that already holds one.
    if (!object || m_hObject)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach empties the object before the system call, so the object holds no handle even if the
    // deletion fails.
    return ::DeleteObject(Detach());
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    if (!object)
        return nullptr;
    return helm::afx::thread_state().temporary_gdi.get(object, [object]() -> std::unique_ptr<CGdiObject> {
        // The factory picks the wrapper class from the handle's object type: pens, brushes, fonts
        // and bitmaps get their own class, and any other kind gets the base class.
        switch (::GetObjectType(object)) {
        case OBJ_PEN: return std::make_unique<CPen>();
        case OBJ_BRUSH: return std::make_unique<CBrush>();
        case OBJ_FONT: return std::make_unique<CFont>();
        case OBJ_BITMAP: return std::make_unique<CBitmap>();
        default: return std::make_unique<CGdiObject>();
        }
    });
}

void CGdiObject::DeleteTempMap()
{
    helm::afx::thread_state().temporary_gdi.clear();
}

BOOL CBitmap::LoadBitmap(LPCSTR name)
{
    // The module is looked up by resource name and type. A failed load yields a null handle, which
    // Attach rejects.
    HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
    return Attach(::LoadBitmap(module, name));
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    return LoadBitmap(MAKEINTRESOURCE(id));
}
