// What the mLDP root and leaf ranges of an LDP router share (RFC 6388): the
// root addresses of their P2MP FECs, the number of LSPs, the FECs' opaque
// values and the traffic ranges sent over the LSPs; and what their traffic
// ranges share. Each class adds its own members and writes its own rows.
#pragma once

#include <cstdint>
#include <list>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigTree.h"
#include "eIPAddress.h"
#include "eLDPConfigLeaf.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"
#include "eUniqueIDMapComponent.h"

class ELDPRouter;

namespace LDPConfig {

inline constexpr unsigned char kDefaultRootAddress[4] = {1, 0, 0, 1};
inline constexpr unsigned char kDefaultRootAddressStep[4] = {0, 0, 0, 1};
// The first group of the internetwork control block (RFC 5771), and for IPv6
// ff15:: (transient, site-local scope; RFC 4291 section 2.7).
inline constexpr unsigned char kDefaultGroupIPv4[4] = {224, 0, 1, 1};
inline constexpr unsigned char kDefaultGroupIPv6[16] = {0xFF, 0x15};

// The range classes Self (root or leaf) with their traffic ranges Traffic.
template <class Self, class Traffic>
class MulticastRange : public ConfigLeaf<Self, ELDPRouter>, public EMulticastLDPOpaqueValueHolder {
public:
    using Leaf = ConfigLeaf<Self, ELDPRouter>;
    using Element = EMulticastLDPConfigOpaqueValueElement;
    using TrafficRange = Traffic;
    using TrafficList = EmProto_eHal::EUniqueIDMapComponent2<Traffic>;
    using OpaqueValueList = EmProto_eHal::EUniqueIDMapComponentWithParent<Element, const Self*>;

    // The path its opaque values continue: each range class gives it, where
    // the router is complete.
    void GetIDPath(EmProto_EComponentId& path) const override = 0;

    bool GetEnabled() const { return m_enabled; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    int32_t GetRangeFlag() const { return m_rangeFlag; }
    void SetRangeFlag(int32_t flag) { m_rangeFlag = flag; }
    bool GetRangeOption() const { return m_rangeOption; }
    void SetRangeOption(bool on) { m_rangeOption = on; }
    const EmProto_EIPAddress& GetRootAddress() const { return m_rootAddress; }
    void SetRootAddress(const EmProto_EIPAddress& address) { m_rootAddress = address; }
    const EmProto_EIPAddress& GetRootAddressStep() const { return m_rootAddressStep; }
    void SetRootAddressStep(const EmProto_EIPAddress& step) { m_rootAddressStep = step; }
    uint16_t GetRootAddressCount() const { return m_rootAddressCount; }
    // 1 for 0; what was stored.
    uint16_t SetRootAddressCount(uint16_t count) { return m_rootAddressCount = count == 0 ? 1 : count; }
    uint16_t GetLspCount() const { return m_lspCount; }
    uint16_t SetLspCount(uint16_t count) { return m_lspCount = count == 0 ? 1 : count; }

    TrafficList& GetTrafficRanges() { return m_trafficRanges; }
    const TrafficList& GetTrafficRanges() const { return m_trafficRanges; }
    const Traffic* FindTrafficRange(uint32_t id) const { return m_trafficRanges.GetByID(id); }
    // A copy under the next free ID; that ID, 0 when the list refused it.
    uint32_t AddTrafficRange(const Traffic& range) { return EmProto_eHal::ConfigTree::AddCopyOf(m_trafficRanges, range); }
    bool RemoveTrafficRange(uint32_t id) { return m_trafficRanges.EraseByID(id); }
    bool ModifyTrafficRange(uint32_t id, const Traffic& range) { return m_trafficRanges.ModifyByID(id, range); }

    OpaqueValueList& GetOpaqueValues() { return m_opaqueValues; }
    const OpaqueValueList& GetOpaqueValues() const { return m_opaqueValues; }
    const Element* FindOpaqueValue(uint32_t id) const { return m_opaqueValues.GetByID(id); }
    uint32_t AddOpaqueValue(const Element& element) { return EmProto_eHal::ConfigTree::AddCopyOf(m_opaqueValues, element); }
    bool RemoveOpaqueValue(uint32_t id) { return m_opaqueValues.EraseByID(id); }
    bool ModifyOpaqueValue(uint32_t id, const Element& element) { return m_opaqueValues.ModifyByID(id, element); }
    // Copies of the opaque values, in ID order.
    Element::List GetOpaqueValueList() const
    {
        Element::List out;
        for (auto it = m_opaqueValues.Begin(); it != m_opaqueValues.End(); ++it) out.push_back(*m_opaqueValues.GetItem(it));
        return out;
    }

protected:
    MulticastRange()
    {
        m_trafficRanges.SetParent(this);
        m_opaqueValues.SetParent(this);
    }
    MulticastRange(const MulticastRange&) : Leaf(), EMulticastLDPOpaqueValueHolder() {}
    MulticastRange& operator=(const MulticastRange&) { return *this; }
    ~MulticastRange() override = default;

    // The oldest ranges held their opaque values as a plain list of
    // elements; each takes the next free ID.
    static void ReadOpaqueValueList(Self& range, EmProto_EArchive& ar)
    {
        Element::List elements;
        ar >> elements;
        for (const Element& element : elements) range.AddOpaqueValue(element);
    }

    bool m_enabled = false;
    int32_t m_rangeFlag = 0;
    EmProto_EIPAddress m_rootAddress{kDefaultRootAddress, EmProto_EIPAddress::kFamilyIPv4};
    uint16_t m_rootAddressCount = 1;
    EmProto_EIPAddress m_rootAddressStep{kDefaultRootAddressStep, EmProto_EIPAddress::kFamilyIPv4};
    uint16_t m_lspCount = 1;
    TrafficList m_trafficRanges;
    OpaqueValueList m_opaqueValues;
    bool m_rangeOption = false;
};

// The traffic range classes Self of a range class Range.
template <class Self, class Range>
class MulticastTrafficRange : public ConfigLeaf<Self, Range> {
public:
    int32_t GetTrafficMode() const { return m_trafficMode; }
    void SetTrafficMode(int32_t mode) { m_trafficMode = mode; }
    const EmProto_EIPAddress& GetGroupAddress() const { return m_groupAddress; }
    void SetGroupAddress(const EmProto_EIPAddress& group) { m_groupAddress = group; }
    uint32_t GetGroupCount() const { return m_groupCount; }
    void SetGroupCount(uint32_t count) { m_groupCount = count; }
    // A group of another family becomes that family's default group.
    void SetGroupFamily(unsigned short family)
    {
        if (m_groupAddress.GetFamily() == family) return;
        m_groupAddress = family == EmProto_EIPAddress::kFamilyIPv4
                             ? EmProto_EIPAddress(kDefaultGroupIPv4, family)
                             : EmProto_EIPAddress(kDefaultGroupIPv6, family);
    }

protected:
    MulticastTrafficRange() = default;
    MulticastTrafficRange(const MulticastTrafficRange&) : ConfigLeaf<Self, Range>() {}
    MulticastTrafficRange& operator=(const MulticastTrafficRange&) { return *this; }
    ~MulticastTrafficRange() override = default;

    int32_t m_trafficMode = 0;
    EmProto_EIPAddress m_groupAddress{kDefaultGroupIPv4, EmProto_EIPAddress::kFamilyIPv4};
    uint32_t m_groupCount = 1;
};

}  // namespace LDPConfig
