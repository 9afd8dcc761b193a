/*
 * Reads and writes a sensor's configuration and text lists through sentences. The settings the
 * sensor reported are kept in m_cnf_sys, the edited copy in m_cnf_ihm and the texts in m_text.
 * Requests are queued as message ids with F_AddNewMsgFifo, and make_frame builds the sentence for
 * a queued id from the current cursors. F_DecodeTvrCnf sends each answer to a decoder and passes
 * the id it returns to F_FindAndRemoveFifo; decoders return the id only when a request is finished
 * and 0 while more is expected, so a long list is asked again one text at a time. Learning the
 * model starts the whole reading, a finished text group queues the settings reads it describes,
 * and progress is posted to the main window as registered messages.
 */
#include "helm/sensorlink/C_Q_TvrCtrlCmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "helm/portlink/protocol_dispatch.h"
#include "helm/portlink/sentence_fields.h"
#include "helm/sensorlink/C_Q_Tools.h"
#include "helm/sensorlink/window_post.h"
#include "helm/station/atoms.h"
#include "helmcore_resource.h"
#include "string_table.h"
#include "text_lists.h"
#include "tvr_tables.h"

using namespace helm::sensorlink;
using namespace helm::portlink;

namespace {

// make_frame indexes this by id - TVR_ID_STAALG and the decoder maps back with TVR_ID_STAALG +
// list, so the order must follow the status ids.
constexpr const char* kStatusNames[TVR_STATUS_LISTS] = {"STAALG", "STASYS", "STASOR", "STA_HL"};
constexpr std::string_view kEndOfList = "________________";


// Only these two models ever get set sentences from make_frame; any other model is only read.
bool is_known_model(uint16_t type)
{
    return type == TVR_MODEL_TALVOR3 || type == TVR_MODEL_TALVOR4;
}

// A text answer: "$KVTXT,<name>,E,<code>,<announced>,<text>".
struct TextAnswer {
    int32_t code = 0;
    int32_t announced = 0;
    std::string_view raw;
    bool end_of_list = false;
    // Holds the text field copied into a fixed buffer with each '_' turned into a space, while raw
    // still points into the sentence.
    char text[TVR_TEXT_SIZE] = {};
};

bool read_text_answer(const SentenceFields& fields, TextAnswer* answer)
{
    // Needs exactly the name, "E", two integers and the text; an answer of any other shape is
    // rejected.
    if (fields.size() != 5 || fields[1] != "E" || !parse_int(fields[2], &answer->code) ||
        !parse_int(fields[3], &answer->announced))
        return false;
    answer->raw = fields[4];
    // Tested on raw, before underscores become spaces, because the marker would no longer match
    // after the replacement.
    answer->end_of_list = answer->raw == kEndOfList;
    copy_text(answer->raw, answer->text, sizeof answer->text);
    std::replace(answer->text, answer->text + sizeof answer->text, '_', ' ');
    return true;
}

// Ignores F_AddChecksum's result, since every caller passes a sentence starting with '$'.
std::string with_checksum(std::string sentence)
{
    C_Q_Tools::F_AddChecksum(&sentence);
    return sentence;
}

// A non-null result marks the group as system information. make_frame asks such a group by its
// name only, and P_TextGroupComplete copies its one text into the returned buffer.
char* system_info_field(sTVR_SETTINGS* settings, int group)
{
    switch (group) {
    case TVR_TXT_SERNUM: return settings->SerialNumber;
    case TVR_TXT_LOADER: return settings->DspLoader;
    case TVR_TXT_VERSIO: return settings->DspFirmware;
    case TVR_TXT_LOADCI: return settings->MpcLoader;
    case TVR_TXT_VERSCI: return settings->MpcFirmware;
    default: return nullptr;
    }
}

}  // namespace

C_Q_TvrCtrlCmd::C_Q_TvrCtrlCmd()
{
    // Starts from the unknown model's defaults with an empty queue.
    P_InitAllTvrTextAndCnf();
}

