/*
 * Drives a port's message entry points with hand-built messages and checks the result code, the
 * port's state and what the recording host received. A body is written into a storing archive,
 * wrapped in a global or table message and passed to ProcessGlobalMessage or ProcessMessage. In
 * these tests 2 means that no handler was found for the name, 1 is the result for messages left to
 * be passed on, and 0 for those settled or refused here. Handlers and the host are registered in a
 * process-wide API object, so the fixture installs them before each test and removes them
 * afterwards.
 */
#include <gtest/gtest.h>

#include "TlvBytes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PortConfigTestSupport.h"
#include "RecordingHost.h"
#include "eArchive.h"
#include "eBGPProtocol.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eGlobalMessage.h"
#include "eMCGMProtocol.h"
#include "eMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "ePHCommon.h"
#include "ePortRecords.h"
#include "eTableMessage.h"
#include "eTlvFilterManager.h"

namespace K = EmProto_ConfigKeys;
using EmProto_eHal::EmProto_EGlobalMessage;

// The message lab; a named namespace, as gtest derives each test from it.
namespace port_messages {

// The callback writes the body fields in the order in which the port will read them; an empty
// callback gives a message without fields. The object type is set separately and is 0 unless a
// test needs it to choose between variants of one message type.
EmProto_EGlobalMessage Global(uint32_t type, const std::function<void(EmProto_EArchive&)>& fill,
                              uint32_t objectType = 0)
{
    EmProto_EArchive ar = Storing();
    fill(ar);
    EmProto_EGlobalMessage message;
    message.Set(type, BlobOf(ar));
    message.SetObjectType(objectType);
    return message;
}

// Start, stop and several other messages carry just a protocol name as their body.
EmProto_EGlobalMessage Named(uint32_t type, const std::string& name)
{
    return Global(type, [&](EmProto_EArchive& ar) { ar << name; });
}

// The outgoing global message inside an outgoing message.
EmProto_eHal::EmProto_EOutgoingGlobalMessage InnerOf(const EmProto_eHal::EmProto_EOutgoingMessage& message)
{
    // Undoes one layer only: the result still holds its own data blob, which the caller must load
    // through another archive.
    EmProto_EArchive ar = Loading(message.GetData());
    EmProto_eHal::EmProto_EOutgoingGlobalMessage inner;
    inner.SerializeIn(ar);
    return inner;
}

// Chassis handler that notes which tables it was asked to edit and reports success through the
// result argument. On a filter stop it removes one fixed protocol number, 89, so that the
// ownership test can predict the exact bytes sent to the host.
struct RecordingChassis : ProtocolHandler::PHChassisBase {
    using PHChassisBase::PHChassisBase;
    void ApplyEdits(EConfigPort&, const EmProto_eHal::EmProto_ETableMessage& message, int& result) override
    {
        edits.push_back(message.GetTableName());
        result = 0;
    }
    void SetFiltersStop(EConfigPort&, EFilterManagerBase& filters) override
    {
        const uint8_t protocols[] = {89};
        filters.RemoveIPProtocols(1, protocols);
    }
    std::vector<std::string> edits;
};

// Gives each test a fresh port with host handle 77, BGP and IGMP handlers, and a separate handler
// for the interface table. The API keeps plain pointers to these members, so they must be
// unregistered before the fixture is destroyed.
class PortMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare record bytes built from key ids, and those ids get their values by
        // registration.
        RegisterConfigurationKeyNames();
        auto& api = DllApi::ChassisApi::Instance();
        for (auto* c : {&bgpChassis, &igmpChassis}) api.RegisterChassisHandler(c->GetName(), c);
        // The chassis handler and the common handler are registered separately; a start needs
        // both, as the LONELY case below shows.
        api.SetHandlerContext("BGP", &bgpCommon);
        api.SetHandlerContext("IGMP", &igmpCommon);
        api.SetInterfaceTableChassisHandler(&tableChassis);
        // The handle shows up again in the host's records, for instance as the bytes 0, 0, 0, 77
        // in front of a relayed message.
        port.SetHostHandle(77);
    }
    void TearDown() override
    {
        auto& api = DllApi::ChassisApi::Instance();
        // Removes the names so that the process-wide API does not keep pointers to handlers that
        // die with this fixture.
        api.Unregister("BGP");
        api.Unregister("IGMP");
        api.SetInterfaceTableChassisHandler(nullptr);
        // The flags are process-wide, by OvOS handle.
        EConfigPort::SetProtocolServerStarted(77, 0);
    }
    // Compares whole lines, so a message with an extra suffix does not count as a match.
    bool LogHas(const std::string& text)
    {
        for (const std::string& line : host->portLog) {
            if (line == text) return true;
        }
        return false;
    }

    RecordingChassis bgpChassis{"BGP"};
    RecordingChassis igmpChassis{"IGMP"};
    RecordingChassis tableChassis{"INTERFACEMANAGER"};
    ProtocolHandler::PHOwnerCommonHandler bgpCommon{"BGP", true};
    ProtocolHandler::PHOwnerCommonHandler igmpCommon{"IGMP", true};
    // Declared before the port, so it is installed before the port is built and is still there
    // while the port is destroyed.
    ScopedRecordingHost host;
    EConfigPort port;
    // The second number is the client's id: it comes back as the id in replies and as the owner's
    // id after a take-over.
    DllApi::Client client{3, 5};
};

