// The relay to ports with a CPU of their own, the chassis records and the
// handler family's members, driven through the poll-mode entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ClientMessageProtocol.h"
#include "HostTestSupport.h"
#include "eArchive.h"
#include "eBFDServer.h"
#include "eBGPProtocol.h"
#include "eChassisApi.h"
#include "eCommandLog.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eGlobalMessage.h"
#include "eHostInterface.h"
#include "eIPMaskedAddress.h"
#include "eMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "ePHCommon.h"
#include "ePortRecords.h"
#include "eRIPProtocol.h"
#include "eTableMessage.h"
#include "eTlvFilterManager.h"

using namespace hosttest;
namespace K = EmProto_ConfigKeys;
using EmProto_eHal::EmProto_EMessage;

namespace {

template <typename T>
Bytes Archived(const T& value)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    value.SerializeOut(ar);
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return Bytes(blob.GetData(), blob.GetData() + blob.GetSize());
}

template <typename T>
void ReadInto(T& value, const uint8_t* data, size_t length)
{
    EmProto_EArchive ar;
    ar.SetBuffer(EmProto_EBlob(data, static_cast<unsigned>(length)), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    value.SerializeIn(ar);
}

EmProto_EBlob BlobOf(const Bytes& bytes) { return EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())); }

// A message the library relayed to a port's CPU, read back.
struct ToCpu {
    EmProto_EMessage envelope;
    EmProto_eHal::EmProto_EGlobalMessage global;  // kind 3
    std::string table;                            // kind 5
};

ToCpu DecodeToCpu(const Bytes& record)
{
    const Bytes value = ValueOf(record);
    ToCpu out;
    ReadInto(out.envelope, value.data(), value.size());
    const EmProto_EBlob& data = out.envelope.GetData();
    if (out.envelope.GetType() == EmProto_EMessage::kGlobal && data.GetSize() != 0) {
        ReadInto(out.global, data.GetData(), data.GetSize());
    }
    if (out.envelope.GetType() == EmProto_EMessage::kTable) {
        EmProto_eHal::EmProto_ETableMessage table;
        ReadInto(table, data.GetData(), data.GetSize());
        out.table = table.GetTableName();
    }
    return out;
}

std::vector<ToCpu> RelayedToCpu(PollHost& host, uint32_t port)
{
    std::vector<ToCpu> out;
    for (const Bytes& r : host.Drain(port, "SendMsgToPortCPU_SM")) out.push_back(DecodeToCpu(r));
    return out;
}

Bytes ClientGlobal(uint32_t type, const std::string& name)
{
    EmProto_EArchive body;
    body.SetMode(EmProto_EArchive::kModeStoring);
    body << name;
    EmProto_EBlob data;
    body.GetBlob(data);
    EmProto_eHal::EmProto_EGlobalMessage global;
    global.Set(type, data);
    EmProto_EMessage message;
    message.Set(EmProto_EMessage::kGlobal, BlobOf(Archived(global)));
    return Archived(message);
}

// A report of the port's CPU, addressed by card and port, for a client.
Bytes CpuReport(uint32_t card, uint32_t port, const std::string& clientName, int clientId)
{
    EProtocolRunningState state;
    state.SetName("BGP");
    state.SetState(EProtocolRunningState::kRunning);
    EmProto_eHal::EmProto_EOutgoingGlobalMessage global;
    global.Set(5, BlobOf(Archived(state)));
    global.SetObjectType(6);
    EmProto_eHal::EmProto_EOutgoingMessage message;
    message.Set(EmProto_eHal::EmProto_EOutgoingMessage::kGlobal, BlobOf(Archived(global)));
    message.SetCard(card);
    message.SetPort(port);
    EmProto_eHal::EmProto_EClientID client;
    client.SetName(clientName);
    client.SetId(clientId);
    message.SetClientId(client);
    return Archived(message);
}

// The host's record names in these tests.
const std::vector<const char*> kNames = {"PortLocalCPU",        "CardAndPortNumber", "MultiNicCapable",
                                         "InterfaceTable",      "ProtocolsInitialize", "StatHandleMapping",
                                         "ProtocolsReady",      "GetIGMPServer",     "CreateRIPIPv4Filter",
                                         "InterfaceRequirements"};
enum : uint32_t {
    kLocalCpu, kCardAndPort, kMultiNic, kInterfaceTable, kInitialize, kMapping, kReady, kGetIgmp, kRipFilter,
    kRequirements
};

