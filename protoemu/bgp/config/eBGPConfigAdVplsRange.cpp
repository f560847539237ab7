#include "eBGPConfigAdVplsRange.h"

#include "eArchive.h"
#include "eConfigTree.h"

namespace EBGP {

namespace {

// AS 100 : 1, or 1.1.1.1 : 1 for the IPv4 form.
EVPN::ConfigRouteDistinguisher FirstTarget()
{
    EVPN::ConfigRouteDistinguisher rd;
    rd.SetAsNumber(100);
    EmProto_EIPAddress address;
    address.FromString("1.1.1.1");
    rd.SetIpAddress(address);
    rd.SetAssignedNumber(1);
    return rd;
}

EVPN::ConfigRouteDistinguisher TargetStep()
{
    EVPN::ConfigRouteDistinguisher rd;
    rd.SetAssignedNumber(1);
    return rd;
}

EmProto_eHal::EVPLSId VplsIdStep()
{
    EmProto_eHal::EVPLSId step;
    step.SetIpAddress(EmProto_EIPAddress());
    step.SetAssignedNumber(0);
    return step;
}

}  // namespace

const EmProto_eHal::ConfigFields<ConfigAdVplsRange>& ConfigAdVplsRange::Fields()
{
    using R = ConfigAdVplsRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigAdVplsRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
        .file = "bgp/eBGPConfigAdVplsRange",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_flag11>("flag11").Archived(2).Edit(11),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_flag5>("flag5").Archived(1).Edit(5),
        F::Member<&R::m_flags>("flags").Archived(1).Edit(6),
        F::Member<&R::m_count>("count").Archived(1).Edit(8).Clamp(kCountRule),
        F::Member<&R::m_vsiIdAssignedNumber>("vsiIdAssignedNumber").Archived(1).Edit(7),
        F::Member<&R::m_vplsId>("vplsId").Setter<&R::SetVplsId>().Archived(1).Edit(9),
        F::Member<&R::m_vplsIdStep>("vplsIdStep").Setter<&R::SetVplsIdStep>().Archived(1).Edit(10),
        F::Member<&R::m_routeTarget>("routeTarget").Setter<&R::SetRouteTarget>().Archived(1).Edit(2),
        F::Member<&R::m_routeTargetStep>("routeTargetStep").Setter<&R::SetRouteTargetStep>().Archived(1).Edit(4),
        F::Member<&R::m_routeDistinguisher>("routeDistinguisher")
            .Setter<&R::SetRouteDistinguisher>()
            .Archived(1)
            .Edit(1),
        F::Member<&R::m_routeDistinguisherStep>("routeDistinguisherStep")
            .Setter<&R::SetRouteDistinguisherStep>()
            .Archived(1)
            .Edit(3),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::AfterRead);
    return kFields;
}

ConfigAdVplsRange::ConfigAdVplsRange()
    : m_vplsIdStep(VplsIdStep()),
      m_routeTarget(FirstTarget()),
      m_routeTargetStep(TargetStep()),
      m_routeDistinguisher(FirstTarget()),
      m_routeDistinguisherStep(TargetStep())
{
}

ConfigAdVplsRange::ConfigAdVplsRange(const ConfigAdVplsRange& other) : Leaf()
{
    Fields().Assign(*this, other);
}

ConfigAdVplsRange& ConfigAdVplsRange::operator=(const ConfigAdVplsRange& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigAdVplsRange::~ConfigAdVplsRange() = default;

void ConfigAdVplsRange::SetVplsId(const EmProto_eHal::EVPLSId& id)
{
    m_vplsId = id;
    m_vplsIdStep.SetType(id.GetType());
}

void ConfigAdVplsRange::SetVplsIdStep(const EmProto_eHal::EVPLSId& step)
{
    m_vplsIdStep = step;
    m_vplsIdStep.SetType(m_vplsId.GetType());
}

void ConfigAdVplsRange::SetRouteTarget(const EVPN::ConfigRouteDistinguisher& rt)
{
    m_routeTarget = rt;
    m_routeTargetStep.SetType(rt.GetType());
}

void ConfigAdVplsRange::SetRouteTargetStep(const EVPN::ConfigRouteDistinguisher& step)
{
    m_routeTargetStep = step;
    m_routeTargetStep.SetType(m_routeTarget.GetType());
}

void ConfigAdVplsRange::SetRouteDistinguisher(const EVPN::ConfigRouteDistinguisher& rd)
{
    m_routeDistinguisher = rd;
    m_routeDistinguisherStep.SetType(rd.GetType());
}

void ConfigAdVplsRange::SetRouteDistinguisherStep(const EVPN::ConfigRouteDistinguisher& step)
{
    m_routeDistinguisherStep = step;
    m_routeDistinguisherStep.SetType(m_routeDistinguisher.GetType());
}

void ConfigAdVplsRange::AfterRead(ConfigAdVplsRange& range, unsigned version)
{
    if (version == 1) range.m_flag11 = false;
}

}  // namespace EBGP
