// IS-IS link-state PDUs (ISO 10589 9.9): the level-1 and level-2 LSPs and
// the level-1 multicast-group PDU of the layer-2 emulations. An LSP keeps
// its remaining lifetime as an expiry instant on the millisecond tick, so a
// stored LSP ages by itself.
#pragma once

#include <algorithm>
#include <cstring>
#include <list>

#include "eCountedPtr.h"
#include "eISISLspTracking.h"
#include "eISISMessage.h"
#include "eISISSubClvList.h"

// The route-range entries an LSP reports on (not owned), in one word: most
// LSPs have none.
using EISISTrackingEntryList = EIsisWordList<EISISRangeTrackingEntry*>;

// The database's summary of one LSP, exchanged with an LSP object.
struct EISISLspSummary {
    EIsisRouterId sourceId;
    EIsisLspId lspId;
    uint16_t remainingLifetime = 0;
    uint32_t sequenceNumber = 0;
    uint16_t checksum = 0;
};

// A simulated topology element (a grid node or link) and the number of
// LSPs that record it.
struct EISISTopologyElement {
    uint32_t useCount = 0;
};

class EISISBaseLinkState : public EISISMessage {
public:
    static constexpr uint8_t kPartitionRepair = 0x80;
    static constexpr uint8_t kAttachedError = 0x40;
    static constexpr uint8_t kAttachedExpense = 0x20;
    static constexpr uint8_t kAttachedDelay = 0x10;
    static constexpr uint8_t kAttachedDefault = 0x08;
    static constexpr uint8_t kOverload = 0x04;
    static constexpr uint8_t kISTypeMask = 0x03;

    // The members' initialisers are what Reset sets (a received LSP is
    // reset once more by its decode).
    EISISBaseLinkState() = default;

    void Reset() override;
    uint32_t GetHeaderLength() const override { return 27; }
    void GetSourceId(EIsisRouterId& out) const override { out = m_lspId.GetSystemId(); }
    void CopyHeader(const EISISMessage& other) override;
    uint32_t EncodeBody(EmProto_EBlob& blob, uint32_t position) override;
    void FinalizeAuth(EmProto_EBlob& blob, uint32_t position) override;
    uint32_t DecodeBody(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node) override;

    // 0 while the checksum field is 0 (a new LSP, or one zeroed to purge it).
    uint16_t GetRemainingLifetime() const;
    void SetRemainingLifetime(uint16_t seconds);
    int32_t GetExpiryInstant() const { return m_expiry; }

    const EIsisLspId& GetLspId() const { return m_lspId; }
    void SetLspId(const EIsisLspId& id) { m_lspId = id; }
    void SetSystemId(const EIsisRouterId& id) { m_lspId.SetSystemId(id); }
    uint8_t GetPseudonodeId() const { return m_lspId.GetCircuit(); }
    uint8_t GetFragmentNumber() const { return m_lspId.GetFragment(); }
    bool HasLspId(const EIsisLspId& id) const { return m_lspId == id; }
    uint32_t GetSequenceNumber() const { return m_sequenceNumber; }
    void SetSequenceNumber(uint32_t n) { m_sequenceNumber = n; }
    uint16_t GetChecksum() const { return m_checksum; }
    void SetChecksum(uint16_t c) { m_checksum = c; }

    uint8_t GetFlags() const { return m_flags; }
    bool IsPartitionRepair() const { return (m_flags & kPartitionRepair) != 0; }
    void SetPartitionRepair(bool on) { SetFlag(kPartitionRepair, on); }
    bool IsAttachedError() const { return (m_flags & kAttachedError) != 0; }
    void SetAttachedError(bool on) { SetFlag(kAttachedError, on); }
    bool IsAttachedExpense() const { return (m_flags & kAttachedExpense) != 0; }
    void SetAttachedExpense(bool on) { SetFlag(kAttachedExpense, on); }
    bool IsAttachedDelay() const { return (m_flags & kAttachedDelay) != 0; }
    void SetAttachedDelay(bool on) { SetFlag(kAttachedDelay, on); }
    bool IsAttachedDefault() const { return (m_flags & kAttachedDefault) != 0; }
    void SetAttachedDefault(bool on) { SetFlag(kAttachedDefault, on); }
    bool IsOverload() const { return (m_flags & kOverload) != 0; }
    void SetOverload(bool on) { SetFlag(kOverload, on); }
    uint8_t GetISType() const { return m_flags & kISTypeMask; }
    void SetISType(uint8_t value) { m_flags = static_cast<uint8_t>((m_flags & ~kISTypeMask) | (value & kISTypeMask)); }