// A start for a protocol whose configuration is not enabled must not start anything. The port logs
// the mismatch and sends the client a request to synchronise, with the refused message inside so
// that the client can repeat it.
TEST_F(PortMessages, StartOfADisabledProtocolAsksForAForceSync)
{
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, Named(2, "BGP")));
    ASSERT_EQ(1u, host->portLog.size());
    EXPECT_EQ("BGP Start Received\t****Out of Sync Config Detected [Protocol Config Server is Disabled] **** , "
              "Attempting Protocol Config Force Sync",
              host->portLog[0]);
    ASSERT_EQ(1u, host->delivered.size());
    const auto& out = host->delivered[0];
    EXPECT_EQ(1u, out.GetType());
    EXPECT_EQ("ov", out.GetClientId().GetName());
    EXPECT_EQ(5, out.GetClientId().GetId());
    // Three layers are opened in turn: the outgoing message, the global message of type 24 inside
    // it, and that one's body.
    const auto inner = InnerOf(out);
    EXPECT_EQ(24u, inner.GetType());
    EXPECT_EQ(1u, inner.GetObjectType());
    EmProto_EArchive body = Loading(inner.GetData());
    std::string name;
    body >> name;
    EXPECT_EQ("BGP", name);
    // The original message follows the name in the same archive, so the name has to be read first.
    EmProto_EGlobalMessage echoed;
    echoed.SerializeIn(body);
    EXPECT_EQ(2u, echoed.GetType());
    // The refusal must also leave the started flag untouched.
    EXPECT_EQ(0, port.FindOwner("BGP")->started);
}

// With the port owned by client 5, a start is accepted although the test never enables BGP in the
// configuration; the force-sync answer is not sent.
TEST_F(PortMessages, StartOnAnEnabledOrOwnedPortIsForwarded)
{
    port.SetOwnership(1, 5);
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Named(3, "BGP")));
    EXPECT_EQ(1, port.FindOwner("BGP")->started);
    EXPECT_TRUE(host->delivered.empty());
    EXPECT_TRUE(LogHas("BGP Start Received"));

    // Type 4 is the stop: it clears the flag that the start had set and also answers 1.
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Named(4, "BGP")));
    EXPECT_EQ(0, port.FindOwner("BGP")->started);
    EXPECT_TRUE(LogHas("BGP Stop Received"));
}