Bytes Word(uint32_t v)
{
    Bytes b;
    Put32(b, v);
    return b;
}

// A port with its own CPU at (card, port), multi-NIC capable.
uint32_t OpenCpuPort(PollHost& host, int32_t ovos, uint32_t card, uint32_t number)
{
    const uint32_t port = host.Open(ovos);
    Bytes block = Record(kLocalCpu, Word(1));
    Bytes pair = Word(card);
    Append(pair, Word(number));
    Append(block, Record(kCardAndPort, pair));
    Append(block, Record(kMultiNic, Word(1)));
    EXPECT_EQ(host.Tlv(port, block), 0);
    return port;
}

}  // namespace

// The relay lab; a named namespace, as gtest derives each test from it.
namespace host_relay {

class Relay : public ::testing::Test {
protected:
    void SetUp() override { host.SetNames(kNames); }
    void TearDown() override
    {
        host.SetNames({});
        EConfigPort::SetStatNamesMessage({});
    }
    uint32_t RegisterClient(int32_t connection)
    {
        HostWord record[] = {0, static_cast<HostWord>(connection), 0};
        EXPECT_EQ(host.Poll(kPlRegisterClient)(record), 0);
        return static_cast<uint32_t>(record[2]);
    }
    int Message(uint32_t client, uint32_t port, const Bytes& message)
    {
        HostWord record[4] = {0, port, message.size(), reinterpret_cast<HostWord>(message.data())};
        return host.Message()(client, record);
    }
    int FromCpu(uint32_t port, const Bytes& message)
    {
        HostWord record[4] = {0, port, message.size(), reinterpret_cast<HostWord>(message.data())};
        return host.Poll(kPlRecvMsgFromMultiPortCPU)(record);
    }
    PollHost host;
};

TEST_F(Relay, ClientMessagesForThePortCpuCarryTheClientCardAndPort)
{
    const uint32_t port = OpenCpuPort(host, 301, 3, 9);
    host.Drain(port);
    const uint32_t client = RegisterClient(44);
    EmProto_EMessage protocol;
    protocol.Set(EmProto_EMessage::kProtocol, EmProto_EBlob("pdu", 3));
    const Bytes message = Archived(protocol);
    EXPECT_EQ(Message(client + 1000, port, message), -1) << "unknown client";
    EXPECT_EQ(Message(client, port, message), 0);
    const auto relayed = RelayedToCpu(host, port);
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].envelope.GetClientId().GetName(), "ov");
    EXPECT_EQ(relayed[0].envelope.GetClientId().GetId(), static_cast<int>(client));
    EXPECT_EQ(relayed[0].envelope.GetCard(), 3u);
    EXPECT_EQ(relayed[0].envelope.GetPort(), 9u);
    host.Close(port);
}

TEST_F(Relay, AClientMessageForAPortWithoutItsOwnCpuIsLoggedAndKept)
{
    const uint32_t port = host.Open(302);
    const uint32_t client = RegisterClient(45);
    EXPECT_EQ(Message(client, port, ClientGlobal(54, "BGP")), 0);
    const auto logs = host.Drain(port, "LogMsg");
    ASSERT_EQ(logs.size(), 1u);
    const Bytes text = ValueOf(logs[0]);
    EXPECT_STREQ(reinterpret_cast<const char*>(text.data()),
                 "INFO: SendMsgToSM: - port.IsCPU() returned false. The message could not be forwarded to pcpu");
    host.Close(port);
}

// A chunk of BFD's root switched on: word 0, the name, the root's archive.
Bytes SwitchedOnBFDChunk()
{
    BFD::ConfigBFDServer root;
    root.SetEnabled(true);
    EmProto_EArchive body;
    body.SetMode(EmProto_EArchive::kModeStoring);
    root.SerializeOut(body);
    EmProto_EBlob archive;
    body.GetBlob(archive);
    Bytes chunk = {0, 0, 0, 0, 'B', 'F', 'D', 0};
    chunk.insert(chunk.end(), archive.GetData(), archive.GetData() + archive.GetSize());
    return chunk;
}

