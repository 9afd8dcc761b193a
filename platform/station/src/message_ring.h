// The shared memory of cross-process thread messages, both made as sealed
// memfds and handed over once through the endpoint as descriptors:
//
// - The ring from one process to another, made by the sender (packet
//   ring_attach). The sender writes entries at the tail, the receiver takes
//   them from the head into its threads' queues; neither makes a system
//   call per message.
// - The receiver's bell page, handed back (packet ring_ready): the doorbell
//   its threads sleep on, so that the sender wakes the thread it posted to
//   when, and only when, that thread sleeps; and a robust mutex its
//   endpoint's receiver thread holds for the life of the process, which the
//   kernel marks when that thread dies, so a sender sees a dead receiver
//   without a system call.
//
// Each side reads memory the other can write anything into: every index
// and entry is checked before it is used, and the bell's mutex is only read.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "helm/kernel/doorbell.h"
#include "helm/kernel/types.h"
#include "helm/station/packet.h"

namespace helm::station {

inline constexpr uint32_t ring_magic = 0x474E5248;  // "HRNG"
inline constexpr uint32_t ring_version = 2;
// Entries one ring holds. More than a queue holds (HELM_QUEUE_LIMIT), so
// that a burst a queue could take is never refused by the ring in front of
// it; a receiver that takes nothing fills it, and posts to it then fail.
inline constexpr uint32_t ring_capacity = 16384;

// An entry is what a thread_message packet carries.
using RingEntry = ThreadMessagePayload;

struct RingHeader {
    uint32_t magic;
    uint32_t version;
    uint32_t capacity;
    uint32_t entry_size;
    alignas(64) std::atomic<uint64_t> tail;  // written by the sender: entries written
    alignas(64) std::atomic<uint64_t> head;  // written by the receiver: entries taken
    alignas(64) std::atomic<uint64_t> lost;  // taken but dropped: the thread's queue stayed full
};
static_assert(std::atomic<uint64_t>::is_always_lock_free);

inline constexpr size_t ring_bytes = sizeof(RingHeader) + size_t{ring_capacity} * sizeof(RingEntry);

inline RingEntry* ring_entries(RingHeader* header) { return reinterpret_cast<RingEntry*>(header + 1); }

// A new ring, mapped; *fd is its descriptor (sealed: its size is fixed).
// Null on failure.
RingHeader* make_ring(int* fd);
// A ring another process made, mapped from its descriptor once its size,
// seals, magic, version and layout are checked. Null when it is not one.
RingHeader* map_ring(int fd);
void unmap_ring(RingHeader* header);

// The sender's side: appends one entry; false when the ring is full (or
// its head, which the receiver writes, makes no sense).
bool ring_push(RingHeader& ring, const RingEntry& entry);

struct BellPage {
    kernel::DoorbellPage bell;
    alignas(64) pthread_mutex_t alive;  // robust, process-shared
};

inline constexpr size_t bell_bytes = 4096;
static_assert(sizeof(BellPage) <= bell_bytes);

// This process's page, made at the first call (its descriptor in *fd);
// null when it cannot be made.
BellPage* make_bell(int* fd);
// Another process's page, mapped from its descriptor; null when it is not one.
BellPage* map_bell(int fd);
void unmap_bell(BellPage* page);
// Taken by the calling thread for good; the thread must live as long as
// the process (the endpoint's receiver).
void hold_alive(BellPage& page);
// False once the thread that held the page's mutex has died (its process
// has ended), read from the mutex's word without taking it.
bool bell_alive(const BellPage& page);

}  // namespace helm::station
