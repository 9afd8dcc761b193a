/*
 * Implements the header's IPv4 sockets on Linux with non-blocking descriptors, poll for the waits
 * and epoll sets for event loops, and reports failures as WSAE* codes through the kernel's
 * last-error slot. Descriptor owns one socket and is held by shared_ptr, so a call that copied it
 * keeps it open while another thread drops it from a list. Waker wraps an eventfd that ends any
 * wait at once, and ReadySet gathers an object's sockets under the one descriptor given out by
 * ready_fd(). Each receive() loops until it has data, its deadline passes or the waker rings.
 */
#include "helm/net/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "helm/kernel/error.h"
#include "helm/kernel/objects.h"

// Goes through the kernel's last-error slot, so these codes are read back the same way as other
// kernel errors.
int WSAGetLastError()
{
    return static_cast<int>(GetLastError());
}

void WSASetLastError(int error)
{
    SetLastError(static_cast<DWORD>(error));
}

namespace helm::net {

// Any errno without its own case becomes WSAEINVAL; EPIPE counts as a reset connection, like
// ECONNRESET.
int wsa_error_from_errno(int err)
{
    switch (err) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
    }
}

namespace {

// Always returns -1, so a caller can fail and set the code in one return statement.
int fail(int wsa_error)
{
    WSASetLastError(wsa_error);
    return -1;
}

int fail_errno()
{
    return fail(wsa_error_from_errno(errno));
}

sockaddr_in to_sockaddr(Endpoint e)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(e.address);
    a.sin_port = htons(e.port);
    return a;
}

Endpoint from_sockaddr(const sockaddr_in& a)
{
    return {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
}

// Caps each wait at 60 s, so a deadline 90 s away gives 60000 and the caller must loop; a deadline
// already past gives 0, which makes poll return at once.
int poll_ms(uint64_t deadline)
{
    uint64_t now = kernel::steady_ms();
    return now >= deadline ? 0 : static_cast<int>(std::min<uint64_t>(deadline - now, 60000));
}

}  // namespace

// Owns one socket descriptor and closes it when the last shared_ptr to it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    static std::shared_ptr<Descriptor> make(int type)
    {
        // Created non-blocking, so every wait in this code is an explicit poll and no read or send
        // can block past its deadline.
        int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            fail_errno();
            return nullptr;
        }
        return std::make_shared<Descriptor>(fd);
    }

    // Gives 0 when getsockname fails, the same value local_port() gives with no socket.
    uint16_t port() const
    {
        sockaddr_in a{};
        socklen_t length = sizeof a;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return 0;
        return ntohs(a.sin_port);
    }

    // Sends all bytes, waiting for room up to the deadline.
    int send_all(const char* data, int size, uint64_t deadline)
    {
        // A size of 0 skips the loop and returns 0, which callers count as a full send.
        int done = 0;
        while (done < size) {
            // MSG_NOSIGNAL turns a send to a vanished peer into EPIPE (then WSAECONNRESET) instead
            // of a SIGPIPE.
            ssize_t n = ::send(fd, data + done, static_cast<size_t>(size - done), MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<int>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // A full send buffer waits for room; with a deadline already past, wait is 0 and the
            // call fails with WSAETIMEDOUT without polling, which is how a time-out of 0 never
            // waits.
            if (n < 0 && errno == EAGAIN) {
                int wait = poll_ms(deadline);
                pollfd p{fd, POLLOUT, 0};
                if (wait == 0 || poll(&p, 1, wait) <= 0)
                    return fail(WSAETIMEDOUT);
                continue;
            }
            return fail_errno();
        }
        return done;
    }

    const int fd;
};

