// Any frame through the dispatch, under every protocol name of the protocol
// table and any set of option words, at any write offset. A result
// that reports records which do not lie whole in the ring, or that wrote
// outside the ring, is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "helm/portlink/protocol_dispatch.h"
#include "helm/portlink/protocol_table.h"

using namespace helm::portlink;

namespace {

// Guard bytes sit on both sides of the ring. Any guard byte that is no longer kGuardByte after a
// parse means something was written outside the record area.
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0x5C;

// Every non-empty word of the protocol table, then the empty name and two names of two words each.
// This way, names outside the table and multi-word names are tried as well.
std::vector<std::string> protocol_names()
{
    std::vector<std::string> names;
    for (const ProtocolRow& row : protocol_rows())
        for (std::string_view word : row.words)
            if (!word.empty())
                names.emplace_back(word);
    names.emplace_back("");
    names.emplace_back("NR202K NR230");
    names.emplace_back("SB_Deso SB_NMEA");
    return names;
}

// Bit n of data[1] (n from 0 to 3) adds word n followed by a comma. Bits 4 to 6 append kNameWords,
// and bit 7 passes no options at all.
const char* const kOptionWords[] = {"NOPARSING", "NOGGA", "NOGLL", "NOCLOCK"};
// Each begins with a space, so it becomes a further word of the protocol name.
const char* const kNameWords[] = {" NORMC", " NOHDT", " NOVTG"};

// Aborts, so that the fuzzer reports the input as a finding.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<std::string> names = protocol_names();
    // This buffer is kept across inputs and never refilled. The ring holds earlier records, and
    // the guards still show kGuardByte only while no run has written over them.
    static std::vector<BYTE> memory(MMF_RECORD_AREA_SIZE + 2 * kGuard, kGuardByte);
    if (size < 4)
        return 0;
    // For example, with 40 names a first byte of 85 picks names[5].
    std::string name = names[data[0] % names.size()];
    std::string options;
    for (unsigned bit = 0; bit < 4; ++bit)
        if (data[1] & (1u << bit))
            options += std::string(kOptionWords[bit]) + ",";
    for (unsigned bit = 0; bit < 3; ++bit)
        if (data[1] & (0x10u << bit))
            name += kNameWords[bit];
    // For example, data[2] 0x10 and data[3] 0x01 give 0x0110, which is 272, so the parse is asked
    // to write at offset 544.
    const DWORD start = static_cast<DWORD>(data[2] | data[3] << 8) * 2;  // 0..131070: past the ring too
    const char* frame = reinterpret_cast<const char*>(data + 4);
    const DWORD length = static_cast<DWORD>(size - 4);

    BYTE* ring = memory.data() + kGuard;
    // Only offsets[0] is set, and it carries the write offset in. On success the array holds where
    // each written record starts.
    DWORD offsets[PARSE_MAX_RECORDS] = {start};
    // These start at -1, so a failure that leaves them untouched fails the check below.
    int count = -1, bytes = -1;
    const int result = F_ParseStringInMemory(frame, length, name.c_str(), (data[1] & 0x80) ? nullptr : options.c_str(),
                                             1234, ring, offsets, &count, MMF_RECORD_AREA_SIZE, &bytes, nullptr,
                                             nullptr);
    if (result == PARSE_OK) {
        check(count >= 1 && count <= PARSE_MAX_RECORDS);
        uint64_t total = 0;
        for (int i = 0; i < count; ++i) {
            // Each record must start where its whole head fits and end before the area's end. Its
            // length is read from byte 10 of the head, and it must begin with the magic 0xFACE,
            // stored as CE FA. The lengths must add up to the reported bytes.
            check(offsets[i] < MMF_RECORD_AREA_SIZE - PARSED_RECORD_HEAD_SIZE);
            DWORD record_length;
            std::memcpy(&record_length, ring + offsets[i] + 10, 4);
            check(uint64_t{offsets[i]} + record_length < MMF_RECORD_AREA_SIZE);
            check(ring[offsets[i]] == 0xCE && ring[offsets[i] + 1] == 0xFA);
            total += record_length;
        }
        check(total == static_cast<uint64_t>(bytes));
    } else {
        // A failure must return a negative result and report no records and no bytes.
        check(result < 0 && count == 0 && bytes == 0);
    }
    for (size_t i = 0; i < kGuard; ++i)
        check(memory[i] == kGuardByte && memory[kGuard + MMF_RECORD_AREA_SIZE + i] == kGuardByte);

    // The same frame also goes through the slot parser and the framing update, but no result of
    // these is checked.
    sPARSED_DATA buffer;
    F_ParseString(frame, length, name.c_str(), options.c_str(), &buffer, 1234, nullptr);
    sPORT_PROTOCOL protocol{};
    // The record is zero-filled first, so a name shorter than the field ends with a NUL.
    // P_UpdateFrame then sets the framing fields from that name.
    std::memcpy(protocol.name, name.data(), std::min(name.size(), sizeof protocol.name));
    P_UpdateFrame(&protocol);
    return 0;
}
