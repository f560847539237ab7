// The OSPF handler of a port against a live FRR ospfd: FRR in one network
// namespace, the port's emulated router in another, joined by a veth pair.
// The NSM stand-in binds the emulated interface to the veth end as the NSM
// server would; FRR must see the emulated router as its neighbour, reach
// Full with it, find the handler's LSA-header table listing its database,
// and see the router go and come back when it is disabled and enabled; and
// once NSM asks for the topology, FRR's LSAs must reach NSM as BGP-LS
// nodes, links and prefixes, their changes following unasked.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "eConfigEvent.h"
#include "eFakeNSMServer.h"
#include "eNSMCodec.h"
#include "eNSMSendRecvThread.h"
#include "eOSPFRouterId.h"
#include "ospfBgpLsMessage.h"
#include "ospfHandlerLiveSupport.h"
#include "ospfHandlerTestSupport.h"

using namespace ospfhandlertest;
using SimNSM::FakeNSMServer;

namespace {

// The handler as it runs, with the LSAs its LSA-header replies list.
class CapturingHandler : public EOSPFProtocolHandler {
public:
    using EOSPFProtocolHandler::EOSPFProtocolHandler;

    std::set<std::string> Listed()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_listed;
    }
    int Replies()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_replies;
    }

protected:
    bool GetLSABatch(EOSPFStateMachine& engine, EOSPFLearnedConfig& batch, uint32_t start, uint32_t max) override
    {
        const bool filled = EOSPFProtocolHandler::GetLSABatch(engine, batch, start, max);
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& lsa : batch.GetLSAs()) {
            const EOSPFLSAHeader& h = lsa->GetHeader();
            m_listed.insert(std::to_string(h.lsType) + " " + EOSPFRouterId(h.linkStateId).ToIPAddress().ToString() +
                            " " + EOSPFRouterId(h.advertisingRouter).ToIPAddress().ToString());
        }
        return filled;
    }
    void SendLearnedInfo(const Path&, const EmProto_eHal::ECPFEmLearnedInfoDB&, bool) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_replies;
    }

private:
    std::mutex m_lock;
    std::set<std::string> m_listed;
    int m_replies = 0;
};

// FRR's side of the handler's live tests: FRR on the subnet 10.50.0.0/24.
class HandlerFrrLab : public FrrLab {
public:
    HandlerFrrLab() : FrrLab("ospfh", "10.50.0") {}

    bool StartFrr()
    {
        // FRR's SPF and LSA throttles off: what a test waits for comes as
        // soon as the protocol lets it.
        return FrrLab::StartFrr("hostname frr\n"
                                "interface vF\n ip ospf hello-interval 1\n ip ospf dead-interval 4\n"
                                " ip ospf priority 10\n"
                                "router ospf\n ospf router-id 9.9.9.9\n network 10.50.0.0/24 area 0\n"
                                " timers throttle spf 0 50 1000\n timers throttle lsa all 0\n"
                                " timers lsa min-arrival 0\n");
    }

    // FRR's state of its neighbour 1.1.1.1 ("" when it has none).
    std::string NeighborState()
    {
        const std::string json = Vtysh("show ip ospf neighbor json");
        const std::size_t at = json.find("\"1.1.1.1\"");
        if (at == std::string::npos) return "";
        std::smatch m;
        const std::string rest = json.substr(at);
        static const std::regex state("\"(?:nbrState|state)\"\\s*:\\s*\"([^\"/\\\\]+)");
        return std::regex_search(rest, m, state) ? m[1].str() : "?";
    }
    // FRR's database as "type id advertising-router".
    std::set<std::string> Database()
    {
        const std::string json = Vtysh("show ip ospf database json");
        std::set<std::string> out;
        static const std::regex lsa(
            "\"lsId\"\\s*:\\s*\"([0-9.]+)\"\\s*,\\s*\"advertisedRouter\"\\s*:\\s*\"([0-9.]+)\"");
        static const std::regex section("\"(routerLinkStates|networkLinkStates)\"");
        // Sections of router (type 1) and network (type 2) LSAs.
        std::smatch s;
        std::string text = json;
        while (std::regex_search(text, s, section)) {
            const std::string type = s[1].str() == "routerLinkStates" ? "1" : "2";
            std::string body = s.suffix().str();
            const std::size_t end = body.find(']');
            const std::string part = body.substr(0, end);
            for (std::sregex_iterator it(part.begin(), part.end(), lsa), last; it != last; ++it) {
                out.insert(type + " " + (*it)[1].str() + " " + (*it)[2].str());
            }
            text = body;
        }
        return out;
    }
};

