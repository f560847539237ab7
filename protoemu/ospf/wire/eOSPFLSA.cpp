#include "eOSPFLSA.h"

#include <arpa/inet.h>

#include <cstdio>

#include "eFletcher.h"
#include "eOSPFLSAOpaque.h"

using EOSPFCodec::EWireReader;
using EOSPFCodec::EWireWriter;
using EOSPFCodec::ReadIPv4;

namespace {

constexpr unsigned kHeaderLength = EOSPFLSAHeader::kLength;
constexpr unsigned kLsChecksumOffset = offsetof(EOSPFLSAHeaderWire, lsChecksum);
// The Fletcher sums skip the LS age (RFC 2328 12.1.7).
constexpr unsigned kChecksumStart = offsetof(EOSPFLSAHeaderWire, options);

template <class T>
EOSPFLSABase* Make()
{
    return new T();
}

// The one table of LSA kinds: the class of each LS type and its counter in
// the learned-LSA set.
const EOSPFLSAKind kKinds[] = {
    {kOSPFLSRouter, "Router", &Make<EOSPFLSARouter>, 0},
    {kOSPFLSNetwork, "Network", &Make<EOSPFLSANetwork>, 1},
    {kOSPFLSSummaryIP, "SummaryIP", &Make<EOSPFLSASummaryIP>, 2},
    {kOSPFLSSummaryAS, "SummaryAS", &Make<EOSPFLSASummaryAS>, 3},
    {kOSPFLSExternalAS, "ExternalAS", &Make<EOSPFLSAExternalAS>, 4},
    {kOSPFLSNSSA, "NSSA", &Make<EOSPFLSANSSA>, 8},
    {kOSPFLSOpaqueLocal, "OpaqueLocal", &Make<EOSPFLSAOpaqueLocal>, 5},
    {kOSPFLSOpaqueArea, "OpaqueArea", &Make<EOSPFLSAOpaqueArea>, 6},
    {kOSPFLSOpaqueDomain, "OpaqueDomain", &Make<EOSPFLSAOpaqueDomain>, 7},
};

std::string IdText(uint32_t wireWord)
{
    const auto* b = reinterpret_cast<const unsigned char*>(&wireWord);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

std::string AddressText(const EmProto_EIPAddress& a) { return a.ToString(); }

void WriteIPv4(EWireWriter& w, const EmProto_EIPAddress& a) { w.Bytes(a.GetAddressBytes(), 4); }

}  // namespace

const EOSPFLSAKind* EOSPFFindLSAKind(unsigned lsType)
{
    for (const EOSPFLSAKind& kind : kKinds) {
        if (kind.lsType == lsType) return &kind;
    }
    return nullptr;
}

// --- header ---------------------------------------------------------------

void EOSPFLSAHeader::Write(EWireWriter& w) const
{
    w.U16(lsAge);
    w.U8(options);
    w.U8(lsType);
    EOSPFCodec::Id(w, linkStateId);
    EOSPFCodec::Id(w, advertisingRouter);
    w.U32(lsSequenceNumber);
    w.U16(lsChecksum);
    w.U16(length);
}

bool EOSPFLSAHeader::Read(EWireReader& r)
{
    if (!r.Has(kLength)) return false;
    r.U16(lsAge);
    r.U8(options);
    r.U8(lsType);
    EOSPFCodec::Id(r, linkStateId);
    EOSPFCodec::Id(r, advertisingRouter);
    r.U32(lsSequenceNumber);
    r.U16(lsChecksum);
    r.U16(length);
    return true;
}

unsigned EOSPFLSAHeader::Encode(EmProto_EBlob& blob, unsigned offset, unsigned newLength)
{
    if (newLength > 0) length = static_cast<uint16_t>(newLength);
    auto w = EOSPFCodec::WriterAt(blob, offset, kLength);
    Write(w);
    return kLength;
}

unsigned EOSPFLSAHeader::Decode(const EmProto_EBlob& blob, unsigned offset, uint64_t limit)
{
    auto r = EOSPFCodec::ReaderAt(blob, offset, limit);
    return Read(r) ? kLength : 0;
}

int EOSPFLSAHeader::Compare(const EOSPFLSAHeader& other) const
{
    // Sequence numbers are signed (RFC 2328 12.1.6): 0x80000001 is the
    // oldest, 0x7FFFFFFF the newest.
    const int32_t a = static_cast<int32_t>(lsSequenceNumber);
    const int32_t b = static_cast<int32_t>(other.lsSequenceNumber);
    if (a != b) return b > a ? kOtherMoreRecent : kThisMoreRecent;
    if (lsChecksum != other.lsChecksum) return other.lsChecksum > lsChecksum ? kOtherMoreRecent : kThisMoreRecent;
    if (lsAge == other.lsAge) return kSameInstance;
    const bool thisMax = lsAge >= kMaxAge;
    const bool otherMax = other.lsAge >= kMaxAge;
    if (otherMax && !thisMax) return kOtherMoreRecent;
    if (thisMax && !otherMax) return kThisMoreRecent;
    const int diff = lsAge > other.lsAge ? lsAge - other.lsAge : other.lsAge - lsAge;
    if (diff < kMaxAgeDiff) return kSameInstance;
    return other.lsAge < lsAge ? kOtherMoreRecent : kThisMoreRecent;
}

void EOSPFLSAHeader::SetFromRequestEntry(const EOSPFLSRequestEntry& entry)
{
    lsType = static_cast<uint8_t>(entry.lsType);
    linkStateId = entry.linkStateId;
    advertisingRouter = entry.advertisingRouter;
}

std::string EOSPFLSAHeader::ToString() const
{
    char text[160];
    std::snprintf(text, sizeof text, "age %u options 0x%02x type %u id %s adv %s seq 0x%08x cksum 0x%04x len %u",
                  lsAge, options, lsType, IdText(linkStateId).c_str(), IdText(advertisingRouter).c_str(),
                  lsSequenceNumber, lsChecksum, length);
    return text;
}

bool EOSPFLSAHeader::operator==(const EOSPFLSAHeader& o) const
{
    return lsAge == o.lsAge && options == o.options && lsType == o.lsType && linkStateId == o.linkStateId &&
           advertisingRouter == o.advertisingRouter && lsSequenceNumber == o.lsSequenceNumber &&
           lsChecksum == o.lsChecksum && length == o.length;
}

void EOSPFLSRequestEntry::FromHeader(const EOSPFLSAHeader& header)
{
    lsType = header.lsType;
    linkStateId = header.linkStateId;
    advertisingRouter = header.advertisingRouter;
}

bool EOSPFLSRequestEntry::LessThan(const EOSPFLSRequestEntry& o) const
{
    if (lsType != o.lsType) return lsType < o.lsType;
    if (linkStateId != o.linkStateId) return linkStateId < o.linkStateId;
    return advertisingRouter < o.advertisingRouter;
}

bool EOSPFLSRequestEntry::operator==(const EOSPFLSRequestEntry& o) const
{
    return lsType == o.lsType && linkStateId == o.linkStateId && advertisingRouter == o.advertisingRouter;
}

// --- base -------------------------------------------------------------------

void EOSPFLSABase::Reset()
{
    m_header.Init();
    m_malformed = false;
    ResetBody();
}

bool EOSPFLSABase::Assign(const EOSPFLSABase& other)
{
    if (&other == this || other.Family() != Family()) return false;
    m_header = other.m_header;
    m_header.lsType = GetLSType();
    AssignBody(other);
    return true;
}

void EOSPFLSABase::SetHeader(const EOSPFLSAHeader& header)
{
    m_header = header;
    m_header.lsType = GetLSType();
}

unsigned EOSPFLSABase::Encode(EmProto_EBlob& blob, unsigned offset)
{
    const unsigned total = GetTotalLength();
    m_header.length = static_cast<uint16_t>(total);
    auto w = EOSPFCodec::WriterAt(blob, offset, total);
    EOSPFLSAHeader header = m_header;
    header.lsType = GetLSType();
    header.Write(w);
    EncodeBody(w);
    return total;
}

unsigned EOSPFLSABase::Decode(const EmProto_EBlob& blob, unsigned offset, uint64_t limit)
{
    Reset();
    auto r = EOSPFCodec::ReaderAt(blob, offset, limit);
    if (!m_header.Read(r) || m_header.length < kHeaderLength) {
        return 0;
    }
    const uint64_t available = EOSPFCodec::Available(blob, offset, limit);
    // An LSA that did not arrive whole cannot be verified.
    m_header.checksumValid =
        m_header.length <= available && VerifyChecksum(blob.GetData() + offset, m_header.length);
    const uint64_t bodyAvailable = std::min<uint64_t>(m_header.length, available) - kHeaderLength;
    EWireReader body(blob.GetData() + offset + kHeaderLength, static_cast<std::size_t>(bodyAvailable));
    return kHeaderLength + DecodeBody(body, m_header.length - kHeaderLength);
}

std::string EOSPFLSABase::ToString() const
{
    std::string out = TypeName(GetLSType());
    out += " LSA: ";
    out += m_header.ToString();
    DumpBody(out);
    return out;
}

EOSPFLSABase* EOSPFLSABase::Create(unsigned lsType)
{
    const EOSPFLSAKind* kind = EOSPFFindLSAKind(lsType);
    return kind ? kind->create() : nullptr;
}

EOSPFLSABase* EOSPFLSABase::CreateFromHeader(const EOSPFLSAHeader& header)
{
    EOSPFLSABase* lsa = Create(header.lsType);
    if (lsa) lsa->SetHeader(header);
    return lsa;
}

bool EOSPFLSABase::HasClass(unsigned lsType) { return EOSPFFindLSAKind(lsType) != nullptr; }

const char* EOSPFLSABase::TypeName(unsigned lsType)
{
    const EOSPFLSAKind* kind = EOSPFFindLSAKind(lsType);
    return kind ? kind->name : "Unknown";
}

uint16_t EOSPFLSABase::ComputeChecksum(EmProto_EBlob& blob, unsigned offset, unsigned size)
{
    EmProto_Wire::Put16(blob, static_cast<int64_t>(offset) + kLsChecksumOffset, 0);
    if (size >= kHeaderLength && EOSPFCodec::Available(blob, offset) >= size) {
        unsigned char* lsa = blob.GetData() + offset;
        return LspFletcherChecksum(lsa + kChecksumStart, static_cast<int32_t>(size - kChecksumStart),
                                   lsa + kLsChecksumOffset);
    }
    // Nothing to sum: both octets of the empty sums' checksum are 255.
    EmProto_Wire::Put16(blob, static_cast<int64_t>(offset) + kLsChecksumOffset, 0xFFFF);
    return 0xFFFF;
}

bool EOSPFLSABase::VerifyChecksum(const unsigned char* lsa, std::size_t size)
{
    if (size < kHeaderLength) return false;
    return LspFletcherChecksum(const_cast<unsigned char*>(lsa) + kChecksumStart,
                               static_cast<int32_t>(size - kChecksumStart), nullptr) == 0;
}

// --- router -----------------------------------------------------------------

EOSPFLSARouter::EOSPFLSARouter() { m_header.lsType = GetLSType(); }

bool EOSPFLSARouter::RemoveLinkById(uint32_t linkId)
{
    for (auto it = links.begin(); it != links.end(); ++it) {
        if (ntohl(it->linkId) == linkId) {
            links.erase(it);
            return true;
        }
    }
    return false;
}

unsigned EOSPFLSARouter::DecodeBody(EWireReader& r, unsigned bodyLength)
{
    uint16_t count = 0;
    if (bodyLength < 4 || !r.U8(flags) || !r.Skip(1) || !r.U16(count)) {
        flags = 0;
        return 0;
    }
    if (r.Left() < 12u * count) return 4;
    unsigned consumed = 4;
    links.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        EOSPFLSARouterInterfaceDescription link;
        uint8_t tosCount = 0;
        if (!EOSPFCodec::Id(r, link.linkId) || !EOSPFCodec::Id(r, link.linkData) || !r.U8(link.linkType) ||
            !r.U8(tosCount) || !r.U16(link.metric)) {
            break;
        }
        // TOS metrics (RFC 2328 A.4.2) are skipped: 4 bytes each.
        if (!r.Skip(4u * tosCount)) break;
        links.push_back(link);
        consumed += 12 + 4u * tosCount;
    }
    return consumed;
}

