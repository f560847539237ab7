// The learned E-LMI information elmid answers a client's request with: an
// LMI body with one LMI record, a UNI body with one UNI record, an EVC body
// with a series of EVC records, which the daemon may spread over several
// bodies (the answer continues while bit 1 of byte 6 is set; one EVC split
// over two bodies comes as two records of the same reference, joined on
// merging). The handler forwards a body to its client unchanged
// (BuildClientReply); these classes are the reading side, for whoever shows
// learned information, with the text form of every field (MEF 16 names).
//
// Every reader takes the bytes it may read: a count or a length that runs
// past them refuses the body or record (kCutShort), and nothing is written
// into the bytes read. Multi-byte fields are big-endian on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EmProto_EBlob;

namespace EmProto_eHal {
class EmProto_EClientID;
class EmProto_EOutgoingMessage;
}  // namespace EmProto_eHal

namespace ELMI {

// The result of a reader given too few bytes for what the record states.
constexpr int kCutShort = -1;

// MEF 16: the E-LMI code of a CE-VLAN ID/EVC map type (1 to 3), the names
// of the information elements and sub-information elements.
std::string MapTypeCodeToText(uint8_t code);
std::string IeIdToName(uint8_t id);
std::string SubIeIdToName(uint8_t id);

// A bandwidth profile as the daemon sends it (12 bytes), the form of the
// profile enable message.
struct LearnedBwProfile {
    static constexpr std::size_t kWireLength = 12;
    uint16_t profileFlags = 0;
    uint16_t cirMultiplier = 0;
    uint8_t cirMagnitude = 0;
    uint8_t cbsMultiplier = 0;
    uint8_t cbsMagnitude = 0;
    uint8_t eirMagnitude = 0;
    uint16_t eirMultiplier = 0;
    uint8_t ebsMultiplier = 0;
    uint8_t ebsMagnitude = 0;

    // From 12 wire bytes; nothing for a null pointer.
    void ReadWire(const uint8_t* wire);
    // "Yes" or "No" for flag bit `bit` (0 to 10).
    std::string GetBitText(unsigned bit) const;
#define ELMI_PROFILE_BIT_TEXT(n) \
    std::string GetBit##n##Text() const { return GetBitText(n); }
    ELMI_PROFILE_BIT_TEXT(0)
    ELMI_PROFILE_BIT_TEXT(1)
    ELMI_PROFILE_BIT_TEXT(2)
    ELMI_PROFILE_BIT_TEXT(3)
    ELMI_PROFILE_BIT_TEXT(4)
    ELMI_PROFILE_BIT_TEXT(5)
    ELMI_PROFILE_BIT_TEXT(6)
    ELMI_PROFILE_BIT_TEXT(7)
    ELMI_PROFILE_BIT_TEXT(8)
    ELMI_PROFILE_BIT_TEXT(9)
    ELMI_PROFILE_BIT_TEXT(10)
#undef ELMI_PROFILE_BIT_TEXT
    std::string GetCirMultiplierText() const { return std::to_string(cirMultiplier); }
    std::string GetCirMagnitudeText() const { return std::to_string(cirMagnitude); }
    std::string GetCbsMultiplierText() const { return std::to_string(cbsMultiplier); }
    std::string GetCbsMagnitudeText() const { return std::to_string(cbsMagnitude); }
    std::string GetEirMagnitudeText() const { return std::to_string(eirMagnitude); }
    std::string GetEirMultiplierText() const { return std::to_string(eirMultiplier); }
    std::string GetEbsMultiplierText() const { return std::to_string(ebsMultiplier); }
    std::string GetEbsMagnitudeText() const { return std::to_string(ebsMagnitude); }
    bool operator==(const LearnedBwProfile&) const = default;
};

struct KeyedCount {
    uint16_t key = 0;
    uint32_t count = 0;
    bool operator==(const KeyedCount&) const = default;
};
struct IeCount {
    uint8_t ieId = 0;
    uint32_t count = 0;
    bool operator==(const IeCount&) const = default;
};

// An LMI's state and counters: flags (bit 0 operational; bits 1 and 2 say
// whether byte13 and byte16 mean something), keyed counts and seven groups
// of counts per information element.
class LmiLearnedInfoRecord {
public:
    static constexpr int kGroups = 7;
    virtual ~LmiLearnedInfoRecord() = default;
    LmiLearnedInfoRecord() = default;
    LmiLearnedInfoRecord(const LmiLearnedInfoRecord&) = default;
    // Every field but the body.
    LmiLearnedInfoRecord& operator=(const LmiLearnedInfoRecord& other);
    void CopyFields(const LmiLearnedInfoRecord& other);

