/*
 * Drives a sensor's configuration and program upload through a queue of numbered commands. The
 * F_Load* methods and F_StartLoadProg queue entries, P_MakeUsineFrame turns a due entry into
 * checksummed sentences, and F_DecodeUsineCnf reads answers and removes each entry an answer
 * settles. m_cnf_sys holds what the sensor reported and m_cnf_ihm the values to send: a set clears
 * a valid flag in m_cnf_sys, and a decoded answer fills both records. An upload runs IADR, then
 * PROG frames one block at a time, each block closed by CHEC and a CHOK answer, then the CHOK step
 * and VERS, with progress posted to the main window as registered messages.
 */
#include "helm/sensorlink/C_Q_CnfUsineCtrlCmd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "helm/kernel/station_path.h"
#include "helm/sensorlink/C_Q_Tools.h"
#include "helm/portlink/protocol_dispatch.h"
#include "helm/portlink/sentence_fields.h"
#include "helm/sensorlink/window_post.h"
#include "helm/station/atoms.h"
#include "usine_tables.h"

using namespace helm::sensorlink;
using namespace helm::portlink;

namespace {

// A value of a parameter answer: a sign character, then the number. Any
// sign character other than '+' negates when the sign counts.
bool signed_value(std::string_view field, bool use_sign, double* out)
{
    // A field must hold a sign character and at least one digit: "+2.5" gives 2.5, and "-2.5"
    // gives -2.5 with use_sign set and 2.5 without.
    if (field.size() < 2)
        return false;
    double magnitude = 0;
    if (!parse_real(field.substr(1), &magnitude))
        return false;
    *out = use_sign && field[0] != '+' ? -magnitude : magnitude;
    return true;
}

// Reads at most size bytes, so a text filling its whole array without a terminating zero stays
// bounded, and passes it through table::sentence_safe before it enters a sentence.
std::string text_field(const char* text, std::size_t size)
{
    return table::sentence_safe(std::string_view(text, strnlen(text, size)), false);
}

}  // namespace

C_Q_CnfUsineCtrlCmd::C_Q_CnfUsineCtrlCmd()
{
    // The object starts from the same state a reset gives: an empty queue, no image, identity
    // matrices.
    P_InitAllUsineCnf();
}

C_Q_CnfUsineCtrlCmd::~C_Q_CnfUsineCtrlCmd()
{
    free_words();
}

// m_words holds one heap-allocated uint32_t per program word, owned by this object; each is
// deleted here before the array is emptied, so an image is replaced only after passing through
// here.
void C_Q_CnfUsineCtrlCmd::free_words()
{
    for (void* word : m_words)
        delete static_cast<uint32_t*>(word);
    m_words.RemoveAll();
}

uint32_t C_Q_CnfUsineCtrlCmd::word_at(uint64_t index) const
{
    // Past the end of the image the last block is filled with zero words:
    // nothing is read beyond the array.
    if (index >= static_cast<uint64_t>(m_words.GetSize()))
        return 0;
    return *static_cast<const uint32_t*>(m_words[static_cast<INT_PTR>(index)]);
}

// Each getter registers its message by name, so every caller in the process gets the same id for
// the same name.
UINT C_Q_CnfUsineCtrlCmd::F_GetUsineStartLoadMsg()
{
    return RegisterWindowMessage("VARNEK_USINE_START_LOAD");
}

UINT C_Q_CnfUsineCtrlCmd::F_GetUsineCnfMsg()
{
    return RegisterWindowMessage("VARNEK_USINE_CNF");
}

UINT C_Q_CnfUsineCtrlCmd::F_GetLoadProgStateMessage()
{
    return RegisterWindowMessage("VARNEK_LOAD_PROG_STATE");
}

UINT C_Q_CnfUsineCtrlCmd::F_GetSysStateMessage()
{
    return RegisterWindowMessage("VARNEK_SYSTEM_USINE_STATE");
}

// Every post here carries wParam 0; the message and lParam carry the meaning.
void C_Q_CnfUsineCtrlCmd::post(UINT message, LPARAM lParam)
{
    post_to_main_window(message, 0, lParam);
}

