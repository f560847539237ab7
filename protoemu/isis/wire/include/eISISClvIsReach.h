// The extended IS reachability CLV (type 22, RFC 5305) and its
// multi-topology form (type 222, RFC 5120), the neighbour entry both carry,
// and the traffic-engineering sub-CLVs of an entry (RFC 5305, 5307, 6119,
// 7308, 8570, 8919) with the factory that makes the object serving a
// sub-type.
//
// Length bytes are counted from what an encoding writes. A sub-CLV that its
// class cannot read (a length byte other than the class's fixed size) is
// kept raw by the unknown holder, so a decoded entry encodes again as it
// came; a sub-CLV or an entry that runs past its entry's or its CLV's end
// is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "eCodePointTable.h"
#include "eIEEFloat.h"
#include "eISISClv.h"
#include "eISISClvWire.h"
#include "eISISSubClvList.h"
#include "eISISSubClvReadOps.h"
#include "eWireBytes.h"

class ESubClvExISReachability : public EGenericTlvField {
public:
    uint32_t GetMaxLength() const override { return 255; }

    // The object serving a sub-type: a copy of `source` when it is of that
    // class, else default-constructed. Never null.
    static std::unique_ptr<ESubClvExISReachability> Create(uint32_t type, const ESubClvExISReachability* source);
};

using EISISIsReachSubClvPtr = EmProto_eHal::EIntrusivePtr<ESubClvExISReachability>;

namespace EISISClvRows {
using IsReachSubRow = SubClvRow<ESubClvExISReachability>;
using IsReachSubTable = ECodePoint::Table<IsReachSubRow>;
// The sub-CLVs of an extended IS reachability entry (eISISClvCodePoints.cpp).
const IsReachSubTable& IsReachSubClvs();

// The code of a sub-CLV class: its row's, found once by a call of its own,
// so that the encoders' every ask is a load (the search inlined here made
// each one save and restore six registers).
template <class T>
[[gnu::noinline, gnu::cold]] uint32_t FindIsReachSubCode()
{
    return ECodePoint::RowOfClass<T, &IsReachSubClvs>().code;
}
template <class T>
uint32_t IsReachSubCode()
{
    static const uint32_t code = FindIsReachSubCode<T>();
    return code;
}
}  // namespace EISISClvRows

class ESubClvAdministrativeGroup : public ESubClvExISReachability {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<ESubClvAdministrativeGroup>(); }
    uint32_t GetLength() const override { return 4; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t ReadValue(const EmProto_EBlob& blob, uint32_t position)
    {
        const unsigned char* v = EISISClvRows::FixedValueAt(blob, position, 4);
        if (v == nullptr) return 0;
        groupMask = EmProto_Wire::Load32(v);
        return 6;
    }

    uint32_t groupMask = 0;
};

// IPv4 interface (6) and neighbour (8) addresses, IPv6 interface (12) and
// neighbour (13) addresses (RFC 6119): one address each.
class ESubClvIPAddressBase : public ESubClvExISReachability {
public:
    uint32_t GetLength() const override { return address.IsIPv4() ? 4 : 16; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    EmProto_EIPAddress address;

protected:
    virtual unsigned short WireFamily() const = 0;
    virtual const char* DumpLabel() const { return nullptr; }
    // The in-place read of an address of `family` into an object as made
    // (its address the zero IPv4 address).
    template <unsigned short kFamily>
    uint32_t ReadAddress(const EmProto_EBlob& blob, uint32_t position)
    {
        constexpr unsigned n = kFamily == EmProto_EIPAddress::kFamilyIPv4 ? 4 : 16;
        const unsigned char* v = EISISClvRows::FixedValueAt(blob, position, n);
        if (v == nullptr) return 0;
        if constexpr (n == 4) {
            address.SetIPv4Bytes(v);
        } else {
            address.Set(v, kFamily);
        }
        return 2 + n;
    }
};

class ESubClvIPv4InterfaceAddress : public ESubClvIPAddressBase {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<ESubClvIPv4InterfaceAddress>(); }
    uint32_t ReadValue(const EmProto_EBlob& blob, uint32_t position)
    {
        return ReadAddress<EmProto_EIPAddress::kFamilyIPv4>(blob, position);
    }

protected:
    unsigned short WireFamily() const override { return EmProto_EIPAddress::kFamilyIPv4; }
    const char* DumpLabel() const override { return "Interface IP: "; }
};

