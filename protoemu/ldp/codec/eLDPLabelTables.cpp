// The LDP daemon's learned-labels answers for traffic (flags bit 1): each
// answer's entries become the learned-information table of its FEC type, or
// fixed label records sent in batches, handed to the CPF messaging for the
// router the answer names. Each FEC type is one row: its table name, its
// columns, its entry reader and its batch record. Entries are read only
// while they lie within the answer's body; nothing outlives a call.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoRow.h"
#include "ECPFEmLearnedInfoTable.h"
#include "ECPFEmLearnedInfoTableMetadata.h"
#include "MVValue.h"
#include "eCPFMessaging.h"
#include "eLDPDaemonCodec.h"
#include "eWireBytes.h"

namespace {

using Answer = ELDPDaemonCodec::Answer;
using EmProto_eHal::ECPFEmLearnedInfoColumnDefinition;
using EmProto_eHal::ECPFEmLearnedInfoDB;
using EmProto_eHal::ECPFEmLearnedInfoRow;
using EmProto_eHal::ECPFEmLearnedInfoTable;
using EmProto_eHal::ECPFEmLearnedInfoTableMetadata;
using Format = MVValueConstants::MultiValueFormat;
using UInt128 = MVUtils::CompositeUInt<unsigned long long>;

constexpr int32_t kDatabaseKind = 3;

// The table and batch limits of an opaque value: its bytes are copied into
// a buffer of 160 for the table and formatted into 160 characters; a batch
// block holds 50.
constexpr std::size_t kOpaqueCopy = 160;
constexpr std::size_t kOpaqueText = 160;
constexpr std::size_t kOpaqueBlock = 53;
constexpr std::size_t kOpaqueBlockValue = 50;

uint32_t Be32(const uint8_t* p) { return EmProto_Wire::Load32(p); }
uint16_t Be16(const uint8_t* p) { return EmProto_Wire::Load16(p); }
// IPv4 and IPv6 FEC labels are in the port processor's order, which is
// little-endian.
uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

struct Bytes16 {
    std::array<uint8_t, 16> b{};
    uint64_t High() const { return EmProto_Wire::Load64(b.data()); }
    uint64_t Low() const { return EmProto_Wire::Load64(b.data() + 8); }
    UInt128 Number() const { return UInt128(High(), Low()); }
};

Bytes16 Read16(const uint8_t* p)
{
    Bytes16 out;
    std::memcpy(out.b.data(), p, 16);
    return out;
}

// The answer's header fields that the tables and records use.
struct Head {
    uint32_t requestId = 0;
    uint32_t router = 0;
    uint8_t fecType = 0;
    uint32_t peer4 = 0;
    Bytes16 peer6;
    uint32_t second4 = 0;
    Bytes16 second6;
    uint32_t total = 0;
    uint32_t start = 0;
    uint16_t count = 0;
    uint16_t labelSpace = 0;
    bool last = false;
};

struct Opaque {
    uint8_t type = 0;
    uint16_t length = 0;
    uint8_t lengthBytes[2] = {};  // as received
    const uint8_t* value = nullptr;
};

// One label entry of any FEC type, its fields in host order.
struct Entry {
    uint32_t label = 0;
    uint32_t prefix4 = 0;
    Bytes16 prefix6;
    uint8_t prefixLength = 0;
    uint8_t entryFlags = 0;
    // FEC 128 and FEC 129
    uint32_t groupId = 0;
    uint32_t vcId = 0;
    uint32_t vcType = 0;
    uint32_t mtu = 0;
    uint32_t maxAtmCells = 0;
    uint32_t cemPayloadBytes = 0;
    uint32_t cemOptions = 0;
    uint16_t pwFlags = 0;
    uint32_t peerState = 0;
    uint32_t localState = 0;
    uint32_t tdmBitRate = 0;
    uint32_t ssrc = 0;
    uint32_t frequency = 0;
    uint32_t timestampMode = 0;
    uint32_t cas = 0;
    uint32_t sp = 0;
    uint32_t payloadType = 0;
    std::string description;
    bool vplsAddressForm = false;
    uint32_t vplsFirst = 0;  // AS number or IPv4 address
    uint32_t vplsAssigned = 0;
    uint32_t sourceAii = 0;
    uint32_t targetAii = 0;
    // P2MP
    uint32_t root = 0;
    std::vector<Opaque> opaques;
};

constexpr uint16_t kPwLabelUp = 0x0001;
constexpr uint16_t kPwDescription = 0x0020;
constexpr uint16_t kPwCBit = 0x0040;
constexpr uint16_t kPwRtpHeader = 0x0100;
constexpr uint8_t kEntrySkipBatch = 0x01;

// Reads the entry at `at` of the `length` bytes into `entry`; the bytes it
// took, or 0 when it does not lie within them.
using Reader = std::size_t (*)(const uint8_t* p, std::size_t length, Entry& entry);

std::size_t ReadIpv4(const uint8_t* p, std::size_t length, Entry& e)
{
    constexpr std::size_t kSize = 12;
    if (length < kSize) return 0;
    e.label = Le32(p);
    e.prefix4 = Be32(p + 4);
    e.prefixLength = p[8];
    e.entryFlags = p[9];
    return kSize;
}

std::size_t ReadIpv6(const uint8_t* p, std::size_t length, Entry& e)
{
    constexpr std::size_t kSize = 24;
    if (length < kSize) return 0;
    e.label = Le32(p);
    e.prefix6 = Read16(p + 4);
    e.prefixLength = p[20];
    return kSize;
}

// The 8-byte head of a variable entry: its body, or 0 when the entry (or
// the `needed` bytes of its body) does not lie within the bytes.
std::size_t VariableEntry(const uint8_t* p, std::size_t length, std::size_t needed, Entry& e)
{
    constexpr std::size_t kHead = 8;
    if (length < kHead) return 0;
    const std::size_t body = Be16(p + 2);
    if (body < needed || body > length - kHead) return 0;
    e.label = Be32(p + 4);
    return kHead + body;
}

std::size_t ReadFec128(const uint8_t* p, std::size_t length, Entry& e)
{
    constexpr std::size_t kFixed = 64;
    const std::size_t size = VariableEntry(p, length, kFixed, e);
    if (size == 0) return 0;
    const uint8_t* b = p + 8;
    e.groupId = Be32(b);
    e.vcId = Be32(b + 4);
    e.vcType = Be16(b + 8) & 0x7FFFu;
    e.mtu = Be16(b + 10);
    e.maxAtmCells = Be16(b + 12);
    e.cemPayloadBytes = Be16(b + 14);
    e.cemOptions = Be16(b + 16);
    e.pwFlags = Be16(b + 18);
    e.peerState = Be32(b + 40);
    e.localState = Be32(b + 44);
    e.tdmBitRate = Be32(b + 48);
    e.ssrc = Be32(b + 52);
    e.frequency = Be16(b + 56);
    e.timestampMode = b[58];
    e.cas = b[59];
    e.sp = b[60];
    e.payloadType = b[61];
    if ((e.pwFlags & kPwDescription) != 0) {
        // Up to its zero, within the entry.
        const char* text = reinterpret_cast<const char*>(b + kFixed);
        const std::size_t room = size - 8 - kFixed;
        e.description.assign(text, strnlen(text, room));
    }
    return size;
}

std::size_t ReadFec129(const uint8_t* p, std::size_t length, Entry& e)
{
    constexpr std::size_t kFixed = 32;
    const std::size_t size = VariableEntry(p, length, kFixed, e);
    if (size == 0) return 0;
    const uint8_t* b = p + 8;
    e.vplsAddressForm = (Be16(b) & 1u) != 0;
    if (e.vplsAddressForm) {
        e.vplsFirst = Be32(b + 2);
        e.vplsAssigned = Be16(b + 6);
    } else {
        e.vplsFirst = Be16(b + 2);
        e.vplsAssigned = Be32(b + 4);
    }
    e.sourceAii = Be32(b + 8);
    e.targetAii = Be32(b + 12);
    e.groupId = Be32(b + 16);
    e.mtu = Be16(b + 20);
    e.pwFlags = Be16(b + 22);
    e.peerState = Be32(b + 24);
    e.localState = Be32(b + 28);
    return size;
}

std::size_t ReadP2mp(const uint8_t* p, std::size_t length, Entry& e)
{
    constexpr std::size_t kFixed = 8;
    const std::size_t size = VariableEntry(p, length, kFixed, e);
    if (size == 0) return 0;
    const uint8_t* b = p + 8;
    const std::size_t body = size - 8;
    e.root = Be32(b);
    const unsigned n = b[7];
    // The opaque values that lie within the element's body.
    std::size_t at = kFixed;
    for (unsigned i = 0; i < n && body - at >= 8; ++i) {
        Opaque o;
        o.type = b[at];
        o.lengthBytes[0] = b[at + 2];
        o.lengthBytes[1] = b[at + 3];
        o.length = Be16(b + at + 2);
        if (o.length > body - at - 8) break;
        o.value = b + at + 8;
        e.opaques.push_back(o);
        at += 8 + o.length;
    }
    return size;
}

// ---- table cells ------------------------------------------------------------------

MVValue Number(uint32_t value) { return MVValue(static_cast<unsigned int>(value)); }
MVValue NotAvailable() { return MVValue(std::string(" NA ")); }
// 1 for a set flag, 2 for a clear one.
MVValue OneOrTwo(bool on) { return Number(on ? 1 : 2); }

std::string Dotted(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// "0x", then each byte as two lower-case hex digits, one blank between
// bytes: the value as copied into its buffer, the text as its buffer holds.
std::string OpaqueText(const Opaque& o)
{
    const std::size_t copied = o.length < kOpaqueCopy ? o.length : kOpaqueCopy;
    std::string text = "0x";
    char digits[4];
    for (std::size_t i = 0; i < copied; ++i) {
        std::snprintf(digits, sizeof digits, i + 1 < copied ? "%02x " : "%02x", o.value[i]);
        text += digits;
    }
    if (text.size() > kOpaqueText - 1) text.resize(kOpaqueText - 1);
    return text;
}

using Cell = MVValue (*)(const Head& h, const Entry& e, const Opaque& o);

struct Column {
    const char* name;
    Format format;
    int32_t bits;
    Cell cell;
};

#define LDP_CELL(expr) [](const Head& h, const Entry& e, const Opaque& o) -> MVValue { \
    (void)h;                                                                          \
    (void)e;                                                                          \
    (void)o;                                                                          \
    return expr;                                                                      \
}

// The three peer columns every table starts with.
#define LDP_PEER_COLUMNS                                                                               \
    {"peerIpType", MVValueConstants::kDecimal, 32, LDP_CELL(Number(h.peer4 != 0 ? 1 : 2))},            \
        {"peerId", MVValueConstants::kIpv4, 32, LDP_CELL(h.peer4 != 0 ? Number(h.peer4) : NotAvailable())}, \
        {"peerIdv6", MVValueConstants::kIpv6, 128, LDP_CELL(h.peer4 == 0 ? MVValue(h.peer6.Number()) : NotAvailable())}

const Column kIpv4Columns[] = {
    LDP_PEER_COLUMNS,
    {"labelSpaceID", MVValueConstants::kDecimal, 32, LDP_CELL(Number(h.labelSpace))},
    {"label", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.label))},
    {"fec", MVValueConstants::kIpv4, 32, LDP_CELL(Number(e.prefix4))},
    {"fecPrefix", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.prefixLength))},
};

