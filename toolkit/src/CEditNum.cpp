/*
 * Number edit box that holds a float kept within [m_fLow, m_fHigh]. Typing is limited to digits,
 * signs, the decimal point and exponent letters, and each change is parsed into m_fValue. show
 * writes the value back as text only from SetValue, SetRange, subclassing and loss of focus.
 * m_bShowing marks text set by show, so OnTextChanged does not parse its own output.
 */
#include "helm/toolkit/CEditNum.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNCREATE(CEditNum, CEditRestricted)

BEGIN_MESSAGE_MAP(CEditNum, CEditRestricted)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, OnTextChanged)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CEditNum::CEditNum()
{
    F_SetEnableChars("0123456789.-+eE");
}

float CEditNum::clamped(float value) const
{
    // std::clamp needs m_fLow <= m_fHigh, which SetRange keeps by ordering its arguments.
    return std::clamp(value, m_fLow, m_fHigh);
}

void CEditNum::show()
{
    if (!m_hWnd)
        return;
    CString text;
    // %g gives a short form, for example 2.5 or 1e+06.
    text.Format("%g", static_cast<double>(m_fValue));
    m_bShowing = true;
    SetWindowText(text);
    m_bShowing = false;
}

void CEditNum::SetValue(float value)
{
    // NaN and infinities are ignored, and the value stays as it was.
    if (!std::isfinite(value))
        return;
    m_fValue = clamped(value);
    show();
}

void CEditNum::SetRange(float low, float high)
{
    if (!std::isfinite(low) || !std::isfinite(high))
        return;
    m_fLow = std::min(low, high);
    m_fHigh = std::max(low, high);
    // Re-clamps the current value into the new range and shows it.
    SetValue(m_fValue);
}

void CEditNum::PreSubclassWindow()
{
    CEditRestricted::PreSubclassWindow();
    show();
}

BOOL CEditNum::OnTextChanged()
{
    if (!m_bShowing) {
        CString text;
        GetWindowText(text);
        char* end = nullptr;
        const double typed = std::strtod(text, &end);
        // Text with no readable number, such as "-" or "e" alone, leaves the value unchanged. A
        // large number such as 1e300 is first limited to the float range so it does not become
        // infinite when narrowed. With a range of 0..10, typing "12" stores 10, but the text stays
        // "12" until focus leaves.
        if (end != text.GetString() && std::isfinite(typed))
            m_fValue = clamped(static_cast<float>(std::clamp<double>(typed, -FLT_MAX, FLT_MAX)));
    }
    return FALSE;  // the parent hears of the change too
}

void CEditNum::OnKillFocus(CWnd* newWindow)
{
    CEditRestricted::OnKillFocus(newWindow);
    // Replaces partial or out-of-range text with the stored value.
    show();
}
