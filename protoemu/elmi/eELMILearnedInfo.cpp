#include "eELMILearnedInfo.h"

#include <sstream>

#include "eBlob.h"
#include "eClientReply.h"
#include "eProtocolName.h"
#include "eWireBytes.h"

namespace ELMI {

namespace {

using EmProto_Wire::EWireReader;

constexpr uint32_t kLearnedInfoType = 5;

// Entries joined by commas, each as `text` gives it.
template <class List, class Text>
std::string Joined(const List& list, Text text)
{
    std::ostringstream out;
    bool first = true;
    for (const auto& entry : list) {
        if (!first) out << ",";
        first = false;
        out << text(entry);
    }
    return out.str();
}

// p profiles from the cursor on.
bool ReadProfiles(EWireReader& r, std::vector<LearnedBwProfile>& out)
{
    uint8_t count = 0;
    if (!r.U8(count)) return false;
    for (uint8_t i = 0; i < count; ++i) {
        const unsigned char* wire = r.At(r.Position(), LearnedBwProfile::kWireLength);
        if (wire == nullptr || !r.Skip(LearnedBwProfile::kWireLength)) return false;
        out.emplace_back().ReadWire(wire);
    }
    return true;
}

// A length byte and that many bytes of identifier; an empty one leaves the
// text as it was.
bool ReadIdentifier(EWireReader& r, uint8_t& length, std::string& text)
{
    if (!r.U8(length)) return false;
    if (length == 0) return true;
    const unsigned char* bytes = r.At(r.Position(), length);
    if (bytes == nullptr || !r.Skip(length)) return false;
    text.assign(reinterpret_cast<const char*>(bytes), length);
    return true;
}

}  // namespace

// --- texts ---

std::string MapTypeCodeToText(uint8_t code)
{
    switch (code) {
    case 1: return "All to one bundling";
    case 2: return "No bundling";
    case 3: return "Bundling";
    default: return "Unknown";
    }
}

std::string IeIdToName(uint8_t id)
{
    switch (id) {
    case 0x01: return "Report Type";
    case 0x02: return "Sequence Number";
    case 0x03: return "Data Instance";
    case 0x11: return "UNI Status";
    case 0x21: return "EVC Status";
    case 0x22: return "CE-VLAN ID/EVC Map";
    default: return SubIeIdToName(id);
    }
}

std::string SubIeIdToName(uint8_t id)
{
    switch (id) {
    case 0x51: return "UNI Identifier";
    case 0x61: return "EVC Parameters";
    case 0x62: return "EVC Identifier";
    case 0x63: return "EVC Map Entry";
    case 0x71: return "Bandwidth Profile";
    default: return std::to_string(id);
    }
}

// --- the bandwidth profile ---

void LearnedBwProfile::ReadWire(const uint8_t* wire)
{
    if (wire == nullptr) return;
    profileFlags = EmProto_Wire::Load16(wire);
    cirMultiplier = EmProto_Wire::Load16(wire + 2);
    cirMagnitude = wire[4];
    cbsMultiplier = wire[5];
    cbsMagnitude = wire[6];
    eirMagnitude = wire[7];
    eirMultiplier = EmProto_Wire::Load16(wire + 8);
    ebsMultiplier = wire[10];
    ebsMagnitude = wire[11];
}

std::string LearnedBwProfile::GetBitText(unsigned bit) const
{
    return bit < 16 && (profileFlags & (1u << bit)) != 0 ? "Yes" : "No";
}

// --- the LMI record ---

LmiLearnedInfoRecord& LmiLearnedInfoRecord::operator=(const LmiLearnedInfoRecord& other)
{
    if (this != &other) CopyFields(other);
    return *this;
}

void LmiLearnedInfoRecord::CopyFields(const LmiLearnedInfoRecord& other)
{
    flags = other.flags;
    byte12 = other.byte12;
    byte14 = other.byte14;
    byte15 = other.byte15;
    word4 = other.word4;
    word8 = other.word8;
    byte13 = other.byte13;
    byte16 = other.byte16;
    keyedCounts = other.keyedCounts;
    for (int group = 0; group < kGroups; ++group) ieCounts[group] = other.ieCounts[group];
}

int LmiLearnedInfoRecord::Decode(const uint8_t* record, std::size_t available)
{
    EWireReader r(record, available);
    LmiLearnedInfoRecord read;
    uint8_t keyed = 0;
    bool ok = r.U8(read.flags) && r.Skip(3) && r.U32(read.word4) && r.U32(read.word8) && r.U8(read.byte12) &&
              r.U8(read.byte13) && r.U8(read.byte14) && r.U8(read.byte15) && r.U8(read.byte16) && r.U8(keyed);
    for (uint8_t i = 0; ok && i < keyed; ++i) {
        KeyedCount& entry = read.keyedCounts.emplace_back();
        ok = r.U16(entry.key) && r.U32(entry.count);
    }
    for (int group = 0; ok && group < kGroups; ++group) {
        uint8_t n = 0;
        ok = r.U8(n);
        for (uint8_t i = 0; ok && i < n; ++i) {
            IeCount& entry = read.ieCounts[group].emplace_back();
            ok = r.U8(entry.ieId) && r.U32(entry.count);
        }
    }
    if (!ok) return kCutShort;
    CopyFields(read);
    body = record;
    return static_cast<int>(r.Position());
}

void LmiLearnedInfoRecord::Clear() { CopyFields(LmiLearnedInfoRecord()); }

std::string LmiLearnedInfoRecord::GetKeyedCountsText() const
{
    return Joined(keyedCounts, [](const KeyedCount& e) { return std::to_string(e.key) + ":" + std::to_string(e.count); });
}

std::string LmiLearnedInfoRecord::GetIeCountsText(int group) const
{
    if (group < 1 || group > kGroups) return "";
    return Joined(ieCounts[group - 1],
                  [](const IeCount& e) { return IeIdToName(e.ieId) + ":" + std::to_string(e.count); });
}

// --- the UNI record ---

UniLearnedInfoRecord& UniLearnedInfoRecord::operator=(const UniLearnedInfoRecord& other)
{
    if (this != &other) {
        flags = other.flags;
        uniIdLength = other.uniIdLength;
        uniId = other.uniId;
        bwProfiles = other.bwProfiles;
    }
    return *this;
}

int UniLearnedInfoRecord::Decode(const uint8_t* record, std::size_t available)
{
    EWireReader r(record, available);
    uint16_t word = 0;
    if (!r.U16(word)) return kCutShort;
    body = record;
    if ((word & kRefused) != 0) return 0;
    UniLearnedInfoRecord read = *this;
    read.flags = static_cast<uint8_t>(word);
    if (!ReadProfiles(r, read.bwProfiles) || !ReadIdentifier(r, read.uniIdLength, read.uniId)) return kCutShort;
    *this = read;
    return static_cast<int>(r.Position());
}

void UniLearnedInfoRecord::Clear()
{
    flags = 0;
    uniIdLength = 0;
    uniId.clear();
    bwProfiles.clear();
}

std::string UniLearnedInfoRecord::GetMapTypeText() const
{
    // The bits hold the E-LMI code minus 1.
    return (flags & 0x03) == 3 ? "Unknown" : MapTypeCodeToText(static_cast<uint8_t>((flags & 0x03) + 1));
}

// --- the EVC record ---

EvcLearnedInfoRecord& EvcLearnedInfoRecord::operator=(const EvcLearnedInfoRecord& other)
{
    if (this != &other) {
        flags = other.flags;
        evcStatus = other.evcStatus;
        evcType = other.evcType;
        evcReferenceId = other.evcReferenceId;
        bwProfiles = other.bwProfiles;
        ceVlanIds = other.ceVlanIds;
        evcIdLength = other.evcIdLength;
        evcId = other.evcId;
    }
    return *this;
}

int EvcLearnedInfoRecord::Decode(const uint8_t* record, std::size_t available)
{
    EWireReader r(record, available);
    EvcLearnedInfoRecord read = *this;
    uint16_t vlans = 0;
    bool ok = r.U8(read.flags) && r.U8(read.evcStatus) && r.U8(read.evcType) && r.Skip(1) &&
              r.U16(read.evcReferenceId) && ReadProfiles(r, read.bwProfiles) &&
              ReadIdentifier(r, read.evcIdLength, read.evcId) && r.U16(vlans);
    for (uint16_t i = 0; ok && i < vlans; ++i) ok = r.U16(read.ceVlanIds.emplace_back());
    if (!ok) return kCutShort;
    *this = read;
    body = record;
    return static_cast<int>(r.Position());
}

void EvcLearnedInfoRecord::Clear()
{
    flags = evcStatus = evcType = evcIdLength = 0;
    evcReferenceId = 0;
    bwProfiles.clear();
    ceVlanIds.clear();
    evcId.clear();
}

std::string EvcLearnedInfoRecord::GetEvcTypeText() const
{
    switch (evcType) {
    case 0: return "Point To Point";
    case 1: return "Multipoint To Multipoint";
    default: return "Unsupported";
    }
}

std::string EvcLearnedInfoRecord::GetEvcStatusText() const
{
    static const char* const kTexts[] = {"Not Active",       "New and Not Active", "Active",
                                         "New and Active",   "Partially Active",   "New and Partially Active"};
    return evcStatus < std::size(kTexts) ? kTexts[evcStatus] : "Unsupported";
}

std::string EvcLearnedInfoRecord::GetCeVlanIdsText() const
{
    const std::size_t shown = std::min(ceVlanIds.size(), kShownVlanIds);
    std::string text =
        Joined(std::vector<uint16_t>(ceVlanIds.begin(), ceVlanIds.begin() + static_cast<long>(shown)),
               [](uint16_t id) { return std::to_string(id); });
    if (ceVlanIds.size() > kShownVlanIds) text += ", ...";
    return text;
}

// --- the replies ---

void BuildLearnedInfoReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol,
                           const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& body, int subtype)
{
    EmProto_eHal::EProtocolName name;
    name = protocol;
    EmProto_eHal::PackClientReply(out, kLearnedInfoType, static_cast<uint32_t>(subtype), name, client, body);
}

