#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "helm/afx/CDialog.h"
#include "helm/afx/CString.h"
#include "helm/afx/CWinApp.h"
#include "helm/afx/CWinThread.h"
#include "helm/afx/CWnd.h"
#include "helm/afx/message_box.h"
#include "helm/afx/message_map.h"
#include "helm/afx/module_state.h"
#include "afx_test_ids.h"
#include "dialog_template.h"
#include "extension/extension.h"
#include "helm/kernel/objects.h"
#include "helm/test/support.h"

namespace {

// A program's application object, with its profile in a private directory.
class ProfileApp : public CWinApp {
public:
    explicit ProfileApp(const std::string& file) : CWinApp("Profile test")
    {
        // Pointing the profile name at a file in the temporary directory makes every profile call
        // read and write that file.
        m_pszProfileName = strdup(file.c_str());
    }
};

TEST(WinAppProfile, ValuesGoToTheIniFileAndComeBack)
{
    helm::test::TempDir dir;
    ProfileApp app(dir.file("Helmsight.ini"));
    EXPECT_EQ(AfxGetApp(), &app);

    // Before anything is written, both getters return the defaults they are given.
    EXPECT_EQ(app.GetProfileInt("Parameters", "CnxType", 2), 2u);
    EXPECT_EQ(app.GetProfileString("Parameters", "Folder", "none"), "none");
    EXPECT_TRUE(app.WriteProfileInt("Parameters", "CnxType", -1));
    EXPECT_TRUE(app.WriteProfileString("Parameters", "Folder", "C:\\Data \xB0"));
    // The -1 written as an int comes back through the unsigned getter and reads as -1 once cast,
    // because the file holds the text "-1" (checked below).
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Parameters", "CnxType", 2)), -1);
    EXPECT_EQ(app.GetProfileString("Parameters", "Folder"), "C:\\Data \xB0");
    // A value longer than any first buffer comes back whole.
    std::string wide(10000, 'v');
    EXPECT_TRUE(app.WriteProfileString("Window State", "Long", wide.c_str()));
    EXPECT_EQ(app.GetProfileString("Window State", "Long").GetLength(), 10000);

    std::string bytes = helm::test::read_file(dir.file("Helmsight.ini"));
    EXPECT_NE(bytes.find("[Parameters]"), std::string::npos);
    EXPECT_NE(bytes.find("CnxType=-1"), std::string::npos);

    // A null value deletes the key, so the next read falls back to the default 5.
    EXPECT_TRUE(app.WriteProfileString("Parameters", "CnxType", nullptr));
    EXPECT_EQ(app.GetProfileInt("Parameters", "CnxType", 5), 5u);
    // A null key deletes the whole section, so the long value written earlier is gone too.
    EXPECT_TRUE(app.WriteProfileString("Window State", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileString("Window State", "Long", "gone"), "gone");
}

TEST(WinAppProfile, NamesComeFromTheProgram)
{
    CWinApp app;
    // AfxWinInit fills the application's names and command line from the module and the "/rtfd"
    // given here.
    AfxWinInit(GetModuleHandle(nullptr), nullptr, const_cast<LPSTR>("/rtfd"), SW_SHOW);
    char path[1024] = {0};
    GetModuleFileName(nullptr, path, sizeof path);
    std::string program(path);
    // The directory keeps its trailing '/'. With no '/' in the path, npos + 1 wraps to 0 and the
    // directory is empty.
    std::string directory = program.substr(0, program.find_last_of('/') + 1);
    EXPECT_STREQ(app.m_pszExeName, "afx_tests");
    // The profile name is the program's directory, the executable name and ".INI".
    EXPECT_EQ(std::string(app.m_pszProfileName), directory + "afx_tests.INI");
    // The title string of the program's resources names the application.
    EXPECT_STREQ(app.m_pszAppName, "Helm Test App");
    EXPECT_STREQ(AfxGetAppName(), "Helm Test App");
    EXPECT_STREQ(app.m_lpCmdLine, "/rtfd");
    // The quoted program name, spaces and all, is skipped together with the blanks after it.
    EXPECT_EQ(std::string(helm::afx::command_line_arguments("\"C:\\a b\\x.exe\"  /remote /sleep")),
              "/remote /sleep");
    // A bare program name with no arguments leaves an empty string.
    EXPECT_EQ(std::string(helm::afx::command_line_arguments("prog")), "");
}

// InitInstance makes a window; the loop runs until the window quits.
class LoopApp : public CWinApp {
public:
    CWnd window;
    int idle_calls = 0;
    BOOL InitInstance() override
    {
        // Returning FALSE when the window cannot be made makes AfxWinMain skip the loop.
        if (!window.CreateEx(0, nullptr, "loop", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr))
            return FALSE;
        m_pMainWnd = &window;
        window.PostMessage(WM_APP);
        ::PostQuitMessage(4);
        return TRUE;
    }
    BOOL OnIdle(LONG count) override
    {
        ++idle_calls;
        return CWinApp::OnIdle(count);
    }
    int ExitInstance() override
    {
        // Destroying the window here is why m_hWnd is null once AfxWinMain returns.
        window.DestroyWindow();
        // CWinApp::ExitInstance hands back the quit code 4. Adding 10 gives the 14 expected by the
        // test below.
        return CWinApp::ExitInstance() + 10;
    }
};

TEST(WinAppRun, RunsTheLoopAndEndsWithExitInstance)
{
    LoopApp app;
    EXPECT_EQ(AfxWinMain(GetModuleHandle(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW), 14);
    EXPECT_EQ(app.window.m_hWnd, nullptr);

    // A dialog program: InitInstance returns FALSE after its modal dialog.
    class DialogApp : public CWinApp {
    public:
        // With FALSE from InitInstance, no loop runs, and AfxWinMain returns whatever ExitInstance
        // gives, here 21.
        BOOL InitInstance() override { return FALSE; }
        int ExitInstance() override { return 21; }
    };
    DialogApp dialog_app;
    EXPECT_EQ(AfxWinMain(GetModuleHandle(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW), 21);
}

TEST(WinThread, AWorkerPostsToTheMainWindowOfItsStarter)
{
    CWinApp app("Threads");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    app.m_pMainWnd = &main;
    EXPECT_EQ(AfxGetMainWnd(), &main);

    // The worker is a captureless lambda so that it converts to a thread function pointer. It
    // therefore reports through a static, and the static is atomic because another thread writes
    // it.
    static std::atomic<CWnd*> seen{nullptr};
    CWinThread* thread = AfxBeginThread(
        [](LPVOID) -> UINT {
            // The worker has no main window of its own. The one it sees is the starter's
            // application main window.
            seen = AfxGetThread()->GetMainWnd();
            AfxGetMainWnd()->PostMessage(WM_APP + 7, 1, 2);
            return 0;
        },
        nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    WaitForSingleObject(thread->m_hThread, INFINITE);
    delete thread;
    EXPECT_EQ(seen.load(), &main);
    MSG msg{};
    // The filter on window and message number picks out only the worker's post, and PM_REMOVE
    // takes it off the queue.
    ASSERT_TRUE(PeekMessage(&msg, main.m_hWnd, WM_APP + 7, WM_APP + 7, PM_REMOVE));
    EXPECT_EQ(msg.lParam, 2);
    main.DestroyWindow();
}

TEST(ResourceChain, HostFirstThenExtensionLibraries)
{
    CString text;
    // Before the library joins, only the host is searched, and it has no such string.
    EXPECT_FALSE(text.LoadString(IDS_EXTENSION_TEXT));
    EXPECT_TRUE(text.IsEmpty());
    extension_join();
    EXPECT_TRUE(text.LoadString(IDS_EXTENSION_TEXT));
    EXPECT_EQ(text, "Extension text");
    // The lookup names the module in which the string was found.
    EXPECT_EQ(AfxFindStringResourceHandle(IDS_EXTENSION_TEXT), extension_module());
    // The host's own string hides the library's of the same id.
    EXPECT_EQ(CString(MAKEINTRESOURCE(IDS_HOST_TEXT)), "Host text");
    // The library's code in its own module state looks in its module first.
    EXPECT_EQ(extension_own_string(IDS_HOST_TEXT), "Library text");
    // Once the library's call returns, the current module state and resource handle are the host's
    // again.
    EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandle(nullptr));

    CString formatted;
    // The UINT cast selects the overload that loads the format string by id before formatting.
    formatted.Format(static_cast<UINT>(IDS_HOST_FORMAT), 3, "COM3");
    EXPECT_EQ(formatted, "Port 3 of COM3");

    // A dialog of the library opens by id from the host.
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_EXTENSION_DIALOG));
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, "Extension dialog");
    dialog.DestroyWindow();
    extension_leave();
    // After the library leaves the chain, neither its dialog nor its string can be found.
    EXPECT_FALSE(CDialog().Create(IDD_EXTENSION_DIALOG));
    EXPECT_FALSE(text.LoadString(IDS_EXTENSION_TEXT));
}

TEST(MessageBoxSeam, TextsAndHeadlessAnswers)
{
    std::string shown;
    // The hook replaces the real box. It records the text and answers IDNO whatever the buttons
    // are.
    helm::afx::set_message_box([&](HWND, const char* text, const char*, UINT) {
        shown = text;
        return IDNO;
    });
    // Given a string id, AfxMessageBox loads the text from the resources before calling the hook.
    EXPECT_EQ(AfxMessageBox(IDS_HOST_TEXT, MB_YESNO), IDNO);
    EXPECT_EQ(shown, "Host text");
    // Without an operator, a host installs the accepting answers.
    helm::afx::set_message_box([](HWND, const char*, const char*, UINT type) { return helm::afx::headless_answer(type); });
    // For each button set, the expected answer is the one headless_answer gives: for example
    // IGNORE for abort/retry/ignore and CANCEL for retry/cancel.
    struct Case {
        UINT type;
        int answer;
    } cases[] = {{MB_OK, IDOK},        {MB_OKCANCEL, IDOK},         {MB_YESNO | MB_ICONHAND, IDYES},
                 {MB_YESNOCANCEL, IDYES}, {MB_ABORTRETRYIGNORE, IDIGNORE}, {MB_RETRYCANCEL, IDCANCEL}};
    for (const Case& c : cases)
        EXPECT_EQ(AfxMessageBox("headless", c.type), c.answer) << c.type;
    // An empty function takes the hook away again, so later tests get the default box.
    helm::afx::set_message_box({});
}

}  // namespace

