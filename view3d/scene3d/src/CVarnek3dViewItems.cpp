// The view's scene items: adding, removing, selecting and refreshing them,
// their palettes and flags, and drawing their meshes and scripts.

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "CSceneItem.h"
#include "helm/scene3d/CVarnek3dView.h"

namespace {

// Triangles are sent in batches of this size, each inside its own glBegin/glEnd pair, with a
// Sleep(0) before every batch.
constexpr long triangles_per_batch = 100000;
constexpr float degrees_per_radian = 57.29577951308232f;

// The default depth palette: all 256 entries white over the bounds 0 to 10, with no clamping and
// full opacity.
void white_palette(tag_S_DefLut& lut)
{
    std::fill(std::begin(lut.colours), std::end(lut.colours), RGB(255, 255, 255));
    lut.first = 0.0;
    lut.second = 10.0;
    lut.range = 10.0;
    lut.clamp = FALSE;
    lut.alpha = 1.0f;
}

// The default auxiliary palette: entry i is the grey RGB(i, i, i) over the bounds 0 to -255, with
// range kept as second minus first and clamping on.
void grey_ramp(tag_S_DefLut& lut)
{
    for (int i = 0; i < 256; ++i)
        lut.colours[i] = RGB(i, i, i);
    lut.first = 0.0;
    lut.second = -255.0;
    lut.range = -255.0;
    lut.clamp = TRUE;
    lut.alpha = 1.0f;
}

// Sets the current GL normal to the normalised cross product of (a - b) and (b - c), so the normal
// follows the winding order a, b, c.
void normal_of(const tag_S_Vertex& a, const tag_S_Vertex& b, const tag_S_Vertex& c)
{
    const float ux = a.x - b.x, uy = a.y - b.y, uz = a.z - b.z;
    const float vx = b.x - c.x, vy = b.y - c.y, vz = b.z - c.z;
    float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Three collinear or coincident points give a zero cross product; dividing by 1 instead then
    // emits a zero normal rather than NaNs.
    if (length == 0)
        length = 1;
    glNormal3f(nx / length, ny / length, nz / length);
}

}  // namespace

// Returns whatever Item gives for the stored selected id, including the case where nothing is
// selected (-1).
CSceneItem* CVarnek3dView::Selected() const { return m_scene->Item(m_scene->m_selected); }

long CVarnek3dView::AddSceneItem(CScript* script, tag_S_PointGeo* points, tag_S_DefModel* model, long step,
                                 tag_S_DefLut* depthLut, tag_S_DefLut* auxLut, bool auxColor, bool bounds, bool eye,
                                 bool grid, bool reset, unsigned char* texture, bool texColor,
                                 tag_S_TriIndice* triangles)
{
    auto* item = new CSceneItem;
    item->m_hasScript = script != nullptr;
    // A mesh needs both the point array and the model, and a texture also needs the model, so a
    // texture passed without a model is ignored.
    item->m_hasMesh = points && model;
    item->m_hasTexture = texture && model;
    if (item->m_hasMesh) {
        item->m_model = *model;
        // Kind 0 takes its point count from the grid size: for example, nx 100 and ny 50 give 5000
        // points.
        if (item->m_model.kind == 0)
            item->m_model.points = item->m_model.nx * item->m_model.ny;
        item->m_points = points;
        item->m_auxColor = auxColor;
        item->m_texture = texture;
        item->m_triangles = triangles;
    }
    if (item->m_hasTexture) {
        item->m_texture = texture;
        item->m_texColor = texColor;
    }
    item->m_script = script;
    item->m_refit = bounds;
    if (depthLut)
        item->m_depthLut = *depthLut;
    else
        white_palette(item->m_depthLut);
    // Each palette goes through BuildPalette whether it was copied from the caller or filled with
    // a default.
    BuildPalette(item->m_depthLut);
    if (auxLut)
        item->m_auxLut = *auxLut;
    else
        grey_ramp(item->m_auxLut);
    BuildPalette(item->m_auxLut);
    item->SetStep(step);

    auto& items = m_scene->m_items;
    // The first empty slot in the vector is reused, slot 0 included, so an item's id is its index
    // and stays valid while other items come and go. Only when no slot is free does the vector
    // grow.
    auto free_slot = std::find(items.begin(), items.end(), nullptr);
    long id;
    if (free_slot != items.end()) {
        *free_slot = item;
        id = static_cast<long>(free_slot - items.begin());
    } else {
        items.push_back(item);
        id = static_cast<long>(items.size() - 1);
    }
    item->m_id = id;
    // The id is stored before SceneChange runs, so the new item already sits in its slot when the
    // scene is refitted.
    SceneChange(bounds, eye, grid, reset);
    Redraw();
    return id;
}