C_Q_TvrCtrlCmd::~C_Q_TvrCtrlCmd() = default;

// RegisterWindowMessage returns the same number for the same string across the session, so any
// receiver that registers these names recognises the posts.
UINT C_Q_TvrCtrlCmd::F_GetTvrStartLoadMsg()
{
    return RegisterWindowMessage("VARNEK_TALVOR_START_LOAD");
}

UINT C_Q_TvrCtrlCmd::F_GetTvrTextMsg()
{
    return RegisterWindowMessage("VARNEK_TALVOR_TXT");
}

UINT C_Q_TvrCtrlCmd::F_GetTvrCnfMsg()
{
    return RegisterWindowMessage("VARNEK_TALVOR_CNF");
}

void C_Q_TvrCtrlCmd::post(UINT message, LPARAM lParam)
{
    post_to_main_window(message, 0, lParam);
}

// Empties the queue and zeroes the texts and both settings copies, which also resets NbStatusPtr
// so no old pointers remain. SystemType must be set before P_InitTextGroups runs, because the
// field counts depend on the model.
void C_Q_TvrCtrlCmd::P_InitAllTvrTextAndCnf()
{
    P_RemoveAllFifo();
    std::memset(&m_text, 0, sizeof m_text);
    std::memset(&m_cnf_ihm, 0, sizeof m_cnf_ihm);
    std::memset(&m_cnf_sys, 0, sizeof m_cnf_sys);
    m_cnf_sys.SystemType = TVR_MODEL_UNKNOWN;
    m_cnf_sys.NbAnalogicOutput = 0;
    m_cnf_sys.NbPulsePort = 2;
    m_cnf_sys.NbRsPort = 5;
    m_cnf_sys.NbRsOutPort = 3;
    m_cnf_sys.NbRsInPort = 2;
    P_InitTextGroups();
}

// Sets NbField to the number of text fields the current model has for each group; ids with no text
// group are skipped.
void C_Q_TvrCtrlCmd::P_InitTextGroups()
{
    for (int id = TVR_ID_SERNUM; id <= TVR_ID_TXT_PULSOB; ++id) {
        const tvr::TextGroup* row = tvr::text_group_for_id(id);
        if (row == nullptr)
            continue;
        uint8_t count = 0;
        tvr::text_group_fields(*row, m_cnf_sys.SystemType, &count);
        m_text.Group[row->group].NbField = count;
    }
}

// An unknown type leaves the settings as they were, but still recomputes the field counts and
// starts a load that queues nothing. The Talvor3 branch leaves NbRsOutPort and NbRsInPort
// untouched, because the Talvor3 code paths use NbRsPort for both directions.
void C_Q_TvrCtrlCmd::F_SetTvrSystemType(uint16_t type)
{
    HeldPosts hold;  // the start of the reading is told once it is queued
    if (type == TVR_MODEL_TALVOR3) {
        m_cnf_sys.SystemType = TVR_MODEL_TALVOR3;
        m_cnf_sys.NbRsPort = 3;
        m_cnf_sys.NbPulsePort = 2;
        m_cnf_sys.NbAnalogicOutput = 4;
        load_string(IDS_NAME_TALVOR3, m_cnf_sys.SystemName, sizeof m_cnf_sys.SystemName);
    } else if (type == TVR_MODEL_TALVOR4) {
        m_cnf_sys.SystemType = TVR_MODEL_TALVOR4;
        m_cnf_sys.NbRsPort = 5;
        m_cnf_sys.NbRsOutPort = 3;
        m_cnf_sys.NbRsInPort = 2;
        m_cnf_sys.NbPulseOutput = 4;
        m_cnf_sys.NbPulseInput = 2;
        m_cnf_sys.NbAnalogicOutput = 0;
        load_string(IDS_NAME_TALVOR4, m_cnf_sys.SystemName, sizeof m_cnf_sys.SystemName);
    }
    P_InitTextGroups();
    F_StartTvrLoadCnf();
}

