// RIP on a port's protocol server: the root made by the first table
// message, the handler the descriptor makes, and what the running handler
// hears of each command (a delete before its objects go, every other
// command after it changed the tree).
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <mutex>

#include "eCommandLog.h"
#include "eGlobalMessage.h"
#include "eMessage.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eRIPProtocol.h"
#include "eRIPProtocolHandler.h"
#include "eTableMessage.h"
#include "ripTestSupport.h"

using namespace riptest;

namespace {

using Ids = std::vector<uint32_t>;

// The RIP handler, keeping every configuration event it is handed with
// which of the objects it names were still in the tree, and its starts.
// Its clones share one journal.
class Handler : public EmProto_eHal::RIP::ProtocolHandler {
public:
    struct Event {
        int commandType = 0;
        EmProto_EMultiComponentId objects;
        EmProto_EComponentId fields;
        std::vector<bool> present;
    };
    struct Journal {
        std::mutex lock;  // guards everything below
        std::vector<Event> events;
        int starts = 0;
    };

    explicit Handler(EPortServices* port) : ProtocolHandler(port), m_journal(std::make_shared<Journal>()) {}
    Handler(const Handler& other) = default;
    EProtocolHandler* Clone() const override { return new Handler(*this); }
    void Start() override
    {
        {
            std::lock_guard<std::mutex> guard(m_journal->lock);
            ++m_journal->starts;
        }
        ProtocolHandler::Start();
    }
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override
    {
        Event seen;
        seen.commandType = event.GetCommandType();
        seen.objects = event.GetMultiComponentId();
        seen.fields = event.GetComponentId();
        auto* rip = dynamic_cast<EmProto_eHal::ConfigEventRIP*>(&event);
        ERIPServer* tree = rip != nullptr ? rip->GetServer() : nullptr;
        for (unsigned i = 0; i < seen.objects.GetCount(); ++i) {
            EmProto_EComponentId path;
            seen.objects.GetComponentId(i, path);
            seen.present.push_back(tree != nullptr && (tree->FindRouter(path, ERIPServer::kMatchExact) != nullptr ||
                                                       tree->FindRouteRange(path, ERIPServer::kMatchExact) != nullptr));
        }
        {
            std::lock_guard<std::mutex> guard(m_journal->lock);
            m_journal->events.push_back(std::move(seen));
        }
        return ProtocolHandler::HandleConfigEvent(event);
    }
    const std::shared_ptr<Journal>& GetJournal() const { return m_journal; }

private:
    std::shared_ptr<Journal> m_journal;
};

EmProto_eHal::EmProto_ETableMessage Table(const std::vector<ESingleCommand>& commands)
{
    EmProto_ECommandLog log;
    for (const ESingleCommand& c : commands) log.AddCommand(5, c);
    std::list<EmProto_eHal::EmProto_EMessage> chunks;
    log.SendInChunks("RIP", chunks, ECustomDataInserter::GetDefault());
    EmProto_eHal::EmProto_ETableMessage message;
    EXPECT_EQ(chunks.size(), 1u);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(chunks.front().GetData(), false);
    message.SerializeIn(ar);
    return message;
}

}  // namespace

namespace ripprotocol {

class RIPOnAPort : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EProtocolDescriptor d = ERIPProtocolDescriptor();
        d.makeHandler = [](EPort* port, EmProto_EStatList*) -> EProtocolHandler* { return new Handler(port); };
        EProtocolRegistry::Register(d);
    }
    static void TearDownTestSuite() { EProtocolRegistry::Register(ERIPProtocolDescriptor()); }
    void SetUp() override
    {
        port.SetPortNumber(1);
        server = std::make_unique<EProtocolServer>(&port);
    }
    void TearDown() override { server.reset(); }

    void Send(const std::vector<ESingleCommand>& commands) { server->ProcessTableMessage(Table(commands)); }
    Handler::Journal& Journal()
    {
        auto* handler = dynamic_cast<Handler*>(server->FindHandler("RIP"));
        EXPECT_NE(handler, nullptr);
        return *handler->GetJournal();
    }

    EPort port;
    std::unique_ptr<EProtocolServer> server;
};

}  // namespace ripprotocol

using ripprotocol::RIPOnAPort;