long CVarnek3dView::AddSceneItem(CScript* script, bool bounds, bool eye, bool grid, bool reset)
{
    // Adds an item that has only a script: no points, no model, step -1, default palettes and no
    // texture.
    return AddSceneItem(script, nullptr, nullptr, -1, nullptr, nullptr, false, bounds, eye, grid, reset, nullptr, true,
                        nullptr);
}

// Frees the scene slots of every triangulation and of the script, then clears the compiled flag so
// the next draw records the script again.
void CVarnek3dView::ReleaseItemLists(CSceneItem& item)
{
    for (auto& t : item.m_triangulations)
        if (t)
            m_scene->Release(t->slot);
    if (item.m_script)
        m_scene->Release(item.m_script->m_slot);
    // This flag is cleared whether or not a script is present.
    item.m_scriptCompiled = false;
}

// Slots that are out of range or already empty are ignored, because Item returns null for them.
void CVarnek3dView::RemoveItem(long id)
{
    CSceneItem* item = m_scene->Item(id);
    if (!item)
        return;
    // The item's display lists are released before the item is deleted, while its triangulations
    // and script can still be reached.
    ReleaseItemLists(*item);
    delete item;
    // The slot becomes null instead of being erased, so the ids of the other items keep matching
    // their indices.
    m_scene->m_items[id] = nullptr;
    if (m_scene->m_selected == id)
        m_scene->m_selected = -1;
}

// Ids below 1 are refused, so slot 0 can only be emptied by ClearScene. With noRefit set, the
// scene is redrawn without a SceneChange.
void CVarnek3dView::RemoveSceneItem(long id, bool noRefit, bool bounds, bool eye, bool grid, bool reset)
{
    if (id < 1 || !m_scene->Item(id))
        return;
    RemoveItem(id);
    if (!noRefit)
        SceneChange(bounds, eye, grid, reset);
    Redraw();
}

bool CVarnek3dView::SelectSceneItem(long id)
{
    if (id < 0 || !m_scene->Item(id))
        return false;
    m_scene->m_selected = id;
    return true;
}

// Works on the selected item only. A null points or texture pointer keeps the current buffer,
// while a new step and cleared colours still force the mesh to be recomputed.
void CVarnek3dView::RefreshSceneItem(bool mesh, long step, bool script, tag_S_PointGeo* points, CScript* newScript,
                                     unsigned char* texture)
{
    CSceneItem* item = Selected();
    if (!item)
        return;
    if (mesh) {
        if (points)
            item->m_points = points;
        if (texture)
            item->m_texture = texture;
        item->SetStep(step);
        // With the colours marked stale, the next DrawMeshes releases all of this item's
        // triangulation lists and compiles the current one again.
        item->m_coloursComputed = false;
    }
    if (script) {
        if (newScript) {
            // The old script's list slot is released before the pointer is replaced; after the
            // swap it could no longer be reached.
            if (item->m_script)
                m_scene->Release(item->m_script->m_slot);
            item->m_script = newScript;
            item->m_hasScript = true;
        }
        item->m_scriptCompiled = false;
        // With this cleared, the next DrawScripts releases and records the lists of every script
        // item, not just this one.
        m_scriptsBuilt = false;
    }
    if (mesh || script)
        SceneChange(true, false, false, false);
    Redraw();
}

void CVarnek3dView::RedrawSceneItem(long step)
{
    CSceneItem* item = Selected();
    if (!item)
        return;
    item->SetStep(step);
    Redraw();
}

void CVarnek3dView::ClearScene()
{
    // RemoveItem releases and deletes each item in turn, the welcome item in slot 0 included;
    // after that the vector is emptied and the welcome scene is built from nothing.
    for (long id = 0; id < static_cast<long>(m_scene->m_items.size()); ++id)
        RemoveItem(id);
    m_scene->m_items.clear();
    m_scene->m_cursor = -1;
    m_scene->m_selected = -1;
    BuildWelcomeScene();
}

