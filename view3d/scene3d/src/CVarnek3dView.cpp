// The view's window, rendering context, initial state, projection, fonts,
// welcome scene, refit and render pass.

#include "helm/scene3d/CVarnek3dView.h"

#include <algorithm>
#include <cmath>

#include "CSceneItem.h"

namespace {

// Degrees in one radian; dividing a degree count by it gives radians, as each step of the guide
// circle does.
constexpr float degrees_per_radian = 57.29577951308232f;

// Which features each scene mode has (see CheckOption).
constexpr unsigned mode_features[5] = {
    (1u << 5) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12) | (1u << 13) | (1u << 14) | (1u << 17),
    (1u << 5) | (1u << 11) | (1u << 12) | (1u << 13) | (1u << 14) | (1u << 17),
    (1u << 6) | (1u << 9) | (1u << 15),
    (1u << 7) | (1u << 10) | (1u << 11) | (1u << 13) | (1u << 16),
    (1u << 8) | (1u << 12) | (1u << 13) | (1u << 14) | (1u << 17),
};

// Only the position is set; the vertex's colour, texture and stale flags keep their values.
void set_vertex(tag_S_Vertex& v, float x, float y, float z)
{
    v.x = x;
    v.y = y;
    v.z = z;
}

}  // namespace

BEGIN_MESSAGE_MAP(CVarnek3dView, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CVarnek3dView::CVarnek3dView() : m_scene(std::make_unique<CSceneList>())
{
    // Index 0 is the font SetupFont uses for the first font, index 1 the other; TTFontSet may
    // replace either.
    m_fontName[0] = "Arial";
    m_fontName[1] = "Webdings";
}

CVarnek3dView::~CVarnek3dView()
{
    // The display settings are written to the application profile, in a section named after the
    // scene, only when the view has a scene name.
    if (!m_sceneName.IsEmpty())
        if (CWinApp* app = AfxGetApp()) {
            const CString section = "3DView-" + m_sceneName;
            app->WriteProfileInt(section, "Light", m_light);
            app->WriteProfileInt(section, "Transparency", m_transparency);
            app->WriteProfileInt(section, "HideBack", m_hideBack);
            app->WriteProfileInt(section, "Spot", m_spot);
            app->WriteProfileInt(section, "Grid", m_grid);
            app->WriteProfileInt(section, "Shade", m_shade);
            app->WriteProfileInt(section, "AuxColor", m_auxColorDefault);
            app->WriteProfileInt(section, "TexColor", m_texColorDefault);
            app->WriteProfileInt(section, "PolygoneMode", m_polygonMode);
            app->WriteProfileInt(section, "PointSize", m_pointSize);
            app->WriteProfileInt(section, "Field", m_field);
        }
    // The window is destroyed before the scene is freed, so OnDestroy releases the context while
    // the items still exist.
    if (m_hWnd)
        DestroyWindow();
    m_scene.reset();
    delete m_welcome;
}

void CVarnek3dView::DerivedSceneItemAtt(long) {}

// The model's tilt about x is held within plus or minus 90 degrees.
void CVarnek3dView::DerivedSceneLimitRotX(bool* limited, float* min, float* max)
{
    *limited = true;
    *min = -90.0f;
    *max = 90.0f;
}

// The turn about the vertical axis is unlimited, so Rotation::Set never reads these bounds.
void CVarnek3dView::DerivedSceneLimitRotY(bool* limited, float* min, float* max)
{
    *limited = false;
    *min = 0;
    *max = 0;
}

// Called after each frame with the window's device context, so a derived view can paint over the
// image with GDI.
void CVarnek3dView::DerivedRasterPaint(HDC) {}

BOOL CVarnek3dView::PreCreateWindow(CREATESTRUCT& cs)
{
    // An OpenGL window must not draw over its child or sibling windows, hence the clipping styles.
    cs.style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

bool CVarnek3dView::CheckOption(unsigned char feature) const
{
    // Each mode has a mask of features, and feature n is on when bit n is set. Example: mode 2 has
    // features 6, 9 and 15, so CheckOption(9) is true and CheckOption(14) false. A mode of 5 or
    // more, or a feature of 32 or more, has none.
    return m_sceneMode < 5 && feature < 32 && (mode_features[m_sceneMode] & (1u << feature));
}

// Window and context.

int CVarnek3dView::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The context is made only once the window exists, because it needs the window's device
    // context.
    CreateContext();
    return 0;
}

void CVarnek3dView::OnDestroy()
{
    // If a mouse button is still down, any cursor confinement is lifted before the window goes
    // away.
    if (AnyButton())
        ClipCursor(nullptr);
    CWnd::OnDestroy();
    // The GL context and device context are released after the base handler has run.
    DestroyContext();
}

std::vector<PALETTEENTRY> CVarnek3dView::PaletteEntries(const PIXELFORMATDESCRIPTOR& f)
{
    std::vector<PALETTEENTRY> entries;
    // For a palette-based format, each colour index gets an entry whose channels come from that
    // channel's bits in the index, scaled to 0..255.
    if (f.cColorBits > 8)
        return entries;  // a true-colour format never asks for one
    const int count = 1 << f.cColorBits;
    const auto level = [](int i, int shift, int bits) {
        const int mask = (1 << bits) - 1;
        // Example: red in 3 bits at shift 0 turns index 5 into 5 times 255 over 7, which is 182. A
        // channel with no bits gives 0 and avoids dividing by zero.
        return static_cast<BYTE>(mask ? ((i >> shift) & mask) * 255 / mask : 0);
    };
    for (int i = 0; i < count; ++i)
        entries.push_back({level(i, f.cRedShift, f.cRedBits), level(i, f.cGreenShift, f.cGreenBits),
                           level(i, f.cBlueShift, f.cBlueBits), 0});
    return entries;
}

void CVarnek3dView::CreateContext()
{
    // The device context is kept until DestroyContext releases it.
    m_hDC = ::GetDC(m_hWnd);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = 40;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 32;
    // The closest matching format is used, which may differ from the request; on failure there is
    // no context, and OnDraw paints the window black.
    const int format = ChoosePixelFormat(m_hDC, &pfd);
    if (!format || !SetPixelFormat(m_hDC, format, &pfd))
        return;
    m_hRC = wglCreateContext(m_hDC);
    if (!m_hRC)
        return;
    // Init and SetupLight need the context current; it is released right after, as OnSize and
    // OnDraw also do around their GL calls.
    if (MakeCurrent()) {
        Init();
        SetupLight();
        ReleaseCurrent();
    }
    PIXELFORMATDESCRIPTOR chosen{};
    DescribePixelFormat(m_hDC, format, sizeof chosen, &chosen);
    // The palette is decided by the format actually chosen, not by the request.
    if (chosen.dwFlags & PFD_NEED_PALETTE) {
        const std::vector<PALETTEENTRY> entries = PaletteEntries(chosen);
        std::vector<BYTE> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
        // 0x300 is the LOGPALETTE version Windows palettes use.
        logical->palVersion = 0x300;
        logical->palNumEntries = static_cast<WORD>(entries.size());
        std::copy(entries.begin(), entries.end(), logical->palPalEntry);
        m_palette = std::make_unique<CPalette>();
        if (m_palette->CreatePalette(logical)) {
            SelectPalette(m_hDC, *m_palette, FALSE);
            RealizePalette(m_hDC);
        }
    }
}

void CVarnek3dView::DestroyContext()
{
    if (m_hRC) {
        // A context current on this thread is released before it is deleted.
        if (wglGetCurrentContext() == m_hRC)
            wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(m_hRC);
        m_hRC = nullptr;
    }
    if (m_hDC) {
        ::ReleaseDC(m_hWnd, m_hDC);
        m_hDC = nullptr;
    }
}

bool CVarnek3dView::MakeCurrent() { return m_hRC && wglMakeCurrent(m_hDC, m_hRC); }

void CVarnek3dView::ReleaseCurrent() { wglMakeCurrent(nullptr, nullptr); }

void CVarnek3dView::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The viewport and projection follow the new size; without a context nothing changes.
    if (MakeCurrent()) {
        Resize(cx, cy);
        ReleaseCurrent();
    }
}

