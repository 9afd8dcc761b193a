// The whole road of a sentence through a real Portserver, as a user sees
// it: N pseudo-terminals play sensors at a set sentence rate each,
// Portserver (started through Portlink, as client programs start it)
// reads, timestamps, frames and parses them, and a client thread in
// another process, subscribed to the parsed blocks of the N ports, takes
// each record's text. Per run it prints the latency from just before a
// sentence's write to the moment the client holds its text (p50, p99,
// max), what was lost, and per process (server, client) the CPU as a share
// of one core, the threads, the thread wake-ups per sentence (voluntary
// context switches) and, when `perf` can count them, the system calls per
// sentence. The system calls are counted in a window of their own after
// the measured one (2 s of the same sentences), so that perf, which takes
// note of every call, watches none of the seconds that give the CPU and
// the latency.
//
//   portserver_bench [--ports 1,8,32] [--rate 100] [--seconds 10] [--rounds 1] [--gpsd] [--floor]
//   portserver_bench --soak 600 [--stall 30] [--ports 32] [--rate 100]
//
// --gpsd runs gpsd on the same pseudo-terminals in the same run, each
// round once after Portserver, as many daemons of 4 devices as the lines
// need, its client reading the sentences raw over one local socket, and
// prints the ratios Portserver / gpsd. gpsd is the Debian package:
// `apt-get install gpsd` (the bench runs /usr/sbin/gpsd, or $GPSD). Both
// servers run at nice 0, whatever priority class Portlink starts Portserver
// with.
//
// --floor runs, in the same way, the least a relay of this shape can do:
// one process reading the same pseudo-terminals in one epoll loop, handing
// each line through a shared-memory ring to a client process, which it
// wakes with a futex only when the client sleeps. No parsing, no time
// stamps, no records: what it costs is the machine's price of a wake-up
// per sentence, the floor under any server that announces each sentence
// as it comes.
//
// --soak runs one long run with a second client subscribed to the same
// ports, stopped (SIGSTOP) for --stall seconds in the middle: it prints
// what the live client lost, and the server's memory and descriptors at
// the start, before the stall, after it and at the end.
//
// The sentences are proprietary ("$PKVTR,<port>,<n>,..."), which both
// servers pass on; the ports' writes are spread evenly over the period, as
// independent sensors would be. Before the run every port gets sentences
// until the client has heard each (the first block a Portserver port reads
// after it opens is not kept; gpsd probes a device for seconds before it
// passes its sentences on). Runs in a private station of its own.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "helm/portlink/channel_client.h"
#include "helm/portlink/server_client.h"
#include "helm/serial/comm.h"
#include "helm/serial/pty_port.h"
#include "helm/test/support.h"

extern char** environ;

