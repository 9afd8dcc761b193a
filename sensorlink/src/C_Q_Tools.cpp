/*
 * Helpers for the sensor link: appending and testing the two-hex-digit sentence checksum, picking
 * a display level for a status entry from its code, and deriving a number from the bytes of a
 * configuration file. helm::portlink::sentence_checksum computes the checksum. F_AddChecksum
 * writes it after the text that follows '$', and F_TestNMEAChecksum checks it in uppercase hex.
 * F_CryptFileCnf reads at most kMaxCnfFileSize bytes and hands them to F_CryptCnfBytes.
 */
#include "helm/sensorlink/C_Q_Tools.h"

#include <cstdio>

#include "helm/kernel/station_path.h"
#include "helm/portlink/sentence_fields.h"

namespace {

// Uppercase only, so a checksum written with lowercase hex digits fails F_TestNMEAChecksum.
constexpr char kHexDigits[] = "0123456789ABCDEF";

struct StatusLevel {
    uint16_t red, green, blue, bold, event_type;
};

// Only the low four bits of a status code choose the row, so modes 0, 1 and 9 to 15 all take the
// default row. Example: code 0x15 gives mode 5 and {0, 255, 0, 2, 2}.
StatusLevel level_for_mode(uint32_t mode)
{
    switch (mode) {
    case 2: return {255, 255, 255, 0, 0};
    case 3: return {255, 255, 255, 2, 0};
    case 4: return {0, 255, 0, 0, 2};
    case 5: return {0, 255, 0, 2, 2};
    case 6: return {255, 150, 0, 0, 1};
    case 7: return {255, 150, 0, 2, 1};
    case 8: return {255, 0, 0, 0, 1};
    default: return {255, 0, 0, 2, 1};
    }
}

}  // namespace

// The frame must start with '$', or the function returns -1 and leaves the frame unchanged. It
// appends '*', the checksum of everything after the '$' as two hex digits, and CR LF. Calling it
// again on the result appends a second checksum.
int C_Q_Tools::F_AddChecksum(std::string* frame)
{
    if (frame == nullptr || frame->empty() || (*frame)[0] != '$')
        return -1;
    const uint8_t sum = helm::portlink::sentence_checksum(std::string_view(*frame).substr(1));
    frame->push_back('*');
    frame->push_back(kHexDigits[sum >> 4]);
    frame->push_back(kHexDigits[sum & 0x0F]);
    frame->append("\r\n");
    return 0;
}

// Works on a std::string copy and writes back only when the checksum was added, so a rejected
// frame keeps its text.
int C_Q_Tools::F_AddChecksum(CString* frame)
{
    if (frame == nullptr)
        return -1;
    std::string text = frame->str();
    if (F_AddChecksum(&text) != 0)
        return -1;
    *frame = CString(text);
    return 0;
}

bool C_Q_Tools::F_TestNMEAChecksum(const CString* sentence)
{
    return sentence != nullptr && F_TestNMEAChecksum(std::string_view(sentence->str()));
}

// Checks from the first '$' to the first '*', CR or LF after it, and needs two more characters
// after the '*'. Any text before the '$' is ignored.
bool C_Q_Tools::F_TestNMEAChecksum(std::string_view sentence)
{
    const std::size_t dollar = sentence.find('$');
    if (dollar == std::string_view::npos)
        return false;
    // A line end before the "*" ends the sentence without its checksum.
    const std::size_t star = sentence.find_first_of("*\r\n", dollar + 1);
    if (star == std::string_view::npos || sentence[star] != '*' || sentence.size() - star < 3)
        return false;
    const uint8_t sum = helm::portlink::sentence_checksum(sentence.substr(dollar + 1, star - dollar - 1));
    return sentence[star + 1] == kHexDigits[sum >> 4] && sentence[star + 2] == kHexDigits[sum & 0x0F];
}

// Does nothing for null. Only the red, green, blue, bold and event_type fields are overwritten;
// the rest of the entry is left as it is.
void C_Q_Tools::P_DecodageN1(sSTATUS* status)
{
    if (status == nullptr)
        return;
    const StatusLevel level = level_for_mode(status->code & 0x0F);
    status->red = level.red;
    status->green = level.green;
    status->blue = level.blue;
    status->bold = level.bold;
    status->event_type = level.event_type;
}

// XORs every byte from index 1 on, so byte 0 is skipped, and turns the result into two uppercase
// hex digits. The bits of each digit's character code are then spread into result: even bit b goes
// to bit 2b and odd bit b to bit 2b+14, and 0x5D1 is XORed in after each digit. With size 0 or 1
// the running value stays 0 and the digits are "00".
int C_Q_Tools::F_CryptCnfBytes(const char* bytes, std::size_t size)
{
    signed char running = 0;
    for (std::size_t i = 1; i < size; ++i)
        running = static_cast<signed char>(running ^ static_cast<signed char>(bytes[i]));
    const unsigned low = static_cast<unsigned char>(running);
    const char digits[2] = {kHexDigits[low >> 4], kHexDigits[low & 0x0F]};
    int result = 0;
    for (char digit : digits) {
        const unsigned c = static_cast<unsigned char>(digit);
        for (int bit = 0; bit < 8; ++bit) {
            if ((c >> bit) & 1u)
                result |= 1 << (bit % 2 == 0 ? 2 * bit : 2 * bit + 14);
        }
        result ^= 0x5D1;
    }
    return result;
}

// error may be null, in which case the code is kept locally. The result is -1, with the error set
// to -1, when the file cannot be opened, is empty or is larger than kMaxCnfFileSize. Reading stops
// as soon as that limit is passed.
int C_Q_Tools::F_CryptFileCnf(CString path, int* error)
{
    int local_error = 0;
    int* err = error != nullptr ? error : &local_error;
    std::FILE* file = std::fopen(helm::kernel::native_path(path.str()).c_str(), "rb");
    if (file == nullptr) {
        *err = -1;
        return -1;
    }
    std::string bytes;
    char buffer[2048];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, got);
        if (bytes.size() > kMaxCnfFileSize)
            break;
    }
    std::fclose(file);
    if (bytes.empty() || bytes.size() > kMaxCnfFileSize) {
        *err = -1;
        return -1;
    }
    *err = 0;
    return F_CryptCnfBytes(bytes.data(), bytes.size());
}
