// The RSVP-TE handler's label tracker against the NSM stand-in: track and
// untrack requests, the LSP up and down reports, the re-evaluation pass
// (16, or 15 and 14, or 25), the mapping held back until NSM reports the
// interface, the stop, the client installs by range and NSM's dynamic
// label change request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eConfigIPRouteRange.h"
#include "eDynamicLabelChangePSWrapper.h"
#include "eFakeNSMServer.h"
#include "eNSMCodec.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLabelPool.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"
#include "eSettings.h"
#include "rsvpHandlerLab.h"
#include "testsupport/temporaryRoot.h"

namespace {

using rsvphandler::PortLab;
using rsvphandler::Range;
using rsvphandler::SizedHandler;
using rsvphandler::Soon;
using rsvphandler::V4;
using Handler = ERSVP::ProtocolHandler;

// One label mapping (14, 15, 16, 25) as NSM received it.
struct Mapping {
    int type = 0;
    bool flag = false;
    int prefix = 0;
    std::string endPoint;
    std::string nextHop;
    uint32_t systemIndex = 0;
    uint32_t label = 0;
    std::string sender;
    // The defaulted comparison takes in all eight fields, so one EXPECT_EQ on a list of mappings
    // checks type, flag, addresses, indices and labels together, and also the order in which NSM
    // received them.
    bool operator==(const Mapping&) const = default;
};

// gtest prints values through this operator when a comparison fails. It has to stay in the same
// namespace as Mapping, because argument-dependent lookup is how gtest finds it.
std::ostream& operator<<(std::ostream& out, const Mapping& m)
{
    return out << m.type << (m.flag ? " 0x40 " : " - ") << m.prefix << " " << m.endPoint << " via " << m.nextHop
               << " sys " << m.systemIndex << " label " << m.label << " from " << m.sender;
}

std::string Dotted(const uint8_t* p)
{
    return std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]) + "." + std::to_string(p[3]);
}

// Puts the number together byte by byte, so the result depends neither on the host's byte order
// nor on p being aligned. The bytes 2A 00 00 00 give 42. The casts to uint32_t come before the
// shifts, which keeps a high top byte from being shifted into the sign bit of an int.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Reads one message at fixed offsets into the 72 bytes that follow the 8-byte header. The checks
// are EXPECT because gtest's ASSERT macros need a function that returns void; a failed check is
// recorded and decoding goes on.
Mapping Decode(const SimNSM::FakeNSMServer::Message& message)
{
    const uint8_t* b = message.bytes.data() + 8;
    Mapping m;
    m.type = message.header.type;
    EXPECT_EQ(message.bytes.size(), 8u + 72u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[6] | b[7] << 8, 2);  // IPv4
    EXPECT_EQ(Le32(b + 48), 3u);
    m.flag = (b[1] & 0x40) != 0;
    m.prefix = b[8];
    m.endPoint = Dotted(b + 12);
    // Each address has 16 bytes of room, of which IPv4 fills the first four: the end point starts
    // at 12, the next hop at 28, and the sender at 56 runs to the end of the 72 bytes.
    m.nextHop = Dotted(b + 28);
    m.systemIndex = Le32(b + 44);
    m.label = Le32(b + 52);
    m.sender = Dotted(b + 56);
    return m;
}

// The handle the pair knows its interface by, and below it the index NSM reports for the same
// interface. The two values differ, so a message or record that carries one in place of the other
// fails the comparison.
constexpr int32_t kHandle = 5;
constexpr uint32_t kSystemIndex = 42;
const char* const kInterface = "port3-if1";

