// The learned-information messages of cfmd read back: headers, CCM, link
// trace and loopback, delay and loss (each in both forms), AIS, LCK, TST
// and APS, and the display texts of their values. Nothing here writes into the
// bytes it reads; a message is taken whole or not at all.
#include "eCFMLearnedInfo.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "eArchive.h"
#include "eBlob.h"
#include "eClientID.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eWireBytes.h"
#include "ov_wire_cfm.h"

namespace CFM {

namespace {

using EmProto_Wire::Load16;
using EmProto_Wire::Load32;

// Reads kLength bytes from `at` without any check of its own, so callers must first have compared
// the record's length with what is left.
EmProto_EMACAddress MacAt(const uint8_t* at)
{
    EmProto_EMACAddress mac;
    mac = EmProto_EBlob(at, EmProto_EMACAddress::kLength);
    return mac;
}

// A name field: its text up to the first NUL byte or the field's end.
std::string NameAt(const uint8_t* at, std::size_t field)
{
    // The search is bounded by the field, so a name that fills its field without a NUL ends there
    // and does not run on into the next field.
    const auto* end = static_cast<const uint8_t*>(std::memchr(at, 0, field));
    return std::string(reinterpret_cast<const char*>(at), end != nullptr ? end - at : field);
}

// Clones each record through Copy(), so both lists own their records. It appends, so an assignment
// has to clear `to` first. The two lists must differ: appending to the list being walked would
// never reach its end. Callers rule that out with a self check or with SameClass.
template <class Record>
void AppendCopies(CFMRecordList<Record>& to, const CFMRecordList<Record>& from)
{
    for (const auto& r : from) to.push_back(r->Copy());
}

// Tells whether a merge may go ahead: not with null, not with the object itself, and not with
// another dynamic type, so a merge never mixes the records of two bridge variants. Callers test
// for null before the call as well, because typeid(*other) on a null pointer throws while the
// arguments are being evaluated.
bool SameClass(const void* self, const std::type_info& selfType, const void* other, const std::type_info& otherType)
{
    return other != nullptr && other != self && selfType == otherType;
}

// `count` records of `length` bytes each behind `offset`, made by `make`,
// onto `into`: the bytes used, or kCutShort with nothing appended.
template <class Record, class Make>
int DecodeRecords(const uint8_t* bytes, std::size_t length, std::size_t offset, unsigned count, Make make,
                  CFMRecordList<Record>& into)
{
    // Records gather in a local list, so when a later one is cut short, those already read are
    // dropped with it and `into` stays as it was.
    CFMRecordList<Record> decoded;
    for (unsigned i = 0; i < count; ++i) {
        // Must come before the subtraction below: both values are unsigned, and length - offset
        // would wrap to a huge size. An offset equal to the length passes, and the record then
        // refuses the 0 bytes left.
        if (offset > length) return kCutShort;
        std::unique_ptr<Record> record = make();
        const int used = record->Decode(bytes + offset, length - offset);
        if (used < 0) return kCutShort;
        offset += static_cast<std::size_t>(used);
        decoded.push_back(std::move(record));
    }
    // Splicing moves the list nodes and copies no record. The returned offset includes the
    // starting one: from offset 8, two records of 20 bytes give 48. A count of 0 appends nothing
    // and returns the starting offset.
    into.splice(into.end(), decoded);
    return static_cast<int>(offset);
}

// The message of the bridge type's variant; null for another type.
template <class Base, class Ieee, class Itu, class Pbt>
std::unique_ptr<Base> MakeVariant(int bridgeType)
{
    switch (bridgeType) {
    case kBridgeIeee: return std::make_unique<Ieee>();
    case kBridgeItu: return std::make_unique<Itu>();
    case kBridgePbt: return std::make_unique<Pbt>();
    default: return nullptr;
    }
}

// A message: its header, then its entries by `entries` (the bytes used or
// kCutShort); the header taken by `take` only when all entries fit.
template <class Entries, class Take>
int DecodeMessage(const uint8_t* bytes, std::size_t length, bool periodic, Entries entries, Take take)
{
    // The header is read into a local, so nothing of the message changes while its entries may
    // still fail. `entries` receives the count announced in the header and has to return the bytes
    // used from the start of the message, header included.
    CFMLearnedHeader header;
    if (!header.Read(bytes, length, periodic)) return kCutShort;
    const int used = entries(header.count);
    if (used < 0) return kCutShort;
    // Runs after the entries have been accepted and has no way to fail, which is what makes a
    // message all or nothing.
    take(header);
    return used;
}

}  // namespace

// Decoding may be repeated for an answer that comes in several parts. lastPart is set but not
// cleared here, so once a part carried the mark it stays until Clear or a copied header replaces
// it. The other fields follow the latest part.
void CFMBridgeFormMessage::TakeHeader(const CFMLearnedHeader& header)
{
    bridgeId = header.bridgeId;
    auxValue = header.value;
    if (header.Last()) lastPart = true;
    auxFlag = header.Aux();
}

// The periodic counterpart: the header carries an OAM type instead of the value byte, and lastPart
// is sticky in the same way.
void PeriodicOAMBaseLearnedInfoMessage::TakeHeader(const CFMLearnedHeader& header)
{
    bridgeId = header.bridgeId;
    oamType = header.oamType;
    if (header.Last()) lastPart = true;
    auxFlag = header.Aux();
}

// Wraps the message twice. It first becomes the body of a protocol reply with sub type and
// protocol name; that reply is archived to bytes, and the bytes become the body of the outgoing
// message addressed to the client.
void MakeLearnedInfoClientMessage(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocol,
                                  const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& message,
                                  uint32_t subType)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    reply.Set(kLearnedReplyType, message);
    reply.SetSubType(subType);
    reply.SetProtocolName(EmProto_eHal::EProtocolName(protocol));
    EmProto_EArchive ar;
    // The mode has to be set before the reply is streamed in, and the reply must be complete by
    // then, since the blob holds what was archived and not later changes.
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << reply;
    EmProto_EBlob body;
    ar.GetBlob(body);
    out.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, body);
    out.SetClientId(client);
}

bool CFMLearnedHeader::Last() const { return (flags & OV_CFM_LI_FLAG_LAST) != 0; }
bool CFMLearnedHeader::Aux() const { return (flags & OV_CFM_LI_FLAG_AUX) != 0; }

// Both forms have the same length and bridge field, but place count and flags by offsets of their
// own, so `periodic` must match the message or a wrong count is read. Just one of oamType and
// value is filled; the other keeps what it had. On a null or short input nothing is changed.
bool CFMLearnedHeader::Read(const uint8_t* bytes, std::size_t length, bool periodic)
{
    if (bytes == nullptr || length < OV_CFM_LI_HDR_LEN) return false;
    bridgeId = Load32(bytes + OV_CFM_LI_OFF_BRIDGE);
    if (periodic) {
        oamType = bytes[OV_CFM_LI_PERIODIC_OFF_KIND];
        flags = bytes[OV_CFM_LI_PERIODIC_OFF_FLAGS];
        count = Load16(bytes + OV_CFM_LI_PERIODIC_OFF_COUNT);
    } else {
        count = Load16(bytes + OV_CFM_LI_OFF_COUNT);
        flags = bytes[OV_CFM_LI_OFF_FLAGS];
        value = bytes[OV_CFM_LI_OFF_VALUE];
    }
    return true;
}

// --- CCM ---------------------------------------------------------------------------------------

