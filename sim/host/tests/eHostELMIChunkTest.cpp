// The E-LMI chunk --make-chunk writes: the port downloads it into its owner
// of the root with the LMI, its UNI and EVC and what hangs below them,
// archives the same bytes again, and words it does not take are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigELMIServer.h"
#include "eConfigPort.h"
#include "eHostChunkOptions.h"
#include "eHostRegistered.h"
#include "ePHCommon.h"

using namespace EmProto_SimHost;

TEST(ELMIChunk, TheTreeReadsBackThroughThePort)
{
    hosttest::FileProtocols();
    std::vector<uint8_t> chunk;
    ASSERT_EQ(MakeProtocolChunk("ELMI", true, {}, chunk), "");

    EConfigPort port;
    ASSERT_TRUE(hosttest::Downloads(port, "ELMI", chunk));
    ELMI::ConfigELMIServer& root = *port.GetOwner<ELMI::ConfigELMIServer>().GetRoot();
    EXPECT_TRUE(root.IsEnabled());
    const ELMI::ConfigELMILmi* lmi = root.FindLmi(EmProto_EComponentId(std::vector<uint32_t>{101, 1}));
    ASSERT_NE(lmi, nullptr);
    EXPECT_EQ(lmi->GetInterfaceId(), 1u);
    const ELMI::ConfigELMIUni* uni = root.FindUni(EmProto_EComponentId(std::vector<uint32_t>{101, 1, 118, 1}));
    ASSERT_NE(uni, nullptr);
    EXPECT_EQ(uni->GetUniId(), "uni-1");
    EXPECT_EQ(uni->GetBwProfileList().GetCount(), 2u);
    const ELMI::ConfigELMIEvc* evc = root.FindEvc(EmProto_EComponentId(std::vector<uint32_t>{101, 1, 117, 1}));
    ASSERT_NE(evc, nullptr);
    EXPECT_EQ(evc->GetEvcId(), "evc-1");
    EXPECT_EQ(evc->GetEvcMapEntryList().GetCount(), 2u);
    EXPECT_EQ(evc->GetBwProfileList().GetCount(), 1u);

    EXPECT_TRUE(hosttest::ArchivesAgain(port, "ELMI", chunk));

    std::vector<uint8_t> refused;
    EXPECT_NE(MakeProtocolChunk("ELMI", true, {"--lmi", "1"}, refused), "");
}
