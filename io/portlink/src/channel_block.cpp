/*
 * Owns a port's shared block on the server side and sends messages to the threads listed in its
 * header. create makes or reopens the named mutex and mapping and rebuilds the header, keeping any
 * subscribers left by an earlier server; reset later rewrites the header fields, and close
 * releases all three handles. post messages each listed thread and drops threads that are gone or
 * have taken nothing for stalled_subscriber_ms; it does the removal under the mutex through
 * remove_subscribers. RawRingWriter writes raw records into the ring and vouches for each one with
 * a stamp slot written after its bytes. announce_parsed_records stamps parsed records and posts
 * them.
 */
#include "helm/portlink/channel_block.h"

#include "helm/portlink/protocol_dispatch.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

#include <windows.h>

namespace helm::portlink {

namespace {

// The subscriber list as it stands now (a client may change the shared
// header meanwhile): the ids copied into `ids`, their count within bounds.
int32_t copy_subscribers(const sMMF_HEADER& h, DWORD (&ids)[MMF_MAX_SUBSCRIBERS])
{
    // Read once into a local, because a client may rewrite the shared header; the clamp then
    // applies to this one value.
    const int32_t listed = h.subscriber_count;
    std::memcpy(ids, h.subscribers, sizeof ids);
    // A negative count gives 0 and a count above MMF_MAX_SUBSCRIBERS gives MMF_MAX_SUBSCRIBERS, so
    // callers never index past `ids`.
    return std::clamp<int32_t>(listed, 0, MMF_MAX_SUBSCRIBERS);
}

}  // namespace

ChannelBlock::~ChannelBlock() { close(); }

bool ChannelBlock::create(int port, BlockKind kind, const char* protocol)
{
    // Any block held before is released first, so a failed create leaves the object closed rather
    // than still on its former port.
    close();
    if (!is_channel_port(port)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const BlockNames names = block_names(port, kind);
    m_mutex = CreateMutex(nullptr, FALSE, names.mutex);
    if (!m_mutex)
        return false;
    // For a socket port, an existing mutex means another server already holds that socket, so
    // create fails with ERROR_ALREADY_EXISTS. Other ports accept the existing mutex and share the
    // block.
    if (is_socket_port(port) && GetLastError() == ERROR_ALREADY_EXISTS) {
        close();
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    // Raw blocks are mapped larger, so the stamp table can follow the block; clients read the
    // stamp slots starting at MMF_BLOCK_SIZE from the view.
    const DWORD size = kind == BlockKind::raw ? RAW_BLOCK_MAPPING_SIZE : MMF_BLOCK_SIZE;
    m_mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, names.mapping);
    if (!m_mapping) {
        close();
        return false;
    }
    // Read at once, before a later call can overwrite the last error. It tells whether a client or
    // an earlier server still held this mapping.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // An existing mapping keeps its own size; the view of a whole block
    // fails on one that is too small.
    m_view = MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
    if (!m_view) {
        // The error is saved across close, whose handle calls may change it, so the caller sees
        // why the view failed.
        const DWORD error = GetLastError();
        close();
        SetLastError(error);
        return false;
    }
    // Port and kind are set before set_protocol runs, because set_protocol decides on upper-casing
    // from m_port.
    m_port = port;
    m_kind = kind;
    sMMF_HEADER& h = *header();
    // A block that outlived a server that went away (a client still holds
    // it) keeps its subscribers, who go on getting records from this
    // server; those whose process has gone too are dropped at the first
    // post.
    int32_t kept = 0;
    DWORD subscribers[MMF_MAX_SUBSCRIBERS] = {};
    if (existed)
        kept = copy_subscribers(h, subscribers);
    // The header is rebuilt from zero. Only the saved subscribers carry over, and a
    // last_record_offset of -1 means no record has been written yet.
    std::memset(&h, 0, sizeof h);
    h.header_size = MMF_HEADER_SIZE;
    h.last_record_offset = -1;
    h.port = port;
    h.subscriber_count = kept;
    std::memcpy(h.subscribers, subscribers, static_cast<size_t>(kept) * sizeof(DWORD));
    set_protocol(protocol);
    // Stamps a server that went away left there are not this one's.
    if (uint64_t* stamps = raw_stamps())
        std::memset(stamps, 0, RAW_STAMP_TABLE_SIZE);
    return true;
}

void ChannelBlock::close()
{
    // Each handle is released only if held, so close can be called on a closed or half-created
    // block. m_kind is left unchanged.
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_mapping)
        CloseHandle(m_mapping);
    if (m_mutex)
        CloseHandle(m_mutex);
    m_view = nullptr;
    m_mapping = nullptr;
    m_mutex = nullptr;
    m_port = 0;
}

void ChannelBlock::set_protocol(const char* protocol)
{
    sMMF_HEADER& h = *header();
    std::memset(h.protocol, 0, sizeof h.protocol);
    if (!protocol)
        return;
    // At most sizeof h.protocol - 1 characters are copied, so the last byte stays a terminator; a
    // longer name is cut.
    const size_t length = strnlen(protocol, sizeof h.protocol - 1);
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(protocol[i]);
        // On socket ports, ASCII letters are stored in upper case ("nmea" becomes "NMEA"). Bytes
        // of 0x80 and above, and every byte on a serial port, are kept as given.
        h.protocol[i] = static_cast<char>(is_socket_port(m_port) && c < 0x80 ? std::toupper(c) : c);
    }
}

