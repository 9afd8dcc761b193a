// Image lists: images cut from a strip, made transparent by a mask colour
// or a mask bitmap, drawn through GDI with and without their mask.

#include "helm/user/winuser.h"

#include "helm/comctl/commctrl.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "helm/gdi/pixel_checks.h"
#include "helm/gdi/surface.h"

namespace {

using helm::gdi::Surface;
namespace check = helm::gdi::testing;

// Magenta is the colour every strip gives its image borders; yellow is the colour each Canvas is
// filled with, so a transparent pixel reads back as yellow.
constexpr COLORREF magenta = RGB(255, 0, 255);
constexpr COLORREF yellow = RGB(255, 255, 0);

// A strip of `count` 16 x 16 images, each a square of its colour inside a
// two-pixel border of `border`.
HBITMAP strip(int width, const std::vector<COLORREF>& colours, COLORREF border)
{
    // One 32-bit pixel per entry, row by row: row y starts at y * width.
    std::vector<uint32_t> bits(static_cast<size_t>(width) * 16);
    // A COLORREF holds red in its low byte; this repacks it as 0x00RRGGBB, the order the 32-bit
    // bitmap's pixels take.
    auto pixel = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < width; ++x) {
            // The border is the outer two pixels of each 16-pixel cell, e.g. x = 17 gives x % 16 =
            // 1, an edge, while x = 18 gives 2, the inside.
            const bool edge = x % 16 < 2 || x % 16 >= 14 || y < 2 || y >= 14;
            // Cell x / 16 takes its colour in turn, wrapping with the modulo, so one colour fills
            // every cell, including a part cell at the right end.
            const COLORREF c = edge ? border : colours[static_cast<size_t>(x / 16) % colours.size()];
            bits[static_cast<size_t>(y) * width + x] = pixel(c);
        }
    // One plane at 32 bits per pixel, the layout the vector was filled in.
    return CreateBitmap(width, 16, 1, 32, bits.data());
}

// A 64 x 32 yellow surface with a DC covering all of it; each case makes its own, so nothing drawn
// earlier is still on it.
struct Canvas {
    Canvas() : surface(Surface::create(64, 32))
    {
        surface->fill(0xFFFFFF00u);  // yellow
        dc = helm::gdi::make_surface_dc(surface, POINT{0, 0}, RECT{0, 0, 64, 32});
    }
    // Only the DC is freed here; the surface lives as long as its shared_ptr.
    ~Canvas() { DeleteDC(dc); }
    std::shared_ptr<Surface> surface;
    HDC dc = nullptr;
};

TEST(ImageListTest, MaskColourMakesTheBorderTransparent)
{
    // Room for 4 images at first, growing by 4.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4);
    ASSERT_NE(list, nullptr);
    // 48 pixels wide: three whole images, red, green and blue.
    HBITMAP bitmap = strip(48, {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)}, magenta);
    // AddMasked returns the index of the first image it added; the second strip lands after the
    // first three, at 3, for six in all.
    EXPECT_EQ(ImageList_AddMasked(list, bitmap, magenta), 0);
    EXPECT_EQ(ImageList_AddMasked(list, bitmap, magenta), 3);
    EXPECT_EQ(ImageList_GetImageCount(list), 6);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);

    struct Case {
        const char* name;
        COLORREF background;  // the list's
        UINT style;
        COLORREF border;      // what the border shows
    };
    // With a mask colour the border shows the canvas, except when the list has a background colour
    // and draws ILD_NORMAL; then the border takes the list's white.
    const Case cases[] = {
        {"transparent", CLR_NONE, ILD_TRANSPARENT, yellow},
        {"normal without background", CLR_NONE, ILD_NORMAL, yellow},
        {"normal on white", RGB(255, 255, 255), ILD_NORMAL, RGB(255, 255, 255)},
        {"transparent on white", RGB(255, 255, 255), ILD_TRANSPARENT, yellow},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        ImageList_SetBkColor(list, c.background);
        // Image 1 is the green one; at (10, 8) it covers x 10 to 26 and y 8 to 24, so its inside
        // is (12, 10) to (24, 22) and its top border (10, 8) to (26, 10).
        ASSERT_TRUE(ImageList_Draw(list, 1, canvas.dc, 10, 8, c.style)) << c.name;
        EXPECT_TRUE(check::area_is(*canvas.surface, RECT{12, 10, 24, 22}, RGB(0, 128, 0))) << c.name;
        EXPECT_TRUE(check::area_is(*canvas.surface, RECT{10, 8, 26, 10}, c.border)) << c.name;
        // Pixels just left of the image and just past its bottom-right corner stay yellow: the
        // draw keeps within its 16 x 16 cell.
        EXPECT_TRUE(check::pixel_is(*canvas.surface, 9, 8, yellow)) << c.name;
        EXPECT_TRUE(check::pixel_is(*canvas.surface, 26, 24, yellow)) << c.name;
        // Only the transparent case without a background is kept as a picture.
        if (c.style == ILD_TRANSPARENT && c.background == CLR_NONE)
            check::keep_png(*canvas.surface, "image_list_transparent");
    }

    // The mask alone: black where the image is, white around it.
    Canvas masked;
    // ILD_MASK draws image 0's mask at the origin, so its inside is (2, 2) to (14, 14) and its top
    // border the first two rows.
    ASSERT_TRUE(ImageList_Draw(list, 0, masked.dc, 0, 0, ILD_MASK));
    EXPECT_TRUE(check::area_is(*masked.surface, RECT{2, 2, 14, 14}, RGB(0, 0, 0)));
    EXPECT_TRUE(check::area_is(*masked.surface, RECT{0, 0, 16, 2}, RGB(255, 255, 255)));

    DeleteObject(bitmap);
    ASSERT_TRUE(ImageList_Destroy(list));
}

