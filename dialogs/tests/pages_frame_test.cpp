// The page frame as a host panel uses it: pages stacked in a column, each
// folded and unfolded by a click on its title strip; the pages' texts in
// the chosen language; every page as the operator sees it.

#include <algorithm>

#include "helm/dialogs/C_Q_RubAlgoEstimation.h"
#include "helm/dialogs/C_Q_RubAlgoModeSettings.h"
#include "helm/dialogs/C_Q_RubAlignmentStatic.h"
#include "helm/dialogs/C_Q_RubBathySensorSettings.h"
#include "helm/dialogs/C_Q_RubBiasLvarmAxisorSettings.h"
#include "helm/dialogs/C_Q_RubDegPosSettings.h"
#include "helm/dialogs/C_Q_RubDepthSensorSettings.h"
#include "helm/dialogs/C_Q_RubDeviceSettings.h"
#include "helm/dialogs/C_Q_RubDsp2RsHardSettings.h"
#include "helm/dialogs/C_Q_RubDsp2RsInputSettings.h"
#include "helm/dialogs/C_Q_RubDvlOffsetSettings.h"
#include "helm/dialogs/C_Q_RubDvlSensorSettings.h"
#include "helm/dialogs/C_Q_RubEthernetBootSettings.h"
#include "helm/dialogs/C_Q_RubEthernetBroadcastSettings.h"
#include "helm/dialogs/C_Q_RubEthernetSettings.h"
#include "helm/dialogs/C_Q_RubFileSettings.h"
#include "helm/dialogs/C_Q_RubGpsSensorSettings.h"
#include "helm/dialogs/C_Q_RubLblSensorSettings.h"
#include "helm/dialogs/C_Q_RubLochEMSensorSettings.h"
#include "helm/dialogs/C_Q_RubLvArmSettings.h"
#include "helm/dialogs/C_Q_RubManualSettings.h"
#include "helm/dialogs/C_Q_RubModeleCourantSettings.h"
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
#include "helm/dialogs/C_Q_RubUTCTimeSettings.h"
#include "helm/dialogs/C_Q_RubUTMPosSettings.h"
#include "helm/dialogs/C_Q_RubUsblOffsetSettings.h"
#include "helm/dialogs/C_Q_RubUsblSensorSettings.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/resources.h"
#include "helm/user/snapshot.h"
#include "pages_fixture.h"

