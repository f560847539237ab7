// Protocol type identifiers: the number that names a protocol's
// configuration wherever it is handled by type rather than by name (the
// command logs of table messages, the protocol owners of a port). The
// numbers 6, 7, 9, 10 and 13 belong to no protocol of a port; there is no 0.
#pragma once

#include <cstdint>

#include "eInterfaceTable.h"
#include "eOSPFServer.h"
#include "eProtocolRoots.h"

namespace ProtocolConfig {

// Only the server types below have a type identifier.
template <typename Server>
int32_t GetProtocolType() = delete;

template <> constexpr int32_t GetProtocolType<EISISServer>() { return 1; }
template <> constexpr int32_t GetProtocolType<ERSVPServer>() { return 2; }
template <> constexpr int32_t GetProtocolType<EOSPFServer>() { return 3; }
template <> constexpr int32_t GetProtocolType<EBGPServer>() { return 4; }
template <> constexpr int32_t GetProtocolType<ERIPServer>() { return 5; }
template <> constexpr int32_t GetProtocolType<ELDPServer>() { return 8; }
template <> constexpr int32_t GetProtocolType<ERIPngServer>() { return 11; }
template <> constexpr int32_t GetProtocolType<EmProto_EInterfaceTable>() { return 12; }
template <> constexpr int32_t GetProtocolType<EIGMPv3Server>() { return 14; }
template <> constexpr int32_t GetProtocolType<ePIMSM::EPIMSMServer>() { return 15; }
template <> constexpr int32_t GetProtocolType<EMLDServer>() { return 16; }
template <> constexpr int32_t GetProtocolType<EOSPF3Server>() { return 17; }
template <> constexpr int32_t GetProtocolType<STP::ConfigServer>() { return 18; }
template <> constexpr int32_t GetProtocolType<Static::ConfigServer>() { return 19; }
template <> constexpr int32_t GetProtocolType<EIGRP::ConfigEigrpServer>() { return 20; }
template <> constexpr int32_t GetProtocolType<BFD::ConfigBFDServer>() { return 21; }
template <> constexpr int32_t GetProtocolType<CFM::ConfigCFMServer>() { return 22; }
template <> constexpr int32_t GetProtocolType<LACP::ConfigLACPServer>() { return 23; }
template <> constexpr int32_t GetProtocolType<OAM::ConfigOAMServer>() { return 24; }
template <> constexpr int32_t GetProtocolType<TPOAM::ConfigTPOAMServer>() { return 25; }
template <> constexpr int32_t GetProtocolType<LSPOAM::ConfigLSPOAMServer>() { return 26; }
template <> constexpr int32_t GetProtocolType<ELMI::ConfigELMIServer>() { return 27; }
template <> constexpr int32_t GetProtocolType<LISP::ConfigLISPServer>() { return 28; }
template <> constexpr int32_t GetProtocolType<OpenFlow::ConfigOpenFlowServer>() { return 29; }

}  // namespace ProtocolConfig
