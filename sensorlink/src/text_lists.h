// What the Talvor's and the inertial systems' text lists share. A sensor
// hands out an enumeration one text per ask, and a group of lists is read
// field after field. An ask goes out again at each turn of the queue until
// its answer comes, so a slow answer comes more than once: a second answer
// to the same text repeats the text stored last and is ignored, and a
// second answer to the ask that ended a list is an end marker that comes
// once the next field's list has begun. A group counts the asks sent since
// it last moved on, so that those late end markers are not taken for the
// end of the next list.
#pragma once

#include <cstdint>

namespace helm::sensorlink {

// An ask of the group went out.
template <class Group>
void note_ask(Group& group)
{
    ++group.AsksSent;
}

// A new text was stored: the asks before it are answered.
template <class Group>
void note_text(Group& group)
{
    group.AsksSent = 0;
    group.LateEnds = 0;
}

// The list being read ended with this end marker and the next field's list
// begins: every ask of the ended list but the one answered is still due.
template <class Group>
void note_list_end(Group& group, int32_t code, int32_t announced)
{
    group.LateEnds = group.AsksSent > 0 ? static_cast<uint16_t>(group.AsksSent - 1) : 0;
    group.AsksSent = 0;
    group.LateEndCode = code;
    group.LateEndAnnounced = announced;
}

// Whether an answer is one of the late end markers (then it is passed
// over). Answers come in the order of the asks: after any other answer, no
// late one is due.
template <class Group>
bool is_late_end(Group& group, bool end_of_list, int32_t code, int32_t announced)
{
    if (group.LateEnds == 0)
        return false;
    if (end_of_list && code == group.LateEndCode && announced == group.LateEndAnnounced) {
        --group.LateEnds;
        return true;
    }
    group.LateEnds = 0;
    return false;
}

}  // namespace helm::sensorlink
