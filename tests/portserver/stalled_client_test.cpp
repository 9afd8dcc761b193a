// A client that stops taking its messages (stopped with SIGSTOP) beside a
// live one on the same port: the server never waits for it, the live
// client gets every sentence, once, in order, and the stopped one, let go,
// finds the records the ring has come round over gone, and reads none of
// them as data.
#include <signal.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "server_fixture.h"

using namespace helm::portserver::testing;

namespace {

// Subscribes this thread to port 1's parsed block, says so in
// `ready_file`, and hands each parsed message (with its stamp) to `take`
// until it returns false or the line has been quiet 20 s. 0, or 2 when it
// could not subscribe.
template <class Take>
int take_port_1(const std::string& ready_file, Take take)
{
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    sMMF_CLIENT client{};
    if (F_OpenSerialMMF(&client, 1) != 1 || F_ConnectThreadToMMF(&client, GetCurrentThreadId(), 0) != 1)
        return 2;
    helm::test::write_file(ready_file, "ready");
    const UINT parsed = helm::portlink::channel_messages().new_parsed_data;
    while (wait_for_message(&msg, 20000))
        if (msg.message == parsed && !take(client, msg, GetMessageExtraInfo()))
            break;
    F_DisconnectThreadToMMF(&client, GetCurrentThreadId());
    F_CloseSerialMMF(&client);
    return 0;
}

// Writes the numbers of the "$PKVTR,<n>" sentences it gets to args[0], one
// a line, once "$PKVTR,END" has come, and the count of records found
// overwritten to args[0] + ".overwritten". How many numbers it has got so
// far it tells in args[0] + ".progress", every tenth.
HELM_TEST_CHILD(numbered_subscriber)
{
    std::ostringstream out;
    int overwritten = 0, numbers = 0;
    const int result = take_port_1(args.at(0) + ".ready", [&](const sMMF_CLIENT& client, const MSG& msg, LPARAM stamp) {
        char text[128];
        const int length = helm::portlink::read_raw_text(client, msg.lParam, text, sizeof text, stamp);
        overwritten += length == helm::portlink::record_overwritten;
        if (length < 0)
            return true;
        int number = 0;
        if (std::strncmp(text, "$PKVTR,END", 10) == 0)
            return false;
        if (std::sscanf(text, "$PKVTR,%d", &number) == 1 && number >= 0) {
            out << number << '\n';
            if (++numbers % 10 == 0)
                helm::test::write_file(args.at(0) + ".progress", std::to_string(numbers));
        }
        return true;
    });
    helm::test::write_file(args.at(0) + ".overwritten", std::to_string(overwritten));
    helm::test::write_file(args.at(0), out.str());
    return result;
}

// Writes a line per parsed message to args[0] once "$PKVTR,END" has come:
// the message's stamp, then the sentence's number ("END" for the last),
// "gone" for a record found overwritten, or "bad" for one that could not
// be read.
HELM_TEST_CHILD(stamp_subscriber)
{
    std::ostringstream out;
    const int result = take_port_1(args.at(0) + ".ready", [&](const sMMF_CLIENT& client, const MSG& msg, LPARAM stamp) {
        char text[128];
        const int length = helm::portlink::read_raw_text(client, msg.lParam, text, sizeof text, stamp);
        out << stamp << ' ';
        int number = 0;
        if (length == helm::portlink::record_overwritten) {
            out << "gone\n";
        } else if (length >= 10 && std::strncmp(text, "$PKVTR,END", 10) == 0) {
            out << "END\n";
            return false;
        } else if (length > 0 && std::sscanf(text, "$PKVTR,%d", &number) == 1) {
            out << number << '\n';
        } else {
            out << "bad\n";
        }
        return true;
    });
    helm::test::write_file(args.at(0), out.str());
    return result;
}

std::vector<int> numbers_in(const std::string& path)
{
    std::vector<int> numbers;
    std::istringstream in(helm::test::read_file(path));
    for (int n; in >> n;)
        numbers.push_back(n);
    return numbers;
}

class StalledClient : public ServerTest {
protected:
    // Sends "$PKVTR,-1" until this test's own subscription to port 1 gets
    // it: the line is then read from its first byte on (the first block
    // after the port opens is not kept), and subscribers before it are
    // served.
    void prime_line()
    {
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        ASSERT_EQ(F_OpenSerialMMF(&m_own, 1), 1);
        ASSERT_EQ(F_ConnectThreadToMMF(&m_own, GetCurrentThreadId(), 0), 1);
        const std::string primer = sentence("PKVTR,-1");
        ASSERT_TRUE(helm::test::eventually([&] {
            m_pty->write(primer);
            char text[64];
            while (wait_for_message(&msg, 500))
                if (helm::portlink::read_raw_text(m_own, msg.lParam, text, sizeof text, GetMessageExtraInfo()) > 0 &&
                    text == primer)
                    return true;
            return false;
        }, 20000));
        F_DisconnectThreadToMMF(&m_own, GetCurrentThreadId());
    }
    void TearDown() override
    {
        F_CloseSerialMMF(&m_own);
        ServerTest::TearDown();
    }