class RSVPLabelTracker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server has to listen before StartNSMClient below connects to it. A failed ASSERT in
        // SetUp makes gtest skip the test body.
        ASSERT_TRUE(server.Start());
        // The pairs name their interface themselves.
        lab.port.SetCPFMode();
        ERSVPConfigNeighborPair config;
        config.SetOurAddress(V4(10, 0, 0, 1));
        config.SetNeighborAddress(V4(10, 0, 0, 2));
        pairId = lab.Root().AddNeighborPair(config);
        pair = lab.Root().GetNeighborPairs().GetByID(pairId);
        pair->SetEnabled(true);
        pair->SetInterfaceHandle(kHandle);
        pair->SetInterfaceDescription(kInterface);
        // The handler is built only once the neighbor pair is complete, with its addresses,
        // enabled state, interface handle and description.
        h = std::make_unique<SizedHandler>(&lab.port, &lab.stats);
        h->GetPairIngressState(*pair);
        h->StartNSMClient();
        // Tests send requests from the server to the handler, which needs an established
        // connection. Waiting for the service request and the connection here keeps a first Track
        // from being sent too early.
        ASSERT_TRUE(server.WaitForMessagesOfType(kNsmServiceRequest, 1));
        ASSERT_TRUE(server.WaitForConnections(1));
    }
    void TearDown() override
    {
        // The handler goes while its server is still running, and before the lab whose port and
        // statistics it was given pointers to.
        h.reset();
        server.Stop();
    }

    EmProto_EComponentId PairPath() const { return EmProto_EComponentId(std::vector<uint32_t>{pairId}); }
    // The pair's interface registered; with `known` NSM reports it at once.
    void RegisterInterface(bool known)
    {
        // The binding has to be in place before the registration, since it is what the server
        // answers the registration from.
        if (known) {
            SimNSM::SystemInterface system;
            system.name = "veth-a";
            system.systemIndex = kSystemIndex;
            server.BindInterface(kInterface, system);
        }
        ENSMInterface out;
        h->RegisterNSMInterface(kHandle, kInterface, PairPath(), out);
        ASSERT_TRUE(server.WaitForMessagesOfType(kNsmInterfaceRegister, 1));
        if (known) {
            // The report comes in on its own time, so the index is asked for again until it turns
            // from unknown to 42. Without this wait a test could bind a label while the system
            // index is still -1, and its mapping would be held back.
            ASSERT_TRUE(Soon([&] {
                return h->RegisterNSMInterfaceIndex(kHandle, kInterface, PairPath(), false) ==
                       static_cast<int32_t>(kSystemIndex);
            }));
        }
    }
    ERSVP::ConfigLabelTable& ClientTable() { return h->GetPairLabelTables(*pair).GetClientTable(); }
    // An ingress LSP's label record: the sender's LSP toward the end point.
    int32_t AddLsp(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint, uint32_t label)
    {
        // Fills the table only; the tracker is not told. A test then either sends a track request,
        // which finds the record, or calls OnTrackedLspUp itself. The numbers 1 and 7 are the same
        // for all records, so records differ by their addresses and label.
        const int32_t handle = ClientTable().AllocateEntry();
        ClientTable().SetSource(handle, sender, 1);
        ClientTable().SetDestination(handle, endPoint, 7);
        ClientTable().SetLabel(handle, label);
        return handle;
    }
    // Note the argument order: the end point comes first here, while View and Tracked take the
    // sender first. The call returns once the request is sent, not once the handler has taken it
    // in. A failed ASSERT leaves this helper, not the calling test.
    void Track(bool track, const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender)
    {
        uint8_t e[4];
        uint8_t s[4];
        std::copy_n(endPoint.GetAddressBytes(), 4, e);
        std::copy_n(sender.GetAddressBytes(), 4, s);
        ASSERT_TRUE(server.SendTrackRequest(3, track, e, s));
    }
    // Expects the pair to be tracked and records a failure if it is not. Use Tracked to poll for a
    // pair or to check that it is absent.
    Handler::TrackedPairView View(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint)
    {
        Handler::TrackedPairView view;
        EXPECT_TRUE(h->InspectTrackedPair(sender, endPoint, view));
        return view;
    }
    bool Tracked(const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint)
    {
        Handler::TrackedPairView view;
        return h->InspectTrackedPair(sender, endPoint, view);
    }
    // Rebuilds the list from the server's whole log at each call, in order of arrival. Service and
    // interface requests are left out. Nothing clears the log, so positions and counts run on from
    // the start of the test.
    std::vector<Mapping> Mappings()
    {
        std::vector<Mapping> out;
        for (const auto& message : server.Messages()) {
            const int type = message.header.type;
            if (type == 14 || type == 15 || type == 16 || type == 25) out.push_back(Decode(message));
        }
        return out;
    }
    // Waits for at least n mappings since the start of the test, not for n new ones. A surplus
    // message does not fail here; it shows where a test compares the whole list or its size.
    bool WaitForMappings(std::size_t n)
    {
        return Soon([&] { return Mappings().size() >= n; });
    }
    Mapping Add(uint32_t label, bool flag, const std::string& sender = "10.0.0.1") const
    {
        return {14, flag, 32, "20.0.0.1", "10.0.0.2", kSystemIndex, label, sender};
    }

    // Members are built in this order and destroyed in reverse. The temporary root therefore
    // exists before the server's path is worked out, and the handler is destroyed ahead of the lab
    // and the server.
    testsupport::TemporaryRoot root;
    SimNSM::FakeNSMServer server{EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath)};
    PortLab lab{3};
    uint32_t pairId = 0;
    ERSVPConfigNeighborPair* pair = nullptr;
    std::unique_ptr<SizedHandler> h;
    const EmProto_EIPAddress m_sender = V4(10, 0, 0, 1);
    const EmProto_EIPAddress m_endPoint = V4(20, 0, 0, 1);
};

