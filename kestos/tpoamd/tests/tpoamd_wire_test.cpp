// The library-daemon messages of MPLS-TP OAM both ways, through the one
// header both sides include: each trigger the library writes is read by the
// daemon's own readers at the shared offsets (router, target list,
// parameters), and the daemon's replies and answers are taken by the
// library's handler.
#include <array>
#include <set>

#include "eTPOAMTriggerAttributes.h"
#include "ov_cursor.h"
#include "ov_wire_tpoam.h"
#include "tpoamd_oam_support.h"

using namespace tpoamdtest;

namespace {

// Router 7: 07 00 00 00 in the processor's order of the test hosts, 00 00
// 00 07 big-endian; a reader of the wrong order finds router 0x07000000.
constexpr uint32_t kRouter = 7;

// A frame taken apart: both headers decoded, and a cursor over what follows them. The cursor is
// set on the frame's own bytes, so the frame must stay alive and unchanged while the payload is
// read.
struct Read {
    ov_frame_hdr frame{};
    ov_msg_hdr msg{};
    ov_rd payload{};
};

// Expects at least OV_FRAME_HEAD_LEN bytes, since the payload size is what remains after the two
// headers. A caller whose frames may be shorter tests the size first, as the answer test below
// does.
Read ReadFrame(const Bytes& b)
{
    Read r;
    EXPECT_GE(b.size(), size_t(OV_FRAME_HEAD_LEN));
    ov_frame_head_read(b.data(), &r.frame, &r.msg);
    ov_rd_init(&r.payload, b.data() + OV_FRAME_HEAD_LEN, b.size() - OV_FRAME_HEAD_LEN);
    return r;
}

EmProto_eHal::EmProto_EClientID Client()
{
    EmProto_eHal::EmProto_EClientID c;
    c.SetName("wire");
    c.SetId(3);
    return c;
}

// Runs the library side alone: the sink keeps in sent the frames the builder would put on the
// channel, and the tests decode them with the daemon's readers.
class TriggerWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Routers are numbered from 1 in the order they are added, so it takes seven of them, on a
        // configuration that starts with none, to get one with id 7.
        for (uint32_t i = 0; i < kRouter; i++) cfg.server.AddRouter(TPOAM::ConfigTPOAMRouter());
        cfg.AddInterface(kRouter, "eth-w");
        cfg.AddRange(kRouter, 1);
        cfg.builder.SetFrameSink([this](const Bytes& b) {
            sent.push_back(b);
            return true;
        });
        // LSPs 1 and 3 of range 1 on interface 1: entries (1, 1, 0) and (1, 1, 2).
        EmProto_EMultiComponentId t(std::vector<uint32_t>{1, 1});
        t.SetIds({1, 3});
        targets = {t};
    }
    Config cfg{0};
    std::vector<Bytes> sent;
    Handler::Targets targets;
};