    // The bytes the record took (25 + 6 a keyed count + 5 an IE count), or
    // kCutShort.
    virtual int Decode(const uint8_t* record, std::size_t available);
    virtual void Clear();

    std::string GetOperationalText() const { return (flags & 0x01) != 0 ? "Operational" : "Non-operational"; }
    std::string GetByte13Text() const { return (flags & 0x02) != 0 ? std::to_string(byte13) : ""; }
    std::string GetByte16Text() const { return (flags & 0x04) != 0 ? std::to_string(byte16) : ""; }
    std::string GetKeyedCountsText() const;
    // Group n (1 to 7).
    std::string GetIeCountsText(int group) const;
#define ELMI_IE_COUNTS_TEXT(n) \
    std::string GetIeCountsText##n() const { return GetIeCountsText(n); }
    ELMI_IE_COUNTS_TEXT(1)
    ELMI_IE_COUNTS_TEXT(2)
    ELMI_IE_COUNTS_TEXT(3)
    ELMI_IE_COUNTS_TEXT(4)
    ELMI_IE_COUNTS_TEXT(5)
    ELMI_IE_COUNTS_TEXT(6)
    ELMI_IE_COUNTS_TEXT(7)
#undef ELMI_IE_COUNTS_TEXT

    const uint8_t* body = nullptr;  // not owned
    uint8_t flags = 0;
    uint8_t byte12 = 0;
    uint8_t byte14 = 0;
    uint8_t byte15 = 0;
    uint32_t word4 = 0;
    uint32_t word8 = 0;
    uint8_t byte13 = 0;
    uint8_t byte16 = 0;
    std::vector<KeyedCount> keyedCounts;
    std::vector<IeCount> ieCounts[kGroups];
};

// A UNI: its CE-VLAN ID/EVC map type (the code minus 1 in bits 0-1 of the
// flags), bandwidth profiles and identifier. Bit 2 of the flags word
// refuses the record.
class UniLearnedInfoRecord {
public:
    static constexpr uint16_t kRefused = 0x0004;
    virtual ~UniLearnedInfoRecord() = default;
    UniLearnedInfoRecord() = default;
    UniLearnedInfoRecord(const UniLearnedInfoRecord&) = default;
    UniLearnedInfoRecord& operator=(const UniLearnedInfoRecord& other);

    // The bytes the record took (4 + 12 a profile + the identifier), 0 for
    // a refused record, or kCutShort.
    virtual int Decode(const uint8_t* record, std::size_t available);
    virtual void Clear();

    std::string GetMapTypeText() const;

    const uint8_t* body = nullptr;  // not owned
    uint8_t flags = 0;              // bits 0-7 of the flags word
    uint8_t uniIdLength = 0;
    std::string uniId;
    std::vector<LearnedBwProfile> bwProfiles;
};

// An EVC: flags, status, type, reference, bandwidth profiles, identifier and
// CE-VLAN IDs.
class EvcLearnedInfoRecord {
public:
    static constexpr std::size_t kShownVlanIds = 10;
    virtual ~EvcLearnedInfoRecord() = default;
    EvcLearnedInfoRecord() = default;
    EvcLearnedInfoRecord(const EvcLearnedInfoRecord&) = default;
    EvcLearnedInfoRecord& operator=(const EvcLearnedInfoRecord& other);

    // The record's length (10 + 12 a profile + the identifier + 2 a
    // CE-VLAN ID), or kCutShort.
    virtual int Decode(const uint8_t* record, std::size_t available);
    virtual void Clear();

    std::string GetEvcTypeText() const;
    std::string GetEvcStatusText() const;
    std::string GetFlagBit0Text() const { return (flags & 0x01) != 0 ? "Yes" : "No"; }
    std::string GetFlagBit1Text() const { return (flags & 0x02) != 0 ? "Yes" : "No"; }
    // At most the first ten, then ", ...".
    std::string GetCeVlanIdsText() const;