void Apply(EOSPFProtocolHandler& handler, EOSPFServer& server, EmProto_ELock& lock, int type, const char* dotted)
{
    EmProto_eHal::ConfigEventLS event;
    event.SetCommandType(type);
    EmProto_EMultiComponentId objects;
    objects.AddComponentId(P(dotted));
    event.SetMultiComponentId(objects);
    {
        EmProto_EAutoLock guard(lock);
        server.FindOSPFRouter(P(dotted), ELSServer::kMatchExact)->SetEnabled(type == 3);
    }
    handler.HandleConfigEvent(event);
}

// FRR running in its namespace and, in the other, the port's started
// handler with the NSM stand-in binding its interface. The port: router
// 1.1.1.1 with one broadcast interface on the port interface "eth0"
// (10.50.0.2/24), hello 1, dead 4, area 0. Members are made in the order
// they are declared and go in reverse.
template <class Handler>
struct LiveFrrPort {
    HandlerFrrLab lab;
    std::optional<TemporaryRoot> root;
    std::optional<FakeNSMServer> nsm;
    std::optional<OspfPort> port;
    EmProto_ELock* lock = nullptr;
    std::optional<InNamespace> inside;
    std::optional<Handler> handler;
    std::optional<NSMBinder> binder;

    // A step that fails fails the test (check with ASSERT_NO_FATAL_FAILURE).
    void Start()
    {
        ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
        ASSERT_TRUE(lab.StartFrr()) << "FRR did not start";

        root.emplace();
        nsm.emplace(EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath));
        ASSERT_TRUE(nsm->Start());

        port.emplace(3);
        EmProto_EInterfaceItem item;
        item.SetDescription("eth0");
        item.GetIPv4Item().SetEnabled(true);
        EmProto_EIPAddress address;
        address.FromString("10.50.0.2");
        item.GetIPv4Item().SetAddress(address);
        item.GetIPv4Item().SetPrefixLength(24);
        const uint32_t eth0 = port->port.GetProtocolServer().GetInterfaceTable()->AddInterface(item);
        lock = &GetOSPFLock(port->port.GetProtocolServer());
        {
            EmProto_EAutoLock guard(*lock);
            port->AddRouter(true);
            EmProto_EBlob id;
            const uint32_t word = htonl(0x01010101);
            id.Assign(&word, 4);
            port->Router(1).SetRouterId(id);
            // The router keeps what it learns, for the LSA-header table.
            port->Router(1).SetDiscardLearnedLSAs(false);
            port->AddInterface(1, true, eth0);
            EOSPFInterface& iface = port->Interface(1, 1);
            iface.SetNetworkType(ELSInterface::kNetworkBroadcast);
            iface.SetHelloInterval(1);
            iface.SetDeadInterval(4);
            iface.SetAreaID(0);
            iface.SetPriority(1);
            port->Server().SetEnabled(true);
        }

        inside.emplace(lab.Emulated());
        ASSERT_TRUE(inside->Entered());
        handler.emplace(&port->port, &port->stats);
        handler->Start();
        ASSERT_TRUE(handler->IsStarted());

        // NSM binds the emulated interface to the veth end, link then
        // address, each time an engine registers it (an engine that
        // restarts registers again).
        binder.emplace(*nsm, "10.50.0.2");
    }
};

}  // namespace

