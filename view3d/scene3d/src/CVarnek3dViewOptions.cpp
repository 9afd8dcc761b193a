// The view's options, scene options in the profile, attitude, mouse and
// wheel gestures, notifications and the snapshot to the clipboard.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CSceneItem.h"
#include "helm/scene3d/CVarnek3dView.h"

#ifndef GL_BGR
// Headers without GL_BGR get the enum value glReadPixels needs for the snapshot's byte order.
#define GL_BGR 0x80E0
#endif

void CVarnek3dView::Redraw()
{
    // With no window yet, nothing is invalidated. Otherwise the whole client area is invalidated
    // without erasing the background.
    if (m_hWnd)
        InvalidateRect(nullptr, FALSE);
}

// Options.

bool CVarnek3dView::LightSet(bool on)
{
    m_light = on;
    // Turning the light off also turns the spot off, and SpotSet turning the spot on also turns
    // the light on, so a spot never runs without light.
    if (!on)
        m_spot = false;
    // Clearing these flags makes the next paint record the axis, mesh and script lists again under
    // the new setting.
    m_axisBuilt = m_modelBuilt = m_scriptsBuilt = false;
    Redraw();
    return m_light;
}

bool CVarnek3dView::TransparencySet(bool on)
{
    m_transparency = on;
    m_axisBuilt = m_modelBuilt = m_scriptsBuilt = false;
    Redraw();
    return m_transparency;
}

bool CVarnek3dView::HideBackSet(bool on)
{
    m_hideBack = on;
    m_axisBuilt = m_modelBuilt = m_scriptsBuilt = false;
    Redraw();
    return m_hideBack;
}

bool CVarnek3dView::ShadeSet(bool on)
{
    m_shade = on;
    m_axisBuilt = m_modelBuilt = m_scriptsBuilt = false;
    Redraw();
    return m_shade;
}

bool CVarnek3dView::SpotSet(bool on)
{
    m_spot = on;
    if (on)
        m_light = true;
    m_lightBuilt = false;
    Redraw();
    return m_spot;
}

bool CVarnek3dView::GridSet(bool show, float unit)
{
    m_grid = show;
    // The grid is rebuilt only when its unit changes; showing or hiding it needs only a redraw.
    if (unit != m_gridUnit) {
        m_gridUnit = unit;
        m_gridBuilt = false;
    }
    Redraw();
    return m_grid;
}

static bool set_polygon_mode(int& mode, int wanted, bool& modelBuilt)
{
    // The mesh is invalidated only on a real change, and after the assignment the result is always
    // true.
    if (mode != wanted) {
        mode = wanted;
        modelBuilt = false;
    }
    return mode == wanted;
}

bool CVarnek3dView::FillSet()
{
    const bool now = set_polygon_mode(m_polygonMode, 0, m_modelBuilt);
    Redraw();
    return now;
}

bool CVarnek3dView::LineSet()
{
    const bool now = set_polygon_mode(m_polygonMode, 1, m_modelBuilt);
    Redraw();
    return now;
}

bool CVarnek3dView::PointSet()
{
    const bool now = set_polygon_mode(m_polygonMode, 2, m_modelBuilt);
    Redraw();
    return now;
}

void CVarnek3dView::PointSizeSet(int size)
{
    if (size != m_pointSize) {
        m_pointSize = size;
        m_modelBuilt = false;
    }
    Redraw();
}

void CVarnek3dView::UnitFactorSet(float factor)
{
    m_unitFactor = factor;
    // Resize is rerun with the current client size, and only while the GL context can be made
    // current.
    if (m_hWnd && MakeCurrent()) {
        CRect r;
        GetClientRect(&r);
        Resize(r.Width(), r.Height());
        ReleaseCurrent();
    }
    m_gridBuilt = m_lightBuilt = false;
    Redraw();
}

void CVarnek3dView::FieldSet(int degrees)
{
    // A negative field of view is ignored.
    if (degrees < 0)
        return;
    m_field = degrees;
    if (m_hWnd && MakeCurrent()) {
        CRect r;
        GetClientRect(&r);
        Resize(r.Width(), r.Height());
        ReleaseCurrent();
    }
    Redraw();
}

float CVarnek3dView::DepthZoomSet(float zoom)
{
    // The grid height is rescaled by the ratio of new to old zoom: a height of 6 at zoom 2 becomes
    // 9 at zoom 3. A zoom of 0 would be a division by zero, so the grid then keeps its height.
    if (m_depthZoom != 0)
        m_gridTra.y = m_gridTra.y / m_depthZoom * zoom;
    m_depthZoom = zoom;
    SceneChange(true, true, false, false);
    m_gridBuilt = m_modelBuilt = m_scriptsBuilt = m_lightBuilt = false;
    NotifyAttitude();
    Redraw();
    return m_depthZoom;
}

