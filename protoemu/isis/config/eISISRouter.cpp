#include "eISISRouter.h"

#include <utility>

EISISRouter::EISISRouter()
    : ELSRouter(ELSInterfaceListFactory::Holder(new EISISInterfaceListFactory()),
                ELSRouteRangeListFactory::Holder(new EISISRouteRangeListFactory()))
{
    ResetOwn();
}

EISISRouter::EISISRouter(const EISISRouter& other)
    : ELSRouter(other, ELSInterfaceListFactory::Holder(new EISISInterfaceListFactory()),
                ELSRouteRangeListFactory::Holder(new EISISRouteRangeListFactory())),
      m_wideMetric(other.m_wideMetric),
      m_teEnabled(other.m_teEnabled),
      m_ipv6MultiTopology(other.m_ipv6MultiTopology)
{
}

EISISRouter::~EISISRouter() = default;

void EISISRouter::ResetOwn()
{
    m_wideMetric = m_teEnabled = m_ipv6MultiTopology = false;
}

void EISISRouter::Reset()
{
    ELSRouter::Reset();
    ResetOwn();
}

void EISISRouter::Swap(ELSRouter& other)
{
    ELSRouter::Swap(other);
    if (auto* router = dynamic_cast<EISISRouter*>(&other)) {
        std::swap(m_wideMetric, router->m_wideMetric);
        std::swap(m_teEnabled, router->m_teEnabled);
        std::swap(m_ipv6MultiTopology, router->m_ipv6MultiTopology);
    }
}

void EISISRouter::Assign(const ELSRouter& other)
{
    if (&other == this) return;
    if (const auto* router = dynamic_cast<const EISISRouter*>(&other)) {
        EISISRouter copy(*router);
        EISISRouter::Swap(copy);
    } else {
        ELSRouter::Assign(other);
    }
}