// Posts the start message before anything is queued, then queues read requests (type 0). For a
// Talvor3 the second range ends at the fourth analog-output id; any model other than these two
// queues nothing.
void C_Q_TvrCtrlCmd::F_StartTvrLoadCnf()
{
    post(F_GetTvrStartLoadMsg(), 0);
    auto ask_range = [this](int first, int last) {
        for (int id = first; id <= last; ++id)
            F_AddNewMsgFifo(id, 0, false, 0);
    };
    if (m_cnf_sys.SystemType == TVR_MODEL_TALVOR3) {
        ask_range(TVR_ID_FIRST_LOAD, TVR_ID_TXT_PULSOB);
        ask_range(TVR_ID_MANUAL, TVR_ID_ANOUT + 3);
    } else if (m_cnf_sys.SystemType == TVR_MODEL_TALVOR4) {
        ask_range(TVR_ID_STAALG, TVR_ID_TXT_UTCINT);
        ask_range(TVR_ID_BIAS, TVR_ID_SPARE2);
        ask_range(TVR_ID_ETHIP, TVR_ID_MANUAL);
    }
}

// With send false, it only copies the reported settings into the edited copy so they can be
// changed before a send. With send true, it queues set requests (type 1); each of their frames
// also asks the setting back, so m_cnf_sys is refreshed from the answers.
void C_Q_TvrCtrlCmd::F_UpdateTvrAllCnf(bool send)
{
    if (!send) {
        m_cnf_ihm = m_cnf_sys;
        return;
    }
    auto set_range = [this](int first, int last) {
        for (int id = first; id <= last; ++id)
            F_AddNewMsgFifo(id, 1, false, 0);
    };
    // Every model other than the Talvor3, including an unknown one, gets this fixed list of ids.
    if (m_cnf_sys.SystemType != TVR_MODEL_TALVOR3) {
        set_range(1551, 1551);
        set_range(1552, 1555);
        set_range(1559, 1562);
        set_range(1563, 1563);
        set_range(1566, 1571);
        set_range(1577, 1581);
        set_range(1587, 1591);
        set_range(1594, 1602);
        return;
    }
    // The Talvor3's ports are inputs and outputs alike, and it has analog
    // outputs: every one of its settings goes.
    const int ports = std::min<int>(m_cnf_sys.NbRsPort, TVR_MAX_RS_PORT);
    for (int first : {TVR_ID_RSCM, TVR_ID_RSIN, TVR_ID_RSOUT})
        set_range(first, first + ports - 1);
    set_range(TVR_ID_BIAS, TVR_ID_ORIENT);
    for (int first : {TVR_ID_EDIRI, TVR_ID_EDIRO, TVR_ID_ELCFI, TVR_ID_ELCFO})
        set_range(first, first + ports - 1);
    set_range(TVR_ID_UTCINT, TVR_ID_UTCINT);
    set_range(TVR_ID_PULSE + 2, TVR_ID_PULSE + 5);
    set_range(TVR_ID_ETHIP, TVR_ID_MANUAL);
    // With no analog outputs the range ends before it starts, so nothing is queued.
    set_range(TVR_ID_ANOUT, TVR_ID_ANOUT + std::min<int>(m_cnf_sys.NbAnalogicOutput, TVR_MAX_ANALOG_OUTPUT) - 1);
}

// Replaces frame instead of appending to it, unlike P_MakeTvrFrame.
void C_Q_TvrCtrlCmd::F_TvrWakeUp(CString* frame)
{
    if (frame != nullptr)
        *frame = CString(with_checksum("$KVST_,WAKE"));
}

// Appends to frame, so several requests can go out in one string.
void C_Q_TvrCtrlCmd::P_MakeTvrFrame(uint16_t id, uint16_t type, CString* frame)
{
    if (frame == nullptr)
        return;
    std::string built;
    make_frame(id, type, &built);
    *frame += CString(built);
}