void CVarnek3dView::AttitudeLock(bool lock)
{
    m_locked = lock;
    // Every button flag is cleared, so a drag in progress ends and later moves do nothing until a
    // button is pressed again.
    std::fill(std::begin(m_buttons), std::end(m_buttons), false);
}

void CVarnek3dView::ReCenter()
{
    SceneChange(false, true, false, true);
    NotifyAttitude();
    Redraw();
}

// Scene options.

void CVarnek3dView::SetSceneOption(CString name, unsigned char mode, tag_S_LabelAxe* labels, bool noProfile)
{
    m_sceneName = name;
    m_sceneMode = mode;
    CWinApp* app = AfxGetApp();
    if (!noProfile && !name.IsEmpty() && app) {
        const CString section = "3DView-" + name;
        // Each key's default is the current value, so a missing entry leaves that setting
        // unchanged. Any nonzero stored number reads as true.
        const auto flag = [&](const char* key, bool present) { return app->GetProfileInt(section, key, present) != 0; };
        m_light = flag("Light", m_light);
        m_transparency = flag("Transparency", m_transparency);
        m_hideBack = flag("HideBack", m_hideBack);
        m_spot = flag("Spot", m_spot);
        m_grid = flag("Grid", m_grid);
        m_shade = flag("Shade", m_shade);
        m_auxColorDefault = flag("AuxColor", m_auxColorDefault);
        m_texColorDefault = flag("TexColor", m_texColorDefault);
        m_polygonMode = static_cast<int>(app->GetProfileInt(section, "PolygoneMode", m_polygonMode));
        m_pointSize = static_cast<int>(app->GetProfileInt(section, "PointSize", m_pointSize));
        m_field = static_cast<int>(app->GetProfileInt(section, "Field", m_field));
        ResetFont();
        m_textBuilt = false;
    }
    if (labels) {
        // Exactly 4 bytes of labels are copied.
        std::memcpy(m_labels.label, labels->label, 4);
        m_axisBuilt = false;
    }
    m_lightBuilt = false;
    Redraw();
}

// Attitude.

void CVarnek3dView::ClampRotations()
{
    // Each angle goes back through Set, so the rules Set applies also hold for angles written
    // directly.
    for (Rotation& r : m_modelRot)
        r.Set(r.angle);
    for (Rotation& r : m_lightRot)
        r.Set(r.angle);
}

void CVarnek3dView::AttitudeGet(tag_S_Attitude* a) const
{
    if (!a)
        return;
    // Which parts are reported as valid depends on options 5 to 8; the values are filled in either
    // way.
    const bool any = CheckOption(5) || CheckOption(8);
    a->modelRotValid = any || CheckOption(6);
    a->modelTraValid = any || CheckOption(6);
    a->lightRotValid = any || CheckOption(6) || CheckOption(7);
    a->gridTraValid = any;
    a->eyeDepthValid = any || CheckOption(6);
    a->depthZoomValid = any;
    a->modelRotX = m_modelRot.size() > 0 ? m_modelRot[0].angle : 0;
    a->modelRotY = m_modelRot.size() > 1 ? m_modelRot[1].angle : 0;
    a->modelTraX = m_modelTra.x;
    a->modelTraZ = m_modelTra.z;
    a->eyeTraY = m_eyeTra.y;
    // The reported light x angle is offset by 180, and AttitudeSet subtracts 180 again, so an
    // angle of 30 travels as 210 and comes back as 30.
    a->lightRotX = (m_lightRot.size() > 0 ? m_lightRot[0].angle : 0) + 180;
    a->lightRotY = m_lightRot.size() > 1 ? m_lightRot[1].angle : 0;
    a->gridTraY = m_gridTra.y;
    a->eyeTraZ = m_eyeTra.z;
    a->depthZoom = m_depthZoom;
}

