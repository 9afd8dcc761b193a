// CVarnek3dView: the OpenGL view window. A child window that owns a
// rendering context on its own device context, draws the scene items
// (meshes and scripts) with lighting, transparency, back-face culling,
// display lists, quadrics and outline fonts, and is turned, zoomed and
// moved with the mouse. A caller derives from it and customises it through
// its five virtual hooks.
#pragma once

#include <afxwin.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>
#include <vector>

#include "helm/scene3d/CChronometre.h"
#include "helm/scene3d/CRgbColor.h"
#include "helm/scene3d/CScript.h"
#include "helm/scene3d/Scene3dTypes.h"

class CSceneList;
class CSceneItem;

class CVarnek3dView : public CWnd {
public:
    CVarnek3dView();
    ~CVarnek3dView() override;

    // The hooks, in this order after those of CWnd.
    // Called for each item just before it is drawn, its matrix pushed.
    virtual void DerivedSceneItemAtt(long item);
    // The limits of the model's rotation about x (default: limited, -90 to 90).
    virtual void DerivedSceneLimitRotX(bool* limited, float* min, float* max);
    // The same about the vertical axis (default: not limited).
    virtual void DerivedSceneLimitRotY(bool* limited, float* min, float* max);
    // Called after each frame was shown, for 2D drawing over it.
    virtual void DerivedRasterPaint(HDC dc);
    // Draws one frame (from the paint handler).
    virtual void OnDraw(CDC* dc);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Which numbered feature the scene mode has.
    bool CheckOption(unsigned char feature) const;

    // Options (each setter invalidates the window).
    bool LightSet(bool on);
    bool LightGet() const { return m_light; }
    bool TransparencySet(bool on);
    bool TransparencyGet() const { return m_transparency; }
    bool HideBackSet(bool on);
    bool HideBackGet() const { return m_hideBack; }
    bool ShadeSet(bool on);
    bool ShadeGet() const { return m_shade; }
    bool SpotSet(bool on);
    bool SpotGet() const { return m_spot; }
    bool GridSet(bool show, float unit);
    bool GridGet() const { return m_grid; }
    bool FillSet();
    bool LineSet();
    bool PointSet();
    bool FillGet() const { return m_polygonMode == 0; }
    bool LineGet() const { return m_polygonMode == 1; }
    bool PointGet() const { return m_polygonMode == 2; }
    void PointSizeSet(int size);
    int PointSizeGet() const { return m_pointSize; }
    void UnitFactorSet(float factor);
    float UnitFactorGet() const { return m_unitFactor; }
    void FieldSet(int degrees);
    int FieldGet() const { return m_field; }
    float DepthZoomSet(float zoom);
    float DepthZoomGet() const { return m_depthZoom; }
    void AttitudeLock(bool lock);
    void ReCenter();
    void TTFontSet(CString first, CString second);
    void TTFontGet(CString* first, CString* second) const;
    void AuxColorSet(bool on);
    bool AuxColorGet() const;
    void TexColorSet(bool on);
    bool TexColorGet() const;
    void DepthPaletteSet(COLORREF* colours, double first, double second, bool clamp, float alpha);
    void AuxPaletteSet(COLORREF* colours, double low, double high, bool clamp, float alpha);

    // Scene options from the profile section "3DView-" and the name.
    void SetSceneOption(CString name, unsigned char mode, tag_S_LabelAxe* labels, bool noProfile);
    void AttitudeGet(tag_S_Attitude* attitude) const;
    void AttitudeSet(tag_S_Attitude* attitude);
    void BackupAttitude(CString* name);
    void RestoreAttitude(CString* name);

    // Notifications: WM_COMMAND posted to `window` with wParam `id`.
    void FeedBackAttitude(HWND window, int id);
    void FeedBackStartPaint(HWND window, int id);
    void FeedBackEndPaint(HWND window, int id);
    void FeedBackStartMoving(HWND window, int id);
    void FeedBackEndMoving(HWND window, int id);
    void FeedBackLeftDown(HWND window, int id);
    void FeedBackLeftDownMove(HWND window, int id);
    void FeedBackLeftUp(HWND window, int id);
    void FeedBackRightDown(HWND window, int id);
    void ClearFeedBack();

    // The picture on the clipboard as a 24-bit device-independent bitmap.
    bool SnapScene();

    // Scene items.
    long AddSceneItem(CScript* script, tag_S_PointGeo* points, tag_S_DefModel* model, long step, tag_S_DefLut* depthLut,
                      tag_S_DefLut* auxLut, bool auxColor, bool bounds, bool eye, bool grid, bool reset,
                      unsigned char* texture, bool texColor, tag_S_TriIndice* triangles);
    long AddSceneItem(CScript* script, bool bounds, bool eye, bool grid, bool reset);
    void RemoveSceneItem(long id, bool noRefit, bool bounds, bool eye, bool grid, bool reset);
    bool SelectSceneItem(long id);
    void RefreshSceneItem(bool mesh, long step, bool script, tag_S_PointGeo* points, CScript* newScript,
                          unsigned char* texture);
    void RedrawSceneItem(long step);
    void ClearScene();
    static unsigned long EvaluationMemoire(long count, long nx, long ny, CByteArray* steps, long solids);