TEST_F(Relay, APortWithoutItsOwnCpuRunsItsLocalServerFromTheFirstStartUntilClosed)
{
    constexpr int32_t kOvos = 308;
    const uint32_t port = host.Open(kOvos);
    const uint32_t client = RegisterClient(46);
    // BFD switched on by a download.
    const Bytes chunk = SwitchedOnBFDChunk();
    const int32_t length = static_cast<int32_t>(chunk.size());
    const uint8_t* data[] = {chunk.data()};
    HostWord download[5] = {0, port, 1, reinterpret_cast<HostWord>(&length), reinterpret_cast<HostWord>(data)};
    ASSERT_EQ(host.Poll(kPlPollDownloadConfig)(download), 0);
    host.Drain(port);
    const auto logs = [&] {
        std::vector<std::string> texts;
        for (const Bytes& r : host.Drain(port, "LogMsg")) texts.emplace_back(reinterpret_cast<const char*>(r.data() + 8));
        return texts;
    };
    EXPECT_EQ(Message(client, port, ClientGlobal(2, "BFD")), 0);
    const std::vector<std::string> first = logs();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], "BFD Start Received");
    EXPECT_EQ(first[1], "INFO: Starting the local protocol server of a port without its own CPU");
    EXPECT_EQ(EConfigPort::GetProtocolServerStarted(kOvos), 1);
    EXPECT_EQ(Message(client, port, ClientGlobal(2, "BFD")), 0);
    const std::vector<std::string> again = logs();
    EXPECT_EQ(std::count(again.begin(), again.end(),
                         "INFO: Starting the local protocol server of a port without its own CPU"),
              0);
    host.Close(port);
    EXPECT_EQ(EConfigPort::GetProtocolServerStarted(kOvos), 0);
}

TEST_F(Relay, ReportsOfThePortCpuFindTheirPortAndTheirClient)
{
    const uint32_t port = OpenCpuPort(host, 303, 5, 6);
    const uint32_t client = RegisterClient(77);
    host.Drain(port);
    // By card and port; a name other than "ov" goes to every client.
    EXPECT_EQ(FromCpu(999999, CpuReport(5, 6, "", 0)), 0);
    EXPECT_EQ(host.Drain(port, "BroadcastMsgToClients").size(), 1u);
    // Card 0 and port 0 unpaired: the port of the record.
    EXPECT_EQ(FromCpu(port, CpuReport(0, 0, "", 0)), 0);
    EXPECT_EQ(host.Drain(port, "BroadcastMsgToClients").size(), 1u);
    // Unpaired and not port 0: refused.
    EXPECT_EQ(FromCpu(port, CpuReport(5, 7, "", 0)), -1);
    // "ov" names one client by its handle: its connection gets it, or,
    // when no such client is registered, nobody.
    EXPECT_EQ(FromCpu(port, CpuReport(5, 6, "ov", static_cast<int>(client))), 0);
    const auto toClient = host.Drain(port, "SendMsgToClient");
    ASSERT_EQ(toClient.size(), 1u);
    EXPECT_EQ(Be32(toClient[0].data() + 8), 77u);
    EXPECT_EQ(FromCpu(port, CpuReport(5, 6, "ov", static_cast<int>(client) + 1000)), 0);
    EXPECT_TRUE(host.Drain(port).empty());
    host.Close(port);
}

TEST_F(Relay, StatisticNamesGoToEveryPortCpuOnceBeforeTheInterfaceTable)
{
    const uint32_t first = OpenCpuPort(host, 304, 7, 1);
    const uint32_t second = host.Open(305);  // no CPU of its own: kept back
    host.SetNames(kNames);
    auto relayed = RelayedToCpu(host, first);
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].global.GetType(), 22u);
    const EmProto_EBlob& names = relayed[0].global.GetData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(names.GetData()), 13), std::string("PortLocalCPU\0C", 13));
    EXPECT_EQ(names.GetSize(), 171u);  // every name with its zero byte

    // The interface table record goes on whole as global message 21; the
    // names have gone already.
    const Bytes table = Record(kInterfaceTable, {});
    EXPECT_EQ(host.Tlv(first, table), 0);
    relayed = RelayedToCpu(host, first);
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].global.GetType(), 21u);
    EXPECT_EQ(Bytes(relayed[0].global.GetData().GetData(),
                    relayed[0].global.GetData().GetData() + relayed[0].global.GetData().GetSize()),
              table);

    // A port whose CPU has not had the names gets them first.
    const uint32_t third = OpenCpuPort(host, 306, 7, 2);
    EXPECT_EQ(host.Tlv(third, table), 0);
    relayed = RelayedToCpu(host, third);
    ASSERT_EQ(relayed.size(), 2u);
    EXPECT_EQ(relayed[0].global.GetType(), 22u);
    EXPECT_EQ(relayed[1].global.GetType(), 21u);
    for (uint32_t p : {first, second, third}) host.Close(p);
}