void CVarnek3dView::DepthPaletteSet(COLORREF* colours, double first, double second, bool clamp, float alpha)
{
    CSceneItem* item = Selected();
    if (!item || !colours)
        return;
    // BuildPalette runs after the colours and alpha are replaced but before the bounds are
    // written, so it sees the previous first, second, range and clamp.
    tag_S_DefLut& lut = item->m_depthLut;
    std::copy(colours, colours + 256, lut.colours);
    lut.alpha = alpha;
    BuildPalette(lut);
    lut.first = first;
    lut.second = second;
    lut.range = second - first;
    lut.clamp = clamp;
    item->m_coloursComputed = false;
    Redraw();
}

void CVarnek3dView::AuxPaletteSet(COLORREF* colours, double low, double high, bool clamp, float alpha)
{
    CSceneItem* item = Selected();
    if (!item || !colours)
        return;
    tag_S_DefLut& lut = item->m_auxLut;
    // The colours are stored in reverse order and the bounds negated. For example, low 2 and high
    // 8 give first -8, second -2 and range 6, and the caller's last colour becomes entry 0.
    std::reverse_copy(colours, colours + 256, lut.colours);
    lut.alpha = alpha;
    BuildPalette(lut);
    lut.first = -high;
    lut.second = -low;
    lut.range = (-low) - (-high);
    lut.clamp = clamp;
    item->m_coloursComputed = false;
    Redraw();
}

void CVarnek3dView::AuxColorSet(bool on)
{
    // The default changes even when nothing is selected, and AuxColorGet falls back to it when
    // there is no selection.
    m_auxColorDefault = on;
    if (CSceneItem* item = Selected()) {
        item->m_auxColor = on;
        item->m_coloursComputed = false;
        Redraw();
    }
}

bool CVarnek3dView::AuxColorGet() const
{
    const CSceneItem* item = Selected();
    return item ? item->m_auxColor : m_auxColorDefault;
}

void CVarnek3dView::TexColorSet(bool on)
{
    m_texColorDefault = on;
    if (CSceneItem* item = Selected()) {
        item->m_texColor = on;
        item->m_coloursComputed = false;
        Redraw();
    }
}

bool CVarnek3dView::TexColorGet() const
{
    const CSceneItem* item = Selected();
    return item ? item->m_texColor : m_texColorDefault;
}

// A step of 0 in `steps` would divide by zero: it is skipped.
unsigned long CVarnek3dView::EvaluationMemoire(long count, long nx, long ny, CByteArray* steps, long solids)
{
    long points;
    if (count >= 1) {
        points = count;
        // With a point count given, the grid is taken to be square: count 10000 gives nx = ny =
        // 100, and 10005 also gives 100 because the root is truncated.
        nx = ny = static_cast<long>(std::sqrt(static_cast<double>(count)));
    } else {
        // Without a count, a grid with zero or negative size gives an estimate of 0.
        if (nx < 1 || ny < 1)
            return 0;
        points = nx * ny;
    }
    unsigned long total = static_cast<unsigned long>(points) * 64;
    if (steps)
        for (INT_PTR i = 0; i < steps->GetSize(); ++i) {
            const long s = steps->GetAt(i);
            if (s == 0)
                continue;
            // Worked example: count 10000 and a single step of 2 add (100/2*24+24)*(100/2+1) =
            // 1224*51 = 62424 to the base 640000, giving 702424.
            total += static_cast<unsigned long>((nx / s * 24 + 24) * (ny / s + 1));
        }
    // Continuing the example with 5 solids: (702424 + 200) * 3 = 2107872.
    return (total + static_cast<unsigned long>(solids) * 40) * 3;
}

// The first item drawn: item 1, or the welcome item when it is alone.
static long first_drawn(const std::vector<CSceneItem*>& items)
{
    // Returns 1 as soon as any slot above 0 holds an item, even if slot 1 itself is empty; the
    // caller skips empty slots.
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i])
            return 1;
    return 0;
}

void CVarnek3dView::DrawMeshes()
{
    // When option 13 is not set, nothing is drawn and m_modelBuilt is left as it is.
    if (!CheckOption(13))
        return;
    auto& items = m_scene->m_items;
    for (long id = first_drawn(items); id < static_cast<long>(items.size()); ++id) {
        CSceneItem* item = items[id];
        if (!item || !item->m_hasMesh || !item->m_current)
            continue;
        // A model that is not built, or colours that are stale, release every triangulation of the
        // item. The current one is then found uncompiled below and recorded again.
        if (!m_modelBuilt || !item->m_coloursComputed)
            for (auto& t : item->m_triangulations)
                if (t)
                    m_scene->Release(t->slot);
        // The matrix push and pop keep the transform from DerivedSceneItemAtt local to this item.
        glPushMatrix();
        DerivedSceneItemAtt(id);
        // Compiled slots are replayed. An uncompiled one is recorded with GL_COMPILE_AND_EXECUTE,
        // so it is also drawn during this frame.
        if (m_scene->Compiled(item->m_current->slot))
            glCallList(listItems + item->m_current->slot);
        else
            CompileMesh(*item);
        glPopMatrix();
    }
    m_modelBuilt = true;
}

