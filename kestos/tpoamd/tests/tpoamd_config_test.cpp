// Routers, interfaces and LSP/PW ranges as the library configures them: the
// frames are the library's own builders' bytes, the acknowledgements the
// event-service replies the library reads, the interfaces come from the
// fake NSM server.
#include "tpoamd_test_support.h"

#include <cstring>

using namespace tpoamdtest;

namespace {

constexpr uint32_t kIfIndex = 4242;
// These values go as the second argument of EsRequest and name the operation whose outcome the
// request asks about; the id list after them, with the last argument, names the object.
enum : uint32_t { kActivateRouter = 3, kActivateIface = 5, kActivateRange = 7, kDeactivateRange = 8 };

// GetIDPath fills its argument instead of returning a value. This wrapper lets a range's path go
// straight into SetProtectRange or SetServerLspRange, which is how one range comes to point at
// another.
EmProto_EComponentId PathOf(const Range& r)
{
    EmProto_EComponentId p;
    r.GetIDPath(p);
    return p;
}

// The tests edit the library's configuration in cfg, send the frames built from it, and then check
// the daemon's own objects, log lines and replies. Editing cfg alone tells the daemon nothing: an
// object exists there only after its frame has been sent, parents before children.
class Config1 : public Daemon {
protected:
    // Router 1 with interface 1 on port interface "eth-tp" that NSM knows.
    void Up(bool reported = true)
    {
        id = cfg.AddInterface(1, "eth-tp");
        Send(cfg.PortParams());
        Send(cfg.Router(1));
        // The link answer is scripted before the interface enable goes out, because the enable is
        // what makes the daemon ask NSM. With reported false nothing answers, so the interface
        // stays on the pending list and Up returns without waiting for it.
        if (reported) ScriptInterface(kIfIndex, id, "eth-tp");
        Send(cfg.Interface(1, 1));
        if (reported) {
            ASSERT_TRUE(PumpUntil([&] { return Iface(1, 1) != nullptr; }));
        }
    }
    // The frame is built from cfg at the moment of the call, so edits to the range must come
    // first. It is always an enable on router 1, interface 1; the tests build disables with
    // cfg.RangeMsg directly.
    Bytes RangeFrame(uint32_t range) { return cfg.RangeMsg(1, 1, range); }
    void ExpectAck(uint32_t instance, int result, const std::string& text = "")
    {
        // The instance number ties a reply to its request, so the requests within one test carry
        // different numbers. The text is compared only for failures; a success is judged by its
        // result of 0 alone.
        EsReply r{};
        ASSERT_TRUE(PumpUntil([&] { return Replied(instance, &r); })) << "no reply to " << instance;
        EXPECT_EQ(r.result, result) << instance;
        if (result != 0) {
            EXPECT_EQ(r.text, text) << instance;
        }
    }
    Config cfg;
    uint32_t id = 0;
};

TEST_F(Config1, AnInterfaceNsmHasNotReportedWaitsAndItsRangesReplayInOrderWhenItComes)
{
    Up(false);
    // Registration with NSM is not finished when Send returns, so the test pumps until the stub
    // has seen it before reading the body.
    ASSERT_TRUE(PumpUntil([&] { return nsm->Count(NsmStub::kRegister) > 0; }));
    const Bytes reg = nsm->Bodies(NsmStub::kRegister)[0];
    // The id in the processor's own order, as the library's registration
    // block carries it (ov_wire_nsm.h).
    uint32_t registered = 0;
    std::memcpy(&registered, reg.data(), sizeof registered);
    EXPECT_EQ(registered, id);
    EXPECT_STREQ(reinterpret_cast<const char*>(reg.data() + 4), "eth-tp");
    EXPECT_EQ(Iface(1, 1), nullptr);
    EXPECT_TRUE(Logged("Adding to pending interface list : OvOS :[eth-tp] [" + std::to_string(id) +
                       "] Tpoam Idx = 1 :t" + std::to_string(gettid()) + "\n"));

    // Requests 31 and 32 arrive while the interface and its range are still waiting. No reply may
    // go out yet, since an acknowledgement reports the final outcome and not the receipt of the
    // frame.
    Send(EsRequest(31, kActivateIface, {kRouterList, 1, kIfaceList}, 1));
    Range& r = cfg.AddRange(1, 1);
    r.SetLspCount(4);
    Send(EsRequest(32, kActivateRange, {kRouterList, 1, kIfaceList, 1, kRangeList}, 1));
    Send(RangeFrame(1));
    EXPECT_TRUE(Logged("Mpls Range Add: Range 1 addded to Pending Interface 1\n"));
    EXPECT_TRUE(Replies().empty());

    // Another interface under the same index while it waits: a repeat of
    // the same interface is in hand, nothing new is asked of NSM.
    Send(cfg.Interface(1, 1));
    EXPECT_EQ(nsm->Count(NsmStub::kRegister), 1u);

    // The link carries the same id that was registered, which is how the waiting interface is
    // recognised. Its arrival must create the interface first and then replay the stored range, as
    // the range needs an interface to live in.
    ASSERT_TRUE(nsm->SendLink(NsmStub::kLinkAdd, kIfIndex, id, "eth-tp"));
    ASSERT_TRUE(PumpUntil([&] { return RangeOf(1, 1, 1) != nullptr; }));
    ExpectAck(31, 0);
    ExpectAck(32, 0);
    ov_tpoam_iface* i = Iface(1, 1);
    EXPECT_EQ(i->gen->ifp->ifindex, kIfIndex);
    EXPECT_EQ(i->dst.sll_ifindex, int(kIfIndex));
    // 0x8847 is the Ethernet type of MPLS unicast. The socket address holds it in network order,
    // hence the ntohs.
    EXPECT_EQ(ntohs(i->dst.sll_protocol), 0x8847);
    const uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(std::memcmp(i->dst.sll_addr, mac, 6), 0);
    EXPECT_EQ(RangeOf(1, 1, 1)->sm_count, 4u);
    // A count of 0 shows that the pending record was released once its interface and range had
    // been replayed.
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_PENDING_IFACE), 0u);
}

