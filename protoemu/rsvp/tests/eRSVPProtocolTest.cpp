// RSVP-TE as a protocol of a port: its table messages reach the root
// command by command, the running handler gets an event for each command
// that applied, and a start hands the handler the whole configuration.
#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "rsvpConfigTestSupport.h"
#include "configCommandTestSupport.h"
#include "ePort.h"
#include "eRSVPProtocol.h"

namespace {

using EmProto_eHal::ConfigEventRSVP;
using EmProto_eHal::EmProto_ConfigEvent;
using rsvptest::Command;

const std::string kPair = rsvptest::Archived(ERSVPConfigNeighborPair());

struct Seen {
    int type;
    const ERSVPServer* server;
    EmProto_EMultiComponentId ids;
    bool pairUnchanged;
};

class RecordingRsvpHandler : public EProtocolHandler {
public:
    explicit RecordingRsvpHandler(std::vector<Seen>* seen) : m_seen(seen) {}
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return new RecordingRsvpHandler(*this); }
    void Start() override {}
    void Stop() override {}
    bool MatchesProtocolName(const std::string& name) const override { return name == "RSVP"; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return true;
    }
    int HandleConfigEvent(EmProto_ConfigEvent& event) override
    {
        auto* rsvp = dynamic_cast<ConfigEventRSVP*>(&event);
        if (rsvp == nullptr) return 0;
        m_seen->push_back({rsvp->GetCommandType(), rsvp->GetServer(), rsvp->GetMultiComponentId(),
                           rsvp->IsPairUnchanged()});
        return 1;
    }
    int ProcessESEvent(const EmProto_EESData&) override { return 1; }
    std::string GetProtocolName() const override { return "RSVP"; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}

private:
    std::vector<Seen>* m_seen;
};

// The commands as the host sends them: one RSVP table message.
EmProto_eHal::EmProto_ETableMessage TableOf(const std::vector<ESingleCommand>& commands)
{
    EmProto_ECommandLog log;
    for (const ESingleCommand& command : commands) log.AddCommand(2, command);
    return configtest::TableMessage("RSVP", log);
}

class RsvpProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EProtocolRegistry::Register(ERSVPProtocolDescriptor());
        EProtocolServer::RegisterHandler(
            "RSVP", [this](EPort*, EmProto_EStatList*) { return new RecordingRsvpHandler(&seen); });
        port.SetPortNumber(1);
        server = std::make_unique<EProtocolServer>(&port);
        server->CreateGlobalStatList(&port.GetStatLists(), ERSVPProtocolDescriptor().statGroupType);
    }
    void TearDown() override
    {
        server.reset();
        EProtocolServer::UnregisterHandler("RSVP");
    }
    ERSVPServer& Root() { return *GetRSVPServer(*server); }
    bool Start() { return server->StartProtocol(EmProto_eHal::EmProto_EGlobalMessage(), "RSVP"); }

    EPort port;
    std::unique_ptr<EProtocolServer> server;
    std::vector<Seen> seen;
};

}  // namespace

TEST_F(RsvpProtocolTest, TheRootIsTheRealTreeUnderTheTableName)
{
    ASSERT_NE(GetRSVPServer(*server), nullptr);
    std::string protocol;
    EXPECT_TRUE(server->GetProtocolNameForTable("RSVP", protocol));
    EXPECT_EQ(protocol, "RSVP");
    // The port's interface table reaches the root.
    EXPECT_EQ(Root().GetInterfaceTable(), server->GetInterfaceTable());
}

TEST_F(RsvpProtocolTest, AStartNeedsTheSwitchAndHandsOverTheWholeConfiguration)
{
    EXPECT_FALSE(Start());
    EXPECT_TRUE(seen.empty());
    Root().SetEnabled(true);
    EXPECT_TRUE(Start());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, ERSVPServer::kCommandModify);
    EXPECT_EQ(seen[0].server, &Root());
    EXPECT_TRUE(seen[0].ids == EmProto_EMultiComponentId());
}

TEST_F(RsvpProtocolTest, EachAppliedCommandReachesTheRunningHandler)
{
    // Not running: the commands apply, nothing is delivered.
    server->ProcessTableMessage(TableOf({Command(ERSVPServer::kCommandAdd, {}, {}, kPair)}));
    EXPECT_EQ(Root().GetNeighborPairs().GetCount(), 1u);
    EXPECT_TRUE(seen.empty());
    Root().SetEnabled(true);
    ASSERT_TRUE(Start());
    seen.clear();
    EXPECT_EQ(server->ProcessTableMessage(
                  TableOf({Command(ERSVPServer::kCommandAdd, {}, {}, kPair),
                           Command(ERSVPServer::kCommandDelete, {}, {99}),
                           Command(ERSVPServer::kCommandEdit, {}, {1, 2}, "1 ", {8}),
                           Command(ERSVPServer::kCommandDisable, {}, {1})})),
              0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, ERSVPServer::kCommandAdd);
    EXPECT_TRUE(seen[0].ids == EmProto_EMultiComponentId(std::vector<uint32_t>{}, {2}));
    EXPECT_EQ(seen[1].type, ERSVPServer::kCommandEdit);
    EXPECT_TRUE(seen[1].pairUnchanged);
    // The pair was disabled already: an event without a change.
    EXPECT_EQ(seen[2].type, ERSVPServer::kCommandNone);
    EXPECT_TRUE(Root().GetNeighborPair(1)->GetHelloEnabled());

    // The root's own form of the same: applied, then handed to the server.
    seen.clear();
    EXPECT_TRUE(Root().ApplyConfigEvent(Command(ERSVPServer::kCommandEnable, {}, {2}), server.get(), nullptr));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, ERSVPServer::kCommandEnable);
    EXPECT_FALSE(Root().ApplyConfigEvent(Command(ERSVPServer::kCommandEnable, {}, {9}), server.get(), nullptr));
    EXPECT_EQ(seen.size(), 1u);
}