void CVarnek3dView::CompileMesh(CSceneItem& item)
{
    Triangulation& t = *item.m_current;
    // The slot is allocated and marked compiled before recording starts, so later frames replay
    // the list instead of rebuilding it.
    m_scene->Allocate(t.slot);
    m_scene->MarkCompiled(t.slot);
    // The colours are computed before the list is recorded, because vertex_of reads m_colours
    // while the vertices are emitted.
    item.ComputeColours();
    // A negative point count is treated as 0; every index then fails the bounds check below and no
    // triangle is drawn.
    const long count = std::max<long>(0, item.m_model.points);
    tag_S_PointGeo* points = item.m_points;
    const auto vertex_of = [&](long i) {
        const tag_S_PointGeo& p = points[i];
        tag_S_Vertex v;
        v.x = static_cast<float>(p.x);
        // The stored depth, scaled by m_depthZoom, becomes GL's y axis, and the point's y becomes
        // GL's z.
        v.y = static_cast<float>(p.depth * m_depthZoom);
        v.z = static_cast<float>(p.y);
        // Only points with a computed colour get one; a shorter m_colours leaves the remaining
        // points without a colour.
        if (static_cast<size_t>(i) < item.m_colours.size()) {
            v.hasColour = true;
            v.colour = item.m_colours[i];
        }
        if (item.m_hasTexture) {
            v.hasTexture = true;
            v.s = p.s;
            v.t = p.t;
        }
        return v;
    };
    glNewList(listItems + t.slot, GL_COMPILE_AND_EXECUTE);
    glPolygonMode(GL_FRONT_AND_BACK, m_polygonMode == 1 ? GL_LINE : m_polygonMode == 2 ? GL_POINT : GL_FILL);
    // A texture is uploaded only when its model gives it a positive width and height; otherwise
    // the mesh is drawn untextured.
    const bool textured = item.m_hasTexture && item.m_model.textureWidth > 0 && item.m_model.textureHeight > 0;
    if (textured) {
        // Alignment 1 reads the RGB rows with no padding between them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, item.m_model.textureWidth, item.m_model.textureHeight, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, item.m_texture);
        // Clamped wrapping keeps texture coordinates outside 0..1 on the edge texels instead of
        // repeating the image.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_TEXTURE_2D);
    }
    glFrontFace(GL_CCW);
    // A triangle with an invalid corner is not drawn, but its valid corners are kept here so they
    // can still appear as points.
    std::vector<long> loose;  // valid points of incomplete triangles
    if (points)
        for (long first = 0; first < t.count; first += triangles_per_batch) {
            // Sleep(0) gives up the rest of the thread's time slice between batches when the mesh
            // is large.
            Sleep(0);
            glBegin(GL_TRIANGLES);
            const long last = std::min(t.count, first + triangles_per_batch);
            for (long k = first; k < last; ++k) {
                const unsigned* index = t.triangles[k].index;
                // An index past the points is the caller's mistake: the
                // triangle is skipped rather than read outside the array.
                if (index[0] >= static_cast<unsigned long>(count) || index[1] >= static_cast<unsigned long>(count) ||
                    index[2] >= static_cast<unsigned long>(count))
                    continue;
                tag_S_PointGeo *a = &points[index[0]], *b = &points[index[1]], *c = &points[index[2]];
                if (!a->valid || !b->valid || !c->valid) {
                    for (int n = 0; n < 3; ++n)
                        if (points[index[n]].valid)
                            loose.push_back(index[n]);
                    continue;
                }
                const tag_S_Vertex va = vertex_of(index[0]), vb = vertex_of(index[1]), vc = vertex_of(index[2]);
                normal_of(va, vb, vc);
                va.Emit();
                vb.Emit();
                vc.Emit();
                // Points used by a drawn triangle are marked, so the point pass below does not
                // draw them again.
                a->notDrawn = b->notDrawn = c->notDrawn = false;
            }
            glEnd();
        }
    if (!loose.empty()) {
        glBegin(GL_POINTS);
        for (long i : loose)
            if (points[i].notDrawn) {
                vertex_of(i).Emit();
                points[i].notDrawn = false;
            }
        glEnd();
    }
    if (textured)
        glDisable(GL_TEXTURE_2D);
    glEndList();
}

