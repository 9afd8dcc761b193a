/*
 * Times an interval with the performance counter: Start and Stop each take a counter reading, and
 * Read gives the seconds between them, divided by the frequency read at construction.
 */
#include "helm/scene3d/CChronometre.h"

CChronometre::CChronometre()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    // A counter that reports no frequency falls back to 1, so Read never divides by zero.
    m_frequency = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
}

void CChronometre::Start()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    m_start = now.QuadPart;
}

void CChronometre::Stop()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    m_stop = now.QuadPart;
}

float CChronometre::Read() const { return static_cast<float>(double(m_stop - m_start) / double(m_frequency)); }
