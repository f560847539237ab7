/*
 * Builds and reads the OSPF Traffic Engineering TLVs, the router address and the link with its
 * list of sub-TLVs, and holds some grace LSA helpers and an older TE settings record with its
 * archive forms. A sub-field keeps its value as wire bytes in m_value; typed getters and setters
 * convert there, and Encode copies the bytes out. The SRLG kind also has a list of groups, which
 * BuildValue turns into bytes. A link owns its sub-fields, creates them by type through
 * CreateSubField and finds them again by type, taking the first match.
 */
#include "eOSPFTeTlv.h"

#include <arpa/inet.h>

#include <cstdio>

#include "eArchive.h"
#include "eArchiveCounts.h"
#include "eOSPFCodecSupport.h"
#include "eTrafficEngineeringData.h"

using EOSPFCodec::EWireReader;
using EOSPFCodec::EWireWriter;
using EOSPFCodec::kTlvHeader;
using EOSPFCodec::Pad4;

namespace {

constexpr uint32_t kOpaqueTypeTE = 1;  // RFC 3630 2.2

// Gives the table one plain function pointer for each class, as a constructor has no address.
template <class T>
EOSPFTeTlvSubField* Make()
{
    return new T();
}

// The one table of Link sub-TLV kinds (RFC 3630 2.5, RFC 4203 1.2-1.3).
struct SubFieldKind {
    uint16_t type;
    EOSPFTeTlvSubField* (*create)();
};
// A new kind needs a row here and a type no higher than kOSPFTeSubLastKnown, because
// CreateSubField turns higher types into user types before it looks at the table.
const SubFieldKind kSubFieldKinds[] = {
    {kOSPFTeSubLinkType, &Make<EOSPFTeTlvSubFieldLinkType>},
    {kOSPFTeSubLinkID, &Make<EOSPFTeTlvSubFieldLinkID>},
    {kOSPFTeSubLocalIP, &Make<EOSPFTeTlvSubFieldLocalIP>},
    {kOSPFTeSubRemoteIP, &Make<EOSPFTeTlvSubFieldRemoteIP>},
    {kOSPFTeSubMetric, &Make<EOSPFTeTlvSubFieldMetric>},
    {kOSPFTeSubMaxBandwidth, &Make<EOSPFTeTlvSubFieldMaxBandwidth>},
    {kOSPFTeSubMaxResBandwidth, &Make<EOSPFTeTlvSubFieldMaxResBandwidth>},
    {kOSPFTeSubUnreservedBandwidth, &Make<EOSPFTeTlvSubFieldUnreservedBandwidth>},
    {kOSPFTeSubResourceClass, &Make<EOSPFTeTlvSubFieldResourceClass>},
    {kOSPFTeSubLinkProtectionType, &Make<EOSPFTeTlvSubFieldLinkProtectionType>},
    {kOSPFTeSubSRLG, &Make<EOSPFTeTlvSubFieldSRLG>},
};

// A sub-TLV header at q whose value lies before `end`. A header that ends
// exactly there is a sub-TLV of length 0 (an SRLG list with no groups, an
// empty unknown type) and is read like any other.
bool PeekSubTlvHeader(const EmProto_EBlob& buffer, uint64_t q, uint64_t end, uint16_t& type, uint16_t& length)
{
    if (q + kTlvHeader > end) return false;
    auto r = EOSPFCodec::ReaderAt(buffer, q, end);
    if (!r.U16(type) || !r.U16(length)) return false;
    // The value is measured without its padding, so the last sub-TLV may leave it out: at 20 with
    // length 5 and an end of 29 it is accepted, though the padded value would reach 32.
    return q + kTlvHeader + length <= end;
}

}  // namespace

// --- top-level TLVs -------------------------------------------------------------

unsigned EOSPFTeTlvField::EncodeHeader(EmProto_EBlob& buffer, unsigned position)
{
    auto w = EOSPFCodec::WriterAt(buffer, position, kTlvHeader);
    w.U16(GetType());
    // The length is worked out from the present content; m_length, which decoding fills, is not
    // used.
    w.U16(static_cast<uint16_t>(GetTotalLength() - kTlvHeader));
    return kTlvHeader;
}

