// Framing, id lists, the bounded field writers and readers, and the
// extended community's value record.
#include "eBGPOvOSMessage.h"

#include <array>
#include <cstring>
#include <utility>

#include "eBGPConfigExtendedCommunity.h"
#include "eBGPOvOSText.h"
#include "eFrameWriter.h"
#include "eTrace.h"
#include "eWireBytes.h"

namespace EBGP {

namespace {

thread_local EmProto_ETrace* t_refusalTrace = nullptr;

// One write of `width` bytes at `offset` through the house's bounded field
// writer over the blob's capacity: all of it or nothing.
template <class Write>
unsigned Bounded(EmProto_EBlob& blob, unsigned offset, unsigned width, Write write)
{
    bool failed = false;
    EmProto_eHal::EFieldWriter w(blob.GetData(), blob.GetCapacity(), &failed);
    write(w);
    if (!failed && width != 0 && offset + width > blob.GetSize()) blob.SetUsedSize(offset + width);
    return width;
}

// A write that may stop part way: the bytes that lie inside the capacity.
unsigned Prefix(EmProto_EBlob& blob, unsigned offset, const uint8_t* bytes, unsigned width)
{
    const unsigned capacity = blob.GetCapacity();
    if (offset < capacity) {
        const unsigned n = width < capacity - offset ? width : capacity - offset;
        Bounded(blob, offset, n, [&](EmProto_eHal::EFieldWriter& w) { w.Put(offset, bytes, n); });
    }
    return width;
}

struct TypeRow {
    uint16_t type;
    const char* name;
};
// The names the dumps print; every other type prints none.
constexpr TypeRow kTypeNames[] = {
    {OV_BGP_SET_PEER_PAIR, "kSetPeerPair"},
    {OV_BGP_SET_ROUTE_RANGE, "kSetRouteRange"},
    {OV_BGP_SET_VPN_ROUTE_RANGE, "kSetVPNRouteRange"},
    {OV_BGP_SET_COMMUNITIES, "kSetCommunities"},
    {OV_BGP_SET_XCOMMUNITIES, "kSetXCommunities"},
    {OV_BGP_SET_CLUSTER_LIST, "kSetClusterList"},
    {OV_BGP_SET_AS_PATH, "kSetASPath"},
    {OV_BGP_ENABLE, "kEnable"},
    {OV_BGP_DISABLE, "kDisable"},
    {OV_BGP_PARTIAL_FLAP_UP, "kPartialFlapUp"},
    {OV_BGP_PARTIAL_FLAP_DOWN, "kPartialFlapDown"},
    {OV_BGP_DELETE, "kDelete"},
    {OV_BGP_START, "kStart"},
    {OV_BGP_STOP, "kStop"},
    {OV_BGP_CLEAR, "kClear"},
    {OV_BGP_REGISTER_FOR_MESSAGE, "kRegisterForMessage"},
    {OV_BGP_SET_SITE, "kSetSite"},
    {OV_BGP_GET_SUMMARY_STATS, "kGetSummaryStats"},
    {OV_BGP_GET_GLOBAL_STATS, "kGetGlobalStats"},
    {OV_BGP_REPORT_PEER_STATE_CHANGE, "kReportPeerStateChange"},
    {OV_BGP_REPORT_RECEIVED_ROUTES, "kReportReceivedRoutes"},
    {OV_BGP_SET_TRACE, "kSetTrace"},
    {OV_BGP_TRACE, "kTrace"},
    {OV_BGP_GET_INTERFACES, "kGetInterfaces"},
    {OV_BGP_SET_MPLS_ROUTE_RANGE, "kSetMPLSRouteRange"},
    {OV_BGP_CAPABILITIES, "kCapabilities"},
    {OV_BGP_SET_L2_SITE, "kSetL2SiteMsg"},
    {OV_BGP_SET_L2_LABEL_RANGE, "kSetL2LabelRangeMsg"},
    {OV_BGP_SET_OPAQUE_ROUTE_RANGE, "kSetOpaqueRouteRange"},
    {OV_BGP_SET_RECEIVER_SITE, "kSetReceiverSiteMsg"},
    {OV_BGP_SET_SENDER_SITE, "kSetSenderSiteMsg"},
    {OV_BGP_SET_USER_DEFINED_AFI_SAFI, "kSetUserDefinedAfiSafi"},
    {OV_BGP_SET_USER_DEFINED_AFI_SAFI_ROUTE, "kSetUserDefinedAfiSafiRoute"},
    {OV_BGP_SET_UMH_ROUTE_RANGE, "kSetUMHRouteRange"},
};

// The daemon keys its objects by these positions of a path, by the
// path's length; any other length keeps the whole path.
struct IdListRow {
    unsigned length;
    unsigned daemonCount;  // 0: the whole path
    unsigned daemon[10];
    unsigned extendedCount;  // 0: the whole path
    unsigned extended[10];
};
constexpr IdListRow kIdLists[] = {
    {2, 1, {1}, 1, {1}},
    {3, 2, {1, 2}, 2, {1, 2}},
    {4, 3, {1, 2, 3}, 3, {1, 2, 3}},
    {6, 4, {1, 2, 3, 5}, 5, {1, 2, 3, 4, 5}},
    {8, 0, {}, 6, {1, 2, 3, 4, 5, 7}},
    {10, 7, {1, 2, 3, 4, 5, 7, 9}, 8, {1, 2, 3, 4, 5, 7, 8, 9}},
    {12, 0, {}, 10, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}},
};

static_assert(sizeof IdListRow::daemon / sizeof(unsigned) <= ovos::DaemonIds::kMaxPicked &&
              sizeof IdListRow::extended / sizeof(unsigned) <= ovos::DaemonIds::kMaxPicked);

// The positions the daemon form of a path of `length` ids keeps; null for
// the whole path.
constexpr unsigned kLongestRowed = 12;

// Path length -> its row in kIdLists, or none.
constexpr std::array<const IdListRow*, kLongestRowed + 1> kRowOfLength = [] {
    std::array<const IdListRow*, kLongestRowed + 1> out{};
    for (const IdListRow& row : kIdLists) out[row.length] = &row;
    return out;
}();

const unsigned* Positions(unsigned length, bool extended, unsigned& count)
{
    const IdListRow* row = length <= kLongestRowed ? kRowOfLength[length] : nullptr;
    if (row == nullptr) return nullptr;
    count = extended ? row->extendedCount : row->daemonCount;
    return count != 0 ? (extended ? row->extended : row->daemon) : nullptr;
}

// The path's daemon form, reduced in place.
void Reduce(EmProto_EComponentId& path, bool extended)
{
    unsigned count = 0;
    if (const unsigned* positions = Positions(path.GetLength(), extended, count)) path.KeepPositions(positions, count);
}

// The frame header {application, port, length} through either writer.
template <class Fields>
void PutFrameHeader(Fields& f, unsigned offset, uint16_t length)
{
    f.U8(offset + OV_BGP_OFF_APP, OV_APP_BGP);
    f.U8(offset + OV_BGP_OFF_PORT, 0);
    f.U16(offset + OV_BGP_OFF_FRAME_LENGTH, length);
}

// The message header: the frame header, then the type and the length
// again, both lengths the bytes after the frame header's 4.
template <class Fields>
void PutHeader(Fields& f, unsigned offset, uint16_t type, uint16_t total)
{
    const uint16_t length = static_cast<uint16_t>(total - OV_FRAME_HDR_LEN);
    PutFrameHeader(f, offset, length);
    f.U16(offset + OV_BGP_OFF_TYPE, type);
    f.U16(offset + OV_BGP_OFF_LENGTH, length);
}

}  // namespace

