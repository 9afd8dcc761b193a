/*
 * Copies a CMemMapFile one member at a time. The copy constructor takes all five fields from the
 * source, and assignment does the same unless the source is the object itself.
 */
#include "helm/portlink/CMemMapFile.h"

CMemMapFile::CMemMapFile(const CMemMapFile& other)
    : m_nFirst(other.m_nFirst),
      m_nSecond(other.m_nSecond),
      m_strName(other.m_strName),
      m_nThird(other.m_nThird),
      m_nFourth(other.m_nFourth)
{
}

CMemMapFile& CMemMapFile::operator=(const CMemMapFile& other)
{
    if (this != &other) {
        m_nFirst = other.m_nFirst;
        m_nSecond = other.m_nSecond;
        m_strName = other.m_strName;
        m_nThird = other.m_nThird;
        m_nFourth = other.m_nFourth;
    }
    return *this;
}
