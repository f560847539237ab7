// Feeds arbitrary bytes to the archive readers of the CFM configuration
// classes (the port's root, bridges, interfaces, maintenance points, links,
// trunks and their services, VLANs with their MAC ranges, MD levels, custom
// TLVs, every parameter block and the old request record of version-6
// bridges), as the value of every field ID to their field edits, and as a
// run of configuration commands to a root that holds an object of every
// kind: no input may crash, hang or read past the archive's data. What was
// read must keep its links (a list's items and parent), a MEP its blocks and
// a MIP none, and read back from its own form to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eCFMServer.h"
#include "eCommandLog.h"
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
    Require(trunk.GetTrunkMacRangeList().GetCount() <= CFM::ConfigCFMTrunk::kMaxMacRanges);
    CheckListNode(trunk.GetTrunkMacRangeList(), &trunk, [](const auto&) {});
}
void Check(const CFM::ConfigCFMBridge& bridge)
{
    const auto each = [](const auto& item) { Check(item); };
    CheckListNode(bridge.GetInterfaceList(), &bridge, each);
    CheckListNode(bridge.GetLinkList(), &bridge, each);
    CheckListNode(bridge.GetMPList(), &bridge, each);
    CheckListNode(bridge.GetMdLevelList(), &bridge, each);
    CheckListNode(bridge.GetVlanList(), &bridge, each);
    CheckListNode(bridge.GetTrunkList(), &bridge, each);
    CheckListNode(bridge.GetCustomTLVList(), &bridge, each);
}
void Check(const CFM::ConfigCFMServer& root)
{
    CheckListNode(root.GetBridgeList(), &root, [](const auto& bridge) { Check(bridge); });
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

// Small ids reach the objects the tree holds; the list ids of the tree are
// mixed in so that deep paths are formed (113 twice for a trunk's service).
uint32_t PathId(uint8_t byte)
{
    static const uint32_t kIds[] = {1, 2, 101, 102, 103, 104, 105, 106, 107, 110, 113, 115, 1, 113, 101, 1};
    return kIds[byte % (sizeof kIds / sizeof kIds[0])];
}

// Two bridges, the first with an item in each of its lists (a MEP and a
// MIP), a MAC range in its VLAN and a service in its trunk.
void BuildTree(CFM::ConfigCFMServer& root)
{
    CFM::ConfigCFMVlan vlan;
    vlan.AddMacRange(CFM::ConfigCFMMacRange());
    CFM::ConfigCFMTrunk trunk;
    trunk.AddMacRange(CFM::ConfigCFMTrunkMacRange());
    CFM::ConfigCFMMP mip;
    mip.SetMep(0);
    CFM::ConfigCFMBridge bridge;
    bridge.AddInterface(CFM::ConfigCFMInterface());
    bridge.AddLink(CFM::ConfigCFMLink());
    bridge.AddMP(CFM::ConfigCFMMP());
    bridge.AddMP(mip);
    bridge.AddMultiMDLevel(CFM::ConfigCFMMultiMDLevel());
    bridge.AddVlan(vlan);
    bridge.AddTrunk(trunk);
    bridge.AddCustomTLV(CFM::ConfigCustomTLV());
    root.AddBridge(bridge);
    root.AddBridge(CFM::ConfigCFMBridge());
}

// Up to six commands on a full tree; what they leave keeps its links and
// reads back from its own form to the same bytes.
void ApplyCommands(const uint8_t* data, size_t size)
{
    CFM::ConfigCFMServer root;
    BuildTree(root);
    size_t at = 0;
    const fuzz_support::CommandShape shape{8, 0, &PathId, 2, 125};
    ESingleCommand command;
    for (int n = 0; n < 6 && fuzz_support::NextCommand(data, size, at, shape, command); ++n) {
        EmProto_eHal::ConfigEventCFM event;
        EmProto_EComponentId added;
        try {
            root.ApplyConfigEvent(command, &event, &added);
        } catch (const EmProto_ESerializeError&) {
        }
        Check(root);
    }
    fuzz_support::RequireStable(root);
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
    const uint8_t selector = data[0] % 40;
    ReadAndEdit<CFM::ConfigCFMServer, CFM::ConfigCFMBridge, CFM::ConfigCFMInterface, CFM::ConfigCFMMP, CFM::ConfigCFMTrunk, CFM::ConfigCFMTrunkMacRange, CFM::ConfigCFMVlan,
                CFM::ConfigCFMMacRange, CFM::ConfigCFMMultiMDLevel, CFM::ConfigCustomTLV, CFM::ConfigOptionalTLV,
                CFM::ConfigPeriodicOAMParams, CFM::ConfigPriorityParams, CFM::ConfigCFMAIS, CFM::ConfigCFMLCK,
                CFM::ConfigCFMTST, CFM::ConfigCFMLM, CFM::ConfigCFMLink>(selector, data + 1, size - 1);
    if (selector == 36 || selector == 37) ReadOne<CFM::CProtocolCFMLearnedInfoInput>(data + 1, size - 1);
    if (selector >= 38) ApplyCommands(data + 1, size - 1);
    return 0;
}
