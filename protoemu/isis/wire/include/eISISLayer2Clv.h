// The layer-2 CLVs of IS-IS: the TRILL sub-CLVs of the router capability
// (RFC 7176 section 2.3), the port capability (143, RFC 7176 section 2.4),
// the MT-aware capability (144) and the TRILL neighbour CLV (145, RFC 7176
// section 2.5); the SPBM sub-CLVs of RFC 6329 (instance, service
// identifier, MCID, B-VID, link metric); the group address (142, RFC 7176
// section 2.1) and MAC reachability (147, RFC 6165) CLVs.
//
// Every length byte is counted from what the encoding writes (the records,
// tuples and sub-CLVs held), so a relayed CLV carries true lengths whatever
// a builder or a decoder left in its count fields. Decoders read the CLV's
// own value and nothing past it: a value that the received bytes do not
// hold whole is refused (Decode returns 0), and a record that its value
// ends inside is not read.
#pragma once

#include <cstdint>
#include <vector>

#include "eISISClv.h"
#include "eISISSubClvRows.h"
#include "eMACAddress.h"

// --- SPBM sub-CLVs (RFC 6329 section 16) --------------------------------------

struct EISISSPBMVlanTuple {
    bool uFlag = false;
    uint32_t ectAlgorithm = 0;
    uint16_t baseVid = 0;  // 12 bits
};

// SPB instance (type 1 inside 144).
class EISISSPBMInstanceSubClv : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::MtAwareCapCode<EISISSPBMInstanceSubClv>(); }
    uint32_t GetLength() const override { return 19 + 8 * static_cast<uint32_t>(vlanTuples.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    bool vFlag = false;
    uint16_t bridgePriority = 0;
    uint32_t cistExternalRootPathCost = 0;
    uint32_t spSourceId = 0;          // 20 bits
    EmProto_EBlob cistRootIdentifier;  // 8 bytes
    uint8_t numberOfTrees = 0;         // as received
    std::vector<EISISSPBMVlanTuple> vlanTuples;
    uint32_t tupleByteCount = 0;  // builder's count; the encoding counts the tuples
    bool hasTuples = false;
};

struct EISISSPBMISidEntry {
    bool tFlag = false;
    bool rFlag = false;
    uint32_t iSid = 0;  // 24 bits
};

// SPBM service identifier and unicast address (type 3 inside 144).
class EISISSPBMServiceIdentifier : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::MtAwareCapCode<EISISSPBMServiceIdentifier>(); }
    uint32_t GetLength() const override { return 8 + 4 * static_cast<uint32_t>(iSidEntries.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    EmProto_EMACAddress bMac;
    uint16_t baseVid = 0;  // 12 bits
    uint16_t iSidByteCount = 0;
    std::vector<EISISSPBMISidEntry> iSidEntries;
};

// One MST configuration identifier of IEEE 802.1Q: 51 bytes on the wire.
struct EISISSPBMMCID {
    EmProto_EBlob configurationName;    // 32 bytes
    EmProto_EBlob configurationDigest;  // 16 bytes
    uint16_t revisionLevel = 0;
    uint8_t formatSelector = 0;
};

// MCID (type 4 inside 143): the MCID and the auxiliary MCID.
class EISISSPBMMCIDSubClv : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::PortCapCode<EISISSPBMMCIDSubClv>(); }
    uint32_t GetLength() const override { return 102; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    EISISSPBMMCID mcid;
    EISISSPBMMCID auxMcid;
    bool present = false;
};

struct EISISSPBMBVidTuple {
    bool uFlag = false;
    uint32_t ectAlgorithm = 0;
    uint16_t baseVid = 0;  // 12 bits
};

// B-VID (type 6 inside 143).
class EISISSPBMBVlanIdentifier : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::PortCapCode<EISISSPBMBVlanIdentifier>(); }
    uint32_t GetLength() const override { return 6 * static_cast<uint32_t>(tuples.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    std::vector<EISISSPBMBVidTuple> tuples;
    bool present = false;
};

// SPB link metric (type 29 inside the extended IS reachability entry).
class EISISSPBMLinkMetric : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::Layer2IsReachCode<EISISSPBMLinkMetric>(); }
    uint32_t GetLength() const override { return 6; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint32_t spbLinkMetric = 0;  // 24 bits
    uint8_t numberOfPorts = 0;
    uint16_t portIdentifier = 0;
};

