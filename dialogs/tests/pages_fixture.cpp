/*
 * These are the helpers of the settings-page tests: they read a control's text or a combo's
 * entries, give empty combos three names, and drive a control as the operator would. act() clears
 * the message log, drives the control, runs the queue and returns the VALIDATE posts.
 * expect_triggers() checks each returned pair's group and page window. expect_host_list() and
 * expect_title_strip_and_keys() each open or use a page and check one behaviour against the
 * message log and the page's controls.
 */
#include "pages_fixture.h"

namespace driver = helm::user::testing;

namespace dialogs_test {

std::string text_of(HWND control)
{
    // Text past 1023 characters is cut off.
    char text[1024] = {};
    ::GetWindowText(control, text, sizeof text);
    return text;
}

std::vector<std::string> entries_of(HWND list)
{
    std::vector<std::string> out;
    // Entries are read with combo-box messages, each up to 255 characters.
    const int count = static_cast<int>(::SendMessage(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        ::SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

void PagesTest::fill_empty_lists(C_Q_DialogRubrique& page) const
{
    for (HWND child = ::GetWindow(page.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        ::GetClassName(child, name, sizeof name);
        // Controls other than combos are skipped, and so are lists the host has already filled.
        if (std::string(name) != "ComboBox" || ::SendMessage(child, CB_GETCOUNT, 0, 0) > 0)
            continue;
        for (const char* entry : {"first", "second", "third"})
            ::SendMessage(child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
}

std::vector<std::pair<WPARAM, LPARAM>> PagesTest::act(C_Q_DialogRubrique& page, const Trigger& trigger)
{
    // The log is cleared so only posts caused by this action are returned.
    m_log->clear();
    HWND control = item(page, trigger.control);
    EXPECT_NE(control, nullptr) << "no control " << trigger.control;
    if (!control)
        return {};
    switch (trigger.kind) {
    case Trigger::pick: EXPECT_TRUE(driver::pick_combo_entry(control, trigger.entry)); break;
    case Trigger::click: driver::click(control); break;
    case Trigger::type_and_leave:
    case Trigger::leave_empty:
        // All text is selected and replaced, then focus moves to the main window so the edit loses
        // focus. Leaving it empty types a backspace over the selection.
        driver::focus(control);
        ::SendMessage(control, EM_SETSEL, 0, -1);
        driver::type(trigger.kind == Trigger::leave_empty ? "\b" : trigger.text);
        driver::focus(m_main.m_hWnd);
        break;
    case Trigger::type_each:
    case Trigger::fill:
        // Focus stays on the control, so any posts come from the typing itself.
        driver::focus(control);
        ::SendMessage(control, EM_SETSEL, 0, -1);
        driver::type(trigger.text);
        break;
    case Trigger::ip_field:
        driver::click(control);
        driver::type("10.");
        break;
    }
    // Posted messages are only recorded once the queue has run.
    driver::pump_until_idle();
    return posted(C_Q_DialogRubrique::F_GetValidateMsg());
}

void PagesTest::expect_triggers(C_Q_DialogRubrique& page, const std::vector<Trigger>& triggers)
{
    for (const Trigger& t : triggers) {
        SCOPED_TRACE("control " + std::to_string(t.control) + ", action " + std::to_string(t.kind));
        const auto told = act(page, t);
        // A group below zero means the action must post nothing.
        if (t.group < 0) {
            EXPECT_TRUE(told.empty()) << "posted " << told.size();
            continue;
        }
        ASSERT_FALSE(told.empty()) << "nothing posted";
        // Every pair, not only the first, must carry the trigger's group and the page's window.
        for (const auto& [group, window] : told) {
            EXPECT_EQ(group, static_cast<WPARAM>(t.group));
            EXPECT_EQ(window, reinterpret_cast<LPARAM>(page.m_hWnd));
        }
    }
}

void PagesTest::expect_host_list(const HostList& c)
{
    SCOPED_TRACE(c.name);
    NameTable table;
    C_Q_DialogRubrique& page = open(c.make());
    HWND list = item(page, c.control);
    // Filling 3 entries from the table gives three names, and nothing is selected yet. Setting
    // index 2 returns 2, index 5 is past the entries and returns -1, and filling 0 entries empties
    // the list.
    EXPECT_EQ(c.fill(page, table.get(), 3), 0);
    EXPECT_EQ(entries_of(list), (std::vector<std::string>{"name 0", "name 1", "name 2"}));
    EXPECT_EQ(c.get(page), -1) << "nothing selected yet";
    EXPECT_EQ(c.set(page, 2), 2);
    EXPECT_EQ(c.get(page), 2);
    EXPECT_EQ(c.set(page, 5), -1) << "past the entries";
    EXPECT_EQ(c.fill(page, table.get(), 0), 0);
    EXPECT_TRUE(entries_of(list).empty());
    // The pages are dropped so the next list case opens its page alone.
    m_pages.clear();
}

void PagesTest::expect_title_strip_and_keys(C_Q_DialogRubrique& page)
{
    HWND title = nullptr;
    for (HWND child = ::GetWindow(page.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        ::GetClassName(child, name, sizeof name);
        // The title strip is a Static with SS_NOTIFY. If there are several, the last one wins.
        if (std::string(name) == "Static" && (::GetWindowLong(child, GWL_STYLE) & SS_NOTIFY))
            title = child;
    }
    // A page reports a positive display height exactly when it has a title strip.
    EXPECT_EQ(page.F_GetDisplayHeight(false) > 0, title != nullptr);
    if (title) {
        m_log->clear();
        driver::click(title);
        const auto told = posted(C_Q_DialogRubrique::F_GetExpandMsg());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, 0u);
        EXPECT_EQ(told[0].second, reinterpret_cast<LPARAM>(page.m_hWnd));
    }
    // IDOK and IDCANCEL arrive as commands, and the page must stay visible.
    page.SendMessage(WM_COMMAND, IDOK, 0);
    page.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(page.IsWindowVisible());
}

}  // namespace dialogs_test
