// OpenFlow::ConfigOpenFlowGroup and OpenFlow::ConfigOpenFlowBucket: a group
// a controller installs in the switch under test (its ID, type, description,
// option and buckets) and one bucket of it (weight, watch port and group,
// description and actions). A group's archive, buckets and actions
// included, is the body of its enable message.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFieldComponent.h"
#include "eConfigFields.h"
#include "eOpenFlowInstructionAction.h"
#include "eOpenFlowLists.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowBucket : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowBucket::SerializeIn";
    static constexpr const char* kActionListName = "BucketActionList";
    static constexpr uint32_t kActionListId = 101;
    static constexpr unsigned kMaxActions = 1024;
    // OFPP_ANY and OFPG_ANY: no liveness watched.
    static constexpr uint32_t kWatchAny = 0xFFFFFFFF;
    enum Field : uint32_t {
        kFieldActions = kActionListId,
        kFieldDescription = 102,
        kFieldWeight = 103,
        kFieldWatchPort = 104,
        kFieldWatchGroup = 105,
    };
    using ActionList = BoundList<ConfigOpenFlowInstructionAction>;

    // Enabled from the start.
    ConfigOpenFlowBucket();
    // Edits 101 to 105; any other id is the base's (1: the name). Read:
    // version 1, after a reset.
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOpenFlowBucket)
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowBucket>& Fields();

    // A copy under the next free ID; 0, and nothing added, at 1024.
    uint32_t AddAction(const ConfigOpenFlowInstructionAction& action);
    bool RemoveAction(uint32_t id) { return actions.EraseByID(id); }
    const ActionList& GetActions() const { return actions; }
    uint16_t GetWeight() const { return weight; }
    void SetWeight(uint16_t value) { weight = value; }
    uint32_t GetWatchPort() const { return watchPort; }
    void SetWatchPort(uint32_t port) { watchPort = port; }
    uint32_t GetWatchGroup() const { return watchGroup; }
    void SetWatchGroup(uint32_t group) { watchGroup = group; }
    const std::string& GetDescription() const { return description; }
    void SetDescription(const std::string& text) { description = text; }

private:
    friend struct BucketRows;

    ActionList actions{this, kActionListName, kActionListId};
    uint8_t reserved = 0;
    std::string description;
    uint16_t weight = 0;
    uint32_t watchPort = kWatchAny;
    uint32_t watchGroup = kWatchAny;
};

class ConfigOpenFlowGroup : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowGroup::SerializeIn";
    static constexpr const char* kBucketListName = "BucketList";
    static constexpr uint32_t kBucketListId = 101;
    static constexpr unsigned kMaxBuckets = 128;
    enum Field : uint32_t {
        kFieldBuckets = kBucketListId,
        kFieldGroupId = 102,
        kFieldGroupType = 103,
        kFieldSetting104 = 104,
        kFieldDescription = 105,
    };
    using BucketList = BoundList<ConfigOpenFlowBucket>;

    ConfigOpenFlowGroup() = default;
    // Edits 101 to 105; any other id is the base's (1: the name). Read:
    // version 1, after a reset; the type is archived as 32 bits, of which
    // it keeps the low 8.
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOpenFlowGroup)
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowGroup>& Fields();

    // A copy under the next free ID; 0, and nothing added, at 128.
    uint32_t AddBucket(const ConfigOpenFlowBucket& bucket);
    bool RemoveBucket(uint32_t id) { return buckets.EraseByID(id); }
    const BucketList& GetBuckets() const { return buckets; }
    uint32_t GetGroupId() const { return groupId; }
    void SetGroupId(uint32_t id) { groupId = id; }
    // OpenFlow numbering (0 all, 1 select, 2 indirect, 3 fast failover),
    // stored without a range check.
    uint8_t GetGroupType() const { return groupType; }
    void SetGroupType(uint8_t type) { groupType = type; }
    bool GetSetting104() const { return setting104; }
    void SetSetting104(bool on) { setting104 = on; }
    const std::string& GetDescription() const { return description; }
    void SetDescription(const std::string& text) { description = text; }

private:
    friend struct GroupRows;

    BucketList buckets{this, kBucketListName, kBucketListId};
    uint8_t reserved = 0;
    uint32_t groupId = 1;
    uint8_t groupType = 0;
    std::string description;
    bool setting104 = true;
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowBucket);
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowInstructionAction);
