// Byte offsets of the PMSI tunnel block that follows an MVPN or EVPN route
// record when the route's PMSI flag is set: the tunnel type and label, then
// the fields of the tunnel type. Private to the route records.
#pragma once

#include <cstddef>

namespace EmProto_eHal::PmsiTunnel {

constexpr std::size_t kType = 0;
constexpr std::size_t kLabel = 4;
constexpr std::size_t kHeaderSize = 8;
// RSVP-TE P2MP LSP.
constexpr std::size_t kRsvpTunnelId = 8;
constexpr std::size_t kRsvpP2mpId = 12;
constexpr std::size_t kRsvpExtTunnelId = 16;
constexpr std::size_t kRsvpSize = 20;
// mLDP P2MP LSP: the FEC element, its root node and opaque value.
constexpr std::size_t kMldpFecType = 8;
constexpr std::size_t kMldpAddressFamily = 10;
constexpr std::size_t kMldpAddressLength = 12;
constexpr std::size_t kMldpRootNode = 16;
constexpr std::size_t kMldpOpaqueLength = 20;
constexpr std::size_t kMldpOpaque = 24;
// Ingress replication: a family code and a 16-byte address slot.
constexpr std::size_t kIngressFamily = 8;
constexpr std::size_t kIngressAddress = 9;
constexpr std::size_t kIngressSize = 25;

}  // namespace EmProto_eHal::PmsiTunnel