void EOSPFLSARouter::EncodeBody(EWireWriter& w) const
{
    w.U8(flags);
    w.U8(0);
    w.U16(static_cast<uint16_t>(links.size()));
    for (const auto& link : links) {
        EOSPFCodec::Id(w, link.linkId);
        EOSPFCodec::Id(w, link.linkData);
        w.U8(link.linkType);
        w.U8(0);
        w.U16(link.metric);
    }
}

void EOSPFLSARouter::ResetBody()
{
    links.clear();
    flags = 0;
}

void EOSPFLSARouter::AssignBody(const EOSPFLSABase& other)
{
    const auto& o = static_cast<const EOSPFLSARouter&>(other);
    links = o.links;
    flags = o.flags;
}

void EOSPFLSARouter::DumpBody(std::string& out) const
{
    char text[96];
    std::snprintf(text, sizeof text, " flags 0x%02x links %zu", flags, links.size());
    out += text;
    for (const auto& l : links) {
        std::snprintf(text, sizeof text, " [type %u id %s data %s metric %u]", l.linkType, IdText(l.linkId).c_str(),
                      IdText(l.linkData).c_str(), l.metric);
        out += text;
    }
}

// --- network ----------------------------------------------------------------

EOSPFLSANetwork::EOSPFLSANetwork() { m_header.lsType = GetLSType(); }