// Refreshes the header fields of an open block. The subscriber list and the record area are left
// untouched. Does nothing when no view is mapped.
void ChannelBlock::reset(const char* protocol, double msPerCharacter, bool on, DWORD serverThreadId)
{
    if (!m_view)
        return;
    sMMF_HEADER& h = *header();
    h.header_size = MMF_HEADER_SIZE;
    h.last_record_offset = -1;
    h.ms_per_character = msPerCharacter;
    h.port = m_port;
    set_protocol(protocol);
    h.on = on ? 1 : 0;
    h.server_thread_id = serverThreadId;
}

int ChannelBlock::post(UINT message, WPARAM wParam, LPARAM lParam, LPARAM extra)
{
    if (!m_view)
        return 0;
    const sMMF_HEADER& h = *header();
    DWORD ids[MMF_MAX_SUBSCRIBERS];
    // Works on a copy, so removals made during the loop cannot shift entries under it.
    const int32_t count = copy_subscribers(h, ids);
    DWORD dead[MMF_MAX_SUBSCRIBERS];
    int posted = 0, gone = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (ids[i] == 0)
            continue;
        if (helm::kernel::post_thread_message(ids[i], message, wParam, lParam, extra)) {
            ++posted;
            // A delivered message ends any stall tracking kept for this thread.
            took(ids[i]);
        } else if (GetLastError() == ERROR_INVALID_THREAD_ID) {
            // The thread no longer exists, so it is dropped. Its id also goes into the m_dead
            // ring, which keeps the last MMF_MAX_SUBSCRIBERS such ids, overwriting the oldest.
            dead[gone++] = ids[i];
            m_dead[m_next_dead] = ids[i];
            m_next_dead = (m_next_dead + 1) % MMF_MAX_SUBSCRIBERS;
        } else if (stalled(ids[i])) {
            dead[gone++] = ids[i];
        }
    }
    // All removals go through the mutex in one pass. `dead` cannot overflow, since at most `count`
    // ids are looked at.
    if (gone > 0)
        remove_subscribers(dead, gone);
    return posted;
}

// Tracks consecutive failed posts per thread in m_stalls. The first failure takes a free slot with
// the current tick and a loss of 1. Later failures add to the loss, and once stalled_subscriber_ms
// has passed since the first one, the slot is freed and true is returned. With no free slot, the
// thread is not tracked and false is returned.
bool ChannelBlock::stalled(DWORD thread)
{
    const uint64_t now = GetTickCount64();
    Stall* free_slot = nullptr;
    for (Stall& s : m_stalls) {
        if (s.thread == thread) {
            ++s.lost;
            // Example: with stalled_subscriber_ms 5000 and a first failure at tick 1000, a failure
            // at 4000 keeps the thread and one at 6500 drops it.
            if (now - s.since_ms < stalled_subscriber_ms)
                return false;
            helm::kernel::trace("Portserver: port %d: thread %u took no message for %u s (%u lost), taken off the "
                                "list\n",
                                m_port, thread, static_cast<unsigned>(stalled_subscriber_ms / 1000), s.lost);
            s = {};
            --m_stall_count;
            return true;
        }
        if (s.thread == 0 && !free_slot)
            free_slot = &s;
    }
    if (free_slot) {
        *free_slot = {thread, now, 1};
        ++m_stall_count;
    }
    return false;
}