TEST(LiveOSPFHandlerFrr, EmulatedRouterIsFullWithFrr)
{
    if (const std::string missing = LiveFrrMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    LiveFrrPort<CapturingHandler> live;
    ASSERT_NO_FATAL_FAILURE(live.Start());
    HandlerFrrLab& lab = live.lab;
    FakeNSMServer& nsm = *live.nsm;
    OspfPort& port = *live.port;
    EmProto_ELock& lock = *live.lock;
    CapturingHandler& handler = *live.handler;
    NSMBinder& binder = *live.binder;
    ASSERT_TRUE(nsm.WaitForMessagesOfType(kNsmInterfaceRegister, 1, std::chrono::seconds(20)));
    EXPECT_TRUE(testsupport::Eventually([&] { return binder.Name() == "eth0"; }, std::chrono::seconds(20)));

    // FRR and the emulated router hear each other's Hellos.
    EXPECT_TRUE(testsupport::Eventually(
        [&] {
            const std::string state = lab.NeighborState();
            return !state.empty() && state != "Init" && state != "Attempt" && state != "Down";
        },
        std::chrono::seconds(30), kFrrStep))
        << lab.Vtysh("show ip ospf neighbor");
    ASSERT_TRUE(testsupport::Eventually([&] { return lab.NeighborState() == "Full"; },
            std::chrono::seconds(60), kFrrStep))
        << lab.Vtysh("show ip ospf neighbor");

    // The LSA-header table of the emulated interface lists FRR's
    // database.
    const std::set<std::string> frr = lab.Database();
    ASSERT_FALSE(frr.empty());
    EXPECT_TRUE(testsupport::Eventually(
        [&] {
            EmProto_eHal::EmProto_EProtocolMessage m;
            m.Set(EOSPFProtocolHandler::kMsgLSAHeaders, PathRequest("0.1.1.1.1", 0));
            m.SetSubType(EOSPFProtocolHandler::kSubTypeLSAHeaders);
            handler.ProcessClientMessage(m, EmProto_eHal::EmProto_EClientID());
            const std::set<std::string> ours = handler.Listed();
            for (const std::string& lsa : frr) {
                if (ours.count(lsa) == 0 && lsa.find("1.1.1.1") == std::string::npos) return false;
            }
            return true;
        },
        std::chrono::seconds(30), kFrrStep))
        << "FRR: " << Join(frr, "; ") << "\nours: " << Join(handler.Listed(), "; ");
    EXPECT_GT(handler.Replies(), 0);

    // Disabled, the router leaves FRR's neighbours; enabled, it is back.
    Apply(handler, port.Server(), lock, 4, "0.1.1");
    EXPECT_TRUE(testsupport::Eventually([&] { return lab.NeighborState().empty(); },
            std::chrono::seconds(20), kFrrStep));
    Apply(handler, port.Server(), lock, 3, "0.1.1");
    EXPECT_TRUE(testsupport::Eventually([&] { return lab.NeighborState() == "Full"; },
            std::chrono::seconds(60), kFrrStep));
    handler.Stop();
}

TEST(LiveOSPFHandlerFrr, FrrTopologyGoesToNSMAsBgpLs)
{
    if (const std::string missing = LiveFrrMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    LiveFrrPort<EOSPFProtocolHandler> live;
    ASSERT_NO_FATAL_FAILURE(live.Start());
    HandlerFrrLab& lab = live.lab;
    FakeNSMServer& nsm = *live.nsm;
    EOSPFProtocolHandler& handler = *live.handler;
    NSMBinder& binder = *live.binder;
    ASSERT_TRUE(testsupport::Eventually([&] { return binder.Name() == "eth0"; }, std::chrono::seconds(20), kFrrStep));
    // Nobody has asked for the topology yet: the router is announced, and
    // nothing else goes to NSM.
    ASSERT_TRUE(nsm.WaitForMessagesOfType(54, 1));
    ASSERT_TRUE(testsupport::Eventually([&] { return lab.NeighborState() == "Full"; },
            std::chrono::seconds(60), kFrrStep))
        << lab.Vtysh("show ip ospf neighbor");
    EXPECT_TRUE(nsm.MessagesOfType(kNsmInfo).empty());

    // What NSM has received: "node <IGP Router-ID bytes>", "link", or the
    // prefix as PrefixOf writes it, with the message's flags.
    auto received = [&](std::size_t from) {
        std::multiset<std::string> out;
        const auto all = nsm.MessagesOfType(kNsmInfo);
        for (std::size_t i = from; i < all.size(); ++i) {
            LsMessage m;
            if (!m.Parse(all[i].bytes)) {
                out.insert("unparsable");
                continue;
            }
            std::string what = m.flags == 0 ? "reply " : "change ";
            if (m.NlriType() == 1) {
                if (m.operation == 2) what += "W ";
                // The IGP Router-ID ends the node's local descriptors.
                char text[64];
                const std::size_t n = m.nlris.size() >= 4 + 9 + 4 ? m.nlris.size() - (4 + 9 + 4) : 0;
                std::snprintf(text, sizeof text, "node/%zu", n);
                what += text;
                // After AS, BGP-LS Identifier, Area and the Router-ID's head.
                const std::size_t id = 4 + 9 + 4 + 3 * 8 + 4;
                for (std::size_t at = id; at < m.nlris.size(); ++at) {
                    what += (at == id ? " " : ".") + std::to_string(m.nlris[at]);
                }
            } else if (m.NlriType() == 2) {
                what += "link";
            } else {
                what += PrefixOf(m);
            }
            out.insert(what);
        }
        return out;
    };
    auto has = [](const std::multiset<std::string>& seen, const std::string& one) { return seen.count(one) != 0; };
    auto text = [](const std::multiset<std::string>& seen) {
        std::string out;
        for (const std::string& one : seen) out += one + "; ";
        return out;
    };

    // NSM asks: the database goes out, FRR's router and its stub network
    // among it, the answer carrying the request's data.
    ASSERT_TRUE(nsm.SendMessage(3, kNsmInfo, InfoRequest(0x40, binder.Name(), {5, 6}, {"0.1.1"})));
    EXPECT_TRUE(testsupport::Eventually([&] { return has(received(0), "reply node/32 9.9.9.9"); },
            std::chrono::seconds(20), kFrrStep))
        << text(received(0));
    // Our router, FRR's transit network as the DR's pseudonode (its id and
    // interface address), the links of both router LSAs, the network.
    EXPECT_TRUE(has(received(0), "reply node/32 1.1.1.1")) << text(received(0));
    EXPECT_TRUE(has(received(0), "reply node/36 9.9.9.9.10.50.0.1")) << text(received(0));
    EXPECT_TRUE(has(received(0), "reply link")) << text(received(0));
    EXPECT_TRUE(has(received(0), "reply A 10.50.0.0/24")) << text(received(0));
    for (const auto& raw : nsm.MessagesOfType(kNsmInfo)) {
        LsMessage m;
        ASSERT_TRUE(m.Parse(raw.bytes));
        EXPECT_EQ(m.name, "eth0");
        EXPECT_EQ(m.protocol, 3);
        EXPECT_EQ(m.data, (m.flags == 0 ? Bytes{5, 6} : Bytes()));
    }

    // FRR adds a stub network: its new router LSA goes out unasked.
    std::size_t before = nsm.MessagesOfType(kNsmInfo).size();
    lab.Vtysh("configure terminal' -c 'interface lo' -c 'ip address 10.60.0.1/32' -c 'exit' -c 'router ospf' -c "
              "'network 10.60.0.1/32 area 0");
    EXPECT_TRUE(testsupport::Eventually([&] { return has(received(before), "change A 10.60.0.1/32"); },
            std::chrono::seconds(30), kFrrStep))
        << text(received(before));
    // FRR takes the stub network out again: its next router LSA goes
    // without it, and the prefix that left it is withdrawn; FRR's node and
    // its transit network stay and are not withdrawn.
    before = nsm.MessagesOfType(kNsmInfo).size();
    lab.Vtysh("configure terminal' -c 'router ospf' -c 'no network 10.60.0.1/32 area 0");
    EXPECT_TRUE(testsupport::Eventually([&] { return has(received(before), "change W 10.60.0.1/32"); },
            std::chrono::seconds(30), kFrrStep))
        << text(received(before));
    EXPECT_FALSE(has(received(before), "change W node/32 9.9.9.9")) << text(received(before));
    EXPECT_FALSE(has(received(before), "change W 10.50.0.0/24")) << text(received(before));
    // FRR stops OSPF and flushes its LSAs: its node is withdrawn.
    before = nsm.MessagesOfType(kNsmInfo).size();
    lab.Vtysh("configure terminal' -c 'no router ospf");
    EXPECT_TRUE(testsupport::Eventually([&] { return has(received(before), "change W node/32 9.9.9.9"); },
            std::chrono::seconds(30), kFrrStep))
        << text(received(before));
    handler.Stop();
}