void C_Q_CnfUsineCtrlCmd::P_InitAllUsineCnf()
{
    m_load_mode = 0;
    P_RemoveAllFifo();
    free_words();
    // The upload counters and the program checksum restart, and m_first_info makes the next info
    // answer seed the editable serial.
    m_start_address = m_frame_index = m_block = m_xor = m_total_words = m_upload_state = 0;
    m_first_info = 1;
    std::memset(&m_cnf_sys, 0, sizeof m_cnf_sys);
    // Each matrix starts as the identity and marked complete.
    for (sUSINE_MATRIX& m : m_cnf_sys.Matrix) {
        for (int i = 0; i < 3; ++i)
            m.M[i][i] = 1.0;
        m.Complete = 1;
    }
    // m_cnf_ihm starts as a copy, so a set sent before any edit sends the reset values.
    m_cnf_ihm = m_cnf_sys;
}

void C_Q_CnfUsineCtrlCmd::append(std::string* out, const char* sentence) const
{
    std::string s(sentence);
    // Each sentence gets its own checksum before it is joined to the others in out.
    C_Q_Tools::F_AddChecksum(&s);
    out->append(s);
}

void C_Q_CnfUsineCtrlCmd::F_UsineWakeUp(CString* out)
{
    if (out == nullptr)
        return;
    std::string built;
    // The wake-up is appended to *out, not put in place of it.
    append_wake_up(&built);
    *out += CString(built);
}

void C_Q_CnfUsineCtrlCmd::append_wake_up(std::string* out) const
{
    // No wake-up goes out while a program load runs; m_dsp_type 2 and 5 each take their own
    // sentence.
    if (!m_load_mode)
        append(out, m_dsp_type == 2 ? "$KVST_,WKP2,," : (m_dsp_type == 5 ? "$CIPRG,WKO3,," : "$KVST_,WAKE,,"));
}

int C_Q_CnfUsineCtrlCmd::F_LoadSysToPc()
{
    // Reads are queued as type 0 with period 0; the id set grows for m_dsp_type 3 and above, and
    // again for 4 and above.
    auto ask = [this](int id) { F_AddNewMsgFifo(id, 0, true, 0); };
    auto ask_range = [&](int first, int last) {
        for (int id = first; id <= last; ++id)
            ask(id);
    };
    ask_range(1024, 1038);
    ask_range(1044, 1047);
    ask_range(1049, 1052);
    for (int id : {1074, 1079, 1078, 1083, 1084})
        ask(id);
    if (m_dsp_type >= 3) {
        ask(1048);
        ask(1053);
    }
    if (m_dsp_type >= 4) {
        for (int id : {1086, 1085, 1087})
            ask(id);
        ask_range(1088, 1095);
    }
    return 0;
}

int C_Q_CnfUsineCtrlCmd::F_LoadPcToSys()
{
    // Sets are queued as type 1; SERI leads unless m_dsp_type is 5, NET and MODE take a period of
    // 1000 on type 4 and above, and MFIN is queued last.
    auto set = [this](int id, unsigned int period) { F_AddNewMsgFifo(id, 1, true, period); };
    auto set_range = [&](int first, int last) {
        for (int id = first; id <= last; ++id)
            set(id, 0);
    };
    if (m_dsp_type != 5)
        set(USINE_ID_SERI, 0);
    set_range(1024, 1038);
    set_range(1044, 1047);
    set_range(1049, 1052);
    for (int id : {1074, 1079, 1078, 1083, 1084})
        set(id, 0);
    if (m_dsp_type >= 3) {
        set(1048, 0);
        set(1053, 0);
    }
    if (m_dsp_type >= 4) {
        for (int id : {1086, 1085, 1087})
            set(id, 0);
        set_range(1088, 1093);
        set(USINE_ID_NET, 1000);
        set(USINE_ID_MODE, 1000);
    }
    set(USINE_ID_MFIN, 0);
    return 0;
}

int C_Q_CnfUsineCtrlCmd::P_MakeUsineFrame(uint16_t id, uint16_t type, CString* out)
{
    HeldPosts hold;  // a step is told once the queue holds what follows it
    std::string built;
    // The result is -1 for an id outside the USINE range, with nothing appended, and 0 otherwise.
    const int result = make_frame(id, type, built);
    if (out != nullptr)
        *out += CString(built);
    return result;
}

