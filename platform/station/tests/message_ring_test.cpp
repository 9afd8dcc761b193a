// The message ring and the bell page as a hostile peer would hand them over:
// every size, seal, index and entry that comes from the other side is
// checked, and what fails a check is refused or dropped without harm.
#include "../src/message_ring.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "helm/kernel/messages.h"
#include "helm/kernel/objects.h"
#include "helm/kernel/threads.h"
#include "helm/station/fabric.h"
#include "helm/station/packet.h"
#include "helm/test/support.h"

using namespace helm::station;

namespace {

// A memfd of `size` bytes, sealed against shrinking unless `sealed` is
// false, with `fill` run on its mapping.
int shared_file(size_t size, bool sealed, const std::function<void(void*)>& fill = {})
{
    const int fd = memfd_create("hostile", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0)
        return -1;
    if (fill) {
        void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        fill(view);
        munmap(view, size);
    }
    if (sealed)
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
    return fd;
}

void good_header(void* view)
{
    auto* h = static_cast<RingHeader*>(view);
    h->magic = ring_magic;
    h->version = ring_version;
    h->capacity = ring_capacity;
    h->entry_size = sizeof(RingEntry);
}

TEST(MessageRing, OnlyASealedRingOfTheRightShapeIsMapped)
{
    struct Case {
        const char* what;
        size_t size;
        bool sealed;
        std::function<void(void*)> fill;
    };
    const Case cases[] = {
        {"unsealed: could shrink under the reader", ring_bytes, false, good_header},
        {"shorter than a ring", ring_bytes - 4096, true, good_header},
        {"longer than a ring", ring_bytes + 4096, true, good_header},
        {"bad magic", ring_bytes, true, [](void* v) { good_header(v); static_cast<RingHeader*>(v)->magic ^= 1; }},
        {"other version", ring_bytes, true, [](void* v) { good_header(v); static_cast<RingHeader*>(v)->version++; }},
        {"other capacity", ring_bytes, true,
         [](void* v) { good_header(v); static_cast<RingHeader*>(v)->capacity = ring_capacity * 2; }},
        {"other entry size", ring_bytes, true,
         [](void* v) { good_header(v); static_cast<RingHeader*>(v)->entry_size = 8; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = shared_file(c.size, c.sealed, c.fill);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(map_ring(fd), nullptr);
        close(fd);
    }
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    EXPECT_EQ(map_ring(pipe_fds[0]), nullptr) << "not a file";
    EXPECT_EQ(map_bell(pipe_fds[0]), nullptr) << "not a file";
    close(pipe_fds[0]);
    close(pipe_fds[1]);

    const int good = shared_file(ring_bytes, true, good_header);
    RingHeader* ring = map_ring(good);
    EXPECT_NE(ring, nullptr);
    unmap_ring(ring);
    close(good);

    const int short_bell = shared_file(bell_bytes / 2, true);
    EXPECT_EQ(map_bell(short_bell), nullptr);
    close(short_bell);
}

// The sender trusts nothing of the head the receiver writes: a head ahead
// of the tail, or one a whole ring behind, refuses the entry.
TEST(MessageRing, PushRefusesAHeadThatMakesNoSense)
{
    int fd = -1;
    RingHeader* ring = make_ring(&fd);
    ASSERT_NE(ring, nullptr);
    const RingEntry entry{1, WM_APP, 0, 0, 0, 0, 0, 0};
    ring->tail = 10;
    ring->head = 11;
    EXPECT_FALSE(ring_push(*ring, entry)) << "head ahead of the tail";
    ring->head = 10 - ring_capacity;
    EXPECT_FALSE(ring_push(*ring, entry)) << "full";
    ring->head = UINT64_MAX;
    EXPECT_FALSE(ring_push(*ring, entry)) << "head far ahead";
    ring->head = 10;
    EXPECT_TRUE(ring_push(*ring, entry));
    EXPECT_EQ(ring->tail.load(), 11u);
    for (uint32_t i = 1; i < ring_capacity; ++i)
        ASSERT_TRUE(ring_push(*ring, entry)) << i;
    EXPECT_FALSE(ring_push(*ring, entry)) << "a ring's worth written, none taken";
    unmap_ring(ring);
    close(fd);
}

// A bell page whose mutex nobody holds, or whose holder died, is a dead
// receiver; read from the word alone, without taking the mutex.
TEST(MessageRing, BellIsAliveOnlyWhileItsHolderLives)
{
    int fd = -1;
    BellPage* page = make_bell(&fd);
    ASSERT_NE(page, nullptr);
    BellPage* peer = map_bell(fd);
    ASSERT_NE(peer, nullptr);
    EXPECT_FALSE(bell_alive(*peer)) << "nobody holds it yet";
    DWORD holder = 0;
    HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID p) -> DWORD { hold_alive(*static_cast<BellPage*>(p)); return 0; }, page, 0, &holder);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    // The handle is signalled as the function returns; the kernel marks the
    // mutex once the task has gone.
    EXPECT_TRUE(helm::test::eventually([&] { return !bell_alive(*peer); })) << "its holder has ended";
    unmap_bell(peer);
    unmap_bell(page);
    close(fd);
}

// A ring handed to this process by a peer that then writes what it likes:
// entries for threads that are not there, and indices that make no sense.
// The good entries arrive in order, the rest is dropped, and the ring goes
// on serving once its indices are sound again.
TEST(MessageRing, ReceiverDropsWhatAHostileSenderWrites)
{
    helm::kernel::ensure_current_queue();
    ASSERT_TRUE(open_endpoint());
    int fd = -1;
    RingHeader* ring = make_ring(&fd);
    ASSERT_NE(ring, nullptr);
    const DWORD me = GetCurrentThreadId();
    auto put = [&](DWORD thread, UINT message, WPARAM wParam) {
        ASSERT_TRUE(ring_push(*ring, {thread, message, wParam, -5, 0, 0, 0, 77}));
    };
    put(me, WM_APP, 1);
    put(0, WM_APP, 2);           // no thread
    put(0x7FFFFFF0, WM_APP, 3);  // no thread of ours
    put(me, WM_APP, 4);
    ASSERT_EQ(send_descriptor(static_cast<DWORD>(getpid()), packet_kind::ring_attach, {}, fd, true), SendResult::sent);

    MSG msg{};
    auto next = [&] {
        return helm::test::eventually([&] { return PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE; });
    };
    ASSERT_TRUE(next());
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, -5);
    EXPECT_EQ(GetMessageExtraInfo(), 77);
    ASSERT_TRUE(next());
    EXPECT_EQ(msg.wParam, 4u);

    // The tail runs past a ring's worth of entries: nothing of it is read.
    const uint64_t head = ring->head.load();
    EXPECT_EQ(head, ring->tail.load());
    ring->tail = head + ring_capacity + 5;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "damaged ring read as messages";
    EXPECT_EQ(ring->head.load(), head + ring_capacity + 5) << "the damage is skipped";
    // The tail goes back behind the head: nothing read either.
    ring->tail = head;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "tail behind the head read as messages";
    // Sound again from where the receiver stands.
    ring->tail = ring->head.load();
    put(me, WM_APP + 1, 9);
    ASSERT_TRUE(next());
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
    EXPECT_EQ(msg.wParam, 9u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    unmap_ring(ring);
    close(fd);
}

}  // namespace
