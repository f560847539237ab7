// Fixtures of the LISP codec tests: a port whose host callbacks keep the
// trace lines and events, the port's LISP handler and LISP thread as the
// codec sees them, clients, and the golden frames under data/.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eClientID.h"
#include "eFakeDaemon.h"
#include "eIPv4AddressItem.h"
#include "eIPv6AddressItem.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLISPAddressRange.h"
#include "eLISPRouter.h"
#include "eLISPOvOSMessageHandler.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eProtocolHandler.h"
#include "eTrace.h"
#include "lispTestSupport.h"
#include "testsupport/sourceTree.h"
#include "hostReplies.h"

namespace lisptest {

using Bytes = std::vector<uint8_t>;

inline EmProto_eHal::EmProto_EClientID Client(const std::string& name, int id)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName(name);
    client.SetId(id);
    return client;
}

// What the port hands its host: trace lines and events.
struct RecordingHost {
    std::mutex lock;
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> events;
    std::string text;

    static bool OnEvent(EmProto_eHal::EmProto_EOutgoingMessage& message, void* user, uint32_t)
    {
        auto* self = static_cast<RecordingHost*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->events.push_back(message);
        return true;
    }
    static bool OnText(const char* line, void* user)
    {
        auto* self = static_cast<RecordingHost*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->text += line;
        return true;
    }
    void Attach(EPort& port)
    {
        EPortCallbacks callbacks;
        callbacks.sendEvent = &OnEvent;
        callbacks.traceText = &OnText;
        callbacks.userData = this;
        port.SetCallbackTable(callbacks);
    }
    // What was traced since the last call.
    std::string Take()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::string out;
        out.swap(text);
        return out;
    }
    std::size_t EventCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events.size();
    }
    EmProto_eHal::EmProto_EOutgoingMessage Event(std::size_t index)
    {
        std::lock_guard<std::mutex> guard(lock);
        return events.at(index);
    }
};

using testsupport::ProtocolMessageOf;

// The port's LISP handler as the codec sees it: its port, its trace
// channel, the root, and the replies it forwards to their clients.
class TestHandler : public EProtocolHandler, public ELISPHandlerLink {
public:
    explicit TestHandler(EPort& port, TestRoot& root) : m_root(root) { SetPort(&port); }

    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return nullptr; }
    bool MatchesProtocolName(const std::string& name) const override { return name == "LISP"; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    std::string GetProtocolName() const override { return "LISP"; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}
    // A frame the link routed to this port: the message header follows the
    // frame header, whose length the link has put into host order.
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override
    {
        if (applicationId != OV_APP_LISP || codec == nullptr) return 13;
        uint16_t body = 0;
        std::memcpy(&body, buffer + OV_FRAME_OFF_LENGTH, sizeof body);
        return codec->HandleOvMsg(buffer, OV_FRAME_HDR_LEN + std::size_t{body}, static_cast<std::size_t>(offset));
    }

    ELISPServerAccess* GetLISPServer() override { return &m_root; }
    void DeliverLearnedInfo(uint32_t subType, const uint8_t* payload, std::size_t length) override
    {
        EmProto_eHal::EmProto_EClientID client;
        EmProto_EBlob rest;
        if (!SplitLearnedInfoReply(payload, length, client, rest)) return;
        EmProto_eHal::EmProto_EOutgoingMessage out;
        PackLearnedInfoReply(out, GetProtocolName(), client, rest, subType);
        GetPortServices()->SendEventToHost(out);
    }

    LISPOvOSMessageHandler* codec = nullptr;  // not owned

private:
    TestRoot& m_root;
};

// The LISP thread of one port: a send/receive thread object that is never
// started, whose handler is the port's.
class TestAdapter : public EmProto_eHal::OvOSSendRecvThread {
public:
    explicit TestAdapter(EProtocolHandler* handler) : m_handler(handler) {}
    EProtocolHandler* GetHandler() override { return m_handler; }

private:
    EProtocolHandler* m_handler;
};

