// The Flexible Algorithm Definition sub-TLV of the Router Capability CLV
// (RFC 9350 5.1) and its own sub-TLVs: the codec that the configured FADs
// of a router and the received ones share.
//
// Every length on the wire counts octets. A sub-TLV other than FAD Flags
// holds its length in 4-octet words (the host configures admin groups and
// SRLGs word by word): written times 4, divided by 4 when read.
#pragma once

#include <cstdint>
#include <vector>

#include "eBlob.h"
#include "eConfigComponent.h"

class EmProto_EArchive;

class FlexAgSubTlvData : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 4;
    static constexpr uint8_t kTypeFlags = 4;  // FAD Flags sub-TLV (RFC 9350 6.4)
    static constexpr uint8_t kFlagM = 0x80;   // M flag of the first flags octet
    static constexpr uint8_t kMaxWords = 63;  // 252 octets: the most one length octet holds

    FlexAgSubTlvData() = default;
    FlexAgSubTlvData(const FlexAgSubTlvData& other);
    FlexAgSubTlvData& operator=(const FlexAgSubTlvData& other)
    {
        Assign(other);
        return *this;
    }
    ~FlexAgSubTlvData() override;

    // The four small fields; the value stays.
    virtual void Reset();
    virtual void Swap(FlexAgSubTlvData& other);
    virtual void Assign(const FlexAgSubTlvData& other);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);

    // Octets Encode writes: the type and length octets and the value.
    unsigned GetEncodedSize() const { return 2 + GetWireLength(); }
    // The value is padded with zeros or cut to the length.
    unsigned Encode(EmProto_EBlob& buffer, unsigned position) const;
    // Reads one sub-TLV that lies within `end` (at most the blob's size);
    // returns the octets it spans on the wire.
    unsigned Decode(const EmProto_EBlob& blob, unsigned position, unsigned end);

    uint8_t type = 0;
    uint8_t length = 0;  // FAD Flags: flag octets; any other type: 4-octet words
    bool mFlag = false;
    bool doubleSizeFlag = false;  // kept for the host; not sent
    EmProto_EBlob value;          // FAD Flags: the flag octets after the first

private:
    unsigned GetWireLength() const;
};

class EISISFlexAlgoDefinition {
public:
    static constexpr unsigned kFixedLength = 4;  // algorithm, metric type, calc type, priority

    struct DecodeResult {
        unsigned consumed = 0;  // octets from the type octet to the FAD's end
        bool accepted = false;  // false: malformed, skipped whole
    };

    EISISFlexAlgoDefinition() = default;
    EISISFlexAlgoDefinition(const EISISFlexAlgoDefinition&) = default;
    EISISFlexAlgoDefinition& operator=(const EISISFlexAlgoDefinition&) = default;
    virtual ~EISISFlexAlgoDefinition() = default;

    void ResetDefinition();
    void SwapDefinition(EISISFlexAlgoDefinition& other);

    // Appends a copy and counts its octets in tlvLength.
    bool AddSubTlv(const FlexAgSubTlvData& subTlv);
    const std::vector<FlexAgSubTlvData>& GetSubTlvs() const { return subTlvs; }

    // The octets Encode writes: 2 + 4 + the sub-TLVs.
    unsigned GetEncodedSize() const;
    // Writes the FAD with tlvType as its type; octets beyond the buffer's
    // capacity are not written. Returns the octets the FAD takes.
    unsigned Encode(EmProto_EBlob& buffer, unsigned position) const;
    // Reads the FAD at `position` within `end` (the end of the enclosing
    // value; at most the blob's size). A length under the four fixed octets,
    // or one running past `end`, is refused and the FAD skipped whole; a
    // sub-TLV running past the FAD's length ends the sub-TLV walk.
    DecodeResult Decode(const EmProto_EBlob& blob, unsigned position, unsigned end);
    DecodeResult Decode(const EmProto_EBlob& blob, unsigned position) { return Decode(blob, position, blob.GetSize()); }

    uint8_t tlvType = 0;
    uint8_t receivedLength = 0;
    uint8_t flexAlgorithm = 0;
    uint8_t metricType = 0;
    uint8_t calcType = 0;
    uint8_t priority = 0;
    uint32_t tlvLength = kFixedLength;  // the length octet sent: 4 plus the sub-TLVs' octets
    uint8_t subTlvCount = 0;
    std::vector<FlexAgSubTlvData> subTlvs;
};
