#include "eAnyIpRouteRange.h"

#include "eArchive.h"

using EmProto_eHal::EmProto_ConfigIPv4RouteRange;
using EmProto_eHal::EmProto_ConfigIPv6RouteRange;
using EmProto_eHal::EmProto_Integer16Byte;

namespace {

const EmProto_ConfigIPv4RouteRange& SharedDefault()
{
    static const EmProto_ConfigIPv4RouteRange range;
    return range;
}

}  // namespace

EmProto_EAnyIpRouteRange::EmProto_EAnyIpRouteRange() : m_range(std::make_unique<EmProto_ConfigIPv4RouteRange>()) {}

EmProto_EAnyIpRouteRange::EmProto_EAnyIpRouteRange(const EmProto_EAnyIpRouteRange& other)
    : ConfigComponent2(other), m_range(other.m_range ? other.m_range->Clone() : nullptr), m_enabled(other.m_enabled)
{
}

EmProto_EAnyIpRouteRange& EmProto_EAnyIpRouteRange::operator=(const EmProto_EAnyIpRouteRange& other)
{
    EmProto_EAnyIpRouteRange copy(other);
    Swap(copy);
    return *this;
}

EmProto_EAnyIpRouteRange::~EmProto_EAnyIpRouteRange() = default;

void EmProto_EAnyIpRouteRange::Swap(EmProto_EAnyIpRouteRange& other)
{
    m_range.swap(other.m_range);
    std::swap(m_enabled, other.m_enabled);
}

void EmProto_EAnyIpRouteRange::Reset()
{
    m_range = std::make_unique<EmProto_ConfigIPv4RouteRange>();
    m_enabled = false;
}

const EmProto_EAnyIpRouteRange::ConfigRange& EmProto_EAnyIpRouteRange::Range() const
{
    if (m_range) return *m_range;
    return SharedDefault();
}

EmProto_EAnyIpRouteRange::ConfigRange& EmProto_EAnyIpRouteRange::Own()
{
    if (!m_range) m_range = SharedDefault().Clone();
    return *m_range;
}

unsigned int EmProto_EAnyIpRouteRange::GetEffectiveCount() const
{
    const unsigned count = GetCount();
    const EmProto_Integer16Byte total = Range().TotalRoutes();
    if (!total.Above32Bits() && total.Low32() < count) return total.Low32();
    return count;
}

void EmProto_EAnyIpRouteRange::SetAddress(const EmProto_EIPAddress& address)
{
    if (!m_range || address.GetFamily() != m_range->GetAddress().GetFamily()) {
        std::unique_ptr<ConfigRange> fresh;
        unsigned length = 0;
        if (address.IsIPv6()) {
            fresh = std::make_unique<EmProto_ConfigIPv6RouteRange>();
            length = 64;
        } else if (address.IsIPv4()) {
            fresh = std::make_unique<EmProto_ConfigIPv4RouteRange>();
            length = 24;
        }
        if (fresh) {
            fresh->Assign(Range());
            fresh->SetMaskStart(length);
            fresh->SetMaskEnd(length);
            m_range = std::move(fresh);
        }
    }
    if (m_range) m_range->SetAddress(address);
}

bool EmProto_EAnyIpRouteRange::SetMaskStart(unsigned int length)
{
    ConfigRange& r = Own();
    r.SetMaskStart(length);
    if (r.GetMaskEnd() < r.GetMaskStart()) r.SetMaskEnd(static_cast<unsigned>(r.GetMaskStart()));
    return true;
}

bool EmProto_EAnyIpRouteRange::SetMaskEnd(unsigned int length)
{
    ConfigRange& r = Own();
    r.SetMaskEnd(length);
    if (r.GetMaskEnd() < r.GetMaskStart()) r.SetMaskEnd(static_cast<unsigned>(r.GetMaskStart()));
    return true;
}

bool EmProto_EAnyIpRouteRange::SetMasks(unsigned int length)
{
    SetMaskStart(length);
    SetMaskEnd(length);
    return true;
}

bool EmProto_EAnyIpRouteRange::SetMask(unsigned int length)
{
    Own().SetMask(length);
    return true;
}

void EmProto_EAnyIpRouteRange::SetCount(unsigned int count)
{
    Own().SetCount(EmProto_Integer16Byte(count));
}