const Column kIpv6Columns[] = {
    LDP_PEER_COLUMNS,
    {"labelSpaceID", MVValueConstants::kDecimal, 32, LDP_CELL(Number(h.labelSpace))},
    {"label", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.label))},
    {"fec", MVValueConstants::kIpv6, 128, LDP_CELL(MVValue(e.prefix6.Number()))},
    {"fecPrefix", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.prefixLength))},
};

const Column kFec128Columns[] = {
    LDP_PEER_COLUMNS,
    {"groupId", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.groupId))},
    {"mtu", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.mtu))},
    {"peerPWState", MVValueConstants::kHex, 32, LDP_CELL(Number(e.peerState))},
    {"localPwState", MVValueConstants::kHex, 32, LDP_CELL(Number(e.localState))},
    {"vcID", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.vcId))},
    {"vcType", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.vcType))},
    {"label", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.label))},
    {"cBit", MVValueConstants::kDecimal, 32, LDP_CELL(OneOrTwo((e.pwFlags & kPwCBit) != 0))},
    {"description", MVValueConstants::kString, 32, LDP_CELL(MVValue::CreateStringValue(" " + e.description))},
    {"labelPWUp", MVValueConstants::kDecimal, 32, LDP_CELL(OneOrTwo((e.pwFlags & kPwLabelUp) != 0))},
    {"maxATMCells", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.maxAtmCells))},
    {"cemPayloadBytes", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.cemPayloadBytes))},
    {"cemOptions", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.cemOptions))},
    {"payloadSize", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.cemPayloadBytes))},
    {"tdmBitRate", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.tdmBitRate))},
    {"includeRTPHeader", MVValueConstants::kDecimal, 32, LDP_CELL(OneOrTwo((e.pwFlags & kPwRtpHeader) != 0))},
    {"timestampMode", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.timestampMode))},
    {"freq", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.frequency))},
    {"payloadType", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.payloadType))},
    {"ssrc", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.ssrc))},
    {"cas", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.cas))},
    {"sp", MVValueConstants::kHex, 32, LDP_CELL(Number(e.sp))},
};