TEST_F(RSVPLabelTracker, ATrackBeforeTheLspWaitsAndTheLspUpBindsIt)
{
    RegisterInterface(true);
    Track(true, m_endPoint, m_sender);
    // The request has no reply to wait for while there is no LSP, so the test polls until the pair
    // appears in the tracker.
    ASSERT_TRUE(Soon([&] { return Tracked(m_sender, m_endPoint); }));
    Handler::TrackedPairView view = View(m_sender, m_endPoint);
    EXPECT_TRUE(view.unresolved);
    EXPECT_FALSE(view.bound);
    EXPECT_EQ(view.requestCount, 1);
    EXPECT_EQ(view.destinationUnresolved, 1);
    EXPECT_TRUE(view.destinationReEvaluate);
    EXPECT_TRUE(Mappings().empty());

    // The new record alone binds nothing; the report on the next line does. Both carry label 1000,
    // which is the label NSM is then given.
    AddLsp(m_sender, m_endPoint, 1000);
    h->OnTrackedLspUp(m_sender, m_endPoint, 1000, &h->GetPairIngressState(*pair));
    ASSERT_TRUE(WaitForMappings(1));
    EXPECT_EQ(Mappings(), std::vector<Mapping>{Add(1000, true)});
    view = View(m_sender, m_endPoint);
    EXPECT_FALSE(view.unresolved);
    EXPECT_TRUE(view.bound);
    EXPECT_EQ(view.lspCount, 1);
    EXPECT_EQ(view.destinationBound, 1);
    EXPECT_EQ(view.destinationUnresolved, 0);
    EXPECT_FALSE(view.destinationReEvaluate);
    // The same label again changes nothing; another one counts an LSP.
    h->OnTrackedLspUp(m_sender, m_endPoint, 1000, nullptr);
    h->OnTrackedLspUp(m_sender, m_endPoint, 1001, nullptr);
    EXPECT_EQ(View(m_sender, m_endPoint).lspCount, 2);
    // An untracked pair is not reported.
    h->OnTrackedLspUp(V4(10, 0, 0, 9), m_endPoint, 5, nullptr);
    EXPECT_FALSE(Tracked(V4(10, 0, 0, 9), m_endPoint));
}

TEST_F(RSVPLabelTracker, TrackRequestsCountAndUntracksCountDown)
{
    RegisterInterface(true);
    // With the record in the table before the first request, the track binds at once and no up
    // report is needed.
    AddLsp(m_sender, m_endPoint, 1000);
    Track(true, m_endPoint, m_sender);
    ASSERT_TRUE(WaitForMappings(1));
    Track(true, m_endPoint, m_sender);
    ASSERT_TRUE(WaitForMappings(2));
    EXPECT_EQ(View(m_sender, m_endPoint).requestCount, 2);
    Track(false, m_endPoint, m_sender);
    ASSERT_TRUE(WaitForMappings(3));
    // Each track of a bound pair sends the mapping again. The first untrack leaves one request
    // standing, and the mapping goes out once more with the flag clear instead of being withdrawn.
    EXPECT_EQ(Mappings(), (std::vector<Mapping>{Add(1000, true), Add(1000, true), Add(1000, false)}));
    // The last untrack forgets the pair and its destination silently.
    Track(false, m_endPoint, m_sender);
    // The last untrack sends nothing, so there is no message to wait for; the count of
    // destinations tells when it was handled.
    ASSERT_TRUE(Soon([&] { return h->CountTrackedDestinations() == 0; }));
    EXPECT_EQ(Mappings().size(), 3u);
    EXPECT_TRUE(h->IsLabelTrackerEmpty());
}

