/*
 * Draws a compass rose from three resource pictures into an ARGB back buffer, then copies that
 * buffer to the window in one step on each paint. Headings go into a C_Q_AngleFifo. Each paint
 * reads their circular mean, turns the card by its whole degrees and the ring by its fraction of
 * ten, and points the turn picture by comparing the mean with the last heading drawn. GDI+ starts
 * before the pictures load and shuts down after they and the buffer are freed. Nothing is painted
 * until a buffer exists.
 */
#include "helm/roseplot/C_Q_RoseIMOCtrl.h"

#include <gdiplus.h>

#include <cmath>

#include "helm/roseplot/RoseplotRes.h"

using namespace Gdiplus;

IMPLEMENT_DYNAMIC(C_Q_RoseIMOCtrl, CWnd)

BEGIN_MESSAGE_MAP(C_Q_RoseIMOCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

// The pictures' background key with full alpha; drawing through it leaves that background
// transparent.
constexpr ARGB key = 0xFFF5F5F5;

// A picture of Roseplot's own resources; null when it cannot be loaded.
std::unique_ptr<Bitmap> picture(UINT id)
{
    std::unique_ptr<Bitmap> bitmap(
        Bitmap::FromResource(helm_this_module(), reinterpret_cast<const WCHAR*>(MAKEINTRESOURCE(id))));
    // A bitmap that reports any status but Ok is freed, and the paint then skips that picture.
    if (bitmap && bitmap->GetLastStatus() != Ok)
        bitmap.reset();
    return bitmap;
}

// What follows is turned by `degrees` (clockwise) about (cx, cy).
void turn_about(Graphics& g, REAL cx, REAL cy, REAL degrees)
{
    g.ResetTransform();
    g.TranslateTransform(cx, cy);
    g.RotateTransform(degrees);
    g.TranslateTransform(-cx, -cy);
}

// Where `image` lies at its own size with its centre at (cx, cy).
Rect centred(Bitmap* image, REAL cx, REAL cy)
{
    const INT w = static_cast<INT>(image->GetWidth()), h = static_cast<INT>(image->GetHeight());
    // The halves are integer halves: the 292-pixel card centred at (150, 150) starts at (4, 4).
    return Rect(static_cast<INT>(cx) - w / 2, static_cast<INT>(cy) - h / 2, w, h);
}

// `image` centred at (cx, cy), turned by `degrees` about it.
void draw_turned(Graphics& g, Bitmap* image, REAL cx, REAL cy, REAL degrees, const ImageAttributes* attributes)
{
    turn_about(g, cx, cy, degrees);
    const Rect place = centred(image, cx, cy);
    g.DrawImage(image, place, 0, 0, place.Width, place.Height, UnitPixel, attributes);
}

// a - b folded into (-180, 180]: the short way round, across north too.
float turn_between(float a, float b)
{
    // Example: a = 5 and b = 355 give fmod -350, which folds to 10, a turn of 10 degrees clockwise
    // across north.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    else if (d <= -180.0f)
        d += 360.0f;
    return d;
}

}  // namespace

C_Q_RoseIMOCtrl::C_Q_RoseIMOCtrl()
{
    GdiplusStartupInput input;
    GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    m_turnPicture = picture(IDB_ROSE_TURN);
    m_ringPicture = picture(IDB_ROSE_RING);
    m_cardPicture = picture(IDB_ROSE_CARD);
}

C_Q_RoseIMOCtrl::~C_Q_RoseIMOCtrl()
{
    // The window goes first: its paints use the pictures.
    DestroyWindow();
    m_backBuffer.reset();
    m_turnPicture.reset();
    m_ringPicture.reset();
    m_cardPicture.reset();
    GdiplusShutdown(m_gdiplusToken);
}

void C_Q_RoseIMOCtrl::queue(float degrees)
{
    if (!std::isfinite(degrees))
        return;
    // A full queue makes way for the newest heading: the rose shows it at
    // its next paint however seldom it paints.
    if (m_fifo.F_AddNewAngleFifo(degrees) < 0) {
        m_fifo.P_DepileFifo();
        m_fifo.F_AddNewAngleFifo(degrees);
    }
}