// --- the LMI and UNI messages ---

template <class Record, int Subtype>
uint32_t SingleRecordLearnedInfoMessage<Record, Subtype>::PeekLeadingWord(const uint8_t* bytes, std::size_t length)
{
    return bytes != nullptr && length >= 4 ? EmProto_Wire::Load32(bytes) : 0;
}

template <class Record, int Subtype>
int SingleRecordLearnedInfoMessage<Record, Subtype>::DecodeHeader(const uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr || length < kHeaderLength) return kCutShort;
    body = bytes;
    bodyLength = length;
    return kHeaderLength;
}

template <class Record, int Subtype>
void SingleRecordLearnedInfoMessage<Record, Subtype>::ReadHeader()
{
    if (body == nullptr || bodyLength < kHeaderLength) return;
    complete = true;
    leadingWord = EmProto_Wire::Load32(body);
}

template <class Record, int Subtype>
int SingleRecordLearnedInfoMessage<Record, Subtype>::Decode(const uint8_t* bytes, std::size_t length)
{
    if (DecodeHeader(bytes, length) == kCutShort) return kCutShort;
    auto record = std::make_unique<Record>();
    const int used = record->Decode(bytes + kHeaderLength, length - kHeaderLength);
    if (used == kCutShort) return kCutShort;
    ReadHeader();
    // A refused UNI record is dropped; the message is complete all the same.
    if (used == 0) return kHeaderLength;
    records.push_back(std::move(record));
    return kHeaderLength + used;
}

