/*
 * Turns bytes from the link into whole sentences for handle, and collects outgoing sentences with
 * their checksums until the caller drains them with take_output.
 */
#include "helm/talvor_sim/line_device.h"

#include <cstdio>

#include "helm/portlink/protocol_dispatch.h"

namespace talvor_sim {

std::string with_checksum(std::string_view body)
{
    char tail[8];
    // The checksum covers the body after its leading $ and is written as two uppercase hex digits,
    // followed by CR LF.
    std::snprintf(tail, sizeof tail, "*%02X\r\n",
                  static_cast<unsigned>(helm::portlink::sentence_checksum(body.substr(body.empty() ? 0 : 1))));
    return std::string(body) + tail;
}

void LineDevice::receive(std::string_view bytes, uint32_t now_ms)
{
    // Output already due is produced before the new bytes are handled.
    advance(now_ms);
    for (char c : bytes) {
        if (c == '\n') {
            if (!m_dropping)
                take_line(m_rx, now_ms);
            m_rx.clear();
            m_dropping = false;
        } else if (m_dropping) {
        } else if (m_rx.size() < kMaxLine) {
            m_rx.push_back(c);
        } else {
            // An overlong line is dropped whole, up to its end.
            m_rx.clear();
            m_dropping = true;
            // Each overlong line is refused once, and its remaining bytes up to the newline are
            // discarded.
            refuse();
        }
    }
}

void LineDevice::take_line(std::string_view line, uint32_t now_ms)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty())
        return;
    // Noise on the line before the sentence is not the sentence's.
    const std::size_t dollar = line.find('$');
    Sentence sentence;
    // A line needs a $ and a later * before it is parsed.
    if (dollar == std::string_view::npos || line.find('*', dollar) == std::string_view::npos ||
        sentence.split(line.substr(dollar)) != PARSE_OK) {
        refuse();
        return;
    }
    handle(sentence, now_ms);
}

void LineDevice::send(std::string_view body)
{
    m_out += with_checksum(body);
}

std::string LineDevice::take_output()
{
    std::string out;
    out.swap(m_out);
    return out;
}

}  // namespace talvor_sim
