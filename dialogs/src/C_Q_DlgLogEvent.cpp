/*
 * Writes timestamped event lines to a journal view control and tells the main window about status
 * changes. F_UpdateCheminSoft builds the log file path, and OnInitDialog turns logging on with it,
 * so it must be called before the window is created. P_UpdateEventViewer takes a category from
 * bits 8–11 of a status code. Depending on that category and on whether the status appeared or
 * went, it logs the status text or a fixed string and posts the registered event message with a
 * wParam of 0 or 1 and the category as lParam.
 */
#include "helm/dialogs/C_Q_DlgLogEvent.h"

#include <cstring>

#include "helm/dialogs/HelmdialogsRes.h"
#include "main_window.h"
#include "helm/toolkit/CStringLang.h"

BEGIN_MESSAGE_MAP(C_Q_DlgLogEvent, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

C_Q_DlgLogEvent::C_Q_DlgLogEvent(CWnd* parent) : CDialog(IDD_LOG_EVENT, parent) {}

C_Q_DlgLogEvent::~C_Q_DlgLogEvent() = default;

UINT C_Q_DlgLogEvent::F_GetEventMsg() { return RegisterWindowMessage("VARNEK_INS_EVENT"); }

void C_Q_DlgLogEvent::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_JOURNALVIEW, m_view);
}

BOOL C_Q_DlgLogEvent::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_view.m_hWnd && !m_logPath.IsEmpty())
        m_view.F_SetLogON(m_logPath);
    return TRUE;
}

void C_Q_DlgLogEvent::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!has_windows())
        return;
    m_view.MoveWindow(0, 0, cx, cy);
    m_view.Invalidate();
}

int C_Q_DlgLogEvent::F_UpdateCheminSoft(char* dir, char* name)
{
    if (!dir || !name)
        return -1;
    CString folder;
    // For example, dir "C:\App" and name "run" give the folder "C:\App\LogFile\" and the path
    // "C:\App\LogFile\run.log".
    folder.Format("%s\\LogFile\\", dir);
    CreateDirectory(folder, nullptr);  // a folder already there is no error
    m_logPath.Format("%s%s.log", static_cast<LPCSTR>(folder), name);
    return 0;
}

int C_Q_DlgLogEvent::F_SetLogOff()
{
    if (!has_windows())
        return -1;
    m_view.F_SetLogOFF();
    return 0;
}

int C_Q_DlgLogEvent::F_InsertEvent(unsigned short type, char* text)
{
    if (!has_windows())
        return -1;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString line;
    // Day, month and year come first, each zero-padded to at least two digits; the hour is
    // space-padded and the milliseconds have three digits. A null text logs an empty message.
    line.Format("Date:%02i/%02i/%02i Hour:%2dh %02dm %02d.%03ds -> %s\n", now.wDay, now.wMonth, now.wYear, now.wHour,
                now.wMinute, now.wSecond, now.wMilliseconds, text ? text : "");
    m_view.F_AddInfo(type, line);
    return 0;
}

void C_Q_DlgLogEvent::post_event(WPARAM w, LPARAM category)
{
    helm::dialogs::post_to_main_window(F_GetEventMsg(), w, category);
}

void C_Q_DlgLogEvent::P_UpdateEventViewer(bool appear, bool init, sSTATUS* status)
{
    if (!status || !has_windows())
        return;
    // For example, code 0x0512 gives (0x05) & 0xF = 5.
    const int category = static_cast<int>((status->code >> 8) & 0xF);
    // Categories 0 and 10–15 are ignored.
    if (category < 1 || category > 9)
        return;
    const unsigned short type = status->event_type;
    // The text is copied into a CString so that its buffer can be passed to the char* parameter.
    auto log = [&](CString text) { F_InsertEvent(type, text.GetBuffer()); };
    auto log_string = [&](UINT id) {
        CStringLang text;
        text.LoadString(id);
        log(text);
    };
    // The bit's text fills its field when it is as long as it may be.
    const CString bitText(status->text, static_cast<int>(strnlen(status->text, sizeof status->text)));
    if (appear) {
        // When a status appears, categories 3 and 6 are only logged, and category 4 is posted
        // before it is logged. Categories 7 and 8 are posted with wParam 1; the rest are posted
        // with wParam 0.
        switch (category) {
        case 3:
        case 6: log(bitText); break;
        case 4:
            post_event(0, 4);
            log(bitText);
            break;
        case 7:
        case 8:
            log(bitText);
            post_event(1, category);
            break;
        default:  // 1, 2, 5, 9
            log(bitText);
            post_event(0, category);
            break;
        }
        return;
    }
    // A status that goes away during initialisation is neither logged nor posted.
    if (init)
        return;
    // When a status goes away, this is the reverse of its appearance: 7 and 8 log their end string
    // and post 0, while 1, 2, 5 and 9 post 1.
    switch (category) {
    case 7:
        log_string(IDS_END_DVL_CALIBRATION);
        post_event(0, 7);
        break;
    case 8:
        log_string(IDS_END_STATIC_ALIGNMENT);
        post_event(0, 8);
        break;
    case 1:
    case 2:
    case 5:
    case 9: post_event(1, category); break;
    default: break;  // 3, 4, 6: nothing when the bit goes
    }
}