void CVarnek3dView::AttitudeSet(tag_S_Attitude* a)
{
    // Both setters index two rotations, so shorter vectors make the call do nothing.
    if (!a || m_modelRot.size() < 2 || m_lightRot.size() < 2)
        return;
    if (a->modelRotValid) {
        m_modelRot[0].Set(a->modelRotX);
        m_modelRot[1].Set(a->modelRotY);
        m_textBuilt = false;
    }
    // When option 16 is set, the model and eye translations cannot be changed from outside.
    if (!CheckOption(16)) {
        if (a->modelTraValid) {
            m_modelTra.x = a->modelTraX;
            m_modelTra.z = a->modelTraZ;
            m_eyeTra.y = a->eyeTraY;
        }
        if (a->eyeDepthValid)
            m_eyeTra.z = a->eyeTraZ;
    }
    if (a->lightRotValid) {
        // Light lists are invalidated only when an angle actually changes, so an unchanged
        // attitude does not rebuild the light.
        if (a->lightRotX - 180 != m_lightRot[0].angle) {
            m_lightRot[0].Set(a->lightRotX - 180);
            m_lightBuilt = m_axisBuilt = false;
        }
        if (a->lightRotY != m_lightRot[1].angle) {
            m_lightRot[1].Set(a->lightRotY);
            m_lightBuilt = m_axisBuilt = false;
        }
    }
    if (a->gridTraValid && a->gridTraY != m_gridTra.y) {
        m_gridTra.y = a->gridTraY;
        m_gridBuilt = false;
    }
    // The zoom path returns early because DepthZoomSet already invalidates the scripts, redraws
    // and posts the attitude.
    if (CheckOption(17) && a->depthZoomValid && a->depthZoom != m_depthZoom) {
        DepthZoomSet(a->depthZoom);
        return;
    }
    m_scriptsBuilt = false;
    Redraw();
}

static CString attitude_section(const CString& scene, const CString* name)
{
    CString section = "3DView-" + scene;
    // For example, scene A with name B gives section 3DView-A-B. A null or empty name gives
    // 3DView-A, which is also the section SetSceneOption reads.
    if (name && !name->IsEmpty())
        section += "-" + *name;
    return section;
}

// The keys of the attitude and where each value lives.
struct AttitudeKey {
    const char* key;
    float* value;
};

void CVarnek3dView::BackupAttitude(CString* name)
{
    CWinApp* app = AfxGetApp();
    if (!app || m_modelRot.size() < 2 || m_lightRot.size() < 2)
        return;
    const CString section = attitude_section(m_sceneName, name);
    // The key LightRotX holds m_lightRot[1] and LightRotY holds m_lightRot[0]. RestoreAttitude
    // uses the same pairing and no 180 offset, so values round-trip.
    const AttitudeKey keys[] = {
        {"ModelRotX", &m_modelRot[0].angle}, {"ModelRotY", &m_modelRot[1].angle},
        {"LightRotX", &m_lightRot[1].angle}, {"LightRotY", &m_lightRot[0].angle},
        {"ModelTraX", &m_modelTra.x},        {"ModelTraZ", &m_modelTra.z},
        {"EyeTraY", &m_eyeTra.y},            {"EyeTraZ", &m_eyeTra.z},
        {"GridTraY", &m_gridTra.y},          {"DepthZoom", &m_depthZoom},
    };
    for (const AttitudeKey& k : keys) {
        CString text;
        // Each value is written as text with %f, which keeps six decimals.
        text.Format("%f", *k.value);
        app->WriteProfileString(section, k.key, text);
    }
}

// A value that does not read as a number leaves the present one.
void CVarnek3dView::RestoreAttitude(CString* name)
{
    CWinApp* app = AfxGetApp();
    if (!app || m_modelRot.size() < 2 || m_lightRot.size() < 2)
        return;
    const CString section = attitude_section(m_sceneName, name);
    const auto read = [&](const char* key, float present) {
        CString text;
        text.Format("%f", present);
        // The default is the current value as text, so a missing key reads back unchanged.
        const CString stored = app->GetProfileString(section, key, text);
        float value = present;
        return std::sscanf(stored, "%f", &value) == 1 && std::isfinite(value) ? value : present;
    };
    m_modelRot[0].Set(read("ModelRotX", m_modelRot[0].angle));
    m_modelRot[1].Set(read("ModelRotY", m_modelRot[1].angle));
    m_lightRot[1].Set(read("LightRotX", m_lightRot[1].angle));
    m_lightRot[0].Set(read("LightRotY", m_lightRot[0].angle));
    // Every value is read before DepthZoomSet runs. The stored translations and grid height are
    // assigned after it, so they override whatever DepthZoomSet's SceneChange and grid rescaling
    // set.
    const float zoom = read("DepthZoom", m_depthZoom);
    const float modelX = read("ModelTraX", m_modelTra.x), modelZ = read("ModelTraZ", m_modelTra.z);
    const float eyeY = read("EyeTraY", m_eyeTra.y), eyeZ = read("EyeTraZ", m_eyeTra.z);
    const float gridY = read("GridTraY", m_gridTra.y);
    DepthZoomSet(zoom);
    m_modelTra.x = modelX;
    m_modelTra.z = modelZ;
    m_eyeTra.y = eyeY;
    m_eyeTra.z = eyeZ;
    m_gridTra.y = gridY;
    m_axisBuilt = m_lightBuilt = m_gridBuilt = m_textBuilt = false;
    Redraw();
    NotifyAttitude();
}

