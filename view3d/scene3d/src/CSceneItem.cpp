/*
 * Builds a scene item's triangles and point colours and keeps the display-list slots. SetStep
 * makes the triangles for one decimation step, caches them by step and points m_current at them.
 * ComputeColours fills one colour per point from a texture, the depth palette or the auxiliary
 * palette. CSceneList hands out and frees slots by their recorded state.
 */
#include "CSceneItem.h"

#include <algorithm>

void BuildPalette(tag_S_DefLut& lut)
{
    for (int i = 0; i < 256; ++i)
        lut.computed[i] = CRgbColor::FromColorRef(lut.colours[i], lut.alpha);
}

CSceneItem::CSceneItem()
{
    // Until a palette is built, every entry is opaque black, so colouring before BuildPalette
    // gives black.
    for (int i = 0; i < 256; ++i) {
        m_depthLut.computed[i] = CRgbColor(0, 0, 0, 1);
        m_auxLut.computed[i] = CRgbColor(0, 0, 0, 1);
    }
}

void CSceneItem::SetStep(long step)
{
    if (!m_hasMesh || step < 1)
        return;
    if (m_model.kind == 1) {
        // A triangle list has one triangulation: the caller's, at step 1.
        if (m_triangulations.size() < 2)
            m_triangulations.resize(2);
        // The caller's triangles are wrapped once and cached at index 1; with no triangle array
        // the count is 0.
        if (!m_triangulations[1]) {
            auto t = std::make_unique<Triangulation>();
            t->triangles = m_triangles;
            t->count = m_triangles ? std::max<long>(0, m_model.triangles) : 0;
            m_triangulations[1] = std::move(t);
        }
        m_step = 1;
        m_current = m_triangulations[1].get();
        return;
    }
    const long nx = m_model.nx, ny = m_model.ny;
    // A step already built is reused as it stands, without rebuilding its triangles.
    if (static_cast<size_t>(step) < m_triangulations.size() && m_triangulations[step]) {
        m_step = step;
        m_current = m_triangulations[step].get();
        return;
    }
    auto t = std::make_unique<Triangulation>();
    if (nx >= 2 && ny >= 2) {
        // The reserve is an estimate of two triangles per cell; the loop may push fewer.
        t->own.reserve(static_cast<size_t>((nx / step + 1) * (ny / step + 1) * 2));
        // The last step of a row or column is shortened to end on its last point.
        for (long i = 0; i < nx - 1; i += step) {
            // Example: nx 5, step 3 gives i 0 with si 3, then i 3 with si 1, so the cells cover
            // columns 0 to 3 and 3 to 4.
            const long si = std::min(step, nx - 1 - i);
            for (long j = 0; j < ny - 1; j += step) {
                const long sj = std::min(step, ny - 1 - j);
                // Points are row-major with ny per row: point (a, b) is at a times ny plus b.
                const auto at = [ny](long a, long b) { return static_cast<unsigned>(a * ny + b); };
                // Each cell is split into two triangles along its diagonal from (i, j+sj) to
                // (i+si, j).
                t->own.push_back({{at(i, j), at(i, j + sj), at(i + si, j)}});
                t->own.push_back({{at(i, j + sj), at(i + si, j + sj), at(i + si, j)}});
            }
        }
    }
    t->triangles = t->own.data();
    t->count = static_cast<long>(t->own.size());
    if (m_triangulations.size() <= static_cast<size_t>(step))
        m_triangulations.resize(step + 1);
    m_triangulations[step] = std::move(t);
    m_step = step;
    m_current = m_triangulations[step].get();
}

void CSceneItem::ComputeColours()
{
    // A negative point count is treated as no points.
    const long count = std::max<long>(0, m_model.points);
    if (!m_points || count == 0)
        return;
    // The colour array is reset to black only when the point count changes; otherwise old colours
    // stay until overwritten.
    if (m_colours.size() != static_cast<size_t>(count))
        m_colours.assign(count, CRgbColor(0, 0, 0, 1));
    for (long i = 0; i < count; ++i) {
        tag_S_PointGeo& p = m_points[i];
        // Every point, valid or not, starts marked not drawn; invalid points keep their old colour
        // and index.
        p.notDrawn = true;
        if (!p.valid)
            continue;
        CRgbColor& c = m_colours[i];
        // With a texture that does the colouring, each point is white with index 0.
        if (m_hasTexture && m_texColor) {
            c.White();
            p.paletteIndex = 0;
        } else if (!m_auxColor) {
            p.paletteIndex = c.Compute(p.depth, &m_depthLut);
        } else {
            // The auxiliary value is negated before it is looked up.
            p.paletteIndex = c.Compute(-p.aux, &m_auxLut);
        }
    }
    m_coloursComputed = true;
}

CSceneList::~CSceneList()
{
    for (CSceneItem* item : m_items)
        delete item;
}

void CSceneList::Allocate(long& slot)
{
    const long size = static_cast<long>(m_states.GetSize());
    // A slot the caller already holds is kept when it is free, allocated or compiled; for example
    // a compiled slot 4 becomes allocated and stays 4. A reserved or out-of-range slot is not
    // kept.
    if (slot >= 0 && slot < size && m_states[slot] < slotReserved) {
        m_states[slot] = slotAllocated;
        return;
    }
    // Otherwise the highest free slot is taken, and only when none is free is a new slot appended.
    for (long i = size - 1; i >= 0; --i)
        if (m_states[i] == slotFree) {
            m_states[i] = slotAllocated;
            slot = i;
            return;
        }
    slot = static_cast<long>(m_states.Add(slotAllocated));
}

void CSceneList::Release(long& slot)
{
    // A reserved slot keeps its state, but the caller's slot is set to -1 in every case.
    if (slot >= 0 && slot < m_states.GetSize() && m_states[slot] != slotReserved)
        m_states[slot] = slotFree;
    slot = -1;
}
