/*
 * Records live sensor data to tab-separated text files from a page holding column check boxes, a
 * file name, a folder, a sample period and a samples-per-file count. Start validates the inputs,
 * saves them to the profile and opens file 0 with a header. F_RowStep, called as data arrives,
 * writes a row whenever the data timestamp has moved on by the period. After the per-file count it
 * rolls over to the next numbered file. Start and stop are posted to the main window as a
 * registered message carrying 0 or 1. Inputs are locked while recording, and the settings are
 * saved again when the window is destroyed.
 */
#include "helm/app/C_Q_RubDataRecord.h"

#include <cstdlib>
#include <cstring>

#include "file_names.h"
#include "helm/app/PanelsRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/kernel/station_path.h"
#include "helm/sensorlink/C_Q_Server.h"
#include "helm/toolkit/CDialogBrowseFolder.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CStringLang.h"

namespace {

constexpr const char* section = "DataRecord";

// The column boxes in column order: the INI key "Check<i>" is box i.
constexpr int check_ids[C_Q_RubDataRecord::columns] = {
    IDC_RECORD_HEADING, IDC_RECORD_ROLL,     IDC_RECORD_PITCH, IDC_RECORD_HEAVE,          IDC_RECORD_SURGE,
    IDC_RECORD_SWAY,    IDC_RECORD_LATITUDE, IDC_RECORD_SPEED, IDC_RECORD_VARNEK_STATUS, IDC_RECORD_USER_STATUS,
};
// check_ids, check_labels and Column must stay in the same order, since index i names the same
// column in all three and in the "Check<i>" key.
constexpr UINT check_labels[C_Q_RubDataRecord::columns] = {
    IDS_RECORD_HEADING, IDS_RECORD_ROLL,     IDS_RECORD_PITCH, IDS_RECORD_HEAVE,          IDS_RECORD_SURGE,
    IDS_RECORD_SWAY,    IDS_RECORD_LATITUDE, IDS_RECORD_SPEED, IDS_RECORD_VARNEK_STATUS, IDS_RECORD_USER_STATUS,
};
enum Column { heading, roll, pitch, heave, surge, sway, latitude, speed, varnek_status, user_status };

CString text(UINT id)
{
    CStringLang s;
    s.LoadString(id);
    return s;
}

}  // namespace

BEGIN_MESSAGE_MAP(C_Q_RubDataRecord, C_Q_DialogRubrique)
    ON_BN_CLICKED(IDC_RECORD_START, OnStartStop)
    ON_BN_CLICKED(IDC_RECORD_BROWSE, OnBrowse)
END_MESSAGE_MAP()

C_Q_RubDataRecord::C_Q_RubDataRecord(CWnd* parent) : C_Q_DialogRubrique(IDD_RUB_DATA_RECORD, parent) {}

C_Q_RubDataRecord::~C_Q_RubDataRecord()
{
    // Settings are read from the controls, so they are saved only while the window exists; the
    // file is closed either way.
    if (F_HasWindow())
        save_profile();
    close_file();
}

LRESULT C_Q_RubDataRecord::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Saves before the base handles destruction, while the controls can still be read.
    if (message == WM_DESTROY)
        save_profile();
    return C_Q_DialogRubrique::WindowProc(message, wParam, lParam);
}

UINT C_Q_RubDataRecord::F_GetRecordDataMsg()
{
    // Registered once per process; all parties asking for the same name get the same id.
    static const UINT message = RegisterWindowMessage("VARNEK_RECORD_DATA");
    return message;
}

void C_Q_RubDataRecord::DoDataExchange(CDataExchange* dx)
{
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, IDS_RECORD_CAPTION);
    for (int i = 0; i < columns; ++i)
        DDX_Control(dx, check_ids[i], m_checks[i]);
    DDX_Control(dx, IDC_RECORD_FILE_NAME, m_editFileName);
    DDX_Control(dx, IDC_RECORD_FOLDER, m_editFolder);
    DDX_Control(dx, IDC_RECORD_BROWSE, m_buttonBrowse);
    DDX_Control(dx, IDC_RECORD_PERIOD, m_editPeriod);
    DDX_Control(dx, IDC_RECORD_PER_FILE, m_editPerFile);
    DDX_Control(dx, IDC_RECORD_FILE_NUMBER, m_editFileNumber);
    DDX_Control(dx, IDC_RECORD_START, m_buttonStart);
}

