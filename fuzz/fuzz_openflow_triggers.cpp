// The trigger attributes of the OpenFlow client commands as a client sends
// them, over arbitrary bytes with a poisoned tail: every statistics,
// feature, role, vendor, flow, switch-side, port-modification,
// asynchronous-configuration, packet-out and table-features parameter, the
// session items and their list. A bad bit text or an unaccepted version word
// may fail the read; nothing may crash or read past the archive, and what
// was read writes and reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <list>
#include <stdexcept>

#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowPortModTrigger.h"
#include "eOpenFlowSwitchLearnedParam.h"
#include "eOpenFlowTableFeatures.h"
#include "eOpenFlowTriggerAttributes.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::TailedReader;

template <typename T>
void Read(const uint8_t* data, size_t size)
{
    TailedReader reader(data, size);
    T value;
    try {
        reader.Archive() >> value;
    } catch (const EmProto_ESerializeError&) {
        return;
    } catch (const std::invalid_argument&) {
        return;
    }
    fuzz_support::RequireStable(value);
}

using Reader = void (*)(const uint8_t*, size_t);
constexpr Reader kReaders[] = {
    &Read<OpenFlow::ETableFeatureStatsTriggerAttribute>,
    &Read<OpenFlow::ETableFeaturePropertyInstruction>,
    &Read<OpenFlow::ETableFeaturePropertyAction>,
    &Read<OpenFlow::ETableFeaturePropertyMatch>,
    &Read<OpenFlow::ETableFeaturePropertySetField>,
    &Read<OpenFlow::ETableFeaturePropertyExperimenter>,
    &Read<OpenFlow::ETableFeaturePropertyNextTable>,
    &Read<OpenFlow::EDescriptionStatTriggerAttribute>,
    &Read<OpenFlow::ETableStatTriggerAttribute>,
    &Read<OpenFlow::EPortStatTriggerAttribute>,
    &Read<OpenFlow::EQueueStatTriggerAttribute>,
    &Read<OpenFlow::EQueueConfigTriggerAttribute>,
    &Read<OpenFlow::EPortFeaturesTriggerAttribute>,
    &Read<OpenFlow::EMeterFeatureStatsTriggerAttribute>,
    &Read<OpenFlow::EMeterConfigStatsTriggerAttribute>,
    &Read<OpenFlow::EMeterStatsTriggerAttribute>,
    &Read<OpenFlow::EGroupStatsTriggerAttribute>,
    &Read<OpenFlow::EGroupDescTriggerAttribute>,
    &Read<OpenFlow::EGroupFeatureStatTriggerAttribute>,
    &Read<OpenFlow::ERoleRequestTriggerAttribute>,
    &Read<OpenFlow::ESwitchConfigTriggerAttribute>,
    &Read<OpenFlow::EVendorMsgTriggerAttribute>,
    &Read<OpenFlow::EVendorStatTriggerAttribute>,
    &Read<std::list<OpenFlow::SessionTriggerItem>>,
    &Read<OpenFlow::EOpenFlowTopologyLearnedParam>,
    &Read<OpenFlow::EFlowStatTriggerAttribute>,
    &Read<OpenFlow::EFlowAggrStatTriggerAttribute>,
    &Read<OpenFlow::ESwitchFlowLearnedInfoAttribute>,
    &Read<OpenFlow::ESwitchHostSimulationLearnedInfoParam>,
    &Read<OpenFlow::EPortFeatureModificationTriggerAttribute>,
    &Read<OpenFlow::EAsyncConfStatsTriggerAttribute>,
    &Read<OpenFlow::EPacketOutTriggerAttribute>,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    kReaders[data[0] % std::size(kReaders)](data + 1, size - 1);
    return 0;
}
