// The settings dialogs of a serial port and of a socket, driven as the
// operator drives them: picks in the lists, typing, clicks, Enter and
// Escape.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include <windows.h>

#include "helm/gdi/pixel_checks.h"
#include "helm/portlink/port_settings.h"
#include "helm/portlink/settings_dialogs.h"
#include "helm/test/support.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "portlink_resource.h"
#include "helm/toolkit/CStaticColor.h"
#include "helm/toolkit/testing/profiles.h"

namespace driver = helm::user::testing;

namespace {

// Uses ASSERT_TRUE inside a void helper, so a failed pick ends only this helper and the test goes
// on; the failure message names the entry that could not be picked.
void pick(HWND dialog, int combo, const char* entry)
{
    ASSERT_TRUE(driver::pick_combo_text(GetDlgItem(dialog, combo), entry)) << entry;
}

// Replaces an edit's text by typing.
void retype(HWND dialog, int id, const char* text)
{
    // Focus goes to the edit first so the typed keys land in it.
    const HWND edit = GetDlgItem(dialog, id);
    driver::focus(edit);
    // Selects the whole text (start 0, end -1), so the typing replaces the old value instead of
    // adding to it.
    SendMessage(edit, EM_SETSEL, 0, -1);
    driver::type(text);
}

// Picks and typing on each kind of control end up in the record once OK is clicked. From the start
// record, the baud goes from 9600 to 19200, parity 0 becomes 1 for "Odd", and stop bits 0 becomes
// 2. The seventh field goes from 0 to 10 and the last from 5000 to 1500. The other fields stay as
// they were.
TEST(ComDialog, ChangesAreWrittenBackOnOk)
{
    sCOM_CONFIG config{1, 1, 9600, 0, 0, 8, 0, 5000};
    // The handler is registered before F_ComDialog is called, because that call only returns once
    // the dialog has closed. The title carries the port number passed at the call, 3.
    driver::when_dialog_shown("Settings for COM 3", [](HWND dialog) {
        // The port label shows the number in two digits: port 3 appears as "03".
        EXPECT_EQ(driver::item_text(dialog, IDS_COM_PORT_LABEL), "COM n\xB0" "03");
        EXPECT_EQ(driver::item_text(dialog, IDS_BAUD), "BaudRate");
        EXPECT_EQ(driver::item_text(dialog, IDS_TRIGGER), "Caractere de d\xE9" "clenchement");
        EXPECT_EQ(driver::item_text(dialog, IDC_COM_BAUD), "9600");
        EXPECT_EQ(driver::item_text(dialog, IDC_COM_PARITY), "None");
        EXPECT_EQ(driver::item_text(dialog, IDC_COM_TIMEOUT), "5000");
        // The snapshot is kept before any change, so the PNG shows the dialog as the start record
        // fills it.
        helm::gdi::testing::keep_png(*helm::user::snapshot_window(dialog), "com_settings_dialog");
        pick(dialog, IDC_COM_BAUD, "19200");
        pick(dialog, IDC_COM_PARITY, "Odd");
        pick(dialog, IDC_COM_STOP_BITS, "2");
        retype(dialog, IDC_COM_TIMEOUT, "1500");
        retype(dialog, IDC_COM_TRIGGER, "10");
        driver::click(GetDlgItem(dialog, IDC_SETTINGS_OK));
    });
    // 1 means the dialog was closed with OK and something had changed.
    EXPECT_EQ(F_ComDialog(nullptr, 3, &config), 1);
    const sCOM_CONFIG expected{1, 1, 19200, 1, 2, 8, 10, 1500};
    // The whole record is compared at once, so a change to a field the dialog should not touch
    // also fails the test.
    EXPECT_EQ(std::memcmp(&config, &expected, sizeof config), 0);
}

TEST(ComDialog, NothingChangedOrCancelledGivesZero)
{
    // A rate set elsewhere stays on offer and is kept.
    const sCOM_CONFIG start{1, 0, 31250, 2, 0, 7, 0, 200};
    sCOM_CONFIG config = start;
    driver::when_dialog_shown("Settings for COM 1", [](HWND dialog) {
        EXPECT_EQ(driver::item_text(dialog, IDC_COM_BAUD), "31250");
        // Enter closes the dialog as OK does, but nothing was changed.
        driver::press_enter();
    });
    // OK with no change gives 0, the same as a cancel.
    EXPECT_EQ(F_ComDialog(nullptr, 1, &config), 0);
    driver::when_dialog_shown("Settings for COM 1", [](HWND dialog) {
        pick(dialog, IDC_COM_PARITY, "Mark");
        driver::click(GetDlgItem(dialog, IDC_SETTINGS_CANCEL));
    });
    // Cancel after a change gives 0 as well, and the record is left as it was before the dialog.
    EXPECT_EQ(F_ComDialog(nullptr, 1, &config), 0);
    EXPECT_EQ(std::memcmp(&config, &start, sizeof config), 0);
    // The help text numbers the sockets from 33, so no COM dialog is expected for port 33 and no
    // handler is registered for it.
    EXPECT_EQ(F_ComDialog(nullptr, 33, &config), 0);  // serial ports only
}

// A trigger of 300 is refused with a message, and the dialog stays open. Once the value is mended
// to 36, OK is accepted and the record takes 36.
TEST(ComDialog, OutOfRangeEntryIsRefusedUntilMended)
{
    sCOM_CONFIG config{1, 0, 9600, 0, 0, 8, 0, 5000};
    std::string question;
    // The hook records the question's text and answers IDOK, so the message box does not wait for
    // an operator.
    helm::user::set_message_box_answer([&](const helm::user::MessageBoxQuestion& q) {
        question = q.text;
        return IDOK;
    });
    driver::when_dialog_shown("Settings for COM 2", [&](HWND dialog) {
        retype(dialog, IDC_COM_TRIGGER, "300");
        driver::click(GetDlgItem(dialog, IDC_SETTINGS_OK));
        // Checked inside the handler, right after the click, so the question must have been asked
        // during the click itself.
        EXPECT_FALSE(question.empty());
        EXPECT_TRUE(IsWindowVisible(dialog));
        retype(dialog, IDC_COM_TRIGGER, "36");
        driver::click(GetDlgItem(dialog, IDC_SETTINGS_OK));
    });
    EXPECT_EQ(F_ComDialog(nullptr, 2, &config), 1);
    // The hook is cleared so that it does not reach into later tests.
    helm::user::set_message_box_answer({});
    EXPECT_NE(question.find("255"), std::string::npos) << question;
    EXPECT_EQ(config.trigger, 36);
}

// Each test points HELM_PORTLINK_INI at a file in its own temporary folder, so socket settings are
// written there and not to the program's file. The file is not created here, and the variable is
// removed after the test.
class SockDialog : public ::testing::Test {
protected:
    void SetUp() override { setenv("HELM_PORTLINK_INI", m_dir.file("Portserver.ini").c_str(), 1); }
    void TearDown() override { unsetenv("HELM_PORTLINK_INI"); }
    helm::test::TempDir m_dir;
};

TEST_F(SockDialog, ChangesGoToTheRecordAndTheFile)
{
    // Fields in order: two leading fields kept as they are, the IP port, the four address bytes,
    // 5000, and the mode.
    sSOCK_CONFIG config{1, 3, 8110, {192, 168, 1, 9}, 5000, SOCK_MODE_TCP_CLIENT};
    driver::when_dialog_shown("Socket Settings", [](HWND dialog) {
        EXPECT_EQ(driver::item_text(dialog, IDC_SOCK_LABEL), "Socket n\xB0" "2");
        EXPECT_EQ(driver::item_text(dialog, IDC_SOCK_ADDRESS_LABEL), "Adresse IP");
        // Each mode is a radio button at IDC_SOCK_MODE_FIRST plus its mode number; the button at
        // offset 3 is expected to read "UDP Broadcast".
        EXPECT_EQ(driver::item_text(dialog, IDC_SOCK_MODE_FIRST + 3), "UDP Broadcast");
        EXPECT_EQ(driver::item_text(dialog, IDC_SETTINGS_CANCEL), "Cancel");
        EXPECT_EQ(driver::item_text(dialog, IDC_SOCK_ADDRESS), "192.168.1.9");
        EXPECT_EQ(driver::item_text(dialog, IDC_SOCK_PORT), "8110");
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SOCK_MODE_FIRST + SOCK_MODE_TCP_CLIENT), BST_CHECKED);
        helm::gdi::testing::keep_png(*helm::user::snapshot_window(dialog), "socket_settings_dialog");
        const HWND address = GetDlgItem(dialog, IDC_SOCK_ADDRESS);
        // Clears all four fields of the address control before typing, so the typed dotted address
        // fills them from the first field.
        SendMessage(address, IPM_CLEARADDRESS, 0, 0);
        driver::focus(address);
        driver::type("10.0.0.5");
        driver::click(GetDlgItem(dialog, IDC_SOCK_MODE_FIRST + SOCK_MODE_UDP_BROADCAST));
        retype(dialog, IDC_SOCK_PORT, "9000");
        driver::press_enter();
    });
    // Besides updating the record, the change is expected in the settings file: reading socket 2
    // back gives the same record.
    EXPECT_EQ(F_SockDialog(nullptr, 2, &config), 1);
    const sSOCK_CONFIG expected{1, 3, 9000, {10, 0, 0, 5}, 5000, SOCK_MODE_UDP_BROADCAST};
    EXPECT_EQ(std::memcmp(&config, &expected, sizeof config), 0);
    sSOCK_CONFIG stored{};
    ASSERT_EQ(F_ReadSockConfig(&stored, nullptr, 2), 1);
    EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0);
}

