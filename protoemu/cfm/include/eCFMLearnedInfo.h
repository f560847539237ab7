// The learned information cfmd answers a client's request with, read back:
// behind the client's record one message, an 8-byte header (the bridge form
// of the on-demand and single-form kinds, or the periodic-OAM form) and its
// entries back to back (ov_wire_cfm.h). Each kind has an abstract message
// and record class and one class per bridge variant (IEEE 802.1ag, ITU-T
// Y.1731, PBB-TE), made by the kind's Create; the variants differ only in
// the record class they make and in the message class their Merge takes,
// and a PBB-TE record keeps only the outer VLAN word. The handler forwards
// a message to its client as it came (MakeLearnedInfoClientMessage); these
// classes are the reading side for whoever shows the information.
//
// Every Decode takes the bytes it may read and only reads them: an entry
// (or a hop header's records) running past them refuses the message
// (kCutShort), nothing of it kept. Messages own their records; copies are
// deep. Multi-byte fields are big-endian on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "eMACAddress.h"

class EmProto_EBlob;

namespace EmProto_eHal {
class EmProto_EClientID;
class EmProto_EOutgoingMessage;
}  // namespace EmProto_eHal

namespace CFM {

enum CFMBridgeType : int { kBridgeIeee = 0, kBridgeItu = 1, kBridgePbt = 2 };

// What a Decode answers for a message that runs past the bytes given.
constexpr int kCutShort = -1;

// The client message of a learned answer: type 5 and the kind's sub-type.
constexpr uint32_t kLearnedReplyType = 5;
enum CFMLearnedSubType : uint32_t {
    kSubTypeCCM = 17,
    kSubTypeLT = 18,
    kSubTypePing = 19,
    kSubTypeDelay = 20,
    kSubTypePeriodicOAM = 21,
    kSubTypeAIS = 29,
    kSubTypeLCK = 30,
    kSubTypeTST = 31,
    kSubTypeAPS = 32,
    kSubTypeLoss = 33,
};

// The message (the answer's bytes behind the client record) for the client,
// as the protocol message of type 5 and `subType` (kind 2).
void MakeLearnedInfoClientMessage(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol,
                                  const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& message,
                                  uint32_t subType);

// A VLAN word: TPID in the high 16 bits, the tag control information in the
// low 16 (priority in its top 3 bits, VLAN ID in its low 12); 0: no tag.
struct CFMVlanWord {
    static uint16_t Tpid(uint32_t word) { return static_cast<uint16_t>(word >> 16); }
    static uint16_t VlanId(uint32_t word) { return static_cast<uint16_t>(word & 0x0FFF); }
    static uint8_t Priority(uint32_t word) { return static_cast<uint8_t>((word >> 13) & 0x7); }
};

// The header of a learned message as it came.
struct CFMLearnedHeader {
    uint32_t bridgeId = 0;
    uint16_t count = 0;
    uint8_t flags = 0;
    uint8_t value = 0;    // bridge form: byte 7
    uint8_t oamType = 0;  // periodic form: byte 4
    bool Last() const;
    bool Aux() const;
    // False when fewer than 8 bytes are given.
    bool Read(const uint8_t* bytes, std::size_t length, bool periodic);
};

// What the link-trace and loopback messages of the bridge form keep of
// their header.
class CFMBridgeFormMessage {
public:
    uint32_t bridgeId = 0;
    uint16_t auxValue = 0xFFFF;
    bool lastPart = false;
    bool auxFlag = false;

protected:
    // A decoded header: a set last-part bit stays set.
    void TakeHeader(const CFMLearnedHeader& header);
    void TakeHeader(const CFMBridgeFormMessage& other) { *this = other; }
    void ClearHeader() { *this = CFMBridgeFormMessage(); }
};

// ---------------------------------------------------------------------------------------------
// CCM: one 160-byte entry per remote MEP.

class CCMLearnedInfoRecord {
public:
    virtual ~CCMLearnedInfoRecord() = default;
    // 160, or kCutShort for fewer bytes (nothing taken).
    virtual int Decode(const uint8_t* entry, std::size_t length);
    virtual void Clear();
    virtual std::unique_ptr<CCMLearnedInfoRecord> Copy() const = 0;

    // The status queries, one a bit (bits 1 and 11 twice; bit 9 inverted).
    bool GetRdiRxState() const { return Bit(11); }
    bool GetReceivedPortTlvDefect() const { return Bit(1); }
    bool GetSomeRmepDefect() const { return Bit(2); }
    bool GetAllRmepsDead() const { return Bit(3); }
    bool GetErrorCcmDefect() const { return Bit(4); }
    bool GetStatusBit5() const { return Bit(5); }
    bool GetRmepCcmDefect() const { return Bit(6); }
    bool GetStatusBit7() const { return Bit(7); }
    bool GetPortTlvDefect() const { return Bit(1); }
    bool GetReceivedIfaceTlvDefect() const { return Bit(8); }
    bool GetStatusBit9Clear() const { return !Bit(9); }
    bool GetRdiTxState() const { return Bit(10); }
    bool GetRdiReceived() const { return Bit(11); }

