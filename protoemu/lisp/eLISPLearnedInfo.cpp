#include "eLISPLearnedInfo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "eWireBytes.h"
#include "ov_wire_lisp.h"

namespace LISP {

namespace {

using EmProto_Wire::EWireReader;

// Reply offsets behind the client record, where the forwarded bytes start.
constexpr std::size_t kFrom = OV_LISP_LI_CLIENT_LEN;
constexpr std::size_t kRouter = OV_LISP_LI_ROUTER - kFrom;
constexpr std::size_t kGroupCount = OV_LISP_LIR_GROUP_COUNT - kFrom;
constexpr std::size_t kMore = OV_LISP_LIR_MORE - kFrom;
constexpr std::size_t kGroups = OV_LISP_LIR_GROUPS - kFrom;
static_assert(kGroups == LISPLearnedInfoMessageBase::kHeaderLength, "reply header: 12 bytes");
constexpr std::size_t kTrafficTable = OV_LISP_TREP_TABLE - kFrom;
constexpr std::size_t kTrafficWord = OV_LISP_TREP_WORD2 - kFrom;
constexpr std::size_t kTrafficLength = OV_LISP_TREP_RECORDS_LEN - kFrom;
constexpr std::size_t kTrafficLast = OV_LISP_TREP_LAST - kFrom;
constexpr std::size_t kTrafficRecords = OV_LISP_TREP_RECORDS - kFrom;
static_assert(kTrafficRecords == LISPRemoteEIDRlocLearnedInfoMessage::kHeaderLength, "traffic header: 20 bytes");
static_assert(OV_LISP_GRP_HEAD_LEN == LISPLearnedInfoMessageBase::kGroupHeaderLength, "group header: 8 bytes");
static_assert(OV_LISP_LITEM_LEN == LISPEIDRLOCLearnedInfoRecord::kWireLength, "locator item: 24 bytes");

constexpr LISPLearnedRecordLayout kRemoteLayout = {OV_LISP_REID_ACTION, OV_LISP_REID_LOCATORS, OV_LISP_REID_LEN};
constexpr LISPLearnedRecordLayout kMapServerLayout = {OV_LISP_MSREC_ACTION, OV_LISP_MSREC_LOCATORS, OV_LISP_MSREC_LEN};
// The shared fields sit at the same offsets in both kinds.
static_assert(OV_LISP_REID_EID == OV_LISP_MSREC_EID && OV_LISP_REID_SOURCE == OV_LISP_MSREC_ETR &&
                  OV_LISP_REID_LIFETIME == OV_LISP_MSREC_LIFETIME && OV_LISP_REID_RECORD == OV_LISP_MSREC_RECORD,
              "the record kinds share their head");
constexpr uint8_t kSourceIPv6 = OV_LISP_REID_F_SOURCE_IPV6;
static_assert(OV_LISP_REID_F_SOURCE_IPV6 == OV_LISP_MSREC_F_ETR_IPV6, "the source family bit of both kinds");

// Reads a big-endian word and leaves it in host order where it was.
uint32_t ToHostInPlace(uint8_t* p)
{
    const uint32_t v = EmProto_Wire::Load32(p);
    std::memcpy(p, &v, sizeof v);
    return v;
}

unsigned short AddrFamily(bool ipv6)
{
    return ipv6 ? EmProto_EIPAddress::kFamilyIPv6 : EmProto_EIPAddress::kFamilyIPv4;
}

struct CodeText {
    uint8_t code;
    const char* text;
};
constexpr CodeText kActions[] = {{OV_LISP_ACTION_NO_ACTION, "No-Action"},
                                 {OV_LISP_ACTION_NATIVELY_FORWARD, "Natively-Forward"},
                                 {OV_LISP_ACTION_SEND_MAP_REQUEST, "Send-Map-Request"},
                                 {OV_LISP_ACTION_DROP, "Drop"}};
constexpr CodeText kStates[] = {{LISPEIDToRLOCMapLearnedInfoRecord::kResolved, "Resolved"},
                                {LISPEIDToRLOCMapLearnedInfoRecord::kUnresolved, "Unresolved"},
                                {LISPEIDToRLOCMapLearnedInfoRecord::kNegative, "Negative"}};

template <std::size_t N>
std::string TextOf(const CodeText (&rows)[N], uint8_t code)
{
    for (const auto& r : rows)
        if (r.code == code)
            return r.text;
    return "Unknown";
}

} // namespace

std::string LISPLearnedActionText(uint8_t action) { return TextOf(kActions, action); }
std::string LISPLearnedStateText(uint8_t state) { return TextOf(kStates, state); }

// ---- locator items ---------------------------------------------------------------------

void LISPEIDRLOCLearnedInfoRecord::Clear() { *this = LISPEIDRLOCLearnedInfoRecord(); }

std::size_t LISPEIDRLOCLearnedInfoRecord::Decode(const uint8_t* buffer, std::size_t length)
{
    EWireReader rd(buffer, length);
    if (!rd.HasAt(0, kWireLength))
        return 0;
    const uint8_t flags = buffer[OV_LISP_LITEM_FLAGS];
    m_ipv6 = (flags & OV_LISP_LITEM_F_IPV6) ? 1 : 0;
    m_address = EmProto_EIPAddress();
    m_address.Set(buffer + OV_LISP_LITEM_ADDR, AddrFamily(m_ipv6));
    m_flags = uint8_t((flags & (OV_LISP_LITEM_F_LOCAL | OV_LISP_LITEM_F_FLAG04 | OV_LISP_LITEM_F_REACHABLE)) >> 1);
    m_priority = buffer[OV_LISP_LITEM_PRIORITY];
    m_weight = buffer[OV_LISP_LITEM_WEIGHT];
    m_mPriority = buffer[OV_LISP_LITEM_MC_PRIORITY];
    m_mWeight = buffer[OV_LISP_LITEM_MC_WEIGHT];
    return kWireLength;
}

std::string LISPEIDRLOCLearnedInfoRecord::GetFamilyText() const { return m_ipv6 == 1 ? "IPv6" : "IPv4"; }

// ---- records -------------------------------------------------------------------------------

void LISPLearnedInfoRecordBase::Clear()
{
    m_locators.clear();
    m_source = EmProto_EIPAddress();
    m_eid = EmProto_EIPAddress();
    m_instance = m_lifetime = m_recordWord = 0;
    m_ipv6 = m_prefixLength = m_action = 0;
}

std::string LISPLearnedInfoRecordBase::GetActionText() const { return LISPLearnedActionText(m_action); }
std::string LISPLearnedInfoRecordBase::GetFamilyText() const { return m_ipv6 == 1 ? "IPv6" : "IPv4"; }

std::string LISPLearnedInfoRecordBase::GetLifetimeText() const
{
    return std::to_string(m_lifetime / 3600) + ":" + std::to_string(m_lifetime % 3600 / 60) + ":" +
           std::to_string(m_lifetime % 60);
}

std::size_t LISPLearnedInfoRecordBase::DecodeCommon(const uint8_t* buffer, std::size_t length, uint32_t instance,
                                                    const LISPLearnedRecordLayout& layout)
{
    LISPLearnedInfoRecordBase::Clear();
    EWireReader rd(buffer, length);
    uint32_t count = 0;
    if (!rd.HasAt(0, layout.length) || !rd.PeekU32(OV_LISP_REID_LIFETIME, m_lifetime) ||
        !rd.PeekU32(OV_LISP_REID_RECORD, m_recordWord) || !rd.PeekU32(layout.locators, count))
        return 0;
    m_instance = instance;
    const uint8_t flags = buffer[OV_LISP_REID_FLAGS];
    m_ipv6 = (flags & OV_LISP_REID_F_IPV6) ? 1 : 0;
    m_prefixLength = buffer[OV_LISP_REID_PLEN];
    m_eid.Set(buffer + OV_LISP_REID_EID, AddrFamily(m_ipv6));
    m_source.Set(buffer + OV_LISP_REID_SOURCE, AddrFamily(flags & kSourceIPv6));
    m_action = buffer[layout.action];
    std::size_t at = layout.length;
    // The count is the daemon's word: only items that lie in the bytes count.
    for (uint32_t i = 0; i < count && rd.HasAt(at, LISPEIDRLOCLearnedInfoRecord::kWireLength); i++) {
        m_locators.emplace_back();
        at += m_locators.back().Decode(buffer + at, length - at);
    }
    return at;
}

void LISPEIDToRLOCMapLearnedInfoRecord::Clear()
{
    LISPLearnedInfoRecordBase::Clear();
    m_state = kNone;
    std::fill(std::begin(m_values), std::end(m_values), 0u);
}

std::size_t LISPEIDToRLOCMapLearnedInfoRecord::Decode(const uint8_t* buffer, std::size_t length, uint32_t instance)
{
    Clear();
    const std::size_t used = DecodeCommon(buffer, length, instance, kRemoteLayout);
    if (used == 0)
        return 0;
    const uint8_t flags = buffer[OV_LISP_REID_FLAGS];
    m_state = (flags & OV_LISP_REID_F_RESOLVED)     ? kResolved
              : (flags & OV_LISP_REID_F_UNRESOLVED) ? kUnresolved
              : (flags & OV_LISP_REID_F_NEGATIVE)   ? kNegative
                                                    : kNone;
    for (std::size_t i = 0; i < kValues; i++)
        m_values[i] = EmProto_Wire::Load32(buffer + OV_LISP_REID_COUNTER1 + 4 * i);
    return used;
}

std::string LISPEIDToRLOCMapLearnedInfoRecord::GetActionText() const
{
    return m_state == kUnresolved ? std::string() : LISPLearnedInfoRecordBase::GetActionText();
}

std::string LISPEIDToRLOCMapLearnedInfoRecord::GetStateText() const { return LISPLearnedStateText(m_state); }

std::unique_ptr<LISPLearnedInfoRecordBase> LISPEIDToRLOCMapLearnedInfoRecord::Clone() const
{
    return std::make_unique<LISPEIDToRLOCMapLearnedInfoRecord>(*this);
}

void LISPMapServerLearnedInfoRecord::Clear()
{
    LISPLearnedInfoRecordBase::Clear();
    m_text.clear();
    std::fill(std::begin(m_counters), std::end(m_counters), 0u);
    m_flags = 0;
    m_registration = true;
}

std::size_t LISPMapServerLearnedInfoRecord::Decode(const uint8_t* buffer, std::size_t length, uint32_t instance)
{
    Clear();
    const std::size_t used = DecodeCommon(buffer, length, instance, kMapServerLayout);
    if (used == 0)
        return 0;
    const uint8_t flags = buffer[OV_LISP_MSREC_FLAGS];
    // The text ends at its NUL or at the end of its field, whichever is first.
    const char* text = reinterpret_cast<const char*>(buffer + OV_LISP_MSREC_TEXT);
    m_text.assign(text, strnlen(text, OV_LISP_MSREC_TEXT_LEN));
    m_flags = uint8_t((flags & OV_LISP_MSREC_F_REG_FLAGS) >> 1);
    m_registration = (flags & OV_LISP_MSREC_F_STATS) == 0;
    for (std::size_t i = 0; i < kCounters; i++)
        m_counters[i] = EmProto_Wire::Load32(buffer + OV_LISP_MSREC_COUNTERS + 4 * i);
    return used;
}

std::unique_ptr<LISPLearnedInfoRecordBase> LISPMapServerLearnedInfoRecord::Clone() const
{
    return std::make_unique<LISPMapServerLearnedInfoRecord>(*this);
}

// ---- remote-EID and map-server messages -----------------------------------------------------

std::size_t LISPLearnedInfoMessageBase::DecodeHeader(uint8_t* buffer, std::size_t length)
{
    if (!buffer || length < kHeaderLength)
        return 0;
    m_buffer = buffer;
    m_routerIndex = ToHostInPlace(buffer + kRouter);
    (void)ToHostInPlace(buffer + kGroupCount);
    m_complete = buffer[kMore] == 0 ? 1 : 0;
    return kHeaderLength;
}

std::size_t LISPLearnedInfoMessageBase::DecodeGroupHeader(uint8_t* group, std::size_t length, uint8_t** out)
{
    if (!group || length < kGroupHeaderLength)
        return 0;
    (void)ToHostInPlace(group + OV_LISP_GRP_IID);
    (void)ToHostInPlace(group + OV_LISP_GRP_RECORDS);
    if (out)
        *out = group;
    return kGroupHeaderLength;
}

std::size_t LISPLearnedInfoMessageBase::Decode(uint8_t* buffer, std::size_t length)
{
    if (DecodeHeader(buffer, length) == 0)
        return 0;
    uint32_t groups = 0;
    std::memcpy(&groups, buffer + kGroupCount, sizeof groups);
    std::size_t at = kGroups;
    try {
        for (uint32_t g = 0; g < groups; g++) {
            uint8_t* group = nullptr;
            if (DecodeGroupHeader(buffer + at, length - at, &group) == 0)
                break;
            uint32_t instance = 0, records = 0;
            std::memcpy(&instance, group + OV_LISP_GRP_IID, sizeof instance);
            std::memcpy(&records, group + OV_LISP_GRP_RECORDS, sizeof records);
            at += kGroupHeaderLength;
            uint32_t r = 0;
            for (; r < records; r++) {
                std::unique_ptr<LISPLearnedInfoRecordBase> record = NewRecord();
                const std::size_t used = record->Decode(buffer + at, length - at, instance);
                if (used == 0)
                    break;
                at += used;
                Insert(std::move(record));
            }
            if (r < records)
                break;
        }
    } catch (const std::bad_alloc&) {
        Clear();
        return 0;
    }
    return at;
}

void LISPLearnedInfoMessageBase::Clear()
{
    m_records.clear();
    m_routerIndex = 0;
    m_complete = 0;
}

void LISPLearnedInfoMessageBase::CopyHeader(const LISPLearnedInfoMessageBase& other)
{
    m_routerIndex = other.m_routerIndex;
    m_complete = other.m_complete;
}

void LISPLearnedInfoMessageBase::Insert(std::unique_ptr<LISPLearnedInfoRecordBase> record)
{
    ByPrefix& byPrefix = m_records[Key(record->GetPrefixLength(), record->GetInstanceId())];
    auto [it, end] = byPrefix.equal_range(record->GetEID());
    for (; it != end && it->second->GetKind() <= record->GetKind(); ++it) {
        if (it->second->GetKind() == record->GetKind()) {
            // The same prefix and kind again: the rest of its locators, from
            // the next frame.
            it->second->AppendLocators(record->GetLocators());
            return;
        }
    }
    Counted(*record);
    const EmProto_EIPAddress eid = record->GetEID();
    // Before the first record of a higher kind, so that kinds keep their order.
    byPrefix.emplace_hint(it, eid, std::move(record));
}

void LISPLearnedInfoMessageBase::InsertCopies(const LISPLearnedInfoMessageBase& other)
{
    for (const auto& [key, byPrefix] : other.m_records)
        for (const auto& [eid, record] : byPrefix)
            Insert(record->Clone());
}

std::size_t LISPLearnedInfoMessageBase::GetRecordCount() const
{
    std::size_t n = 0;
    for (const auto& [key, byPrefix] : m_records)
        n += byPrefix.size();
    return n;
}

bool LISPLearnedInfoMessageBase::GetRouterPath(const uint8_t* buffer, std::size_t length, EmProto_EComponentId& path)
{
    try {
        path.Clear();
        uint32_t router = 0;
        if (!EWireReader(buffer, length).PeekU32(0, router))
            return false;
        path.Append(101);
        path.Append(router);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool LISPLearnedInfoMessageBase::GetTablePath(const uint8_t* words, std::size_t length, EmProto_EComponentId& path)
{
    EWireReader rd(words, length);
    uint32_t a = 0, b = 0, c = 0;
    if (!rd.U32(a) || !rd.U32(b) || !rd.U32(c))
        return false;
    try {
        for (uint32_t id : {101u, a, 105u, b, c})
            path.Append(id);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

LISPEIDToRLOCMapLearnedInfoMsg::LISPEIDToRLOCMapLearnedInfoMsg(const LISPEIDToRLOCMapLearnedInfoMsg& other)
    : LISPLearnedInfoMessageBase()
{
    m_complete = other.m_complete;
    InsertCopies(other);
}

void LISPEIDToRLOCMapLearnedInfoMsg::Clear()
{
    LISPLearnedInfoMessageBase::Clear();
    m_resolved = m_unresolved = m_negative = 0;
}

void LISPEIDToRLOCMapLearnedInfoMsg::Merge(const LISPEIDToRLOCMapLearnedInfoMsg& other)
{
    InsertCopies(other);
    CopyHeader(other);
}

std::unique_ptr<LISPLearnedInfoRecordBase> LISPEIDToRLOCMapLearnedInfoMsg::NewRecord() const
{
    return std::make_unique<LISPEIDToRLOCMapLearnedInfoRecord>();
}

void LISPEIDToRLOCMapLearnedInfoMsg::Counted(const LISPLearnedInfoRecordBase& record)
{
    switch (static_cast<const LISPEIDToRLOCMapLearnedInfoRecord&>(record).GetState()) {
    case LISPEIDToRLOCMapLearnedInfoRecord::kResolved:
        m_resolved++;
        break;
    case LISPEIDToRLOCMapLearnedInfoRecord::kUnresolved:
        m_unresolved++;
        break;
    case LISPEIDToRLOCMapLearnedInfoRecord::kNegative:
        m_negative++;
        break;
    default:
        break;
    }
}

LISPMapServerLearnedInfoMsg::LISPMapServerLearnedInfoMsg(const LISPMapServerLearnedInfoMsg& other)
    : LISPLearnedInfoMessageBase()
{
    m_complete = other.m_complete;
    InsertCopies(other);
}

void LISPMapServerLearnedInfoMsg::Merge(const LISPMapServerLearnedInfoMsg& other)
{
    InsertCopies(other);
    CopyHeader(other);
}

std::unique_ptr<LISPLearnedInfoRecordBase> LISPMapServerLearnedInfoMsg::NewRecord() const
{
    return std::make_unique<LISPMapServerLearnedInfoRecord>();
}

// ---- EID-to-RLOC traffic ---------------------------------------------------------------------

LISPRemoteEIDRlocLearnedInfoMessage::LISPRemoteEIDRlocLearnedInfoMessage(
    const LISPRemoteEIDRlocLearnedInfoMessage& other)
    : m_last(other.m_last), m_routerIndex(other.m_routerIndex), m_tableIndex(other.m_tableIndex),
      m_echoed(other.m_echoed), m_blocks(other.m_blocks)
{
}

LISPRemoteEIDRlocLearnedInfoMessage& LISPRemoteEIDRlocLearnedInfoMessage::operator=(
    const LISPRemoteEIDRlocLearnedInfoMessage& other)
{
    if (this != &other) {
        m_last = other.m_last;
        m_routerIndex = other.m_routerIndex;
        m_tableIndex = other.m_tableIndex;
        m_echoed = other.m_echoed;
        m_blocks = other.m_blocks;
    }
    return *this;
}

std::size_t LISPRemoteEIDRlocLearnedInfoMessage::DecodeHeader(uint8_t* buffer, std::size_t length)
{
    if (!buffer || length < kHeaderLength)
        return 0;
    m_buffer = buffer;
    m_routerIndex = ToHostInPlace(buffer + kRouter);
    m_tableIndex = ToHostInPlace(buffer + kTrafficTable);
    m_echoed = ToHostInPlace(buffer + kTrafficWord);
    (void)ToHostInPlace(buffer + kTrafficLength);
    return kHeaderLength;
}

std::size_t LISPRemoteEIDRlocLearnedInfoMessage::Decode(uint8_t* buffer, std::size_t length)
{
    if (DecodeHeader(buffer, length) == 0)
        return 0;
    uint32_t n = 0;
    std::memcpy(&n, buffer + kTrafficLength, sizeof n);
    if (buffer[kTrafficLast] & OV_LISP_TREP_LAST_FRAME)
        m_last = 1;
    const std::size_t have = std::min<std::size_t>(n, length - kTrafficRecords);
    try {
        m_blocks.emplace_back(buffer + kTrafficRecords, unsigned(have));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return kHeaderLength;
}

void LISPRemoteEIDRlocLearnedInfoMessage::Clear()
{
    m_last = 0;
    m_routerIndex = m_tableIndex = m_echoed = 0;
    m_blocks.clear();
}

bool LISPRemoteEIDRlocLearnedInfoMessage::GetRecordBlocks(std::vector<EmProto_EBlob>& out) const
{
    out = m_blocks;
    return true;
}

} // namespace LISP