// Reporting the background as erased skips the erase, since each frame clears or fills the whole
// view itself.
BOOL CVarnek3dView::OnEraseBkgnd(CDC*) { return TRUE; }

void CVarnek3dView::OnPaint()
{
    // The paint DC only validates the update region; drawing goes through m_hDC.
    CPaintDC dc(this);
    OnDraw(&dc);
}

BOOL CVarnek3dView::OnQueryNewPalette()
{
    // Without its own palette, the view leaves the decision to the base handler.
    if (!m_palette)
        return CWnd::OnQueryNewPalette();
    SelectPalette(m_hDC, *m_palette, FALSE);
    const UINT changed = RealizePalette(m_hDC);
    Invalidate(FALSE);
    // The return value says whether any palette entries were remapped.
    return changed != 0;
}

void CVarnek3dView::OnPaletteChanged(CWnd* focusWindow)
{
    // A change the view caused itself is ignored, since realizing again would start the cycle
    // over.
    if (!m_palette || focusWindow == this) {
        CWnd::OnPaletteChanged(focusWindow);
        return;
    }
    SelectPalette(m_hDC, *m_palette, FALSE);
    RealizePalette(m_hDC);
    Invalidate(FALSE);
}

void CVarnek3dView::OnLButtonDblClk(UINT flags, CPoint point) { CWnd::OnLButtonDblClk(flags, point); }