    EmProto_EMACAddress mepMacAddress;
    EmProto_EMACAddress extraMacAddress;
    uint16_t mepId = 0;
    uint16_t extraValue = 0;
    uint16_t status = 0;
    uint16_t shortMaNameFormat = 0;
    uint16_t extraByte1 = 0;
    std::string shortMaName;
    uint16_t cciInterval = 0;
    uint8_t mdLevel = 0;
    uint8_t extraByte2 = 0;
    uint16_t mdNameFormat = 0;
    uint16_t extraByte3 = 0;
    std::string mdName;
    uint32_t sVlan = 0;
    uint32_t cVlan = 0;  // kept by the 802.1ag and Y.1731 records
    uint32_t outOfSequenceCcmCount = 0;
    uint32_t errorCcmDefectCount = 0;
    uint32_t portTlvDefectCount = 0;
    uint32_t ifaceTlvDefectCount = 0;
    uint32_t remoteMepDefectCount = 0;
    uint32_t rdiTxCount = 0;
    uint32_t rdiRxCount = 0;
    bool defect = false;  // status & 0x172: the entry is among the defects

protected:
    explicit CCMLearnedInfoRecord(bool keepsInnerVlan) : m_keepsInnerVlan(keepsInnerVlan) {}
    CCMLearnedInfoRecord(const CCMLearnedInfoRecord&) = default;
    CCMLearnedInfoRecord& operator=(const CCMLearnedInfoRecord&) = default;

private:
    bool Bit(unsigned n) const { return (status >> n & 1u) != 0; }
    bool m_keepsInnerVlan;
};

class CFMBridgeLearnedCCMInfoRecord : public CCMLearnedInfoRecord {
public:
    CFMBridgeLearnedCCMInfoRecord() : CCMLearnedInfoRecord(true) {}
    std::unique_ptr<CCMLearnedInfoRecord> Copy() const override
    {
        return std::make_unique<CFMBridgeLearnedCCMInfoRecord>(*this);
    }
};
// The Y.1731 record is the 802.1ag record.
class ITUBridgeLearnedCCMInfoRecord : public CFMBridgeLearnedCCMInfoRecord {
public:
    std::unique_ptr<CCMLearnedInfoRecord> Copy() const override
    {
        return std::make_unique<ITUBridgeLearnedCCMInfoRecord>(*this);
    }
};
class PBTBridgeLearnedCCMInfoRecord : public CCMLearnedInfoRecord {
public:
    PBTBridgeLearnedCCMInfoRecord() : CCMLearnedInfoRecord(false) {}
    std::unique_ptr<CCMLearnedInfoRecord> Copy() const override
    {
        return std::make_unique<PBTBridgeLearnedCCMInfoRecord>(*this);
    }
};

template <class Record>
using CFMRecordList = std::list<std::unique_ptr<Record>>;

class CCMLearnedInfoMessage {
public:
    static std::unique_ptr<CCMLearnedInfoMessage> Create(int bridgeType);
    virtual ~CCMLearnedInfoMessage() = default;
    CCMLearnedInfoMessage& operator=(const CCMLearnedInfoMessage& other);

    // 8 plus 160 an entry, or kCutShort. Appends to the lists; a set
    // lastPart stays set.
    virtual int Decode(const uint8_t* bytes, std::size_t length);
    virtual void Clear();
    // Another message of exactly this class: its records copied onto the
    // lists, its header taken, the counts summed (16 bits).
    virtual void Merge(const CCMLearnedInfoMessage* other);
    virtual std::unique_ptr<CCMLearnedInfoMessage> Copy() const = 0;

    uint32_t bridgeId = 0;
    uint16_t entryCount = 0;
    bool lastPart = false;
    CFMRecordList<CCMLearnedInfoRecord> records;
    CFMRecordList<CCMLearnedInfoRecord> defectRecords;

protected:
    CCMLearnedInfoMessage() = default;
    CCMLearnedInfoMessage(const CCMLearnedInfoMessage& other) { *this = other; }
    virtual std::unique_ptr<CCMLearnedInfoRecord> NewRecord() const = 0;
};

template <class Record>
class CCMInfoMessageOf : public CCMLearnedInfoMessage {
public:
    CCMInfoMessageOf() = default;
    CCMInfoMessageOf(const CCMInfoMessageOf& other) : CCMLearnedInfoMessage(other) {}
    CCMInfoMessageOf& operator=(const CCMInfoMessageOf& other)
    {
        CCMLearnedInfoMessage::operator=(other);
        return *this;
    }
    std::unique_ptr<CCMLearnedInfoMessage> Copy() const override { return std::make_unique<CCMInfoMessageOf>(*this); }

protected:
    std::unique_ptr<CCMLearnedInfoRecord> NewRecord() const override { return std::make_unique<Record>(); }
};
using CFMBridgeLearnedCCMInfoMessage = CCMInfoMessageOf<CFMBridgeLearnedCCMInfoRecord>;
using ITUBridgeLearnedCCMInfoMessage = CCMInfoMessageOf<ITUBridgeLearnedCCMInfoRecord>;
using PBTBridgeLearnedCCMInfoMessage = CCMInfoMessageOf<PBTBridgeLearnedCCMInfoRecord>;

// ---------------------------------------------------------------------------------------------
// Link trace: hop headers (32 bytes on demand, 40 periodic), each followed
// by its reply records of 16 bytes. A trace whose replies do not fit one
// message continues in the next, and Merge joins the halves.

class LTLearnedInfoRecord {
public:
    virtual ~LTLearnedInfoRecord() = default;
    // 16, or kCutShort.
    virtual int Decode(const uint8_t* entry, std::size_t length);
    virtual void Clear();
    virtual std::unique_ptr<LTLearnedInfoRecord> Copy() const = 0;
    bool IsIngressValid() const { return (flags & 0x01) != 0; }
    bool IsEgressValid() const { return (flags & 0x02) != 0; }

    EmProto_EMACAddress ingressMAC;
    EmProto_EMACAddress egressMAC;
    uint16_t timeToLive = 0;
    uint8_t flags = 0;
    uint8_t selfReply = 0;
};

template <int Variant>
class LTInfoRecordOf : public LTLearnedInfoRecord {
public:
    std::unique_ptr<LTLearnedInfoRecord> Copy() const override { return std::make_unique<LTInfoRecordOf>(*this); }
};
using CFMBridgeLearnedLTInfoRecord = LTInfoRecordOf<kBridgeIeee>;
using ITUBridgeLearnedLTInfoRecord = LTInfoRecordOf<kBridgeItu>;
using PBTBridgeLearnedLTInfoRecord = LTInfoRecordOf<kBridgePbt>;

// What the two hop header forms share: the trace's identity, its flags and
// its reply records.
class LTHopHeaderBase {
public:
    virtual ~LTHopHeaderBase() = default;
    // The header and its records: its length, or kCutShort.
    virtual int Decode(const uint8_t* bytes, std::size_t length) = 0;
    virtual void Clear();