// Follows the flag of the local protocol server, kept per host handle, through a refused start,
// the first accepted one, further starts, a protocol stop and the closing of the port.
TEST_F(PortMessages, TheFirstAcceptedStartStartsTheLocalServerOfAPortWithoutCpu)
{
    const std::string starting = "INFO: Starting the local protocol server of a port without its own CPU";
    const std::string stopping = "INFO: Stopping the local protocol server of a port without its own CPU";
    // Refused for an out-of-step configuration: nothing starts.
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, Named(2, "BGP")));
    // Read through a static call with the handle, not through the port object.
    EXPECT_EQ(0, EConfigPort::GetProtocolServerStarted(77));

    // Enabling BGP in the configuration is what turns the same type 2 message from refused to
    // accepted.
    port.GetOwner<EBGPServer>().GetRoot()->SetEnabled(true);
    // The refused start has already logged a line, and the next check compares the complete log.
    host->portLog.clear();
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Named(2, "BGP")));
    EXPECT_EQ((std::vector<std::string>{"BGP Start Received", starting}), host->portLog);
    EXPECT_EQ(1, EConfigPort::GetProtocolServerStarted(77));
    // Started once; a protocol stop leaves it running.
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Named(3, "BGP")));
    // The expected log has the starting line once for two starts and no stopping line, so stopping
    // a protocol is kept apart from stopping the server.
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Named(4, "BGP")));
    EXPECT_EQ((std::vector<std::string>{"BGP Start Received", starting, "BGP Start Received", "BGP Stop Received"}),
              host->portLog);
    EXPECT_EQ(1, EConfigPort::GetProtocolServerStarted(77));

    // Closing the port stops it, once.
    host->portLog.clear();
    port.StopLocalProtocolServer();
    // The second call must find the server stopped and log nothing, which the single expected line
    // below confirms.
    port.StopLocalProtocolServer();
    EXPECT_EQ(std::vector<std::string>{stopping}, host->portLog);
    EXPECT_EQ(0, EConfigPort::GetProtocolServerStarted(77));
}

// Same enabled start as above, but with portLocalCpu set: the complete log is one line and the
// server flag stays 0.
TEST_F(PortMessages, APortWithItsOwnCpuStartsNoLocalServer)
{
    port.Common().portLocalCpu = true;
    port.GetOwner<EBGPServer>().GetRoot()->SetEnabled(true);
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Named(2, "BGP")));
    EXPECT_EQ(std::vector<std::string>{"BGP Start Received"}, host->portLog);
    EXPECT_EQ(0, EConfigPort::GetProtocolServerStarted(77));
}

// Both a start and a stop answer 2 for an unknown name, so the caller can tell this from a
// refusal, which gives 0.
TEST_F(PortMessages, NamesWithoutHandlerAnswerTwo)
{
    EXPECT_EQ(2, port.ProcessGlobalMessage(client, Named(2, "NOSUCH")));
    EXPECT_EQ(2, port.ProcessGlobalMessage(client, Named(4, "NOSUCH")));
    // A chassis handler without common handler does not start.
    RecordingChassis lonely{"LONELY"};
    // Registered without SetHandlerContext, so the lookup of the common handler fails. The handler
    // is a local object and has to be unregistered before it goes out of scope.
    DllApi::ChassisApi::Instance().RegisterChassisHandler("LONELY", &lonely);
    EXPECT_EQ(2, port.ProcessGlobalMessage(client, Named(2, "LONELY")));
    DllApi::ChassisApi::Instance().Unregister("LONELY");
}

// On a port without a CPU, IGMP is run by the host: the port calls ProcessIGMPMessage and reports
// the running state to the client itself.
TEST_F(PortMessages, IgmpStartAndStopOnAPortWithoutCpu)
{
    port.GetOwner<EIGMPv3Server>().GetRoot()->SetEnabled(true);
    EXPECT_FALSE(port.IsIgmpRunning());
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Named(2, "IGMP")));
    EXPECT_TRUE(port.IsIgmpRunning());
    ASSERT_EQ(1u, host->igmp.size());
    // The second value is 0 for a start and 1 for a stop, as the last check of this test shows.
    EXPECT_EQ(std::make_pair(77, 0), host->igmp[0]);
    ASSERT_EQ(1u, host->delivered.size());
    // The state report is a type 5 message with object type 6; its body names the protocol and
    // gives state 1 for running.
    const auto running = InnerOf(host->delivered[0]);
    EXPECT_EQ(5u, running.GetType());
    EXPECT_EQ(6u, running.GetObjectType());
    EmProto_EArchive ar = Loading(running.GetData());
    EProtocolRunningState state;
    state.SerializeIn(ar);
    EXPECT_EQ("IGMP", state.GetName());
    EXPECT_EQ(1u, state.GetState());

    // The running-state request is answered here.
    const auto request = Global(28, [](EmProto_EArchive& a) { EmProto_eHal::EProtocolName("IGMP").SerializeOut(a); }, 4);
    // With object type 4 and the name IGMP the request is answered directly to the client and
    // gives 0. The same type with object type 3 gives 1 instead.
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, request));
    EXPECT_EQ(1u, host->toClient.size());
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Global(28, [](EmProto_EArchive&) {}, 3)));

    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Named(4, "IGMP")));
    EXPECT_FALSE(port.IsIgmpRunning());
    EXPECT_EQ(std::make_pair(77, 1), host->igmp.back());
}