TEST_F(Config1, RouterAndInterfaceEnablesAreAcknowledged)
{
    // Five routers are added so that index 5 exists in the library's configuration; only the fifth
    // is ever sent to the daemon.
    for (int i = 0; i < 5; i++) cfg.server.AddRouter(TPOAM::ConfigTPOAMRouter());
    Send(cfg.PortParams());
    Send(EsRequest(1, kActivateRouter, {kRouterList}, 5));
    Send(cfg.Router(5));
    // Enabling a router that is already there counts as success: the wanted state holds, so
    // request 2 gets result 0 just like request 1, and only the log line differs.
    Send(EsRequest(2, kActivateRouter, {kRouterList}, 5));
    Send(cfg.Router(5));
    ExpectAck(1, 0);
    ExpectAck(2, 0);
    EXPECT_TRUE(Logged("Router 5 Added!!\n"));
    EXPECT_TRUE(Logged("Router 5 already exists!!\n"));

    // An interface of a router that does not exist.
    cfg.AddInterface(2, "eth-x");
    // cfg.AddInterface put router 2 into the configuration, but no router frame was sent for it,
    // so the daemon has no parent for this interface and must answer with a failure.
    Send(EsRequest(3, kActivateIface, {kRouterList, 2, kIfaceList}, 1));
    Send(cfg.Interface(2, 1));
    ExpectAck(3, -1, "Router not available");
    EXPECT_TRUE(Logged("Interface Add: Router 2 not found!!\n"));
}