// The initial state.

void CVarnek3dView::Rotation::Set(float degrees)
{
    // Only a limited rotation is clamped: with limits of -90 and 90, 20 stays 20 and 120 becomes
    // 90.
    angle = limited ? std::clamp(degrees, min, max) : degrees;
}

void CVarnek3dView::Init()
{
    // The model turns about x, then about y, in the order ApplyRotations uses; it starts tilted 20
    // degrees, clamped by whatever limits the derived view reports.
    Rotation x, y;
    x.ax = 1;
    DerivedSceneLimitRotX(&x.limited, &x.min, &x.max);
    x.Set(20);
    y.ay = 1;
    DerivedSceneLimitRotY(&y.limited, &y.min, &y.max);
    y.Set(0);
    m_modelRot = {x, y};

    // The light starts 45 degrees up and 225 degrees round, its tilt held within -90..90.
    Rotation lx, ly;
    lx.ax = 1;
    lx.limited = true;
    lx.min = -90;
    lx.max = 90;
    lx.Set(45);
    ly.ay = 1;
    ly.Set(225);
    m_lightRot = {lx, ly};

    // This colour record holds the spot direction in r, g and b and its cutoff angle, 45 degrees,
    // in a; DrawLight reads it that way.
    m_spotDir.Set(0, 0, 1, 45);
    m_lightAmbient.Set(0.1f, 0.1f, 0.1f, 1);
    m_lightDiffuse.Set(0.5f, 0.5f, 0.5f, 1);
    m_lightSpecular.Set(1, 1, 1, 1);
    m_matAmbient.Set(0.1f, 0.1f, 0.1f, 1);
    m_matDiffuse.Set(0.5f, 0.5f, 0.5f, 1);
    m_matSpecular.Set(0.2f, 0.2f, 0.2f, 1);
    m_shininess = 100;
    m_red.Set(1, 0, 0, 1);
    m_blue.Set(0, 0, 1, 1);
    m_green.Set(0, 1, 0, 1);
    m_grey.Set(0.5f, 0.5f, 0.5f, 1);
    m_cyan.Set(0, 1, 1, 1);

    // Every display list is marked unbuilt, so the first frame compiles them.
    m_axisBuilt = m_gridBuilt = m_modelBuilt = m_scriptsBuilt = m_textBuilt = m_lightBuilt = false;
    ClearScene();
}

void CVarnek3dView::SetupLight()
{
    glClearColor(0, 0, 0, 1);
    glLightfv(GL_LIGHT0, GL_AMBIENT, m_lightAmbient.Values());
    glLightfv(GL_LIGHT0, GL_DIFFUSE, m_lightDiffuse.Values());
    glLightfv(GL_LIGHT0, GL_SPECULAR, m_lightSpecular.Values());
    // Material colours apply to both faces, matching the two-sided lighting RenderScene turns on.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m_matAmbient.Values());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m_matDiffuse.Values());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m_matSpecular.Values());
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m_shininess);
}

// A window with no height (minimised, collapsed) keeps the projection it
// had: its aspect has no value.
void CVarnek3dView::Resize(int width, int height)
{
    glViewport(0, 0, width, height);
    // The viewport follows even a zero-height window; only the projection is left alone.
    if (height <= 0)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Example: 800 by 600 gives an aspect of 1.333; the far plane is 10000 times m_unitFactor.
    const double aspect = width > 0 ? double(width) / height : 0.0;
    gluPerspective(m_field, aspect, 0.1, m_unitFactor * 10000.0);
    glMatrixMode(GL_MODELVIEW);
}

// One frame.

