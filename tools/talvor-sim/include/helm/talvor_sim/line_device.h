// A device on the far side of a line, as the simulators play it. What comes
// in is cut into lines (a line over kMaxLine bytes is dropped whole); each
// line is read from its "$" with the system's one sentence scanner, its
// checksum tested, and handed to the device; a line without a sentence or
// with a missing or bad checksum is refused. What the device answers goes
// out with its checksum and CR LF. Time is given by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "helm/portlink/sentence_fields.h"

namespace talvor_sim {

using Sentence = helm::portlink::SentenceFields;

class LineDevice {
public:
    static constexpr std::size_t kMaxLine = 1024;

    virtual ~LineDevice() = default;

    // Bytes from the link at `now_ms`: the clock moves first, then each
    // complete line is handled.
    void receive(std::string_view bytes, uint32_t now_ms);
    // Moves the device's clock: what it sends on its own is sent here.
    virtual void advance(uint32_t now_ms) { (void)now_ms; }
    // Everything sent since the last call.
    std::string take_output();
    int refused() const { return m_refused; }

protected:
    // One sentence whose checksum is good.
    virtual void handle(const Sentence& sentence, uint32_t now_ms) = 0;
    // The sentence `body` ("$...", without "*") with its checksum.
    void send(std::string_view body);
    // Bytes as they are, for a device that sends what no sentence is.
    void write(std::string_view bytes) { m_out.append(bytes); }
    void refuse() { ++m_refused; }

private:
    void take_line(std::string_view line, uint32_t now_ms);

    std::string m_rx;
    std::string m_out;
    bool m_dropping = false;
    int m_refused = 0;
};

// The sentence `body` ("$" and what follows, up to the checksum) with "*",
// its checksum in two upper-case hexadecimal digits and CR LF.
std::string with_checksum(std::string_view body);

}  // namespace talvor_sim
