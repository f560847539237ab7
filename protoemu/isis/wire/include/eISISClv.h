// IS-IS CLVs (code, length, value): the base classes every CLV and sub-CLV
// derives from, the factory that makes the object serving a type code, and
// the CLVs of ISO 10589 and RFC 1195 (with RFC 5301, 5303, 5304, 5306, 5308
// and 8202) that PDUs carry without further nesting.
//
// Encoders write into a blob's capacity, each field only when it fits
// whole, and count what they account for whether or not it fitted. Decoders
// read only the bytes the blob holds (its size): a CLV is read from its own
// value and nothing past it, and one whose value ends inside an entry is
// read short and refused (Decode returns 0, the PDU drops it). The length
// byte of an encoding is always counted from what that encoding writes, so a
// decoded CLV encodes again byte for byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "eBlob.h"
#include "eCountedPtr.h"
#include "eIPAddress.h"
#include "eIntrusivePtr.h"
#include "eIsisLspId.h"
#include "eISISClvWire.h"
#include "eISISPduArena.h"
#include "eISISSubClvList.h"
#include "ePacketDumpNode.h"

struct EISISRangeTrackingEntry;

// Every CLV and sub-CLV carries the count of the pointers that share it;
// one decoded from a received PDU lives in the PDU's block.
class EGenericTlvField : public EmProto_eHal::EIntrusiveCounted, public EISISArenaHold {
public:
    EGenericTlvField() = default;
    EGenericTlvField(const EGenericTlvField&) = default;
    EGenericTlvField& operator=(const EGenericTlvField&) = default;

    static void* operator new(size_t n) { return AllocateObject(n); }
    void operator delete(EGenericTlvField* object, std::destroying_delete_t, size_t size)
    {
        DestroyObject(object, size);
    }
    // Only for an object whose construction threw.
    static void operator delete(void* memory) { EISISPduArena::FreeBytes(memory); }

    virtual uint32_t GetTotalLength() const { return GetLength() + 2; }
    virtual ~EGenericTlvField() = default;
    virtual uint32_t GetType() const = 0;
    virtual uint32_t GetLength() const = 0;
    virtual uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const = 0;
    virtual uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) = 0;
    virtual uint32_t GetMaxLength() const = 0;

    // Type byte and the low 8 bits of GetLength, each when it fits; 2.
    uint32_t EncodeHeader(EmProto_EBlob& blob, uint32_t position) const;
    // The type at `position` (0 beyond the data) and the total length (the
    // length byte + 2; 2 beyond the data). Always 1.
    static uint32_t PeekHeader(const EmProto_EBlob& blob, uint32_t position, uint32_t& type, uint32_t& totalLength);

    // The route-range tracking entry of a reachability CLV built from a
    // tracked range (not owned); only the LSP tracking encode reads it.
    // Not part of the CLV's contents: set on a shared CLV once it is placed.
    mutable EISISRangeTrackingEntry* trackingEntry = nullptr;
};

class EISISClvField : public EGenericTlvField {
public:
    uint32_t GetMaxLength() const override { return 255; }
    // The rank by which the CLVs of an LSP fragment are kept in order.
    virtual uint32_t GetOrderRank() const = 0;
    // Cuts a list CLV after the longest leading run of entries that fits in
    // `at` value bytes; both results null when it cannot or need not be cut.
    virtual void Split(uint32_t at, std::unique_ptr<EISISClvField>& first,
                       std::unique_ptr<EISISClvField>& rest) const;
    virtual uint32_t GetAuthType() const { return 0; }
    // A copy of this object, of its own class (PDU copies use it, so custom
    // and unknown CLVs survive a copy whatever their type code).
    virtual std::unique_ptr<EISISClvField> Clone() const = 0;

    // The object that serves a type code: a member-wise copy of `source`
    // when it is of the row's class, else default-constructed. Never null;
    // a code no class serves gives an EISISClvUnknown.
    static std::unique_ptr<EISISClvField> Create(uint32_t type, const EISISClvField* source);
};

