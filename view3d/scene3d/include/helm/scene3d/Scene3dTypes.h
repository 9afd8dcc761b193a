// The plain records of the 3D view: mesh points and topology, palettes,
// the view attitude, axis labels, and the vertex record every point of the
// library is kept in.
#pragma once

#include <windows.h>

#include "helm/scene3d/CRgbColor.h"

// One point of a caller's mesh.
struct tag_S_PointGeo {
    double x;         // drawn as x
    double y;         // the second horizontal coordinate, drawn as z
    double aux;       // coloured through the auxiliary palette, negated
    double depth;     // drawn as y times the depth zoom; coloured through the depth palette
    bool valid;       // the point is used
    bool notDrawn;    // no complete triangle used it yet (set when colours are computed)
    float s, t;       // texture coordinate
    short paletteIndex;  // written by the colouring
};

// A mesh's topology, copied into the item.
struct tag_S_DefModel {
    long kind;       // 0 regular grid of nx x ny points, 1 triangle list
    long nx, ny;     // kind 0
    long triangles;  // kind 1
    long points;     // set to nx x ny for kind 0
    long textureWidth, textureHeight;
};

struct tag_S_TriIndice {
    unsigned int index[3];
};

// A palette of 256 colours over a range of values.
struct tag_S_DefLut {
    COLORREF colours[256];
    CRgbColor computed[256];  // rebuilt from the colours and the alpha
    double first, second, range;
    BOOL clamp;
    float alpha;
};

// The view's attitude: each group applies only when its flag is set.
struct tag_S_Attitude {
    bool modelRotValid;
    bool modelTraValid;  // model x and z, eye y
    bool lightRotValid;
    bool gridTraValid;
    bool eyeDepthValid;
    bool depthZoomValid;
    float modelRotX;     // degrees
    float modelRotY;     // about the vertical axis, degrees
    float modelTraX;
    float modelTraZ;
    float eyeTraY;
    float lightRotX;     // plus 180, degrees
    float lightRotY;     // about the vertical axis, degrees
    float gridTraY;
    float eyeTraZ;
    float depthZoom;
};

// The four axis-label characters.
struct tag_S_LabelAxe {
    char label[4];
};

// A point of the library: position, optional colour and texture coordinate.
struct tag_S_Vertex {
    float x = 0, y = 0, z = 0;
    bool hasColour = false;
    CRgbColor colour;
    bool stale = true;  // derived values to be computed
    bool hasTexture = false;
    float s = 0, t = 0;

    // Issues the colour, the texture coordinate and the position.
    void Emit() const;
};