namespace {

int64_t now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void sleep_until(int64_t ns)
{
    timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// A sensor's line of about the length of an attitude sentence, carrying the
// port and a sequence number so the client can tell which write it is.
std::string sentence(int port, int sequence)
{
    char body[96];
    std::snprintf(body, sizeof body, "PKVTR,%d,%d,+001.52,-000.25,+0.02", port, sequence);
    unsigned sum = 0;
    for (const char* c = body; *c; ++c)
        sum ^= static_cast<unsigned char>(*c);
    char line[128];
    std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
    return line;
}

// The port and the sequence number of a sentence the bench wrote. No
// sscanf: the clients call it for every record, and the bench should cost
// them next to nothing.
bool parse_sentence(const char* text, int& port, int& sequence)
{
    constexpr std::string_view kHead = "$PKVTR,";
    const std::string_view line(text);
    if (!line.starts_with(kHead))
        return false;
    const char* const end = line.data() + line.size();
    const auto [after_port, port_error] = std::from_chars(line.data() + kHead.size(), end, port);
    if (port_error != std::errc() || after_port == end || *after_port != ',')
        return false;
    const auto [after_sequence, sequence_error] = std::from_chars(after_port + 1, end, sequence);
    return sequence_error == std::errc() && after_sequence != end && *after_sequence == ',';
}

// Appends what was read to `pending` and calls line(text, length) for each
// whole line in it, without its '\n'; what follows the last stays pending.
template <class Line>
void take_lines(std::string& pending, const char* bytes, size_t count, Line line)
{
    pending.append(bytes, count);
    size_t from = 0;
    for (size_t end; (end = pending.find('\n', from)) != std::string::npos; from = end + 1)
        line(pending.c_str() + from, end - from);
    pending.erase(0, from);
}

// ---- What a process costs -------------------------------------------------------

struct Cost {
    int64_t cpu_ns = 0;
    int64_t wakeups = 0;  // voluntary context switches: sleeps ended by a wake-up
    int threads = 0;
};

Cost& operator+=(Cost& a, const Cost& b)
{
    a.cpu_ns += b.cpu_ns;
    a.wakeups += b.wakeups;
    a.threads += b.threads;
    return a;
}

// Summed over the threads a process has now.
Cost cost_of(pid_t pid)
{
    Cost cost;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return cost;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + "/" + entry->d_name;
        long long on_cpu = 0;
        std::istringstream(helm::test::read_file(task + "/schedstat")) >> on_cpu;
        cost.cpu_ns += on_cpu;
        std::istringstream status(helm::test::read_file(task + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                cost.wakeups += std::atoll(line.c_str() + 24);
        ++cost.threads;
    }
    closedir(dir);
    return cost;
}

Cost cost_of(const std::vector<pid_t>& pids)
{
    Cost total;
    for (pid_t pid : pids)
        total += cost_of(pid);
    return total;
}

// Every thread of the process at nice 0 (nice is per thread on Linux).
void set_nice_zero(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            setpriority(PRIO_PROCESS, static_cast<id_t>(std::atoi(entry->d_name)), 0);
    closedir(dir);
}

long resident_kb(pid_t pid)
{
    std::istringstream status(helm::test::read_file("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

int descriptors(pid_t pid)
{
    DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!dir)
        return -1;
    int count = 0;
    while (dirent* entry = readdir(dir))
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

pid_t spawn(const std::vector<std::string>& args, const char* output = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

// System calls of the given processes (all their threads), counted by
// `perf stat` from start() to stop(); -1 when perf cannot count them here.
class SyscallCount {
public:
    SyscallCount(const std::vector<pid_t>& pids, const std::string& file) : m_file(file)
    {
        if (std::getenv("PORTSERVER_BENCH_NO_PERF"))
            return;
        std::string list;
        for (pid_t pid : pids)
            list += (list.empty() ? "" : ",") + std::to_string(pid);
        m_perf = spawn({"perf", "stat", "-x", ",", "-e", "raw_syscalls:sys_enter", "-p", list, "-o", file},
                       "/dev/null");
        usleep(300000);  // attached
    }
    int64_t stop()
    {
        if (m_perf <= 0)
            return -1;
        ::kill(m_perf, SIGINT);
        int status = 0;
        waitpid(m_perf, &status, 0);
        std::istringstream in(helm::test::read_file(m_file));
        for (std::string line; std::getline(in, line);)
            if (line.find("raw_syscalls:sys_enter") != std::string::npos && std::isdigit(line[0]))
                return std::atoll(line.c_str());
        return -1;
    }

private:
    std::string m_file;
    pid_t m_perf = 0;
};

// ---- The clients ----------------------------------------------------------------

// What a client writes, one line per record: "port sequence arrival_ns".
// It ends once its input has been quiet for 3 s after the first record.
// The sentences written before the run (sequence -1) are not kept: the
// ports they came from go to `<out>.warm`, one a line, as each is first
// heard. What it heard stays numbers until it ends, so that the bench's own
// bookkeeping adds next to nothing to the client's CPU.
struct Arrivals {
    struct Arrival {
        int port, sequence;
        int64_t ns;
    };
    explicit Arrivals(const std::string& out) : warm_file(out + ".warm") { heard.reserve(1 << 20); }
    std::vector<Arrival> heard;
    std::string warm_file;
    std::set<int> warm;
    void add(const char* text, int64_t arrival)
    {
        int port = 0, sequence = 0;
        if (!parse_sentence(text, port, sequence))
            return;
        if (sequence >= 0)
            heard.push_back({port, sequence, arrival});
        else if (warm.insert(port).second)
            std::ofstream(warm_file, std::ios::app) << port << '\n';
    }
    void save(const char* out) const
    {
        std::ofstream file(out);
        for (const Arrival& a : heard)
            file << a.port << ' ' << a.sequence << ' ' << a.ns << '\n';
    }
};

// A Portlink client: one thread subscribed to the parsed blocks of ports
// 1..ports, which takes each record's text as a client program does.
int run_portlink_client(int ports, const char* out, const char* ready)
{
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    std::vector<sMMF_CLIENT> clients(static_cast<size_t>(ports) + 1);
    for (int port = 1; port <= ports; ++port) {
        if (F_OpenSerialMMF(&clients[port], port) != 1 ||
            F_ConnectThreadToMMF(&clients[port], GetCurrentThreadId(), 0) != 1)
            return 2;
    }
    std::ofstream(ready) << "ready\n";
    const UINT parsed = helm::portlink::channel_messages().new_parsed_data;
    Arrivals arrivals(out);
    bool started = false;
    for (;;) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, started ? 3000 : 120000, QS_POSTMESSAGE) ==
                WAIT_TIMEOUT)
                break;
            continue;
        }
        const int64_t arrival = now_ns();
        if (msg.message != parsed || msg.wParam < 1 || msg.wParam > static_cast<WPARAM>(ports))
            continue;
        char text[256];
        if (helm::portlink::read_raw_text(clients[msg.wParam], msg.lParam, text, sizeof text,
                                          GetMessageExtraInfo()) > 0) {
            started = true;
            arrivals.add(text, arrival);
        }
    }
    for (int port = 1; port <= ports; ++port) {
        F_DisconnectThreadToMMF(&clients[port], GetCurrentThreadId());
        F_CloseSerialMMF(&clients[port]);
    }
    arrivals.save(out);
    return 0;
}

// A gpsd client: one connection per daemon, watching raw, one thread
// polling them all.
int run_gpsd_client(const std::vector<int>& tcp_ports, const char* out, const char* ready)
{
    std::vector<pollfd> fds;
    for (int tcp : tcp_ports) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(tcp));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (!helm::test::eventually(
                [&] { return connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0; }, 10000))
            return 2;
        const char watch[] = "?WATCH={\"enable\":true,\"raw\":1}\n";
        if (::write(fd, watch, sizeof watch - 1) != static_cast<ssize_t>(sizeof watch - 1))
            return 3;
        fds.push_back({fd, POLLIN, 0});
    }
    std::ofstream(ready) << "ready\n";
    std::vector<std::string> pending(fds.size());
    Arrivals arrivals(out);
    bool started = false;
    char buffer[65536];
    for (;;) {
        const int n = poll(fds.data(), fds.size(), started ? 3000 : 120000);
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            return 4;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0)
                return 5;
            const int64_t arrival = now_ns();
            take_lines(pending[i], buffer, static_cast<size_t>(got), [&](const char* text, size_t) {
                if (text[0] == '$') {
                    started = true;
                    arrivals.add(text, arrival);
                }
            });
        }
    }
    arrivals.save(out);
    return 0;
}