TEST_F(Config1, TwoInterfacesCannotWaitForOneNsmInterface)
{
    Up(false);
    // Interface 2 of the router names the same port interface.
    TPOAM::ConfigTPOAMRouter& router = cfg.R(1);
    // AddInterface returns the id of the new list entry, and GetByID gives the stored entry
    // itself, so the change to its interface id below ends up in the frame.
    TPOAM::ConfigTPOAMInterface* second =
        router.GetInterfaceList().GetByID(router.AddInterface(TPOAM::ConfigTPOAMInterface()));
    second->SetInterfaceId(id);
    Send(EsRequest(9, kActivateIface, {kRouterList, 1, kIfaceList}, 2));
    Send(cfg.Interface(1, 2));
    ExpectAck(9, -1, "Interface ID already used");
    EXPECT_TRUE(Logged("Interface Add: Interface ID " + std::to_string(id) + " already used!!\n"));
    // Disabling the waiting interface forgets it and tells NSM so.
    Send(cfg.Interface(1, 1, Handler::kDisable));
    // Deregistering is awaited like registering, as it reaches the stub only through the pump. The
    // pending entry of interface 1 must be gone by then, so a late link report would find nothing
    // to start.
    ASSERT_TRUE(PumpUntil([&] { return nsm->Count(NsmStub::kDeregister) > 0; }));
    EXPECT_EQ(ov_gen_router_find_pending_iface(Router(1)->gen, 1), nullptr);
}

TEST_F(Config1, LspLabelsStepFromTheStartAndOnlyExactLabelsMatch)
{
    Up();
    Range& r = cfg.AddRange(1, 1);
    r.SetLspCount(4);
    Edit<uint32_t>(r, kLspOutStart, 16000);
    Edit<uint32_t>(r, kLspOutStep, 10);
    Edit<uint32_t>(r, kLspInStart, 16000);
    Edit<uint32_t>(r, kLspInStep, 10);
    Send(RangeFrame(1));
    ov_tpoam_lsp_pw_range* range = RangeOf(1, 1, 1);
    ASSERT_NE(range, nullptr);
    // The starting value 99 is no LSP/PW of this range, so a lookup that returned the range
    // without writing sm would be noticed.
    uint32_t first = 0, second = 0, sm = 99;
    ASSERT_EQ(ov_tpoam_get_labels_from_smid(range, 2, &first, &second), 0);
    // LSP 2 has label 16000 + 2 * 10 = 16020. The second label is 13, the Generic Associated
    // Channel Label (GAL), because an LSP range has no PW label to put there.
    EXPECT_EQ(first, 16020u);
    EXPECT_EQ(second, 13u);
    // Four LSPs are numbered 0 to 3, so 4 is the first number out of range and yields -1.
    EXPECT_EQ(ov_tpoam_get_labels_from_smid(range, 4, &first, &second), -1);
    ov_tpoam_iface* i = Iface(1, 1);
    // 16015 lies between LSP 1 (16010) and LSP 2 (16020). An offset that is not a whole number of
    // steps must not be rounded down to a neighbour.
    EXPECT_EQ(ov_tpoam_find_lsp_pw_by_labels(i, 16015, 0, &sm), nullptr);
    EXPECT_EQ(ov_tpoam_find_lsp_pw_by_labels(i, 16020, 0, &sm), range);
    EXPECT_EQ(sm, 2u);
    EXPECT_EQ(ov_tpoam_find_lsp_pw_by_labels(i, 16040, 0, &sm), nullptr);  // beyond the count
    EXPECT_EQ(ov_tpoam_find_lsp_pw_by_labels(i, 16020, 5000, &sm), nullptr);  // an LSP takes only the GAL
    EXPECT_TRUE(Logged("Mpls Range Add: Range: 1 successfully added to Interface: 1 inside Router: 1\n"));
    EXPECT_TRUE(Logged("Lsp Count = 4 , PW per lsp count = 0 CCCV Interval 1000\n"));
}