    EmProto_EMACAddress destMacAddress;
    EmProto_EMACAddress sourceMacAddress;
    uint8_t mdLevel = 0;
    uint8_t flags = 0;
    uint32_t sVlan = 0;
    uint32_t cVlan = 0;
    bool complete = false;  // flag bit 0: all its replies are in this message
    CFMRecordList<LTLearnedInfoRecord> records;

protected:
    LTHopHeaderBase() = default;
    LTHopHeaderBase(const LTHopHeaderBase& other) { *this = other; }
    LTHopHeaderBase& operator=(const LTHopHeaderBase& other);
    // The records behind a header of `headerLength` bytes.
    int DecodeRecords(const uint8_t* bytes, std::size_t length, std::size_t headerLength, unsigned count,
                      CFMRecordList<LTLearnedInfoRecord>& into) const;
    // The fields both forms share and the `hops` records behind the
    // header: its length with them, or kCutShort with nothing taken.
    int DecodeHop(const uint8_t* header, std::size_t length, std::size_t headerLength, unsigned hops);
    virtual std::unique_ptr<LTLearnedInfoRecord> NewRecord() const = 0;
    // The other's records appended, its values taken.
    void MergeFrom(const LTHopHeaderBase& other);
};

class LearnedLTHopHeader : public LTHopHeaderBase {
public:
    static constexpr uint16_t kMaxHops = 0xFFFF;
    int Decode(const uint8_t* bytes, std::size_t length) override;
    void Clear() override;
    // Another hop header of exactly this class continues this one: its
    // records appended, its values taken; recentHopCount counts the
    // records held (at most 65535).
    virtual void Merge(const LearnedLTHopHeader* other);
    virtual std::unique_ptr<LearnedLTHopHeader> Copy() const = 0;

    uint16_t recentHopCount = 0;
    uint16_t extraValue = 0;
    uint32_t transactionID = 0;
};

template <class Record>
class LTHopHeaderOf : public LearnedLTHopHeader {
public:
    std::unique_ptr<LearnedLTHopHeader> Copy() const override { return std::make_unique<LTHopHeaderOf>(*this); }

protected:
    std::unique_ptr<LTLearnedInfoRecord> NewRecord() const override { return std::make_unique<Record>(); }
};
using CFMBridgeLearnedLTHopHeader = LTHopHeaderOf<CFMBridgeLearnedLTInfoRecord>;
using ITUBridgeLearnedLTHopHeader = LTHopHeaderOf<ITUBridgeLearnedLTInfoRecord>;
using PBTBridgeLearnedLTHopHeader = LTHopHeaderOf<PBTBridgeLearnedLTInfoRecord>;

class PeriodicOAMLearnedLTHopHeader : public LTHopHeaderBase {
public:
    static constexpr uint8_t kMaxHops = 0xFF;
    int Decode(const uint8_t* bytes, std::size_t length) override;
    void Clear() override;
    // As the on-demand header's; recentHopCount at most 255.
    virtual void Merge(const PeriodicOAMLearnedLTHopHeader* other);
    virtual std::unique_ptr<PeriodicOAMLearnedLTHopHeader> Copy() const = 0;

    uint8_t recentHopCount = 0;
    uint8_t avgHopCount = 0;
    uint32_t ltmSentCount = 0;
    uint32_t noReplyCount = 0;
    uint32_t partialReplyCount = 0;
    uint32_t completeReplyCount = 0;
};

template <class Record>
class PeriodicLTHopHeaderOf : public PeriodicOAMLearnedLTHopHeader {
public:
    std::unique_ptr<PeriodicOAMLearnedLTHopHeader> Copy() const override
    {
        return std::make_unique<PeriodicLTHopHeaderOf>(*this);
    }

protected:
    std::unique_ptr<LTLearnedInfoRecord> NewRecord() const override { return std::make_unique<Record>(); }
};
using CFMPeriodicOAMLearnedLTHopHeader = PeriodicLTHopHeaderOf<CFMBridgeLearnedLTInfoRecord>;
using ITUPeriodicOAMLearnedLTHopHeader = PeriodicLTHopHeaderOf<ITUBridgeLearnedLTInfoRecord>;
using PBTPeriodicOAMLearnedLTHopHeader = PeriodicLTHopHeaderOf<PBTBridgeLearnedLTInfoRecord>;

// The periodic-OAM messages' common part (link trace, loopback, delay, loss).
class PeriodicOAMBaseLearnedInfoMessage {
public:
    virtual ~PeriodicOAMBaseLearnedInfoMessage() = default;
    virtual int Decode(const uint8_t* bytes, std::size_t length) = 0;
    virtual void Clear();