TEST_F(RSVPLabelTracker, ALostLabelIsReplacedByTheLspThePassFinds)
{
    // Both rounds lose label 1000 and find 2000. They differ in whether a pair installed by a
    // client was put on the same destination first, which decides between one replace message and
    // a withdrawal followed by an add.
    struct Case {
        bool clientPairFirst;
        std::vector<Mapping> afterPass;
        std::vector<int> afterClear;  // the types of what follows
    };
    const Mapping replace{16, true, 32, "20.0.0.1", "10.0.0.2", kSystemIndex, 2000, "10.0.0.1"};
    const Mapping withdraw{15, false, 32, "20.0.0.1", "10.0.0.2", kSystemIndex, 1000, "10.0.0.1"};
    const Case cases[] = {
        {false, {replace}, {25}},
        // A client-only pair met first: withdrawn and added again instead;
        // removing its LSP withdraws its label before the clear.
        {true, {withdraw, Add(2000, false)}, {15, 25}},
    };
    RegisterInterface(true);
    // How many mappings the earlier rounds left in the log, which both rounds share. The first
    // round ends at 1 bound + 1 replace + 1 clear = 3. The second is bound at 3 + 2 = 5, through
    // its pass at 7 and cleared at 9.
    std::size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientPairFirst);
        if (c.clientPairFirst) {
            AddLsp(V4(10, 0, 0, 9), m_endPoint, 3000);
            ASSERT_TRUE(h->InstallLabelRange(V4(10, 0, 0, 9), Range(m_endPoint, 1)));
        }
        const int32_t lsp = AddLsp(m_sender, m_endPoint, 1000);
        Track(true, m_endPoint, m_sender);
        const std::size_t bound = before + (c.clientPairFirst ? 2 : 1);
        ASSERT_TRUE(WaitForMappings(bound));

        // The report counts only because 1000 is the label the pair holds. It marks work for the
        // pass and sends nothing itself.
        EXPECT_TRUE(h->MarkTrackedPairDown(m_sender, m_endPoint, 1000));
        EXPECT_TRUE(h->GetReEvaluationPending());
        Handler::TrackedPairView view = View(m_sender, m_endPoint);
        EXPECT_TRUE(view.unresolved);
        EXPECT_EQ(view.lspCount, 0);
        EXPECT_TRUE(view.destinationReEvaluate);
        // Another LSP of the pair took over with its label; an LSP count of
        // 0 would find none, so the pass counts it back first.
        ClientTable().SetLabel(lsp, 2000);
        h->OnTrackedLspUp(m_sender, m_endPoint, 2000, nullptr);
        h->ReEvaluateTrackedLabels();
        ASSERT_TRUE(WaitForMappings(bound + c.afterPass.size()));
        const std::vector<Mapping> all = Mappings();
        // Compares only what the pass sent, by cutting off the mappings that were there before it.
        EXPECT_EQ(std::vector<Mapping>(all.begin() + static_cast<std::ptrdiff_t>(bound), all.end()), c.afterPass);
        view = View(m_sender, m_endPoint);
        EXPECT_FALSE(view.unresolved);
        EXPECT_EQ(view.record.label, 2000u);
        EXPECT_FALSE(view.destinationReEvaluate);
        EXPECT_FALSE(h->GetReEvaluationPending());
        // All LSP records go before the tracker is cleared, so the next round starts from an empty
        // table as well as an empty tracker.
        ClientTable().RemoveEntry(lsp);
        for (int32_t handle : ClientTable().GetHandles()) ClientTable().RemoveEntry(handle);
        // The bound destination is withdrawn as a whole.
        h->ClearLabelTracker();
        const std::size_t cleared = bound + c.afterPass.size();
        before = cleared + c.afterClear.size();
        ASSERT_TRUE(WaitForMappings(before));
        std::vector<int> types;
        for (std::size_t i = cleared; i < before; ++i) types.push_back(Mappings()[i].type);
        EXPECT_EQ(types, c.afterClear);
    }
}

