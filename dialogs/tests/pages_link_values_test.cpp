// The host's side of the serial, protocol, network, link, file and record
// pages: every setter and getter through the real controls, the page
// behaviours the host relies on, and the frame's list fillers.

#include <cstring>

#include "helm/dialogs/C_Q_RubDeviceSettings.h"
#include "helm/dialogs/C_Q_RubDsp2RsHardSettings.h"
#include "helm/dialogs/C_Q_RubDsp2RsInputSettings.h"
#include "helm/dialogs/C_Q_RubEthernetBootSettings.h"
#include "helm/dialogs/C_Q_RubEthernetBroadcastSettings.h"
#include "helm/dialogs/C_Q_RubEthernetSettings.h"
#include "helm/dialogs/C_Q_RubFileSettings.h"
#include "helm/dialogs/C_Q_RubPPSInSettings.h"
#include "helm/dialogs/C_Q_RubPulseSettings.h"
#include "helm/dialogs/C_Q_RubRecordReplay.h"
#include "helm/dialogs/C_Q_RubRsGeneralSettings.h"
#include "helm/dialogs/C_Q_RubRsProInSettings.h"
#include "helm/dialogs/C_Q_RubRsProOutSettings.h"
#include "helm/dialogs/C_Q_RubSerialEthernetRepSettings.h"
#include "helm/dialogs/C_Q_RubSerialRepSettings.h"
#include "helm/dialogs/C_Q_RubSerialRepUsineSettings.h"
#include "helm/dialogs/C_Q_RubSynchroInSettings.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/user/common_dialogs.h"
#include "pages_fixture.h"