TEST_F(Relay, ChassisQueriesAnswerWithTheirRecords)
{
    const uint32_t port = host.Open(307);
    Bytes block = Record(kGetIgmp, {});
    Append(block, Record(kRipFilter, {}));
    Bytes answer;
    ASSERT_EQ(host.Tlv(port, block, &answer), 0);
    // The port's IGMPv3 root at its defaults, without hosts: its eight
    // settings of one word each.
    Bytes settings;
    const std::pair<int, uint32_t> scalars[] = {{K::Igmp::RequestGap, 24},    {K::Igmp::RequestGapQuantum, 0},
                                                {K::Igmp::RequestGapCount, 3}, {K::Igmp::MinHardwareGap, 24},
                                                {K::Igmp::NumGroups, 0},       {K::Igmp::TimePeriod, 0},
                                                {K::Igmp::IsEnabled, 0},       {K::Igmp::LeaveOnStop, 1}};
    for (const auto& [key, value] : scalars) {
        Bytes word;
        Put32(word, value);
        Append(settings, Record(static_cast<uint32_t>(key), word));
    }
    Bytes expected = Record(static_cast<uint32_t>(K::Message::GetIGMPServerReturn),
                            Record(static_cast<uint32_t>(K::Igmp::IGMPServer), settings));
    ASSERT_EQ(expected.size(), 8u + 104u);
    Put32(expected, static_cast<uint32_t>(K::Message::CreateRIPIPv4FilterReturn));
    Put32(expected, 8);
    Append(expected, Bytes(8, 0));
    EXPECT_EQ(answer, expected);
    host.Close(port);
}

// The RIP filter starts from the first enabled router's network with every
// mask bit, and merges each address the routers receive on: one router on
// 10.1.1.1/24 taking RIPv1 gives 10.1.1.0 and mask 10.1.1.0.
TEST_F(Relay, RipFilterCoversWhatTheRoutersReceive)
{
    const uint32_t port = host.Open(308);
    ERIPServer& rip = *PortRegistry::Instance().Find(port)->Common().GetRIPRoot();
    ERIPRouter idle;
    EmProto_EIPMaskedAddress address;
    ASSERT_TRUE(address.FromString("192.168.5.5"));
    address.SetPrefixLength(24);
    idle.SetAddress(address);
    rip.AddRouter(idle);
    ERIPRouter v1;
    ASSERT_TRUE(address.FromString("10.1.1.1"));
    v1.SetAddress(address);
    v1.SetEnabled(true);
    v1.SetReceiveType(ERIPRouter::kReceiveV1);
    rip.AddRouter(v1);
    Bytes answer;
    ASSERT_EQ(host.Tlv(port, Record(kRipFilter, {}), &answer), 0);
    Bytes expected;
    Put32(expected, static_cast<uint32_t>(K::Message::CreateRIPIPv4FilterReturn));
    Put32(expected, 8);
    Append(expected, {10, 1, 1, 0, 10, 1, 1, 0});
    EXPECT_EQ(answer, expected);
    host.Close(port);
}

TEST_F(Relay, GlobalRecordsRegisterStatisticsAndStartTheServersOnce)
{
    Bytes names;
    ASSERT_EQ(host.GlobalTlv(Record(kInitialize, {}), &names), 0);
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(Be32(names.data()), static_cast<uint32_t>(K::Message::ProtocolStatRegister));
    const Bytes list = ValueOf(names);
    EXPECT_EQ(std::count(list.begin(), list.end(), 0), 114);
    EXPECT_STREQ(reinterpret_cast<const char*>(list.data()), "ISIS L1 Sessions Configured");

    DllApi::ChassisApi& api = DllApi::ChassisApi::Instance();
    api.SetHostStatIds({});
    ASSERT_EQ(host.GlobalTlv(Record(kMapping, {0, 0, 7})), 0);  // too short for one id
    EXPECT_EQ(api.GetHostStatIds(), std::vector<int32_t>(114, 0));
    Bytes ids;
    for (uint32_t i = 0; i < 120; ++i) Put32(ids, 3000 + i);
    ASSERT_EQ(host.GlobalTlv(Record(kMapping, ids)), 0);
    ASSERT_EQ(api.GetHostStatIds().size(), 114u);
    EXPECT_EQ(api.GetRegisteredId(113), 3113);

    // The client servers on ports of the system's choosing.
    ClientServers::SetListenPorts(0, 0);
    ASSERT_EQ(host.GlobalTlv(Record(kReady, {})), 0);
    const auto server = ClientServers::Get();
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(host.GlobalTlv(Record(kReady, {})), 0);
    EXPECT_EQ(ClientServers::Get(), server);
    EXPECT_EQ(host.table.Entry<NoArgEntry>(kPollEntryWord + kPlShutdown)(), 0);
    EXPECT_EQ(ClientServers::Get(), nullptr);
    ClientServers::SetListenPorts(ClientServer::kClientPort, ClientServer::kConfigRequestPort);
}

