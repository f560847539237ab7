// The reading side of locsepd's learned-information replies, as the library
// forwards them to a client: the reply payload behind the 132-byte client
// record (router index first). A remote-EID or map-server reply holds
// groups (one per EID table) of records, each record followed by its
// locator items; a record whose locators did not fit one frame continues
// in the next, and decoding joins the two. Records are kept by (EID prefix
// length, instance id), then by EID prefix; one prefix can hold a record of
// each kind the reply carries (a map server's registration and its
// statistics entry), the lower kind first, and only a record of the same
// kind is joined.
//
// Every decoder takes the bytes it may read: a count that runs past them
// ends the decoding there, with what was read in full kept. Decoding turns
// the reply's and every group's header words into host order inside the
// caller's buffer (a buffer is decoded once); record and locator fields
// are read from their big-endian form and left as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eIPAddress.h"

namespace LISP {

class LISPLearnedInfoRecordItem {
public:
    virtual ~LISPLearnedInfoRecordItem() = default;
    virtual void Clear() {}
};

// One locator item (24 bytes).
class LISPEIDRLOCLearnedInfoRecord : public LISPLearnedInfoRecordItem {
public:
    static constexpr std::size_t kWireLength = 24;
    // Bits of GetFlags(): the locator's local, 0x04 and reachable flags.
    static constexpr uint8_t kLocal = 0x01;
    static constexpr uint8_t kFlag04 = 0x02;
    static constexpr uint8_t kReachable = 0x04;

    void Clear() override;
    // 24, or 0 (nothing changed) when fewer bytes are given.
    std::size_t Decode(const uint8_t* buffer, std::size_t length);
    std::string GetFamilyText() const;

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    uint32_t GetPriority() const { return m_priority; }
    uint32_t GetWeight() const { return m_weight; }
    uint32_t GetMPriority() const { return m_mPriority; }
    uint32_t GetMWeight() const { return m_mWeight; }
    uint8_t GetFlags() const { return m_flags; }
    uint8_t GetIPv6() const { return m_ipv6; }

private:
    EmProto_EIPAddress m_address;
    uint32_t m_priority = 0;
    uint32_t m_weight = 0;
    uint32_t m_mPriority = 0;
    uint32_t m_mWeight = 0;
    uint8_t m_flags = 0;
    uint8_t m_ipv6 = 0;
};

// Where a record kind keeps the fields the two kinds share.
struct LISPLearnedRecordLayout {
    std::size_t action;
    std::size_t locators;
    std::size_t length;
};

class LISPLearnedInfoRecordBase : public LISPLearnedInfoRecordItem {
public:
    using Locators = std::vector<LISPEIDRLOCLearnedInfoRecord>;

    void Clear() override;
    // The fixed part and its locator items: their length, or 0 (the record
    // cleared) when the bytes given end inside the fixed part. Items that
    // do not fit are left out.
    virtual std::size_t Decode(const uint8_t* buffer, std::size_t length, uint32_t instance) = 0;
    virtual std::string GetActionText() const;
    virtual std::unique_ptr<LISPLearnedInfoRecordBase> Clone() const = 0;
    // Which of a reply's record kinds this is: records of one prefix and
    // different kinds are kept apart.
    virtual uint8_t GetKind() const { return 0; }
    std::string GetFamilyText() const;
    // Hours, minutes and seconds, each a plain decimal: 3725 -> "1:2:5".
    std::string GetLifetimeText() const;

    const Locators& GetLocators() const { return m_locators; }
    void AppendLocators(const Locators& more) { m_locators.insert(m_locators.end(), more.begin(), more.end()); }
    const EmProto_EIPAddress& GetSource() const { return m_source; }
    const EmProto_EIPAddress& GetEID() const { return m_eid; }
    uint32_t GetInstanceId() const { return m_instance; }
    uint32_t GetLifetime() const { return m_lifetime; }
    uint32_t GetRecordWord() const { return m_recordWord; }
    uint8_t GetIPv6() const { return m_ipv6; }
    uint8_t GetPrefixLength() const { return m_prefixLength; }
    uint8_t GetAction() const { return m_action; }

protected:
    // The shared fields and the locator items; the reader stands on the
    // record's first byte. 0 as for Decode.
    std::size_t DecodeCommon(const uint8_t* buffer, std::size_t length, uint32_t instance,
                             const LISPLearnedRecordLayout& layout);