int CCMLearnedInfoRecord::Decode(const uint8_t* e, std::size_t length)
{
    // This one check covers all the reads below, since the entry has a fixed size. It also comes
    // before the first assignment, so a short entry leaves the record untouched.
    if (e == nullptr || length < OV_CFM_CCMR_LEN) return kCutShort;
    mepMacAddress = MacAt(e + OV_CFM_CCMR_OFF_MEP_MAC);
    extraMacAddress = MacAt(e + OV_CFM_CCMR_OFF_EXTRA_MAC);
    mepId = Load16(e + OV_CFM_CCMR_OFF_MEP_ID);
    extraValue = Load16(e + OV_CFM_CCMR_OFF_EXTRA16);
    status = Load16(e + OV_CFM_CCMR_OFF_STATUS);
    shortMaNameFormat = e[OV_CFM_CCMR_OFF_MA_FORMAT];
    extraByte1 = e[OV_CFM_CCMR_OFF_EXTRA1];
    shortMaName = NameAt(e + OV_CFM_CCMR_OFF_MA_NAME, OV_CFM_CCMR_MA_NAME_LEN);
    cciInterval = e[OV_CFM_CCMR_OFF_INTERVAL];
    mdLevel = e[OV_CFM_CCMR_OFF_MD_LEVEL];
    extraByte2 = e[OV_CFM_CCMR_OFF_EXTRA2];
    mdNameFormat = e[OV_CFM_CCMR_OFF_MD_FORMAT];
    extraByte3 = e[OV_CFM_CCMR_OFF_EXTRA3];
    mdName = NameAt(e + OV_CFM_CCMR_OFF_MD_NAME, OV_CFM_CCMR_MD_NAME_LEN);
    sVlan = Load32(e + OV_CFM_CCMR_OFF_SVLAN);
    // Variants that do not keep an inner VLAN leave cVlan as it was, whatever the entry holds
    // there.
    if (m_keepsInnerVlan) cVlan = Load32(e + OV_CFM_CCMR_OFF_CVLAN);
    // The order of the pointers is the order of the 32-bit words on the wire:
    // outOfSequenceCcmCount is at +0 and rdiRxCount, index 6, at +24. The constant has to stay
    // equal to the seven pointers listed; a larger one would add null pointers that the loop
    // dereferences.
    uint32_t* const counters[OV_CFM_CCMR_COUNTERS] = {&outOfSequenceCcmCount, &errorCcmDefectCount,
                                                      &portTlvDefectCount,    &ifaceTlvDefectCount,
                                                      &remoteMepDefectCount,  &rdiTxCount,
                                                      &rdiRxCount};
    for (std::size_t i = 0; i < OV_CFM_CCMR_COUNTERS; ++i) *counters[i] = Load32(e + OV_CFM_CCMR_OFF_COUNTERS + 4 * i);
    // Derived from the status read above, so it has to follow it. The message's Decode uses it to
    // choose the list the record goes to.
    defect = (status & OV_CFM_CCMR_DEFECT_MASK) != 0;
    return OV_CFM_CCMR_LEN;
}

// Resets the fields by assigning a freshly built record. That also overwrites m_keepsInnerVlan,
// which belongs to the variant and not to the data, so it is saved first and put back.
void CCMLearnedInfoRecord::Clear()
{
    const bool keeps = m_keepsInnerVlan;
    *this = CFMBridgeLearnedCCMInfoRecord();
    m_keepsInnerVlan = keeps;
}

std::unique_ptr<CCMLearnedInfoMessage> CCMLearnedInfoMessage::Create(int bridgeType)
{
    return MakeVariant<CCMLearnedInfoMessage, CFMBridgeLearnedCCMInfoMessage, ITUBridgeLearnedCCMInfoMessage, PBTBridgeLearnedCCMInfoMessage>(bridgeType);
}

CCMLearnedInfoMessage& CCMLearnedInfoMessage::operator=(const CCMLearnedInfoMessage& other)
{
    // Needed because the lists are cleared before the copying; assigning a message to itself would
    // otherwise destroy its own records.
    if (this == &other) return *this;
    bridgeId = other.bridgeId;
    entryCount = other.entryCount;
    lastPart = other.lastPart;
    records.clear();
    defectRecords.clear();
    AppendCopies(records, other.records);
    AppendCopies(defectRecords, other.defectRecords);
    return *this;
}

// Unlike the other messages, CCM entries are decoded into a list of their own first, because they
// still have to be sorted into two lists once the whole message is known to fit.
int CCMLearnedInfoMessage::Decode(const uint8_t* bytes, std::size_t length)
{
    CFMRecordList<CCMLearnedInfoRecord> decoded;
    return DecodeMessage(
        bytes, length, false,
        [&](unsigned count) {
            return DecodeRecords(bytes, length, OV_CFM_LI_HDR_LEN, count, [this] { return NewRecord(); }, decoded);
        },
        [&](const CFMLearnedHeader& header) {
            bridgeId = header.bridgeId;
            // This is the count of the latest part, not a running sum; Merge is what adds counts
            // up.
            entryCount = header.count;
            if (header.Last()) lastPart = true;
            // Splits the part by the defect mark and keeps wire order within each list: five
            // entries of which two are defective add three to records and two to defectRecords.
            for (auto& record : decoded) (record->defect ? defectRecords : records).push_back(std::move(record));
        });
}

void CCMLearnedInfoMessage::Clear()
{
    bridgeId = 0;
    entryCount = 0;
    lastPart = false;
    records.clear();
    defectRecords.clear();
}

// Appends copies of the other message's records, so `other` stays usable. lastPart is taken over
// as it is, also when it is false, whereas Decode can only set it.
void CCMLearnedInfoMessage::Merge(const CCMLearnedInfoMessage* other)
{
    if (other == nullptr || !SameClass(this, typeid(*this), other, typeid(*other))) return;
    AppendCopies(records, other->records);
    AppendCopies(defectRecords, other->defectRecords);
    bridgeId = other->bridgeId;
    lastPart = other->lastPart;
    // The sum is kept to 16 bits, so 65535 + 2 gives 1; the two lists still hold all the records.
    entryCount = static_cast<uint16_t>(entryCount + other->entryCount);
}

// --- link trace ----------------------------------------------------------------------------

int LTLearnedInfoRecord::Decode(const uint8_t* e, std::size_t length)
{
    if (e == nullptr || length < OV_CFM_LTR_LEN) return kCutShort;
    ingressMAC = MacAt(e + OV_CFM_LTR_OFF_INGRESS);
    egressMAC = MacAt(e + OV_CFM_LTR_OFF_EGRESS);
    timeToLive = e[OV_CFM_LTR_OFF_TTL];
    flags = e[OV_CFM_LTR_OFF_FLAGS];
    selfReply = e[OV_CFM_LTR_OFF_SELF];
    return OV_CFM_LTR_LEN;
}

void LTLearnedInfoRecord::Clear()
{
    ingressMAC.Reset();
    egressMAC.Reset();
    timeToLive = 0;
    flags = 0;
    selfReply = 0;
}

// Copies the fields shared by both hop forms and clones the records. The counters of the derived
// headers are not touched here.
LTHopHeaderBase& LTHopHeaderBase::operator=(const LTHopHeaderBase& other)
{
    if (this == &other) return *this;
    destMacAddress = other.destMacAddress;
    sourceMacAddress = other.sourceMacAddress;
    mdLevel = other.mdLevel;
    flags = other.flags;
    sVlan = other.sVlan;
    cVlan = other.cVlan;
    complete = other.complete;
    records.clear();
    AppendCopies(records, other.records);
    return *this;
}

