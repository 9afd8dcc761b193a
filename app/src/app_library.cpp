// The main program's library is an extension library of the class library:
// its templates and icons join the resource chain of the program.

#include "helm/afx/extension_library.h"

namespace {

const helm::afx::ExtensionLibraryEntry entry(helm_this_module());

}  // namespace
