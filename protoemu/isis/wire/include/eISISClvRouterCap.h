// The router capability CLV (type 242, RFC 7981) and the capability
// sub-CLVs it carries: segment-routing capabilities in the single-range and
// multi-range forms with their SID/label sub-CLV, the SR local block and
// algorithms, the mapping-server preference (RFC 8667), the node and link
// MSD (RFC 8491), the SRv6 capabilities (RFC 9352) and the flexible
// algorithm definitions (RFC 9350). Most sub-types are code points the
// configuration sets (EISISSubClvCodePoints); each object keeps the codes
// of the moment it was made.
//
// The CLV's length byte is counted from what its encoder writes. Sub-CLVs
// that do not fit one value of 255 octets go out in several router
// capability CLVs (RFC 7981 section 2), each with the router ID and the
// flags and each holding whole sub-CLVs. A received sub-CLV the CLV does
// not hold (TRILL sub-CLVs among them, for now) is kept raw and written
// back after the others.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "eISISClv.h"
#include "eISISClvIsReach.h"
#include "eISISFlexAlgoDefinition.h"
#include "eISISLayer2Clv.h"
#include "eISISSubClvCodePoints.h"
#include "eISISSubClvRows.h"

// SID/label (RFC 8667 section 2.3): a 3-byte label or a 4-byte index.
class EISISSubClvSid : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::SidLabelCode<EISISSubClvSid>(); }
    uint32_t GetLength() const override { return valueLength == 4 ? 4 : 3; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint32_t valueLength = 0;  // 3 for a label, 4 for an index
    uint32_t value = 0;
};

// SR capability of one range (RFC 8667 section 3.1, one descriptor).
class EISISSubClvSRCap : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISSubClvSRCap>(); }
    uint32_t GetLength() const override { return sid.GetLength() + 6; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    EISISSubClvSid sid;
    EISISUInt24 range;
    uint8_t flags = 0;
};

// Flags and (range, SID/label) descriptors: the multi-range SR capability
// (type 2) and the SR local block (RFC 8667 section 3.3).
class EISISSubClvRangeList : public EGenericTlvField {
public:
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    // Descriptors run to the value's end; one that runs past it is dropped.
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }
    void AddRange(uint32_t firstLabel, uint32_t size, uint32_t sidLength = 3);

    uint8_t flags = 0;
    std::vector<EISISSubClvSid> sids;
    std::vector<EISISUInt24> ranges;  // the i-th range belongs to the i-th SID/label
};

class EISISSubClvSRCapNew : public EISISSubClvRangeList {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISSubClvSRCapNew>(); }
};

class EISISSubClvSRLB : public EISISSubClvRangeList {
public:
    EISISSubClvSRLB() : type(EISISSubClvCodePoints::Current().srlbType) {}
    uint32_t GetType() const override { return type; }

    uint32_t type;
};

