/*
 * Parks and wakes threads through a futex on the word of a doorbell page, with each thread id
 * mapped by doorbell_bit to one bit of the futex bitset. Passing a null page to set_doorbell_page
 * brings back the process-private page.
 */
#include "helm/kernel/doorbell.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace helm::kernel {
namespace {

DoorbellPage g_private_page{};
std::atomic<DoorbellPage*> g_page{&g_private_page};

}  // namespace

DoorbellPage& doorbell_page() { return *g_page.load(std::memory_order_acquire); }

void set_doorbell_page(DoorbellPage* page) { g_page.store(page ? page : &g_private_page, std::memory_order_release); }

void ring_doorbell(DoorbellPage& page, DWORD threadId)
{
    const uint32_t bit = doorbell_bit(threadId);
    // The word is bumped before parked is read. A waiter that parks after this check therefore
    // finds the word no longer equal to its seen value, and its futex wait returns at once.
    page.word.fetch_add(1, std::memory_order_seq_cst);
    if (page.parked[bit].load(std::memory_order_seq_cst) == 0)
        return;
    // Not private: the page may be shared with other processes.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&page.word), FUTEX_WAKE_BITSET, INT_MAX, nullptr, nullptr,
            1u << bit);
}

void wait_doorbell(DoorbellPage& page, uint32_t seen, uint32_t bit, uint64_t deadline)
{
    timespec until{};
    if (deadline != UINT64_MAX) {
        // The deadline in milliseconds is split into seconds and nanoseconds; for example, 12345
        // gives 12 s and 345000000 ns.
        until.tv_sec = static_cast<time_t>(deadline / 1000);
        until.tv_nsec = static_cast<long>((deadline % 1000) * 1000000);
    }
    // FUTEX_WAIT_BITSET takes an absolute time on CLOCK_MONOTONIC, the
    // steady clock's.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&page.word), FUTEX_WAIT_BITSET, seen,
            deadline == UINT64_MAX ? nullptr : &until, nullptr, 1u << bit);
}

}  // namespace helm::kernel