template <class Record, int Subtype>
void SingleRecordLearnedInfoMessage<Record, Subtype>::Clear()
{
    complete = false;
    leadingWord = 0;
    records.clear();
}

template <class Record, int Subtype>
void SingleRecordLearnedInfoMessage<Record, Subtype>::Merge(const SingleRecordLearnedInfoMessage& other)
{
    if (this == &other) return;
    CopyFrom(other);
}

template <class Record, int Subtype>
void SingleRecordLearnedInfoMessage<Record, Subtype>::CopyFrom(const SingleRecordLearnedInfoMessage& other)
{
    complete = other.complete;
    leadingWord = other.leadingWord;
    const std::size_t held = other.records.size();
    for (std::size_t i = 0; i < held; ++i) records.push_back(std::make_unique<Record>(*other.records[i]));
}

template class SingleRecordLearnedInfoMessage<LmiLearnedInfoRecord, 42>;
template class SingleRecordLearnedInfoMessage<UniLearnedInfoRecord, 43>;

// --- the EVC message ---

EvcLearnedInfoMessage& EvcLearnedInfoMessage::operator=(const EvcLearnedInfoMessage& other)
{
    if (this != &other) CopyFrom(other);
    return *this;
}

uint32_t EvcLearnedInfoMessage::PeekLeadingWord(const uint8_t* bytes, std::size_t length)
{
    return bytes != nullptr && length >= 4 ? EmProto_Wire::Load32(bytes) : 0;
}

