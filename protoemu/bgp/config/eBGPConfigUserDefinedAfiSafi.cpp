/*
 * Holds user-defined address families and the routes below them, both described by field tables
 * that also do the copying. A family owns its list of routes, and the list is tied to the family
 * when it is constructed. Copies therefore build an object of their own first and then take the
 * values over through the table, so parent links are not simply duplicated.
 */
#include "eBGPConfigUserDefinedAfiSafi.h"

#include "eArchive.h"
#include "eConfigTree.h"

namespace EBGP {

// ----------------------------------------------------------------- route

const EmProto_eHal::ConfigFields<ConfigUserDefinedAfiSafiRoute>& ConfigUserDefinedAfiSafiRoute::Fields()
{
    using R = ConfigUserDefinedAfiSafiRoute;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigUserDefinedAfiSafiRoute::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .file = "bgp/eBGPConfigUserDefinedAfiSafi",
    };
    // The Edit numbers are the field IDs an edit names: 1 changes the route length, 2 the value.
    // The local ID and the switch are archived but have no edit number.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_routeLength>("routeLength").Archived(1).Edit(1),
        F::Member<&R::m_value>("value").Archived(1).Edit(2),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// The base starts from its default rather than from the other route; what is carried over is
// decided by the rows alone.
ConfigUserDefinedAfiSafiRoute::ConfigUserDefinedAfiSafiRoute(const ConfigUserDefinedAfiSafiRoute& other)
    : Leaf()
{
    Fields().Assign(*this, other);
}

ConfigUserDefinedAfiSafiRoute& ConfigUserDefinedAfiSafiRoute::operator=(const ConfigUserDefinedAfiSafiRoute& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigUserDefinedAfiSafiRoute::~ConfigUserDefinedAfiSafiRoute() = default;

// ---------------------------------------------------------------- family

const EmProto_eHal::ConfigFields<ConfigUserDefinedAfiSafi>& ConfigUserDefinedAfiSafi::Fields()
{
    using R = ConfigUserDefinedAfiSafi;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigUserDefinedAfiSafi::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .file = "bgp/eBGPConfigUserDefinedAfiSafi",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_afi>("afi").Archived(1).Edit(1),
        F::Member<&R::m_safi>("safi").Archived(1).Edit(2),
        F::Member<&R::m_routes>("routes").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigUserDefinedAfiSafi::ConfigUserDefinedAfiSafi() : m_routes(this) {}

// Delegating to the default constructor gives m_routes this family as its owner before Assign puts
// routes into it.
ConfigUserDefinedAfiSafi::ConfigUserDefinedAfiSafi(const ConfigUserDefinedAfiSafi& other) : ConfigUserDefinedAfiSafi()
{
    Fields().Assign(*this, other);
}

ConfigUserDefinedAfiSafi& ConfigUserDefinedAfiSafi::operator=(const ConfigUserDefinedAfiSafi& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigUserDefinedAfiSafi::~ConfigUserDefinedAfiSafi() = default;

// The list takes a copy, and the returned ID belongs to that copy, not to the route passed in.
uint32_t ConfigUserDefinedAfiSafi::AddRoute(const ConfigUserDefinedAfiSafiRoute& route)
{
    return EmProto_eHal::ConfigTree::AddCopyOf(m_routes, route);
}

const ConfigUserDefinedAfiSafiRoute* ConfigUserDefinedAfiSafi::GetRouteAt(unsigned position) const
{
    // Without this test the unsigned Size() - 1 below would wrap round to the largest value on an
    // empty list.
    if (m_routes.Size() == 0) return nullptr;
    const unsigned last = m_routes.Size() - 1;
    // A position past the end gives the last route: with three routes, position 7 is read as 2.
    return EmProto_eHal::ConfigTree::ItemAt(m_routes, position < last ? position : last);
}

}  // namespace EBGP
