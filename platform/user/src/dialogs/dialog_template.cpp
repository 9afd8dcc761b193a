// Reading dialog templates. Both forms are WORD streams whose items start
// on DWORD boundaries (counted from the template's start); every field is
// checked against the size before it is read.

#include "dialog_template.h"

#include "resources/resource_codepage.h"

#include <cstring>

namespace helm::user {

namespace {

// This value sits in the second WORD of an extended template, and parse_dialog_template chooses
// the form by it.
constexpr WORD extended_signature = 0xFFFF;
// A name field that starts with this WORD holds an ordinal in the WORD that follows.
constexpr WORD ordinal_marker = 0xFFFF;
// Longest string field read; a longer one is taken as damage.
constexpr size_t max_string_chars = 4096;

// A cursor over the template's bytes, counted from its start. Each read checks the remaining size
// and copies with memcpy, so the data needs no alignment in memory, and a failed read leaves the
// cursor where it was.
class Reader {
public:
    Reader(const std::byte* data, size_t size) : m_data(data), m_size(size) {}

    template <class T>
    bool read(T* out)
    {
        // Testing m_at > m_size first keeps the subtraction from wrapping, and comparing the
        // remainder avoids overflow in m_at + sizeof(T).
        if (m_at > m_size || m_size - m_at < sizeof(T))
            return false;
        std::memcpy(out, m_data + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    bool align(size_t to)
    {
        // This rounds up to the next multiple, so an offset of 6 aligned to 4 becomes 8. A
        // boundary exactly at the end is allowed, and one beyond the end fails.
        size_t aligned = (m_at + to - 1) / to * to;
        if (aligned > m_size)
            return false;
        m_at = aligned;
        return true;
    }
    bool bytes(size_t count, std::vector<std::byte>* out)
    {
        // The requested count is compared with the bytes left, so a block that runs past the end
        // fails and nothing is copied.
        if (m_size - m_at < count)
            return false;
        out->assign(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return true;
    }
    // A zero-terminated UTF-16 string.
    bool string(std::string* out)
    {
        std::u16string text;
        for (;;) {
            WCHAR c;
            // A string with no terminator before the data ends fails at the read, and a string
            // longer than the limit fails at the length check.
            if (!read(&c) || text.size() > max_string_chars)
                return false;
            if (c == 0)
                break;
            text.push_back(c);
        }
        *out = to_windows_1252(text.data(), text.size());
        return true;
    }
    bool name_or_ordinal(NameOrOrdinal* out)
    {
        WORD first;
        if (!read(&first))
            return false;
        // A zero WORD means the field is absent, and resetting *out clears anything left over from
        // earlier.
        if (first == 0) {
            *out = {};
            return true;
        }
        out->present = true;
        if (first == ordinal_marker) {
            out->is_ordinal = true;
            return read(&out->ordinal);
        }
        // The WORD was not the marker, so it is the string's first character: the cursor steps
        // back and the whole string is read.
        m_at -= sizeof(WORD);
        out->is_ordinal = false;
        return string(&out->name);
    }

private:
    const std::byte* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The size word counts the bytes of the block that follows it, and zero leaves creation_data
// empty.
bool read_creation_data(Reader& r, DialogItem* item)
{
    WORD count;
    if (!r.read(&count))
        return false;
    if (count == 0)
        return true;
    // The control gets the block with its size word in front, as on Windows.
    std::vector<std::byte> body;
    if (!r.bytes(count, &body))
        return false;
    // For example, a count of 3 with bytes a, b, c gives five bytes: the two bytes of 3, then a,
    // b, c.
    item->creation_data.resize(sizeof(WORD) + body.size());
    std::memcpy(item->creation_data.data(), &count, sizeof(WORD));
    std::memcpy(item->creation_data.data() + sizeof(WORD), body.data(), body.size());
    return true;
}

// In the classic form, style comes before the extended style, the item id is a WORD widened to a
// DWORD, and the font is only a point size and a face. The item count is checked before the list
// is sized.
bool read_classic(Reader& r, DialogTemplate* t)
{
    WORD count;
    if (!r.read(&t->style) || !r.read(&t->ex_style) || !r.read(&count) || !r.read(&t->x) || !r.read(&t->y) ||
        !r.read(&t->cx) || !r.read(&t->cy))
        return false;
    if (count > max_template_items)
        return false;
    if (!r.name_or_ordinal(&t->menu) || !r.name_or_ordinal(&t->window_class) || !r.string(&t->title))
        return false;
    if (t->style & DS_SETFONT) {
        t->has_font = true;
        if (!r.read(&t->points) || !r.string(&t->face))
            return false;
    }
    // On failure the function returns false with only part of the items filled, so callers must go
    // by the result.
    t->items.resize(count);
    for (DialogItem& item : t->items) {
        WORD id;
        // Each item starts on a 4-byte boundary counted from the template's start.
        if (!r.align(4) || !r.read(&item.style) || !r.read(&item.ex_style) || !r.read(&item.x) || !r.read(&item.y) ||
            !r.read(&item.cx) || !r.read(&item.cy) || !r.read(&id))
            return false;
        item.id = id;
        if (!r.name_or_ordinal(&item.window_class) || !r.name_or_ordinal(&item.title) || !read_creation_data(r, &item))
            return false;
    }
    return true;
}

bool read_extended(Reader& r, DialogTemplate* t)
{
    WORD version, signature, count;
    // Only version 1 with the 0xFFFF signature is accepted.
    if (!r.read(&version) || !r.read(&signature) || version != 1 || signature != extended_signature)
        return false;
    t->extended = true;
    // In the extended form the help id comes first, the extended style precedes the style, and the
    // item id is a full DWORD.
    if (!r.read(&t->help_id) || !r.read(&t->ex_style) || !r.read(&t->style) || !r.read(&count) || !r.read(&t->x) ||
        !r.read(&t->y) || !r.read(&t->cx) || !r.read(&t->cy))
        return false;
    if (count > max_template_items)
        return false;
    if (!r.name_or_ordinal(&t->menu) || !r.name_or_ordinal(&t->window_class) || !r.string(&t->title))
        return false;
    if (t->style & DS_SETFONT) {
        BYTE italic;
        t->has_font = true;
        // The extended font adds weight, an italic byte and a charset between the point size and
        // the face.
        if (!r.read(&t->points) || !r.read(&t->weight) || !r.read(&italic) || !r.read(&t->charset) ||
            !r.string(&t->face))
            return false;
        t->italic = italic != 0;
    }
    t->items.resize(count);
    for (DialogItem& item : t->items) {
        if (!r.align(4) || !r.read(&item.help_id) || !r.read(&item.ex_style) || !r.read(&item.style) ||
            !r.read(&item.x) || !r.read(&item.y) || !r.read(&item.cx) || !r.read(&item.cy) || !r.read(&item.id))
            return false;
        if (!r.name_or_ordinal(&item.window_class) || !r.name_or_ordinal(&item.title) || !read_creation_data(r, &item))
            return false;
    }
    return true;
}

}  // namespace

// Each UTF-16 unit becomes exactly one byte; a negative result from from_unicode means the unit is
// unmapped and becomes '?'.
std::string to_windows_1252(const WCHAR* text, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        int byte = codepage::from_unicode(text[i]);
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return out;
}

// *out is reset first, so a failed parse leaves defaults plus whatever was read before the
// failure. The two-WORD header is only peeked at, and the reader still starts at offset 0.
bool parse_dialog_template(const void* data, size_t size, DialogTemplate* out)
{
    if (!data || !out)
        return false;
    *out = DialogTemplate{};
    Reader r(static_cast<const std::byte*>(data), size);
    WORD head[2];
    if (size < sizeof head)
        return false;
    std::memcpy(head, data, sizeof head);
    return head[1] == extended_signature ? read_extended(r, out) : read_classic(r, out);
}

}  // namespace helm::user