// Builds the sentence for one queued id: type 0 asks for a setting, and type 1 sends the edited
// setting and then asks it back. Most requests that cannot apply to this model or port count are
// dropped from the queue here, because no answer would ever arrive to remove them.
void C_Q_TvrCtrlCmd::make_frame(uint16_t id, uint16_t type, std::string* frame)
{
    const uint16_t model = m_cnf_sys.SystemType;
    char buffer[96];

    if (id == TVR_ID_SAVE) {
        // Goes last, alone; the sensor gives no answer the decoders match.
        if (F_GetTailleFifo() == 1) {
            frame->append(with_checksum("$KVSAV,,"));
            F_FindAndRemoveFifo(id);
        }
        return;
    }
    if (id == TVR_ID_RESET) {
        // Sent once: no answer matches it, and sending it again would
        // restart the sensor again.
        frame->append(with_checksum("$KVST_,RESET,,"));
        F_FindAndRemoveFifo(id);
        return;
    }
    // Left queued: F_DecodeTvrSystemType returns TVR_ID_MODEL for any EQP___ answer, and that
    // return removes it.
    if (id == TVR_ID_MODEL) {
        frame->append(with_checksum("$KVTXT,EQP___,,"));
        return;
    }
    if (id >= TVR_ID_STAALG && id <= TVR_ID_STA_HL) {
        const int list = id - TVR_ID_STAALG;
        // The cursor counts the texts of this list already stored, so each ask names the next one.
        std::snprintf(buffer, sizeof buffer, "$KVTXT,%s,%c,0,%d", kStatusNames[list], 'E',
                      static_cast<int>(m_text.Status[list].Cursor));
        frame->append(with_checksum(buffer));
        return;
    }
    if (const tvr::TextGroup* row = tvr::text_group_for_id(id)) {
        if (!(row->models & tvr::model_mask(model))) {
            // The analog-output texts wait for a Talvor3; the others do not
            // exist on this model.
            if (id != TVR_ID_TXT_ANOUT)
                F_FindAndRemoveFifo(id);
            return;
        }
        if (system_info_field(&m_cnf_sys, row->group) != nullptr) {
            // The system information is asked by its name alone.
            frame->append(with_checksum(std::string("$KVTXT,") + row->name));
            return;
        }
        sTVR_TEXT_GROUP& group = m_text.Group[row->group];
        uint8_t count = 0;
        const uint8_t* positions = tvr::text_group_fields(*row, model, &count);
        // CurrentField is clamped to the model's field count. The ask names that field's position
        // from the table and the cursor of that field's list.
        const int field = std::min<int>(group.CurrentField, count - 1);
        note_ask(group);
        std::snprintf(buffer, sizeof buffer, "$KVTXT,%s,%c,%d,%d", row->name, 'E', positions[field],
                      static_cast<int>(group.List[field].Cursor));
        frame->append(with_checksum(buffer));
        return;
    }
    const tvr::SettingsGroup* row = tvr::settings_group_for_id(id, model);
    if (row == nullptr) {
        F_FindAndRemoveFifo(id);
        return;
    }
    const int index = id - row->first_id;
    // Ports and analog outputs beyond the counts the model reported are dropped instead of asked;
    // with NbRsPort 3, for example, first_id + 3 is removed.
    if ((row->bound == tvr::Bound::RsPort && index >= m_cnf_sys.NbRsPort) ||
        (row->bound == tvr::Bound::AnalogOutput && index >= m_cnf_sys.NbAnalogicOutput)) {
        F_FindAndRemoveFifo(id);
        return;
    }
    const std::string head = tvr::item_head(*row, index);
    // An unknown model gets only the read appended below.
    if (type == 1 && is_known_model(model)) {
        // Clearing the valid flag in the reported copy marks the setting as unconfirmed until
        // F_DecodeTvrSettings sets it again from the answer to the read below.
        tvr::item_of(&m_cnf_sys, *row, index)[row->valid] = 0;
        const unsigned char* edited = tvr::item_of(&m_cnf_ihm, *row, index);
        // When the edited port's OutProtocol is 2, its user protocol text is sent first as RSUDP
        // plus the port letter, for example RSUDPC for index 2. Commas are kept, and other
        // sentence characters become spaces.
        if (row->user_protocol && m_cnf_ihm.RsPort[index].OutProtocol == 2) {
            std::string udp = "$KVCNF,RSUDP";
            udp.push_back(static_cast<char>('A' + index));
            udp.push_back(',');
            udp.append(table::sentence_safe(
                std::string_view(m_cnf_ihm.RsPort[index].UserProtocol,
                                 strnlen(m_cnf_ihm.RsPort[index].UserProtocol, TVR_USER_PROTOCOL_TEXT_SIZE)),
                true));
            frame->append(with_checksum(udp));
        }
        // Fields are written from the edited copy in the row's layout order, which is the order
        // F_DecodeTvrSettings reads them back.
        std::string set = head;
        for (std::size_t i = 0; i < row->layout.count; ++i) {
            set.push_back(',');
            table::append_field(&set, row->layout.fields[i], edited);
        }
        frame->append(with_checksum(set));
    }
    // Every settings request ends with this empty ask, so each set is followed by a read of the
    // same setting.
    frame->append(with_checksum(head + ",,"));
}