TEST_F(Config1, PwLabelsStepPerPwAndPerLsp)
{
    Up();
    Range& r = cfg.AddRange(1, 1);
    r.SetRangeType(Range::kPwRange);
    r.SetLspCount(2);
    r.SetPwPerLsp(3);
    Edit<uint32_t>(r, kLspOutStart, 700);
    Edit<uint32_t>(r, kLspInStart, 800);
    Edit<uint32_t>(r, kPwOutStart, 5000);
    Edit<uint32_t>(r, kPwOutStep, 1);
    Edit<uint32_t>(r, kPwOutLspStep, 100);
    Edit<uint32_t>(r, kPwInStart, 6000);
    Edit<uint32_t>(r, kPwInStep, 2);
    Edit<uint32_t>(r, kPwInLspStep, 100);
    Send(RangeFrame(1));
    ov_tpoam_lsp_pw_range* range = RangeOf(1, 1, 1);
    ASSERT_NE(range, nullptr);
    ASSERT_EQ(range->sm_count, 6u);
    uint32_t first, second, sm = 99;
    // With 3 PWs per LSP, number 4 is LSP 4 / 3 = 1 and PW 4 % 3 = 1. The outgoing labels are then
    // 700 + 1 = 701 and 5000 + 1 * 100 + 1 * 1 = 5101.
    ASSERT_EQ(ov_tpoam_get_labels_from_smid(range, 4, &first, &second), 0);  // LSP 1, PW 1
    EXPECT_EQ(first, 701u);
    EXPECT_EQ(second, 5101u);
    // Incoming labels use their own starts and steps: 800 + 1 = 801 and 6000 + 1 * 100 + 1 * 2 =
    // 6102. The lookup below must turn this pair back into number 4; 6101 falls between PW 0
    // (6100) and PW 1 (6102).
    ASSERT_EQ(ov_tpoam_get_in_labels_from_smid(range, 4, &first, &second), 0);
    EXPECT_EQ(first, 801u);
    EXPECT_EQ(second, 6102u);
    ov_tpoam_iface* i = Iface(1, 1);
    EXPECT_EQ(ov_tpoam_find_lsp_pw_by_labels(i, 801, 6102, &sm), range);
    EXPECT_EQ(sm, 4u);
    EXPECT_EQ(ov_tpoam_find_lsp_pw_by_labels(i, 801, 6101, &sm), nullptr);  // off the PW grid
    EXPECT_EQ(ov_tpoam_find_lsp_pw_by_labels(i, 801, 0, &sm), nullptr);     // a PW never takes the GAL
}