// Notifications.

void CVarnek3dView::Notify(FeedBack which)
{
    // Left-drag moves are never posted. Other events are posted only to a registered window, with
    // the event's id as WPARAM and 0 as LPARAM.
    if (m_feedbackWindow[which] && which != fbLeftDownMove)
        ::PostMessage(m_feedbackWindow[which], WM_COMMAND, static_cast<WPARAM>(m_feedbackId[which]), 0);
}

// The receiver owns the record; one that cannot be posted is freed here.
void CVarnek3dView::NotifyAttitude()
{
    if (!m_feedbackWindow[fbAttitude])
        return;
    // The record travels as the message's LPARAM, so it has to be on the heap and outlive this
    // call.
    auto* attitude = new tag_S_Attitude;
    AttitudeGet(attitude);
    if (!::PostMessage(m_feedbackWindow[fbAttitude], WM_COMMAND, static_cast<WPARAM>(m_feedbackId[fbAttitude]),
                       reinterpret_cast<LPARAM>(attitude)))
        delete attitude;
}

// Each registration stores the window and id for one event. A null window also resets the id to 0,
// which turns that event off.
#define HELM_FEEDBACK(name, which)                       \
    void CVarnek3dView::name(HWND window, int id)        \
    {                                                    \
        m_feedbackWindow[which] = window;                \
        m_feedbackId[which] = window ? id : 0;           \
    }
HELM_FEEDBACK(FeedBackAttitude, fbAttitude)
HELM_FEEDBACK(FeedBackStartPaint, fbStartPaint)
HELM_FEEDBACK(FeedBackEndPaint, fbEndPaint)
HELM_FEEDBACK(FeedBackStartMoving, fbStartMoving)
HELM_FEEDBACK(FeedBackEndMoving, fbEndMoving)
HELM_FEEDBACK(FeedBackLeftDown, fbLeftDown)
HELM_FEEDBACK(FeedBackLeftDownMove, fbLeftDownMove)
HELM_FEEDBACK(FeedBackLeftUp, fbLeftUp)
HELM_FEEDBACK(FeedBackRightDown, fbRightDown)
#undef HELM_FEEDBACK

void CVarnek3dView::ClearFeedBack()
{
    std::fill(std::begin(m_feedbackWindow), std::end(m_feedbackWindow), nullptr);
    std::fill(std::begin(m_feedbackId), std::end(m_feedbackId), 0);
}

// Mouse.

bool CVarnek3dView::AnyButton() const { return std::any_of(std::begin(m_buttons), std::end(m_buttons), [](bool b) { return b; }); }

void CVarnek3dView::PressButton(bool left, UINT flags, CPoint point)
{
    Notify(left ? fbLeftDown : fbRightDown);
    if (m_locked)
        return;
    const int plain = left ? btLeft : btRight;
    // Ctrl takes precedence over Shift. The index arithmetic relies on the Ctrl and Shift variants
    // of a button lying 2 and 4 after its plain entry.
    const int which = (flags & MK_CONTROL) ? plain + 2 : (flags & MK_SHIFT) ? plain + 4 : plain;
    m_buttons[which] = true;
    CRect client;
    GetClientRect(&client);
    // ClipCursor takes screen coordinates, so the client rectangle is converted before the cursor
    // is confined to the view.
    ClientToScreen(&client);
    ClipCursor(&client);
    (left ? m_leftPress : m_rightPress) = point;
    m_lastPoint = point;
    Notify(fbStartMoving);
}

