// The records a neighbour-range or route-range message is filled into from
// the configuration, encoded from and dumped from: one record per message,
// alive for one call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eIPAddress.h"

namespace EBGP {

class ConfigAttributes;
class ConfigMPLSRouteRange;
class ConfigNeighborRange;
class ConfigOpaqueRouteRange;
class ConfigRouteRange;
class ConfigUmhSelectionRouteRange;
class ConfigVPNRouteRange;
class ConfigVpnRouteSteps;

class OvOSBgpPeerPairMessage {
public:
    // Record flag bits beyond ov_wire_bgp.h's wire flags: the option bit
    // set's bits 1 to 6.
    static constexpr uint32_t kOptionFlags[7] = {0, 0x0040, 0x0080, 0x0100, 0x0400, 0x0800, 0x1000};

    OvOSBgpPeerPairMessage() = default;
    // Filled from the range, as Fill does.
    OvOSBgpPeerPairMessage(const ConfigNeighborRange& range, uint32_t defaultAs, bool active);

    void Fill(const ConfigNeighborRange& range, uint32_t defaultAs, bool active);
    // The payload at `offset`; returns 576 + the opaque bytes.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;
    std::string ToString() const;
    unsigned GetPayloadLength() const;
    uint16_t WireFlags() const;

    EmProto_EIPAddress localAddress;
    EmProto_EIPAddress dutAddress;
    uint32_t localId = 0;
    uint16_t numberOfPeers = 0;
    uint32_t localAs = 0;
    uint32_t remoteAs = 0;
    uint32_t flags = 0;
    uint32_t holdTimer = 0;
    uint32_t keepaliveTimer = 0;
    uint32_t updateInterval = 0;
    uint16_t flapEnabled = 0;
    uint32_t flapUpTime = 0;
    uint32_t flapDownTime = 0;
    uint16_t asNumberMode = 0;
    uint32_t staggeredStartPeriod = 0;
    uint16_t enabled = 0;
    uint16_t passive = 0;
    uint16_t nextHopIdEnabled = 0;
    uint32_t nextHopId = 0;
    uint16_t bgpIdEnabled = 0;
    uint32_t bgpId = 0;
    uint32_t updatesPerIteration = 0;
    uint32_t tcpWindowSize = 0;
    uint16_t gracefulRestart = 0;
    uint16_t longLivedGracefulRestart = 0;
    uint16_t actAsRestarted = 0;
    uint32_t staleTime = 0;
    uint32_t restartTime = 0;
    uint16_t prefixFilterEnabled = 0;
    std::array<char, 132> interfaceName{};
    uint16_t authenticationType = 0;
    std::array<char, 256> md5Key{};
    uint8_t bfdRegistration = 0;
    uint8_t ttl = 0;
    uint32_t bgpLsValue1 = 0;
    uint64_t bgpLsValue2 = 0;
    uint32_t bgpLsValue3 = 0;
    std::array<uint8_t, 6> extensionBytes{};
    uint8_t extensionByte = 0;
    EmProto_EIPAddress extensionAddress;
    uint32_t extensionValue = 0;
    uint8_t extensionFlag0 = 0;
    uint8_t extensionFlag1 = 0;
    uint8_t extensionFlag2 = 0;
    EmProto_EBlob opaqueBytes;

private:
    // The fields from the range over a record as constructed.
    void Set(const ConfigNeighborRange& range, uint32_t defaultAs, bool active);
};

class OvOSBgpAttributesMessage {
public:
    void Fill(const ConfigAttributes& attributes);
    // The 82-byte block at `offset`.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;
    // Its fields at `offset` through a writer of eBGPOvOSText.h.
    template <class Fields>
    void Put(Fields& f, unsigned offset) const;
    std::string ToString() const;

    uint16_t originPresent = 0;
    uint8_t origin = 0;
    uint16_t nextHopPresent = 0;
    EmProto_EIPAddress nextHop;
    uint16_t medPresent = 0;
    uint32_t med = 0;
    uint16_t localPrefPresent = 0;
    uint32_t localPref = 0;
    uint16_t atomicAggregate = 0;
    uint16_t aggregatorPresent = 0;
    uint32_t aggregatorAs = 0;
    EmProto_EIPAddress aggregatorAddress;
    uint16_t originatorIdPresent = 0;
    uint32_t originatorId = 0;  // the address bytes read little-endian
    uint16_t vrfRouteImport = 0;
    uint16_t sourceAs = 0;
    uint16_t extraFlag = 0;
};

// The part a plain, MPLS, VPN and UMH route range share.
class OvOSBgpRouteRangeBlock {
public:
    // Prepend AS mode codes.
    enum : uint16_t { kPrependAsASSEQ, kPrependAsASSET, kPrependAsASCSEQ, kPrependAsASCSET, kPrependToFirstSegment, kDoNotPrepend };

