/*
 * Binds a caller's signal, either one array of doubles or of floats or a pair of double arrays,
 * with its sample count and angular flag, and forwards each operation to the matching
 * SignalToolbox function. The constructor used sets the kind, which picks the active member of
 * m_first; every overload first checks that the kind matches its argument types and returns -1
 * otherwise, so a float signal is never read as doubles. Counts are held as long and narrowed to
 * int only after counts_fit accepts them.
 */
#include "helm/sigproc/C_TraitSig.h"

#include <climits>

#include "helm/sigproc/SignalToolbox.h"

C_TraitSig::C_TraitSig(double* signal, long count, bool angular)
    : m_lCount(count), m_iKind(E_SIGNAL_DOUBLE), m_bAngular(angular)
{
    // Only the pointer is kept, so the array must outlive every call made on this object.
    m_first.doubles = signal;
}

C_TraitSig::C_TraitSig(float* signal, long count, bool angular)
    : m_lCount(count), m_iKind(E_SIGNAL_FLOAT), m_bAngular(angular)
{
    m_first.floats = signal;
}

C_TraitSig::C_TraitSig(double* first, double* second, long count, bool angular)
    : m_pSecond(second), m_lCount(count), m_iKind(E_SIGNAL_PAIR), m_bAngular(angular)
{
    m_first.doubles = first;
}

// Both counts must fit an int for the C functions; negative counts are refused here as well, and
// the toolbox then applies its own ranges. The MinMax overloads have no output count and pass 0.
bool C_TraitSig::counts_fit(long nOut) const
{
    return m_lCount >= 0 && m_lCount <= INT_MAX && nOut >= 0 && nOut <= INT_MAX;
}

int C_TraitSig::MinMaxSignal(float* min, float* max) const
{
    if (m_iKind != E_SIGNAL_FLOAT || !counts_fit(0))
        return -1;
    return F_DllMinMaxSignalF(m_first.floats, static_cast<int>(m_lCount), min, max);
}

int C_TraitSig::MinMaxSignal(double* min, double* max) const
{
    if (m_iKind != E_SIGNAL_DOUBLE || !counts_fit(0))
        return -1;
    return F_DllMinMaxSignalD(m_first.doubles, static_cast<int>(m_lCount), min, max);
}

int C_TraitSig::MinMaxSignal(double* xMin, double* yAtXMin, double* xMax, double* yAtXMax) const
{
    if (m_iKind != E_SIGNAL_PAIR || !counts_fit(0))
        return -1;
    // yAtXMin and yAtXMax come from m_pSecond, which only the pair constructor sets.
    return F_DllMinMaxSignalXY(m_first.doubles, m_pSecond, static_cast<int>(m_lCount), xMin, yAtXMin, xMax, yAtXMax);
}

int C_TraitSig::Interpol(float* out, long nOut) const
{
    if (m_iKind != E_SIGNAL_FLOAT || !counts_fit(nOut))
        return -1;
    return F_DllInterpolSignalF(m_first.floats, static_cast<int>(m_lCount), out, static_cast<int>(nOut), m_bAngular);
}

int C_TraitSig::Interpol(double* out, long nOut) const
{
    if (m_iKind != E_SIGNAL_DOUBLE || !counts_fit(nOut))
        return -1;
    return F_DllInterpolSignalD(m_first.doubles, static_cast<int>(m_lCount), out, static_cast<int>(nOut),
                                m_bAngular);
}

int C_TraitSig::Interpol(double* xOut, double* yOut, long nOut) const
{
    if (m_iKind != E_SIGNAL_PAIR || !counts_fit(nOut))
        return -1;
    return F_DllInterpolSignalXY(m_first.doubles, m_pSecond, static_cast<int>(m_lCount), xOut, yOut,
                                 static_cast<int>(nOut), m_bAngular);
}

int C_TraitSig::Decimation(int mode, float* out, long nOut) const
{
    if (m_iKind != E_SIGNAL_FLOAT || !counts_fit(nOut))
        return -1;
    return F_DllDecimSignalF(m_first.floats, static_cast<int>(m_lCount), mode, out, static_cast<int>(nOut),
                             m_bAngular);
}

int C_TraitSig::Decimation(int mode, double* out, long nOut) const
{
    if (m_iKind != E_SIGNAL_DOUBLE || !counts_fit(nOut))
        return -1;
    return F_DllDecimSignalD(m_first.doubles, static_cast<int>(m_lCount), mode, out, static_cast<int>(nOut),
                             m_bAngular);
}

int C_TraitSig::Decimation(int mode, double* xOut, double* yOut, long nOut) const
{
    if (m_iKind != E_SIGNAL_PAIR || !counts_fit(nOut))
        return -1;
    return F_DllDecimSignalXY(m_first.doubles, m_pSecond, static_cast<int>(m_lCount), mode, xOut, yOut,
                              static_cast<int>(nOut), m_bAngular);
}