// ---- The floor: a bare relay -----------------------------------------------------

// The ring between the floor's server and its client, in a file both map.
struct FloorRing {
    static constexpr uint32_t slots = 4096;
    static constexpr uint32_t slot_size = 128;
    std::atomic<uint32_t> bell;      // futex word, bumped by every wake
    std::atomic<uint32_t> sleeping;  // the client sleeps, or is about to
    std::atomic<uint64_t> head;      // the next slot the client takes
    std::atomic<uint64_t> tail;      // the next slot the server fills
    char text[slots][slot_size];
};

FloorRing* map_floor_ring(const std::string& path, bool create)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0), 0600);
    if (fd < 0)
        return nullptr;
    void* view = MAP_FAILED;
    if (!create || ftruncate(fd, sizeof(FloorRing)) == 0)
        view = mmap(nullptr, sizeof(FloorRing), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return view == MAP_FAILED ? nullptr : static_cast<FloorRing*>(view);
}

long futex(std::atomic<uint32_t>& word, int op, uint32_t value, const timespec* timeout)
{
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), op, value, timeout, nullptr, 0);
}

// Reads the lines of the given pseudo-terminals and hands each to the ring,
// waking the client once a round when it sleeps. Ends when killed.
int run_floor_server(const char* ring_path, const char* ready, const std::vector<const char*>& ptys)
{
    FloorRing* ring = map_floor_ring(ring_path, false);
    const int epoll = epoll_create1(EPOLL_CLOEXEC);
    if (!ring || epoll < 0)
        return 2;
    std::vector<int> fds;
    for (const char* path : ptys) {
        const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios t{};
        if (fd < 0 || tcgetattr(fd, &t) != 0)
            return 3;
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u32 = static_cast<uint32_t>(fds.size());
        epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &e);
        fds.push_back(fd);
    }
    std::ofstream(ready) << "ready\n";
    std::vector<std::string> pending(fds.size());
    epoll_event events[64];
    char buffer[4096];
    for (;;) {
        const int count = epoll_wait(epoll, events, 64, -1);
        if (count < 0 && errno != EINTR)
            return 4;
        bool handed = false;
        for (int r = 0; r < count; ++r) {
            const uint32_t i = events[r].data.u32;
            const ssize_t got = ::read(fds[i], buffer, sizeof buffer);
            if (got <= 0)
                continue;
            take_lines(pending[i], buffer, static_cast<size_t>(got), [&](const char* text, size_t length) {
                const uint64_t tail = ring->tail.load(std::memory_order_relaxed);
                if (tail - ring->head.load(std::memory_order_acquire) >= FloorRing::slots)
                    return;  // full: the client counts it lost
                char* slot = ring->text[tail % FloorRing::slots];
                const size_t n = std::min<size_t>(length, FloorRing::slot_size - 1);
                std::memcpy(slot, text, n);
                slot[n] = '\0';
                ring->tail.store(tail + 1, std::memory_order_seq_cst);
                handed = true;
            });
        }
        if (handed && ring->sleeping.load(std::memory_order_seq_cst)) {
            ring->bell.fetch_add(1, std::memory_order_seq_cst);
            futex(ring->bell, FUTEX_WAKE, 1, nullptr);
        }
    }
}

