#include "eSTPConfigInstances.h"

#include "eArchive.h"
#include "eSTPDumpLine.h"

namespace STP {

namespace {

using EmProto_eHal::ConfigBase;
using EmProto_eHal::ConfigClass;

using dump::Line;

}  // namespace

// --- a VLAN range ---

ConfigMSTIVLANRanges::~ConfigMSTIVLANRanges() = default;

ConfigMSTIVLANRanges& ConfigMSTIVLANRanges::operator=(const ConfigMSTIVLANRanges& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const EmProto_eHal::ConfigFields<ConfigMSTIVLANRanges>& ConfigMSTIVLANRanges::Fields()
{
    using R = ConfigMSTIVLANRanges;
    using F = EmProto_eHal::ConfigRows<R>;
    // The misspelt function text is what hosts' logs have always shown.
    static constexpr ConfigClass kClass{
        .readFunction = "STP::ConfigMSTIVALNRanges::SerializeIn",
        .version = kVersion,
        .base = ConfigBase::kComponent,
        .baseFirst = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_startVlan>("startVlan").Archived(1).Edit(kFieldStartVlan),
        F::Member<&R::m_stopVlan>("stopVlan").Archived(1).Edit(kFieldStopVlan),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::string ConfigMSTIVLANRanges::ToString() const
{
    return ConfigComponent::ToString() + Line("startVlan: ", m_startVlan) + Line("stopVlan: ", m_stopVlan);
}

// --- an instance ---

ConfigMultipleSpanningTreeInstances::ConfigMultipleSpanningTreeInstances()
{
    m_vlans.SetName("vlansList");
    m_vlans.SetLocalId(kVlanListId);
    m_vlans.SetParent(this);
}

ConfigMultipleSpanningTreeInstances::ConfigMultipleSpanningTreeInstances(
    const ConfigMultipleSpanningTreeInstances& other)
    : ConfigMultipleSpanningTreeInstances()
{
    *this = other;
}

ConfigMultipleSpanningTreeInstances& ConfigMultipleSpanningTreeInstances::operator=(
    const ConfigMultipleSpanningTreeInstances& other)
{
    if (this == &other) return *this;
    Fields().Assign(*this, other);
    // The list's component part came along with its items; its place under
    // the instance does not.
    m_vlans.SetLocalId(kVlanListId);
    return *this;
}

ConfigMultipleSpanningTreeInstances::~ConfigMultipleSpanningTreeInstances() = default;

const EmProto_eHal::ConfigFields<ConfigMultipleSpanningTreeInstances>& ConfigMultipleSpanningTreeInstances::Fields()
{
    using R = ConfigMultipleSpanningTreeInstances;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "STP::ConfigMultipleSpanningTreeInstances::SerializeIn",
        .version = kVersion,
        .base = ConfigBase::kComponent,
        .baseFirst = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // Not archived: a read keeps the mark, so the listing leaves it out.
        F::Member<&R::m_mark>("mark").Unlisted(),
        F::Member<&R::m_vlans>("vlansList").Archived(1),
        F::Member<&R::m_portPriority>("portPriority").Archived(1).Edit(kFieldPortPriority),
        F::Member<&R::m_hops>("hops").Archived(1).Edit(kFieldHops),
        F::Member<&R::m_name>("name").Archived(1).Edit(kFieldName),
        F::Member<&R::m_mstiId>("mstiId").Archived(1).Edit(kFieldMstiId),
        F::Member<&R::m_regionalPriority>("regionalPriority").Archived(1).Edit(kFieldRegionalPriority),
        F::Member<&R::m_regionalConfigMAC>("regionalConfigMAC").Archived(1).Edit(kFieldRegionalConfigMAC),
        F::Member<&R::m_internalRootPathCost>("internalRootPathCost").Archived(1).Edit(kFieldInternalRootPathCost),
        // The ranges are children of their own, edited through their paths:
        // the list's field is taken and nothing read.
        F::Hook("vlansList edit", nullptr)
            .Edit(kFieldVlans)
            .OnEdit([](EmProto_eHal::EditSelection<R>, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                       EmProto_EArchive&) { return true; }),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigMultipleSpanningTreeInstances::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<VlanList*>(&m_vlans));
}

std::string ConfigMultipleSpanningTreeInstances::ToString() const
{
    return ConfigComponent::ToString() + Line("MSTI Name: ", m_name) + Line("regionalPriority: ", m_regionalPriority) +
           Line("regionalConfigMAC: ", m_regionalConfigMAC) +
           Line("internalRootPathCost: ", m_internalRootPathCost) + Line("MSTI Hops: ", m_hops) +
           Line("Port Priority:", m_portPriority);
}

uint32_t ConfigMultipleSpanningTreeInstances::AddVlanRange(const ConfigMSTIVLANRanges& range)
{
    return m_vlans.GetIDAt(m_vlans.AddCopy(range));
}

const ConfigMSTIVLANRanges* ConfigMultipleSpanningTreeInstances::FirstRange() const
{
    return m_vlans.Begin() == m_vlans.End() ? nullptr : m_vlans.GetItem(m_vlans.Begin());
}

ConfigMSTIVLANRanges* ConfigMultipleSpanningTreeInstances::FirstRange()
{
    return m_vlans.Begin() == m_vlans.End() ? nullptr : m_vlans.GetItem(m_vlans.Begin());
}

uint32_t ConfigMultipleSpanningTreeInstances::GetFirstStartVlan() const
{
    const ConfigMSTIVLANRanges* first = FirstRange();
    return first != nullptr ? first->GetStartVlan() : 0;
}

uint32_t ConfigMultipleSpanningTreeInstances::GetFirstStopVlan() const
{
    const ConfigMSTIVLANRanges* first = FirstRange();
    return first != nullptr ? first->GetStopVlan() : 0;
}

void ConfigMultipleSpanningTreeInstances::SetFirstStartVlan(uint32_t vlan)
{
    if (ConfigMSTIVLANRanges* first = FirstRange()) first->SetStartVlan(vlan);
}

void ConfigMultipleSpanningTreeInstances::SetFirstStopVlan(uint32_t vlan)
{
    if (ConfigMSTIVLANRanges* first = FirstRange()) first->SetStopVlan(vlan);
}

uint32_t ConfigMultipleSpanningTreeInstances::ClampVlan(uint32_t vlan) const
{
    return FirstRange() != nullptr ? ClampToVlan(vlan) : vlan;
}

// --- the MST configuration identifier ---

ConfigMultipleSpanningTreeConfigurations::~ConfigMultipleSpanningTreeConfigurations() = default;

ConfigMultipleSpanningTreeConfigurations& ConfigMultipleSpanningTreeConfigurations::operator=(
    const ConfigMultipleSpanningTreeConfigurations& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const EmProto_eHal::ConfigFields<ConfigMultipleSpanningTreeConfigurations>&
ConfigMultipleSpanningTreeConfigurations::Fields()
{
    using R = ConfigMultipleSpanningTreeConfigurations;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "STP::ConfigMultipleSpanningTreeConfigurations::SerializeIn",
        .version = kVersion,
        .base = ConfigBase::kComponent,
        .baseFirst = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_name>("name").Archived(1).Edit(kFieldName),
        F::Member<&R::m_revision>("revision").Archived(1).Edit(kFieldRevision),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::string ConfigMultipleSpanningTreeConfigurations::ToString() const
{
    // The label's spelling is the one hosts parse.
    return ConfigComponent::ToString() + Line("CofigurationIdentifierName: ", m_name) +
           Line("RevisionNumber: ", m_revision);
}

// --- an instance set ---

ConfigInstanceSet::~ConfigInstanceSet() = default;

ConfigInstanceSet& ConfigInstanceSet::operator=(const ConfigInstanceSet& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const EmProto_eHal::ConfigFields<ConfigInstanceSet>& ConfigInstanceSet::Fields()
{
    using R = ConfigInstanceSet;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "STP::ConfigInstanceSet::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = ConfigBase::kComponent,
        .baseFirst = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_instanceIdList>("instanceIdList").Archived(2).Edit(kFieldInstanceIds),
        F::Member<&R::m_id>("id").Archived(2).Edit(kFieldId),
        F::Member<&R::m_revision>("revision").Archived(2).Edit(kFieldRevision),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::string ConfigInstanceSet::ToString() const
{
    std::string text = ConfigComponent::ToString() + Line("id: ", m_id) + Line("rev #: ", m_revision) +
                       "instance Id list: ";
    for (uint32_t id : m_instanceIdList) text += std::to_string(id) + ", ";
    return text + "\n";
}

// --- an instance ---

ConfigInstance::~ConfigInstance() = default;

ConfigInstance& ConfigInstance::operator=(const ConfigInstance& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const EmProto_eHal::ConfigFields<ConfigInstance>& ConfigInstance::Fields()
{
    using R = ConfigInstance;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "STP::ConfigInstance::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = ConfigBase::kComponent,
        .baseFirst = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_rootMAC>("rootMAC").Archived(2).Edit(kFieldRootMAC),
        F::Member<&R::m_rootSystemId>("rootSystemId").Archived(2).Edit(kFieldRootSystemId),
        F::Member<&R::m_rootPriority>("rootPriority").Archived(2).Edit(kFieldRootPriority),
        F::Member<&R::m_rootCost>("rootCost").Archived(2).Edit(kFieldRootCost),
        F::Member<&R::m_start>("start").Archived(2).Edit(kFieldStart),
        F::Member<&R::m_stop>("stop").Archived(2).Edit(kFieldStop),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::string ConfigInstance::ToString() const
{
    return ConfigComponent::ToString() + Line("rootMAC: ", m_rootMAC) +
           Line("rootSystemId: ", m_rootSystemId) + Line("rootPriority: ", m_rootPriority) +
           Line("rootCost: ", m_rootCost) + Line("start: ", m_start) + Line("stop: ", m_stop);
}

// --- an MSTI ID record ---

ConfigMSTCMSTI::~ConfigMSTCMSTI() = default;

ConfigMSTCMSTI& ConfigMSTCMSTI::operator=(const ConfigMSTCMSTI& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const EmProto_eHal::ConfigFields<ConfigMSTCMSTI>& ConfigMSTCMSTI::Fields()
{
    using R = ConfigMSTCMSTI;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "STP::ConfigMSTCMSTI::SerializeIn",
        .version = kVersion,
        .base = ConfigBase::kComponent,
        .baseFirst = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_mstiId>("mstiId").Archived(1).Edit(kFieldMstiId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::string ConfigMSTCMSTI::ToString() const { return ConfigComponent::ToString() + Line("MSTIID: ", m_mstiId); }

}  // namespace STP