class ESubClvIPv4NeighborAddress : public ESubClvIPAddressBase {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<ESubClvIPv4NeighborAddress>(); }
    uint32_t ReadValue(const EmProto_EBlob& blob, uint32_t position)
    {
        return ReadAddress<EmProto_EIPAddress::kFamilyIPv4>(blob, position);
    }

protected:
    unsigned short WireFamily() const override { return EmProto_EIPAddress::kFamilyIPv4; }
    const char* DumpLabel() const override { return "Neighbor IP: "; }
};

class ESubClvIPv6InterfaceAddress12 : public ESubClvIPAddressBase {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<ESubClvIPv6InterfaceAddress12>(); }
    uint32_t ReadValue(const EmProto_EBlob& blob, uint32_t position)
    {
        return ReadAddress<EmProto_EIPAddress::kFamilyIPv6>(blob, position);
    }

protected:
    unsigned short WireFamily() const override { return EmProto_EIPAddress::kFamilyIPv6; }
};

class ESubClvIPv6NeighborAddress : public ESubClvIPAddressBase {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<ESubClvIPv6NeighborAddress>(); }
    uint32_t ReadValue(const EmProto_EBlob& blob, uint32_t position)
    {
        return ReadAddress<EmProto_EIPAddress::kFamilyIPv6>(blob, position);
    }

protected:
    unsigned short WireFamily() const override { return EmProto_EIPAddress::kFamilyIPv6; }
};

// Maximum (9) and maximum reservable (10) link bandwidth: one single.
class ESubClvBandwidthBase : public ESubClvExISReachability {
public:
    uint32_t GetLength() const override { return 4; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t ReadValue(const EmProto_EBlob& blob, uint32_t position)
    {
        const unsigned char* v = EISISClvRows::FixedValueAt(blob, position, 4);
        if (v == nullptr) return 0;
        // The single's sign, exponent and fraction as they lie in its bits.
        const uint32_t bits = EmProto_Wire::Load32(v);
        bandwidth = EIEEFloat(static_cast<uint8_t>(bits >> 31), static_cast<uint8_t>(bits >> 23), bits & 0x7FFFFF);
        return 6;
    }

    EIEEFloat bandwidth;

protected:
    virtual const char* DumpLabel() const = 0;
};

class ESubClvMaxLinkBandwidth : public ESubClvBandwidthBase {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<ESubClvMaxLinkBandwidth>(); }

protected:
    const char* DumpLabel() const override { return "Max Bandwidth: "; }
};

class ESubClvMaxReservableLinkBandwidth : public ESubClvBandwidthBase {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<ESubClvMaxReservableLinkBandwidth>(); }

protected:
    const char* DumpLabel() const override { return "Max Reservable Bandwidth: "; }
};

class ESubClvUnReservedLinkBandwidth : public ESubClvExISReachability {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<ESubClvUnReservedLinkBandwidth>(); }
    uint32_t GetLength() const override { return 32; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    // Priorities 0 to 7; any other reads 0.0 and is not stored.
    const EIEEFloat& GetUnreservedBandwidth(unsigned priority) const;
    void SetUnreservedBandwidth(unsigned priority, const EIEEFloat& value);

private:
    EIEEFloat m_bandwidth[8];
};

class ESubClvTEDefaultMetric : public ESubClvExISReachability {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<ESubClvTEDefaultMetric>(); }
    uint32_t GetLength() const override { return 3; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    uint32_t ReadValue(const EmProto_EBlob& blob, uint32_t position)
    {
        const unsigned char* v = EISISClvRows::FixedValueAt(blob, position, 3);
        if (v == nullptr) return 0;
        metric = EmProto_Wire::Load24(v);
        return 5;
    }

    uint32_t metric = 0;
};