// Covers the whole life of an ownership: taken by client 5, taken again by the same client,
// refused to client 6, and released by its owner. Taking it also stops every protocol and resets
// the configuration, so the effects are checked along with the owner fields.
TEST_F(PortMessages, OwnershipIsTakenOnceAndReleasedOnlyByItsOwner)
{
    // Gives the port the state that a take-over must undo; without this the checks that follow
    // could hold even if the message did nothing.
    port.SetSendConfigAllowed(true);
    port.FindOwner("BGP")->started = 1;
    port.GetOwner<EBGPServer>().ClearPending();
    port.GetOwner<EBGPServer>().GetRoot()->SetEnabled(true);
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Global(39, [](EmProto_EArchive&) {})));
    EXPECT_EQ(1, port.GetApplicationOwned());
    EXPECT_EQ(5, port.GetOwningClientId());
    EXPECT_FALSE(port.IsSendConfigAllowed());
    EXPECT_EQ(0, port.FindOwner("BGP")->started);
    EXPECT_FALSE(port.GetOwner<EBGPServer>().GetRoot()->IsEnabled());
    EXPECT_TRUE(LogHas("Stopping all protocols on OvNetwork take port ownership"));
    // Each protocol's filter removals went to the host in a block of its own.
    ASSERT_EQ(2u, host->tlvs.size());
    // With one value byte the removal takes 9 bytes and the empty Write record 8, so each
    // ProtocolFilter record has length 17 and is 25 bytes long in all.
    const Bytes removal = Record(K::Filter::RemoveIPProtocols, {89});
    for (const auto& tlv : host->tlvs) {
        EXPECT_EQ(Record(K::Message::ProtocolFilter, Cat({removal, Record(K::Filter::Write, {})})), tlv.bytes);
    }
    // Taken again by its owner: stopped again, with the note.
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Global(39, [](EmProto_EArchive&) {})));
    EXPECT_TRUE(LogHas("Stopping all protocols on OvNetwork take port ownership   ***[Port is already owned by OvNetwork]***"));
    // Two more blocks, one for BGP and one for IGMP: a repeated take-over sends the removals again
    // even though nothing was running.
    EXPECT_EQ(4u, host->tlvs.size());

    const DllApi::Client other{4, 6};
    // A different client id gets 0 for both the take-over and the release, and the owner fields
    // keep their values.
    EXPECT_EQ(0, port.ProcessGlobalMessage(other, Global(39, [](EmProto_EArchive&) {})));
    EXPECT_EQ(0, port.ProcessGlobalMessage(other, Named(4, "EPORT")));
    EXPECT_EQ(5, port.GetOwningClientId());
    EXPECT_EQ(1, port.GetApplicationOwned());

    // A release is a stop that names EPORT. Its result is 0 for the owner as well as for a
    // stranger, so the log line and the cleared owner fields are what show that it took effect.
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, Named(4, "EPORT")));
    EXPECT_TRUE(LogHas("Stopping all protocols on OvNetwork release port ownership"));
    EXPECT_EQ(0, port.GetApplicationOwned());
    EXPECT_EQ(0, port.GetOwningClientId());
}