ovos::DaemonIds::DaemonIds(const EmProto_EComponentId& path, bool extended)
{
    const std::vector<uint32_t>& ids = path.AsVector();
    unsigned count = 0;
    const unsigned* positions = Positions(path.GetLength(), extended, count);
    if (positions == nullptr) {
        m_whole = ids.data();
        m_length = path.GetLength();
        return;
    }
    // A row matches only its own length, so every position lies inside
    // the path. Most rows pick one id or three: copied one by one, which
    // costs less at these counts than the compiler's vector gather.
    m_length = count;
    const uint32_t* from = ids.data();
#pragma GCC unroll 1
    for (unsigned i = 0; i < count; ++i) {
        m_picked[i] = from[positions[i]];
        __asm__("" ::: "memory");  // keeps the copy a plain loop
    }
}

OvOSMessage::TraceScope::TraceScope(EmProto_ETrace* trace) : m_previous(t_refusalTrace) { t_refusalTrace = trace; }

OvOSMessage::TraceScope::~TraceScope() { t_refusalTrace = m_previous; }

// ---- header and id lists

unsigned OvOSMessage::EncodeFrameHeader(EmProto_EBlob& blob, unsigned offset, uint16_t length)
{
    return ovos::WriteBlock(blob, offset, OV_FRAME_HDR_LEN, [&](auto& f) { PutFrameHeader(f, offset, length); });
}

