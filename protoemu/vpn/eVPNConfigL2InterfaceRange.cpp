#include "eVPNConfigL2InterfaceRange.h"

#include <utility>

#include "eArchive.h"
#include "eComponentId.h"
#include "eVPNConfigTree.h"
#include "eVPNPwTypes.h"

namespace EVPN {

ConfigL2InterfaceRangeHolder::~ConfigL2InterfaceRangeHolder() = default;

ConfigL2InterfaceRange::ConfigL2InterfaceRange()
{
    m_vcRanges.SetParent(this);
}

ConfigL2InterfaceRange::ConfigL2InterfaceRange(const ConfigL2InterfaceRange& other)
    : ConfigComponent2(other),
      m_localId(other.m_localId),
      m_vcType(other.m_vcType),
      m_groupId(other.m_groupId),
      m_vcRanges(other.m_vcRanges, nullptr),
      m_count(other.m_count),
      m_enabled(other.m_enabled),
      m_reservedValue(other.m_reservedValue),
      m_auxValue(other.m_auxValue)
{
    m_vcRanges.SetParent(this);
}

ConfigL2InterfaceRange& ConfigL2InterfaceRange::operator=(const ConfigL2InterfaceRange& other)
{
    if (this != &other) {
        ConfigL2InterfaceRange copy(other);
        Swap(copy);
    }
    return *this;
}

ConfigL2InterfaceRange::~ConfigL2InterfaceRange() = default;

void ConfigL2InterfaceRange::Swap(ConfigL2InterfaceRange& other)
{
    std::swap(m_localId, other.m_localId);
    std::swap(m_vcType, other.m_vcType);
    std::swap(m_groupId, other.m_groupId);
    m_vcRanges.Swap(other.m_vcRanges);
    std::swap(m_count, other.m_count);
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_reservedValue, other.m_reservedValue);
    std::swap(m_auxValue, other.m_auxValue);
}

void ConfigL2InterfaceRange::Reset()
{
    ConfigL2InterfaceRange fresh;
    Swap(fresh);
}

void ConfigL2InterfaceRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    Tree::StoreParent(m_parent, parent);
}

void ConfigL2InterfaceRange::GetIDPath(std::vector<uint32_t>& path) const
{
    Tree::BuildIDPath(m_parent, kListId, m_localId, path);
}

void ConfigL2InterfaceRange::SetVcType(uint32_t type)
{
    m_vcType = IsAcceptedPwType(type) ? type : kDefaultVcType;
    // Generalized PWid ranges here are VPLS ranges, which need an Ethernet
    // PW type.
    const bool ethernet = m_vcType == kPwEthernetTagged || m_vcType == kPwEthernet;
    for (auto it = m_vcRanges.Begin(); it != m_vcRanges.End(); ++it) {
        ConfigL2VCRange* range = m_vcRanges.GetItem(it);
        range->ApplyPwTypeRules();
        if (!ethernet) range->SetFecType(kFecPwId);
    }
}

bool ConfigL2InterfaceRange::IsValid() const
{
    return IsAcceptedPwType(m_vcType) && m_count != 0;
}

ConfigL2VCRange* ConfigL2InterfaceRange::AddedVCRange(uint32_t id)
{
    ConfigL2VCRange* range = m_vcRanges.GetByID(id);
    if (range != nullptr) range->ApplyPwTypeRules();
    return range;
}

uint32_t ConfigL2InterfaceRange::AddVCRange(const ConfigL2VCRange& item, const ConfigL2MacVlanRange& macVlan)
{
    const uint32_t id = Tree::AddCopyOf(m_vcRanges, item);
    if (ConfigL2VCRange* range = AddedVCRange(id)) range->GetMacVlanRanges().AddCopy(macVlan);
    return id;
}

uint32_t ConfigL2InterfaceRange::AddVCRange(const ConfigL2VCRange& item)
{
    const uint32_t id = Tree::AddCopyOf(m_vcRanges, item);
    if (ConfigL2VCRange* range = AddedVCRange(id)) range->AddMacVlanRange(ConfigL2MacVlanRange());
    return id;
}

const ConfigL2VCRange* ConfigL2InterfaceRange::GetVCRangeAt(unsigned index) const
{
    return Tree::ItemAt(m_vcRanges, index);
}

void ConfigL2InterfaceRange::CollectVCRangeIds(EmProto_EMultiComponentId& out) const
{
    out.Clear();
    std::vector<uint32_t> path;
    for (auto it = m_vcRanges.Begin(); it != m_vcRanges.End(); ++it) {
        m_vcRanges.GetItem(it)->GetIDPath(path);
        out.AddComponentId(EmProto_EComponentId(path));
    }
}

bool ConfigL2InterfaceRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                         EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldVcType: SetVcType(ar.GetUnsigned()); return true;
    case kFieldGroupId: m_groupId = ar.GetUnsigned(); return true;
    case kFieldAuxValue: m_auxValue = ar.GetUnsigned(); return true;
    case kFieldCount: m_count = ar.GetUnsigned(); return true;
    default: return false;
    }
}

void ConfigL2InterfaceRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ConfigComponent2::SerializeOut(ar);
    ar << m_auxValue << m_reservedValue << m_localId << m_vcType << m_groupId << m_vcRanges << m_count << m_enabled;
}

void ConfigL2InterfaceRange::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    if (!Tree::IsReadableVersion(version, kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EVPN::ConfigL2InterfaceRange::SerializeIn");
    }
    if (version >= 5) ConfigComponent2::SerializeIn(ar);
    if (version >= 3) ar >> m_auxValue;
    if (version >= 2) ar >> m_reservedValue;
    ar >> m_localId >> m_vcType;
    // Hosts before version 4 wrote 0xFFFF for plain Ethernet.
    if (version <= 3 && m_vcType == kPwLegacy) m_vcType = kPwEthernet;
    ar >> m_groupId >> m_vcRanges >> m_count >> m_enabled;
}

}  // namespace EVPN