void LTHopHeaderBase::Clear()
{
    destMacAddress.Reset();
    sourceMacAddress.Reset();
    mdLevel = 0;
    flags = 0;
    sVlan = 0;
    cVlan = 0;
    complete = false;
    records.clear();
}

// Supplies NewRecord, so that the records match the variant of this hop. The CFM:: qualifier is
// needed: inside the class the bare name means this member, which hides the free function.
int LTHopHeaderBase::DecodeRecords(const uint8_t* bytes, std::size_t length, std::size_t headerLength, unsigned count,
                                   CFMRecordList<LTLearnedInfoRecord>& into) const
{
    return CFM::DecodeRecords(bytes, length, headerLength, count, [this] { return NewRecord(); }, into);
}

// Reads what both hop forms share. headerLength is the size of the caller's form and also the
// place where the hop's records start; the result counts header and records, so the next hop
// begins right behind it. Fields are assigned once all records are in, which leaves the hop
// unchanged on a cut.
int LTHopHeaderBase::DecodeHop(const uint8_t* h, std::size_t length, std::size_t headerLength, unsigned hops)
{
    if (h == nullptr || length < headerLength) return kCutShort;
    CFMRecordList<LTLearnedInfoRecord> decoded;
    const int used = DecodeRecords(h, length, headerLength, hops, decoded);
    if (used < 0) return kCutShort;
    flags = h[OV_CFM_LTH_OFF_FLAGS];
    // The mark is set but not cleared here, so decoding again into the same hop cannot take
    // completeness back; Clear or MergeFrom can.
    if ((flags & OV_CFM_LTH_FLAG_COMPLETE) != 0) complete = true;
    mdLevel = h[OV_CFM_LTH_OFF_MD_LEVEL];
    sVlan = Load32(h + OV_CFM_LTH_OFF_SVLAN);
    cVlan = Load32(h + OV_CFM_LTH_OFF_CVLAN);
    destMacAddress = MacAt(h + OV_CFM_LTH_OFF_DEST_MAC);
    sourceMacAddress = MacAt(h + OV_CFM_LTH_OFF_SOURCE_MAC);
    records.splice(records.end(), decoded);
    return used;
}

// Joins a continuation onto this hop: its records go behind those held, and the header fields,
// `complete` among them, become those of the later piece. The hop count is left to the derived
// Merge, which takes it from the joined list.
void LTHopHeaderBase::MergeFrom(const LTHopHeaderBase& other)
{
    AppendCopies(records, other.records);
    destMacAddress = other.destMacAddress;
    sourceMacAddress = other.sourceMacAddress;
    mdLevel = other.mdLevel;
    flags = other.flags;
    sVlan = other.sVlan;
    cVlan = other.cVlan;
    complete = other.complete;
}

int LearnedLTHopHeader::Decode(const uint8_t* h, std::size_t length)
{
    if (h == nullptr || length < OV_CFM_LTH_LEN) return kCutShort;
    // The hop count has 16 bits here and 8 in the periodic form. It is kept in a local until the
    // records are known to fit, so a cut does not leave a count without its records.
    const uint16_t hops = Load16(h + OV_CFM_LTH_OFF_HOPS);
    const int used = DecodeHop(h, length, OV_CFM_LTH_LEN, hops);
    if (used < 0) return kCutShort;
    recentHopCount = hops;
    extraValue = Load16(h + OV_CFM_LTH_OFF_EXTRA16);
    transactionID = Load32(h + OV_CFM_LTH_OFF_TRANSACTION);
    return used;
}

void LearnedLTHopHeader::Clear()
{
    LTHopHeaderBase::Clear();
    recentHopCount = 0;
    extraValue = 0;
    transactionID = 0;
}

void LearnedLTHopHeader::Merge(const LearnedLTHopHeader* other)
{
    if (other == nullptr || !SameClass(this, typeid(*this), other, typeid(*other))) return;
    // Has to come before recentHopCount is set below, since that reads the size of the joined
    // list.
    MergeFrom(*other);
    extraValue = other->extraValue;
    transactionID = other->transactionID;
    // The records held, not the sum of two counts that may wrap.
    recentHopCount = static_cast<uint16_t>(std::min<std::size_t>(records.size(), kMaxHops));
}

int PeriodicOAMLearnedLTHopHeader::Decode(const uint8_t* h, std::size_t length)
{
    // The periodic hop header has its own length, and its records start behind that length; using
    // the one-shot length here would shift each record.
    if (h == nullptr || length < OV_CFM_LTH_PERIODIC_LEN) return kCutShort;
    const uint8_t hops = h[OV_CFM_LTH_OFF_HOPS];
    const int used = DecodeHop(h, length, OV_CFM_LTH_PERIODIC_LEN, hops);
    if (used < 0) return kCutShort;
    recentHopCount = hops;
    avgHopCount = h[OV_CFM_LTH_PERIODIC_OFF_AVG_HOPS];
    // Four 32-bit counters in a row at +0, +4, +8 and +12, assigned in wire order.
    const uint8_t* counters = h + OV_CFM_LTH_PERIODIC_OFF_COUNTERS;
    ltmSentCount = Load32(counters);
    noReplyCount = Load32(counters + 4);
    partialReplyCount = Load32(counters + 8);
    completeReplyCount = Load32(counters + 12);
    return used;
}

void PeriodicOAMLearnedLTHopHeader::Clear()
{
    LTHopHeaderBase::Clear();
    recentHopCount = 0;
    avgHopCount = 0;
    ltmSentCount = 0;
    noReplyCount = 0;
    partialReplyCount = 0;
    completeReplyCount = 0;
}

void PeriodicOAMLearnedLTHopHeader::Merge(const PeriodicOAMLearnedLTHopHeader* other)
{
    if (other == nullptr || !SameClass(this, typeid(*this), other, typeid(*other))) return;
    MergeFrom(*other);
    avgHopCount = other->avgHopCount;
    ltmSentCount = other->ltmSentCount;
    noReplyCount = other->noReplyCount;
    partialReplyCount = other->partialReplyCount;
    completeReplyCount = other->completeReplyCount;
    // The records held, saturating at the field's 8 bits.
    recentHopCount = static_cast<uint8_t>(std::min<std::size_t>(records.size(), kMaxHops));
}

template <class Hop>
int LTMessageBase<Hop>::DecodeHops(const uint8_t* bytes, std::size_t length, unsigned count)
{
    // The base has no hop factory of its own, so it casts itself to the message class that goes
    // with the hop type and calls NewHop there. The cast holds as long as each instantiation is a
    // base of just that message class; a third hop type would need its own branch here.
    auto* self = static_cast<std::conditional_t<std::is_same_v<Hop, LearnedLTHopHeader>, LTLearnedInfoMessage,
                                                PeriodicOAMLTLearnedInfoMessage>*>(this);
    CFMRecordList<Hop> decoded;
    const int used = CFM::DecodeRecords(bytes, length, OV_CFM_LI_HDR_LEN, count, [self] { return self->NewHop(); },
                                        decoded);
    if (used < 0) return kCutShort;
    // The loop leaves the mark of the last hop, which JoinHops later reads to see whether that hop
    // goes on in the next message. A message without hops leaves the earlier mark in place.
    for (const auto& hop : decoded) lastHopComplete = hop->complete;
    // Hops are put behind those held without joining any. A hop split over two messages is put
    // together by Merge, not by decoding both into one object.
    hops.splice(hops.end(), decoded);
    return used;
}

