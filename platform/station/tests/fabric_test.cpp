/*
 * Tests the process's datagram endpoint by sending packets to this process's own pid. Hand-built
 * malformed datagrams must each be counted as dropped while a valid thread message still reaches
 * this thread's queue. A handler registered for a window kind must get the header and the whole
 * payload. send_packet and register_packet_handler must refuse sizes, kinds and handlers they
 * cannot take, and the socket file must be a socket open to its owner only. fabric_stats counters
 * are read before and after, and only the differences are checked.
 */
#include "helm/station/fabric.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "helm/kernel/messages.h"
#include "helm/kernel/threads.h"
#include "helm/test/support.h"

using namespace helm::station;

namespace {

// Lays the header's bytes and then the payload into one buffer, as one datagram. The size check
// keeps memcpy from being handed a payload pointer when there is nothing to copy.
std::vector<std::byte> packet_bytes(PacketHeader header, const void* payload, size_t size)
{
    std::vector<std::byte> bytes(sizeof header + size);
    std::memcpy(bytes.data(), &header, sizeof header);
    if (size)
        std::memcpy(bytes.data() + sizeof header, payload, size);
    return bytes;
}

// size counts the header plus the payload. For a ThreadMessagePayload that is sizeof(PacketHeader)
// + sizeof(ThreadMessagePayload). The sender fields name this process and the calling thread.
PacketHeader header_for(uint16_t kind, size_t payload_size)
{
    PacketHeader header{};
    header.magic = packet_magic;
    header.version = packet_version;
    header.kind = kind;
    header.size = static_cast<uint32_t>(sizeof header + payload_size);
    header.sender_pid = static_cast<uint32_t>(getpid());
    header.sender_tid = GetCurrentThreadId();
    return header;
}

// Addressed to the calling thread, with wparam 1 and lparam 2, so the test can tell this message
// from any other in the queue.
ThreadMessagePayload message_to_me(UINT message)
{
    ThreadMessagePayload payload{};
    payload.thread_id = GetCurrentThreadId();
    payload.message = message;
    payload.wparam = 1;
    payload.lparam = 2;
    return payload;
}

// Writes bytes straight to the endpoint's socket path without send_packet, so datagrams that
// send_packet would never build can still reach the receiver.
struct RawSender {
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ~RawSender() { close(fd); }
    void send(const std::vector<std::byte>& bytes) const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = endpoint_path(static_cast<DWORD>(getpid()));
        // The copy below takes path.size() + 1 bytes for the terminating zero, so the path must be
        // strictly shorter than sun_path.
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
                  static_cast<ssize_t>(bytes.size()))
            << std::strerror(errno);
    }
};

// Every malformed datagram is counted as dropped and puts nothing in the
// queue; the good packet sent after them all arrives alone.
TEST(Endpoint, MalformedDatagramsAreDroppedAndTheReceiverGoesOn)
{
    helm::kernel::ensure_current_queue();
    ASSERT_TRUE(open_endpoint());
    const UINT marker = WM_APP + 7;
    auto good = message_to_me(marker);
    auto body = [&](ThreadMessagePayload p) { return packet_bytes(header_for(packet_kind::thread_message, sizeof p), &p, sizeof p); };
    auto with_header = [&](auto change) {
        PacketHeader h = header_for(packet_kind::thread_message, sizeof good);
        change(h);
        return packet_bytes(h, &good, sizeof good);
    };
    // The first two cases are too short to hold a header. The others begin from header_for and
    // break one field, or give a payload or descriptor that does not fit the kind.
    std::vector<std::pair<const char*, std::vector<std::byte>>> bad = {
        {"empty", {}},
        {"shorter than a header", std::vector<std::byte>(sizeof(PacketHeader) - 1, std::byte{0x48})},
        {"bad magic", with_header([](PacketHeader& h) { h.magic ^= 1; })},
        {"other version", with_header([](PacketHeader& h) { h.version = 2; })},
        {"size says more", with_header([](PacketHeader& h) { h.size += 1; })},
        {"size says less", with_header([](PacketHeader& h) { h.size -= 1; })},
        {"kind without handler", with_header([](PacketHeader& h) { h.kind = 250; })},
        {"kind out of range", with_header([](PacketHeader& h) { h.kind = 300; })},
        {"no sender", with_header([](PacketHeader& h) { h.sender_pid = 0; })},
        {"reserved set", with_header([](PacketHeader& h) { h.reserved[1] = 1; })},
        {"payload short", packet_bytes(header_for(packet_kind::thread_message, 8), &good, 8)},
        {"no thread", body([&] { auto p = good; p.thread_id = 0; return p; }())},
        {"thread not ours", body([&] { auto p = good; p.thread_id = 0x7FFFFFF0; return p; }())},
        {"ring without its descriptor", packet_bytes(header_for(packet_kind::ring_attach, 0), &good, 0)},
        {"doorbell without its descriptor", packet_bytes(header_for(packet_kind::ring_ready, 0), &good, 0)},
        {"knock with a payload", packet_bytes(header_for(packet_kind::ring_knock, 8), &good, 8)},
    };
    // Larger than any packet, header claiming that size.
    std::vector<std::byte> huge(max_packet + 100);
    // The header's size matches the bytes actually sent (max_packet + 100), so only the length
    // limit is left to reject this datagram.
    PacketHeader h = header_for(packet_kind::thread_message, huge.size() - sizeof(PacketHeader));
    std::memcpy(huge.data(), &h, sizeof h);
    bad.emplace_back("oversized", huge);

    // Earlier tests in the same process may already have moved these counters, so only the
    // differences are checked.
    const FabricStats before = fabric_stats();
    RawSender raw;
    for (auto& [what, bytes] : bad) {
        SCOPED_TRACE(what);
        raw.send(bytes);
    }
    ASSERT_EQ(send_packet(static_cast<DWORD>(getpid()), packet_kind::thread_message, std::as_bytes(std::span(&good, 1))),
              SendResult::sent);

    // Waiting until received rises shows the valid packet was handled. Only then are dropped and
    // received checked against the number of bad cases and one.
    ASSERT_TRUE(helm::test::eventually([&] { return fabric_stats().received > before.received; }));
    EXPECT_EQ(fabric_stats().dropped - before.dropped, bad.size());
    EXPECT_EQ(fabric_stats().received - before.received, 1u);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, marker);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, 2);
    // A second message would mean one of the bad datagrams was posted instead of dropped.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "stray message " << msg.message;
}

