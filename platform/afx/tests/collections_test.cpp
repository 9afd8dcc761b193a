/*
 * Checks the class library's collection and geometry types in the ways the programs use them. The
 * CArray checks cover growth past the end, removals that are clipped or ignored, and inserting an
 * element taken from the same array. The CList checks show that positions stay valid across other
 * removals and can be walked in both directions. The CRect checks cover offsets, deflation, hit
 * tests, intersection and union. Bad indexes throw std::out_of_range.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "helm/afx/CArray.h"
#include "helm/afx/CList.h"
#include "helm/afx/CObject.h"
#include "helm/afx/CPoint.h"
#include "helm/afx/CRect.h"
#include "helm/afx/CSize.h"
#include "helm/afx/arrays.h"
#include "helm/afx/lists.h"

namespace {

TEST(CArrayTest, AddInsertRemoveAndGrow)
{
    CUIntArray a;
    // An empty array has an upper bound of -1.
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.Add(10), 0);
    EXPECT_EQ(a.Add(20), 1);
    a.InsertAt(1, 15);
    // Two copies of 5 go in at the front, giving 5, 5, 10, 15, 20.
    a.InsertAt(0, 5, 2);
    ASSERT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[0] + a[1] + a[2] + a[3] + a[4], 5u + 5 + 10 + 15 + 20);
    // Past the end, the array grows with zeros before the inserted element.
    a.InsertAt(7, 99);
    ASSERT_EQ(a.GetSize(), 8);
    EXPECT_EQ(a[5], 0u);
    EXPECT_EQ(a[7], 99u);
    a.RemoveAt(5, 50);  // a count beyond the end stops at the end
    EXPECT_EQ(a.GetSize(), 5);
    // The indexes -1 and 5 both lie outside the five elements, so these removals change nothing.
    a.RemoveAt(-1);
    a.RemoveAt(5);
    EXPECT_EQ(a.GetSize(), 5);
    a.SetAtGrow(9, 1);
    EXPECT_EQ(a.GetSize(), 10);
    // The second argument is the growth step. Shrinking to 2 drops the rest, so index 2 throws
    // below.
    a.SetSize(2, 16);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_THROW(a.GetAt(2), std::out_of_range);
    EXPECT_THROW(a[-1], std::out_of_range);
}

TEST(CArrayTest, InsertingAnElementOfTheSameArray)
{
    CStringArray a;
    a.Add("first");
    a.Add("second");
    a.InsertAt(0, a[1], 3);  // the reference must survive the growth
    ASSERT_EQ(a.GetSize(), 5);
    // The inserted copies are all "second", so the array is second, second, second, first, second.
    EXPECT_EQ(a[0], "second");
    EXPECT_EQ(a[2], "second");
    EXPECT_EQ(a[3], "first");
    CStringArray b;
    b.Copy(a);
    b.Append(a);
    EXPECT_EQ(b.GetSize(), 10);
    // Inserting another array puts all five of its elements in at index 1, taking b from 10 to 15.
    b.InsertAt(1, &a);
    EXPECT_EQ(b.GetSize(), 15);
    EXPECT_TRUE(b.IsKindOf(RUNTIME_CLASS(CStringArray)));
    EXPECT_TRUE(b.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(b.IsKindOf(RUNTIME_CLASS(CPtrArray)));
}

TEST(CListTest, PositionsWalkBothWaysAndSurviveOtherRemovals)
{
    CStringList list;
    POSITION b = list.AddTail("b");
    list.AddHead("a");
    POSITION d = list.AddTail("d");
    list.InsertBefore(d, "c");
    list.InsertAfter(d, "e");
    std::string forward;
    for (POSITION p = list.GetHeadPosition(); p;)
        forward += list.GetNext(p).GetString();
    EXPECT_EQ(forward, "abcde");
    std::string backward;
    for (POSITION p = list.GetTailPosition(); p;)
        backward += list.GetPrev(p).GetString();
    EXPECT_EQ(backward, "edcba");
    list.RemoveAt(b);
    // Removing b leaves d's position valid.
    EXPECT_EQ(list.GetAt(d), "d");
    EXPECT_EQ(list.Find("d"), d);
    // The search starts after d, and there is only one "d", so nothing is found.
    EXPECT_EQ(list.Find("d", d), nullptr);
    // After b's removal the list is a, c, d, e, so index 1 is c.
    EXPECT_EQ(list.FindIndex(1), list.Find("c"));
    EXPECT_EQ(list.FindIndex(9), nullptr);
    EXPECT_EQ(list.RemoveHead(), "a");
    EXPECT_EQ(list.RemoveTail(), "e");
    EXPECT_EQ(list.GetCount(), 2);
    list.RemoveAll();
    EXPECT_THROW(list.GetHead(), std::out_of_range);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(CRectTest, OperationsUsedByLayouts)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    r.OffsetRect(-10, -20);
    EXPECT_EQ(r, CRect(0, 0, 100, 50));
    r.DeflateRect(5, 5);
    EXPECT_EQ(r, CRect(5, 5, 95, 45));
    EXPECT_TRUE(r.PtInRect(CPoint(5, 5)));
    // The right and bottom edges lie outside the rectangle.
    EXPECT_FALSE(r.PtInRect(CPoint(95, 45)));
    CRect o = r & CRect(50, 0, 200, 10);
    EXPECT_EQ(o, CRect(50, 5, 95, 10));
    EXPECT_TRUE((r & CRect(200, 200, 300, 300)).IsRectEmpty());
    EXPECT_EQ(r | CRect(0, 0, 1, 1), CRect(0, 0, 95, 45));
    EXPECT_EQ(CPoint(3, 4) - CPoint(1, 1), CSize(2, 3));
    // MAKELONG packs x in the low word and y in the high word. The DWORD constructor reads both
    // back as signed, so -3 survives.
    EXPECT_EQ(CPoint(static_cast<DWORD>(MAKELONG(-3, 7))), CPoint(-3, 7));
    // TopLeft returns a reference, so assigning through it moves left and top.
    r.TopLeft() = CPoint(0, 0);
    EXPECT_EQ(r.left, 0);
}

}  // namespace
