// Outline fonts: the glyphs of the font selected into a DC, read with
// FreeType from the file fontconfig finds for the family the drawing layer
// maps the face name to, flattened into straight segments and tessellated
// with GLU into one display list per character.

#include "helm/kernel/error.h"
#include "helm/gdi/wingdi.h"
#include "helm/user/winuser.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "helm/gdi/text.h"
#include "helm/gl/wgl.h"
#include "helm/kernel/trace.h"

namespace helm::gl {

namespace {

// A point of a flattened outline: in font units while flattening, in em units once stored in a
// contour.
struct Point {
    double x, y;
};
using Contour = std::vector<Point>;

// One face per file, kept for the process (faces are small and few).
struct Fonts {
    // Guards the face cache and its faces; wglUseFontOutlines holds it for a whole build.
    std::mutex mutex;
    // Null when FreeType failed to initialise, which makes face_for return null for every font.
    FT_Library library = nullptr;
    // Faces are never released; one face serves every request that resolves to the same file and
    // face index.
    std::map<std::string, FT_Face> faces;  // by "file:index"
};

// Created on first use and never destroyed, so cached faces stay valid for the life of the
// process.
Fonts& fonts()
{
    static auto* f = [] {
        auto* made = new Fonts;
        if (FT_Init_FreeType(&made->library))
            made->library = nullptr;
        return made;
    }();
    return *f;
}

// The file of the installed face closest to the logical font.
bool font_file(const LOGFONT& logfont, std::string& file, int& index)
{
    // The face name is first mapped to a family; bold means lfWeight of at least FW_BOLD, and
    // anything lighter asks for regular.
    const std::string family = helm::gdi::family_for_face(logfont.lfFaceName);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, logfont.lfWeight >= FW_BOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, logfont.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // Configuration and default substitution fill in the pattern before matching; FcFontMatch then
    // returns the nearest installed font even when the family itself is absent.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    // A match without a file path is a failure; a match without a face index means the file's
    // first face.
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

// Resolves the logical font to a file, then returns the cached face for "file:index", or opens and
// caches a new one. It returns null when FreeType is unavailable, nothing matches or the file will
// not open. It changes the shared cache, so it must run under the Fonts mutex.
FT_Face face_for(const LOGFONT& logfont)
{
    std::string file;
    int index = 0;
    Fonts& f = fonts();
    if (!f.library || !font_file(logfont, file, index))
        return nullptr;
    const std::string key = file + ":" + std::to_string(index);
    auto it = f.faces.find(key);
    if (it != f.faces.end())
        return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(f.library, file.c_str(), index, &face))
        return nullptr;
    f.faces.emplace(key, face);
    return face;
}

// The glyph of a Windows-1252 character: symbol fonts map their characters
// at U+F000 on, as Windows does; other fonts through Unicode.
FT_UInt glyph_index(FT_Face face, unsigned code)
{
    // Selecting the symbol charmap succeeds only on fonts that have one; there the character is
    // looked up at 0xF000 + code, e.g. 0x41 at 0xF041. On a miss the Unicode charmap is selected
    // again for the lookup below.
    if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
        if (FT_UInt g = FT_Get_Char_Index(face, 0xF000 + code))
            return g;
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    }
    // Other fonts: the byte is converted from Windows-1252 to UTF-8, and one to three bytes are
    // decoded by hand. Example: E2 82 AC gives (0x2 << 12) | (0x02 << 6) | 0x2C = 0x20AC. Any
    // other length leaves c at 0.
    const char byte = static_cast<char>(code);
    const std::string utf8 = helm::gdi::utf8_from_1252(std::string_view(&byte, 1));
    char32_t c = 0;
    const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
    if (utf8.size() == 1)
        c = u[0];
    else if (utf8.size() == 2)
        c = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
    else if (utf8.size() == 3)
        c = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
    return FT_Get_Char_Index(face, c);
}

// Flattens an outline (in font units) into contours in em units.
struct Flattener {
    // 1 / units_per_EM, so a point 2048 units out in a 2048-unit face lands at 1.0.
    double scale;      // em units per font unit
    // The largest allowed gap between curve and chord; wglUseFontOutlines derives it from
    // deviation times units per em, or 1 unit when deviation is 0.
    double tolerance;  // in font units
    std::vector<Contour> contours;
    // The pen position in font units, where the next segment starts.
    Point at{0, 0};

    static Point point(const FT_Vector* v) { return {double(v->x), double(v->y)}; }
    // Appends to the newest contour, so move must come first; FreeType's decomposer begins every
    // contour with a move.
    void add(Point p) { contours.back().push_back({p.x * scale, p.y * scale}); }
    // Segments for a curve whose control polygon bends by `bend`.
    int pieces(double bend, double factor) const
    {
        // A curve whose worst chord error with n pieces is factor * bend / n² stays within
        // tolerance for n = sqrt(factor * bend / tolerance), rounded up and held to 1..64.
        // Example: bend 400, factor 0.25 and tolerance 1 give sqrt(100) = 10 pieces.
        return std::clamp(int(std::ceil(std::sqrt(factor * bend / tolerance))), 1, 64);
    }