BOOL C_Q_RubDataRecord::OnInitDialog()
{
    C_Q_DialogRubrique::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    m_editFileName.F_SetDisableChars(helm::app::not_in_file_names);
    // The period and per-file fields accept digits only, up to the given length.
    P_Restrict(m_editPeriod, "0123456789", 11);
    P_Restrict(m_editPerFile, "0123456789", 11);
    CWinApp* app = AfxGetApp();
    for (int i = 0; i < columns; ++i) {
        m_checks[i].SetWindowText(text(check_labels[i]));
        char key[16];
        std::snprintf(key, sizeof key, "Check%d", i);
        // Missing keys default to checked, so a fresh profile records every column.
        m_checks[i].SetCheck(app->GetProfileInt(section, key, 1) ? BST_CHECKED : BST_UNCHECKED);
    }
    // Defaults of 1000 for the period and 3600 samples per file apply when no entry exists.
    SetDlgItemInt(IDC_RECORD_PERIOD, app->GetProfileInt(section, "SmpPeriod", 1000), FALSE);
    SetDlgItemInt(IDC_RECORD_PER_FILE, app->GetProfileInt(section, "SmpPerFile", 3600), FALSE);
    m_editFolder.SetWindowText(m_folder.c_str());
    P_AddTips({&m_buttonStart}, IDS_TIP_RECORD);
    enable_inputs(true);
    return TRUE;
}

void C_Q_RubDataRecord::P_SetFolder(const char* folder)
{
    // The folder is cut to 259 characters before it is saved; a null folder stores an empty one.
    m_folder = folder ? std::string(folder).substr(0, 259) : std::string();
    AfxGetApp()->WriteProfileString(section, "Directory", m_folder.c_str());
    if (F_HasWindow())
        m_editFolder.SetWindowText(m_folder.c_str());
}

// Returns -1 for an empty field and otherwise the parsed value, capped so 11 digits cannot
// overflow, e.g. "99999999999" gives 2147483647.
int C_Q_RubDataRecord::read_number(CEditRestricted& edit) const
{
    CString s;
    edit.GetWindowText(s);
    if (s.IsEmpty())
        return -1;
    const long long value = std::atoll(s);
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : int(value);
}

std::string C_Q_RubDataRecord::file_name() const
{
    CString s;
    if (F_HasWindow())
        m_editFileName.GetWindowText(s);
    return helm::app::clean_file_name(std::string(s));
}

std::string C_Q_RubDataRecord::F_FilePath(int number) const
{
    // E.g. file name "run" and number 2 end the path in "run_2.txt".
    return helm::app::with_separator(m_folder) + file_name() + "_" + std::to_string(number) + ".txt";
}

void C_Q_RubDataRecord::post_record(WPARAM state)
{
    // Nothing is posted without a main window; 0 announces a start and 1 a stop.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->PostMessage(F_GetRecordDataMsg(), state, 0);
}

bool C_Q_RubDataRecord::validate()
{
    UINT fault = 0;
    bool any = false;
    for (CButton& check : m_checks)
        any = any || check.GetCheck() == BST_CHECKED;
    const int perFile = read_number(m_editPerFile);
    const int period = read_number(m_editPeriod);
    // Only the first fault is reported, checked in this order: no column, samples per file, name,
    // period. The period must be a multiple of min_period_ms within the bounds, and an empty
    // period reads -1 and fails.
    if (!any)
        fault = IDS_RECORD_NO_ITEM;
    else if (perFile <= 0)
        fault = IDS_RECORD_NO_PER_FILE;
    else if (file_name().empty())
        fault = IDS_RECORD_NO_NAME;
    else if (period < min_period_ms || period > max_period_ms || period % min_period_ms != 0)
        fault = IDS_RECORD_BAD_PERIOD;
    if (fault == 0)
        return true;
    ::MessageBox(m_hWnd, text(fault), text(IDS_RECORD_CAPTION), MB_ICONHAND);
    return false;
}

void C_Q_RubDataRecord::save_profile()
{
    CWinApp* app = AfxGetApp();
    // Empty fields read -1 and leave their saved values unchanged.
    const int period = read_number(m_editPeriod), perFile = read_number(m_editPerFile);
    if (period >= 0)
        app->WriteProfileInt(section, "SmpPeriod", period);
    if (perFile >= 0)
        app->WriteProfileInt(section, "SmpPerFile", perFile);
    app->WriteProfileString(section, "Directory", m_folder.c_str());
    for (int i = 0; i < columns; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "Check%d", i);
        app->WriteProfileInt(section, key, m_checks[i].GetCheck() == BST_CHECKED ? 1 : 0);
    }
}

void C_Q_RubDataRecord::OnStartStop()
{
    // Each start or stop restarts the numbering at file 0.
    m_fileNumber = 0;
    if (m_recording) {
        close_file();
        m_recording = false;
        enable_inputs(true);
        post_record(1);
        return;
    }
    if (!validate()) {
        enable_inputs(true);
        return;
    }
    m_rowsLeft = read_number(m_editPerFile);
    save_profile();
    // Inputs stay locked only if the file opened; on a refused overwrite or a failed open,
    // end_recording has cleared m_recording, so no start is posted.
    const bool opened = open_file();
    enable_inputs(!opened);
    if (m_recording)
        post_record(0);
}