const Column kFec129Columns[] = {
    LDP_PEER_COLUMNS,
    {"groupId", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.groupId))},
    {"mtu", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.mtu))},
    {"peerPWState", MVValueConstants::kHex, 32, LDP_CELL(Number(e.peerState))},
    {"localPwState", MVValueConstants::kHex, 32, LDP_CELL(Number(e.localState))},
    {"cBit", MVValueConstants::kDecimal, 32, LDP_CELL(OneOrTwo((e.pwFlags & kPwCBit) != 0))},
    {"label", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.label))},
    {"labelPWUp", MVValueConstants::kDecimal, 32, LDP_CELL(OneOrTwo((e.pwFlags & kPwLabelUp) != 0))},
    {"vplsID", MVValueConstants::kString, 32,
     LDP_CELL(MVValue::CreateStringValue("(" + (e.vplsAddressForm ? Dotted(e.vplsFirst) : std::to_string(e.vplsFirst)) +
                                         " : " + std::to_string(e.vplsAssigned) + ")"))},
    {"sourceAIIasIP", MVValueConstants::kIpv4, 32, LDP_CELL(Number(e.sourceAii))},
    {"sourceAIIasNumber", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.sourceAii))},
    {"targetAIIasIP", MVValueConstants::kIpv4, 32, LDP_CELL(Number(e.targetAii))},
    {"targetAIIasNumber", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.targetAii))},
};

