// CMemMapFile: a small value class that Portlink exports for its callers:
// two 32-bit values, a name and two further 32-bit values, copied whole by
// its copy constructor and assignment. Nothing in Portlink itself uses it.
#pragma once

#include <afxwin.h>

#include <cstdint>

class CMemMapFile {
public:
    CMemMapFile() = default;
    CMemMapFile(const CMemMapFile& other);
    CMemMapFile& operator=(const CMemMapFile& other);
    ~CMemMapFile() = default;

    int32_t m_nFirst = 0;
    int32_t m_nSecond = 0;
    CString m_strName;
    int32_t m_nThird = 0;
    int32_t m_nFourth = 0;
};