void ChannelBlock::took(DWORD thread)
{
    // No slot is in use, so there is nothing to look up.
    if (m_stall_count == 0)
        return;
    for (Stall& s : m_stalls) {
        if (s.thread != thread || s.thread == 0)
            continue;
        helm::kernel::trace("Portserver: port %d: thread %u takes its messages again (%u lost)\n", m_port, thread,
                            s.lost);
        s = {};
        --m_stall_count;
    }
}

// Posting WM_NULL, which carries no request, makes post drop threads that are gone or stalled. The
// list that remains is then counted, leaving out `except` unless `except` is 0.
int ChannelBlock::prune_dead_subscribers(DWORD except)
{
    if (!m_view)
        return 0;
    post(WM_NULL, 0, 0);
    const sMMF_HEADER& h = *header();
    DWORD ids[MMF_MAX_SUBSCRIBERS];
    const int32_t count = copy_subscribers(h, ids);
    return static_cast<int>(std::count_if(ids, ids + count, [except](DWORD id) { return except == 0 || id != except; }));
}

bool ChannelBlock::lists(DWORD thread) const
{
    if (!m_view || thread == 0)
        return false;
    const sMMF_HEADER& h = *header();
    DWORD ids[MMF_MAX_SUBSCRIBERS];
    const int32_t count = copy_subscribers(h, ids);
    return std::find(ids, ids + count, thread) != ids + count;
}

bool ChannelBlock::lost_to_death(DWORD thread) const
{
    return thread != 0 && std::find(std::begin(m_dead), std::end(m_dead), thread) != std::end(m_dead);
}

void ChannelBlock::remove_subscribers(const DWORD* ids, int count)
{
    const DWORD result = WaitForSingleObject(m_mutex, MMF_MUTEX_WAIT_MS);
    // An abandoned mutex is still owned here, so the change goes ahead. On a timeout or failure
    // nothing is removed, and the same threads are found again at the next post.
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED)
        return;
    sMMF_HEADER& h = *header();
    const int32_t stored = h.subscriber_count;
    int32_t listed = std::clamp<int32_t>(stored, 0, MMF_MAX_SUBSCRIBERS);
    for (int i = 0; i < count; ++i) {
        for (int32_t j = 0; j < listed; ++j) {
            if (h.subscribers[j] != ids[i])
                continue;
            // Example: removing B from A, B, C moves C down and zeroes the freed last slot, giving
            // A, C, 0 with a count of 2.
            std::memmove(&h.subscribers[j], &h.subscribers[j + 1], (listed - j - 1) * sizeof(DWORD));
            h.subscribers[--listed] = 0;
            break;
        }
    }
    // The count is written back once, after every id has been taken out.
    h.subscriber_count = listed;
    ReleaseMutex(m_mutex);
}

// Remembers a record's span and stamp in one cell per kGrain bytes, chosen by where the span
// starts. A later span starting in the same cell replaces the earlier one.
void RecordSpans::hold(DWORD offset, DWORD size, uint32_t stamp)
{
    if (offset >= MMF_RECORD_AREA_SIZE || size == 0)
        return;
    // Cells are allocated on first use: MMF_RECORD_AREA_SIZE / kGrain + 1 of them, so every offset
    // in the area has a cell.
    if (m_cells.empty())
        m_cells.resize(MMF_RECORD_AREA_SIZE / kGrain + 1);
    // A span that would reach past the record area is cut at the area's end.
    size = std::min<DWORD>(size, MMF_RECORD_AREA_SIZE - offset);
    m_cells[offset / kGrain] = {offset, size, stamp};
    m_longest = std::max(m_longest, size);
}

