// The LISP chunk --make-chunk writes: the port downloads it into its owner
// of the root with the xTR, the map server and what hangs below them,
// archives the same bytes again, and words it does not take are refused;
// and the lines of locsepd's three learned answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigPort.h"
#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eHostRegistered.h"
#include "eHostTestReading.h"
#include "eLISPEIDRangeLocal.h"
#include "eLISPEIDTable.h"
#include "eLISPMapServerResolverAddress.h"
#include "eLISPServer.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePHCommon.h"

using namespace EmProto_SimHost;

namespace host_lisp_chunk_test {

using Ids = std::vector<uint32_t>;

TEST(LISPChunk, TheTreeReadsBackThroughThePort)
{
    hosttest::FileProtocols();
    std::vector<uint8_t> chunk;
    ASSERT_EQ(MakeProtocolChunk("LISP", true, {}, chunk), "");

    EConfigPort port;
    ASSERT_TRUE(hosttest::Downloads(port, "LISP", chunk));
    LISP::ConfigLISPServer& root = *port.GetOwner<LISP::ConfigLISPServer>().GetRoot();
    EXPECT_TRUE(root.IsEnabled());
    constexpr int kExact = LISP::ConfigLISPServer::kMatchExact;
    const LISP::ConfigLISPRouter* xtr = root.FindRouter(Ids{101, 1}, kExact);
    const LISP::ConfigLISPRouter* ms = root.FindRouter(Ids{101, 2}, kExact);
    ASSERT_NE(xtr, nullptr);
    ASSERT_NE(ms, nullptr);
    EXPECT_EQ(xtr->GetTunnelRouterMode(), LISP::ConfigLISPRouter::kModeXTR);
    EXPECT_EQ(ms->GetTunnelRouterMode(), LISP::ConfigLISPRouter::kModeMSMR);
    ASSERT_NE(root.FindInterface(Ids{101, 1, 104, 1}, kExact), nullptr);
    EXPECT_EQ(root.FindInterface(Ids{101, 1, 104, 1}, kExact)->GetInterfaceItemId(), 1u);
    const LISP::ConfigLISPEIDRangeLocal* local = root.FindEIDRangeLocal(Ids{101, 1, 105, 1, 101, 1}, kExact);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetLocatorList().GetCount(), 1u);
    EXPECT_NE(root.FindEIDRangeRemote(Ids{101, 1, 105, 1, 102, 1}, kExact), nullptr);
    const LISP::ConfigLISPMAPServerResolverAddress* address =
        root.FindMAPServerResolverAddress(Ids{101, 1, 105, 1, 104, 1}, kExact);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->GetMsMrRouterIndex(), 2u);
    EXPECT_NE(root.FindAcceptPrefix(Ids{101, 2, 105, 1, 105, 1}, kExact), nullptr);
    EXPECT_EQ(root.GetAddressRangeList().GetCount(), 1u);

    EXPECT_TRUE(hosttest::ArchivesAgain(port, "LISP", chunk));

    std::vector<uint8_t> refused;
    EXPECT_NE(MakeProtocolChunk("LISP", true, {"--router", "on"}, refused), "");
}

Bytes LispReply(uint32_t subtype, std::size_t size, const char* protocol = "LISP")
{
    return hosttest::LearnedReply(protocol, subtype, Bytes(size, 0x5A));
}

TEST(LISPChunk, TheLearnedAnswersAreOneLineEach)
{
    const EHostProtocol* lisp = FindHostProtocol("LISP");
    ASSERT_NE(lisp, nullptr);
    ASSERT_TRUE(lisp->replyLines);
    struct Case {
        uint32_t subtype;
        std::size_t size;
        const char* line;
    };
    for (const Case& c : {Case{45, 3, "  <- port CPU: LISP learned EID-to-RLOC traffic (3 bytes)"},
                          Case{46, 2428, "  <- port CPU: LISP learned remote EIDs (2428 bytes)"},
                          Case{47, 0, "  <- port CPU: LISP learned map-server registrations (0 bytes)"}}) {
        std::vector<std::string> lines;
        ASSERT_TRUE(lisp->replyLines(LispReply(c.subtype, c.size), lines)) << c.subtype;
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
    std::vector<std::string> lines;
    EXPECT_FALSE(lisp->replyLines(LispReply(48, 1), lines));
    EXPECT_FALSE(lisp->replyLines(LispReply(45, 1, "ELMI"), lines));
    EXPECT_TRUE(lines.empty());
}

}  // namespace host_lisp_chunk_test
