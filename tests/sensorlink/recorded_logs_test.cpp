// Recorded sensor logs played through the simulator on a pseudo-terminal
// and read as the link reads its line: each sentence's checksum, then the
// device's data decoder. Each log's records file says what the decoder
// must give (logs/README.md).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "helm/sensorlink/C_Q_InsData.h"
#include "helm/sensorlink/C_Q_Tools.h"
#include "helm/sensorlink/C_Q_TvrData.h"
#include "helm/sensorlink/testing/simulator_process.h"
#include "helm/talvor_sim/log_player.h"

namespace {

using helm::sensorlink::testing::SimulatorProcess;

// Collects the stem of each ".log" file in the logs directory, so "roll.log" gives "roll", which
// names both the test and its ".records" file; the sort fixes the order, which directory iteration
// does not.
std::vector<std::string> recorded_logs()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HELM_RECORDED_LOGS)) {
        if (entry.path().extension() == ".log")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The device picks the decoder; every other name is either a count ("decoded", "states",
// "refused") or a field of the decoded record, told apart only later when the checks run.
struct Expected {
    std::string device;
    std::map<std::string, std::string> values;  // counts and fields
};

// Each kept line must hold at least a name and a value, and words after them are ignored; a line
// with one word, or no "device" line at all, fails the whole file. A name given twice keeps its
// last value.
bool read_records(const std::string& path, Expected* out)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, value;
        if (!(words >> name >> value))
            return false;
        if (name == "device")
            out->device = value;
        else
            out->values[name] = value;
    }
    return !out->device.empty();
}

// What a device's decoder gives: 0 data, 1 a state, -1 refused; and the
// record's fields by name.
struct Reader {
    std::function<int(std::string_view)> decode;
    std::map<std::string, std::function<double()>> fields;
};

// Gives a pair such as {"Roll", reader of d.Roll}; the lambda holds the record by reference, so it
// reads the value left by the last decoded sentence, not the value at setup.
#define FIELD(record, name) {#name, [&record] { return static_cast<double>(record.name); }}

// Lines from the terminal, cut at their line ends.
class LineReader {
public:
    explicit LineReader(int fd) : m_fd(fd) {}

