/*
 * Tests CString formatting, slicing, searching, editing, trimming, comparison, buffer access and
 * tokenizing against expected strings. Formatting goes through Format, AppendFormat and a small
 * variadic helper over FormatV. It checks Windows size prefixes, the dropped %n, unknown
 * conversions and CString arguments. The other tests check how positions and counts outside the
 * string are clamped or ignored.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "helm/afx/CString.h"

namespace {

// Forwards its variable arguments to FormatV; va_end runs only after FormatV has read them all.
CString formatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString out;
    out.FormatV(format, args);
    va_end(args);
    return out;
}

TEST(CStringFormat, WindowsSizePrefixesMeanWhatTheyMeantThere)
{
    LONG negative = -5;
    DWORD big = 0xFFFFFFF0u;
    // With the Windows prefixes, l is 32 bits: -5 stays -5, and 0xFFFFFFF0 prints unsigned as
    // 4294967280.
    EXPECT_EQ(formatted("%ld|%lu|%lx", negative, big, big), "-5|4294967280|fffffff0");
    // %I64d and %lld both read 64 bits: -1 shifted left by 40 is -1099511627776.
    EXPECT_EQ(formatted("%I64d|%lld", static_cast<long long>(-1) << 40, 7LL), "-1099511627776|7");
    // L takes a double here, so 3.14159 passed as a double prints as 3.14.
    EXPECT_EQ(formatted("%.2Lf|%Le", 3.14159, 2.0), "3.14|2.000000e+00");
    EXPECT_EQ(formatted("%Iu", static_cast<size_t>(12)), "12");
    // %5.1f pads 2.2 to five columns, %-4d pads 7 on the right, and %04X zero-fills AB to four
    // digits.
    EXPECT_EQ(formatted("%5.1f%%|%-4d|%04X|%c|%s", 2.25, 7, 0xAB, 'z', "ok"), "  2.2%|7   |00AB|z|ok");
    // %n would write through an argument: it is dropped.
    int sink = 99;
    EXPECT_EQ(formatted("a%nb", &sink), "ab");
    EXPECT_EQ(sink, 99);
    // What is no conversion here prints as written, and consumes nothing.
    EXPECT_EQ(formatted("%y|%S|%d", 5), "%y|%S|5");
    // A lone % at the very end prints nothing.
    EXPECT_EQ(formatted("100%"), "100");
}

TEST(CStringFormat, ACStringArgumentStandsForItsText)
{
    CString name("COM3"), out;
    // The CString goes through the variable arguments and %s prints its text.
    out.Format("%s=%d", name, 4);
    EXPECT_EQ(out, "COM3=4");
    out.AppendFormat(" [%s]", CString("x"));
    EXPECT_EQ(out, "COM3=4 [x]");
    char buffer[8] = "buf";
    float half = 0.5f;
    // The float is promoted to double, as every variadic float is, so %.1f reads it as a double.
    out.Format("%s %.1f", buffer, half);
    EXPECT_EQ(out, "buf 0.5");
}

TEST(CStringFormat, LongResultsAndAppend)
{
    CString s;
    // Zero-filled to 300 characters, 299 zeros and then the 1, so the last two are "01".
    s.Format("%0300d", 1);
    EXPECT_EQ(s.GetLength(), 300);
    EXPECT_EQ(s.Right(2), "01");
    // Format replaces the earlier text while AppendFormat adds to it; 0.25 at one decimal prints
    // as 0.2.
    s.Format("%d", 1);
    s.AppendFormat("-%s-%.1f", "x", 0.25);
    EXPECT_EQ(s, "1-x-0.2");
}

TEST(CStringSlices, MidLeftRightClampAsTheClassLibraryDoes)
{
    const CString s("Heading");
    // Mid clamps a negative start to 0, so Mid(-3, 2) gives "He", and cuts a count past the end to
    // the rest. A negative count or a start past the end gives empty. SpanIncluding stops at the
    // first character outside the set ('d'), and SpanExcluding at the first inside it ('i' at 4).
    struct Case {
        CString got;
        const char* want;
    } cases[] = {
        {s.Mid(2), "ading"},     {s.Mid(2, 3), "adi"},   {s.Mid(-3, 2), "He"},  {s.Mid(5, 99), "ng"},
        {s.Mid(99), ""},         {s.Mid(1, -1), ""},     {s.Left(3), "Hea"},    {s.Left(99), "Heading"},
        {s.Left(-1), ""},        {s.Right(3), "ing"},    {s.Right(99), "Heading"}, {s.Right(0), ""},
        {s.SpanIncluding("Hae"), "Hea"}, {s.SpanExcluding("i"), "Head"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(CStringSearch, FindAndReverseFind)
{
    // Positions: $ at 0, K 1, V 2, C 3, commas at 6 and 8, * at 10.
    const CString s("$KVCNF,1,2*3F");
    EXPECT_EQ(s.Find(','), 6);
    // The start index itself is searched, so from 7 the next comma is at 8 and from 9 there is
    // none.
    EXPECT_EQ(s.Find(',', 7), 8);
    EXPECT_EQ(s.Find(',', 9), -1);
    EXPECT_EQ(s.Find("CNF"), 3);
    EXPECT_EQ(s.Find("CNF", 4), -1);
    // The empty string is found at 0. A start past the end finds nothing.
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.Find('x', -1), -1);
    EXPECT_EQ(s.Find("1", 100), -1);
    EXPECT_EQ(s.ReverseFind(','), 8);
    EXPECT_EQ(s.ReverseFind('#'), -1);
    // FindOneOf gives the first position holding any character of the set; the comma at 6 comes
    // before the * at 10.
    EXPECT_EQ(s.FindOneOf("*,"), 6);
}

TEST(CStringEdit, ReplaceRemoveInsertDelete)
{
    CString s("a,b,,c");
    // Each of the three commas becomes two semicolons. An empty search string replaces nothing.
    EXPECT_EQ(s.Replace(",", ";;"), 3);
    EXPECT_EQ(s, "a;;b;;;;c");
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace(";;", ""), 3);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.Replace('b', 'B'), 1);
    EXPECT_EQ(s.Remove('a'), 1);
    EXPECT_EQ(s, "Bc");
    // Insert returns the new length, and an index past the end inserts at the end.
    EXPECT_EQ(s.Insert(1, "--"), 4);
    EXPECT_EQ(s.Insert(99, '!'), 5);
    EXPECT_EQ(s, "B--c!");
    // Removing two characters at 1 from "B--c!" leaves "Bc!". A count past the end stops at the
    // end, and a start past the end deletes nothing.
    EXPECT_EQ(s.Delete(1, 2), 3);
    EXPECT_EQ(s.Delete(2, 50), 2);
    EXPECT_EQ(s.Delete(9), 2);
    EXPECT_EQ(s, "Bc");
}

TEST(CStringEdit, TrimBlanksAndGivenCharacters)
{
    // Without arguments, the trims remove spaces, tabs, CR and LF; a string of blanks trims to
    // empty.
    struct Case {
        const char* text;
        const char* both;
        const char* left;
        const char* right;
    } cases[] = {
        {"  x y \t\r\n", "x y", "x y \t\r\n", "  x y"},
        {"", "", "", ""},
        {" \t ", "", "", ""},
        {"x", "x", "x", "x"},
    };
    for (const Case& c : cases) {
        CString both(c.text), left(c.text), right(c.text);
        EXPECT_EQ(both.Trim(), c.both) << c.text;
        EXPECT_EQ(left.TrimLeft(), c.left) << c.text;
        EXPECT_EQ(right.TrimRight(), c.right) << c.text;
    }
    CString zeros("00120.500");
    // TrimRight('0') takes only the trailing zeros, then TrimLeft("0") takes the leading ones.
    // Trim with a set removes any of its characters from both ends.
    EXPECT_EQ(zeros.TrimRight('0'), "00120.5");
    EXPECT_EQ(zeros.TrimLeft("0"), "120.5");
    CString quoted("\"'a'\"");
    EXPECT_EQ(quoted.Trim("\"'"), "a");
}

TEST(CStringCompare, CaseAndOrder)
{
    CString s("Talvor");
    EXPECT_EQ(s.Compare("Talvor"), 0);
    // Compare is case-sensitive, so 'T' sorts before 't'. CompareNoCase finds a longer string
    // greater than its prefix.
    EXPECT_LT(s.Compare("talvor"), 0);
    EXPECT_EQ(s.CompareNoCase("TALVOR"), 0);
    EXPECT_GT(s.CompareNoCase("TALVO"), 0);
    // Bytes above 127 compare unsigned and keep their case.
    EXPECT_LT(CString("a").Compare("\xE9"), 0);
    EXPECT_NE(CString("\xE9").CompareNoCase("\xC9"), 0);
    // Case mapping changes only ASCII letters; 0xE9 stays as it is.
    EXPECT_EQ(CString("Abc\xE9").MakeUpper(), "ABC\xE9");
    EXPECT_EQ(CString("AbC").MakeLower(), "abc");
    EXPECT_TRUE(s == "Talvor");
    EXPECT_TRUE("Talvor" == s);
    EXPECT_TRUE(s != CString("x"));
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_EQ("<" + s + '>' + CString("!"), "<Talvor>!");
}

TEST(CStringBuffer, GetBufferAndReleaseBuffer)
{
    CString s("abc");
    // GetBuffer(10) gives room for ten characters. ReleaseBuffer without a length takes the length
    // up to the written terminator, five.
    char* buffer = s.GetBuffer(10);
    std::memcpy(buffer, "hello", 6);
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    // GetBufferSetLength(3) cuts the string to "hel", and ReleaseBuffer(2) then keeps two
    // characters.
    buffer = s.GetBufferSetLength(3);
    EXPECT_EQ(std::string(buffer, 3), "hel");
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "he");
    s.ReleaseBuffer(50);  // longer than the string: nothing is invented
    EXPECT_EQ(s, "he");
    EXPECT_EQ(s.GetAt(1), 'e');
    // An index past the end reads 0, and SetAt past the end writes nothing.
    EXPECT_EQ(s.GetAt(5), 0);
    s.SetAt(7, 'x');
    EXPECT_EQ(s, "he");
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString("abcdef", 2), "ab");
    EXPECT_EQ(CString(static_cast<LPCSTR>(nullptr)), "");
}

TEST(CStringTokenize, WalksTokensAndEnds)
{
    CString s(",a,,bc,");
    int position = 0;
    // Leading and doubled delimiters are skipped, so the tokens are "a" and "bc". After the last
    // one, Tokenize returns empty and sets the position to -1.
    EXPECT_EQ(s.Tokenize(",", position), "a");
    EXPECT_EQ(s.Tokenize(",", position), "bc");
    EXPECT_EQ(s.Tokenize(",", position), "");
    EXPECT_EQ(position, -1);
}

}  // namespace
