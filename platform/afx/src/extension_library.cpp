/*
 * Registers an extension module with the class library on construction and terminates it on
 * destruction.
 */
#include "helm/afx/extension_library.h"

namespace helm::afx {

ExtensionLibraryEntry::ExtensionLibraryEntry(HMODULE module)
{
    AfxInitExtensionModule(m_module, module);
    m_library = new CDynLinkLibrary(m_module);
}

ExtensionLibraryEntry::~ExtensionLibraryEntry()
{
    delete m_library;
    AfxTermExtensionModule(m_module);
}

}  // namespace helm::afx