TEST_F(PortMessages, ArpFilterRecordsGoToTheHost)
{
    // Type 36 carries one integer, 1 to set the filter and 0 to remove it.
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Global(36, [](EmProto_EArchive& a) { a << 1; })));
    EXPECT_EQ(1, port.GetFilterFlags().arpFilterSet);
    ASSERT_EQ(1u, host->tlvs.size());
    EXPECT_EQ(77, host->tlvs[0].hostHandle);
    // The order of the records matters, as the bytes are compared as a whole. The 16-bit type is
    // written high byte first as 0x08, 0x06, the protocol as a single byte, and Write closes the
    // batch: 10 + 9 + 8 bytes inside the outer record.
    EXPECT_EQ(Record(K::Message::ProtocolFilter, Cat({Record(K::Filter::AddMACTypes, {0x08, 0x06}),
                                                      Record(K::Filter::AddIPProtocols, {0x3A}),
                                                      Record(K::Filter::Write, {})})),
              host->tlvs[0].bytes);
    EXPECT_TRUE(LogHas("INFO: ARP filter enable request received from client."));
    EXPECT_TRUE(LogHas("INFO: MAC and IP Protocol Filters are set."));

    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Global(37, [](EmProto_EArchive& a) { a << 0; })));
    EXPECT_EQ(0, port.GetFilterFlags().pingFilterSet);
    ASSERT_EQ(2u, host->tlvs.size());
    // Type 37 with 0 removes three lists in one batch. Lists of 8-bit values use one byte per
    // entry, so the two ICMP types give a record value of length 2.
    EXPECT_EQ(Record(K::Message::ProtocolFilter, Cat({Record(K::Filter::RemoveIPProtocols, {1}),
                                                      Record(K::Filter::RemoveICMPTypes, {0, 8}),
                                                      Record(K::Filter::RemoveICMPv6Types, {128, 129}),
                                                      Record(K::Filter::Write, {})})),
              host->tlvs[1].bytes);
    EXPECT_TRUE(LogHas("INFO: PING filter disable request received from client and filters are reset"));
}

// The flag is still kept when the port has its own CPU, but no record goes to the host.
TEST_F(PortMessages, ArpFilterOnAPortWithItsOwnCpuStaysLocal)
{
    port.Common().portLocalCpu = true;
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Global(36, [](EmProto_EArchive& a) { a << 1; })));
    EXPECT_EQ(1, port.GetFilterFlags().arpFilterSet);
    EXPECT_TRUE(host->tlvs.empty());
}

TEST_F(PortMessages, TraceLevelNames)
{
    // Levels 0 to 3 have names; 7 stands for values outside that range and must give the fallback
    // text instead of an error.
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "kNoTrace"}, {1, "kDefault"}, {2, "kDebug"}, {3, "kLowDebug"}, {7, "Undefined State"}};
    for (const auto& [level, name] : cases) {
        // A copy for the lambda to capture, because a structured binding cannot be captured before
        // C++20.
        const uint32_t value = level;
        EXPECT_EQ(0, port.ProcessGlobalMessage(client, Global(43, [&](EmProto_EArchive& a) { a << value; })));
        EXPECT_EQ(std::string("OvServer protocol log level changed to ") + name, host->libraryLog.back());
    }
}

// Walks through allocation, a zero size, two refusals and two frees. The number of library log
// lines is checked along the way, because a request that does nothing is visible only by the
// absence of a line.
TEST_F(PortMessages, DebugMemoryIsCappedAndFreed)
{
    const auto request = [](bool allocate, uint32_t size) {
        return Global(46, [=](EmProto_EArchive& a) { a << allocate << size; });
    };
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, request(true, 1)));
    EXPECT_EQ("##### AllocOvServerMemory_ForDebug  --  1 MB allocated #####", host->libraryLog.back());
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, request(true, 0)));
    // Still the one line from the first allocation: a size of 0 is accepted silently.
    EXPECT_EQ(1u, host->libraryLog.size());
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, request(true, 4000000000u)));
    EXPECT_EQ(2u, host->libraryLog.size());
    EXPECT_NE(std::string::npos, host->libraryLog.back().find("refused"));
    // The cap counts what is held already.
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, request(true, 256)));
    // With 1 MB held, a further 256 would make 257, which is over the cap.
    EXPECT_NE(std::string::npos, host->libraryLog.back().find("refused"));
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, request(false, 0)));
    EXPECT_EQ("##### AllocOvServerMemory_ForDebug  --  deleted all allocated memory #####", host->libraryLog.back());
    // Nothing held: a second free logs nothing.
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, request(false, 0)));
    // One allocation, two refusals and one free make four lines; the zero size and the second free
    // add none.
    EXPECT_EQ(4u, host->libraryLog.size());
}