void EmProto_EAnyIpRouteRange::SetStep(unsigned int step)
{
    Own().SetStep(step == 0 ? 1 : step);
}

void EmProto_EAnyIpRouteRange::SetExcludeLoopback(bool exclude)
{
    Own().SetExcludeLoopback(exclude);
}

void EmProto_EAnyIpRouteRange::SetExcludeMulticast(bool exclude)
{
    Own().SetExcludeMulticast(exclude);
}

bool EmProto_EAnyIpRouteRange::GetRoute(unsigned int index, EmProto_EIPMaskedAddress& out) const
{
    EmProto_EIPAddress route;
    unsigned length = 0;
    const bool found = Range().GetRoute(index, route, length);
    static_cast<EmProto_EIPAddress&>(out) = route;
    out.SetPrefixLength(length);
    return found;
}

bool EmProto_EAnyIpRouteRange::GetRouteAddress(unsigned int index, EmProto_EIPAddress& out) const
{
    unsigned length = 0;
    return Range().GetRoute(index, out, length);
}

bool EmProto_EAnyIpRouteRange::GetRoutePrefix(unsigned int index, EmProto_EIpRoutePrefix& out) const
{
    EmProto_EIPAddress route;
    unsigned length = 0;
    const bool found = Range().GetRoute(index, route, length);
    out.SetPrefix(static_cast<unsigned char>(length), route);
    return found;
}

bool EmProto_EAnyIpRouteRange::ContainsPrefix(const EmProto_EIPMaskedAddress& prefix) const
{
    const int start = GetMaskStart();
    if (prefix.GetPrefixLength() != static_cast<unsigned>(start)) return false;
    EmProto_EIPAddress network = GetAddress();
    network.ApplyPrefixMask(start, 128);
    const EmProto_EIPAddress& address = prefix;
    if (!(address >= network)) return false;
    EmProto_EIPAddress last;
    unsigned length = 0;
    if (!Range().GetRoute(GetEffectiveCount() - 1, last, length)) return false;
    return address <= last;
}

bool EmProto_EAnyIpRouteRange::IsEqual(const EmProto_EAnyIpRouteRange& other) const
{
    return GetMaskStart() == other.GetMaskStart() && GetMaskEnd() == other.GetMaskEnd() &&
           GetCount() == other.GetCount() && GetAddress() == other.GetAddress();
}

bool EmProto_EAnyIpRouteRange::ReadEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar, Edit& edit)
{
    if (path.empty()) return false;
    edit.field = path.front();
    switch (edit.field) {
    case kFieldAddress:
        ar >> edit.address;
        return true;
    case kFieldMaskStart:
    case kFieldMaskEnd:
    case kFieldMasks:
    case kFieldStep:
    case kFieldCount:
        edit.value = ar.GetUnsigned();
        return true;
    default:
        return false;
    }
}

void EmProto_EAnyIpRouteRange::ApplyEdit(const Edit& edit, bool inList)
{
    switch (edit.field) {
    case kFieldAddress: SetAddress(edit.address); break;
    case kFieldMaskStart: SetMaskStart(edit.value); break;
    case kFieldMaskEnd: SetMaskEnd(edit.value); break;
    case kFieldMasks:
        if (inList) {
            SetMasks(edit.value);
        } else {
            SetMask(edit.value);
        }
        break;
    case kFieldStep: SetStep(edit.value); break;
    case kFieldCount: SetCount(edit.value); break;
    default: break;
    }
}

bool EmProto_EAnyIpRouteRange::ApplyFieldEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
{
    Edit edit;
    if (!ReadEdit(path, ar, edit)) return false;
    ApplyEdit(edit, false);
    return true;
}

void EmProto_EAnyIpRouteRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ConfigComponent2::SerializeOut(ar);
    ar << m_enabled;
    ConfigRange::SerializeDataOut(ar, m_range.get());
}

void EmProto_EAnyIpRouteRange::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    if (version == static_cast<unsigned>(kVersion)) {
        ConfigComponent2::SerializeIn(ar);
    } else if (version != static_cast<unsigned>(kVersionNoComponent)) {
        // Every other reader refuses an unknown form; returning quietly would
        // leave this object's data in the archive for the next reader.
        EMPROTO_SERIALIZE_ERROR("EmProto_EAnyIpRouteRange::SerializeIn");
    }
    ar >> m_enabled;
    m_range = ConfigRange::SerializeDataIn(ar);
}
