// CCompass3dView: the compass's 3D view. Its items are the card that turns
// with the heading, the vessel that tilts with roll and pitch, the gimbal
// rings, the lubber mark, the bowl and the sea; the hooks place each item
// and write the information over the picture.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "CompassMeshes.h"
#include "helm/scene3d/Scene3d.h"

class CCompass3dView : public CVarnek3dView {
public:
    CCompass3dView() = default;
    ~CCompass3dView() override;

    // Rebuilds the scene for a quality (-1 to 4; other values leave it empty).
    void BuildScene(short quality);

    double m_heading = 0, m_roll = 0, m_pitch = 0;  // degrees
    short m_infoMode = 0;

    void DerivedSceneItemAtt(long item) override;
    void DerivedSceneLimitRotX(bool* limited, float* min, float* max) override;
    void DerivedSceneLimitRotY(bool* limited, float* min, float* max) override;
    void DerivedRasterPaint(HDC dc) override;

    static constexpr int slotCount = 14;

private:
    // One slot's item: a script, or a mesh with its points and triangles.
    struct ItemRecord {
        std::unique_ptr<CScript> script;
        std::vector<tag_S_PointGeo> points;
        tag_S_DefModel model{};
        std::vector<tag_S_TriIndice> triangles;
        long id = -1;  // in the scene; -1 while not in it
        tag_S_DefLut palette{};
        const CompassMesh* mesh = nullptr;
    };

    void BuildRecords();
    ItemRecord* MeshRecord(CompassMeshId mesh, float alpha, double mirror);
    ItemRecord* ScriptRecord(unsigned short bitmap);
    // The slot of a scene item id, or -1.
    int SlotOf(long id) const;
    // Translates, turns by the mesh's angle, then by the attitude about y,
    // z and x, then scales.
    void Place(const CompassMesh& mesh, double y, double z, double x) const;

    std::array<std::unique_ptr<ItemRecord>, slotCount> m_items;
};
