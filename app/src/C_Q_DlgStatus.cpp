/*
 * Shows the sensor's status bits in a tree. P_BuildTree inserts one item per text record, nests
 * items by the four-bit levels of their codes, and stores each item's handle in its record.
 * P_UpdateStatus compares each status word with the last one seen, recolours the items of changed
 * bits and logs the transitions. Updates wait until a tree is built; P_Reset empties the tree,
 * marks every word as unseen and requires a new build.
 */
#include "helm/app/C_Q_DlgStatus.h"

#include <algorithm>
#include <cstdint>

#include "helm/app/HelmsightRes.h"
#include "helm/dialogs/C_Q_DlgLogEvent.h"
#include "helm/toolkit/CColorTools.h"

namespace {

constexpr uint32_t first_tree_code = 8192;  // codes below it are not shown
// Neighbouring records whose codes agree except in the low twelve bits share one tree item.
constexpr uint32_t shared_item_mask = 0xFFFFF000;
constexpr COLORREF white = 0xFFFFFF;
constexpr COLORREF dimmed_base = 0x1E1E1E;

// The record keeps its item as the 32-bit handle number.
HTREEITEM item_of(const sSTATUS& record)
{
    return reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(record.tree_item));
}
void set_item(sSTATUS& record, HTREEITEM item)
{
    record.tree_item = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
}
// A negative word, the unseen marker -1, has no bit set.
bool bit(int64_t word, int n) { return word >= 0 && ((uint64_t(word) >> n) & 1u) != 0; }

}  // namespace

BEGIN_MESSAGE_MAP(C_Q_DlgStatus, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

C_Q_DlgStatus::C_Q_DlgStatus(CWnd* parent) : CDialog(IDD_STATUS, parent)
{
    // -1 makes the first word of each kind differ from the last one for every bit.
    std::fill(std::begin(m_last), std::end(m_last), -1);
    std::fill(std::begin(m_first), std::end(m_first), true);
}

void C_Q_DlgStatus::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_STATUS_TREE, m_tree);
}

BOOL C_Q_DlgStatus::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SetBkColor(0);
    return TRUE;
}

void C_Q_DlgStatus::OnSize(UINT, int cx, int cy)
{
    if (m_tree.m_hWnd)
        m_tree.MoveWindow(0, 0, cx, cy);
}

void C_Q_DlgStatus::P_BuildTree(sTVR_TEXT* texts)
{
    if (!texts || !m_tree.m_hWnd)
        return;
    // The count given by the texts is capped at the array's size.
    const int count = std::min<int>(texts->NbStatusPtr, TVR_STATUS_POINTERS);
    if (!m_built) {
        // A new tree: the items the records remember from an earlier one are gone.
        for (int i = 0; i < count; ++i)
            if (sSTATUS* record = texts->StatusPtr[i]) {
                record->tree_item = 0;
                record->changed = 0;
            }
    }
    // level_item[k] is the latest item at depth k; deeper entries are cleared whenever a shallower
    // one is set.
    HTREEITEM level_item[8] = {};
    const sSTATUS* previous = nullptr;  // the record before, when it takes part
    for (int i = 0; i < count; ++i) {
        sSTATUS* record = texts->StatusPtr[i];
        if (!record || record->code < first_tree_code) {
            previous = nullptr;
            continue;
        }
        // A shared item is marked changed on both records, so update_word redraws it even when its
        // own bit did not move.
        if (previous && (record->code & shared_item_mask) == (previous->code & shared_item_mask)) {
            record->tree_item = previous->tree_item;
            record->changed = 1;
            const_cast<sSTATUS*>(previous)->changed = 1;
        } else {
            // The first level (four bits of the code each, from the top)
            // where the record leaves the one before; its parent is the
            // item of the level above.
            int level = 0;
            // E.g. 0x12340000 after 0x12500000: the first two nibbles match and the third differs,
            // so level is 2 and the parent is level_item[1].
            while (previous && level < 7 && (record->code & (0xF0000000u >> (4 * level))) ==
                                                 (previous->code & (0xF0000000u >> (4 * level))))
                ++level;
            // A record that already has an item keeps it and is not inserted again.
            if (record->tree_item == 0) {
                HTREEITEM parent = level > 0 && level_item[level - 1] ? level_item[level - 1] : TVI_ROOT;
                char text[TVR_TEXT_SIZE + 1] = {};
                std::copy_n(record->text, TVR_TEXT_SIZE, text);
                if (HTREEITEM item = m_tree.InsertItem(text, parent, TVI_LAST)) {
                    m_tree.F_SetItemBold(item, true);
                    m_tree.F_SetItemColor(item, 0, 0, white, white);
                    set_item(*record, item);
                }
            }
            level_item[level] = item_of(*record);
            std::fill(level_item + level + 1, std::end(level_item), nullptr);
        }
        previous = record;
    }
    m_built = true;
}