    // Bits the database sets during its test operations; never on the wire.
    void SetMarker(unsigned bit) { m_markers |= static_cast<uint8_t>(1u << bit); }
    void ClearMarker(unsigned bit) { m_markers &= static_cast<uint8_t>(~(1u << bit)); }
    bool TestMarker(unsigned bit) const { return (m_markers & (1u << bit)) != 0; }

    const EISISClvAreaAddresses* FindAreaAddresses() const { return Find<EISISClvAreaAddresses>(); }

    // The simulated topology element the LSP describes (not owned; a
    // copy of the LSP records it too).
    EISISTopologyElement* GetTopologyElement() const { return m_topologyElement; }
    void SetTopologyElement(EISISTopologyElement* element) { m_topologyElement = element; }

    void ToLspSummary(EISISLspSummary& out) const;
    void FromLspSummary(const EISISLspSummary& in);

    // --- the octets as received ---------------------------------------------------
    // Another system's LSP is flooded as the octets that arrived, never
    // rebuilt from what our decoder made of them (ISO 10589 7.3.15: an LSP
    // travels unchanged under its originator's sequence number and
    // checksum); the decoded CLVs are for our own reading. A copy of the
    // PDU, a copy of its header and every PDU we build keep none and are
    // encoded from their CLVs.
    void KeepReceivedOctets(const unsigned char* bytes, uint32_t length);
    // The same octets left where they are, in `owner`'s buffer, which the
    // PDU holds while it keeps them (no second copy of a received frame).
    void ShareReceivedOctets(const unsigned char* bytes, uint32_t length, EISISSharedOctets& owner);
    bool HasReceivedOctets() const { return m_received.Size() != 0; }
    // The kept octets with the remaining lifetime of now in place of the
    // one that arrived (the checksum leaves it out, ISO 10589 7.3.11; so
    // does an RFC 5304 digest). False, and `out` untouched, when none are
    // kept or the header no longer names them (a changed LSP is ours to
    // encode).
    bool WriteReceivedOctets(EmProto_EBlob& out) const;

