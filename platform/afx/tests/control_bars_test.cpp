// A frame finds its control bars by id, and a docking state is read back
// from the profile sections the class library writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "helm/afx/CControlBar.h"
#include "helm/afx/CDockState.h"
#include "helm/afx/CFrameWnd.h"
#include "helm/afx/CWinApp.h"
#include "helm/test/support.h"

namespace {

TEST(ControlBars, FrameListsTheBarsMadeInItWhileTheyLive)
{
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
    // Holding the bar in a unique_ptr lets it be destroyed while the frame still lives.
    auto bar = std::make_unique<CControlBar>();
    ASSERT_TRUE(bar->Create(&frame, 0xE800));
    EXPECT_EQ(bar->m_pDockSite, &frame);
    EXPECT_EQ(frame.GetControlBar(0xE800), bar.get());
    EXPECT_EQ(frame.GetControlBar(0xE801), nullptr);
    EXPECT_EQ(frame.GetControlBar(0), nullptr);
    // Destroying the bar takes it off the frame's list, so the lookup by id fails.
    bar.reset();
    EXPECT_EQ(frame.GetControlBar(0xE800), nullptr);
    CControlBar orphan;
    // Without a dock site the bar cannot be created.
    EXPECT_FALSE(orphan.Create(nullptr, 1));
    frame.DestroyWindow();
}

TEST(ControlBars, DockStateIsReadFromTheProfile)
{
    helm::test::TempDir dir;
    CWinApp app("Bars test");
    // The name the constructor set is released with std::free before the pointer is aimed at a
    // file in the temporary directory.
    std::free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = strdup(dir.file("Bars.ini").c_str());
    helm::test::write_file(dir.file("Bars.ini"),
                           "[Main-Summary]\r\nBars=2\r\n"
                           "[Main-Bar0]\r\nBarID=59419\r\nBars=3\r\nBar#0=0\r\nBar#1=59392\r\nBar#2=65793\r\n"
                           "[Main-Bar1]\r\nBarID=257\r\nFloating=1\r\nVisible=0\r\n"
                           "[Odd-Summary]\r\nBars=100000\r\n");
    CDockState state;
    // LoadState reads "Main-Summary" for the count of 2, then reads "Main-Bar0" and "Main-Bar1".
    state.LoadState("Main");
    ASSERT_EQ(state.m_arrBarInfo.GetSize(), 2);
    const auto* dock = static_cast<const CControlBarInfo*>(state.m_arrBarInfo[0]);
    EXPECT_EQ(dock->m_nBarID, 59419u);
    EXPECT_FALSE(dock->m_bFloating);
    // Bars=3 in Main-Bar0 makes three ids, read from Bar#0 to Bar#2.
    ASSERT_EQ(dock->m_arrBarID.GetSize(), 3);
    EXPECT_EQ(dock->m_arrBarID[1], 59392u);
    EXPECT_EQ(dock->m_arrBarID[2], 65793u);
    const auto* floating = static_cast<const CControlBarInfo*>(state.m_arrBarInfo[1]);
    EXPECT_TRUE(floating->m_bFloating);
    EXPECT_FALSE(floating->m_bVisible);
    // Main-Bar1 has no Bars key, so its list of ids is empty.
    EXPECT_EQ(floating->m_arrBarID.GetSize(), 0);

    // A count beyond reason is bounded; a name never saved gives no bars.
    state.LoadState("Odd");
    // The count of 100000 is cut down to kMaxBars.
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), CDockState::kMaxBars);
    state.LoadState("Never");
    // Each load starts again from an empty list, so the name that was never saved leaves no
    // entries behind from the load before it.
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), 0);
}

}  // namespace
