// The learned-information replies over arbitrary bytes: each session-based
// kind of either side decodes the input as two payloads into one message (a
// first part and one that may continue its session), the flow kind also
// part by part, and the topology, channel (both sides) and
// host-simulation messages decode it whole.
// The first byte says whether the second payload names the first one's
// session and which flow part comes first; each payload is an exact-size
// copy, so a read past it is caught. Nothing may
// claim more than it was given, and copies, merges and Clear must hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eOpenFlowChannelRecords.h"
#include "eOpenFlowStatMessages.h"
#include "eOpenFlowSwitchChannelRecords.h"
#include "eOpenFlowSwitchFlowRecords.h"
#include "eOpenFlowSwitchRecords.h"
#include "fuzz_support.h"

namespace {

using namespace OpenFlow;

template <class Message>
void Decode(const std::vector<uint8_t>& input, uint8_t salt)
{
    Message message;
    const size_t half = input.size() / 2;
    std::vector<uint8_t> first(input.begin(), input.begin() + static_cast<long>(half));
    std::vector<uint8_t> second(input.begin() + static_cast<long>(half), input.end());
    // Half the time the second payload names the first one's session.
    if ((salt & 1) != 0 && first.size() >= 24 && second.size() >= 24) {
        std::copy(first.begin() + 12, first.begin() + 24, second.begin() + 12);
    }
    for (auto* part : {&first, &second}) {
        const int used = message.Decode(part->data(), part->size());
        fuzz_support::Require(used >= 0 && static_cast<size_t>(used) <= part->size());
    }
    Message other;
    other.Merge(message);
    message.Clear();
}

void DecodeFlowParts(const std::vector<uint8_t>& input, uint8_t salt)
{
    FlowStatLearnedInfoMessage message;
    std::vector<uint8_t> piece(input);
    for (bool firstPart : {true, false}) {
        std::vector<uint8_t> part(piece);
        const int used = message.DecodePart(part.data(), part.size(), firstPart != ((salt & 2) != 0));
        fuzz_support::Require(used >= 0 && static_cast<size_t>(used) <= part.size());
    }
}

template <class Message>
void DecodeState(const std::vector<uint8_t>& input)
{
    Message message;
    for (int round = 0; round < 2; ++round) {
        std::vector<uint8_t> part(input);
        const int used = message.Decode(part.data(), part.size());
        fuzz_support::Require(used >= 0 && static_cast<size_t>(used) <= part.size());
    }
    Message copy(message);
    copy = message;
    message.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t salt = data[0];
    const std::vector<uint8_t> input(data + 1, data + size);

    Decode<FlowStatLearnedInfoMessage>(input, salt);
    Decode<FlowAggrStatLearnedInfoMessage>(input, salt);
    Decode<PortStatLearnedInfoMessage>(input, salt);
    Decode<VendorStatLearnedInfoMessage>(input, salt);
    Decode<DescriptionStatLearnedInfoMessage>(input, salt);
    Decode<TableStatLearnedInfoMessage>(input, salt);
    Decode<QueueStatLearnedInfoMessage>(input, salt);
    Decode<QueueConfigLearnedInfoMessage>(input, salt);
    Decode<PortFeaturesLearnedInfoMessage>(input, salt);
    Decode<MeterStatsLearnedInfoMessage>(input, salt);
    Decode<MeterConfigStatsLearnedInfoMessage>(input, salt);
    Decode<MeterFeatureStatsLearnedInfoMessage>(input, salt);
    Decode<TableFeatureStatLearnedInfoMessage>(input, salt);
    Decode<AsyncConfStatLearnedInfoMessage>(input, salt);
    Decode<GroupStatsLearnedInfoMessage>(input, salt);
    Decode<GroupDescLearnedInfoMessage>(input, salt);
    Decode<GroupFeatureStatLearnedInfoMessage>(input, salt);
    Decode<SwitchConfigStatLearnedInfoMessage>(input, salt);
    Decode<SwitchFlowLearnedInfoMessage>(input, salt);
    Decode<SwitchGroupLearnedInfoMessage>(input, salt);
    Decode<SwitchMeterLearnedInfoMessage>(input, salt);
    Decode<SwitchTableFeatureStatLearnedInfoMessage>(input, salt);
    DecodeFlowParts(input, salt);
    {
        std::vector<uint8_t> part(input);
        OpenFlow::SwitchFlowActionLearnedInfoRecord action;
        const int used = action.DecodeSetField(part.data(), part.size());
        fuzz_support::Require(used >= 0 && static_cast<size_t>(used) <= part.size());
    }
    {
        std::vector<uint8_t> part(input);
        OpenFlow::SwitchTableFeatureStatPropertyLearnedInfoRecord property;
        const int used = property.DecodeExperimenter(part.data(), part.size(), (salt & 4) != 0);
        fuzz_support::Require(used >= 0 && static_cast<size_t>(used) <= part.size());
    }
    DecodeState<OpenFlowOFTopologyLearnedInfoMessage>(input);
    DecodeState<OpenFlowOFChannelLearnedInfoMessage>(input);
    DecodeState<SwitchOFChannelLearnedInfoMessage>(input);
    {
        SwitchHostSimulationLearnedInfoMessage hosts;
        std::vector<uint8_t> part(input);
        const int used = hosts.Decode(part.data(), part.size());
        fuzz_support::Require(used >= 0 && static_cast<size_t>(used) <= part.size());
        for (const auto& result : hosts.results) SwitchHostSimulationLearnedInfoRecord copy(*result);
        hosts.Clear();
    }
    return 0;
}