    sMMF_CLIENT m_own{};
};

TEST_F(StalledClient, AStoppedSubscriberCostsTheLiveOneNothing)
{
    start_with_port_on();
    const std::string live_file = m_dir.file("live"), stopped_file = m_dir.file("stopped");
    helm::test::Child live = helm::test::spawn_child("numbered_subscriber", {live_file});
    helm::test::Child stopped = helm::test::spawn_child("numbered_subscriber", {stopped_file});
    ASSERT_TRUE(helm::test::eventually([&] {
        return !helm::test::read_file(live_file + ".ready").empty() &&
               !helm::test::read_file(stopped_file + ".ready").empty();
    }, 10000));
    prime_line();
    ASSERT_EQ(::kill(stopped.pid(), SIGSTOP), 0);

    // Far more messages than a stopped process's socket takes, paced by the
    // live client: never so far ahead of it that the parsed ring (about a
    // thousand of these records) comes round over one it has yet to read.
    constexpr int count = 3000, ahead = 200;
    const std::string progress = live_file + ".progress";
    for (int n = 0; n < count; ++n) {
        if (n % 10 == 0 && n >= ahead) {
            ASSERT_TRUE(helm::test::eventually(
                [&] { return std::atoi(helm::test::read_file(progress).c_str()) >= n - ahead; }, 20000))
                << "the live client is stuck before sentence " << n - ahead;
        }
        ASSERT_TRUE(m_pty->write(sentence("PKVTR," + std::to_string(n) + ",+001.52,-000.25")));
    }
    m_pty->write(sentence("PKVTR,END"));
    ASSERT_EQ(live.wait(), 0);
    const std::vector<int> got = numbers_in(live_file);
    ASSERT_EQ(got.size(), static_cast<size_t>(count)) << "the live client lost sentences or got some twice";
    for (int n = 0; n < count; ++n)
        ASSERT_EQ(got[n], n) << "out of order";

    // The stopped one, let go, gets its own messages: those whose records
    // the ring has come round over are found gone; the rest are the
    // latest, in order.
    ASSERT_EQ(::kill(stopped.pid(), SIGCONT), 0);
    EXPECT_EQ(stopped.wait(), 0);
    const std::vector<int> late = numbers_in(stopped_file);
    EXPECT_FALSE(late.empty());
    EXPECT_TRUE(std::is_sorted(late.begin(), late.end()) &&
                std::adjacent_find(late.begin(), late.end()) == late.end())
        << "an overwritten record was read as data";
    EXPECT_GT(std::atoi(helm::test::read_file(stopped_file + ".overwritten").c_str()), 0);
    // (A primer it had not read before it was stopped may be among the
    // overwritten.)
    EXPECT_GE(static_cast<int>(late.size()) + std::atoi(helm::test::read_file(stopped_file + ".overwritten").c_str()),
              count) << "messages to the stopped client were lost";
}

// A flood at the line's full speed, faster than the client takes it: every
// sentence reaches the ring, and the client is told of each one, once, in
// order; each it cannot have (its record overwritten before it looked) it
// is told is gone. Nothing goes missing unseen, nothing is read twice or
// half-written.
TEST_F(StalledClient, AFloodIsToldWholeToItsClient)
{
    start_with_port_on();
    const std::string file = m_dir.file("flood");
    helm::test::Child client = helm::test::spawn_child("stamp_subscriber", {file});
    ASSERT_TRUE(helm::test::eventually([&] { return !helm::test::read_file(file + ".ready").empty(); }, 10000));
    prime_line();

    constexpr int count = 5000;
    std::string flood;
    for (int n = 0; n < count; ++n)
        flood += sentence("PKVTR," + std::to_string(n) + ",+001.52,-000.25");
    ASSERT_TRUE(m_pty->write(flood));
    m_pty->write(sentence("PKVTR,END"));
    ASSERT_EQ(client.wait(), 0);

    // Stamps count up by one a record: a gap is a message never told.
    std::istringstream in(helm::test::read_file(file));
    long long previous = 0, first_number_stamp = -1, end_stamp = -1;
    int read = 0, gone = 0, bad = 0, next_number = 0;
    std::string what;
    for (long long stamp; in >> stamp >> what;) {
        if (previous != 0) {
            ASSERT_EQ(stamp, previous + 1) << "messages went missing after stamp " << previous;
        }
        previous = stamp;
        if (what == "END") {
            end_stamp = stamp;
        } else if (what == "gone") {
            ++gone;
        } else if (what == "bad") {
            ++bad;
        } else if (const int number = std::atoi(what.c_str()); number >= 0) {
            // Each sentence under its own stamp, in order, once.
            if (first_number_stamp < 0)
                first_number_stamp = stamp - number;
            EXPECT_EQ(stamp - number, first_number_stamp) << "sentence " << number << " under another stamp";
            EXPECT_GE(number, next_number) << "out of order or twice";
            next_number = number + 1;
            ++read;
        }
    }
    EXPECT_EQ(bad, 0) << "records read half-written";
    ASSERT_GE(first_number_stamp, 0) << "no sentence was read at all";
    EXPECT_EQ(end_stamp, first_number_stamp + count) << "sentences were lost before the ring";
    std::printf("flood of %d: %d read, %d told gone\n", count, read, gone);
}

}  // namespace
