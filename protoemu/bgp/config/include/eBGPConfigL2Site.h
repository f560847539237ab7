// A BGP-signalled VPLS site of a neighbour range (RFC 4761; tag 35) with its
// label blocks (tag 8) and MAC address ranges.
#pragma once

#include <cstdint>
#include <vector>

#include "eBGPConfigL2MacAddressRange.h"
#include "eBGPConfigClusterList.h"
#include "eBGPConfigTreeNodes.h"
#include "eConfigFields.h"
#include "eConfigLeaf.h"
#include "eUniqueIDMapComponent.h"
#include "eVPNConfigRouteDistinguisher.h"

class EmProto_EArchive;

namespace EBGP {

class ConfigL2LabelBlock;

class ConfigL2Site : public EmProto_eHal::ConfigLeaf<ConfigL2Site, ConfigNeighborRange> {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigL2Site, ConfigNeighborRange>;
    static constexpr uint32_t kListId = kTagL2Site;
    using LabelBlocks = EmProto_eHal::EUniqueIDMapComponent2<ConfigL2LabelBlock>;
    using MacRanges = EmProto_eHal::EUniqueIDMapComponent2<ConfigL2MacAddressRange>;

    static constexpr int kVersion = 7;
    static constexpr uint32_t kMax16 = 0xFFFF;
    static constexpr EmProto_eHal::FieldClamp kCountARule{.min = 1};
    // RFC 4761 section 3.2.2: the site's encapsulation is VPLS.
    static constexpr uint32_t kEncapsulationVpls = 19;

    ConfigL2Site();
    ConfigL2Site(const ConfigL2Site& other);
    ConfigL2Site& operator=(const ConfigL2Site& other);
    ~ConfigL2Site() override;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    uint32_t GetSiteId() const { return m_siteId; }
    // At most 0xFFFF; an edit stores what it reads.
    void SetSiteId(uint32_t id) { m_siteId = id > kMax16 ? kMax16 : id; }
    const EVPN::ConfigRouteDistinguisher& GetRouteDistinguisher() const { return m_routeDistinguisher; }
    EVPN::ConfigRouteDistinguisher& GetRouteDistinguisher() { return m_routeDistinguisher; }
    void SetRouteDistinguisher(const EVPN::ConfigRouteDistinguisher& rd) { m_routeDistinguisher = rd; }
    const EVPN::ConfigRouteDistinguisher& GetRouteTarget() const { return m_routeTarget; }
    EVPN::ConfigRouteDistinguisher& GetRouteTarget() { return m_routeTarget; }
    void SetRouteTarget(const EVPN::ConfigRouteDistinguisher& rt) { m_routeTarget = rt; }

    // The cluster values sent with the site.
    const ConfigClusterList& GetClusterList() const { return m_clusterList; }
    ConfigClusterList& GetClusterList() { return m_clusterList; }
    void SetClusterList(const ConfigClusterList& list) { m_clusterList = list; }
    // The site's message part with the list.
    unsigned GetClusterListEncodedSize() const { return m_clusterList.GetEncodedSize(40); }

    uint32_t GetMtu() const { return m_mtu; }
    // At most 0xFFFF; false when the value was cut.
    bool SetMtu(uint32_t mtu);
    uint32_t GetWordA() const { return m_wordA; }
    void SetWordA(uint32_t v) { m_wordA = v; }
    uint32_t GetRuntimeWord() const { return m_runtimeWord; }
    void SetRuntimeWord(uint32_t v) { m_runtimeWord = v; }
    static constexpr unsigned kFlagCount = 5;
    // Bit n of the site's flag byte in the message.
    bool GetFlag(unsigned bit) const { return bit < kFlagCount && this->*kFlags[bit]; }
    void SetFlag(unsigned bit, bool v)
    {
        if (bit < kFlagCount) this->*kFlags[bit] = v;
    }
    uint16_t GetCountA() const { return m_countA; }
    void SetCountA(uint16_t v) { m_countA = kCountARule(v); }
    uint16_t GetCountB() const { return m_countB; }
    void SetCountB(uint16_t v) { m_countB = v; }
    uint32_t GetEncapsulationType() const { return m_encapsulationType; }
    void SetEncapsulationType(uint32_t v) { m_encapsulationType = v; }

