/*
 * Builds a classic DLGTEMPLATE in memory as a vector of WORDs. The constructor writes the dialog
 * header with a zero extended style, no menu and the default class. Each add then appends one item
 * and raises the header's item count. Strings are written as zero-terminated UTF-16 through the
 * code page. Each item is padded to start on a DWORD boundary, which is where
 * parse_dialog_template's reader looks for it.
 */
#include "template_writer.h"

#include "resources/resource_codepage.h"

namespace helm::user {

namespace {

// Offsets into the head, in words.
constexpr size_t count_word = 4;

}  // namespace

TemplateWriter::TemplateWriter(DWORD style, short x, short y, short cx, short cy, std::string_view title,
                               std::string_view face, WORD points)
{
    // DS_SETFONT is set exactly when a face is given, because a reader expects the point size and
    // face fields only when that bit is set.
    if (!face.empty())
        style |= DS_SETFONT;
    else
        style &= ~static_cast<DWORD>(DS_SETFONT);
    put_dword(style);
    put_dword(0);
    m_words.push_back(0);  // item count, counted by add
    for (short v : {x, y, cx, cy})
        m_words.push_back(static_cast<WORD>(v));
    m_words.push_back(0);  // no menu
    m_words.push_back(0);  // the dialog class
    put_string(title);
    if (!face.empty()) {
        m_words.push_back(points);
        put_string(face);
    }
}

// 0xFFFF followed by an atom is the ordinal form of the class field. MessageBox passes 0x0080 for
// the predefined button class and 0x0082 for the static class.
void TemplateWriter::add(WORD class_atom, DWORD style, short x, short y, short cx, short cy, WORD id,
                         std::string_view text)
{
    item_head(style, x, y, cx, cy, id);
    m_words.push_back(0xFFFF);
    m_words.push_back(class_atom);
    item_tail(text);
}

void TemplateWriter::add(std::string_view class_name, DWORD style, short x, short y, short cx, short cy, WORD id,
                         std::string_view text)
{
    item_head(style, x, y, cx, cy, id);
    put_string(class_name);
    item_tail(text);
}

void TemplateWriter::put_dword(DWORD value)
{
    m_words.push_back(static_cast<WORD>(value & 0xFFFF));
    m_words.push_back(static_cast<WORD>(value >> 16));
}

// Each byte is mapped through the code page to one UTF-16 unit, and a zero word terminates the
// string. An embedded '\0' would end the string early for any reader.
void TemplateWriter::put_string(std::string_view text)
{
    for (char c : text)
        m_words.push_back(codepage::to_unicode(static_cast<unsigned char>(c)));
    m_words.push_back(0);
}

void TemplateWriter::item_head(DWORD style, short x, short y, short cx, short cy, WORD id)
{
    // Items start on a DWORD boundary of the template.
    if (m_words.size() % 2)
        m_words.push_back(0);
    // WS_CHILD is forced on every item, whatever style the caller passed.
    put_dword(style | WS_CHILD);
    put_dword(0);
    for (short v : {x, y, cx, cy})
        m_words.push_back(static_cast<WORD>(v));
    m_words.push_back(id);
    // The item count is word 4 of the header, after the style's two words and the extended style's
    // two words.
    ++m_words[count_word];
}

void TemplateWriter::item_tail(std::string_view text)
{
    put_string(text);
    // A creation-data size of zero, which read_creation_data treats as no block.
    m_words.push_back(0);  // no creation data
}

}  // namespace helm::user
