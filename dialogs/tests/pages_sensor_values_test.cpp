// The host's side of the aiding input, value entry, geometry and algorithm
// pages: every setter and getter through the real controls, the embedded
// viewers with the real value grid, the locks, the mounting orientations.

#include <array>
#include <cstring>
#include <set>

#include "helm/dialogs/C_Q_RubAlgoEstimation.h"
#include "helm/dialogs/C_Q_RubAlgoModeSettings.h"
#include "helm/dialogs/C_Q_RubAlignmentStatic.h"
#include "helm/dialogs/C_Q_RubBathySensorSettings.h"
#include "helm/dialogs/C_Q_RubBiasLvarmAxisorSettings.h"
#include "helm/dialogs/C_Q_RubDegPosSettings.h"
#include "helm/dialogs/C_Q_RubDepthSensorSettings.h"
#include "helm/dialogs/C_Q_RubDvlOffsetSettings.h"
#include "helm/dialogs/C_Q_RubDvlSensorSettings.h"
#include "helm/dialogs/C_Q_RubGpsSensorSettings.h"
#include "helm/dialogs/C_Q_RubLblSensorSettings.h"
#include "helm/dialogs/C_Q_RubLochEMSensorSettings.h"
#include "helm/dialogs/C_Q_RubLvArmSettings.h"
#include "helm/dialogs/C_Q_RubManualSettings.h"
#include "helm/dialogs/C_Q_RubMatriceOrdreX.h"
#include "helm/dialogs/C_Q_RubModeleCourantSettings.h"
#include "helm/dialogs/C_Q_RubUTCTimeSettings.h"
#include "helm/dialogs/C_Q_RubUTMPosSettings.h"
#include "helm/dialogs/C_Q_RubUsblOffsetSettings.h"
#include "helm/dialogs/C_Q_RubUsblSensorSettings.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "pages_fixture.h"
#include "helm/valuegrid/ValuegridRows.h"