    uint32_t bridgeId = 0;
    uint8_t oamType = 0;
    bool lastPart = false;
    bool auxFlag = false;

protected:
    PeriodicOAMBaseLearnedInfoMessage() = default;
    PeriodicOAMBaseLearnedInfoMessage(const PeriodicOAMBaseLearnedInfoMessage&) = default;
    PeriodicOAMBaseLearnedInfoMessage& operator=(const PeriodicOAMBaseLearnedInfoMessage&) = default;
    void TakeHeader(const PeriodicOAMBaseLearnedInfoMessage& other);
    // A decoded header: a set last-part bit stays set.
    void TakeHeader(const CFMLearnedHeader& header);
};

// The link-trace messages of both forms over their hop header class.
template <class Hop>
class LTMessageBase {
public:
    CFMRecordList<Hop> hops;
    bool lastHopComplete = false;

protected:
    // Decodes `count` hop headers from `bytes` (the header's 8 bytes
    // first) into a list that is kept only when all of them fit.
    int DecodeHops(const uint8_t* bytes, std::size_t length, unsigned count);
    // The joining rule: an incomplete last trace continued by the other's
    // first hop header; the other hop headers appended as copies.
    void JoinHops(const LTMessageBase& other);
    void CopyHops(const LTMessageBase& other);
};

class LTLearnedInfoMessage : public CFMBridgeFormMessage, public LTMessageBase<LearnedLTHopHeader> {
public:
    static std::unique_ptr<LTLearnedInfoMessage> Create(int bridgeType);
    virtual ~LTLearnedInfoMessage() = default;
    LTLearnedInfoMessage& operator=(const LTLearnedInfoMessage& other);
    // 8 plus each hop header with its records, or kCutShort.
    virtual int Decode(const uint8_t* bytes, std::size_t length);
    virtual void Clear();
    virtual void Merge(const LTLearnedInfoMessage* other);
    virtual std::unique_ptr<LTLearnedInfoMessage> Copy() const = 0;

protected:
    LTLearnedInfoMessage() = default;
    LTLearnedInfoMessage(const LTLearnedInfoMessage& other) { *this = other; }
    virtual std::unique_ptr<LearnedLTHopHeader> NewHop() const = 0;
    friend class LTMessageBase<LearnedLTHopHeader>;
};

template <class Hop>
class LTInfoMessageOf : public LTLearnedInfoMessage {
public:
    LTInfoMessageOf() = default;
    LTInfoMessageOf(const LTInfoMessageOf& other) : LTLearnedInfoMessage(other) {}
    LTInfoMessageOf& operator=(const LTInfoMessageOf& other)
    {
        LTLearnedInfoMessage::operator=(other);
        return *this;
    }
    std::unique_ptr<LTLearnedInfoMessage> Copy() const override { return std::make_unique<LTInfoMessageOf>(*this); }

protected:
    std::unique_ptr<LearnedLTHopHeader> NewHop() const override { return std::make_unique<Hop>(); }
};
using CFMBridgeLearnedLTInfoMessage = LTInfoMessageOf<CFMBridgeLearnedLTHopHeader>;
using ITUBridgeLearnedLTInfoMessage = LTInfoMessageOf<ITUBridgeLearnedLTHopHeader>;
using PBTBridgeLearnedLTInfoMessage = LTInfoMessageOf<PBTBridgeLearnedLTHopHeader>;

class PeriodicOAMLTLearnedInfoMessage : public PeriodicOAMBaseLearnedInfoMessage,
                                        public LTMessageBase<PeriodicOAMLearnedLTHopHeader> {
public:
    static std::unique_ptr<PeriodicOAMLTLearnedInfoMessage> Create(int bridgeType);
    PeriodicOAMLTLearnedInfoMessage& operator=(const PeriodicOAMLTLearnedInfoMessage& other);
    int Decode(const uint8_t* bytes, std::size_t length) override;
    void Clear() override;
    virtual void Merge(const PeriodicOAMBaseLearnedInfoMessage* other);
    virtual std::unique_ptr<PeriodicOAMLTLearnedInfoMessage> Copy() const = 0;

protected:
    PeriodicOAMLTLearnedInfoMessage() = default;
    PeriodicOAMLTLearnedInfoMessage(const PeriodicOAMLTLearnedInfoMessage& other)
        : PeriodicOAMBaseLearnedInfoMessage(other)
    {
        CopyHops(other);
    }
    virtual std::unique_ptr<PeriodicOAMLearnedLTHopHeader> NewHop() const = 0;
    friend class LTMessageBase<PeriodicOAMLearnedLTHopHeader>;
};

template <class Hop>
class PeriodicLTInfoMessageOf : public PeriodicOAMLTLearnedInfoMessage {
public:
    PeriodicLTInfoMessageOf() = default;
    PeriodicLTInfoMessageOf(const PeriodicLTInfoMessageOf& other) : PeriodicOAMLTLearnedInfoMessage(other) {}
    PeriodicLTInfoMessageOf& operator=(const PeriodicLTInfoMessageOf& other)
    {
        PeriodicOAMLTLearnedInfoMessage::operator=(other);
        return *this;
    }
    std::unique_ptr<PeriodicOAMLTLearnedInfoMessage> Copy() const override
    {
        return std::make_unique<PeriodicLTInfoMessageOf>(*this);
    }

protected:
    std::unique_ptr<PeriodicOAMLearnedLTHopHeader> NewHop() const override { return std::make_unique<Hop>(); }
};
using CFMPeriodicOAMLTLearnedInfoMessage = PeriodicLTInfoMessageOf<CFMPeriodicOAMLearnedLTHopHeader>;
using ITUPeriodicOAMLTLearnedInfoMessage = PeriodicLTInfoMessageOf<ITUPeriodicOAMLearnedLTHopHeader>;
using PBTPeriodicOAMLearnedInfoMessage = PeriodicLTInfoMessageOf<PBTPeriodicOAMLearnedLTHopHeader>;

// ---------------------------------------------------------------------------------------------
// Loopback: one entry per loopback, on demand (32 bytes) or periodic (36).

class PingLearnedInfoRecord {
public:
    virtual ~PingLearnedInfoRecord() = default;
    // 32, or kCutShort.
    virtual int Decode(const uint8_t* entry, std::size_t length);
    virtual void Clear();
    virtual std::unique_ptr<PingLearnedInfoRecord> Copy() const = 0;
    bool GetRecentReachability() const { return (flags & 0x08) != 0; }

    EmProto_EMACAddress destMacAddress;
    EmProto_EMACAddress sourceMacAddress;
    uint16_t extraValue = 0;
    uint8_t mdLevel = 0;
    uint8_t flags = 0;
    uint32_t transactionID = 0;
    uint16_t recentRttUs = 0;
    uint32_t sVlan = 0;
    uint32_t cVlan = 0;  // not kept by the PBB-TE record

protected:
    explicit PingLearnedInfoRecord(bool keepsInnerVlan) : m_keepsInnerVlan(keepsInnerVlan) {}
    PingLearnedInfoRecord(const PingLearnedInfoRecord&) = default;
    PingLearnedInfoRecord& operator=(const PingLearnedInfoRecord&) = default;

private:
    bool m_keepsInnerVlan;
};

class PeriodicOAMPingLearnedInfoRecord {
public:
    virtual ~PeriodicOAMPingLearnedInfoRecord() = default;
    // 36, or kCutShort.
    virtual int Decode(const uint8_t* entry, std::size_t length);
    virtual void Clear();
    virtual std::unique_ptr<PeriodicOAMPingLearnedInfoRecord> Copy() const = 0;
    bool GetRecentReachability() const { return (flags & 0x08) != 0; }