bool EOSPFLSANetwork::RemoveRouterById(uint32_t routerId)
{
    for (auto it = attachedRouters.begin(); it != attachedRouters.end(); ++it) {
        if (ntohl(*it) == routerId) {
            attachedRouters.erase(it);
            return true;
        }
    }
    return false;
}

unsigned EOSPFLSANetwork::DecodeBody(EWireReader& r, unsigned bodyLength)
{
    if (bodyLength < 4 || r.Left() < 4) return 0;
    networkMask = ReadIPv4(r);
    const unsigned count = (bodyLength - 4) / 4;
    if (count == 0 || r.Left() < 4u * count) return 4;
    attachedRouters.resize(count);
    for (uint32_t& id : attachedRouters) EOSPFCodec::Id(r, id);
    return 4 + 4 * count;
}

void EOSPFLSANetwork::EncodeBody(EWireWriter& w) const
{
    WriteIPv4(w, networkMask);
    for (uint32_t id : attachedRouters) EOSPFCodec::Id(w, id);
}

void EOSPFLSANetwork::ResetBody()
{
    networkMask.Reset(EmProto_EIPAddress::kFamilyIPv4);
    attachedRouters.clear();
}

void EOSPFLSANetwork::AssignBody(const EOSPFLSABase& other)
{
    const auto& o = static_cast<const EOSPFLSANetwork&>(other);
    networkMask = o.networkMask;
    attachedRouters = o.attachedRouters;
}

