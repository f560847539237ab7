/*
 * Checks how a port deals with its own CPU: which reports it answers, consumes or passes on, what
 * it sends when protocols are stopped or edited, and what it does when it has no CPU. A fixture
 * test registers protocols, feeds a report to HandlePortCpuMessage or calls a port operation
 * directly, and then reads the result from the recording host. Messages to the CPU are captured
 * there as raw bytes, which Decode unpacks so that kind, code and order can be compared. Chassis
 * registrations, the card-and-port map and the stat names message outlive a single port, so the
 * fixture removes them after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PortConfigTestSupport.h"
#include "RecordingHost.h"
#include "TlvBytes.h"
#include "eArchive.h"
#include "eBGPProtocol.h"
#include "eCommandLog.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eGlobalMessage.h"
#include "eMCGMProtocol.h"
#include "eMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "ePHCommon.h"
#include "ePortOperations.h"
#include "eProtocolName.h"
#include "eStatList.h"
#include "eTableMessage.h"
#include "eTlvFilterManager.h"

namespace K = EmProto_ConfigKeys;
using EmProto_eHal::EmProto_EMessage;

// The port-CPU lab; a named namespace, as gtest derives each test from it.
namespace port_running_state {

// Works for types with a SerializeIn method, so the envelope and the payload nested in it are read
// the same way. The buffer and the loading mode must be set before SerializeIn pulls values out.
template <typename T>
void Read(T& value, const EmProto_EBlob& blob)
{
    EmProto_EArchive ar;
    ar.SetBuffer(blob, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    value.SerializeIn(ar);
}

// One message the port sent its CPU, read back.
struct Sent {
    // The envelope's type tells which of the two members below was read; the other keeps its
    // default value.
    EmProto_EMessage envelope;
    EmProto_eHal::EmProto_EGlobalMessage global;  // kind 3 only
    std::string table;                            // kind 5 only
};

// Unpacks in two steps: first the envelope, then the envelope's data according to its type. For a
// type that is neither global nor table, the data stays unread inside the envelope.
Sent Decode(const std::vector<uint8_t>& bytes)
{
    Sent sent;
    Read(sent.envelope, EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())));
    if (sent.envelope.GetType() == EmProto_EMessage::kGlobal) Read(sent.global, sent.envelope.GetData());
    if (sent.envelope.GetType() == EmProto_EMessage::kTable) {
        EmProto_eHal::EmProto_ETableMessage table;
        Read(table, sent.envelope.GetData());
        sent.table = table.GetTableName();
    }
    return sent;
}

// Reads the string at the start of a payload, the layout that NamedReport writes. The stop
// messages carry the protocol name this way.
std::string NameIn(const EmProto_EBlob& data)
{
    EmProto_EArchive ar;
    ar.SetBuffer(data, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    std::string name;
    ar >> name;
    return name;
}

// A report of the port's CPU: global code, object type, payload.
EmProto_eHal::EmProto_EOutgoingMessage Report(uint32_t code, uint32_t objectType, const EmProto_EBlob& payload)
{
    EmProto_eHal::EmProto_EOutgoingGlobalMessage global;
    global.Set(code, payload);
    global.SetObjectType(objectType);
    EmProto_EArchive ar = Storing();
    global.SerializeOut(ar);
    EmProto_eHal::EmProto_EOutgoingMessage message;
    // The global message has to be serialized first, because its bytes become the data of the
    // outer message.
    message.Set(EmProto_eHal::EmProto_EOutgoingMessage::kGlobal, BlobOf(ar));
    return message;
}

// Builds a report whose payload is one string, either a protocol name or "EPORT", with object type
// 0.
EmProto_eHal::EmProto_EOutgoingMessage NamedReport(uint32_t code, const std::string& name)
{
    EmProto_EArchive ar = Storing();
    ar << name;
    return Report(code, 0, BlobOf(ar));
}

// Gives a protocol stop a visible effect: it adds a removal of TCP port 179 to the filters. Both
// fixture protocols use this type, so their filter blocks come out identical.
struct RemovingChassis : ProtocolHandler::PHChassisBase {
    using PHChassisBase::PHChassisBase;
    void SetFiltersStop(EConfigPort&, EFilterManagerBase& filters) override
    {
        const uint16_t ports[] = {179};
        // The count of 1 must match the length of the array.
        filters.RemoveTCPPorts(1, ports);
    }
};

// LogCount compares whole lines, so this text has to match the port's log line exactly.
constexpr char kNotCpu[] = "INFO: SendMsgToSM: - port.IsCPU() returned false. The message could not be forwarded to pcpu";

// Sets up one port with a CPU of its own and two protocols, BGP and IGMP, on a host that records
// calls. Tests for a port without a CPU clear portLocalCpu themselves.
class PortCpu : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterConfigurationKeyNames();
        auto& api = DllApi::ChassisApi::Instance();
        api.RegisterChassisHandler("BGP", &bgpChassis);
        api.RegisterChassisHandler("IGMP", &igmpChassis);
        api.SetHandlerContext("BGP", &bgp);
        api.SetHandlerContext("IGMP", &igmp);
        port = std::make_shared<EConfigPort>();
        // The two handles differ so that a test can tell which one was used: filter blocks arrive
        // under 66, messages to the CPU under 9.
        port->SetHostHandle(66);
        port->SetPortHandle(9);
        port->Common().portLocalCpu = true;
    }
    void TearDown() override
    {
        auto& api = DllApi::ChassisApi::Instance();
        // The ChassisApi instance holds pointers to members of this fixture, so they must be
        // unregistered before the members are destroyed.
        api.Unregister("BGP");
        api.Unregister("IGMP");
        // The map and the stat names message are static; left in place, they would carry over into
        // the next test.
        EConfigPort::ForgetCardAndPort(4, 7);
        EConfigPort::SetStatNamesMessage({});
    }
    // Keeps the order in which the host captured the messages, which several tests rely on. The
    // port handle is dropped here; a test that needs it reads toPortProcessor directly.
    std::vector<Sent> SentToCpu()
    {
        std::vector<Sent> out;
        for (const auto& [handle, bytes] : host->toPortProcessor) out.push_back(Decode(bytes));
        return out;
    }
    size_t LogCount(const std::string& text)
    {
        size_t n = 0;
        for (const std::string& line : host->portLog) n += line == text ? 1 : 0;
        return n;
    }

    RemovingChassis bgpChassis{"BGP"};
    RemovingChassis igmpChassis{"IGMP"};
    ProtocolHandler::PHOwnerCommonHandler bgp{"BGP", true};
    ProtocolHandler::PHOwnerCommonHandler igmp{"IGMP", true};
    ScopedRecordingHost host;
    // Members are destroyed in reverse order of declaration, so the port goes first, while the
    // host and the protocol objects still exist.
    std::shared_ptr<EConfigPort> port;
};

// One "EPORT" report with code 2 must produce seven messages: the stat names (22), two state
// requests (28), three tables and a closing global message (23).
TEST_F(PortCpu, EportStartedRefreshesThePortCpuInOrder)
{
    // The state requests are addressed by card and port, so the numbers 4 and 7 have to be
    // recorded before the report arrives.
    EConfigPort::RecordCardAndPort(port, 4, 7);
    EmProto_EMessage names;
    names.Set(EmProto_EMessage::kGlobal, EmProto_EBlob());
    // The stat names are handed over as finished bytes, so the message is built from the inside
    // out: the global message first, then the envelope around it.
    EConfigPort::SetStatNamesMessage([&] {
        EmProto_eHal::EmProto_EGlobalMessage global;
        // The explicit length of 4 keeps the zero bytes, giving two zero-terminated names, "A" and
        // "B". A length taken from the C string would stop after the first letter.
        global.Set(22, EmProto_EBlob("A\0B\0", 4));
        EmProto_EArchive inner = Storing();
        global.SerializeOut(inner);
        names.Set(EmProto_EMessage::kGlobal, BlobOf(inner));
        EmProto_EArchive ar = Storing();
        names.SerializeOut(ar);
        const EmProto_EBlob blob = BlobOf(ar);
        return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
    }());

    // A result of 1 means the report is also passed on, although the port has already acted on it;
    // 0 means it was consumed here.
    EXPECT_EQ(1, port->HandlePortCpuMessage(NamedReport(2, "EPORT")));
    const std::vector<Sent> sent = SentToCpu();
    // Stops the test on a wrong count, since the checks below index up to sent[6].
    ASSERT_EQ(7u, sent.size());
    EXPECT_EQ(22u, sent[0].global.GetType());
    EXPECT_TRUE(port->AreStatNamesSent());
    // One running-state request per registered protocol, in name order, from
    // the library's own client, addressed by card and port.
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(28u, sent[i].global.GetType());
        EXPECT_EQ(4u, sent[i].global.GetObjectType());
        EmProto_eHal::EProtocolName name;
        Read(name, sent[i].global.GetData());
        EXPECT_EQ(i == 1 ? "BGP" : "IGMP", name.GetName());
        EXPECT_EQ("ov", sent[i].envelope.GetClientId().GetName());
        EXPECT_EQ(4u, sent[i].envelope.GetCard());
        EXPECT_EQ(7u, sent[i].envelope.GetPort());
    }
    // Each protocol's configuration, then the interface table's.
    EXPECT_EQ("BGP", sent[3].table);
    EXPECT_EQ("IGMP", sent[4].table);
    EXPECT_EQ("INTERFACEMANAGER", sent[5].table);
    EXPECT_EQ(23u, sent[6].global.GetType());
    // Unlike the state requests, which carry the client name "ov", this last message has no client
    // name.
    EXPECT_EQ("", sent[6].envelope.GetClientId().GetName());
    EmProto_EArchive period;
    period.SetBuffer(sent[6].global.GetData(), false);
    period.SetMode(EmProto_EArchive::kModeLoading);
    int32_t value = 0;
    period >> value;
    EXPECT_EQ(500, value);
}

// An "EPORT" report with code 3 is passed on without any message to the CPU, while a report naming
// a protocol leads to one state request for code 2 and code 3 alike.
TEST_F(PortCpu, EportStoppedSendsNothingAndAProtocolReportAsksForItsState)
{
    EXPECT_EQ(1, port->HandlePortCpuMessage(NamedReport(3, "EPORT")));
    EXPECT_TRUE(host->toPortProcessor.empty());
    for (uint32_t code : {2u, 3u}) {
        host->toPortProcessor.clear();
        EXPECT_EQ(1, port->HandlePortCpuMessage(NamedReport(code, "BGP")));
        const auto sent = SentToCpu();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(28u, sent[0].global.GetType());
    }
    // A port without a CPU of its own asks nothing for IGMP, which runs on
    // the host side; other requests go nowhere, with a note.
    port->Common().portLocalCpu = false;
    host->toPortProcessor.clear();
    port->HandlePortCpuMessage(NamedReport(2, "IGMP"));
    // Nothing reaches the CPU in either case, so the log tells them apart: for IGMP no request was
    // attempted, for BGP one was attempted and refused.
    EXPECT_EQ(0u, LogCount(kNotCpu));
    port->HandlePortCpuMessage(NamedReport(2, "BGP"));
    EXPECT_EQ(1u, LogCount(kNotCpu));
    EXPECT_TRUE(host->toPortProcessor.empty());
}

// Shows how a statistics list is split by id: 42 to 45 go to the change call and the other ids to
// the set call. For {10, 42, 45} the host first sees a change with {42, 45}, then a set with {10}.
// A part with no ids causes no call.
TEST_F(PortCpu, StatisticsGoToTheChangeThenTheSetCallbackThenDone)
{
    struct Case {
        std::vector<int32_t> ids;
        std::vector<int32_t> changed;  // empty: no call
        std::vector<int32_t> set;
    };
    const Case cases[] = {
        {{10, 42, 45}, {42, 45}, {10}},
        {{42, 43, 44, 45}, {42, 43, 44, 45}, {}},
        {{7}, {}, {7}},
    };
    for (const Case& c : cases) {
        host->statValues.clear();
        host->toPortProcessor.clear();
        EmProto_EStatList list(false);
        // The value is twice the id, so id 10 carries 20 and the check on the first set value can
        // be computed from the id.
        for (int32_t id : c.ids) list.SetStat(id, id * 2);
        EmProto_EArchive ar = Storing();
        list.SerializeOut(ar);
        EXPECT_EQ(0, port->HandlePortCpuMessage(Report(6, 2, BlobOf(ar))));
        // Walks through the recorded calls in order, so a set call arriving before the change call
        // fails. At the end it must equal the number of calls, which rules out extra ones.
        size_t call = 0;
        if (!c.changed.empty()) {
            ASSERT_LT(call, host->statValues.size());
            EXPECT_TRUE(host->statValues[call].change);
            EXPECT_EQ(c.changed, host->statValues[call].ids);
            ++call;
        }
        if (!c.set.empty()) {
            ASSERT_LT(call, host->statValues.size());
            EXPECT_FALSE(host->statValues[call].change);
            EXPECT_EQ(c.set, host->statValues[call].ids);
            EXPECT_EQ(c.set[0] * 2, host->statValues[call].values[0]);
            ++call;
        }
        EXPECT_EQ(call, host->statValues.size());
        const auto sent = SentToCpu();
        // The list is answered by exactly one message, code 29 with an empty payload, however the
        // ids were split.
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(29u, sent[0].global.GetType());
        EXPECT_EQ(0u, sent[0].global.GetData().GetSize());
    }
}

// Covers both results of HandlePortCpuMessage: 1 for reports passed on and 0 for those consumed.
// None of the reports here is answered to the CPU.
TEST_F(PortCpu, ReportsConsumedHereAndReportsPassedOn)
{
    // Not a global message: passed on unread.
    EmProto_eHal::EmProto_EOutgoingMessage protocol;
    protocol.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, EmProto_EBlob("xyz", 3));
    EXPECT_EQ(1, port->HandlePortCpuMessage(protocol));
    EXPECT_EQ(1, port->HandlePortCpuMessage(Report(5, 6, EmProto_EBlob())));
    EXPECT_EQ(1, port->HandlePortCpuMessage(Report(77, 0, EmProto_EBlob())));

    EmProto_EArchive value = Storing();
    value << int32_t{12};
    // With object type 7 the integer reaches the host's loopback call. The same payload with type
    // 3 is also consumed, but the loopback list stays at one entry.
    EXPECT_EQ(0, port->HandlePortCpuMessage(Report(22, 7, BlobOf(value))));
    EXPECT_EQ(std::vector<int32_t>{12}, host->loopback);
    EXPECT_EQ(0, port->HandlePortCpuMessage(Report(22, 3, BlobOf(value))));
    EXPECT_EQ(1u, host->loopback.size());
    EXPECT_EQ(0, port->HandlePortCpuMessage(Report(25, 0, EmProto_EBlob())));
    // The report had an empty payload, so the status of 1 does not come from its data.
    EXPECT_EQ(1, host->finalStatus);
    EXPECT_TRUE(host->toPortProcessor.empty());
}

TEST_F(PortCpu, ProtocolNameReportSendsTheConfigurationUnlessAClientOwnsThePort)
{
    EXPECT_EQ(0, port->HandlePortCpuMessage(NamedReport(14, "EPORT")));
    EXPECT_EQ(3u, host->toPortProcessor.size());  // BGP, IGMP, the interface table
    host->toPortProcessor.clear();
    // A code 14 report naming a protocol is consumed without sending anything; the tables go out
    // for "EPORT".
    EXPECT_EQ(0, port->HandlePortCpuMessage(NamedReport(14, "BGP")));
    EXPECT_TRUE(host->toPortProcessor.empty());
    port->SetOwnership(1, 5);
    // With an owning client, the same report that returned 0 and sent three tables is passed on
    // and sends none.
    EXPECT_EQ(1, port->HandlePortCpuMessage(NamedReport(14, "EPORT")));
    EXPECT_TRUE(host->toPortProcessor.empty());
}

TEST_F(PortCpu, ForwardedMessagesCarryCardAndPortOnlyOnMultiNicPorts)
{
    EConfigPort::RecordCardAndPort(port, 4, 7);
    EmProto_EMessage message;
    message.Set(EmProto_EMessage::kProtocol, EmProto_EBlob("pdu", 3));
    EmProto_eHal::EmProto_EClientID sender;
    sender.SetName("ov");
    sender.SetId(1000003);
    // The card and port are recorded as 4 and 7, yet the first copy must carry 0 and 0 because the
    // port is not yet marked as multi-NIC.
    EXPECT_EQ(0, port->ForwardToPortCpu(message, sender));
    port->SetMultiNicCapable(true);
    EXPECT_EQ(0, port->ForwardToPortCpu(message, sender));
    const auto sent = SentToCpu();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(0u, sent[0].envelope.GetCard());
    EXPECT_EQ(0u, sent[0].envelope.GetPort());
    EXPECT_EQ(4u, sent[1].envelope.GetCard());
    EXPECT_EQ(7u, sent[1].envelope.GetPort());
    EXPECT_EQ(1000003, sent[1].envelope.GetClientId().GetId());
    EXPECT_EQ(9, host->toPortProcessor[1].first);

    // Without a CPU of its own the port keeps the message and says why.
    port->Common().portLocalCpu = false;
    // The result is 0 here as well, so it does not tell whether the message was sent; the log line
    // does.
    EXPECT_EQ(0, port->ForwardToPortCpu(message, sender));
    EXPECT_EQ(2u, host->toPortProcessor.size());
    EXPECT_EQ(1u, LogCount(kNotCpu));
}

// The started flag is kept per host handle in static storage, so the test uses a handle that no
// other test here touches.
TEST(ProtocolServerStarted, NeverStartedIsZero)
{
    EXPECT_EQ(0, EConfigPort::GetProtocolServerStarted(424242));
    EConfigPort::SetProtocolServerStarted(424242, 1);
    EXPECT_EQ(1, EConfigPort::GetProtocolServerStarted(424242));
    EConfigPort port;
    port.SetHostHandle(424242);
    // This port object never set the flag itself; it finds the entry through its host handle and
    // clears it.
    port.StopLocalProtocolServer();
    EXPECT_EQ(0, EConfigPort::GetProtocolServerStarted(424242));
    EXPECT_EQ(0, EConfigPort::DeliverToLocalPortServer(EmProto_EBlob("x", 1)));
}

// --- port operations ------------------------------------------------------------------------

TEST_F(PortCpu, StoppingAPortWithItsOwnCpuSendsNoFilters)
{
    // Set by hand so that the reset to 0 is visible after the stop.
    port->FindOwner("BGP")->started = 1;
    port->StopAllProtocols();
    EXPECT_EQ(0, port->FindOwner("BGP")->started);
    EXPECT_TRUE(host->tlvs.empty());
    const auto sent = SentToCpu();
    ASSERT_EQ(2u, sent.size());
    for (size_t i = 0; i < 2; ++i) {
        // A stop is a global message with code 4 and object type 2, with the protocol name as
        // payload; BGP comes before IGMP.
        EXPECT_EQ(4u, sent[i].global.GetType());
        EXPECT_EQ(2u, sent[i].global.GetObjectType());
        EXPECT_EQ(i == 0 ? "BGP" : "IGMP", NameIn(sent[i].global.GetData()));
    }
}

TEST_F(PortCpu, StoppingAPortWithoutItsOwnCpuSendsOneFilterBlockPerProtocol)
{
    port->Common().portLocalCpu = false;
    port->StopAllProtocols();
    ASSERT_EQ(2u, host->tlvs.size());
    // Port 179 appears as the two bytes 0 and 179, high byte first. The removal is followed by an
    // empty write record, and both sit inside one protocol filter record.
    const Bytes expected = Record(K::Message::ProtocolFilter,
                                  Cat({Record(K::Filter::RemoveTCPPorts, {0, 179}), Record(K::Filter::Write, {})}));
    for (const auto& tlv : host->tlvs) {
        EXPECT_EQ(66, tlv.hostHandle);
        EXPECT_EQ(expected, tlv.bytes);
    }
    EXPECT_EQ(2u, LogCount(kNotCpu));  // the stop messages had nowhere to go
}

TEST_F(PortCpu, TouchUpKeepsWhatTheDownloadNamedAndStopsEverything)
{
    // ResetRoot leaves an owner alone while it counts as being at its defaults, so this has to
    // come before the roots are enabled for the later reset to reach them.
    for (const char* name : {"BGP", "IGMP"}) port->FindOwner(name)->ClearPending();
    port->GetOwner<EBGPServer>().GetRoot()->SetEnabled(true);
    port->GetOwner<EIGMPv3Server>().GetRoot()->SetEnabled(true);
    // The entry is false and BGP still keeps its settings, so being named in the map is enough.
    port->ChangedProtocols()["BGP"] = false;
    port->TouchUpConfiguration();
    EXPECT_TRUE(port->GetOwner<EBGPServer>().GetRoot()->IsEnabled());
    EXPECT_FALSE(port->GetOwner<EIGMPv3Server>().GetRoot()->IsEnabled());
    EXPECT_TRUE(port->FindOwner("IGMP")->IsAtDefaults());
    // BGP keeps its configuration but is stopped too, hence one stop message for each of the two
    // protocols.
    EXPECT_EQ(2u, SentToCpu().size());
}

TEST_F(PortCpu, ADisconnectingClientStopsOnlyThePortsItOwns)
{
    port->SetOwnership(1, 1000007);
    EXPECT_FALSE(port->StopIfOwnedBy(1000008));
    EXPECT_FALSE(port->StopIfOwnedBy(0));
    // Neither a foreign client id nor 0 may stop anything on a port owned by someone else.
    EXPECT_TRUE(host->toPortProcessor.empty());
    EXPECT_TRUE(port->StopIfOwnedBy(1000007));
    EXPECT_EQ(1u, LogCount("Stopping all protocols on OvNetwork client disconnect"));
    EXPECT_EQ(2u, host->toPortProcessor.size());
    // A successful stop also releases the port: both the owned flag and the client id return to 0.
    EXPECT_EQ(0, port->GetApplicationOwned());
    EXPECT_EQ(0, port->GetOwningClientId());
}

// --- edits -----------------------------------------------------------------------------------

namespace {

// The table message of one command, as the host sends it.
EmProto_EMessage TableMessage(const std::string& table, int type, const std::vector<uint32_t>& path,
                              const EmProto_EBlob& data)
{
    ESingleCommand command;
    command.SetType(type);
    command.SetPath(path);
    command.GetDataRef() = data;
    EmProto_ECommandLog log;
    log.AddCommand(0, command);
    std::list<EmProto_EMessage> out;
    log.SendInChunks(table, out, ECustomDataInserter::GetDefault());
    // A log with one small command needs one chunk, so the first message is the one to return.
    return out.front();
}

}  // namespace

// Table commands of type 4 disable the root and those of type 3 enable it. A stop goes out when an
// edit turns an enabled protocol off, so repeating the disable adds no second message.
TEST_F(PortCpu, EditsStopAProtocolOnceWhenTheyDisableIt)
{
    const DllApi::Client client{3, 5};
    port->GetOwner<EBGPServer>().GetRoot()->SetEnabled(true);
    port->FindOwner("BGP")->started = 1;
    EXPECT_EQ(1, port->ProcessMessage(client, TableMessage("BGP", 4, {}, EmProto_EBlob())));
    EXPECT_FALSE(port->GetOwner<EBGPServer>().GetRoot()->IsEnabled());
    // The edit marks the owner as changed, even though the root is now disabled as in a fresh
    // port.
    EXPECT_FALSE(port->FindOwner("BGP")->IsAtDefaults());
    EXPECT_EQ(0, port->FindOwner("BGP")->started);
    ASSERT_EQ(1u, host->toPortProcessor.size());
    EXPECT_EQ(4u, SentToCpu()[0].global.GetType());
    // Disabled again, or enabled: nothing is stopped.
    EXPECT_EQ(1, port->ProcessMessage(client, TableMessage("BGP", 4, {}, EmProto_EBlob())));
    EXPECT_EQ(1, port->ProcessMessage(client, TableMessage("BGP", 3, {}, EmProto_EBlob())));
    EXPECT_EQ(1u, host->toPortProcessor.size());
    EXPECT_TRUE(host->enables.empty());

    // While a client application owns the port nothing is applied.
    port->SetOwnership(1, 5);
    EXPECT_EQ(1, port->ProcessMessage(client, TableMessage("BGP", 4, {}, EmProto_EBlob())));
    // The type 3 command above left BGP enabled, so a disable applied despite the ownership would
    // show here.
    EXPECT_TRUE(port->GetOwner<EBGPServer>().GetRoot()->IsEnabled());
}

// Edits the field twice to true and once to false. The second true changes nothing and is not
// reported, which leaves two calls: on, then off.
TEST_F(PortCpu, AnEditOfTheStatisticsSwitchIsReportedOnce)
{
    ProtocolHandler::PHChassisBase chassis{"MPLS-TP"};
    ProtocolHandler::PHOwnerCommonHandler common{"MPLS-TP", true, {93, 94, 95}};
    auto& api = DllApi::ChassisApi::Instance();
    api.RegisterChassisHandler("MPLS-TP", &chassis);
    api.SetHandlerContext("MPLS-TP", &common);
    constexpr uint32_t kFieldProtocolEnabled = 102;
    const DllApi::Client client{3, 5};
    for (bool on : {true, true, false}) {
        EmProto_EArchive value = Storing();
        value << on;
        EXPECT_EQ(1, port->ProcessMessage(client, TableMessage("MPLS-TP", 7, {kFieldProtocolEnabled}, BlobOf(value))));
    }
    // The registered objects are locals of this test. They are unregistered before the ASSERT
    // below, which would otherwise leave the test early with their addresses still registered.
    api.Unregister("MPLS-TP");
    ASSERT_EQ(2u, host->enables.size());
    EXPECT_EQ("MPLS-TP", host->enables[0].protocol);
    EXPECT_EQ(66, host->enables[0].hostHandle);
    EXPECT_TRUE(host->enables[0].enabled);
    EXPECT_FALSE(host->enables[1].enabled);
}

}  // namespace port_running_state
