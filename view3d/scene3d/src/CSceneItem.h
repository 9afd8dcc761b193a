// The scene's items and the display-list slots they draw with.
#pragma once

#include <memory>
#include <vector>

#include "helm/scene3d/CScript.h"
#include "helm/scene3d/Scene3dTypes.h"

// The triangles of a mesh at one decimation step.
struct Triangulation {
    std::vector<tag_S_TriIndice> own;     // for a grid
    tag_S_TriIndice* triangles = nullptr;  // own.data() or the caller's
    long count = 0;
    long slot = -1;
};

class CSceneItem {
public:
    CSceneItem();

    // Makes or takes the triangulation of a step (mesh items; steps below 1
    // are ignored).
    void SetStep(long step);

    bool m_hasScript = false;
    CScript* m_script = nullptr;  // the caller's
    bool m_scriptCompiled = false;
    bool m_hasMesh = false;
    tag_S_DefModel m_model{};
    tag_S_PointGeo* m_points = nullptr;  // the caller's
    Triangulation* m_current = nullptr;
    std::vector<std::unique_ptr<Triangulation>> m_triangulations;  // by step
    tag_S_DefLut m_depthLut{};
    tag_S_DefLut m_auxLut{};
    unsigned char* m_texture = nullptr;    // the caller's: RGB, textureWidth x textureHeight
    tag_S_TriIndice* m_triangles = nullptr;  // the caller's (kind 1)
    std::vector<CRgbColor> m_colours;      // one per point, made at the first colouring
    long m_step = -1;
    long m_id = -1;
    bool m_auxColor = false, m_texColor = false, m_refit = true, m_coloursComputed = false;
    bool m_hasTexture = false;

    // Colours every valid point (before the mesh is compiled).
    void ComputeColours();
};

// Rebuilds the computed colours of a palette from its colours and alpha.
void BuildPalette(tag_S_DefLut& lut);

// The items and the state of each display-list slot.
class CSceneList {
public:
    enum SlotState : BYTE { slotFree = 0, slotAllocated = 1, slotCompiled = 2, slotReserved = 3 };

    ~CSceneList();

    std::vector<CSceneItem*> m_items;  // a removed item leaves a null slot
    long m_cursor = -1;
    long m_selected = -1;
    CByteArray m_states;

    // Gives `slot` a slot to compile into (keeping its present one when it
    // may), marked allocated.
    void Allocate(long& slot);
    // Frees a slot (not a reserved one) and forgets it.
    void Release(long& slot);
    bool Compiled(long slot) const { return slot >= 0 && slot < m_states.GetSize() && m_states[slot] == slotCompiled; }
    void MarkCompiled(long slot)
    {
        if (slot >= 0 && slot < m_states.GetSize())
            m_states[slot] = slotCompiled;
    }
    CSceneItem* Item(long id) const
    {
        return id >= 0 && id < static_cast<long>(m_items.size()) ? m_items[id] : nullptr;
    }
};