int C_Q_CnfUsineCtrlCmd::make_frame(uint16_t id, uint16_t type, std::string& frame)
{
    if (id < USINE_ID_FIRST || id > USINE_ID_LAST)
        return -1;
    char buffer[192];
    const bool is_set = type == 1;

    // Ids in the usine table are built from their table row; all other ids fall to the switch
    // below.
    if (const usine::Param* p = usine::param_for_id(id)) {
        if (p->shape == usine::Shape::Matrix) {
            // One element a sentence, the one the cursor points to.
            sUSINE_MATRIX& cursor = *usine::matrix_of(&m_cnf_sys, *p);
            // The cursor is clamped so that a stray Row or Column never indexes outside M.
            const int row = std::clamp(cursor.Row, 0, 2);
            const int column = std::clamp(cursor.Column, 0, 2);
            if (is_set) {
                cursor.Complete = 0;
                // A set sends row, column and the edited value from m_cnf_ihm, and the question
                // for the same element follows, so one entry yields two sentences; Complete stays
                // 0 until the last element is answered.
                std::snprintf(buffer, sizeof buffer, "$KVST_,%s,%.09f,%.09f,%.09f", p->key, static_cast<double>(row),
                              static_cast<double>(column), usine::matrix_of(&m_cnf_ihm, *p)->M[row][column]);
                append(&frame, buffer);
            }
            std::snprintf(buffer, sizeof buffer, "$KVST_,%s,%d,%d,", p->key, row, column);
            append(&frame, buffer);
            return 0;
        }
        const std::string head = std::string(p->head) + "," + p->key;
        if (is_set) {
            *table::item_at(&m_cnf_sys, p->base + p->valid) = 0;
            std::string set = head;
            for (const table::Field& field : p->layout) {
                set.push_back(',');
                table::append_field(&set, field, table::item_at(&m_cnf_ihm, p->base));
            }
            append(&frame, set.c_str());
        }
        // A question closes every parameter frame, set or read.
        append(&frame, (head + ",,").c_str());
        return 0;
    }

    switch (id) {
    case USINE_ID_SERI:
        if (is_set) {
            std::snprintf(buffer, sizeof buffer, "$KVST_,SERI,%s,%d,3",
                          text_field(m_cnf_ihm.SerialNumber, USINE_SERIAL_SIZE).c_str(), m_cnf_ihm.SystemNumber);
            append(&frame, buffer);
        }
        append_wake_up(&frame);
        // The next WA33 answer then copies serial and system number into m_cnf_ihm and settles the
        // SERI entry.
        m_first_info = 1;
        m_cnf_sys.SerialValid = 0;
        m_cnf_sys.NumberValid = 0;
        break;
    case USINE_ID_VERS:
        // After an upload (m_upload_state 2 or 4) VersionB is sent, which F_StartLoadProg copied
        // from its version argument; otherwise VersionA, with one more empty field.
        if (m_upload_state == 2 || m_upload_state == 4) {
            std::snprintf(buffer, sizeof buffer, "%s,VERS,%s,", prefix(),
                          text_field(m_cnf_ihm.VersionB, USINE_TEXT_SIZE).c_str());
            m_cnf_sys.VersionBValid = 0;
        } else {
            std::snprintf(buffer, sizeof buffer, "%s,VERS,%s,,", prefix(),
                          text_field(m_cnf_ihm.VersionA, USINE_TEXT_SIZE).c_str());
            m_cnf_sys.VersionAValid = 0;
        }
        append(&frame, buffer);
        // Outside a load, WAKE and VERS are kept queued with periods 2000 and 20000.
        if (!m_load_mode) {
            // Queued only when missing: queuing again would make each due
            // at once and send the version on every turn.
            if (!F_IsInFifo(USINE_ID_WAKE))
                F_AddNewMsgFifo(USINE_ID_WAKE, 0, false, 2000);
            if (!F_IsInFifo(USINE_ID_VERS))
                F_AddNewMsgFifo(USINE_ID_VERS, 0, false, 20000);
        }
        // Posts lParam 0 on the load message and ends load mode, so wake-ups go out again.
        post(F_GetLoadProgStateMessage(), 0);
        m_load_mode = 0;
        break;
    case USINE_ID_WAKE: append_wake_up(&frame); break;
    case USINE_ID_MFIN:
        append(&frame, "$KVST_,MFIN,,");
        // MFIN goes out once: its entry leaves the queue as soon as the frame is built.
        F_FindAndRemoveFifo(id);
        break;
    case USINE_ID_PFIN:
    case USINE_ID_RAZ:
    case USINE_ID_CHOK:
    case USINE_ID_ININ:
        std::snprintf(buffer, sizeof buffer, "%s,%s,,", prefix(),
                      id == USINE_ID_PFIN ? "PFIN" : (id == USINE_ID_RAZ ? "RAZ_" : (id == USINE_ID_CHOK ? "CHOK" : "ININ")));
        append(&frame, buffer);
        // These four are single shots too; CHOK also posts the load message, and ININ queues a
        // PROG entry.
        F_FindAndRemoveFifo(id);
        if (id == USINE_ID_CHOK)
            post(F_GetLoadProgStateMessage(), 0);
        if (id == USINE_ID_ININ)
            F_AddNewMsgFifo(USINE_ID_PROG, 1, false, 0);
        break;
    case USINE_ID_IADR:
        // Type 5 adds m_extra1 and four times m_extra2; the address fits its six hex digits
        // through the 24-bit mask set when the image is loaded.
        if (m_dsp_type == 5)
            std::snprintf(buffer, sizeof buffer, "%s,IADR,%06X,%d,%d", prefix(), m_start_address,
                          static_cast<int>(m_extra1), static_cast<int>(m_extra2 * 4));
        else
            std::snprintf(buffer, sizeof buffer, "%s,IADR,%06X", prefix(), m_start_address);
        append(&frame, buffer);
        // The address is sent once; the wake-up entry leaves the queue and the first PROG entry
        // takes over.
        F_FindAndRemoveFifo(USINE_ID_IADR);
        F_FindAndRemoveFifo(USINE_ID_WAKE);
        F_AddNewMsgFifo(USINE_ID_PROG, 1, true, 0);
        break;
    case USINE_ID_PROG:
        append_program_frame(&frame);
        // Each PROG turn sends one frame; after USINE_FRAMES_PER_BLOCK frames the block count
        // moves on, PROG leaves the queue, and CHEC is queued with period 10000 to wait for the
        // block check.
        if (++m_frame_index >= USINE_FRAMES_PER_BLOCK) {
            m_frame_index = 0;
            ++m_block;
            F_FindAndRemoveFifo(USINE_ID_PROG);
            F_AddNewMsgFifo(USINE_ID_CHEC, 0, true, 10000);
        }
        break;
    case USINE_ID_CHEC:
        std::snprintf(buffer, sizeof buffer, "%s,CHEC,%06X", prefix(), m_start_address + 10);
        append(&frame, buffer);
        break;
    default: break;
    }
    return 0;
}

