// A recorded log of a device, played back on the line as it was recorded
// (a bad checksum stays bad, noise stays noise): one line every period,
// from the moment the far side first sends a sentence, then silence.
// A log is a text file of lines; a line that begins with "#" is a note and
// is not sent, and empty lines are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "helm/talvor_sim/line_device.h"

namespace talvor_sim {

// The lines a log sends, in order. False when the file cannot be read, is
// over kMaxLog bytes, or holds a line over LineDevice::kMaxLine bytes.
constexpr std::size_t kMaxLog = 1u << 20;
bool read_log(const std::string& path, std::vector<std::string>* lines);

class LogPlayer : public LineDevice {
public:
    LogPlayer(std::vector<std::string> lines, uint32_t period_ms);

    void advance(uint32_t now_ms) override;
    std::size_t played() const { return m_next; }
    bool finished() const { return m_next == m_lines.size(); }

private:
    void handle(const Sentence& sentence, uint32_t now_ms) override;

    std::vector<std::string> m_lines;
    uint32_t m_period;
    std::size_t m_next = 0;
    bool m_started = false;
    uint32_t m_due = 0;
};

}  // namespace talvor_sim
