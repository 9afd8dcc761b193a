/*
 * Registers the progress control's run-time class as derived from CWnd.
 */
#include "helm/afx/CProgressCtrl.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
