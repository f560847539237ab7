// Feeds arbitrary bytes to the archive readers of the CFM configuration
// classes (maintenance points, links, trunks and their services, VLANs with
// their MAC ranges, MD levels, custom TLVs, every parameter block and the old
// request record of version-6 bridges) and, as the value of every field
// ID, to their field edits: no input may crash, hang or read past the
// archive's data. What was read must keep its links (a list's items and
// parent), a MEP its blocks and a MIP none, and read back from its own form
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eConfigCFMBlocks.h"
#include "eConfigCFMLink.h"
#include "eConfigCFMMP.h"
#include "eConfigCFMRanges.h"
#include "eConfigCFMRecords.h"
#include "eConfigCFMTrunk.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::Require;

using fuzz_support::CheckListNode;

template <typename T>
void Check(const T&)
{
}
void Check(const CFM::ConfigCFMMP& mp) { Require(mp.IsMep() == mp.HasBlocks()); }
void Check(const CFM::ConfigCFMVlan& vlan)
{
    CheckListNode(vlan.GetMacRangeList(), &vlan, [](const auto&) {});
}
void Check(const CFM::ConfigCFMTrunk& trunk)
{
    CheckListNode(trunk.GetTrunkMacRangeList(), &trunk, [](const auto&) {});
}

template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    fuzz_support::ReadCheckedStable<T>(data, size, [](const T& value) { Check(value); });
}

// The input as the value of every field ID of the class.
template <typename T>
void EditAll(const uint8_t* data, size_t size)
{
    fuzz_support::EditEveryField<T>(data, size, 130, [](const T& value) { Check(value); });
}

template <typename... T>
void ReadAndEdit(uint8_t selector, const uint8_t* data, size_t size)
{
    uint8_t n = 0;
    ((selector == n++ ? ReadOne<T>(data, size) : void()), ...);
    ((selector == n++ ? EditAll<T>(data, size) : void()), ...);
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
    const uint8_t selector = data[0] % 32;
    ReadAndEdit<CFM::ConfigCFMMP, CFM::ConfigCFMTrunk, CFM::ConfigCFMTrunkMacRange, CFM::ConfigCFMVlan,
                CFM::ConfigCFMMacRange, CFM::ConfigCFMMultiMDLevel, CFM::ConfigCustomTLV, CFM::ConfigOptionalTLV,
                CFM::ConfigPeriodicOAMParams, CFM::ConfigPriorityParams, CFM::ConfigCFMAIS, CFM::ConfigCFMLCK,
                CFM::ConfigCFMTST, CFM::ConfigCFMLM, CFM::ConfigCFMLink>(selector, data + 1, size - 1);
    if (selector >= 30) ReadOne<CFM::CProtocolCFMLearnedInfoInput>(data + 1, size - 1);
    return 0;
}