void CVarnek3dView::OnDraw(CDC*)
{
    // Timing of the frame starts before listeners are told that painting has begun.
    m_chrono.Start();
    Notify(fbStartPaint);
    if (MakeCurrent()) {
        RenderScene();
        SwapBuffers(m_hDC);
        // The raster hook runs after the swap, so its GDI drawing lands on the image just
        // presented.
        DerivedRasterPaint(m_hDC);
        ReleaseCurrent();
    } else if (m_hDC) {
        // Without a context the view stays black.
        CRect r;
        GetClientRect(&r);
        ::FillRect(m_hDC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DerivedRasterPaint(m_hDC);
    }
    Notify(fbEndPaint);
}

void CVarnek3dView::ApplyRotations(const std::vector<Rotation>& rotations) const
{
    // Rotations are applied in list order; UndoRotations reverses them.
    for (const Rotation& r : rotations)
        glRotatef(r.angle, r.ax, r.ay, r.az);
}

void CVarnek3dView::UndoRotations(const std::vector<Rotation>& rotations) const
{
    // Undoing runs backwards with negated angles: x then y is cancelled by -y then -x, which
    // restores the matrix.
    for (auto r = rotations.rbegin(); r != rotations.rend(); ++r)
        glRotatef(-r->angle, r->ax, r->ay, r->az);
}

void CVarnek3dView::RenderScene()
{
    glShadeModel(m_shade ? GL_SMOOTH : GL_FLAT);
    // The light sits behind the origin along -z at half the bounds' horizontal diagonal; a 30 by
    // 40 footprint puts it at -25. A w of 1 makes it positional (spot on), 0 directional.
    m_lightPos.Set(0, 0, -0.5f * m_bounds.HorizontalDiagonal(), m_spot ? 1.0f : 0.0f);
    if (m_light) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    } else {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
    }
    if (m_transparency) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (m_hideBack)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    // Items scaled unevenly (a derived view's placement) would otherwise
    // carry normals of the wrong length, and the light would burn them white.
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    // Two-sided lighting lights the back faces of open meshes as well as the front.
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
    glPointSize(static_cast<float>(m_pointSize));

    // One quadric serves every sphere and cylinder of the frame and is deleted at its end.
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Apply sets the current colour, so the frame starts drawing in the specular light's colour.
    m_lightSpecular.Apply();

    // The axis is drawn at its own position with only the model's rotations; both are undone so
    // the rest of the scene starts from the identity again.
    glTranslatef(m_axisPos.x, m_axisPos.y, m_axisPos.z);
    ApplyRotations(m_modelRot);
    DrawAxis(quadric);
    UndoRotations(m_modelRot);
    glTranslatef(-m_axisPos.x, -m_axisPos.y, -m_axisPos.z);

    // The eye translation and model rotations also place the light and guides.
    glTranslatef(m_eyeTra.x, m_eyeTra.y, m_eyeTra.z);
    ApplyRotations(m_modelRot);
    DrawLight(quadric);
    DrawGuides(quadric);

    // The centring translation comes after the rotations, so the scene turns about its bounds
    // centre, offset by m_modelTra.
    glTranslatef(m_centreTra.x, m_centreTra.y, m_centreTra.z);
    glTranslatef(m_modelTra.x, m_modelTra.y, m_modelTra.z);
    glTranslatef(m_gridTra.x, m_gridTra.y, m_gridTra.z);
    DrawGrid();
    // The grid's lift is undone straight after the grid, so meshes and scripts are not raised with
    // it.
    glTranslatef(-m_gridTra.x, -m_gridTra.y, -m_gridTra.z);

    DrawMeshes();
    DrawScripts(quadric);

    gluDeleteQuadric(quadric);
    glFlush();
}

// Draws an arrow of length 1 along the current +z.
static void arrow(GLUquadric* quadric)
{
    // A shaft of radius 0.1 and length 1, then a cone from radius 0.2 to a point over 0.4; the
    // last translate restores the matrix.
    gluCylinder(quadric, 0.1, 0.1, 1.0, 16, 1);
    glTranslatef(0, 0, 1.0f);
    gluCylinder(quadric, 0.2, 0.0, 0.4, 16, 1);
    glTranslatef(0, 0, -1.0f);
}