// Takes the lines from the ring as they come, sleeping on the bell between.
int run_floor_client(const char* ring_path, const char* out, const char* ready)
{
    FloorRing* ring = map_floor_ring(ring_path, false);
    if (!ring)
        return 2;
    std::ofstream(ready) << "ready\n";
    Arrivals arrivals(out);
    bool started = false;
    for (;;) {
        uint64_t head = ring->head.load(std::memory_order_relaxed);
        while (head != ring->tail.load(std::memory_order_acquire)) {
            const int64_t arrival = now_ns();
            const char* text = ring->text[head % FloorRing::slots];
            if (text[0] == '$') {
                started = true;
                arrivals.add(text, arrival);
            }
            ring->head.store(++head, std::memory_order_release);
        }
        const uint32_t seen = ring->bell.load(std::memory_order_acquire);
        ring->sleeping.store(1, std::memory_order_seq_cst);
        if (ring->tail.load(std::memory_order_seq_cst) == head) {
            const timespec patience{started ? 3 : 120, 0};
            if (futex(ring->bell, FUTEX_WAIT, seen, &patience) != 0 && errno == ETIMEDOUT)
                break;
        }
        ring->sleeping.store(0, std::memory_order_relaxed);
    }
    arrivals.save(out);
    return 0;
}

// ---- A run ----------------------------------------------------------------------

struct Result {
    const char* server = "";
    int ports = 0;
    size_t sent = 0, received = 0, duplicates = 0;
    double p50_us = 0, p99_us = 0, max_us = 0;
    double seconds = 0;
    Cost server_cost, client_cost;
    int64_t syscalls = -1;  // server and client together, over `counted` sentences
    size_t counted = 0;
    double server_cpu() const { return 100.0 * static_cast<double>(server_cost.cpu_ns) / (seconds * 1e9); }
    double client_cpu() const { return 100.0 * static_cast<double>(client_cost.cpu_ns) / (seconds * 1e9); }
    double per_sentence(int64_t n) const { return sent ? static_cast<double>(n) / static_cast<double>(sent) : 0; }
    double syscalls_per_sentence() const
    {
        return counted ? static_cast<double>(syscalls) / static_cast<double>(counted) : 0;
    }
};

struct Options {
    std::vector<int> counts = {1, 8, 32};
    int rate = 100, seconds = 10, rounds = 1;
    bool gpsd = false, floor = false;
    int soak = 0, stall = 30;
    std::string dir, self;
};

using Ptys = std::vector<std::unique_ptr<helm::serial::testing::PtyPort>>;

// A server under test: started on the ptys, its processes, the client.
class Server {
public:
    virtual ~Server() = default;
    virtual const char* name() const = 0;
    virtual bool start(const Ptys& ptys) = 0;
    virtual std::vector<std::string> client_args(const std::string& out, const std::string& ready) = 0;
    virtual void stop() = 0;
    const std::vector<pid_t>& pids() const { return m_pids; }

protected:
    // Ends the server's processes (SIGTERM) and reaps them.
    void end_processes()
    {
        int status = 0;
        for (pid_t pid : m_pids) {
            ::kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
        }
        m_pids.clear();
    }

    std::vector<pid_t> m_pids;
};

