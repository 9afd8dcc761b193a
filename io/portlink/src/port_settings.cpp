/*
 * Reads and writes the Portlink settings INI file, which holds serial port records and socket
 * records. Each key is a label string from the DLL's string table followed by a zero-based index.
 * settings_file_path chooses the file, and small helpers build keys and convert ints, fixed-size
 * text fields and dotted addresses. Socket records are read and written under a named mutex with a
 * bounded wait, which other processes can also hold; serial records and write_on_off take no lock.
 * The C-exported functions take 1-based port or socket numbers and return 1 or 0, and one pair
 * swaps the file with its _backup and _synchro copies.
 */
#include "helm/portlink/port_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <windows.h>

#include "helm/kernel/trace.h"
#include "helm/portlink/string_ids.h"

namespace helm::portlink {

// A non-empty HELM_PORTLINK_INI is used as given; otherwise the file is Portserver.ini in the
// module's directory, so "C:\app\x.dll" gives "C:\app/Portserver.ini".
std::string settings_file_path()
{
    if (const char* overridden = std::getenv("HELM_PORTLINK_INI"); overridden && *overridden)
        return overridden;
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileName(helm_this_module(), path, sizeof path);
    // A result equal to the buffer size means the path was cut off, so it is dropped like a
    // failure; the empty string then has no slash and the file becomes "./Portserver.ini".
    std::string directory = length > 0 && length < sizeof path ? std::string(path, length) : std::string();
    const size_t slash = directory.find_last_of("/\\");
    directory = slash == std::string::npos ? std::string(".") : directory.substr(0, slash);
    return directory + "/Portserver.ini";
}

}  // namespace helm::portlink

namespace {

using helm::portlink::settings_file_path;


// The INI values of names and options may be up to 260 bytes; they are read
// that far and then cut to what the record's field holds.
constexpr DWORD kIniTextSize = 261;

// The index is appended in decimal, so label text "Port" with index 3 gives "Port3"; snprintf cuts
// keys longer than 95 characters.
std::string key(int label, int index)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s%d", P_GetStringFromDLLTable(label), index);
    return text;
}

int read_int(int section, int label, int index, int fallback, const std::string& file)
{
    return static_cast<int>(GetPrivateProfileInt(P_GetStringFromDLLTable(section), key(label, index).c_str(),
                                                 fallback, file.c_str()));
}

// The field always ends NUL-terminated and zero-filled; a 20-character value read into a 16-byte
// field keeps 15 characters and zeros bytes 15 onward. fieldSize must be at least 1.
void read_text(int section, int label, int index, const char* fallback, char* field, size_t fieldSize,
               const std::string& file)
{
    char text[kIniTextSize] = {};
    GetPrivateProfileString(P_GetStringFromDLLTable(section), key(label, index).c_str(), fallback, text,
                            sizeof text, file.c_str());
    const size_t length = strnlen(text, fieldSize - 1);
    std::memcpy(field, text, length);
    std::memset(field + length, 0, fieldSize - length);
}

bool write_int(int section, int label, int index, int value, const std::string& file)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileString(P_GetStringFromDLLTable(section), key(label, index).c_str(), text,
                                     file.c_str()) != FALSE;
}

// A field of a record that is not NUL-terminated is written up to its end.
bool write_text(int section, int label, int index, const char* field, size_t fieldSize, const std::string& file)
{
    // strnlen stops at fieldSize, so a full 16-byte field with no NUL is written as 16 characters.
    const std::string value(field, strnlen(field, fieldSize));
    return WritePrivateProfileString(P_GetStringFromDLLTable(section), key(label, index).c_str(), value.c_str(),
                                     file.c_str()) != FALSE;
}

// "192.168.001.010": four decimal numbers 0..255; anything else is 0.0.0.0.
void parse_address(const char* text, BYTE out[4])
{
    std::memset(out, 0, 4);
    BYTE parts[4];
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        int value = 0, digits = 0;
        // A fourth digit is read on purpose, so "1234" reaches the digits > 3 test and fails
        // instead of being read as 123 followed by a bad separator.
        while (*p >= '0' && *p <= '9' && digits < 4) {
            value = value * 10 + (*p++ - '0');
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return;
        parts[i] = static_cast<BYTE>(value);
        // Each of the first three numbers must be followed by a dot, which is consumed here.
        if (i < 3 && *p++ != '.')
            return;
    }
    if (*p != '\0')
        return;
    std::memcpy(out, parts, 4);
}

