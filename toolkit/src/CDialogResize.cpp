/*
 * Makes a dialog resizable and keeps its registered controls anchored to its edges.
 * F_AddDlgControl records a control's client rectangle and the client size at that moment. OnSize
 * then moves each edge that is not pinned by however much the client has grown or shrunk since
 * then. F_SetAllowLessHeight and F_SetAllowLessWidth set minimum window sizes, which
 * OnGetMinMaxInfo applies while the frame is dragged. Controls can only be added once the dialog's
 * window and controls exist, because GetDlgItem finds nothing before that.
 */
#include "helm/toolkit/CDialogResize.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDialogResize, CDialogTopMost)

BEGIN_MESSAGE_MAP(CDialogResize, CDialogTopMost)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CDialogResize::CDialogResize(UINT templateId, CWnd* parent) : CDialogTopMost(templateId, parent) {}

CDialogResize::~CDialogResize() = default;

void CDialogResize::DoDataExchange(CDataExchange* dx)
{
    CDialogTopMost::DoDataExchange(dx);
}

BOOL CDialogResize::OnInitDialog()
{
    CDialogTopMost::OnInitDialog();
    GetWindowRect(&m_rectOriginal);
    return TRUE;
}

void CDialogResize::F_AddDlgControl(UINT id, bool top, bool bottom, bool left, bool right)
{
    // An id with no control behind it is ignored, so nothing is recorded.
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control)
        return;
    Anchor anchor{id, top, bottom, left, right, CRect(), CSize()};
    control->GetWindowRect(&anchor.rect);
    ScreenToClient(&anchor.rect);
    CRect client;
    GetClientRect(&client);
    // Each control keeps the client size from when it was added, so controls added at different
    // sizes still move by the right amount.
    anchor.client = client.Size();
    m_anchors.push_back(anchor);
}

void CDialogResize::F_SetAllowLessHeight(bool allow, int limit)
{
    CRect now;
    if (m_hWnd)
        GetWindowRect(&now);
    // Allowing less sets no minimum. Otherwise a limit of zero or more is used, and a negative
    // limit takes the current window height; for example, allow=false and limit=-1 on a
    // 300-pixel-tall dialog makes 300 the minimum.
    m_nMinHeight = allow ? 0 : limit >= 0 ? limit : now.Height();
}

void CDialogResize::F_SetAllowLessWidth(bool allow, int limit)
{
    CRect now;
    if (m_hWnd)
        GetWindowRect(&now);
    m_nMinWidth = allow ? 0 : limit >= 0 ? limit : now.Width();
}

void CDialogResize::OnSize(UINT type, int cx, int cy)
{
    CDialogTopMost::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED)
        return;
    // A set flag pins that edge where it was, and a clear flag makes the edge follow the client's
    // far side. For example, a control added at client width 300 spanning 10..100 with left pinned
    // and right free becomes 10..200 at width 400; with both edges free it becomes 110..200.
    for (const Anchor& a : m_anchors) {
        CWnd* control = GetDlgItem(static_cast<int>(a.id));
        if (!control)
            continue;
        const int dx = cx - a.client.cx, dy = cy - a.client.cy;
        CRect r = a.rect;
        r.left += a.left ? 0 : dx;
        r.right += a.right ? 0 : dx;
        r.top += a.top ? 0 : dy;
        r.bottom += a.bottom ? 0 : dy;
        // When the dialog shrinks below the recorded size, a moving edge can cross a pinned one;
        // this keeps the width and height at zero or more.
        r.right = std::max(r.right, r.left);
        r.bottom = std::max(r.bottom, r.top);
        control->MoveWindow(&r);
    }
}

void CDialogResize::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // This only raises the minimum track size and never lowers what the base class set.
    CDialogTopMost::OnGetMinMaxInfo(info);
    info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, m_nMinWidth);
    info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, m_nMinHeight);
}
