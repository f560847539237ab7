// The CFM chunk --make-chunk writes: the port downloads it into its owner of
// the root with both bridges and what hangs below them, archives the same
// bytes again, and words it does not take are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eCFMServer.h"
#include "eConfigPort.h"
#include "eHostChunkOptions.h"
#include "eHostRegistered.h"
#include "ePHCommon.h"

using namespace EmProto_SimHost;

namespace {

EmProto_EComponentId Path(std::vector<uint32_t> ids) { return EmProto_EComponentId(ids); }

}  // namespace

TEST(CFMChunk, TheTreeReadsBackThroughThePort)
{
    hosttest::FileProtocols();
    std::vector<uint8_t> chunk;
    ASSERT_EQ(MakeProtocolChunk("CFM", true, {}, chunk), "");

    EConfigPort port;
    ASSERT_TRUE(hosttest::Downloads(port, "CFM", chunk));
    CFM::ConfigCFMServer& root = *port.GetOwner<CFM::ConfigCFMServer>().GetRoot();
    EXPECT_TRUE(root.IsEnabled());
    const CFM::ConfigCFMBridge* ieee = root.FindBridge(Path({101, 1}));
    ASSERT_NE(ieee, nullptr);
    EXPECT_EQ(ieee->GetOperationMode(), 0u);
    EXPECT_EQ(ieee->GetInterfaceList().GetByID(1)->GetInterfaceId(), 1u);
    const CFM::ConfigCFMMP* mep = root.FindMP(Path({101, 1, 104, 1}));
    const CFM::ConfigCFMMP* mip = root.FindMP(Path({101, 1, 104, 2}));
    ASSERT_NE(mep, nullptr);
    ASSERT_NE(mip, nullptr);
    EXPECT_TRUE(mep->IsMep());
    EXPECT_FALSE(mip->IsMep());
    EXPECT_EQ(root.FindMDLevel(Path({101, 1, 106, 1}))->GetMdLevel(), 5u);
    EXPECT_EQ(root.FindVlan(Path({101, 1, 107, 1}))->GetVlan().GetFirstTag() & 0xFFFu, 100u);
    const CFM::ConfigCFMBridge* pbbTe = root.FindBridge(Path({101, 2}));
    ASSERT_NE(pbbTe, nullptr);
    EXPECT_EQ(pbbTe->GetOperationMode(), 2u);
    EXPECT_EQ(root.FindTrunkMacRange(Path({101, 2, 113, 1, 113, 2}))->GetIsid(), 0x101u);
    EXPECT_TRUE(root.FindTrunk(Path({101, 2, 113, 1}))->IsEnabled());

    EXPECT_TRUE(hosttest::ArchivesAgain(port, "CFM", chunk));

    std::vector<uint8_t> refused;
    EXPECT_NE(MakeProtocolChunk("CFM", true, {"--bridges", "1"}, refused), "");
}