void C_Q_CnfUsineCtrlCmd::append_program_frame(std::string* out)
{
    std::string sentence = m_dsp_type == 5 ? "$CIPRG,PROG," : "$,";
    std::string digits;
    // The frame's first word index: with, say, 4 frames a block and 8 words a frame, block 2,
    // frame 3 starts at (2*4+3)*8 = 88.
    const uint64_t first =
        (static_cast<uint64_t>(m_block) * USINE_FRAMES_PER_BLOCK + m_frame_index) * USINE_WORDS_PER_FRAME;
    for (uint64_t i = first; i < first + USINE_WORDS_PER_FRAME; ++i) {
        const uint32_t word = word_at(i);
        unsigned high_bits = 0;
        for (int b = 0; b < 4; ++b) {
            // Bytes go low byte first, each sent with its top bit forced on; the real top bits are
            // collected in high_bits, byte 0 in bit 3.
            const unsigned byte = (word >> (8 * b)) & 0xFFu;
            sentence.push_back(static_cast<char>(byte | 0x80u));
            high_bits |= ((byte >> 7) & 1u) << (3 - b);
        }
        // One hex digit per word carries those bits: word 0x80000001 has bytes 01,00,00,80, which
        // are sent as 81,80,80,80, and only byte 3 had bit 7 set, so the digit is 1.
        digits.push_back("0123456789ABCDEF"[high_bits]);
        // m_xor folds in every word sent since the upload started.
        m_xor ^= word;
    }
    sentence += digits;
    C_Q_Tools::F_AddChecksum(&sentence);
    out->append(sentence);
}