unsigned EOSPFTeTlvField::DecodeHeader(const EmProto_EBlob& buffer, unsigned position)
{
    auto r = EOSPFCodec::ReaderAt(buffer, position);
    uint16_t type = 0;
    // The type is read just to get past it. If the header is cut short, m_length stays as it was,
    // which is why the Decode methods call Reset first.
    if (r.U16(type)) r.U16(m_length);
    return kTlvHeader;
}

// Succeeds only if the whole declared value has arrived, not counting padding. The outputs are set
// together at the end, so on false the caller's variables are unchanged.
bool EOSPFTeTlvField::PeekTlvHeader(const EmProto_EBlob& buffer, unsigned position, uint16_t& type,
                                    uint16_t& length)
{
    auto r = EOSPFCodec::ReaderAt(buffer, position);
    uint16_t t = 0;
    uint16_t l = 0;
    if (!r.U16(t) || !r.U16(l) || r.Left() < l) return false;
    type = t;
    length = l;
    return true;
}

EOSPFTeTlvRouter::EOSPFTeTlvRouter() { m_address.Reset(EmProto_EIPAddress::kFamilyIPv4); }

unsigned EOSPFTeTlvRouter::Encode(EmProto_EBlob& buffer, unsigned position)
{
    EncodeHeader(buffer, position);
    auto w = EOSPFCodec::WriterAt(buffer, position + kTlvHeader, 4);
    w.Bytes(m_address.GetAddressBytes(), 4);
    return 8;
}

unsigned EOSPFTeTlvRouter::Decode(const EmProto_EBlob& buffer, unsigned position, int)
{
    Reset();
    DecodeHeader(buffer, position);
    auto r = EOSPFCodec::ReaderAt(buffer, static_cast<uint64_t>(position) + kTlvHeader);
    unsigned char bytes[4];
    // If the four octets are missing, the address stays as Reset left it, and the step returned is
    // still the full 8.
    if (r.Bytes(bytes, 4)) m_address.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
    return 8;
}

void EOSPFTeTlvRouter::Reset()
{
    EOSPFTeTlvField::Reset();
    m_address.Reset(EmProto_EIPAddress::kFamilyIPv4);
}

bool EOSPFTeTlvRouter::SetRouterAddress(const EmProto_EBlob& bytes)
{
    m_address.Reset(EmProto_EIPAddress::kFamilyIPv4);
    m_address.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
    return true;
}

bool EOSPFTeTlvRouter::SetRouterAddress(const EmProto_EIPAddress& address)
{
    m_address = address;
    return true;
}

// --- sub-TLVs ---------------------------------------------------------------------

unsigned EOSPFTeTlvSubField::Encode(EmProto_EBlob& buffer, unsigned position) const
{
    // The padded length is the room taken, while the length field written below carries GetLength.
    // A value shorter than the room is filled up with zeros and a longer one is cut.
    const unsigned n = GetPaddedLength();
    auto w = EOSPFCodec::WriterAt(buffer, position, kTlvHeader + n);
    w.U16(GetType());
    w.U16(static_cast<uint16_t>(GetLength()));
    const unsigned have = std::min(n, m_value.GetSize());
    w.Bytes(m_value.GetData(), have);
    w.Zeros(n - have);
    return kTlvHeader + n;
}

unsigned EOSPFTeTlvSubField::Decode(const EmProto_EBlob& buffer, unsigned position, int)
{
    return DecodeWithin(buffer, position, UINT64_MAX);
}

// Serves the kinds whose size is fixed: it reads neither type nor length and takes GetPaddedLength
// octets after the header. If they do not all lie before limit the value becomes empty, which the
// getters answer with zero or a default, and the full size is still returned.
unsigned EOSPFTeTlvSubField::DecodeWithin(const EmProto_EBlob& buffer, unsigned position, uint64_t limit)
{
    const unsigned n = GetPaddedLength();
    auto r = EOSPFCodec::ReaderAt(buffer, static_cast<uint64_t>(position) + kTlvHeader, limit);
    if (r.Has(n)) {
        m_value = EmProto_EBlob(r.Here(), n);
    } else {
        m_value = EmProto_EBlob();
    }
    return kTlvHeader + n;
}

