// Roseplot is an extension library of the class library: once loaded, its
// pictures join the resource chain of the program that loaded it.

#include "helm/afx/extension_library.h"

namespace {

const helm::afx::ExtensionLibraryEntry entry(helm_this_module());

}  // namespace
