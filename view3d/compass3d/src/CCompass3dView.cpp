/*
 * Builds and draws the compass scene on a CVarnek3dView base. Scene items come from scripted
 * solids and from mesh tables, and each quality chooses which of them are shown. Records live in
 * m_items by slot: BuildRecords creates any missing ones, and BuildScene removes every added item
 * before adding the slots of the chosen quality. During drawing, DerivedSceneItemAtt turns each
 * item by the stored heading, roll and pitch, and DerivedRasterPaint writes the text overlay.
 * SetAttitude limits redraws: a change too small to see waits on a settling timer, and a visible
 * one is drawn at most once per shortest_frame_ms.
 */
#include "CCompass3dView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double degrees_per_radian = 57.29577951308232;
// One timer id serves both the settling wait and the frame-spacing wait, so each SetTimer call
// replaces whichever wait is pending.
constexpr UINT_PTR frame_timer = 1;

// Which slots each quality shows, in order, and whether it is transparent.
struct Quality {
    short quality;
    bool transparent;
    std::vector<int> slots;
};
// Slots index m_items and are added in this order. Only these six qualities exist, so any other
// value adds nothing.
const Quality qualities[] = {
    {-1, false, {12, 13}},
    {0, false, {11, 0, 2, 8, 7, 4, 6}},
    {1, false, {9, 0, 1, 8, 7, 3, 6}},
    {2, false, {10, 0, 1, 8, 7, 3, 6}},
    {3, true, {9, 0, 1, 8, 7, 3, 5}},
    {4, true, {10, 0, 1, 8, 7, 3, 5}},
};

}  // namespace

BEGIN_MESSAGE_MAP(CCompass3dView, CVarnek3dView)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// The scene goes before the records its items point at.
CCompass3dView::~CCompass3dView() { ClearScene(); }

void CCompass3dView::SetAttitude(double heading, double roll, double pitch)
{
    // A repeated attitude returns at once. While a spaced frame is pending, new values are only
    // stored, because AskFrame reads the members when the timer fires.
    if (heading == m_heading && roll == m_roll && pitch == m_pitch)
        return;
    m_heading = heading;
    m_roll = roll;
    m_pitch = pitch;
    if (!m_hWnd || m_visibleWaiting)
        return;
    if (!MovedVisibly()) {
        // Restarted by each small change: drawn once the attitude holds.
        SetTimer(frame_timer, settle_ms, nullptr);
        return;
    }
    const ULONGLONG since = GetTickCount64() - m_frameAskedMs;
    // A zero m_frameAskedMs means no frame has been asked for yet. For example, a change 10 ms
    // after the last frame waits shortest_frame_ms minus 10 ms.
    if (m_frameAskedMs == 0 || since >= shortest_frame_ms) {
        AskFrame();
        return;
    }
    // If the timer cannot be set, the frame is drawn at once so the change is not lost.
    m_visibleWaiting = SetTimer(frame_timer, static_cast<UINT>(shortest_frame_ms - since), nullptr) != 0;
    if (!m_visibleWaiting)
        AskFrame();
}

bool CCompass3dView::MovedVisibly() const
{
    // m_shown holds the attitude as it was at the last AskFrame.
    if (m_frameAskedMs == 0)
        return true;
    // How far a turn carries the farthest point of each moving item, as
    // parts of the view's width at the scene's fixed camera: the card's rim,
    // the vessel's ends for pitch and its sides and superstructure for roll.
    constexpr double card_radius = 0.45, vessel_half_length = 0.11, vessel_half_beam = 0.07;
    CRect client;
    GetClientRect(&client);
    const double width = client.Width();
    // Wraps the heading change into the range -180 to 180, so a shown 359 against a new 1 gives 2
    // rather than -358.
    const double turn = std::remainder(m_heading - m_shown[0], 360.0);
    // For example, a width of 400 and a turn of 0.5 degrees moves the rim by 400 / 57.3 × 0.5 ×
    // 0.45, about 1.57 pixels, which counts as visible.
    const double pixels = width / degrees_per_radian *
                          std::max({std::abs(turn) * card_radius, std::abs(m_roll - m_shown[1]) * vessel_half_beam,
                                    std::abs(m_pitch - m_shown[2]) * vessel_half_length});
    return pixels >= 1;
}

