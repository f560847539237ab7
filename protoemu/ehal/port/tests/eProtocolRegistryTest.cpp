// A protocol the framework has never heard of, brought in by its descriptor
// alone: the port starts, configures, traces and stops it like any other.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eCommandLog.h"
#include "eConfigEvent.h"
#include "eEventDataFamily.h"
#include "ePort.h"
#include "ePortRecords.h"
#include "ePortTestSupport.h"
#include "eProtocolDescriptor.h"
#include "eProtocolServer.h"
#include "eProtocolTableApply.h"

namespace {

using namespace porttest;

std::vector<std::string> g_journal;

class NewRoot {
public:
    const std::string& GetTableName() const
    {
        static const std::string name("NEWPROTO");
        return name;
    }
    bool IsEnabled() const { return true; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { interfaceTable = table; }
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event)
    {
        g_journal.push_back("root applies " + std::to_string(command.GetType()));
        event->SetCommandType(command.GetType());
        return true;
    }
    const EmProto_EInterfaceTable* interfaceTable = nullptr;
};

class NewEvent : public EmProto_eHal::EmProto_ConfigEventFor<NewEvent, NewRoot> {};

class NewHandler : public EProtocolHandler {
public:
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return new NewHandler(*this); }
    void Start() override { g_journal.push_back("handler starts"); }
    void Stop() override { g_journal.push_back("handler stops"); }
    bool MatchesProtocolName(const std::string& name) const override { return name == "NEWPROTO"; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return true;
    }
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override
    {
        g_journal.push_back("handler takes event " + std::to_string(event.GetCommandType()));
        return 1;
    }
    int SetTraceLevel(EEventData& event) override
    {
        g_journal.push_back("handler traces at " + event.ToString());
        return 1;
    }
    std::string GetProtocolName() const override { return "NEWPROTO"; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}
};

EProtocolDescriptor NewDescriptor()
{
    EProtocolDescriptor d;
    d.name = "NEWPROTO";
    d.protocolType = 99;
    d.startable = true;
    d.start.startText = "Starting NEWPROTO\n";
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<NewEvent>(EmProto_RootOf<NewRoot>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<NewRoot>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [](EProtocolServer& server, EProtocolRoot& root, const EmProto_eHal::EmProto_ETableMessage& message,
                      bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<NewEvent>(server, message, 99, EmProto_RootOf<NewRoot>(&root), "NEWPROTO",
                                             dispatch);
        return 0;
    };
    d.makeHandler = [](EPort*, EmProto_EStatList*) -> EProtocolHandler* { return new NewHandler; };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.makeEvent = [](uint32_t level, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataBFD>(level, kind);
    };
    return d;
}

EmProto_eHal::EmProto_ETableMessage TableOf(const std::vector<int>& types)
{
    EmProto_ECommandLog log;
    for (int type : types) {
        ESingleCommand command;
        command.SetType(type);
        log.AddCommand(0, command);
    }
    return configtest::TableMessage("NEWPROTO", log);
}

TEST(ProtocolRegistry, ADescriptorAloneBringsAProtocolToEveryPortMadeAfterIt)
{
    EProtocolRegistry::Register(NewDescriptor());
    g_journal.clear();
    auto port = std::make_unique<EPort>();
    port->SetPortNumber(4);
    EProtocolServer& server = port->GetProtocolServer();
    NewRoot* root = EmProto_RootOf<NewRoot>(server.FindRoot("NEWPROTO"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->interfaceTable, server.GetInterfaceTable());

    port->ProcessMessage(Global(2, Archived(std::string("NEWPROTO"))));
    EXPECT_TRUE(server.IsProtocolRunning("NEWPROTO"));
    server.ProcessTableMessage(TableOf({5, 6}));
    EmProto_eHal::ELogLevel level;
    level.SetProtocolName(EmProto_eHal::EProtocolName("NEWPROTO"));
    level.SetLevel("DEBUG");
    port->ProcessMessage(Global(5, Archived(level)));
    EmProto_eHal::EShutdownState stopAll;
    stopAll.SetMode(EmProto_eHal::EShutdownState::kStopAllProtocols);
    port->ProcessMessage(Global(8, Archived(stopAll)));
    EXPECT_FALSE(server.IsProtocolRunning("NEWPROTO"));
    EXPECT_EQ(g_journal, (std::vector<std::string>{"handler starts", "handler takes event 2", "root applies 5",
                                                   "handler takes event 5", "handler takes event 6", "root applies 6",
                                                   "handler traces at BFD kSetTraceLevelEvent, Arg: 7",
                                                   "handler stops"}));
}

}  // namespace