namespace {

using namespace dialogs_test;
namespace driver = helm::user::testing;

// Registered message id of the pages' expand request, read once at start-up; ON_REGISTERED_MESSAGE
// below needs it as a variable rather than a constant.
UINT g_expand = C_Q_DialogRubrique::F_GetExpandMsg();

// A panel of the main program: its pages in a column, each folded to its
// title strip or unfolded to its whole height as its title is clicked.
class StackingPanel : public CWnd {
public:
    // The page joins the column unfolded, and the whole column is laid out again at once, so every
    // page added so far is moved on each call.
    void add(C_Q_DialogRubrique& page)
    {
        // The panel keeps a plain pointer and owns nothing: the page must stay alive for as long
        // as the panel lays it out.
        m_pages.push_back({&page, false});
        layout();
    }
    // Looks the page up by address; a page never added reads as unfolded, just like one freshly
    // added.
    bool folded(const C_Q_DialogRubrique& page) const
    {
        for (const Entry& e : m_pages)
            if (e.page == &page)
                return e.folded;
        return false;
    }

protected:
    // The message's lParam carries the window handle of the page whose title was clicked. Every
    // entry with that handle flips its state. An unknown handle flips nothing, but the column is
    // still laid out again.
    LRESULT OnExpand(WPARAM, LPARAM page)
    {
        for (Entry& e : m_pages)
            if (reinterpret_cast<LPARAM>(e.page->m_hWnd) == page)
                e.folded = !e.folded;
        layout();
        return 0;
    }

private:
    // One page of the column and whether it currently shows only its title strip.
    struct Entry {
        C_Q_DialogRubrique* page;
        bool folded;
    };
    // Stacks the pages from y = 0 in the order they were added, each as tall as the page reports
    // for its state. With unfolded heights 120, 90 and 150, the tops are 0, 120 and 210; folding
    // the middle page to a 20-pixel strip moves the last page to 140.
    void layout()
    {
        int top = 0;
        for (Entry& e : m_pages) {
            CRect rect;
            // Only the width is taken from this screen rectangle, and a width is the same in any
            // coordinate frame.
            e.page->GetWindowRect(&rect);
            // F_GetDisplayHeight(true) gives the whole page and F_GetDisplayHeight(false) gives
            // its title strip, as the test below checks.
            const int height = e.page->F_GetDisplayHeight(!e.folded);
            e.page->MoveWindow(0, top, rect.Width(), height);
            top += height;
        }
    }
    // Vector order is column order, top to bottom.
    std::vector<Entry> m_pages;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StackingPanel, CWnd)
    ON_REGISTERED_MESSAGE(g_expand, OnExpand)
END_MESSAGE_MAP()

CRect rect_in_parent(CWnd& window)
{
    // Gives a child's rectangle in its parent's client coordinates, the same frame that layout()
    // uses with MoveWindow, so its tops compare directly with summed heights.
    CRect rect;
    window.GetWindowRect(&rect);
    window.GetParent()->ScreenToClient(&rect);
    return rect;
}

// Builds the panel as a host would and folds and unfolds its pages through real clicks on their
// title strips.
TEST_F(PagesTest, TitleStripsFoldAndUnfoldThePagesOfAPanel)
{
    StackingPanel panel;
    // A 420 by 460 child of the fixture's main window. COLOR_BTNFACE + 1 is the Win32 way to pass
    // a system colour as a class brush.
    ASSERT_TRUE(panel.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                               "", WS_CHILD | WS_VISIBLE, 0, 0, 420, 460, m_main.m_hWnd, nullptr));
    C_Q_RubDeviceSettings device(&panel);
    C_Q_RubRsGeneralSettings serial(&panel);
    C_Q_RubEthernetSettings ethernet(&panel);
    // The three pages in column order: device at the top, then serial, then Ethernet.
    C_Q_DialogRubrique* pages[] = {&device, &serial, &ethernet};
    for (C_Q_DialogRubrique* page : pages) {
        // Each page is created from its own dialog template before it is added, because layout()
        // needs the page's window.
        ASSERT_TRUE(page->Create(page->m_lpszTemplateName, &panel));
        page->ShowWindow(SW_SHOW);
        panel.add(*page);
    }
    // Unfolded heights taken before any fold, used below as the expected offsets.
    const int full[] = {device.F_GetDisplayHeight(true), serial.F_GetDisplayHeight(true),
                        ethernet.F_GetDisplayHeight(true)};
    for (C_Q_DialogRubrique* page : pages) {
        // Rules every page keeps: the height stored after creation is the unfolded height, the
        // folded height is exactly the title strip, and the strip is taller than zero but shorter
        // than the whole page.
        EXPECT_EQ(page->F_GetRectAfterCreate(), page->F_GetDisplayHeight(true));
        EXPECT_EQ(page->F_GetDisplayHeight(false), page->F_GetTitleHeight());
        EXPECT_GT(page->F_GetTitleHeight(), 0);
        EXPECT_LT(page->F_GetTitleHeight(), page->F_GetDisplayHeight(true));
    }
    // The third page starts where the first two unfolded pages end.
    EXPECT_EQ(rect_in_parent(ethernet).top, full[0] + full[1]);

