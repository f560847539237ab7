#include "eOSPFLSAFactory.h"

#include <arpa/inet.h>

#include <cstring>

namespace {

constexpr unsigned kMaskOffset = 0;
constexpr unsigned kMetricOffset = 5;     // after the mask and the TOS / E-bit octet
constexpr unsigned kRouterLinksOffset = 4;  // after flags, a zero octet and the link count
constexpr unsigned kLinkLength = 12;

uint32_t Read32(const EmProto_EBlob& blob, unsigned offset)
{
    uint32_t value = 0;
    blob.GetBytes(&value, offset, 4);
    return value;
}

uint16_t Read16(const EmProto_EBlob& blob, unsigned offset)
{
    uint16_t value = 0;
    blob.GetBytes(&value, offset, 2);
    return ntohs(value);
}

void Put(EmProto_EBlob& blob, unsigned offset, const void* bytes, unsigned length)
{
    if (blob.GetSize() < offset + length) {
        blob.SetCapacity(offset + length, true);
        blob.Fill(0, blob.GetSize(), offset + length - blob.GetSize());
        blob.SetUsedSize(offset + length);
    }
    std::memcpy(blob.GetData() + offset, bytes, length);
}

}  // namespace

EOSPFUserLSAData::EOSPFUserLSAData(uint8_t lsType) : m_type(lsType) {}

void EOSPFUserLSAData::TakeHeader(const EOSPFUserLSAData& o)
{
    m_age = o.m_age;
    m_options = o.m_options;
    m_linkStateId = o.m_linkStateId;
    m_advertisingRouter = o.m_advertisingRouter;
    m_sequence = o.m_sequence;
    m_checksum = o.m_checksum;
    m_length = o.m_length;
    m_checksumFlag = o.m_checksumFlag;
}

unsigned EOSPFUserLSAData::Encode(EmProto_EBlob& out, unsigned offset) const
{
    unsigned char header[kHeaderLength];
    const uint16_t age = htons(m_age), checksum = htons(m_checksum);
    const uint16_t length = htons(static_cast<uint16_t>(GetTotalLength()));
    const uint32_t sequence = htonl(m_sequence);
    std::memcpy(header, &age, 2);
    header[2] = m_options;
    header[3] = m_type;
    std::memcpy(header + 4, &m_linkStateId, 4);
    std::memcpy(header + 8, &m_advertisingRouter, 4);
    std::memcpy(header + 12, &sequence, 4);
    std::memcpy(header + 16, &checksum, 2);
    std::memcpy(header + 18, &length, 2);
    Put(out, offset, header, kHeaderLength);
    if (!m_body.IsEmpty()) Put(out, offset + kHeaderLength, m_body.GetData(), m_body.GetSize());
    return GetTotalLength();
}

unsigned EOSPFUserLSAData::Decode(const EmProto_EBlob& in, unsigned offset)
{
    if (offset > in.GetSize() || in.GetSize() - offset < kHeaderLength) return 0;
    m_age = Read16(in, offset);
    m_options = in[offset + 2];
    m_linkStateId = Read32(in, offset + 4);
    m_advertisingRouter = Read32(in, offset + 8);
    m_sequence = ntohl(Read32(in, offset + 12));
    m_checksum = Read16(in, offset + 16);
    m_length = Read16(in, offset + 18);
    // The body the length field claims, as far as the octets reach.
    const unsigned available = in.GetSize() - offset;
    const unsigned total = m_length < kHeaderLength ? kHeaderLength : (m_length > available ? available : m_length);
    m_body.Reset(0);
    in.GetSubBlob(m_body, offset + kHeaderLength, total - kHeaderLength);
    return total;
}

bool EOSPFUserLSAData::GetNetworkMask(uint32_t& mask) const
{
    mask = 0;
    if (m_type != 2 && m_type != 3 && m_type != 5 && m_type != 7) return false;
    if (m_body.GetSize() >= kMaskOffset + 4) mask = Read32(m_body, kMaskOffset);
    return true;
}

bool EOSPFUserLSAData::SetNetworkMask(uint32_t mask)
{
    if (m_type != 2 && m_type != 3 && m_type != 5 && m_type != 7) return false;
    Put(m_body, kMaskOffset, &mask, 4);
    return true;
}