const Column kP2mpColumns[] = {
    LDP_PEER_COLUMNS,
    {"labelSpaceID", MVValueConstants::kDecimal, 32, LDP_CELL(Number(h.labelSpace))},
    {"label", MVValueConstants::kDecimal, 32, LDP_CELL(Number(e.label))},
    {"rootAddress", MVValueConstants::kIpv4, 32, LDP_CELL(Number(e.root))},
    {"opaqueTLVType", MVValueConstants::kDecimal, 32, LDP_CELL(Number(o.type))},
    {"opaqueTLVLength", MVValueConstants::kDecimal, 32, LDP_CELL(Number(o.length))},
    {"opaqueTLVValue", MVValueConstants::kString, 400, LDP_CELL(MVValue::CreateStringValue(OpaqueText(o)))},
};

#undef LDP_PEER_COLUMNS
#undef LDP_CELL

// ---- batch records ----------------------------------------------------------------

// One record: its words (word 0 reserved, left zero), its second-array
// element; false when the entry makes no record.
struct Record {
    uint32_t* words;
    uint8_t* second;
    uint8_t* block;  // the P2MP opaque block, or null
};

using Filler = bool (*)(const Head& h, const Entry& e, Record& r);

uint32_t V6Flag(const Head& h) { return h.second4 != 0 ? 0 : 1; }