void CCompass3dView::AskFrame()
{
    KillTimer(frame_timer);
    m_visibleWaiting = false;
    m_shown[0] = m_heading;
    m_shown[1] = m_roll;
    m_shown[2] = m_pitch;
    // The max keeps 0 free to mean "never asked".
    m_frameAskedMs = std::max<ULONGLONG>(GetTickCount64(), 1);
    InvalidateRect(nullptr, FALSE);
}

void CCompass3dView::OnTimer(UINT_PTR id)
{
    if (id != frame_timer) {
        // Timers this class does not own go to the base.
        CVarnek3dView::OnTimer(id);
        return;
    }
    AskFrame();
}

// Rotation about X is limited to 20 through 90; rotation about Y is not limited.
void CCompass3dView::DerivedSceneLimitRotX(bool* limited, float* min, float* max)
{
    *limited = true;
    *min = 20.0f;
    *max = 90.0f;
}

void CCompass3dView::DerivedSceneLimitRotY(bool* limited, float* min, float* max)
{
    *limited = false;
    *min = 0;
    *max = 0;
}

// Copies the mesh table's vertices into points with a change of axes: the table's (x, y, z)
// becomes x, depth -y, and y as z times mirror, so -1 mirrors the mesh. Faces take four entries
// each and only the first three are read. Every palette entry gets the mesh's colour, so the item
// has one flat colour at the given alpha.
CCompass3dView::ItemRecord* CCompass3dView::MeshRecord(CompassMeshId which, float alpha, double mirror)
{
    const CompassMesh& mesh = compass_mesh(which);
    auto record = std::make_unique<ItemRecord>();
    record->mesh = &mesh;
    const long count = mesh.VertexCount();
    record->points.resize(count);
    for (long i = 0; i < count; ++i) {
        tag_S_PointGeo& p = record->points[i];
        p = tag_S_PointGeo{};
        // The table's y runs down; the mesh's height is its y.
        p.x = mesh.vertices[3 * i];
        p.depth = -mesh.vertices[3 * i + 1];
        p.y = mesh.vertices[3 * i + 2] * mirror;
        p.valid = true;
    }
    const long triangles = mesh.TriangleCount();
    record->triangles.resize(triangles);
    for (long t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k)
            record->triangles[t].index[k] = mesh.faces[4 * t + k];
    record->model.kind = 1;
    record->model.triangles = triangles;
    record->model.points = count;
    const COLORREF colour = RGB(colour_byte(mesh.colour[0]), colour_byte(mesh.colour[1]), colour_byte(mesh.colour[2]));
    for (COLORREF& c : record->palette.colours)
        c = colour;
    record->palette.first = 0.0;
    record->palette.second = 1.0;
    record->palette.range = 1.0;
    record->palette.clamp = TRUE;
    record->palette.alpha = alpha;
    // The caller takes ownership through reset.
    return record.release();
}

CCompass3dView::ItemRecord* CCompass3dView::ScriptRecord(unsigned short bitmap)
{
    auto record = std::make_unique<ItemRecord>();
    // Solids are added by the caller.
    record->script = std::make_unique<CScript>(bitmap, "");
    return record.release();
}

namespace {

void add_solid(CScript& script, CSolid* solid) { script.m_solids.SetAtGrow(script.m_solids.GetSize(), solid); }

// A cylinder or cone along the vertical axis, from y1 to y2 (points go to
// the solid as x, z, y).
CSolid* upright(unsigned char kind, long id, COLORREF colour, double y1, double y2, float from, float to)
{
    return new CSolid(kind, id, colour, from, 0, 0, static_cast<float>(y1), "", true, to, 0, 0,
                      static_cast<float>(y2));
}

// Four invisible corners the refit follows, so every quality frames alike.
void corners(CScript& script, long& id)
{
    // Corners at plus and minus 270 in x and z.
    for (auto [x, z] : {std::pair{270, 270}, {-270, -270}, {-270, 270}, {270, -270}})
        add_solid(script, new CSolid(2, id++, RGB(0, 0, 0), 0, static_cast<float>(x), static_cast<float>(z), 0));
}

}  // namespace