namespace {

using namespace dialogs_test;
namespace driver = helm::user::testing;
using Strings = std::vector<std::string>;
using Floats = std::vector<float>;

// The rows of a page's embedded viewer, read through its real grid.
std::vector<ValuegridRow> viewer_rows(C_Q_RubViewerPage& page)
{
    std::vector<ValuegridRow> rows;
    C_Q_DlgDataViewer* viewer = page.F_GetDataViewer();
    helm::com::ComPtr<IUnknown> grid;
    if (!viewer->m_hWnd || FAILED(AtlAxGetControl(::GetDlgItem(viewer->m_hWnd, IDC_VALUEGRID), grid.put())))
        return rows;
    auto inspect = grid.query<IValuegridRows>();
    for (USHORT i = 0; inspect && i < inspect->RowCount(); ++i) {
        rows.emplace_back();
        inspect->GetRow(i, &rows.back());
    }
    return rows;
}
Strings labels(const std::vector<ValuegridRow>& rows)
{
    Strings out;
    for (const ValuegridRow& r : rows)
        out.push_back(r.label);
    return out;
}

TEST_F(PagesTest, EmbeddedViewersShowTheirRowsOverTheirPlaceholders)
{
    auto& utc = open(std::make_unique<C_Q_RubUTCTimeSettings>());
    auto& estimation = open(std::make_unique<C_Q_RubAlgoEstimation>(), 100);
    EXPECT_EQ(labels(viewer_rows(utc)), (Strings{"UTC time"}));
    EXPECT_EQ(labels(viewer_rows(estimation)), (Strings{"Bias fog X", "Bias fog Y", "Bias fog Z", "Bias acc X",
                                                        "Bias acc Y", "Bias acc Z", "Bias log"}));
    for (C_Q_RubViewerPage* page : {static_cast<C_Q_RubViewerPage*>(&utc), static_cast<C_Q_RubViewerPage*>(&estimation)}) {
        HWND placeholder = ::GetDlgItem(page->m_hWnd, page == &utc ? IDC_VIEWER_PLACE : IDC_VIEWER_PLACE_ALGO);
        EXPECT_FALSE(::IsWindowVisible(placeholder));
        C_Q_DlgDataViewer* viewer = page->F_GetDataViewer();
        EXPECT_EQ(::GetParent(viewer->m_hWnd), page->m_hWnd);
        EXPECT_TRUE(viewer->IsWindowVisible());
        CRect place, shown;
        ::GetWindowRect(placeholder, &place);
        viewer->GetWindowRect(&shown);
        EXPECT_EQ(shown, place);
    }
    // The host writes the rows through the viewer; init brings them back.
    CString bias = "0.0012";
    estimation.F_GetDataViewer()->P_SetValue(49, &bias);
    EXPECT_EQ(viewer_rows(estimation)[0].value, "0.0012");
    EXPECT_EQ(estimation.F_InitDialog(), 0);
    EXPECT_EQ(viewer_rows(estimation)[0].value, "---");
    // The other viewer pages, each with its own rows.
    struct ViewerCase {
        std::function<std::unique_ptr<C_Q_RubViewerPage>()> make;
        Strings labels;
    };
    const ViewerCase cases[] = {
        {[] { return std::make_unique<C_Q_RubGpsSensorSettings>(); }, {"Latitude", "Longitude", "Altitude", "Mode", "Time"}},
        {[] { return std::make_unique<C_Q_RubBathySensorSettings>(); }, {"CTD sound speed"}},
        {[] { return std::make_unique<C_Q_RubDepthSensorSettings>(); }, {"Depth", "Time"}},
        {[] { return std::make_unique<C_Q_RubAlignmentStatic>(); }, {"Heading", "Roll", "Pitch"}},
        {[] { return std::make_unique<C_Q_RubDvlSensorSettings>(); },
         {"Bottom speedX", "Bottom speedY", "Bottom speedZ", "Water speedX", "Water speedY", "Water speedZ",
          "Sound speed", "Range to bottom", "Time"}},
    };
    for (const ViewerCase& c : cases) {
        auto& page = open(c.make(), 300);
        EXPECT_EQ(labels(viewer_rows(page)), c.labels);
    }
}

TEST_F(PagesTest, InterfacesAndRejectionFilters)
{
    auto& gps = open(std::make_unique<C_Q_RubGpsSensorSettings>());
    EXPECT_EQ(gps.F_InitListInterface(0), 0);
    EXPECT_EQ(entries_of(item(gps, IDC_LIST_INTERFACE)), (Strings{"None"}));
    EXPECT_EQ(gps.F_InitListInterface(3), 0);
    EXPECT_EQ(entries_of(item(gps, IDC_LIST_INTERFACE)),
              (Strings{"None", "Serial Input A", "Serial Input B", "Serial Input C"}));
    EXPECT_EQ(gps.F_SetCurSelListInterface(3), 3);
    EXPECT_EQ(gps.F_GetCurSelListInterface(), 3);
    EXPECT_EQ(gps.F_SetTitle("GPS 1"), 0);
    EXPECT_EQ(text_of(item(gps, IDC_RUB_TITLE)), "GPS 1");

    NameTable table("filter");
    EXPECT_EQ(gps.F_InitListRejectionFilterMode(table.get(), 3), 0);
    HWND activate = item(gps, IDS_BUTTON_ACTIVATE);
    EXPECT_EQ(gps.F_SetCurSelListRejectionFilterMode(1, false), 1);
    EXPECT_EQ(gps.F_GetCurSelListRejectionFilterMode(), 1);
    EXPECT_FALSE(::IsWindowEnabled(activate));
    EXPECT_EQ(gps.F_EnableDialog(true), 0);
    EXPECT_FALSE(::IsWindowEnabled(activate)) << "not reactivatable";
    gps.F_SetCurSelListRejectionFilterMode(2, true);
    EXPECT_TRUE(::IsWindowEnabled(activate));
    gps.F_EnableDialog(false);
    EXPECT_FALSE(::IsWindowEnabled(activate));
    EXPECT_FALSE(::IsWindowEnabled(item(gps, IDC_LIST_INTERFACE)));
    EXPECT_EQ(gps.F_InitDialog(), 0);
    EXPECT_TRUE(entries_of(item(gps, IDC_LIST_REJECTION_FILTER)).empty());

    // A flag given before the window is kept for it.
    auto early = std::make_unique<C_Q_RubGpsSensorSettings>();
    EXPECT_EQ(early->F_SetCurSelListRejectionFilterMode(0, true), -1);
    auto& later = open(std::move(early), 200);
    later.F_EnableDialog(true);
    EXPECT_TRUE(::IsWindowEnabled(item(later, IDS_BUTTON_ACTIVATE)));

    auto& dvl = open(std::make_unique<C_Q_RubDvlSensorSettings>(), 300);
    EXPECT_EQ(text_of(item(dvl, IDC_BUTTON_BT_ACTIVATE)), "Activate");
    EXPECT_EQ(dvl.F_InitListRejectionFilterMode(table.get(), 2), 0);
    EXPECT_EQ(entries_of(item(dvl, IDC_LIST_BT_FILTER)), entries_of(item(dvl, IDC_LIST_WT_FILTER)));
    EXPECT_EQ(dvl.F_SetCurSelListBTRejectionFilterMode(1, true), 1);
    EXPECT_EQ(dvl.F_SetCurSelListWTRejectionFilterMode(0, false), 0);
    EXPECT_EQ(dvl.F_GetCurSelListBTRejectionFilterMode(), 1);
    EXPECT_EQ(dvl.F_GetCurSelListWTRejectionFilterMode(), 0);
    dvl.F_EnableDialog(true);
    EXPECT_TRUE(::IsWindowEnabled(item(dvl, IDC_BUTTON_BT_ACTIVATE)));
    EXPECT_FALSE(::IsWindowEnabled(item(dvl, IDC_BUTTON_WT_ACTIVATE)));

    auto& utc = open(std::make_unique<C_Q_RubUTCTimeSettings>(), 500);
    EXPECT_EQ(utc.F_InitListInterface(table.get(), 2), 0);
    EXPECT_EQ(entries_of(item(utc, IDC_LIST_INTERFACE)), (Strings{"filter 0", "filter 1"}));
    EXPECT_EQ(utc.F_SetModePPS(BST_CHECKED), 0);
    EXPECT_EQ(utc.F_GetModePPS(), BST_CHECKED);
    EXPECT_EQ(utc.F_ShowModePPS(false), 0);
    EXPECT_FALSE(::IsWindowVisible(item(utc, IDC_CHECK_PPS)));
    EXPECT_FALSE(::IsWindowVisible(item(utc, IDS_LABEL_PPS)));
    EXPECT_EQ(utc.F_InitDialog(), 0);
    EXPECT_EQ(utc.F_GetModePPS(), BST_UNCHECKED);

    auto& bathy = open(std::make_unique<C_Q_RubBathySensorSettings>(), 600);
    bathy.F_InitListInterface(2);
    EXPECT_EQ(entries_of(item(bathy, IDC_LIST_INTERFACE)), (Strings{"None", "Serial Input A", "Serial Input B"}));
    EXPECT_EQ(bathy.F_SetCurSelListInterface(2), 2);
    auto& depth = open(std::make_unique<C_Q_RubDepthSensorSettings>(), 650);
    depth.F_InitListInterface(1);
    EXPECT_EQ(depth.F_SetCurSelListInterface(1), 1);
    EXPECT_TRUE(entries_of(item(depth, IDC_LIST_REJECTION_FILTER)).empty());
}

// The rejection filters are set with their "Activate" flag.
template <class Page>
auto with_flag(int (Page::*set)(int, bool))
{
    return [set](Page& p, int i) { return (p.*set)(i, true); };
}

const std::vector<HostList>& host_lists()
{
    using Utc = C_Q_RubUTCTimeSettings;
    using Dvl = C_Q_RubDvlSensorSettings;
    using Mode = C_Q_RubAlgoModeSettings;
    static const std::vector<HostList> lists = {
        host_list<Utc>("UTC interface", IDC_LIST_INTERFACE, &Utc::F_InitListInterface,
                       &Utc::F_SetCurSelListInterface, &Utc::F_GetCurSelListInterface),
        host_list<C_Q_RubGpsSensorSettings>(
            "GPS filter", IDC_LIST_REJECTION_FILTER, &C_Q_RubGpsSensorSettings::F_InitListRejectionFilterMode,
            with_flag<C_Q_RubGpsSensorSettings>(&C_Q_RubGpsSensorSettings::F_SetCurSelListRejectionFilterMode),
            &C_Q_RubGpsSensorSettings::F_GetCurSelListRejectionFilterMode),
        host_list<C_Q_RubLblSensorSettings>(
            "LBL filter", IDC_LIST_REJECTION_FILTER, &C_Q_RubLblSensorSettings::F_InitListRejectionFilterMode,
            with_flag<C_Q_RubLblSensorSettings>(&C_Q_RubLblSensorSettings::F_SetCurSelListRejectionFilterMode),
            &C_Q_RubLblSensorSettings::F_GetCurSelListRejectionFilterMode),
        host_list<C_Q_RubLochEMSensorSettings>(
            "log filter", IDC_LIST_REJECTION_FILTER, &C_Q_RubLochEMSensorSettings::F_InitListRejectionFilterMode,
            with_flag<C_Q_RubLochEMSensorSettings>(&C_Q_RubLochEMSensorSettings::F_SetCurSelListRejectionFilterMode),
            &C_Q_RubLochEMSensorSettings::F_GetCurSelListRejectionFilterMode),
        host_list<C_Q_RubUsblSensorSettings>(
            "USBL filter", IDC_LIST_REJECTION_FILTER, &C_Q_RubUsblSensorSettings::F_InitListRejectionFilterMode,
            with_flag<C_Q_RubUsblSensorSettings>(&C_Q_RubUsblSensorSettings::F_SetCurSelListRejectionFilterMode),
            &C_Q_RubUsblSensorSettings::F_GetCurSelListRejectionFilterMode),
        host_list<Dvl>("DVL bottom track", IDC_LIST_BT_FILTER, &Dvl::F_InitListRejectionFilterMode,
                       with_flag<Dvl>(&Dvl::F_SetCurSelListBTRejectionFilterMode),
                       &Dvl::F_GetCurSelListBTRejectionFilterMode),
        host_list<Dvl>("DVL water track", IDC_LIST_WT_FILTER, &Dvl::F_InitListRejectionFilterMode,
                       with_flag<Dvl>(&Dvl::F_SetCurSelListWTRejectionFilterMode),
                       &Dvl::F_GetCurSelListWTRejectionFilterMode),
        host_list<Mode>("algorithm mode", IDC_LIST_MODE, &Mode::F_InitListMode, &Mode::F_SetCurSelListMode,
                        &Mode::F_GetCurSelListMode),
    };
    return lists;
}

TEST_F(PagesTest, EverySensorHostListIsFilledSetAndReadBack)
{
    for (const HostList& c : host_lists())
        expect_host_list(c);
}

// Whatever count the host gives, a list takes at most 64 names (of at most
// 32 characters), 26 serial inputs (the letters), 64 beacons.
TEST_F(PagesTest, SensorListFillersClampTheirCounts)
{
    NameTable table;
    std::memset(table.cells[5], 'X', sizeof table.cells[5]);  // no zero in the cell
    for (const HostList& c : host_lists()) {
        SCOPED_TRACE(c.name);
        C_Q_DialogRubrique& page = open(c.make());
        EXPECT_EQ(c.fill(page, table.get(), 1000), 0);
        const Strings shown = entries_of(item(page, c.control));
        ASSERT_EQ(shown.size(), 64u);
        EXPECT_EQ(shown[5], std::string(32, 'X'));
        EXPECT_EQ(shown[63], "name 63");
        m_pages.clear();
    }

    const std::vector<std::pair<const char*, std::function<std::unique_ptr<C_Q_RubInterfacePage>()>>> interfaces = {
        {"GPS", [] { return std::make_unique<C_Q_RubGpsSensorSettings>(); }},
        {"DVL", [] { return std::make_unique<C_Q_RubDvlSensorSettings>(); }},
        {"bathymetry", [] { return std::make_unique<C_Q_RubBathySensorSettings>(); }},
        {"depth", [] { return std::make_unique<C_Q_RubDepthSensorSettings>(); }},
    };
    for (const auto& [name, make] : interfaces) {
        SCOPED_TRACE(name);
        auto& page = open(make());
        EXPECT_EQ(page.F_InitListInterface(4000000000u), 0);
        const Strings shown = entries_of(item(page, IDC_LIST_INTERFACE));
        ASSERT_EQ(shown.size(), 27u);
        EXPECT_EQ(shown.front(), "None");
        EXPECT_EQ(shown.back(), "Serial Input Z");
        m_pages.clear();
    }

    auto& usbl = open(std::make_unique<C_Q_RubUsblSensorSettings>());
    EXPECT_EQ(usbl.F_InitListBalise(65535), 0);
    for (int id : {IDC_LIST_BEACON, IDC_LIST_BEACON_VIEWER}) {
        const Strings shown = entries_of(item(usbl, id));
        ASSERT_EQ(shown.size(), 64u) << id;
        EXPECT_EQ(shown.back(), "n\xB0" "63");
    }
    auto& offset = open(std::make_unique<C_Q_RubUsblOffsetSettings>(), 200);
    EXPECT_EQ(offset.F_InitListBalise(4000000000u), 0);
    EXPECT_EQ(entries_of(item(offset, IDC_LIST_LEVER_ARM_BEACON)).size(), 64u);
}

TEST_F(PagesTest, LockedBeaconListRefusesEveryPick)
{
    auto& usbl = open(std::make_unique<C_Q_RubUsblSensorSettings>());
    EXPECT_EQ(usbl.F_InitListBalise(3), 0);
    HWND beacons = item(usbl, IDC_LIST_BEACON);
    EXPECT_EQ(entries_of(beacons), (Strings{"n\xB0" "0", "n\xB0" "1", "n\xB0" "2"}));
    EXPECT_EQ(entries_of(item(usbl, IDC_LIST_BEACON_VIEWER)), entries_of(beacons));
    EXPECT_EQ(usbl.F_GetCurSelListBalise(), 0);

    // Locked (the page's first flags set, as after construction): the same
    // pick is put back every time, and the host hears of none of them.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        m_log->clear();
        ASSERT_TRUE(driver::pick_combo_entry(beacons, 2));
        EXPECT_EQ(usbl.F_GetCurSelListBalise(), 0);
        EXPECT_TRUE(posted(C_Q_DialogRubrique::F_GetValidateMsg()).empty());
    }
    // Unlocked, the pick stands and is told.
    usbl.P_SetInputFlag(0, false);
    usbl.P_SetInputFlag(1, false);
    m_log->clear();
    ASSERT_TRUE(driver::pick_combo_entry(beacons, 2));
    EXPECT_EQ(usbl.F_GetCurSelListBalise(), 2);
    EXPECT_EQ(posted(C_Q_DialogRubrique::F_GetValidateMsg()).size(), 1u);
    // Relocked by either flag, the list keeps the new beacon against
    // another pick, told to nobody.
    usbl.P_SetInputFlag(1, true);
    m_log->clear();
    ASSERT_TRUE(driver::pick_combo_entry(beacons, 1));
    EXPECT_EQ(usbl.F_GetCurSelListBalise(), 2);
    EXPECT_TRUE(posted(C_Q_DialogRubrique::F_GetValidateMsg()).empty());
    EXPECT_EQ(usbl.F_SetCurSelListBalise(1), 1);
    ASSERT_TRUE(driver::pick_combo_entry(beacons, 2));
    EXPECT_EQ(usbl.F_GetCurSelListBalise(), 1) << "the host's choice is the one kept";

