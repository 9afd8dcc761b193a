/*
 * Joins the library to the host's resource chain by initializing its module and creating one
 * CDynLinkLibrary, undoes both on leave, and loads strings under the library's own module state.
 */
#include "extension.h"
#include "helm/afx/module_state.h"

namespace {

AFX_EXTENSION_MODULE g_module = {FALSE, nullptr, nullptr};
CDynLinkLibrary* g_library = nullptr;

}  // namespace

void extension_join()
{
    AfxInitExtensionModule(g_module, helm_this_module());
    // A repeated join initializes the module again but creates no second link.
    if (!g_library)
        g_library = new CDynLinkLibrary(g_module);
}

void extension_leave()
{
    delete g_library;
    g_library = nullptr;
    AfxTermExtensionModule(g_module);
}

CString extension_own_string(UINT id)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    text.LoadString(id);
    return text;
}

HMODULE extension_module()
{
    return helm_this_module();
}