void CVarnek3dView::DrawAxis(GLUquadric* quadric)
{
    // Of the modes, only 0 and 2 have feature 9 and draw the axis.
    if (!CheckOption(9))
        return;
    // A compiled list is replayed; Init, SceneChange and TTFontSet clear the flag so it is
    // rebuilt.
    if (m_axisBuilt) {
        glCallList(listAxis);
        return;
    }
    // Glyph lists are built before glNewList opens, since wglUseFontOutlines creates lists and
    // that cannot happen while one is being compiled.
    CString labels(m_labels.label, 4);
    SetupFont(true, &labels);
    // Compiling and executing together draws this frame while recording the list.
    glNewList(listAxis, GL_COMPILE_AND_EXECUTE);
    glColor4f(1, 1, 1, 1);
    gluSphere(quadric, 0.2, 16, 16);
    const auto label = [this](char c) {
        glTranslatef(0.5f, -0.3f, 0.05f);
        glCallList(listFirstFont + static_cast<unsigned char>(c));
    };
    // x, red, with the first label beyond its tip.
    glPushMatrix();
    m_red.Apply();
    glRotatef(90, 0, 1, 0);
    arrow(quadric);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(1.4f, 0, 0);
    label(m_labels.label[0]);
    glPopMatrix();
    // -y, blue.
    glPushMatrix();
    m_blue.Apply();
    glRotatef(90, 1, 0, 0);
    arrow(quadric);
    glPopMatrix();
    // -z, green, with the second label.
    glPushMatrix();
    m_green.Apply();
    glRotatef(180, 0, 1, 0);
    arrow(quadric);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0, 0, -1.4f);
    label(m_labels.label[1]);
    glPopMatrix();
    // The light arrow is baked into the list, so it follows a light move only once the list is
    // rebuilt.
    if (CheckOption(10) && m_light) {
        glPushMatrix();
        glColor4f(1, 1, 1, 1);
        ApplyRotations(m_lightRot);
        glRotatef(180, 0, 1, 0);  // towards where the light shines from
        arrow(quadric);
        glPopMatrix();
    }
    glEndList();
    m_axisBuilt = true;
}

void CVarnek3dView::DrawLight(GLUquadric* quadric)
{
    if (!m_light)
        return;
    glPushMatrix();
    // The light's position and direction are set inside the list under the current modelview
    // matrix, so each replay places the light with that frame's model rotation.
    if (m_lightBuilt) {
        glCallList(listLight);
    } else {
        glNewList(listLight, GL_COMPILE_AND_EXECUTE);
        ApplyRotations(m_lightRot);
        glLightfv(GL_LIGHT0, GL_POSITION, m_lightPos.Values());
        // The spot direction is read from r, g and b, and the cutoff from a.
        const float direction[3] = {m_spotDir.GetR(), m_spotDir.GetG(), m_spotDir.GetB()};
        glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
        glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, m_spotDir.GetA());
        if (CheckOption(10)) {
            glPushMatrix();
            glTranslatef(m_lightPos.GetR(), m_lightPos.GetG(), m_lightPos.GetB());
            glColor4f(1, 1, 1, 1);
            // A directional light gets an unlit sphere one unit factor wide; a spot gets a lit
            // sphere of radius 3.
            if (m_lightPos.GetA() == 0) {
                glDisable(GL_LIGHTING);
                gluSphere(quadric, m_unitFactor, 16, 16);
                glEnable(GL_LIGHTING);
            } else {
                gluSphere(quadric, 3.0, 16, 180);
            }
            glPopMatrix();
        }
        glEndList();
        m_lightBuilt = true;
    }
    glPopMatrix();
}

void CVarnek3dView::DrawGuides(GLUquadric* quadric)
{
    // The guide circles take the light's distance, the size of its z position, as their radius.
    const float radius = std::fabs(m_lightPos.GetB());
    const auto circle = [radius] {
        glBegin(GL_LINE_LOOP);
        for (int i = 0; i < 360; ++i)
            glVertex3f(radius * std::cos(i / degrees_per_radian), 0, radius * std::sin(i / degrees_per_radian));
        glEnd();
    };
    // A guide shows while its feature is on and the light or model is being moved, or always in
    // mode 3, the only mode with feature 7. Both need the light on.
    const bool light_guide = m_light && ((CheckOption(11) && m_movingLight) || CheckOption(7));
    const bool model_guide = m_light && ((CheckOption(12) && m_movingModel) || CheckOption(7));
    if (!light_guide && !model_guide)
        return;
    // Lighting is off for the lines; the saved enable state and colour come back at the end.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    if (model_guide) {
        m_cyan.Apply();
        glBegin(GL_LINES);
        glVertex3f(0, -100000, 0);
        glVertex3f(0, 100000, 0);
        glEnd();
        if (CheckOption(7)) {
            circle();
        } else {
            glBegin(GL_LINES);
            glVertex3f(-100000, 0, 0);
            glVertex3f(100000, 0, 0);
            glVertex3f(0, 0, -100000);
            glVertex3f(0, 0, 100000);
            glEnd();
        }
        // The moving flags are cleared once drawn, so a guide lasts one frame unless the move sets
        // its flag again.
        m_movingModel = false;
    }
    if (light_guide) {
        m_grey.Apply();
        circle();
        glPushMatrix();
        ApplyRotations(m_lightRot);
        glBegin(GL_LINES);
        glVertex3f(0, 0, 0);
        glVertex3f(m_lightPos.GetR(), m_lightPos.GetG(), m_lightPos.GetB());
        glEnd();
        glTranslatef(m_lightPos.GetR(), m_lightPos.GetG(), m_lightPos.GetB());
        gluSphere(quadric, 3.0, 16, 180);
        glPopMatrix();
        // The vertical angle in the horizontal plane.
        glPushMatrix();
        // m_lightRot[1] is the turn about the vertical axis.
        glRotatef(m_lightRot[1].angle, 0, 1, 0);
        glBegin(GL_LINES);
        glVertex3f(0, 0, 0);
        glVertex3f(0, 0, -radius);
        glEnd();
        glPopMatrix();
        m_movingLight = false;
    }
    glPopAttrib();
}