    // The next line, or false when none came by `deadline`.
    bool next(std::string* line, std::chrono::steady_clock::time_point deadline)
    {
        // A line already in the buffer is handed out before any wait, so several lines from one
        // read come out without polling again. The trailing '\r' is dropped so CRLF lines compare
        // equal to the log's lines.
        while (true) {
            const std::size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                *line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                if (!line->empty() && line->back() == '\r')
                    line->pop_back();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            // A timeout or interrupted poll goes round again, and the deadline check above ends
            // the loop; a read of zero or less is also just retried.
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n > 0)
                m_buffer.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int m_fd;
    std::string m_buffer;
};

class RecordedLog : public testing::TestWithParam<std::string> {};

TEST_P(RecordedLog, GivesItsRecords)
{
    const std::string base = std::string(HELM_RECORDED_LOGS) + "/" + GetParam();
    Expected expected;
    ASSERT_TRUE(read_records(base + ".records", &expected)) << base << ".records";
    std::vector<std::string> sent;
    ASSERT_TRUE(talvor_sim::read_log(base + ".log", &sent));

    C_Q_TvrData talvor;
    C_Q_InsData ins;
    Reader reader;
    // The lambdas hold the decoders by reference, so they are valid only while talvor and ins
    // live. FAIL() returns from the test, so an unknown device never starts the simulator.
    if (expected.device == "talvor") {
        const sTVRDATA& d = *talvor.F_GetTvrData();
        reader.decode = [&](std::string_view s) { return talvor.F_DecodeTvrData(s, 1); };
        reader.fields = {FIELD(d, Heading), FIELD(d, PreviousHeading), FIELD(d, Roll), FIELD(d, Pitch),
                         FIELD(d, Heave), FIELD(d, Surge), FIELD(d, Sway), FIELD(d, SpeedSurge),
                         FIELD(d, SpeedSway), FIELD(d, SpeedHeave), FIELD(d, SpeedKnots), FIELD(d, Latitude),
                         FIELD(d, UserStatus), FIELD(d, SystemStatus1), FIELD(d, SystemStatus2),
                         FIELD(d, AlgoStatus1), FIELD(d, AlgoStatus2), FIELD(d, SensorStatus1),
                         FIELD(d, SensorStatus2), FIELD(d, HighLevelStatus), FIELD(d, UtcHours),
                         FIELD(d, UtcMinutes), FIELD(d, UtcSeconds), FIELD(d, WakeUpState)};
    } else if (expected.device == "ins") {
        const sINSDATA& d = *ins.F_GetInsData();
        reader.decode = [&](std::string_view s) { return ins.F_DecodeInsData(s, 1); };
        reader.fields = {FIELD(d, Heading), FIELD(d, Roll), FIELD(d, Pitch), FIELD(d, Surge), FIELD(d, Sway),
                         FIELD(d, Heave), FIELD(d, Latitude), FIELD(d, Longitude), FIELD(d, Altitude),
                         FIELD(d, SpeedNorth), FIELD(d, SpeedEast), FIELD(d, SpeedUp), FIELD(d, SystemStatus),
                         FIELD(d, AlgoStatus), FIELD(d, HighLevelStatus), FIELD(d, WakeUpState)};
    } else {
        FAIL() << "unknown device " << expected.device;
    }

    SimulatorProcess sim;
    ASSERT_TRUE(sim.start({"--replay", base + ".log", "--period", "5", "--pty"}));
    const int fd = open(sim.where().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0) << sim.where();
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    // Raw mode turns off echo and line-end translation, so the ask is not read back as a line and
    // each line read is the bytes the simulator sent.
    cfmakeraw(&tio);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
    // The log begins once the link speaks: the serial number's ask.
    std::string ask = "$KVTXT,SERNUM";
    // The checksum goes on before the CRLF, which ends the sentence on the line.
    C_Q_Tools::F_AddChecksum(&ask);
    ask += "\r\n";
    ASSERT_EQ(write(fd, ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));

    // Seeding the three counts lets a records file expect 0 for a class nothing fell into, and is
    // what lets the check below tell a count's name from a field's.
    std::map<std::string, int> counts{{"decoded", 0}, {"states", 0}, {"refused", 0}};
    LineReader lines(fd);
    // One deadline covers the whole log, not each line.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        std::string line;
        ASSERT_TRUE(lines.next(&line, deadline)) << "line " << i << " of " << sent.size() << " never came";
        EXPECT_EQ(line, sent[i]);
        // A line whose checksum fails is never decoded and counts as refused, and any decoder
        // result other than 0 or 1 counts as refused too.
        const int result = C_Q_Tools::F_TestNMEAChecksum(line) ? reader.decode(line) : -1;
        ++counts[result == 0 ? "decoded" : (result == 1 ? "states" : "refused")];
    }
    close(fd);

    for (const auto& [name, value] : expected.values) {
        SCOPED_TRACE(GetParam() + ": " + name);
        if (counts.count(name) != 0) {
            EXPECT_EQ(counts[name], std::atoi(value.c_str()));
            continue;
        }
        const auto field = reader.fields.find(name);
        ASSERT_NE(field, reader.fields.end()) << "no such field";
        const double want = std::strtod(value.c_str(), nullptr);
        // The tolerance is relative with a floor of 1: a wanted 0.5 allows 1e-6, a wanted 250
        // allows 2.5e-4.
        EXPECT_NEAR(field->second(), want, 1e-6 * std::max(1.0, std::fabs(want)));
    }
}

// Each log's stem becomes a test name, so it must be a name gtest accepts.
INSTANTIATE_TEST_SUITE_P(Logs, RecordedLog, testing::ValuesIn(recorded_logs()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