    // Starts a new contour at the target; returning 0 tells FreeType to go on.
    static int move(const FT_Vector* to, void* self)
    {
        auto* f = static_cast<Flattener*>(self);
        f->contours.emplace_back();
        f->at = point(to);
        f->add(f->at);
        return 0;
    }
    static int line(const FT_Vector* to, void* self)
    {
        auto* f = static_cast<Flattener*>(self);
        f->at = point(to);
        f->add(f->at);
        return 0;
    }
    // Samples the quadratic at n evenly spaced t, skipping t = 0, which the previous segment
    // already added; the last sample is the end point.
    static int conic(const FT_Vector* control, const FT_Vector* to, void* self)
    {
        auto* f = static_cast<Flattener*>(self);
        const Point p0 = f->at, p1 = point(control), p2 = point(to);
        // p0 - 2p1 + p2 is half the quadratic's constant second derivative, so the chord error
        // with n pieces is at most bend / (4n²); hence factor 0.25.
        const double bend = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
        const int n = f->pieces(bend, 0.25);
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            f->add({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
        }
        f->at = p2;
        return 0;
    }
    static int cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* self)
    {
        auto* f = static_cast<Flattener*>(self);
        const Point p0 = f->at, p1 = point(c1), p2 = point(c2), p3 = point(to);
        // The cubic's second derivative is at most 6 times the larger second difference, giving an
        // error of at most 0.75 * bend / n²; hence factor 0.75.
        const double bend = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                     std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
        const int n = f->pieces(bend, 0.75);
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            // The cubic Bernstein weights; they sum to 1 for every t.
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            f->add({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
        f->at = p3;
        return 0;
    }
};

// GLU's tessellator emits into the list being compiled; the vertices it is
// given, and those it makes where contours cross, live until the polygon
// ends.
struct Tessellation {
    // A deque, because push_back never moves existing elements: GLU keeps the pointers it was
    // handed until gluTessEndPolygon.
    std::deque<std::array<GLdouble, 3>> vertices;

    // GLU calls these while a display list is being compiled, so the primitives they issue go into
    // that list.
    static void begin(GLenum kind) { glBegin(kind); }
    static void vertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }
    static void end() { glEnd(); }
    // Vertices made where edges cross are stored in the same deque and handed back through out;
    // the neighbour weights go unused because vertices carry only a position.
    static void combine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* self)
    {
        auto* t = static_cast<Tessellation*>(self);
        t->vertices.push_back({coords[0], coords[1], coords[2]});
        *out = t->vertices.back().data();
    }
};

using TessCallback = void (*)();

// One flat face of the glyph at height z. All contours go into a single GLU polygon, so the
// nonzero winding rule leaves holes such as the middle of "O" unfilled. normal_z sets both the
// lighting normal and GLU's winding, so the back cap (-1) is wound the other way and faces away
// from the viewer.
void cap(GLUtesselator* tess, const std::vector<Contour>& contours, double z, double normal_z)
{
    // Local storage lasts long enough because the polygon ends before the function returns.
    Tessellation storage;
    glNormal3d(0, 0, normal_z);
    gluTessNormal(tess, 0, 0, normal_z);
    gluTessBeginPolygon(tess, &storage);
    for (const Contour& contour : contours) {
        gluTessBeginContour(tess);
        for (const Point& p : contour) {
            storage.vertices.push_back({p.x, p.y, z});
            gluTessVertex(tess, storage.vertices.back().data(), storage.vertices.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

// The walls of an extruded glyph, facing away from the ink: TrueType
// outlines have the ink on the right of their direction, PostScript ones
// on the left.
void walls(const std::vector<Contour>& contours, double depth, bool ink_on_right)
{
    // One quad per edge, from z = 0 back to -depth, including the closing edge from the last point
    // to the first.
    glBegin(GL_QUADS);
    for (const Contour& contour : contours) {
        const size_t n = contour.size();
        for (size_t i = 0; i < n; ++i) {
            Point p = contour[i], q = contour[(i + 1) % n];
            // Swapping reverses a PostScript-oriented edge, so the code below can always assume
            // the ink is on the right.
            if (!ink_on_right)
                std::swap(p, q);
            const double dx = q.x - p.x, dy = q.y - p.y, length = std::hypot(dx, dy);
            // A zero-length edge would give a NaN normal, so it is skipped.
            if (length == 0)
                continue;
            // With the ink on the right of p -> q, outwards is on the left.
            glNormal3d(-dy / length, dx / length, 0);
            glVertex3d(p.x, p.y, 0);
            glVertex3d(p.x, p.y, -depth);
            glVertex3d(q.x, q.y, -depth);
            glVertex3d(q.x, q.y, 0);
        }
    }
    glEnd();
}

}  // namespace

}  // namespace helm::gl

using namespace helm::gl;

// Compiles lists listBase to listBase + count - 1, one per character from first, from the DC's
// selected font with one em as 1.0 unit. Each list draws the front cap at z = 0 (and, when
// extrusion is positive, the back cap at -extrusion and the walls), then translates by the
// advance, so calling consecutive lists sets a line of text. A glyph that fails to load still gets
// a list holding only the translation, and the call then returns FALSE.
BOOL wglUseFontOutlines(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation, FLOAT extrusion, int format,
                        LPGLYPHMETRICSFLOAT metrics)
{
    if (!wglGetCurrentContext()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Character codes from first reach at most 0xFFFF, and at most 0x10000 lists are made.
    if (format != WGL_FONT_POLYGONS || extrusion < 0 || deviation < 0 || first > 0xFFFF || count > 0x10000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LOGFONT logfont{};
    HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    if (!font || GetObject(font, sizeof logfont, &logfont) != sizeof logfont) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Fonts& f = fonts();
    // Held for the whole loop because the cached face and its glyph slot are shared.
    std::lock_guard lock(f.mutex);
    FT_Face face = face_for(logfont);
    if (!face) {
        helm::kernel::trace("wglUseFontOutlines: no outline font for \"%s\"\n", logfont.lfFaceName);
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Glyphs are loaded unscaled, so every coordinate is in font units and scale turns them into
    // em; a face that reports no size is treated as 2048 units per em.
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const double scale = 1.0 / units;
    GLUtesselator* tess = gluNewTess();
    if (!tess) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Nonzero winding fills where contours overlap and still leaves counter-wound holes empty.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<TessCallback>(&Tessellation::begin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<TessCallback>(&Tessellation::vertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<TessCallback>(&Tessellation::end));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(&Tessellation::combine));

    // Shift 0 and delta 0 leave FreeType's coordinates unchanged.
    const FT_Outline_Funcs funcs{&Flattener::move, &Flattener::line, &Flattener::conic, &Flattener::cubic, 0, 0};
    BOOL ok = TRUE;
    for (DWORD i = 0; i < count; ++i) {
        const unsigned code = first + i;
        // A fresh flattener for each glyph; deviation is in em, so it is multiplied by units to
        // give the tolerance in font units. Example: deviation 0.01 in a 2048-unit face allows
        // about 20 units of error.
        Flattener outline{scale, deviation > 0 ? deviation * units : 1.0, {}, {0, 0}};
        GLYPHMETRICSFLOAT m{};
        bool ink_on_right = true;
        // Codes up to 0xFF are treated as Windows-1252 and go through the symbol and Unicode
        // lookup; higher codes are looked up directly in the face's current charmap.
        const FT_UInt glyph = code <= 0xFF ? glyph_index(face, code) : FT_Get_Char_Index(face, code);
        // With no scaling or hinting the outline stays in font units; embedded bitmaps are
        // skipped, so the slot holds an outline when the font has one.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
            const FT_Glyph_Metrics& gm = face->glyph->metrics;
            m.gmfBlackBoxX = FLOAT(gm.width * scale);
            m.gmfBlackBoxY = FLOAT(gm.height * scale);
            m.gmfptGlyphOrigin = {FLOAT(gm.horiBearingX * scale), FLOAT(gm.horiBearingY * scale)};
            m.gmfCellIncX = FLOAT(face->glyph->advance.x * scale);
            if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Outline_Decompose(&face->glyph->outline, &funcs, &outline);
                // The orientation decides which side the walls face; see walls().
                ink_on_right = FT_Outline_Get_Orientation(&face->glyph->outline) == FT_ORIENTATION_TRUETYPE;
            }
        } else {
            ok = FALSE;
        }
        // A contour closes on its first point; the copy at its end goes.
        for (Contour& c : outline.contours)
            if (c.size() > 1 && c.front().x == c.back().x && c.front().y == c.back().y)
                c.pop_back();
        // A contour with fewer than three points encloses nothing and is dropped before
        // tessellating.
        std::erase_if(outline.contours, [](const Contour& c) { return c.size() < 3; });

        // The list is made even for an empty glyph such as a space, so its advance still moves the
        // pen.
        glNewList(listBase + i, GL_COMPILE);
        if (!outline.contours.empty()) {
            cap(tess, outline.contours, 0.0, 1.0);
            if (extrusion > 0) {
                cap(tess, outline.contours, -double(extrusion), -1.0);
                walls(outline.contours, extrusion, ink_on_right);
            }
        }
        // gmfCellIncY stays 0 here, so the pen moves only horizontally.
        glTranslatef(m.gmfCellIncX, m.gmfCellIncY, 0);
        glEndList();
        // metrics may be null; when given, it must hold count entries.
        if (metrics)
            metrics[i] = m;
    }
    gluDeleteTess(tess);
    if (!ok)
        SetLastError(ERROR_INVALID_PARAMETER);
    return ok;
}
