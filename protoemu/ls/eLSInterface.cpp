#include "eLSInterface.h"

#include "eArchive.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLSRouter.h"
#include "eLSServer.h"

namespace {

// The configured address after a reset: the zero address of its family with
// the mask bytes 255.255.255.0 and zeros after them.
void ResetConfiguredAddress(EmProto_EIPMaskedAddress& address)
{
    const unsigned short family = address.GetFamily();
    address.EmProto_EIPAddress::Reset(family);
    static const unsigned char kMask[4] = {0xFF, 0xFF, 0xFF, 0x00};
    address.SetMask(EmProto_EBlob(kMask, sizeof kMask));
}

const EmProto_EInterfaceTable* TableOf(const ELSRouter* router)
{
    if (router == nullptr || router->GetParent() == nullptr) return nullptr;
    return router->GetParent()->GetInterfaceTable();
}

}  // namespace

ELSInterface::ELSInterface()
{
    m_address.SetPrefixLength(32);
    RestoreReference();
    ELSInterface::Reset();
}

ELSInterface::ELSInterface(const ELSInterface& other)
    : EmProto_eHal::ConfigComponent2(other),
      m_networkType(other.m_networkType),
      m_flapInfo(other.m_flapInfo),
      m_localId(other.m_localId),
      m_address(other.GetIPAddress()),
      m_metric(other.m_metric),
      m_mtu(other.m_mtu),
      m_connected(other.m_connected),
      m_enabled(other.m_enabled),
      m_accessor(other.m_accessor)
{
    RestoreReference();
}

ELSInterface::~ELSInterface()
{
    ELSInterface::Reset();
}

void ELSInterface::RestoreReference()
{
    m_accessor.SetOwner(this);
    m_accessor.SetFieldId(kReferenceSubId);
}

void ELSInterface::Reset()
{
    m_networkType = kNetworkBroadcast;
    m_flapInfo.Reset();
    m_connected = false;
    m_enabled = false;
    m_localId = 0;
    ResetConfiguredAddress(m_address);
    m_metric = 10;
    m_mtu = 1500;
    RestoreReference();
}

void ELSInterface::Swap(ELSInterface& other)
{
    std::swap(m_networkType, other.m_networkType);
    std::swap(m_flapInfo, other.m_flapInfo);
    std::swap(m_connected, other.m_connected);
    std::swap(m_localId, other.m_localId);
    std::swap(m_enabled, other.m_enabled);
    m_address.Swap(other.m_address);
    std::swap(m_metric, other.m_metric);
    std::swap(m_mtu, other.m_mtu);
    // Kind, mode, IDs and record; each side keeps its owner and sub-ID.
    m_accessor.EInterfaceAccessor::Swap(other.m_accessor);
}

void ELSInterface::Assign(const ELSInterface& other)
{
    if (&other == this) return;
    ELSInterface copy(other);
    ELSInterface::Swap(copy);
}

void ELSInterface::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << static_cast<const EInterfaceAccessor&>(m_accessor);
    ar << 0u;  // the former interface-table item ID, now in the reference
    ar << m_mtu << m_networkType << m_flapInfo << m_connected << m_localId << m_enabled;
    ar << GetIPAddress();
    ar << static_cast<int32_t>(m_metric);
}

void ELSInterface::SerializeIn(EmProto_EArchive& ar)
{
    ELSInterface::Reset();
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case 3:
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
        [[fallthrough]];
    case 2:
        ar >> static_cast<EInterfaceAccessor&>(m_accessor);
        ar.GetUnsigned();
        ar >> m_mtu;
        break;
    case 1:
        SetInterfaceItemId(ar.GetUnsigned());
        ar >> m_mtu;
        break;
    case 0x1101003:
    case 0x1101002:
        ar >> m_mtu;
        break;
    case 0x1101001:
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("ELSInterface::SerializeIn");
    }
    ar >> m_networkType >> m_flapInfo >> m_connected >> m_localId >> m_enabled >> m_address;
    m_metric = static_cast<uint32_t>(ar.GetSigned());
    if (version == 0x1101001 || version == 0x1101002) {
        // These archives numbered broadcast 1 and everything else 2.
        m_networkType = m_networkType == 1 ? kNetworkBroadcast : kNetworkPointToPoint;
    }
}

ELSServerHookRegistryPtr ELSInterface::GetServerHooks() const
{
    return m_parent ? m_parent->GetServerHooks() : nullptr;
}

template <typename Fn>
void ELSInterface::CallHooks(Fn fn) const
{
    if (ELSServerHookRegistryPtr hooks = GetServerHooks()) hooks->ForEach(fn);
}

const EmProto_EInterfaceItem* ELSInterface::GetInterfaceItem() const
{
    if (!m_connected || !m_accessor.IsDefaultKind()) return nullptr;
    const EmProto_EInterfaceTable* table = TableOf(m_parent);
    if (table == nullptr) return nullptr;
    if (const EmProto_EInterfaceItem* item = table->GetInterface(m_accessor.GetFirstId())) return item;
    return table->FindInterfaceByAddress(m_address);
}

