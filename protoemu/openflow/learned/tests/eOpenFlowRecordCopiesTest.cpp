// The copy rules of the learned-information records that own sub-records:
// one table of every such record, each filled with a scalar field set and
// sub-records of their own values, then copied by construction and by
// assignment onto a record that held more sub-records. A copy holds equal
// values and its own sub-records (deep, two levels down for a switch flow
// and a switch group), the target's older sub-records are gone, and the
// original is untouched; a self-assignment keeps the record as it was.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>

#include "eOpenFlowFlowRecords.h"
#include "eOpenFlowMeterGroupRecords.h"
#include "eOpenFlowSwitchChannelRecords.h"
#include "eOpenFlowSwitchFlowRecords.h"
#include "eOpenFlowSwitchRecords.h"
#include "eOpenFlowTableFeatureRecords.h"

using namespace OpenFlow;

namespace record_copies_test {

// Pairs a label for failure output with a check that takes no arguments, so checks on unrelated
// record types can sit in one table.
struct CopyCase {
    const char* what;
    std::function<void()> check;
};

// The record's sub-records as a list of values and addresses.
template <class L, class W, class S>
std::vector<W> Values(const L& list, W S::*field)
{
    // W is deduced from the member pointer, so the result has the field's own type. Elements are
    // dereferenced twice over, once as list items and once as owning pointers, and a null element
    // is not allowed.
    std::vector<W> out;
    for (const auto& e : list) out.push_back((*e).*field);
    return out;
}

// Gives up the element type so that addresses from any list can be compared. They serve as
// identities and are not dereferenced.
template <class L>
std::vector<const void*> Addresses(const L& list)
{
    std::vector<const void*> out;
    for (const auto& e : list) out.push_back(e.get());
    return out;
}

// Appends and does not clear first. W is deduced both from the field and from the values, and the
// two must agree, which is why callers cast each literal to W.
template <class L, class S, class W>
void Fill(L& list, W S::*field, std::initializer_list<W> values)
{
    for (W v : values) {
        auto e = std::make_unique<S>();
        (*e).*field = v;
        list.push_back(std::move(e));
    }
}

// T's scalar `field` and the `subField` of each record of its `list`.
template <class T, class L, class V, class S, class W>
void CheckCopies(L T::*list, V T::*field, W S::*subField)
{
    T original;
    // 0x5A, and 0x11 for the target below, fit in a single byte, so the cast keeps them distinct
    // even for the narrowest integer field.
    original.*field = static_cast<V>(0x5A);
    Fill(original.*list, subField, {static_cast<W>(7), static_cast<W>(9)});
    const std::vector<W> want{static_cast<W>(7), static_cast<W>(9)};

    const T built(original);
    EXPECT_EQ(built.*field, static_cast<V>(0x5A));
    EXPECT_EQ(Values(built.*list, subField), want);

    // Three older sub-records against two new ones: an assignment that appended would read 1, 2,
    // 3, 7, 9, and one that overwrote in place would leave the 3 behind.
    T assigned;
    assigned.*field = static_cast<V>(0x11);
    Fill(assigned.*list, subField, {static_cast<W>(1), static_cast<W>(2), static_cast<W>(3)});
    assigned = original;
    EXPECT_EQ(assigned.*field, static_cast<V>(0x5A));
    EXPECT_EQ(Values(assigned.*list, subField), want);

    // Values alone would match even if the copies shared the original's sub-records, so each
    // address in the original is held against each one in both copies.
    for (const void* a : Addresses(original.*list)) {
        for (const void* b : Addresses(built.*list)) EXPECT_NE(a, b);
        for (const void* b : Addresses(assigned.*list)) EXPECT_NE(a, b);
    }
    // The copies are values of their own: a change to one reaches no other.
    (*(built.*list).front()).*subField = static_cast<W>(42);
    EXPECT_EQ(Values(original.*list, subField), want);
    EXPECT_EQ(Values(assigned.*list, subField), want);

    // The operator sees the same object on both sides. Clearing the list before reading it would
    // lose the 7 and 9 checked below.
    T& self = original;
    original = self;
    EXPECT_EQ(original.*field, static_cast<V>(0x5A));
    EXPECT_EQ(Values(original.*list, subField), want);
}

// A record two levels deep: the copy's sub-records own copies of theirs.
template <class T, class L, class S, class L2, class W, class S2>
void CheckDeepCopies(L T::*list, L2 S::*subList, W S2::*leafField)
{
    // Builds one sub-record holding two leaves, 3 and 4. A sub-record that was cloned without its
    // own list would pass CheckCopies, which looks at a single scalar of it, and is caught here.
    T original;
    auto sub = std::make_unique<S>();
    Fill((*sub).*subList, leafField, {static_cast<W>(3), static_cast<W>(4)});
    (original.*list).push_back(std::move(sub));

    T assigned;
    assigned = original;
    const T built(original);
    // Pointers let the constructed and the assigned copy pass through the same checks without
    // being copied again.
    for (const T* copy : std::initializer_list<const T*>{&built, &assigned}) {
        // Fatal because the calls to front() below need an element. It ends this function alone,
        // so the remaining cases of the table still run.
        ASSERT_EQ((copy->*list).size(), 1u);
        const auto& copied = (*(copy->*list).front()).*subList;
        const auto& own = (*(original.*list).front()).*subList;
        EXPECT_EQ(Values(copied, leafField), (std::vector<W>{static_cast<W>(3), static_cast<W>(4)}));
        EXPECT_NE(copied.front().get(), own.front().get());
    }
}

}  // namespace record_copies_test

