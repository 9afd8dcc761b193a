/*
 * A progress bar control: procedure passes each message to run_control with a factory that builds
 * a ProgressBar for the window, and handle answers the PBM_ messages. Every change of position
 * goes through move_to, which keeps m_pos inside the range and repaints when it moves. set_range,
 * the STEPIT wrap and on_paint all treat the bounds in either order, taking the smaller as the
 * start. on_paint draws the sunken frame and the filled part from m_low, m_high and m_pos.
 */
#include "progress_bar.h"

#include <algorithm>

namespace helm::comctl {

ProgressBar::ProgressBar(HWND window, const CREATESTRUCT&) : m_window(window) {}

LRESULT CALLBACK ProgressBar::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controls::run_control<ProgressBar>(window, message, wParam, lParam, [](HWND w, const CREATESTRUCT& cs) {
        return std::make_shared<ProgressBar>(w, cs);
    });
}

// Works in long long so a far position or a large delta is clamped before it narrows to int.
// Bounds may be reversed: with low 100 and high 0, a position of 150 becomes 100. Returns the old
// position.
LRESULT ProgressBar::move_to(long long pos)
{
    const int before = m_pos;
    const int low = std::min(m_low, m_high);
    const int high = std::max(m_low, m_high);
    m_pos = static_cast<int>(std::clamp<long long>(pos, low, high));
    if (m_pos != before)
        redraw();
    return before;
}

LRESULT ProgressBar::set_range(int low, int high)
{
    // MAKELONG keeps only the low 16 bits of each old bound.
    const LRESULT before = MAKELONG(m_low, m_high);
    m_low = low;
    m_high = high;
    // Pulls the current position into the new range. The redraw after it is still needed, because
    // the filled fraction changes even when the position does not.
    move_to(m_pos);
    redraw();
    return before;
}

LRESULT ProgressBar::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PBM_SETRANGE:
        // The 16-bit form takes its bounds unsigned, 0 to 65535.
        return set_range(LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32:
        return set_range(static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = m_low;
            range->iHigh = m_high;
        }
        // A nonzero wParam asks for the low bound, zero for the high one.
        return wParam ? m_low : m_high;
    case PBM_SETPOS:
        return move_to(static_cast<int>(wParam));
    case PBM_GETPOS:
        return m_pos;
    case PBM_DELTAPOS:
        // The delta is signed, and the sum is taken in long long before clamping.
        return move_to(static_cast<long long>(m_pos) + static_cast<int>(wParam));
    case PBM_SETSTEP: {
        const int before = m_step;
        m_step = static_cast<int>(wParam);
        return before;
    }
    case PBM_GETSTEP:
        return m_step;
    case PBM_STEPIT: {
        // Past the end it starts again from the beginning.
        const int before = m_pos;
        long long next = static_cast<long long>(m_pos) + m_step;
        const int low = std::min(m_low, m_high);
        const int high = std::max(m_low, m_high);
        // Only a step that goes beyond a bound wraps, and landing exactly on high stays there.
        // With range 0..100, position 95 and step 10, next is 105 and wraps to 5. With position 3
        // and step -10, next is -7 and wraps to 93. An empty span falls back to low.
        if (next > high || next < low) {
            const long long span = static_cast<long long>(high) - low;
            next = span > 0 ? low + ((next - low) % span + span) % span : low;
        }
        move_to(next);
        return before;
    }
    case PBM_SETBARCOLOR: {
        const COLORREF before = m_bar;
        m_bar = static_cast<COLORREF>(lParam);
        redraw();
        return static_cast<LRESULT>(before);
    }
    case PBM_GETBARCOLOR:
        return static_cast<LRESULT>(m_bar);
    case PBM_SETBKCOLOR: {
        const COLORREF before = m_background;
        m_background = static_cast<COLORREF>(lParam);
        redraw();
        return static_cast<LRESULT>(before);
    }
    case PBM_GETBKCOLOR:
        return static_cast<LRESULT>(m_background);
    case PBM_SETMARQUEE:
        m_marquee = wParam != 0;
        redraw();
        return TRUE;
    case PBM_SETSTATE: {
        const UINT before = m_state;
        // Values outside PBST_NORMAL..PBST_PAUSED leave the state unchanged, but the old state is
        // still returned.
        if (wParam >= PBST_NORMAL && wParam <= PBST_PAUSED)
            m_state = static_cast<UINT>(wParam);
        return before;
    }
    case PBM_GETSTATE:
        return m_state;
    case WM_PAINT:
        return on_paint();
    default:
        return controls::unhandled_message(m_window, message, wParam, lParam);
    }
}

// The classic look: a thin sunken frame, then blocks of the highlight
// colour (a solid bar with PBS_SMOOTH) up to the position.
LRESULT ProgressBar::on_paint()
{
    Paint paint(m_window);
    HDC dc = paint.dc();
    if (!dc)
        return 0;
    RECT r = paint.client();
    fill(dc, r, m_background, COLOR_3DFACE);
    // BF_ADJUST shrinks r to the inside of the edge, and the InflateRect after it leaves one more
    // pixel of gap.
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    InflateRect(&r, -1, -1);
    const bool vertical = (controls::style_of(m_window) & PBS_VERTICAL) != 0;
    const long long span = static_cast<long long>(std::max(m_low, m_high)) - std::min(m_low, m_high);
    const long long length = vertical ? r.bottom - r.top : r.right - r.left;
    // With an empty range or no room inside the frame, only the frame is drawn.
    if (span <= 0 || length <= 0)
        return 0;
    // With range 0..200, position 50 and 100 pixels, done is 25. A vertical bar fills upward from
    // the bottom.
    const int done = static_cast<int>((static_cast<long long>(m_pos) - std::min(m_low, m_high)) * length / span);
    RECT bar = r;
    if (vertical)
        bar.top = bar.bottom - done;
    else
        bar.right = bar.left + done;
    if (controls::style_of(m_window) & PBS_SMOOTH) {
        fill(dc, bar, m_bar, COLOR_HIGHLIGHT);
        return 0;
    }
    // Blocks two thirds as wide as the bar is high, two pixels apart.
    const int across = vertical ? r.right - r.left : r.bottom - r.top;
    // At 15 pixels across, blocks are 10 long on a 12-pixel stride, and the last block is cut
    // short at done.
    const int block = std::max(2, across * 2 / 3);
    for (int at = 0; at < done; at += block + 2) {
        RECT b = bar;
        const int size = std::min(block, done - at);
        if (vertical) {
            b.bottom = r.bottom - at;
            b.top = b.bottom - size;
        } else {
            b.left = r.left + at;
            b.right = b.left + size;
        }
        fill(dc, b, m_bar, COLOR_HIGHLIGHT);
    }
    return 0;
}

}  // namespace helm::comctl
