// OpenFlow::ConfigOpenFlowSwitchPortQueue: one entry of an emulated switch
// port's queue list: a range of queues sharing their properties, with one
// queue ID and one minimum and maximum rate per queue. Its archive is part
// of the switch port's, which is what the OpenFlow daemon receives.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eOpenFlowConfigRows.h"
#include "eMVConfigRange.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowSwitchPortQueue : public RowsComponent<ConfigOpenFlowSwitchPortQueue> {
public:
    static constexpr int kVersion = 3;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowSwitchPortQueue::SerializeIn";
    enum Field : uint32_t {
        kFieldQueueIds = 0,
        kFieldPropertiesText = 1,
        kFieldProperties = 2,
        kFieldMinRate = 3,
        kFieldMaxRate = 4,
    };
    // OpenFlow queue property types: bit n is type n.
    static constexpr uint32_t kPropertyNone = 1u << 0;
    static constexpr uint32_t kPropertyMinRate = 1u << 1;
    static constexpr uint32_t kPropertyMaxRate = 1u << 2;
    // Rates are in tenths of a percent.
    static constexpr uint32_t kMaxRatePermille = 1000;

    ConfigOpenFlowSwitchPortQueue() = default;
    // The enabled flag, name and local ID, then the fields; ranges share
    // their value storage with the source's.
    ConfigOpenFlowSwitchPortQueue(const ConfigOpenFlowSwitchPortQueue& other) : RowsComponent(other)
    {
        Fields().Assign(*this, other);
    }
    ConfigOpenFlowSwitchPortQueue& operator=(const ConfigOpenFlowSwitchPortQueue& other)
    {
        if (this != &other) {
            AssignComponentPart(other);
            Fields().Assign(*this, other);
        }
        return *this;
    }
    ~ConfigOpenFlowSwitchPortQueue() override = default;

    // Ids 0 to 4; any other is refused without reading (the name is not
    // edited here: id 1 is the property text). Rate ranges outside 0..1000
    // are refused and still report success.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    // The base part is not archived: the queue list stores the ID.
    // Versions 1 to 3; fields an older version lacks keep their values.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchPortQueue>& Fields();

    // "No property" (bit 0) never joins other bits on a change: a choice
    // of other bits drops it, a choice of it drops the others. From an
    // empty set a combination is stored whole.
    void SetProperties(uint32_t bits);
    // One property type per line (the leading number; a line without one
    // is 0); numbers above 31 set nothing.
    void SetPropertiesFromText(const std::string& text);
    uint32_t GetProperties() const { return properties; }
    // Taken only when every rate the range gives lies within 0..1000.
    void SetMinRate(const MVConfigRange& range);
    void SetMaxRate(const MVConfigRange& range);
    const MVConfigRange& GetMinRate() const { return minRate; }
    const MVConfigRange& GetMaxRate() const { return maxRate; }
    const MVConfigRange& GetQueueIds() const { return queueIds; }
    void SetQueueIds(const MVConfigRange& range) { queueIds = range; }
    // The number of queues of the range.
    unsigned long long GetQueueCount() const { return queueIds.GetTotalCount(); }

private:
    static bool RateFits(const MVConfigRange& range);
    // A decimal range of 32-bit values.
    static MVConfigRange DecimalRange(uint32_t start, uint32_t step, MVINDEX wrap);

    // One ID per queue, counting up from 1.
    MVConfigRange queueIds = DecimalRange(1, 1, 0xFFFFFFFFu);
    uint32_t properties = kPropertyMinRate;
    MVConfigRange minRate = DecimalRange(1, 0, 1000);
    MVConfigRange maxRate = DecimalRange(1, 0, 1000);
};

}  // namespace OpenFlow