template <class Hop>
void LTMessageBase<Hop>::JoinHops(const LTMessageBase& other)
{
    // When the last hop held is incomplete, the first hop of `other` is its continuation and is
    // merged into it instead of becoming a new entry. Holding A and an open B, and given the rest
    // of B and then C, the result is A, B, C. When the last hop is complete, all the hops of
    // `other` are copied behind it.
    auto next = other.hops.begin();
    if (!lastHopComplete && !hops.empty() && next != other.hops.end()) {
        hops.back()->Merge(next->get());
        ++next;
    }
    for (; next != other.hops.end(); ++next) hops.push_back((*next)->Copy());
    // Taken last, because the test above needs the mark of this message before the join.
    lastHopComplete = other.lastHopComplete;
}

// Replaces the hops with clones. The completeness mark goes with them, since a later join on the
// copy depends on it.
template <class Hop>
void LTMessageBase<Hop>::CopyHops(const LTMessageBase& other)
{
    hops.clear();
    AppendCopies(hops, other.hops);
    lastHopComplete = other.lastHopComplete;
}

// The member templates are defined in this source file, so these lines produce the code that other
// translation units link against.
template class LTMessageBase<LearnedLTHopHeader>;
template class LTMessageBase<PeriodicOAMLearnedLTHopHeader>;

std::unique_ptr<LTLearnedInfoMessage> LTLearnedInfoMessage::Create(int bridgeType)
{
    return MakeVariant<LTLearnedInfoMessage, CFMBridgeLearnedLTInfoMessage, ITUBridgeLearnedLTInfoMessage, PBTBridgeLearnedLTInfoMessage>(bridgeType);
}

LTLearnedInfoMessage& LTLearnedInfoMessage::operator=(const LTLearnedInfoMessage& other)
{
    if (this == &other) return *this;
    CFMBridgeFormMessage::TakeHeader(other);
    CopyHops(other);
    return *this;
}

int LTLearnedInfoMessage::Decode(const uint8_t* bytes, std::size_t length)
{
    const bool wasComplete = lastHopComplete;
    const int used = DecodeMessage(
        bytes, length, false, [&](unsigned count) { return DecodeHops(bytes, length, count); },
        [this](const CFMLearnedHeader& header) { TakeHeader(header); });
    if (used < 0) lastHopComplete = wasComplete;
    return used;
}

void LTLearnedInfoMessage::Clear()
{
    ClearHeader();
    lastHopComplete = false;
    hops.clear();
}

void LTLearnedInfoMessage::Merge(const LTLearnedInfoMessage* other)
{
    // Refusing another class also keeps the join sound, because the hops being merged then come
    // from the same message variant.
    if (other == nullptr || !SameClass(this, typeid(*this), other, typeid(*other))) return;
    JoinHops(*other);
    CFMBridgeFormMessage::TakeHeader(*other);
}

void PeriodicOAMBaseLearnedInfoMessage::Clear()
{
    bridgeId = 0;
    oamType = 0;
    lastPart = false;
    auxFlag = false;
}

// Copies another message's header as it is. Here lastPart can go back to false, unlike in the
// overload that takes a header just read.
void PeriodicOAMBaseLearnedInfoMessage::TakeHeader(const PeriodicOAMBaseLearnedInfoMessage& other)
{
    bridgeId = other.bridgeId;
    oamType = other.oamType;
    lastPart = other.lastPart;
    auxFlag = other.auxFlag;
}

std::unique_ptr<PeriodicOAMLTLearnedInfoMessage> PeriodicOAMLTLearnedInfoMessage::Create(int bridgeType)
{
    return MakeVariant<PeriodicOAMLTLearnedInfoMessage, CFMPeriodicOAMLTLearnedInfoMessage, ITUPeriodicOAMLTLearnedInfoMessage, PBTPeriodicOAMLearnedInfoMessage>(bridgeType);
}

PeriodicOAMLTLearnedInfoMessage& PeriodicOAMLTLearnedInfoMessage::operator=(
    const PeriodicOAMLTLearnedInfoMessage& other)
{
    if (this == &other) return *this;
    TakeHeader(other);
    CopyHops(other);
    return *this;
}

// Passing true selects the periodic header layout. The hops then follow the same path as in the
// one-shot message, with the periodic hop type.
int PeriodicOAMLTLearnedInfoMessage::Decode(const uint8_t* bytes, std::size_t length)
{
    const bool wasComplete = lastHopComplete;
    const int used = DecodeMessage(
        bytes, length, true, [&](unsigned count) { return DecodeHops(bytes, length, count); },
        [this](const CFMLearnedHeader& header) { TakeHeader(header); });
    if (used < 0) lastHopComplete = wasComplete;
    return used;
}

void PeriodicOAMLTLearnedInfoMessage::Clear()
{
    PeriodicOAMBaseLearnedInfoMessage::Clear();
    lastHopComplete = false;
    hops.clear();
}

void PeriodicOAMLTLearnedInfoMessage::Merge(const PeriodicOAMBaseLearnedInfoMessage* other)
{
    if (other == nullptr || !SameClass(this, typeid(*this), other, typeid(*other))) return;
    // The parameter is the common periodic base, so the cast is needed to reach the hops. It is
    // valid because SameClass has just found both dynamic types equal.
    const auto& same = static_cast<const PeriodicOAMLTLearnedInfoMessage&>(*other);
    JoinHops(same);
    TakeHeader(same);
}

// --- loopback ------------------------------------------------------------------------------

int PingLearnedInfoRecord::Decode(const uint8_t* e, std::size_t length)
{
    // Checked before the first assignment, so an entry that is too short changes nothing and makes
    // the whole message count as cut short.
    if (e == nullptr || length < OV_CFM_LBR_LEN) return kCutShort;
    destMacAddress = MacAt(e + OV_CFM_LBR_OFF_DEST_MAC);
    sourceMacAddress = MacAt(e + OV_CFM_LBR_OFF_SOURCE_MAC);
    sVlan = Load32(e + OV_CFM_LBR_OFF_SVLAN);
    if (m_keepsInnerVlan) cVlan = Load32(e + OV_CFM_LBR_OFF_CVLAN);
    extraValue = Load16(e + OV_CFM_LBR_OFF_EXTRA16);
    mdLevel = e[OV_CFM_LBR_OFF_MD_LEVEL];
    flags = e[OV_CFM_LBR_OFF_FLAGS];
    recentRttUs = Load16(e + OV_CFM_LBR_OFF_RTT);
    transactionID = Load32(e + OV_CFM_LBR_OFF_TRANSACTION);
    return OV_CFM_LBR_LEN;
}

// m_keepsInnerVlan is left alone: it tells the variant apart and must still hold when the cleared
// record is decoded again.
void PingLearnedInfoRecord::Clear()
{
    destMacAddress.Reset();
    sourceMacAddress.Reset();
    extraValue = 0;
    mdLevel = 0;
    flags = 0;
    transactionID = 0;
    recentRttUs = 0;
    sVlan = 0;
    cVlan = 0;
}

int PeriodicOAMPingLearnedInfoRecord::Decode(const uint8_t* e, std::size_t length)
{
    if (e == nullptr || length < OV_CFM_LBR_PERIODIC_LEN) return kCutShort;
    // Addresses and VLANs sit at the same offsets as in the one-shot entry; from mdLevel on the
    // periodic entry has offsets of its own.
    destMacAddress = MacAt(e + OV_CFM_LBR_OFF_DEST_MAC);
    sourceMacAddress = MacAt(e + OV_CFM_LBR_OFF_SOURCE_MAC);
    sVlan = Load32(e + OV_CFM_LBR_OFF_SVLAN);
    if (m_keepsInnerVlan) cVlan = Load32(e + OV_CFM_LBR_OFF_CVLAN);
    mdLevel = e[OV_CFM_LBR_PERIODIC_OFF_MD_LEVEL];
    flags = e[OV_CFM_LBR_PERIODIC_OFF_FLAGS];
    lbmSentCount = Load32(e + OV_CFM_LBR_PERIODIC_OFF_SENT);
    noReplyCount = Load32(e + OV_CFM_LBR_PERIODIC_OFF_NO_REPLY);
    recentRttUs = Load16(e + OV_CFM_LBR_PERIODIC_OFF_RTT);
    avgRttUs = Load16(e + OV_CFM_LBR_PERIODIC_OFF_AVG_RTT);
    return OV_CFM_LBR_PERIODIC_LEN;
}

