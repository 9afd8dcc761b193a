// The progress bar's object: a range of 32-bit ends and a position the
// control keeps inside it.
#include <gtest/gtest.h>

#include "helm/afx/CProgressCtrl.h"

namespace {

TEST(ProgressCtrl, RangeAndPositionReachTheControl)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr));
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 180, 12), &parent, 7));
    bar.SetRange32(0, 100000);
    int lower = -1, upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100000);
    EXPECT_EQ(bar.SetPos(70000), 0);
    EXPECT_EQ(bar.GetPos(), 70000);
    EXPECT_EQ(bar.SetPos(250000), 70000);
    EXPECT_EQ(bar.GetPos(), 100000) << "kept inside the range";
    parent.DestroyWindow();
    EXPECT_FALSE(bar.m_hWnd);
}

}  // namespace