// A 128-bit value as two 64-bit halves in host order, the more significant
// first.
void Halves(uint8_t* to, const Bytes16& value)
{
    const uint64_t halves[2] = {value.High(), value.Low()};
    std::memcpy(to, halves, sizeof halves);
}

void SecondAddress(const Head& h, uint8_t* to)
{
    if (V6Flag(h) == 1) Halves(to, h.second6);
}

bool FillIpv4(const Head& h, const Entry& e, Record& r)
{
    if ((e.entryFlags & kEntrySkipBatch) != 0) return false;
    r.words[1] = e.prefix4;
    r.words[2] = e.prefixLength;
    r.words[3] = e.label;
    r.words[4] = h.second4;
    r.words[5] = V6Flag(h);
    SecondAddress(h, r.second);
    return true;
}

bool FillIpv6(const Head& h, const Entry& e, Record& r)
{
    r.words[1] = e.prefixLength;
    r.words[2] = e.label;
    r.words[3] = h.second4;
    r.words[4] = V6Flag(h);
    Halves(r.second, e.prefix6);
    SecondAddress(h, r.second + 16);
    return true;
}

bool FillFec128(const Head& h, const Entry& e, Record& r)
{
    r.words[1] = h.second4;
    r.words[2] = e.vcType;
    r.words[3] = e.groupId;
    r.words[4] = e.vcId;
    r.words[5] = e.label;
    r.words[6] = V6Flag(h);
    SecondAddress(h, r.second);
    return true;
}

bool FillFec129(const Head& h, const Entry& e, Record& r)
{
    r.words[1] = e.groupId;
    r.words[2] = e.vplsAddressForm ? 1 : 0;
    r.words[3] = e.vplsFirst;
    r.words[4] = e.vplsAssigned;
    r.words[5] = e.sourceAii;
    r.words[6] = e.targetAii;
    r.words[7] = e.label;
    r.words[8] = h.second4;
    r.words[9] = V6Flag(h);
    SecondAddress(h, r.second);
    return true;
}

bool FillP2mp(const Head&, const Entry& e, Record& r)
{
    r.words[1] = 0;
    r.words[2] = e.root;
    r.words[3] = e.label;
    // Only the first opaque value reaches the block: its type, its length
    // as received, its value right-aligned in the 50-byte field (a longer
    // value keeps its last 50 bytes).
    if (!e.opaques.empty()) {
        const Opaque& o = e.opaques.front();
        r.block[0] = o.type;
        r.block[1] = o.lengthBytes[0];
        r.block[2] = o.lengthBytes[1];
        const std::size_t n = o.length < kOpaqueBlockValue ? o.length : kOpaqueBlockValue;
        std::memcpy(r.block + kOpaqueBlock - n, o.value + (o.length - n), n);
    }
    return true;
}

// ---- the FEC types ----------------------------------------------------------------