    char code[] = "TP-0042";
    EXPECT_EQ(usbl.F_SetCurSelListBaliseViewer(2, code), 2);
    EXPECT_EQ(usbl.F_GetCurSelListBaliseViewer(), 2);
    EXPECT_EQ(text_of(item(usbl, IDC_EDIT_TP_CODE_VIEWER)), "TP-0042");
    CString read = "kept";
    EXPECT_EQ(usbl.F_GetViewTpCode(&read), -1);
    EXPECT_EQ(read, "kept");
    driver::focus(item(usbl, IDC_EDIT_TP_CODE));
    driver::type("123456789");
    EXPECT_EQ(usbl.F_GetViewTpCode(&read), 0);
    EXPECT_EQ(read, "12345678") << "eight characters";
    EXPECT_EQ(usbl.F_SetViewTpCode(code), 0);
    EXPECT_EQ(usbl.F_GetViewTpCode(&read), 0);
    EXPECT_EQ(read, "TP-0042");
    EXPECT_EQ(usbl.F_InitDialog(), 0);
    EXPECT_TRUE(entries_of(beacons).empty());
    EXPECT_EQ(text_of(item(usbl, IDC_EDIT_TP_CODE_VIEWER)), "");

    // The lever arm page's beacons lock on its first flag alone.
    auto& offset = open(std::make_unique<C_Q_RubUsblOffsetSettings>(), 300);
    HWND list = item(offset, IDC_LIST_LEVER_ARM_BEACON);
    offset.F_InitListBalise(4);
    offset.P_SetInputFlag(1, false);
    m_log->clear();
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(driver::pick_combo_entry(list, 3));
        EXPECT_EQ(offset.F_GetCurSelListBalise(), 0) << attempt;
    }
    EXPECT_TRUE(posted(C_Q_DialogRubrique::F_GetValidateMsg()).empty());
    offset.P_SetInputFlag(0, false);
    m_log->clear();
    ASSERT_TRUE(driver::pick_combo_entry(list, 3));
    EXPECT_EQ(offset.F_GetCurSelListBalise(), 3);
    const auto told = posted(C_Q_DialogRubrique::F_GetValidateMsg());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, 1u);
    char tp[] = "7";
    EXPECT_EQ(offset.F_SetViewTpCode(tp), 0);
    EXPECT_EQ(text_of(item(offset, IDC_EDIT_BEACON_TP_CODE)), "7");
}