TEST_F(PortMessages, SimpleTypes)
{
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Named(49, "OSPF")));
    EXPECT_TRUE(LogHas("****OSPF Protocol Config Force Sync: Done ****"));
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Global(54, [](EmProto_EArchive&) {})));
    EXPECT_TRUE(port.IsSendConfigAllowed());
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Global(5, [](EmProto_EArchive&) {})));
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Global(60, [](EmProto_EArchive&) {})));

    EXPECT_EQ(1, port.ProcessGlobalMessage(client, Global(35, [](EmProto_EArchive&) {})));
    // A count of one also shows that none of the earlier messages in this test sent a record to
    // the host.
    ASSERT_EQ(1u, host->tlvs.size());
    EXPECT_EQ(Record(K::Message::GetPrtFileNoProtocolServer, {}), host->tlvs[0].bytes);

    const uint8_t payload[] = {0xAB, 0xCD};
    EmProto_EGlobalMessage relay;
    // Set directly from raw bytes instead of through an archive, since the relay must pass the
    // payload on unchanged.
    relay.Set(42, EmProto_EBlob(payload, 2u));
    port.SetCardNumber(2);
    port.SetPortNumber(9);
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, relay));
    ASSERT_EQ(1u, host->queuedForClient.size());
    // The relay puts eight bytes in front of the payload: the host handle in four, then card 2 and
    // port 9 in two each, all high byte first. It goes into the client's queue, not out as a
    // direct send.
    EXPECT_EQ((Bytes{0, 0, 0, 77, 0, 2, 0, 9, 0xAB, 0xCD}), host->queuedForClient[0]);
}

TEST_F(PortMessages, InterfaceRecordsThatRunPastTheirDataAreRefused)
{
    // A record that claims more bytes than the message holds.
    const Bytes broken = Header(0, 100);
    EmProto_EGlobalMessage message;
    // The message holds just the 8-byte header, which claims 100 bytes of value, so reading the
    // value would run past the end.
    message.Set(38, EmProto_EBlob(broken.data(), static_cast<unsigned>(broken.size())));
    // The result is 1 even for broken records; the log line is what shows that they were refused.
    EXPECT_EQ(1, port.ProcessGlobalMessage(client, message));
    EXPECT_TRUE(LogHas("ERROR: interface records of global message 38 run past their data"));
}