TEST_F(Config1, AWorkingRangeWaitsForItsProtectingRangeAndTakesItsCounts)
{
    Up();
    Range& protect = cfg.AddRange(1, 1);
    protect.SetRangeRole(Range::kRoleProtect);
    protect.SetLspCount(3);
    Range& working = cfg.AddRange(1, 1);
    working.SetRangeRole(Range::kRoleWorking);
    working.SetProtectRange(PathOf(protect));
    ASSERT_EQ(working.GetProtectRangePath().GetLastId(), 1u);
    Send(EsRequest(40, kActivateRange, {kRouterList, 1, kIfaceList, 1, kRangeList}, 2));
    Send(RangeFrame(2));
    EXPECT_TRUE(Logged("Mpls Range Add: Working Range 2 waiting for Protect Range 1\n"));
    EXPECT_EQ(RangeOf(1, 1, 2), nullptr);
    // A second range waiting for the same protecting range is refused.
    Bytes again = RangeFrame(2);
    // The 12 bytes before the payload are the frame header, so field offsets are added to 12. Only
    // the range index changes, which gives a range 3 that still names range 1 as its protecting
    // range.
    Put32(again, 12 + OV_TPOAM_RF_RANGE, 3);
    Send(EsRequest(41, kActivateRange, {kRouterList, 1, kIfaceList, 1, kRangeList}, 3));
    Send(again);
    ExpectAck(41, -1, "Protecting range already awaited");

    // This one frame creates two ranges: the protecting range itself, and then the working range
    // that was held for it. Only now can request 40 be answered.
    Send(RangeFrame(1));
    ov_tpoam_lsp_pw_range* w = RangeOf(1, 1, 2);
    ov_tpoam_lsp_pw_range* p = RangeOf(1, 1, 1);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(p, nullptr);
    ExpectAck(40, 0);
    EXPECT_TRUE(Logged("Mpls Range Add: Protect Range 1 enabling Working Range 2\n"));
    EXPECT_EQ(w->lsp_label_count, 3);  // the working range's message carried none
    EXPECT_EQ(w->sm_count, 3u);
    EXPECT_EQ(w->p_protect_lsppw_range, p);
    EXPECT_EQ(p->p_working_lsppw_range, w);
    EXPECT_EQ(p->aps_tx_fast_interval_ms, 3u);
    EXPECT_EQ(p->aps_tx_interval_ms, 5000u);
    EXPECT_EQ(p->sm[0].usability, 0);
    // The test sets no protection type, so the 1:1 seen here is the library's default carried in
    // the protecting range's frame.
    EXPECT_EQ(p->psc_flags & 0xF, uint32_t(OV_TPOAM_PSC_1TO1));
    EXPECT_EQ(p->protection_protocol, OV_TPOAM_PROT_PSC);

    // The protecting range stays while its working range exists.
    Send(cfg.RangeMsg(1, 1, 1, Handler::kDisable));
    EXPECT_TRUE(Logged("Mpls Range Delete: Discarding disable on Protect Range 1.\n"));
    EXPECT_EQ(RangeOf(1, 1, 1), p);
    // This request is sent after the disable was discarded, not before it, and still gets the
    // failure. The working range must go first; that clears the link back to it, and the
    // protecting range can then be removed.
    Send(EsRequest(42, kDeactivateRange, {kRouterList, 1, kIfaceList, 1, kRangeList}, 1));
    ExpectAck(42, -1, "Disable of Protecting Range not allowed.");
    Send(cfg.RangeMsg(1, 1, 2, Handler::kDisable));
    EXPECT_EQ(RangeOf(1, 1, 2), nullptr);
    EXPECT_EQ(p->p_working_lsppw_range, nullptr);
    Send(cfg.RangeMsg(1, 1, 1, Handler::kDisable));
    EXPECT_EQ(RangeOf(1, 1, 1), nullptr);
}