void CVarnek3dView::DrawGrid()
{
    // Only modes 0, 1 and 4 have feature 14 and can show the grid.
    if (!CheckOption(14) || !m_grid)
        return;
    if (m_gridBuilt) {
        glCallList(listGrid);
        return;
    }
    // The labels show depth without the zoom: a grid at y -12 with unit 1 and zoom 2 reads D=6. A
    // zoom of 0 shows 0.
    const float depth = m_depthZoom != 0 ? -m_gridTra.y * m_gridUnit / m_depthZoom : 0;
    CString texts[4];
    texts[0].Format("%c+ (D=%.0f)", m_labels.label[1], depth);
    texts[1].Format("%c+ (D=%.0f)", m_labels.label[0], depth);
    texts[2].Format("%c- (D=%.0f)", m_labels.label[2], depth);
    texts[3].Format("%c- (D=%.0f)", m_labels.label[3], depth);
    // Glyphs are built before the list opens, for the same reason as in DrawAxis.
    for (CString& t : texts)
        SetupFont(true, &t);
    // Lines are drawn every 10 units, scaled by the unit factor.
    const float step = 10 * m_unitFactor;
    const tag_S_Vertex& lo = m_bounds.min;
    const tag_S_Vertex& hi = m_bounds.max;
    const tag_S_Vertex centre = m_bounds.Centre();
    glNewList(listGrid, GL_COMPILE_AND_EXECUTE);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    m_grey.Apply();
    glBegin(GL_LINES);
    // The small tolerance keeps the last line on the far edge despite float rounding: lo 0, hi 30
    // and step 10 give lines at 0, 10, 20 and 30.
    for (float x = lo.x; x <= hi.x + step * 1e-3f; x += step) {
        glVertex3f(x, 0, lo.z);
        glVertex3f(x, 0, hi.z);
    }
    for (float z = lo.z; z <= hi.z + step * 1e-3f; z += step) {
        glVertex3f(lo.x, 0, z);
        glVertex3f(hi.x, 0, z);
    }
    glEnd();
    // The labels, one unit outside the middle of each side, facing out.
    const float scale = step / 2;
    struct Label {
        const CString& text;
        const CRgbColor& colour;
        float x, z, turn;
    } labels[] = {
        {texts[0], m_green, centre.x, lo.z - 1, 180},
        {texts[1], m_red, hi.x + 1, centre.z, 90},
        {texts[2], m_red, lo.x - 1, centre.z, -90},
        {texts[3], m_green, centre.x, hi.z + 1, 0},
    };
    // Each label is placed, turned to face out, and scaled to half a grid step before its glyphs
    // are called.
    for (const Label& l : labels) {
        glPushMatrix();
        l.colour.Apply();
        glTranslatef(l.x, 0, l.z);
        glRotatef(l.turn, 0, 1, 0);
        glScalef(scale, scale, scale);
        glFrontFace(GL_CW);
        // glListBase adds listFirstFont to each character code, so the string's bytes call the
        // first font's glyph lists.
        glListBase(listFirstFont);
        glCallLists(l.text.GetLength(), GL_UNSIGNED_BYTE, static_cast<LPCSTR>(l.text));
        glFrontFace(GL_CCW);
        glPopMatrix();
    }
    glPopAttrib();
    glEndList();
    m_gridBuilt = true;
}

