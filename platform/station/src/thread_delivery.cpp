// Cross-process PostThreadMessage: the kernel hands the station every post
// to a thread of another process. It travels in the message ring from this
// process to that one (message_ring.h), made at the first post and handed
// over through the endpoint; the receiving process's threads take their
// messages from the ring when they look at their queues. The receiver
// hands back its bell page: from then on the sender wakes the thread it
// posted to when, and only when, that thread sleeps in a message function,
// and sees from the page's mutex whether the receiver still lives. A thread
// that waits where the bell does not reach (for kernel objects, or in a
// poll of its own) is told by a knock on its process's endpoint, whose
// receiver takes the rings in. Posting never waits: a receiver that takes
// nothing fills its ring, and posts to it fail.
//
// A sender remembers which process each thread belongs to, so a post costs
// no look at /proc. What it remembers is forgotten when that process has
// gone, or when it answers a message with thread_gone (the thread has ended
// there): the post after that looks again and fails.

#include "thread_delivery.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "helm/kernel/clock.h"
#include "helm/kernel/doorbell.h"
#include "helm/kernel/error.h"
#include "helm/kernel/messages.h"
#include "helm/kernel/objects.h"
#include "helm/kernel/threads.h"
#include "helm/kernel/trace.h"
#include "helm/station/fabric.h"
#include "message_ring.h"
#include "process_info.h"
#include "unique_fd.h"

namespace helm::station {
namespace {

// How long a message waits in its ring for room in a full queue before it
// is dropped, as a post to a full queue fails on Windows. Meanwhile the
// messages behind it wait too, and the ring fills, so senders feel the
// back-pressure. A thread found full that long has the rest of its
// messages dropped at once, until its queue has room again.
constexpr uint64_t full_queue_patience_ms = 2000;
// A ring the receiver could not be handed (its endpoint was full) is
// offered again at a post this long after.
constexpr uint64_t handover_retry_ms = 100;

// ---- This process's bell page ---------------------------------------------------

struct OwnBell {
    UniqueFd fd;
    BellPage* page = nullptr;
};

OwnBell& own_bell()
{
    static auto* bell = [] {
        auto* made = new OwnBell;  // used by threads still running at exit
        int fd = -1;
        made->page = make_bell(&fd);
        made->fd.reset(fd);
        return made;
    }();
    return *bell;
}

// Senders are handed the page only by the endpoint's receiver thread, which
// lives as long as the process: it takes the page's mutex before the first
// hand-over, and never lets go.
void hold_own_bell()
{
    static bool held = false;  // receiver thread only
    if (!held && own_bell().page) {
        hold_alive(*own_bell().page);
        held = true;
    }
}

// ---- Rings to other processes ---------------------------------------------------

struct Outbound {
    DWORD pid = 0;
    RingHeader* ring = nullptr;  // null when none could be made: thread_message packets
    std::mutex writing;          // one writer at a time; the hand-over
    UniqueFd fd;                 // the ring's descriptor until the receiver has it
    uint64_t offer_after = 0;    // steady ms of the next hand-over try
    std::atomic<BellPage*> bell{nullptr};
    std::atomic<bool> gone{false};  // the receiver has no endpoint any more
    ~Outbound()
    {
        unmap_ring(ring);
        unmap_bell(bell.load());
    }