// Creates only the slots that are still empty, so repeated BuildScene calls reuse the same
// records. Slots 1 and 2 hold the same solid under different bitmap numbers.
void CCompass3dView::BuildRecords()
{
    const COLORREF white = RGB(255, 255, 255), bowl = 11179670;
    if (!m_items[12]) {
        m_items[12].reset(ScriptRecord(204));
        long id = 0;
        corners(*m_items[12]->script, id);
        add_solid(*m_items[12]->script, new CSolid(2, id++, white, 50, 0, 0, 0));
    }
    if (!m_items[13]) {
        m_items[13] = std::make_unique<ItemRecord>();  // an empty mesh
        m_items[13]->model.kind = 1;
    }
    if (!m_items[0]) {
        m_items[0].reset(ScriptRecord(202));
        add_solid(*m_items[0]->script, upright(3, 0, white, -18, 15, 256, 237));
    }
    if (!m_items[1]) {
        m_items[1].reset(ScriptRecord(203));
        add_solid(*m_items[1]->script, upright(3, 0, white, 15, 19, 237, 219));
    }
    if (!m_items[2]) {
        m_items[2].reset(ScriptRecord(0));
        add_solid(*m_items[2]->script, upright(3, 0, white, 15, 19, 237, 219));
    }
    if (!m_items[8]) {
        m_items[8].reset(ScriptRecord(0));
        CScript& s = *m_items[8]->script;
        long id = 0;
        corners(s, id);
        add_solid(s, upright(3, id++, bowl, 19, 20, 219, 215));
        add_solid(s, upright(4, id++, bowl, 20, -12, 215, 205));
        add_solid(s, upright(4, id++, bowl, -12, -20.5, 205, 205));
        add_solid(s, upright(4, id++, bowl, -20.5, -36.5, 205, 253));
        add_solid(s, upright(3, id++, bowl, -36.5, -20.5, 253, 257.5));
        add_solid(s, upright(3, id++, bowl, -20.5, -18, 257.5, 256));
    }
    // Slot 5 is mesh A again at alpha 0.4, used by the transparent qualities 3 and 4. Slot 11 is
    // the only mirrored mesh.
    const struct {
        int slot;
        CompassMeshId mesh;
        float alpha;
        double mirror;
    } meshes[] = {
        {3, CompassMeshId::A, 1.0f, 1}, {4, CompassMeshId::B, 1.0f, 1}, {5, CompassMeshId::A, 0.4f, 1},
        {6, CompassMeshId::C, 1.0f, 1}, {7, CompassMeshId::D, 1.0f, 1}, {9, CompassMeshId::E, 1.0f, 1},
        {10, CompassMeshId::F, 1.0f, 1}, {11, CompassMeshId::G, 1.0f, -1},
    };
    for (const auto& m : meshes)
        if (!m_items[m.slot])
            m_items[m.slot].reset(MeshRecord(m.mesh, m.alpha, m.mirror));
}

void CCompass3dView::BuildScene(short quality)
{
    BuildRecords();
    for (auto& record : m_items)
        if (record && record->id != -1) {
            RemoveSceneItem(record->id, false, true, true, true, true);
            record->id = -1;
        }
    UnitFactorSet(10);
    FieldSet(30);
    // For a quality not in the table, nothing is added, but the view settings below are still
    // applied.
    for (const Quality& q : qualities) {
        if (q.quality != quality)
            continue;
        TransparencySet(q.transparent);
        for (int slot : q.slots) {
            // Every slot named in the qualities table was filled by BuildRecords above.
            ItemRecord& r = *m_items[slot];
            // Script records pass null points, model and triangles. Mesh records pass pointers
            // into themselves, which is why the destructor clears the scene before the records go.
            r.id = AddSceneItem(r.script.get(), r.mesh ? r.points.data() : nullptr, r.mesh ? &r.model : nullptr, 1,
                                nullptr, &r.palette, true, true, true, true, true, nullptr, false,
                                r.mesh ? r.triangles.data() : nullptr);
        }
    }
    tag_S_Attitude attitude{};
    // Reads the current attitude so that only the model rotation, eye position and light are
    // replaced.
    AttitudeGet(&attitude);
    attitude.modelRotX = 30;
    attitude.modelRotY = 0;
    attitude.eyeTraY = 50;
    attitude.eyeTraZ = -700;
    attitude.lightRotY = 10;
    AttitudeSet(&attitude);
}