// What a window layer's request handler sees, caught on the receiver thread.
struct Caught {
    // The handler appends on the receiver thread while the test thread waits, so every access goes
    // through this mutex.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<PacketHeader, std::vector<std::byte>>> packets;

    // Returns false if fewer than count packets have arrived after five seconds.
    bool wait_for(size_t count)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(5), [&] { return packets.size() >= count; });
    }
};

TEST(Endpoint, RegisteredKindGetsHeaderAndWholePayload)
{
    ASSERT_TRUE(open_endpoint());
    // Static so that the captureless handler below can reach it. It is cleared first, in case an
    // earlier run left packets behind.
    static Caught caught;
    {
        std::lock_guard lock(caught.mutex);
        caught.packets.clear();
    }
    const uint16_t kind = packet_kind::first_window_kind + 3;
    ASSERT_TRUE(register_packet_handler(kind, [](const PacketHeader& header, std::span<const std::byte> payload) {
        std::lock_guard lock(caught.mutex);
        caught.packets.emplace_back(header, std::vector<std::byte>(payload.begin(), payload.end()));
        caught.arrived.notify_all();
        return true;
    }));

    // Exactly max_payload bytes, the largest send_packet accepts; one more gives too_large in the
    // next test. The i * 7 + i / 251 pattern makes a shifted or cut-short copy compare unequal.
    std::vector<std::byte> largest(max_payload);
    for (size_t i = 0; i < largest.size(); ++i)
        largest[i] = static_cast<std::byte>(i * 7 + i / 251);
    const uint32_t request = new_request_id();
    const DWORD self = static_cast<DWORD>(getpid());
    ASSERT_EQ(send_packet(self, kind, largest, request), SendResult::sent);
    // Sent without a request id, so the handler is expected to see request_id 0 and an empty
    // payload.
    ASSERT_EQ(send_packet(self, kind, {}), SendResult::sent);
    ASSERT_TRUE(caught.wait_for(2));

    std::lock_guard lock(caught.mutex);
    // Reads packets[0] as the large packet, so the checks rely on the two arriving in the order
    // they were sent.
    const auto& [header, payload] = caught.packets[0];
    EXPECT_EQ(header.kind, kind);
    EXPECT_EQ(header.sender_pid, self);
    EXPECT_EQ(header.sender_tid, GetCurrentThreadId());
    EXPECT_EQ(header.request_id, request);
    EXPECT_EQ(payload, largest);
    EXPECT_TRUE(caught.packets[1].second.empty());
    EXPECT_EQ(caught.packets[1].first.request_id, 0u);
}

TEST(Endpoint, RefusesWhatCannotTravel)
{
    const DWORD self = static_cast<DWORD>(getpid());
    std::vector<std::byte> too_big(max_payload + 1);
    EXPECT_EQ(send_packet(self, packet_kind::first_window_kind, too_big), SendResult::too_large);
    // A kind at packet_kind::limit is reported as no_endpoint, not as a result of its own.
    EXPECT_EQ(send_packet(self, packet_kind::limit, {}), SendResult::no_endpoint);
    auto handler = [](const PacketHeader&, std::span<const std::byte>) { return true; };
    // Kind 0 and kinds from limit upward are refused, and so is a null handler.
    EXPECT_FALSE(register_packet_handler(0, handler));
    EXPECT_FALSE(register_packet_handler(packet_kind::limit, handler));
    EXPECT_FALSE(register_packet_handler(packet_kind::first_window_kind, nullptr));
    EXPECT_NE(new_request_id(), new_request_id());
}

TEST(Endpoint, IsAPrivateSocketNamedAfterTheProcess)
{
    helm::kernel::ensure_current_queue();
    ASSERT_TRUE(open_endpoint());
    struct stat st {};
    ASSERT_EQ(lstat(endpoint_path(static_cast<DWORD>(getpid())).c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // lstat checks the path itself, which must be a socket that only its owner can read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