std::string EOSPFTeTlvSubField::ToString() const
{
    char text[32];
    std::snprintf(text, sizeof text, "sub %u len %u ", GetType(), GetLength());
    return text + m_value.ToHexString();
}

uint8_t EOSPFTeTlvSubField::GetByte() const { return m_value.IsEmpty() ? 0 : m_value[0]; }

void EOSPFTeTlvSubField::SetByte(uint8_t value)
{
    m_value = EmProto_EBlob();
    // Makes room for the padded length although one octet is written, so the value has the size
    // Encode will send.
    auto w = EOSPFCodec::WriterAt(m_value, 0, GetPaddedLength());
    w.U8(value);
}

uint32_t EOSPFTeTlvSubField::GetUnsigned() const
{
    auto r = EOSPFCodec::ReaderAt(m_value, 0);
    // Stays 0 when the value has fewer than four octets.
    uint32_t v = 0;
    r.U32(v);
    return v;
}

void EOSPFTeTlvSubField::SetUnsigned(uint32_t value)
{
    auto w = EOSPFCodec::WriterAt(m_value, 0, 4);
    w.U32(value);
}

EmProto_EIPAddress EOSPFTeTlvSubField::GetIPAddress() const
{
    EmProto_EIPAddress a;
    a.Reset(EmProto_EIPAddress::kFamilyIPv4);
    if (m_value.GetSize() >= 4) a.Set(m_value.GetData(), EmProto_EIPAddress::kFamilyIPv4);
    return a;
}

void EOSPFTeTlvSubField::SetIPAddress(const EmProto_EIPAddress& address)
{
    m_value = EmProto_EBlob(address.GetAddressBytes(), address.GetLength());
}

EIEEFloat EOSPFTeTlvSubField::GetBandwidth() const
{
    EIEEFloat f;
    // The value holds the bits of an IEEE single in network byte order. With fewer than four
    // octets the default float is returned.
    if (m_value.GetSize() >= 4) f = EIEEFloat::FromBits(EmProto_Wire::Load32(m_value.GetData()));
    return f;
}

void EOSPFTeTlvSubField::SetBandwidth(const EIEEFloat& value)
{
    m_value = EmProto_EBlob();
    auto w = EOSPFCodec::WriterAt(m_value, 0, 4);
    w.U32(value.ToBits());
}

EIEEFloat EOSPFTeTlvSubField::GetUnreservedBandwidth(unsigned priority) const
{
    EIEEFloat f;
    // Eight floats lie one after another, so priority 3 is at octets 12 to 15. All 32 octets must
    // be there even when one of the first priorities is asked for.
    if (priority < 8 && m_value.GetSize() >= 32) f = EIEEFloat::FromBits(EmProto_Wire::Load32(m_value.GetData() + 4 * priority));
    return f;
}

void EOSPFTeTlvSubField::SetUnreservedBandwidth(unsigned priority, const EIEEFloat& value)
{
    if (priority > 7) return;
    // A value that is not yet full size is started afresh. Opening a writer of 32 octets is what
    // sizes it, and after that each call replaces just its own four octets and keeps the other
    // priorities.
    if (m_value.GetSize() < 32) {
        m_value = EmProto_EBlob();
        EOSPFCodec::WriterAt(m_value, 0, 32);
    }
    auto w = EOSPFCodec::WriterAt(m_value, 4 * priority, 4);
    w.U32(value.ToBits());
}

EmProto_EBlob EOSPFTeTlvSubField::GetFourOctets() const
{
    static const unsigned char zeros[4] = {};
    return m_value.GetSize() >= 4 ? EmProto_EBlob(m_value.GetData(), 4) : EmProto_EBlob(zeros, 4);
}

