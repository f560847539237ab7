// ELSRouteRange: a route range of an emulated link-state router: the
// routes of an EmProto_EAnyIpRouteRange plus the range's key in its router's
// list and its flapping settings.
#pragma once

#include <cstdint>
#include <vector>

#include "eAnyIpRouteRange.h"
#include "eArchive.h"
#include "eComponentId.h"
#include "eFlapInfo.h"

class ELSRouter;
class EmProto_ERouteRange;

class ELSRouteRange : public EmProto_EAnyIpRouteRange {
public:
    static constexpr int kVersion = 1;
    static constexpr int kVersionLegacyRange = 0x1101002;
    static constexpr int kVersionLegacyRangeFlag = 0x1101001;

    ELSRouteRange();
    ELSRouteRange(const ELSRouteRange& other);
    explicit ELSRouteRange(const EmProto_EAnyIpRouteRange& other);
    ELSRouteRange& operator=(const ELSRouteRange& other)
    {
        Assign(other);
        return *this;
    }
    ~ELSRouteRange() override;

    virtual void Reset();
    virtual void Swap(EmProto_EAnyIpRouteRange& other);
    // From an ELSRouteRange: the whole range; otherwise only the routes.
    virtual void Assign(const EmProto_EAnyIpRouteRange& other);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);
    // The metric an older archive's range carried; a plain range drops it.
    virtual void TakeLegacyMetric(uint32_t /*metric*/) {}

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EmProto_EFlapInfo& GetFlapInfo() const { return m_flapInfo; }
    void SetFlapInfo(const EmProto_EFlapInfo& flap) { m_flapInfo = flap; }
    const ELSRouter* GetParent() const { return m_parent; }
    void SetParent(const ELSRouter* router) { m_parent = router; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);

    void GetComponentId(EmProto_EComponentId& path) const;
    static bool IsRouteRangeComponentId(const EmProto_EComponentId& path);
    static uint32_t GetRouteRangeLocalIdFromPath(const EmProto_EComponentId& path);

    // A non-zero first element edits the routes (EmProto_EAnyIpRouteRange);
    // [0, 1] the flap settings.
    template <typename Container>
    static bool ApplyEdit(const Container& ranges, const std::vector<uint32_t>& path, EmProto_EArchive& ar);

protected:
    // The routes of an older archive's range.
    void TakeLegacyRange(const EmProto_ERouteRange& old);

private:
    uint32_t m_localId = 0;
    EmProto_EFlapInfo m_flapInfo;
    const ELSRouter* m_parent = nullptr;  // not owned; set by the router's list
};

template <typename Container>
bool ELSRouteRange::ApplyEdit(const Container& ranges, const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    if (path[0] != 0) {
        std::vector<EmProto_EAnyIpRouteRange*> routes;
        for (auto* range : ranges) routes.push_back(range);
        return EmProto_EAnyIpRouteRange::ApplyFieldEdit(routes, path, ar);
    }
    if (path.size() < 2 || path[1] != 1) return false;
    EmProto_EFlapInfo flap;
    ar >> flap;
    bool applied = false;
    for (auto* range : ranges) {
        if (range == nullptr) continue;
        static_cast<ELSRouteRange*>(range)->SetFlapInfo(flap);
        applied = true;
    }
    return applied;
}