TEST_F(TriggerWire, EveryTriggerNamesItsRouterAndTargetsWhereTheDaemonReadsThem)
{
    // One trigger: its name for failure messages, the subcode it must carry, the payload offset of
    // its target list, and the call that sends it.
    struct Case {
        const char* what;
        uint8_t subcode;
        size_t list;
        std::function<int()> send;
    };
    TPOAM::ETPOAMPingTriggerAttribute ping;
    TPOAM::ETPOAMTraceRouteTriggerAttribute trace;
    TPOAM::ETPOAMChangeSessionParametersTriggerAttribute reconfig;
    TPOAM::ETPOAMMisConnectivityDefectTriggerAttribute defect;
    auto& b = cfg.builder;
    auto& r = cfg.R(kRouter);
    // Ping and traceroute share one subcode and list offset. The calls capture by reference and
    // run in the loop below, while the attributes above are still alive.
    const Case cases[] = {
        {"APS", OV_TPOAM_RTR_APS_TRIGGER, OV_TPOAM_APS_LIST, [&] { return b.SendAPSTriggerMsg(r, targets, 2); }},
        {"PDU", OV_TPOAM_RTR_PDU_TRIGGER, OV_TPOAM_PDU_LIST, [&] { return b.SendPDUTriggerMsg(r, targets, 1, 1); }},
        {"ping", OV_TPOAM_RTR_PING_TRIGGER, OV_TPOAM_PING_LIST,
         [&] { return b.SendLSPPingTriggerMsg(r, targets, ping, Client()); }},
        {"traceroute", OV_TPOAM_RTR_PING_TRIGGER, OV_TPOAM_PING_LIST,
         [&] { return b.SendLSPTracertTriggerMsg(r, targets, trace, Client()); }},
        {"PW status send", OV_TPOAM_RTR_PWS_SEND, OV_TPOAM_PWS_SEND_LIST,
         [&] { return b.SendPWStatusFaultTriggerMsg(r, targets, TPOAM::ETPOAMPWStatusFaultTriggerAttribute()); }},
        {"PW status clear", OV_TPOAM_RTR_PWS_CLEAR, OV_TPOAM_PWS_CLEAR_LIST,
         [&] { return b.SendPWStatusClearTriggerMsg(r, targets, TPOAM::ETPOAMPWStatusClearTriggerAttribute()); }},
        {"LM", OV_TPOAM_RTR_LM_TRIGGER, OV_TPOAM_LM_LIST,
         [&] { return b.SendLMTriggerMsg(r, targets, TPOAM::ETPOAMLMTriggerAttribute(), Client()); }},
        {"DM", OV_TPOAM_RTR_DM_TRIGGER, OV_TPOAM_DM_LIST,
         [&] { return b.SendDMTriggerMsg(r, targets, TPOAM::ETPOAMDMTriggerAttribute(), Client()); }},
        {"alarm", OV_TPOAM_RTR_ALARM_TRIGGER, OV_TPOAM_ALARM_LIST,
         [&] { return b.SendAlarmTriggerMsg(r, targets, TPOAM::ETPOAMAlarmTriggerAttribute()); }},
        {"CC reconfiguration", OV_TPOAM_RTR_CC_RECONFIG, OV_TPOAM_CC_RECONFIG_LIST,
         [&] { return b.SendCCReconfigTriggerMsg(r, targets, reconfig); }},
        {"CV defect", OV_TPOAM_RTR_CV_DEFECT, OV_TPOAM_CV_DEFECT_LIST,
         [&] { return b.SendCVDefectTriggerMsg(r, targets, defect); }},
        {"CV defect clear", OV_TPOAM_RTR_CV_DEFECT_CLEAR, OV_TPOAM_CV_CLEAR_LIST,
         [&] { return b.SendCVDefectClearTriggerMsg(r, targets); }},
    };
    for (const Case& c : cases) {
        // Emptied before the call, so that a size of 1 means this trigger sent exactly one frame.
        sent.clear();
        ASSERT_EQ(c.send(), 0) << c.what;
        ASSERT_EQ(sent.size(), 1u) << c.what;
        Read m = ReadFrame(sent[0]);
        EXPECT_EQ(m.frame.kind, OV_TPOAM_APP_ID) << c.what;
        // The two lengths count different things: the frame's covers all that follows the frame
        // header, including the message header, while the message's covers the payload alone.
        EXPECT_EQ(m.frame.length + OV_FRAME_HDR_LEN, sent[0].size()) << c.what;
        EXPECT_EQ(m.msg.code, OV_TPOAM_CODE_ROUTER) << c.what;
        EXPECT_EQ(m.msg.subcode, c.subcode) << c.what;
        EXPECT_EQ(m.msg.length, m.payload.size) << c.what;
        uint32_t router = 0;
        // The reader is given the subcode along with the payload and returns 1 when it has found
        // the router.
        EXPECT_EQ(ov_tpoam_router_word(m.msg.subcode, m.payload.data, uint32_t(m.payload.size), &router), 1) << c.what;
        EXPECT_EQ(router, kRouter) << c.what;
        // The list: the count, then (interface, range, LSP/PW from 0).
        ov_rd list = m.payload;
        // Works on a copy of the cursor, leaving m.payload where it was. The sub-cursor starts at
        // the list, so the list and entry offsets below count from there.
        ASSERT_TRUE(ov_rd_seek(&list, c.list)) << c.what;
        list = ov_rd_sub(&list, ov_rd_left(&list));
        EXPECT_EQ(ov_rd_u32_at(&list, OV_TPOAM_LIST_COUNT), 2u) << c.what;
        std::vector<std::array<uint32_t, 3>> entries;
        // Runs to the end of the payload rather than to the count, so surplus bytes after the two
        // entries would show up as a further entry or as a failed read.
        for (size_t e = OV_TPOAM_LIST_ENTRIES; e < list.size; e += OV_TPOAM_ENTRY_LEN)
            entries.push_back({ov_rd_ne32_at(&list, e + OV_TPOAM_ENTRY_IFACE),
                               ov_rd_ne32_at(&list, e + OV_TPOAM_ENTRY_RANGE),
                               ov_rd_ne32_at(&list, e + OV_TPOAM_ENTRY_SM_ID)});
        // One check after the loop is enough for all the reads above, because the cursor remembers
        // a read that went past its end.
        EXPECT_TRUE(ov_rd_ok(&list)) << c.what;
        EXPECT_EQ(entries, (std::vector<std::array<uint32_t, 3>>{{1, 1, 0}, {1, 1, 2}})) << c.what;
    }
}

