// Pictures drawn turned and through a colour key: a turned picture covers
// its own turned square and nothing beyond it, and a key's transparent
// pixels follow every change of the picture.
#include <gtest/gtest.h>

#include <memory>

#include "canvas.h"
#include "helm/gdi/gdiplus.h"

using namespace gdi_tests;
using namespace Gdiplus;

namespace {

class GdiplusImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&m_token, &input, nullptr), Ok);
    }
    void TearDown() override { GdiplusShutdown(m_token); }

    static std::unique_ptr<Bitmap> filled(int side, ARGB colour)
    {
        auto bitmap = std::make_unique<Bitmap>(side, side, PixelFormat32bppARGB);
        Graphics g(bitmap.get());
        g.Clear(Color(colour));
        return bitmap;
    }
    static COLORREF at(Bitmap& bitmap, int x, int y)
    {
        Color c;
        bitmap.GetPixel(x, y, &c);
        return c.ToCOLORREF();
    }

    ULONG_PTR m_token = 0;
};

TEST_F(GdiplusImages, TurnedPictureCoversItsTurnedSquareOnly)
{
    auto picture = filled(20, 0xFFFF0000);
    auto target = filled(40, 0xFFFFFFFF);
    Graphics g(target.get());
    struct Case {
        REAL degrees;
        std::vector<POINT> red, white;
    };
    const Case cases[] = {
        // A diamond: its tips lie 14 pixels from the centre on the axes; the
        // square's own corners stay white.
        {45, {{20, 20}, {20, 8}, {31, 20}, {20, 31}, {9, 20}}, {{11, 11}, {28, 11}, {28, 28}, {11, 28}, {2, 2}, {37, 37}}},
        // A quarter turn lies on the square itself.
        {90, {{11, 11}, {28, 28}, {20, 20}}, {{9, 20}, {30, 20}, {20, 8}, {20, 31}}},
        {-30, {{20, 20}, {20, 10}}, {{2, 2}, {37, 2}, {2, 37}, {37, 37}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        g.ResetTransform();
        g.Clear(Color(0xFFFFFFFF));
        g.TranslateTransform(20, 20);
        g.RotateTransform(c.degrees);
        g.TranslateTransform(-20, -20);
        ASSERT_EQ(g.DrawImage(picture.get(), Rect(10, 10, 20, 20), 0, 0, 20, 20, UnitPixel, nullptr), Ok);
        for (POINT p : c.red)
            EXPECT_EQ(at(*target, p.x, p.y), kRed) << p.x << "," << p.y;
        for (POINT p : c.white)
            EXPECT_EQ(at(*target, p.x, p.y), kWhite) << p.x << "," << p.y;
    }
    // Part of a picture, turned: only that part.
    g.ResetTransform();
    g.Clear(Color(0xFFFFFFFF));
    g.TranslateTransform(20, 20);
    g.RotateTransform(90);
    g.TranslateTransform(-20, -20);
    g.DrawImage(picture.get(), Rect(10, 10, 10, 20), 0, 0, 10, 20, UnitPixel, nullptr);
    EXPECT_EQ(at(*target, 20, 14), kRed);
    EXPECT_EQ(at(*target, 20, 25), kWhite);
}

TEST_F(GdiplusImages, KeyFollowsChangesOfThePicture)
{
    auto picture = filled(4, 0xFFF5F5F5);
    auto target = filled(4, 0xFF000000);
    Graphics g(target.get());
    ImageAttributes keyed;
    keyed.SetColorKey(Color(0xFFF5F5F5), Color(0xFFF5F5F5));
    auto draw = [&] {
        g.Clear(Color(0xFF000000));
        g.DrawImage(picture.get(), Rect(0, 0, 4, 4), 0, 0, 4, 4, UnitPixel, &keyed);
    };
    draw();
    EXPECT_EQ(at(*target, 1, 1), kBlack);
    // Painted on through a graphics, while it lives and after.
    {
        Graphics on(picture.get());
        SolidBrush blue(Color(0xFF0000FF));
        on.FillRectangle(&blue, 0, 0, 2, 4);
        draw();
        EXPECT_EQ(at(*target, 1, 1), kBlue);
        on.FillRectangle(&blue, 2, 0, 2, 4);
    }
    draw();
    EXPECT_EQ(at(*target, 3, 1), kBlue);
    // A pixel set back to the key vanishes again.
    picture->SetPixel(0, 0, Color(0xFFF5F5F5));
    draw();
    EXPECT_EQ(at(*target, 0, 0), kBlack);
    EXPECT_EQ(at(*target, 1, 0), kBlue);
    // Another key on the same picture.
    keyed.SetColorKey(Color(0xFF0000FF), Color(0xFF0000FF));
    draw();
    EXPECT_EQ(at(*target, 1, 0), kBlack);
    EXPECT_EQ(at(*target, 0, 0), RGB(0xF5, 0xF5, 0xF5));
}

}  // namespace