// --- TRILL sub-CLVs of the router capability (RFC 7176 section 2.3) ------------

struct EISISNickNameRecord {
    uint8_t nicknamePriority = 0;
    uint16_t treeRootPriority = 0;
    uint16_t nickname = 0;
};

class EISISSubClvNickName : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISSubClvNickName>(); }
    uint32_t GetLength() const override { return 5 * static_cast<uint32_t>(records.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    unsigned AddRecord(const EISISNickNameRecord& record);
    void Clear();

    std::vector<EISISNickNameRecord> records;
    bool present = false;
};

class EISISSubClvNickNameMT : public EISISSubClvNickName {
public:
    uint32_t GetType() const override { return EISISClvRows::MtAwareCapCode<EISISSubClvNickNameMT>(); }
};

class EISISSubClvTree : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISSubClvTree>(); }
    uint32_t GetLength() const override { return 6; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint16_t unencoded = 0;  // the link-state database's own
    uint16_t treesToCompute = 0;
    uint16_t maxTreesAbleToCompute = 0;
    uint16_t treesToUse = 0;
    bool present = false;
};

class EISISSubClvTreeMT : public EISISSubClvTree {
public:
    uint32_t GetType() const override { return EISISClvRows::MtAwareCapCode<EISISSubClvTreeMT>(); }
};

// Tree root identifiers (8); trees used (9) and the MT form (108) alike.
class EISISSubClvRootIdentifier : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISSubClvRootIdentifier>(); }
    uint32_t GetLength() const override { return 2 + 2 * static_cast<uint32_t>(nicknames.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    std::vector<uint16_t> nicknames;
    uint16_t startingTreeNumber = 0;
};

class EISISSubClvTreeUsed : public EISISSubClvRootIdentifier {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISSubClvTreeUsed>(); }
};

class EISISSubClvRootIdentifierMT : public EISISSubClvRootIdentifier {
public:
    uint32_t GetType() const override { return EISISClvRows::MtAwareCapCode<EISISSubClvRootIdentifierMT>(); }
};

// Interested VLANs and spanning tree roots (10).
class EISISSubClvInterestedVlan : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISSubClvInterestedVlan>(); }
    uint32_t GetLength() const override { return 10 + 6 * static_cast<uint32_t>(m_rootBridges.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    EISISSubClvInterestedVlan& SetM4(bool on);
    EISISSubClvInterestedVlan& SetM6(bool on);
    // Both OR into the VLAN word, so each is set once on a new object.
    EISISSubClvInterestedVlan& SetVlanStart(uint16_t vlan);
    EISISSubClvInterestedVlan& SetVlanEnd(uint16_t vlan);
    EISISSubClvInterestedVlan& SetNickname(uint16_t nickname);
    EISISSubClvInterestedVlan& SetLostCounter(uint32_t counter);
    EISISSubClvInterestedVlan& AddRootBridge(const EmProto_EMACAddress& bridge);

    bool GetM4() const { return (m_vlanWord & 0x80000000u) != 0; }
    bool GetM6() const { return (m_vlanWord & 0x40000000u) != 0; }
    uint16_t GetVlanStart() const { return static_cast<uint16_t>((m_vlanWord >> 16) & 0xFFF); }
    uint16_t GetVlanEnd() const { return static_cast<uint16_t>(m_vlanWord & 0xFFF); }
    uint16_t GetNickname() const { return m_nickname; }
    uint32_t GetLostCounter() const { return m_lostCounter; }
    const std::vector<EmProto_EMACAddress>& GetRootBridges() const { return m_rootBridges; }

private:
    uint32_t m_vlanWord = 0;
    std::vector<EmProto_EMACAddress> m_rootBridges;
    uint32_t m_lostCounter = 0;
    uint16_t m_nickname = 0;
};

class EISISSubClvTrillVersion : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISSubClvTrillVersion>(); }
    uint32_t GetLength() const override { return 1 + (flagsPartLength >= 4 ? 4u : 0u); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint8_t maxVersion = 0;
    bool present = false;
    uint32_t flags = 0;  // capabilities and header flags
    uint16_t flagsPartLength = 0;  // 0 or 4
};