    bool handed() const { return !fd; }
    // Its bell tells; before the receiver has handed it over (it may have
    // ended before it took the ring), its process does.
    bool receiver_dead() const
    {
        const BellPage* page = bell.load(std::memory_order_acquire);
        return gone.load(std::memory_order_relaxed) || (page ? !bell_alive(*page) : !process_alive(pid));
    }
};

struct Outbounds {
    std::mutex mutex;
    std::unordered_map<DWORD, std::shared_ptr<Outbound>> rings;
};

Outbounds& outbounds()
{
    static auto* instance = new Outbounds;  // used by threads still running at exit
    return *instance;
}

void drop_outbound(const std::shared_ptr<Outbound>& out)
{
    Outbounds& o = outbounds();
    std::lock_guard lock(o.mutex);
    auto it = o.rings.find(out->pid);
    if (it != o.rings.end() && it->second == out)
        o.rings.erase(it);
}

std::shared_ptr<Outbound> find_outbound(DWORD pid)
{
    Outbounds& o = outbounds();
    std::lock_guard lock(o.mutex);
    auto it = o.rings.find(pid);
    return it == o.rings.end() ? nullptr : it->second;
}

// Under `writing`: offers the ring to its receiver without waiting. A full
// endpoint is tried again later; an endpoint that is not there means the
// receiver has none (any more).
void offer_ring(Outbound& out)
{
    const uint64_t now = kernel::steady_ms();
    if (out.handed() || now < out.offer_after)
        return;
    switch (send_descriptor(out.pid, packet_kind::ring_attach, {}, out.fd.get(), false)) {
    case SendResult::sent:
        out.fd.reset();
        return;
    case SendResult::busy:
        out.offer_after = now + handover_retry_ms;
        return;
    default:
        out.gone.store(true, std::memory_order_relaxed);
        return;
    }
}

// The ring to `pid`, made on first use and offered at once. Rings to
// processes found dead are dropped meanwhile, so a long-lived sender keeps
// none for processes gone. Null only when memory runs out.
std::shared_ptr<Outbound> outbound_to(DWORD pid)
{
    if (auto known = find_outbound(pid))
        return known;
    auto made = std::make_shared<Outbound>();
    made->pid = pid;
    int fd = -1;
    made->ring = make_ring(&fd);
    made->fd.reset(fd);
    Outbounds& o = outbounds();
    std::lock_guard lock(o.mutex);
    std::erase_if(o.rings, [](const auto& entry) { return entry.second->receiver_dead(); });
    auto [it, fresh] = o.rings.emplace(pid, made);
    if (fresh && made->ring) {
        std::lock_guard writing(made->writing);
        offer_ring(*made);
    }
    return it->second;
}

// Tells the receiver to take its rings in: for a thread no bell reaches.
// A full endpoint loses nothing: the datagrams that fill it make its
// receiver take the rings in after them (after_receive_batch). A knock
// that finds no endpoint says nothing of the receiver's life (its bell and
// the thread's process do), so it is not taken for a death.
void knock(Outbound& out) { try_send_packet(out.pid, packet_kind::ring_knock, {}); }

// Tells `threadId` that its ring holds something: rings the bell it sleeps
// on in a message function. True when its process must be knocked on as
// well: the thread waits where no ring reaches, or none of that bit has a
// queue (it has ended, or never had one, and its process must say so), or
// the receiver has not handed over its bell yet (which also tells whether
// it lives).
bool ring_bell(Outbound& out, DWORD threadId)
{
    BellPage* page = out.bell.load(std::memory_order_acquire);
    if (!page)
        return out.handed();
    const uint32_t bit = kernel::doorbell_bit(threadId);
    kernel::ring_doorbell(page->bell, threadId);
    return page->bell.elsewhere[bit].load(std::memory_order_seq_cst) > 0 ||
           page->bell.queues[bit].load(std::memory_order_seq_cst) == 0;
}

// The wakes a thread's open wake batch holds back: each receiving thread
// once, in the order of their first post.
struct HeldWake {
    std::shared_ptr<Outbound> out;
    DWORD thread_id;
};
thread_local std::vector<HeldWake> t_held_wakes;

void hold_wake(const std::shared_ptr<Outbound>& out, DWORD threadId)
{
    for (const HeldWake& held : t_held_wakes)
        if (held.thread_id == threadId && held.out == out)
            return;
    t_held_wakes.push_back({out, threadId});
}

// ---- Rings from other processes -------------------------------------------------

struct Inbound {
    DWORD pid = 0;
    RingHeader* ring = nullptr;
    std::mutex taking;
    // Under `taking`.
    uint64_t head = 0;  // ours: the shared copy is only told
    uint64_t blocked_since = 0;
    DWORD stalled_thread = 0;  // found full for the whole patience
    ~Inbound() { unmap_ring(ring); }
};

struct Inbounds {
    std::mutex mutex;
    std::vector<std::shared_ptr<Inbound>> rings;
    std::atomic<uint64_t> version{0};  // changes with the list; 0 while there was none
    std::unordered_set<DWORD> owed_bell;  // receiver thread: senders whose endpoint was full
};

Inbounds& inbounds()
{
    static auto* instance = new Inbounds;
    return *instance;
}

// Each thread's copy of the list, taken again when it changes, so that
// looking at the rings costs no lock.
struct SeenRings {
    uint64_t version = 0;
    std::vector<std::shared_ptr<Inbound>> rings;
};
thread_local SeenRings t_seen;

// Tells the sender that `threadId` is no thread of this process (any more).
// Best effort: a sender whose endpoint is full hears it at its next post.
void answer_thread_gone(DWORD sender, DWORD threadId)
{
    if (sender == current_process_id())
        return;
    ThreadGonePayload gone{};
    gone.thread_id = threadId;
    try_send_packet(sender, packet_kind::thread_gone, std::as_bytes(std::span(&gone, 1)));
}

MSG message_of(const RingEntry& entry)
{
    MSG msg{};
    msg.message = entry.message;
    msg.wParam = static_cast<WPARAM>(entry.wparam);
    msg.lParam = static_cast<LPARAM>(entry.lparam);
    msg.time = entry.time;
    msg.pt = {entry.pt_x, entry.pt_y};
    return msg;
}

// Takes what the ring holds into the threads' queues, in order; under
// `taking`. An entry whose thread's queue is full stops the taking (it and
// what follows stay in the ring) for the patience; the steady-clock time it
// runs out is returned so that a waiting thread looks again then, else
// UINT64_MAX.
uint64_t take_locked(Inbound& in)
{
    for (;;) {
        const uint64_t tail = in.ring->tail.load(std::memory_order_acquire);
        if (tail < in.head || tail - in.head > ring_capacity) {
            kernel::trace("station: the ring from process %u is damaged; its messages are dropped\n", in.pid);
            in.head = tail;
            in.ring->head.store(tail, std::memory_order_seq_cst);
            return UINT64_MAX;
        }
        for (; in.head < tail; ++in.head) {
            const RingEntry entry = ring_entries(in.ring)[in.head % ring_capacity];
            if (entry.thread_id == 0)
                continue;
            switch (kernel::post_to_local_thread(entry.thread_id, message_of(entry), static_cast<LPARAM>(entry.extra))) {
            case kernel::LocalPost::delivered:
                if (entry.thread_id == in.stalled_thread)
                    in.stalled_thread = 0;
                in.blocked_since = 0;
                continue;
            case kernel::LocalPost::no_queue:
                answer_thread_gone(in.pid, entry.thread_id);
                continue;
            case kernel::LocalPost::full:
                break;
            }
            if (entry.thread_id != in.stalled_thread) {
                const uint64_t now = kernel::steady_ms();
                if (in.blocked_since == 0)
                    in.blocked_since = now;
                if (now - in.blocked_since < full_queue_patience_ms) {
                    in.ring->head.store(in.head, std::memory_order_seq_cst);
                    return in.blocked_since + full_queue_patience_ms;
                }
                in.stalled_thread = entry.thread_id;
                in.blocked_since = 0;
                kernel::trace("station: queue of thread %u stayed full, messages from process %u dropped\n",
                              entry.thread_id, in.pid);
            }
            in.ring->lost.fetch_add(1, std::memory_order_relaxed);
        }
        in.ring->head.store(in.head, std::memory_order_seq_cst);
        if (in.ring->tail.load(std::memory_order_seq_cst) == in.head)
            return UINT64_MAX;
    }
}

// A thread that finds another taking the ring goes on: that one looks at
// the tail again once it has let go, so that an entry that came while it
// held the ring (whose thread, woken, found it held) is not left there.
uint64_t take_ring(Inbound& in)
{
    for (;;) {
        if (in.ring->tail.load(std::memory_order_seq_cst) == in.ring->head.load(std::memory_order_seq_cst))
            return UINT64_MAX;
        std::unique_lock lock(in.taking, std::try_to_lock);
        if (!lock.owns_lock())
            return UINT64_MAX;
        const uint64_t due = take_locked(in);
        lock.unlock();
        if (due != UINT64_MAX)
            return due;
    }
}

uint64_t collect_rings()
{
    Inbounds& in = inbounds();
    const uint64_t version = in.version.load(std::memory_order_acquire);
    if (version == 0)
        return UINT64_MAX;
    if (t_seen.version != version) {
        std::lock_guard lock(in.mutex);
        t_seen.rings = in.rings;
        t_seen.version = in.version.load(std::memory_order_relaxed);
    }
    uint64_t due = UINT64_MAX;
    for (const auto& ring : t_seen.rings)
        due = std::min(due, take_ring(*ring));
    return due;
}

void hand_bell_to(DWORD sender)
{
    Inbounds& in = inbounds();
    if (!own_bell().page)
        return;
    hold_own_bell();
    if (send_descriptor(sender, packet_kind::ring_ready, {}, own_bell().fd.get(), false) == SendResult::busy)
        in.owed_bell.insert(sender);
    else
        in.owed_bell.erase(sender);
}

bool on_ring_attach(const PacketHeader& header, std::span<const std::byte> payload, int fd)
{
    UniqueFd owned(fd);
    if (!payload.empty() || !owned)
        return false;
    RingHeader* ring = map_ring(owned.get());
    if (!ring)
        return false;
    auto made = std::make_shared<Inbound>();
    made->pid = header.sender_pid;
    made->ring = ring;
    made->head = ring->head.load(std::memory_order_acquire);
    {
        Inbounds& in = inbounds();
        std::lock_guard lock(in.mutex);
        // A sender that made a new ring (or a new process with its id)
        // replaces the old one, once what that still holds is taken in.
        // Rings of senders that have gone, taken in whole, go too.
        for (const auto& old : in.rings)
            if (old->pid == made->pid)
                take_ring(*old);
        std::erase_if(in.rings, [&](const std::shared_ptr<Inbound>& r) {
            return r->pid == made->pid ||
                   (r->ring->tail.load() == r->ring->head.load() && !process_alive(r->pid));
        });
        in.rings.push_back(made);
        in.version.fetch_add(1, std::memory_order_acq_rel);
    }
    hand_bell_to(header.sender_pid);
    take_ring(*made);
    return true;
}

bool on_ring_ready(const PacketHeader& header, std::span<const std::byte> payload, int fd)
{
    UniqueFd owned(fd);
    if (!payload.empty() || !owned)
        return false;
    BellPage* page = map_bell(owned.get());
    if (!page)
        return false;
    BellPage* none = nullptr;
    auto out = find_outbound(header.sender_pid);
    if (!out || !out->bell.compare_exchange_strong(none, page, std::memory_order_acq_rel))
        unmap_bell(page);
    return true;
}

bool on_ring_knock(const PacketHeader&, std::span<const std::byte> payload)
{
    if (!payload.empty())
        return false;
    collect_rings();
    return true;
}

// ---- Packets: the way when no ring can be made ------------------------------------

bool forget_gone_thread(const PacketHeader& header, std::span<const std::byte> payload)
{
    ThreadGonePayload gone;
    if (payload.size() != sizeof gone)
        return false;
    std::memcpy(&gone, payload.data(), sizeof gone);
    if (gone.thread_id == 0)
        return false;
    forget_thread_of(gone.thread_id, header.sender_pid);
    return true;
}

bool deliver_thread_message(const PacketHeader& header, std::span<const std::byte> payload)
{
    ThreadMessagePayload packet;
    if (payload.size() != sizeof packet)
        return false;
    std::memcpy(&packet, payload.data(), sizeof packet);
    if (packet.thread_id == 0)
        return false;
    switch (kernel::post_to_local_thread(packet.thread_id, message_of(packet), static_cast<LPARAM>(packet.extra))) {
    case kernel::LocalPost::delivered: return true;
    case kernel::LocalPost::no_queue: answer_thread_gone(header.sender_pid, packet.thread_id); return false;
    case kernel::LocalPost::full: break;
    }
    kernel::trace("station: queue of thread %u full, message 0x%x dropped\n", packet.thread_id, packet.message);
    return false;
}

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL post_as_packet(DWORD pid, const ThreadMessagePayload& packet)
{
    switch (try_send_packet(pid, packet_kind::thread_message, std::as_bytes(std::span(&packet, 1)))) {
    case SendResult::sent: return TRUE;
    case SendResult::busy: return fail(ERROR_NOT_ENOUGH_QUOTA);
    default: forget_thread(packet.thread_id); return fail(ERROR_INVALID_THREAD_ID);
    }
}

class StationDelivery final : public kernel::RemoteDelivery {
public:
    BOOL post_thread_message(DWORD threadId, const MSG& msg, LPARAM extra) override
    {
        const DWORD pid = process_of_thread_cached(threadId);
        if (pid == 0 || pid == current_process_id())
            return fail(ERROR_INVALID_THREAD_ID);
        const std::shared_ptr<Outbound> out = outbound_to(pid);
        if (!out)
            return fail(ERROR_NOT_ENOUGH_MEMORY);
        const RingEntry entry{threadId,
                              msg.message,
                              static_cast<uint64_t>(msg.wParam),
                              static_cast<int64_t>(msg.lParam),
                              msg.time,
                              msg.pt.x,
                              msg.pt.y,
                              static_cast<uint32_t>(extra)};
        if (!out->ring)
            return post_as_packet(pid, entry);
        bool pushed = false;
        {
            std::lock_guard lock(out->writing);
            if (!out->receiver_dead()) {
                pushed = ring_push(*out->ring, entry);
                offer_ring(*out);
            }
        }
        if (pushed) {
            if (kernel::wake_batch_open())
                hold_wake(out, threadId);
            else if (ring_bell(*out, threadId))
                knock(*out);
        }
        if (out->receiver_dead()) {
            drop_outbound(out);
            forget_thread(threadId);
            // A receiver that ends once the message is in its ring (the
            // message may be what ended it) is one that ended after taking
            // it: the post stands. A ring that never reached it does not.
            if (!pushed || out->gone.load(std::memory_order_relaxed))
                return fail(ERROR_INVALID_THREAD_ID);
        }
        // Never a wait: a receiver that does not take its messages loses
        // its own.
        return pushed ? TRUE : fail(ERROR_NOT_ENOUGH_QUOTA);
    }