void CVarnek3dView::ReleaseButton(bool left)
{
    const int plain = left ? btLeft : btRight;
    // A release is handled only when some variant of that button was down, which keeps the
    // repeated releases from OnMouseMove harmless.
    const bool was_down = m_buttons[plain] || m_buttons[plain + 2] || m_buttons[plain + 4];
    if (!was_down)
        return;
    if (left)
        Notify(fbLeftUp);
    m_buttons[plain] = m_buttons[plain + 2] = m_buttons[plain + 4] = false;
    // The cursor is freed only when the plain entry of the other button is not held.
    if (!m_buttons[left ? btRight : btLeft])
        ClipCursor(nullptr);
    Redraw();
    // If another button is still held, a new moving phase is announced; otherwise both moving
    // flags are cleared.
    if (AnyButton()) {
        Notify(fbStartMoving);
    } else {
        m_movingLight = m_movingModel = false;
        Notify(fbEndMoving);
    }
}

void CVarnek3dView::OnLButtonDown(UINT flags, CPoint point) { PressButton(true, flags, point); }
void CVarnek3dView::OnRButtonDown(UINT flags, CPoint point) { PressButton(false, flags, point); }
void CVarnek3dView::OnLButtonUp(UINT, CPoint) { ReleaseButton(true); }
void CVarnek3dView::OnRButtonUp(UINT, CPoint) { ReleaseButton(false); }

// The spot's cut-off: lowered, it stays within 1 to 90 degrees; raised
// past 90, the spot has no cut-off (180).
void CVarnek3dView::SpotStep(float step)
{
    // Worked cut-offs: 85 raised by 10 becomes 180; 180 lowered by 5 becomes 90; 5 lowered by 10
    // becomes 1. The spot's three other components are kept.
    float cutoff = m_spotDir.GetA() + step;
    if (step < 0)
        cutoff = std::clamp(cutoff, 1.0f, 90.0f);
    else if (cutoff > 90)
        cutoff = 180;
    m_spotDir.Set(m_spotDir.GetR(), m_spotDir.GetG(), m_spotDir.GetB(), cutoff);
    m_lightBuilt = false;
}

void CVarnek3dView::OnMouseMove(UINT flags, CPoint point)
{
    // A release the view never saw (a host took it first, as the compass
    // rose takes the right button's for its menu) ends that button's
    // gesture once the mouse moves without it.
    if (!(flags & MK_LBUTTON))
        ReleaseButton(true);
    // Once the mouse moves without a button, that button's gesture ends, even if its release never
    // reached the view.
    if (!(flags & MK_RBUTTON))
        ReleaseButton(false);
    m_currentPoint = point;
    if (m_locked || !AnyButton() || m_modelRot.size() < 2 || m_lightRot.size() < 2)
        return;
    const float dx = static_cast<float>(point.x - m_lastPoint.x);
    const float dy = static_cast<float>(point.y - m_lastPoint.y);
    m_lastPoint = point;
    const bool f5 = CheckOption(5), f6 = CheckOption(6), f7 = CheckOption(7), f8 = CheckOption(8);
    // The branches are tried in order and only the first match acts, so two-button chords are
    // checked before single buttons.
    const bool model_modes = f5 || f8 || f6;
    const float g = ComputeGuiFactor();
    // The model's y angle in radians, used to turn a right-drag pan into the rotated ground plane.
    const float h = m_modelRot[1].angle / 57.29577951308232f;
    const bool* b = m_buttons;
    bool changed = true;
    if (b[btLeft] && b[btRight] && model_modes) {
        // The dolly speed grows with distance, but never drops below that of distance 100: with z
        // at -300, a 15-pixel drag adds 30.
        m_eyeTra.z += dy * std::max(std::fabs(m_eyeTra.z), 100.0f) / 150;
        m_movingModel = true;
    } else if (b[btLeftCtrl] && b[btRightCtrl] && (f5 || f8)) {
        m_eyeTra.y -= g * dy / 1500;
        m_movingModel = true;
    } else if (b[btLeftShift] && b[btRightShift] && (f5 || f8)) {
        // Pixels accumulate in the carry, and every 20 whole pixels move the grid by one zoom
        // unit. From a carry of 0, dy -45 gives 2 steps and leaves 5.
        m_gridCarry -= static_cast<int>(dy);
        const int steps = m_gridCarry / 20;
        m_gridCarry -= steps * 20;
        m_gridTra.y += steps * m_depthZoom;
        m_gridBuilt = false;
    } else if (b[btLeft] && model_modes) {
        // With option 6 the drag rotates one degree per pixel; otherwise it is 10 pixels per
        // degree vertically and 5 horizontally.
        const float r1 = f6 ? 1 : 10, r2 = f6 ? 1 : 5;
        m_modelRot[0].Set(m_modelRot[0].angle + dy / r1);
        m_modelRot[1].Set(m_modelRot[1].angle + dx / r2);
        m_textBuilt = false;
        m_movingModel = true;
        // The light turns opposite to the model's yaw by the same amount, which keeps the lighting
        // in place relative to the viewer.
        if (m_light || f6) {
            m_lightRot[0].Set(m_lightRot[0].angle - dx / r2);
            m_lightBuilt = m_axisBuilt = false;
            m_movingLight = true;
        }
    } else if (((b[btLeftCtrl] && f5) || (b[btLeft] && f7)) && m_light) {
        const float r1 = f7 ? 1 : 10, r2 = f7 ? 1 : 5;
        m_lightRot[1].Set(m_lightRot[1].angle - dy / r1);
        m_lightRot[0].Set(m_lightRot[0].angle + dx / r2);
        m_lightBuilt = m_axisBuilt = false;
        m_movingLight = true;
    } else if (b[btLeftShift] && f5) {
        m_modelRot[0].Set(m_modelRot[0].angle + dy * 0.1f);
        m_modelRot[1].Set(m_modelRot[1].angle + dx * 0.2f);
        m_scriptsBuilt = false;
        m_movingModel = true;
    } else if (b[btRight] && model_modes) {
        // The pan is rotated by the model's y angle and scaled by the GUI factor, so the model
        // moves in the dragged direction whatever its heading.
        m_modelTra.x += g * 0.0005f * (std::cos(h) * dx + std::sin(h) * (-dy));
        m_modelTra.z += g * 0.0005f * (std::sin(h) * dx - std::cos(h) * (-dy));
        m_movingModel = true;
    } else if (((b[btRightCtrl] && f5) || (b[btRight] && f7)) && m_light && m_spot) {
        // Dragging up widens the cut-off, because SpotStep receives -dy / 10.
        SpotStep(-dy * 0.1f);
        m_movingLight = true;
    } else if (b[btRightShift] && f5) {
        m_axisPos.x += dx * 0.025f;
        m_axisPos.y -= dy * 0.025f;
    } else {
        changed = false;
    }
    if (changed) {
        Redraw();
        NotifyAttitude();
    }
}