namespace {

class CommandApp : public CWinApp {
public:
    int commands = 0;

protected:
    void OnAppCommand() { ++commands; }
    DECLARE_MESSAGE_MAP()
};

// The application's map handles two commands. A dialog that does not handle them itself passes
// them here.
BEGIN_MESSAGE_MAP(CommandApp, CWinApp)
    ON_COMMAND(0x8001, OnAppCommand)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

TEST(WinAppCommands, ADialogLeavesItsUnhandledCommandsToTheApplication)
{
    CommandApp app;
    static const afx_test::DialogTemplate t(WS_POPUP, "Commands", {{0x0080, IDOK, BS_PUSHBUTTON, "OK", 5, 5, 40, 14}});
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(t.get()));
    // The dialog has no handler for 0x8001, so the command reaches the application. The 1 returned
    // tells the caller it was handled.
    EXPECT_EQ(dialog.SendMessage(WM_COMMAND, 0x8001), 1);
    EXPECT_EQ(app.commands, 1);
    // Outside the command range the application is not asked.
    EXPECT_EQ(dialog.SendMessage(WM_COMMAND, 0x7FFF), 0);
    dialog.DestroyWindow();
}

}  // namespace

namespace {

TEST(ProgramEntry, RunsTheApplicationObjectWithItsCommandLine)
{
    char path[1024] = {0};
    GetModuleFileName(nullptr, path, sizeof path);
    std::string program(path);
    // The program started here sits in the same directory as the running test executable.
    program = program.substr(0, program.find_last_of('/') + 1) + "afx_entry_program";
    // The path is quoted because it may contain spaces, and "a b" checks that a quoted argument
    // passes through whole.
    std::string line = "\"" + program + "\" /rtfd \"a b\"";
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    // STARTF_USESHOWWINDOW makes wShowWindow count, so the child's entry point receives
    // SW_SHOWMINIMIZED as its show command.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION info{};
    // CreateProcess may write into the command line, so it gets the string's mutable buffer.
    ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    // The child is given up to 30 seconds to exit.
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    // The application object in the child program decides the exit code 41.
    EXPECT_EQ(code, 41u);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

}  // namespace
