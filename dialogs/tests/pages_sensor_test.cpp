// The settings pages of the aiding inputs, the value entry pages, the
// geometry page and the algorithm pages, as the link pages are tested:
// what each control posts, the title strips, Enter and Escape.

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
#include "helm/user/resources.h"
#include "helm/user/snapshot.h"
#include "pages_fixture.h"

namespace {

using namespace dialogs_test;
namespace driver = helm::user::testing;
using T = Trigger;

// The host lets the operator change what the page's first flags lock.
void unlocked(C_Q_DialogRubrique& page)
{
    // Only flags 0 and 1 are cleared, both to false; in the table this hook is given to the USBL,
    // DVL offset and USBL lever arm pages, and the other pages get nothing instead.
    page.P_SetInputFlag(0, false);
    page.P_SetInputFlag(1, false);
}

// The table is a function-local static, so it is built on the first call and the same vector is
// shared by both tests; the returned reference stays valid for the whole run.
const std::vector<PageCase>& pages()
{
    // Each entry holds the name used in traces, the page factory, the hook run right after
    // opening, and the triggers in the order they are driven. A trigger names its action, the
    // control, the group it must post and, for typing, the text. An entry with an empty list, such
    // as algorithm estimation, is still opened and set up in the first test and still checked in
    // the second.
    static const std::vector<PageCase> cases = {
        {"UTC time", maker<C_Q_RubUTCTimeSettings>(), nothing, {{T::pick, IDC_LIST_INTERFACE, 0}, {T::click, IDC_CHECK_PPS, 0}}},
        {"GPS", maker<C_Q_RubGpsSensorSettings>(), nothing,
         {{T::pick, IDC_LIST_INTERFACE, 0}, {T::pick, IDC_LIST_REJECTION_FILTER, 1}, {T::click, IDS_BUTTON_ACTIVATE, 10}}},
        {"LBL", maker<C_Q_RubLblSensorSettings>(), nothing,
         {{T::pick, IDC_LIST_INTERFACE, 0}, {T::pick, IDC_LIST_REJECTION_FILTER, 1}, {T::click, IDS_BUTTON_ACTIVATE, 10}}},
        {"log", maker<C_Q_RubLochEMSensorSettings>(), nothing,
         {{T::pick, IDC_LIST_INTERFACE, 0}, {T::pick, IDC_LIST_REJECTION_FILTER, 1}, {T::click, IDS_BUTTON_ACTIVATE, 10}}},
        {"DVL", maker<C_Q_RubDvlSensorSettings>(), nothing,
         {{T::pick, IDC_LIST_INTERFACE, 0},
          {T::pick, IDC_LIST_BT_FILTER, 1},
          {T::pick, IDC_LIST_WT_FILTER, 2},
          {T::click, IDC_BUTTON_BT_ACTIVATE, 10},
          {T::click, IDC_BUTTON_WT_ACTIVATE, 20}}},
        {"USBL", maker<C_Q_RubUsblSensorSettings>(), unlocked,
         {{T::pick, IDC_LIST_INTERFACE, 0},
          {T::pick, IDC_LIST_REJECTION_FILTER, 1},
          {T::click, IDS_BUTTON_ACTIVATE, 10},
          {T::pick, IDC_LIST_BEACON, 20, "", 1},
          {T::type_and_leave, IDC_EDIT_TP_CODE, 0, "TP42"},
          {T::leave_empty, IDC_EDIT_TP_CODE, -1},
          {T::pick, IDC_LIST_BEACON_VIEWER, 2}}},
        {"manual", maker<C_Q_RubManualSettings>(), nothing,
         {{T::type_each, IDC_EDIT_SPEED, 0, "12.5"}, {T::type_each, IDC_EDIT_LATITUDE, 1, "-45"}}},
        {"lever arm", maker<C_Q_RubLvArmSettings>(), nothing,
         {{T::type_and_leave, IDC_LEVER_ARM_X, 0, "1.5"},
          {T::type_and_leave, IDC_LEVER_ARM_Y, 0, "-2"},
          {T::type_and_leave, IDC_LEVER_ARM_Z, 0, "3"},
          {T::leave_empty, IDC_LEVER_ARM_Z, -1}}},
        {"DVL offset", maker<C_Q_RubDvlOffsetSettings>(), unlocked,
         {{T::type_and_leave, IDC_MISALIGNMENT_HEADING, 0, "1"},
          {T::type_and_leave, IDC_MISALIGNMENT_ROLL, 0, "1"},
          {T::type_and_leave, IDC_MISALIGNMENT_PITCH, 0, "1"},
          {T::type_and_leave, IDC_SCALE_FACTOR, 0, "1"},
          {T::type_and_leave, IDC_LEVER_ARM_X, 1, "1"},
          {T::type_and_leave, IDC_LEVER_ARM_Y, 1, "1"},
          {T::type_and_leave, IDC_LEVER_ARM_Z, 1, "1"},
          {T::click, IDS_BUTTON_CALIBRATION, 2}}},
        {"USBL lever arm", maker<C_Q_RubUsblOffsetSettings>(), unlocked,
         {{T::type_and_leave, IDC_LEVER_ARM_X, 0, "1"},
          {T::type_and_leave, IDC_LEVER_ARM_Y, 0, "1"},
          {T::type_and_leave, IDC_LEVER_ARM_Z, 0, "1"},
          {T::pick, IDC_LIST_LEVER_ARM_BEACON, 1, "", 1}}},
        {"current model", maker<C_Q_RubModeleCourantSettings>(), nothing,
         {{T::type_and_leave, IDC_EDIT_AMPLITUDE, 0, "0.5"},
          {T::type_and_leave, IDC_EDIT_TIME, 0, "60"},
          {T::click, IDS_BUTTON_SEND, 1}}},
        {"UTM", maker<C_Q_RubUTMPosSettings>(), nothing,
         {{T::type_and_leave, IDC_EDIT_EAST, -1, "1"}, {T::click, IDS_BUTTON_SEND, 1}}},
        {"geometry", maker<C_Q_RubBiasLvarmAxisorSettings>(), nothing,
         {{T::pick, IDC_LIST_FIRST_AXIS, 0, "", 4},
          {T::pick, IDC_LIST_SECOND_AXIS, 0, "", 2},
          {T::click, IDC_BUTTON_VESSEL_AXIS, 0},
          {T::type_and_leave, IDC_BIAS_X, 1, "0.1"},
          {T::type_and_leave, IDC_BIAS_Z, 1, "0.1"},
          {T::type_and_leave, IDC_LEVER_ARM_Y, 2, "1"},
          {T::type_and_leave, IDC_LEVER_ARM_A_X, 3, "1"},
          {T::type_and_leave, IDC_LEVER_ARM_B_Z, 4, "1"},
          {T::type_and_leave, IDC_LEVER_ARM_C_Y, 5, "1"},
          {T::leave_empty, IDC_BIAS_Y, -1}}},
        {"algorithm estimation", maker<C_Q_RubAlgoEstimation>(), nothing, {}},
        {"algorithm mode", maker<C_Q_RubAlgoModeSettings>(), nothing,
         {{T::pick, IDC_LIST_MODE, 0}, {T::click, IDS_BUTTON_SEND, 1}}},
        {"static alignment", maker<C_Q_RubAlignmentStatic>(), nothing,
         {{T::click, IDC_CHECK_STATIC_ALIGNMENT, 0}, {T::click, IDS_BUTTON_NAVIGATION, 1}}},
        {"bathymetry", maker<C_Q_RubBathySensorSettings>(), nothing, {{T::pick, IDC_LIST_INTERFACE, 0}}},
        {"position", maker<C_Q_RubDegPosSettings>(), nothing,
         {{T::type_and_leave, IDC_EDIT_POS_LATITUDE, -1, "45"}, {T::click, IDS_BUTTON_SEND, 1}}},
        {"depth", maker<C_Q_RubDepthSensorSettings>(), nothing,
         {{T::pick, IDC_LIST_INTERFACE, 0}, {T::pick, IDC_LIST_REJECTION_FILTER, 1}, {T::click, IDS_BUTTON_ACTIVATE, 10}}},
    };
    return cases;
}

// Drives every page in the table and checks, control by control, that each action posts the
// expected group number.
TEST_F(PagesTest, EachSensorValueAndGeometryControlPostsItsGroup)
{
    // Pages run one after another in table order, and a failing expectation does not stop the
    // loop, so later pages are still checked.
    for (const PageCase& c : pages()) {
        SCOPED_TRACE(c.name);
        // The page is opened with the shared fixture and kept in m_pages until it is cleared at
        // the end of the iteration.
        C_Q_DialogRubrique& page = open(c.make());
        // The hook runs before the lists are filled and before the first pump, so any flag it
        // clears already holds when the set-up messages are processed.
        c.prepare(page);
        fill_empty_lists(page);
        driver::pump_until_idle();  // what the page's own set-up wrote
        // Triggers are applied on the same page without reopening it, so each one sees the values
        // left by the triggers before it.
        for (const Trigger& t : c.triggers) {
            // Every kind except type_each goes to expect_triggers one trigger at a time.
            if (t.kind != T::type_each) {
                expect_triggers(page, {t});
                continue;
            }
            // Every keystroke tells the host, an emptied text too.
            const auto told = act(page, t);
            // One notification per typed character, so "12.5" must give 4 and "-45" must give 3.
            EXPECT_EQ(told.size(), std::string(t.text).size()) << t.control;
            // Only the group half of each notification is compared; the window half is not checked
            // here.
            for (const auto& [group, window] : told)
                EXPECT_EQ(group, static_cast<WPARAM>(t.group));
            // The log is emptied so that the count below includes only the posts caused by the
            // backspaces, not those from the typing.
            m_log->clear();
            // One backspace per typed character is enough to empty the field: three presses for
            // "-45".
            for (size_t i = 0; i < std::string(t.text).size(); ++i)
                driver::press(VK_BACK);
            EXPECT_EQ(text_of(item(page, t.control)), "");
            // The validate message must be posted once per backspace, the last post coming when
            // the field is already empty; for "-45" that is three posts.
            EXPECT_EQ(posted(C_Q_DialogRubrique::F_GetValidateMsg()).size(), std::string(t.text).size()) << t.control;
        }
        // Clearing m_pages closes the page before the next table entry is opened.
        m_pages.clear();
        // Any messages left by the closing page are processed here, so they are not counted
        // against the next page.
        driver::pump_until_idle();
    }
}

// Opens each page fresh, with no hook, no list filling and no triggers, and hands it to the shared
// title-strip and key checks.
TEST_F(PagesTest, SensorValueAndGeometryTitlesPostExpandAndEnterOrEscapeCloseNothing)
{
    // The same table and order are reused, so every page in the first test is covered here as
    // well.
    for (const PageCase& c : pages()) {
        SCOPED_TRACE(c.name);
        expect_title_strip_and_keys(open(c.make()));
        // Unlike the first test, no pump follows the clear before the next page opens.
        m_pages.clear();
    }
}

}  // namespace
