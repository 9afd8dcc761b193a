// A command set tells the main window of an answer only once the answered
// entry has left the queue, and of the start of a reading only once the
// reading is queued: the main window may look at the queue on the message,
// from another thread than the one decoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helm/sensorlink/window_post.h"
#include "ins_fixture.h"
#include "tvr_fixture.h"
#include "usine_fixture.h"

namespace {

// What the queue held at each post, seen on the posting thread.
class QueueAtPost {
public:
    // Command sets come in as their queue. The watcher runs on every post and records, right then,
    // the message, its parameter as an id, whether that id is still queued and the queue's size,
    // so the record shows the queue as it stood when the main window was told.
    explicit QueueAtPost(C_Q_MsgFifo& queue) : m_queue(queue)
    {
        helm::sensorlink::set_post_watcher([this](UINT message, WPARAM, LPARAM id) {
            seen.push_back({message, id, m_queue.F_IsInFifo(static_cast<int>(id)), m_queue.F_GetTailleFifo()});
        });
    }
    // Removes the watcher, so posts made after this object is gone are not recorded into it.
    ~QueueAtPost() { helm::sensorlink::set_post_watcher({}); }

    struct Seen {
        UINT message;
        LPARAM id;
        bool still_queued;
        unsigned int queued;
    };
    std::vector<Seen> seen;

private:
    C_Q_MsgFifo& m_queue;
};

// One answer scenario: the asks queued first, the answer bodies decoded in order, and the one post
// expected to name the answered id.
struct Case {
    const char* what;
    std::vector<int> queued;           // before the answers
    std::vector<std::string> answers;  // bodies, sealed here
    UINT message;                      // the message that names the answered id
    LPARAM id;
};

// Every post of `message` names `id`, which is gone from the queue by then.
void expect_told_after_removal(const QueueAtPost& watch, const Case& c)
{
    // Counts only posts of the case's message that name its id; exactly one must occur, and at
    // that moment the id must already be out of the queue.
    int told = 0;
    for (const QueueAtPost::Seen& s : watch.seen) {
        if (s.message != c.message || s.id != c.id)
            continue;
        ++told;
        EXPECT_FALSE(s.still_queued) << c.what;
    }
    EXPECT_EQ(told, 1) << c.what;
}

TEST(PostingOrder, TalvorAnswersAreToldOnceTheirEntryIsGone)
{
    const UINT cnf = C_Q_TvrCtrlCmd::F_GetTvrCnfMsg(), txt = C_Q_TvrCtrlCmd::F_GetTvrTextMsg();
    // The bias case also queues a second setting ask, 1567, which must stay; the status-list case
    // needs all four end markers before its single text post, which names 1526.
    const Case cases[] = {
        {"a setting", {1566, 1567}, {"$KVBIA,0.100,-0.200,0.300"}, cnf, 1566},
        {"a port setting", {1551}, {"$KVCNF,RSCM_A,5,1,0,1"}, cnf, 1551},
        {"a text list", {1547}, {"$KVTXT,UTCINT,E,0,3,None", "$KVTXT,UTCINT,E,0,3,________________"}, txt, 1547},
        {"system information", {1529}, {"$KVTXT,SERNUM,E,0,1,T4-01234"}, txt, 1529},
        {"the status lists",
         {1525, 1526, 1527, 1528},
         {"$KVTXT,STAALG,E,0,0,________________", "$KVTXT,STASYS,E,0,0,________________",
          "$KVTXT,STASOR,E,0,0,________________", "$KVTXT,STA_HL,E,0,0,________________"},
         txt,
         1526},
    };
    // Each case gets a fresh command set and recorder, and the watch is installed only after the
    // asks are queued.
    for (const Case& c : cases) {
        PostRecorder posts;
        C_Q_TvrCtrlCmd cmd;
        make_model(&cmd, TVR_MODEL_TALVOR4);
        for (int id : c.queued)
            cmd.F_AddNewMsgFifo(id, 0, false, 0);
        QueueAtPost watch(cmd);
        for (const std::string& answer : c.answers)
            cmd.F_DecodeTvrCnf(sealed(answer));
        expect_told_after_removal(watch, c);
    }
}

TEST(PostingOrder, TheStartOfAReadingIsToldOnceItIsQueued)
{
    PostRecorder posts;
    C_Q_TvrCtrlCmd talvor;
    QueueAtPost watch_talvor(talvor);
    talvor.F_AddNewMsgFifo(TVR_ID_MODEL, 0, false, 0);
    talvor.F_DecodeTvrCnf(sealed("$KVTXT,EQP___,E,1,0,TALV4"));
    // The model answer queues the whole load before the start post: the queue size seen at the
    // post equals the size after decoding, so nothing was added later, and it is above 20.
    ASSERT_EQ(watch_talvor.seen.size(), 1u);
    EXPECT_EQ(watch_talvor.seen[0].message, C_Q_TvrCtrlCmd::F_GetTvrStartLoadMsg());
    EXPECT_EQ(watch_talvor.seen[0].queued, talvor.F_GetTailleFifo());
    EXPECT_GT(watch_talvor.seen[0].queued, 20u);

    C_Q_InsCtrlCmd ins;
    make_system(&ins, "QUIL7");
    QueueAtPost watch_ins(ins);
    // The three system-information texts of a Quillo7 system; the last post after them is the
    // start of the load, with the three status-list asks already queued.
    for (const char* info : {"VERLDR", "VERFRM", "SERNUM"})
        ins.F_DecodeInsCnf(ins_sealed(std::string("$PVRNK,TEXT__,") + info + ",0,1,X1"));
    ASSERT_FALSE(watch_ins.seen.empty());
    EXPECT_EQ(watch_ins.seen.back().message, C_Q_InsCtrlCmd::F_GetInsStartLoadMsg());
    EXPECT_EQ(watch_ins.seen.back().queued, 3u);  // the three status lists
}

TEST(PostingOrder, InertialAndFactoryAnswersAreToldOnceTheirEntryIsGone)
{
    const UINT ins_cnf = C_Q_InsCtrlCmd::F_GetInsCnfMsg(), ins_txt = C_Q_InsCtrlCmd::F_GetInsTextMsg();
    const Case ins_cases[] = {
        {"a setting", {1609, 1610}, {"$PVRNK,CONFIG,BIAS__,0.100,0.200,0.300"}, ins_cnf, 1609},
        {"a beacon", {1590}, {"$PVRNK,CONFIG,USBKFM,3,1"}, ins_cnf, 1590},
        {"a text list", {1539}, {"$PVRNK,TEXT__,UTCINT,0,0,________________"}, ins_txt, 1539},
    };
    for (const Case& c : ins_cases) {
        PostRecorder posts;
        C_Q_InsCtrlCmd cmd;
        make_system(&cmd, "QUIL7");
        for (int id : c.queued)
            cmd.F_AddNewMsgFifo(id, 0, false, 0);
        QueueAtPost watch(cmd);
        for (const std::string& answer : c.answers)
            cmd.F_DecodeInsCnf(ins_sealed(answer));
        expect_told_after_removal(watch, c);
    }

    const UINT usine_cnf = C_Q_CnfUsineCtrlCmd::F_GetUsineCnfMsg();
    // Element e gives row e / 3 and column e % 3, so e = 5 gives "+1,+2"; the post is expected
    // only once all nine are in.
    std::vector<std::string> matrix;  // complete with its ninth element
    for (int e = 0; e < 9; ++e)
        matrix.push_back("$KVST_,QGM_,+" + std::to_string(e / 3) + ",+" + std::to_string(e % 3) + ",+1");
    // The triple case also queues a second ask, 1025, that must stay; these asks are added with
    // the keep flag set.
    const Case usine_cases[] = {
        {"a triple", {1024, 1025}, {"$KVST_,QGF_,+1.5,-2.0,+3.0"}, usine_cnf, 1024},
        {"a matrix", {1074}, matrix, usine_cnf, 1074},
        {"the network", {1094}, {"$CIPRG,NET_,10.0.0.1,AA:BB,80,81"}, usine_cnf, 1094},
    };
    for (const Case& c : usine_cases) {
        PostRecorder posts;
        C_Q_CnfUsineCtrlCmd cmd;
        for (int id : c.queued)
            cmd.F_AddNewMsgFifo(id, 0, true, 0);
        QueueAtPost watch(cmd);
        for (const std::string& answer : c.answers)
            cmd.F_DecodeUsineCnf(usine_sealed(answer));
        expect_told_after_removal(watch, c);
    }
}

}  // namespace