// Value pages: what each setter writes, what each getter reads back.
TEST_F(PagesTest, ValuesAreWrittenInTheirFormatsAndReadBack)
{
    auto& manual = open(std::make_unique<C_Q_RubManualSettings>());
    EXPECT_EQ(text_of(item(manual, IDC_EDIT_SPEED)), "0.00");
    EXPECT_EQ(manual.F_SetManSpeed(12.345f), 0);
    EXPECT_EQ(manual.F_SetManLatitude(-48.5f), 0);
    EXPECT_EQ(text_of(item(manual, IDC_EDIT_SPEED)), "12.35");
    float f = 0;
    EXPECT_EQ(manual.F_GetManLatitude(&f), 0);
    EXPECT_FLOAT_EQ(f, -48.5f);
    ::SetWindowText(item(manual, IDC_EDIT_SPEED), "");
    EXPECT_EQ(manual.F_GetManSpeed(&f), -1);

    auto& arm = open(std::make_unique<C_Q_RubLvArmSettings>(), 60);
    float in[3] = {1.23456f, -2.5f, 0};
    EXPECT_EQ(arm.F_SetLvArm(in), 0);
    EXPECT_EQ(text_of(item(arm, IDC_LEVER_ARM_X)), "1.235");
    float out[3] = {9, 9, 9};
    ::SetWindowText(item(arm, IDC_LEVER_ARM_Y), "");
    EXPECT_EQ(arm.F_GetLvArm(out), -1);
    EXPECT_EQ((Floats{out[0], out[1], out[2]}), (Floats{1.235f, 9, 0}));
    EXPECT_EQ(arm.F_SetTitle("Lever arm of the GPS"), 0);

    auto& dvl = open(std::make_unique<C_Q_RubDvlOffsetSettings>(), 130);
    float mes[4] = {0.5f, -0.25f, 1, 100};
    EXPECT_EQ(dvl.F_SetMes(mes), 0);
    EXPECT_EQ(text_of(item(dvl, IDC_SCALE_FACTOR)), "100.0");
    EXPECT_EQ(text_of(item(dvl, IDC_MISALIGNMENT_ROLL)), "-0.250");
    ::SetWindowText(item(dvl, IDC_MISALIGNMENT_PITCH), "");
    float read[4] = {7, 7, 7, 7};
    EXPECT_EQ(dvl.F_GetMes(read), -1);
    EXPECT_EQ((Floats{read[0], read[1], read[2], read[3]}), (Floats{0.5f, -0.25f, 7, 100}));
    EXPECT_EQ(dvl.F_SetCalMes(1.23456f, 99.94f), 0);
    EXPECT_EQ(text_of(item(dvl, IDC_CALIBRATED_HEADING)), "1.235");
    EXPECT_EQ(text_of(item(dvl, IDC_CALIBRATED_SCALE_FACTOR)), "99.9");

    auto& current = open(std::make_unique<C_Q_RubModeleCourantSettings>(), 360);
    EXPECT_EQ(current.F_SetValue(60, 0.126f), 0);
    EXPECT_EQ(text_of(item(current, IDC_EDIT_TIME)), "60.00");
    EXPECT_EQ(text_of(item(current, IDC_EDIT_AMPLITUDE)), "0.13");
    float time = 0, amplitude = 0;
    EXPECT_EQ(current.F_GetValue(&time, &amplitude), 0);
    EXPECT_FLOAT_EQ(time, 60);

    auto& utm = open(std::make_unique<C_Q_RubUTMPosSettings>(), 430);
    char zone = 0;
    EXPECT_EQ(utm.F_GetZoneC(&zone), 0);
    EXPECT_EQ(zone, 'C');
    HWND letter = item(utm, IDC_EDIT_ZONE_LETTER);
    ::SetWindowText(letter, "");
    driver::focus(letter);
    driver::type("IOUV");
    EXPECT_EQ(text_of(letter), "U") << "no I, no O, one letter";
    EXPECT_EQ(utm.F_SetZoneI(31), 0);
    int number = 0;
    EXPECT_EQ(utm.F_GetZoneI(&number), 0);
    EXPECT_EQ(number, 31);
    EXPECT_EQ(utm.F_SetEastUTM(500000), 0);
    EXPECT_EQ(text_of(item(utm, IDC_EDIT_EAST)), "500000.000");
    EXPECT_EQ(utm.F_SetNorthUTM(5427893.2504), 0);
    double north = 0;
    EXPECT_EQ(utm.F_GetNorthUTM(&north), 0);
    EXPECT_DOUBLE_EQ(north, 5427893.25);
    EXPECT_EQ(utm.F_SetAltitudeUTM(-12.5f), 0);
    EXPECT_EQ(utm.F_InitDialog(), 0);
    EXPECT_EQ(text_of(letter), "C");

    auto& position = open(std::make_unique<C_Q_RubDegPosSettings>(), 540);
    EXPECT_EQ(position.F_SetLatitude(48.123456789), 0);
    EXPECT_EQ(text_of(item(position, IDC_EDIT_POS_LATITUDE)), "48.12345679");
    double latitude = 0;
    EXPECT_EQ(position.F_GetLatitude(&latitude), 0);
    EXPECT_DOUBLE_EQ(latitude, 48.12345679);
    HWND gps = item(position, IDS_BUTTON_GPS_POSITION);
    position.F_EnableDialog(true);
    EXPECT_FALSE(::IsWindowEnabled(gps)) << "no GPS position yet";
    EXPECT_EQ(position.F_ManageBtnGetGpsPosition(true), 0);
    EXPECT_TRUE(::IsWindowEnabled(gps));
    position.F_EnableDialog(false);
    EXPECT_FALSE(::IsWindowEnabled(gps));
    EXPECT_EQ(position.F_InitDialog(), 0);
    position.F_EnableDialog(true);
    EXPECT_FALSE(::IsWindowEnabled(gps));
}