// Wakes that come before take() add up in the eventfd counter and are all cleared by one read, so
// several wake() calls end only one wait.
class Waker {
public:
    Waker() : fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Waker()
    {
        if (fd >= 0)
            ::close(fd);
    }
    void wake()
    {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
    }
    // True when woken since the last call.
    bool take()
    {
        uint64_t count = 0;
        // The eventfd is non-blocking, so with no pending wake the read fails and take() gives
        // false instead of blocking.
        return ::read(fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
    }
    const int fd;
};

// An epoll set of one object's sockets: readable while one of them is
// ready. A socket leaves it by itself when its descriptor is closed.
class ReadySet {
public:
    ReadySet() : fd(epoll_create1(EPOLL_CLOEXEC)) {}
    ~ReadySet()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A socket already in the set gets its events replaced, so TcpClient can switch a connecting
    // socket from EPOLLOUT to EPOLLIN.
    void add(int socket, uint32_t events)
    {
        epoll_event e{};
        e.events = events;
        e.data.fd = socket;
        if (epoll_ctl(fd, EPOLL_CTL_ADD, socket, &e) != 0 && errno == EEXIST)
            epoll_ctl(fd, EPOLL_CTL_MOD, socket, &e);
    }
    void remove(int socket) { epoll_ctl(fd, EPOLL_CTL_DEL, socket, nullptr); }
    const int fd;
};

namespace {

enum class Readiness { readable, nothing_yet, timed_out, woken, failed };

// One wait for `fd` to be readable, the waker to ring or the deadline to
// pass; nothing_yet when poll came back early (a signal, its 60 s cap).
Readiness wait_readable(int fd, Waker& waker, uint64_t deadline)
{
    // The waker is tested before the socket, so a wake-up wins even when data is waiting too.
    pollfd fds[2] = {{fd, POLLIN, 0}, {waker.fd, POLLIN, 0}};
    int ready = poll(fds, 2, poll_ms(deadline));
    if (ready < 0 && errno != EINTR)
        return Readiness::failed;
    if (fds[1].revents && waker.take())
        return Readiness::woken;
    if (ready > 0 && fds[0].revents)
        return Readiness::readable;
    return kernel::steady_ms() >= deadline ? Readiness::timed_out : Readiness::nothing_yet;
}

}  // namespace

bool parse_ipv4(std::string_view text, uint32_t& address)
{
    uint32_t value = 0;
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        unsigned part = 0;
        size_t digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            part = part * 10 + static_cast<unsigned>(text[i] - '0');
            if (++digits > 3 || part > 255)
                return false;
            ++i;
        }
        value = (value << 8) | part;
        if (++parts < 4) {
            if (i >= text.size() || text[i] != '.')
                return false;
            ++i;
        }
    }
    // Text after the fourth part, such as "1.2.3.4.", makes the whole parse fail and leaves
    // address untouched.
    if (i != text.size())
        return false;
    address = value;
    return true;
}

std::string format_ipv4(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                  address & 0xFF);
    return text;
}

// TCP server.

TcpServer::TcpServer(size_t max_clients)
    : m_max_clients(max_clients), m_waker(std::make_unique<Waker>()), m_ready(std::make_unique<ReadySet>())
{
}

TcpServer::~TcpServer()
{
    close();
}

