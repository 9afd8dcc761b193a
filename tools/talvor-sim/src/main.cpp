// talvor-sim: a Talvor on a pseudo-terminal or a TCP port.
//
//   talvor-sim [--model TALV3|TALV4 | --ins CODE | --factory DSP]
//              [--period MS] [--pty | --tcp PORT]
//              [--asleep] [--drop N] [--delay MS] [--bad-checksum N]
//              [--garbage] [--overlong N] [--seconds S]
//              [--wire-log FILE] [--sent-log FILE] [--control FIFO]
//   talvor-sim --replay LOG [--period MS] [--pty | --tcp PORT] [--seconds S]
//
// --replay plays a recorded log back, one line every period, from the first
// sentence the far side sends.
// --ins plays an inertial system of the five-letter code (QUIL7, SELVO...)
// and --factory the sensor in factory mode with that DSP type; both take
// --period, --asleep (inertial) and --drop (inertial).
//
// --wire-log appends every line the simulator receives to FILE, as it
// arrives, for tests that check what went over the line; --sent-log every
// line it sends. Each line is preceded by the simulator's clock (steady
// milliseconds) and a space, so that tests can check the pace.
//
// --control reads commands, one a line, from FIFO (made with mkfifo):
//   data off | data on             the data sentences stop or go on
//   status NAME WORD BIT on|off    sets or clears a status bit (NAME
//                                  STASYS, STAALG, STASOR or STA_HL; WORD 1
//                                  or 2; BIT 0 to 31)
// An unknown command is reported on standard error and skipped.
//
// With --pty it prints the terminal's path on its first line of output;
// with --tcp (the default, port 8110) it serves one client at a time.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "helm/talvor_sim/factory_simulator.h"
#include "helm/talvor_sim/ins_simulator.h"
#include "helm/talvor_sim/log_player.h"
#include "helm/talvor_sim/simulator.h"

