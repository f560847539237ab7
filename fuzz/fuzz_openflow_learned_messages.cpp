// The learned-information replies over arbitrary bytes: each session-based
// kind of either side decodes the input as two payloads into one message
// (a first part and one that may continue its session), the flow kind
// also part by part, and the topology, channel (both sides) and
// host-simulation messages decode it whole. The first byte says whether
// the second payload names the first one's session and which flow part
// comes first. Every payload lies in a buffer with a poisoned tail; no
// decoder may claim more than it was given, and copies, merges and Clear
// must hold.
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
using fuzz_support::PoisonedCopy;

void RequireWithin(int used, size_t size) { fuzz_support::Require(used >= 0 && static_cast<size_t>(used) <= size); }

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
    for (const auto* part : {&first, &second}) {
        PoisonedCopy copy(part->data(), part->size());
        RequireWithin(message.Decode(copy.data(), copy.size()), copy.size());
    }
    Message other;
    other.Merge(message);
    message.Clear();
}

void DecodeFlowParts(const std::vector<uint8_t>& input, uint8_t salt)
{
    FlowStatLearnedInfoMessage message;
    for (bool firstPart : {true, false}) {
        PoisonedCopy part(input.data(), input.size());
        RequireWithin(message.DecodePart(part.data(), part.size(), firstPart != ((salt & 2) != 0)), part.size());
    }
}

template <class Message>
void DecodeState(const std::vector<uint8_t>& input)
{
    Message message;
    for (int round = 0; round < 2; ++round) {
        PoisonedCopy part(input.data(), input.size());
        RequireWithin(message.Decode(part.data(), part.size()), part.size());
    }
    Message copy(message);
    copy = message;
    message.Clear();
}

template <class Decode>
void DecodeWhole(const std::vector<uint8_t>& input, Decode decode)
{
    PoisonedCopy part(input.data(), input.size());
    RequireWithin(decode(part.data(), part.size()), part.size());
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
    DecodeState<OpenFlowOFTopologyLearnedInfoMessage>(input);
    DecodeState<OpenFlowOFChannelLearnedInfoMessage>(input);
    DecodeState<SwitchOFChannelLearnedInfoMessage>(input);

    SwitchHostSimulationLearnedInfoMessage hosts;
    DecodeWhole(input, [&](uint8_t* d, size_t n) { return hosts.Decode(d, n); });
    for (const auto& result : hosts.results) SwitchHostSimulationLearnedInfoRecord copy(*result);
    hosts.Clear();
    DecodeWhole(input, [](uint8_t* d, size_t n) { return SwitchFlowActionLearnedInfoRecord().DecodeSetField(d, n); });
    DecodeWhole(input, [&](uint8_t* d, size_t n) {
        return SwitchTableFeatureStatPropertyLearnedInfoRecord().DecodeExperimenter(d, n, (salt & 4) != 0);
    });
    return 0;
}
