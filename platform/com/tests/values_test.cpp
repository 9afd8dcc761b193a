// Automation values: strings with their 8-bit conversion, and the
// conversions between value types that calls by dispatch id rely on.

#include <gtest/gtest.h>

#include "helm/com/com.h"
#include "helm/user/winuser.h"

#include <cmath>
#include <string>

namespace {

using helm::com::Bstr;
using helm::com::Variant;

// Expects lengths in UTF-16 units, a byte length of two bytes per unit (3 units give 6 bytes), a
// zero unit just past the end, and truncation when a string is reallocated to a shorter count.
TEST(Bstr, KeepsLengthZeroAndWindows1252Text)
{
    BSTR s = SysAllocString(u"Cap");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(SysStringByteLen(s), 6u);
    EXPECT_EQ(s[3], 0);
    // Only the first 2 of the 6 units given are copied, so the string then reads "ab".
    ASSERT_TRUE(SysReAllocStringLen(&s, u"abcdef", 2));
    EXPECT_EQ(std::u16string(s), u"ab");
    SysFreeString(s);

    // A null source with a length still yields a string of 4 units, and they read as zero.
    BSTR zeros = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(SysStringLen(zeros), 4u);
    EXPECT_EQ(zeros[0], 0);
    SysFreeString(zeros);

    // A null string counts as length 0, and freeing it is accepted.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    // 0x7FFFFFFF units at two bytes each would need about 4 GiB, so the allocation is expected to
    // give null.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x7FFFFFFF), nullptr);

    // Degree sign, euro sign, an undefined byte, and a unit 1252 lacks.
    Bstr text(std::string_view("N\xB0 \x80 \x81", 6));
    // Each of the six bytes becomes exactly one UTF-16 unit, and the undefined byte passes through
    // as the unit with the same number.
    EXPECT_EQ(helm::com::view(text.get()), std::u16string_view(u"N\u00B0 \u20AC \u0081"));
    // Narrowing gives back the same six bytes, so this text survives the round trip unchanged.
    EXPECT_EQ(text.text(), std::string("N\xB0 \x80 \x81", 6));
    // The middle unit has no single-byte form and comes out as a question mark, while the other
    // two each map to one byte.
    EXPECT_EQ(helm::com::narrow(u"\u20AC\u0416\u0153"), "\x80?\x9C");
    // A null string gives empty text rather than failing.
    EXPECT_EQ(helm::com::text_from_bstr(nullptr), "");
}

// One row of the conversion table: the source value, the type asked for, the HRESULT expected and,
// on success, the result as text.
struct Change {
    VARIANT from;
    VARTYPE to;
    HRESULT result;
    const char* text;  // the converted value as text, when it converted
};

// Short builders that keep each table row on one line.
VARIANT i4(LONG v) { return helm::com::arg_i4(v); }
VARIANT r8(double v) { return helm::com::arg_r8(v); }
VARIANT boolean(bool v) { return helm::com::arg_bool(v); }

// Renders a value as text for the expected results and the trace, with VARIANT_ALPHABOOL so
// booleans read "True" or "False" instead of -1 or 0; a value that cannot become a string gives
// "?".
std::string as_text(const VARIANT& v)
{
    // A Variant and not a raw VARIANT, so the converted string is released when copy leaves scope.
    Variant copy;
    if (FAILED(VariantChangeType(&copy, &v, VARIANT_ALPHABOOL, VT_BSTR)))
        return "?";
    return helm::com::text_from_bstr(copy.bstrVal);
}

TEST(Variant, ChangeTypeTable)
{
    // The strings cover surrounding spaces, a word, trailing junk, a magnitude past double range,
    // a date with a time, and a hex prefix.
    Bstr number(std::string_view(" 42.5 ")), word(std::string_view("True")), junk(std::string_view("12abc")),
        huge(std::string_view("1e400")), date_text(std::string_view("12/10/2026 1:05:07 PM")),
        hex(std::string_view("0x10"));
    VARIANT empty;
    VariantInit(&empty);
    // VariantInit makes it VT_EMPTY; setting vt to VT_NULL afterwards gives a value that converts
    // differently from empty.
    VARIANT null_value;
    VariantInit(&null_value);
    null_value.vt = VT_NULL;

    // Rounding is half to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, and " 42.5 " becomes 42
    // as an integer. A true boolean is -1, so it fits VT_I2 but overflows VT_UI2. The .5 in
    // 46366.5 is half a day, printed as 12:00:00 PM.
    const Change table[] = {
        {i4(65535), VT_UI2, S_OK, "65535"},
        {i4(65536), VT_UI2, DISP_E_OVERFLOW, nullptr},
        {i4(-1), VT_UI4, DISP_E_OVERFLOW, nullptr},
        {i4(-32768), VT_I2, S_OK, "-32768"},
        {r8(2.5), VT_I4, S_OK, "2"},  // half to even
        {r8(3.5), VT_I2, S_OK, "4"},
        {r8(-2.5), VT_I4, S_OK, "-2"},
        {r8(1e300), VT_R4, DISP_E_OVERFLOW, nullptr},
        {r8(NAN), VT_I4, DISP_E_OVERFLOW, nullptr},
        {i4(2), VT_BOOL, S_OK, "True"},
        {i4(0), VT_BOOL, S_OK, "False"},
        {boolean(true), VT_I2, S_OK, "-1"},
        {boolean(true), VT_UI2, DISP_E_OVERFLOW, nullptr},
        {helm::com::arg_bstr(number.get()), VT_I4, S_OK, "42"},
        {helm::com::arg_bstr(number.get()), VT_R8, S_OK, "42.5"},
        {helm::com::arg_bstr(word.get()), VT_BOOL, S_OK, "True"},
        {helm::com::arg_bstr(junk.get()), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {helm::com::arg_bstr(hex.get()), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {helm::com::arg_bstr(huge.get()), VT_R8, DISP_E_OVERFLOW, nullptr},
        {helm::com::arg_bstr(nullptr), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {helm::com::arg_bstr(date_text.get()), VT_DATE, S_OK, "12/10/2026 1:05:07 PM"},
        {r8(46366.5), VT_DATE, S_OK, "12/10/2026 12:00:00 PM"},
        {r8(3e6), VT_DATE, DISP_E_OVERFLOW, nullptr},
        {r8(0.1), VT_BSTR, S_OK, "0.1"},
        {empty, VT_I4, S_OK, "0"},
        {empty, VT_BSTR, S_OK, ""},
        {null_value, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    };
    for (const auto& c : table) {
        // Labels any failure with the source type, the target type and the source as text, so a
        // bad row can be found.
        SCOPED_TRACE(testing::Message() << "from vt " << c.from.vt << " to " << c.to << " (" << as_text(c.from)
                                        << ")");
        Variant out;
        // Converts with flags 0; the expected texts are compared through as_text, which renders
        // booleans as words.
        HRESULT hr = VariantChangeType(&out, &c.from, 0, c.to);
        EXPECT_EQ(hr, c.result);
        if (SUCCEEDED(hr)) {
            // On success the target must carry exactly the type asked for.
            EXPECT_EQ(out.vt, c.to);
            EXPECT_EQ(as_text(out), c.text);
        } else {
            EXPECT_EQ(out.vt, VT_EMPTY);  // a failed conversion leaves the target alone
        }
    }
}

TEST(Variant, ChangeTypeReadsThroughReferencesAndMayConvertInPlace)
{
    SHORT value = 300;
    // arg_ref builds a by-reference value pointing at value, so the conversion reads 300 through
    // the pointer.
    VARIANT ref = helm::com::arg_ref(&value);
    Variant out;
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(helm::com::text_from_bstr(out.bstrVal), "300");

    // In place: the old string is freed only after the new value exists.
    ASSERT_EQ(VariantChangeType(&out, &out, 0, VT_R8), S_OK);
    EXPECT_EQ(out.vt, VT_R8);
    EXPECT_EQ(out.dblVal, 300.0);

    // A by-reference VT_I4 whose target this test never sets; converting it must fail instead of
    // producing a number.
    VARIANT null_ref;
    VariantInit(&null_ref);
    null_ref.vt = VT_I4 | VT_BYREF;
    EXPECT_TRUE(FAILED(VariantChangeType(&out, &null_ref, 0, VT_I4)));
    // A target type that carries VT_BYREF is refused with DISP_E_BADVARTYPE.
    EXPECT_EQ(VariantChangeType(&out, &ref, 0, VT_I4 | VT_BYREF), DISP_E_BADVARTYPE);
}

// Counts its references, so copies and clears can be checked.
struct Counted final : helm::com::Object<IUnknown> {
    using Object::reference_count;
};

TEST(Variant, CopyDuplicatesStringsAndReferencesInterfacesAndClearGivesThemBack)
{
    // The object starts with one reference, so the count of 3 below is that one, a's AddRef and
    // the copy into b.
    auto* object = new Counted;
    {
        Variant a;
        a.vt = VT_UNKNOWN;
        a.punkVal = object;
        object->AddRef();
        // Copying adds a reference to the same object instead of duplicating it.
        Variant b = a;
        EXPECT_EQ(object->reference_count(), 3u);
        // A failed in-place conversion leaves b holding its interface, shown by the count staying
        // at 3.
        ASSERT_EQ(VariantChangeType(&b, &b, 0, VT_I4), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(object->reference_count(), 3u);
    }
    // Both Variants were cleared at the end of the scope and gave back one reference each.
    EXPECT_EQ(object->reference_count(), 1u);
    // Drops the reference the object was created with.
    object->Release();

    Variant s;
    s.vt = VT_BSTR;
    s.bstrVal = SysAllocString(u"abc");
    Variant t = s;
    // The copy gets its own allocation with equal contents.
    EXPECT_NE(t.bstrVal, s.bstrVal);
    EXPECT_EQ(std::u16string(t.bstrVal), u"abc");

    // A copy through a reference takes the value, not the reference.
    BSTR held = SysAllocString(u"held");
    VARIANT ref = helm::com::arg_ref(&held);
    Variant deref;
    // VariantCopyInd follows the reference, giving a VT_BSTR with its own copy, so freeing held
    // afterwards leaves deref valid.
    ASSERT_EQ(VariantCopyInd(&deref, &ref), S_OK);
    EXPECT_EQ(deref.vt, VT_BSTR);
    EXPECT_NE(deref.bstrVal, held);
    SysFreeString(held);

    VARIANT odd;
    VariantInit(&odd);
    // VariantClear refuses a type number it does not recognise.
    odd.vt = 0x0FFF;
    EXPECT_EQ(VariantClear(&odd), DISP_E_BADVARTYPE);
}

}  // namespace