void C_Q_RubDataRecord::close_file()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void C_Q_RubDataRecord::end_recording()
{
    // Announces a stop only if a recording was running, e.g. when a rollover file is refused or
    // cannot be opened.
    if (m_recording)
        post_record(1);
    m_recording = false;
    m_fileNumber = 0;
}

bool C_Q_RubDataRecord::open_file()
{
    close_file();
    const std::string path = F_FilePath(m_fileNumber);
    const std::string native = helm::kernel::native_path(path);
    // Probes for an existing file by opening it for reading; the user may overwrite it or end the
    // recording.
    if (std::FILE* existing = std::fopen(native.c_str(), "r")) {
        std::fclose(existing);
        CString shown, question;
        shown.Format("%s_%d.txt", file_name().c_str(), m_fileNumber);
        question.Format(text(IDS_FILE_EXISTS), static_cast<const char*>(shown));
        if (::MessageBox(m_hWnd, question, text(IDS_RECORD_CAPTION), MB_YESNO | MB_ICONQUESTION) != IDYES) {
            end_recording();
            return false;
        }
    }
    SetDlgItemInt(IDC_RECORD_FILE_NUMBER, m_fileNumber, FALSE);
    // "w+" truncates a file the user agreed to overwrite.
    m_file = std::fopen(native.c_str(), "w+");
    if (!m_file) {
        ::MessageBox(m_hWnd, text(IDS_FILE_CANNOT_OPEN), text(IDS_RECORD_CAPTION), MB_ICONHAND);
        end_recording();
        return false;
    }
    write_header();
    m_recording = true;
    return true;
}

void C_Q_RubDataRecord::write_header()
{
    const sTVR_SETTINGS* read = m_server ? m_server->F_GetTvrCtrlCmd()->F_GetAllTvrCnfSys() : nullptr;
    // Without a server the header carries empty system and serial texts.
    const std::string system = read ? std::string(read->SystemName, strnlen(read->SystemName, TVR_TEXT_SIZE)) : "";
    const std::string serial =
        read ? std::string(read->SerialNumber, strnlen(read->SerialNumber, TVR_TEXT_SIZE)) : "";
    CString line;
    line.Format(text(IDS_RECORD_SERIAL), system.c_str(), serial.c_str());
    std::fputs(line, m_file);
    SYSTEMTIME now;
    GetLocalTime(&now);
    line.Format(text(IDS_RECORD_CREATED), now.wDay, now.wMonth, now.wYear, now.wHour, now.wMinute, now.wSecond,
                now.wMilliseconds);
    std::fputs(line, m_file);
    line.Format(text(IDS_RECORD_PERIOD_LINE), read_number(m_editPeriod));
    std::fputs(line, m_file);
    std::fputs("\n", m_file);
    // The first two columns are the PC's local time and the sensor's UTC time, in the order
    // write_row prints them.
    std::fprintf(m_file, "Pc - HH:MM:SS.SSS\t%s - HH:MM:SS.SSS\t", system.c_str());
    auto column = [&](UINT id, const char* unit) { std::fprintf(m_file, "%s%s\t", static_cast<const char*>(text(id)), unit); };
    if (m_checks[heading].GetCheck() == BST_CHECKED)
        column(IDS_LABEL_HEADING, "");
    if (m_checks[roll].GetCheck() == BST_CHECKED)
        column(IDS_LABEL_ROLL, "");
    if (m_checks[pitch].GetCheck() == BST_CHECKED)
        column(IDS_LABEL_PITCH, "");
    if (m_checks[heave].GetCheck() == BST_CHECKED)
        column(IDS_HEAVE, " (m)");
    if (m_checks[surge].GetCheck() == BST_CHECKED)
        column(IDS_SURGE, " (m)");
    if (m_checks[sway].GetCheck() == BST_CHECKED)
        column(IDS_SWAY, " (m)");
    if (m_checks[latitude].GetCheck() == BST_CHECKED)
        column(IDS_LABEL_LATITUDE, "");
    if (m_checks[speed].GetCheck() == BST_CHECKED)
        column(IDS_COLUMN_SPEED, "");
    // User status comes before the status words here and in write_row, although the boxes list
    // them the other way round, so header and rows line up.
    if (m_checks[user_status].GetCheck() == BST_CHECKED)
        column(IDS_COLUMN_USER_STATUS, "");
    if (m_checks[varnek_status].GetCheck() == BST_CHECKED) {
        // One header per status word, seven to match the words write_row prints.
        for (int i = 0; i < 7; ++i) {
            CString name;
            name.Format(text(IDS_COLUMN_VARNEK_STATUS), i);
            std::fprintf(m_file, "%s\t", static_cast<const char*>(name));
        }
    }
    std::fputs("\n", m_file);
    std::fflush(m_file);
}