TEST_F(Config1, ANestedPwRangeWaitsForItsServerLspRange)
{
    Up();
    Range& server = cfg.AddRange(1, 1);
    server.SetLspCount(2);
    Edit<uint32_t>(server, kLspInStart, 300);
    Edit<uint32_t>(server, kLspInStep, 4);
    Range& nested = cfg.AddRange(1, 1);
    nested.SetRangeType(Range::kNestedPwRange);
    nested.SetPwPerLsp(2);
    nested.SetServerLspRange(PathOf(server));
    Edit<uint32_t>(nested, kPwInStart, 900);
    // The nested range is sent first on purpose, so it is held until its server exists. A second
    // client for the same server is refused while the first one waits.
    Send(RangeFrame(2));
    EXPECT_TRUE(Logged("Mpls Range Add: PW Range 2 waiting for LSP Server Range 1\n"));
    Bytes second = RangeFrame(2);
    Put32(second, 12 + OV_TPOAM_RF_RANGE, 7);
    Send(EsRequest(50, kActivateRange, {kRouterList, 1, kIfaceList, 1, kRangeList}, 7));
    Send(second);
    ExpectAck(50, -1, "Server LSP range already awaited");

    Send(RangeFrame(1));
    ov_tpoam_lsp_pw_range* n = RangeOf(1, 1, 2);
    ov_tpoam_lsp_pw_range* s = RangeOf(1, 1, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(Logged("Mpls Range Add: Nested LSP Range 1 enabling PW Server Range 2\n"));
    EXPECT_EQ(n->server_range, s);
    EXPECT_EQ(s->client_range, n);
    EXPECT_EQ(n->sm_count, 4u);  // the server's two LSPs, two PWs each
    uint32_t sm = 99;
    // The LSP label of a nested PW needs only to fall within an LSP's step.
    EXPECT_EQ(ov_tpoam_find_lsp_pw_by_labels(Iface(1, 1), 305, 901, &sm), n);
    EXPECT_EQ(sm, 3u);
    // The server cannot go while its client is there.
    Send(cfg.RangeMsg(1, 1, 1, Handler::kDisable));
    EXPECT_NE(RangeOf(1, 1, 1), nullptr);
    Send(cfg.RangeMsg(1, 1, 2, Handler::kDisable));
    EXPECT_EQ(s->client_range, nullptr);
    Send(cfg.RangeMsg(1, 1, 1, Handler::kDisable));
    EXPECT_EQ(RangeOf(1, 1, 1), nullptr);
}

TEST_F(Config1, RangesThatCouldNotWorkAreRefusedAndAcknowledgedAsFailures)
{
    Up();
    Range& base = cfg.AddRange(1, 1);
    base.SetRangeType(Range::kPwRange);
    base.SetLspCount(2);
    base.SetPwPerLsp(2);
    // One valid frame is kept as the base, and each case changes a fresh copy of it. A refusal can
    // then come only from the patched field, and the same bytes must be accepted unchanged at the
    // end.
    const Bytes good = RangeFrame(1);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> patch;
        std::string text;
    };
    // The overflow case multiplies 0x10000 by 0x10001. In 32 bits that product wraps to 65536,
    // below the 65537 refused in the case before it, so the size check has to hold in wider
    // arithmetic.
    const Case cases[] = {
        {"0 PWs per LSP", [](Bytes& b) { PutHost<uint32_t>(b, 12 + OV_TPOAM_RF_PW_PER_LSP, 0); }, "A PW range needs PWs per LSP"},
        {"incoming LSP step 0", [](Bytes& b) { PutHost<uint32_t>(b, 12 + OV_TPOAM_RF_LSP_IN_STEP, 0); },
         "Incoming label step of 0"},
        {"incoming PW step 0", [](Bytes& b) { PutHost<uint32_t>(b, 12 + OV_TPOAM_RF_PW_IN_STEP, 0); },
         "Incoming label step of 0"},
        {"65537 LSP/PWs", [](Bytes& b) { PutHost<uint32_t>(b, 12 + OV_TPOAM_RF_LSP_COUNT, 65537); PutHost<uint32_t>(b, 12 + OV_TPOAM_RF_PW_PER_LSP, 1); },
         "Too many LSP/PWs in the range"},
        {"overflowing count", [](Bytes& b) { PutHost<uint32_t>(b, 12 + OV_TPOAM_RF_LSP_COUNT, 0x10000); PutHost<uint32_t>(b, 12 + OV_TPOAM_RF_PW_PER_LSP, 0x10001); },
         "Too many LSP/PWs in the range"},
        {"LM family 3", [](Bytes& b) { b[12 + OV_TPOAM_RF_LM_FAMILY] = 3; }, "Bad LM or DM family"},
    };
    uint32_t instance = 60;
    for (const Case& c : cases) {
        Bytes b = good;
        c.patch(b);
        Send(EsRequest(instance, kActivateRange, {kRouterList, 1, kIfaceList, 1, kRangeList}, 1));
        Send(b);
        ExpectAck(instance, -1, c.text);
        // A refused range must leave nothing behind, which is also what allows the next case to
        // use index 1 again.
        EXPECT_EQ(RangeOf(1, 1, 1), nullptr) << c.what;
        instance++;
    }
    // A nested range over a protecting server has no server range to use.
    Range& protect = cfg.AddRange(1, 1);
    protect.SetRangeRole(Range::kRoleProtect);
    Send(RangeFrame(2));
    ASSERT_NE(RangeOf(1, 1, 2), nullptr);
    Bytes nested = good;
    // Kind 3 turns the copied PW range into a nested one, and the server index points it at range
    // 2. That range exists, so the request fails at once over its protecting role and does not
    // wait.
    nested[12 + OV_TPOAM_RF_KIND] = 3;
    PutHost<uint32_t>(nested, 12 + OV_TPOAM_RF_SERVER_INDEX, 2);
    Send(EsRequest(instance, kActivateRange, {kRouterList, 1, kIfaceList, 1, kRangeList}, 1));
    Send(nested);
    ExpectAck(instance, -1, "Server LSP range must be a working or unprotected range");
    // A duplicate is in place already: success.
    Send(good);
    ASSERT_NE(RangeOf(1, 1, 1), nullptr);
    // The counter is raised before use because its present value, 66, was already spent on the
    // nested range's request.
    Send(EsRequest(++instance, kActivateRange, {kRouterList, 1, kIfaceList, 1, kRangeList}, 1));
    Send(good);
    ExpectAck(instance, 0);
    EXPECT_TRUE(Logged("Mpls Range Add: Range 1 for Interface 1 of Router 1 already exists!!\n"));
}