    // --- route-range tracking ----------------------------------------------------
    // Encode, counting the routes of tracked ranges that go out and
    // reporting into `report` (null: nothing counted or reported).
    uint32_t EncodeWithTracking(EmProto_EBlob& blob, uint32_t position, EISISTrackingReport* report);
    // Settles the counts of the previous send before the LSP is encoded
    // again; ranges left without entries leave `pending` (and are freed).
    void ReportTracking(EISISPendingRanges& pending, EISISTrackingReport& report);
    void AddTrackingEntry(EISISRangeTrackingEntry* entry) { m_trackingEntries.push_back(entry); }
    void RemoveTrackingEntry(EISISRangeTrackingEntry* entry)
    {
        m_trackingEntries.erase(std::remove(m_trackingEntries.begin(), m_trackingEntries.end(), entry),
                                m_trackingEntries.end());
    }
    const EISISTrackingEntryList& GetTrackingEntries() const { return m_trackingEntries; }
    // The whole-LSP record is shared by the copies of the LSP and freed by
    // its last holder.
    void SetOwnTracking(const ECountedPtr<EISISLspTrackingInfo>& record) { m_ownTracking = record; }
    const ECountedPtr<EISISLspTrackingInfo>& GetOwnTracking() const { return m_ownTracking; }

protected:
    void SetFlag(uint8_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    // A received LSP is mostly stored and flooded as it came: its CLVs are
    // made when read.
    bool DefersClvs() const override { return true; }

    // Received octets that a copy of the PDU does not take: in the PDU's
    // block when it has one (they go with it), else on the heap. One word
    // in the PDU: the length and where the octets came from lead them.
    class ReceivedOctets {
    public:
        ReceivedOctets() = default;
        ReceivedOctets(const ReceivedOctets&) {}
        ReceivedOctets& operator=(const ReceivedOctets&)
        {
            Clear();
            return *this;
        }
        ~ReceivedOctets() { Clear(); }
        void Clear()
        {
            if (m_block == nullptr) return;
            if ((m_block[kFromHeap] & (kShared | kBlockHeld)) == kShared) {
                EISISSharedOctets* owner = nullptr;
                std::memcpy(&owner, m_block + kOwner, sizeof owner);
                owner->Drop();
            }
            if ((m_block[kFromHeap] & kHeap) != 0) delete[] m_block;
            m_block = nullptr;
        }
        // Room for `length` octets from `arena` (the heap when null).
        unsigned char* Make(EISISPduArena* arena, uint32_t length)
        {
            Clear();
            const size_t bytes = kData + static_cast<size_t>(length);
            m_block = arena != nullptr ? static_cast<unsigned char*>(arena->Allocate(bytes, alignof(uint32_t)))
                                       : new unsigned char[bytes];
            std::memcpy(m_block, &length, sizeof length);
            m_block[kFromHeap] = arena != nullptr ? 0 : kHeap;
            return m_block + kData;
        }
        // `length` octets at `bytes`, in `owner`'s buffer: the length, the
        // place and the owner lead them from `arena` (the heap when null).
        // A record in a block that holds the buffer already (Borrow), and
        // goes only with it, takes no hold of its own.
        void Share(EISISPduArena* arena, const unsigned char* bytes, uint32_t length, EISISSharedOctets& owner)
        {
            Clear();
            const size_t bytesOfRecord = kOwner + sizeof(EISISSharedOctets*);
            m_block = arena != nullptr ? static_cast<unsigned char*>(arena->Allocate(bytesOfRecord, alignof(uint32_t)))
                                       : new unsigned char[bytesOfRecord];
            std::memcpy(m_block, &length, sizeof length);
            const bool blockHeld = arena != nullptr && arena->GetLender() == &owner;
            m_block[kFromHeap] =
                static_cast<unsigned char>((arena != nullptr ? 0 : kHeap) | kShared | (blockHeld ? kBlockHeld : 0));
            std::memcpy(m_block + kData, &bytes, sizeof bytes);
            EISISSharedOctets* held = &owner;
            std::memcpy(m_block + kOwner, &held, sizeof held);
            if (!blockHeld) owner.Hold();
        }
        uint32_t Size() const
        {
            uint32_t n = 0;
            if (m_block != nullptr) std::memcpy(&n, m_block, sizeof n);
            return n;
        }
        const unsigned char* Data() const
        {
            if (m_block == nullptr) return nullptr;
            if ((m_block[kFromHeap] & kShared) == 0) return m_block + kData;
            const unsigned char* at = nullptr;
            std::memcpy(&at, m_block + kData, sizeof at);
            return at;
        }

    private:
        // The octet behind the length says where the record came from and
        // whether the octets are lent.
        static constexpr size_t kFromHeap = 4;
        static constexpr unsigned char kHeap = 1;
        static constexpr unsigned char kShared = 2;
        static constexpr unsigned char kBlockHeld = 4;  // shared, under the block's hold
        static constexpr size_t kData = 8;
        static constexpr size_t kOwner = kData + sizeof(const unsigned char*);
        unsigned char* m_block = nullptr;
    };

    // The first field fills the tail of the message's fields.
    int32_t m_expiry = -1;
    ReceivedOctets m_received;
    EISISTrackingEntryList m_trackingEntries;  // not owned
    EISISTopologyElement* m_topologyElement = nullptr;      // not owned
    ECountedPtr<EISISLspTrackingInfo> m_ownTracking;
    EIsisLspId m_lspId;
    uint32_t m_sequenceNumber = 0;
    uint16_t m_checksum = 0;
    uint8_t m_flags = 0;
    uint8_t m_markers = 0;
};

class EISISLinkStateL1 : public EISISBaseLinkState {
public:
    EISISLinkStateL1() { SetISType(1); }
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISLinkStateL1>(); }
};

class EISISLinkStateL2 : public EISISBaseLinkState {
public:
    EISISLinkStateL2() { SetISType(3); }
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISLinkStateL2>(); }
};

class EISISMGroupPduL1 : public EISISBaseLinkState {
public:
    EISISMGroupPduL1() { SetISType(1); }
    uint32_t GetPduType() const override { return EISISPduRows::CodeOf<EISISMGroupPduL1>(); }
};