BOOL CVarnek3dView::OnMouseWheel(UINT flags, short delta, CPoint)
{
    // One wheel notch of 120 gives 2 steps, and a partial delta below 60 gives none.
    const int steps = delta / 60;
    if (!m_locked) {
        // A held modifier or mouse button makes the wheel change the spot's cut-off; a bare wheel
        // moves the eye along z.
        if (flags & (MK_CONTROL | MK_SHIFT | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
            if ((CheckOption(5) || CheckOption(7)) && m_light && m_spot)
                SpotStep(static_cast<float>(steps));
        } else if (CheckOption(5) || CheckOption(8) || CheckOption(6)) {
            m_eyeTra.z -= steps;
        }
        Redraw();
    }
    // The attitude is posted on every wheel event, even while the view is locked.
    NotifyAttitude();
    return TRUE;
}

// The snapshot: the frame buffer as a bottom-up 24-bit DIB, its width cut
// to a multiple of 4 pixels.
bool CVarnek3dView::SnapScene()
{
    if (!MakeCurrent())
        return false;
    CRect r;
    GetClientRect(&r);
    // The width is cut down to a multiple of 4 (1023 becomes 1020), so each 24-bit row is 3*width
    // bytes, a multiple of 4. That matches DIB row padding and the pack alignment with no gaps.
    const int width = r.Width() / 4 * 4, height = r.Height();
    if (width <= 0 || height <= 0) {
        ReleaseCurrent();
        return false;
    }
    const SIZE_T image = static_cast<SIZE_T>(width) * height * 3;
    // The block holds the 40-byte BITMAPINFOHEADER followed directly by the pixels, as CF_DIB
    // expects.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + image);
    if (!block) {
        ReleaseCurrent();
        return false;
    }
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    // A positive height marks the DIB as bottom-up, which matches glReadPixels starting from the
    // bottom row.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(image);
    std::memcpy(bytes, &header, sizeof header);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGR order matches the blue-green-red byte order of a 24-bit DIB.
    glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, bytes + 40);
    GlobalUnlock(block);
    ReleaseCurrent();
    // The clipboard takes the block only when it could be opened and
    // accepted it; otherwise it is freed here and the snapshot failed.
    bool placed = false;
    if (OpenClipboard(m_hWnd)) {
        placed = EmptyClipboard() && SetClipboardData(CF_DIB, block);
        CloseClipboard();
    }
    if (!placed)
        GlobalFree(block);
    return placed;
}