class PortserverUnderTest final : public Server {
public:
    PortserverUnderTest(const Options& o, int ports) : m_options(o), m_ports(ports) {}
    const char* name() const override { return "Portserver"; }
    bool start(const Ptys&) override
    {
        if (F_RunServerInSleepMode(0) != 1 ||
            !helm::test::eventually([] { return F_IsPortDispo(1) == 1; }, 10000)) {
            std::fprintf(stderr, "Portserver did not start\n");
            return false;
        }
        m_pids = {helm::test::child_process("Portserver")};
        for (int port = 1; port <= m_ports; ++port) {
            if (F_ConfigPort(port, 19200, TWOSTOPBITS, ODDPARITY, 8, "NMEA0183") != 1 || F_SetPortON(port) != 1) {
                std::fprintf(stderr, "port %d would not open\n", port);
                return false;
            }
        }
        set_nice_zero(m_pids[0]);
        return true;
    }
    std::vector<std::string> client_args(const std::string& out, const std::string& ready) override
    {
        return {m_options.self, "--portlink-client", std::to_string(m_ports), out, ready};
    }
    void stop() override
    {
        F_StopServer();
        const bool closed =
            helm::test::eventually([] { return FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) == nullptr; }, 10000);
        if (!closed && !m_pids.empty())
            ::kill(m_pids[0], SIGKILL);
        int status = 0;
        for (pid_t pid : m_pids)
            waitpid(pid, &status, 0);
        m_pids.clear();
    }

private:
    const Options& m_options;
    int m_ports;
};

// gpsd takes at most 4 devices a daemon here.
constexpr int gpsd_devices = 4;

class GpsdUnderTest final : public Server {
public:
    explicit GpsdUnderTest(const Options& o) : m_options(o) {}
    const char* name() const override { return "gpsd"; }
    bool start(const Ptys& ptys) override
    {
        const char* program = std::getenv("GPSD") ? std::getenv("GPSD") : "/usr/sbin/gpsd";
        const int daemons = (static_cast<int>(ptys.size()) + gpsd_devices - 1) / gpsd_devices;
        for (int d = 0; d < daemons; ++d) {
            const int tcp = 29500 + static_cast<int>(getpid() % 200) * 10 + d;
            std::vector<std::string> args = {program, "-N", "-n", "-b", "-S", std::to_string(tcp)};
            for (size_t i = d * gpsd_devices; i < ptys.size() && i < static_cast<size_t>(d + 1) * gpsd_devices; ++i)
                args.push_back(ptys[i]->path());
            const pid_t pid = spawn(args, (m_options.dir + "/gpsd.log").c_str());
            if (pid <= 0) {
                std::fprintf(stderr, "gpsd did not start (apt-get install gpsd)\n");
                return false;
            }
            m_pids.push_back(pid);
            m_tcp.push_back(tcp);
        }
        return true;
    }
    std::vector<std::string> client_args(const std::string& out, const std::string& ready) override
    {
        std::string list;
        for (int tcp : m_tcp)
            list += (list.empty() ? "" : ",") + std::to_string(tcp);
        return {m_options.self, "--gpsd-client", list, out, ready};
    }
    void stop() override
    {
        end_processes();
        m_tcp.clear();
    }

private:
    const Options& m_options;
    std::vector<int> m_tcp;
};

class FloorUnderTest final : public Server {
public:
    explicit FloorUnderTest(const Options& o) : m_options(o), m_ring(o.dir + "/floor.ring") {}
    const char* name() const override { return "floor"; }
    bool start(const Ptys& ptys) override
    {
        FloorRing* ring = map_floor_ring(m_ring, true);
        if (!ring)
            return false;
        munmap(ring, sizeof(FloorRing));
        const std::string ready = m_options.dir + "/floor.ready";
        ::unlink(ready.c_str());
        std::vector<std::string> args = {m_options.self, "--floor-server", m_ring, ready};
        for (const auto& pty : ptys)
            args.push_back(pty->path());
        const pid_t pid = spawn(args);
        if (pid > 0)
            m_pids.push_back(pid);
        return pid > 0 && helm::test::eventually([&] { return !helm::test::read_file(ready).empty(); }, 10000);
    }
    std::vector<std::string> client_args(const std::string& out, const std::string& ready) override
    {
        return {m_options.self, "--floor-client", m_ring, out, ready};
    }
    void stop() override { end_processes(); }

private:
    const Options& m_options;
    std::string m_ring;
};

struct ServerSample {
    const char* when;
    long rss_kb;
    int fds;
};

