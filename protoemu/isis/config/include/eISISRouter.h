// EISISRouter: an emulated IS-IS router on the link-state router: its IS-IS
// interfaces and route ranges, and the settings its router-level items read
// (metric style, multi-topology). The rest of its configuration builds on
// this.
#pragma once

#include "eISISInterface.h"
#include "eISISRouteRange.h"
#include "eLSRouter.h"

class EISISRouter : public ELSRouter {
public:
    EISISRouter();
    EISISRouter(const EISISRouter& other);
    EISISRouter& operator=(const EISISRouter& other)
    {
        Assign(other);
        return *this;
    }
    ~EISISRouter() override;

    void Reset() override;
    void Swap(ELSRouter& other) override;
    void Assign(const ELSRouter& other) override;

    // Traffic engineering needs the extended reachability CLVs (RFC 5305),
    // so it implies wide metrics.
    bool IsWideMetricInUse() const { return m_wideMetric || m_teEnabled; }
    bool IsWideMetric() const { return m_wideMetric; }
    void SetWideMetric(bool on) { m_wideMetric = on; }
    bool IsTEEnabled() const { return m_teEnabled; }
    void SetTEEnabled(bool on) { m_teEnabled = on; }
    // Multi-topology routing (RFC 5120) for IPv6.
    bool IsMultiTopologyEnabled() const { return m_ipv6MultiTopology; }
    void SetMultiTopologyEnabled(bool on) { m_ipv6MultiTopology = on; }

private:
    void ResetOwn();

    bool m_wideMetric;
    bool m_teEnabled;
    bool m_ipv6MultiTopology;
};
