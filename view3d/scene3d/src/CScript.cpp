/*
 * Loads a script's texture from a bitmap resource or file and owns its solids and texture. The
 * constructor prefers a non-zero resource id over the file name, names the texture after whichever
 * it used, and passes the bitmap to LoadTexture, which copies the pixels into its own buffer. The
 * constructor then deletes the bitmap, and the destructor deletes every solid and the texture.
 */
#include "helm/scene3d/CScript.h"

#include <afxwin.h>

#include <cstring>
#include <memory>

CScript::CScript(unsigned short bitmapId, CString bmpFile)
{
    HBITMAP bitmap = nullptr;
    CString name;
    if (bitmapId != 0) {
        bitmap = static_cast<HBITMAP>(
            LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        // A resource texture is named "#" followed by its id.
        name.Format("#%u", bitmapId);
    } else if (!bmpFile.IsEmpty()) {
        bitmap = static_cast<HBITMAP>(
            LoadImage(nullptr, bmpFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        name = bmpFile;
    }
    if (bitmap) {
        LoadTexture(bitmap, name);
        DeleteObject(bitmap);
    }
}

CScript::~CScript()
{
    for (INT_PTR i = 0; i < m_solids.GetSize(); ++i)
        delete Solid(i);
    delete m_texture;
}

// The bitmap's rows (bottom first, as OpenGL reads a texture), with blue
// and red swapped so that they read as RGB.
bool CScript::LoadTexture(HBITMAP bitmap, const CString& name)
{
    BITMAP info{};
    // Only a single-plane 24-bit bitmap with pixel memory and positive size is taken; anything
    // else returns false and leaves m_texture as it was.
    if (GetObject(bitmap, sizeof info, &info) != sizeof info || info.bmPlanes != 1 || info.bmBitsPixel != 24 ||
        !info.bmBits || info.bmWidth <= 0 || info.bmHeight <= 0)
        return false;
    auto texture = std::make_unique<tag_S_Texture>();
    texture->width = info.bmWidth;
    texture->height = info.bmHeight;
    texture->bitsPerPixel = 24;
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, stored as 16.
    texture->stride = (info.bmWidth * 24 / 8 + 3) / 4 * 4;
    texture->name = name;
    texture->bits.resize(static_cast<size_t>(texture->stride) * texture->height);
    // The source row length comes from the bitmap when it covers a full row of pixels, else the
    // padded length computed here is assumed.
    const long source_stride = info.bmWidthBytes >= info.bmWidth * 3 ? info.bmWidthBytes : texture->stride;
    for (long y = 0; y < texture->height; ++y) {
        unsigned char* row = &texture->bits[static_cast<size_t>(y) * texture->stride];
        // Only the pixel bytes of each row are copied; the padding stays zero from the resize.
        std::memcpy(row, static_cast<const unsigned char*>(info.bmBits) + static_cast<size_t>(y) * source_stride,
                    static_cast<size_t>(info.bmWidth) * 3);
        for (long x = 0; x < texture->width; ++x)
            std::swap(row[3 * x], row[3 * x + 2]);
    }
    m_texture = texture.release();
    return true;
}
