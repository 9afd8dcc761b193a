/*
 * Builds the offset settings panel on the generic edit panel as one page plus a list of groups.
 * Each group describes how one part of the sensor settings block is validated, shown on the page,
 * read back from it, copied and compared. Orientation comes first, then the bias and primary lever
 * arm from a table, then three secondary lever arms from a loop. Each group also carries its
 * codes, the command id it sends and the ids of answers tied to it. P_Send decides which edited
 * groups are queued, asking for confirmation before those that need a restart.
 */
#include "helm/app/C_Q_DlgOffsetSettings.h"

#include "field_groups.h"
#include "helm/app/PanelsRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/sensorlink/C_Q_Server.h"

namespace {

// The set commands, in the order of the groups.
constexpr int orientation_id = 1571;
constexpr int bias_id = 1566;
constexpr int lever_arm_id = 1567;
constexpr int secondary_id = 1568;  // A; B and C follow

}  // namespace

C_Q_DlgOffsetSettings::C_Q_DlgOffsetSettings(CWnd* parent)
    : C_Q_DlgEditPanel(IDD_OFFSET_SETTINGS, parent, "OffsetSettings", IDS_CAPTION_OFFSETS, 15006), m_page(this)
{
    P_AddPage(&m_page, IDD_RUB_BIAS_LVARM_AXISOR, false);
    // Ties page index 0 to this page's init and enable calls; the index follows the order of the
    // P_AddPage calls above.
    P_SetPageActions(0, {[this] { m_page.F_InitDialog(); }, [this](bool on) { m_page.F_EnableDialog(on); }});

    Group orient;
    orient.codes = {0};
    orient.sendId = orientation_id;
    orient.answerIds = {orientation_id, 1610};
    orient.valid = [](const sTVR_SETTINGS& s) { return s.AxisOrientationValid != 0; };
    orient.show = [this](const sTVR_SETTINGS& s) { m_page.F_SetViewVessel(s.AxisOrientation); };
    orient.read = [this](sTVR_SETTINGS& s) {
        // A negative result from the page means no valid choice, and the settings keep the
        // orientation already held.
        const int n = m_page.F_GetViewVessel();
        if (n >= 0)
            s.AxisOrientation = n;
    };
    orient.copy = [](sTVR_SETTINGS& to, const sTVR_SETTINGS& from) { to.AxisOrientation = from.AxisOrientation; };
    orient.same = [](const sTVR_SETTINGS& a, const sTVR_SETTINGS& b) { return a.AxisOrientation == b.AxisOrientation; };
    P_AddGroup(orient);

    // The vectors: bias, primary lever arm, secondary lever arms A to C.
    struct VectorGroup {
        WPARAM code;
        int id;
        int alias;
        helm::app::VectorField field;
        std::function<int(float*)> set;
        std::function<int(float*)> get;
    };
    // Bias and primary lever arm differ only in field, command ids and page accessors, so they are
    // built from one table; their codes 1 and 2 follow orientation's 0.
    const VectorGroup vectors[] = {
        {1, bias_id, 1609, [](sTVR_SETTINGS& s) -> sTVR_VECTOR& { return s.Bias; },
         [this](float* v) { return m_page.F_SetBias(v); }, [this](float* v) { return m_page.F_GetBias(v); }},
        {2, lever_arm_id, 1611, [](sTVR_SETTINGS& s) -> sTVR_VECTOR& { return s.LeverArm; },
         [this](float* v) { return m_page.F_SetLvArm(v); }, [this](float* v) { return m_page.F_GetLvArm(v); }},
    };
    for (const VectorGroup& v : vectors) {
        Group g;
        g.codes = {v.code};
        g.sendId = v.id;
        g.answerIds = {v.id, v.alias};
        // Copies are taken so each lambda owns its callables: v refers into a local array that is
        // gone once the constructor returns, while the groups keep the lambdas.
        auto field = v.field;
        auto set = v.set;
        auto get = v.get;
        // field takes a non-const reference, so the const settings are cast only to reach the
        // field; valid, show and same read through it and never write.
        g.valid = [field](const sTVR_SETTINGS& s) { return field(const_cast<sTVR_SETTINGS&>(s)).Valid != 0; };
        g.show = [field, set](const sTVR_SETTINGS& s) {
            const sTVR_VECTOR& f = field(const_cast<sTVR_SETTINGS&>(s));
            float values[3] = {f.X, f.Y, f.Z};
            set(values);
        };
        g.read = [field, get](sTVR_SETTINGS& s) {
            sTVR_VECTOR& f = field(s);
            float values[3] = {f.X, f.Y, f.Z};
            get(values);  // an empty edit keeps the sensor's value
            f.X = values[0];
            f.Y = values[1];
            f.Z = values[2];
        };
        g.copy = [field](sTVR_SETTINGS& to, const sTVR_SETTINGS& from) {
            field(to) = field(const_cast<sTVR_SETTINGS&>(from));
        };
        g.same = [field](const sTVR_SETTINGS& a, const sTVR_SETTINGS& b) {
            return helm::app::same_vector(field(const_cast<sTVR_SETTINGS&>(a)), field(const_cast<sTVR_SETTINGS&>(b)));
        };
        P_AddGroup(g);
    }
    // Secondary arms A to C get codes 3 to 5, send ids counted from secondary_id and answer
    // aliases counted from 1612; e.g. i = 1 gives code 4, send id 1569 and alias 1613.
    for (unsigned i = 0; i < 3; ++i) {
        Group g;
        g.codes = {WPARAM(3 + i)};
        g.sendId = secondary_id + int(i);
        g.answerIds = {secondary_id + int(i), 1612 + int(i)};
        g.valid = [i](const sTVR_SETTINGS& s) { return s.LeverArm2[i].Valid != 0; };
        g.show = [this, i](const sTVR_SETTINGS& s) {
            float values[3] = {s.LeverArm2[i].X, s.LeverArm2[i].Y, s.LeverArm2[i].Z};
            m_page.F_SetSecLvArm(i, values);
        };
        g.read = [this, i](sTVR_SETTINGS& s) {
            float values[3] = {s.LeverArm2[i].X, s.LeverArm2[i].Y, s.LeverArm2[i].Z};
            m_page.F_GetSecLvArm(i, values);
            s.LeverArm2[i].X = values[0];
            s.LeverArm2[i].Y = values[1];
            s.LeverArm2[i].Z = values[2];
        };
        g.copy = [i](sTVR_SETTINGS& to, const sTVR_SETTINGS& from) { to.LeverArm2[i] = from.LeverArm2[i]; };
        g.same = [i](const sTVR_SETTINGS& a, const sTVR_SETTINGS& b) {
            return helm::app::same_vector(a.LeverArm2[i], b.LeverArm2[i]);
        };
        P_AddGroup(g);
    }
}

void C_Q_DlgOffsetSettings::P_Send()
{
    // Bias and orientation share one question: OK queues whichever of them was edited, Cancel
    // drops both edits.
    if (F_IsEdited(bias) || F_IsEdited(orientation)) {
        if (F_Ask(IDS_RESTART_NEEDED, IDS_CAPTION_OFFSETS, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
            F_QueueIfEdited(bias);
            F_QueueIfEdited(orientation);
        } else {
            P_DropEdit(bias);
            P_DropEdit(orientation);
        }
    }
    // The lever arms are queued without asking, whatever was answered above.
    for (size_t g : {size_t(lever_arm), size_t(secondary_a), size_t(secondary_b), size_t(secondary_c)})
        F_QueueIfEdited(g);
    P_AfterSend();
}