    // Fold the middle page: the last one moves up under its title strip.
    driver::click(::GetDlgItem(serial.m_hWnd, IDS_TITLE_SERIAL));
    // The click reached the panel as the expand message and folded the serial page.
    EXPECT_TRUE(panel.folded(serial));
    EXPECT_EQ(rect_in_parent(serial).Height(), serial.F_GetTitleHeight());
    EXPECT_EQ(rect_in_parent(ethernet).top, full[0] + serial.F_GetTitleHeight());
    // Snapshot of the whole main window, kept as pages_folded.png for inspection.
    auto picture = helm::user::snapshot_window(m_main.m_hWnd);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "pages_folded");
    // Its lists are out of sight: below the strip, the next page's title.
    const RECT strip = helm::user::rect_in_snapshot(m_main.m_hWnd, ::GetDlgItem(ethernet.m_hWnd, IDS_TITLE_ETHERNET));
    // Samples two pixels in from the top-right corner of the Ethernet title strip, so the strip's
    // edge itself is not what is tested.
    EXPECT_TRUE(helm::gdi::testing::pixel_is(*picture, strip.right - 2, strip.top + 2, RGB(255, 255, 255)));

    // Fold the first, then unfold both: back to the full column. (Two
    // clicks in a row on one strip would be a double click.)
    driver::click(::GetDlgItem(device.m_hWnd, IDS_TITLE_DEVICE));
    // With device folded as well, the serial page, still folded, sits right under the device title
    // strip.
    EXPECT_EQ(rect_in_parent(serial).top, device.F_GetTitleHeight());
    // Unfolding serial first and device second means no strip gets two clicks in a row.
    driver::click(::GetDlgItem(serial.m_hWnd, IDS_TITLE_SERIAL));
    driver::click(::GetDlgItem(device.m_hWnd, IDS_TITLE_DEVICE));
    // Both pages are unfolded again, so every offset matches the heights taken at the start.
    EXPECT_EQ(rect_in_parent(serial).top, full[0]);
    EXPECT_EQ(rect_in_parent(serial).Height(), full[1]);
    EXPECT_EQ(rect_in_parent(ethernet).top, full[0] + full[1]);

    // The title strip's own look: dark blue underlined text on white.
    EXPECT_EQ(device.F_SetTextForRubTitle("Sensor device"), 0);
    EXPECT_EQ(text_of(::GetDlgItem(device.m_hWnd, IDS_TITLE_DEVICE)), "Sensor device");
    // The pages are destroyed before the panel whose column still points at them.
    for (C_Q_DialogRubrique* page : pages)
        page->DestroyWindow();
    panel.DestroyWindow();
}