TEST_F(Relay, DownloadSendsTheConfigurationDownAndTouchesUp)
{
    const uint32_t port = OpenCpuPort(host, 308, 8, 1);
    auto holder = PortRegistry::Instance().Find(port);
    holder->FindOwner("BGP")->ClearPending();
    holder->GetOwner<EBGPServer>().GetRoot()->SetEnabled(true);
    host.Drain(port);
    const Bytes chunk = SwitchedOnBFDChunk();
    const int32_t length = static_cast<int32_t>(chunk.size());
    const uint8_t* data[] = {chunk.data()};
    HostWord record[5] = {0, port, 1, reinterpret_cast<HostWord>(&length), reinterpret_cast<HostWord>(data)};
    ASSERT_EQ(host.Poll(kPlPollDownloadConfig)(record), 0);
    // BFD as downloaded; BGP, which the download did not name, back to its
    // defaults.
    EXPECT_TRUE(holder->FindOwner("BFD")->IsEnabled());
    EXPECT_FALSE(holder->GetOwner<EBGPServer>().GetRoot()->IsEnabled());
    // Every protocol's configuration and the interface table's, then a stop
    // for every protocol.
    const auto relayed = RelayedToCpu(host, port);
    ASSERT_EQ(relayed.size(), 24u + 23u);
    for (size_t i = 0; i < 24; ++i) EXPECT_FALSE(relayed[i].table.empty()) << i;
    EXPECT_EQ(relayed[0].table, "BFD");
    EXPECT_EQ(relayed[23].table, "INTERFACEMANAGER");
    for (size_t i = 24; i < relayed.size(); ++i) EXPECT_EQ(relayed[i].global.GetType(), 4u) << i;
    host.Close(port);
}

TEST_F(Relay, AClosingClientConnectionStopsThePortsItOwns)
{
    const uint32_t owned = OpenCpuPort(host, 309, 9, 1);
    const uint32_t other = OpenCpuPort(host, 310, 9, 2);
    ClientServer::ClientPortHost& clients = LibraryClientHost();
    const uint32_t client = clients.RegisterClient(12345);
    auto port = PortRegistry::Instance().Find(owned);
    port->SetOwnership(1, static_cast<int32_t>(client));
    host.Drain(owned);
    host.Drain(other);
    clients.ConnectionClosed("127.0.0.1", 4000, 12345, client);
    EXPECT_EQ(port->GetApplicationOwned(), 0);
    EXPECT_EQ(port->GetOwningClientId(), 0);
    EClient gone;
    EXPECT_FALSE(ClientRegistry::Instance().Find(client, gone));
    EXPECT_EQ(RelayedToCpu(host, owned).size(), 23u);  // every protocol stopped
    EXPECT_TRUE(RelayedToCpu(host, other).empty());

    const uint32_t idle = clients.RegisterClient(12346);
    clients.ConnectionClosed("127.0.0.1", 4001, 12346, idle);
    std::vector<std::string> texts;
    for (const Bytes& r : host.Drain(PortRegistry::Instance().Entries().front().first, "LogMsg")) {
        texts.emplace_back(reinterpret_cast<const char*>(r.data() + 8));
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "OvNetwork connection from 127.0.0.1:4001 closed   ***[It is NOT used by any port]***"),
              texts.end());
    host.Close(owned);
    host.Close(other);
}

}  // namespace host_relay

// --- the handler family ------------------------------------------------------------------------