bool run(Server& server, int ports, const Options& o, int seconds, Result& result,
         std::vector<ServerSample>* samples = nullptr)
{
    result.server = server.name();
    result.ports = ports;
    Ptys ptys;
    for (int port = 1; port <= ports; ++port) {
        ptys.push_back(std::make_unique<helm::serial::testing::PtyPort>(port));
        if (!ptys.back()->ok()) {
            std::fprintf(stderr, "no pseudo-terminal for port %d\n", port);
            return false;
        }
    }
    if (!server.start(ptys)) {
        server.stop();
        return false;
    }
    auto start_client = [&](const std::string& tag) -> pid_t {
        const std::string out = o.dir + "/arrivals-" + tag;
        const std::string ready = out + ".ready";
        ::unlink((out + ".warm").c_str());  // an earlier round's
        const pid_t pid = spawn(server.client_args(out, ready));
        if (pid <= 0 || !helm::test::eventually([&] { return !helm::test::read_file(ready).empty(); }, 10000)) {
            std::fprintf(stderr, "the client did not start\n");
            return 0;
        }
        return pid;
    };
    const pid_t client = start_client(std::string(server.name()) + "-" + std::to_string(ports));
    // With a stall: a second client on the same ports, stopped in the middle.
    const pid_t stalled = samples ? start_client("stalled") : 0;
    if (!client || (samples && !stalled)) {
        server.stop();
        return false;
    }
    // Sentences go out on every line until the client has heard each one:
    // a server may take its time before it passes them on (gpsd probes its
    // devices for seconds, and Portserver keeps no first block).
    const std::string warm = o.dir + "/arrivals-" + server.name() + "-" + std::to_string(ports) + ".warm";
    for (auto& pty : ptys)
        pty->write("\r\n");
    for (int tries = 0;; ++tries) {
        for (int port = 1; port <= ports; ++port)
            ptys[port - 1]->write(sentence(port, -1));
        usleep(100000);
        std::istringstream heard(helm::test::read_file(warm));
        int lines = 0;
        for (std::string line; std::getline(heard, line);)
            ++lines;
        if (lines >= ports)
            break;
        if (tries == 300) {
            std::fprintf(stderr, "%s: the client heard %d of %d lines before the run\n", server.name(), lines, ports);
            break;
        }
    }
    usleep(200000);

    const int64_t period = 1000000000LL / o.rate;
    const int per_port = o.rate * seconds;
    // After the measured sentences, those of the window that counts the
    // system calls; their sequence numbers follow on.
    const int counted_per_port = std::max(1, std::min(per_port, 2 * o.rate));
    std::vector<std::vector<int64_t>> written(static_cast<size_t>(ports), std::vector<int64_t>(per_port, 0));
    std::vector<std::vector<std::string>> lines(static_cast<size_t>(ports));
    for (int port = 1; port <= ports; ++port)
        for (int sequence = 0; sequence < per_port + counted_per_port; ++sequence)
            lines[port - 1].push_back(sentence(port, sequence));
    // Writes the sentences [first, end) of every line, paced from `start`
    // on, each line's spread evenly over the period.
    auto write_sentences = [&](int first, int end, int64_t start, auto before) {
        for (int sequence = first; sequence < end; ++sequence) {
            before(sequence);
            for (int port = 1; port <= ports; ++port) {
                sleep_until(start + (sequence - first) * period + (port - 1) * period / ports);
                const std::string& line = lines[port - 1][sequence];
                if (sequence < per_port)
                    written[port - 1][sequence] = now_ns();
                if (::write(ptys[port - 1]->device_fd(), line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                    return false;
            }
        }
        usleep(100000);  // the last sentences through
        return true;
    };

    auto sample = [&](const char* when) {
        if (samples)
            samples->push_back({when, resident_kb(server.pids()[0]), descriptors(server.pids()[0])});
    };
    sample("start");
    const Cost server_before = cost_of(server.pids());
    const Cost client_before = cost_of(client);
    const int64_t from = now_ns();
    const int64_t start = from + 10000000;
    const int stall_from = samples ? (per_port - o.rate * o.stall) / 2 : -1;
    const int stall_to = samples ? stall_from + o.rate * o.stall : -1;
    const bool measured = write_sentences(0, per_port, start, [&](int sequence) {
        if (sequence == stall_from) {
            sample("before the stall");
            ::kill(stalled, SIGSTOP);
        } else if (sequence == stall_to) {
            ::kill(stalled, SIGCONT);
            sample("after the stall");
        }
    });
    if (!measured)
        return false;
    const Cost server_after = cost_of(server.pids());
    const Cost client_after = cost_of(client);
    const int64_t to = now_ns();
    sample("end");
    {
        SyscallCount syscalls([&] {
            std::vector<pid_t> all = server.pids();
            all.push_back(client);
            return all;
        }(), o.dir + "/perf.out");
        if (!write_sentences(per_port, per_port + counted_per_port, now_ns() + 10000000, [](int) {}))
            return false;
        result.syscalls = syscalls.stop();
        result.counted = static_cast<size_t>(ports) * counted_per_port;
    }
    result.seconds = static_cast<double>(to - from) / 1e9;
    result.server_cost = {server_after.cpu_ns - server_before.cpu_ns, server_after.wakeups - server_before.wakeups,
                          server_after.threads};
    result.client_cost = {client_after.cpu_ns - client_before.cpu_ns, client_after.wakeups - client_before.wakeups,
                          client_after.threads};

    int status = 0;
    waitpid(client, &status, 0);
    if (stalled)
        waitpid(stalled, &status, 0);
    std::vector<double> latencies;
    std::set<std::pair<int, int>> seen;
    std::istringstream in(helm::test::read_file(o.dir + "/arrivals-" + server.name() + "-" + std::to_string(ports)));
    int port, sequence;
    long long arrival;
    while (in >> port >> sequence >> arrival) {
        if (port < 1 || port > ports || sequence < 0 || sequence >= per_port || !written[port - 1][sequence])
            continue;
        if (!seen.insert({port, sequence}).second) {
            ++result.duplicates;
            continue;
        }
        latencies.push_back(static_cast<double>(arrival - written[port - 1][sequence]) / 1000.0);
    }
    result.sent = static_cast<size_t>(ports) * per_port;
    result.received = latencies.size();
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        auto at = [&](double p) { return latencies[static_cast<size_t>(p * (latencies.size() - 1))]; };
        result.p50_us = at(0.50);
        result.p99_us = at(0.99);
        result.max_us = latencies.back();
    }
    server.stop();
    return true;
}

void print(const Result& r)
{
    std::printf("%-10s %2d lines: %zu/%zu received, %zu duplicates; p50 %.0f us, p99 %.0f us, max %.0f us\n", r.server,
                r.ports, r.received, r.sent, r.duplicates, r.p50_us, r.p99_us, r.max_us);
    std::printf("           server: CPU %.2f %% of a core, %d threads, %.2f wake-ups/sentence\n", r.server_cpu(),
                r.server_cost.threads, r.per_sentence(r.server_cost.wakeups));
    std::printf("           client: CPU %.2f %% of a core, %d threads, %.2f wake-ups/sentence\n", r.client_cpu(),
                r.client_cost.threads, r.per_sentence(r.client_cost.wakeups));
    if (r.syscalls >= 0)
        std::printf("           system calls, server and client: %.2f/sentence\n", r.syscalls_per_sentence());
    std::fflush(stdout);
}

// Means over the rounds of one server at one line count.
Result mean(const std::vector<Result>& runs)
{
    Result m = runs.front();
    const double n = static_cast<double>(runs.size());
    m.p50_us = m.p99_us = m.max_us = m.seconds = 0;
    m.server_cost = m.client_cost = {};
    m.sent = m.counted = 0;
    m.syscalls = 0;
    for (const Result& r : runs) {
        m.p50_us += r.p50_us / n;
        m.p99_us += r.p99_us / n;
        m.max_us = std::max(m.max_us, r.max_us);
        // Sums: the shares of a core and the counts a sentence come out as
        // over all the rounds.
        m.seconds += r.seconds;
        m.server_cost += r.server_cost;
        m.client_cost += r.client_cost;
        m.sent += r.sent;
        m.syscalls = m.syscalls < 0 || r.syscalls < 0 ? -1 : m.syscalls + r.syscalls;
        m.counted += r.counted;
    }
    return m;
}

int bench(const Options& o)
{
    std::printf("%d sentences/s a line, %d s a run, %d round(s); latency from just before the write to the client "
                "holding the text\n",
                o.rate, o.seconds, o.rounds);
    int failures = 0;
    for (int ports : o.counts) {
        // Portserver first, then each peer asked for, interleaved round by round.
        std::vector<std::unique_ptr<Server>> servers;
        servers.push_back(std::make_unique<PortserverUnderTest>(o, ports));
        if (o.gpsd)
            servers.push_back(std::make_unique<GpsdUnderTest>(o));
        if (o.floor)
            servers.push_back(std::make_unique<FloorUnderTest>(o));
        std::vector<std::vector<Result>> results(servers.size());
        for (int round = 0; round < o.rounds; ++round) {
            for (size_t i = 0; i < servers.size(); ++i) {
                Result r;
                if (run(*servers[i], ports, o, o.seconds, r)) {
                    print(r);
                    results[i].push_back(r);
                } else {
                    ++failures;
                }
            }
        }
        for (size_t i = 1; i < servers.size(); ++i) {
            if (results[0].empty() || results[i].empty())
                continue;
            const Result a = mean(results[0]), b = mean(results[i]);
            auto ratio = [](double x, double y) { return y > 0 ? x / y : 0.0; };
            std::printf("Portserver / %s at %d lines: p50 %.2f, p99 %.2f, server CPU %.2f, client CPU %.2f, wake-ups %.2f",
                        b.server, ports, ratio(a.p50_us, b.p50_us), ratio(a.p99_us, b.p99_us),
                        ratio(a.server_cpu(), b.server_cpu()), ratio(a.client_cpu(), b.client_cpu()),
                        ratio(static_cast<double>(a.server_cost.wakeups), static_cast<double>(b.server_cost.wakeups)));
            if (a.syscalls >= 0 && b.syscalls >= 0)
                std::printf(", system calls %.2f",
                            ratio(a.syscalls_per_sentence(), b.syscalls_per_sentence()));
            std::printf("\n");
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}

int soak(const Options& o)
{
    const int ports = o.counts.back();
    std::printf("soak: %d lines x %d sentences/s for %d s, a second client stopped for %d s in the middle\n", ports,
                o.rate, o.soak, o.stall);
    PortserverUnderTest portserver(o, ports);
    Result r;
    std::vector<ServerSample> samples;
    if (!run(portserver, ports, o, o.soak, r, &samples))
        return 1;
    print(r);
    for (const ServerSample& s : samples)
        std::printf("           server at %-16s: %ld kB resident, %d descriptors\n", s.when, s.rss_kb, s.fds);
    return r.received == r.sent && r.duplicates == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--portlink-client") == 0)
        return run_portlink_client(std::atoi(argv[2]), argv[3], argv[4]);
    if (argc == 5 && std::strcmp(argv[1], "--gpsd-client") == 0) {
        std::vector<int> tcp;
        std::istringstream list(argv[2]);
        for (std::string item; std::getline(list, item, ',');)
            tcp.push_back(std::atoi(item.c_str()));
        return run_gpsd_client(tcp, argv[3], argv[4]);
    }
    if (argc >= 4 && std::strcmp(argv[1], "--floor-server") == 0)
        return run_floor_server(argv[2], argv[3], std::vector<const char*>(argv + 4, argv + argc));
    if (argc == 5 && std::strcmp(argv[1], "--floor-client") == 0)
        return run_floor_client(argv[2], argv[3], argv[4]);

    Options o;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--gpsd") == 0) {
            o.gpsd = true;
        } else if (std::strcmp(argv[i], "--floor") == 0) {
            o.floor = true;
        } else if (std::strcmp(argv[i], "--ports") == 0 && has_value) {
            o.counts.clear();
            std::istringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');)
                o.counts.push_back(std::clamp(std::atoi(item.c_str()), 1, 32));
        } else if (std::strcmp(argv[i], "--rate") == 0 && has_value) {
            o.rate = std::clamp(std::atoi(argv[++i]), 1, 1000);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && has_value) {
            o.seconds = std::clamp(std::atoi(argv[++i]), 1, 600);
        } else if (std::strcmp(argv[i], "--rounds") == 0 && has_value) {
            o.rounds = std::clamp(std::atoi(argv[++i]), 1, 20);
        } else if (std::strcmp(argv[i], "--soak") == 0 && has_value) {
            o.soak = std::clamp(std::atoi(argv[++i]), 10, 7200);
        } else if (std::strcmp(argv[i], "--stall") == 0 && has_value) {
            o.stall = std::clamp(std::atoi(argv[++i]), 1, 600);
        } else {
            std::fprintf(stderr, "usage: portserver_bench [--ports 1,8,32] [--rate 100] [--seconds 10] [--rounds 1] "
                                 "[--gpsd] [--floor]\n       portserver_bench --soak 600 [--stall 30] [--ports 32] [--rate 100]\n");
            return 2;
        }
    }
    if (o.soak && o.stall * 2 > o.soak)
        o.stall = o.soak / 2;

    char dir_template[] = "/tmp/portserver-bench-XXXXXX";
    const char* dir = mkdtemp(dir_template);
    if (!dir)
        return 1;
    o.dir = dir;
    setenv("HELM_STATION", (o.dir + "/station").c_str(), 1);
    setenv("HELM_PORTLINK_INI", (o.dir + "/Portserver.ini").c_str(), 1);
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    o.self = self;
    signal(SIGPIPE, SIG_IGN);

    const int result = o.soak ? soak(o) : bench(o);
    std::system(("rm -rf '" + o.dir + "'").c_str());
    return result;
}