    EmProto_EMACAddress destMacAddress;
    EmProto_EMACAddress sourceMacAddress;
    uint8_t mdLevel = 0;
    uint8_t flags = 0;
    uint32_t lbmSentCount = 0;
    uint32_t noReplyCount = 0;
    uint16_t recentRttUs = 0;
    uint16_t avgRttUs = 0;
    uint32_t sVlan = 0;
    uint32_t cVlan = 0;  // not kept by the PBB-TE record

protected:
    explicit PeriodicOAMPingLearnedInfoRecord(bool keepsInnerVlan) : m_keepsInnerVlan(keepsInnerVlan) {}
    PeriodicOAMPingLearnedInfoRecord(const PeriodicOAMPingLearnedInfoRecord&) = default;
    PeriodicOAMPingLearnedInfoRecord& operator=(const PeriodicOAMPingLearnedInfoRecord&) = default;

private:
    bool m_keepsInnerVlan;
};

// A record class of a variant: Base with or without the inner VLAN word.
template <class Base, bool KeepsInnerVlan, int Variant>
class VlanRecordOf : public Base {
public:
    VlanRecordOf() : Base(KeepsInnerVlan) {}
    std::unique_ptr<Base> Copy() const override { return std::make_unique<VlanRecordOf>(*this); }
};
using CFMBridgeLearnedPingInfoRecord = VlanRecordOf<PingLearnedInfoRecord, true, kBridgeIeee>;
using ITUBridgeLearnedPingInfoRecord = VlanRecordOf<PingLearnedInfoRecord, true, kBridgeItu>;
using PBTBridgeLearnedPingInfoRecord = VlanRecordOf<PingLearnedInfoRecord, false, kBridgePbt>;
using CFMPeriodicOAMLearnedPingInfoRecord = VlanRecordOf<PeriodicOAMPingLearnedInfoRecord, true, kBridgeIeee>;
using ITUPeriodicOAMLearnedPingInfoRecord = VlanRecordOf<PeriodicOAMPingLearnedInfoRecord, true, kBridgeItu>;
using PBTPeriodicOAMLearnedPingInfoRecord = VlanRecordOf<PeriodicOAMPingLearnedInfoRecord, false, kBridgePbt>;

// A bridge-form message of fixed-size records.
template <class RecordBase>
class BridgeRecordMessageOf : public CFMBridgeFormMessage {
public:
    // The variant of the bridge type (loopback: 0-2; delay and loss: the
    // Y.1731 1 or PBB-TE 2); null for any other type.
    static std::unique_ptr<BridgeRecordMessageOf> Create(int bridgeType);
    virtual ~BridgeRecordMessageOf() = default;
    BridgeRecordMessageOf& operator=(const BridgeRecordMessageOf& other);
    // 8 plus a record's length an entry, or kCutShort.
    virtual int Decode(const uint8_t* bytes, std::size_t length);
    virtual void Clear();
    virtual void Merge(const BridgeRecordMessageOf* other);
    virtual std::unique_ptr<BridgeRecordMessageOf> Copy() const = 0;

    CFMRecordList<RecordBase> records;

protected:
    BridgeRecordMessageOf() = default;
    BridgeRecordMessageOf(const BridgeRecordMessageOf& other) { *this = other; }
    virtual std::unique_ptr<RecordBase> NewRecord() const = 0;
};

// A periodic-form message of fixed-size records.
template <class RecordBase>
class PeriodicRecordMessageOf : public PeriodicOAMBaseLearnedInfoMessage {
public:
    static std::unique_ptr<PeriodicRecordMessageOf> Create(int bridgeType);
    PeriodicRecordMessageOf& operator=(const PeriodicRecordMessageOf& other);
    int Decode(const uint8_t* bytes, std::size_t length) override;
    void Clear() override;
    // Another periodic message of exactly this class; any other ignored.
    virtual void Merge(const PeriodicOAMBaseLearnedInfoMessage* other);
    virtual std::unique_ptr<PeriodicRecordMessageOf> Copy() const = 0;

    CFMRecordList<RecordBase> records;

protected:
    PeriodicRecordMessageOf() = default;
    PeriodicRecordMessageOf(const PeriodicRecordMessageOf& other) : PeriodicOAMBaseLearnedInfoMessage(other)
    {
        *this = other;
    }
    virtual std::unique_ptr<RecordBase> NewRecord() const = 0;
};

using PingLearnedInfoMessage = BridgeRecordMessageOf<PingLearnedInfoRecord>;
using PeriodicOAMPingLearnedInfoMessage = PeriodicRecordMessageOf<PeriodicOAMPingLearnedInfoRecord>;

// A message class of a variant: Base making records of Record.
template <class Base, class Record, class RecordBase>
class RecordMessageOf : public Base {
public:
    RecordMessageOf() = default;
    RecordMessageOf(const RecordMessageOf& other) : Base(other) {}
    RecordMessageOf& operator=(const RecordMessageOf& other)
    {
        Base::operator=(other);
        return *this;
    }
    std::unique_ptr<Base> Copy() const override { return std::make_unique<RecordMessageOf>(*this); }

protected:
    std::unique_ptr<RecordBase> NewRecord() const override { return std::make_unique<Record>(); }
};
using CFMBridgeLearnedPingInfoMessage =
    RecordMessageOf<PingLearnedInfoMessage, CFMBridgeLearnedPingInfoRecord, PingLearnedInfoRecord>;
using ITUBridgeLearnedPingInfoMessage =
    RecordMessageOf<PingLearnedInfoMessage, ITUBridgeLearnedPingInfoRecord, PingLearnedInfoRecord>;
using PBTBridgeLearnedPingInfoMessage =
    RecordMessageOf<PingLearnedInfoMessage, PBTBridgeLearnedPingInfoRecord, PingLearnedInfoRecord>;
using CFMPeriodicOAMLearnedPingInfoMessage =
    RecordMessageOf<PeriodicOAMPingLearnedInfoMessage, CFMPeriodicOAMLearnedPingInfoRecord,
                    PeriodicOAMPingLearnedInfoRecord>;
using ITUPeriodicOAMLearnedPingInfoMessage =
    RecordMessageOf<PeriodicOAMPingLearnedInfoMessage, ITUPeriodicOAMLearnedPingInfoRecord,
                    PeriodicOAMPingLearnedInfoRecord>;
using PBTPeriodicOAMLearnedPingInfoMessage =
    RecordMessageOf<PeriodicOAMPingLearnedInfoMessage, PBTPeriodicOAMLearnedPingInfoRecord,
                    PeriodicOAMPingLearnedInfoRecord>;

// ---------------------------------------------------------------------------------------------
// Y.1731 delay and loss, on demand (bridge form) and periodic; Y.1731 and
// PBB-TE bridges only, so their factories refuse the 802.1ag type.

// A decimal carried as two words: the whole part, then the fractional part
// (the daemon sets how many digits the fraction stands for).
struct DottedPair {
    uint32_t wholePart = 0;
    uint32_t fractionalPart = 0;
};

// The fields every delay and loss record keeps: both MACs, the VLAN words
// (the PBB-TE record keeps the outer one only).
class MeasurementRecord {
public:
    EmProto_EMACAddress destMacAddr;
    EmProto_EMACAddress sourceMacAddr;
    uint32_t sVlan = 0;
    uint32_t cVlan = 0;

protected:
    explicit MeasurementRecord(bool keepsInnerVlan) : m_keepsInnerVlan(keepsInnerVlan) {}
    MeasurementRecord(const MeasurementRecord&) = default;
    MeasurementRecord& operator=(const MeasurementRecord&) = default;
    // The MACs at 0 and 6 and the VLAN words at `outerAt` and `outerAt` + 4.
    void TakeAddresses(const uint8_t* entry, std::size_t outerAt);
    void ClearAddresses();

private:
    bool m_keepsInnerVlan;
};

class PerfLearnedInfoRecord : public MeasurementRecord {
public:
    virtual ~PerfLearnedInfoRecord() = default;
    // 40, or kCutShort.
    virtual int Decode(const uint8_t* entry, std::size_t length);
    virtual void Clear();
    virtual std::unique_ptr<PerfLearnedInfoRecord> Copy() const = 0;