    // Every field but the address part, which the message's own fill sets.
    void FillCommon(const ConfigRouteRange& range);
    // The address part from the range's own configured range only: without
    // one it stays zero.
    void FillConfiguredAddress(const ConfigRouteRange& range);
    // The 172-byte block with `flags` at `offset`.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset, uint16_t flags) const;
    template <class Fields>
    void Put(Fields& f, unsigned offset, uint16_t flags) const;
    // Pieces 1 to 13 of the record text; `plain` for kSetRouteRange.
    std::string ToString(bool plain) const;

    uint32_t localId = 0;
    EmProto_EIPAddress address;
    uint16_t maskStart = 0;
    uint16_t maskEnd = 0;
    uint32_t step = 0;
    uint32_t count = 0;
    uint16_t skipLoopback = 0;
    uint16_t skipMulticast = 0;
    uint32_t packingLow = 0;
    uint32_t packingHigh = 0;
    uint16_t enabled = 0;
    uint16_t flapEnabled = 0;
    uint32_t flapUpTime = 0;
    uint32_t flapDownTime = 0;
    uint16_t partialFlapEnabled = 0;
    uint32_t partialFlapStart = 0;
    uint32_t partialFlapEnd = 0;
    uint16_t prependAsMode = kDoNotPrepend;
    uint16_t nextHopValueMode = 0;
    uint16_t nextHopIncrementMode = 0;
    uint16_t aggregatorIdIncrementMode = 0;
    uint16_t generateUniqueRoutes = 0;
    OvOSBgpAttributesMessage attributes;
    uint32_t delay = 0;
    uint16_t fitInOldNlri = 0;
    uint16_t sendMulticast = 0;
};

class OvOSBgpRouteRangeMessage : public OvOSBgpRouteRangeBlock {
public:
    void Fill(const ConfigRouteRange& range);
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;
    std::string ToString() const;

    uint16_t flags = 0;
};

class OvOSBgpMplsRouteRangeMessage : public OvOSBgpRouteRangeBlock {
public:
    void Fill(const ConfigMPLSRouteRange& range);
    // The 320-byte payload.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;
    std::string ToString() const;

    uint32_t labelStart = 0;
    uint32_t labelEnd = 0;
    uint32_t labelStep = 0;
    uint16_t fixedLabel = 0;
};

// The part a VPN and a UMH route range share after the block: the route
// distinguisher with its steps, the label space, the steps across VRFs.
class OvOSBgpVpnRouteRangeBlock : public OvOSBgpRouteRangeBlock {
public:
    void FillVpn(const ConfigRouteRange& range, const ConfigVpnRouteSteps& steps);
    // The block and the shared fields; the message's own bytes (174, 175,
    // 210, 211 and from 240 on) are its encode's.
    void EncodeVpn(EmProto_EBlob& blob, unsigned offset) const;
    std::string VpnText() const;

    uint16_t distinguisherIsIp = 0;
    std::array<uint8_t, 8> routeDistinguisher{};
    uint32_t distinguisherCount = 0;
    uint32_t adminStep = 0;
    uint32_t assignedStep = 0;
    uint32_t labelStart = 0;
    uint32_t labelEnd = 0;
    uint32_t labelStep = 0;
    uint16_t fixedLabel = 0;
    EmProto_EIPAddress routeStepAcrossVrf;
    uint32_t adminStepAcrossVrf = 0;
    uint32_t assignedStepAcrossVrf = 0;
};

class OvOSBgpVpnRouteRangeMessage : public OvOSBgpVpnRouteRangeBlock {
public:
    void Fill(const ConfigVPNRouteRange& range);
    // 284 + the extension bytes.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;
    std::string ToString() const;
    unsigned GetPayloadLength() const;

    std::array<uint8_t, 7> optionBytes{};  // option bytes 1 to 7
    uint32_t optionValue = 0;
    EmProto_EIPAddress extensionAddress1;
    EmProto_EIPAddress extensionAddress2;
    uint16_t optionWord = 0;
    uint8_t optionFlags = 0;
    std::vector<uint8_t> extensionBytes;
};

class OvOSBgpUmhRouteRangeMessage : public OvOSBgpVpnRouteRangeBlock {
public:
    void Fill(const ConfigUmhSelectionRouteRange& range);
    // 240 bytes.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;
    std::string ToString() const;

    uint8_t umh = 1;
};

class OvOSBgpOpaqueRouteRangeMessage {
public:
    void Fill(const ConfigOpaqueRouteRange& range);
    // 136 bytes.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset) const;
    std::string ToString() const;

    uint32_t localId = 0;
    uint8_t enabled = 0;
    uint16_t flags = 0;
    uint8_t status = 0;
    std::array<char, 128> fileName{};
};

}  // namespace EBGP