bool EOSPFUserLSAData::GetMetric(uint32_t& metric) const
{
    metric = 0;
    if (m_type != 3 && m_type != 5 && m_type != 7) return false;
    if (m_body.GetSize() >= kMetricOffset + 3) {
        metric = (static_cast<uint32_t>(m_body[kMetricOffset]) << 16) |
                 (static_cast<uint32_t>(m_body[kMetricOffset + 1]) << 8) | m_body[kMetricOffset + 2];
    }
    return true;
}

bool EOSPFUserLSAData::SetMetric(uint32_t metric)
{
    if (m_type != 3 && m_type != 5 && m_type != 7) return false;
    const unsigned char octets[3] = {static_cast<unsigned char>(metric >> 16), static_cast<unsigned char>(metric >> 8),
                                     static_cast<unsigned char>(metric)};
    Put(m_body, kMetricOffset, octets, 3);
    return true;
}

std::vector<EOSPFUserLSAData::RouterLink> EOSPFUserLSAData::GetRouterLinks() const
{
    std::vector<RouterLink> links;
    if (m_type != 1 || m_body.GetSize() < kRouterLinksOffset) return links;
    const unsigned count = Read16(m_body, 2);
    unsigned offset = kRouterLinksOffset;
    for (unsigned i = 0; i < count && m_body.GetSize() - offset >= kLinkLength; ++i) {
        RouterLink link;
        link.linkId = Read32(m_body, offset);
        link.linkData = Read32(m_body, offset + 4);
        link.type = m_body[offset + 8];
        const unsigned tosCount = m_body[offset + 9];
        link.metric = Read16(m_body, offset + 10);
        offset += kLinkLength;
        for (unsigned t = 0; t < tosCount && m_body.GetSize() - offset >= 4; ++t, offset += 4) {
            link.tos.push_back(Read32(m_body, offset));
        }
        links.push_back(link);
    }
    return links;
}

void EOSPFUserLSAData::SetRouterLinks(const std::vector<RouterLink>& links)
{
    if (m_type != 1) return;
    EmProto_EBlob body;
    unsigned char head[4] = {0, 0, 0, 0};
    m_body.GetBytes(head, 0, m_body.GetSize() >= 2 ? 2 : 0);  // flags (V, E, B) and the zero octet
    const uint16_t count = htons(static_cast<uint16_t>(links.size()));
    std::memcpy(head + 2, &count, 2);
    Put(body, 0, head, 4);
    for (const RouterLink& link : links) {
        unsigned char bytes[kLinkLength];
        const uint16_t metric = htons(link.metric);
        std::memcpy(bytes, &link.linkId, 4);
        std::memcpy(bytes + 4, &link.linkData, 4);
        bytes[8] = link.type;
        bytes[9] = static_cast<unsigned char>(link.tos.size());
        std::memcpy(bytes + 10, &metric, 2);
        Put(body, body.GetSize(), bytes, kLinkLength);
        for (uint32_t tos : link.tos) Put(body, body.GetSize(), &tos, 4);
    }
    m_body = body;
}

std::vector<uint32_t> EOSPFUserLSAData::GetAttachedRouters() const
{
    std::vector<uint32_t> routers;
    if (m_type != 2) return routers;
    for (unsigned offset = 4; offset + 4 <= m_body.GetSize(); offset += 4) routers.push_back(Read32(m_body, offset));
    return routers;
}

void EOSPFUserLSAData::SetAttachedRouters(const std::vector<uint32_t>& routers)
{
    if (m_type != 2) return;
    uint32_t mask = 0;
    GetNetworkMask(mask);
    EmProto_EBlob body;
    Put(body, 0, &mask, 4);
    for (uint32_t router : routers) Put(body, body.GetSize(), &router, 4);
    m_body = body;
}

bool EOSPFLSAFactory::IsKnownType(uint32_t lsType)
{
    switch (lsType) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 9: case 10: case 11: return true;
    default: return false;
    }
}

EOSPFUserLSAData* EOSPFLSAFactory::Create()
{
    return new EOSPFUserLSAData(IsKnownType(m_lsType) ? static_cast<uint8_t>(m_lsType) : 1);
}

EOSPFUserLSAData* EOSPFLSAFactory::CreateCopy(const EOSPFUserLSAData& lsa)
{
    if (IsKnownType(lsa.GetLSType())) return new EOSPFUserLSAData(lsa);
    return Create();
}