    uint32_t recentDelaySec = 0;
    uint32_t recentDelayNanoSec = 0;
    uint8_t megLevel = 0;
    uint8_t flags = 0;
    uint32_t extraWord1 = 0;
    uint32_t extraWord2 = 0;

protected:
    using MeasurementRecord::MeasurementRecord;
};

class PeriodicOAMPerfLearnedInfoRecord : public MeasurementRecord {
public:
    virtual ~PeriodicOAMPerfLearnedInfoRecord() = default;
    // 84, or kCutShort.
    virtual int Decode(const uint8_t* entry, std::size_t length);
    virtual void Clear();
    virtual std::unique_ptr<PeriodicOAMPerfLearnedInfoRecord> Copy() const = 0;

    uint32_t recentDelaySec = 0;
    uint32_t recentDelayNanoSec = 0;
    uint8_t megLevel = 0;
    uint8_t flags = 0;
    uint32_t dmmSentCount = 0;
    uint32_t noReplyCount = 0;
    uint32_t avgDelaySec = 0;
    uint32_t avgDelayNanoSec = 0;
    uint32_t oneDMRcvCount = 0;
    uint32_t recentDelayVariationSec = 0;
    uint32_t recentDelayVariationNanoSec = 0;
    uint32_t avgDelayVariationSec = 0;
    uint32_t avgDelayVariationNanoSec = 0;
    uint32_t extraWords[4] = {};

protected:
    using MeasurementRecord::MeasurementRecord;
};

class PerfLossLearnedInfoRecord : public MeasurementRecord {
public:
    virtual ~PerfLossLearnedInfoRecord() = default;
    // 52, or kCutShort.
    virtual int Decode(const uint8_t* entry, std::size_t length);
    virtual void Clear();
    virtual std::unique_ptr<PerfLossLearnedInfoRecord> Copy() const = 0;
    bool GetFlagBit3() const { return (flags & 0x08) != 0; }

    uint16_t extraValue = 0;
    uint32_t currentNearEndLoss = 0;
    uint32_t currentFarEndLoss = 0;
    DottedPair currentNearEndLossRatio;
    DottedPair currentFarEndLossRatio;
    uint8_t megLevel = 0;
    uint8_t flags = 0;

protected:
    using MeasurementRecord::MeasurementRecord;
};

class PeriodicOAMPerfLossLearnedInfoRecord : public MeasurementRecord {
public:
    virtual ~PeriodicOAMPerfLossLearnedInfoRecord() = default;
    // 144, or kCutShort.
    virtual int Decode(const uint8_t* entry, std::size_t length);
    virtual void Clear();
    virtual std::unique_ptr<PeriodicOAMPerfLossLearnedInfoRecord> Copy() const = 0;

    uint16_t extraValue = 0;
    uint32_t lmmSentCount = 0;
    uint32_t noReplyCount = 0;
    uint32_t ccmSentCount = 0;
    uint32_t ccmRcvCount = 0;
    uint32_t currentNearEndLoss = 0;
    DottedPair currentNearEndLossRatio;
    DottedPair avgNearEndLoss;
    DottedPair avgNearEndLossRatio;
    uint32_t maxNearEndLoss = 0;
    DottedPair maxNearEndLossRatio;
    uint32_t minNearEndLoss = 0;
    DottedPair minNearEndLossRatio;
    uint32_t currentFarEndLoss = 0;
    DottedPair currentFarEndLossRatio;
    DottedPair avgFarEndLoss;
    DottedPair avgFarEndLossRatio;
    uint32_t maxFarEndLoss = 0;
    DottedPair maxFarEndLossRatio;
    uint32_t minFarEndLoss = 0;
    DottedPair minFarEndLossRatio;
    uint8_t megLevel = 0;
    uint8_t flags = 0;

protected:
    using MeasurementRecord::MeasurementRecord;
};

using ITUBridgeLearnedPerfInfoRecord = VlanRecordOf<PerfLearnedInfoRecord, true, kBridgeItu>;
using PBTBridgeLearnedPerfInfoRecord = VlanRecordOf<PerfLearnedInfoRecord, false, kBridgePbt>;
using ITUPeriodicOAMLearnedPerfInfoRecord = VlanRecordOf<PeriodicOAMPerfLearnedInfoRecord, true, kBridgeItu>;
using PBTPeriodicOAMLearnedPerfInfoRecord = VlanRecordOf<PeriodicOAMPerfLearnedInfoRecord, false, kBridgePbt>;
using ITUBridgeLearnedPerfLossInfoRecord = VlanRecordOf<PerfLossLearnedInfoRecord, true, kBridgeItu>;
using PBTBridgeLearnedPerfLossInfoRecord = VlanRecordOf<PerfLossLearnedInfoRecord, false, kBridgePbt>;
using ITUPeriodicOAMLearnedPerfLossInfoRecord = VlanRecordOf<PeriodicOAMPerfLossLearnedInfoRecord, true, kBridgeItu>;
using PBTPeriodicOAMLearnedPerfLossInfoRecord =
    VlanRecordOf<PeriodicOAMPerfLossLearnedInfoRecord, false, kBridgePbt>;

using PerfInfoMessage = BridgeRecordMessageOf<PerfLearnedInfoRecord>;
using PeriodicOAMPerfInfoMessage = PeriodicRecordMessageOf<PeriodicOAMPerfLearnedInfoRecord>;
using PerfLossInfoMessage = BridgeRecordMessageOf<PerfLossLearnedInfoRecord>;
using PeriodicOAMPerfLossInfoMessage = PeriodicRecordMessageOf<PeriodicOAMPerfLossLearnedInfoRecord>;

using ITUBridgePerfInfoMessage = RecordMessageOf<PerfInfoMessage, ITUBridgeLearnedPerfInfoRecord, PerfLearnedInfoRecord>;
using PBTBridgePerfInfoMessage = RecordMessageOf<PerfInfoMessage, PBTBridgeLearnedPerfInfoRecord, PerfLearnedInfoRecord>;
using ITUPeriodicOAMPerfInfoMessage =
    RecordMessageOf<PeriodicOAMPerfInfoMessage, ITUPeriodicOAMLearnedPerfInfoRecord, PeriodicOAMPerfLearnedInfoRecord>;
using PBTPeriodicOAMPerfInfoMessage =
    RecordMessageOf<PeriodicOAMPerfInfoMessage, PBTPeriodicOAMLearnedPerfInfoRecord, PeriodicOAMPerfLearnedInfoRecord>;
using ITUBridgePerfLossInfoMessage =
    RecordMessageOf<PerfLossInfoMessage, ITUBridgeLearnedPerfLossInfoRecord, PerfLossLearnedInfoRecord>;
using PBTBridgePerfLossInfoMessage =
    RecordMessageOf<PerfLossInfoMessage, PBTBridgeLearnedPerfLossInfoRecord, PerfLossLearnedInfoRecord>;
using ITUPeriodicOAMPerfLossInfoMessage = RecordMessageOf<PeriodicOAMPerfLossInfoMessage,
                                                          ITUPeriodicOAMLearnedPerfLossInfoRecord,
                                                          PeriodicOAMPerfLossLearnedInfoRecord>;
using PBTPeriodicOAMPerfLossInfoMessage = RecordMessageOf<PeriodicOAMPerfLossInfoMessage,
                                                          PBTPeriodicOAMLearnedPerfLossInfoRecord,
                                                          PeriodicOAMPerfLossLearnedInfoRecord>;

// ---------------------------------------------------------------------------------------------
// AIS, LCK (32-byte entries), TST (40) and APS (no content): messages that
// keep the entry count, one variant per bridge type.

// The remote and local MACs, VLAN words and tx/rx counters and the state
// byte of an AIS, LCK or TST entry.
class SignalRecord {
public:
    bool GetTxState() const { return (flags & 0x01) != 0; }
    bool GetRxState() const { return (flags & 0x08) != 0; }