TEST_F(Config1, KernelIndexBasesOfLiveRangesNeverOverlapAndReturnWithTheRange)
{
    Up();
    for (int i = 0; i < 3; i++) cfg.AddRange(1, 1).SetLspCount(1000);
    Send(RangeFrame(1));
    Send(RangeFrame(2));
    // Ranges 1 and 2 take the runs 0 to 999 and 1000 to 1999. After range 1 goes, range 3 still
    // starts at 2000: a run just given back is not reused while there is room above.
    EXPECT_EQ(RangeOf(1, 1, 1)->kernel_config_base, 0);
    EXPECT_EQ(RangeOf(1, 1, 2)->kernel_config_base, 1000);
    Send(cfg.RangeMsg(1, 1, 1, Handler::kDisable));
    Send(RangeFrame(3));
    EXPECT_EQ(RangeOf(1, 1, 3)->kernel_config_base, 2000);
    // The next run starts above the last one handed out; when nothing
    // above is free enough it is the lowest free run, never one in use.
    Bytes big = RangeFrame(1);
    // The range index is written with Put32 but the counts with PutHost, because the frame mixes
    // byte orders; the wrong helper would give a very different number. This run takes 3000 to
    // 64999.
    PutHost<uint32_t>(big, 12 + OV_TPOAM_RF_LSP_COUNT, 62000);
    Send(big);
    ASSERT_NE(RangeOf(1, 1, 1), nullptr);
    EXPECT_EQ(RangeOf(1, 1, 1)->kernel_config_base, 3000);
    Bytes more = RangeFrame(1);
    Put32(more, 12 + OV_TPOAM_RF_RANGE, 9);
    PutHost<uint32_t>(more, 12 + OV_TPOAM_RF_LSP_COUNT, 600);
    Send(more);
    ASSERT_NE(RangeOf(1, 1, 9), nullptr);
    // Too few indexes remain above 65000 for a run of 600, so the search falls back to the lowest
    // gap, the 0 to 999 that the first range 1 gave back.
    EXPECT_EQ(RangeOf(1, 1, 9)->kernel_config_base, 0);
    Put32(more, 12 + OV_TPOAM_RF_RANGE, 10);
    Send(EsRequest(70, kActivateRange, {kRouterList, 1, kIfaceList, 1, kRangeList}, 10));
    Send(more);
    // Range 9 left only 600 to 999 of the low gap, 400 indexes, and the space above 65000 is too
    // short as well. Free indexes in separate gaps do not add up to a run, so the range is
    // refused.
    ExpectAck(70, -1, "No kernel indexes left for the range");
}

