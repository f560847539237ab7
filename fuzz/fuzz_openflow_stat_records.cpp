// The statistics entries of every kind (port, queue, queue configuration,
// port description, table, switch description, vendor, flow, aggregate,
// meter, group, table features, asynchronous and switch configuration),
// the OXM match block, and their sessions over
// arbitrary bytes: the first byte picks the version, the next 24 are the
// converted session descriptor, the rest is decoded part after part into
// each session kind, and each entry kind is decoded straight from it.
// Nothing may read or write past the bytes given, and no decoder may claim
// more than it was given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eOpenFlowFlowRecords.h"
#include "eOpenFlowMeterGroupRecords.h"
#include "eOpenFlowStatRecords.h"
#include "eOpenFlowTableFeatureRecords.h"
#include "fuzz_support.h"

namespace {

using namespace OpenFlow;

// Bytes taken for the session descriptor right after the version byte. With that byte the smallest
// accepted input is 25 bytes, which leaves an empty payload.
constexpr size_t kDescriptor = 24;

// Feeds one session object the payload in successive parts, each starting where the previous
// decode stopped, so state carried from one part to the next is exercised too. Every part extends
// to the end of the payload; the decoder's return value decides where the next one begins.
template <class Session>
void DecodeParts(const std::vector<uint8_t>& payload, const uint8_t* descriptor)
{
    Session session;
    EmProto_EComponentId path(std::vector<uint32_t>{101, 1, 102, 1});
    size_t at = 0;
    // Each part in a buffer with a poisoned tail, so a read past it is
    // caught.
    for (int part = 0; part < 4 && at <= payload.size(); ++part) {
        fuzz_support::PoisonedCopy piece(payload.data() + at, payload.size() - at);
        const int used = session.Decode(piece.data(), piece.size(), path, descriptor);
        // Checked before at moves. A count within the piece keeps at no larger than the payload,
        // so the subtraction that sizes the next piece cannot wrap around.
        fuzz_support::Require(used >= 0 && static_cast<size_t>(used) <= piece.size());
        // Zero means no progress; another round would only hand over the same bytes at the same
        // offset.
        if (used == 0) break;
        at += static_cast<size_t>(used);
    }
    // The copy is taken before Clear and destroyed after it, so it has to stay valid once the
    // source has dropped its entries.
    Session copy(session);
    fuzz_support::Require(copy.entries.size() == session.entries.size());
    session.Clear();
}

// Runs one decoder over the whole payload from its first byte. The decoders get a writable
// pointer, so each call makes its own copy and no decoder sees bytes another has changed.
template <class Decode>
void DecodeEntry(const std::vector<uint8_t>& payload, Decode decode)
{
    fuzz_support::PoisonedCopy piece(payload.data(), payload.size());
    const int used = decode(piece.data(), piece.size());
    fuzz_support::Require(used >= 0 && static_cast<size_t>(used) <= piece.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Guards the fixed offsets used to split the input below; a shorter input would put the
    // iterators past its end.
    if (size < 1 + kDescriptor) return 0;
    const uint8_t version = data[0];
    const std::vector<uint8_t> descriptor(data + 1, data + 1 + kDescriptor);
    const std::vector<uint8_t> payload(data + 1 + kDescriptor, data + size);

    // Every session kind gets the same payload and descriptor but starts from a new session
    // object, so the order of these calls does not matter.
    DecodeParts<PortStatSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<QueueStatSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<QueueConfigSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<PortFeaturesSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<TableStatSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<DescriptionStatSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<VendorStatSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<FlowStatSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<FlowAggrStatSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<MeterStatsSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<MeterConfigStatsSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<MeterFeatureStatsSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<GroupStatSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<GroupDescSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<GroupFeatureStatSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<TableFeatureStatSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<AsyncConfStatSessionLearnedInfoRecord>(payload, descriptor.data());
    DecodeParts<SwitchConfigSessionLearnedInfoRecord>(payload, descriptor.data());
    {
        FlowStatSessionLearnedInfoRecord flows;
        fuzz_support::PoisonedCopy piece(payload.data(), payload.size());
        const EmProto_EComponentId path(std::vector<uint32_t>{101, 1, 102, 1});
        // The qualified name selects the library's function over the template of the same name
        // above. It runs once, from the start of the payload, and the low bit of the version byte
        // sets the last argument: 4 passes 0, 5 passes 1.
        const int used = OpenFlow::DecodeParts(flows, piece.data(), piece.size(), path, descriptor.data(), version & 1);
        fuzz_support::Require(used >= 0 && static_cast<size_t>(used) <= piece.size());
    }

    // The version byte goes in unfiltered, so decoders that take it must cope with any value from
    // 0 to 255. The record is a temporary; only the returned count is checked.
    DecodeEntry(payload, [&](uint8_t* d, size_t n) { return PortStatLearnedInfoRecord().Decode(d, n, version); });
    DecodeEntry(payload, [&](uint8_t* d, size_t n) { return QueueStatLearnedInfoRecord().Decode(d, n, version); });
    DecodeEntry(payload, [&](uint8_t* d, size_t n) { return QueueConfigLearnedInfoRecord().Decode(d, n, version); });
    DecodeEntry(payload, [&](uint8_t* d, size_t n) { return TableStatLearnedInfoRecord().Decode(d, n, version); });
    DecodeEntry(payload, [](uint8_t* d, size_t n) { return PortFeaturesLearnedInfoRecord().Decode(d, n); });
    DecodeEntry(payload, [](uint8_t* d, size_t n) { return DescriptionStatLearnedInfoRecord().Decode(d, n); });
    DecodeEntry(payload, [&](uint8_t* d, size_t n) {
        return VendorStatLearnedInfoRecord().Decode(d, n, descriptor.data());
    });
    DecodeEntry(payload, [&](uint8_t* d, size_t n) { return FlowAggrStatLearnedInfoRecord().Decode(d, n, version); });
    DecodeEntry(payload, [&](uint8_t* d, size_t n) {
        // The prefix is the descriptor's first bytes.
        std::vector<uint8_t> prefix(descriptor.begin(), descriptor.begin() + 6);
        // One record takes both decodes, so the second runs on an object already filled and on the
        // buffer and prefix as the first left them.
        FlowStatLearnedInfoRecord flow;
        const int a = flow.Decode(d, n, prefix.data());
        // Only the second count is returned to DecodeEntry, so the first has to be checked here.
        fuzz_support::Require(a >= 0 && static_cast<size_t>(a) <= n);
        return flow.DecodeOF13(d, n, prefix.data());
    });
    DecodeEntry(payload, [](uint8_t* d, size_t n) { return FlowActionStatLearnedInfoRecord().Decode(d, n); });
    DecodeEntry(payload, [](uint8_t* d, size_t n) {
        EOpenFlowMatchCriteria131 match;
        return DecodeMatchBlock(d, n, match);
    });
    DecodeEntry(payload, [&](uint8_t* d, size_t n) {
        // The value is at most 16 bytes wide: a 5-byte payload gives 5, a 40-byte one gives 16.
        const size_t width = n < 16 ? n : 16;
        // The remainder keeps the kind between 0 and 7; version 13 selects kind 5.
        ReadOxmValue(d, width, static_cast<OxmValueKind>(version % 8));
        // No count is taken from the reader, so 0 merely satisfies the check in DecodeEntry.
        return 0;
    });
    DecodeEntry(payload, [](uint8_t* d, size_t n) { return MeterStatsLearnedInfoRecord().Decode(d, n); });
    DecodeEntry(payload, [](uint8_t* d, size_t n) { return MeterConfigStatsLearnedInfoRecord().Decode(d, n); });
    DecodeEntry(payload, [](uint8_t* d, size_t n) { return MeterFeatureStatsLearnedInfoRecord().Decode(d, n); });
    DecodeEntry(payload, [&](uint8_t* d, size_t n) {
        GroupStatLearnedInfoRecord r;
        return DecodeGroupStat(r, d, n, version);
    });
    DecodeEntry(payload, [&](uint8_t* d, size_t n) {
        GroupDescLearnedInfoRecord r;
        return DecodeGroupDesc(r, d, n, version);
    });
    DecodeEntry(payload, [](uint8_t* d, size_t n) { return GroupFeatureStatLearnedInfoRecord().Decode(d, n); });
    DecodeEntry(payload, [](uint8_t* d, size_t n) { return TableFeatureStatLearnedInfoRecord().Decode(d, n); });
    DecodeEntry(payload, [](uint8_t* d, size_t n) { return TableFeatureStatPropertyLearnedInfoRecord().Decode(d, n); });
    DecodeEntry(payload, [](uint8_t* d, size_t n) { return AsyncConfStatLearnedInfoRecord().Decode(d, n); });
    DecodeEntry(payload, [](uint8_t* d, size_t n) { return SwitchConfigLearnedInfoRecord().Decode(d, n); });
    return 0;
}