namespace {

using namespace dialogs_test;
namespace driver = helm::user::testing;
using Strings = std::vector<std::string>;

// Each host list is bound to its control id and its fill, set and get methods, and
// expect_host_list checks each one through the real control.
TEST_F(PagesTest, EveryHostListIsFilledSetAndReadBack)
{
    using Device = C_Q_RubDeviceSettings;
    using Serial = C_Q_RubRsGeneralSettings;
    using Hard = C_Q_RubDsp2RsHardSettings;
    using Input = C_Q_RubDsp2RsInputSettings;
    using Output = C_Q_RubRsProOutSettings;
    // The parity and stop-bit lists appear on two pages, and the protocol list on six, each tested
    // with its own page's methods.
    const HostList cases[] = {
        host_list<Device>("device", IDC_LIST_DEVICE, &Device::F_InitListDevice, &Device::F_SetCurSelListDevice,
                          &Device::F_GetCurSelListDevice),
        host_list<C_Q_RubPPSInSettings>("PPS", IDC_LIST_PROTOCOL, &C_Q_RubPPSInSettings::F_InitListProtocol,
                                        &C_Q_RubPPSInSettings::F_SetCurSelListProtocol,
                                        &C_Q_RubPPSInSettings::F_GetCurSelListProtocol),
        host_list<C_Q_RubSynchroInSettings>("synchro", IDC_LIST_PROTOCOL,
                                            &C_Q_RubSynchroInSettings::F_InitListProtocol,
                                            &C_Q_RubSynchroInSettings::F_SetCurSelListProtocol,
                                            &C_Q_RubSynchroInSettings::F_GetCurSelListProtocol),
        host_list<Serial>("parity", IDC_LIST_PARITY, &Serial::F_InitListParity, &Serial::F_SetCurSelListParity,
                          &Serial::F_GetCurSelListParity),
        host_list<Serial>("stop bits", IDC_LIST_STOP_BITS, &Serial::F_InitListBitStop, &Serial::F_SetCurSelListBitStop,
                          &Serial::F_GetCurSelListBitStop),
        host_list<Serial>("RS level", IDC_LIST_RS_LEVEL, &Serial::F_InitListRsLevel, &Serial::F_SetCurSelListRsLevel,
                          &Serial::F_GetCurSelListRsLevel),
        host_list<Serial>("baud rate", IDC_LIST_BAUD_RATE, &Serial::F_InitListBaudrate,
                          &Serial::F_SetCurSelListBaudrate, &Serial::F_GetCurSelListBaudrate),
        host_list<Hard>("hard parity", IDC_LIST_PARITY, &Hard::F_InitListParity, &Hard::F_SetCurSelListParity,
                        &Hard::F_GetCurSelListParity),
        host_list<Hard>("hard stop bits", IDC_LIST_STOP_BITS, &Hard::F_InitListBitStop, &Hard::F_SetCurSelListBitStop,
                        &Hard::F_GetCurSelListBitStop),
        host_list<Input>("input protocol", IDC_LIST_PROTOCOL, &Input::F_InitListProtocol,
                         &Input::F_SetCurSelListProtocol, &Input::F_GetCurSelListProtocol),
        host_list<Input>("input baud rate", IDC_LIST_BAUD_RATE, &Input::F_InitListBaudRate,
                         &Input::F_SetCurSelListBaudRate, &Input::F_GetCurSelListBaudRate),
        host_list<C_Q_RubRsProInSettings>("protocol input", IDC_LIST_PROTOCOL,
                                          &C_Q_RubRsProInSettings::F_InitListProtocol,
                                          &C_Q_RubRsProInSettings::F_SetCurSelListProtocol,
                                          &C_Q_RubRsProInSettings::F_GetCurSelListProtocol),
        host_list<C_Q_RubPulseSettings>("pulse protocol", IDC_LIST_PROTOCOL, &C_Q_RubPulseSettings::F_InitListProtocol,
                                        &C_Q_RubPulseSettings::F_SetCurSelListProtocol,
                                        &C_Q_RubPulseSettings::F_GetCurSelListProtocol),
        host_list<Output>("output protocol", IDC_LIST_PROTOCOL, &Output::F_InitListProtocol,
                          &Output::F_SetCurSelListProtocol, &Output::F_GetCurSelListProtocol),
        host_list<Output>("lever arm", IDC_LIST_LEVER_ARM, &Output::F_InitListLeverArm,
                          &Output::F_SetCurSelListLeverArm, &Output::F_GetCurSelListLeverArm),
        host_list<C_Q_RubEthernetSettings>("transport", IDC_LIST_TRANSPORT,
                                           &C_Q_RubEthernetSettings::F_InitListTransport,
                                           &C_Q_RubEthernetSettings::F_SetCurSelListTransport,
                                           &C_Q_RubEthernetSettings::F_GetCurSelListTransport),
    };
    for (const HostList& c : cases)
        expect_host_list(c);
}

// The filler stops at 64 names whatever count it is given, and reads at most 32 characters of a
// cell even when the cell has no terminating zero.
TEST_F(PagesTest, ListFillersTrustNeitherTheCountNorTheCells)
{
    auto& page = open(std::make_unique<C_Q_RubDeviceSettings>());
    NameTable table;
    // Cell 1 becomes 'X' over its whole size, with no terminating zero.
    std::memset(table.cells[1], 'X', sizeof table.cells[1]);  // no zero in the cell
    // A count of 1000 still answers 0; the list ends after 64 entries, the last being "name 63".
    EXPECT_EQ(page.F_InitListDevice(table.get(), 1000), 0);
    const Strings shown = entries_of(item(page, IDC_LIST_DEVICE));
    ASSERT_EQ(shown.size(), 64u);
    EXPECT_EQ(shown[1], std::string(32, 'X'));
    EXPECT_EQ(shown[63], "name 63");
    // A null table answers 0 and leaves the list empty.
    EXPECT_EQ(page.F_InitListDevice(nullptr, 5), 0);
    EXPECT_TRUE(entries_of(item(page, IDC_LIST_DEVICE)).empty());
}

// The time-out list has two fixed entries; a value typed or set becomes a third entry that is
// reused for each new value.
TEST_F(PagesTest, TimeOutKeepsTheOperatorsValue)
{
    auto& page = open(std::make_unique<C_Q_RubDsp2RsInputSettings>());
    HWND list = item(page, IDC_LIST_TIME_OUT), edit = item(page, IDC_EDIT_TIME_OUT);
    EXPECT_EQ(page.F_InitListTimeOut(), 0);
    EXPECT_EQ(entries_of(list), (Strings{"Automatic", "User setting (ms)..."}));
    EXPECT_FALSE(::IsWindowVisible(edit));
    // The message is streamed on failure.
    EXPECT_EQ(page.F_GetCurSelListTimeOut(), -1) << "nothing chosen reads as no user value";
    // 250 is added as entry 2, "250 ms", and its index is returned; setting it again reuses that
    // entry, so the list stays at three.
    EXPECT_EQ(page.F_SetCurSelListTimeOut(250), 2);
    EXPECT_EQ(page.F_SetCurSelListTimeOut(250), 2);
    EXPECT_EQ(entries_of(list), (Strings{"Automatic", "User setting (ms)...", "250 ms"}));
    EXPECT_EQ(page.F_GetCurSelListTimeOut(), 250);
    // 0 selects "Automatic", entry 0, which reads back as -1.
    EXPECT_EQ(page.F_SetCurSelListTimeOut(0), 0);
    EXPECT_EQ(page.F_GetCurSelListTimeOut(), -1) << "automatic";

    // The operator's own value: the edit takes its place over the list.
    struct Typed {
        const char* text;
        int selection;
        int read;
    };
    // Each case types its text followed by an x, which the edit refuses. "1500" and "40" rewrite
    // entry 2 and read back as typed; "0" goes back to Automatic and reads -1.
    for (const Typed& t : {Typed{"1500", 2, 1500}, Typed{"0", 0, -1}, Typed{"40", 2, 40}}) {
        SCOPED_TRACE(t.text);
        m_log->clear();
        // Picking "User setting (ms)..." hides the list, shows the edit in its place and gives it
        // the focus.
        ASSERT_TRUE(driver::pick_combo_entry(list, 1));
        EXPECT_TRUE(::IsWindowVisible(edit));
        EXPECT_FALSE(::IsWindowVisible(list));
        EXPECT_EQ(::GetFocus(), edit);
        EXPECT_TRUE(posted(C_Q_DialogRubrique::F_GetValidateMsg()).empty()) << "nothing until the edit is left";
        driver::type(std::string(t.text) + "x");
        // Moving the focus away commits the typed value and swaps the list back.
        driver::focus(m_main.m_hWnd);
        EXPECT_TRUE(::IsWindowVisible(list));
        EXPECT_FALSE(::IsWindowVisible(edit));
        EXPECT_EQ(::SendMessage(list, CB_GETCURSEL, 0, 0), t.selection);
        EXPECT_EQ(page.F_GetCurSelListTimeOut(), t.read);
        // Exactly one validate message per committed value.
        EXPECT_EQ(posted(C_Q_DialogRubrique::F_GetValidateMsg()).size(), 1u);
    }
    // An edit left empty brings back what is shown as chosen: the typed 40.
    m_log->clear();
    // An edit left empty restores the selection shown before, entry 2 with 40, and posts nothing.
    ASSERT_TRUE(driver::pick_combo_entry(list, 1));
    driver::focus(m_main.m_hWnd);
    EXPECT_EQ(::SendMessage(list, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(page.F_GetCurSelListTimeOut(), 40);
    EXPECT_TRUE(posted(C_Q_DialogRubrique::F_GetValidateMsg()).empty());

    // Re-initialising clears the selection, so the time-out reads -1 again.
    EXPECT_EQ(page.F_InitDialog(), 0);
    EXPECT_EQ(::SendMessage(list, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(page.F_GetCurSelListTimeOut(), -1);
    // Disabling the page locks its three lists but leaves the time-out edit enabled.
    EXPECT_EQ(page.F_EnableDialog(false), 0);
    EXPECT_FALSE(::IsWindowEnabled(list));
    EXPECT_FALSE(::IsWindowEnabled(item(page, IDC_LIST_PROTOCOL)));
    EXPECT_FALSE(::IsWindowEnabled(item(page, IDC_LIST_BAUD_RATE)));
    EXPECT_TRUE(::IsWindowEnabled(edit)) << "the edit is not the page's to lock";

    // The protocol-input page fills its time-out list itself.
    auto& input = open(std::make_unique<C_Q_RubRsProInSettings>(), 200);
    // Opened with the fixture's second argument, and filled with its two fixed entries without any
    // call from the host.
    EXPECT_EQ(entries_of(item(input, IDC_LIST_TIME_OUT)).size(), 2u);
    EXPECT_EQ(input.F_SetCurSelListTimeOut(1000), 2);
    EXPECT_EQ(input.F_GetCurSelListTimeOut(), 1000);
}

TEST_F(PagesTest, PulseParameterAndPeriodsOfTheOutput)
{
    // The pulse parameter is an edit that shows two decimals and accepts at most seven characters
    // of a number.
    auto& pulse = open(std::make_unique<C_Q_RubPulseSettings>());
    HWND param = item(pulse, IDC_EDIT_PARAMETER);
    EXPECT_EQ(text_of(param), "0.00");
    EXPECT_EQ(pulse.F_SetParam(12.345f), 0);
    // Rounded to two decimals: 12.345 shows as 12.35, and that shown text is what F_GetParam reads
    // back.
    EXPECT_EQ(text_of(param), "12.35");
    float value = 0;
    EXPECT_EQ(pulse.F_GetParam(&value), 0);
    EXPECT_FLOAT_EQ(value, 12.35f);
    ::SetWindowText(param, "");
    // An empty edit answers -1 and leaves the output at 3.
    value = 3;
    EXPECT_EQ(pulse.F_GetParam(&value), -1);
    EXPECT_EQ(value, 3);
    driver::focus(param);
    // The x is refused and typing stops at seven characters, so "-1.5" plus "123" is kept.
    driver::type("-1.5x12345");
    EXPECT_EQ(text_of(param), "-1.5123") << "seven characters of a number";
    driver::focus(m_main.m_hWnd);
    EXPECT_EQ(pulse.F_SetTitle("Pulse A"), 0);
    EXPECT_EQ(text_of(item(pulse, IDS_TITLE_PROTOCOL)), "Pulse A");
    // Re-initialising resets the edit to "0.00".
    EXPECT_EQ(pulse.F_InitDialog(), 0);
    EXPECT_EQ(text_of(param), "0.00");
    EXPECT_EQ(pulse.F_EnableDialog(false), 0);
    EXPECT_FALSE(::IsWindowEnabled(param));

    // The output page fills its 18 sample periods itself, from "None" at entry 0 to 10000 ms at
    // entry 17, with 1000 ms at entry 12.
    auto& output = open(std::make_unique<C_Q_RubRsProOutSettings>(), 200);
    HWND periods = item(output, IDC_LIST_SAMPLE_PERIOD);
    const Strings shown = entries_of(periods);
    ASSERT_EQ(shown.size(), 18u);
    EXPECT_EQ(shown[0], "None");
    EXPECT_EQ(shown[12], "1000ms - 1Hz");
    EXPECT_EQ(shown[17], "10000ms - 0.1Hz");
    // Nothing is selected at first, so the period reads -1.
    EXPECT_EQ(output.F_GetCurSelListSmpPeriod(), -1);
    EXPECT_EQ(output.F_SetCurSelListSmpPeriod(1000), 12);
    // 15 ms is not in the list: the call answers -1 and the 1000 ms choice stays.
    EXPECT_EQ(output.F_SetCurSelListSmpPeriod(15), -1);
    EXPECT_EQ(output.F_GetCurSelListSmpPeriod(), 1000) << "an unknown period leaves the choice";
    // A period added by the host becomes entry 18 and can then be selected by its value.
    EXPECT_EQ(output.F_InitStructAndViewSmpPeriod(7, "7ms"), 0);
    EXPECT_EQ(output.F_SetCurSelListSmpPeriod(7), 18);
    EXPECT_EQ(output.F_GetCurSelListSmpPeriod(), 7);
    // Re-initialising clears the selection but keeps the list.
    EXPECT_EQ(output.F_InitDialog(), 0);
    EXPECT_EQ(output.F_GetCurSelListSmpPeriod(), -1);
    // "Library" picks the user-defined protocol, entry 2, even when the
    // list lacks it.
    m_log->clear();
    // Posts a validate message even while the protocol list is empty.
    driver::click(item(output, IDC_BUTTON_LIBRARY));
    EXPECT_EQ(posted(C_Q_DialogRubrique::F_GetValidateMsg()).size(), 1u);
    NameTable table;
    // Once three protocols are listed, the button selects entry 2.
    output.F_InitListProtocol(table.get(), 3);
    driver::click(item(output, IDC_BUTTON_LIBRARY));
    EXPECT_EQ(output.F_GetCurSelListProtocol(), 2);
    // Disabling the page locks the period list but not the Library button.
    EXPECT_EQ(output.F_EnableDialog(false), 0);
    EXPECT_FALSE(::IsWindowEnabled(periods));
    EXPECT_TRUE(::IsWindowEnabled(item(output, IDC_BUTTON_LIBRARY)));
}

TEST_F(PagesTest, EthernetPortAddressAndTransport)
{
    auto& page = open(std::make_unique<C_Q_RubEthernetSettings>());
    std::vector<std::string> warnings;
    // Message boxes are answered OK here, and each caption and text is recorded.
    helm::user::set_message_box_answer([&](const helm::user::MessageBoxQuestion& q) {
        warnings.push_back(q.caption + ": " + q.text);
        return IDOK;
    });
    struct Port {
        int port;
        bool warned;
    };
    // Each port is stored and read back whatever its range. 1024 and 65535 raise no warning; 80
    // and 99999 raise one each.
    for (const Port& p : {Port{1024, false}, Port{65535, false}, Port{8110, false}, Port{80, true}, Port{99999, true}}) {
        warnings.clear();
        EXPECT_EQ(page.F_SetPort(p.port), 0);
        EXPECT_EQ(page.F_GetPort(), p.port);
        EXPECT_EQ(warnings.size(), p.warned ? 1u : 0u) << p.port;
    }
    EXPECT_EQ(warnings.at(0), "Warning on Ethernet preferences: 1024 < Port number < 65535");
    // An empty answer hook undoes the hook set above.
    helm::user::set_message_box_answer({});
    ::SetWindowText(item(page, IDC_EDIT_PORT), "");
    // An empty port edit reads -1.
    EXPECT_EQ(page.F_GetPort(), -1);

    EXPECT_EQ(page.F_SetIPAdresse(192, 168, 0, 12), 0);
    BYTE a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(page.F_GetIPAdresse(a, b, c, d), 0);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{192, 168, 0, 12}));

    // The address counts for transports other than entries 0 and 3.
    NameTable table;
    // Four transports, so entries 0 to 3 can be selected.
    page.F_InitListTransport(table.get(), 4);
    HWND address = item(page, IDC_IP_ADDRESS);
    // The address is enabled only for transports 1 and 2. After F_EnableDialog(false), reading the
    // transport applies the same rule to the address again.
    for (int transport : {3, 1, 0, 2}) {
        page.F_SetCurSelListTransport(transport);
        page.F_EnableDialog(true);
        EXPECT_EQ(::IsWindowEnabled(address) != FALSE, transport == 1 || transport == 2) << transport;
        page.F_EnableDialog(false);
        EXPECT_FALSE(::IsWindowEnabled(address));
        EXPECT_EQ(page.F_GetCurSelListTransport(), transport);
        EXPECT_EQ(::IsWindowEnabled(address) != FALSE, transport == 1 || transport == 2) << transport;
    }
    // Re-initialising empties the transport list but keeps the address already entered.
    EXPECT_EQ(page.F_InitDialog(), 0);
    EXPECT_TRUE(entries_of(item(page, IDC_LIST_TRANSPORT)).empty());
    EXPECT_EQ(page.F_GetIPAdresse(a, b, c, d), 0);
    EXPECT_EQ(a, 192) << "the address stays";
}

TEST_F(PagesTest, BootAndBroadcastChecks)
{
    auto& boot = open(std::make_unique<C_Q_RubEthernetBootSettings>());
    // The DHCP check starts unchecked; its getter returns the check state itself.
    EXPECT_EQ(boot.F_GetModeDHCP(), BST_UNCHECKED);
    EXPECT_EQ(boot.F_SetModeDHCP(BST_CHECKED), 0);
    EXPECT_EQ(boot.F_GetModeDHCP(), BST_CHECKED);
    EXPECT_EQ(boot.F_SetNetMask(255, 255, 255, 0), 0);
    EXPECT_EQ(boot.F_SetIPAdresse(10, 0, 0, 7), 0);
    BYTE a = 0, b = 0, c = 0, d = 0;
    // Net mask and address are read back separately, so setting one does not overwrite the other.
    boot.F_GetNetMask(a, b, c, d);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{255, 255, 255, 0}));
    boot.F_GetIPAdresse(a, b, c, d);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{10, 0, 0, 7}));
    // Hiding DHCP hides both the check box and its label; showing it brings the label back.
    EXPECT_EQ(boot.F_ShowModeDHCP(false), 0);
    EXPECT_FALSE(::IsWindowVisible(item(boot, IDC_CHECK_DHCP)));
    EXPECT_FALSE(::IsWindowVisible(item(boot, IDS_LABEL_DHCP)));
    boot.F_ShowModeDHCP(true);
    EXPECT_TRUE(::IsWindowVisible(item(boot, IDS_LABEL_DHCP)));
    // Disabling locks the check box and both address fields.
    EXPECT_EQ(boot.F_EnableDialog(false), 0);
    for (int id : {IDC_CHECK_DHCP, IDC_IP_ADDRESS, IDC_IP_NET_MASK})
        EXPECT_FALSE(::IsWindowEnabled(item(boot, id))) << id;
    // Re-initialising clears the DHCP check.
    EXPECT_EQ(boot.F_InitDialog(), 0);
    EXPECT_EQ(boot.F_GetModeDHCP(), BST_UNCHECKED);

    // The broadcast page's folded height is 0.
    auto& broadcast = open(std::make_unique<C_Q_RubEthernetBroadcastSettings>(), 200);
    EXPECT_EQ(broadcast.F_GetDisplayHeight(false), 0) << "no title strip";
    EXPECT_EQ(broadcast.F_SetModeBroadcast(BST_CHECKED), 0);
    EXPECT_EQ(broadcast.F_GetModeBroadcast(), BST_CHECKED);
    // Re-initialising clears the broadcast check.
    EXPECT_EQ(broadcast.F_InitDialog(), 0);
    EXPECT_EQ(broadcast.F_GetModeBroadcast(), BST_UNCHECKED);
    EXPECT_EQ(broadcast.F_EnableDialog(false), 0);
    EXPECT_FALSE(::IsWindowEnabled(item(broadcast, IDC_CHECK_BROADCAST)));
}