TEST_F(Config1, DisablingARouterTakesItsInterfacesAndRanges)
{
    Up();
    cfg.AddRange(1, 1);
    Send(RangeFrame(1));
    ASSERT_NE(RangeOf(1, 1, 1), nullptr);
    // One frame for the router must take down what hangs below it. The memory counts at the end
    // show that neither the interface nor the range stays allocated, and the deregistration shows
    // that NSM was told.
    Send(cfg.Router(1, Handler::kDisable));
    EXPECT_EQ(Router(1), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return nsm->Count(NsmStub::kDeregister) > 0; }));
    Send(EsRequest(80, kActivateRange, {kRouterList, 1, kIfaceList, 1, kRangeList}, 1));
    Send(RangeFrame(1));
    ExpectAck(80, -1, "Router not available");
    EXPECT_TRUE(Logged("Mpls Range Add: Range 1: Router 1 not found!!\n"));
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TPOAM_LSP_PW_RANGE), 0u);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TPOAM_IFACE), 0u);
}

// ---- triggers on one LSP/PW ----

std::vector<std::pair<uint32_t, uint8_t>> g_cccv;
// The hook is a plain function pointer and cannot capture the fixture, so the calls are collected
// in a global, which the test clears before use.
void RecordCccv(ov_tpoam_lsp_pw_range*, uint32_t sm, uint8_t action, int) { g_cccv.emplace_back(sm, action); }

// Builds a trigger for router 1, interface 1, range 1. The payload is seven 32-bit words, 28
// bytes, given in byte 11; byte 3 holds that length plus 8, so 36. A change of size must alter
// both.
Bytes PduTrigger(uint32_t sm, uint32_t kind, uint32_t action)
{
    Bytes b(12 + 28, 0);
    b[0] = OV_TPOAM_APP_ID;
    b[3] = 36;
    b[6] = 4;
    b[7] = 4;
    b[11] = 28;
    const uint32_t words[] = {1, 1, 1, sm, kind, action, 0};
    for (size_t i = 0; i < 7; i++) Put32(b, 12 + 4 * i, words[i]);
    return b;
}

TEST_F(Config1, PduTriggersReachTheLspPwTheyNameOnly)
{
    Up();
    cfg.AddRange(1, 1).SetLspCount(4);
    Send(RangeFrame(1));
    g_cccv.clear();
    ov_tpoam_fn.cccv_trigger = RecordCccv;
    Send(PduTrigger(3, 0, 1));
    Send(PduTrigger(4, 0, 1));
    Send(PduTrigger(2, 3, 1));
    ov_tpoam_fn.cccv_trigger = nullptr;
    // Of the three triggers only the first gets through: number 4 is past the last of four LSPs (0
    // to 3), and kind 3 has no handler. The pair {3, 1} is LSP 3 with action 1, logged as a pause.
    EXPECT_EQ(g_cccv, (std::vector<std::pair<uint32_t, uint8_t>>{{3, 1}}));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:3] CCCV Pause trigger recieved.\n"));
    EXPECT_TRUE(Logged("PDU pause/resume trigger with bad sm_id 4. Dropped.\n"));
    EXPECT_TRUE(Logged("PDU pause/resume trigger not implemented for type 3\n"));
    // A router request of an unknown sub-code goes to the main thread and
    // no further.
    Bytes unknown{OV_TPOAM_APP_ID, 0, 0, 12, 0, 9, 2, 7, 0, 0, 0, 4, 0, 0, 0, 1};
    Send(unknown);
    EXPECT_TRUE(Logged("Received unknown subcode 7 in thread " + std::to_string(gettid()) + "\n"));
    // A frame too short for its form never reaches a handler.
    Bytes shortFrame = PduTrigger(3, 0, 1);
    // Both length fields are lowered along with the frame (20 and 20 + 8 = 28), so they agree with
    // its size. It is therefore dropped for lacking the last two words, not for a length mismatch.
    shortFrame.resize(12 + 20);
    shortFrame[3] = 28;
    shortFrame[11] = 20;
    // A handler would log the trigger, so an unchanged number of log lines shows that the frame
    // was dropped before any handler ran.
    const size_t before = Logs().size();
    Send(shortFrame);
    EXPECT_EQ(Logs().size(), before);
}

}  // namespace
