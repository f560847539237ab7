// Header operations of the daemon framing (ov_frame.h) for the library's
// C++ side: the daemon link and the handlers that build frames of their
// own. Each ignores a null pointer.
#pragma once

#include <cstdint>

#include "ov_frame.h"

namespace EmProto_eHal {

inline void SetDaemonHeader(ov_frame_hdr* header, uint8_t applicationId, uint16_t length)
{
    if (header == nullptr) return;
    header->kind = applicationId;
    header->length = length;
}

inline void SetDaemonHeaderPort(ov_frame_hdr* header, uint8_t applicationId, uint16_t length, uint8_t port)
{
    if (header == nullptr) return;
    header->kind = applicationId;
    header->port = port;
    header->length = length;
}

inline void DaemonHeaderToNet(ov_frame_hdr* header) { ov_frame_hdr_hton(header); }
inline void DaemonHeaderToHost(ov_frame_hdr* header) { ov_frame_hdr_ntoh(header); }
inline void DaemonSubHeaderToNet(ov_msg_hdr* header) { ov_msg_hdr_hton(header); }
inline void DaemonSubHeaderToHost(ov_msg_hdr* header) { ov_msg_hdr_ntoh(header); }

}  // namespace EmProto_eHal