TEST_F(RSVPLabelTracker, ADestinationWhoseLastLabelGoesIsReportedWithoutLsp)
{
    RegisterInterface(true);
    const int32_t lsp = AddLsp(m_sender, m_endPoint, 1000);
    const int32_t other = AddLsp(V4(10, 0, 0, 7), m_endPoint, 1100);
    Track(true, m_endPoint, m_sender);
    Track(true, m_endPoint, V4(10, 0, 0, 7));
    ASSERT_TRUE(WaitForMappings(2));

    // One of two bound pairs loses its LSP: its label is withdrawn (next
    // hop the end point), the pair waits.
    ClientTable().RemoveEntry(lsp);
    // The LSP's record was removed first, so the pass finds no other label for the pair and has to
    // withdraw. In the test before this one the record stayed with a new label, which led to a
    // replacement.
    EXPECT_TRUE(h->MarkTrackedPairDown(m_sender, m_endPoint, 1000));
    // A report of a label the pair does not hold changes nothing.
    EXPECT_FALSE(h->MarkTrackedPairDown(V4(10, 0, 0, 7), m_endPoint, 999));
    h->ReEvaluateTrackedLabels();
    ASSERT_TRUE(WaitForMappings(3));
    EXPECT_EQ(Mappings()[2], (Mapping{15, true, 32, "20.0.0.1", "20.0.0.1", kSystemIndex, 1000, "10.0.0.1"}));
    EXPECT_TRUE(View(m_sender, m_endPoint).unresolved);
    EXPECT_FALSE(View(m_sender, m_endPoint).bound);

    // The last one: the destination goes as a whole.
    ClientTable().RemoveEntry(other);
    EXPECT_TRUE(h->MarkTrackedPairDown(V4(10, 0, 0, 7), m_endPoint, 1100));
    h->ReEvaluateTrackedLabels();
    ASSERT_TRUE(WaitForMappings(4));
    // A type 25 message names only the end point; prefix, system index, label and sender are all
    // zero, since it stands for the destination and not for one pair.
    EXPECT_EQ(Mappings()[3], (Mapping{25, true, 0, "20.0.0.1", "20.0.0.1", 0, 0, "0.0.0.0"}));
    // View also expects the pair to be found, so this shows that the pair stays tracked after its
    // destination was withdrawn, with no bound pair left.
    EXPECT_EQ(View(m_sender, m_endPoint).destinationBound, 0);
}

TEST_F(RSVPLabelTracker, TheIngressPassRunsAPendingReEvaluation)
{
    RegisterInterface(true);
    const int32_t lsp = AddLsp(m_sender, m_endPoint, 1000);
    Track(true, m_endPoint, m_sender);
    ASSERT_TRUE(WaitForMappings(1));
    ClientTable().RemoveEntry(lsp);
    EXPECT_TRUE(h->MarkTrackedPairDown(m_sender, m_endPoint, 1000));
    // Called in place of ReEvaluateTrackedLabels to show that this pass does the same work when a
    // re-evaluation is pending. The only bound pair has lost its LSP, so the destination goes with
    // a type 25 and no type 15 comes first.
    h->ProcessIngressReservations();
    ASSERT_TRUE(WaitForMappings(2));
    EXPECT_EQ(Mappings()[1].type, 25);
    EXPECT_FALSE(h->GetReEvaluationPending());
}

TEST_F(RSVPLabelTracker, AMappingWaitsUntilNSMReportsTheInterface)
{
    RegisterInterface(false);
    AddLsp(m_sender, m_endPoint, 1000);
    Track(true, m_endPoint, m_sender);
    // Tracked has to be tested first: View would record a failure on each poll made before the
    // request has arrived. The pair counts as bound although its mapping is not sent yet.
    ASSERT_TRUE(Soon([&] { return Tracked(m_sender, m_endPoint) && View(m_sender, m_endPoint).bound; }));
    // -1 stands for a system index that NSM has not reported. The pair's own handle is already in
    // the record, so the later report can be matched to it.
    EXPECT_EQ(View(m_sender, m_endPoint).record.systemIndex, -1);
    EXPECT_EQ(View(m_sender, m_endPoint).record.interfaceIndex, kHandle);
    EXPECT_TRUE(Mappings().empty());

    // The link report carries the handle and the name the interface was registered with. Once it
    // is in, the held mapping goes out with index 42 and is otherwise the same as one sent at
    // once.
    nsm_msg_link link{};
    link.system_ifindex = kSystemIndex;
    link.id = kHandle;
    ov_nsm_set_interface_name(link.name, kInterface);
    ASSERT_TRUE(server.SendLink(3, 2, link));
    ASSERT_TRUE(WaitForMappings(1));
    EXPECT_EQ(Mappings(), std::vector<Mapping>{Add(1000, true)});
    EXPECT_EQ(View(m_sender, m_endPoint).record.systemIndex, static_cast<int32_t>(kSystemIndex));
}