// One message, handled by the fixture's port, starts BGP on other ports found by card and port
// number.
TEST_F(PortMessages, MultiPortStartSkipsPortsThatAreNotOpen)
{
    auto first = std::make_shared<EConfigPort>();
    auto second = std::make_shared<EConfigPort>();
    // Ports are found through a table shared by the class, so an entry has to be recorded before
    // the message is sent and removed at the end.
    EConfigPort::RecordCardAndPort(first, 1, 1);
    EConfigPort::RecordCardAndPort(second, 1, 2);
    first->SetPortHandle(11);
    second->SetPortHandle(12);
    // Both run their protocols on a CPU of their own.
    first->Common().portLocalCpu = true;
    second->Common().portLocalCpu = true;
    for (auto* p : {first.get(), second.get()}) p->GetOwner<EBGPServer>().GetRoot()->SetEnabled(true);
    const auto message = Global(44, [](EmProto_EArchive& a) {
        // The name is followed by the number of ports, 3, and two further fields; then come the
        // card and port pairs as 16-bit values. Pair 1/7 was never recorded and stands in the
        // middle, so the test also shows that the loop goes on after a miss.
        a << std::string("BGP") << 3u << 0 << 0u;
        a << static_cast<unsigned short>(1) << static_cast<unsigned short>(1);
        a << static_cast<unsigned short>(1) << static_cast<unsigned short>(7);
        a << static_cast<unsigned short>(1) << static_cast<unsigned short>(2);
    });
    EXPECT_EQ(0, port.ProcessGlobalMessage(client, message));
    EXPECT_EQ(1, first->FindOwner("BGP")->started);
    EXPECT_EQ(1, second->FindOwner("BGP")->started);
    // Exactly two sends, to handles 11 and 12 in the order of the list; the unknown port produces
    // none.
    ASSERT_EQ(2u, host->toPortProcessor.size());
    EXPECT_EQ(11, host->toPortProcessor[0].first);
    EXPECT_EQ(12, host->toPortProcessor[1].first);
    // Each is a global message of type 2 naming the protocol.
    EmProto_EArchive outer;
    const Bytes& bytes = host->toPortProcessor[0].second;
    outer.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
    outer.SetMode(EmProto_EArchive::kModeLoading);
    EmProto_eHal::EmProto_EMessage envelope;
    // The bytes form an envelope of type 3 whose data is the global message, so two archives are
    // needed to reach the start.
    envelope.SerializeIn(outer);
    EXPECT_EQ(3u, envelope.GetType());
    EmProto_EArchive inner = Loading(envelope.GetData());
    EmProto_EGlobalMessage start;
    start.SerializeIn(inner);
    EXPECT_EQ(2u, start.GetType());
    EConfigPort::ForgetCardAndPort(1, 1);
    EConfigPort::ForgetCardAndPort(1, 2);
}

TEST_F(PortMessages, TableMessagesGoToTheirChassisHandler)
{
    const auto table = [](const std::string& name) {
        EmProto_eHal::EmProto_ETableMessage message;
        message.SetTableName(name);
        EmProto_EArchive ar = Storing();
        message.SerializeOut(ar);
        EmProto_eHal::EmProto_EMessage envelope;
        envelope.Set(EmProto_eHal::EmProto_EMessage::kTable, BlobOf(ar));
        return envelope;
    };
    // The table name selects the handler, and the 0 that it puts into its result argument is what
    // the caller gets back.
    EXPECT_EQ(0, port.ProcessMessage(client, table("BGP")));
    EXPECT_EQ(std::vector<std::string>{"BGP"}, bgpChassis.edits);
    EXPECT_EQ(0, port.ProcessMessage(client, table("INTERFACEMANAGER")));
    EXPECT_EQ(std::vector<std::string>{"INTERFACEMANAGER"}, tableChassis.edits);
    EXPECT_EQ(2, port.ProcessMessage(client, table("NOSUCH")));
    // On an owned port the edit is not applied here, even for the owner itself: the result is 1
    // and the handler's list keeps its single entry.
    port.SetOwnership(1, 5);
    EXPECT_EQ(1, port.ProcessMessage(client, table("BGP")));
    EXPECT_EQ(1u, bgpChassis.edits.size());

    EmProto_eHal::EmProto_EMessage protocol;
    // An envelope of the protocol kind answers 1 even with an empty body.
    protocol.Set(EmProto_eHal::EmProto_EMessage::kProtocol, EmProto_EBlob());
    EXPECT_EQ(1, port.ProcessMessage(client, protocol));
}

TEST_F(PortMessages, UnreadableMessageIsReportedNotForwarded)
{
    // Three bytes that do not form a global message; the envelope kind itself is valid, so the
    // failure arises while the contents are read.
    const uint8_t junk[] = {0xFF, 0xFF, 0xFF};
    EmProto_eHal::EmProto_EMessage envelope;
    envelope.Set(EmProto_eHal::EmProto_EMessage::kGlobal, EmProto_EBlob(junk, 3u));
    EXPECT_EQ(0, port.ProcessMessage(client, envelope));
    // Has to end the test if the log is empty, as back() needs at least one line.
    ASSERT_FALSE(host->portLog.empty());
    // Position 0 means that the line begins with this text; whatever follows it is left open.
    EXPECT_EQ(0u, host->portLog.back().find("ERROR: unreadable message"));
}

}  // namespace port_messages
