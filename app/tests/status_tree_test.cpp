// The status tree built from status texts and lit and dimmed by status words.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "helm/app/C_Q_DlgStatus.h"
#include "helm/app/HelmsightRes.h"
#include "helm/toolkit/testing/profiles.h"
#include "helm/user/testing/driver.h"

namespace {

class StatusTreeTest : public ::testing::Test {
protected:
    // The application's handles are set before any window is made; each ASSERT_TRUE stops the test
    // when the host or the dialog cannot be created.
    void SetUp() override
    {
        m_app.SetCurrentHandles();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
        ASSERT_TRUE(m_status.Create(IDD_STATUS, &m_host));
        m_texts = std::make_unique<sTVR_TEXT>();
        // Zeroing gives NbStatusPtr and every NbBit a start of 0 and leaves each tree_item at 0.
        std::memset(m_texts.get(), 0, sizeof(sTVR_TEXT));
    }
    void TearDown() override
    {
        // The dialog goes before its parent host.
        m_status.DestroyWindow();
        m_host.DestroyWindow();
    }
    // Bit n of the system word 1 named `text` with `code`.
    sSTATUS& name_bit(int n, const char* text, uint32_t code)
    {
        sTVR_STATUS_WORD& word = m_texts->Status[TVR_STATUS_SYS].Word[0];
        sSTATUS& record = word.Bit[n];
        // Copying at most size - 1 bytes keeps the zeroed last byte as the text's end.
        std::strncpy(record.text, text, sizeof record.text - 1);
        record.code = code;
        record.red = 0;
        record.green = 200;
        record.blue = 0;
        // NbBit grows to cover the highest bit named so far: naming bits 0 to 4 leaves it at 5.
        word.NbBit = std::max<uint16_t>(word.NbBit, uint16_t(n + 1));
        // Each call adds one pointer, so naming the same bit twice lists it twice.
        m_texts->StatusPtr[m_texts->NbStatusPtr++] = &record;
        return record;
    }
    CWinApp m_app{"Helmsight"};
    helm::toolkit::testing::PrivateProfile m_profile{m_app, "Helmsight.ini"};
    CWnd m_host;
    C_Q_DlgStatus m_status;
    std::unique_ptr<sTVR_TEXT> m_texts;
};

// The tree is expected to hold three items: the group, its child and one item shared by both
// modes, while bit 0's code gets no item, so its tree_item stays 0.
TEST_F(StatusTreeTest, BuildsItemsByCodeAndSharesNeighbours)
{
    name_bit(0, "hidden", 0x1000);           // below the tree's codes
    sSTATUS& group = name_bit(1, "System", 0x10000000);
    sSTATUS& child = name_bit(2, "Sensor fault", 0x11000000);
    sSTATUS& a = name_bit(3, "Mode A", 0x12000000);
    sSTATUS& b = name_bit(4, "Mode B", 0x12000100);  // differs in the low 12 bits
    m_status.P_BuildTree(m_texts.get());
    ASSERT_TRUE(m_status.F_IsBuilt());
    CTreeCtrlColor& tree = m_status.F_GetTree();
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_EQ(m_texts->Status[TVR_STATUS_SYS].Word[0].Bit[0].tree_item, 0u);
    HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ(tree.GetItemText(root), "System");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(root), group.tree_item);
    HTREEITEM first = tree.GetChildItem(root);
    EXPECT_EQ(tree.GetItemText(first), "Sensor fault");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first), child.tree_item);
    EXPECT_EQ(a.tree_item, b.tree_item);
    EXPECT_TRUE(a.changed && b.changed);

    // A set bit shows its text; the reset empties the tree.
    sTVRDATA data{};
    // Bit 4 is the bit given to "Mode B", so the shared item should show that text.
    data.SystemStatus1 = 1u << 4;
    m_status.P_UpdateStatus(TVR_DATA_STATUS_SYS, data, m_texts.get());
    EXPECT_EQ(tree.GetItemText(reinterpret_cast<HTREEITEM>(uintptr_t(b.tree_item))), "Mode B");
    m_status.P_Reset();
    EXPECT_FALSE(m_status.F_IsBuilt());
    EXPECT_EQ(tree.GetCount(), 0u);
    // Built again: the old items are forgotten.
    m_status.P_BuildTree(m_texts.get());
    // Three again rather than six: the rebuild after the reset starts from an empty tree.
    EXPECT_EQ(tree.GetCount(), 3u);
}

}  // namespace
