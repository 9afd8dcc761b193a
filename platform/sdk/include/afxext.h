// The class library's extensions: the status bar, the control bars and
// their docking state (afxwin.h holds the rest).
#pragma once

#include "afxwin.h"
#include "helm/afx/CControlBar.h"
#include "helm/afx/CDockState.h"
#include "helm/afx/CStatusBar.h"