// VLAN group (14): no producer; kept for its format.
class EISISTRILLVLANGroupSubTLV : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISTRILLVLANGroupSubTLV>(); }
    uint32_t GetLength() const override { return 4 + 2 * static_cast<uint32_t>(secondaryVlans.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint16_t primaryVlan = 0;
    uint16_t secondaryVlan = 0;
    std::vector<uint16_t> secondaryVlans;  // the further ones
};

// RBridge channel protocols (16): a 7-bit byte count and a 9-bit offset,
// then the bit map.
class EISISSubClvRBCHANNELS : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISSubClvRBCHANNELS>(); }
    uint32_t GetLength() const override { return 2 + static_cast<uint32_t>(bitmap.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint8_t byteCount = 0;  // at most 127
    uint16_t offset = 0;    // 9 bits
    std::vector<uint8_t> bitmap;
};

// MTU (28): no producer; kept for its format.
class EISISTRILLMTUSubTLV : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::Layer2IsReachCode<EISISTRILLMTUSubTLV>(); }
    uint32_t GetLength() const override { return 3; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    bool failed = false;
    uint16_t mtu = 0;
};

struct EISISFTAGRecord {
    uint16_t ftagNumber = 0;
    EIsisRouterId systemId;
    uint16_t nickname = 0;
    uint32_t value = 0;
};

class EISISSubClvFTAG : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISSubClvFTAG>(); }
    uint32_t GetLength() const override { return 14 * static_cast<uint32_t>(records.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    void AddRecord(const EISISFTAGRecord& record) { records.push_back(record); }

    std::vector<EISISFTAGRecord> records;
};

class EISISSubClvFTAGMT : public EISISSubClvFTAG {
public:
    uint32_t GetType() const override { return EISISClvRows::MtAwareCapCode<EISISSubClvFTAGMT>(); }
};

// --- sub-CLVs of the port capability (RFC 7176 section 2.4) --------------------

// Special VLANs and flags (1).
class EISISTRILLVLANFlagsSubTLV : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::PortCapCode<EISISTRILLVLANFlagsSubTLV>(); }
    uint32_t GetLength() const override { return 8; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint16_t portId = 0;
    uint16_t senderNickname = 0;
    bool af = false;
    bool ac = false;
    bool vm = false;
    bool by = false;
    uint16_t outerVlan = 0;
    bool tr = false;
    uint16_t designatedVlan = 0;
    bool present = false;
};

// Enabled VLANs (2): bit 7 of the first map byte stands for the start VLAN.
class EISISTRILLEnabledVLANsSubTLV : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::PortCapCode<EISISTRILLEnabledVLANsSubTLV>(); }
    uint32_t GetLength() const override { return 2 + static_cast<uint32_t>(bitmap.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint16_t startVlan = 0;
    std::vector<uint8_t> bitmap;
    std::vector<uint16_t> enabledVlans;  // the builder's working list
    bool present = false;
};

struct EISISAppointedForwarderRecord {
    uint16_t appointeeNickname = 0;
    uint16_t startVlan = 0;
    uint16_t endVlan = 0;
};

// Appointed forwarders (3).
class EISISTRILLAppointedForwardersSubTLV : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::PortCapCode<EISISTRILLAppointedForwardersSubTLV>(); }
    uint32_t GetLength() const override { return 6 * static_cast<uint32_t>(records.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    std::vector<EISISAppointedForwarderRecord> records;
    bool present = false;
};

// Port TRILL version (7).
class EISISPortTrillVersion : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::PortCapCode<EISISPortTrillVersion>(); }
    uint32_t GetLength() const override { return 5; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint32_t flags = 0;
    uint8_t maxVersion = 0;
    bool present = false;
};

// --- top-level layer-2 CLVs ----------------------------------------------------

// Port capability (143), carried by TRILL and SPB hellos; each sub-CLV is
// sent when its present flag is set.
class EISISClvPortCapability : public EISISClvCloneable<EISISClvPortCapability> {
public:
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint16_t topologyId = 0;  // 12 bits
    EISISSPBMMCIDSubClv mcid;
    EISISSPBMBVlanIdentifier bVid;
    EISISTRILLVLANFlagsSubTLV vlanFlags;
    EISISTRILLAppointedForwardersSubTLV appointedForwarders;
    EISISTRILLEnabledVLANsSubTLV enabledVlans;
    EISISPortTrillVersion portTrillVersion;
};