// Sends three requests first, then decodes them by their place in sent. Within a request the
// numeric fields mostly differ, so two exchanged offsets would show as wrong values.
TEST_F(TriggerWire, ParametersReadBackAsTheLibraryWroteThem)
{
    TPOAM::ETPOAMPingTriggerAttribute ping;
    ping.SetMplsTtl(9);
    ping.SetResponseTimeout(4321);
    ping.encapsulation = 1;
    ASSERT_EQ(cfg.builder.SendLSPPingTriggerMsg(cfg.R(kRouter), targets, ping, Client()), 0);
    TPOAM::ETPOAMLMTriggerAttribute lm;
    lm.SetIterations(17);
    lm.SetInterval(250);
    lm.SetResponseTimeout(900);
    lm.SetTrafficClass(3);
    lm.SetUse64BitCounters(1);
    // Counter 1 comes back as start_tx_count and counter 4 as rx_step. Eight different bytes
    // reveal a truncated value or exchanged halves.
    lm.SetCounter(1, 0x0102030405060708ull);
    lm.SetCounter(4, 0x1111);
    ASSERT_EQ(cfg.builder.SendLMTriggerMsg(cfg.R(kRouter), targets, lm, Client()), 0);
    TPOAM::ETPOAMDMTriggerAttribute dm;
    dm.SetIterations(5);
    dm.SetInterval(40);
    dm.SetResponseTimeout(60);
    dm.SetTrafficClass(6);
    ASSERT_EQ(cfg.builder.SendDMTriggerMsg(cfg.R(kRouter), targets, dm, Client()), 0);
    // The reads below index sent[0] to sent[2], so a missing frame has to end the test here.
    ASSERT_EQ(sent.size(), 3u);

    Read p = ReadFrame(sent[0]);
    ov_tpoam_ping_param pp{};
    // The parameter reader takes a bare pointer and no length, so the cursor must first confirm
    // that the whole block lies within the payload.
    ASSERT_NE(ov_rd_ptr_at(&p.payload, OV_TPOAM_REQ_PARAMS, OV_TPOAM_PING_PARAM_LEN), nullptr);
    ov_tpoam_ping_param_read(p.payload.data + OV_TPOAM_REQ_PARAMS, &pp);
    // The test sets no trigger type; the ping builder supplies it.
    EXPECT_EQ(pp.trigger_type, 1);
    EXPECT_EQ(pp.encapsulation, OV_TPOAM_ENCAP_IP_UDP);
    EXPECT_EQ(pp.ttl, 9u);
    EXPECT_EQ(pp.response_timeout_ms, 4321u);

    Read l = ReadFrame(sent[1]);
    ov_tpoam_lm_param lp{};
    ASSERT_NE(ov_rd_ptr_at(&l.payload, OV_TPOAM_REQ_PARAMS, OV_TPOAM_LM_PARAM_LEN), nullptr);
    ov_tpoam_lm_param_read(l.payload.data + OV_TPOAM_REQ_PARAMS, &lp);
    EXPECT_EQ(lp.start_tx_count, 0x0102030405060708ull);
    EXPECT_EQ(lp.rx_step, 0x1111u);
    EXPECT_EQ(lp.iterations, 17u);
    EXPECT_EQ(lp.interval_ms, 250u);
    EXPECT_EQ(lp.response_timeout_ms, 900u);
    // What the library calls the traffic class is the priority on the daemon's side.
    EXPECT_EQ(lp.priority, 3);

    Read d = ReadFrame(sent[2]);
    ov_tpoam_dm_param dp{};
    ASSERT_NE(ov_rd_ptr_at(&d.payload, OV_TPOAM_REQ_PARAMS, OV_TPOAM_DM_PARAM_LEN), nullptr);
    ov_tpoam_dm_param_read(d.payload.data + OV_TPOAM_REQ_PARAMS, &dp);
    EXPECT_EQ(dp.iterations, 5u);
    EXPECT_EQ(dp.interval_ms, 40u);
    EXPECT_EQ(dp.response_timeout_ms, 60u);
    EXPECT_EQ(dp.priority, 6);
}

// ---- against the running daemon ---------------------------------------------------------------------

class DaemonWire : public OamDaemon {};