TEST_F(RSVPLabelTracker, TheStopWithdrawsEveryBoundDestination)
{
    RegisterInterface(true);
    AddLsp(m_sender, m_endPoint, 1000);
    Track(true, m_endPoint, m_sender);
    // A destination still waiting is dropped without a message.
    Track(true, V4(20, 0, 0, 2), m_sender);
    ASSERT_TRUE(WaitForMappings(1));
    // The mapping shows that the first destination is in, but the second sends none. Without this
    // wait the stop could run before the second request arrived, and dropping a waiting
    // destination would go untested.
    ASSERT_TRUE(Soon([&] { return h->CountTrackedDestinations() == 2; }));
    // SetUp started only the NSM client, so the handler itself is started here for the stop to act
    // on.
    h->Start();
    h->Stop();
    ASSERT_TRUE(WaitForMappings(2));
    EXPECT_EQ(Mappings()[1], (Mapping{25, true, 0, "20.0.0.1", "20.0.0.1", 0, 0, "0.0.0.0"}));
    EXPECT_EQ(h->CountTrackedDestinations(), 0u);
    EXPECT_EQ(Mappings().size(), 2u);
}

TEST_F(RSVPLabelTracker, InstallsByRangeNeedALabelForEveryAddress)
{
    RegisterInterface(true);
    AddLsp(m_sender, V4(20, 0, 0, 1), 1000);
    AddLsp(m_sender, V4(20, 0, 0, 3), 1003);
    // The middle address has no LSP: nothing of the range is installed.
    EXPECT_FALSE(h->InstallLabelRange(m_sender, Range(V4(20, 0, 0, 1), 3)));
    EXPECT_TRUE(h->IsLabelTrackerEmpty());
    // A count of zero succeeds and installs nothing.
    EXPECT_TRUE(h->InstallLabelRange(m_sender, Range(V4(20, 0, 0, 1), 0)));
    EXPECT_TRUE(h->IsLabelTrackerEmpty());

    EXPECT_TRUE(h->InstallLabelRange(m_sender, Range(V4(20, 0, 0, 1), 1)));
    ASSERT_TRUE(WaitForMappings(1));
    EXPECT_EQ(Mappings(), std::vector<Mapping>{Add(1000, false)});
    Handler::TrackedPairView view = View(m_sender, m_endPoint);
    EXPECT_TRUE(view.clientMark);
    EXPECT_EQ(view.requestCount, 1);
    EXPECT_EQ(view.lspCount, 1);
    EXPECT_EQ(h->GetClientInstalledCount(), 1);
    // Removed: withdrawn with the installed label, and forgotten.
    EXPECT_TRUE(h->RemoveLabelRange(m_sender, Range(V4(20, 0, 0, 1), 1)));
    ASSERT_TRUE(WaitForMappings(2));
    // The withdrawal of a client install names the neighbor as next hop and has the flag clear,
    // unlike the one sent when a pair tracked by NSM loses its LSP.
    EXPECT_EQ(Mappings()[1], (Mapping{15, false, 32, "20.0.0.1", "10.0.0.2", kSystemIndex, 1000, "10.0.0.1"}));
    EXPECT_TRUE(h->IsLabelTrackerEmpty());
    EXPECT_EQ(h->GetClientInstalledCount(), 0);

    // Installed twice: one mapping, two requests.
    EXPECT_TRUE(h->InstallLabelRange(m_sender, Range(V4(20, 0, 0, 1), 1)));
    EXPECT_TRUE(h->InstallLabelRange(m_sender, Range(V4(20, 0, 0, 1), 1)));
    // The log holds three mappings by now: the add and withdrawal from above and one new add. The
    // second install raised the request count without a message of its own.
    ASSERT_TRUE(WaitForMappings(3));
    EXPECT_EQ(View(m_sender, m_endPoint).requestCount, 2);
    EXPECT_EQ(h->GetClientInstalledCount(), 2);
    // An empty range is removed successfully too, and takes nothing from the two installs that
    // stand.
    EXPECT_TRUE(h->RemoveLabelRange(m_sender, Range(V4(20, 0, 0, 5), 0)));
    // The first removal keeps the label for the second install.
    EXPECT_TRUE(h->RemoveLabelRange(m_sender, Range(V4(20, 0, 0, 1), 1)));
    view = View(m_sender, m_endPoint);
    EXPECT_TRUE(view.clientMark);
    EXPECT_EQ(view.requestCount, 1);
    EXPECT_TRUE(h->RemoveLabelRange(m_sender, Range(V4(20, 0, 0, 1), 1)));
    ASSERT_TRUE(WaitForMappings(4));
    EXPECT_EQ(Mappings()[3].type, 15);
    EXPECT_TRUE(h->IsLabelTrackerEmpty());
    EXPECT_EQ(h->GetClientInstalledCount(), 0);
}

