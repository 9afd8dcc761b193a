// CSolid: one primitive of a script (text, sphere, cylinder or cone, disk,
// point, line, line strip, triangle). It owns its colour, points and text;
// a copy is deep.
#pragma once

#include <windows.h>

#include "helm/afx/CString.h"
#include "helm/scene3d/Scene3dTypes.h"

class CSolid {
public:
    // Each point's coordinates come as x, z, y and are stored as (x, y, z).
    // The text and font choice are kept for kind 1 only, the second point
    // for kinds 3, 4, 5, 7 and 11, the third for kind 11.
    CSolid(unsigned char kind, long id, COLORREF colour, float size, float x1, float z1, float y1,
           CString text = "", bool fontChoice = true, float top = 0, float x2 = 0, float z2 = 0, float y2 = 0,
           float x3 = 0, float z3 = 0, float y3 = 0);
    ~CSolid();
    CSolid(const CSolid& other);
    CSolid& operator=(const CSolid& other);

    // Whether a kind has a second (or third) point.
    static bool HasSecondPoint(unsigned char kind) { return kind == 3 || kind == 4 || kind == 5 || kind == 7 || kind == 11; }

    long m_id = 0;
    unsigned char m_kind = 0;
    float m_size = 0;  // radius, base radius, point size or line width
    float m_top = 0;   // top radius of a cylinder or cone, outer radius of a disk
    CRgbColor* m_colour = nullptr;
    tag_S_Vertex* m_first = nullptr;
    tag_S_Vertex* m_second = nullptr;
    tag_S_Vertex* m_third = nullptr;
    CString* m_text = nullptr;  // kind 1
    bool m_fontChoice = true;   // kind 1: the first font when true

private:
    void CopyFrom(const CSolid& other);
    void Free();
};