namespace {

Bytes Filters(const char* protocol, bool start, EConfigPort& port)
{
    ETlvFilterManager filters;
    ProtocolHandler::PHChassisBase* chassis = DllApi::ChassisApi::Instance().FindChassisHandler(protocol);
    EXPECT_NE(chassis, nullptr) << protocol;
    if (chassis == nullptr) return {};
    start ? chassis->SetFiltersStart(port, filters) : chassis->SetFiltersStop(port, filters);
    return filters.GetRecords();
}

Bytes Ports(std::initializer_list<uint16_t> ports)
{
    Bytes b;
    for (uint16_t p : ports) {
        b.push_back(uint8_t(p >> 8));
        b.push_back(uint8_t(p));
    }
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) Append(out, p);
    return out;
}

}  // namespace

TEST(HandlerFamily, EachMemberAsksForItsOwnFilters)
{
    RegisterHandlerFamily();
    RegisterConfigurationKeyNames();
    namespace F = K::Filter;
    struct Case {
        const char* protocol;
        Bytes start;
        Bytes stop;
    };
    const Case cases[] = {
        {"BFD", Record(F::AddUDPPorts, Ports({3784, 3785, 4784})), Record(F::RemoveUDPPorts, Ports({3784, 3785, 4784}))},
        {"BGP", Record(F::AddTCPPorts, Ports({179})), Record(F::RemoveTCPPorts, Ports({179}))},
        {"ISIS", Cat({Record(F::ISIS, {1}), Record(F::AddMACTypes, Ports({0x8870}))}),
         Cat({Record(F::ISIS, {0}), Record(F::RemoveMACTypes, Ports({0x8870}))})},
        {"LDP", Cat({Record(F::AddUDPPorts, Ports({646})), Record(F::AddTCPPorts, Ports({646}))}),
         Cat({Record(F::RemoveUDPPorts, Ports({646})), Record(F::RemoveTCPPorts, Ports({646}))})},
        {"LSPOAM", Record(F::AddUDPPorts, Ports({3784, 4784, 3503})), Record(F::RemoveUDPPorts, Ports({3784, 4784, 3503}))},
        {"MLD", Record(F::AddIPProtocols, {58}), Record(F::RemoveIPProtocols, {58})},
        {"OSPF", Record(F::AddIPProtocols, {89}), Record(F::RemoveIPProtocols, {89})},
        {"RIPNG", Record(F::AddUDPPorts, Ports({521})), Record(F::RemoveUDPPorts, Ports({521}))},
        {"STP", {}, {}},  // a switch of the port with no record here
        {"CFM", {}, {}},
        {"PIMSM", {}, {}},
    };
    EConfigPort port;
    for (const Case& c : cases) {
        EXPECT_EQ(Filters(c.protocol, true, port), c.start) << c.protocol;
        EXPECT_EQ(Filters(c.protocol, false, port), c.stop) << c.protocol;
    }
}

TEST(HandlerFamily, EachRootGoesDownToThePortCpuUnderItsOwnPath)
{
    RegisterHandlerFamily();
    struct Case {
        const char* protocol;
        std::vector<uint32_t> path;
    };
    // LDP, the multicast roots and the link-state roots are the one id 0;
    // the roots of the other kind are the empty path.
    const Case cases[] = {
        {"LDP", {0}},    {"MLD", {0}},  {"IGMP", {0}},    {"OSPF", {0}},   {"ISIS", {0}},    {"BFD", {}},
        {"CFM", {}},     {"EIGRP", {}}, {"ELMI", {}},     {"LACP", {}},    {"LISP", {}},     {"LSPOAM", {}},
        {"MPLS-TP", {}}, {"OAM", {}},   {"OpenFlow", {}}, {"Static", {}}, {"STP", {}},
    };
    EConfigPort port;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        std::list<EmProto_EMessage> messages;
        DllApi::ChassisApi::Instance().FindCommonHandler(c.protocol)->SendDownConfig(port.Common(), messages);
        ASSERT_EQ(messages.size(), 1u);
        EmProto_eHal::EmProto_ETableMessage table;
        ReadInto(table, messages.front().GetData().GetData(), messages.front().GetData().GetSize());
        EXPECT_EQ(table.GetTableName(), c.protocol);
        EmProto_ECommandLog log;
        log.AppendFromMessage(0, table);
        ASSERT_EQ(log.GetSize(), 1u);
        const ESingleCommand& replace = *log.BeginConst();
        EXPECT_EQ(replace.GetType(), 2);
        std::vector<uint32_t> path;
        replace.GetMultiComponentId().GetParentPath(path);
        const std::vector<uint32_t> ids = replace.GetMultiComponentId().GetIds();
        path.insert(path.end(), ids.begin(), ids.end());
        EXPECT_EQ(path, c.path);
    }
}