// The socket settings' named mutex. Its owner may be a stopped process,
// so the wait is bounded: a reader or writer that does not get it fails
// with ERROR_TIMEOUT rather than hang (an owner that died gives the mutex
// up, abandoned, and the caller goes on).
class SockConfigLock {
public:
    // CreateMutex opens the mutex if another process already created it under this name; FALSE
    // means the handle is not owned until the wait succeeds.
    SockConfigLock() : m_mutex(CreateMutex(nullptr, FALSE, "READ_WRITE_SOCK_CONFIG"))
    {
        if (!m_mutex)
            return;
        const DWORD result = WaitForSingleObject(m_mutex, helm::portlink::kSettingsLockWaitMs);
        // An abandoned mutex is owned by this thread after the wait, so it counts as obtained and
        // must be released.
        m_owned = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    }
    ~SockConfigLock()
    {
        if (m_owned)
            ReleaseMutex(m_mutex);
        if (m_mutex)
            CloseHandle(m_mutex);
    }
    SockConfigLock(const SockConfigLock&) = delete;
    SockConfigLock& operator=(const SockConfigLock&) = delete;

    // False (with the last error set and a trace line) when the mutex was
    // not obtained.
    bool owned() const
    {
        if (!m_owned) {
            helm::kernel::trace("Portlink: another program holds READ_WRITE_SOCK_CONFIG, the socket settings' lock\n");
            // Whenever a handle was opened, the error is ERROR_TIMEOUT, whatever the wait
            // returned.
            SetLastError(m_mutex ? ERROR_TIMEOUT : GetLastError());
        }
        return m_owned;
    }

private:
    HANDLE m_mutex;
    bool m_owned = false;
};

bool copy_file(const std::string& from, const std::string& to)
{
    // FALSE lets the copy overwrite an existing destination.
    return CopyFile(from.c_str(), to.c_str(), FALSE) != FALSE;
}

// The suffix goes before the last ".ini", so "dir/Portserver.ini" with "_backup" gives
// "dir/Portserver_backup.ini"; a name without ".ini" gets the suffix and ".ini" appended.
std::string sibling(const std::string& file, const char* suffix)
{
    const size_t dot = file.rfind(".ini");
    const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    return base + suffix + ".ini";
}

// The keys of socket index i (0..4); the caller holds the settings' mutex.
bool write_sock_keys(const sSOCK_CONFIG& config, const sPORT_PROTOCOL* protocol, int i, const std::string& file)
{
    char address[20];
    std::snprintf(address, sizeof address, "%03d.%03d.%03d.%03d", config.ip_address[0], config.ip_address[1],
                  config.ip_address[2], config.ip_address[3]);
    // ok stays on the right of each &&, so every key is still written after a failure, and the
    // result is false if any write failed.
    bool ok = write_int(IDS_SOCKET_SECTION, IDS_ON_OFF, i, config.on_off, file);
    ok = write_int(IDS_SOCKET_SECTION, IDS_SOCKET_MODE, i, config.connection_mode, file) && ok;
    ok = write_int(IDS_SOCKET_SECTION, IDS_SOCKET_TYPE, i, config.socket_type, file) && ok;
    ok = write_int(IDS_SOCKET_SECTION, IDS_SOCKET_PORT, i, config.ip_port, file) && ok;
    ok = WritePrivateProfileString(P_GetStringFromDLLTable(IDS_SOCKET_SECTION), key(IDS_SOCKET_ADDRESS, i).c_str(),
                                   address, file.c_str()) &&
         ok;
    ok = write_int(IDS_SOCKET_SECTION, IDS_TIMEOUT, i, config.timeout_ms, file) && ok;
    // With a null protocol, the name and options keys are left as they are.
    if (protocol) {
        ok = write_text(IDS_SOCKET_SECTION, IDS_PROTOCOL, i, protocol->name, sizeof protocol->name, file) && ok;
        ok = write_text(IDS_SOCKET_SECTION, IDS_OPTIONS, i, protocol->options, sizeof protocol->options, file) && ok;
    }
    return ok;
}