int CCompass3dView::SlotOf(long id) const
{
    // A linear search over the slots; an id that matches no slot gives -1 and the caller does
    // nothing.
    for (int slot = 0; slot < slotCount; ++slot)
        if (m_items[slot] && m_items[slot]->id == id)
            return slot;
    return -1;
}

void CCompass3dView::Place(const CompassMesh& mesh, double y, double z, double x) const
{
    // Applied in order: the mesh's translation, its axis rotation (its angle converted from
    // radians), the y, z and x turns, then its scale. Because OpenGL multiplies on the right, the
    // scale acts on the vertices first.
    glTranslated(mesh.translation[0], mesh.translation[1], mesh.translation[2]);
    glRotated(mesh.angle * degrees_per_radian, mesh.axis[0], mesh.axis[1], mesh.axis[2]);
    glRotated(y, 0, 1, 0);
    glRotated(z, 0, 0, 1);
    glRotated(x, 1, 0, 0);
    glScaled(mesh.scale[0], mesh.scale[1], mesh.scale[2]);
}

void CCompass3dView::DerivedSceneItemAtt(long item)
{
    const int slot = SlotOf(item);
    if (slot < 0)
        return;
    const CompassMesh* mesh = m_items[slot]->mesh;
    // Slots 0 to 2 turn with the heading, slots 3 and 4 with roll and pitch, slots 5 to 11 only
    // take their mesh placement, and slot 12 takes all three angles.
    switch (slot) {
    case 0:
    case 1:
    case 2:
        glRotated(m_heading + 185.5, 0, 1, 0);
        break;
    case 3:
        Place(*mesh, 0, m_roll, m_pitch);
        break;
    case 4:
        Place(*mesh, 0, m_roll, m_pitch + 0.2);
        break;
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
        Place(*mesh, 0, 0, 0);
        break;
    case 12:
        glRotated(m_heading + 185.5, 0, 1, 0);
        glRotated(m_roll, 0, 0, 1);
        glRotated(m_pitch - 90, 1, 0, 0);
        break;
    default:
        break;
    }
}

void CCompass3dView::DerivedRasterPaint(HDC dc)
{
    // Mode 1 shows the size and the frame time, mode 2 shows the attitude, and any other mode
    // shows nothing.
    if (m_infoMode != 1 && m_infoMode != 2)
        return;
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, RGB(255, 255, 255));
    char lines[3][64];
    if (m_infoMode == 1) {
        CRect r;
        GetClientRect(&r);
        // For example, 1.6 ms over a 400 by 250 area (100000 pixels) shows 1.6 ms/img and 16
        // ns/px.
        m_chrono.Stop();
        const double seconds = m_chrono.Read();
        const double pixels = double(r.Width()) * r.Height();
        std::snprintf(lines[0], sizeof lines[0], "%ldx%ld pxs", static_cast<long>(r.Width()),
                      static_cast<long>(r.Height()));
        std::snprintf(lines[1], sizeof lines[1], "%.1f ms/img ", seconds * 1000);
        // A zero-size area shows 0 rather than dividing by zero.
        std::snprintf(lines[2], sizeof lines[2], "%.1f ns/px ", pixels > 0 ? seconds * 1e9 / pixels : 0.0);
    } else {
        // %+06.2f always prints a sign and pads with zeros to six characters, so 5.5 prints as
        // +05.50.
        std::snprintf(lines[0], sizeof lines[0], "Cap : %+06.2f \xB0", m_heading);
        std::snprintf(lines[1], sizeof lines[1], "Roulis : %+06.2f \xB0", m_roll);
        std::snprintf(lines[2], sizeof lines[2], "Tangage : %+06.2f \xB0", m_pitch);
    }
    for (int i = 0; i < 3; ++i)
        TextOut(dc, 10, 10 + 15 * i, lines[i], static_cast<int>(std::strlen(lines[i])));
}
