// OpenFlow::ConfigOpenFlowSwitchPort: a range of ports of an emulated
// OpenFlow switch: per port a number, a name, a MAC address and further
// values as multivalue ranges; the OpenFlow port bitmaps; the port's queue
// and host-range lists. Its archive, host ranges left out, is the body of
// the enable message the OpenFlow daemon receives.
#pragma once

#include <cstdint>
#include <string>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eMVConfigRange.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowSwitchHostRange.h"
#include "eOpenFlowSwitchPortQueue.h"
#include "eOpenFlowUtil.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowSwitch;

// A reference to a remote switch or port by its ID path, with its kind.
struct ConfigOpenFlowRemoteSwitchOrPortType : RowsArchive<ConfigOpenFlowRemoteSwitchOrPortType> {
    static constexpr int kVersion = 1;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowRemoteSwitchOrPortType::SerializeIn";

    bool operator==(const ConfigOpenFlowRemoteSwitchOrPortType&) const = default;
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowRemoteSwitchOrPortType>& Fields();

    EmProto_EComponentId remoteId;
    int type = 0;
};

class ConfigOpenFlowSwitchPort : public RowsComponent<ConfigOpenFlowSwitchPort> {
public:
    static constexpr int kVersion = 11;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowSwitchPort::SerializeIn";
    static constexpr uint32_t kQueueListId = 122;
    static constexpr uint32_t kHostRangeListId = 132;
    static constexpr const char* kQueueListName = "SwitchPortQueueList";
    static constexpr const char* kHostRangeListName = "SwitchHostRangeList";
    static constexpr unsigned kMaxHostRanges = 10000;
    static constexpr uint32_t kMaxRangeCount = 2048;
    // Kinds 0 and 1 are single ports; only kind 0 takes remote references;
    // kind 2 is a range.
    static constexpr uint32_t kKindRange = 2;
    static constexpr unsigned kBitmapCount = 6;
    enum Field : uint32_t {
        kFieldCount = 101,
        kFieldPortNumbers = 102,
        kFieldHardwareAddresses = 103,
        kFieldNameNumbers = 104,
        kFieldNamePrefix = 105,
        kFieldFirstBitmapText = 106,  // config, state and the four feature maps
        kFieldFirstBitmap = 112,
        kFieldPortKind = 118,
        kFieldIpv4Range = 119,
        kFieldNumberRangeC = 120,
        kFieldNumberRangeD = 121,
        kFieldQueues = kQueueListId,
        kFieldFirstRemote = 123,
        kFieldSecondRemote = 124,
        kFieldNumberRangeA = 125,
        kFieldNumberRangeB = 126,
        kFieldValueA = 127,
        kFieldSecondMacRange = 128,
        kFieldFlagA = 129,
        kFieldSecondIpv4Range = 130,
        kFieldAddress = 131,
        kFieldHostRanges = kHostRangeListId,
        kFieldFlagB = 133,
        kFieldSecondNamePrefix = 134,
        kFieldValueB = 135,
    };
    using QueueList = BoundList<ConfigOpenFlowSwitchPortQueue>;
    using HostRangeList = BoundList<ConfigOpenFlowSwitchHostRange>;

    ConfigOpenFlowSwitchPort() = default;
    // Every field and copies of both lists; the enable snapshot too.
    ConfigOpenFlowSwitchPort(const ConfigOpenFlowSwitchPort& other);
    // Every field and copies of both lists; the snapshot stays.
    OPENFLOW_CONFIG_ROWS_ASSIGN(ConfigOpenFlowSwitchPort)
    ~ConfigOpenFlowSwitchPort() override = default;

    // 101 to 135; any other id is the base's (1: the name). Refused values
    // leave the port as it was and the edit still succeeds.
    OPENFLOW_CONFIG_ROWS_EDIT
    // Versions 1 to 11; fields an older version lacks keep their values.
    // Versions below 5 hold the feature maps in the OpenFlow 1.0 layout.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchPort>& Fields();
    // The switch whose port list holds the port; null outside one.
    ConfigOpenFlowSwitch* GetSwitch() const;

    // The bitmaps, kinds, flags, values, address, lists, references and the
    // second MAC range at their defaults; prefixes and other ranges (the
    // rows a reset keeps) stay.
    void Reset() { Fields().Reset(*this); }
    // Kinds 0 and 1 hold one port; a range holds at most 2048. False, and
    // every range keeping its count, when a range would leave its bounds.
    bool SetCount(uint32_t count);
    MVINDEX GetCount() const { return hardwareAddresses.GetTotalCount(); }
    MVINDEX GetPortNumberCount() const { return portNumbers.GetTotalCount(); }
    // Taken when every port number is at least 1.
    void SetPortNumbers(const MVConfigRange& range);
    void SetPortKind(uint32_t kind);
    uint32_t GetPortKind() const { return portKind; }
    // The prefix, then the port's name number unless the numbers start at 0.
    std::string GetPortName(MVINDEX index) const;

    // Bitmap i: config, state, then the current, advertised, supported and
    // peer features (OpenFlow 1.3 layout).
    uint32_t GetBitmap(unsigned i) const;
    void SetBitmap(unsigned i, uint32_t bits);
    // One bit number per line; a number outside 0..31 sets nothing.
    void SetBitmapText(unsigned i, const std::string& text);
    std::string GetBitmapText(unsigned i) const;
    // An OpenFlow 1.0 feature map in the 1.3 layout: bits 7 and above move
    // up four places.
    static uint32_t FeaturesFromOpenFlow10(uint32_t features);