    Locators m_locators;
    EmProto_EIPAddress m_source;
    EmProto_EIPAddress m_eid;
    uint32_t m_instance = 0;
    uint32_t m_lifetime = 0;
    uint32_t m_recordWord = 0;
    uint8_t m_ipv6 = 0;
    uint8_t m_prefixLength = 0;
    uint8_t m_action = 0;
};

// A remote-EID record (72 bytes and its items).
class LISPEIDToRLOCMapLearnedInfoRecord : public LISPLearnedInfoRecordBase {
public:
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kResolved = 2;
    static constexpr uint8_t kUnresolved = 4;
    static constexpr uint8_t kNegative = 8;
    static constexpr std::size_t kValues = 5;

    void Clear() override;
    std::size_t Decode(const uint8_t* buffer, std::size_t length, uint32_t instance) override;
    // Empty for an unresolved prefix, which has no mapping to act on.
    std::string GetActionText() const override;
    std::unique_ptr<LISPLearnedInfoRecordBase> Clone() const override;
    std::string GetStateText() const;

    uint8_t GetState() const { return m_state; }
    // Record bytes 52 to 71: the three prefix counters and two zero words.
    uint32_t GetValue(std::size_t i) const { return i < kValues ? m_values[i] : 0; }

private:
    uint8_t m_state = kNone;
    uint32_t m_values[kValues] = {};
};

// A map-server record (136 bytes and its items): a registration, or an
// entry of the table's learned statistics.
class LISPMapServerLearnedInfoRecord : public LISPLearnedInfoRecordBase {
public:
    static constexpr std::size_t kCounters = 8;

    void Clear() override;
    std::size_t Decode(const uint8_t* buffer, std::size_t length, uint32_t instance) override;
    std::unique_ptr<LISPLearnedInfoRecordBase> Clone() const override;
    // 0 for a registration, 1 for a statistics entry.
    uint8_t GetKind() const override { return m_registration ? 0 : 1; }

    const std::string& GetText() const { return m_text; }
    uint32_t GetCounter(std::size_t i) const { return i < kCounters ? m_counters[i] : 0; }
    // Bits 0 and 1 of the registration's flag byte.
    uint8_t GetFlags() const { return m_flags; }
    bool IsRegistration() const { return m_registration; }

private:
    std::string m_text;
    uint32_t m_counters[kCounters] = {};
    uint8_t m_flags = 0;
    bool m_registration = true;
};

class LISPLearnedInfoMessageBase {
public:
    using Key = std::pair<uint8_t, uint32_t>; // EID prefix length, instance id
    // Several records of one prefix (one per kind) in kind order.
    using ByPrefix = std::multimap<EmProto_EIPAddress, std::unique_ptr<LISPLearnedInfoRecordBase>>;
    using Records = std::map<Key, ByPrefix>;
    static constexpr std::size_t kHeaderLength = 12;
    static constexpr std::size_t kGroupHeaderLength = 8;

    LISPLearnedInfoMessageBase() = default;
    LISPLearnedInfoMessageBase(const LISPLearnedInfoMessageBase&) = delete;
    LISPLearnedInfoMessageBase& operator=(const LISPLearnedInfoMessageBase&) = delete;
    virtual ~LISPLearnedInfoMessageBase() = default;

    // The bytes consumed: 12 for a reply without groups, else the offset
    // behind the last group read in full; 0 when the header does not fit or
    // memory ran out (the message cleared then).
    virtual std::size_t Decode(uint8_t* buffer, std::size_t length);
    virtual void Clear();
    virtual void CopyHeader(const LISPLearnedInfoMessageBase& other);

    // Converts and keeps the reply header: 12, or 0 when it does not fit.
    std::size_t DecodeHeader(uint8_t* buffer, std::size_t length);
    // Converts a group's header and points `out` at it: 8, or 0.
    static std::size_t DecodeGroupHeader(uint8_t* group, std::size_t length, uint8_t** out);
    // 101 and the router id at the buffer's start (big-endian).
    static bool GetRouterPath(const uint8_t* buffer, std::size_t length, EmProto_EComponentId& path);
    // Appends 101, a, 105, b, c: EID table b of router a, then c; the three
    // words big-endian at `words`.
    static bool GetTablePath(const uint8_t* words, std::size_t length, EmProto_EComponentId& path);