namespace {

volatile sig_atomic_t g_stop = 0;

void on_signal(int)
{
    g_stop = 1;
}

uint32_t now_ms()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int usage()
{
    std::fprintf(stderr,
                 "usage: talvor-sim [--model TALV3|TALV4 | --ins CODE | --factory DSP] [--period MS]\n"
                 "                  [--pty | --tcp PORT] [--asleep]\n"
                 "                  [--drop N] [--delay MS] [--bad-checksum N] [--garbage] [--overlong N]\n"
                 "                  [--seconds S] [--wire-log FILE] [--sent-log FILE] [--control FIFO]\n"
                 "       talvor-sim --replay LOG [--period MS] [--pty | --tcp PORT] [--seconds S]\n");
    return 2;
}

bool parse_number(const char* text, long low, long high, long* out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}

int open_pty()
{
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0)
        return -1;
    termios tio{};
    const char* name = ptsname(fd);
    if (name == nullptr)
        return -1;
    const int follower = open(name, O_RDWR | O_NOCTTY);
    if (follower >= 0) {
        if (tcgetattr(follower, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(follower, TCSANOW, &tio);
        }
        close(follower);
    }
    // Writes never wait for a reader, as a serial line does not.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::printf("%s\n", name);
    std::fflush(stdout);
    return fd;
}

int open_listener(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool write_all(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EAGAIN)
            return true;  // a terminal nobody reads: the rest is lost, as on a line
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A log of the lines that go one way over the link, each stamped with the
// clock when it is whole. A line that grows past the bound without its end
// is written as it stands.
class WireLog {
public:
    bool open(const std::string& path)
    {
        m_file.reset(path.empty() ? nullptr : std::fopen(path.c_str(), "ab"));
        return path.empty() || m_file != nullptr;
    }
    void add(std::string_view bytes, uint32_t now)
    {
        if (!m_file || bytes.empty())
            return;
        for (const char c : bytes) {
            m_line.push_back(c);
            if (c == '\n' || m_line.size() >= max_line)
                write_line(now);
        }
        std::fflush(m_file.get());
    }

private:
    static constexpr std::size_t max_line = 4096;
    void write_line(uint32_t now)
    {
        std::fprintf(m_file.get(), "%u ", static_cast<unsigned>(now));
        std::fwrite(m_line.data(), 1, m_line.size(), m_file.get());
        m_line.clear();
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file{nullptr, &std::fclose};
    std::string m_line;
};

// One line of the control FIFO.
void control(talvor_sim::Simulator* sim, const std::string& line)
{
    char name[16] = {}, state[8] = {};
    int index = 0, bit = 0;
    bool done = false;
    if (sim && std::sscanf(line.c_str(), "data %7s", state) == 1 &&
        (std::strcmp(state, "on") == 0 || std::strcmp(state, "off") == 0)) {
        sim->set_data_enabled(std::strcmp(state, "on") == 0);
        done = true;
    } else if (sim && std::sscanf(line.c_str(), "status %15s %d %d %7s", name, &index, &bit, state) == 4 &&
               (std::strcmp(state, "on") == 0 || std::strcmp(state, "off") == 0)) {
        done = sim->set_status_bit(name, index, bit, std::strcmp(state, "on") == 0);
    }
    if (!done)
        std::fprintf(stderr, "talvor-sim: control: not understood: %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    talvor_sim::Model model = talvor_sim::Model::Talvor4;
    long period = 100, port = 8110, drop = 0, delay = 0, bad = 0, overlong = 0, seconds = 0;
    bool use_pty = false, asleep = false, garbage = false;
    std::string ins_code, replay;
    std::string wire_log_path, sent_log_path, control_path;
    long factory_dsp = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        auto number = [&](long low, long high, long* out) { return next != nullptr && parse_number(next, low, high, out) && ++i; };
        if (arg == "--model" && next != nullptr) {
            const std::string m = argv[++i];
            if (m == "TALV3")
                model = talvor_sim::Model::Talvor3;
            else if (m != "TALV4")
                return usage();
        } else if (arg == "--replay" && next != nullptr) {
            replay = argv[++i];
        } else if (arg == "--ins" && next != nullptr && std::strlen(next) == 5) {
            ins_code = argv[++i];
        } else if (arg == "--factory" && number(0, 65535, &factory_dsp)) {
        } else if (arg == "--wire-log" && next != nullptr) {
            wire_log_path = next;
            ++i;
        } else if (arg == "--sent-log" && next != nullptr) {
            sent_log_path = next;
            ++i;
        } else if (arg == "--control" && next != nullptr) {
            control_path = next;
            ++i;
        } else if (arg == "--pty") {
            use_pty = true;
        } else if (arg == "--asleep") {
            asleep = true;
        } else if (arg == "--garbage") {
            garbage = true;
        } else if (!((arg == "--period" && number(1, 60000, &period)) || (arg == "--tcp" && number(1, 65535, &port)) ||
                     (arg == "--drop" && number(0, 1000000, &drop)) || (arg == "--delay" && number(0, 60000, &delay)) ||
                     (arg == "--bad-checksum" && number(0, 1000000, &bad)) ||
                     (arg == "--overlong" && number(0, 1000000, &overlong)) ||
                     (arg == "--seconds" && number(0, 86400 * 365, &seconds)))) {
            return usage();
        }
    }
    signal(SIGINT, on_signal);
    signal(SIGTERM, on_signal);
    signal(SIGPIPE, SIG_IGN);

    // The player on the link: the Talvor, an inertial system or the factory mode.
    std::unique_ptr<talvor_sim::LineDevice> device;
    talvor_sim::Simulator* talvor = nullptr;  // the Talvor, when it is played
    if (!replay.empty()) {
        std::vector<std::string> lines;
        if (!talvor_sim::read_log(replay, &lines)) {
            std::fprintf(stderr, "talvor-sim: cannot read the log %s\n", replay.c_str());
            return 1;
        }
        device = std::make_unique<talvor_sim::LogPlayer>(std::move(lines), static_cast<uint32_t>(period));
    } else if (!ins_code.empty()) {
        auto ins = std::make_unique<talvor_sim::InertialSimulator>(ins_code, static_cast<uint32_t>(period));
        ins->set_asleep(asleep);
        ins->drop_next_answers(static_cast<int>(drop));
        device = std::move(ins);
    } else if (factory_dsp >= 0) {
        device = std::make_unique<talvor_sim::FactorySimulator>(static_cast<int>(factory_dsp));
    } else {
        auto sim = std::make_unique<talvor_sim::Simulator>(model, static_cast<uint32_t>(period));
        talvor = sim.get();
        sim->set_asleep(asleep);
        sim->drop_next_answers(static_cast<int>(drop));
        sim->delay_answers(static_cast<uint32_t>(delay));
        sim->corrupt_next_checksums(static_cast<int>(bad));
        sim->set_garbage_between_sentences(garbage);
        sim->overlong_line_before_next(static_cast<int>(overlong));
        device = std::move(sim);
    }

    WireLog wire_log, sent_log;
    if (!wire_log.open(wire_log_path) || !sent_log.open(sent_log_path)) {
        std::perror("talvor-sim: --wire-log / --sent-log");
        return 1;
    }
    // Opened for reading and writing, so that the FIFO never reads as ended
    // between two writers.
    const int commands = control_path.empty() ? -1 : open(control_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (!control_path.empty() && commands < 0) {
        std::perror("talvor-sim: --control");
        return 1;
    }
    std::string pending_command;
    const int listener = use_pty ? -1 : open_listener(static_cast<int>(port));
    int link = use_pty ? open_pty() : -1;
    if ((use_pty && link < 0) || (!use_pty && listener < 0)) {
        std::perror("talvor-sim");
        return 1;
    }
    if (!use_pty) {
        std::printf("tcp %ld\n", port);
        std::fflush(stdout);
    }
    const uint32_t start = now_ms();
    char buffer[1024];
    while (!g_stop && (seconds == 0 || now_ms() - start < static_cast<uint32_t>(seconds) * 1000u)) {
        pollfd fds[2] = {{link >= 0 ? link : listener, POLLIN, 0}, {commands, POLLIN, 0}};
        poll(fds, commands >= 0 ? 2 : 1, 10);
        if (commands >= 0 && (fds[1].revents & POLLIN)) {
            const ssize_t n = read(commands, buffer, sizeof buffer);
            for (ssize_t k = 0; k < n; ++k) {
                if (buffer[k] == '\n') {
                    control(talvor, pending_command);
                    pending_command.clear();
                } else if (pending_command.size() < 256) {
                    pending_command.push_back(buffer[k]);
                }
            }
        }
        if (link < 0) {
            if (fds[0].revents & POLLIN)
                link = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            continue;
        }
        if (use_pty && (fds[0].revents & (POLLHUP | POLLERR)) && !(fds[0].revents & POLLIN))
            usleep(10000);  // nobody holds the terminal's other side yet
        if (fds[0].revents & POLLIN) {
            const ssize_t n = read(link, buffer, sizeof buffer);
            if (n > 0) {
                wire_log.add(std::string_view(buffer, static_cast<std::size_t>(n)), now_ms());
                device->receive(std::string_view(buffer, static_cast<std::size_t>(n)), now_ms());
            } else if (!use_pty) {
                close(link);
                link = -1;
                continue;
            }
        }
        device->advance(now_ms());
        const std::string out = device->take_output();
        sent_log.add(out, now_ms());
        if (!out.empty() && !write_all(link, out) && !use_pty) {
            close(link);
            link = -1;
        }
    }
    if (link >= 0)
        close(link);
    if (listener >= 0)
        close(listener);
    if (commands >= 0)
        close(commands);
    return 0;
}