// The CC reconfiguration and CV defect triggers carry the router in the
// processor's order as the library writes them; the daemon once read it
// big-endian and answered "No such router" to every one of them.
TEST_F(DaemonWire, TheLibrarysCcAndCvTriggersReachTheirRouter)
{
    NewRange();
    Enable();
    EmProto_EMultiComponentId t(std::vector<uint32_t>{1, 1});
    t.SetIds({1});
    // Passes each frame straight to the daemon. Send also turns the daemon's loop, so its log
    // lines can be examined once the trigger calls have returned.
    cfg.builder.SetFrameSink([this](const Bytes& b) {
        Send(b);
        return true;
    });
    TPOAM::ETPOAMChangeSessionParametersTriggerAttribute reconfig;
    reconfig.rxIntervalCode = reconfig.txIntervalCode = 3;
    TPOAM::ETPOAMMisConnectivityDefectTriggerAttribute defect;
    defect.defectType = 1;
    ASSERT_EQ(cfg.builder.SendCCReconfigTriggerMsg(cfg.R(1), {t}, reconfig), 0);
    ASSERT_EQ(cfg.builder.SendCVDefectTriggerMsg(cfg.R(1), {t}, defect), 0);
    ASSERT_EQ(cfg.builder.SendCVDefectClearTriggerMsg(cfg.R(1), {t}), 0);
    // Logged compares whole lines, with the leading space and the line end. A line that is absent
    // proves little by itself; the three refusals below show that the triggers arrived.
    EXPECT_FALSE(Logged(" No such router !\n"));
    // Each reached the LSP, which runs no BFD and refuses it.
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] CC Reconfig refused: the range does not run BFD CC.\n"));
    EXPECT_TRUE(Logged("CV Defect Trigger meant only for BFD CCCV type, not Y.1731 or CC only\n"));
    EXPECT_TRUE(Logged("Clear CV Defect Trigger meant only for BFD CCCV type, not Y.1731 or CC only\n"));
}

// The daemon's learned-information answer (configuration succeeds without
// a reply) is taken by the library's handler and read at the shared
// offsets.
TEST_F(DaemonWire, TheDaemonsAnswerIsTakenByTheLibrary)
{
    NewRange();
    Enable();
    Bytes request;
    // Build only fills request; nothing reaches the daemon until Send.
    ASSERT_EQ(cfg.builder.BuildCCCVLearnedInfoRequest(cfg.R(1), Client(), request), 0);
    Send(request);
    Pump(1);
    // A second handler plays the receiving library; the one in cfg has only built the request.
    Handler library(0, nullptr);
    // Gathers the fields of one answer, so that a single comparison covers them all.
    struct Answer {
        uint8_t subcode;
        uint32_t router, iface, range;
        uint16_t flags, count;
        bool operator==(const Answer& o) const
        {
            return subcode == o.subcode && router == o.router && iface == o.iface && range == o.range &&
                   flags == o.flags && count == o.count;
        }
    };
    std::vector<Answer> answers;
    // payload is the offset of the answer within the frame and length its size. The cursor is
    // bounded by that length, and the check at the end catches an answer too short for these
    // fields.
    library.SetLearnedInfoSink([&](const uint8_t* frame, int payload, int length, uint8_t subCode) {
        struct ov_rd a;
        ov_rd_init(&a, frame + payload, size_t(length));
        answers.push_back({subCode, ov_rd_u32_at(&a, OV_TPOAM_CV_ROUTER), ov_rd_u32_at(&a, OV_TPOAM_CV_IFACE),
                           ov_rd_u32_at(&a, OV_TPOAM_CV_RANGE), ov_rd_u16_at(&a, OV_TPOAM_CV_FLAGS),
                           ov_rd_u16_at(&a, OV_TPOAM_CV_COUNT)});
        EXPECT_TRUE(ov_rd_ok(&a));
    });
    std::set<uint8_t> codes;
    for (const Bytes& f : frames) {
        // The channel also carries frames of other applications, such as event-service replies.
        // The size is tested first because ReadFrame needs both headers to be present.
        if (f.size() < OV_FRAME_HEAD_LEN || f[OV_FRAME_OFF_KIND] != OV_TPOAM_APP_ID) continue;
        const Read m = ReadFrame(f);
        if (m.msg.code == OV_TPOAM_CODE_LOG) continue;  // for a trace channel this handler has not
        // The last argument is the offset of the message header, just behind the frame header. Any
        // message of this application other than a log line must be accepted, not just the learned
        // information.
        EXPECT_EQ(library.HandleTPOAMMsg(f.data(), int(f.size()), OV_FRAME_HDR_LEN), Handler::kOk)
            << int(m.msg.code) << "/" << int(m.msg.subcode);
        codes.insert(m.msg.code);
    }
    // Without this the loop could pass having handed over no router message at all.
    EXPECT_TRUE(codes.count(OV_TPOAM_CODE_ROUTER));
    ASSERT_EQ(answers.size(), 1u);
    // One range with one LSP gives a single answer: router, interface and range 1, flagged as the
    // last, with a count of 1.
    EXPECT_TRUE(answers[0] == (Answer{OV_TPOAM_RTR_CCCV_LEARNED, 1, 1, 1, OV_TPOAM_LI_LAST, 1}));
}

}  // namespace