// A zero-filled record makes the dialog show what the settings file holds for socket 4. On OK,
// both the file and the record end up with those stored settings, with only the port changed.
TEST_F(SockDialog, AZeroFilledRecordEditsTheServersOwnSettings)
{
    sSOCK_CONFIG stored{1, 3, 4001, {10, 1, 2, 3}, 2500, SOCK_MODE_UDP_PEER};
    ASSERT_EQ(F_WriteSockConfig(&stored, nullptr, 4), 1);
    sSOCK_CONFIG config{};
    driver::when_dialog_shown("Socket Settings", [](HWND dialog) {
        EXPECT_EQ(driver::item_text(dialog, IDC_SOCK_ADDRESS), "10.1.2.3");
        EXPECT_EQ(driver::item_text(dialog, IDC_SOCK_PORT), "4001");
        retype(dialog, IDC_SOCK_PORT, "4002");
        driver::press_enter();
    });
    EXPECT_EQ(F_SockDialog(nullptr, 4, &config), 1);
    // The expected result is the stored record with only its port moved from 4001 to 4002.
    stored.ip_port = 4002;
    sSOCK_CONFIG read{};
    ASSERT_EQ(F_ReadSockConfig(&read, nullptr, 4), 1);
    EXPECT_EQ(std::memcmp(&read, &stored, sizeof read), 0);
    EXPECT_EQ(std::memcmp(&config, &stored, sizeof config), 0);
}