class EISISSubClvSRAlgo : public EGenericTlvField {
public:
    uint32_t GetType() const override { return EISISClvRows::RouterCapCode<EISISSubClvSRAlgo>(); }
    uint32_t GetLength() const override { return static_cast<uint32_t>(algorithms.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    std::vector<uint8_t> algorithms;
};

class EISISSubClvSRMSPreference : public EGenericTlvField {
public:
    EISISSubClvSRMSPreference() : type(EISISSubClvCodePoints::Current().srmsPreferenceType) {}
    uint32_t GetType() const override { return type; }
    uint32_t GetLength() const override { return 1; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint32_t type;
    bool present = false;
    uint8_t preference = 1;
};

class EISISSubClvSRv6Cap : public EGenericTlvField {
public:
    EISISSubClvSRv6Cap() : type(EISISSubClvCodePoints::Current().srv6CapabilityType) {}
    uint32_t GetType() const override { return type; }
    uint32_t GetLength() const override { return 2; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint8_t type;
    bool present = false;
    uint16_t flags = 0;
};

// The five MSD kinds the configuration names (msdType1 to msdType5): a
// value for each kind that has one, sent as (MSD-type code, value) pairs.
struct EISISMsdValues {
    EISISMsdValues();
    uint32_t PairBytes() const;
    // Writes the pairs into `out` (at least 10 bytes); returns the bytes.
    unsigned GetMsdPairs(uint8_t* out) const;
    uint32_t EncodeValue(EmProto_EBlob& blob, uint64_t position) const;
    // Reads the pairs of a value; a pair whose code no kind has is passed
    // over, an odd last byte too.
    void DecodeValue(const unsigned char* value, unsigned length);

    uint8_t codes[5];
    bool hasValue[5] = {};
    uint8_t values[5] = {};
};

class EISISSubClvNodeMSD : public EGenericTlvField, public EISISMsdValues {
public:
    EISISSubClvNodeMSD() : type(EISISSubClvCodePoints::Current().nodeMsdType) {}
    uint32_t GetType() const override { return type; }
    uint32_t GetLength() const override { return PairBytes(); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t GetMaxLength() const override { return 255; }

    uint8_t type;
    bool present = false;
};

class EISISSubClvLinkMSD : public ESubClvExISReachability, public EISISMsdValues {
public:
    EISISSubClvLinkMSD() : type(EISISSubClvCodePoints::Current().linkMsdType) {}
    uint32_t GetType() const override { return type; }
    uint32_t GetLength() const override { return PairBytes(); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint8_t type;
};

class EISISClvRouterCapability : public EISISClvCloneable<EISISClvRouterCapability> {
public:
    // The router ID, the flags and every sub-CLV sent, as one value would
    // hold them (the builders that fill a CLV up to 255 octets read it).
    uint32_t GetLength() const override;
    // The octets of every CLV the encoder writes: GetLength() + 2 while the
    // value fits one CLV, more when it takes several.
    uint32_t GetTotalLength() const override;
    // Each sub-CLV, in the order they are sent, goes whole into the current
    // CLV while that has room for it, else opens the next CLV, which
    // carries the router ID and the flags again. A sub-CLV longer than a
    // CLV can hold beside the router ID and the flags is not sent.
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    // Sub-CLVs are read to the value's end; the walk stops at a zero
    // sub-length or at one that runs past the value, and what follows is
    // dropped. A value under the router ID and flags is refused.
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    // What one system's router capability CLVs carry together: a router
    // may send several, in one LSP or spread over its fragments (RFC 7981
    // section 2). Called on a copy of the first with each later one in
    // turn, the lowest-numbered fragment first and the CLVs of a fragment
    // in PDU order. The router ID and the flags stay the first's. Where
    // several carry a sub-CLV a router sends once, the first holds (RFC
    // 8667 3.1 to 3.4: the first advertisement in the lowest-numbered
    // LSP), for the multi-range SR capability, the SR algorithms, the SR
    // local block, the SRMS preference, and alike for the SRv6
    // capabilities, the TRILL version and trees; a node MSD kind takes the
    // first value given for it; a flexible-algorithm definition counts
    // only for an algorithm no earlier one defines (RFC 9350 5.1). The
    // single-range SR capabilities, each one range of the one SRGB, the
    // TRILL nicknames, tree roots, FTAGs, interested VLANs and RBridge
    // channels, and the sub-CLVs kept raw add up, in order. A capability
    // sent whole in one CLV and the same sent over several reads alike.
    void TakeLater(const EISISClvRouterCapability& later);

    // The label of a SID index over the single-range capabilities (GetSRGB)
    // or the descriptors of the multi-range ones (GetSRCapNew), ranges in
    // order; 0 with found false when no range holds the index.
    uint32_t GetSRGBLabel(uint32_t index, bool& found) const;
    uint32_t GetSRCapNewLabel(uint32_t index, bool& found) const;
    // The {first label, size} of the ranges those walk, in order, under an
    // SR capability form: 0 GetSRGBLabel's, 1 GetSRCapNewLabel's, none
    // under another form.
    std::vector<std::pair<uint32_t, uint32_t>> GetLabelRanges(uint32_t form) const;

    // The codes this CLV decodes and encodes with.
    EISISSubClvCodePoints codePoints = EISISSubClvCodePoints::Current();

    uint32_t routerId = 0;
    uint8_t flags = 0;
    std::vector<EISISSubClvSRCap> srCaps;
    std::vector<EISISSubClvSRAlgo> srAlgos;
    std::vector<EISISSubClvSRCapNew> srCapNews;  // only the first is sent
    EISISSubClvSRMSPreference srmsPreference;
    std::vector<EISISSubClvSRLB> srlbs;  // only the first is sent
    EISISSubClvSRv6Cap srv6Cap;
    EISISSubClvNodeMSD nodeMsd;
    std::vector<EISISFlexAlgoDefinition> flexAlgos;
    // TRILL (RFC 7176 2.3): nicknames, trees, tree roots, FTAGs,
    // interested VLANs, version and RBridge channels; each sent when
    // present or listed.
    EISISSubClvNickName nickName;
    EISISSubClvTree tree;
    std::vector<EISISSubClvRootIdentifier> rootIdentifiers;
    std::vector<EISISSubClvFTAG> ftags;
    std::vector<EISISSubClvInterestedVlan> interestedVlans;
    EISISSubClvTrillVersion trillVersion;
    std::vector<EISISSubClvRBCHANNELS> rbChannels;
    std::vector<EISISClvUnknown> unknowns;
};