    // The assignment, then no host ranges: the port as the daemon gets it.
    void CopyWithoutHostRanges(const ConfigOpenFlowSwitchPort& source);
    // The port numbers and link the daemon knows the port by, taken when
    // the port is enabled; not configuration, hence callable on a const port.
    void TakeEnableSnapshot() const;
    void ToggleEnabledPortDown() { enabledConfig ^= 1u; }
    const MVConfigRange& GetEnabledPortNumbers() const { return enabledPortNumbers; }
    uint32_t GetEnabledConfig() const { return enabledConfig; }

    uint32_t AddPortQueue(const ConfigOpenFlowSwitchPortQueue& queue);
    bool RemovePortQueue(uint32_t id) { return queues.EraseByID(id); }
    bool ModifyPortQueue(uint32_t id, const ConfigOpenFlowSwitchPortQueue& queue)
    {
        return queues.ModifyByID(id, queue);
    }
    // 0, and nothing added, once the list holds 10000.
    uint32_t AddHostRange(const ConfigOpenFlowSwitchHostRange& range);
    bool RemoveHostRange(uint32_t id) { return hostRanges.EraseByID(id); }
    bool ModifyHostRange(uint32_t id, const ConfigOpenFlowSwitchHostRange& range)
    {
        return hostRanges.ModifyByID(id, range);
    }
    const QueueList& GetQueues() const { return queues; }
    const HostRangeList& GetHostRanges() const { return hostRanges; }
    // The queues of every other queue entry, for numbering a queue's own
    // after its siblings'.
    unsigned long long OtherQueuesCount(uint32_t localId) const;

    const std::string& GetNamePrefix() const { return namePrefix; }
    void SetNamePrefix(const std::string& prefix) { namePrefix = prefix; }
    const MVConfigRange& GetPortNumbers() const { return portNumbers; }
    const MVConfigRange& GetNameNumbers() const { return nameNumbers; }
    void SetNameNumbers(const MVConfigRange& range) { nameNumbers = range; }
    const MVConfigRange& GetHardwareAddresses() const { return hardwareAddresses; }
    void SetHardwareAddresses(const MVConfigRange& range) { hardwareAddresses = range; }
    const ConfigOpenFlowRemoteSwitchOrPortType& GetFirstRemote() const { return firstRemote; }
    const ConfigOpenFlowRemoteSwitchOrPortType& GetSecondRemote() const { return secondRemote; }
    uint32_t GetValueA() const { return valueA; }
    uint32_t GetValueB() const { return valueB; }
    void SetValueB(uint32_t value) { valueB = value; }
    const EmProto_EIPAddress& GetAddress() const { return address; }
    const MVConfigRange& GetNumberRangeA() const { return numberRangeA; }
    const MVConfigRange& GetNumberRangeB() const { return numberRangeB; }
    const MVConfigRange& GetNumberRangeC() const { return numberRangeC; }
    const MVConfigRange& GetNumberRangeD() const { return numberRangeD; }
    const MVConfigRange& GetIpv4Range() const { return ipv4Range; }
    const MVConfigRange& GetSecondMacRange() const { return secondMacRange; }
    const MVConfigRange& GetSecondIpv4Range() const { return secondIpv4Range; }

private:
    friend struct SwitchPortRows;
    void EditCount(uint32_t count) { SetCount(count); }
    void SetFirstRemote(const ConfigOpenFlowRemoteSwitchOrPortType& remote);
    void SetSecondRemote(const ConfigOpenFlowRemoteSwitchOrPortType& remote);
    void SetValueA(uint32_t value);
    static void AfterRead(ConfigOpenFlowSwitchPort& port, unsigned version);
    static MVConfigRange DecimalRange(uint32_t start, uint32_t step, MVINDEX wrap);
    static MVConfigRange MacRange(MVINDEX wrap);
    static EmProto_EIPAddress DefaultAddress();

    uint32_t config = 0;
    uint32_t state = 0;
    uint32_t currentFeatures = 0xFFFF;
    uint32_t advertisedFeatures = 0xFFFF;
    uint32_t supportedFeatures = 0xFFFF;
    uint32_t peerFeatures = 0xFFFF;
    MVConfigRange numberRangeA = DecimalRange(1000, 1, 0xFFFFFFFFu);
    MVConfigRange numberRangeB = DecimalRange(1000, 1, 0xFFFFFFFFu);
    std::string namePrefix = "orva-";
    std::string secondNamePrefix = "orva-";
    MVConfigRange portNumbers = DecimalRange(1, 1, 0xFFFFFFFFu);
    MVConfigRange nameNumbers = DecimalRange(1, 1, 0xFFFFFFFFu);
    MVConfigRange hardwareAddresses = MacRange(1000000);
    uint32_t portKind = kKindRange;
    MVConfigRange ipv4Range{MVValueConstants::kIpv4, 32, 1};
    MVConfigRange numberRangeC;
    MVConfigRange numberRangeD;
    QueueList queues{this, kQueueListName, kQueueListId};
    HostRangeList hostRanges{this, kHostRangeListName, kHostRangeListId};
    ConfigOpenFlowRemoteSwitchOrPortType firstRemote;
    ConfigOpenFlowRemoteSwitchOrPortType secondRemote;
    uint32_t valueA = 0;
    MVConfigRange secondMacRange = MacRange(1);
    bool flagA = true;
    MVConfigRange secondIpv4Range{MVValueConstants::kIpv4, 32, 1};
    EmProto_EIPAddress address = DefaultAddress();
    bool flagB = true;
    uint32_t valueB = 1;
    mutable MVConfigRange enabledPortNumbers;
    mutable uint32_t enabledConfig = 0;
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowSwitchHostRange);
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowSwitchPortQueue);