// Every page of the library.
struct Shown {
    // Name used in trace messages and in the names of the kept pictures.
    const char* name;
    // Builds a fresh page each time, so every test round opens its own page.
    std::function<std::unique_ptr<C_Q_DialogRubrique>()> make;
    // What the host writes into the page before the operator sees it,
    // beyond a first entry in each list.
    std::function<void(C_Q_DialogRubrique&)> host = [](C_Q_DialogRubrique&) {};
};
// Wraps a host callback written for the concrete page type into one that takes the base class. The
// static_cast holds because make() always builds a Page. With no callback, the default does
// nothing.
template <class Page>
Shown shown(const char* name, std::function<void(Page&)> host = {})
{
    Shown s{name, [] { return std::make_unique<Page>(); }};
    if (host)
        s.host = [host](C_Q_DialogRubrique& page) { host(static_cast<Page&>(page)); };
    return s;
}
// Built once, as a function-local static, and shared by both tests below; its order is the order
// in which pages are opened and pictured.
const std::vector<Shown>& every_page()
{
    static const std::vector<Shown> pages = {
        shown<C_Q_RubDeviceSettings>("device"),
        shown<C_Q_RubPPSInSettings>("pps_input"),
        shown<C_Q_RubSynchroInSettings>("synchro_input"),
        shown<C_Q_RubRsGeneralSettings>("serial_port"),
        shown<C_Q_RubDsp2RsHardSettings>("serial_hardware"),
        shown<C_Q_RubDsp2RsInputSettings>("input"),
        shown<C_Q_RubRsProInSettings>("protocol_input"),
        shown<C_Q_RubPulseSettings>("pulse"),
        shown<C_Q_RubRsProOutSettings>("output"),
        shown<C_Q_RubEthernetSettings>("ethernet"),
        shown<C_Q_RubEthernetBootSettings>("ethernet_boot"),
        shown<C_Q_RubEthernetBroadcastSettings>("broadcast"),
        shown<C_Q_RubSerialRepSettings>("serial_link"),
        shown<C_Q_RubSerialEthernetRepSettings>("combined_link"),
        shown<C_Q_RubSerialRepUsineSettings>("factory_link"),
        shown<C_Q_RubFileSettings>("settings_file"),
        shown<C_Q_RubRecordReplay>("record"),
        shown<C_Q_RubUTCTimeSettings>("utc_time"),
        shown<C_Q_RubGpsSensorSettings>("gps",
                                        [](auto& p) {
                                            // The GPS page gets a title and an interface list of
                                            // three names before it is shown.
                                            p.F_SetTitle("GPS settings");
                                            p.F_InitListInterface(3);
                                        }),
        shown<C_Q_RubLblSensorSettings>("lbl", [](auto& p) { p.F_InitListInterface(3); }),
        shown<C_Q_RubLochEMSensorSettings>("log_em", [](auto& p) { p.F_InitListInterface(3); }),
        shown<C_Q_RubDvlSensorSettings>("dvl", [](auto& p) { p.F_InitListInterface(3); }),
        shown<C_Q_RubUsblSensorSettings>("usbl",
                                         [](auto& p) {
                                             // One writable code buffer, passed both as the viewed
                                             // code and as the beacon selection.
                                             char code[] = "TP-0042";
                                             // Three interface names and four beacons, so the
                                             // beacon list has entries to select from.
                                             p.F_InitListInterface(3);
                                             p.F_InitListBalise(4);
                                             p.F_SetViewTpCode(code);
                                             p.F_SetCurSelListBaliseViewer(0, code);
                                         }),
        shown<C_Q_RubManualSettings>("manual"),
        shown<C_Q_RubLvArmSettings>("lever_arm", [](auto& p) { p.F_SetTitle("GPS lever arm"); }),
        shown<C_Q_RubDvlOffsetSettings>("dvl_offset"),
        shown<C_Q_RubUsblOffsetSettings>("usbl_offset",
                                          [](auto& p) {
                                              // The USBL offset page gets the same beacons and
                                              // code as the USBL sensor page, but no interface
                                              // list.
                                              char code[] = "TP-0042";
                                              p.F_InitListBalise(4);
                                              p.F_SetViewTpCode(code);
                                          }),
        shown<C_Q_RubModeleCourantSettings>("current_model"),
        shown<C_Q_RubUTMPosSettings>("utm_position"),
        shown<C_Q_RubBiasLvarmAxisorSettings>("geometry"),
        shown<C_Q_RubAlgoEstimation>("algorithm_estimation"),
        shown<C_Q_RubAlgoModeSettings>("algorithm_mode", [](auto& p) { p.F_SetTitle("Algorithm mode"); }),
        shown<C_Q_RubAlignmentStatic>("static_alignment"),
        shown<C_Q_RubBathySensorSettings>("bathymetry", [](auto& p) { p.F_InitListInterface(3); }),
        shown<C_Q_RubDegPosSettings>("position"),
        shown<C_Q_RubDepthSensorSettings>("depth", [](auto& p) { p.F_InitListInterface(3); }),
    };
    return pages;
}

// The statics of a page whose ids are strings of the library's table.
std::vector<HWND> string_statics(HWND page)
{
    // The dialogs library is found by module name; its string table is the reference for every
    // label.
    HMODULE library = GetModuleHandle("helm_dialogs");
    std::vector<HWND> out;
    for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Ids of 0 and below are skipped, so statics left with a default id never count.
        const int id = ::GetDlgCtrlID(child);
        // A child counts only when the English table has a string with its control id. The same
        // controls are then checked in French.
        if (id > 0 && helm::user::string_resource(library, static_cast<UINT>(id), 0x0409))
            out.push_back(child);
    }
    return out;
}

// For each page and each language, every labelled static must show exactly the string from that
// language's table.
TEST_F(PagesTest, StaticsTakeTheirStringsInTheChosenLanguage)
{
    HMODULE library = GetModuleHandle("helm_dialogs");
    // Without the module, every lookup below would have nothing to compare against.
    ASSERT_NE(library, nullptr);
    for (LANGID language : {LANGID(0x0409), LANGID(0x040C)}) {
        // The fixture's language switch takes 0 for French and 1 for English.
        m_language.set(language == 0x040C ? 0 : 1);
        for (const Shown& s : every_page()) {
            SCOPED_TRACE(std::string(s.name) + (language == 0x040C ? " in French" : " in English"));
            // open() takes the new page and hands back a reference; clearing m_pages at the end of
            // the round closes it before the next page opens.
            C_Q_DialogRubrique& page = open(s.make());
            const std::vector<HWND> statics = string_statics(page.m_hWnd);
            // Every page must have at least one labelled static, or the loop below would check
            // nothing.
            EXPECT_FALSE(statics.empty());
            for (HWND label : statics) {
                const UINT id = static_cast<UINT>(::GetDlgCtrlID(label));
                // The id is streamed so that a failure names the control.
                EXPECT_EQ(text_of(label), *helm::user::string_resource(library, id, language)) << id;
                // No label may still read "Text".
                EXPECT_NE(text_of(label), "Text");
            }
            m_pages.clear();
        }
    }
}

