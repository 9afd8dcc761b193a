// C_Q_RoseIMOCtrl: a compass rose drawn with GDI+ in place of a static of
// its host dialog (bound with SubclassWindow or SubclassDlgItem). The card
// turns to the mean of the last five headings given, the second ring makes
// one turn for every ten degrees, the turn indicator points to the side the
// heading moves to, and the red lubber line stays fixed at the top.
#pragma once

#include <memory>

#include "afxwin.h"
#include "helm/roseplot/C_Q_AngleFifo.h"

namespace Gdiplus {
class Bitmap;
}

class C_Q_RoseIMOCtrl : public CWnd {
    DECLARE_DYNAMIC(C_Q_RoseIMOCtrl)

public:
    C_Q_RoseIMOCtrl();
    ~C_Q_RoseIMOCtrl() override;

    // Queues a heading (degrees; the oldest makes way when five are queued)
    // and repaints without erasing. A heading that is not a number is
    // ignored.
    void P_SetAngle(float degrees);
    // Forgets the headings and repaints without erasing.
    void P_InitRoseIMO();

protected:
    void PreSubclassWindow() override;
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    // Runs only when the owner sets a timer on the window: the rose turns
    // on by 2.5 degrees.
    void OnTimer(UINT_PTR id);

private:
    void queue(float degrees);
    void make_back_buffer(int width, int height);

    C_Q_AngleFifo m_fifo;
    ULONG_PTR m_gdiplusToken = 0;
    std::unique_ptr<Gdiplus::Bitmap> m_backBuffer;
    std::unique_ptr<Gdiplus::Bitmap> m_turnPicture;
    std::unique_ptr<Gdiplus::Bitmap> m_ringPicture;
    std::unique_ptr<Gdiplus::Bitmap> m_cardPicture;
    float m_lastAngle = 0;  // the mean the last paint drew

    DECLARE_MESSAGE_MAP()
};