int C_Q_TvrCtrlCmd::F_DecodeTvrCnf(const char* sentence)
{
    if (sentence == nullptr)
        return -1;
    // Reads at most 4096 characters, so an unterminated buffer is not scanned beyond that.
    return F_DecodeTvrCnf(std::string_view(sentence, strnlen(sentence, 4096)));
}

int C_Q_TvrCtrlCmd::F_DecodeTvrCnf(std::string_view sentence)
{
    HeldPosts hold;  // the answer is told once its entry has left the queue
    SentenceFields fields;
    // Only a sentence that splits is decoded and can remove a queued request.
    const bool cut = fields.split(sentence, Checksum::tested_before) == PARSE_OK;
    const bool text = sentence.substr(0, 6) == "$KVTXT", settings = sentence.substr(0, 6) == "$KVCNF";
    if (cut)
        F_FindAndRemoveFifo(text ? F_DecodeTvrTxtFrame(fields)
                                 : (settings ? F_DecodeTvrCnfFrame(fields) : F_DecodeTvrSettings(fields)));
    // A result of 0 only means the address was $KVTXT or $KVCNF, not that the answer decoded. Any
    // other address gives -1, even when its settings were read.
    return text || settings ? 0 : -1;
}

// An RSUDP answer has no settings row, so it only stores the user protocol and returns 0. The
// request is left for the settings answer that follows to remove.
int C_Q_TvrCtrlCmd::F_DecodeTvrCnfFrame(const Fields& fields)
{
    if (fields.size() < 1)
        return -1;
    const std::string_view ident = fields[0];
    if (ident.size() == 6 && ident.substr(0, 5) == "RSUDP") {
        // The letter after RSUDP gives the port: 'A' is 0 and 'C' is 2. Letters at or beyond
        // TVR_MAX_RS_PORT are rejected.
        const int index = ident[5] - 'A';
        if (index < 0 || index >= TVR_MAX_RS_PORT)
            return -1;
        copy_text(fields.rest(1), m_cnf_sys.RsPort[index].UserProtocol, TVR_USER_PROTOCOL_TEXT_SIZE);
        return 0;
    }
    return F_DecodeTvrSettings(fields);
}

// The row and item index come from the sentence and the current model. fields[0] is the ident when
// the row has one, so the field count must be exactly first plus the layout's count.
int C_Q_TvrCtrlCmd::F_DecodeTvrSettings(const Fields& fields)
{
    int index = 0;
    const tvr::SettingsGroup* row = tvr::settings_group_for_sentence(fields, m_cnf_sys.SystemType, &index);
    if (row == nullptr)
        return -1;
    const std::size_t first = row->ident != nullptr ? 1 : 0;
    if (fields.size() != first + row->layout.count)
        return -1;
    // Read into a copy, so a malformed field leaves the record as it was.
    sTVR_SETTINGS scratch = m_cnf_sys;
    unsigned char* item = tvr::item_of(&scratch, *row, index);
    for (std::size_t i = 0; i < row->layout.count; ++i) {
        if (!table::read_field(fields[first + i], row->layout.fields[i], item))
            return -1;
    }
    // Marks the item as confirmed, undoing the clear done in make_frame.
    item[row->valid] = 1;
    m_cnf_sys = scratch;
    const int id = row->first_id + index;
    post(F_GetTvrCnfMsg(), id);
    // Returns the request id so the read leaves the queue, and posts the same id to the window.
    return id;
}