bool TcpServer::listen(Endpoint local)
{
    // Any earlier listener and all its clients are closed first, so a failed listen leaves the
    // server with no listener at all.
    close();
    auto socket = Descriptor::make(SOCK_STREAM);
    if (!socket)
        return false;
    int on = 1;
    setsockopt(socket->fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = to_sockaddr(local);
    // On failure the local shared_ptr closes the new socket on return; the backlog is 16 pending
    // connections.
    if (::bind(socket->fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(socket->fd, 16) != 0) {
        fail_errno();
        return false;
    }
    m_listener = socket;
    m_ready->add(socket->fd, EPOLLIN);
    return true;
}

int TcpServer::ready_fd() const { return m_ready->fd; }

uint16_t TcpServer::local_port() const
{
    return m_listener ? m_listener->port() : 0;
}

void TcpServer::accept_pending()
{
    // Accepts until the queue is empty, which is when accept4 fails with EAGAIN on the
    // non-blocking listener.
    for (;;) {
        int fd = ::accept4(m_listener->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto socket = std::make_shared<Descriptor>(fd);
        std::lock_guard lock(m_mutex);
        // A client over the limit is accepted and then closed, so it sees its connection end at
        // once instead of waiting in the queue.
        if (m_clients.size() >= m_max_clients)
            continue;  // closed as it goes out of scope
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_ready->add(fd, EPOLLIN);
        m_clients.push_back({m_next_id++, socket});
    }
}

void TcpServer::drop(int id)
{
    std::lock_guard lock(m_mutex);
    // Erasing the list's reference closes the socket, unless a receive or send in progress still
    // holds a copy.
    std::erase_if(m_clients, [id](const Client& c) { return c.id == id; });
}

int TcpServer::receive(char* buffer, int size, DWORD timeout_ms, int* client)
{
    if (!m_listener)
        return fail(WSAENOTSOCK);
    if (!buffer || size <= 0)
        return fail(WSAEFAULT);
    const uint64_t deadline = kernel::deadline_after(timeout_ms);
    for (;;) {
        // The client list is copied so the poll runs without the lock and other threads can send
        // or accept meanwhile; clients accepted during this pass are polled on the next one.
        std::vector<Client> clients;
        {
            std::lock_guard lock(m_mutex);
            clients = m_clients;
        }
        std::vector<pollfd> fds;
        // The poll set is the waker at index 0, the listener at 1, then client i at i + 2.
        fds.push_back({m_waker->fd, POLLIN, 0});
        fds.push_back({m_listener->fd, POLLIN, 0});
        for (const Client& c : clients)
            fds.push_back({c.socket->fd, POLLIN, 0});
        int ready = poll(fds.data(), fds.size(), poll_ms(deadline));
        if (ready < 0 && errno != EINTR)
            return fail_errno();
        if (ready <= 0) {
            if (kernel::steady_ms() >= deadline)
                return 0;
            continue;
        }
        // A wake-up returns 0 before anything else is read, even if clients have data.
        if (fds[0].revents && m_waker->take())
            return 0;
        if (fds[1].revents)
            accept_pending();
        // Clients are read in list order and the first with bytes returns, so an earlier client
        // that keeps sending is served ahead of later ones.
        for (size_t i = 0; i < clients.size(); ++i) {
            if (!fds[i + 2].revents)
                continue;
            ssize_t n = ::recv(clients[i].socket->fd, buffer, static_cast<size_t>(size), 0);
            if (n > 0) {
                if (client)
                    *client = clients[i].id;
                return static_cast<int>(n);
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // A recv of 0 means the peer closed; the loop then goes on to the other clients and to
            // the next poll.
            drop(clients[i].id);  // gone: closed, reset or failed
        }
    }
}

int TcpServer::send_to_all(const char* data, int size, DWORD timeout_ms)
{
    if (!data || size < 0)
        return fail(WSAEFAULT);
    std::vector<Client> clients;
    {
        std::lock_guard lock(m_mutex);
        clients = m_clients;
    }
    int reached = 0;
    for (const Client& c : clients) {
        // Each client gets its own deadline, so three clients that each stall for the default 200
        // ms can hold this call about 600 ms.
        if (c.socket->send_all(data, size, kernel::deadline_after(timeout_ms)) == size)
            ++reached;
        else
            drop(c.id);
    }
    return reached;
}

bool TcpServer::send_to(int client, const char* data, int size)
{
    if (!data || size < 0) {
        fail(WSAEFAULT);
        return false;
    }
    std::shared_ptr<Descriptor> socket;
    {
        std::lock_guard lock(m_mutex);
        for (const Client& c : m_clients)
            if (c.id == client)
                socket = c.socket;
    }
    if (!socket) {
        fail(WSAENOTCONN);
        return false;
    }
    // Always waits at most 200 ms; a client that cannot take the bytes in that time is dropped
    // like one that has gone.
    if (socket->send_all(data, size, kernel::deadline_after(200)) == size)
        return true;
    drop(client);
    return false;
}

size_t TcpServer::client_count() const
{
    std::lock_guard lock(m_mutex);
    return m_clients.size();
}

void TcpServer::wake()
{
    m_waker->wake();
}

// Does not ring the waker, so a receive() on another thread must be stopped before this is called.
void TcpServer::close()
{
    std::lock_guard lock(m_mutex);
    m_clients.clear();
    m_listener.reset();
}

// TCP client.

TcpClient::TcpClient() : m_waker(std::make_unique<Waker>()), m_ready(std::make_unique<ReadySet>()) {}

int TcpClient::ready_fd() const { return m_ready->fd; }

uint64_t TcpClient::next_attempt_ms() const
{
    std::lock_guard lock(m_mutex);
    if (!m_has_remote || m_socket || m_connecting)
        return UINT64_MAX;
    // Never attempted gives 0, meaning at once; a last attempt at 5000 with the default interval
    // gives 6000.
    return m_attempted ? m_last_attempt + m_retry_ms : 0;
}

TcpClient::~TcpClient()
{
    close();
}

bool TcpClient::connect(Endpoint remote, DWORD timeout_ms)
{
    {
        std::lock_guard lock(m_mutex);
        m_remote = remote;
        m_has_remote = true;
        // Both the old connection and any attempt under way are dropped before the new server is
        // tried.
        m_socket.reset();
        m_connecting.reset();
    }
    return try_connect(timeout_ms);
}

bool TcpClient::try_connect(DWORD timeout_ms)
{
    // The attempt time is set before anything can fail, so a failed attempt also starts the retry
    // interval.
    m_attempted = true;
    m_last_attempt = kernel::steady_ms();
    auto socket = Descriptor::make(SOCK_STREAM);
    if (!socket)
        return false;
    sockaddr_in a = to_sockaddr(m_remote);
    // On loopback connect can succeed at once; that case skips the wait and goes straight to the
    // socket options.
    if (::connect(socket->fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (errno != EINPROGRESS) {
            fail_errno();
            return false;
        }
        if (timeout_ms == 0) {
            // Under way: a later receive() finishes it when the socket is writable.
            m_ready->add(socket->fd, EPOLLOUT);
            std::lock_guard lock(m_mutex);
            m_connecting = socket;
            return false;
        }
        pollfd fds[2] = {{socket->fd, POLLOUT, 0}, {m_waker->fd, POLLIN, 0}};
        // A wake-up also ends this wait; it is reported as a time-out and the wake stays in the
        // waker, so the next wait in receive() returns 0 at once.
        int ready = poll(fds, 2, static_cast<int>(std::min<DWORD>(timeout_ms, 60000)));
        if (ready <= 0 || !(fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            fail(WSAETIMEDOUT);
            return false;
        }
        int error = 0;
        socklen_t length = sizeof error;
        // With POLLOUT, POLLERR or POLLHUP set the attempt is over, and SO_ERROR tells whether it
        // succeeded.
        getsockopt(socket->fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            fail(wsa_error_from_errno(error));
            return false;
        }
    }
    int on = 1;
    setsockopt(socket->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_ready->add(socket->fd, EPOLLIN);
    std::lock_guard lock(m_mutex);
    m_socket = socket;
    return true;
}

bool TcpClient::finish_connect()
{
    std::shared_ptr<Descriptor> socket;
    {
        std::lock_guard lock(m_mutex);
        socket = m_connecting;
    }
    pollfd p{socket->fd, POLLOUT, 0};
    // A failed connection also makes poll report the socket (POLLERR or POLLHUP), so only a
    // connection still under way gives 0 here.
    if (poll(&p, 1, 0) <= 0)
        return false;  // still under way
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(socket->fd, SOL_SOCKET, SO_ERROR, &error, &length);
    std::lock_guard lock(m_mutex);
    m_connecting.reset();
    if (error != 0) {
        m_ready->remove(socket->fd);
        // The failure time replaces the attempt time, so the next attempt waits a full interval
        // from now.
        m_last_attempt = kernel::steady_ms();
        return false;
    }
    int on = 1;
    setsockopt(socket->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_ready->add(socket->fd, EPOLLIN);
    m_socket = socket;
    return true;
}

int TcpClient::receive(char* buffer, int size, DWORD timeout_ms)
{
    if (!buffer || size <= 0)
        return fail(WSAEFAULT);
    const uint64_t deadline = kernel::deadline_after(timeout_ms);
    for (;;) {
        std::shared_ptr<Descriptor> socket;
        bool connecting;
        {
            std::lock_guard lock(m_mutex);
            if (!m_has_remote)
                return fail(WSAENOTCONN);
            socket = m_socket;
            connecting = m_connecting != nullptr;
        }
        // Finishes a connection started with a time-out of 0; a nonzero time-out abandons one
        // still under way and falls into the retry branch below.
        if (!socket && connecting) {
            if (finish_connect())
                continue;
            if (timeout_ms == 0)
                return 0;
            // A connection under way ends within the time-out of the attempt.
            std::lock_guard lock(m_mutex);
            m_connecting.reset();
            continue;
        }
        if (!socket) {
            uint64_t now = kernel::steady_ms();
            // With no attempt yet, next equals now and a connection is tried at once.
            uint64_t next = m_attempted ? m_last_attempt + m_retry_ms : now;
            if (next <= now) {
                // The attempt may use the rest of this call's time, at least 1 ms so a nonzero
                // time-out never turns it into a non-waiting attempt; 300 ms left lets it wait up
                // to 300 ms.
                if (try_connect(timeout_ms == 0 ? 0 : static_cast<DWORD>(std::max(poll_ms(deadline), 1))))
                    continue;
                if (timeout_ms == 0)
                    return 0;
                next = now + m_retry_ms;
            }
            // Wait for the next attempt, a wake-up or the end of the time-out.
            pollfd p{m_waker->fd, POLLIN, 0};
            // Waits until whichever comes first, the next attempt or the deadline; the loop then
            // tries again if time is left.
            int wait = static_cast<int>(std::min<uint64_t>(next > now ? next - now : 0, poll_ms(deadline)));
            if (poll(&p, 1, wait) > 0 && m_waker->take())
                return 0;
            if (kernel::steady_ms() >= deadline)
                return 0;
            continue;
        }
        switch (wait_readable(socket->fd, *m_waker, deadline)) {
        case Readiness::failed: return fail_errno();
        case Readiness::woken:
        case Readiness::timed_out: return 0;
        case Readiness::nothing_yet: continue;
        case Readiness::readable: break;
        }
        ssize_t n = ::recv(socket->fd, buffer, static_cast<size_t>(size), 0);
        if (n > 0)
            return static_cast<int>(n);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        {
            std::lock_guard lock(m_mutex);
            // Only the socket this call read from is cleared, so a connection another thread set
            // up meanwhile through connect() is kept.
            if (m_socket == socket)
                m_socket.reset();
        }
        // WSAECONNRESET is given once; the next call finds no socket and reconnects after one
        // retry interval from here.
        m_last_attempt = kernel::steady_ms();
        return fail(WSAECONNRESET);
    }
}

int TcpClient::send(const char* data, int size, DWORD timeout_ms)
{
    if (!data || size < 0)
        return fail(WSAEFAULT);
    std::shared_ptr<Descriptor> socket;
    {
        std::lock_guard lock(m_mutex);
        socket = m_socket;
    }
    if (!socket)
        return fail(WSAENOTCONN);
    int sent = socket->send_all(data, size, kernel::deadline_after(timeout_ms));
    // A time-out keeps the connection, though part of the data may have gone; any other failure
    // drops it so receive() reconnects.
    if (sent < 0 && WSAGetLastError() != WSAETIMEDOUT) {
        std::lock_guard lock(m_mutex);
        if (m_socket == socket)
            m_socket.reset();
    }
    return sent;
}

bool TcpClient::is_connected() const
{
    std::lock_guard lock(m_mutex);
    return m_socket != nullptr;
}

void TcpClient::wake()
{
    m_waker->wake();
}

void TcpClient::close()
{
    std::lock_guard lock(m_mutex);
    m_socket.reset();
    m_connecting.reset();
    // Without a remote, receive() fails with WSAENOTCONN and makes no further attempts until
    // connect() is called.
    m_has_remote = false;
}

// UDP.

UdpPeer::UdpPeer() : m_waker(std::make_unique<Waker>()), m_ready(std::make_unique<ReadySet>()) {}

int UdpPeer::ready_fd() const { return m_ready->fd; }

UdpPeer::~UdpPeer()
{
    close();
}

bool UdpPeer::open(Endpoint local, Endpoint remote)
{
    return open_socket(local, remote, false);
}

bool UdpPeer::open_socket(Endpoint local, Endpoint remote, bool broadcast)
{
    // Closes any previous socket first, so a failed open leaves the peer without one, while the
    // old default destination stays until an open succeeds.
    close();
    auto socket = Descriptor::make(SOCK_DGRAM);
    if (!socket)
        return false;
    int on = 1;
    // SO_REUSEADDR lets several sockets bind the same UDP port, for example to receive the same
    // broadcasts; its failure is ignored, unlike that of SO_BROADCAST.
    setsockopt(socket->fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (broadcast && setsockopt(socket->fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        fail_errno();
        return false;
    }
    sockaddr_in a = to_sockaddr(local);
    if (::bind(socket->fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        fail_errno();
        return false;
    }
    m_remote = remote;
    m_socket = socket;
    m_ready->add(socket->fd, EPOLLIN);
    return true;
}

uint16_t UdpPeer::local_port() const
{
    return m_socket ? m_socket->port() : 0;
}

int UdpPeer::send(const char* data, int size)
{
    return send_to(m_remote, data, size);
}

int UdpPeer::send_to(Endpoint to, const char* data, int size)
{
    if (!m_socket)
        return fail(WSAENOTSOCK);
    if (!data || size < 0)
        return fail(WSAEFAULT);
    sockaddr_in a = to_sockaddr(to);
    // A datagram is sent whole or not at all; one too large for UDP fails with WSAEMSGSIZE.
    ssize_t n = ::sendto(m_socket->fd, data, static_cast<size_t>(size), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a),
                         sizeof a);
    return n < 0 ? fail_errno() : static_cast<int>(n);
}

int UdpPeer::receive(char* buffer, int size, DWORD timeout_ms, Endpoint* from)
{
    if (!m_socket)
        return fail(WSAENOTSOCK);
    if (!buffer || size <= 0)
        return fail(WSAEFAULT);
    const uint64_t deadline = kernel::deadline_after(timeout_ms);
    for (;;) {
        switch (wait_readable(m_socket->fd, *m_waker, deadline)) {
        case Readiness::failed: return fail_errno();
        case Readiness::woken:
        case Readiness::timed_out: return 0;
        case Readiness::nothing_yet: continue;
        case Readiness::readable: break;
        }
        sockaddr_in a{};
        socklen_t length = sizeof a;
        // MSG_TRUNC makes recvfrom return the datagram's real length, so a 1500-byte datagram read
        // into 1024 bytes copies 1024 and gives n = 1500.
        ssize_t n = ::recvfrom(m_socket->fd, buffer, static_cast<size_t>(size), MSG_TRUNC,
                               reinterpret_cast<sockaddr*>(&a), &length);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
            return fail_errno();  // e.g. the ICMP of an earlier send to a closed port
        // The sender is filled in before the size check, so a truncated datagram still reports
        // where it came from.
        if (from)
            *from = from_sockaddr(a);
        if (n > size)
            return fail(WSAEMSGSIZE);
        return static_cast<int>(n);
    }
}

void UdpPeer::wake()
{
    m_waker->wake();
}

void UdpPeer::close()
{
    // Leaves the default destination and the waker as they are; a later open() replaces the
    // destination.
    m_socket.reset();
}

}  // namespace helm::net