void EOSPFTeTlvSubField::SetFourOctets(const EmProto_EBlob& value)
{
    // More than four octets are cut to four. Fewer leave the value empty, which GetFourOctets then
    // gives back as four zeros.
    m_value = value.GetSize() >= 4 ? EmProto_EBlob(value.GetData(), 4) : EmProto_EBlob();
}

// Makes an empty sub-field for a type, owned by the caller. Types above the last known one become
// user types that remember their number. Type 0, a gap in the table or a number beyond 16 bits
// gives null, and callers treat that as a kind they cannot hold.
EOSPFTeTlvSubField* EOSPFTeTlvSubField::CreateSubField(unsigned type)
{
    if (type > kOSPFTeSubLastKnown && type <= 0xFFFF) {
        auto* user = new EOSPFTeTlvSubFieldUserType();
        user->SetType(type);
        user->SetValue(EmProto_EBlob());
        return user;
    }
    for (const SubFieldKind& kind : kSubFieldKinds) {
        if (kind.type == type) return kind.create();
    }
    return nullptr;
}

unsigned EOSPFTeTlvSubFieldSRLG::GetLength() const
{
    // Until BuildValue has run, the length comes from the list, so three groups count as 12
    // octets.
    return m_value.IsEmpty() ? 4 * static_cast<unsigned>(groups.size()) : m_value.GetSize();
}

// Reads its own header because the number of groups follows from the length field. The groups are
// appended to the list, so a fresh object is expected, and m_value is not filled here.
unsigned EOSPFTeTlvSubFieldSRLG::DecodeWithin(const EmProto_EBlob& buffer, unsigned position, uint64_t limit)
{
    auto r = EOSPFCodec::ReaderAt(buffer, position, limit);
    uint16_t type = 0;
    uint16_t length = 0;
    if (r.U16(type)) r.U16(length);
    // The counter is wider than the 16-bit length, so stepping by four past 65532 ends the loop
    // instead of wrapping round.
    for (unsigned o = 0; o < length; o += 4) {
        uint32_t group = 0;
        r.U32(group);
        groups.push_back(group);
    }
    return kTlvHeader + Pad4(length);
}

std::string EOSPFTeTlvSubFieldSRLG::ToString() const
{
    std::string out;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        char text[16];
        // The separator follows each group but the last, giving text such as 1, 2, 3.
        std::snprintf(text, sizeof text, i + 1 < groups.size() ? "%u, " : "%u", groups[i]);
        out += text;
    }
    return out;
}

// Replaces m_value with the groups in wire form. From then on GetLength goes by these bytes, so
// this has to run again after the groups change.
void EOSPFTeTlvSubFieldSRLG::BuildValue()
{
    m_value = EmProto_EBlob();
    auto w = EOSPFCodec::WriterAt(m_value, 0, 4 * groups.size());
    for (uint32_t g : groups) w.U32(g);
}

unsigned EOSPFTeTlvSubFieldUserType::GetPaddedLength() const
{
    // An empty value still takes four octets here and in GetLength, and Encode fills them with
    // zeros.
    return m_value.IsEmpty() ? 4 : Pad4(m_value.GetSize());
}

unsigned EOSPFTeTlvSubFieldUserType::GetLength() const { return m_value.IsEmpty() ? 4 : m_value.GetSize(); }

unsigned EOSPFTeTlvSubFieldUserType::DecodeWithin(const EmProto_EBlob& buffer, unsigned position, uint64_t limit)
{
    auto r = EOSPFCodec::ReaderAt(buffer, position, limit);
    uint16_t type = 0;
    uint16_t length = 0;
    if (r.U16(type)) r.U16(length);
    // Keeps exactly the declared octets, without padding, or nothing if they did not all arrive.
    // The type is not stored, as CreateSubField has already set it.
    m_value = r.Has(length) ? EmProto_EBlob(r.Here(), length) : EmProto_EBlob();
    return kTlvHeader + Pad4(length);
}