// Chooses the decoder by the list name in fields[0]: first the model answer, then the four status
// lists, then the text group table. An unknown name gives -1.
int C_Q_TvrCtrlCmd::F_DecodeTvrTxtFrame(const Fields& fields)
{
    const std::string_view name = fields[0];
    if (name == "EQP___")
        return F_DecodeTvrSystemType(fields);
    for (int list = 0; list < TVR_STATUS_LISTS; ++list) {
        if (name == kStatusNames[list])
            return F_DecodeTvrStatusText(list, fields);
    }
    if (const tvr::TextGroup* row = tvr::text_group_for_name(name))
        return F_DecodeTvrGroupText(row->id, fields);
    return -1;
}

// Only TALV3 or TALV4 in the first five characters of the text changes the model; anything else
// leaves it as it is.
int C_Q_TvrCtrlCmd::F_DecodeTvrSystemType(const Fields& fields)
{
    int32_t first = 0, second = 0;
    if (fields.size() == 5 && fields[1] == "E" && parse_int(fields[2], &first) && parse_int(fields[3], &second)) {
        const std::string_view code = fields[4].substr(0, 5);
        uint16_t type = TVR_MODEL_UNKNOWN;
        if (code == "TALV3")
            type = TVR_MODEL_TALVOR3;
        else if (code == "TALV4")
            type = TVR_MODEL_TALVOR4;
        // A repeated answer for the model already known must not start the
        // whole reading over.
        if (type != TVR_MODEL_UNKNOWN && type != m_cnf_sys.SystemType)
            F_SetTvrSystemType(type);
    }
    // Returned even for a malformed answer, so the model request leaves the queue on any EQP___
    // reply.
    return TVR_ID_MODEL;
}

// Stores one status text per answer at the list's cursor and returns 0, so the list is asked again
// for the next index. The list's id, which ends the request, is returned only once the list is
// complete.
int C_Q_TvrCtrlCmd::F_DecodeTvrStatusText(int list, const Fields& fields)
{
    TextAnswer answer;
    if (!read_text_answer(fields, &answer))
        return -1;
    const int id = TVR_ID_STAALG + list;
    sTVR_STATUS_LIST& status = m_text.Status[list];
    // Answers that arrive after a list is finished only end its request.
    if (m_text.StatusComplete[list])
        return id;
    auto complete = [&] {
        m_text.StatusComplete[list] = 1;
        // Only when all four lists are done are the entries sorted and a single message posted,
        // always carrying TVR_ID_STASYS whichever list finished last.
        if (std::all_of(m_text.StatusComplete, m_text.StatusComplete + TVR_STATUS_LISTS, [](uint8_t c) { return c; })) {
            P_TriListBitStatusTvr();
            post(F_GetTvrTextMsg(), TVR_ID_STASYS);
        }
        return id;
    };
    if (answer.end_of_list)
        return complete();
    if (status.Cursor > 0) {
        const int last = status.Cursor - 1;
        // Finds the previous entry from Cursor - 1, using the same word and bit split as below.
        const sSTATUS& previous = status.Word[last / TVR_STATUS_BITS].Bit[last % TVR_STATUS_BITS];
        if (previous.code == static_cast<uint32_t>(answer.code) && std::strcmp(previous.text, answer.text) == 0)
            return 0;  // the answer to an ask that went out twice
    }
    // Entry n goes to word n / TVR_STATUS_BITS and bit n % TVR_STATUS_BITS, so each word fills
    // before the next one starts.
    const int at = status.Cursor;
    sTVR_STATUS_WORD& word = status.Word[at / TVR_STATUS_BITS];
    const int bit = at % TVR_STATUS_BITS;
    sSTATUS& entry = word.Bit[bit];
    std::memset(&entry, 0, sizeof entry);
    copy_text(answer.text, entry.text, sizeof entry.text);
    entry.code = static_cast<uint32_t>(answer.code);
    // mask is the entry's own bit within its word, and NbBit follows it as bit + 1.
    entry.mask = 1u << bit;
    C_Q_Tools::P_DecodageN1(&entry);
    word.NbBit = static_cast<uint16_t>(bit + 1);
    // StatusPtr keeps pointers into m_text for the sorted view. Entries beyond TVR_STATUS_POINTERS
    // are still stored but not listed.
    if (m_text.NbStatusPtr < TVR_STATUS_POINTERS)
        m_text.StatusPtr[m_text.NbStatusPtr++] = &entry;
    status.Cursor = at + 1;
    // A list that fills all of its words ends here without waiting for the end marker.
    if (status.Cursor >= TVR_STATUS_WORDS_PER_LIST * TVR_STATUS_BITS)
        return complete();
    return 0;
}

