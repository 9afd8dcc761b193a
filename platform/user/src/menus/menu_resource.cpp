// LoadMenu and LoadMenuIndirect: menus from the resource form (a header of
// version 0, then the items depth first, each level ending with MF_END).
// Every read is checked against the data's size; damaged data makes no
// menu.

#include <cstring>
#include <string>

#include "helm/kernel/error.h"
#include "helm/user/menus.h"
#include "helm/user/resources.h"
#include "resources/resource_codepage.h"

namespace {

// Marks the last item of a level; it is stripped from the flags before AppendMenu sees them.
constexpr WORD mf_end = 0x0080;
// Depth runs from 0 for the top level, so nine nested levels load and a tenth fails.
constexpr int deepest = 8;
// A template given by address alone is read no further than this.
constexpr size_t longest_template = 64 * 1024;

// Reads the resource through one cursor, m_at, that only moves forward and never passes m_size, so
// each "m_size - m_at" stays non-negative.
class MenuReader {
public:
    MenuReader(const unsigned char* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    HMENU read(bool popup)
    {
        WORD version = 0, offset = 0;
        // The offset counts the bytes to skip after the header and must fit in what is left of the
        // data.
        if (!word(version) || !word(offset) || version != 0 || offset > m_size - m_at)
            return nullptr;
        m_at += offset;
        HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
        if (!level(menu, 0)) {
            DestroyMenu(menu);
            return nullptr;
        }
        return menu;
    }

private:
    // Fails without moving the cursor when fewer than two bytes remain; the word is copied in host
    // byte order.
    bool word(WORD& out)
    {
        if (m_size - m_at < 2)
            return false;
        std::memcpy(&out, m_bytes + m_at, 2);
        m_at += 2;
        return true;
    }
    bool text(std::string& out)
    {
        for (WORD c = 0;;) {
            if (!word(c))
                return false;
            if (c == 0)
                return true;
            // A character with no byte in the codepage becomes '?'.
            int byte = helm::user::codepage::from_unicode(c);
            out += static_cast<char>(byte < 0 ? '?' : byte);
        }
    }
    bool level(HMENU menu, int depth)
    {
        if (depth > deepest)
            return false;
        for (;;) {
            WORD flags = 0, id = 0;
            std::string label;
            if (!word(flags))
                return false;
            const bool last = (flags & mf_end) != 0;
            // For example, flags 0x0090 give last true and leave 0x0010, a popup.
            flags &= static_cast<WORD>(~mf_end);
            if (flags & MF_POPUP) {
                // A popup item has no id word; the submenu handle goes to AppendMenu in its place.
                if (!text(label))
                    return false;
                HMENU sub = CreatePopupMenu();
                if (!level(sub, depth + 1) ||
                    !AppendMenu(menu, flags, reinterpret_cast<UINT_PTR>(sub), label.c_str())) {
                    // The submenu is destroyed here when its own level fails or appending it
                    // fails, since it belongs to no menu yet.
                    DestroyMenu(sub);
                    return false;
                }
            } else {
                if (!word(id) || !text(label))
                    return false;
                // An item whose flags, id and label are all empty is taken as a separator.
                if (flags == 0 && id == 0 && label.empty())
                    flags = MF_SEPARATOR;
                if (!AppendMenu(menu, flags, id, label.c_str()))
                    return false;
            }
            if (last)
                return true;
        }
    }

    const unsigned char* m_bytes;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace

HMENU helm::user::menu_from_bytes(const unsigned char* bytes, size_t size)
{
    // Null data yields null without touching the last error.
    return bytes ? MenuReader(bytes, size).read(false) : nullptr;
}

// A loaded menu is a menu bar, as on Windows; its popups come with
// GetSubMenu.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name)
{
    HRSRC found = FindResource(instance, name, RT_MENU);
    if (!found)
        return nullptr;
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
    const DWORD size = SizeofResource(instance, found);
    HMENU menu = helm::user::menu_from_bytes(bytes, size);
    if (!menu)
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return menu;
}

HMENU LoadMenuIndirect(const void* menuTemplate)
{
    if (!menuTemplate)
        return nullptr;
    // With no size given, reading stops where the top level's end flag falls, or fails at 64 KiB.
    return MenuReader(static_cast<const unsigned char*>(menuTemplate), longest_template).read(false);
}
