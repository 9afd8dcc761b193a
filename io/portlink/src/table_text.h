// Portlink's own texts in the language the toolkit's settings choose (then
// English, then French), for what it shows the operator. The settings
// file's labels are not these: they stay as the file has them
// (P_GetStringFromDLLTable).
#pragma once

#include <afxwin.h>

namespace helm::portlink {

CString table_text(int id);

}  // namespace helm::portlink