unsigned OvOSMessage::EncodeHeader(EmProto_EBlob& blob, unsigned offset, uint16_t type, uint16_t total)
{
    return ovos::WriteBlock(blob, offset, OV_BGP_HEADER_LEN, [&](auto& f) { PutHeader(f, offset, type, total); });
}

unsigned OvOSMessage::EncodeComponentIds(EmProto_EBlob& blob, unsigned offset, const EmProto_EComponentId& ids)
{
    return ovos::PutIds(blob, offset, ids.AsVector().data(), ids.GetLength());
}

EmProto_EComponentId OvOSMessage::MakeDaemonIdList(const EmProto_EComponentId& path)
{
    return MakeDaemonIdList(EmProto_EComponentId(path));
}

EmProto_EComponentId OvOSMessage::MakeDaemonIdList(EmProto_EComponentId&& path)
{
    Reduce(path, false);
    return std::move(path);
}

EmProto_EComponentId OvOSMessage::MakeExtendedDaemonIdList(const EmProto_EComponentId& path)
{
    return MakeExtendedDaemonIdList(EmProto_EComponentId(path));
}

EmProto_EComponentId OvOSMessage::MakeExtendedDaemonIdList(EmProto_EComponentId&& path)
{
    Reduce(path, true);
    return std::move(path);
}

unsigned OvOSMessage::GetMessageSize(uint16_t type, const EmProto_EComponentId& ids)
{
    return OV_BGP_MIN_LEN + ov_bgp_fixed_payload(type) + OV_BGP_ID_LEN * ids.GetLength();
}

const char* OvOSMessage::TypeName(uint16_t type)
{
    for (const TypeRow& row : kTypeNames) {
        if (row.type == type) return row.name;
    }
    return "";
}

std::string OvOSMessage::HeaderToString(uint16_t type, uint16_t length)
{
    return std::string("Msg Type: ") + TypeName(type) + ", Msg Len: " + std::to_string(length) + " ";
}

// ---- writers

unsigned OvOSMessage::EncodeString(EmProto_EBlob& blob, unsigned offset, const std::string& text)
{
    // c_str() carries the NUL the field ends with.
    const unsigned width = static_cast<unsigned>(text.size()) + 1;
    return Bounded(blob, offset, width, [&](EmProto_eHal::EFieldWriter& w) { w.Put(offset, text.c_str(), width); });
}

