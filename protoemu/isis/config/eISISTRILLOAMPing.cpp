#include "eISISTRILLOAMPing.h"

#include "eArchive.h"
#include "eISISRouter.h"

namespace {

// The component part sits behind the hop count, which version 2 added in
// front of it.
void WriteComponent(const EISISTRILLOAMPing& ping, EmProto_EArchive& ar)
{
    ping.EmProto_eHal::ConfigComponent::SerializeOut(ar);
}

void ReadComponent(EISISTRILLOAMPing& ping, EmProto_EArchive& ar)
{
    ping.EmProto_eHal::ConfigComponent::SerializeIn(ar);
}

}  // namespace

const EmProto_eHal::ConfigFields<EISISTRILLOAMPing>& EISISTRILLOAMPing::Fields()
{
    using R = EISISTRILLOAMPing;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISTRILLOAMPing::SerializeIn",
        .version = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").Kept(),
        F::Member<&R::hopCount>("hopCount").Setter<&R::SetHopCount>().Archived(2).Edit(8),
        F::Hook("component", ReadComponent, WriteComponent).Archived(1),
        F::Member<&R::pingId>("pingId").Archived(1),
        F::Member<&R::sourceNickname>("sourceNickname").Archived(1).Edit(4),
        F::Member<&R::destinationNickname>("destinationNickname").Archived(1).Edit(5),
        F::Member<&R::timeoutMs>("timeoutMs").Setter<&R::SetTimeout>().Archived(1).Edit(6),
        F::Member<&R::requestCount>("requestCount").Setter<&R::SetRequestCount>().Archived(1).Edit(7),
        F::Member<&R::rbChannel>("rbChannel").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISTRILLOAMPing::~EISISTRILLOAMPing() = default;

void EISISTRILLOAMPing::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(pingId);
}

bool EISISTRILLOAMPing::IsTRILLOAMPingPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

uint32_t EISISTRILLOAMPing::GetTRILLOAMPingId(const EmProto_EComponentId& path)
{
    return IsTRILLOAMPingPath(path) ? path.GetId(4) : 0;
}