int C_Q_CnfUsineCtrlCmd::F_GetInfoLoadProgState() const
{
    // With no image the progress is 0, which also avoids dividing by zero.
    if (m_total_words == 0)
        return 0;
    // Words sent are capped at the total, because the last block is padded with zero words; for
    // example, 1000 words with 250 sent leave 750, giving 100 - 75 = 25 percent.
    const uint64_t sent = std::min<uint64_t>(
        m_total_words,
        (static_cast<uint64_t>(m_block) * USINE_FRAMES_PER_BLOCK + m_frame_index) * USINE_WORDS_PER_FRAME);
    const uint64_t remaining = m_total_words - sent;
    return static_cast<int>(100 - remaining * 100 / m_total_words);
}

int C_Q_CnfUsineCtrlCmd::F_StartLoadProg(CString path, CString version)
{
    std::FILE* file = std::fopen(helm::kernel::native_path(path.str()).c_str(), "rb");
    if (file == nullptr)
        return -1;
    std::vector<uint32_t> words;
    uint32_t address = 0;
    bool have_address = false;
    bool ok = true;
    char line[256];
    while (ok && std::fgets(line, sizeof line, file) != nullptr) {
        std::string_view text(line);
        // A full buffer with no newline means the line was cut, and the whole file is refused.
        if (text.size() == sizeof line - 1 && text.back() != '\n') {
            ok = false;  // a line too long for an image
            break;
        }
        std::size_t from = 0;
        int on_line = 0;
        // The file's first token is the start address and must stand alone on its line; each later
        // line holds at most four hex words.
        const int per_line = have_address ? 4 : 1;
        while (true) {
            from = text.find_first_not_of(" \t\r\n", from);
            if (from == std::string_view::npos)
                break;
            const std::size_t end = std::min(text.find_first_of(" \t\r\n", from), text.size());
            uint32_t value = 0;
            if (!parse_hex32(text.substr(from, end - from), &value) || ++on_line > per_line) {
                ok = false;
                break;
            }
            if (!have_address) {
                address = value;
                have_address = true;
            } else if (words.size() < kMaxProgramWords) {
                words.push_back(value);
            } else {
                ok = false;
                break;
            }
            from = end;
        }
    }
    std::fclose(file);
    // On any failure the previous image and upload state are left as they were, since nothing has
    // been freed yet.
    if (!ok || !have_address || words.empty())
        return -1;
    free_words();
    m_words.SetSize(0, static_cast<INT_PTR>(words.size()));
    for (uint32_t word : words)
        m_words.Add(new uint32_t(word));
    // Only 24 bits of the address are kept: 0x12345678 becomes 0x345678.
    m_start_address = address & 0xFFFFFFu;
    m_total_words = static_cast<uint32_t>(m_words.GetSize());
    m_frame_index = m_block = m_xor = 0;
    // State 2 makes VERS send VersionB, load mode stops wake-ups, and the queued IADR starts the
    // upload.
    m_upload_state = 2;
    m_load_mode = 1;
    copy_text(version.str(), m_cnf_ihm.VersionB, USINE_TEXT_SIZE);
    F_AddNewMsgFifo(USINE_ID_IADR, 1, true, 0);
    return 0;
}

int C_Q_CnfUsineCtrlCmd::F_DecodeUsineCnf(const char* sentence)
{
    if (sentence == nullptr)
        return -1;
    return F_DecodeUsineCnf(std::string_view(sentence, strnlen(sentence, 4096)));
}

int C_Q_CnfUsineCtrlCmd::F_DecodeUsineCnf(std::string_view sentence)
{
    HeldPosts hold;  // the answer is told once its entry has left the queue
    // Only $KVST_ and $CIPRG sentences are examined.
    if (sentence.substr(0, 7) != "$KVST_," && sentence.substr(0, 7) != "$CIPRG,")
        return -1;
    // Every decoder sees the sentence, even after one has matched, and each positive id returned
    // removes that entry from the queue; the answer reaches callers only through the decoders'
    // posts.
    for (auto decoder : {&C_Q_CnfUsineCtrlCmd::F_DecodeLoadProg, &C_Q_CnfUsineCtrlCmd::F_DecodeUsineParamCI,
                         &C_Q_CnfUsineCtrlCmd::F_DecodeUsineInfoSys, &C_Q_CnfUsineCtrlCmd::F_DecodeUsineParam,
                         &C_Q_CnfUsineCtrlCmd::F_DecodeUsineParamMode}) {
        const int id = (this->*decoder)(sentence);
        if (id > 0)
            F_FindAndRemoveFifo(id);
    }
    return -1;
}

