// The one sentence scanner: the cutting of a sentence into its address and
// fields, its checksum, and the reading of one field as a value.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "helm/portlink/protocol_dispatch.h"
#include "helm/portlink/sentence_fields.h"

namespace {

using helm::portlink::Checksum;
using helm::portlink::SentenceFields;

// One row of the split table: the frame, whether split checks the checksum itself or takes it as
// checked before, the expected result code, and the address and fields it should leave. Every
// failing row expects an empty address and no fields, so a refused split must leave nothing
// behind.
struct SplitCase {
    std::string frame;
    Checksum checksum;
    int result;
    std::string address;
    std::vector<std::string> fields;
};

TEST(SentenceFields, SplitsTheAddressAndFieldsAndTestsTheChecksum)
{
    // Appended to "$A", these commas give 41 empty fields, which is more than split accepts even
    // though each field is well formed.
    const std::string commas(41, ',');
    const SplitCase cases[] = {
        {"$KVBIA,0.1,,-3*4A\r\n", Checksum::tested, PARSE_OK, "$KVBIA", {"0.1", "", "-3"}},
        {"$KVSAV\r\n", Checksum::tested, PARSE_OK, "$KVSAV", {}},
        {"$KVSAV,,", Checksum::tested, PARSE_OK, "$KVSAV", {"", ""}},
        {"$", Checksum::tested, PARSE_OK, "$", {}},
        {"$KVBIA,0.1,,-3*4B\r\n", Checksum::tested, PARSE_BAD_CHECKSUM, "", {}},
        {"$KVBIA,0.1,,-3*4\r\n", Checksum::tested, PARSE_MALFORMED, "", {}},
        {"$KVBIA,0.1,,-3*4Axx\r\n", Checksum::tested, PARSE_MALFORMED, "", {}},
        {"KVBIA,0.1", Checksum::tested, PARSE_MALFORMED, "", {}},
        {" $KVBIA,0.1", Checksum::tested, PARSE_MALFORMED, "", {}},
        {"", Checksum::tested, PARSE_MALFORMED, "", {}},
        {"$A" + commas, Checksum::tested, PARSE_MALFORMED, "", {}},  // 41 fields
        // Tested before: the sentence ends at its first "*" or line end.
        {"$KVTXT,SERNUM,E,0,1,T4*\x01*6A\r\nmore", Checksum::tested_before, PARSE_OK, "$KVTXT",
         {"SERNUM", "E", "0", "1", "T4"}},
        {"$KVBIA,1,2,3*00", Checksum::tested_before, PARSE_OK, "$KVBIA", {"1", "2", "3"}},
        {"$KVBIA,1\r\n,2", Checksum::tested_before, PARSE_OK, "$KVBIA", {"1"}},
    };
    // Each row gets a fresh SentenceFields, so nothing left by an earlier split can hide a missing
    // reset.
    for (const SplitCase& c : cases) {
        SentenceFields f;
        // An ASSERT here ends the whole test, not just this row, because it returns from the test
        // body.
        ASSERT_EQ(f.split(c.frame, c.checksum), c.result) << c.frame;
        EXPECT_EQ(f.address(), c.address) << c.frame;
        ASSERT_EQ(f.size(), c.fields.size()) << c.frame;
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(f[i], c.fields[i]) << c.frame << " " << i;
        // Reading one index past the last field gives an empty string rather than failing, and
        // carries() is false there, so optional trailing fields can be read without a bounds
        // check.
        EXPECT_EQ(f[c.fields.size()], "") << c.frame;  // past the last
        EXPECT_FALSE(f.carries(c.fields.size())) << c.frame;
    }
}

// rest(i) gives the text from field i to the end of the sentence with its commas kept, stopping
// before "*". Here rest(1) is "F1,F2~,,F3", rest(4) is the last field, and rest(5), one past it,
// is empty.
TEST(SentenceFields, TheRestKeepsItsCommas)
{
    SentenceFields f;
    // Field 0 is "RSUDPA", the first item after the address.
    ASSERT_EQ(f.split("$KVCNF,RSUDPA,F1,F2~,,F3*00", Checksum::tested_before), PARSE_OK);
    EXPECT_EQ(f.rest(1), "F1,F2~,,F3");
    EXPECT_EQ(f.rest(4), "F3");
    EXPECT_EQ(f.rest(5), "");
    // sentence_checksum takes the body between "$" and "*"; the result 0x4A matches the "*4A" that
    // the first split row accepts.
    EXPECT_EQ(helm::portlink::sentence_checksum("KVBIA,0.1,,-3"), 0x4A);
}

// The rows show how the readers differ. parse_real reads "1e3" as 1000, but parse_number and
// parse_int refuse it. parse_int refuses 2147483648, one past the int32 maximum. parse_hex32
// refuses a sign and nine digits, and accepts "1e999" as hex digits. A leading space, "nan" or
// trailing junk is refused by all four.
TEST(SentenceFields, OneFieldReadAsOneValue)
{
    using namespace helm::portlink;
    using V = std::optional<double>;
    struct Case {
        const char* text;
        V number, real, integer, hex;  // what each reader gives; none when it refuses
    };
    const Case cases[] = {
        {"12", 12, 12, 12, 0x12},
        {"+12", 12, 12, 12, {}},
        {"-0.25", -0.25, -0.25, {}, {}},
        {"1e3", {}, 1000, {}, 0x1E3},  // an exponent only where "%f" would read one
        {"2147483647", 2147483647.0, 2147483647.0, 2147483647.0, {}},
        {"2147483648", 2147483648.0, 2147483648.0, {}, {}},
        {"FFFFFFFF", {}, {}, {}, 4294967295.0},
        {"100000000", 1e8, 1e8, 1e8, {}},  // nine digits are no 32-bit word
        {"", {}, {}, {}, {}},
        {"++1", {}, {}, {}, {}},
        {"1.5x", {}, {}, {}, {}},
        {"nan", {}, {}, {}, {}},
        {"1e999", {}, {}, {}, 0x1E999},
        {" 1", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        double number = -7, real = -7;
        int32_t integer = -7;
        uint32_t hex = 7;
        // Each reader returns true on success; the pair is folded into an optional so it compares
        // directly with the table.
        EXPECT_EQ(parse_number(c.text, &number) ? V(number) : V(), c.number) << c.text;
        EXPECT_EQ(parse_real(c.text, &real) ? V(real) : V(), c.real) << c.text;
        EXPECT_EQ(parse_int(c.text, &integer) ? V(integer) : V(), c.integer) << c.text;
        EXPECT_EQ(parse_hex32(c.text, &hex) ? V(hex) : V(), c.hex) << c.text;
        // A refusal leaves the value alone.
        EXPECT_EQ(c.number ? *c.number : -7, number) << c.text;
        EXPECT_EQ(c.integer ? *c.integer : -7, integer) << c.text;
    }
    // The float overload of parse_real refuses values beyond float range, both "1e39" and the
    // 39-digit value just above it, even though a double would hold them. f keeps 35 after both
    // refusals.
    float f = 0;
    EXPECT_TRUE(parse_real("3.5e1", &f));
    EXPECT_EQ(f, 35.0f);
    EXPECT_FALSE(parse_real("1e39", &f));  // no float holds it
    EXPECT_FALSE(parse_real("340282350000000000000000000000000000001", &f));
    EXPECT_EQ(f, 35.0f);

    // parse_address needs exactly four decimal parts of 0–255 each. The rows refuse 256, three or
    // five parts, an empty part, a sign and a four-digit part.
    struct AddressCase {
        const char* text;
        bool ok;
    };
    for (const AddressCase& c : {AddressCase{"192.168.0.1", true}, AddressCase{"0.0.0.0", true},
                                 AddressCase{"255.255.255.255", true}, AddressCase{"256.1.1.1", false},
                                 AddressCase{"1.2.3", false}, AddressCase{"1.2.3.4.5", false},
                                 AddressCase{"1..3.4", false}, AddressCase{"+1.2.3.4", false},
                                 AddressCase{"1.2.3.0004", false}}) {
        // The 9s show whether the call wrote anything: every accepted row writes something other
        // than 9 to a[0] (192, 0, 255), and every refused row must leave it.
        uint8_t a[4] = {9, 9, 9, 9};
        EXPECT_EQ(parse_address(c.text, a), c.ok) << c.text;
        EXPECT_EQ(a[0] == 9, !c.ok) << c.text;
    }
    uint8_t a[4] = {};
    // Parts are stored in order, so the fourth part lands in a[3].
    ASSERT_TRUE(parse_address("10.20.30.40", a));
    EXPECT_EQ(a[3], 40);

    char out[4] = {'x', 'x', 'x', 'x'};
    // With a size of 4, copy_text stores at most three characters and a terminator: "abcdef"
    // becomes "abc".
    copy_text("abcdef", out, sizeof out);
    EXPECT_STREQ(out, "abc");
    // trim drops leading and trailing blanks but keeps the inner one.
    EXPECT_EQ(trim("  a b "), "a b");
}

}  // namespace