TEST_F(RSVPLabelTracker, AnInstallNeedsTheInterfaceNSMReported)
{
    RegisterInterface(false);
    AddLsp(m_sender, m_endPoint, 1000);
    // Both start at 0, so the -1 and the handle checked below must have been written by the call.
    // It fills in what it knows, the handle and the next hop, even when it returns false for want
    // of a system index.
    int32_t systemIndex = 0;
    int32_t interfaceIndex = 0;
    EmProto_EIPAddress nextHop;
    EXPECT_FALSE(h->ResolveInstallInterface(pairId, systemIndex, interfaceIndex, nextHop));
    EXPECT_EQ(systemIndex, -1);
    EXPECT_EQ(interfaceIndex, kHandle);
    EXPECT_EQ(nextHop, V4(10, 0, 0, 2));
    EXPECT_FALSE(h->ResolveInstallInterface(pairId + 100, systemIndex, interfaceIndex, nextHop));
    EXPECT_FALSE(h->InstallLabelRange(m_sender, Range(m_endPoint, 1)));
    EXPECT_TRUE(h->IsLabelTrackerEmpty());
}

// A label change service that answers every request with `answer`.
class AnsweringService : public EmProto_ELabelChangeService {
public:
    explicit AnsweringService(int value) : answer(value) {}
    int CheckState(void*, int value) override
    {
        // Keeps each value it is asked about, so the test can check what the handler read from the
        // message. The pointer argument is ignored.
        seen.push_back(value);
        return answer;
    }
    int answer;
    std::vector<int> seen;
};

TEST_F(RSVPLabelTracker, DynamicLabelChangeRequestsGoToThePortsContainer)
{
    ASSERT_TRUE(server.SendDynamicLabelChange(3, {9, 0, 0, 0, 1, 2}));
    ASSERT_TRUE(Soon([&] {
        return lab.host.Traced("Error (error value =-16) occured while processing DynamicLabelChange setup/teardown "
                               "message from client.\n");
    }));
    // With no service set, a direct call fails with the same -16 that the trace above shows for a
    // request from NSM.
    EXPECT_FALSE(h->IsLabelChangeKindRegistered(Handler::kLabelChangeP2PKind));
    EXPECT_EQ(h->ChangeLabel(Handler::kLabelChangeP2PKind, {1, 2}, 64, 16), -16);
    // Nothing is up: the sync-up reports nothing and completes.
    EXPECT_EQ(h->SyncLabels(Handler::kLabelChangeP2PKind), 1);
    EXPECT_EQ(h->SyncLabels(Handler::kLabelChangeP2MPKind), 1);

    AnsweringService service(0);
    EmProto_SetLabelChangeService(&service);
    // The first four bytes are read as a little-endian number: 7, 1, 0, 0 gives 0x107. The
    // temporary vector lives until the end of this statement, so its data is valid for the whole
    // call.
    h->HandleDynamicLabelChange(std::vector<uint8_t>{7, 1, 0, 0}.data(), 4);
    // The service is a local object, so the pointer to it is taken back before the test returns.
    EmProto_SetLabelChangeService(nullptr);
    EXPECT_EQ(service.seen, std::vector<int>{0x107});
    EXPECT_TRUE(lab.host.Traced("Successfully processed DynamicLabelChange setup/teardown message from client.\n"));
}

}  // namespace
