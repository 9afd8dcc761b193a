#include "message_ring.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

namespace helm::station {
namespace {

// A sealed memfd of `size` bytes, mapped; null (and *fd -1) on failure.
void* make_shared(const char* name, size_t size, int* fd)
{
    *fd = memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (*fd < 0)
        return nullptr;
    void* view = MAP_FAILED;
    // Its size is fixed from now on: the receiver may rely on it.
    if (ftruncate(*fd, static_cast<off_t>(size)) == 0 && fcntl(*fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW) == 0)
        view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, *fd, 0);
    if (view == MAP_FAILED) {
        ::close(*fd);
        *fd = -1;
        return nullptr;
    }
    return view;
}

// Another process's memfd, mapped only when it is sealed at `size`: one it
// could shrink under the mapping would make our reads fault.
void* map_shared(int fd, size_t size)
{
    struct stat st {};
    const int seals = fcntl(fd, F_GET_SEALS);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != size || seals < 0 ||
        (seals & F_SEAL_SHRINK) == 0)
        return nullptr;
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return view == MAP_FAILED ? nullptr : view;
}

}  // namespace

RingHeader* make_ring(int* fd)
{
    void* view = make_shared("helm-message-ring", ring_bytes, fd);
    if (!view)
        return nullptr;
    auto* header = new (view) RingHeader{};
    header->magic = ring_magic;
    header->version = ring_version;
    header->capacity = ring_capacity;
    header->entry_size = sizeof(RingEntry);
    return header;
}

RingHeader* map_ring(int fd)
{
    void* view = map_shared(fd, ring_bytes);
    if (!view)
        return nullptr;
    auto* header = static_cast<RingHeader*>(view);
    if (header->magic != ring_magic || header->version != ring_version || header->capacity != ring_capacity ||
        header->entry_size != sizeof(RingEntry)) {
        munmap(view, ring_bytes);
        return nullptr;
    }
    return header;
}

void unmap_ring(RingHeader* header)
{
    if (header)
        munmap(header, ring_bytes);
}

bool ring_push(RingHeader& ring, const RingEntry& entry)
{
    const uint64_t tail = ring.tail.load(std::memory_order_relaxed);
    const uint64_t head = ring.head.load(std::memory_order_acquire);
    if (head > tail || tail - head >= ring_capacity)
        return false;
    ring_entries(&ring)[tail % ring_capacity] = entry;
    // Before the bell is rung: a receiver that looks after that sees it.
    ring.tail.store(tail + 1, std::memory_order_seq_cst);
    return true;
}

BellPage* make_bell(int* fd)
{
    void* view = make_shared("helm-bell", bell_bytes, fd);
    if (!view)
        return nullptr;
    auto* page = new (view) BellPage{};
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&page->alive, &attributes);
    pthread_mutexattr_destroy(&attributes);
    return page;
}

BellPage* map_bell(int fd) { return static_cast<BellPage*>(map_shared(fd, bell_bytes)); }

void unmap_bell(BellPage* page)
{
    if (page)
        munmap(page, bell_bytes);
}

void hold_alive(BellPage& page) { pthread_mutex_lock(&page.alive); }

bool bell_alive(const BellPage& page)
{
    // A robust mutex's word holds its owner's thread id; when the owner
    // dies, the kernel clears the id and sets FUTEX_OWNER_DIED.
    const int word = __atomic_load_n(&page.alive.__data.__lock, __ATOMIC_ACQUIRE);
    return (static_cast<unsigned>(word) & FUTEX_TID_MASK) != 0 && (static_cast<unsigned>(word) & FUTEX_OWNER_DIED) == 0;
}

}  // namespace helm::station