int C_Q_CnfUsineCtrlCmd::F_DecodeLoadProg(std::string_view sentence)
{
    SentenceFields f;
    if (f.split(sentence, Checksum::tested_before) != PARSE_OK || f.size() < 1)
        return -1;
    if (f[0] == "PROG") {
        // The sensor took a data sentence: only the progress moved.
        post(F_GetLoadProgStateMessage(), 1);
        return 0;
    }
    // Only the answer to a block check under way moves the upload on.
    if (f[0] != "CHOK" || !F_IsInFifo(USINE_ID_CHEC))
        return -1;
    // The block check passed: the next block, or the closing step.
    if (static_cast<uint64_t>(m_block) * USINE_FRAMES_PER_BLOCK * USINE_WORDS_PER_FRAME < m_total_words)
        F_AddNewMsgFifo(USINE_ID_PROG, 1, true, 0);
    else
        F_AddNewMsgFifo(USINE_ID_CHOK, 0, true, 0);
    post(F_GetLoadProgStateMessage(), 1);
    // Returning CHEC takes the block check entry off the queue.
    return USINE_ID_CHEC;
}

int C_Q_CnfUsineCtrlCmd::F_DecodeUsineParamCI(std::string_view sentence)
{
    SentenceFields f;
    if (f.split(sentence, Checksum::tested_before) != PARSE_OK || f.size() < 1 || f[0] != "NET_")
        return -1;
    return decode_values(*usine::param_for_id(USINE_ID_NET), f);
}

int C_Q_CnfUsineCtrlCmd::F_DecodeUsineParamMode(std::string_view sentence)
{
    SentenceFields f;
    if (f.split(sentence, Checksum::tested_before) != PARSE_OK || f.size() < 1 || f[0] != "MODE")
        return -1;
    return decode_values(*usine::param_for_id(USINE_ID_MODE), f);
}

int C_Q_CnfUsineCtrlCmd::decode_values(const usine::Param& p, const SentenceFields& f)
{
    // The field count must match exactly: the key plus one field for each value in the layout.
    if (f.size() != 1 + p.layout.count)
        return -1;
    // Read into a copy: a malformed or out-of-range value changes nothing.
    sUSINE_SETTINGS read = m_cnf_sys;
    unsigned char* item = table::item_at(&read, p.base);
    // $KVST_ rows carry sign-and-number values, with the sign honoured when p.signs is set, stored
    // through table::store_number; other heads read each field by its layout.
    if (std::string_view(p.head) == "$KVST_") {
        double v[3] = {};
        for (std::size_t i = 0; i < p.layout.count; ++i) {
            if (!signed_value(f[1 + i], p.signs, &v[i]))
                return -1;
        }
        for (std::size_t i = 0; i < p.layout.count; ++i) {
            if (!table::store_number(v[i], p.layout[i], item))
                return -1;
        }
    } else {
        for (std::size_t i = 0; i < p.layout.count; ++i) {
            if (!table::read_field(f[1 + i], p.layout[i], item))
                return -1;
        }
    }
    // Only a complete read sets the valid flag and copies the item into both records, so an answer
    // overwrites any edit of that item in m_cnf_ihm.
    item[p.valid] = 1;
    std::memcpy(table::item_at(&m_cnf_sys, p.base), item, p.size);
    std::memcpy(table::item_at(&m_cnf_ihm, p.base), item, p.size);
    post(F_GetUsineCnfMsg(), p.id);
    return p.id;
}

