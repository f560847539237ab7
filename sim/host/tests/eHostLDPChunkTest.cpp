// The LDP chunk the host stand-in writes: routers with their interfaces,
// targeted peers, FEC ranges and L2 interface and VC ranges, read back by
// LDP's own root; the options it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eHostChunkOptions.h"
#include "eLDPServer.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCRange.h"

namespace {

// Makes an LDP chunk, checks its name, loads the body into a new root and passes that to the
// caller. With `on` false the chunk describes LDP switched off.
std::unique_ptr<ELDPServer> LdpChunkRoot(const std::vector<std::string>& words, bool on = true)
{
    std::vector<uint8_t> chunk;
    EXPECT_EQ(EmProto_SimHost::MakeProtocolChunk("LDP", on, words, chunk), "");
    const std::size_t header = 4 + 4;  // the chunk's word, then "LDP" and its zero
    EXPECT_GT(chunk.size(), header);
    // The explicit length 4 keeps the terminating zero in the expected string. A plain "LDP" would
    // have three characters and never equal the four bytes taken from the chunk.
    EXPECT_EQ(std::string(chunk.begin() + 4, chunk.begin() + static_cast<long>(header)), std::string("LDP", 4));
    EmProto_EArchive ar;
    ar.SetBuffer(EmProto_EBlob(chunk.data() + header, static_cast<unsigned>(chunk.size() - header)), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    auto root = std::make_unique<ELDPServer>();
    root->SerializeIn(ar);
    // Nothing may remain after loading, otherwise the written layout and the one LDP reads have
    // drifted apart.
    EXPECT_TRUE(ar.AtEnd());
    return root;
}

}  // namespace

TEST(HostLdpChunk, RoutersAndTheirObjectsReadBackAsDescribed)
{
    const auto root = LdpChunkRoot({"--router", "10.0.0.1", "--l2-params", "on", "--interface-id", "3", "--peer",
                                    "10.0.0.9", "--peer-state", "off", "--fec-range", "20.1.0.0/16", "--l2-range", "4",
                                    "--vc-range", "10.9.8.7:100", "--vc-state", "off", "--router", "10.0.0.2",
                                    "--router-state", "off"});
    EXPECT_TRUE(root->IsEnabled());
    ELDPRouter* first = root->GetRouters().GetByID(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_EQ(first->GetRouterId(), 0x0A000001u);
    EXPECT_TRUE(first->GetL2ParamFlag());
    const ELDPInterface* iface = first->GetInterfaces().GetByID(1);
    ASSERT_NE(iface, nullptr);
    EXPECT_TRUE(iface->IsEnabled());
    EXPECT_EQ(iface->GetInterfaceId(), 3u);
    // Targeted peers hang below an interface and not directly below the router, which is why
    // --peer needs an --interface-id before it.
    const ELDPTargetedPeer* peer = iface->GetTargetedPeers().GetByID(1);
    ASSERT_NE(peer, nullptr);
    // --peer-state off touches the peer alone; the interface and router above it were checked as
    // enabled.
    EXPECT_FALSE(peer->IsEnabled());
    EXPECT_EQ(peer->GetAddress().ToString(), "10.0.0.9");
    const ELDPAdvertisingFecRange* fec = first->GetAdvertisingFecRanges().GetByID(1);
    ASSERT_NE(fec, nullptr);
    EXPECT_TRUE(fec->IsEnabled());
    const EVPN::ConfigL2InterfaceRange* l2 = first->GetL2InterfaceRanges().GetByID(1);
    ASSERT_NE(l2, nullptr);
    EXPECT_TRUE(l2->IsEnabled());
    EXPECT_EQ(l2->GetCount(), 4u);
    const EVPN::ConfigL2VCRange* vc = l2->GetVCRanges().GetByID(1);
    ASSERT_NE(vc, nullptr);
    EXPECT_FALSE(vc->IsEnabled());
    EXPECT_EQ(vc->GetVcId(), 100u);
    ELDPRouter* second = root->GetRouters().GetByID(2);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsEnabled());
    EXPECT_EQ(second->GetRouterId(), 0x0A000002u);

    // Without options the chunk still has to load to its end, and the off state must survive into
    // the root.
    EXPECT_FALSE(LdpChunkRoot({}, false)->IsEnabled());
}

TEST(HostLdpChunk, RefusedOptions)
{
    std::vector<uint8_t> refused;
    // Beside the rows marked as out of order, --interface-state also comes before any interface.
    // The others are malformed or out of range: router id zero or IPv6, a FEC range with no length
    // or with length 33, an L2 range of zero, a VC range without its id, and a state that is
    // neither on nor off.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--interface-id", "1"},  // before any router
             {"--router", "0.0.0.0"},
             {"--router", "2001:db8::1"},
             {"--router", "10.0.0.1", "--peer", "10.0.0.9"},  // before any interface
             {"--router", "10.0.0.1", "--vc-range", "10.9.8.7:1"},  // before any L2 range
             {"--router", "10.0.0.1", "--fec-range", "20.0.0.0"},
             {"--router", "10.0.0.1", "--fec-range", "20.0.0.0/33"},
             {"--router", "10.0.0.1", "--l2-range", "0"},
             {"--router", "10.0.0.1", "--l2-range", "1", "--vc-range", "10.9.8.7"},
             {"--router", "10.0.0.1", "--interface-state", "on"},
             {"--router", "10.0.0.1", "--router-state", "maybe"},
             {"--router", "10.0.0.1", "--password", "x"},
         }) {
        // Success is the empty string, so this asks for a refusal without fixing its wording.
        EXPECT_NE(EmProto_SimHost::MakeProtocolChunk("LDP", true, words, refused), "") << words.back();
    }
}