using namespace record_copies_test;

TEST(OpenFlowRecordCopies, ARecordWithSubRecordsCopiesAsAValue)
{
    // A row passes three member pointers: the owned list, a scalar of the owner and a scalar of
    // the sub-record. The template arguments all follow from these. A new record type that owns
    // sub-records needs a row here to be covered.
    const CopyCase cases[] = {
        {"flow stat",
         [] {
             CheckCopies(&FlowStatLearnedInfoRecord::actions, &FlowStatLearnedInfoRecord::priority,
                         &FlowActionStatLearnedInfoRecord::port);
         }},
        {"meter stats",
         [] {
             CheckCopies(&MeterStatsLearnedInfoRecord::bands, &MeterStatsLearnedInfoRecord::flowCount,
                         &MeterStatsBandLearnedInfoRecord::byteBandCount);
         }},
        {"meter configuration",
         [] {
             CheckCopies(&MeterConfigStatsLearnedInfoRecord::bands, &MeterConfigStatsLearnedInfoRecord::flags,
                         &MeterConfigStatsBandLearnedInfoRecord::rate);
         }},
        {"group stat",
         [] {
             CheckCopies(&GroupStatLearnedInfoRecord::buckets, &GroupStatLearnedInfoRecord::refCount,
                         &GroupBucketStatLearnedInfoRecord::packetCount);
         }},
        {"group description",
         [] {
             CheckCopies(&GroupDescLearnedInfoRecord::buckets, &GroupDescLearnedInfoRecord::groupType,
                         &GroupBucketDescLearnedInfoRecord::bucketValue2);
         }},
        {"switch session peer",
         [] {
             CheckCopies(&OpenFlowSwitchSessionPeersLearnedInfoRecord::auxiliaryConnections,
                         &OpenFlowSwitchSessionPeersLearnedInfoRecord::detailValue5,
                         &OpenFlowSwitchAuxConnectionLearnedInfoRecord::auxValue2);
         }},
        {"switch host simulation",
         [] {
             CheckCopies(&SwitchHostSimulationLearnedInfoRecord::hops,
                         &SwitchHostSimulationLearnedInfoRecord::hostValue,
                         &SwitchHostSimulationHopLearnedInfoRecord::hopValue12);
         }},
        {"switch flow instruction",
         [] {
             CheckCopies(&SwitchFlowInstructionLearnedInfoRecord::actions,
                         &SwitchFlowInstructionLearnedInfoRecord::gotoTableId,
                         &SwitchFlowActionLearnedInfoRecord::ipDscp);
         }},
        {"switch flow",
         [] {
             CheckCopies(&SwitchFlowLearnedInfoRecord::instructions, &SwitchFlowLearnedInfoRecord::outGroup,
                         &SwitchFlowInstructionLearnedInfoRecord::word1);
             // The call above stops at the instructions' word1; this one goes on to the actions
             // that each instruction owns.
             CheckDeepCopies(&SwitchFlowLearnedInfoRecord::instructions,
                             &SwitchFlowInstructionLearnedInfoRecord::actions,
                             &SwitchFlowActionLearnedInfoRecord::vlanPcp);
         }},
        {"switch group bucket",
         [] {
             // The bucket is tested here as an owner of actions, and in the next row as something
             // a group owns.
             CheckCopies(&SwitchGroupBucketLearnedInfoRecord::actions, &SwitchGroupBucketLearnedInfoRecord::weight,
                         &SwitchFlowActionLearnedInfoRecord::vlanPcp);
         }},
        {"switch group",
         [] {
             CheckCopies(&SwitchGroupLearnedInfoRecord::buckets, &SwitchGroupLearnedInfoRecord::byteCount,
                         &SwitchGroupBucketLearnedInfoRecord::watchPort);
             // Reaches the actions inside a group's bucket, the second level that the call above
             // does not look at.
             CheckDeepCopies(&SwitchGroupLearnedInfoRecord::buckets, &SwitchGroupBucketLearnedInfoRecord::actions,
                             &SwitchFlowActionLearnedInfoRecord::ipDscp);
         }},
        {"switch meter",
         [] {
             CheckCopies(&SwitchMeterLearnedInfoRecord::bands, &SwitchMeterLearnedInfoRecord::byteInCount,
                         &SwitchMeterBandLearnedInfoRecord::burstSize);
         }},
        {"switch table feature",
         [] {
             CheckCopies(&SwitchTableFeatureStatLearnedInfoRecord::properties,
                         &SwitchTableFeatureStatLearnedInfoRecord::kindsPresent,
                         &SwitchTableFeatureStatPropertyLearnedInfoRecord::experimenterId);
         }},
        {"table feature",
         [] {
             CheckCopies(&TableFeatureStatLearnedInfoRecord::properties,
                         &TableFeatureStatLearnedInfoRecord::metadataWrite,
                         &TableFeatureStatPropertyLearnedInfoRecord::experimenterId);
         }},
    };
    // The trace adds the row's label to each failure, without which a message from the shared
    // templates would not say which record type it concerns.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}