TEST_F(PagesTest, CalibrationAndAlignmentButtonsFollowTheHost)
{
    auto& dvl = open(std::make_unique<C_Q_RubDvlOffsetSettings>());
    HWND button = item(dvl, IDS_BUTTON_CALIBRATION), heading = item(dvl, IDC_MISALIGNMENT_HEADING);
    EXPECT_EQ(dvl.F_ManageBtnCalibration(true), 0);
    EXPECT_EQ(dvl.F_GetCheckBtnCalibre(), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(heading));
    dvl.F_EnableDialog(true);
    EXPECT_FALSE(::IsWindowEnabled(heading)) << "a running calibration keeps the misalignments";
    EXPECT_TRUE(::IsWindowEnabled(item(dvl, IDC_LEVER_ARM_X)));
    // Locked, a click is put back and told to nobody.
    m_log->clear();
    driver::click(button);
    EXPECT_EQ(dvl.F_GetCheckBtnCalibre(), BST_CHECKED);
    EXPECT_TRUE(posted(C_Q_DialogRubrique::F_GetValidateMsg()).empty());
    dvl.P_SetInputFlag(0, false);
    dvl.P_SetInputFlag(1, false);
    driver::click(button);
    EXPECT_EQ(dvl.F_GetCheckBtnCalibre(), BST_UNCHECKED) << "the operator asks to stop";
    const auto told = posted(C_Q_DialogRubrique::F_GetValidateMsg());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, 2u);
    EXPECT_EQ(dvl.F_InitDialog(), 0);
    EXPECT_EQ(dvl.F_GetCheckBtnCalibre(), BST_UNCHECKED);
    EXPECT_TRUE(::IsWindowEnabled(heading));

    auto early = std::make_unique<C_Q_RubAlignmentStatic>();
    EXPECT_EQ(early->F_ManageBtnCvStatic(true), -1);
    auto& alignment = open(std::move(early), 230);
    HWND check = item(alignment, IDC_CHECK_STATIC_ALIGNMENT);
    EXPECT_EQ(::SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED) << "kept for the window";
    EXPECT_EQ(text_of(check), "Stop static alignment");
    EXPECT_EQ(alignment.F_InitDialog(), 0);
    EXPECT_EQ(::SendMessage(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(text_of(check), "Start static alignment");

    auto& mode = open(std::make_unique<C_Q_RubAlgoModeSettings>(), 330);
    NameTable table("mode");
    EXPECT_EQ(mode.F_InitListMode(table.get(), 2), 0);
    EXPECT_EQ(mode.F_SetCurSelListMode(1), 1);
    EXPECT_EQ(mode.F_GetCurSelListMode(), 1);
    EXPECT_EQ(mode.F_EnableDialog(false), 0);
    EXPECT_FALSE(::IsWindowEnabled(item(mode, IDS_BUTTON_SEND)));
    EXPECT_EQ(mode.F_InitDialog(), 0);
    EXPECT_TRUE(entries_of(item(mode, IDC_LIST_MODE)).empty());
}

TEST_F(PagesTest, MatrixRowKeepsSixDecimals)
{
    C_Q_RubMatriceOrdreX row(&m_main);
    ASSERT_TRUE(row.Create(IDD_RUB_MATRICE_ORDRE_X, &m_main));
    row.ShowWindow(SW_SHOW);
    EXPECT_EQ(text_of(::GetDlgItem(row.m_hWnd, IDC_MATRIX_CELL_0)), "0.000000");
    if (auto picture = helm::user::snapshot_window(m_main.m_hWnd))
        helm::gdi::testing::keep_png(*picture, "page_matrix_row_en");
    double set[3] = {0.1234567, -1, 12345.5};
    EXPECT_EQ(row.F_SetViewParam(set), 0);
    EXPECT_EQ(text_of(::GetDlgItem(row.m_hWnd, IDC_MATRIX_CELL_0)), "0.123457");
    EXPECT_EQ(text_of(::GetDlgItem(row.m_hWnd, IDC_MATRIX_CELL_2)), "12345.500000");
    ::SetWindowText(::GetDlgItem(row.m_hWnd, IDC_MATRIX_CELL_1), "");
    double got[3] = {9, 9, 9};
    EXPECT_EQ(row.F_GetViewParam(got), -1);
    EXPECT_EQ(got[1], 9);
    EXPECT_DOUBLE_EQ(got[2], 12345.5);
    EXPECT_EQ(row.F_SetTitle("Row X"), 0);
    EXPECT_EQ(text_of(::GetDlgItem(row.m_hWnd, IDC_MATRIX_LABEL)), "Row X");
    EXPECT_EQ(row.F_SetViewEnable(false), 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(row.m_hWnd, IDC_MATRIX_CELL_1)));
    m_log->clear();
    driver::focus(::GetDlgItem(row.m_hWnd, IDC_MATRIX_CELL_0));
    driver::type("5");
    driver::focus(m_main.m_hWnd);
    EXPECT_TRUE(posted(C_Q_DialogRubrique::F_GetValidateMsg()).empty()) << "the row posts nothing";
    row.DestroyWindow();
}