bool EOSPFTeTlvSubFieldUserType::SetType(uint32_t type)
{
    // Keeps user types clear of the known ones, which have classes of their own. On false the
    // earlier type stays.
    if (type <= kOSPFTeSubLastKnown || type > 0xFFFF) return false;
    m_type = type;
    return true;
}

void EOSPFTeTlvSubFieldUserType::SetValue(const EmProto_EBlob& bytes)
{
    m_value = EmProto_EBlob();
    // The value is stored with its padding, so 5 bytes are held in 8 octets.
    auto w = EOSPFCodec::WriterAt(m_value, 0, bytes.IsEmpty() ? 4 : Pad4(bytes.GetSize()));
    w.Bytes(bytes.GetData(), bytes.GetSize());
}

// --- Link TLV -------------------------------------------------------------------------

EOSPFTeTlvLink::EOSPFTeTlvLink(const EOSPFTeTlvLink& other) : EOSPFTeTlvField(other)
{
    // Each sub-field is cloned, so the two links share nothing. Going through SetSubField means
    // that a type occurring twice in the source ends up once in the copy, at its first position.
    for (const auto& s : other.m_subFields) SetSubField(*s);
}

EOSPFTeTlvLink& EOSPFTeTlvLink::operator=(const EOSPFTeTlvLink& other)
{
    if (this != &other) {
        // The copy is finished before anything here changes, so an allocation that throws leaves
        // this link as it was. The old sub-fields are freed with the temporary.
        EOSPFTeTlvLink copy(other);
        m_length = copy.m_length;
        m_subFields.swap(copy.m_subFields);
    }
    return *this;
}

unsigned EOSPFTeTlvLink::GetSubFieldTotal() const
{
    unsigned total = 0;
    for (const auto& s : m_subFields) total += s->GetEncodedSize();
    return total;
}

unsigned EOSPFTeTlvLink::Encode(EmProto_EBlob& buffer, unsigned position)
{
    unsigned p = position + EncodeHeader(buffer, position);
    for (const auto& s : m_subFields) p += s->Encode(buffer, p);
    return p - position;
}

unsigned EOSPFTeTlvLink::Decode(const EmProto_EBlob& buffer, unsigned position, int)
{
    Reset();
    DecodeHeader(buffer, position);
    if (m_length == 0) return kTlvHeader;
    // The walk stays inside this TLV's value (RFC 3630 2.3.2): what follows
    // belongs to the next TLV.
    const uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(position) + kTlvHeader + m_length, buffer.GetSize());
    uint64_t q = static_cast<uint64_t>(position) + kTlvHeader;
    uint16_t type = 0;
    uint16_t length = 0;
    // The walk ends at type 0 or at a sub-TLV that does not fit, and keeps what was read up to
    // there.
    while (PeekSubTlvHeader(buffer, q, end, type, length) && type != 0) {
        std::unique_ptr<EOSPFTeTlvSubField> s(EOSPFTeTlvSubField::CreateSubField(type));
        if (!s) {
            // Padding may carry q past the end after the last sub-TLV; the next header test then
            // stops the walk.
            q += kTlvHeader + Pad4(length);
            continue;
        }
        // A fixed-size kind takes its own size whatever its length field
        // says; at the TLV's end that must not carry the walk past it.
        q = std::min<uint64_t>(q + s->DecodeWithin(buffer, static_cast<unsigned>(q), end), end);
        // Added without a search for the same type, so a repeated sub-TLV is kept twice, in wire
        // order.
        m_subFields.push_back(std::move(s));
    }
    // This is how far the walk got, which can be less than m_length says when it stopped early.
    return static_cast<unsigned>(q - position);
}

void EOSPFTeTlvLink::Reset()
{
    EOSPFTeTlvField::Reset();
    m_subFields.clear();
}

