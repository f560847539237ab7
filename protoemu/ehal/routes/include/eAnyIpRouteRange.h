// EmProto_EAnyIpRouteRange: the route range of the link-state, RIP, RIPng and
// OSPFv3 configurations (and held directly by LDP, BGP and EIGRP): owns one
// configured route range of either family, switching between the IPv4 and
// IPv6 form when the first address changes family, and answers the engines'
// questions about its routes. With no range owned, readers see one shared
// default IPv4 range and writers first take a copy of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>

#include "eConfigComponent.h"
#include "eConfigIPRouteRange.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eIpRoutePrefix.h"

class EmProto_EArchive;

class EmProto_EAnyIpRouteRange : public EmProto_eHal::ConfigComponent2 {
public:
    using ConfigRange = EmProto_eHal::EmProto_ConfigIPRouteRange;
    static constexpr int kVersion = 2;
    static constexpr int kVersionNoComponent = 1;

    enum Field : uint32_t {
        kFieldAddress = 1,
        kFieldMaskStart = 2,
        kFieldMaskEnd = 3,
        kFieldMasks = 4,
        kFieldStep = 5,
        kFieldCount = 6,
    };

    EmProto_EAnyIpRouteRange();
    EmProto_EAnyIpRouteRange(const EmProto_EAnyIpRouteRange& other);
    EmProto_EAnyIpRouteRange& operator=(const EmProto_EAnyIpRouteRange& other);
    ~EmProto_EAnyIpRouteRange() override;
    void Assign(const EmProto_EAnyIpRouteRange& other) { *this = other; }
    void Swap(EmProto_EAnyIpRouteRange& other);
    void Reset();

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const ConfigRange* GetConfigRange() const { return m_range.get(); }
    void SetConfigRange(const ConfigRange* range) { ConfigRange::ReplaceOwned(m_range, range); }

    const EmProto_EIPAddress& GetAddress() const { return Range().GetAddress(); }
    int GetMaskStart() const { return Range().GetMaskStart(); }
    int GetMaskEnd() const { return Range().GetMaskEnd(); }
    unsigned int GetStep() const { return Range().GetStep(); }
    bool GetExcludeLoopback() const { return Range().GetExcludeLoopback(); }
    bool GetExcludeMulticast() const { return Range().GetExcludeMulticast(); }
    // The low 32 bits of the range's count.
    unsigned int GetCount() const { return Range().GetCount().Low32(); }
    // The count, or the routes the range holds when they are fewer.
    unsigned int GetEffectiveCount() const;

    // A change of family replaces the range by one of the other family
    // (lengths 64/64 for IPv6, 24/24 for IPv4) keeping count and step.
    void SetAddress(const EmProto_EIPAddress& address);
    bool SetMaskStart(unsigned int length);
    bool SetMaskEnd(unsigned int length);
    bool SetMasks(unsigned int length);
    bool SetMask(unsigned int length);
    void SetCount(unsigned int count);
    void SetStep(unsigned int step);
    void SetExcludeLoopback(bool exclude);
    void SetExcludeMulticast(bool exclude);

    // `out` is written whatever the answer.
    bool GetRoute(unsigned int index, EmProto_EIPMaskedAddress& out) const;
    bool GetRouteAddress(unsigned int index, EmProto_EIPAddress& out) const;
    bool GetRoutePrefix(unsigned int index, EmProto_EIpRoutePrefix& out) const;
    // Whether a prefix of MaskStart's length lies among this range's routes
    // of that length.
    bool ContainsPrefix(const EmProto_EIPMaskedAddress& prefix) const;
    // The same question as the RIP engine asks it of a route it hears.
    bool ContainsRoute(const EmProto_EIPMaskedAddress& route) const { return ContainsPrefix(route); }
    bool HasRoutes() const { return Range().HasRoutes(); }
    void CollectRouteBlocks(std::list<ConfigRange::RouteBlock>& blocks) const { Range().CollectRouteBlocks(blocks); }

    // Lengths, count and first address; step, exclusions and Enabled are
    // not compared.
    bool IsEqual(const EmProto_EAnyIpRouteRange& other) const;
    bool operator==(const EmProto_EAnyIpRouteRange& other) const { return IsEqual(other); }

    // The shared route range with BGP-style attributes: its address,
    // lengths, count and enabled flag.
    template <typename RouteRange>
    void CopyToRouteRange(RouteRange& r) const;
    template <typename RouteRange>
    void AssignFromRouteRange(const RouteRange& r);

    // One edited field (ids 1 to 6); false, nothing read, for anything else.
    bool ApplyFieldEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar);
    // The edit read once and applied to every range of the list; true when
    // the list held one.
    template <typename Container>
    static bool ApplyFieldEdit(const Container& ranges, const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    struct Edit {
        uint32_t field = 0;
        EmProto_EIPAddress address;
        unsigned int value = 0;
    };
    static bool ReadEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar, Edit& edit);
    void ApplyEdit(const Edit& edit, bool inList);

    const ConfigRange& Range() const;
    ConfigRange& Own();

    std::unique_ptr<ConfigRange> m_range;  // may be null
    bool m_enabled = false;
};

template <typename RouteRange>
void EmProto_EAnyIpRouteRange::CopyToRouteRange(RouteRange& r) const
{
    r.SetAddress(GetAddress());
    r.SetMaskStart(static_cast<unsigned>(GetMaskStart()));
    r.SetMaskEnd(static_cast<unsigned>(GetMaskEnd()));
    r.SetCount(GetCount());
    r.SetEnabled(m_enabled);
}

template <typename RouteRange>
void EmProto_EAnyIpRouteRange::AssignFromRouteRange(const RouteRange& r)
{
    SetAddress(r.GetAddress());
    SetMaskStart(r.GetMaskStart());
    SetMaskEnd(r.GetMaskEnd());
    unsigned int n = r.GetCount();
    if (r.IsWindowLowerOn() && r.IsWindowUpperOn()) n = std::min(n, r.GetWindowUpper()) - r.GetWindowLower();
    SetCount(n);
    m_enabled = r.IsEnabled();
}

template <typename Container>
bool EmProto_EAnyIpRouteRange::ApplyFieldEdit(const Container& ranges, const EmProto_eHal::FieldPath& path,
                                              EmProto_EArchive& ar)
{
    Edit edit;
    if (!ReadEdit(path, ar, edit)) return false;
    bool applied = false;
    for (auto* range : ranges) {
        if (range == nullptr) continue;
        range->ApplyEdit(edit, true);
        applied = true;
    }
    return applied;
}
