// An extension library's place in the resource chain of the program that
// loaded it, for as long as the object lives: a library holds one as a
// static object, made when it loads (there is no DllMain), with its own
// module handle:
//
//     const helm::afx::ExtensionLibraryEntry entry(helm_this_module());
#pragma once

#include "helm/afx/module_state.h"

namespace helm::afx {

class ExtensionLibraryEntry {
public:
    explicit ExtensionLibraryEntry(HMODULE module);
    ~ExtensionLibraryEntry();
    ExtensionLibraryEntry(const ExtensionLibraryEntry&) = delete;
    ExtensionLibraryEntry& operator=(const ExtensionLibraryEntry&) = delete;

private:
    AFX_EXTENSION_MODULE m_module = {FALSE, nullptr, nullptr};
    CDynLinkLibrary* m_library = nullptr;
};

}  // namespace helm::afx
