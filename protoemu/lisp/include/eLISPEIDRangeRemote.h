// ConfigLISPEIDRangeRemote: a run of EID prefixes a router resolves through
// its map resolvers, with its query timers.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLISPConfig.h"

class EmProto_EArchive;

namespace LISP {

class ConfigLISPEIDRangeRemote : public ELISPConfigNode<ConfigLISPEIDRangeRemote> {
public:
    static constexpr int kVersion = 1;

    // remoteRangeOptions
    static constexpr uint8_t kOptionMapReply = 0x01;
    static constexpr uint8_t kOptionUntilResolved = 0x02;  // keep sending until resolved

    enum Field : uint32_t {
        kFieldMapReply = 101,
        kFieldUntilResolved = 102,
        kFieldCount = 103,
        kFieldMapResolveInterval = 104,
        kFieldQueryUnlessResolvedInterval = 105,
        kFieldAddress = 106,
        kFieldFamily = 107,
        kFieldPrefixLength = 108,
    };
    static constexpr EmProto_eHal::FieldClamp kCountRule{.zero = 1};
    static constexpr EmProto_eHal::FieldClamp kQueryRule{.max = 0xFFFFFFFE, .zero = 1};

    ConfigLISPEIDRangeRemote() = default;
    ConfigLISPEIDRangeRemote(const ConfigLISPEIDRangeRemote& other) : ELISPConfigNode(other) { AssignFrom(other); }
    ConfigLISPEIDRangeRemote& operator=(const ConfigLISPEIDRangeRemote& other) { return AssignFrom(other); }

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t count) { m_count = kCountRule(count); }
    uint32_t GetMapResolveInterval() const { return m_mapResolveInterval; }
    // The resolve interval, when set, stays above the query interval: a
    // value not above it becomes the query interval + 1.
    void SetMapResolveInterval(uint32_t interval);
    uint32_t GetQueryUnlessResolvedInterval() const { return m_queryUnlessResolvedInterval; }
    // Held in 1 to 0xFFFFFFFE, then the resolve interval follows it.
    void SetQueryUnlessResolvedInterval(uint32_t interval);
    uint16_t GetPrefixLength() const { return m_prefixLength; }
    void SetPrefixLength(uint16_t length) { m_prefixLength = LimitPrefixLength(length, m_family); }
    uint8_t GetFamily() const { return m_family; }
    // A new family zeroes the address in it and brings its default length.
    void SetFamily(uint8_t family);
    uint8_t GetRemoteRangeOptions() const { return m_remoteRangeOptions; }
    bool HasRemoteRangeOption(uint8_t bit) const { return HasOption(m_remoteRangeOptions, bit); }
    void SetRemoteRangeOption(uint8_t bit, bool on)
    {
        m_remoteRangeOptions = WithOption(m_remoteRangeOptions, bit, on);
    }

    static const EmProto_eHal::ConfigFields<ConfigLISPEIDRangeRemote>& Fields();

private:
    EmProto_EIPAddress m_address = AddressOf("0.0.0.0");
    uint32_t m_count = 1;
    uint32_t m_mapResolveInterval = 0;
    uint32_t m_queryUnlessResolvedInterval = 5;
    uint16_t m_prefixLength = kDefaultPrefixIPv4;
    uint8_t m_family = kFamilyIPv4;
    uint8_t m_remoteRangeOptions = kOptionMapReply | kOptionUntilResolved;
};

}  // namespace LISP
