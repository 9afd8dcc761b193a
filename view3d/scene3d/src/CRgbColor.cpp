#include "helm/scene3d/CRgbColor.h"

#include <GL/gl.h>

#include <cmath>

#include "helm/scene3d/Scene3dTypes.h"

CRgbColor CRgbColor::FromColorRef(COLORREF colour, float alpha)
{
    constexpr float byte = 1.0f / 256.0f;
    return CRgbColor(GetRValue(colour) * byte, GetGValue(colour) * byte, GetBValue(colour) * byte, alpha);
}

void CRgbColor::Apply() const { glColor4f(m_r, m_g, m_b, m_a); }

short CRgbColor::Compute(float value, void* palette) { return Compute(static_cast<double>(value), palette); }

// The fraction of the range a value lies at picks one of 256 colours. A
// clamped palette keeps the fraction within the range whichever way its
// bounds run (values beyond an end take that end's colour); an unclamped
// one repeats. A palette of no range, or a value that is no number, gives
// the first colour.
short CRgbColor::Compute(double value, void* palette)
{
    auto* lut = static_cast<tag_S_DefLut*>(palette);
    if (!lut)
        return 0;
    double t = 0;
    if (lut->range != 0 && std::isfinite(lut->range)) {
        t = (value - lut->first) / lut->range;
        if (!std::isfinite(t))
            t = 0;
        else if (lut->clamp)
            t = std::fmin(std::fmax(t, 0.0), 0.9999999999999998);
        else
            t -= std::floor(t);
    }
    int index = static_cast<int>(256 * t);
    index = index < 0 ? 0 : index > 255 ? 255 : index;
    *this = lut->computed[index];
    return static_cast<short>(index);
}

void tag_S_Vertex::Emit() const
{
    if (hasColour)
        colour.Apply();
    if (hasTexture)
        glTexCoord2f(s, t);
    glVertex3f(x, y, z);
}
