// The panels' library is an extension library of the class library: its
// templates join the resource chain of the program that loads it.

#include "helm/afx/extension_library.h"

namespace {

const helm::afx::ExtensionLibraryEntry entry(helm_this_module());

}  // namespace