TEST(HandlerFamily, OspfVersionsShareTheirFilterUntilTheLastStops)
{
    RegisterHandlerFamily();
    EConfigPort port;
    const Bytes removal = Record(K::Filter::RemoveIPProtocols, {89});
    port.FindOwner("OSPF")->started = 1;
    port.FindOwner("OSPF3")->started = 1;
    // OSPF stops (its own flag is cleared first): OSPFv3 still runs.
    port.FindOwner("OSPF")->started = 0;
    EXPECT_TRUE(Filters("OSPF", false, port).empty());
    EXPECT_TRUE(Filters("OSPF", true, port).empty()) << "starting beside a running OSPFv3 adds nothing";
    port.FindOwner("OSPF3")->started = 0;
    EXPECT_EQ(Filters("OSPF3", false, port), removal);
}

TEST(HandlerFamily, RunningStateRequirementsAndTheHostSwitchPerMember)
{
    RegisterHandlerFamily();
    DllApi::ChassisApi& api = DllApi::ChassisApi::Instance();
    PollHost host;
    const uint32_t handle = host.Open(311);
    auto port = PortRegistry::Instance().Find(handle);
    host.Drain(handle);
    const auto runningState = [&](const char* name) {
        ProtocolHandler::StatusRecord status;
        status.common = &port->Common();
        api.FindCommonHandler(name)->GetStatus(status);
        return status.active;
    };
    for (const char* name : {"BFD", "RIP", "RIPNG", "Static", "PIMSM"}) {
        api.FindChassisHandler(name)->SetPortValue(*port, 1);
        port->FindOwner(name)->SetStatsEnabled(true);
    }
    EXPECT_EQ(runningState("BFD"), 1);
    // RIP, RIPng and static endpoints always report 0.
    for (const char* name : {"RIP", "RIPNG", "Static"}) EXPECT_EQ(runningState(name), 0) << name;
    // The host's switch changes nothing for PIM-SM and static endpoints.
    for (const char* name : {"PIMSM", "Static"}) {
        port->FindOwner(name)->SetStatsEnabled(false);
        api.FindChassisHandler(name)->SetPortValue(*port, 1);
        EXPECT_FALSE(port->FindOwner(name)->GetStatsEnabled()) << name;
    }
    // LACP, MLD, OSPFv3 and PIM-SM send no requirement record at all; BFD
    // sends the empty one.
    for (const char* name : {"LACP", "MLD", "OSPF3", "PIMSM"}) {
        api.FindCommonHandler(name)->SendInterfaceRequirements(port->Common(), 311);
        EXPECT_TRUE(host.Drain(handle).empty()) << name;
    }
    api.FindCommonHandler("BFD")->SendInterfaceRequirements(port->Common(), 311);
    const auto sent = host.Drain(handle);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(KeyNameOf(sent[0]), "InterfaceRequirements");
    host.Close(handle);
}

TEST(HandlerFamily, InterfaceTableEditsNeverStopOrReport)
{
    RegisterHandlerFamily();
    PollHost host;
    const uint32_t handle = host.Open(312);
    host.Drain(handle);
    const uint32_t client = [&] {
        HostWord record[] = {0, 1, 0};
        host.Poll(kPlRegisterClient)(record);
        return static_cast<uint32_t>(record[2]);
    }();
    ESingleCommand command;
    command.SetType(4);
    EmProto_ECommandLog log;
    log.AddCommand(0, command);
    std::list<EmProto_EMessage> out;
    log.SendInChunks("INTERFACEMANAGER", out, ECustomDataInserter::GetDefault());
    const Bytes message = Archived(out.front());
    HostWord record[4] = {0, handle, message.size(), reinterpret_cast<HostWord>(message.data())};
    EXPECT_EQ(host.Message()(client, record), 0);
    // Forwarded toward the port's CPU (none here: the note), nothing else.
    const auto sent = host.Drain(handle);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(KeyNameOf(sent[0]), "LogMsg");
    host.Close(handle);
}