int EvcLearnedInfoMessage::DecodeHeader(const uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr || length < kHeaderLength) return kCutShort;
    body = bytes;
    bodyLength = length;
    return kHeaderLength;
}

void EvcLearnedInfoMessage::ReadHeader()
{
    if (body == nullptr || bodyLength < kHeaderLength) return;
    leadingWord = EmProto_Wire::Load32(body);
    recordCount = EmProto_Wire::Load16(body + 4);
    if ((body[6] & kContinues) == 0) complete = true;
}

int EvcLearnedInfoMessage::Decode(const uint8_t* bytes, std::size_t length)
{
    if (DecodeHeader(bytes, length) == kCutShort) return kCutShort;
    const uint16_t count = EmProto_Wire::Load16(bytes + 4);
    std::vector<std::unique_ptr<EvcLearnedInfoRecord>> read;
    std::size_t at = kHeaderLength;
    for (uint16_t i = 0; i < count; ++i) {
        auto record = std::make_unique<EvcLearnedInfoRecord>();
        const int used = record->Decode(bytes + at, length - at);
        if (used == kCutShort) return kCutShort;
        at += static_cast<std::size_t>(used);
        read.push_back(std::move(record));
    }
    ReadHeader();
    for (auto& record : read) records.push_back(std::move(record));
    return static_cast<int>(at);
}

void EvcLearnedInfoMessage::Clear()
{
    complete = false;
    leadingWord = 0;
    recordCount = 0;
    records.clear();
}

void EvcLearnedInfoMessage::AppendRecords(const EvcLearnedInfoMessage& other)
{
    const std::size_t held = other.records.size();
    for (std::size_t i = 0; i < held; ++i) {
        auto copy = std::make_unique<EvcLearnedInfoRecord>(*other.records[i]);
        // The daemon splits one EVC over two bodies as two records of the
        // same reference: the continuation takes the earlier record's
        // profiles and CE-VLAN IDs in front of its own, and its identifier
        // when it has none.
        if (i == 0 && !records.empty() && records.back()->evcReferenceId == copy->evcReferenceId) {
            std::unique_ptr<EvcLearnedInfoRecord> earlier = std::move(records.back());
            records.pop_back();
            copy->bwProfiles.insert(copy->bwProfiles.begin(), earlier->bwProfiles.begin(), earlier->bwProfiles.end());
            if (copy->evcIdLength == 0 && earlier->evcIdLength != 0) {
                copy->evcIdLength = earlier->evcIdLength;
                copy->evcId = earlier->evcId;
            }
            copy->ceVlanIds.insert(copy->ceVlanIds.begin(), earlier->ceVlanIds.begin(), earlier->ceVlanIds.end());
        }
        records.push_back(std::move(copy));
    }
}

void EvcLearnedInfoMessage::Merge(const EvcLearnedInfoMessage& other)
{
    if (this == &other) return;
    leadingWord = other.leadingWord;
    complete = other.complete;
    recordCount = static_cast<uint16_t>(recordCount + other.recordCount);
    AppendRecords(other);
}

void EvcLearnedInfoMessage::CopyFrom(const EvcLearnedInfoMessage& other)
{
    complete = other.complete;
    leadingWord = other.leadingWord;
    recordCount = other.recordCount;
    AppendRecords(other);
}

}  // namespace ELMI