struct FecKind {
    uint8_t fecType;
    const char* table;
    const Column* columns;
    std::size_t columnCount;
    Reader read;
    Filler fill;
    std::size_t recordBytes;
    std::size_t secondBytes;  // 0: no second array
    bool blocks;              // a third array of opaque blocks
    bool rowPerOpaque;
};

template <std::size_t N>
constexpr FecKind Kind(uint8_t type, const char* table, const Column (&columns)[N], Reader read, Filler fill,
                       std::size_t recordBytes, std::size_t secondBytes, bool p2mp = false)
{
    return FecKind{type, table, columns, N, read, fill, recordBytes, secondBytes, p2mp, p2mp};
}

const FecKind kFecKinds[] = {
    Kind(1, "ipv4FECTable", kIpv4Columns, &ReadIpv4, &FillIpv4, 24, 16),
    Kind(2, "ipv6FECTable", kIpv6Columns, &ReadIpv6, &FillIpv6, 20, 32),
    Kind(3, "FEC128Table", kFec128Columns, &ReadFec128, &FillFec128, 28, 16),
    Kind(5, "FEC129Table", kFec129Columns, &ReadFec129, &FillFec129, 40, 16),
    Kind(6, "P2MPFECTable", kP2mpColumns, &ReadP2mp, &FillP2mp, 16, 0, true),
};

const FecKind* KindOf(uint8_t fecType)
{
    for (const FecKind& k : kFecKinds) {
        if (k.fecType == fecType) return &k;
    }
    return nullptr;
}

// The batch arrays of one call: 500 records, their second elements and
// their blocks, and the pointers to the blocks.
class Batch {
public:
    explicit Batch(const FecKind& kind)
        : m_kind(kind),
          m_words(ELDPDaemonCodec::kBatchRecords * (kind.recordBytes / 4)),
          m_second(ELDPDaemonCodec::kBatchRecords * kind.secondBytes),
          m_blocks(kind.blocks ? ELDPDaemonCodec::kBatchRecords * kOpaqueBlock : 0),
          m_blockPointers(kind.blocks ? ELDPDaemonCodec::kBatchRecords : 0)
    {
        for (std::size_t i = 0; i < m_blockPointers.size(); ++i) m_blockPointers[i] = m_blocks.data() + i * kOpaqueBlock;
    }

    bool Full() const { return m_count == ELDPDaemonCodec::kBatchRecords; }
    uint32_t Count() const { return m_count; }

    void Add(const Head& h, const Entry& e)
    {
        Record r{m_words.data() + m_count * (m_kind.recordBytes / 4),
                 m_kind.secondBytes != 0 ? m_second.data() + m_count * m_kind.secondBytes : nullptr,
                 m_kind.blocks ? m_blocks.data() + m_count * kOpaqueBlock : nullptr};
        if (m_kind.fill(h, e, r)) ++m_count;
    }

    void Send(CPFMessaging& messaging, uint32_t port, const std::vector<uint32_t>& path, const Head& h, bool last)
    {
        messaging.SendLearnedRecords(port, ELDPDaemonCodec::kCpfProtocol, path, h.requestId, h.fecType,
                                     last ? 1 : 0, m_count, m_words.data(),
                                     m_kind.secondBytes != 0 ? m_second.data() : nullptr,
                                     m_kind.blocks ? m_blockPointers.data() : nullptr);
        Clear();
    }

private:
    void Clear()
    {
        m_count = 0;
        std::fill(m_words.begin(), m_words.end(), 0u);
        std::fill(m_second.begin(), m_second.end(), uint8_t{0});
        std::fill(m_blocks.begin(), m_blocks.end(), uint8_t{0});
    }

    const FecKind& m_kind;
    std::vector<uint32_t> m_words;
    std::vector<uint8_t> m_second;
    std::vector<uint8_t> m_blocks;
    std::vector<const uint8_t*> m_blockPointers;
    uint32_t m_count = 0;
};

}  // namespace