// Room for one more item in a list that an own LSP's CLV or PDU grows
// one item at a time and then keeps for its life: half as much again (a
// CLV of 3 entries holds 3, not 4).
template <class Vector>
void ReserveOneMore(Vector& items)
{
    if (items.size() == items.capacity()) items.reserve(items.size() + std::max<size_t>(1, items.size() / 2));
}

// A shared CLV: nobody changes it any more; the last holder deletes it.
using EISISClvPtr = EmProto_eHal::EIntrusivePtr<const EISISClvField>;

// Shares a CLV that its creator owned alone.
template <class T>
EISISClvPtr ShareClv(std::unique_ptr<T> clv)
{
    return EISISClvPtr(clv.release());
}

// The code, the emission rank and the dump name of a CLV class are its
// row's in the CLV code-point table (eISISClvCodePoints.h); a class
// without a row answers the unknown row's.
namespace EISISClvRows {
uint32_t CodeOfClass(const std::type_info& klass);
uint32_t RankOfClass(const std::type_info& klass);

template <class T>
uint32_t CodeOf()
{
    static const uint32_t code = CodeOfClass(typeid(T));
    return code;
}

template <class T>
uint32_t RankOf()
{
    static const uint32_t rank = RankOfClass(typeid(T));
    return rank;
}

// The CLV as T when it has T's code and class; null otherwise. The code
// is compared first: most CLVs of a PDU are of other codes.
template <class T>
const T* As(const EISISClvField* clv)
{
    return clv != nullptr && clv->GetType() == CodeOf<T>() ? dynamic_cast<const T*>(clv) : nullptr;
}
}  // namespace EISISClvRows

// A CLV class `Derived` over `Base`, with its code and rank from its row.
template <class Derived, class Base = EISISClvField>
class EISISClvCloneable : public Base {
public:
    using Base::Base;
    uint32_t GetType() const override { return EISISClvRows::CodeOf<Derived>(); }
    uint32_t GetOrderRank() const override { return EISISClvRows::RankOf<Derived>(); }
    std::unique_ptr<EISISClvField> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// --- list CLVs ----------------------------------------------------------------

class EISISClvAreaAddresses : public EISISClvCloneable<EISISClvAreaAddresses> {
public:
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;

    bool AddAreaAddress(const EmProto_EBlob& address);
    bool GetAreaAddress(unsigned index, EmProto_EBlob& out) const;
    unsigned GetCount() const;
    // Whether the addresses are read where they lie in the received PDU.
    bool IsReadInPlace() const { return m_wire.Active(); }
    // The value octets as received (each address its length octet and its
    // octets, every one whole), while they are read in place; null else.
    const unsigned char* InPlaceValue(uint32_t& length) const
    {
        length = m_wire.Count();
        return m_wire.Bytes();
    }

private:
    // The addresses read in place made addresses of their own, for a change.
    void Own();

