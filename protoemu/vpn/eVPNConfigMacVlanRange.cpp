#include "eVPNConfigMacVlanRange.h"

#include "eArchive.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigTree.h"

namespace EVPN {

ConfigL2MacVlanRange::ConfigL2MacVlanRange()
{
    // One default tag, VLAN ID 0 stored as 1.
    m_vlan.Reset();
}

const EmProto_eHal::ConfigFields<ConfigL2MacVlanRange>& ConfigL2MacVlanRange::Fields()
{
    using R = ConfigL2MacVlanRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        // The text names the class as its first hosts did.
        .readFunction = "EVPN::ConfigMacVlanRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 4,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_vlan>("vlan").Archived(3),
        F::Member<&R::m_extraFlag>("extraFlag").Archived(2).Edit(kFieldExtraFlag),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_macAddress>("macAddress").Archived(1).Edit(kFieldMacAddress),
        // Stored as given, 0 included.
        F::Member<&R::m_count>("count").Archived(1).Edit(kFieldCount),
        F::Member<&R::m_perVcFlag>("perVcFlag").Archived(1).Edit(kFieldPerVcFlag),
        // Versions 1 and 2 carried a single tag as three loose values: its
        // flag byte, its VLAN ID and whether the ID stays fixed.
        F::Hook("single tag",
                [](R& r, EmProto_EArchive& ar) {
                    const bool enabled = EmProto_ReadFromArchive<bool>(ar);
                    const uint32_t vlanId = ar.GetUnsigned();
                    const bool fixed = EmProto_ReadFromArchive<bool>(ar);
                    r.m_vlan.Reset();
                    r.m_vlan.SetEnabled(enabled);
                    r.m_vlan.SetVlanId(static_cast<uint16_t>(vlanId), 0);
                    r.m_vlan.SetIncrement(fixed ? 0 : 1);
                })
            .Archived(1, 2),
        // The tag stack's parts.
        F::View<[](const R& r) { return r.m_vlan.IsEnabled(); }, [](R& r, bool on) { r.m_vlan.SetEnabled(on); }>(
             "vlanEnabled")
            .Edit(kFieldVlanEnabled),
        F::View<[](const R& r) { return r.m_vlan.GetVlanId(0); },
                [](R& r, uint16_t id) { r.m_vlan.SetVlanId(id, 0); }>("vlanId")
            .Edit(kFieldVlanId),
        // The host's "fixed" switch: on means the VLAN ID does not step.
        F::View<[](const R& r) { return r.m_vlan.GetIncrement() == 0; },
                [](R& r, bool fixed) { r.m_vlan.SetIncrement(fixed ? 0 : 1); }>("vlanFixed")
            .Edit(kFieldVlanFixed),
        F::View<[](const R& r) { return static_cast<uint32_t>(r.m_vlan.GetTags().size()); },
                [](R& r, uint32_t count) { r.m_vlan.SetTagCount(count); }>("tagCount")
            .Edit(kFieldTagCount),
        F::Edited<[](R& r, const std::string& ids) { r.m_vlan.SetVlanIdsFromString(ids); }>("vlanIds")
            .Edit(kFieldVlanIds),
        F::Edited<[](R& r, const std::string& text) { r.m_vlan.SetPrioritiesFromString(text); }>("priorities")
            .Edit(kFieldPriorities),
        F::Edited<[](R& r, const std::string& tpids) { r.m_vlan.SetTPIDsFromString(tpids); }>("tpids")
            .Edit(kFieldTpids),
        F::View<[](const R& r) { return r.m_vlan.GetIncrement(); },
                [](R& r, uint16_t step) { r.m_vlan.SetIncrement(step); }>("vlanIncrement")
            .Edit(kFieldVlanIncrement),
        F::View<[](const R& r) { return r.m_vlan.GetNoZeroVlan(); },
                [](R& r, bool on) { r.m_vlan.SetNoZeroVlan(on); }>("noZeroVlan")
            .Edit(kFieldNoZeroVlan),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigL2MacVlanRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    Tree::StoreParent(m_parent, parent);
}

void ConfigL2MacVlanRange::GetIDPath(std::vector<uint32_t>& path) const
{
    Tree::BuildIDPath(m_parent, kListId, m_localId, path);
}

}  // namespace EVPN
