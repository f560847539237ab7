#include "eVPNConfigL2InterfaceRange.h"

#include "eArchive.h"
#include "eComponentId.h"
#include "eVPNConfigTree.h"
#include "eVPNPwTypes.h"

namespace EVPN {

ConfigL2InterfaceRangeHolder::~ConfigL2InterfaceRangeHolder() = default;

ConfigL2InterfaceRange::~ConfigL2InterfaceRange() = default;

const EmProto_eHal::ConfigFields<ConfigL2InterfaceRange>& ConfigL2InterfaceRange::Fields()
{
    using R = ConfigL2InterfaceRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EVPN::ConfigL2InterfaceRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 5,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_auxValue>("auxValue").Archived(3).Edit(kFieldAuxValue),
        F::Member<&R::m_reservedValue>("reservedValue").Archived(2),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_vcType>("vcType").Setter<&R::SetVcType>().Archived(1).Edit(kFieldVcType),
        // Hosts before version 4 wrote 0xFFFF for plain Ethernet.
        F::Hook("vcType of old hosts",
                [](R& r, EmProto_EArchive&) {
                    if (r.m_vcType == kPwLegacy) r.m_vcType = kPwEthernet;
                })
            .Archived(1, 3),
        F::Member<&R::m_groupId>("groupId").Archived(1).Edit(kFieldGroupId),
        F::Member<&R::m_vcRanges>("vcRanges").Archived(1),
        // Stored as given, 0 included.
        F::Member<&R::m_count>("count").Archived(1).Edit(kFieldCount),
        F::Member<&R::m_enabled>("enabled").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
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
    Tree::CollectIDPaths(m_vcRanges, out);
}

}  // namespace EVPN