    // Display lists: the grid, the axis marker, the light, the glyphs of
    // each font, then the items' lists.
    static constexpr GLuint listGrid = 1;
    static constexpr GLuint listAxis = 2;
    static constexpr GLuint listLight = 3;
    static constexpr GLuint listFirstFont = 4;
    static constexpr GLuint listSecondFont = listFirstFont + 256;
    static constexpr GLuint listItems = listSecondFont + 256;

    // The logical palette of a pixel format that needs one: 2^colour bits
    // entries from its shifts and masks.
    static std::vector<PALETTEENTRY> PaletteEntries(const PIXELFORMATDESCRIPTOR& format);

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* focusWindow);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

    void CreateContext();
    void DestroyContext();
    void Init();
    void SetupLight();
    void Resize(int width, int height);
    void RenderScene();
    void SceneChange(bool bounds, bool eye, bool grid, bool reset);
    float ComputeGuiFactor() const;
    void SetupFont(bool firstFont, CString* text);
    void ResetFont();
    void BuildWelcomeScene();

    // The context made current for work outside a frame; false without one.
    bool MakeCurrent();
    void ReleaseCurrent();

    // A rotation of the model or the light.
    struct Rotation {
        float angle = 0;
        bool limited = false;
        float min = 0, max = 0;
        float ax = 0, ay = 0, az = 0;
        void Set(float degrees);
    };
    // The box the scene items' points span.
    struct Bounds {
        tag_S_Vertex min, max;
        long count = 0;
        double sumY = 0;
        void Clear();
        void Add(float x, float y, float z);
        tag_S_Vertex Centre() const;
        float HorizontalDiagonal() const;
    };
    enum FeedBack { fbAttitude, fbStartPaint, fbEndPaint, fbStartMoving, fbEndMoving, fbLeftDown, fbLeftDownMove,
                    fbLeftUp, fbRightDown, fbCount };
    enum Button { btLeft, btRight, btLeftCtrl, btRightCtrl, btLeftShift, btRightShift, btCount };

    void Notify(FeedBack which);
    void NotifyAttitude();
    void Redraw();
    void PressButton(bool left, UINT flags, CPoint point);
    void ReleaseButton(bool left);
    bool AnyButton() const;
    void SpotStep(float step);
    void ClampRotations();
    void ApplyRotations(const std::vector<Rotation>& rotations) const;
    void UndoRotations(const std::vector<Rotation>& rotations) const;

    // The render pass's layers.
    void DrawAxis(GLUquadric* quadric);
    void DrawLight(GLUquadric* quadric);
    void DrawGuides(GLUquadric* quadric);
    void DrawGrid();
    void DrawMeshes();
    void DrawScripts(GLUquadric* quadric);
    void DrawSolid(const CSolid& solid, GLUquadric* quadric);
    void DrawText(const CString& text, bool firstFont);
    void CompileMesh(CSceneItem& item);
    void ReleaseItemLists(CSceneItem& item);
    void RemoveItem(long id);
    CSceneItem* Selected() const;

    // Drawing.
    HDC m_hDC = nullptr;
    HGLRC m_hRC = nullptr;
    std::unique_ptr<CPalette> m_palette;
    CChronometre m_chrono;

    // Scene identity.
    CString m_sceneName;
    unsigned char m_sceneMode = 0;

    // Notifications.
    HWND m_feedbackWindow[fbCount] = {};
    int m_feedbackId[fbCount] = {};

    // Mouse.
    bool m_buttons[btCount] = {};
    CPoint m_leftPress, m_rightPress, m_lastPoint, m_currentPoint;
    int m_gridCarry = 0;  // pixels of a Shift drag not yet a whole grid step

    // Transforms.
    tag_S_Vertex m_eyeTra, m_gridTra, m_axisPos, m_centreTra, m_modelTra;
    std::vector<Rotation> m_modelRot;  // about x, then about the vertical axis
    std::vector<Rotation> m_lightRot;

    // Light and materials.
    CRgbColor m_lightPos, m_spotDir;  // the spot's direction and, in alpha, its cut-off in degrees
    CRgbColor m_lightAmbient, m_lightDiffuse, m_lightSpecular;
    CRgbColor m_matAmbient, m_matDiffuse, m_matSpecular;
    float m_shininess = 100;
    CRgbColor m_red, m_blue, m_green, m_grey, m_cyan;

    Bounds m_bounds;

    // Options.
    bool m_light = true, m_transparency = false, m_hideBack = true, m_grid = false, m_shade = true, m_spot = false;
    int m_polygonMode = 0;
    int m_pointSize = 3;
    float m_depthZoom = 1.0f;
    float m_gridUnit = 1.0f;
    float m_unitFactor = 1.0f;
    int m_field = 30;
    tag_S_LabelAxe m_labels{{'X', 'Y', 'Y', 'X'}};
    bool m_auxColorDefault = false, m_texColorDefault = false;
    bool m_locked = false;
    bool m_movingLight = false, m_movingModel = false;

    // Display-list flags: true while the list is up to date.
    bool m_axisBuilt = false, m_gridBuilt = false, m_modelBuilt = false, m_scriptsBuilt = false, m_textBuilt = false,
         m_lightBuilt = false;

    // Fonts.
    CString m_fontName[2];
    bool m_glyphBuilt[2][256] = {};

    // The welcome scene.
    CScript* m_welcome = nullptr;

    std::unique_ptr<CSceneList> m_scene;

    DECLARE_MESSAGE_MAP()
};
