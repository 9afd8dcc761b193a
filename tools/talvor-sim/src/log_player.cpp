/*
 * Replays a recorded log. read_log loads the sentence lines, and LogPlayer writes one of them each
 * period, as given and ended with CR LF, once the far side has sent its first sentence.
 */
#include "helm/talvor_sim/log_player.h"

#include <cstdio>
#include <string_view>

namespace talvor_sim {

bool read_log(const std::string& path, std::vector<std::string>* lines)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // A file larger than kMaxLog bytes fails as a whole; *lines is replaced only when reading
        // succeeds.
        if (text.size() + n > kMaxLog) {
            ok = false;
            break;
        }
        text.append(buffer, n);
    }
    ok = ok && !std::ferror(file);
    std::fclose(file);
    if (!ok)
        return false;
    std::vector<std::string> out;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A single line longer than the device's kMaxLine fails the whole log, while blank lines
        // and # lines are skipped.
        if (line.size() > LineDevice::kMaxLine)
            return false;
        if (!line.empty() && line[0] != '#')
            out.emplace_back(line);
    }
    *lines = std::move(out);
    return true;
}

LogPlayer::LogPlayer(std::vector<std::string> lines, uint32_t period_ms)
    : m_lines(std::move(lines)), m_period(period_ms)
{
}

void LogPlayer::handle(const Sentence&, uint32_t now_ms)
{
    // Only the first received sentence matters: it makes the first line due at once, and later
    // sentences change nothing.
    if (!m_started) {
        m_started = true;
        m_due = now_ms;
    }
}

void LogPlayer::advance(uint32_t now_ms)
{
    // Due times compared as signed differences: the clock may wrap.
    while (m_started && m_next < m_lines.size() && static_cast<int32_t>(now_ms - m_due) >= 0) {
        write(m_lines[m_next++]);
        write("\r\n");
        m_due += m_period;
    }
}

}  // namespace talvor_sim
