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
    // Takes an attitude (degrees). A frame of the software rasteriser costs
    // milliseconds, so the view draws one only when the picture would change
    // visibly: when the card's rim or the vessel's ends would move by a pixel
    // or more since the last frame, at most one frame every
    // shortest_frame_ms. A smaller change is drawn once the attitude has
    // held still for settle_ms (a one-shot timer), so the newest attitude is
    // always the one shown in the end.
    void SetAttitude(double heading, double roll, double pitch);
    static constexpr UINT shortest_frame_ms = 50;
    static constexpr UINT settle_ms = 300;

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

    // Whether the picture of the present attitude differs visibly from the
    // last frame's.
    bool MovedVisibly() const;
    void AskFrame();
    void OnTimer(UINT_PTR id);

    std::array<std::unique_ptr<ItemRecord>, slotCount> m_items;
    double m_shown[3] = {};        // heading, roll, pitch of the last frame asked for
    ULONGLONG m_frameAskedMs = 0;  // when it was asked for; 0 never
    bool m_visibleWaiting = false; // a visible change waits for the shortest frame time

    DECLARE_MESSAGE_MAP()
};