TEST_F(PagesTest, SerialLinkShowsItsPortSettingsAndState)
{
    auto& page = open(std::make_unique<C_Q_RubSerialRepSettings>());
    HWND list = item(page, IDC_LIST_SERIAL_PORT), button = item(page, IDC_BUTTON_CONNECT);
    // Entries read "COM n ", with a trailing space, in the order given rather than sorted.
    unsigned ports[] = {3, 1, 12};
    page.P_CreateListSerialRep(ports, 3);
    EXPECT_EQ(entries_of(list), (Strings{"COM 3 ", "COM 1 ", "COM 12 "}));
    // With nothing selected, the selected port reads 0.
    EXPECT_EQ(page.P_GetSerialRepSelected(), 0u);
    // Selecting port 12 as connected checks the button and locks the list; the button's icon is
    // kept to compare with later.
    page.P_SelectSerialRep(12, true);
    EXPECT_EQ(page.P_GetSerialRepSelected(), 12u);
    EXPECT_EQ(::SendMessage(button, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(list));
    const HANDLE connected = reinterpret_cast<HANDLE>(::SendMessage(button, BM_GETIMAGE, IMAGE_ICON, 0));
    // An unknown port does not change the selection, but the connected state is still applied:
    // unchecked, list unlocked, another icon.
    page.P_SelectSerialRep(7, false);
    EXPECT_EQ(page.P_GetSerialRepSelected(), 12u) << "an unknown port keeps the selection";
    EXPECT_EQ(::SendMessage(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(::IsWindowEnabled(list));
    EXPECT_NE(reinterpret_cast<HANDLE>(::SendMessage(button, BM_GETIMAGE, IMAGE_ICON, 0)), connected);
    // A count of 0 empties the list, so the selected port reads 0 again.
    page.P_CreateListSerialRep(ports, 0);
    EXPECT_TRUE(entries_of(list).empty());
    EXPECT_EQ(page.P_GetSerialRepSelected(), 0u);
    // An unknown port with nothing selected falls back to entry 0, port 3.
    page.P_CreateListSerialRep(ports, 2);
    page.P_SelectSerialRep(9, false);
    EXPECT_EQ(page.P_GetSerialRepSelected(), 3u) << "entry 0 when nothing was selected";

    struct Hard {
        int baud, parity, stop;
        const char *baud_text, *parity_text, *stop_text;
    };
    // Codes outside their ranges show as their numbers.
    for (const Hard& h : {Hard{19200, 1, 2, "19200", "Odd", "2"}, Hard{9600, 0, 1, "9600", "None", "1"},
                          Hard{4800, 2, 1, "4800", "Even", "1"}, Hard{38400, 7, 0, "38400", "7", "0"},
                          Hard{115200, -1, 3, "115200", "-1", "3"}}) {
        // Baud rate and stop bits show as numbers. Parity 0, 1 and 2 show as None, Odd and Even;
        // other codes show as their numbers.
        page.P_UpdateSerialHardSettings(h.baud, h.parity, h.stop);
        EXPECT_EQ(text_of(item(page, IDC_TEXT_BAUD_RATE)), h.baud_text);
        EXPECT_EQ(text_of(item(page, IDC_TEXT_PARITY)), h.parity_text);
        EXPECT_EQ(text_of(item(page, IDC_TEXT_STOP_BITS)), h.stop_text);
    }
}

TEST_F(PagesTest, CombinedLinkSelectsSerialPortsAndSockets)
{
    // The combined link page has a serial list and a socket list, each with its own connect
    // button, plus an IP address.
    auto& page = open(std::make_unique<C_Q_RubSerialEthernetRepSettings>());
    HWND serial = item(page, IDC_LIST_SERIAL_PORT), sockets = item(page, IDC_LIST_SOCKET_PORT);
    HWND serialButton = item(page, IDC_BUTTON_CONNECT_SERIAL), socketButton = item(page, IDC_BUTTON_CONNECT_SOCKET);
    HWND address = item(page, IDC_IP_ADDRESS);
    // A null port array with a count of 0 still leaves the entry "none".
    page.P_CreateListSerialRep(nullptr, 0);
    EXPECT_EQ(entries_of(serial), (Strings{"none"}));
    unsigned ports[] = {1, 2}, indices[] = {1, 2, 3};
    // Ports are appended after "none", not put in its place.
    page.P_CreateListSerialRep(ports, 2);
    EXPECT_EQ(entries_of(serial), (Strings{"none", "COM 1 ", "COM 2 "})) << "appended, not replaced";
    // Socket entries read "SOCK n", without a trailing space.
    page.P_CreateListSocketRep(indices, 3);
    EXPECT_EQ(entries_of(sockets), (Strings{"SOCK 1", "SOCK 2", "SOCK 3"}));

    // With kind 2 and value 34 connected, the socket list shows SOCK 2, the getter reads 34, and
    // the address and socket list are locked.
    page.P_SelectRepCnx(2, 34, true);
    EXPECT_EQ(text_of(sockets), "SOCK 2");
    EXPECT_EQ(page.P_GetSocketRepSelected(), 34u);
    EXPECT_FALSE(::IsWindowEnabled(address));
    EXPECT_FALSE(::IsWindowEnabled(sockets));
    EXPECT_EQ(::SendMessage(socketButton, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The same socket, not connected, unlocks the address.
    page.P_SelectRepCnx(2, 34, false);
    EXPECT_TRUE(::IsWindowEnabled(address));
    // Kind 1 selects on the serial side: serial port 2, with the serial list locked.
    page.P_SelectRepCnx(1, 2, true);
    EXPECT_EQ(page.P_GetSerialRepSelected(), 2u);
    EXPECT_FALSE(::IsWindowEnabled(serial));

    // While the socket side is connecting, both connect buttons are locked and the socket button
    // stays checked.
    page.P_SelectRepConnectingCnx(2);
    EXPECT_FALSE(::IsWindowEnabled(socketButton));
    EXPECT_FALSE(::IsWindowEnabled(serialButton));
    EXPECT_EQ(::SendMessage(socketButton, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Connecting on the serial side unlocks the serial button.
    page.P_SelectRepConnectingCnx(1);
    EXPECT_TRUE(::IsWindowEnabled(serialButton)) << "the serial link may still be used";
    // Serial turned off locks the serial list; after the next selection, the serial button stays
    // locked while the socket button is usable.
    page.P_EnableRepSerie(false);
    EXPECT_FALSE(::IsWindowEnabled(serial));
    page.P_SelectRepCnx(1, 1, false);
    EXPECT_FALSE(::IsWindowEnabled(serialButton)) << "serial not allowed";
    EXPECT_TRUE(::IsWindowEnabled(socketButton));

    CString baud = "19200", parity = "Odd", stop = "2", transport = "TCP", port = "8110";
    // These fixed settings are passed as strings and shown exactly as given.
    page.P_UpdateSerialHardSettings(&baud, &parity, &stop);
    page.P_UpdateEthernetFixedSettings(&transport, &port);
    EXPECT_EQ(text_of(item(page, IDC_TEXT_BAUD_RATE)), "19200");
    EXPECT_EQ(text_of(item(page, IDC_TEXT_PARITY)), "Odd");
    EXPECT_EQ(text_of(item(page, IDC_TEXT_STOP_BITS)), "2");
    EXPECT_EQ(text_of(item(page, IDC_TEXT_TRANSPORT)), "TCP");
    EXPECT_EQ(text_of(item(page, IDC_TEXT_SOCKET_PORT)), "8110");
    EXPECT_EQ(page.F_SetIPAdresse(10, 1, 2, 3), 0);
    BYTE a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(page.F_GetIPAdresse(a, b, c, d), 0);
    EXPECT_EQ(d, 3);
}

TEST_F(PagesTest, FactoryLinkSettingsRoundTrip)
{
    // The factory page fills its baud, parity, stop-bit and board lists itself.
    auto& page = open(std::make_unique<C_Q_RubSerialRepUsineSettings>());
    EXPECT_EQ(entries_of(item(page, IDC_LIST_USINE_BAUD_RATE)), (Strings{"19200", "38400", "57600", "115200"}));
    EXPECT_EQ(entries_of(item(page, IDC_LIST_USINE_PARITY)), (Strings{"None", "Odd", "Even"}));
    EXPECT_EQ(entries_of(item(page, IDC_LIST_USINE_STOP_BITS)), (Strings{"1", "2"}));
    EXPECT_EQ(entries_of(item(page, IDC_LIST_USINE_BOARD)), (Strings{"DSP2", "DSP3", "DSP4", "CINT"}));
    unsigned port = 0, baud = 0;
    unsigned short parity = 0, stop = 0, board = 0;
    // Without a port list, the read answers -1.
    EXPECT_EQ(page.P_GetSerialRepSettingsSelected(&port, &baud, &parity, &stop, &board), -1) << "no port";
    unsigned ports[] = {4, 5};
    page.P_CreateListSerialRep(ports, 2);
    // Port 5, 57600 baud, parity 2, stop 2 and board 5, connected: every list is locked and every
    // value reads back as set.
    page.P_SelectSerialRepSettings(5, 57600, 2, 2, 5, true);
    EXPECT_EQ(page.P_GetSerialRepSettingsSelected(&port, &baud, &parity, &stop, &board), 0);
    EXPECT_EQ((std::vector<unsigned>{port, baud, parity, stop, board}), (std::vector<unsigned>{5, 57600, 2, 2, 5}));
    for (int id : {IDC_LIST_SERIAL_PORT, IDC_LIST_USINE_BAUD_RATE, IDC_LIST_USINE_PARITY, IDC_LIST_USINE_STOP_BITS,
                   IDC_LIST_USINE_BOARD})
        EXPECT_FALSE(::IsWindowEnabled(item(page, id))) << id;
    // Values the lists do not hold leave them as they were.
    page.P_SelectSerialRepSettings(4, 9600, 0, 1, 9, false);
    EXPECT_EQ(page.P_GetSerialRepSettingsSelected(&port, &baud, &parity, &stop, &board), 0);
    EXPECT_EQ((std::vector<unsigned>{port, baud, parity, stop, board}), (std::vector<unsigned>{4, 57600, 0, 2, 5}));
    EXPECT_TRUE(::IsWindowEnabled(item(page, IDC_LIST_USINE_BOARD)));
    // Nothing selected: the parity takes the list's -1, the others stay.
    ::SendMessage(item(page, IDC_LIST_USINE_PARITY), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SendMessage(item(page, IDC_LIST_USINE_BOARD), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    board = 77;
    page.P_GetSerialRepSettingsSelected(&port, &baud, &parity, &stop, &board);
    // With no parity selected, the list's -1 lands in the unsigned short as 65535.
    EXPECT_EQ(parity, 65535);
    // With no board selected, the board output keeps 77.
    EXPECT_EQ(board, 77);
}

TEST_F(PagesTest, SettingsFileNamesComeFromTheBrowsers)
{
    // Both file-dialog and folder-browser questions are recorded and answered with fixed choices.
    helm::user::FileDialogQuestion asked{};
    helm::user::set_file_dialog_answer([&](const helm::user::FileDialogQuestion& q) {
        asked = q;
        return helm::user::FileDialogChoice{true, "/tmp/data/set1.txt", 0};
    });
    helm::user::FolderQuestion folder{};
    helm::user::set_folder_answer([&](const helm::user::FolderQuestion& q) {
        folder = q;
        return helm::user::FileDialogChoice{true, "/tmp/saved", 0};
    });

    // Type and names are set before the page is opened. The 2000-character folder is replaced at
    // once, and only the second folder shows.
    auto load = std::make_unique<C_Q_RubFileSettings>();
    load->P_SetTypeDlg(0);
    load->P_SetFolderText(std::string(2000, 'f').c_str());
    load->P_SetFolderText("\\tmp\\");
    load->P_SetFileNameText("last.txt");
    auto& loading = open(std::move(load));
    EXPECT_EQ(text_of(item(loading, IDC_RUB_TITLE)), "Load settings file");
    EXPECT_EQ(text_of(item(loading, IDC_BUTTON_ACTION)), "Load");
    EXPECT_EQ(text_of(item(loading, IDC_EDIT_FOLDER)), "\\tmp\\");
    EXPECT_EQ(text_of(item(loading, IDC_EDIT_FILE_NAME)), "last.txt");
    // A load page opens a file dialog, not a save dialog, with one .txt filter, starting in the
    // folder without its trailing backslash.
    driver::click(item(loading, IDC_BUTTON_BROWSE));
    EXPECT_FALSE(asked.save);
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0], (std::pair<std::string, std::string>{"Settings File(*.txt)", "*.txt"}));
    EXPECT_EQ(asked.default_extension, "txt");
    EXPECT_EQ(asked.initial_folder, "\\tmp");
    CString text;
    // The chosen path is split into a file name and a folder. The folder uses backslashes and ends
    // with one.
    EXPECT_EQ(loading.F_GetFileNameText(text), 0);
    EXPECT_EQ(text, "set1.txt");
    EXPECT_EQ(loading.F_GetFolderText(text), 0);
    EXPECT_EQ(text, "\\tmp\\data\\");
    // The file name refuses what no file name may hold.
    HWND name = item(loading, IDC_EDIT_FILE_NAME);
    ::SetWindowText(name, "");
    driver::focus(name);
    // ':' and '?' are refused as they are typed.
    driver::type("a:b?c");
    EXPECT_EQ(text_of(name), "abc");
    ::SetWindowText(name, "");
    // An empty file name reads -1.
    EXPECT_EQ(loading.F_GetFileNameText(text), -1);

    // Type 1 makes a save page, with its own title and action text.
    auto save = std::make_unique<C_Q_RubFileSettings>();
    save->P_SetTypeDlg(1);
    save->P_SetFolderText("\\tmp\\");
    auto& saving = open(std::move(save), 200);
    EXPECT_EQ(text_of(item(saving, IDC_RUB_TITLE)), "Save settings file");
    EXPECT_EQ(text_of(item(saving, IDC_BUTTON_ACTION)), "Save");
    asked = {};
    driver::click(item(saving, IDC_BUTTON_BROWSE));
    // The folder browser is called with flags 0x4042.
    EXPECT_TRUE(asked.filters.empty()) << "a save page browses folders, not files";
    EXPECT_EQ(folder.flags, 0x4042u);
    EXPECT_EQ(saving.F_GetFolderText(text), 0);
    EXPECT_EQ(text, "\\tmp\\saved\\");
    // Both hooks are reset so later tests see no answers.
    helm::user::set_file_dialog_answer({});
    helm::user::set_folder_answer({});
}

TEST_F(PagesTest, RecordingFreezesTheNames)
{
    // The folder browser answers "/tmp/replays" for this test.
    helm::user::set_folder_answer(
        [](const helm::user::FolderQuestion&) { return helm::user::FileDialogChoice{true, "/tmp/replays", 0}; });
    auto& page = open(std::make_unique<C_Q_RubRecordReplay>());
    HWND record = item(page, IDC_BUTTON_RECORD);
    m_log->clear();
    // With neither a file name nor a folder, Record posts nothing.
    driver::click(record);
    EXPECT_TRUE(posted(C_Q_DialogRubrique::F_GetValidateMsg()).empty()) << "no names, no recording";
    page.P_SetFileNameText("run1");
    driver::click(record);
    EXPECT_TRUE(posted(C_Q_DialogRubrique::F_GetValidateMsg()).empty()) << "no folder yet";
    // Browsing supplies the folder, with backslashes and a trailing backslash.
    driver::click(item(page, IDC_BUTTON_BROWSE));
    CString text;
    EXPECT_EQ(page.F_GetFolderText(text), 0);
    EXPECT_EQ(text, "\\tmp\\replays\\");
    // With both names set, Record posts one validate message, but leaves its own check state to
    // the host.
    driver::click(record);
    EXPECT_EQ(posted(C_Q_DialogRubrique::F_GetValidateMsg()).size(), 1u);
    EXPECT_EQ(::SendMessage(record, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "the host sets the state";

    // While recording, the button is checked, Browse and the file-name edit are locked, and both
    // setters are ignored: the names stay "\tmp\replays\" and "run1".
    page.P_UpdateRecordView(true);
    EXPECT_EQ(::SendMessage(record, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(item(page, IDC_BUTTON_BROWSE)));
    EXPECT_FALSE(::IsWindowEnabled(item(page, IDC_EDIT_FILE_NAME)));
    page.P_SetFolderText("\\elsewhere\\");
    page.P_SetFileNameText("run2");
    EXPECT_EQ(page.F_GetFolderText(text), 0);
    EXPECT_EQ(text, "\\tmp\\replays\\");
    EXPECT_EQ(page.F_GetFileNameText(text), 0);
    EXPECT_EQ(text, "run1");
    // Once recording stops, the folder can be set again and Browse is unlocked.
    page.P_UpdateRecordView(false);
    page.P_SetFolderText("\\elsewhere\\");
    EXPECT_EQ(page.F_GetFolderText(text), 0);
    EXPECT_EQ(text, "\\elsewhere\\");
    EXPECT_TRUE(::IsWindowEnabled(item(page, IDC_BUTTON_BROWSE)));
    // The folder hook is reset for later tests.
    helm::user::set_folder_answer({});
}

}  // namespace