void PeriodicOAMPingLearnedInfoRecord::Clear()
{
    destMacAddress.Reset();
    sourceMacAddress.Reset();
    mdLevel = 0;
    flags = 0;
    lbmSentCount = 0;
    noReplyCount = 0;
    recentRttUs = 0;
    avgRttUs = 0;
    sVlan = 0;
    cVlan = 0;
}

// The generic message class cannot know its three variants, so Create is specialised for each
// message. The specialisations have to stay ahead of the explicit instantiations further down,
// because a member may not be specialised after it has been instantiated.
template <>
std::unique_ptr<PingLearnedInfoMessage> PingLearnedInfoMessage::Create(int bridgeType)
{
    return MakeVariant<PingLearnedInfoMessage, CFMBridgeLearnedPingInfoMessage, ITUBridgeLearnedPingInfoMessage,
                       PBTBridgeLearnedPingInfoMessage>(bridgeType);
}

template <>
std::unique_ptr<PeriodicOAMPingLearnedInfoMessage> PeriodicOAMPingLearnedInfoMessage::Create(int bridgeType)
{
    return MakeVariant<PeriodicOAMPingLearnedInfoMessage, CFMPeriodicOAMLearnedPingInfoMessage,
                       ITUPeriodicOAMLearnedPingInfoMessage, PBTPeriodicOAMLearnedPingInfoMessage>(bridgeType);
}

// --- delay and loss ------------------------------------------------------------------------

namespace {

// Two 32-bit words in a row, eight bytes in all, in the order of the pair's members. The caller
// answers for the length.
DottedPair PairAt(const uint8_t* at) { return DottedPair{Load32(at), Load32(at + 4)}; }

// The Y.1731 or PBB-TE variant; the measurements have no 802.1ag form.
template <class Base, class Itu, class Pbt>
std::unique_ptr<Base> MakeY1731Variant(int bridgeType)
{
    // An 802.1ag bridge type gives null here although MakeVariant accepts it, so callers of the
    // delay and loss Create functions must expect null for a bridge type that works for loopback.
    if (bridgeType == kBridgeItu) return std::make_unique<Itu>();
    if (bridgeType == kBridgePbt) return std::make_unique<Pbt>();
    return nullptr;
}

}  // namespace

// Shared by delay and loss entries. The MAC addresses are read at the delay entry's offsets for
// both, so the two layouts have to agree there; the outer VLAN's place is passed in, and the inner
// VLAN follows 4 bytes later. The caller has already checked the length.
void MeasurementRecord::TakeAddresses(const uint8_t* e, std::size_t outerAt)
{
    destMacAddr = MacAt(e + OV_CFM_DMR_OFF_DEST_MAC);
    sourceMacAddr = MacAt(e + OV_CFM_DMR_OFF_SOURCE_MAC);
    sVlan = Load32(e + outerAt);
    if (m_keepsInnerVlan) cVlan = Load32(e + outerAt + 4);
}

// Counterpart of TakeAddresses for the Clear methods; whether the inner VLAN is kept stays as it
// is, since that belongs to the variant.
void MeasurementRecord::ClearAddresses()
{
    destMacAddr.Reset();
    sourceMacAddr.Reset();
    sVlan = 0;
    cVlan = 0;
}

int PerfLearnedInfoRecord::Decode(const uint8_t* e, std::size_t length)
{
    if (e == nullptr || length < OV_CFM_DMR_LEN) return kCutShort;
    TakeAddresses(e, OV_CFM_DMR_OFF_SVLAN);
    megLevel = e[OV_CFM_DMR_OFF_MEG_LEVEL];
    flags = e[OV_CFM_DMR_OFF_FLAGS];
    recentDelaySec = Load32(e + OV_CFM_DMR_OFF_DELAY_SEC);
    recentDelayNanoSec = Load32(e + OV_CFM_DMR_OFF_DELAY_NSEC);
    // Two spare words in a row, kept as they come so that nothing of the entry is lost.
    extraWord1 = Load32(e + OV_CFM_DMR_OFF_EXTRA);
    extraWord2 = Load32(e + OV_CFM_DMR_OFF_EXTRA + 4);
    return OV_CFM_DMR_LEN;
}

void PerfLearnedInfoRecord::Clear()
{
    ClearAddresses();
    recentDelaySec = recentDelayNanoSec = 0;
    megLevel = flags = 0;
    extraWord1 = extraWord2 = 0;
}

int PeriodicOAMPerfLearnedInfoRecord::Decode(const uint8_t* e, std::size_t length)
{
    if (e == nullptr || length < OV_CFM_DMR_PERIODIC_LEN) return kCutShort;
    // The delay entry's addresses, level and flags have the same offsets in both forms; the
    // counters and times after them use the periodic ones.
    TakeAddresses(e, OV_CFM_DMR_OFF_SVLAN);
    megLevel = e[OV_CFM_DMR_OFF_MEG_LEVEL];
    flags = e[OV_CFM_DMR_OFF_FLAGS];
    dmmSentCount = Load32(e + OV_CFM_DMR_PERIODIC_OFF_SENT);
    noReplyCount = Load32(e + OV_CFM_DMR_PERIODIC_OFF_NO_REPLY);
    recentDelaySec = Load32(e + OV_CFM_DMR_PERIODIC_OFF_DELAY_SEC);
    recentDelayNanoSec = Load32(e + OV_CFM_DMR_PERIODIC_OFF_DELAY_NSEC);
    avgDelaySec = Load32(e + OV_CFM_DMR_PERIODIC_OFF_AVG_SEC);
    avgDelayNanoSec = Load32(e + OV_CFM_DMR_PERIODIC_OFF_AVG_NSEC);
    oneDMRcvCount = Load32(e + OV_CFM_DMR_PERIODIC_OFF_1DM_RCV);
    recentDelayVariationSec = Load32(e + OV_CFM_DMR_PERIODIC_OFF_VAR_SEC);
    recentDelayVariationNanoSec = Load32(e + OV_CFM_DMR_PERIODIC_OFF_VAR_NSEC);
    avgDelayVariationSec = Load32(e + OV_CFM_DMR_PERIODIC_OFF_AVG_VAR_SEC);
    avgDelayVariationNanoSec = Load32(e + OV_CFM_DMR_PERIODIC_OFF_AVG_VAR_NSEC);
    // Four words at +0, +4, +8 and +12, stored as read.
    for (std::size_t i = 0; i < 4; ++i) extraWords[i] = Load32(e + OV_CFM_DMR_PERIODIC_OFF_EXTRA + 4 * i);
    return OV_CFM_DMR_PERIODIC_LEN;
}