void CVarnek3dView::DrawScripts(GLUquadric* quadric)
{
    if (!CheckOption(13))
        return;
    auto& items = m_scene->m_items;
    for (long id = first_drawn(items); id < static_cast<long>(items.size()); ++id) {
        CSceneItem* item = items[id];
        // Items with no script, or whose script pointer is null, are skipped.
        if (!item || !item->m_hasScript || !item->m_script)
            continue;
        CScript& script = *item->m_script;
        // A script is recorded again when all scripts were invalidated, or when the text was
        // invalidated and the script has used fonts.
        if (!m_scriptsBuilt || (!m_textBuilt && script.m_usesFonts)) {
            m_scene->Release(script.m_slot);
            item->m_scriptCompiled = false;
        }
        glPushMatrix();
        DerivedSceneItemAtt(id);
        if (m_scene->Compiled(script.m_slot)) {
            glCallList(listItems + script.m_slot);
        } else {
            // Fonts for every text solid are set up before glNewList starts, so this setup is not
            // recorded into the script's list.
            for (INT_PTR i = 0; i < script.m_solids.GetSize(); ++i) {
                const CSolid* s = script.Solid(i);
                if (s->m_kind == 1 && s->m_text) {
                    SetupFont(s->m_fontChoice, s->m_text);
                    script.m_usesFonts = true;
                }
            }
            m_scene->Allocate(script.m_slot);
            m_scene->MarkCompiled(script.m_slot);
            item->m_scriptCompiled = true;
            // As with meshes, the list is drawn while it is recorded, so the first frame after a
            // rebuild still shows the script.
            glNewList(listItems + script.m_slot, GL_COMPILE_AND_EXECUTE);
            const tag_S_Texture* texture = script.m_texture;
            if (texture) {
                // The rows are stored padded to 4 bytes: read them so.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                // The script texture repeats across coordinates outside 0..1, whereas the mesh
                // texture is clamped.
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, texture->width, texture->height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                             texture->bits.data());
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                glEnable(GL_TEXTURE_2D);
                // With texturing on, quadrics generate texture coordinates. The setting is turned
                // off again after the solids so that later quadric uses are unaffected.
                gluQuadricTexture(quadric, GL_TRUE);
            }
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glFrontFace(GL_CCW);
            for (INT_PTR i = 0; i < script.m_solids.GetSize(); ++i)
                DrawSolid(*script.Solid(i), quadric);
            if (texture) {
                gluQuadricTexture(quadric, GL_FALSE);
                glDisable(GL_TEXTURE_2D);
            }
            glEndList();
        }
        glPopMatrix();
    }
    // Both flags are set only after every item has been visited, so an invalidation made earlier
    // in the frame covers all scripts.
    m_scriptsBuilt = true;
    m_textBuilt = true;
}

void CVarnek3dView::DrawText(const CString& text, bool firstFont)
{
    glFrontFace(GL_CW);
    // Each byte c of the text calls display list base + c, so the chosen font's lists must start
    // at that base.
    glListBase(firstFont ? listFirstFont : listSecondFont);
    glCallLists(text.GetLength(), GL_UNSIGNED_BYTE, static_cast<LPCSTR>(text));
    glFrontFace(GL_CCW);
}