// Link protection type (RFC 5307 section 1.2): the capabilities byte and a
// reserved byte, always two value bytes.
class EISISSubClvLinkProtection : public ESubClvExISReachability {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<EISISSubClvLinkProtection>(); }
    uint32_t GetLength() const override { return 2; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint8_t capabilities = 0;
};

// The extended TE sub-CLVs: extended administrative group (14, RFC 7308),
// application-specific link attributes (16, RFC 8919) and the delay, loss
// and bandwidth metrics (33 to 39, RFC 8570).
class ESubClvExISReachExntd : public ESubClvExISReachability {
public:
    uint32_t GetType() const override { return subType; }
    uint32_t GetLength() const override { return valueLength; }
    uint32_t GetMaxLength() const override { return 128; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    // Sets the value length from the held fields. An application-specific
    // link attributes sub-CLV with the L flag clear also takes `extra`, the
    // bytes of the attribute sub-CLVs that follow it in the entry, which its
    // length byte then covers (RFC 8919 section 3).
    void UpdateLength(uint8_t extra);
    // An application-specific link attributes sub-CLV read with attribute
    // bytes behind its masks hands them to the entry it stands in, which
    // has read them as sub-CLVs of their own that fill it exactly: its
    // length byte then covers them as `extraLength`. The bytes the sub-CLV
    // itself now takes.
    uint32_t LeaveAttributesToEntry();

    // The value length, the attribute bytes held included.
    uint32_t valueLength = 0;
    // The bytes of the sub-CLVs after this one in its entry that the length
    // byte covers as well.
    uint8_t extraLength = 0;
    uint32_t subType = 0;
    bool flag = false;
    uint32_t firstValue = 0;
    uint32_t secondValue = 0;
    EIEEFloat bandwidth;
    EmProto_EBlob bytes;
    // Type 16: the attribute sub-CLVs inside its own length, as received.
    EmProto_EBlob attributes;
};

// A sub-CLV no class serves (or one its class could not read): its type
// byte and raw value, encoded again as they came. GetType reports 0.
class ESubClvUnknown : public ESubClvExISReachability {
public:
    uint32_t GetType() const override { return EISISClvRows::IsReachSubCode<ESubClvUnknown>(); }
    uint32_t GetLength() const override { return value.GetSize() & 0xFF; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint8_t typeCode = 0;
    EmProto_EBlob value;
};

class EISISClvExISReachability : public EISISClvCloneable<EISISClvExISReachability> {
public:
    struct NeighborData {
        using MovesByBytes = void;
        EIsisPseudonodeId neighborId;
        uint32_t metric = 0;  // the low 24 bits reach the wire
        uint8_t subClvLength = 0;
        uint32_t maxLength = 255;
        EISISSubClvList<ESubClvExISReachability> subClvs;  // shared by copies

        // Null for null; hands the object back when the entry would pass
        // its maximum; else takes it and returns null.
        std::unique_ptr<ESubClvExISReachability> AddSubClv(std::unique_ptr<ESubClvExISReachability> subClv);
        std::unique_ptr<ESubClvExISReachability> InsertSubClv(unsigned index,
                                                               std::unique_ptr<ESubClvExISReachability> subClv);
        ESubClvExISReachability* GetSubClv(unsigned index) const
        {
            return index < subClvs.size() ? subClvs[index].get() : nullptr;
        }
        uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const;
        // Reads one entry whose bytes end at `end` at the latest; 0 when
        // the entry runs past it.
        uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, uint32_t end, EPacketDumpNode* node);
    };