// Escape after typing a port gives 0. A port of 70000, beyond the largest 16-bit port 65535, is
// refused on Enter and the dialog stays open. After both, the record is unchanged and no settings
// file exists.
TEST_F(SockDialog, EscapeOrPortOutOfRangeChangesNothing)
{
    const sSOCK_CONFIG start{0, 0, 8110, {127, 0, 0, 1}, 5000, SOCK_MODE_TCP_SERVER};
    sSOCK_CONFIG config = start;
    driver::when_dialog_shown("Socket Settings", [](HWND dialog) {
        retype(dialog, IDC_SOCK_PORT, "9001");
        driver::press_escape();
    });
    EXPECT_EQ(F_SockDialog(nullptr, 1, &config), 0);

    // IDOK answers the refusal's message box so Enter returns to the dialog without waiting.
    helm::user::set_message_box_answer([](const helm::user::MessageBoxQuestion&) { return IDOK; });
    driver::when_dialog_shown("Socket Settings", [](HWND dialog) {
        retype(dialog, IDC_SOCK_PORT, "70000");
        driver::press_enter();  // refused: the dialog stays
        EXPECT_TRUE(IsWindowVisible(dialog));
        driver::press_escape();
    });
    EXPECT_EQ(F_SockDialog(nullptr, 1, &config), 0);
    helm::user::set_message_box_answer({});
    EXPECT_EQ(std::memcmp(&config, &start, sizeof config), 0);
    // Socket 6 is past the five sockets the help text lists, and no handler is set for it.
    EXPECT_EQ(F_SockDialog(nullptr, 6, &config), 0);
    EXPECT_NE(access(m_dir.file("Portserver.ini").c_str(), F_OK), 0);  // nothing written
}

