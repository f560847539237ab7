// OpenFlow::ConfigOpenFlowFlowgridMatch: a range of flows an emulated
// controller installs in the switch under test: per OpenFlow 1.0 match
// field a multivalue range giving its value per flow, the wildcard bits of
// the fields left out, one flow count for all ranges, the flow-entry
// parameters and at most 50 actions by edit. Its archive is the body of the
// flow-range messages the OpenFlow daemon receives.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMVConfigRange.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowFlowRangeAction.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowFlowgridMatch : public RowsComponent<ConfigOpenFlowFlowgridMatch> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowFlowgridMatch::SerializeIn";
    static constexpr const char* kActionEditFunction = "OpenFlow::ConfigOpenFlowFlowRangeActionData::SerializeIn";
    static constexpr uint32_t kMaxFlowCount = 1000000;
    static constexpr unsigned kMaxActionsByEdit = 50;
    // A new match takes part on the two Ethernet addresses only.
    static constexpr uint16_t kDefaultWildcards = 0x0FF9;
    enum WildcardBit : uint16_t {
        kBitInPort = 1u << 0,
        kBitFirstMac = 1u << 1,
        kBitSecondMac = 1u << 2,
        kBitVlanId = 1u << 3,
        kBitVlanPriority = 1u << 4,
        kBitEtherType = 1u << 5,
        kBitIpTos = 1u << 6,
        kBitIpProtocol = 1u << 7,
        kBitFirstIpv4 = 1u << 8,
        kBitSecondIpv4 = 1u << 9,
        kBitTransportSource = 1u << 10,
        kBitTransportDestination = 1u << 11,
    };
    // OpenFlow 1.0 flow-mod flags.
    enum FlowModFlag : uint32_t {
        kSendFlowRemoved = 1,
        kCheckOverlap = 2,
        kEmergency = 4,
    };
    enum Field : uint32_t {
        kFieldExtraValue = 101,
        kFieldVlanPriority = 102,
        kFieldTransportDestination = 103,
        kFieldTransportSource = 104,
        kFieldIpProtocol = 105,
        kFieldIpTos = 106,
        kFieldEtherType = 107,
        kFieldInPort = 108,
        kFieldFirstIpv4 = 109,
        kFieldFirstIpv4PrefixLength = 110,
        kFieldSecondIpv4 = 111,
        kFieldSecondIpv4PrefixLength = 112,
        kFieldSecondMac = 113,
        kFieldFirstMac = 114,
        kFieldVlanId = 115,
        kFieldWildcardBits = 116,
        kFieldIdleTimeout = 119,
        kFieldHardTimeout = 120,
        kFieldPriority = 121,
        kFieldSendFlowRemoved = 122,
        kFieldCheckOverlap = 123,
        kFieldEmergency = 124,
        kFieldExtraText = 126,
        kFieldExtraFlag = 127,
        kFieldFlowCount = 128,
        kFieldAddAction = 129,
        kFieldRemoveAction = 130,
        kFieldFirstActionEdit = 131,  // action field id + 131
        kFieldLastActionEdit = 147,
    };
    using Actions = std::list<ConfigOpenFlowFlowRangeAction>;

    ConfigOpenFlowFlowgridMatch();
    ConfigOpenFlowFlowgridMatch(const ConfigOpenFlowFlowgridMatch& other) : RowsComponent(other)
    {
        Fields().Assign(*this, other);
    }
    OPENFLOW_CONFIG_ROWS_ASSIGN(ConfigOpenFlowFlowgridMatch)
    ~ConfigOpenFlowFlowgridMatch() override = default;

    // 101 to 147 (not 117, 118, 125); any other id is the base's (1: the
    // name). A range outside its field's values or a refused count still
    // succeeds; a 51st action, an action index or removal index past the
    // list do not.
    OPENFLOW_CONFIG_ROWS_EDIT
    // Version 1; the actions are taken as they come.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowFlowgridMatch>& Fields();

    // At most 1000000 flows (a larger count changes nothing); every
    // numeric range that takes part must keep to its field's values, or
    // the numeric ranges go back to the old count.
    void SetFlowCount(uint32_t count);
    MVINDEX GetFlowCount() const { return SecondMacRange.GetTotalCount(); }
    ConfigOpenFlowFlowRangeAction* FindAction(unsigned index);
    bool RemoveAction(unsigned index);
    // Appended unless 50 are there already.
    bool AddAction(const ConfigOpenFlowFlowRangeAction& action);
    const Actions& GetActions() const { return actionList; }

    uint16_t GetWildcardBits() const { return WildcardBits; }
    void SetWildcardBits(uint16_t bits) { WildcardBits = bits; }
    bool IsWildcarded(uint16_t bit) const { return (WildcardBits & bit) != 0; }
    void SetWildcard(uint16_t bit, bool on) { WildcardBits = on ? WildcardBits | bit : WildcardBits & ~bit; }
    bool GetFlowModFlag(uint32_t flag) const { return (FlowModFlags & flag) != 0; }
    void SetFlowModFlag(uint32_t flag, bool on) { FlowModFlags = on ? FlowModFlags | flag : FlowModFlags & ~flag; }
    uint32_t GetExtraValue() const { return ExtraValue; }
    uint16_t GetFirstIpv4PrefixLength() const { return FirstIpv4PrefixLength; }
    uint16_t GetSecondIpv4PrefixLength() const { return SecondIpv4PrefixLength; }
    const MVConfigRange& GetVlanPriorityRange() const { return VlanPriorityRange; }
    void SetVlanPriorityRange(const MVConfigRange& range);
    void SetVlanIdRange(const MVConfigRange& range);
    void SetEtherTypeRange(const MVConfigRange& range);
    void SetTransportDestinationPortRange(const MVConfigRange& range);
    void SetTransportSourcePortRange(const MVConfigRange& range);
    void SetIpProtocolRange(const MVConfigRange& range);
    void SetIpTosRange(const MVConfigRange& range);
    void SetInPortRange(const MVConfigRange& range);

private:
    friend struct FlowgridMatchRows;
    static MVConfigRange NewRange(MVValueConstants::MultiValueFormat format, MVINDEX wrap);

    bool ExtraFlag = false;
    uint32_t ExtraValue = 1;
    uint32_t FlowModFlags = 0;
    uint16_t IdleTimeout = 0;
    uint16_t HardTimeout = 0;
    uint16_t Priority = 0;
    uint16_t WildcardBits = kDefaultWildcards;
    std::string ExtraText;
    MVConfigRange VlanPriorityRange;
    MVConfigRange VlanIdRange;
    MVConfigRange EtherTypeRange;
    MVConfigRange TransportDestinationPortRange;
    MVConfigRange TransportSourcePortRange;
    MVConfigRange IpProtocolRange;
    MVConfigRange IpTosRange;
    MVConfigRange InPortRange;
    MVConfigRange FirstIpv4Range;
    uint16_t FirstIpv4PrefixLength = 24;
    MVConfigRange SecondIpv4Range;
    uint16_t SecondIpv4PrefixLength = 24;
    MVConfigRange FirstMacRange;
    MVConfigRange SecondMacRange;
    Actions actionList;
};

}  // namespace OpenFlow