    EmProto_EMACAddress remoteMacAddress;
    EmProto_EMACAddress localMacAddress;
    uint8_t flags = 0;
    uint32_t txCount = 0;
    uint32_t rxCount = 0;
    uint32_t sVlan = 0;
    uint32_t cVlan = 0;  // not kept by the PBB-TE record

protected:
    explicit SignalRecord(bool keepsInnerVlan) : m_keepsInnerVlan(keepsInnerVlan) {}
    SignalRecord(const SignalRecord&) = default;
    SignalRecord& operator=(const SignalRecord&) = default;
    // The fields up to the counters; the state byte at `flagsAt`.
    void TakeSignal(const uint8_t* entry, std::size_t flagsAt);
    void ClearSignal();

private:
    bool m_keepsInnerVlan;
};

// AIS and LCK share their entry; Kind (the sub-type) tells them apart.
template <unsigned Kind>
class AlarmLearnedInfoRecordOf : public SignalRecord {
public:
    virtual ~AlarmLearnedInfoRecordOf() = default;
    // 32, or kCutShort.
    virtual int Decode(const uint8_t* entry, std::size_t length);
    virtual void Clear() { ClearSignal(); }
    virtual std::unique_ptr<AlarmLearnedInfoRecordOf> Copy() const = 0;
    // Bit 4 clear: the 1-second period, set: 1 minute.
    bool IsOneSecondPeriod() const { return (flags & 0x10) == 0; }

protected:
    using SignalRecord::SignalRecord;
};
using AISLearnedInfoRecord = AlarmLearnedInfoRecordOf<kSubTypeAIS>;
using LCKLearnedInfoRecord = AlarmLearnedInfoRecordOf<kSubTypeLCK>;

class TSTLearnedInfoRecord : public SignalRecord {
public:
    virtual ~TSTLearnedInfoRecord() = default;
    // 40, or kCutShort.
    virtual int Decode(const uint8_t* entry, std::size_t length);
    virtual void Clear();
    virtual std::unique_ptr<TSTLearnedInfoRecord> Copy() const = 0;

    uint32_t outOfSeqTSTCount = 0;
    uint32_t prbsBitErrCount = 0;

protected:
    using SignalRecord::SignalRecord;
};

// An APS record has addresses only and reads nothing.
class APSLearnedInfoRecord {
public:
    virtual ~APSLearnedInfoRecord() = default;
    virtual int Decode(const uint8_t*, std::size_t) { return 0; }
    virtual void Clear();
    virtual std::unique_ptr<APSLearnedInfoRecord> Copy() const = 0;

    EmProto_EMACAddress remoteMacAddress;
    EmProto_EMACAddress localMacAddress;
    uint32_t sVlan = 0;
    uint32_t cVlan = 0;

protected:
    explicit APSLearnedInfoRecord(bool) {}
    APSLearnedInfoRecord(const APSLearnedInfoRecord&) = default;
    APSLearnedInfoRecord& operator=(const APSLearnedInfoRecord&) = default;
};

using CFMBridgeLearnedAISInfoRecord = VlanRecordOf<AISLearnedInfoRecord, true, kBridgeIeee>;
using ITUBridgeLearnedAISInfoRecord = VlanRecordOf<AISLearnedInfoRecord, true, kBridgeItu>;
using PBTBridgeLearnedAISInfoRecord = VlanRecordOf<AISLearnedInfoRecord, false, kBridgePbt>;
using CFMBridgeLearnedLCKInfoRecord = VlanRecordOf<LCKLearnedInfoRecord, true, kBridgeIeee>;
using ITUBridgeLearnedLCKInfoRecord = VlanRecordOf<LCKLearnedInfoRecord, true, kBridgeItu>;
using PBTBridgeLearnedLCKInfoRecord = VlanRecordOf<LCKLearnedInfoRecord, false, kBridgePbt>;
using CFMBridgeLearnedTSTInfoRecord = VlanRecordOf<TSTLearnedInfoRecord, true, kBridgeIeee>;
using ITUBridgeLearnedTSTInfoRecord = VlanRecordOf<TSTLearnedInfoRecord, true, kBridgeItu>;
using PBTBridgeLearnedTSTInfoRecord = VlanRecordOf<TSTLearnedInfoRecord, false, kBridgePbt>;
using CFMBridgeLearnedAPSInfoRecord = VlanRecordOf<APSLearnedInfoRecord, true, kBridgeIeee>;
using ITUBridgeLearnedAPSInfoRecord = VlanRecordOf<APSLearnedInfoRecord, true, kBridgeItu>;
using PBTBridgeLearnedAPSInfoRecord = VlanRecordOf<APSLearnedInfoRecord, false, kBridgePbt>;

// A message that keeps its entry count, over records of RecordBase.
// `Reads` false (APS): Decode takes nothing and answers 0.
template <class RecordBase, bool Reads>
class CountedRecordMessageOf {
public:
    // The variant of the bridge type (0, 1, 2); null for any other.
    static std::unique_ptr<CountedRecordMessageOf> Create(int bridgeType);
    virtual ~CountedRecordMessageOf() = default;
    CountedRecordMessageOf& operator=(const CountedRecordMessageOf& other);
    // 8 plus a record's length an entry, or kCutShort; a set lastPart
    // stays set.
    virtual int Decode(const uint8_t* bytes, std::size_t length);
    virtual void Clear();
    // Another message of exactly this class: its records copied, its
    // header taken, the counts summed (16 bits).
    virtual void Merge(const CountedRecordMessageOf* other);
    virtual std::unique_ptr<CountedRecordMessageOf> Copy() const = 0;