// Returns the new record's offset within the record area. Returns -1 when the block is not open,
// when data is null for a non-zero length, or when raw_ring_place finds no place.
int64_t RawRingWriter::write(ChannelBlock& block, double timeStampMs, const SYSTEMTIME& localTime, const BYTE* data,
                             uint32_t length)
{
    if (!block.valid() || (length > 0 && !data))
        return -1;
    const int64_t at = raw_ring_place(m_next, length, m_ring);
    if (at < 0)
        return -1;
    const auto begin = static_cast<uint32_t>(at);
    const uint32_t end = begin + RAW_RECORD_HEAD_SIZE + length;
    uint64_t* stamps = block.raw_stamps();
    // Each earlier record that the range begin to end releases from m_spans has its stamp slot
    // zeroed, so a reader checking that stamp sees the record as overwritten.
    m_spans.release(begin, end, [stamps](DWORD, uint32_t gone) {
        if (stamps)
            std::atomic_ref(stamps[gone % RAW_STAMP_SLOTS]).store(0, std::memory_order_relaxed);
    });
    // The slots are cleared before any byte they vouch for changes.
    std::atomic_thread_fence(std::memory_order_release);
    sRAW_RECORD head{};
    head.time_stamp_ms = timeStampMs;
    head.length = static_cast<WORD>(length);
    head.local_time = localTime;
    BYTE* record = block.record_area() + at;
    std::memcpy(record, &head, sizeof head);
    if (length > 0)
        std::memcpy(record + RAW_RECORD_HEAD_SIZE, data, length);
    // The next stamp skips 0 when it wraps: 0xFFFFFFFF is followed by 1. Readers treat a stamp of
    // 0 as unchecked.
    m_stamp = m_stamp + 1 != 0 ? m_stamp + 1 : 1;
    // The new span is held so that a later write over it can clear this record's slot.
    m_spans.hold(begin, end - begin, m_stamp);
    // After the record's bytes, before its announcement.
    if (stamps)
        std::atomic_ref(stamps[m_stamp % RAW_STAMP_SLOTS])
            .store(raw_stamp_slot_value(m_stamp, begin), std::memory_order_release);
    // The next record goes right after this one. last_record_offset is set last, after the stamp
    // slot.
    m_next = end;
    block.header()->last_record_offset = static_cast<int32_t>(at);
    return at;
}

// Posts with plain PostThreadMessage to each nonzero listed id and returns how many accepted.
// Unlike ChannelBlock::post, it drops no thread and sends no extra value.
int post_to_subscribers(const sMMF_HEADER& header, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD ids[MMF_MAX_SUBSCRIBERS];
    const int32_t count = copy_subscribers(header, ids);
    int posted = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (ids[i] != 0 && PostThreadMessage(ids[i], message, wParam, lParam))
            ++posted;
    }
    return posted;
}

// For each record-area offset, writes the port byte and a fresh stamp into the record. It then
// posts new_parsed_data with the port, the offset counted from the block's start, and the stamp.
void announce_parsed_records(ChannelBlock& block, const DWORD* offsets, int count)
{
    if (!block.valid() || !offsets)
        return;
    sMMF_HEADER& h = *block.header();
    const UINT message = channel_messages().new_parsed_data;
    const int port = h.port;
    // At most PARSE_MAX_RECORDS records are announced; a negative count announces none.
    count = std::clamp(count, 0, PARSE_MAX_RECORDS);
    for (int i = 0; i < count; ++i) {
        const DWORD offset = offsets[i];
        // An offset whose record head would pass the end of the area is skipped.
        if (offset > MMF_RECORD_AREA_SIZE - PARSED_RECORD_HEAD_SIZE)
            continue;
        BYTE* record = block.record_area() + offset;
        record[offsetof(sPARSED_RECORD, port)] = static_cast<BYTE>(port);
        const uint32_t stamp = block.next_stamp();
        // After the record, before its announcement.
        std::atomic_thread_fence(std::memory_order_release);
        // Clients compare this stamp with the one in the message to tell whether the record is
        // still the one announced.
        std::memcpy(record + PARSED_RECORD_STAMP_OFFSET, &stamp, sizeof stamp);
        h.last_record_offset = static_cast<int32_t>(offset);
        // lParam counts from the block's start, as the client record readers expect: record-area
        // offset 0 is sent as MMF_HEADER_SIZE.
        block.post(message, static_cast<WPARAM>(port), static_cast<LPARAM>(offset) + MMF_HEADER_SIZE,
                   static_cast<LPARAM>(stamp));
    }
}

// Copies `text` with its terminator. Returns false for null, or for a text of
// MMF_TEXT_TO_SEND_SIZE characters or more, which would leave no room for the terminator; the
// field is then left unchanged.
bool set_text_to_send(sMMF_HEADER& header, const char* text)
{
    if (!text)
        return false;
    const size_t length = strnlen(text, MMF_TEXT_TO_SEND_SIZE);
    if (length >= MMF_TEXT_TO_SEND_SIZE)
        return false;
    std::memcpy(header.text_to_send, text, length + 1);
    return true;
}

}  // namespace helm::portlink