// Fonts: each glyph is built once, for the characters asked for.

void CVarnek3dView::SetupFont(bool firstFont, CString* text)
{
    // Without a device context or text, nothing is built.
    if (!m_hDC || !text)
        return;
    const int font = firstFont ? 0 : 1;
    CString wanted = *text;
    // The axis labels are always added for the first font, so their glyphs exist wherever text is
    // drawn.
    if (firstFont)
        wanted += CString(m_labels.label, 4);
    HFONT handle = nullptr;
    HGDIOBJ old = nullptr;
    for (int i = 0; i < wanted.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(wanted[i]);
        // Each glyph is built once per font, so asking twice for the same text builds its missing
        // glyphs the first time and none the second.
        if (m_glyphBuilt[font][c])
            continue;
        // The font is created only when at least one glyph is missing, and only once per call.
        if (!handle) {
            handle = CreateFont(-10, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, m_fontName[font]);
            old = SelectObject(m_hDC, handle);
        }
        // Each glyph gets an extruded outline list at its font's base plus the character code, the
        // number glListBase and glCallList expect.
        wglUseFontOutlines(m_hDC, c, 1, (firstFont ? listFirstFont : listSecondFont) + c, 0.0f, 0.1f,
                           WGL_FONT_POLYGONS, nullptr);
        m_glyphBuilt[font][c] = true;
    }
    // The previous font is selected back and this one deleted; the glyph lists stay.
    if (handle) {
        SelectObject(m_hDC, old);
        DeleteObject(handle);
    }
}

void CVarnek3dView::ResetFont()
{
    // This only forgets which glyphs exist; SetupFont rebuilds them later under the same list
    // numbers.
    for (auto& font : m_glyphBuilt)
        std::fill(std::begin(font), std::end(font), false);
}

void CVarnek3dView::TTFontSet(CString first, CString second)
{
    bool changed = false;
    // An empty name keeps the current font.
    if (!first.IsEmpty() && first != m_fontName[0]) {
        m_fontName[0] = first;
        changed = true;
    }
    if (!second.IsEmpty() && second != m_fontName[1]) {
        m_fontName[1] = second;
        changed = true;
    }
    if (changed) {
        // The text, axis and grid lists hold glyphs, so they are rebuilt after a font change.
        ResetFont();
        m_textBuilt = false;
        m_axisBuilt = false;
        m_gridBuilt = false;
        Redraw();
    }
}

void CVarnek3dView::TTFontGet(CString* first, CString* second) const
{
    if (first)
        *first = m_fontName[0];
    if (second)
        *second = m_fontName[1];
}

// The welcome scene: "Hello" over a mark of bars and joints on a grey
// triangle.
void CVarnek3dView::BuildWelcomeScene()
{
    // Any earlier welcome script is freed first.
    delete m_welcome;
    // With neither a resource id nor a file name, the script gets no texture.
    m_welcome = new CScript(0, "");
    const COLORREF blue = RGB(0, 0, 255);
    long id = 0;
    const auto add = [&](CSolid* s) { m_welcome->m_solids.SetAtGrow(m_welcome->m_solids.GetSize(), s); };
    // Kind 1 is text; given as x, z, y, it stands at x 29, y -3, z 12.
    add(new CSolid(1, id++, blue, 0, 29, 12, -3, "Hello", true));
    // A zigzag of 16 bars over 17 joints, and 5 beads along its middle.
    const auto joint_x = [](int i) { return 58.0f * i / 16; };
    const auto joint_z = [](int i) { return i % 2 ? 10.0f : 0.0f; };
    // Each bar, of kind 3, joins joint i to joint i+1, with size and top both 1.5.
    for (int i = 0; i < 16; ++i)
        add(new CSolid(3, id++, blue, 1.5f, joint_x(i), joint_z(i), 0, "", true, 1.5f, joint_x(i + 1),
                       joint_z(i + 1), 0));
    for (int i = 0; i <= 16; ++i)
        add(new CSolid(2, id++, blue, 1.5f, joint_x(i), joint_z(i), 0));
    // The beads sit at z 5, every 14.5 along x, from 0 to 58.
    for (int i = 0; i < 5; ++i)
        add(new CSolid(2, id++, blue, 1.5f, 14.5f * i, 5, 0));
    // Kind 11 takes a third point: a grey triangle at y -5 through x, z points (10, 15), (49, 15)
    // and (29, -30).
    add(new CSolid(11, id++, RGB(128, 128, 128), 0, 10, 15, -5, "", true, 0, 49, 15, -5, 29, -30, -5));
    m_unitFactor = 1.0f;
    const long item = AddSceneItem(m_welcome, true, true, true, true);
    SelectSceneItem(item);
}