void EOSPFLSANetwork::DumpBody(std::string& out) const
{
    out += " mask " + AddressText(networkMask) + " routers";
    for (uint32_t id : attachedRouters) out += " " + IdText(id);
}

// --- summary ----------------------------------------------------------------

EOSPFLSASummaryIP::EOSPFLSASummaryIP() { m_header.lsType = GetLSType(); }
EOSPFLSASummaryAS::EOSPFLSASummaryAS() { m_header.lsType = GetLSType(); }

unsigned EOSPFLSASummaryBody::DecodeBody(EWireReader& r, unsigned bodyLength)
{
    // RFC 2328 A.4.4: mask and metric word are the least a summary LSA
    // carries; a shorter one announces nothing.
    m_malformed = bodyLength < 8;
    if (bodyLength >= 8 && r.Left() >= 8) {
        m_networkMask = ReadIPv4(r);
        r.U32(m_metric);
    }
    // Further TOS entries (RFC 2328 A.4.4) belong to the LSA and are skipped.
    return bodyLength;
}

void EOSPFLSASummaryBody::EncodeBody(EWireWriter& w) const
{
    WriteIPv4(w, m_networkMask);
    w.U32(m_metric);
}

void EOSPFLSASummaryBody::ResetBody()
{
    m_networkMask.Reset(EmProto_EIPAddress::kFamilyIPv4);
    m_metric = 0;
}

