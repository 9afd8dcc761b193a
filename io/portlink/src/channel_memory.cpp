/*
 * Builds the names of a port's shared mappings and mutexes, gives the size of each parsed record
 * kind, and registers the channel's window messages. Server and clients both call these, so both
 * sides use the same names, sizes and message ids.
 */
#include "helm/portlink/channel_memory.h"

#include <cstdio>

#include "helm/station/atoms.h"

namespace helm::portlink {

// Serial ports put the port number after the base name. Socket ports use socket_of_port's number,
// and the mutex name adds MMF_SOCKET_MUTEX_SUFFIX. Any other port gets BlockNames as it is
// default-built.
BlockNames block_names(int port, BlockKind kind)
{
    BlockNames names;
    if (is_serial_port(port)) {
        const bool parsed = kind == BlockKind::parsed;
        std::snprintf(names.mapping, sizeof names.mapping, "%s%d", parsed ? MMF_SERIAL_PARSED_NAME : MMF_SERIAL_RAW_NAME,
                      port);
        std::snprintf(names.mutex, sizeof names.mutex, "%s%d",
                      parsed ? MMF_SERIAL_PARSED_MUTEX_NAME : MMF_SERIAL_RAW_MUTEX_NAME, port);
    } else if (is_socket_port(port)) {
        const char* base = kind == BlockKind::parsed ? MMF_SOCKET_PARSED_NAME : MMF_SOCKET_RAW_NAME;
        const int socket = socket_of_port(port);
        std::snprintf(names.mapping, sizeof names.mapping, "%s%d", base, socket);
        std::snprintf(names.mutex, sizeof names.mutex, "%s%d%s", base, socket, MMF_SOCKET_MUTEX_SUFFIX);
    }
    return names;
}

uint32_t parsed_record_size(int kind)
{
    switch (kind) {
    case REC_ATTITUDE: return REC_ATTITUDE_SIZE;
    case REC_POSITION: return REC_POSITION_SIZE;
    case REC_GPS_QUALITY: return REC_GPS_QUALITY_SIZE;
    case REC_DEPTH: return REC_DEPTH_SIZE;
    case REC_HEADING_SPEED: return REC_HEADING_SPEED_SIZE;
    case REC_TRACKPOINT: return REC_TRACKPOINT_SIZE;
    case REC_MS1000: return REC_MS1000_SIZE;
    case REC_ATS: return REC_ATS_SIZE;
    case REC_TIME: return REC_TIME_SIZE;
    case REC_NAV_BLOCK: return REC_NAV_BLOCK_SIZE;
    case REC_FOG: return REC_FOG_SIZE;
    case REC_LAYBACK: return REC_LAYBACK_SIZE;
    // Any kind not listed has size 0.
    default: return 0;
    }
}

const ChannelMessages& channel_messages()
{
    // Registered once, on the first call, in a function-local static; every process that registers
    // the same name gets the same id. The order here must follow the members of ChannelMessages.
    static const ChannelMessages messages{
        RegisterWindowMessage(MSG_NAME_RAW_SERIAL_DATA),  RegisterWindowMessage(MSG_NAME_NEW_PARSED_DATA),
        RegisterWindowMessage(MSG_NAME_SERIAL_TIMEOUT),   RegisterWindowMessage(MSG_NAME_WRITE_SERIAL_DATA),
        RegisterWindowMessage(MSG_NAME_NOTIFY_APPSTART),  RegisterWindowMessage(MSG_NAME_NOTIFY_APPCLOSE),
        RegisterWindowMessage(MSG_NAME_NOTIFY_ONCLOSE),   RegisterWindowMessage(MSG_NAME_NOTIFY_SYNCHRO),
    };
    return messages;
}

}  // namespace helm::portlink