// Sets the value of the sub-field of that type, or appends a new one. An existing one is changed
// in place, so the order on the wire stays the same. The argument is copied and remains the
// caller's. False means CreateSubField has no class for the type.
bool EOSPFTeTlvLink::SetSubField(const EOSPFTeTlvSubField& subField)
{
    std::size_t i = 0;
    if (FindSubField(subField.GetType(), i)) {
        m_subFields[i]->AssignValue(subField);
        return true;
    }
    std::unique_ptr<EOSPFTeTlvSubField> s(EOSPFTeTlvSubField::CreateSubField(subField.GetType()));
    if (!s) return false;
    s->AssignValue(subField);
    // The groups live outside m_value and so are copied separately. The cast below relies on the
    // type number: an argument with the SRLG type must really be of that class.
    if (auto* srlg = dynamic_cast<EOSPFTeTlvSubFieldSRLG*>(s.get())) {
        srlg->groups = static_cast<const EOSPFTeTlvSubFieldSRLG&>(subField).groups;
    }
    m_subFields.push_back(std::move(s));
    return true;
}

bool EOSPFTeTlvLink::RemoveSubField(unsigned type)
{
    std::size_t i = 0;
    if (!FindSubField(type, i)) return false;
    m_subFields.erase(m_subFields.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

bool EOSPFTeTlvLink::GetSubField(unsigned type, EOSPFTeTlvSubField& out) const
{
    std::size_t i = 0;
    if (!FindSubField(type, i)) return false;
    // Hands out a copy of the value, so later changes to out do not reach the link.
    out.AssignValue(*m_subFields[i]);
    return true;
}

bool EOSPFTeTlvLink::HasSubField(unsigned type) const
{
    std::size_t i = 0;
    return FindSubField(type, i);
}

// Finds the first sub-field of the type. If there is none, position ends up equal to the size of
// the list, so it must be used as an index only after true.
bool EOSPFTeTlvLink::FindSubField(unsigned type, std::size_t& position) const
{
    for (position = 0; position < m_subFields.size(); ++position) {
        if (m_subFields[position]->GetType() == type) return true;
    }
    return false;
}

void EOSPFTeTlvLink::GetSubFieldTypes(std::vector<int>& out) const
{
    out.clear();
    for (const auto& s : m_subFields) out.push_back(s->GetType());
}

// --- grace LSA and helpers ---------------------------------------------------------------

bool FindGraceTlv(const EmProto_EBlob& body, uint16_t type, uint16_t& length, uint32_t& value)
{
    uint64_t offset = 0;
    while (offset < body.GetSize()) {
        auto r = EOSPFCodec::ReaderAt(body, offset);
        uint16_t t = 0;
        uint16_t l = 0;
        // A header that is cut off ends the search as not found.
        if (!r.U16(t) || !r.U16(l)) return false;
        // At least one octet must follow the header. A matching TLV at the very end of the body is
        // passed over, and the search then ends.
        if (t == type && offset + kTlvHeader < body.GetSize()) {
            length = l;
            // Four octets are read whatever the length says, so a one-octet value of 1 followed by
            // zero padding comes out as 0x01000000. The caller has to use length to pick out its
            // part.
            r.U32(value);
            return true;
        }
        offset += kTlvHeader + Pad4(l);
    }
    return false;
}

void WriteRestartReason(unsigned reason, std::string& out)
{
    // RFC 3623 Appendix A.
    static const char* const kTexts[] = {"Unknown", "Software Restart", "Software Reload/Upgrade",
                                         "Switch to Redundant Control Processor"};
    // A reason beyond the table adds no text.
    if (reason < 4) out += kTexts[reason];
}

// The result is in network byte order: instance 5 gives the octets 1, 0, 0, 5. Bits above the
// lower 24 of the instance are dropped, so they cannot alter the opaque type.
uint32_t MakeTeLinkStateId(uint32_t instance)
{
    // Opaque type 1 in the first byte, the 24-bit instance after it.
    return htonl((static_cast<uint32_t>(kOpaqueTypeTE) << 24) | (instance & 0xFFFFFF));
}

// --- older TE settings ---------------------------------------------------------------------

bool EOSPFTrafficEngineering::SetUnreservedBandwidth(int index, const EIEEFloat& value)
{
    // The negative test comes first because the cast would turn -1 into a huge index. The upper
    // limit is the present size of the list, so this replaces entries and does not add any.
    if (index < 0 || static_cast<std::size_t>(index) >= m_unreserved.size()) return false;
    m_unreserved[static_cast<std::size_t>(index)] = value;
    return true;
}

bool EOSPFTrafficEngineering::GetUnreservedBandwidth(int index, EIEEFloat& value) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_unreserved.size()) return false;
    value = m_unreserved[static_cast<std::size_t>(index)];
    return true;
}