    LabelBlocks& GetLabelBlocks() { return m_labelBlocks; }
    const LabelBlocks& GetLabelBlocks() const { return m_labelBlocks; }
    MacRanges& GetMacRanges() { return m_macRanges; }
    const MacRanges& GetMacRanges() const { return m_macRanges; }

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigL2Site>& Fields();

private:
    uint32_t m_siteId = 0;
    EVPN::ConfigRouteDistinguisher m_routeDistinguisher;
    EVPN::ConfigRouteDistinguisher m_routeTarget;
    ConfigClusterList m_clusterList;
    uint32_t m_mtu = 1500;
    LabelBlocks m_labelBlocks;
    MacRanges m_macRanges;
    uint32_t m_wordA = 0;
    uint32_t m_runtimeWord = 0;
    bool m_flag0 = false;
    bool m_flag1 = false;
    bool m_flag2 = false;
    bool m_enabled = false;
    bool m_flag3 = false;
    bool m_flag4 = false;
    uint16_t m_countB = 1;
    uint16_t m_countA = 1;
    uint32_t m_encapsulationType = kEncapsulationVpls;

    static constexpr bool ConfigL2Site::* kFlags[kFlagCount] = {&ConfigL2Site::m_flag0, &ConfigL2Site::m_flag1,
                                                                &ConfigL2Site::m_flag2, &ConfigL2Site::m_flag3,
                                                                &ConfigL2Site::m_flag4};
};

class ConfigL2LabelBlock : public EmProto_eHal::ConfigLeaf<ConfigL2LabelBlock, ConfigL2Site> {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigL2LabelBlock, ConfigL2Site>;
    static constexpr uint32_t kListId = kTagL2LabelBlock;
    static constexpr int kVersion = 3;
    static constexpr uint32_t kMaxOffset = 0xFFFF;
    static constexpr uint32_t kMaxLabel = 0xFFFFF;  // 20-bit labels (RFC 3032)
    static constexpr uint32_t kMaxSize = 0xFFFF;
    static constexpr EmProto_eHal::FieldClamp kCountARule{.max = 0xFFFF};
    static constexpr EmProto_eHal::FieldClamp kCountBRule{.min = 1, .max = 0xFFFFF};

    ConfigL2LabelBlock();
    ConfigL2LabelBlock(const ConfigL2LabelBlock& other);
    ConfigL2LabelBlock& operator=(const ConfigL2LabelBlock& other);
    ~ConfigL2LabelBlock() override;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // The three setters store the limit for a larger value and answer
    // false; the edits store what they read.
    uint32_t GetBlockOffset() const { return m_blockOffset; }
    bool SetBlockOffset(uint32_t v) { return Limited(m_blockOffset, v, kMaxOffset); }
    uint32_t GetLabelBase() const { return m_labelBase; }
    bool SetLabelBase(uint32_t v) { return Limited(m_labelBase, v, kMaxLabel); }
    uint32_t GetBlockSize() const { return m_blockSize; }
    bool SetBlockSize(uint32_t v) { return Limited(m_blockSize, v, kMaxSize); }
    uint32_t GetCountA() const { return m_countA; }
    void SetCountA(uint32_t v) { m_countA = kCountARule(v); }
    uint32_t GetCountB() const { return m_countB; }
    void SetCountB(uint32_t v) { m_countB = kCountBRule(v); }
    // The block size times the site's count A; 0 without a site.
    uint64_t GetLabelCount() const;

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigL2LabelBlock>& Fields();

private:
    static bool Limited(uint32_t& member, uint32_t value, uint32_t max)
    {
        member = value > max ? max : value;
        return value <= max;
    }

    uint32_t m_blockOffset = 0;
    uint32_t m_labelBase = 16;
    uint32_t m_blockSize = 1;
    bool m_enabled = false;
    uint32_t m_countA = 1;
    uint32_t m_countB = 1;
};

}  // namespace EBGP