EmProto_EIPMaskedAddress ELSInterface::GetIPAddress() const
{
    const EmProto_EInterfaceItem* item = GetInterfaceItem();
    if (item == nullptr) return m_address;
    EmProto_EIPMaskedAddress effective;
    effective.SetPrefixLength(32);
    if (const EmProto_EIPv4AddressItem* ipv4 = item->GetEnabledIPv4Item()) {
        effective.Set(ipv4->GetAddress().GetAddressBytes(), ipv4->GetAddress().GetFamily());
        effective.SetPrefixLength(ipv4->GetPrefixLength());
    } else if (item->GetIPv6Items().Size() != 0) {
        const EmProto_EIPv6AddressItem* ipv6 = item->GetIPv6Items().GetItem(item->GetIPv6Items().Begin());
        if (ipv6 != nullptr) {
            effective.Set(ipv6->GetAddress().GetAddressBytes(), ipv6->GetAddress().GetFamily());
            effective.SetPrefixLength(ipv6->GetPrefixLength());
        }
    }
    return effective;
}

uint32_t ELSInterface::GetInterfaceItemId() const
{
    return m_accessor.GetIds().empty() ? 0 : m_accessor.GetIds().front();
}

std::string ELSInterface::GetInterfaceItemName() const
{
    if (!m_accessor.IsDefaultKind()) return m_accessor.GetReference();
    const EmProto_EInterfaceItem* item = GetInterfaceItem();
    return item ? item->GetDescription() : std::string();
}

void ELSInterface::SetConnected(bool connected)
{
    CallHooks([&](ELSServerHooks& h) { h.OnInterfaceConnected(*this, connected); });
    m_connected = connected;
}

void ELSInterface::SetEnabled(bool enabled)
{
    CallHooks([&](ELSServerHooks& h) { h.OnInterfaceEnabled(*this, enabled); });
    m_enabled = enabled;
}

bool ELSInterface::SetLocalId(uint32_t id)
{
    CallHooks([&](ELSServerHooks& h) { h.OnInterfaceLocalIdChanged(*this, id); });
    m_localId = id;
    return true;
}

void ELSInterface::SetParent(const ELSRouter* router)
{
    m_parent = router;
    CallHooks([&](ELSServerHooks& h) { h.OnInterfaceParentChanged(*this, router); });
}

void ELSInterface::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    SetParent(dynamic_cast<const ELSRouter*>(parent));
}

void ELSInterface::SetInterfaceItemId(uint32_t itemId)
{
    CallHooks([&](ELSServerHooks& h) { h.OnInterfaceItemChanged(*this, itemId); });
    // Back to a plain table reference of mode 1 naming exactly this item.
    EInterfaceAccessorImpl<ELSInterface> fresh;
    m_accessor.EInterfaceAccessor::Swap(fresh);
    m_accessor.SetIds({itemId});
}

void ELSInterface::SetIPAddress(const EmProto_EIPMaskedAddress& address)
{
    if (m_connected && m_accessor.IsDefaultKind()) {
        const EmProto_EInterfaceTable* table = TableOf(m_parent);
        const EmProto_EInterfaceItem* item = table ? table->FindInterfaceByAddress(address) : nullptr;
        SetInterfaceItemId(item ? item->GetId() : 0);
    }
    m_address = address;
}

void ELSInterface::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent) m_parent->GetComponentId(path);
    path.Append(ELSRouter::kInterfaceList);
    path.Append(m_localId);
}

bool ELSInterface::IsInterfaceComponentId(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == ELSRouter::kInterfaceList;
}

uint32_t ELSInterface::GetInterfaceLocalIdFromPath(const EmProto_EComponentId& path)
{
    return IsInterfaceComponentId(path) ? path.GetId(4) : 0xFFFFFFFFu;
}

bool ELSInterface::ReadEdit(const std::vector<uint32_t>& path, EmProto_EArchive& ar, Edit& edit)
{
    if (path.empty()) return false;
    edit.field = path[0];
    switch (edit.field) {
    case kFieldAddress: ar >> edit.address; return true;
    case kFieldMetric:
    case kFieldItemId: edit.number = ar.GetUnsigned(); return true;
    case kFieldConnected: edit.number = ar.GetUnsigned() != 0; return true;
    case kFieldNetworkType:
    case kFieldMTU: edit.number = static_cast<uint32_t>(ar.GetSigned()); return true;
    case kFieldFlap: ar >> edit.flap; return true;
    default: return false;
    }
}

void ELSInterface::ApplyReadEdit(const Edit& edit)
{
    switch (edit.field) {
    case kFieldAddress: SetIPAddress(edit.address); break;
    case kFieldMetric: SetMetric(edit.number); break;
    case kFieldConnected: SetConnected(edit.number != 0); break;
    case kFieldNetworkType: m_networkType = static_cast<int32_t>(edit.number); break;
    case kFieldFlap: m_flapInfo = edit.flap; break;
    case kFieldItemId: SetInterfaceItemId(edit.number); break;
    case kFieldMTU: m_mtu = static_cast<int32_t>(edit.number); break;
    default: break;
    }
}