void C_Q_RubDataRecord::write_row()
{
    const sTVRDATA* d = m_server ? m_server->F_GetTvrDataDecoder()->F_GetTvrData() : nullptr;
    if (!d)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::fprintf(m_file, "%02d:%02d:%02d.%03d\t", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    CString utc;
    utc.Format(text(IDS_UTC_TIME_FORMAT), int(d->UtcHours), int(d->UtcMinutes), double(d->UtcSeconds));
    std::fprintf(m_file, "%s\t", static_cast<const char*>(utc));
    auto checked = [&](Column c) { return m_checks[c].GetCheck() == BST_CHECKED; };
    if (checked(heading))
        std::fprintf(m_file, "%.03f\t", double(d->PreviousHeading));
    if (checked(roll))
        std::fprintf(m_file, "%.03f\t", double(d->Roll));
    if (checked(pitch))
        std::fprintf(m_file, "%.03f\t", double(d->Pitch));
    if (checked(heave))
        std::fprintf(m_file, "%.03f\t", double(d->Heave));
    if (checked(surge))
        std::fprintf(m_file, "%.03f\t", double(d->Surge));
    if (checked(sway))
        std::fprintf(m_file, "%.03f\t", double(d->Sway));
    // Latitude gets eight decimals, the other values three.
    if (checked(latitude))
        std::fprintf(m_file, "%.08f\t", d->Latitude);
    if (checked(speed))
        std::fprintf(m_file, "%.03f\t", double(d->SpeedKnots));
    if (checked(user_status))
        std::fprintf(m_file, "%08X\t", unsigned(d->UserStatus));
    if (checked(varnek_status)) {
        for (uint32_t word : {d->HighLevelStatus, d->SystemStatus1, d->SystemStatus2, d->AlgoStatus1, d->AlgoStatus2,
                              d->SensorStatus1, d->SensorStatus2})
            std::fprintf(m_file, "%08X\t", unsigned(word));
    }
    std::fputs("\n", m_file);
    std::fflush(m_file);
}

int C_Q_RubDataRecord::F_RowStep()
{
    if (!m_file || !m_server)
        return -1;
    // The first step only primes m_lastStamp. After that a row is written once the timestamp has
    // moved by at least the period, e.g. with period 1000 and last stamp 5000, stamps below 6000
    // are skipped; an empty period counts as 0.
    const long long stamp = m_server->F_GetTvrDataDecoder()->F_GetTvrData()->TimeStamp;
    if (m_lastStamp == -1)
        m_lastStamp = stamp;
    const int period = read_number(m_editPeriod);
    if (stamp - m_lastStamp < (period < 0 ? 0 : period))
        return 0;
    m_lastStamp = stamp;
    write_row();
    // The rollover comes right after the last row of a file, e.g. with 3600 per file the 3600th
    // row closes file 0 and opens file 1.
    if (--m_rowsLeft > 0)
        return 0;
    m_rowsLeft = read_number(m_editPerFile);
    ++m_fileNumber;
    // If the next file is refused or cannot be opened, recording ends and the inputs unlock.
    enable_inputs(!open_file());
    return 0;
}

// Unlike a stop, a reset also clears the last timestamp so timing starts afresh, and it leaves the
// file number as it was.
void C_Q_RubDataRecord::P_Reset()
{
    if (m_recording) {
        post_record(1);
        m_recording = false;
    }
    close_file();
    m_lastStamp = -1;
    enable_inputs(true);
}

void C_Q_RubDataRecord::enable_inputs(bool enable)
{
    if (!F_HasWindow())
        return;
    P_EnableAll({&m_editFileName, &m_editFolder, &m_editPeriod, &m_editPerFile, &m_buttonBrowse}, enable);
    for (CButton& check : m_checks)
        check.EnableWindow(enable);
    // The start button's icon and state follow m_recording, so this must run after that flag
    // changes.
    P_ShowButtonState(m_buttonStart, m_recording ? IDI_RECORD_RUNNING : IDI_RECORD_IDLE, m_recording);
    SetDlgItemInt(IDC_RECORD_FILE_NUMBER, m_fileNumber, FALSE);
}

void C_Q_RubDataRecord::OnBrowse()
{
    CDialogBrowseFolder browser(m_hWnd, nullptr, "", 16450, m_folder.c_str(), "");
    // Only a result of 1 applies the chosen folder; any other result keeps the current one.
    if (browser.F_DoModal(true) == 1)
        P_SetFolder(browser.F_GetPathName());
}