void read_sock_keys(sSOCK_CONFIG& config, sPORT_PROTOCOL* protocol, int i, const std::string& file)
{
    config.on_off = read_int(IDS_SOCKET_SECTION, IDS_ON_OFF, i, 0, file);
    config.connection_mode = static_cast<BYTE>(read_int(IDS_SOCKET_SECTION, IDS_SOCKET_MODE, i, 0, file));
    config.socket_type = read_int(IDS_SOCKET_SECTION, IDS_SOCKET_TYPE, i, 0, file);
    config.ip_port = read_int(IDS_SOCKET_SECTION, IDS_SOCKET_PORT, i, 0, file);
    // This holds the 15-character dotted form plus its NUL; a missing key reads as all zeros.
    char address[17] = {};
    GetPrivateProfileString(P_GetStringFromDLLTable(IDS_SOCKET_SECTION), key(IDS_SOCKET_ADDRESS, i).c_str(),
                            "000.000.000.000", address, sizeof address, file.c_str());
    parse_address(address, config.ip_address);
    config.timeout_ms = read_int(IDS_SOCKET_SECTION, IDS_TIMEOUT, i, 5000, file);
    if (protocol) {
        read_text(IDS_SOCKET_SECTION, IDS_PROTOCOL, i, "", protocol->name, sizeof protocol->name, file);
        read_text(IDS_SOCKET_SECTION, IDS_OPTIONS, i, "", protocol->options, sizeof protocol->options, file);
    }
}

}  // namespace

namespace helm::portlink {

// Non-channel ports return false. Serial ports go to the serial section and all others to the
// socket section, at the index given by settings_index.
bool write_on_off(int port, int on)
{
    if (!is_channel_port(port))
        return false;
    const int section = is_serial_port(port) ? IDS_SERIAL_SECTION : IDS_SOCKET_SECTION;
    return write_int(section, IDS_ON_OFF, settings_index(port), on, settings_file_path());
}

// One lock covers all PORTLINK_SOCKETS records, so they are read as a set; if the lock is not
// obtained, nothing is read and the result is false.
bool read_all_sock_configs(sSOCK_CONFIG (&configs)[PORTLINK_SOCKETS], sPORT_PROTOCOL (&protocols)[PORTLINK_SOCKETS])
{
    const std::string file = settings_file_path();
    SockConfigLock lock;
    if (!lock.owned())
        return false;
    for (int i = 0; i < PORTLINK_SOCKETS; ++i)
        read_sock_keys(configs[i], &protocols[i], i, file);
    return true;
}

}  // namespace helm::portlink