void PeriodicOAMPerfLearnedInfoRecord::Clear()
{
    ClearAddresses();
    recentDelaySec = recentDelayNanoSec = 0;
    megLevel = flags = 0;
    dmmSentCount = noReplyCount = 0;
    avgDelaySec = avgDelayNanoSec = 0;
    oneDMRcvCount = 0;
    recentDelayVariationSec = recentDelayVariationNanoSec = 0;
    avgDelayVariationSec = avgDelayVariationNanoSec = 0;
    for (uint32_t& word : extraWords) word = 0;
}

int PerfLossLearnedInfoRecord::Decode(const uint8_t* e, std::size_t length)
{
    // Covers both words of each ratio pair as well, since the fixed entry length is required as a
    // whole.
    if (e == nullptr || length < OV_CFM_LMR_LEN) return kCutShort;
    TakeAddresses(e, OV_CFM_LMR_OFF_SVLAN);
    extraValue = Load16(e + OV_CFM_LMR_OFF_EXTRA16);
    currentNearEndLossRatio = PairAt(e + OV_CFM_LMR_OFF_NEAR_RATIO);
    currentFarEndLossRatio = PairAt(e + OV_CFM_LMR_OFF_FAR_RATIO);
    currentNearEndLoss = Load32(e + OV_CFM_LMR_OFF_NEAR_LOSS);
    currentFarEndLoss = Load32(e + OV_CFM_LMR_OFF_FAR_LOSS);
    megLevel = e[OV_CFM_LMR_OFF_MEG_LEVEL];
    flags = e[OV_CFM_LMR_OFF_FLAGS];
    return OV_CFM_LMR_LEN;
}

void PerfLossLearnedInfoRecord::Clear()
{
    ClearAddresses();
    extraValue = 0;
    currentNearEndLoss = currentFarEndLoss = 0;
    currentNearEndLossRatio = currentFarEndLossRatio = DottedPair();
    megLevel = flags = 0;
}

int PeriodicOAMPerfLossLearnedInfoRecord::Decode(const uint8_t* e, std::size_t length)
{
    if (e == nullptr || length < OV_CFM_LMR_PERIODIC_LEN) return kCutShort;
    // The periodic loss entry has an outer VLAN offset of its own, unlike the periodic delay
    // entry, which shares that of its one-shot form.
    TakeAddresses(e, OV_CFM_LMR_PERIODIC_OFF_SVLAN);
    megLevel = e[OV_CFM_LMR_PERIODIC_OFF_MEG_LEVEL];
    flags = e[OV_CFM_LMR_PERIODIC_OFF_FLAGS];
    extraValue = Load16(e + OV_CFM_LMR_PERIODIC_OFF_EXTRA16);
    lmmSentCount = Load32(e + OV_CFM_LMR_PERIODIC_OFF_LMM_SENT);
    noReplyCount = Load32(e + OV_CFM_LMR_PERIODIC_OFF_NO_REPLY);
    ccmSentCount = Load32(e + OV_CFM_LMR_PERIODIC_OFF_CCM_SENT);
    ccmRcvCount = Load32(e + OV_CFM_LMR_PERIODIC_OFF_CCM_RCV);
    currentNearEndLoss = Load32(e + OV_CFM_LMR_PERIODIC_OFF_NEAR_LOSS);
    currentNearEndLossRatio = PairAt(e + OV_CFM_LMR_PERIODIC_OFF_NEAR_RATIO);
    // Average losses are pairs with a fractional part, like the ratios, while the current, maximum
    // and minimum losses are single 32-bit counts. Reading one as the other would take in a
    // neighbouring field.
    avgNearEndLoss = PairAt(e + OV_CFM_LMR_PERIODIC_OFF_AVG_NEAR_LOSS);
    avgNearEndLossRatio = PairAt(e + OV_CFM_LMR_PERIODIC_OFF_AVG_NEAR_RATIO);
    maxNearEndLoss = Load32(e + OV_CFM_LMR_PERIODIC_OFF_MAX_NEAR_LOSS);
    maxNearEndLossRatio = PairAt(e + OV_CFM_LMR_PERIODIC_OFF_MAX_NEAR_RATIO);
    minNearEndLoss = Load32(e + OV_CFM_LMR_PERIODIC_OFF_MIN_NEAR_LOSS);
    minNearEndLossRatio = PairAt(e + OV_CFM_LMR_PERIODIC_OFF_MIN_NEAR_RATIO);
    currentFarEndLoss = Load32(e + OV_CFM_LMR_PERIODIC_OFF_FAR_LOSS);
    currentFarEndLossRatio = PairAt(e + OV_CFM_LMR_PERIODIC_OFF_FAR_RATIO);
    avgFarEndLoss = PairAt(e + OV_CFM_LMR_PERIODIC_OFF_AVG_FAR_LOSS);
    avgFarEndLossRatio = PairAt(e + OV_CFM_LMR_PERIODIC_OFF_AVG_FAR_RATIO);
    maxFarEndLoss = Load32(e + OV_CFM_LMR_PERIODIC_OFF_MAX_FAR_LOSS);
    maxFarEndLossRatio = PairAt(e + OV_CFM_LMR_PERIODIC_OFF_MAX_FAR_RATIO);
    minFarEndLoss = Load32(e + OV_CFM_LMR_PERIODIC_OFF_MIN_FAR_LOSS);
    minFarEndLossRatio = PairAt(e + OV_CFM_LMR_PERIODIC_OFF_MIN_FAR_RATIO);
    return OV_CFM_LMR_PERIODIC_LEN;
}

void PeriodicOAMPerfLossLearnedInfoRecord::Clear()
{
    ClearAddresses();
    extraValue = 0;
    lmmSentCount = noReplyCount = ccmSentCount = ccmRcvCount = 0;
    currentNearEndLoss = maxNearEndLoss = minNearEndLoss = 0;
    currentFarEndLoss = maxFarEndLoss = minFarEndLoss = 0;
    // Walks the ten pairs of the record, five for each end. A pair added to the record has to be
    // added here too, or it keeps its old value after Clear.
    for (DottedPair* pair : {&currentNearEndLossRatio, &avgNearEndLoss, &avgNearEndLossRatio, &maxNearEndLossRatio,
                             &minNearEndLossRatio, &currentFarEndLossRatio, &avgFarEndLoss, &avgFarEndLossRatio,
                             &maxFarEndLossRatio, &minFarEndLossRatio}) {
        *pair = DottedPair();
    }
    megLevel = flags = 0;
}

template <class RecordBase>
BridgeRecordMessageOf<RecordBase>& BridgeRecordMessageOf<RecordBase>::operator=(const BridgeRecordMessageOf& other)
{
    // Without this, clearing the list below would empty the source as well when a message is
    // assigned to itself.
    if (this == &other) return *this;
    CFMBridgeFormMessage::TakeHeader(other);
    records.clear();
    AppendCopies(records, other.records);
    return *this;
}

namespace {

// A message of fixed-size records behind its header: the records appended
// and the header taken only when all of them fit.
template <class Record, class Make, class Take>
int DecodeRecordMessage(const uint8_t* bytes, std::size_t length, bool periodic, Make make,
                        CFMRecordList<Record>& records, Take take)
{
    // The records can go straight into the message's own list, because DecodeRecords appends to it
    // after the last one has fitted, and taking the header afterwards cannot fail.
    return DecodeMessage(
        bytes, length, periodic,
        [&](unsigned count) { return DecodeRecords(bytes, length, OV_CFM_LI_HDR_LEN, count, make, records); }, take);
}

}  // namespace

template <class RecordBase>
int BridgeRecordMessageOf<RecordBase>::Decode(const uint8_t* bytes, std::size_t length)
{
    // The lambda calls NewRecord on the message, so the records are made in the form its bridge
    // variant wants, while the decoding itself is the same for all variants.
    return DecodeRecordMessage(
        bytes, length, false, [this] { return NewRecord(); }, records,
        [this](const CFMLearnedHeader& header) { TakeHeader(header); });
}

