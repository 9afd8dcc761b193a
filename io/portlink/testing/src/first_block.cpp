#include "helm/portlink/testing/first_block.h"

#include <cstring>

#include "helm/portlink/channel_client.h"
#include "helm/test/support.h"

namespace helm::portlink::testing {

bool pass_first_block(serial::testing::PtyPort& line)
{
    sMMF_CLIENT client{};
    const sMMF_HEADER* raw = F_OpenSerialMMF(&client, line.port()) == 1 ? raw_header(client) : nullptr;
    bool passed = raw != nullptr;
    auto kept = [&] { return raw->last_record_offset >= 0; };
    // A line that went into the dropped block leaves nothing to wait for:
    // the next goes after a while.
    for (int tries = 0; passed && !kept(); ++tries) {
        passed = tries < 200 && line.write("\r\n");
        helm::test::eventually(kept, 100);
    }
    passed = passed && line.write(kWarmUpEnd) && helm::test::eventually([&] {
        BYTE record[RAW_RECORD_HEAD_SIZE + 1024];
        const int size = read_raw_record(client, raw->last_record_offset + MMF_HEADER_SIZE, record, sizeof record);
        const size_t end = kWarmUpEnd.size();
        return size >= static_cast<int>(RAW_RECORD_HEAD_SIZE + end) &&
               std::memcmp(record + size - end, kWarmUpEnd.data(), end) == 0;
    }, 10000);
    F_CloseSerialMMF(&client);
    return passed;
}

}  // namespace helm::portlink::testing