// Fills the text list of the group's current field, one text per answer. It returns 0 while more
// texts are expected and the group's id once every field has ended.
int C_Q_TvrCtrlCmd::F_DecodeTvrGroupText(int id, const Fields& fields)
{
    const tvr::TextGroup* row = tvr::text_group_for_id(id);
    TextAnswer answer;
    if (row == nullptr || !read_text_answer(fields, &answer))
        return -1;
    sTVR_TEXT_GROUP& group = m_text.Group[row->group];
    if (group.Complete)
        return id;
    // Clamped so that a zero or oversized NbField still names a valid list.
    const int nb_field = std::clamp<int>(group.NbField, 1, TVR_TEXT_GROUP_MAX_FIELDS);
    sTVR_TEXT_LIST& list = group.List[std::min<int>(group.CurrentField, nb_field - 1)];
    auto list_done = [&] {
        list.Valid = 1;
        // Moving on to the next field returns 0 instead of the id, so the request stays and the
        // next ask names the next field's position.
        if (group.CurrentField + 1 < nb_field) {
            note_list_end(group, answer.code, answer.announced);
            ++group.CurrentField;
            return 0;
        }
        // The end of the last field completes the group: P_TextGroupComplete queues whatever
        // depends on it, and the window is told with the group's id.
        group.Complete = 1;
        P_TextGroupComplete(row->group);
        post(F_GetTvrTextMsg(), id);
        return id;
    };
    if (is_late_end(group, answer.end_of_list, answer.code, answer.announced))
        return 0;  // for the list before, asked again before it ended
    if (answer.end_of_list)
        return list_done();
    // Codes are stored in 16 bits, so out-of-range values are rejected; the announced count is
    // clamped instead.
    if (answer.code < 0 || answer.code > 0xFFFF)
        return -1;
    if (list.Cursor > 0 && list.Code[list.Cursor - 1] == answer.code &&
        std::strcmp(list.Text[list.Cursor - 1], answer.text) == 0)
        return 0;  // the answer to an ask that went out twice
    note_text(group);
    const int at = list.Cursor;
    copy_text(answer.text, list.Text[at], TVR_TEXT_SIZE);
    list.Code[at] = static_cast<uint16_t>(answer.code);
    list.NbAnnounced = static_cast<uint16_t>(std::clamp<int32_t>(answer.announced, 0, 0xFFFF));
    list.NbText = static_cast<uint16_t>(at + 1);
    list.Cursor = at + 1;
    // A system information list is its one text: its ask names no cursor.
    if (list.Cursor >= TVR_LIST_MAX_TEXTS || system_info_field(&m_cnf_sys, row->group) != nullptr)
        return list_done();
    return 0;
}