int ELDPDaemonCodec::HandleOvLdpCPFLabelResponseMsg(const Answer& answer)
{
    const uint8_t* body = answer.body;
    if (body == nullptr || answer.length < OV_LDP_ANS_ENTRIES || m_handler == nullptr) return 0;
    const FecKind* kind = KindOf(body[OV_LDP_ANS_FEC_TYPE]);
    CPFMessaging* messaging = m_handler->GetCPFMessaging();
    // A FEC type without a table builds nothing.
    if (kind == nullptr || messaging == nullptr) return 0;
    Head h;
    h.requestId = Be32(body + OV_LDP_ANS_REQUEST);
    h.router = Be32(body + OV_LDP_ANS_ROUTER);
    h.fecType = kind->fecType;
    h.peer4 = Be32(body + OV_LDP_ANS_PEER_V4);
    h.peer6 = Read16(body + OV_LDP_ANS_PEER_V6);
    h.second4 = Be32(body + OV_LDP_ANS_SECOND_V4);
    h.second6 = Read16(body + OV_LDP_ANS_SECOND_V6);
    h.total = Be32(body + OV_LDP_ANS_TOTAL);
    h.start = Be32(body + OV_LDP_ANS_START);
    h.count = Be16(body + OV_LDP_ANS_COUNT);
    h.labelSpace = Be16(body + OV_LDP_ANS_LABEL_SPACE);
    h.last = static_cast<uint32_t>(h.start + h.count) == h.total;
    const bool batchMode = (body[OV_LDP_ANS_FLAGS] & OV_LDP_ANS_FLAG_BATCH) != 0;
    const std::vector<uint32_t> path = {0, 1, h.router};
    const uint32_t port = m_handler->GetPortNumber();

    std::shared_ptr<ECPFEmLearnedInfoDB> db;
    std::shared_ptr<ECPFEmLearnedInfoTable> table;
    std::unique_ptr<Batch> batch;
    if (batchMode) {
        batch = std::make_unique<Batch>(*kind);
    } else {
        db = std::make_shared<ECPFEmLearnedInfoDB>(kDatabaseKind, static_cast<int32_t>(kind->fecType));
        ECPFEmLearnedInfoTableMetadata metadata(kind->table);
        for (std::size_t c = 0; c < kind->columnCount; ++c) {
            ECPFEmLearnedInfoColumnDefinition column;
            column.name = kind->columns[c].name;
            column.format = kind->columns[c].format;
            column.length = kind->columns[c].bits;
            metadata.AddColumn(column);
        }
        table = std::make_shared<ECPFEmLearnedInfoTable>(kind->table, nullptr);
        table->CreateColumns(metadata);
        db->AddTable(kind->table, table);
    }

    // The entries that lie within the body, at most as many as the header
    // counts.
    std::size_t at = OV_LDP_ANS_ENTRIES;
    for (uint32_t n = 0; n < h.count; ++n) {
        Entry e;
        const std::size_t used = kind->read(body + at, answer.length - at, e);
        if (used == 0) break;
        at += used;
        if (batchMode) {
            batch->Add(h, e);
            if (batch->Full()) batch->Send(*messaging, port, path, h, false);
            continue;
        }
        auto addRow = [&](const Opaque& o) {
            ECPFEmLearnedInfoRow row;
            for (std::size_t c = 0; c < kind->columnCount; ++c) {
                row.SetValue(kind->columns[c].name, kind->columns[c].cell(h, e, o));
            }
            table->AddRow(row, 0);
        };
        if (kind->rowPerOpaque) {
            for (const Opaque& o : e.opaques) addRow(o);
        } else {
            addRow(Opaque{});
        }
    }
    if (batchMode) {
        batch->Send(*messaging, port, path, h, h.last);
    } else {
        messaging->SendLearnedInfo(port, kCpfProtocol, path, *db, h.last ? 1 : 0);
    }
    return 0;
}