// The sides of the sensor in the order of the first-axis list, as vectors
// of its own frame (front +X, left +Y, top +Z).
const int sides[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
const char* side_names[6] = {"Front side", "Connectors side", "Left side", "Right side", "Top side", "Bottom side"};
int side_index(const std::string& name)
{
    for (int i = 0; i < 6; ++i)
        if (name == side_names[i])
            return i;
    return -1;
}
// The colour each side is painted with in the pictures (0xRRGGBB).
const uint32_t side_colours[6] = {0xDC3C32, 0x3C5ADC, 0x32AA46, 0xE6C828, 0xF5F5F5, 0x6E6E6E};

// Where the picture paints each side: the middle of its pixels, or none.
struct Painted {
    bool shown = false;
    double x = 0, y = 0;
};
std::array<Painted, 6> painted_sides(const helm::gdi::Surface& picture)
{
    std::array<Painted, 6> out;
    std::array<long, 6> count{};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            for (int s = 0; s < 6; ++s)
                if ((picture.pixel(x, y) & 0xFFFFFFu) == side_colours[s]) {
                    ++count[s];
                    out[s].x += x;
                    out[s].y += y;
                }
    for (int s = 0; s < 6; ++s)
        // A face, not a stray pixel of a letter or of the frame.
        if (count[s] > 100) {
            out[s] = {true, out[s].x / double(count[s]), out[s].y / double(count[s])};
        }
    return out;
}

TEST_F(PagesTest, EveryMountingOrientationShowsItsOwnPicture)
{
    auto& page = open(std::make_unique<C_Q_RubBiasLvarmAxisorSettings>());
    HWND first = item(page, IDC_LIST_FIRST_AXIS), second = item(page, IDC_LIST_SECOND_AXIS);
    HWND third = item(page, IDC_TEXT_THIRD_AXIS), button = item(page, IDC_BUTTON_VESSEL_AXIS);
    EXPECT_EQ(entries_of(first), (Strings(std::begin(side_names), std::end(side_names))));
    EXPECT_EQ(page.F_GetViewVessel(), 0);
    std::set<std::string> pictures;
    std::set<std::pair<int, int>> pairs;
    for (int n = 0; n < C_Q_RubBiasLvarmAxisorSettings::orientations; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(page.F_SetViewVessel(n), 0);
        EXPECT_EQ(page.F_GetViewVessel(), n);
        // The lists show n = first x 4 + second; the third side completes a
        // right-handed frame with them.
        const int f = static_cast<int>(::SendMessage(first, CB_GETCURSEL, 0, 0));
        const int s = static_cast<int>(::SendMessage(second, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(f * 4 + s, n);
        const int a = f, b = side_index(entries_of(second).at(size_t(s))), c = side_index(text_of(third));
        ASSERT_GE(b, 0);
        ASSERT_GE(c, 0);
        pairs.insert({a, b});
        const int cross[3] = {sides[a][1] * sides[b][2] - sides[a][2] * sides[b][1],
                              sides[a][2] * sides[b][0] - sides[a][0] * sides[b][2],
                              sides[a][0] * sides[b][1] - sides[a][1] * sides[b][0]};
        EXPECT_TRUE(std::equal(cross, cross + 3, sides[c])) << side_names[a] << " x " << side_names[b];
        // The picture the button shows, pixel for pixel.
        auto picture = helm::user::snapshot_window(button);
        ASSERT_TRUE(picture);
        // It shows the three sides along X, Y and Z, and no other, and they
        // turn counterclockwise around the near corner as on a real box (the
        // other way round it would show the sensor's mirror image).
        const auto faces = painted_sides(*picture);
        for (int s = 0; s < 6; ++s)
            EXPECT_EQ(faces[s].shown, s == a || s == b || s == c) << side_names[s];
        if (faces[a].shown && faces[b].shown && faces[c].shown) {
            // Screen rows run down: counterclockwise is a negative turn.
            const double turn = (faces[b].x - faces[a].x) * (faces[c].y - faces[a].y) -
                                (faces[b].y - faces[a].y) * (faces[c].x - faces[a].x);
            EXPECT_LT(turn, 0) << "X, Y and Z painted clockwise";
        }
        std::string pixels;
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x)
                pixels += std::to_string(picture->pixel(x, y)) + ",";
        EXPECT_TRUE(pictures.insert(pixels).second) << "the same picture as another orientation";
    }
    EXPECT_EQ(pairs.size(), 24u);

    // The pictures are the library's bitmaps 4503, 4504 and 4506 to 4527,
    // each 64 x 64 in 24 bits.
    HMODULE library = GetModuleHandle("helm_dialogs");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(FindResource(library, MAKEINTRESOURCE(4505), RT_BITMAP), nullptr);
    for (UINT id = 4503; id <= 4527; ++id) {
        if (id == 4505)
            continue;
        HBITMAP bitmap = LoadBitmap(library, MAKEINTRESOURCE(id));
        ASSERT_NE(bitmap, nullptr) << id;
        BITMAP info{};
        ASSERT_EQ(GetObject(bitmap, sizeof info, &info), int(sizeof info)) << id;
        EXPECT_EQ((std::vector<int>{int(info.bmWidth), int(info.bmHeight), int(info.bmBitsPixel)}),
                  (std::vector<int>{64, 64, 24}))
            << id;
        DeleteObject(bitmap);
    }

    // The picture button steps on, 23 back to 0.
    page.F_SetViewVessel(23);
    m_log->clear();
    driver::click(button);
    EXPECT_EQ(page.F_GetViewVessel(), 0);
    EXPECT_EQ(text_of(third), "Top side");
    EXPECT_EQ(posted(C_Q_DialogRubrique::F_GetValidateMsg()).size(), 1u);
    // "Top side" as first axis is orientation 16: front, then left.
    ASSERT_TRUE(driver::pick_combo_text(first, "Top side"));
    EXPECT_EQ(page.F_GetViewVessel(), 16);
    EXPECT_EQ(text_of(second), "Front side");
    EXPECT_EQ(text_of(third), "Left side");
    EXPECT_EQ(page.F_SetViewVessel(24), -1);
}

TEST_F(PagesTest, BiasAndLeverArmsRoundTripWithThreeDecimals)
{
    auto& page = open(std::make_unique<C_Q_RubBiasLvarmAxisorSettings>());
    EXPECT_EQ(text_of(item(page, IDC_BIAS_X)), "0.000");
    float bias[3] = {0.0125f, -1.5f, 2}, arm[3] = {10.25f, -3, 0.5f}, sec[3] = {1, 2, 3};
    EXPECT_EQ(page.F_SetBias(bias), 0);
    EXPECT_EQ(page.F_SetLvArm(arm), 0);
    for (unsigned i = 0; i < 3; ++i) {
        float v[3] = {sec[0] + i, sec[1] + i, sec[2] + i};
        EXPECT_EQ(page.F_SetSecLvArm(i, v), 0);
    }
    EXPECT_EQ(page.F_SetSecLvArm(3, sec), -1);
    EXPECT_EQ(text_of(item(page, IDC_BIAS_X)), "0.013");
    EXPECT_EQ(text_of(item(page, IDC_BIAS_Z)), "2.000");
    EXPECT_EQ(text_of(item(page, IDC_LEVER_ARM_C_Z)), "5.000");
    float out[3] = {};
    EXPECT_EQ(page.F_GetLvArm(out), 0);
    EXPECT_EQ((Floats{out[0], out[1], out[2]}), (Floats{10.25f, -3, 0.5f}));
    EXPECT_EQ(page.F_GetSecLvArm(1, out), 0);
    EXPECT_EQ((Floats{out[0], out[1], out[2]}), (Floats{2, 3, 4}));
    // An empty bias edit posts nothing when left, and reads as -1.
    m_log->clear();
    HWND y = item(page, IDC_BIAS_Y);
    driver::focus(y);
    ::SetWindowText(y, "");
    driver::focus(m_main.m_hWnd);
    EXPECT_TRUE(posted(C_Q_DialogRubrique::F_GetValidateMsg()).empty());
    float b[3] = {7, 7, 7};
    EXPECT_EQ(page.F_GetBias(b), -1);
    EXPECT_EQ((Floats{b[0], b[1], b[2]}), (Floats{0.013f, 7, 2}));
    driver::focus(y);
    driver::type("12345678");
    EXPECT_EQ(text_of(y), "123456") << "six characters";
    EXPECT_EQ(page.F_EnableDialog(false), 0);
    for (int id : {IDC_BIAS_X, IDC_LEVER_ARM_C_Y, IDC_LIST_FIRST_AXIS, IDC_BUTTON_VESSEL_AXIS})
        EXPECT_FALSE(::IsWindowEnabled(item(page, id))) << id;
    EXPECT_EQ(page.F_InitDialog(), 0);
    EXPECT_EQ(page.F_GetViewVessel(), 0);
    EXPECT_EQ(text_of(item(page, IDC_LEVER_ARM_X)), "0.000");
}

TEST(SensorPagesWithoutWindow, EveryOperationGivesMinusOne)
{
    NameTable table;
    float f[4] = {1, 2, 3, 4};
    float g = 8;
    double d = 5;
    char c = 'Z';
    int i = 6;
    CString text = "kept";
    char tp[] = "TP";
    C_Q_RubUTCTimeSettings utc;
    C_Q_RubGpsSensorSettings gps;
    C_Q_RubLblSensorSettings lbl;
    C_Q_RubLochEMSensorSettings log;
    C_Q_RubDvlSensorSettings dvl;
    C_Q_RubUsblSensorSettings usbl;
    C_Q_RubManualSettings manual;
    C_Q_RubLvArmSettings arm;
    C_Q_RubDvlOffsetSettings offset;
    C_Q_RubUsblOffsetSettings usblArm;
    C_Q_RubModeleCourantSettings current;
    C_Q_RubUTMPosSettings utm;
    C_Q_RubBiasLvarmAxisorSettings geometry;
    C_Q_RubAlgoEstimation estimation;
    C_Q_RubAlgoModeSettings mode;
    C_Q_RubAlignmentStatic alignment;
    C_Q_RubBathySensorSettings bathy;
    C_Q_RubDegPosSettings position;
    C_Q_RubDepthSensorSettings depth;
    C_Q_RubMatriceOrdreX row;
    double cells[3] = {7, 8, 9};
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"UTC init", [&] { return utc.F_InitDialog(); }},
        {"UTC enable", [&] { return utc.F_EnableDialog(true); }},
        {"UTC fill", [&] { return utc.F_InitListInterface(table.get(), 2); }},
        {"UTC interface set", [&] { return utc.F_SetCurSelListInterface(1); }},
        {"UTC interface get", [&] { return utc.F_GetCurSelListInterface(); }},
        {"UTC PPS set", [&] { return utc.F_SetModePPS(1); }},
        {"UTC PPS get", [&] { return utc.F_GetModePPS(); }},
        {"UTC show PPS", [&] { return utc.F_ShowModePPS(true); }},
        {"GPS init", [&] { return gps.F_InitDialog(); }},
        {"GPS enable", [&] { return gps.F_EnableDialog(true); }},
        {"GPS interface", [&] { return gps.F_InitListInterface(2); }},
        {"GPS interface set", [&] { return gps.F_SetCurSelListInterface(1); }},
        {"GPS interface get", [&] { return gps.F_GetCurSelListInterface(); }},
        {"GPS filter fill", [&] { return gps.F_InitListRejectionFilterMode(table.get(), 2); }},
        {"GPS filter set", [&] { return gps.F_SetCurSelListRejectionFilterMode(1, true); }},
        {"GPS filter get", [&] { return gps.F_GetCurSelListRejectionFilterMode(); }},
        {"GPS title", [&] { return gps.F_SetTitle("x"); }},
        {"LBL init", [&] { return lbl.F_InitDialog(); }},
        {"LBL filter", [&] { return lbl.F_SetCurSelListRejectionFilterMode(0, false); }},
        {"log enable", [&] { return log.F_EnableDialog(false); }},
        {"log interface", [&] { return log.F_InitListInterface(1); }},
        {"DVL init", [&] { return dvl.F_InitDialog(); }},
        {"DVL enable", [&] { return dvl.F_EnableDialog(true); }},
        {"DVL interface", [&] { return dvl.F_InitListInterface(2); }},
        {"DVL fill", [&] { return dvl.F_InitListRejectionFilterMode(table.get(), 2); }},
        {"DVL bottom set", [&] { return dvl.F_SetCurSelListBTRejectionFilterMode(0, true); }},
        {"DVL water set", [&] { return dvl.F_SetCurSelListWTRejectionFilterMode(0, true); }},
        {"DVL bottom get", [&] { return dvl.F_GetCurSelListBTRejectionFilterMode(); }},
        {"DVL water get", [&] { return dvl.F_GetCurSelListWTRejectionFilterMode(); }},
        {"USBL init", [&] { return usbl.F_InitDialog(); }},
        {"USBL enable", [&] { return usbl.F_EnableDialog(true); }},
        {"USBL beacons", [&] { return usbl.F_InitListBalise(3); }},
        {"USBL beacon set", [&] { return usbl.F_SetCurSelListBalise(1); }},
        {"USBL beacon get", [&] { return usbl.F_GetCurSelListBalise(); }},
        {"USBL shown beacon set", [&] { return usbl.F_SetCurSelListBaliseViewer(1, tp); }},
        {"USBL shown beacon get", [&] { return usbl.F_GetCurSelListBaliseViewer(); }},
        {"USBL TP code set", [&] { return usbl.F_SetViewTpCode(tp); }},
        {"USBL TP code get", [&] { return usbl.F_GetViewTpCode(&text); }},
        {"manual init", [&] { return manual.F_InitDialog(); }},
        {"manual enable", [&] { return manual.F_EnableDialog(true); }},
        {"manual speed set", [&] { return manual.F_SetManSpeed(1); }},
        {"manual speed get", [&] { return manual.F_GetManSpeed(f); }},
        {"manual latitude set", [&] { return manual.F_SetManLatitude(1); }},
        {"manual latitude get", [&] { return manual.F_GetManLatitude(f); }},
        {"lever arm init", [&] { return arm.F_InitDialog(); }},
        {"lever arm enable", [&] { return arm.F_EnableDialog(true); }},
        {"lever arm title", [&] { return arm.F_SetTitle("x"); }},
        {"lever arm set", [&] { return arm.F_SetLvArm(f); }},
        {"lever arm get", [&] { return arm.F_GetLvArm(f); }},
        {"DVL offset init", [&] { return offset.F_InitDialog(); }},
        {"DVL offset enable", [&] { return offset.F_EnableDialog(true); }},
        {"DVL offset misalignment set", [&] { return offset.F_SetMes(f); }},
        {"DVL offset misalignment get", [&] { return offset.F_GetMes(f); }},
        {"DVL offset lever arm set", [&] { return offset.F_SetLvArm(f); }},
        {"DVL offset lever arm get", [&] { return offset.F_GetLvArm(f); }},
        {"DVL offset results set", [&] { return offset.F_SetCalMes(1, 2); }},
        {"DVL offset results get", [&] { return offset.F_GetCalMes(f); }},
        {"DVL offset calibration", [&] { return offset.F_ManageBtnCalibration(true); }},
        {"DVL offset calibration check", [&] { return offset.F_GetCheckBtnCalibre(); }},
        {"USBL lever arm init", [&] { return usblArm.F_InitDialog(); }},
        {"USBL lever arm enable", [&] { return usblArm.F_EnableDialog(true); }},
        {"USBL lever arm set", [&] { return usblArm.F_SetLvArm(f); }},
        {"USBL lever arm get", [&] { return usblArm.F_GetLvArm(f); }},
        {"USBL lever arm beacons", [&] { return usblArm.F_InitListBalise(2); }},
        {"USBL lever arm beacon set", [&] { return usblArm.F_SetCurSelListBalise(1); }},
        {"USBL lever arm beacon get", [&] { return usblArm.F_GetCurSelListBalise(); }},
        {"USBL lever arm TP code", [&] { return usblArm.F_SetViewTpCode(tp); }},
        {"current model init", [&] { return current.F_InitDialog(); }},
        {"current model enable", [&] { return current.F_EnableDialog(true); }},
        {"current model set", [&] { return current.F_SetValue(1, 2); }},
        {"current model get", [&] { return current.F_GetValue(f, f + 1); }},
        {"UTM init", [&] { return utm.F_InitDialog(); }},
        {"UTM enable", [&] { return utm.F_EnableDialog(true); }},
        {"UTM zone letter set", [&] { return utm.F_SetZoneC('D'); }},
        {"UTM zone letter get", [&] { return utm.F_GetZoneC(&c); }},
        {"UTM zone set", [&] { return utm.F_SetZoneI(3); }},
        {"UTM zone get", [&] { return utm.F_GetZoneI(&i); }},
        {"UTM east set", [&] { return utm.F_SetEastUTM(1); }},
        {"UTM east get", [&] { return utm.F_GetEastUTM(&d); }},
        {"UTM north set", [&] { return utm.F_SetNorthUTM(1); }},
        {"UTM north get", [&] { return utm.F_GetNorthUTM(&d); }},
        {"UTM altitude set", [&] { return utm.F_SetAltitudeUTM(1); }},
        {"UTM altitude get", [&] { return utm.F_GetAltitudeUTM(&g); }},
        {"geometry init", [&] { return geometry.F_InitDialog(); }},
        {"geometry enable", [&] { return geometry.F_EnableDialog(true); }},
        {"geometry view", [&] { return geometry.F_SetViewVessel(3); }},
        {"geometry read view", [&] { return geometry.F_GetViewVessel(); }},
        {"geometry bias set", [&] { return geometry.F_SetBias(f); }},
        {"geometry bias get", [&] { return geometry.F_GetBias(f); }},
        {"geometry lever arm set", [&] { return geometry.F_SetLvArm(f); }},
        {"geometry lever arm get", [&] { return geometry.F_GetLvArm(f); }},
        {"geometry secondary set", [&] { return geometry.F_SetSecLvArm(1, f); }},
        {"geometry secondary get", [&] { return geometry.F_GetSecLvArm(2, f); }},
        {"estimation init", [&] { return estimation.F_InitDialog(); }},
        {"mode init", [&] { return mode.F_InitDialog(); }},
        {"mode enable", [&] { return mode.F_EnableDialog(true); }},
        {"mode title", [&] { return mode.F_SetTitle("x"); }},
        {"mode fill", [&] { return mode.F_InitListMode(table.get(), 2); }},
        {"mode set", [&] { return mode.F_SetCurSelListMode(1); }},
        {"mode get", [&] { return mode.F_GetCurSelListMode(); }},
        {"alignment init", [&] { return alignment.F_InitDialog(); }},
        {"alignment", [&] { return alignment.F_ManageBtnCvStatic(true); }},
        {"bathymetry init", [&] { return bathy.F_InitDialog(); }},
        {"bathymetry enable", [&] { return bathy.F_EnableDialog(true); }},
        {"bathymetry interface fill", [&] { return bathy.F_InitListInterface(2); }},
        {"bathymetry interface", [&] { return bathy.F_SetCurSelListInterface(0); }},
        {"position init", [&] { return position.F_InitDialog(); }},
        {"position enable", [&] { return position.F_EnableDialog(true); }},
        {"position latitude set", [&] { return position.F_SetLatitude(1); }},
        {"position latitude get", [&] { return position.F_GetLatitude(&d); }},
        {"position longitude set", [&] { return position.F_SetLongitude(1); }},
        {"position longitude get", [&] { return position.F_GetLongitude(&d); }},
        {"position altitude set", [&] { return position.F_SetAltitude(1); }},
        {"position altitude get", [&] { return position.F_GetAltitude(&g); }},
        {"position GPS", [&] { return position.F_ManageBtnGetGpsPosition(true); }},
        {"depth interface fill", [&] { return depth.F_InitListInterface(2); }},
        {"depth interface set", [&] { return depth.F_SetCurSelListInterface(1); }},
        {"matrix set", [&] { return row.F_SetViewParam(cells); }},
        {"matrix get", [&] { return row.F_GetViewParam(cells); }},
        {"matrix enable", [&] { return row.F_SetViewEnable(true); }},
        {"matrix title", [&] { return row.F_SetTitle("x"); }},
        {"matrix init", [&] { return row.F_InitDlg(); }},
    };
    for (const auto& [what, call] : calls)
        EXPECT_EQ(call(), -1) << what;
    // The caller's values are untouched.
    EXPECT_EQ((Floats{f[0], f[1], f[2], f[3], g}), (Floats{1, 2, 3, 4, 8}));
    EXPECT_EQ((std::vector<double>{d, cells[0], cells[1], cells[2]}), (std::vector<double>{5, 7, 8, 9}));
    EXPECT_EQ(c, 'Z');
    EXPECT_EQ(i, 6);
    EXPECT_EQ(text, "kept");
}

}  // namespace