    void release_held_wakes() override
    {
        if (t_held_wakes.empty())
            return;
        // Taken out first: a knock may end in a post of this thread's own.
        std::vector<HeldWake> held;
        held.swap(t_held_wakes);
        std::vector<Outbound*> knocked;
        for (const HeldWake& w : held) {
            // One knock per process is enough: its receiver takes in the
            // whole ring.
            if (ring_bell(*w.out, w.thread_id) && std::find(knocked.begin(), knocked.end(), w.out.get()) == knocked.end()) {
                knocked.push_back(w.out.get());
                knock(*w.out);
            }
        }
        held.clear();
        if (t_held_wakes.empty())
            t_held_wakes.swap(held);  // keeps its memory for the next batch
    }

    void before_first_queue() override
    {
        if (own_bell().page)
            kernel::set_doorbell_page(&own_bell().page->bell);
    }
    void first_queue_created() override { open_endpoint(); }
    uint64_t collect() override { return collect_rings(); }
    void queue_retired() override
    {
        // The endpoint's receiver takes the rings in for the ended thread.
        if (inbounds().version.load(std::memory_order_acquire) != 0)
            try_send_packet(current_process_id(), packet_kind::ring_knock, {});
    }
};

}  // namespace

void after_receive_batch()
{
    collect_rings();
    Inbounds& in = inbounds();
    if (in.owed_bell.empty())
        return;
    const std::vector<DWORD> owed(in.owed_bell.begin(), in.owed_bell.end());
    for (DWORD sender : owed)
        hand_bell_to(sender);
}

namespace {

// Installed when the library loads; the bell page and the endpoint wait
// for the first queue.
const bool installed = [] {
    register_packet_handler(packet_kind::thread_message, deliver_thread_message);
    register_packet_handler(packet_kind::thread_gone, forget_gone_thread);
    register_descriptor_handler(packet_kind::ring_attach, on_ring_attach);
    register_descriptor_handler(packet_kind::ring_ready, on_ring_ready);
    register_packet_handler(packet_kind::ring_knock, on_ring_knock);
    kernel::set_remote_delivery(new StationDelivery);  // lives as long as the process
    return true;
}();

}  // namespace
}  // namespace helm::station