extern "C" {

int F_ReadPortConfig(sCOM_CONFIG* config, sPORT_PROTOCOL* protocol, int port)
{
    if (!config || !protocol || !helm::portlink::is_serial_port(port))
        return 0;
    using namespace helm::portlink;
    const std::string file = settings_file_path();
    // Port numbers are 1-based, so COM1 uses key index 0.
    const int i = port - 1;
    // A value no line takes would make the port fail its probe, and so
    // vanish until the file is mended by hand: it gives way to the default.
    auto checked = [&](int label, int fallback, bool (*valid)(int32_t, int32_t), int32_t other) {
        const int value = read_int(IDS_SERIAL_SECTION, label, i, fallback, file);
        if (valid(value, other))
            return value;
        helm::kernel::trace("Portlink: COM%d: %s %d in %s is not valid; %d is used\n", port,
                            P_GetStringFromDLLTable(label), value, file.c_str(), fallback);
        return fallback;
    };
    config->on_off = read_int(IDS_SERIAL_SECTION, IDS_ON_OFF, i, 0, file);
    config->baud = checked(IDS_BAUD, 9600, [](int32_t v, int32_t) { return is_line_rate(v); }, 0);
    config->parity = checked(IDS_PARITY, 0, [](int32_t v, int32_t) { return is_parity_code(v); }, 0);
    config->data_bits = checked(IDS_DATA_BITS, 8, [](int32_t v, int32_t) { return is_data_bits(v); }, 0);
    // The stop-bit code is checked against the data bits read just above, so data_bits must be
    // assigned first.
    config->stop_bits = checked(IDS_STOP_BITS, 0, is_stop_code, config->data_bits);
    // The trigger is stored in a BYTE, so only 0..255 is kept.
    config->trigger =
        static_cast<BYTE>(checked(IDS_TRIGGER, 0, [](int32_t v, int32_t) { return v >= 0 && v <= 255; }, 0));
    config->timeout_ms = read_int(IDS_SERIAL_SECTION, IDS_TIMEOUT, i, 5000, file);
    // When the key is absent, the protocol name is "NMEA0183" and the options are empty.
    read_text(IDS_SERIAL_SECTION, IDS_PROTOCOL, i, "NMEA0183", protocol->name, sizeof protocol->name, file);
    read_text(IDS_SERIAL_SECTION, IDS_OPTIONS, i, "", protocol->options, sizeof protocol->options, file);
    return 1;
}

// The values are written without validation and without the socket mutex; every key is attempted,
// and 1 means all writes succeeded.
int F_WritePortConfig(const sCOM_CONFIG* config, const sPORT_PROTOCOL* protocol, int port)
{
    if (!config || !protocol || !helm::portlink::is_serial_port(port))
        return 0;
    const std::string file = settings_file_path();
    const int i = port - 1;
    bool ok = write_int(IDS_SERIAL_SECTION, IDS_ON_OFF, i, config->on_off, file);
    ok = write_int(IDS_SERIAL_SECTION, IDS_BAUD, i, config->baud, file) && ok;
    ok = write_int(IDS_SERIAL_SECTION, IDS_PARITY, i, config->parity, file) && ok;
    ok = write_int(IDS_SERIAL_SECTION, IDS_DATA_BITS, i, config->data_bits, file) && ok;
    ok = write_int(IDS_SERIAL_SECTION, IDS_STOP_BITS, i, config->stop_bits, file) && ok;
    ok = write_int(IDS_SERIAL_SECTION, IDS_TRIGGER, i, config->trigger, file) && ok;
    ok = write_int(IDS_SERIAL_SECTION, IDS_TIMEOUT, i, config->timeout_ms, file) && ok;
    ok = write_text(IDS_SERIAL_SECTION, IDS_PROTOCOL, i, protocol->name, sizeof protocol->name, file) && ok;
    ok = write_text(IDS_SERIAL_SECTION, IDS_OPTIONS, i, protocol->options, sizeof protocol->options, file) && ok;
    return ok ? 1 : 0;
}

// The socket number runs from 1 to PORTLINK_SOCKETS and maps to index socket - 1; protocol may be
// null. The mutex is held through the whole read or write, and a lock failure returns 0 with the
// last error set.
int F_ReadWriteSockConfig(sSOCK_CONFIG* config, sPORT_PROTOCOL* protocol, int socket, int write)
{
    if (!config || socket < 1 || socket > PORTLINK_SOCKETS)
        return 0;
    const std::string file = settings_file_path();
    SockConfigLock lock;
    if (!lock.owned())
        return 0;
    if (write)
        return write_sock_keys(*config, protocol, socket - 1, file) ? 1 : 0;
    read_sock_keys(*config, protocol, socket - 1, file);
    return 1;
}

int F_ReadSockConfig(sSOCK_CONFIG* config, sPORT_PROTOCOL* protocol, int socket)
{
    return F_ReadWriteSockConfig(config, protocol, socket, 0);
}

int F_WriteSockConfig(sSOCK_CONFIG* config, sPORT_PROTOCOL* protocol, int socket)
{
    return F_ReadWriteSockConfig(config, protocol, socket, 1);
}

// The current file is copied to _backup first, and _synchro replaces it only if that copy
// succeeded, so a failed backup leaves the file untouched.
int F_restaureSynchroIniFile()
{
    const std::string file = settings_file_path();
    const bool saved = copy_file(file, sibling(file, "_backup"));
    return saved && copy_file(sibling(file, "_synchro"), file) ? 1 : 0;
}

// The current file is kept as _synchro, and then _backup is copied back over it. The backup is
// deleted only after that restore succeeds, so a failed restore returns 0 and keeps the backup.
int F_saveSynchroIniFile()
{
    const std::string file = settings_file_path();
    const std::string backup = sibling(file, "_backup");
    const bool saved = copy_file(file, sibling(file, "_synchro"));
    if (!copy_file(backup, file))
        return 0;
    DeleteFile(backup.c_str());
    return saved ? 1 : 0;
}

}  // extern "C"