    uint32_t GetLength() const override { return m_valueLength; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    // Divides at the average entry size, as the LSP assembly expects.
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;

    bool AddNeighbor(const NeighborData& entry);
    // Room for `count` entries in a CLV being built (one that holds no
    // entries read in place), for a builder that knows how many come.
    void ReserveNeighbors(size_t count)
    {
        if (!m_wire.Active()) m_entries.reserve(count);
    }
    bool RemoveNeighbor(const EIsisPseudonodeId& id);
    bool GetNeighbor(unsigned index, NeighborData& out) const;
    unsigned GetCount() const
    {
        return m_wire.Active() ? m_wire.Count() : static_cast<unsigned>(Entries().size());
    }
    // Whether the entries are read where they lie in the received PDU.
    bool IsReadInPlace() const { return m_wire.Active(); }

    // The starts of the entries from `p` to `end` (from 0, the last one
    // `end` - `p`) and their count, when every entry and every sub-CLV lies
    // whole in its bounds and reads to values that encode again as these
    // bytes; 0 otherwise (the entries are decoded into objects then).
    static unsigned WalkInPlace(const unsigned char* d, uint32_t p, uint32_t end, uint8_t* starts);

protected:
    // The entries held as objects: the CLV's own, or those of the CLV it
    // is a part of.
    std::span<const NeighborData> Entries() const
    {
        if (m_whole) {
            const auto& whole = static_cast<const EISISClvExISReachability&>(*m_whole);
            return std::span<const NeighborData>(whole.m_entries.begin() + m_from, m_to - m_from);
        }
        return std::span<const NeighborData>(m_entries.begin(), m_entries.size());
    }
    // Entry `index` of those read in place, as the entry's decoder reads it.
    bool ReadNeighbor(unsigned index, NeighborData& out) const;
    // The entries read in place made entries of their own, for a change
    // (the kept encoding goes with it).
    void Own();
    // The `n` octets just encoded at `position` kept, when they lie whole
    // below the capacity and the CLV is shared.
    void KeepEncoding(const EmProto_EBlob& blob, uint32_t position, uint32_t n) const;
    uint32_t EncodeEntries(EmProto_EBlob& blob, uint32_t position) const;
    uint32_t DecodeEntries(const EmProto_EBlob& blob, uint32_t position, uint32_t end, EPacketDumpNode* node);
    template <class T>
    void SplitAs(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const;

    EIsisWordList<NeighborData> m_entries;
    uint32_t m_valueLength = 0;
    // The entries as received, when they are read in place (m_entries is
    // empty then).
    EISISWireEntries m_wire;
    // A part of a Split of a shared CLV that holds its entries as objects
    // names entries m_from to m_to (excluded) of that CLV, which it shares
    // (m_entries is empty then): one share of the whole, none of each
    // entry's sub-CLVs.
    EISISClvPtr m_whole;
    uint32_t m_from = 0;
    uint32_t m_to = 0;
    // The type-22 encoding of the shared CLV, once it went out whole.
    EISISKeptEncoding m_kept;
};

class EISISClvMTExISReachability : public EISISClvCloneable<EISISClvMTExISReachability, EISISClvExISReachability> {
public:
    uint32_t GetLength() const override { return m_valueLength + 2; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;

    uint16_t GetTopologyId() const { return m_topologyId; }
    void SetTopologyId(uint16_t id) { m_topologyId = id; }

private:
    uint16_t m_topologyId = 2;
};

// The TE sub-CLVs whose readers are made beside their decoders
// (eISISClvIsReach.cpp), which they inline.
#define EISIS_TE_SUBCLV_READERS(X) \
    X(ESubClvAdministrativeGroup) \
    X(ESubClvIPv4InterfaceAddress) \
    X(ESubClvIPv4NeighborAddress) \
    X(ESubClvIPv6InterfaceAddress12) \
    X(ESubClvIPv6NeighborAddress) \
    X(ESubClvMaxLinkBandwidth) \
    X(ESubClvMaxReservableLinkBandwidth) \
    X(ESubClvUnReservedLinkBandwidth) \
    X(ESubClvTEDefaultMetric) \
    X(EISISSubClvLinkProtection)

#define EISIS_TE_SUBCLV_READER(T)                                                                             \
    template ESubClvExISReachability* ReadNew<T, ESubClvExISReachability>(uint32_t, const EmProto_EBlob&, uint32_t, \
                                                                        EPacketDumpNode*, uint32_t&);
#define EISIS_TE_SUBCLV_READER_DECLARED(T) extern EISIS_TE_SUBCLV_READER(T)

namespace EISISClvRows {
EISIS_TE_SUBCLV_READERS(EISIS_TE_SUBCLV_READER_DECLARED)
}  // namespace EISISClvRows