    std::vector<EmProto_EBlob> m_addresses;
    // The value octets as received (each address its length octet and its
    // octets), each octet an entry of the run, when they are read in place
    // (m_addresses is empty then).
    EISISWireRun m_wire;
};

class EISISClvISNeighborLSP : public EISISClvCloneable<EISISClvISNeighborLSP> {
public:
    struct Entry {
        uint8_t metric = 0;
        EIsisPseudonodeId neighbor;
    };
    uint32_t GetLength() const override { return GetCount() * (m_idLength + 4) + 1; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;

    bool AddNeighbor(const EIsisPseudonodeId& neighbor, uint8_t metric);
    bool GetEntry(unsigned index, Entry& out) const;
    bool RemoveNeighbor(const EIsisPseudonodeId& neighbor);
    unsigned GetCount() const
    {
        return m_wire.Active() ? m_wire.Count() : static_cast<unsigned>(m_entries.size());
    }
    // Whether the entries are read where they lie in the received PDU.
    bool IsReadInPlace() const { return m_wire.Active(); }

    uint8_t virtualFlag = 0;

private:
    static constexpr uint32_t kEntryBytes = 11;
    // Entry `index` of those read in place, as the entry's decoder reads it.
    static Entry ReadEntry(const unsigned char* d);
    // The entries read in place made entries of their own, for a change.
    void Own();

    uint32_t m_idLength = 7;
    EIsisWordList<Entry> m_entries;
    // The entries as received, when they are read in place (m_entries is
    // empty then).
    EISISWireRun m_wire;
};

class EISISClvISVisibleInterfaces : public EISISClvCloneable<EISISClvISVisibleInterfaces> {
public:
    uint32_t GetLength() const override { return static_cast<uint32_t>(m_macs.size()) * 6; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;

    bool AddMacAddress(const EIsisRouterId& mac);
    bool GetMacAddress(unsigned index, EIsisRouterId& out) const;
    unsigned GetCount() const { return static_cast<unsigned>(m_macs.size()); }

private:
    std::vector<EIsisRouterId> m_macs;
};

class EISISClvLSPEntry : public EISISClvCloneable<EISISClvLSPEntry> {
public:
    struct LSPEntry {
        EIsisLspId lspId;
        uint16_t remainingLifetime = 0;
        uint32_t sequenceNumber = 0;
        uint16_t checksum = 0;
    };
    uint32_t GetLength() const override { return static_cast<uint32_t>(m_entries.size()) * (m_idLength + 10); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;

    bool AddLSPEntry(const EIsisLspId& id, uint16_t lifetime, uint32_t sequence, uint16_t checksum);
    bool GetLSPEntry(unsigned index, EIsisLspId& id, uint16_t& lifetime, uint32_t& sequence, uint16_t& checksum) const;
    unsigned GetCount() const { return static_cast<unsigned>(m_entries.size()); }

private:
    uint32_t m_idLength = 6;
    std::vector<LSPEntry> m_entries;
};

class EISISClvIpReachability : public EISISClvField {
public:
    // An entry as held: the IPv4 address's four octets and its kind word
    // in ten plain bytes (a CLV holds up to 21; an address object would
    // take 32 bytes and a constructor each).
    struct IpAddress {
        unsigned char address[4] = {};
        uint16_t kind = 0;
        uint8_t prefixLength = 0;
        uint8_t metric = 0;
        uint8_t upDown = 0;
        uint8_t external = 0;
    };
    static_assert(sizeof(IpAddress) == 10);
    uint32_t GetLength() const override { return GetCount() * 12; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    bool AddAddress(const EmProto_EIPAddress& address, uint8_t prefixLength, uint8_t metric, uint8_t upDown,
                    uint8_t external);
    bool GetAddress(unsigned index, EmProto_EIPAddress& address, uint8_t& prefixLength, uint8_t& metric,
                    uint8_t& upDown, uint8_t& external) const;
    unsigned GetCount() const
    {
        return m_wire.Active() ? m_wire.Count() : static_cast<unsigned>(m_entries.size());
    }
    // Whether the entries are read where they lie in the received PDU.
    bool IsReadInPlace() const { return m_wire.Active(); }

protected:
    static constexpr uint32_t kEntryBytes = 12;
    // The entry whose 12 wire bytes are at `d`, as the entry's decoder
    // reads it.
    static IpAddress ReadEntry(const unsigned char* d);
    // The entries read in place made entries of their own, for a change.
    void Own();
    template <class T>
    void SplitAs(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const;
    EIsisWordList<IpAddress> m_entries;
    // The entries as received, when they are read in place (m_entries is
    // empty then).
    EISISWireRun m_wire;
};

class EISISClvIpIRI : public EISISClvCloneable<EISISClvIpIRI, EISISClvIpReachability> {
public:
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;
};

class EISISClvIpERI : public EISISClvCloneable<EISISClvIpERI, EISISClvIpReachability> {
public:
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;
};

class EISISClvProtocolSupported : public EISISClvCloneable<EISISClvProtocolSupported> {
public:
    uint32_t GetLength() const override { return static_cast<uint32_t>(m_nlpids.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;

    bool AddProtocol(uint8_t nlpid);
    bool GetProtocol(unsigned index, uint8_t& nlpid) const;
    unsigned GetCount() const { return static_cast<unsigned>(m_nlpids.size()); }

private:
    EIsisWordList<uint8_t> m_nlpids;
};

class EISISClvIpInterfaceAddress : public EISISClvCloneable<EISISClvIpInterfaceAddress> {
public:
    uint32_t GetLength() const override { return static_cast<uint32_t>(m_addresses.size()) * 4; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;

    bool AddAddress(const EmProto_EIPAddress& address);
    bool GetAddress(unsigned index, EmProto_EIPAddress& out) const;
    unsigned GetCount() const { return static_cast<unsigned>(m_addresses.size()); }

private:
    std::vector<EmProto_EIPAddress> m_addresses;
};

class EISISClvIpv6InterfaceAddress : public EISISClvCloneable<EISISClvIpv6InterfaceAddress> {
public:
    uint32_t GetLength() const override { return static_cast<uint32_t>(m_addresses.size()) * 16; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;
    void Split(uint32_t at, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const override;

    bool AddAddress(const EmProto_EIPAddress& address);
    bool GetAddress(unsigned index, EmProto_EIPAddress& out) const;
    unsigned GetCount() const { return static_cast<unsigned>(m_addresses.size()); }

private:
    std::vector<EmProto_EIPAddress> m_addresses;
};

// --- single-value, opaque and unknown CLVs -------------------------------------

class EISISClvInstanceIdentifier : public EISISClvCloneable<EISISClvInstanceIdentifier> {
public:
    uint32_t GetLength() const override { return 2 + 2 * static_cast<uint32_t>(m_itids.size()); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    void SetIID(uint16_t iid) { m_iid = iid; }
    uint16_t GetIID() const { return m_iid; }
    void AddITID(uint16_t itid) { m_itids.push_back(itid); }
    uint16_t GetITID(unsigned index) const { return index < m_itids.size() ? m_itids[index] : 0; }
    unsigned GetITIDCount() const { return static_cast<unsigned>(m_itids.size()); }

private:
    uint16_t m_iid = 0;
    std::vector<uint16_t> m_itids;
};

class EISISClvPadding : public EISISClvCloneable<EISISClvPadding> {
public:
    uint32_t GetLength() const override { return paddingLength; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint32_t paddingLength = 255;
};

// Authentication (type 10) and inter-domain information (type 131) share one
// layout: a type byte and a value of at most 254 bytes.
class EISISClvTypedValue : public EISISClvField {
public:
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint8_t valueType = 0;
    EmProto_EBlob value;
};

class EISISClvAuInformation : public EISISClvCloneable<EISISClvAuInformation, EISISClvTypedValue> {
public:
    static constexpr uint8_t kClearText = 1;
    static constexpr uint8_t kHmacMd5 = 54;
    EISISClvAuInformation() { valueType = kClearText; }
    uint32_t GetAuthType() const override { return valueType; }
};

class EISISClvInterDomainInfo : public EISISClvCloneable<EISISClvInterDomainInfo, EISISClvTypedValue> {
public:
};

class EISISLSPBufferSize : public EISISClvCloneable<EISISLSPBufferSize> {
public:
    uint32_t GetLength() const override { return 2; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint16_t bufferSize = 1492;
};

class EISISClvDynamicHostName : public EISISClvCloneable<EISISClvDynamicHostName> {
public:
    uint32_t GetLength() const override { return m_name.GetSize(); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    void SetHostName(const std::string& name) { m_name.Assign(name.data(), static_cast<unsigned>(name.size())); }
    std::string GetHostName() const
    {
        return std::string(reinterpret_cast<const char*>(m_name.GetData()), m_name.GetSize());
    }

private:
    EmProto_EBlob m_name;
};

class EISISClvRestart : public EISISClvCloneable<EISISClvRestart> {
public:
    static constexpr uint8_t kRR = 0x01;
    static constexpr uint8_t kRA = 0x02;
    static constexpr uint8_t kSA = 0x04;
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    bool IsRestartRequest() const { return (m_flags & kRR) != 0; }
    bool IsRestartAck() const { return (m_flags & kRA) != 0; }
    bool IsSuppressAdjacency() const { return (m_flags & kSA) != 0; }
    void SetRestartRequest() { m_flags |= kRR; }
    void SetRestartAck() { m_flags |= kRA; }
    void SetSuppressAdjacency() { m_flags |= kSA; }
    void ClearRestartRequest() { m_flags &= ~kRR; }
    void ClearRestartAck() { m_flags &= ~kRA; }
    void ClearSuppressAdjacency() { m_flags &= ~kSA; }
    uint8_t GetFlags() const { return m_flags; }
    uint16_t GetRemainingTime() const { return m_remainingTime; }
    void SetRemainingTime(uint16_t t) { m_remainingTime = t; }
    bool HasNeighbor() const { return m_neighborPresent; }
    const EIsisRouterId& GetNeighborSystemId() const { return m_neighbor; }
    void SetNeighborSystemId(const EIsisRouterId& id)
    {
        m_neighbor = id;
        m_neighborPresent = true;
    }

private:
    uint8_t m_flags = 0;
    uint16_t m_remainingTime = 0;
    EIsisRouterId m_neighbor;
    bool m_neighborPresent = false;
    // A received restart CLV may carry the remaining time with RA clear
    // (RFC 5306 senders differ); it is kept so the CLV encodes as received.
    bool m_timeReceived = false;
};

class EISISClvP2PThreeWayAdj : public EISISClvCloneable<EISISClvP2PThreeWayAdj> {
public:
    static constexpr uint8_t kUp = 0;
    static constexpr uint8_t kInitializing = 1;
    static constexpr uint8_t kDown = 2;
    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    void SetState(uint8_t state) { m_state = state; }
    uint8_t GetState() const { return m_state; }
    void SetLocalCircuitId(uint32_t id) { m_localCircuitId = id; }
    uint32_t GetLocalCircuitId() const { return m_localCircuitId; }
    void SetNeighborSystemId(const EIsisRouterId& id) { m_neighborId = id; }
    void SetNeighborCircuitId(uint32_t id) { m_neighborCircuitId = id; }
    void SetNeighborPresent(bool present) { m_neighborPresent = present; }
    const EIsisRouterId& GetNeighborSystemId() const { return m_neighborId; }
    uint32_t GetNeighborCircuitId() const { return m_neighborCircuitId; }
    bool HasNeighbor() const { return m_neighborPresent; }
    bool HasLocalCircuitId() const { return m_localCircuitPresent; }
    void ClearNeighbor();

private:
    uint32_t m_localCircuitId = 0;
    uint32_t m_neighborCircuitId = 0;
    EIsisRouterId m_neighborId;
    uint8_t m_state = kDown;
    bool m_localCircuitPresent = false;
    bool m_neighborPresent = false;
    // A received CLV of the state byte alone (the RFC 3373 form) encodes as
    // it came; every other CLV carries the extended local circuit id.
    bool m_stateOnly = false;
};

// A CLV no class serves: its type byte and raw value, encoded again as they
// came. GetType reports 0 (the type byte is the object's own).
class EISISClvUnknown : public EISISClvCloneable<EISISClvUnknown> {
public:
    uint32_t GetLength() const override { return value.GetSize() & 0xFF; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint8_t typeByte = 0;
    EmProto_EBlob value;
};

// A CLV the user configured byte by byte: its type, its declared length
// (the length byte sent, whatever the value holds) and its value.
class EISISClvCustom : public EISISClvCloneable<EISISClvCustom> {
public:
    uint32_t GetLength() const override { return declaredLength; }
    // What the encoding takes: the value as it is, whatever the length byte
    // declares (the PDU length must count the bytes sent).
    uint32_t GetTotalLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t position) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    uint8_t typeByte = 0;
    uint16_t declaredLength = 0;
    EmProto_EBlob value;
};
