// The server's side of the channel shared memory: a block with its named
// mutex as Portserver creates and owns it, the raw ring writer, and the
// announcement of records to the subscribed threads.
#pragma once

#include <algorithm>
#include <vector>

#include "helm/portlink/channel_memory.h"

namespace helm::portlink {

// The records a ring holds (where each starts, its size, and the stamp it
// was announced with), so that its writer can tell which of them the bytes
// it is about to write cover. No two records of a ring start closer than
// the smallest record takes, so each start has a cell of its own in a flat
// table: holding and releasing allocate nothing, and a release looks only
// at the cells its range, and the longest record held, can reach.
class RecordSpans {
public:
    // The least any record of the block takes, raw or parsed.
    static constexpr DWORD kGrain = RAW_RECORD_HEAD_SIZE;
    static_assert(PARSED_RECORD_HEAD_SIZE >= kGrain);

    // A record at `offset` of the record area (a later one starting in the
    // same cell takes its place).
    void hold(DWORD offset, DWORD size, uint32_t stamp);
    // Calls gone(offset, stamp) for every held record that lies in or reaches
    // into [begin, end), in the order of their offsets, and forgets it.
    template <class Gone>
    void release(DWORD begin, DWORD end, Gone&& gone);

private:
    struct Cell {
        DWORD offset;
        DWORD size;  // 0: no record starts here
        uint32_t stamp;
    };
    std::vector<Cell> m_cells;  // made at the first hold
    DWORD m_longest = 0;
};

template <class Gone>
void RecordSpans::release(DWORD begin, DWORD end, Gone&& gone)
{
    if (m_cells.empty() || end <= begin)
        return;
    // A record reaches into the range when it starts after begin - size.
    const DWORD reach = begin >= m_longest ? begin - m_longest + 1 : 0;
    const size_t last = std::min<size_t>((end - 1) / kGrain, m_cells.size() - 1);
    for (size_t c = reach / kGrain; c <= last; ++c) {
        Cell& cell = m_cells[c];
        if (cell.size == 0 || cell.offset >= end || cell.offset + cell.size <= begin)
            continue;
        gone(cell.offset, cell.stamp);
        cell.size = 0;
    }
}

// One block of one port, created with its mutex and removed at destruction.
class ChannelBlock {
public:
    ChannelBlock() = default;
    ~ChannelBlock();
    ChannelBlock(const ChannelBlock&) = delete;
    ChannelBlock& operator=(const ChannelBlock&) = delete;

    // Creates the block and its mutex and zero-fills the header, then sets
    // header size, last record offset -1, port, protocol and a subscriber
    // count of 0 (socket blocks are filled the same way, their protocol in
    // upper case). A block that still exists (a client held it while the
    // server was away) keeps its subscriber list. A socket block whose mutex already exists is refused, as
    // is a name held by a mapping smaller than a block. False on failure,
    // with the last error set.
    bool create(int port, BlockKind kind, const char* protocol);
    void close();

    // The reset at each open and close of the port: the header's fields are
    // set again; the subscriber list and the text to send survive.
    void reset(const char* protocol, double msPerCharacter, bool on, DWORD serverThreadId);

    // Posts `message` to each listed subscriber, in list order, with `extra`
    // as its extra information. A post never waits for a subscriber. A
    // subscriber whose process has gone (the post fails with
    // ERROR_INVALID_THREAD_ID) is taken off the list, so a dead client is
    // not posted to for ever nor counted as subscribed. One that takes no
    // messages (its queue stays full) loses its own, counted, and once it
    // has taken none for `stalled_subscriber_ms` it is taken off the list
    // too, with a trace line; it can subscribe again. Returns the posts
    // that succeeded.
    int post(UINT message, WPARAM wParam, LPARAM lParam, LPARAM extra = 0);
    static constexpr uint64_t stalled_subscriber_ms = 10000;

