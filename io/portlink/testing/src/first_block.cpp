#include "helm/portlink/testing/first_block.h"

#include <atomic>
#include <cstring>

#include "helm/portlink/channel_client.h"
#include "helm/test/support.h"

namespace helm::portlink::testing {

std::optional<std::string> pass_first_block(serial::testing::PtyPort& line)
{
    sMMF_CLIENT client{};
    if (F_OpenSerialMMF(&client, line.port()) != 1)
        return std::nullopt;
    const sMMF_HEADER* raw = raw_header(client);
    // A marker of its own: the ring may still end with one of an earlier
    // server, whose header nobody has reset yet.
    static std::atomic<int> markers{0};
    auto ring_ends_with = [&](const std::string& marker) {
        BYTE record[RAW_RECORD_HEAD_SIZE + 1024];
        const int size = read_raw_record(client, raw->last_record_offset + MMF_HEADER_SIZE, record, sizeof record);
        return size >= static_cast<int>(RAW_RECORD_HEAD_SIZE + marker.size()) &&
               std::memcmp(record + size - marker.size(), marker.data(), marker.size()) == 0;
    };
    std::optional<std::string> kept;
    // A marker that went into the dropped block, or that a port not yet
    // open threw away, never reaches the ring: the next goes after a while.
    for (int tries = 0; tries < 100 && !kept; ++tries) {
        const std::string marker = "--" + std::to_string(++markers) + "\r\n";
        if (!line.write(marker))
            break;
        if (helm::test::eventually([&] { return ring_ends_with(marker); }, 200))
            kept = marker;
    }
    F_CloseSerialMMF(&client);
    return kept;
}

}  // namespace helm::portlink::testing