// MT-aware capability (144), carried by LSPs.
class EISISClvMTAwareCapability : public EISISClvCloneable<EISISClvMTAwareCapability> {
public:
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    // Appends a copy as the MT form (108), whatever the source's type.
    void AddRootIdentifierMT(const EISISSubClvRootIdentifier& source);
    void AddServiceIdentifier(const EISISSPBMServiceIdentifier& source);

    bool overload = false;
    uint16_t topologyId = 1;  // 12 bits
    EISISSubClvNickNameMT nickName;
    EISISSubClvTreeMT tree;
    std::vector<EISISSubClvRootIdentifierMT> rootIdentifiers;
    std::vector<EISISSubClvFTAGMT> ftags;
    std::vector<EISISSubClvInterestedVlan> interestedVlans;
    std::vector<EISISSPBMInstanceSubClv> spbmInstances;
    std::vector<EISISSPBMServiceIdentifier> serviceIdentifiers;
};

struct EISISTRILLNeighborRecord {
    bool failed = false;
    uint16_t mtu = 0;
    EmProto_EMACAddress mac;
};

// TRILL neighbour (145), carried by TRILL hellos.
class EISISTRILLNeighborTLV : public EISISClvCloneable<EISISTRILLNeighborTLV> {
public:
    uint32_t GetLength() const override { return 1 + 9 * static_cast<uint32_t>(records.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    bool sFlag = false;  // the smallest MAC of the hello's range
    bool lFlag = false;  // the largest
    std::vector<EISISTRILLNeighborRecord> records;
};

// --- group address (142) and MAC reachability (147) ----------------------------

struct EISISMACGroupRecord {
    EmProto_EMACAddress group;
    std::vector<EmProto_EMACAddress> sources;
};

struct EISISIPGroupRecord {
    EmProto_EIPAddress group;
    uint8_t addressWidth = 4;  // 4 or 16
    std::vector<EmProto_EIPAddress> sources;
};

// The group sub-CLVs of 142: topology, VLAN and group records. A record
// is read only within both the sub-CLV's length and its count byte.
class EISISMACGroupSubClv : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::GroupAddressCode<EISISMACGroupSubClv>(); }
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    bool AddGroupRecord(const EISISMACGroupRecord& record);

    uint16_t topologyId = 0;
    uint16_t vlan = 0;  // 12 bits
    std::vector<EISISMACGroupRecord> records;
};

class EISISIPGroupSubClv : public EGenericTlvField {
public:
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    bool AddGroupRecord(const EISISIPGroupRecord& record);

    uint16_t topologyId = 0;
    uint16_t vlan = 0;  // 12 bits
    std::vector<EISISIPGroupRecord> records;

protected:
    virtual unsigned Width() const = 0;
};

class EISISIPv4GroupSubClv : public EISISIPGroupSubClv {
public:
    uint32_t GetType() const override { return EISISClvRows::GroupAddressCode<EISISIPv4GroupSubClv>(); }

private:
    unsigned Width() const override { return 4; }
};

class EISISIPv6GroupSubClv : public EISISIPGroupSubClv {
public:
    uint32_t GetType() const override { return EISISClvRows::GroupAddressCode<EISISIPv6GroupSubClv>(); }

private:
    unsigned Width() const override { return 16; }
};

class EISISGroupAddressClv : public EISISClvCloneable<EISISGroupAddressClv> {
public:
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    bool AddMACGroupSubClv(const EISISMACGroupSubClv& sub);
    bool AddIPv4GroupSubClv(const EISISIPv4GroupSubClv& sub);
    bool AddIPv6GroupSubClv(const EISISIPv6GroupSubClv& sub);

    std::vector<EISISMACGroupSubClv> macGroups;
    std::vector<EISISIPv4GroupSubClv> ipv4Groups;
    std::vector<EISISIPv6GroupSubClv> ipv6Groups;
    // Group records taken in by the decoder.
    uint8_t macRecordCount = 0;
    uint8_t ipv4RecordCount = 0;
    uint8_t ipv6RecordCount = 0;
};

class EISISMACReachabilityTLV : public EISISClvCloneable<EISISMACReachabilityTLV> {
public:
    uint32_t GetLength() const override { return 5 + 6 * static_cast<uint32_t>(macs.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint16_t rangeValue = 0;  // the builder's own, not sent
    uint16_t topologyOrNickname = 0;
    uint8_t confidence = 0;
    uint16_t vlan = 0;  // 12 bits
    std::vector<EmProto_EMACAddress> macs;
};