// Both dialogs take their texts in the toolkit's language choice (the
// settings file's labels stay as the file has them) and their labels are
// coloured statics.
TEST_F(SockDialog, TextsFollowTheLanguageChoice)
{
    helm::toolkit::testing::LanguageChoice language;
    // FromHandlePermanent gives null when no permanent CWnd is attached to the control, and
    // dynamic_cast of null stays null. A label counts as coloured only if its attached object is a
    // CStaticColor.
    auto coloured = [](HWND dialog, int id) {
        return dynamic_cast<CStaticColor*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id))) != nullptr;
    };
    const struct {
        int language;
        const char* com_title;
        const char* parity;
        const char* cancel;
        const char* sock_title;
        const char* port_label;
        const char* first_mode;
    } cases[] = {
        {0, "Param\xE8tres du COM 3", "Aucune", "Annuler", "Param\xE8tres du socket", "Num\xE9ro de port", "Serveur TCP"},
        {1, "Settings for COM 3", "None", "Cancel", "Socket Settings", "Port Number", "TCP Server"},
    };
    for (const auto& c : cases) {
        language.set(c.language);
        sCOM_CONFIG com{1, 0, 9600, 0, 0, 8, 0, 5000};
        // shown proves that the handler for this language's title really ran. Without it, the
        // checks inside the handler would simply never happen.
        bool shown = false;
        driver::when_dialog_shown(c.com_title, [&](HWND dialog) {
            shown = true;
            EXPECT_EQ(driver::item_text(dialog, IDC_COM_PARITY), c.parity);
            EXPECT_EQ(driver::item_text(dialog, IDC_SETTINGS_CANCEL), c.cancel);
            // The baud label and port label read the same in both cases.
            EXPECT_EQ(driver::item_text(dialog, IDS_BAUD), "BaudRate");
            EXPECT_EQ(driver::item_text(dialog, IDS_COM_PORT_LABEL), "COM n\xB0" "03");
            EXPECT_TRUE(coloured(dialog, IDS_BAUD));
            EXPECT_TRUE(coloured(dialog, IDS_COM_PORT_LABEL));
            driver::press_escape();
        });
        EXPECT_EQ(F_ComDialog(nullptr, 3, &com), 0);
        EXPECT_TRUE(shown) << c.com_title;

        sSOCK_CONFIG sock{0, 0, 8110, {127, 0, 0, 1}, 5000, SOCK_MODE_TCP_SERVER};
        shown = false;
        driver::when_dialog_shown(c.sock_title, [&](HWND dialog) {
            shown = true;
            EXPECT_EQ(driver::item_text(dialog, IDC_SOCK_PORT_LABEL), c.port_label);
            EXPECT_EQ(driver::item_text(dialog, IDC_SOCK_MODE_FIRST), c.first_mode);
            EXPECT_EQ(driver::item_text(dialog, IDC_SOCK_PORT), "8110");
            EXPECT_TRUE(coloured(dialog, IDC_SOCK_PORT_LABEL));
            // Only labels are coloured statics; the port's edit field is not.
            EXPECT_FALSE(coloured(dialog, IDC_SOCK_PORT));
            // A snapshot is kept only for language 0, beside the one taken in the first socket
            // test.
            if (c.language == 0)
                helm::gdi::testing::keep_png(*helm::user::snapshot_window(dialog), "socket_settings_dialog_fr");
            driver::press_escape();
        });
        EXPECT_EQ(F_SockDialog(nullptr, 1, &sock), 0);
        EXPECT_TRUE(shown) << c.sock_title;
    }
}

}  // namespace