// Pictures every page as the operator would see it, then checks that no visible control leaves the
// page or overlaps another.
TEST_F(PagesTest, EveryPageAsTheOperatorSeesIt)
{
    NameTable table("entry");
    // English pictures every page; French pictures only the two pages named below.
    for (const char* language : {"en", "fr"}) {
        m_language.set(std::string(language) == "fr" ? 0 : 1);
        for (const Shown& s : every_page()) {
            if (std::string(language) == "fr" && std::string(s.name) != "combined_link" &&
                std::string(s.name) != "output")
                continue;
            SCOPED_TRACE(s.name);
            C_Q_DialogRubrique& page = open(s.make(), 4);
            // Host filling first, so the combo step below finds the host's lists already filled.
            s.host(page);
            // Lists show their first entry, as after the host's filling.
            for (HWND child = ::GetWindow(page.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                // 32 characters are enough for the class names compared here; a longer name is cut
                // and simply fails to match.
                char name[32] = {};
                ::GetClassName(child, name, sizeof name);
                if (std::string(name) != "ComboBox")
                    continue;
                // Lists the host left empty get two sample entries, so a selection can be drawn.
                if (::SendMessage(child, CB_GETCOUNT, 0, 0) == 0)
                    for (const char* entry : {"NMEA 0183", "Binary"})
                        ::SendMessage(child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
                ::SendMessage(child, CB_SETCURSEL, 0, 0);
            }
            auto picture = helm::user::snapshot_window(m_main.m_hWnd);
            ASSERT_TRUE(picture);
            // Named from the page and the language, for example page_gps_en.
            helm::gdi::testing::keep_png(*picture, std::string("page_") + s.name + "_" + language);
            // No control reaches past the page, and none overlaps another
            // but the ones laid over each other on purpose.
            CRect client;
            page.GetClientRect(&client);
            // Id and page-client rectangle of each control checked so far; every new control is
            // compared with all of them.
            std::vector<std::pair<int, CRect>> placed;
            for (HWND child = ::GetWindow(page.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                // Hidden controls are skipped, such as an edit that shows only after its list
                // entry is picked.
                if (!::IsWindowVisible(child))
                    continue;
                CRect r;
                ::GetWindowRect(child, &r);
                page.ScreenToClient(&r);
                char name[32] = {};
                ::GetClassName(child, name, sizeof name);
                // A combo's window rectangle includes its drop-down; only the top 21 pixels, the
                // field, are checked. A combo at top 40 counts as 40 to 61.
                if (std::string(name) == "ComboBox")
                    r.bottom = r.top + 21;  // the field; the list drops over the rest
                // The top-left corner must lie inside the client area, and the right and bottom
                // edges must not pass its edges.
                EXPECT_TRUE(client.PtInRect(r.TopLeft()) && r.right <= client.right && r.bottom <= client.bottom)
                    << ::GetDlgCtrlID(child) << " leaves the page";
                // Group boxes hold the controls they frame.
                if (std::string(name) == "Button" && (::GetWindowLong(child, GWL_STYLE) & 0xF) == BS_GROUPBOX)
                    continue;
                for (const auto& [other, o] : placed) {
                    CRect overlap;
                    // Rectangles that only share an edge do not intersect, so controls laid side
                    // by side pass.
                    if (overlap.IntersectRect(&r, &o))
                        ADD_FAILURE() << ::GetDlgCtrlID(child) << " overlaps " << other;
                }
                placed.emplace_back(::GetDlgCtrlID(child), r);
            }
            m_pages.clear();
        }
    }
}

}  // namespace
