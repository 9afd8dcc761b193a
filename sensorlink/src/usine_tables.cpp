/*
 * Builds at compile time the table of factory parameters that usine_tables.h describes, with one
 * Param slot per command id from USINE_ID_FIRST to USINE_ID_MODE, and answers lookups into it.
 * build() fills the fifty calibration triples family by family, then the eight matrices, the three
 * named triples, and the value records whose field order lives in the k* arrays. Each helper
 * lambda starts its row through row(), which places the row by id and sets the default sentence
 * head. The finished array is a constant, so the lookups only read it and the pointers they return
 * stay valid for the whole program.
 */
#include "usine_tables.h"

#include <array>

namespace helm::sensorlink::usine {
namespace {

#define FIELD(kind, digits, type, member) HELM_TABLE_FIELD(kind, digits, type, member, nullptr)
// AT and SIZE give a member's byte offset and size inside sUSINE_SETTINGS; together they place a
// record within the settings.
#define AT(member) offsetof(sUSINE_SETTINGS, member)
#define SIZE(member) sizeof(sUSINE_SETTINGS::member)

using S = sUSINE_SETTINGS;
using Pair = sUSINE_PAIR_F;
using Triple = sUSINE_TRIPLE;
using Algo = decltype(S::Algo);
using Hard = decltype(S::Hard);
using Freq = decltype(S::Freq);
using Floats3 = decltype(S::Tfct);
using Net = decltype(S::Net);
using Mode = decltype(S::Mode);

constexpr table::Field kTriple[] = {FIELD(Double, 9, Triple, X), FIELD(Double, 9, Triple, Y),
                                    FIELD(Double, 9, Triple, Z)};
// ALGO travels as its values 2, 1; HARD and TMOD as 1, 3, 2.
constexpr table::Field kAlgo[] = {FIELD(Int, 0, Algo, V[1]), FIELD(Int, 0, Algo, V[0]),
                                  FIELD(Zero, 1, Algo, Valid)};
// Differs from kPair only in digits: nine on A and B and one on the flag, where kPair uses six
// throughout.
constexpr table::Field kCsor[] = {FIELD(Float, 9, Pair, A), FIELD(Float, 9, Pair, B), FIELD(Zero, 1, Pair, Valid)};
constexpr table::Field kHard[] = {FIELD(Int, 0, Hard, V[0]), FIELD(Int, 0, Hard, V[2]),
                                  FIELD(Int, 0, Hard, V[1])};
constexpr table::Field kPair[] = {FIELD(Float, 6, Pair, A), FIELD(Float, 6, Pair, B), FIELD(Zero, 6, Pair, Valid)};
constexpr table::Field kFreq[] = {FIELD(Int, 0, Freq, V[0]), FIELD(Int, 0, Freq, V[1]),
                                  FIELD(Zero, 1, Freq, Valid)};
constexpr table::Field kFloats3[] = {FIELD(Float, 6, Floats3, V[0]), FIELD(Float, 6, Floats3, V[1]),
                                  FIELD(Float, 6, Floats3, V[2])};
constexpr table::Field kTmod[] = {FIELD(Float, 6, Floats3, V[0]), FIELD(Float, 6, Floats3, V[2]),
                                  FIELD(Float, 6, Floats3, V[1])};
constexpr table::Field kNet[] = {FIELD(Address, 0, Net, Ip), FIELD(Text, 0, Net, Mac),
                                 FIELD(Port, 0, Net, Port1), FIELD(Port, 0, Net, Port2)};
constexpr table::Field kMode[] = {FIELD(Flag, 0, Mode, Dhcp), FIELD(Word16, 0, Mode, Second)};

// Both ends of the id range count, hence the +1; everywhere below, a row's index is its id minus
// USINE_ID_FIRST.
constexpr int kCount = USINE_ID_MODE - USINE_ID_FIRST + 1;

// The triple families in command-id order, and their order in the record.
constexpr const char* kIdOrder[10] = {"QGF", "QGB", "QGS", "CSF", "QAF", "QAB", "QAT", "CAF", "CAB", "CAT"};
// kRecordOrder must hold every name in kIdOrder, or the search in build() runs past its end. A
// family's position here, times five, is the index of its first triple in the record.
constexpr const char* kRecordOrder[10] = {"QGF", "QAF", "CAF", "QGB", "QAB", "CAB", "QGS", "CSF", "QAT", "CAT"};

constexpr bool same(const char* a, const char* b)
{
    // Stops at the first difference or at the end of a; the final compare then also requires b to
    // end at the same place.
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// "QGF" and k: "QGF_", "QGF0", "QGF1"...
constexpr void family_key(char* key, const char* family, int k)
{
    key[0] = family[0];
    key[1] = family[1];
    key[2] = family[2];
    // For k = 0 the key ends in '_', for k = 1 it ends in '0', and for k = 4 it ends in '3',
    // giving five keys per family. key must hold five chars, terminator included.
    key[3] = k == 0 ? '_' : static_cast<char>('0' + k - 1);
    key[4] = 0;
}

constexpr void name_key(char* key, const char* name)
{
    // Copies exactly four characters, so short names come padded, as "CRT_" and "NET_" are.
    for (int i = 0; i < 4; ++i)
        key[i] = name[i];
    key[4] = 0;
}

constexpr std::array<Param, kCount> build()
{
    std::array<Param, kCount> rows{};
    // Later setters override head or shape where a row needs it.
    auto row = [&](int id) -> Param& {
        Param& p = rows[static_cast<std::size_t>(id - USINE_ID_FIRST)];
        p.id = id;
        p.head = "$KVST_";
        return p;
    };
    // Calibration triples share a setup: signed numbers, the three-double kTriple layout, and the
    // validity flag offset of sUSINE_TRIPLE.
    auto triple = [&](int id, std::size_t base) -> Param& {
        Param& p = row(id);
        p.signs = true;
        p.base = base;
        p.size = sizeof(Triple);
        p.valid = offsetof(Triple, Valid);
        p.layout = table::layout_of(kTriple);
        return p;
    };
    // For f = 3 ("CSF") the search stops at at = 7, so k = 2 gets id USINE_ID_FIRST + 17, key
    // "CSF1" and slot 37 (base AT(Triple) + 37 * sizeof(Triple)). Ids follow kIdOrder while
    // storage follows kRecordOrder.
    for (int f = 0; f < 10; ++f) {
        int at = 0;
        while (!same(kRecordOrder[at], kIdOrder[f]))
            ++at;
        for (int k = 0; k < 5; ++k) {
            const int index = at * 5 + k;
            family_key(triple(USINE_ID_FIRST + f * 5 + k, AT(Triple) + index * sizeof(Triple)).key, kIdOrder[f], k);
        }
    }
    // k 0 to 3 are the QGM matrices and 4 to 7 the QAM ones. Ids and keys restart at k % 4, but
    // storage does not: k = 5 is key "QAM0" at Matrix slot 5. No layout is set, since a matrix
    // travels one element per sentence.
    for (int k = 0; k < 8; ++k) {
        Param& p = row((k < 4 ? USINE_ID_QGM : USINE_ID_QAM) + k % 4);
        family_key(p.key, k < 4 ? "QGM" : "QAM", k % 4);
        p.shape = Shape::Matrix;
        p.signs = true;
        p.base = AT(Matrix) + k * sizeof(sUSINE_MATRIX);
        p.size = sizeof(sUSINE_MATRIX);
        p.valid = offsetof(sUSINE_MATRIX, Complete);
    }
    // These three triples have their own members, so their base is AT of that member rather than a
    // slot of the family array.
    name_key(triple(USINE_ID_QGMB, AT(Qgmb)).key, "QGMB");
    name_key(triple(USINE_ID_QAMB, AT(Qamb)).key, "QAMB");
    name_key(triple(USINE_ID_CRT, AT(Crt)).key, "CRT_");
    // VALUES derives size and the flag offset from the member and its record type, so a row cannot
    // name one record's size with another's flag.
    auto values = [&](int id, const char* key, table::Layout layout, std::size_t base, std::size_t size,
                      std::size_t valid) -> Param& {
        Param& p = row(id);
        name_key(p.key, key);
        p.base = base;
        p.size = size;
        p.valid = valid;
        p.layout = layout;
        return p;
    };
#define VALUES(id, key, fields, member, type) \
    values(id, key, table::layout_of(fields), AT(member), SIZE(member), offsetof(type, Valid))
    VALUES(USINE_ID_ALGO, "ALGO", kAlgo, Algo, Algo);
    VALUES(USINE_ID_CSOR, "CSOR", kCsor, Csor, Pair);
    VALUES(USINE_ID_HARD, "HARD", kHard, Hard, Hard);
    VALUES(USINE_ID_TFOG, "TFOG", kPair, Tfog, Pair);
    VALUES(USINE_ID_TACC, "TACC", kPair, Tacc, Pair);
    VALUES(USINE_ID_TANA, "TANA", kPair, Tana, Pair);
    VALUES(USINE_ID_FREQ, "FREQ", kFreq, Freq, Freq);
    VALUES(USINE_ID_TFCT, "TFCT", kFloats3, Tfct, Floats3);
    VALUES(USINE_ID_TMOD, "TMOD", kTmod, Tmod, Floats3);
    // NET_ and MODE leave the $KVST_ head; the chained assignment works because values returns the
    // row by reference.
    VALUES(USINE_ID_NET, "NET_", kNet, Net, Net).head = "$CIPRG";
    VALUES(USINE_ID_MODE, "MODE", kMode, Mode, Mode).head = "$CIPRG";
#undef VALUES
    return rows;
}

constexpr std::array<Param, kCount> kParams = build();

}  // namespace

const Param* param_for_id(int id)
{
    // Ids outside USINE_ID_FIRST to USINE_ID_MODE give null.
    if (id < USINE_ID_FIRST || id > USINE_ID_MODE)
        return nullptr;
    return &kParams[static_cast<std::size_t>(id - USINE_ID_FIRST)];
}

const Param* param_for_key(std::string_view key)
{
    // Linear scan; the match must be exact, so "QGF" or "qgf_" find nothing.
    for (const Param& p : kParams) {
        if (key == p.key)
            return &p;
    }
    return nullptr;
}

std::size_t param_count()
{
    return kParams.size();
}

const Param& param(std::size_t i)
{
    // No bounds check: callers must keep i below param_count().
    return kParams[i];
}

}  // namespace helm::sensorlink::usine
