#include "eBFDParams.h"

namespace BFD {

BFDParams::BFDParams() = default;

BFDParams::BFDParams(const BFDParams& other) : ConfigComponent() { Fields().Assign(*this, other); }

BFDParams& BFDParams::operator=(const BFDParams& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

BFDParams::~BFDParams() = default;

EmProto_EIPAddress BFDParams::ZeroAddress(unsigned short family)
{
    EmProto_EIPAddress a;
    a.Reset(family);
    return a;
}

const EmProto_eHal::ConfigFields<BFDParams>& BFDParams::Fields()
{
    using R = BFDParams;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "BFD::BFDParams::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .line = 74,
    };
    // Each version put its additions in front; the seven values from the
    // minimum receive interval on are in every version.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_value112>("ParamsValue112").Archived(5).Edit(kFieldValue112),
        F::Member<&R::m_ipv4Address>("ParamsIPv4Address").Archived(4).Edit(kFieldIPv4Address),
        F::Member<&R::m_ipv6Address>("ParamsIPv6Address").Archived(4).Edit(kFieldIPv6Address),
        F::Member<&R::m_echoTxInterval>("EchoTxInterval").Archived(3).Edit(kFieldEchoTxInterval),
        F::Member<&R::m_echoTimeout>("EchoTimeout").Archived(3).Edit(kFieldEchoTimeout),
        F::Member<&R::m_desiredMinRxInterval>("DesiredMinRxInterval").Archived(2).Edit(kFieldDesiredMinRxInterval),
        F::Member<&R::m_desiredTxInterval>("DesiredTxInterval").Archived(2).Edit(kFieldDesiredTxInterval),
        F::Member<&R::m_desiredEchoRxInterval>("DesiredEchoRxInterval").Archived(2).Edit(kFieldDesiredEchoRxInterval),
        F::Member<&R::m_sessionModeFlag>("SessionModeFlag").Archived(2).Edit(kFieldSessionModeFlag),
        F::Member<&R::m_multiplier>("Multiplier").Archived(2).Edit(kFieldMultiplier),
        F::Member<&R::m_flapInterval>("FlapInterval").Archived(2).Edit(kFieldFlapInterval),
        F::Member<&R::m_pollInterval>("PollInterval").Archived(2).Edit(kFieldPollInterval),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::string BFDParams::ToString() const { return ConfigComponent::ToString() + Fields().List(*this); }

}  // namespace BFD