void C_Q_RoseIMOCtrl::P_SetAngle(float degrees)
{
    queue(degrees);
    if (m_hWnd)
        Invalidate(FALSE);
}

void C_Q_RoseIMOCtrl::P_InitRoseIMO()
{
    m_fifo.P_InitFifo();
    if (m_hWnd)
        Invalidate(FALSE);
}

void C_Q_RoseIMOCtrl::make_back_buffer(int width, int height)
{
    m_backBuffer.reset();
    if (width <= 0 || height <= 0)
        return;
    m_backBuffer = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
    if (m_backBuffer->GetLastStatus() != Ok)
        m_backBuffer.reset();
}

void C_Q_RoseIMOCtrl::PreSubclassWindow()
{
    CRect rect;
    GetWindowRect(&rect);
    make_back_buffer(rect.Width(), rect.Height());
    CWnd::PreSubclassWindow();
}

void C_Q_RoseIMOCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A zero width or height keeps the buffer that is already there.
    if (cx > 0 && cy > 0)
        make_back_buffer(cx, cy);
}

void C_Q_RoseIMOCtrl::OnTimer(UINT_PTR)
{
    // Each tick queues a heading 2.5 degrees past the one last drawn.
    queue(m_lastAngle + 2.5f);
    Invalidate(FALSE);
}

void C_Q_RoseIMOCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (!m_backBuffer)
        return;
    Graphics g(m_backBuffer.get());
    g.Clear(Color(0xFF000000));
    ImageAttributes keyed;
    keyed.SetColorKey(Color(key), Color(key));

    float mean = 0;
    // Reading the mean of a full queue also drops its oldest heading, so queue() finds room for
    // the next one.
    const int count = m_fifo.F_GetMeanAngleFifo(&mean);
    const float heading = count > 0 ? mean : 0.0f;

    CRect client;
    GetClientRect(&client);
    const REAL cx = static_cast<REAL>(client.Width() / 2), cy = static_cast<REAL>(client.Height() / 2);

    if (m_cardPicture) {
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        // Only whole degrees turn the card, against the heading so that the heading lies under the
        // lubber line; the ring shows the rest. For heading 123.4 the card turns -123, tens is
        // 12.34, and the ring turns -(0.34 × 360) = -122.4 degrees.
        const REAL degrees = -std::trunc(heading);
        turn_about(g, cx, cy, degrees);
        SolidBrush white(Color(0xFFFFFFFF));
        g.FillEllipse(&white, centred(m_cardPicture.get(), cx, cy));
        draw_turned(g, m_cardPicture.get(), cx, cy, degrees, &keyed);
    }
    g.SetSmoothingMode(SmoothingModeHighQuality);
    if (m_ringPicture) {
        const float tens = heading / 10.0f;
        draw_turned(g, m_ringPicture.get(), cx, cy, -(tens - std::trunc(tens)) * 360.0f, &keyed);
    }
    if (m_turnPicture) {
        const float turn = turn_between(heading, m_lastAngle);
        REAL degrees = 0;
        // A change of at least half a degree since the last paint points the arrow right (90) or
        // left (-90). A smaller change, or an empty queue, leaves it pointing ahead.
        if (count > 0 && turn >= 0.5f)
            degrees = 90;
        else if (count > 0 && turn <= -0.5f)
            degrees = -90;
        draw_turned(g, m_turnPicture.get(), cx, cy, degrees, &keyed);
    }
    // The lubber line is drawn unturned, from 50 to 147 pixels above the centre.
    g.ResetTransform();
    Pen lubber(Color(0xFFFF0000), 3);
    const INT width = client.Width(), height = client.Height();
    g.DrawLine(&lubber, width / 2, height / 2 - 50, width / 2, height / 2 - 147);

    Graphics screen(dc.m_hDC);
    // The finished buffer reaches the screen in one draw, so no half-drawn frame shows.
    CachedBitmap cached(m_backBuffer.get(), &screen);
    screen.DrawCachedBitmap(&cached, 0, 0);
    // Kept for the next paint's turn comparison and for the timer's step.
    m_lastAngle = heading;
}