void CVarnek3dView::DrawSolid(const CSolid& s, GLUquadric* quadric)
{
    const float zoom = m_depthZoom;
    // Copies a solid's point and scales its y by the depth zoom, the same way vertex_of does for
    // mesh points.
    const auto at = [zoom](const tag_S_Vertex* v) {
        tag_S_Vertex p = *v;
        p.y *= zoom;
        return p;
    };
    const tag_S_Vertex p1 = at(s.m_first);
    // Kind 9 only adds a vertex to an open line strip and skips Apply. Every other kind applies
    // its colour before drawing.
    if (s.m_kind != 9)
        s.m_colour->Apply();
    // Turns the current +z towards the second point; the segment's length.
    const auto turn_towards = [&](const tag_S_Vertex& p2) {
        // The local +z axis is turned towards p2: first a yaw about y by atan2(dx, dz), then a
        // pitch about x. For example, p2 three units along +x from p1 gives a 90-degree yaw, no
        // pitch and length 3.
        const float dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
        glTranslatef(p1.x, p1.y, p1.z);
        glRotatef(std::atan2(dx, dz) * degrees_per_radian, 0, 1, 0);
        glRotatef(-std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * degrees_per_radian, 1, 0, 0);
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    switch (s.m_kind) {
    case 1:
        if (!s.m_text)
            break;
        glPushMatrix();
        glTranslatef(p1.x, p1.y, p1.z);
        // The model's y and x rotations are undone in reverse order, so the text is laid out
        // unrotated at p1.
        glRotatef(-m_modelRot[1].angle, 0, 1, 0);
        glRotatef(-m_modelRot[0].angle, 1, 0, 0);
        DrawText(*s.m_text, s.m_fontChoice);
        glPopMatrix();
        break;
    case 2: {
        // The sphere gets size/2 slices and stacks, but never fewer than 16: size 50 gives 25,
        // size 10 gives 16.
        const int n = std::max(16, static_cast<int>(s.m_size / 2));
        glPushMatrix();
        glTranslatef(p1.x, p1.y, p1.z);
        gluSphere(quadric, s.m_size, n, n);
        glPopMatrix();
        break;
    }
    case 3:
    case 4: {
        glPushMatrix();
        const float length = turn_towards(at(s.m_second));
        const int slices = std::max(16, static_cast<int>(std::max(s.m_size, s.m_top) / 2));
        // Kind 4 flips the normals inward for this cylinder only and restores outward normals
        // afterwards.
        if (s.m_kind == 4)
            gluQuadricOrientation(quadric, GLU_INSIDE);
        gluCylinder(quadric, s.m_size, s.m_top, length, slices, 1);
        if (s.m_kind == 4)
            gluQuadricOrientation(quadric, GLU_OUTSIDE);
        glPopMatrix();
        break;
    }
    case 5: {
        glPushMatrix();
        turn_towards(at(s.m_second));
        // The count is 16 whenever half the outer radius is below 16; otherwise it is half the
        // larger of the two radii.
        const int slices =
            static_cast<int>(s.m_top / 2) < 16 ? 16 : static_cast<int>(std::max(s.m_size, s.m_top) / 2);
        gluDisk(quadric, s.m_size, s.m_top, slices, 1);
        glPopMatrix();
        break;
    }
    case 6:
        glDisable(GL_LIGHTING);
        // Lighting is off for the point, and the point size goes back to the view's setting
        // afterwards. Lighting is turned on again only if the view has light enabled.
        glPointSize(s.m_size);
        glBegin(GL_POINTS);
        glVertex3f(p1.x, p1.y, p1.z);
        glEnd();
        glPointSize(static_cast<float>(m_pointSize));
        if (m_light)
            glEnable(GL_LIGHTING);
        break;
    case 7: {
        const tag_S_Vertex p2 = at(s.m_second);
        glDisable(GL_LIGHTING);
        glLineWidth(s.m_size);
        glBegin(GL_LINES);
        glVertex3f(p1.x, p1.y, p1.z);
        glVertex3f(p2.x, p2.y, p2.z);
        glEnd();
        if (m_light)
            glEnable(GL_LIGHTING);
        break;
    }
    case 8:
        // Kinds 8, 9 and 10 must come in that order: 8 opens a line strip with lighting off, each
        // 9 adds a vertex, and 10 adds the last vertex, closes the strip and restores lighting.
        glDisable(GL_LIGHTING);
        glLineWidth(s.m_size);
        glBegin(GL_LINE_STRIP);
        glVertex3f(p1.x, p1.y, p1.z);
        break;
    case 9:
        glVertex3f(p1.x, p1.y, p1.z);
        break;
    case 10:
        glVertex3f(p1.x, p1.y, p1.z);
        glEnd();
        if (m_light)
            glEnable(GL_LIGHTING);
        break;
    case 11: {
        const tag_S_Vertex p2 = at(s.m_second), p3 = at(s.m_third);
        glBegin(GL_TRIANGLES);
        // The triangle's normal comes from its winding order p1, p2, p3.
        normal_of(p1, p2, p3);
        glVertex3f(p1.x, p1.y, p1.z);
        glVertex3f(p2.x, p2.y, p2.z);
        glVertex3f(p3.x, p3.y, p3.z);
        glEnd();
        break;
    }
    default:
        break;
    }
}
