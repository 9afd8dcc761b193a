// CRgbColor: a colour of four floats (0.0 to 1.0), copied by value, and the
// palette look-up of the mesh colouring.
#pragma once

#include <windows.h>

class CRgbColor {
public:
    CRgbColor() { Reset(); }
    CRgbColor(float r, float g, float b, float a) { Set(r, g, b, a); }
    // A COLORREF's bytes, each times 1/256, with the given alpha.
    static CRgbColor FromColorRef(COLORREF colour, float alpha = 1.0f);

    void Reset() { Set(0, 0, 0, 1); }
    void White() { Set(1, 1, 1, 1); }
    void Set(float r, float g, float b, float a)
    {
        m_r = r;
        m_g = g;
        m_b = b;
        m_a = a;
    }
    float GetR() const { return m_r; }
    float GetG() const { return m_g; }
    float GetB() const { return m_b; }
    float GetA() const { return m_a; }
    // The colour, with its alpha, as OpenGL's current colour.
    void Apply() const;
    // Takes the colour of `palette` (a tag_S_DefLut) for `value` and returns
    // its index, 0 to 255 whatever the value and the palette's bounds.
    short Compute(float value, void* palette);
    // The same for a double value (mesh depths are doubles).
    short Compute(double value, void* palette);

    const float* Values() const { return &m_r; }

private:
    float m_r = 0, m_g = 0, m_b = 0, m_a = 1;
};
