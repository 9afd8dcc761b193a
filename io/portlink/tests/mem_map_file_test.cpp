// CMemMapFile copies all five of its values, the name as a copy of its own.
#include <gtest/gtest.h>

#include "helm/portlink/CMemMapFile.h"

namespace {

CMemMapFile filled()
{
    // Every field gets a value that differs from the default, including a negative one and the
    // largest int, so each one's copy can be checked.
    CMemMapFile file;
    file.m_nFirst = 1;
    file.m_nSecond = -2;
    file.m_strName = "ZQO_PARSED_MMF1";
    file.m_nThird = 65536;
    file.m_nFourth = 0x7FFFFFFF;
    return file;
}

void expect_filled(const CMemMapFile& file)
{
    EXPECT_EQ(file.m_nFirst, 1);
    EXPECT_EQ(file.m_nSecond, -2);
    EXPECT_STREQ(file.m_strName, "ZQO_PARSED_MMF1");
    EXPECT_EQ(file.m_nThird, 65536);
    EXPECT_EQ(file.m_nFourth, 0x7FFFFFFF);
}

TEST(MemMapFile, CopiesEveryValueAndOwnsItsName)
{
    CMemMapFile original = filled();
    const CMemMapFile copy(original);
    CMemMapFile assigned;
    // The target starts with a longer name, so assignment has to replace the name it already
    // holds.
    assigned.m_strName = "something longer than the name it gets";
    assigned = original;
    // Changing the source after copying shows that both copies own their own name and numbers.
    original.m_strName = "changed";
    original.m_nThird = 0;
    expect_filled(copy);
    expect_filled(assigned);

    CMemMapFile& same = assigned;
    // Self-assignment must keep every value.
    assigned = same;
    expect_filled(assigned);

    // A default object has zero numbers and an empty name.
    const CMemMapFile empty;
    EXPECT_EQ(empty.m_nFirst, 0);
    EXPECT_TRUE(empty.m_strName.IsEmpty());
}

}  // namespace