unsigned OvOSMessage::EncodeBytes(EmProto_EBlob& blob, unsigned offset, const void* bytes, unsigned length)
{
    if (bytes == nullptr || length == 0) return length;
    return Bounded(blob, offset, length, [&](EmProto_eHal::EFieldWriter& w) { w.Put(offset, bytes, length); });
}

unsigned OvOSMessage::EncodeBytes8(EmProto_EBlob& blob, unsigned offset, const uint8_t* bytes)
{
    if (bytes == nullptr) return 8;
    return Prefix(blob, offset, bytes, 8);
}

unsigned OvOSMessage::EncodeIPAddress(EmProto_EBlob& blob, unsigned offset, const EmProto_EIPAddress& address)
{
    if (unsigned char* p = Field(blob, offset, OV_BGP_ADDR_LEN)) {
        // The common case, the whole field inside the capacity, in one step.
        ovos::StoreAddress(p, address);
        return OV_BGP_ADDR_LEN;
    }
    const uint16_t family = address.IsIPv6() ? OV_BGP_ADDR_FAMILY_IPV6 : OV_BGP_ADDR_FAMILY_IPV4;
    EncodeUInt16(blob, offset + OV_BGP_ADDR_OFF_FAMILY, family);
    EncodeUInt16(blob, offset + OV_BGP_ADDR_OFF_FAMILY + 2, 0);
    Prefix(blob, offset + OV_BGP_ADDR_OFF_BYTES, address.GetAddressBytes(), OV_BGP_ADDR_BYTES);
    return OV_BGP_ADDR_LEN;
}

// ---- readers

unsigned OvOSMessage::DecodeUInt16(uint16_t& out, const uint8_t* data, unsigned size, unsigned offset)
{
    EmProto_Wire::EWireReader r(data, size);
    if (!r.Skip(offset) || !r.U16(out)) return 0;
    return 2;
}

unsigned OvOSMessage::DecodeUInt32(uint32_t& out, const uint8_t* data, unsigned size, unsigned offset)
{
    EmProto_Wire::EWireReader r(data, size);
    if (!r.Skip(offset) || !r.U32(out)) return 0;
    return 4;
}

unsigned OvOSMessage::DecodeIPAddress(EmProto_EIPAddress& out, const uint8_t* data, unsigned size, unsigned offset)
{
    EmProto_Wire::EWireReader r(data, size);
    uint16_t family = 0;
    uint8_t bytes[OV_BGP_ADDR_BYTES];
    if (!r.Skip(offset) || !r.U16(family) || !r.Skip(2) || !r.Bytes(bytes, sizeof bytes)) return 0;
    if (family == OV_BGP_ADDR_FAMILY_IPV6) {
        out.Set(bytes, EmProto_EIPAddress::kFamilyIPv6);
    } else if (family == OV_BGP_ADDR_FAMILY_IPV4) {
        out.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
    } else {
        const uint8_t zero[4] = {0, 0, 0, 0};
        out.Set(zero, EmProto_EIPAddress::kFamilyIPv4);
    }
    return OV_BGP_ADDR_LEN;
}

// ---- the refusal

bool OvOSMessage::BeginMessage(EmProto_EBlob& blob, uint16_t type, unsigned long total)
{
    if (total > OV_BGP_MAX_LEN || total < OV_BGP_HEADER_LEN) {
        Refuse(blob, type, total, "its length does not fit the header's 16 bits");
        return false;
    }
    const unsigned n = static_cast<unsigned>(total);
    blob.SetCapacity(n, false);
    // Every byte goes out, gaps included: none may carry stale heap bytes.
    std::memset(blob.GetData(), 0, n);
    // The header lies inside the capacity just set (n is at least its
    // length) in an empty blob: written straight, as EncodeHeader would.
    ovos::UncheckedFields f{blob.GetData()};
    PutHeader(f, 0, type, static_cast<uint16_t>(n));
    blob.SetUsedSize(OV_BGP_HEADER_LEN);
    return true;
}

