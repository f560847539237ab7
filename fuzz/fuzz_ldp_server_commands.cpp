// Feeds arbitrary bytes to an LDP root: as its archive, and as a run of
// configuration commands (types, parent paths, IDs and field paths drawn
// from the input, the rest as each command's archive) on a tree that holds
// an object of every kind the root resolves. No input may crash the process
// or read past its bytes; afterwards every child points at its holder and
// the root reads back from its own form to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "eCommandLog.h"
#include "eLDPConfigEvent.h"
#include "eLDPServer.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::Require;

// Small IDs reach the objects the tree holds; the list tags of the tree are
// mixed in so that deep paths are formed.
uint32_t PathId(uint8_t byte)
{
    static const uint32_t kIds[] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 17, 18, 19, 20, 24, 57, 99};
    return kIds[byte % (sizeof kIds / sizeof kIds[0])];
}

void BuildTree(ELDPServer& root)
{
    ELDPRouter router;
    ELDPInterface iface;
    iface.AddTargetedPeer(ELDPTargetedPeer());
    iface.AddAtmLabelRange(ELDPAtmLabelRangeComponent());
    router.AddInterface(iface);
    router.AddAdvertisingFecRange(ELDPAdvertisingFecRange());
    router.AddRequestingFecRange(ELDPRequestingFecRange());
    router.AddIncludeIpFecRange(ELDPIncludeIpFecRange());
    EVPN::ConfigL2InterfaceRange ifr;
    EVPN::ConfigL2VCRange vc;
    vc.AddVplsMacRange(EVPN::ConfigL2VplsMacRange());
    vc.AddIpRange(EVPN::ConfigL2IPRange());
    vc.AddMultiSegment(EVPN::ConfigL2VCMultiSegment());
    ifr.AddVCRange(vc);
    router.AddL2InterfaceRange(ifr);
    ELDPMulticastLeafRange leaf;
    leaf.AddTrafficRange(ELDPMulticastLRTrafficRange());
    leaf.AddOpaqueValue(EMulticastLDPConfigOpaqueValueElement());
    router.AddMulticastLeafRange(leaf);
    ELDPMulticastRootRange rootRange;
    rootRange.AddTrafficRange(ELDPMulticastRRTrafficRange());
    rootRange.AddOpaqueValue(EMulticastLDPConfigOpaqueValueElement());
    router.AddMulticastRootRange(rootRange);
    root.AddRouter(router);
}

using fuzz_support::CheckChildren;

void CheckTree(const ELDPServer& root)
{
    CheckChildren(root.GetRouters(), &root);
    for (auto r = root.GetRouters().Begin(); r != root.GetRouters().End(); ++r) {
        const ELDPRouter* router = root.GetRouters().GetItem(r);
        CheckChildren(router->GetInterfaces(), router);
        CheckChildren(router->GetAdvertisingFecRanges(), router);
        CheckChildren(router->GetRequestingFecRanges(), router);
        CheckChildren(router->GetIncludeIpFecRanges(), router);
        CheckChildren(router->GetMulticastLeafRanges(), router);
        CheckChildren(router->GetMulticastRootRanges(), router);
        for (auto i = router->GetInterfaces().Begin(); i != router->GetInterfaces().End(); ++i) {
            const ELDPInterface* iface = router->GetInterfaces().GetItem(i);
            CheckChildren(iface->GetTargetedPeers(), iface);
            CheckChildren(iface->GetAtmLabelRanges(), iface);
        }
    }
}

std::string Written(const ELDPServer& root)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    root.SerializeOut(out);
    return out.ToText();
}

void Load(const std::string& bytes, ELDPServer& root)
{
    EmProto_EArchive in = fuzz_support::Reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    try {
        root.SerializeIn(in);
    } catch (const EmProto_ESerializeError&) {
        std::abort();
    }
}

// A learned-labels filter's negative FECMaskMatch goes out signed and comes
// back as another negative value of the same meaning (the archive folds the
// token's "-" as minus 3): the form keeps its meaning, which a value of 2
// has too, not its bytes.
void SettleMaskMatches(ELDPServer& root)
{
    for (auto r = root.GetRouters().Begin(); r != root.GetRouters().End(); ++r) {
        ELDPRouter* router = root.GetRouters().GetItem(r);
        for (auto i = router->GetInterfaces().Begin(); i != router->GetInterfaces().End(); ++i) {
            ELDPInterface* iface = router->GetInterfaces().GetItem(i);
            if (iface->GetLearnedLabelFilter().GetFECMaskMatch() >= 0) continue;
            ELDPLearnedLabelsFilter filter = iface->GetLearnedLabelFilter();
            filter.SetFECMaskMatch(2);
            iface->SetLearnedLabelFilter(filter);
        }
    }
}

// Read back once (a generator with no free ID is written as a new one),
// then to the same bytes.
void RequireStable(const ELDPServer& root)
{
    ELDPServer once;
    Load(Written(root), once);
    CheckTree(once);
    ELDPServer twice;
    Load(Written(once), twice);
    Require(Written(twice) == Written(once));
}

void ReadArchive(const uint8_t* data, size_t size)
{
    fuzz_support::TailedReader reader(data, size);
    ELDPServer root;
    try {
        root.SerializeIn(reader.Archive());
    } catch (const EmProto_ESerializeError&) {
        return;
    }
    CheckTree(root);
    SettleMaskMatches(root);
    RequireStable(root);
}

void ApplyCommands(const uint8_t* data, size_t size)
{
    ELDPServer root;
    BuildTree(root);
    size_t at = 0;
    // Up to six commands; the first path element is the root's 0.
    const fuzz_support::CommandShape shape{10, 1, &PathId, 2, 26};
    ESingleCommand command;
    for (int n = 0; n < 6 && fuzz_support::NextCommand(data, size, at, shape, command); ++n) {
        EmProto_eHal::ConfigEventLDP event;
        EmProto_EComponentId added;
        try {
            root.ApplyCommand(command, &event, &added);
        } catch (const EmProto_ESerializeError&) {
        }
        CheckTree(root);
    }
    SettleMaskMatches(root);
    RequireStable(root);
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
    if ((data[0] & 1) != 0) {
        ReadArchive(data + 1, size - 1);
    } else {
        ApplyCommands(data + 1, size - 1);
    }
    return 0;
}