TEST_F(RIPOnAPort, TheFirstTableMessageMakesTheRootAndAResetMakesItAgain)
{
    EXPECT_EQ(GetRIPServer(*server), nullptr);
    EXPECT_FALSE(IsRIPCreated(*server));
    Send({Command(kAdd, {0, 1}, {}, Bytes(Router("10.1.1.1", 24)))});
    ERIPServer* first = GetRIPServer(*server);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsRIPCreated(*server));
    EXPECT_EQ(first->GetRouterList().Size(), 1u);
    EXPECT_EQ(first->GetInterfaceTable(), server->GetInterfaceTable());
    Send({Command(kAdd, {0, 1}, {}, Bytes(Router("10.1.1.2", 24)))});
    EXPECT_EQ(GetRIPServer(*server), first);
    EXPECT_EQ(first->GetRouterList().Size(), 2u);
    server->Reset();
    EXPECT_FALSE(IsRIPCreated(*server));
    Send({Command(kAdd, {0, 1}, {}, Bytes(Router("10.1.1.3", 24)))});
    EXPECT_EQ(GetRIPServer(*server)->GetRouterList().Size(), 1u);
}

TEST_F(RIPOnAPort, TheHandlerHearsADeleteFirstAndEveryOtherChangeAfter)
{
    Send({Command(kAdd, {0, 1}, {}, Bytes(Router("10.1.1.1", 24))),
          Command(kAdd, {0, 1}, {}, Bytes(Router("10.1.2.1", 24)))});
    ASSERT_TRUE(server->StartProtocol(EmProto_eHal::EmProto_EGlobalMessage(), "RIP"));
    {
        Handler::Journal& j = Journal();
        EXPECT_EQ(j.starts, 1);
        // The start-up event: a replace of the whole root.
        ASSERT_EQ(j.events.size(), 1u);
        EXPECT_EQ(j.events[0].commandType, 2);
        EXPECT_EQ(j.events[0].objects, EmProto_EMultiComponentId(Ids{0}));
        j.events.clear();
    }
    Send({
        Command(kAdd, {0, 1, 1, 1}, {}, Bytes(Range("20.0.0.0", 24, 4))),
        Command(kEdit, {0, 1}, {2}, "45 ", {10}),
        Command(kEnable, {0, 1}, {1, 2}),  // both are on already
        Command(kDelete, {0, 1, 1, 1}, {1}),
        Command(kDelete, {0, 1}, {1, 7}),
        Command(kDelete, {0, 1}, {7}),      // names nothing
        Command(kEdit, {0, 1}, {2}, "45 ", {13}),  // changes nothing
        Command(kAdd, {0, 1}, {}, "99 "),   // cannot be read
    });
    Handler::Journal& j = Journal();
    struct Seen {
        int type;
        EmProto_EMultiComponentId objects;
        Ids fields;
        std::vector<bool> present;
    };
    const std::vector<Seen> expected = {
        {kAdd, EmProto_EMultiComponentId(Ids{0, 1, 1, 1}, {1}), {}, {true}},
        {kEdit, EmProto_EMultiComponentId(Ids{0, 1}, {2}), {10}, {true}},
        {0, EmProto_EMultiComponentId(Ids{0, 1}, {1, 2}), {}, {true, true}},
        {kDelete, EmProto_EMultiComponentId(Ids{0, 1, 1, 1}, {1}), {}, {true}},
        {kDelete, EmProto_EMultiComponentId(Ids{0, 1}, {1, 7}), {}, {true, false}},
        {kDelete, EmProto_EMultiComponentId(Ids{0, 1}, {7}), {}, {false}},
    };
    ASSERT_EQ(j.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(j.events[i].commandType, expected[i].type);
        EXPECT_EQ(j.events[i].objects, expected[i].objects);
        EXPECT_EQ(j.events[i].fields.AsVector(), expected[i].fields);
        EXPECT_EQ(j.events[i].present, expected[i].present);
    }
    ERIPServer* rip = GetRIPServer(*server);
    EXPECT_EQ(rip->GetRouterList().Size(), 1u);
    EXPECT_EQ(rip->GetRouter(2)->GetUpdateInterval(), 45);
    EXPECT_TRUE(server->StopProtocol("RIP"));
}

TEST_F(RIPOnAPort, WithoutARunningHandlerTheCommandsStillApply)
{
    Send({Command(kAdd, {0, 1}, {}, Bytes(Router("10.1.1.1", 24))), Command(kDelete, {0, 1}, {1})});
    EXPECT_EQ(GetRIPServer(*server)->GetRouterList().Size(), 0u);
}