unsigned OvOSMessage::FinishMessage(EmProto_EBlob& blob, uint16_t type, unsigned end)
{
    if (end != blob.GetCapacity() || blob.GetSize() != end) {
        return Refuse(blob, type, end, "its fields and its length disagree");
    }
    return end;
}

unsigned OvOSMessage::Refuse(EmProto_EBlob& blob, uint16_t type, unsigned long total, const char* why)
{
    blob.SetSize(0);
    if (t_refusalTrace != nullptr) {
        const std::string text = "BGP message type " + std::to_string(type) + " of " + std::to_string(total) +
                                 " bytes not sent: " + why + "\n";
        t_refusalTrace->TraceString(kTraceError, text);
    }
    return 0;
}

// ---- extended community value record

namespace {

constexpr uint8_t kTypeTwoOctetAs = 0x00;
constexpr uint8_t kTypeTwoOctetAsNonTransitive = 0x40;
constexpr uint8_t kTypeIPv4 = 0x01;
constexpr uint8_t kTypeFourOctetAs = 0x02;

bool AsFirst(uint8_t type) { return type == kTypeTwoOctetAs || type == kTypeTwoOctetAsNonTransitive; }
bool AddressOrWideAs(uint8_t type) { return type == kTypeIPv4 || type == kTypeFourOctetAs; }

}  // namespace

uint8_t OvOSMessage::GetCommunityType(const ConfigExtendedCommunity& c) { return c.GetCommunityType(); }
void OvOSMessage::SetCommunityType(ConfigExtendedCommunity& c, uint8_t type) { c.SetCommunityType(type); }
uint8_t OvOSMessage::GetFlag1(const ConfigExtendedCommunity& c) { return c.GetIanaAuthorityBit() ? 1 : 0; }
uint8_t OvOSMessage::GetFlag2(const ConfigExtendedCommunity& c) { return c.GetTransitiveBit() ? 1 : 0; }
void OvOSMessage::SetFlag1(ConfigExtendedCommunity& c, uint8_t flag) { c.SetIanaAuthorityBit(flag != 0); }
void OvOSMessage::SetFlag2(ConfigExtendedCommunity& c, uint8_t flag) { c.SetTransitiveBit(flag != 0); }
uint8_t OvOSMessage::GetSubType(const ConfigExtendedCommunity& c) { return c.GetCommunitySubType(); }
void OvOSMessage::SetSubType(ConfigExtendedCommunity& c, uint8_t subType) { c.SetCommunitySubType(subType); }

void OvOSMessage::SetTwoOctetAsValue(ConfigExtendedCommunity& c, uint8_t subType, uint16_t as, uint32_t local)
{
    ConfigExtendedCommunity::Value v{};
    EmProto_Wire::Store16(v.data(), as);
    EmProto_Wire::Store32(v.data() + 2, local);
    c.SetCommunityType(kTypeTwoOctetAs);
    c.SetCommunitySubType(subType);
    c.SetCommunityValue(v);
}

void OvOSMessage::SetIPv4Value(ConfigExtendedCommunity& c, uint8_t subType, uint32_t address, uint16_t local)
{
    ConfigExtendedCommunity::Value v{};
    EmProto_Wire::Store32(v.data(), address);
    EmProto_Wire::Store16(v.data() + 4, local);
    c.SetCommunityType(kTypeIPv4);
    c.SetCommunitySubType(subType);
    c.SetCommunityValue(v);
}

void OvOSMessage::SetIPv4Value(ConfigExtendedCommunity& c, uint8_t subType, const EmProto_EIPAddress& address,
                               uint16_t local)
{
    SetIPv4Value(c, subType, EmProto_Wire::Load32(address.GetAddressBytes()), local);
}

uint32_t OvOSMessage::GetGlobalAdministrator(const ConfigExtendedCommunity& c)
{
    const uint8_t* v = c.GetCommunityValue().data();
    if (AsFirst(c.GetCommunityType())) return EmProto_Wire::Load16(v);
    if (AddressOrWideAs(c.GetCommunityType())) return EmProto_Wire::Load32(v);
    return 0;
}

