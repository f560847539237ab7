// SRv6 in IS-IS (RFC 9352): the SRv6 locator CLV with its locator entries
// and End SID sub-CLVs, and the End.X and LAN End.X SID sub-CLVs of
// neighbour entries, each SID with its SID structure sub-sub-CLV (RFC 9352
// section 9) and any other sub-sub-CLVs, kept byte for byte.
//
// The CLV and sub-CLV types are code points (EISISSubClvCodePoints) taken
// when an object is made. The metric, the topology word and the endpoint
// behaviours are held as their wire bytes (network order in memory), so
// every host sends them as received; a reader converts them. Lengths are
// counted from what the encoders write; sub-CLVs of a locator entry other
// than End SIDs are kept raw.
#pragma once

#include <cstdint>
#include <vector>

#include "eISISClvIsReach.h"
#include "eISISSubClvCodePoints.h"

struct EISISSRv6SidStructure {
    uint8_t locatorBlockLength = 0;
    uint8_t locatorNodeLength = 0;
    uint8_t functionLength = 0;
    uint8_t argumentLength = 0;
};

// What End, End.X and LAN End.X SIDs share: the behaviour, the SID and the
// sub-sub-CLVs.
struct EISISSRv6SidCommon {
    uint16_t endpointBehavior = 0;  // wire bytes
    uint8_t sid[16] = {};
    bool structurePresent = false;
    EISISSRv6SidStructure structure;
    std::vector<uint8_t> otherSubSubClvs;  // raw, as received

    uint32_t SubSubClvLength() const
    {
        return (structurePresent ? 6 : 0) + static_cast<uint32_t>(otherSubSubClvs.size());
    }
    // Behaviour, SID, sub-sub-CLV length and sub-sub-CLVs: the bytes.
    uint32_t EncodeTail(EmProto_EBlob& blob, uint64_t position) const;
    // Reads the same from a value's `length` bytes at `value`; false when
    // its sub-sub-CLV length does not end exactly at the value's end.
    bool DecodeTail(const unsigned char* value, uint32_t length);
};

struct EISISSRv6EndSidData : EISISSRv6SidCommon {
    uint8_t flags = 0;
};

struct EISISSRv6LocatorData {
    uint32_t metric = 0;  // wire bytes
    uint8_t flags = 0;
    uint8_t algorithm = 0;
    uint8_t locatorSize = 0;  // bits
    std::vector<uint8_t> locator;  // (locator size + 7) / 8 bytes
    std::vector<EISISSRv6EndSidData> endSids;
    std::vector<uint8_t> otherSubClvs;  // raw, as received

    uint32_t SubClvLength(uint8_t endSidType) const;
};

class EISISClvSRv6LocatorTlv : public EISISClvCloneable<EISISClvSRv6LocatorTlv> {
public:
    EISISClvSRv6LocatorTlv();
    uint32_t GetType() const override { return type; }
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    // Refused when the type byte is not this object's locator type or an
    // entry runs past the value.
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint8_t type;
    uint8_t endSidType;
    uint16_t topology = 0;  // wire bytes
    std::vector<EISISSRv6LocatorData> locators;
};

class EISISSubClvSRv6EndXSID : public ESubClvExISReachability, public EISISSRv6SidCommon {
public:
    EISISSubClvSRv6EndXSID() : type(EISISSubClvCodePoints::Current().srv6EndXSidType) {}
    uint32_t GetType() const override { return type; }
    uint32_t GetLength() const override { return SubSubClvLength() + 22; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    // Refused when the type byte is not this object's type.
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint8_t type;
    uint8_t flags = 0;
    uint8_t algorithm = 0;
    uint8_t weight = 0;
};

class EISISSubClvSRv6LanEndXSID : public EISISSubClvSRv6EndXSID {
public:
    EISISSubClvSRv6LanEndXSID() { type = EISISSubClvCodePoints::Current().srv6LanEndXSidType; }
    uint32_t GetLength() const override { return SubSubClvLength() + 28; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    EIsisRouterId neighborSystemId;
};