TEST(ImageListTest, MaskBitmapAndListsWithoutMask)
{
    // Without ILC_MASK the mask colour is drawn as it is.
    HIMAGELIST plain = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
    // 40 pixels are two whole images and 8 columns more; the count of 2 shows the part image is
    // dropped.
    HBITMAP bitmap = strip(40, {RGB(0, 0, 255)}, magenta);  // room for two whole images
    EXPECT_EQ(ImageList_AddMasked(plain, bitmap, magenta), 0);
    EXPECT_EQ(ImageList_GetImageCount(plain), 2);
    Canvas canvas;
    ASSERT_TRUE(ImageList_Draw(plain, 0, canvas.dc, 0, 0, ILD_TRANSPARENT));
    // Pixel (0, 0) is border: with no mask the magenta is drawn even under ILD_TRANSPARENT.
    EXPECT_TRUE(check::pixel_is(*canvas.surface, 0, 0, magenta));

    // A mask bitmap: white is transparent.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    // All mask pixels start black (drawn); only the 16 pixels of row 0 become white.
    std::vector<uint32_t> mask_bits(16 * 16, 0);
    for (int x = 0; x < 16; ++x)
        mask_bits[static_cast<size_t>(x)] = 0x00FFFFFFu;  // the top row only
    HBITMAP mask = CreateBitmap(16, 16, 1, 32, mask_bits.data());
    EXPECT_EQ(ImageList_Add(list, bitmap, mask), 0);
    Canvas second;
    ASSERT_TRUE(ImageList_Draw(list, 0, second.dc, 0, 0, ILD_TRANSPARENT));
    // Row 0 is white in the mask, so the canvas shows; row 1 is black there and shows the image's
    // magenta border.
    EXPECT_TRUE(check::area_is(*second.surface, RECT{0, 0, 16, 1}, yellow));
    EXPECT_TRUE(check::area_is(*second.surface, RECT{0, 1, 16, 2}, magenta));

    // Index -1 removes every image.
    ASSERT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    DeleteObject(mask);
    DeleteObject(bitmap);
    ImageList_Destroy(plain);
    ImageList_Destroy(list);
}

TEST(ImageListTest, BadHandlesIndexesAndSizesAreRefused)
{
    // A zero width, a negative height and a width of 100000 are each refused with no list.
    EXPECT_EQ(ImageList_Create(0, 16, ILC_MASK, 1, 1), nullptr);
    EXPECT_EQ(ImageList_Create(16, -1, ILC_MASK, 1, 1), nullptr);
    EXPECT_EQ(ImageList_Create(100000, 16, ILC_MASK, 1, 1), nullptr);

    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK, 1, 1);
    // At 8 pixels the strip holds no whole 16-pixel image, so nothing is added and the list stays
    // empty.
    HBITMAP narrow = strip(8, {RGB(1, 2, 3)}, magenta);  // narrower than one image
    EXPECT_EQ(ImageList_AddMasked(list, narrow, magenta), -1);
    EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
    Canvas canvas;
    // The list is empty, so index 0 is out of range as well as -1.
    EXPECT_FALSE(ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, -1, canvas.dc, 0, 0, ILD_NORMAL));
    // Index 3 is out of range for an empty list.
    EXPECT_FALSE(ImageList_Remove(list, 3));
    ASSERT_TRUE(ImageList_Destroy(list));

    // A destroyed list, or a handle that never was one, does nothing.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_AddMasked(list, narrow, magenta), -1);
    // A handle value the list code never gave out, drawn with style 0.
    EXPECT_FALSE(ImageList_Draw(reinterpret_cast<HIMAGELIST>(static_cast<uintptr_t>(0x7777)), 0, canvas.dc, 0, 0, 0));
    // The whole canvas is still yellow: none of the refused draws painted anything.
    EXPECT_TRUE(check::area_is(*canvas.surface, RECT{0, 0, 64, 32}, yellow));
    DeleteObject(narrow);
}

}  // namespace