void C_Q_DlgStatus::show_bit(sSTATUS& record, bool set)
{
    HTREEITEM item = item_of(record);
    char text[TVR_TEXT_SIZE + 1] = {};
    std::copy_n(record.text, TVR_TEXT_SIZE, text);
    m_tree.SetItemText(item, text);
    m_tree.F_SetItemBold(item, record.bold != 0);
    // A set bit takes the record's colour lightened by 45; a clear bit takes the dimmed base
    // lightened by 20.
    const COLORREF colour = set ? CColorTools::F_ColorLighten(RGB(record.red & 0xFF, record.green & 0xFF, record.blue & 0xFF), 45)
                                : CColorTools::F_ColorLighten(dimmed_base, 20);
    m_tree.F_SetItemColor(item, 0, 0, colour, colour);
}

void C_Q_DlgStatus::log_bit(bool set, bool first, sSTATUS& record)
{
    if (m_log)
        m_log->P_UpdateEventViewer(set, first, &record);
}

// Updates every bit that has an item. A bit is redrawn when it changed, shares an item, or the
// word is new; in the high-level word, a clear bit that shares an item is not redrawn. A change or
// a first word is logged, except a clear shared bit outside the high-level word. E.g. last 0b01
// and value 0b11: only bit 1 changed.
void C_Q_DlgStatus::update_word(int index, sTVR_STATUS_WORD& records, uint32_t value, bool high_level)
{
    const bool first = m_first[index];
    const int64_t last = m_last[index];
    const int bits = std::min<int>(records.NbBit, TVR_STATUS_BITS);
    for (int n = 0; n < bits; ++n) {
        sSTATUS& record = records.Bit[n];
        if (record.tree_item == 0)
            continue;  // not in the tree (its code is below the tree's)
        const bool set = ((value >> n) & 1u) != 0;
        const bool changed = last < 0 || set != bit(last, n);
        const bool shares = record.changed != 0;
        if (changed || shares || first) {
            if (set)
                show_bit(record, true);
            else if (!high_level || !shares)
                show_bit(record, false);
        }
        if (changed || first) {
            if (set || high_level || !shares)
                log_bit(set, first, record);
        }
    }
    m_first[index] = false;
    m_last[index] = value;
}

void C_Q_DlgStatus::update_pair(int first, E_TVR_STATUS_LIST list, uint32_t word1, uint32_t word2, sTVR_TEXT* texts)
{
    const uint32_t words[2] = {word1, word2};
    // Each of the two words is updated only when it differs from its last value.
    for (int w = 0; w < 2; ++w)
        if (int64_t(words[w]) != m_last[first + w])
            update_word(first + w, texts->Status[list].Word[w], words[w], false);
}

void C_Q_DlgStatus::P_UpdateStatus(int kind, const sTVRDATA& data, sTVR_TEXT* texts)
{
    if (!m_built || !texts || !m_tree.m_hWnd)
        return;
    switch (kind) {
    case TVR_DATA_STATUS_SYS: update_pair(sys1, TVR_STATUS_SYS, data.SystemStatus1, data.SystemStatus2, texts); break;
    case TVR_DATA_STATUS_ALG: update_pair(alg1, TVR_STATUS_ALG, data.AlgoStatus1, data.AlgoStatus2, texts); break;
    case TVR_DATA_STATUS_SOR: update_pair(sor1, TVR_STATUS_SOR, data.SensorStatus1, data.SensorStatus2, texts); break;
    case TVR_DATA_STATUS_HL: {
        if (int64_t(data.HighLevelStatus) == m_last[high] && !m_first[high])
            return;
        // Until every pair word has arrived once, the high-level word is not shown.
        if (std::any_of(m_first, m_first + high, [](bool f) { return f; }))
            return;  // shown once every pair word has come
        update_word(high, texts->Status[TVR_STATUS_HL].Word[0], data.HighLevelStatus, true);
        break;
    }
    default: break;
    }
}

void C_Q_DlgStatus::P_Reset()
{
    std::fill(std::begin(m_last), std::end(m_last), -1);
    std::fill(std::begin(m_first), std::end(m_first), true);
    m_built = false;
    if (m_tree.m_hWnd)
        m_tree.DeleteAllItems();
}
