// The doorbells message queues wait on. Every thread that waits in a
// message function sleeps on its process's doorbell word (a futex), with a
// bit of its own (its id modulo 32), and whoever gives it something bumps
// the word and wakes the waiters of that bit. The page of words may lie in
// memory the station shares with other processes, so that a thread of
// another process rings the same bell: a post across processes then wakes
// its receiver directly, with no thread between them. A thread that waits
// elsewhere (for kernel objects, or in its own poll) counts itself in
// `elsewhere`, and is told another way. `queues` counts the threads of
// each bit that have a message queue at all: a post to a thread whose bit
// has none cannot be taken by it, so its process must be told otherwise.
#pragma once

#include <atomic>
#include <cstdint>

#include "helm/kernel/types.h"

namespace helm::kernel {

struct DoorbellPage {
    std::atomic<uint32_t> word;            // bumped by every ring
    std::atomic<uint32_t> parked[32];      // threads asleep on the word, per bit
    std::atomic<uint32_t> elsewhere[32];   // threads waiting that a ring does not wake, per bit
    std::atomic<uint32_t> queues[32];      // threads with a message queue, per bit
};
static_assert(std::atomic<uint32_t>::is_always_lock_free);

inline uint32_t doorbell_bit(DWORD threadId) { return threadId % 32; }

// The page this process's threads wait on; a private one until the
// station installs its own (when it loads, before any queue exists).
DoorbellPage& doorbell_page();
void set_doorbell_page(DoorbellPage* page);

// Wakes `threadId` if it sleeps on `page` (which may be another process's):
// bumps the word and, when a thread of its bit is parked, wakes them.
void ring_doorbell(DoorbellPage& page, DWORD threadId);
// Sleeps until the word is no longer `seen`, a ring of `bit`, or the
// steady-clock deadline (UINT64_MAX: none).
void wait_doorbell(DoorbellPage& page, uint32_t seen, uint32_t bit, uint64_t deadline);

}  // namespace helm::kernel