void EOSPFLSASummaryBody::AssignBody(const EOSPFLSABase& other)
{
    const auto& o = static_cast<const EOSPFLSASummaryBody&>(other);
    m_networkMask = o.m_networkMask;
    m_metric = o.m_metric;
}

void EOSPFLSASummaryBody::DumpBody(std::string& out) const
{
    char text[40];
    std::snprintf(text, sizeof text, " metric %u", m_metric);
    out += " mask " + AddressText(m_networkMask) + text;
}

// --- AS-external and NSSA -----------------------------------------------------

EOSPFLSAExternalAS::EOSPFLSAExternalAS() { m_header.lsType = GetLSType(); }
EOSPFLSANSSA::EOSPFLSANSSA() { m_header.lsType = GetLSType(); }

unsigned EOSPFLSAExternalAS::DecodeBody(EWireReader& r, unsigned bodyLength)
{
    // RFC 2328 A.4.5 (and RFC 3101 for type 7): mask, metric, forwarding
    // address and tag are the least such an LSA carries.
    m_malformed = bodyLength < 16;
    if (bodyLength >= 16 && r.Left() >= 16) {
        m_networkMask = ReadIPv4(r);
        uint32_t word = 0;
        r.U32(word);
        m_eBit = (word >> 24) != 0;
        m_metric = word & kMaxMetric;
        m_forwardingAddress = ReadIPv4(r);
        EOSPFCodec::Id(r, m_routeTag);
    }
    return bodyLength;
}

void EOSPFLSAExternalAS::EncodeBody(EWireWriter& w) const
{
    WriteIPv4(w, m_networkMask);
    w.U32((m_eBit ? static_cast<uint32_t>(kEBit) << 24 : 0u) | (m_metric & kMaxMetric));
    WriteIPv4(w, m_forwardingAddress);
    EOSPFCodec::Id(w, m_routeTag);
}

void EOSPFLSAExternalAS::ResetBody()
{
    m_networkMask.Reset(EmProto_EIPAddress::kFamilyIPv4);
    m_forwardingAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    m_routeTag = 0;
    m_metric = 0;
    m_eBit = false;
}

void EOSPFLSAExternalAS::AssignBody(const EOSPFLSABase& other)
{
    const auto& o = static_cast<const EOSPFLSAExternalAS&>(other);
    m_networkMask = o.m_networkMask;
    m_forwardingAddress = o.m_forwardingAddress;
    m_routeTag = o.m_routeTag;
    m_metric = o.m_metric;
    m_eBit = o.m_eBit;
}

void EOSPFLSAExternalAS::DumpBody(std::string& out) const
{
    char text[64];
    std::snprintf(text, sizeof text, " metric %u E %d tag %s", m_metric, m_eBit ? 1 : 0, IdText(m_routeTag).c_str());
    out += " mask " + AddressText(m_networkMask) + " fwd " + AddressText(m_forwardingAddress) + text;
}
