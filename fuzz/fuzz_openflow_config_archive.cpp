// The archive readers and field edits of the OpenFlow configuration
// classes, the root among them, over arbitrary bytes with a poisoned tail behind them; the first
// byte picks the class and whether the bytes are an archive or the value of
// every field edit. No input may crash or read past the archive; what was
// read or edited reads back from its own form, and then to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "eOpenFlowDevice.h"
#include "eOpenFlowFlowRangeAction.h"
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowGroup.h"
#include "eOpenFlowInstruction.h"
#include "eOpenFlowMeter.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowSwitchGroupFeature.h"
#include "eOpenFlowSwitchHostRange.h"
#include "eOpenFlowSwitchOFChannel.h"
#include "eOpenFlowSwitchPacketIn.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowSwitchPortQueue.h"
#include "eOpenFlowSwitchTable.h"
#include "eOpenFlowTable.h"
#include "eOpenFlowTableFlowRange.h"
#include "eOpenFlowTraffic.h"
#include "eOpenFlowUtil.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::TailedReader;

using fuzz_support::RequireStable;

template <typename T>
void Read(const uint8_t* data, size_t size)
{
    TailedReader reader(data, size);
    T value;
    try {
        reader.Archive() >> value;
    } catch (const EmProto_ESerializeError&) {
        return;
    }
    RequireStable(value);
}

// The bytes as the value of each edit id the classes use (and the base's
// name), on a fresh object.
template <typename T>
void EditAll(const uint8_t* data, size_t size)
{
    for (uint32_t field = 0; field <= 171; ++field) {
        if (field == 6) field = 100;
        const std::vector<uint32_t> path = {field};
        TailedReader reader(data, size);
        T value;
        try {
            value.ProcessEdit(path.begin(), path.end(), reader.Archive());
        } catch (const EmProto_ESerializeError&) {
            continue;
        }
        RequireStable(value);
    }
}

template <typename T>
void Both(bool edit, const uint8_t* data, size_t size)
{
    edit ? EditAll<T>(data, size) : Read<T>(data, size);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    const bool edit = (pick & 0x80) != 0;
    ++data;
    --size;
    switch (pick & 0x7F) {
    case 0: Both<OpenFlow::ConfigOpenFlowSwitchPortQueue>(edit, data, size); break;
    case 1: Both<OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection>(edit, data, size); break;
    case 2: Both<OpenFlow::ConfigOpenFlowSwitchOFChannel>(edit, data, size); break;
    case 3: Both<OpenFlow::ConfigOpenFlowSwitchHostRange>(edit, data, size); break;
    case 4: Both<OpenFlow::ConfigOpenFlowSwitchGroupFeature>(edit, data, size); break;
    case 5: Both<OpenFlow::ConfigOpenFlowSwitchTable>(edit, data, size); break;
    case 6: Both<OpenFlow::ConfigOpenFlowSwitchPacketIn>(edit, data, size); break;
    case 7: Read<OpenFlow::ERangeListValue<unsigned short>>(data, size); break;
    case 8: Both<OpenFlow::ConfigOpenFlowSwitchPort>(edit, data, size); break;
    case 9: Both<OpenFlow::ConfigOpenFlowTraffic>(edit, data, size); break;
    case 10: Both<OpenFlow::ConfigOpenFlowFlowRangeAction>(edit, data, size); break;
    case 11: Both<OpenFlow::ConfigOpenFlowBand>(edit, data, size); break;
    case 12: Both<OpenFlow::ConfigOpenFlowMeter>(edit, data, size); break;
    case 13: Both<OpenFlow::ConfigOpenFlowInstructionAction>(edit, data, size); break;
    case 14: Both<OpenFlow::ConfigOpenFlowInstruction>(edit, data, size); break;
    case 15: Both<OpenFlow::ConfigOpenFlowBucket>(edit, data, size); break;
    case 16: Both<OpenFlow::ConfigOpenFlowGroup>(edit, data, size); break;
    case 17: Both<OpenFlow::ConfigOpenFlowFlowgridMatch>(edit, data, size); break;
    case 18: Both<OpenFlow::ConfigOpenFlowControllerTableFlowRange>(edit, data, size); break;
    case 19: Both<OpenFlow::ConfigOpenFlowControllerTable>(edit, data, size); break;
    case 20: Read<OpenFlow::EOpenFlowTableModMessageTriggerParam>(data, size); break;
    case 21: Both<OpenFlow::ConfigOpenFlowSession>(edit, data, size); break;
    case 22: Both<OpenFlow::ConfigOpenFlowSwitch>(edit, data, size); break;
    case 23: Both<OpenFlow::ConfigOpenFlowInterface>(edit, data, size); break;
    case 24: Both<OpenFlow::ConfigOpenFlowDevice>(edit, data, size); break;
    case 25: Both<OpenFlow::ConfigOpenFlowServer>(edit, data, size); break;
    default: break;
    }
    return 0;
}
