// ELDPIncludeIpFecRange: a block of prefixes of an LDP router's explicit
// include list, sent only while the router's explicit-include flag is on.
#pragma once

#include <cstdint>

#include "eAnyIpRouteRange.h"
#include "eConfigFields.h"
#include "eLDPConfigLeaf.h"

class EmProto_EArchive;
class ELDPRouter;

class ELDPIncludeIpFecRange : public LDPConfig::ConfigLeaf<ELDPIncludeIpFecRange, ELDPRouter> {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kListId = 9;  // the list's tag in its router

    enum Field : uint32_t {
        kFieldFecRange = 1,
        kFieldFlag2 = 2,
    };

    ELDPIncludeIpFecRange() = default;
    // Every member but the parent.
    ELDPIncludeIpFecRange(const ELDPIncludeIpFecRange& other) : ConfigLeaf(other)
    {
        Fields().Assign(*this, other);
    }
    ELDPIncludeIpFecRange& operator=(const ELDPIncludeIpFecRange& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~ELDPIncludeIpFecRange() override;

    void SetParentRouter(const ELDPRouter* parent) { m_parent = parent; }

    const EmProto_EAnyIpRouteRange& GetFecRange() const { return m_fecRange; }
    EmProto_EAnyIpRouteRange& GetFecRange() { return m_fecRange; }
    void SetFecRange(const EmProto_EAnyIpRouteRange& range) { m_fecRange = range; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool GetFlag2() const { return m_flag2; }
    void SetFlag2(bool on) { m_flag2 = on; }

    // A first prefix length and a step: a range without them names no
    // prefix.
    bool IsValid() const;

    static const EmProto_eHal::ConfigFields<ELDPIncludeIpFecRange>& Fields();

private:
    EmProto_EAnyIpRouteRange m_fecRange;
    bool m_enabled = false;
    bool m_flag2 = false;
};