    const uint8_t* body = nullptr;  // not owned
    uint8_t flags = 0;
    uint8_t evcStatus = 0;
    uint8_t evcType = 0;
    uint16_t evcReferenceId = 0;
    std::vector<LearnedBwProfile> bwProfiles;
    std::vector<uint16_t> ceVlanIds;
    uint8_t evcIdLength = 0;
    std::string evcId;
};

// The reply a handler sends its client for a body: the protocol message of
// type 5 and the kind's subtype with the body as its data, for the client.
void BuildLearnedInfoReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol,
                           const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& body, int subtype);

// The LMI and UNI bodies: a leading word, then one record.
template <class Record, int Subtype>
class SingleRecordLearnedInfoMessage {
public:
    static constexpr int kSubtype = Subtype;
    static constexpr int kHeaderLength = 4;
    virtual ~SingleRecordLearnedInfoMessage() = default;
    SingleRecordLearnedInfoMessage() = default;
    SingleRecordLearnedInfoMessage(const SingleRecordLearnedInfoMessage& other) { CopyFrom(other); }
    SingleRecordLearnedInfoMessage& operator=(const SingleRecordLearnedInfoMessage& other)
    {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    // Appends the body's record; the bytes used, or kCutShort (nothing
    // appended). A refused UNI record is dropped: 4 bytes used.
    virtual int Decode(const uint8_t* bytes, std::size_t length);
    virtual void Clear();
    virtual void Merge(const SingleRecordLearnedInfoMessage& other);
    void CopyFrom(const SingleRecordLearnedInfoMessage& other);
    int DecodeHeader(const uint8_t* bytes, std::size_t length);
    void ReadHeader();
    void DeleteRecords() { records.clear(); }
    // The first four bytes of a body, big-endian; 0 for fewer.
    static uint32_t PeekLeadingWord(const uint8_t* bytes, std::size_t length);
    static void BuildClientReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol,
                                 const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& body)
    {
        BuildLearnedInfoReply(out, protocol, client, body, Subtype);
    }

    const uint8_t* body = nullptr;  // not owned
    std::size_t bodyLength = 0;
    std::vector<std::unique_ptr<Record>> records;
    bool complete = false;
    uint32_t leadingWord = 0;
};

using LmiLearnedInfoMessage = SingleRecordLearnedInfoMessage<LmiLearnedInfoRecord, 42>;
using UniLearnedInfoMessage = SingleRecordLearnedInfoMessage<UniLearnedInfoRecord, 43>;

// The EVC bodies: a leading word, a record count, the fragment flags, then
// the records.
class EvcLearnedInfoMessage {
public:
    static constexpr int kSubtype = 44;
    static constexpr int kHeaderLength = 8;
    static constexpr uint8_t kContinues = 0x02;
    virtual ~EvcLearnedInfoMessage() = default;
    EvcLearnedInfoMessage() = default;
    EvcLearnedInfoMessage(const EvcLearnedInfoMessage& other) { CopyFrom(other); }
    EvcLearnedInfoMessage& operator=(const EvcLearnedInfoMessage& other);

    // Appends the body's records; the bytes used, or kCutShort (nothing
    // appended, the header not taken).
    virtual int Decode(const uint8_t* bytes, std::size_t length);
    virtual void Clear();
    // Adds the other's state: counts summed, records appended, the other's
    // first record joined to this one's last when both describe one EVC.
    virtual void Merge(const EvcLearnedInfoMessage& other);
    void CopyFrom(const EvcLearnedInfoMessage& other);
    int DecodeHeader(const uint8_t* bytes, std::size_t length);
    void ReadHeader();
    void DeleteRecords() { records.clear(); }
    static uint32_t PeekLeadingWord(const uint8_t* bytes, std::size_t length);
    static void BuildClientReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol,
                                 const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& body)
    {
        BuildLearnedInfoReply(out, protocol, client, body, kSubtype);
    }

    const uint8_t* body = nullptr;  // not owned
    std::size_t bodyLength = 0;
    std::vector<std::unique_ptr<EvcLearnedInfoRecord>> records;
    bool complete = false;
    uint32_t leadingWord = 0;
    uint16_t recordCount = 0;

private:
    // Appends copies of the other's records, joining its first to this
    // one's last when their references agree.
    void AppendRecords(const EvcLearnedInfoMessage& other);
};

}  // namespace ELMI