inline Bytes ByteFile(const std::string& name)
{
    return EmProto_Sim::EFakeDaemon::ReadByteFile(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/" + name));
}

// The frames of a byte file that holds several, each by its frame length.
inline std::vector<Bytes> FramesOf(const Bytes& bytes)
{
    std::vector<Bytes> frames;
    std::size_t at = 0;
    while (at + OV_FRAME_HDR_LEN <= bytes.size()) {
        const std::size_t n = OV_FRAME_HDR_LEN + (std::size_t{bytes[at + 2]} << 8 | bytes[at + 3]);
        if (at + n > bytes.size()) break;
        frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    return frames;
}

// The tree of the golden frames under data/: port interfaces 1 ("eth1",
// Ethernet, 192.0.2.1 and IPv6 item 1 2001:db8::1) and 2 ("gre1", GRE);
// router 1 (id 7, MS/MR) with interface 1 on port interface 1, EID table 1
// for instances 100 to 200 with map resolver 1, remote range 1, local range
// 1 with locator 1 on interface 1 and accept prefix 1; site range 1 of the
// root.
inline void BuildGoldenTree(TestRoot& root, EmProto_EInterfaceTable& interfaces)
{
    EmProto_EInterfaceItem eth;
    eth.SetDescription("eth1");
    eth.SetEncapsulationKind(kInterfaceKindEthernet);
    EmProto_EIPv4AddressItem v4;
    v4.SetEnabled(true);
    v4.SetAddress(Ip("192.0.2.1"));
    eth.SetIPv4Item(v4);
    EmProto_EIPv6AddressItem v6;
    v6.SetAddress(Ip("2001:db8::1"));
    eth.AddIPv6Item(v6);
    interfaces.AddInterface(eth);
    EmProto_EInterfaceItem gre;
    gre.SetDescription("gre1");
    gre.SetEncapsulationKind(kInterfaceKindGre);
    interfaces.AddInterface(gre);
    root.interfaces = &interfaces;

    ConfigLISPRouter r;
    r.SetRouterId(7);
    r.SetTunnelRouterMode(ConfigLISPRouter::kModeMSMR);
    ConfigLISPRouter& router = root.AddRouter(r);
    ConfigLISPInterface i;
    i.SetInterfaceItemId(1);
    router.AddInterface(i);

    ConfigLISPEIDTable t;
    ERangeListValue ids;
    ids.FromString("100 - 200");
    t.SetInstanceIds(ids);
    t.SetAuthKey("secret-key");
    t.SetTableOptions(ConfigLISPEIDTable::kOptionGlean | ConfigLISPEIDTable::kOptionCaching |
                      ConfigLISPEIDTable::kOptionAllowAllEids | ConfigLISPEIDTable::kOptionAuthoritative);
    t.SetReachabilityCheck(ConfigLISPEIDTable::kReachabilityRlocProbe);
    t.SetMsMrOption(1);
    t.SetAuthAlgorithm(ConfigLISPEIDTable::kAuthSha256);
    t.SetMaxRecordsToStore(500);
    t.SetNegativeReply(ELISPNegativeReply::kTtl, 100);
    t.SetNegativeReply(ELISPNegativeReply::kAct, 2);
    t.SetNegativeReply(ELISPNegativeReply::kReserved, 300);
    t.SetNegativeReply(ELISPNegativeReply::kRsvd, 15);
    t.SetNegativeReply(ELISPNegativeReply::kMapVersion, 7);
    ConfigLISPEIDTable& table = *router.GetEIDTableList().GetByID(router.AddEIDTable(t));

    ConfigLISPMAPServerResolverAddress a;
    a.SetLocation(ConfigLISPMAPServerResolverAddress::kLocationExternal);
    a.SetType(ConfigLISPMAPServerResolverAddress::kTypeMapResolver);
    a.SetAddress(Ip("198.51.100.9"));
    a.SetAuthAlgorithm(ConfigLISPMAPServerResolverAddress::kAuthSha256);
    a.SetAuthKey("ms-key");
    table.AddMsMrAddress(a);

    ConfigLISPEIDRangeRemote remote;
    remote.SetAddress(Ip("10.1.0.0"));
    remote.SetPrefixLength(16);
    remote.SetCount(5);
    remote.SetRemoteRangeOption(ConfigLISPEIDRangeRemote::kOptionMapReply, false);
    remote.SetRemoteRangeOption(ConfigLISPEIDRangeRemote::kOptionUntilResolved, false);
    table.AddRemoteRange(remote);

    ConfigLISPEIDRangeLocal local;
    local.SetCount(100);
    local.SetTtl(3600);
    local.SetWantMapNotify(ConfigLISPEIDRangeLocal::kNotifyNever);
    local.SetLocalRangeOption(ConfigLISPEIDRangeLocal::kOptionAllInterfaceAddresses, true);
    local.SetLocalRangeOption(ConfigLISPEIDRangeLocal::kOptionProxyMapReply, true);
    local.SetQuickRegistrationPeriod(600);
    local.SetQuickRegistrationInterval(10);
    local.SetPeriodicRefreshInterval(90);
    local.SetMaxRecordsPerMapRegister(8);
    ConfigLISPEIDRangeLocal& range = *table.GetLocalRangeList().GetByID(table.AddLocalRange(local));
    ConfigLISPLocator locator(Ip("0.0.0.0"), 1, 2, 50, 60, true, true, kFamilyIPv4);
    locator.SetInterfaceAddress(1, 0);
    range.AddLocator(locator);

    ConfigLISPAcceptPrefix prefix;
    prefix.SetFamily(kFamilyIPv6);
    prefix.SetAddress(Ip("2001:db8:100::"));
    prefix.SetPrefixLength(48);
    prefix.SetCount(3);
    table.AddAcceptPrefix(prefix);

    ConfigLISPAddressRange site;
    site.SetInstanceId(5);
    site.SetAddress(Ip("10.10.0.0"));
    site.SetPrefixLength(16);
    site.SetCount(4);
    root.AddAddressRange(site);
}

// A port (number 1) that holds the tree of the golden frames, with the
// recorder of what it hands its host, its LISP handler at trace level 8 and
// the handler's LISP thread.
struct LISPPort {
    EPort port;
    RecordingHost host;
    TestRoot root;
    EmProto_EInterfaceTable interfaces;
    std::unique_ptr<TestHandler> handler;
    std::unique_ptr<TestAdapter> adapter;

    LISPPort()
    {
        port.SetPortNumber(1);
        host.Attach(port);
        BuildGoldenTree(root, interfaces);
        handler = std::make_unique<TestHandler>(port, root);
        handler->GetTrace()->SetLevel(8, false);
        adapter = std::make_unique<TestAdapter>(handler.get());
    }
};

}  // namespace lisptest