// A system information group copies its one text, or an empty string if it has none, into the
// settings buffer. Any other group queues reads of the settings for the ports or pulse lines it
// describes.
void C_Q_TvrCtrlCmd::P_TextGroupComplete(int group)
{
    if (char* head = system_info_field(&m_cnf_sys, group)) {
        const sTVR_TEXT_LIST& list = m_text.Group[group].List[0];
        copy_text(list.NbText > 0 ? list.Text[0] : "", head, TVR_TEXT_SIZE);
        return;
    }
    const bool talvor3 = m_cnf_sys.SystemType == TVR_MODEL_TALVOR3;
    const int ports = std::min<int>(m_cnf_sys.NbRsPort, TVR_MAX_RS_PORT);
    // On a Talvor3 every port is both input and output. Otherwise the first NbRsOutPort ports are
    // outputs and the rest are inputs: with 5 ports and 3 outputs, RSOUT reads go to ports 0 to 2
    // and RSIN reads to ports 3 and 4.
    const int outputs = talvor3 ? ports : std::min<int>(m_cnf_sys.NbRsOutPort, ports);
    const int first_input = talvor3 ? 0 : outputs;
    auto ask = [this](int id) { F_AddNewMsgFifo(id, 0, false, 0); };
    auto ask_ports = [&](int first_id, int from, int to) {
        for (int i = from; i < to; ++i)
            ask(first_id + i);
    };
    switch (group) {
    case TVR_TXT_RSCM: ask_ports(TVR_ID_RSCM, 0, ports); break;
    case TVR_TXT_RSIN: ask_ports(TVR_ID_RSIN, first_input, ports); break;
    case TVR_TXT_RSOUT: ask_ports(TVR_ID_RSOUT, 0, outputs); break;
    case TVR_TXT_EDIRI: ask_ports(TVR_ID_EDIRI, first_input, ports); break;
    case TVR_TXT_EDIRO: ask_ports(TVR_ID_EDIRO, 0, outputs); break;
    case TVR_TXT_ELCFI: ask_ports(TVR_ID_ELCFI, first_input, ports); break;
    case TVR_TXT_ELCFO: ask_ports(TVR_ID_ELCFO, 0, outputs); break;
    case TVR_TXT_UTCINT: ask(TVR_ID_UTCINT); break;
    case TVR_TXT_IOIN:
        if (talvor3) {
            ask(TVR_ID_PULSE + 2);
            ask(TVR_ID_PULSE + 3);
        }
        break;
    case TVR_TXT_IOOUT:
        if (talvor3) {
            ask(TVR_ID_PULSE + 4);
            ask(TVR_ID_PULSE + 5);
        }
        break;
    case TVR_TXT_PPSIN: if (!talvor3) ask(TVR_ID_PULSE + 0); break;
    case TVR_TXT_SYNCIN: if (!talvor3) ask(TVR_ID_PULSE + 1); break;
    case TVR_TXT_PULSIA: if (!talvor3) ask(TVR_ID_PULSE + 2); break;
    case TVR_TXT_PULSIB:
        if (!talvor3) {
            // The Talvor4's reading stops at the UTC texts: its pulse-output
            // lists are asked from here.
            ask(TVR_ID_PULSE + 3);
            ask(TVR_ID_TXT_PULSOA);
            ask(TVR_ID_TXT_PULSOB);
        }
        break;
    case TVR_TXT_PULSOA: if (!talvor3) ask(TVR_ID_PULSE + 4); break;
    case TVR_TXT_PULSOB: if (!talvor3) ask(TVR_ID_PULSE + 5); break;
    default: break;
    }
}

// Sorts only the pointers, by status code; the entries themselves stay in place. The stable sort
// keeps entries with equal codes in arrival order.
void C_Q_TvrCtrlCmd::P_TriListBitStatusTvr()
{
    std::stable_sort(m_text.StatusPtr, m_text.StatusPtr + m_text.NbStatusPtr,
                     [](const sSTATUS* a, const sSTATUS* b) { return a->code < b->code; });
}
