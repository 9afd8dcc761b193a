/*
 * A ring of six slots holds at most five angles: m_head is the oldest, m_tail the next free slot,
 * and one slot stays unused so that equal indices mean empty. Adding writes at the tail. The sum
 * and the circular mean walk from head to tail, then drop the oldest angle if the queue is full.
 */
#include "helm/roseplot/C_Q_AngleFifo.h"

#include <cmath>
#include <numbers>

C_Q_AngleFifo::C_Q_AngleFifo() { P_InitFifo(); }

C_Q_AngleFifo::~C_Q_AngleFifo() { P_InitFifo(); }

void C_Q_AngleFifo::P_InitFifo()
{
    for (float& angle : m_angles)
        angle = 0;
    m_head = 0;
    m_tail = 0;
    m_capacity = slot_count - 1;
}

unsigned C_Q_AngleFifo::F_GetTailleFifo() const
{
    // The size is the tail's distance ahead of the head round the ring: head 4 and tail 1 give -3
    // + 6 = 3.
    const int size = m_tail - m_head;
    return static_cast<unsigned>(size < 0 ? size + slot_count : size);
}

int C_Q_AngleFifo::F_AddNewAngleFifo(float angle)
{
    // Five queued counts as full even though one slot is still free.
    if (F_GetTailleFifo() >= static_cast<unsigned>(m_capacity))
        return -1;
    m_angles[m_tail] = angle;
    m_tail = next(m_tail);
    return 0;
}

void C_Q_AngleFifo::P_DepileFifo()
{
    if (F_GetTailleFifo() > 0)
        m_head = next(m_head);
}

int C_Q_AngleFifo::size_then_drop_when_full()
{
    const unsigned size = F_GetTailleFifo();
    if (size >= static_cast<unsigned>(m_capacity))
        P_DepileFifo();
    return static_cast<int>(size);
}

int C_Q_AngleFifo::F_GetSumAngleFifo(float* sum)
{
    float total = 0;
    for (int i = m_head; i != m_tail; i = next(i))
        total += m_angles[i];
    if (sum)
        *sum = total;
    return size_then_drop_when_full();
}

int C_Q_AngleFifo::F_GetMeanAngleFifo(float* mean)
{
    constexpr double to_radians = std::numbers::pi / 180.0;
    double east = 0, north = 0;
    float newest = 0;
    for (int i = m_head; i != m_tail; i = next(i)) {
        east += std::sin(m_angles[i] * to_radians);
        north += std::cos(m_angles[i] * to_radians);
        newest = m_angles[i];
    }
    // Angles that cancel out (0 and 180) have no direction of their own.
    double degrees = std::hypot(east, north) < 1e-6 ? newest : std::atan2(east, north) / to_radians;
    // fmod keeps the sign, so -90 from atan2 stays -90 here and becomes 270 below.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    float result = static_cast<float>(degrees);
    // A mean a hair below 360 rounds to 360 as a float.
    if (result >= 360.0f)
        result = 0.0f;
    if (mean)
        *mean = result;
    return size_then_drop_when_full();
}
