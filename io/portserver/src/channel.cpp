#include "channel.h"

#include <cstring>

#include "helm/kernel/messages.h"
#include "helm/kernel/trace.h"
#include "helm/portlink/port_settings.h"
#include "helm/portlink/protocol_dispatch.h"

namespace helm::portserver {

Channel::Channel(int port, const ChannelSetting& setting)
    : m_port(port),
      m_loop(setting.loop),
      m_log(setting.trace.log),
      m_dump(port, setting.trace.dump_folder),
      m_state_changed(setting.state_changed),
      m_raw_ring(portlink::is_socket_port(port) ? portlink::RawRing::socket : portlink::RawRing::serial),
      m_raw_message(portlink::channel_messages().raw_serial_data)
{
    m_loop.add(this);
}

Channel::~Channel() { m_loop.remove(this); }

void Channel::take_protocol(const char* name, const char* options)
{
    copy_text_field(m_protocol.name, sizeof m_protocol.name, name);
    copy_text_field(m_protocol.options, sizeof m_protocol.options, options);
    P_UpdateFrame(&m_protocol);
    m_parser.set_protocol(m_protocol);
}

void Channel::reset_headers(double msPerCharacter)
{
    m_parser.set_character_time(msPerCharacter);
    m_parsed.reset(m_protocol.name, msPerCharacter, m_on, m_loop.thread_id());
    m_raw.reset(m_protocol.name, msPerCharacter, m_on, m_loop.thread_id());
}

int Channel::write_text_to_send()
{
    portlink::ChannelBlock& block = text_block();
    if (!m_on || !block.valid())
        return -1;
    // Copied out, bounded, and cleared: the text is sent once, whichever
    // way the client told the server of it.
    char text[MMF_TEXT_TO_SEND_SIZE];
    char* area = block.header()->text_to_send;
    const size_t length = strnlen(area, MMF_TEXT_TO_SEND_SIZE - 1);
    std::memcpy(text, area, length);
    if (length == 0)
        return 0;
    area[0] = '\0';
    return send(text, static_cast<int>(length));
}

void Channel::take_block(const BYTE* bytes, uint32_t length, double timeMs, const SYSTEMTIME& localTime)
{
    const int64_t at = m_raw_ring.write(m_raw, timeMs, localTime, bytes, length);
    if (at < 0)
        return;
    m_dump.raw(bytes, length);
    m_raw.post(m_raw_message, static_cast<WPARAM>(m_port), static_cast<LPARAM>(at) + MMF_HEADER_SIZE,
               static_cast<LPARAM>(m_raw_ring.last_stamp()));
    m_parser.on_block(bytes, length, timeMs, localTime);
}

bool Channel::drop_dead_switcher()
{
    const DWORD thread = m_switched_on_by;
    if (!m_on || thread == 0)
        return false;
    // A post of a record may already have found it dead and taken it off
    // the list. Otherwise a thread that has left the list, or has not
    // joined it yet, leaves the port as it is; a listed one is asked
    // whether it lives.
    const bool died = m_parsed.lost_to_death(thread) || m_raw.lost_to_death(thread);
    if (!died && ((!m_parsed.lists(thread) && !m_raw.lists(thread)) ||
                  kernel::post_thread_message(thread, WM_NULL, 0, 0, 0) ||
                  GetLastError() != ERROR_INVALID_THREAD_ID))
        return false;
    kernel::trace("Portserver: port %d: thread %u, which switched it on, died while subscribed; the port is switched "
                  "off\n",
                  m_port, thread);
    m_switched_on_by = 0;
    m_parsed.prune_dead_subscribers();
    m_raw.prune_dead_subscribers();
    if (close() != 1)
        return false;
    portlink::write_on_off(m_port, 0);
    return true;
}

}  // namespace helm::portserver