// The refit.

void CVarnek3dView::Bounds::Clear() { *this = Bounds{}; }

void CVarnek3dView::Bounds::Add(float x, float y, float z)
{
    // The first point sets both corners; later points widen them.
    if (count == 0) {
        set_vertex(min, x, y, z);
        set_vertex(max, x, y, z);
    } else {
        min.x = std::min(min.x, x);
        min.y = std::min(min.y, y);
        min.z = std::min(min.z, z);
        max.x = std::max(max.x, x);
        max.y = std::max(max.y, y);
        max.z = std::max(max.z, z);
    }
    ++count;
    // Every y is summed, so the centre's height is the mean of the points, not the middle of the
    // box.
    sumY += y;
}

tag_S_Vertex CVarnek3dView::Bounds::Centre() const
{
    tag_S_Vertex c;
    // Example: y values 0, 0 and 9 give a centre height of 3, where the box middle would be 4.5.
    // With no points the box middle is used.
    set_vertex(c, (min.x + max.x) / 2, count ? static_cast<float>(sumY / count) : (min.y + max.y) / 2,
               (min.z + max.z) / 2);
    return c;
}

// Only x and z count: a 30 by 40 footprint gives 50.
float CVarnek3dView::Bounds::HorizontalDiagonal() const { return std::hypot(max.x - min.x, max.z - min.z); }

void CVarnek3dView::SceneChange(bool bounds, bool eye, bool grid, bool reset)
{
    // Every display list is invalidated on any scene change, whatever the flags.
    m_axisBuilt = m_gridBuilt = m_modelBuilt = m_scriptsBuilt = m_textBuilt = m_lightBuilt = false;
    if (bounds) {
        m_bounds.Clear();
        for (CSceneItem* item : m_scene->m_items) {
            // Removed items and items not marked for refit add nothing to the bounds.
            if (!item || !item->m_refit)
                continue;
            if (item->m_hasMesh && item->m_points)
                for (long i = 0; i < item->m_model.points; ++i) {
                    const tag_S_PointGeo& p = item->m_points[i];
                    // Mesh points enter on the axes they are drawn on: x, depth times zoom, then
                    // y.
                    if (p.valid)
                        m_bounds.Add(static_cast<float>(p.x), static_cast<float>(p.depth * m_depthZoom),
                                     static_cast<float>(p.y));
                }
            if (item->m_hasScript && item->m_script)
                for (INT_PTR i = 0; i < item->m_script->m_solids.GetSize(); ++i) {
                    const CSolid* s = item->m_script->Solid(i);
                    // Every point a solid has counts; a kind without a second or third point
                    // leaves that pointer null.
                    for (const tag_S_Vertex* v : {s->m_first, s->m_second, s->m_third})
                        if (v)
                            m_bounds.Add(v->x, v->y * m_depthZoom, v->z);
                }
        }
    }
    const tag_S_Vertex centre = m_bounds.Centre();
    if (eye && reset) {
        // The eye backs off by 1.5 times the horizontal diagonal, or 2 times in mode 3 (feature
        // 16): a 50-unit diagonal puts it 75 away.
        const float d = (CheckOption(16) ? 2.0f : 1.5f) * m_bounds.HorizontalDiagonal();
        set_vertex(m_eyeTra, 0, -1, -d);
        set_vertex(m_modelTra, 0, 0, 0);
        // Only a reset eye recentres the height; x and z are recentred on every call.
        m_centreTra.y = -centre.y;
    }
    m_centreTra.x = -centre.x;
    m_centreTra.z = -centre.z;
    if (grid) {
        // The grid sits two units below the floor of the centre height: 3.4 gives 1.
        set_vertex(m_gridTra, 0, std::floor(centre.y) - 2, 0);
        // Mode 2 alone has feature 15 and places the axis just in front of the eye.
        if (CheckOption(15))
            set_vertex(m_axisPos, 0, 0, -6);
        else
            set_vertex(m_axisPos, -10, 5, -40);
    }
}

// The factor follows the eye's distance but is never below 100: an eye at z -75 gives 100, one at
// -250 gives 250.
float CVarnek3dView::ComputeGuiFactor() const { return std::max(std::fabs(m_eyeTra.z), 100.0f); }
