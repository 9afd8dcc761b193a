/*
 * Keeps a queue of owned sMSG entries, each with an id, a type, a repeat period and a next due
 * tick, behind one critical section. F_AddNewMsgFifo replaces any entry with the same id and
 * appends it at the tail. F_GetFirstMsgFifo looks only at the head, hands it out when it is due,
 * reschedules it and, unless it is kept, moves it to the tail so that entries are served in turn.
 * The *_locked helpers expect the caller to hold the lock.
 */
#include "helm/sensorlink/C_Q_MsgFifo.h"

#include <cstring>

#include "helm/kernel/clock.h"
#include "section_lock.h"

using helm::sensorlink::SectionLock;

namespace {

// The tick wraps after 49.7 days; a due time is compared as a signed
// distance so the queue keeps running across the wrap. 0 means at once.
bool is_due(uint32_t next_due, uint32_t now)
{
    // Example: next_due 0xFFFFFFF0 and now 0x10 give a distance of 0x20, so the entry is due
    // although now is numerically smaller.
    return next_due == 0 || static_cast<int32_t>(now - next_due) >= 0;
}

uint32_t due_after(uint32_t now, uint32_t period)
{
    // 0 is reserved for at once, so a sum that wraps to 0 becomes 1: now 0xFFFFFFFF with period 1
    // gives 1.
    const uint32_t due = now + period;
    return due == 0 ? 1 : due;
}

}  // namespace

C_Q_MsgFifo::C_Q_MsgFifo()
{
    InitializeCriticalSection(&m_lock);
}

C_Q_MsgFifo::~C_Q_MsgFifo()
{
    // Entries are freed while the critical section still exists, since P_RemoveAllFifo locks it.
    P_RemoveAllFifo();
    DeleteCriticalSection(&m_lock);
}

int C_Q_MsgFifo::F_AddNewMsgFifo(int id, unsigned short type, bool keep, unsigned int period_ms)
{
    if (id < 1)
        return -1;
    // Allocated before the lock is taken; the queue owns it from Add on and deletes it on removal.
    sMSG* added = new sMSG{};
    added->id = id;
    added->type = type;
    added->keep = keep ? 1 : 0;
    added->period = period_ms;
    added->next_due = 0;
    SectionLock guard(&m_lock);
    // An id already queued is dropped first, so an id is never present twice and a re-added entry
    // goes to the tail.
    remove_locked(id);
    Add(added);
    return 0;
}

int C_Q_MsgFifo::F_GetFirstMsgFifo(sMSG* out)
{
    return F_GetFirstMsgFifo(out, GetTickCount());
}

int C_Q_MsgFifo::F_GetFirstMsgFifo(sMSG* out, unsigned int now_tick)
{
    sMSG scratch{};
    // A null out still goes through the same steps, with the copy made into a local.
    sMSG* result = out != nullptr ? out : &scratch;
    SectionLock guard(&m_lock);
    if (IsEmpty()) {
        std::memset(result, 0, sizeof *result);
        return -1;
    }
    sMSG& head = *entry(0);
    *result = head;
    // A head not yet due is still copied out, but -1 tells the caller nothing is to be sent, and
    // no later entry is looked at.
    if (!is_due(head.next_due, now_tick))
        return -1;
    head.next_due = due_after(now_tick, head.period);
    *result = head;
    if (!head.keep) {
        // Served in turn: the head goes to the tail.
        void* taken = GetAt(0);
        RemoveAt(0);
        Add(taken);
    }
    return 0;
}

INT_PTR C_Q_MsgFifo::find_locked(int id) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (entry(i)->id == id)
            return i;
    }
    return -1;
}

// Returns the removed id, or -1 for an invalid or absent id; the caller holds the lock.
int C_Q_MsgFifo::remove_locked(int id)
{
    if (id < 1)
        return -1;
    const INT_PTR at = find_locked(id);
    if (at < 0)
        return -1;
    delete entry(at);
    RemoveAt(at);
    return id;
}

int C_Q_MsgFifo::F_FindAndRemoveFifo(int id)
{
    SectionLock guard(&m_lock);
    return remove_locked(id);
}

void C_Q_MsgFifo::P_RemoveAllFifo()
{
    SectionLock guard(&m_lock);
    for (INT_PTR i = 0; i < GetSize(); ++i)
        delete entry(i);
    RemoveAll();
}

unsigned int C_Q_MsgFifo::F_GetTailleFifo()
{
    SectionLock guard(&m_lock);
    return static_cast<unsigned int>(GetSize());
}

bool C_Q_MsgFifo::F_IsInFifo(int id)
{
    SectionLock guard(&m_lock);
    return find_locked(id) >= 0;
}