    // The next stamp of a parsed record (PARSED_RECORD_STAMP_OFFSET), never 0.
    uint32_t next_stamp() { return ++m_stamp != 0 ? m_stamp : ++m_stamp; }
    // Takes off the list every subscriber whose process has gone (probed
    // with WM_NULL) and returns how many are left, `except` (the server's
    // own monitor thread) not counted.
    int prune_dead_subscribers(DWORD except = 0);
    // Whether `thread` is on the subscriber list.
    bool lists(DWORD thread) const;
    // Whether `thread` was taken off the list because its process had gone
    // (the last MMF_MAX_SUBSCRIBERS such threads are remembered).
    bool lost_to_death(DWORD thread) const;

    bool valid() const { return m_view != nullptr; }
    int port() const { return m_port; }
    sMMF_HEADER* header() const { return static_cast<sMMF_HEADER*>(m_view); }
    BYTE* record_area() const { return static_cast<BYTE*>(m_view) + MMF_HEADER_SIZE; }
    // A raw block's stamp table (RAW_STAMP_SLOTS slots); null for a parsed one.
    uint64_t* raw_stamps() const
    {
        return m_view && m_kind == BlockKind::raw
                   ? reinterpret_cast<uint64_t*>(static_cast<BYTE*>(m_view) + MMF_BLOCK_SIZE)
                   : nullptr;
    }

private:
    void set_protocol(const char* protocol);
    void remove_subscribers(const DWORD* ids, int count);
    // A post to `thread` failed because it takes nothing: true once that
    // has lasted past the limit.
    bool stalled(DWORD thread);
    void took(DWORD thread);

    // Subscribers whose posts fail because they take nothing: since when,
    // and how many of their messages were lost.
    struct Stall {
        DWORD thread = 0;
        uint64_t since_ms = 0;
        uint32_t lost = 0;
    };
    Stall m_stalls[MMF_MAX_SUBSCRIBERS] = {};
    int m_stall_count = 0;  // slots in use: a post looks at them only then
    // Subscribers taken off because their process had gone, oldest
    // overwritten first.
    DWORD m_dead[MMF_MAX_SUBSCRIBERS] = {};
    int m_next_dead = 0;
    uint32_t m_stamp = 0;

    HANDLE m_mapping = nullptr;
    HANDLE m_mutex = nullptr;
    void* m_view = nullptr;
    int m_port = 0;
    BlockKind m_kind = BlockKind::raw;
};

// Writes the raw records of one port into its raw block's ring, each with
// its stamp in the block's stamp table.
class RawRingWriter {
public:
    explicit RawRingWriter(RawRing ring) : m_ring(ring) {}

    // Writes one record at the next offset (0 when it would not fit before
    // the end), sets the header's last record offset and returns the
    // record's offset within the record area; -1 for a record that cannot
    // fit in the ring at all (nothing is written). The slots of the records
    // it writes over are cleared first; its own is set once it is whole.
    int64_t write(ChannelBlock& block, double timeStampMs, const SYSTEMTIME& localTime, const BYTE* data,
                  uint32_t length);
    // The stamp of the record written last (the extra information of its
    // message).
    uint32_t last_stamp() const { return m_stamp; }
    // After a reset the next record goes to offset 0 (the records still in
    // the ring keep their stamps until they are written over).
    void reset() { m_next = 0; }
    uint32_t next_offset() const { return m_next; }

private:
    RawRing m_ring;
    uint32_t m_next = 0;
    uint32_t m_stamp = 0;
    RecordSpans m_spans;
};

// Posts `message` to each subscriber listed in the header, in list order;
// the list is read without the mutex, as the server always has. A post that
// fails (the thread has ended) is skipped. Returns the posts that succeeded.
int post_to_subscribers(const sMMF_HEADER& header, UINT message, WPARAM wParam, LPARAM lParam);

// A serial port's announcement of the records one parse call wrote: for each
// record, the port byte is stamped, the header's last record offset set to
// it, and the parsed message posted (wParam port, lParam offset + 1438).
// Offsets that do not lie in the record area are skipped.
void announce_parsed_records(ChannelBlock& block, const DWORD* offsets, int count);

// Copies a text for the server to transmit into the header (at most 1023
// bytes and the NUL); false, leaving the area alone, when it is longer.
bool set_text_to_send(sMMF_HEADER& header, const char* text);

}  // namespace helm::portlink
