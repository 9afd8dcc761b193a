// Helmdialogs is an extension library of the class library: once loaded,
// its dialog templates and string table join the resource chain of the
// program that loaded it, so the host finds them by id.

#include "helm/afx/extension_library.h"

namespace {

const helm::afx::ExtensionLibraryEntry entry(helm_this_module());

}  // namespace