template <class RecordBase>
void BridgeRecordMessageOf<RecordBase>::Clear()
{
    ClearHeader();
    records.clear();
}

template <class RecordBase>
void BridgeRecordMessageOf<RecordBase>::Merge(const BridgeRecordMessageOf* other)
{
    // After this test both messages are of one variant and are two different objects, so copying
    // from one list to the other is sound.
    if (other == nullptr || !SameClass(this, typeid(*this), other, typeid(*other))) return;
    // The records are copies, so `other` can be cleared or destroyed afterwards without touching
    // this message.
    AppendCopies(records, other->records);
    CFMBridgeFormMessage::TakeHeader(*other);
}

template <class RecordBase>
PeriodicRecordMessageOf<RecordBase>& PeriodicRecordMessageOf<RecordBase>::operator=(
    const PeriodicRecordMessageOf& other)
{
    if (this == &other) return *this;
    TakeHeader(other);
    records.clear();
    AppendCopies(records, other.records);
    return *this;
}

template <class RecordBase>
int PeriodicRecordMessageOf<RecordBase>::Decode(const uint8_t* bytes, std::size_t length)
{
    // The same path as the one-shot message; `true` makes the header be read in its periodic form.
    return DecodeRecordMessage(
        bytes, length, true, [this] { return NewRecord(); }, records,
        [this](const CFMLearnedHeader& header) { TakeHeader(header); });
}

template <class RecordBase>
void PeriodicRecordMessageOf<RecordBase>::Clear()
{
    PeriodicOAMBaseLearnedInfoMessage::Clear();
    records.clear();
}

template <class RecordBase>
void PeriodicRecordMessageOf<RecordBase>::Merge(const PeriodicOAMBaseLearnedInfoMessage* other)
{
    if (other == nullptr || !SameClass(this, typeid(*this), other, typeid(*other))) return;
    // The common base has no records, hence the cast, which relies on the type comparison above.
    const auto& same = static_cast<const PeriodicRecordMessageOf&>(*other);
    AppendCopies(records, same.records);
    TakeHeader(same);
}

// The four Create functions from here on go through MakeY1731Variant, so they know two variants
// each and return null for the 802.1ag bridge type.
template <>
std::unique_ptr<PerfInfoMessage> PerfInfoMessage::Create(int bridgeType)
{
    return MakeY1731Variant<PerfInfoMessage, ITUBridgePerfInfoMessage, PBTBridgePerfInfoMessage>(bridgeType);
}
template <>
std::unique_ptr<PeriodicOAMPerfInfoMessage> PeriodicOAMPerfInfoMessage::Create(int bridgeType)
{
    return MakeY1731Variant<PeriodicOAMPerfInfoMessage, ITUPeriodicOAMPerfInfoMessage, PBTPeriodicOAMPerfInfoMessage>(
        bridgeType);
}
template <>
std::unique_ptr<PerfLossInfoMessage> PerfLossInfoMessage::Create(int bridgeType)
{
    return MakeY1731Variant<PerfLossInfoMessage, ITUBridgePerfLossInfoMessage, PBTBridgePerfLossInfoMessage>(
        bridgeType);
}
template <>
std::unique_ptr<PeriodicOAMPerfLossInfoMessage> PeriodicOAMPerfLossInfoMessage::Create(int bridgeType)
{
    return MakeY1731Variant<PeriodicOAMPerfLossInfoMessage, ITUPeriodicOAMPerfLossInfoMessage,
                            PBTPeriodicOAMPerfLossInfoMessage>(bridgeType);
}

// One instantiation for each kind of record. A new record type needs its own line here, or its
// message's members will be missing at link time, and its Create specialisation has to come before
// that line.
template class BridgeRecordMessageOf<PingLearnedInfoRecord>;
template class PeriodicRecordMessageOf<PeriodicOAMPingLearnedInfoRecord>;
template class BridgeRecordMessageOf<PerfLearnedInfoRecord>;
template class BridgeRecordMessageOf<PerfLossLearnedInfoRecord>;
template class PeriodicRecordMessageOf<PeriodicOAMPerfLearnedInfoRecord>;
template class PeriodicRecordMessageOf<PeriodicOAMPerfLossLearnedInfoRecord>;

// --- AIS, LCK, TST, APS --------------------------------------------------------------------

void SignalRecord::TakeSignal(const uint8_t* e, std::size_t flagsAt)
{
    // Reads the fields that alarm and test entries have at the same place. The flags byte is the
    // exception, so its offset is passed in. The caller has checked the entry's length.
    remoteMacAddress = MacAt(e + OV_CFM_SIGR_OFF_REMOTE_MAC);
    localMacAddress = MacAt(e + OV_CFM_SIGR_OFF_LOCAL_MAC);
    sVlan = Load32(e + OV_CFM_SIGR_OFF_SVLAN);
    if (m_keepsInnerVlan) cVlan = Load32(e + OV_CFM_SIGR_OFF_CVLAN);
    txCount = Load32(e + OV_CFM_SIGR_OFF_TX);
    rxCount = Load32(e + OV_CFM_SIGR_OFF_RX);
    flags = e[flagsAt];
}

void SignalRecord::ClearSignal()
{
    remoteMacAddress.Reset();
    localMacAddress.Reset();
    flags = 0;
    txCount = rxCount = 0;
    sVlan = cVlan = 0;
}

// AIS and LCK entries have one layout; Kind changes nothing in the decoding and serves to make
// them two distinct types, so that their records and messages cannot be mixed up.
template <unsigned Kind>
int AlarmLearnedInfoRecordOf<Kind>::Decode(const uint8_t* e, std::size_t length)
{
    if (e == nullptr || length < OV_CFM_AISR_LEN) return kCutShort;
    TakeSignal(e, OV_CFM_AISR_OFF_FLAGS);
    return OV_CFM_AISR_LEN;
}
template class AlarmLearnedInfoRecordOf<kSubTypeAIS>;
template class AlarmLearnedInfoRecordOf<kSubTypeLCK>;

int TSTLearnedInfoRecord::Decode(const uint8_t* e, std::size_t length)
{
    if (e == nullptr || length < OV_CFM_TSTR_LEN) return kCutShort;
    // The common part comes first, with the test entry's own flags offset; the two error counters
    // exist in this entry and not in the alarm one.
    TakeSignal(e, OV_CFM_TSTR_OFF_FLAGS);
    outOfSeqTSTCount = Load32(e + OV_CFM_TSTR_OFF_OUT_OF_SEQ);
    prbsBitErrCount = Load32(e + OV_CFM_TSTR_OFF_PRBS_ERR);
    return OV_CFM_TSTR_LEN;
}

void TSTLearnedInfoRecord::Clear()
{
    ClearSignal();
    outOfSeqTSTCount = prbsBitErrCount = 0;
}

void APSLearnedInfoRecord::Clear()
{
    remoteMacAddress.Reset();
    localMacAddress.Reset();
    sVlan = cVlan = 0;
}

// Replaces the header fields and clones the records, so the two messages share none of them
// afterwards.
template <class RecordBase, bool Reads>
CountedRecordMessageOf<RecordBase, Reads>& CountedRecordMessageOf<RecordBase, Reads>::operator=(
    const CountedRecordMessageOf& other)
{
    if (this == &other) return *this;
    bridgeId = other.bridgeId;
    entryCount = other.entryCount;
    lastPart = other.lastPart;
    records.clear();
    AppendCopies(records, other.records);
    return *this;
}