void EOSPFTrafficEngineering::CopyTo(EmProto_ETrafficEngineeringData& data) const
{
    data.SetTEMetric(static_cast<unsigned>(m_metric));
    data.SetMaxBandwidth(m_maxBandwidth);
    data.SetMaxReservableBandwidth(m_maxReservableBandwidth);
    // Bounded by both the list and kPriorities, so a shorter list leaves the remaining priorities
    // of data untouched.
    for (std::size_t priority = 0; priority < m_unreserved.size() && priority < kPriorities; ++priority) {
        data.SetUnreservedBandwidth(static_cast<unsigned>(priority), m_unreserved[priority]);
    }
}

namespace {

constexpr const char* kTrafficEngineeringFn = "EOSPFTrafficEngineering::SerializeIn";

// The octet form: the switches first, then the two bandwidths as the octets
// of the float.
void ReadOctetForm(EOSPFTrafficEngineering& te, EmProto_EArchive& ar)
{
    bool enabled = false;
    int32_t legacy = 0;
    int32_t metric = 0;
    EmProto_EBlob max;
    EmProto_EBlob reservable;
    // The order is that of the stored form and must not change. This form has no unreserved
    // bandwidths, so they stay as the reset before reading left them.
    ar >> enabled >> legacy >> metric >> max >> reservable;
    te.SetEnabled(enabled);
    te.SetLegacyValue(legacy);
    te.SetMetric(metric);
    EIEEFloat maxBandwidth;
    EIEEFloat maxReservable;
    maxBandwidth.FromBlob(max, 0);
    maxReservable.FromBlob(reservable, 0);
    te.SetMaxBandwidth(maxBandwidth);
    te.SetMaxReservableBandwidth(maxReservable);
}

}  // namespace

const EmProto_eHal::ConfigFields<EOSPFTrafficEngineering>& EOSPFTrafficEngineering::Fields()
{
    using R = EOSPFTrafficEngineering;
    using F = EmProto_eHal::ConfigRows<R>;
    // The writer always gives eight priorities; any other count is read
    // whole and the list kept at eight.
    using UnreservedList =
        EmProto_eHal::ConfigCountedList<R, &R::m_unreserved, EmProto_eHal::ConfigCountWord::kSigned32,
                                        &kTrafficEngineeringFn, EmProto_eHal::ConfigListRead::kAppend,
                                        &R::SetUnreservedBandwidth>;
    // Version 1 of the rows is the word of the octet form, 2 the first
    // float form; the current word 1 repeats the float form as version 3.
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {{kVersionBlobs, 1}, {kVersionFloats, 2}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kTrafficEngineeringFn,
        .version = 3,
        .versionWord = kVersion,
        .legacy = kOlderWords,
        .resetBeforeRead = true,
    };
    // The octet form stores its fields in another order and encoding, so one hook reads it whole
    // for version 1 alone; the other rows start at version 2 and serve both float forms.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("octetForm", ReadOctetForm).Archived(1, 1),
        F::Member<&R::m_maxBandwidth>("maxBandwidth").Archived(2),
        F::Member<&R::m_maxReservableBandwidth>("maxReservableBandwidth").Archived(2),
        F::Member<&R::m_unreserved>("unreserved").Through(UnreservedList::Write, UnreservedList::ReadItems).Archived(2),
        F::Member<&R::m_enabled>("enabled").Archived(2),
        F::Member<&R::m_legacy>("legacy").Archived(2),
        F::Member<&R::m_metric>("metric").Archived(2),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPFTrafficEngineering& te)
{
    te.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPFTrafficEngineering& te)
{
    te.SerializeIn(ar);
    return ar;
}