uint32_t OvOSMessage::GetLocalAdministrator(const ConfigExtendedCommunity& c)
{
    const uint8_t* v = c.GetCommunityValue().data();
    if (AsFirst(c.GetCommunityType())) return EmProto_Wire::Load32(v + 2);
    if (AddressOrWideAs(c.GetCommunityType())) return EmProto_Wire::Load16(v + 4);
    return 0;
}

EmProto_EIPAddress OvOSMessage::GetIPv4Administrator(const ConfigExtendedCommunity& c)
{
    EmProto_EIPAddress out;
    const uint8_t zero[4] = {0, 0, 0, 0};
    out.Set(c.GetCommunityType() == kTypeIPv4 ? c.GetCommunityValue().data() : zero, EmProto_EIPAddress::kFamilyIPv4);
    return out;
}

unsigned OvOSMessage::GetGlobalAdministratorLength(const ConfigExtendedCommunity& c)
{
    return AsFirst(c.GetCommunityType()) ? 2 : AddressOrWideAs(c.GetCommunityType()) ? 4 : 0;
}

unsigned OvOSMessage::GetLocalAdministratorLength(const ConfigExtendedCommunity& c)
{
    return AsFirst(c.GetCommunityType()) ? 4 : AddressOrWideAs(c.GetCommunityType()) ? 2 : 0;
}

EmProto_EBlob OvOSMessage::GetValueBytes(const ConfigExtendedCommunity& c)
{
    return EmProto_EBlob(c.GetCommunityValue().data(), OV_BGP_XCOMM_VALUE_LEN);
}

void OvOSMessage::SetValueBytes(ConfigExtendedCommunity& c, const EmProto_EBlob& bytes)
{
    if (bytes.GetSize() >= OV_BGP_XCOMM_VALUE_LEN) SetValueBytes(c, bytes.GetData());
}

void OvOSMessage::SetValueBytes(ConfigExtendedCommunity& c, const uint8_t* bytes)
{
    if (bytes == nullptr) return;
    ConfigExtendedCommunity::Value v;
    std::memcpy(v.data(), bytes, v.size());
    c.SetCommunityValue(v);
}

const uint8_t* OvOSMessage::GetValuePointer(const ConfigExtendedCommunity& c) { return c.GetCommunityValue().data(); }
uint32_t OvOSMessage::GetField1(const ConfigExtendedCommunity& c) { return c.GetCommunityOption(); }
uint32_t OvOSMessage::GetField2(const ConfigExtendedCommunity& c) { return c.GetValueFormat(); }
void OvOSMessage::SetField1(ConfigExtendedCommunity& c, uint32_t v) { c.SetCommunityOption(v); }
void OvOSMessage::SetField2(ConfigExtendedCommunity& c, uint32_t v) { c.SetValueFormat(v); }

uint32_t OvOSMessage::GetEffectiveField1(const ConfigExtendedCommunity& c)
{
    const uint32_t v = c.GetCommunityOption();
    if (AsFirst(c.GetCommunityType())) return v > 1 ? 1 : v;
    return v == 3 ? 2 : v;
}

uint32_t OvOSMessage::GetEffectiveField2(const ConfigExtendedCommunity& c)
{
    const uint32_t v = c.GetValueFormat();
    return AddressOrWideAs(c.GetCommunityType()) ? (v != 0 ? 1 : 0) : v;
}

unsigned OvOSMessage::EncodeExtendedCommunity(const ConfigExtendedCommunity& c, EmProto_EBlob& blob, unsigned offset)
{
    static_assert(OV_BGP_XCOMM_LEN == ConfigExtendedCommunity::kEncodedSize);
    return c.Encode(blob, offset);
}

}  // namespace EBGP