    uint32_t bridgeId = 0;
    uint16_t entryCount = 0;
    bool lastPart = false;
    CFMRecordList<RecordBase> records;

protected:
    CountedRecordMessageOf() = default;
    CountedRecordMessageOf(const CountedRecordMessageOf& other) { *this = other; }
    virtual std::unique_ptr<RecordBase> NewRecord() const = 0;
};

using AISLearnedInfoMessage = CountedRecordMessageOf<AISLearnedInfoRecord, true>;
using LCKLearnedInfoMessage = CountedRecordMessageOf<LCKLearnedInfoRecord, true>;
using TSTLearnedInfoMessage = CountedRecordMessageOf<TSTLearnedInfoRecord, true>;
using APSLearnedInfoMessage = CountedRecordMessageOf<APSLearnedInfoRecord, false>;

using CFMBridgeLearnedAISInfoMessage =
    RecordMessageOf<AISLearnedInfoMessage, CFMBridgeLearnedAISInfoRecord, AISLearnedInfoRecord>;
using ITUBridgeLearnedAISInfoMessage =
    RecordMessageOf<AISLearnedInfoMessage, ITUBridgeLearnedAISInfoRecord, AISLearnedInfoRecord>;
using PBTBridgeLearnedAISInfoMessage =
    RecordMessageOf<AISLearnedInfoMessage, PBTBridgeLearnedAISInfoRecord, AISLearnedInfoRecord>;
using CFMBridgeLearnedLCKInfoMessage =
    RecordMessageOf<LCKLearnedInfoMessage, CFMBridgeLearnedLCKInfoRecord, LCKLearnedInfoRecord>;
using ITUBridgeLearnedLCKInfoMessage =
    RecordMessageOf<LCKLearnedInfoMessage, ITUBridgeLearnedLCKInfoRecord, LCKLearnedInfoRecord>;
using PBTBridgeLearnedLCKInfoMessage =
    RecordMessageOf<LCKLearnedInfoMessage, PBTBridgeLearnedLCKInfoRecord, LCKLearnedInfoRecord>;
using CFMBridgeLearnedTSTInfoMessage =
    RecordMessageOf<TSTLearnedInfoMessage, CFMBridgeLearnedTSTInfoRecord, TSTLearnedInfoRecord>;
using ITUBridgeLearnedTSTInfoMessage =
    RecordMessageOf<TSTLearnedInfoMessage, ITUBridgeLearnedTSTInfoRecord, TSTLearnedInfoRecord>;
using PBTBridgeLearnedTSTInfoMessage =
    RecordMessageOf<TSTLearnedInfoMessage, PBTBridgeLearnedTSTInfoRecord, TSTLearnedInfoRecord>;
using CFMBridgeLearnedAPSInfoMessage =
    RecordMessageOf<APSLearnedInfoMessage, CFMBridgeLearnedAPSInfoRecord, APSLearnedInfoRecord>;
using ITUBridgeLearnedAPSInfoMessage =
    RecordMessageOf<APSLearnedInfoMessage, ITUBridgeLearnedAPSInfoRecord, APSLearnedInfoRecord>;
using PBTBridgeLearnedAPSInfoMessage =
    RecordMessageOf<APSLearnedInfoMessage, PBTBridgeLearnedAPSInfoRecord, APSLearnedInfoRecord>;

// Each kind's factory (its variants are named above it).
template <>
std::unique_ptr<PingLearnedInfoMessage> PingLearnedInfoMessage::Create(int bridgeType);
template <>
std::unique_ptr<PeriodicOAMPingLearnedInfoMessage> PeriodicOAMPingLearnedInfoMessage::Create(int bridgeType);
template <>
std::unique_ptr<PerfInfoMessage> PerfInfoMessage::Create(int bridgeType);
template <>
std::unique_ptr<PeriodicOAMPerfInfoMessage> PeriodicOAMPerfInfoMessage::Create(int bridgeType);
template <>
std::unique_ptr<PerfLossInfoMessage> PerfLossInfoMessage::Create(int bridgeType);
template <>
std::unique_ptr<PeriodicOAMPerfLossInfoMessage> PeriodicOAMPerfLossInfoMessage::Create(int bridgeType);
template <>
std::unique_ptr<AISLearnedInfoMessage> AISLearnedInfoMessage::Create(int bridgeType);
template <>
std::unique_ptr<LCKLearnedInfoMessage> LCKLearnedInfoMessage::Create(int bridgeType);
template <>
std::unique_ptr<TSTLearnedInfoMessage> TSTLearnedInfoMessage::Create(int bridgeType);
template <>
std::unique_ptr<APSLearnedInfoMessage> APSLearnedInfoMessage::Create(int bridgeType);

// ---------------------------------------------------------------------------------------------
// Display texts of learned values.

std::string GetTxStateString(bool transmitting);
std::string GetRxStateString(bool receiving);
std::string GetPeriodString(bool oneSecond);
std::string GetMdNameFormatString(uint16_t code);
std::string GetShortMaNameFormatString(uint16_t code);
std::string GetCcmIntervalString(uint16_t code);
// Empty for 0 and every code without a text.
std::string GetSendStatusString(uint16_t code);
// "whole.fraction", each in decimal.
std::string GetDottedPairString(const DottedPair& pair);

}  // namespace CFM