    const uint8_t* GetBuffer() const { return m_buffer; }
    uint32_t GetRouterIndex() const { return m_routerIndex; }
    uint8_t IsComplete() const { return m_complete; }
    const Records& GetRecords() const { return m_records; }
    std::size_t GetRecordCount() const;

protected:
    virtual std::unique_ptr<LISPLearnedInfoRecordBase> NewRecord() const = 0;
    // A record stored anew (not joined to one of the same prefix).
    virtual void Counted(const LISPLearnedInfoRecordBase&) {}
    // A record of a prefix and kind already stored adds its locators to
    // that one.
    void Insert(std::unique_ptr<LISPLearnedInfoRecordBase> record);
    // Every record of `other`, copied, by the rule of Insert.
    void InsertCopies(const LISPLearnedInfoMessageBase& other);

    const uint8_t* m_buffer = nullptr;
    uint32_t m_routerIndex = 0;
    uint8_t m_complete = 0;
    Records m_records;
};

class LISPEIDToRLOCMapLearnedInfoMsg : public LISPLearnedInfoMessageBase {
public:
    LISPEIDToRLOCMapLearnedInfoMsg() = default;
    LISPEIDToRLOCMapLearnedInfoMsg(const LISPEIDToRLOCMapLearnedInfoMsg& other);
    void Clear() override;
    void Merge(const LISPEIDToRLOCMapLearnedInfoMsg& other);

    uint32_t GetResolvedCount() const { return m_resolved; }
    uint32_t GetUnresolvedCount() const { return m_unresolved; }
    uint32_t GetNegativeCount() const { return m_negative; }

protected:
    std::unique_ptr<LISPLearnedInfoRecordBase> NewRecord() const override;
    void Counted(const LISPLearnedInfoRecordBase& record) override;

private:
    uint32_t m_resolved = 0;
    uint32_t m_unresolved = 0;
    uint32_t m_negative = 0;
};

class LISPMapServerLearnedInfoMsg : public LISPLearnedInfoMessageBase {
public:
    LISPMapServerLearnedInfoMsg() = default;
    LISPMapServerLearnedInfoMsg(const LISPMapServerLearnedInfoMsg& other);
    void Merge(const LISPMapServerLearnedInfoMsg& other);

protected:
    std::unique_ptr<LISPLearnedInfoRecordBase> NewRecord() const override;
};

// An EID-to-RLOC traffic reply: one byte string per decoded reply.
class LISPRemoteEIDRlocLearnedInfoMessage {
public:
    static constexpr std::size_t kHeaderLength = 20;

    LISPRemoteEIDRlocLearnedInfoMessage() = default;
    LISPRemoteEIDRlocLearnedInfoMessage(const LISPRemoteEIDRlocLearnedInfoMessage& other);
    LISPRemoteEIDRlocLearnedInfoMessage& operator=(const LISPRemoteEIDRlocLearnedInfoMessage& other);
    virtual ~LISPRemoteEIDRlocLearnedInfoMessage() = default;

    // 20 (the byte string is not counted), or 0 when the header does not
    // fit. A block length past the bytes given keeps the bytes there are.
    virtual std::size_t Decode(uint8_t* buffer, std::size_t length);
    virtual void Clear();
    virtual void Reset() { Clear(); }
    std::size_t DecodeHeader(uint8_t* buffer, std::size_t length);
    bool GetRecordBlocks(std::vector<EmProto_EBlob>& out) const;

    const uint8_t* GetBuffer() const { return m_buffer; }
    uint8_t IsLast() const { return m_last; }
    uint32_t GetRouterIndex() const { return m_routerIndex; }
    uint32_t GetTableIndex() const { return m_tableIndex; }
    uint32_t GetEchoedWord() const { return m_echoed; }
    const std::vector<EmProto_EBlob>& GetBlocks() const { return m_blocks; }

private:
    const uint8_t* m_buffer = nullptr;
    uint8_t m_last = 0;
    uint32_t m_routerIndex = 0;
    uint32_t m_tableIndex = 0;
    uint32_t m_echoed = 0;
    std::vector<EmProto_EBlob> m_blocks;
};

// The texts of the codes the records carry.
std::string LISPLearnedActionText(uint8_t action);
std::string LISPLearnedStateText(uint8_t state);

} // namespace LISP