template <class RecordBase, bool Reads>
int CountedRecordMessageOf<RecordBase, Reads>::Decode(const uint8_t* bytes, std::size_t length)
{
    // With Reads false, as for APS, the bytes are not looked at, the message keeps its state and
    // the result is 0 bytes used, which is not the kCutShort answer. As the condition is known at
    // compile time, the other branch is not instantiated, so such a record type needs no Decode.
    if constexpr (!Reads) {
        return 0;
    } else {
        return DecodeRecordMessage(
            bytes, length, false, [this] { return NewRecord(); }, records, [this](const CFMLearnedHeader& header) {
                bridgeId = header.bridgeId;
                // Holds the number in the latest part, while records collects over all parts
                // decoded since the last Clear.
                entryCount = header.count;
                if (header.Last()) lastPart = true;
            });
    }
}

template <class RecordBase, bool Reads>
void CountedRecordMessageOf<RecordBase, Reads>::Clear()
{
    bridgeId = 0;
    entryCount = 0;
    lastPart = false;
    records.clear();
}

template <class RecordBase, bool Reads>
void CountedRecordMessageOf<RecordBase, Reads>::Merge(const CountedRecordMessageOf* other)
{
    // Another variant, a null pointer or the message itself leaves everything as it was, and the
    // caller gets no sign of it.
    if (other == nullptr || !SameClass(this, typeid(*this), other, typeid(*other))) return;
    AppendCopies(records, other->records);
    bridgeId = other->bridgeId;
    lastPart = other->lastPart;
    // The sum is cut to 16 bits: 65000 + 1000 gives 464, while the list holds all 66000 records.
    entryCount = static_cast<uint16_t>(entryCount + other->entryCount);
}

// These four cover all three bridge types, in contrast to the delay and loss messages above.
template <>
std::unique_ptr<AISLearnedInfoMessage> AISLearnedInfoMessage::Create(int bridgeType)
{
    return MakeVariant<AISLearnedInfoMessage, CFMBridgeLearnedAISInfoMessage, ITUBridgeLearnedAISInfoMessage,
                       PBTBridgeLearnedAISInfoMessage>(bridgeType);
}
template <>
std::unique_ptr<LCKLearnedInfoMessage> LCKLearnedInfoMessage::Create(int bridgeType)
{
    return MakeVariant<LCKLearnedInfoMessage, CFMBridgeLearnedLCKInfoMessage, ITUBridgeLearnedLCKInfoMessage,
                       PBTBridgeLearnedLCKInfoMessage>(bridgeType);
}
template <>
std::unique_ptr<TSTLearnedInfoMessage> TSTLearnedInfoMessage::Create(int bridgeType)
{
    return MakeVariant<TSTLearnedInfoMessage, CFMBridgeLearnedTSTInfoMessage, ITUBridgeLearnedTSTInfoMessage,
                       PBTBridgeLearnedTSTInfoMessage>(bridgeType);
}
template <>
std::unique_ptr<APSLearnedInfoMessage> APSLearnedInfoMessage::Create(int bridgeType)
{
    return MakeVariant<APSLearnedInfoMessage, CFMBridgeLearnedAPSInfoMessage, ITUBridgeLearnedAPSInfoMessage,
                       PBTBridgeLearnedAPSInfoMessage>(bridgeType);
}

template class CountedRecordMessageOf<AISLearnedInfoRecord, true>;
template class CountedRecordMessageOf<LCKLearnedInfoRecord, true>;
template class CountedRecordMessageOf<TSTLearnedInfoRecord, true>;
template class CountedRecordMessageOf<APSLearnedInfoRecord, false>;

// --- value texts ---------------------------------------------------------------------------

namespace {

// One row of a display table. The rows are searched from the top and need no order, but a code
// listed twice would show its first text.
struct CodeText {
    uint16_t code;
    const char* text;
};

constexpr CodeText kMdNameFormats[] = {
    {1, "No Maintenance Domain Name present"},
    {2, "Domain Name based string"},
    {3, "MAC address + 2-octet integer"},
    {4, "Character string"},
};
// Code 0 as the daemon sends it; 802.1ag and Y.1731 number ICC-based 32.
constexpr CodeText kShortMaNameFormats[] = {
    {0, "ICC-based Format"}, {1, "Primary VID"}, {2, "Character string"}, {3, "2-octet integer"},
    {4, "RFC 2685 VPN ID"},
};
// There is no row for 0, so that code is shown as "Unknown value: 0".
constexpr CodeText kCcmIntervals[] = {
    {1, "3.33 msec"}, {2, "10 msec"}, {3, "100 msec"}, {4, "1 sec"}, {5, "10 sec"}, {6, "1 min"}, {7, "10 min"},
};
constexpr CodeText kSendStatuses[] = {
    {1, "Success (Packet Sent)"},
    {2, "Error : Select by ID for Unknown MD/MEG Level"},
    {3, "Error : RMEP All for Unknown MD/MEG Level"},
    {4, "Error : Select by ID for Unknown Service Instance"},
    {5, "Error : RMEP All for Unknown Service Instance"},
    {6, "Error : Source MEPID Not Found"},
    {7, "Error : Destination MEPID Not Found"},
    {8, "Error : Interface not up"},
    {9, "Error : No Remote MEP Found"},
    {10, "Error : Invalid MD/MEG Level"},
    {11, "Error : TTL Value 0"},
    {12, "Error : All VLAN ID for Unconfigured MEP"},
    {13, "Error : All Source MEP for Unknown MD/MEG Level"},
    {14, "Error : All VLAN ID for Unknown MD/MEG Level"},
    {15, "Error : No Source MEP Found"},
    {16, "Error : All MD/MEG Level for Unconfigured MEP"},
    {17, "Error : No MEP could send packet due to large packet size"},
    {18, "Error : Some MEPs could not send packet due to large packet size"},
};

// N is taken from the array itself, so rows can be added without keeping a count. unknownShowsCode
// decides what a code without a row gives: true turns 9 into "Unknown value: 9", false gives an
// empty text.
template <std::size_t N>
std::string TextOf(const CodeText (&rows)[N], uint16_t code, bool unknownShowsCode)
{
    for (const CodeText& row : rows) {
        if (row.code == code) return row.text;
    }
    return unknownShowsCode ? "Unknown value: " + std::to_string(code) : std::string();
}

}  // namespace

std::string GetTxStateString(bool transmitting) { return transmitting ? "Transmitting" : "Idle"; }
std::string GetRxStateString(bool receiving) { return receiving ? "Receiving" : "Idle"; }
std::string GetPeriodString(bool oneSecond) { return oneSecond ? "1 sec" : "1 min"; }
std::string GetMdNameFormatString(uint16_t code) { return TextOf(kMdNameFormats, code, true); }
std::string GetShortMaNameFormatString(uint16_t code) { return TextOf(kShortMaNameFormats, code, true); }
std::string GetCcmIntervalString(uint16_t code) { return TextOf(kCcmIntervals, code, true); }
// The one lookup that passes false: a status outside 1 to 18, such as 0, shows as an empty text
// and not as an unknown value.
std::string GetSendStatusString(uint16_t code) { return TextOf(kSendStatuses, code, false); }
// Joins the two integers as text with no arithmetic, so no rounding comes in: a whole part of 1
// and a fractional part of 25 give "1.25".
std::string GetDottedPairString(const DottedPair& pair)
{
    return std::to_string(pair.wholePart) + "." + std::to_string(pair.fractionalPart);
}

}  // namespace CFM