int C_Q_CnfUsineCtrlCmd::F_DecodeUsineInfoSys(std::string_view sentence)
{
    SentenceFields f;
    if (f.split(sentence, Checksum::tested_before) != PARSE_OK || f.size() < 1 || f[0] != "WA33")
        return -1;
    // DSP type 5: text D, text C, serial number, system number, version B,
    // version A. Others: version B, version A, serial number, system number.
    const bool dsp5 = m_dsp_type == 5;
    int32_t number = 0;
    // Field 4 is the system number in both layouts and must fit in 16 bits; type 5 needs seven
    // fields, the others five.
    if (f.size() < (dsp5 ? 7u : 5u) || !parse_int(f[4], &number) || number < 0 || number > 0xFFFF)
        return -1;
    sUSINE_SETTINGS& s = m_cnf_sys;
    if (dsp5) {
        copy_text(f[1], s.TextD, USINE_TEXT_SIZE);
        copy_text(f[2], s.TextC, USINE_TEXT_SIZE);
        std::memcpy(m_cnf_ihm.TextD, s.TextD, USINE_TEXT_SIZE);
        std::memcpy(m_cnf_ihm.TextC, s.TextC, USINE_TEXT_SIZE);
        s.TextDValid = s.TextCValid = 1;
        copy_text(f[5], s.VersionB, USINE_TEXT_SIZE);
        copy_text(f[6], s.VersionA, USINE_TEXT_SIZE);
    } else {
        copy_text(f[1], s.VersionB, USINE_TEXT_SIZE);
        copy_text(f[2], s.VersionA, USINE_TEXT_SIZE);
    }
    copy_text(f[3], s.SerialNumber, USINE_SERIAL_SIZE);
    s.SystemNumber = static_cast<uint16_t>(number);
    // Versions, and for type 5 the two texts, reach m_cnf_ihm at once; the serial and the number
    // reach it only on the first info.
    std::memcpy(m_cnf_ihm.VersionB, s.VersionB, USINE_TEXT_SIZE);
    std::memcpy(m_cnf_ihm.VersionA, s.VersionA, USINE_TEXT_SIZE);
    s.VersionAValid = s.VersionBValid = s.SerialValid = s.NumberValid = 1;
    post(F_GetSysStateMessage(), 0);
    // lParam 2 on the load message reports a version answer that settled a queued VERS.
    if (F_FindAndRemoveFifo(USINE_ID_VERS) == USINE_ID_VERS)
        post(F_GetLoadProgStateMessage(), 2);
    // The first info after a reset or a SERI frame settles the SERI entry and seeds the editable
    // serial and number.
    if (m_first_info) {
        m_first_info = 0;
        F_FindAndRemoveFifo(USINE_ID_SERI);
        std::memcpy(m_cnf_ihm.SerialNumber, s.SerialNumber, USINE_SERIAL_SIZE);
        m_cnf_ihm.SystemNumber = s.SystemNumber;
        post(F_GetUsineCnfMsg(), USINE_ID_SERI);
    }
    return 0;
}

int C_Q_CnfUsineCtrlCmd::F_DecodeUsineParam(std::string_view sentence)
{
    SentenceFields f;
    // Parameter keys are four characters long, and only $KVST_ rows are decoded here.
    if (f.split(sentence, Checksum::tested_before) != PARSE_OK || f.size() < 1 || f[0].size() != 4)
        return -1;
    const usine::Param* p = usine::param_for_key(f[0]);
    if (p == nullptr || std::string_view(p->head) != "$KVST_")
        return -1;
    if (p->shape == usine::Shape::Values)
        return decode_values(*p, f);
    if (f.size() != 4)
        return -1;
    // A matrix element: its row and column, then its value.
    double v[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Row and column are read without sign; only the value takes its sign.
        if (!signed_value(f[1 + i], i == 2, &v[i]))
            return -1;
    }
    const double row = std::trunc(v[0]), column = std::trunc(v[1]);
    // The answer names its element: outside the 3 x 3 matrix it is refused.
    if (row < 0 || row > 2 || column < 0 || column > 2)
        return -1;
    sUSINE_MATRIX& m = *usine::matrix_of(&m_cnf_sys, *p);
    const int r = static_cast<int>(row), c = static_cast<int>(column);
    m.M[r][c] = v[2];
    // The cursor moves to the next element: after (1,2) it points to (2,0), and after (2,2) Row
    // becomes 3 and the matrix is complete.
    m.Column = c + 1;
    m.Row = r;
    if (m.Column == 3) {
        m.Column = 0;
        m.Row = r + 1;
    }
    // An answer in mid-matrix returns 0, so the entry stays queued and asks for the next element.
    if (m.Row < 3)
        return 0;
    m.Row = m.Column = 0;
    m.Complete = 1;
    *usine::matrix_of(&m_cnf_ihm, *p) = m;
    post(F_GetUsineCnfMsg(), p->id);
    return p->id;
}
