// CScript: a list of solids drawn together, with an optional RGB texture
// loaded from a bitmap resource of the current module or from a file.
#pragma once

#include <windows.h>

#include <vector>

#include "helm/afx/CString.h"
#include "helm/afx/arrays.h"
#include "helm/scene3d/CSolid.h"

// A script's texture: RGB bytes, rows padded to a multiple of 4 bytes.
struct tag_S_Texture {
    std::vector<unsigned char> bits;
    long width = 0;
    long height = 0;
    long bitsPerPixel = 0;
    CString name;
    long stride = 0;  // bytes of a row
};

class CScript {
public:
    // A bitmap resource `bitmapId` (when not 0) of the current resource
    // module, else the bitmap file `bmpFile` (when not empty); used only
    // when it has one plane and 24 bits per pixel.
    explicit CScript(unsigned short bitmapId = 0, CString bmpFile = "");
    ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // The solids (CSolid*), added by the caller with SetAtGrow at the end;
    // the script owns them from then on.
    CPtrArray m_solids;
    long m_slot = -1;  // display-list slot, -1 for none
    bool m_usesFonts = false;
    tag_S_Texture* m_texture = nullptr;  // null: no texture

    CSolid* Solid(INT_PTR i) const { return static_cast<CSolid*>(m_solids.GetAt(i)); }

private:
    bool LoadTexture(HBITMAP bitmap, const CString& name);
};
