// Packet driver, layered receive walk and zero-copy transmit on the stand-in
// NIC and stack layers.
#include <gtest/gtest.h>

#include <kapi/kapi.h>
#include <kapi/ovnam_sim.h>

#include "ov_proto_stack.h"
#include "sim_stack_layers.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes EthHeader(uint16_t type)
{
    Bytes f = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x66, 0x77, 0x88, 0x99, 0xaa};
    f.push_back(static_cast<uint8_t>(type >> 8));
    f.push_back(static_cast<uint8_t>(type));
    return f;
}

void Label(Bytes& f, uint32_t label, bool bottom, uint8_t ttl = 64)
{
    uint32_t w = (label << 12) | (bottom ? 0x100u : 0u) | ttl;
    for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<uint8_t>(w >> s));
}

// Ethernet / MPLS label 100 / G-ACh channel `channel` / 20 payload bytes.
Bytes GachFrame(uint16_t channel, int labels = 1)
{
    Bytes f = EthHeader(ETH_P_MPLS_UC);
    for (int i = 0; i < labels; i++) Label(f, 100 + i, i == labels - 1);
    Bytes g = {0x10, 0x00, static_cast<uint8_t>(channel >> 8), static_cast<uint8_t>(channel)};
    f.insert(f.end(), g.begin(), g.end());
    f.resize(f.size() + 20, 0xab);
    return f;
}

int g_app_calls[2];
int g_app_result[2];
int App0(proto_sk_buff*)
{
    g_app_calls[0]++;
    return g_app_result[0];
}
int App1(proto_sk_buff*)
{
    g_app_calls[1]++;
    return g_app_result[1];
}

class PktstackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kapi_log_clear();
        kapi_jiffies_follow_real_clock(0);
        kapi_jiffies_set(5000);
        kapi_netdev_add("ovint0");
        ovnam_sim_config cfg{1, 1100, 9600, 64, 2, 1024};
        ovnam_sim_reset(&cfg);
        ASSERT_EQ(kapi_module_load("pktstack"), 0);
        g_app_calls[0] = g_app_calls[1] = 0;
        g_app_result[0] = g_app_result[1] = PROTO_RX_CONTINUE;
    }

    void TearDown() override
    {
        for (app_registration_item* a : apps_) {
            unregister_app(a);
            delete a;
        }
        if (gach_) sim_gachstack_unregister();
        if (mpls_) sim_mplsstack_unregister();
        if (eth_) sim_ethstack_unregister();
        while (active_-- > 0) ov_proto_stack_deactivate();
        kapi_softirq_run();
        kapi_module_unload("pktstack");
    }

    void Layers()
    {
        ASSERT_EQ(sim_ethstack_register(), 0);
        eth_ = true;
        ASSERT_EQ(sim_mplsstack_register(), 0);
        mpls_ = true;
        ASSERT_EQ(sim_gachstack_register(), 0);
        gach_ = true;
    }

    void Activate()
    {
        ASSERT_EQ(ov_proto_stack_activate(), 0);
        active_++;
    }

    app_registration_item* App(int (*cb)(proto_sk_buff*), int li, int type, int key)
    {
        auto* a = new app_registration_item{};
        a->pk_process_cb = cb;
        a->li = static_cast<s8>(li);
        a->type = static_cast<s8>(type);
        a->pui_nlpf = key;
        apps_.push_back(a);
        return a;
    }

    static int Walk(Bytes f) { return driver_rcv(f.data(), static_cast<unsigned>(f.size())); }

    static void Receive(const Bytes& f, int times = 1)
    {
        for (int i = 0; i < times; i++) ASSERT_EQ(ovnam_sim_receive(f.data(), static_cast<unsigned>(f.size())), 0);
    }

    static unsigned long DriverCounter(const std::string& label)
    {
        char* t = kapi_proc_read("proto/driver");
        std::string s = t ? t : "";
        free(t);
        size_t p = s.find(label);
        return p == std::string::npos ? ~0ul : std::stoul(s.substr(p + label.size()));
    }

    bool eth_ = false, mpls_ = false, gach_ = false;
    int active_ = 0;
    std::vector<app_registration_item*> apps_;
};

TEST_F(PktstackTest, BeforeAnyLayerEveryFrameGoesToLinux)
{
    EXPECT_EQ(Walk(GachFrame(0x22)), PROTO_RX_CONTINUE);
    Activate();
    Receive(GachFrame(0x22), 5);
    kapi_softirq_run();
    EXPECT_EQ(ovnam_sim_injected(), 5ul);
    EXPECT_EQ(DriverCounter("rx for Linux        "), 5ul);
    EXPECT_EQ(DriverCounter("rx packet in BH     "), 5ul);
}

TEST_F(PktstackTest, BurstOfAThousandFramesIsPolledAs370And370And260)
{
    Activate();
    unsigned posted = ovnam_sim_posted(0);
    EXPECT_EQ(posted, 1100u - 16u);
    Receive(EthHeader(0x0800), 1000);
    EXPECT_FALSE(ovnam_sim_irq_enabled());
    kapi_softirq_run();
    int h[8];
    ASSERT_EQ(ovnam_sim_poll_history(h, 8), 3);
    EXPECT_EQ(h[0], 370);
    EXPECT_EQ(h[1], 370);
    EXPECT_EQ(h[2], 260);
    EXPECT_TRUE(ovnam_sim_irq_enabled());
    EXPECT_EQ(ovnam_sim_posted(0), posted);  // every frame handed to Linux got a fresh buffer
}

TEST_F(PktstackTest, ConsumedFrameRecyclesItsBufferToTheSameQueue)
{
    Layers();
    g_app_result[0] = PROTO_RX_CONSUMED;
    ASSERT_EQ(register_app(App(App0, LAYER_GACH, APP_ON_NLPF, 0x0022)), 0);
    Activate();
    unsigned long fills = ovnam_sim_fill_count();
    Receive(GachFrame(0x22));
    void* used = ovnam_sim_last_rx_cookie();
    kapi_softirq_run();
    EXPECT_EQ(g_app_calls[0], 1);
    EXPECT_EQ(ovnam_sim_injected(), 0ul);
    EXPECT_EQ(ovnam_sim_fill_count(), fills + 1);
    EXPECT_EQ(ovnam_sim_last_fill_cookie(), used);
}

TEST_F(PktstackTest, WaitingApplicationIsAttachedWhenItsLayerRegistersAndQueuedAgainWhenItGoes)
{
    g_app_result[0] = PROTO_RX_CONSUMED;
    ASSERT_EQ(register_app(App(App0, LAYER_GACH, APP_ON_NLPF, 0x0022)), 0);
    ASSERT_EQ(sim_ethstack_register(), 0);
    eth_ = true;
    ASSERT_EQ(sim_mplsstack_register(), 0);
    mpls_ = true;
    EXPECT_EQ(Walk(GachFrame(0x22)), PROTO_RX_UNCLAIMED);  // no G-ACh layer yet
    ASSERT_EQ(sim_gachstack_register(), 0);
    gach_ = true;
    EXPECT_EQ(Walk(GachFrame(0x22)), PROTO_RX_CONSUMED);
    EXPECT_EQ(Walk(GachFrame(0x23)), PROTO_RX_UNCLAIMED);  // no entry for that channel
    sim_gachstack_unregister();
    gach_ = false;
    EXPECT_EQ(Walk(GachFrame(0x22)), PROTO_RX_UNCLAIMED);
    ASSERT_EQ(sim_gachstack_register(), 0);
    gach_ = true;
    EXPECT_EQ(Walk(GachFrame(0x22)), PROTO_RX_CONSUMED);
    EXPECT_EQ(g_app_calls[0], 2);
}

TEST_F(PktstackTest, WalkResults)
{
    Layers();
    Bytes deep = GachFrame(0x22, 12);  // Ethernet and twelve labels: more than ten layers
    Bytes runt = EthHeader(0x8847);
    runt.resize(10);
    Bytes cut = EthHeader(ETH_P_MPLS_UC);  // label entry cut short
    cut.push_back(0);
    struct Case {
        const char* name;
        Bytes frame;
        int result;
    } cases[] = {
        {"unknown Ethernet type", EthHeader(0x88b5), PROTO_RX_UNCLAIMED},
        {"deeper than ten layers", deep, PROTO_RX_UNCLAIMED},
        {"shorter than an Ethernet header", runt, PROTO_RX_UNCLAIMED},
        {"truncated label", cut, PROTO_RX_UNCLAIMED},
        {"channel without application", GachFrame(0x22), PROTO_RX_UNCLAIMED},
    };
    for (const Case& c : cases) EXPECT_EQ(Walk(c.frame), c.result) << c.name;
}

TEST_F(PktstackTest, SecondApplicationOnAnEntryRunsOnlyWhenTheFirstPasses)
{
    Layers();
    ASSERT_EQ(register_app(App(App0, LAYER_GACH, APP_ON_NLPF, 0x0022)), 0);
    ASSERT_EQ(register_app(App(App1, LAYER_GACH, APP_ON_NLPF, 0x0022)), 0);
    g_app_result[1] = PROTO_RX_CONSUMED;
    EXPECT_EQ(Walk(GachFrame(0x22)), PROTO_RX_CONSUMED);
    EXPECT_EQ(g_app_calls[0], 1);
    EXPECT_EQ(g_app_calls[1], 1);
    g_app_result[0] = PROTO_RX_CONSUMED;
    EXPECT_EQ(Walk(GachFrame(0x22)), PROTO_RX_CONSUMED);
    EXPECT_EQ(g_app_calls[0], 2);
    EXPECT_EQ(g_app_calls[1], 1);
}

TEST_F(PktstackTest, ApplicationOnAProtocolSeesTheFrameBeforeItsHeaderIsParsed)
{
    Layers();
    g_app_result[0] = PROTO_RX_CONSUMED;
    ASSERT_EQ(register_app(App(App0, LAYER_MPLS, APP_ON_PUI, 0)), 0);
    EXPECT_EQ(Walk(GachFrame(0x22)), PROTO_RX_CONSUMED);
    EXPECT_EQ(Walk(EthHeader(0x0800)), PROTO_RX_UNCLAIMED);
    EXPECT_EQ(g_app_calls[0], 1);
}

TEST_F(PktstackTest, RegistrationConflicts)
{
    Layers();
    layer again{};
    again.li = LAYER_MPLS;
    EXPECT_EQ(register_layer(&again), -EEXIST);
    proto_registration_item dup{};
    dup.li = LAYER_GACH;
    dup.pui = 0;
    EXPECT_EQ(register_protocol(&dup), -EINVAL);
    proto_registration_item orphan{};
    orphan.li = LAYER_INET;
    EXPECT_EQ(register_protocol(&orphan), -EINVAL);
    EXPECT_EQ(unregister_layer(sim_gach_layer()), -EINVAL);  // its protocol is still there
    EXPECT_EQ(Walk(GachFrame(0x22)), PROTO_RX_UNCLAIMED);    // and it still walks to G-ACh
}

TEST_F(PktstackTest, PopulationWritesGachThenMplsThenEthernet)
{
    Layers();
    Activate();
    tx_buf* b = ov_single_zero_copy_tx_buf_get(64);
    ASSERT_NE(b, nullptr);
    char* frame = static_cast<char*>(b->tx_buf_stack->iov[0].iov_base);
    sim_eth_ctx eth = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    sim_mpls_ctx mpls = {1000, 0, 255};
    sim_gach_ctx gach = {0x0022};
    struct {
        int li;
        void* ctx;
    } nodes[] = {{LAYER_ETHERNET, &eth}, {LAYER_MPLS, &mpls}, {LAYER_GACH, &gach}};
    int offset = 0;
    for (auto& n : nodes) {
        tx_stack_node_info* info = ov_proto_tx_node_add_tail(b);
        ASSERT_NE(info, nullptr);
        info->li = n.li;
        info->pui = 0;
        info->context = n.ctx;
        info->write_position = frame + offset;
        info->encap_length = ov_pui_encap_len_get(static_cast<s8>(n.li), 0, n.ctx);
        offset += info->encap_length;
        if (tx_stack_node_info* prev = ov_proto_tx_node_get_prev(b))
            prev->nlpf = n.li == LAYER_MPLS ? ETH_P_MPLS_UC : SIM_MPLS_NEXT_GACH;
    }
    EXPECT_EQ(offset, 22);
    memset(frame + offset, 0x5a, 8);
    ov_proto_tx_buf_app_datalen_set(b, 8);
    sim_stack_encap_trace_clear();
    EXPECT_EQ(ov_proto_tx_pkt_populate(b), 30);
    EXPECT_STREQ(sim_stack_encap_trace(), "GME");

    ov_single_zero_copy_tx_buf_set_data_len(b);
    EXPECT_EQ(b->tx_buf_driver->txp.sg[0].len, 60u + OVNAM_SIM_CRC_LEN + 16u);  // raised to the minimum
    ASSERT_EQ(ov_tx_buf_send_raw(b), 0);
    unsigned char wire[128];
    ASSERT_EQ(ovnam_sim_tx_frame(0, wire, sizeof wire), 60);
    const unsigned char expect[] = {1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,
                                    12,   0x88, 0x47, 0x00, 0x3e, 0x81, 0xff, 0x10, 0x00, 0x00, 0x22,
                                    0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a, 0x5a};
    EXPECT_EQ(memcmp(wire, expect, sizeof expect), 0);
    // what the layers wrote parses back to the application on receive
    g_app_result[0] = PROTO_RX_CONSUMED;
    ASSERT_EQ(register_app(App(App0, LAYER_GACH, APP_ON_NLPF, 0x0022)), 0);
    EXPECT_EQ(Walk(Bytes(wire, wire + 60)), PROTO_RX_CONSUMED);
    ov_single_zero_copy_tx_buf_return(b);
}

TEST_F(PktstackTest, TransmitHeaderCarriesFrameTypeAndNicKnobs)
{
    Activate();
    tx_buf* b = ov_single_zero_copy_tx_buf_get(10);
    ASSERT_NE(b, nullptr);
    auto* h = static_cast<unsigned char*>(b->tx_buf_driver->txp.sg[0].buf);
    EXPECT_EQ(b->tx_buf_driver->txp.sg[0].len, 60u + 16u);
    for (int i = 0; i < 12; i++) EXPECT_EQ(h[i], 0) << i;
    EXPECT_EQ(h[12], 0x03);
    EXPECT_EQ(h[13], hdr_bad_crc & 1);
    unsigned w14 = (h[14] << 8) | h[15];
    EXPECT_EQ(w14, static_cast<unsigned>(((hdr_preamble & 0x3f) << 10) | (hdr_gap & 0x3ff)));
    EXPECT_EQ(b->tx_buf_driver->flags, TX_BUF_REUSABLE);
    ov_single_zero_copy_tx_buf_return(b);
}

TEST_F(PktstackTest, SendingAgainBeforeCompletionReapsFirst)
{
    Activate();
    tx_buf* b = ov_single_zero_copy_tx_buf_get(60);
    int completions = 0;
    b->tx_buf_driver->cb = [](void* p) {
        ++*static_cast<int*>(p);
        return 0;
    };
    b->tx_buf_driver->private_data = &completions;
    ASSERT_EQ(ov_tx_buf_send_raw(b), 0);
    EXPECT_EQ(b->tx_buf_driver->flags, TX_BUF_REUSABLE | TX_BUF_IN_FLIGHT);
    unsigned long reaps = ovnam_sim_tx_complete_calls();
    ASSERT_EQ(ov_tx_buf_send_raw(b), 0);
    EXPECT_EQ(ovnam_sim_tx_complete_calls(), reaps + 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ovnam_sim_tx_count(), 2u);

    // returned while in flight: freed only by its completion
    ov_single_zero_copy_tx_buf_return(b);
    EXPECT_EQ(DriverCounter("tx_dma_queue_item_count "), 1ul);
    ov_flush_pending_tx_msg();
    EXPECT_EQ(DriverCounter("tx_dma_queue_item_count "), 0ul);
    EXPECT_EQ(completions, 1);  // a returned buffer calls back no more
}

TEST_F(PktstackTest, ReceiveIsPolledAfterTheTwoHundredFiftySeventhSend)
{
    Activate();
    tx_buf* b = ov_single_zero_copy_tx_buf_get(60);
    int h[8];
    for (int i = 1; i <= 300; i++) {
        ASSERT_EQ(ov_tx_buf_send_raw(b), 0);
        EXPECT_EQ(ovnam_sim_poll_history(h, 8), i < 257 ? 0 : 1) << "after send " << i;
    }
    EXPECT_EQ(DriverCounter("tx packet       "), 300ul);
    ov_flush_pending_tx_msg();
    ov_single_zero_copy_tx_buf_return(b);
}

TEST_F(PktstackTest, FullNicIsRetriedThenTheSendFails)
{
    Activate();
    Receive(EthHeader(0x0800), 3);  // waiting frames: the retry polls them
    tx_buf* b = ov_single_zero_copy_tx_buf_get(60);
    ovnam_sim_tx_full(3);
    EXPECT_EQ(ov_tx_buf_send_raw(b), 0);
    EXPECT_TRUE(kapi_log_contains("tx snd fail(FULL) retrying core=0"));
    EXPECT_EQ(DriverCounter("rx packet in TX     "), 3ul);

    ov_flush_pending_tx_msg();
    ovnam_sim_tx_full(-1);
    EXPECT_EQ(ov_tx_buf_send_raw(b), -1);
    EXPECT_EQ(b->tx_buf_driver->flags, TX_BUF_REUSABLE);
    ovnam_sim_tx_full(0);
    ovnam_sim_tx_fail_once(1);
    EXPECT_EQ(ov_tx_buf_send_raw(b), -1);
    EXPECT_TRUE(kapi_log_contains("send failed: tx_sg res=1"));
    EXPECT_EQ(ov_tx_buf_send_raw(b), 0);  // the buffer stays usable
    ov_flush_pending_tx_msg();
    ov_single_zero_copy_tx_buf_return(b);
}

TEST_F(PktstackTest, CaptureIsCountedAndTransmitCopiesLackTheNicHeader)
{
    Layers();
    Activate();
    g_app_result[0] = PROTO_RX_CONSUMED;
    ASSERT_EQ(register_app(App(App0, LAYER_GACH, APP_ON_NLPF, 0x0022)), 0);
    proto_driver_capture_enable(1);
    proto_driver_capture_enable(1);
    proto_driver_capture_enable(0);
    tx_buf* b = ov_single_zero_copy_tx_buf_get(60);
    memset(b->tx_buf_stack->iov[0].iov_base, 0x77, 60);
    ov_proto_tx_buf_app_datalen_set(b, 60);
    ov_single_zero_copy_tx_buf_set_data_len(b);
    ASSERT_EQ(ov_tx_buf_send_raw(b), 0);
    Bytes rx = GachFrame(0x22);
    Receive(rx);
    kapi_softirq_run();
    ASSERT_EQ(ovnam_sim_captured(), 2u);
    unsigned char out[128];
    int type = -1;
    ASSERT_EQ(ovnam_sim_captured_frame(0, out, sizeof out, &type), 60 + OVNAM_SIM_CRC_LEN);
    EXPECT_EQ(type, PACKET_OUTGOING);
    EXPECT_EQ(out[0], 0x77);
    ASSERT_EQ(ovnam_sim_captured_frame(1, out, sizeof out, &type), static_cast<int>(rx.size()));
    EXPECT_EQ(type, PACKET_HOST);
    EXPECT_EQ(memcmp(out, rx.data(), rx.size()), 0);

    proto_driver_capture_enable(0);
    ASSERT_EQ(ov_tx_buf_send_raw(b), 0);
    EXPECT_EQ(ovnam_sim_captured(), 2u);
    ov_flush_pending_tx_msg();
    ov_single_zero_copy_tx_buf_return(b);
}

TEST_F(PktstackTest, LastDeactivationSendsFramesToLinuxAgain)
{
    Layers();
    g_app_result[0] = PROTO_RX_CONSUMED;
    ASSERT_EQ(register_app(App(App0, LAYER_GACH, APP_ON_NLPF, 0x0022)), 0);
    Activate();
    Activate();
    Receive(GachFrame(0x22));
    kapi_softirq_run();
    EXPECT_EQ(ovnam_sim_injected(), 0ul);
    ov_proto_stack_deactivate();
    active_--;
    Receive(GachFrame(0x22));
    kapi_softirq_run();
    EXPECT_EQ(ovnam_sim_injected(), 0ul);  // one user remains
    ov_proto_stack_deactivate();
    active_--;
    ov_proto_stack_deactivate();  // one too many: reported, nothing else
    EXPECT_TRUE(kapi_log_contains("ov_proto_stack_deactivate ref_count=0"));
    proto_driver_activate();  // the NIC user alone, with the default routine back
    Receive(GachFrame(0x22));
    kapi_softirq_run();
    EXPECT_EQ(ovnam_sim_injected(), 1ul);
    EXPECT_EQ(g_app_calls[0], 2);
    proto_driver_deactivate();
}

int g_hook_calls;
int g_hook_result;
int ReceiveHook(sk_buff* skb)
{
    g_hook_calls++;
    if (g_hook_result != LLM_RX_NOT_TAKEN) kfree_skb(skb);
    return g_hook_result;
}

TEST_F(PktstackTest, LinkLayerReceiveHookSeesFramesHandedToLinux)
{
    Activate();
    g_hook_calls = 0;
    g_hook_result = LLM_RX_NOT_TAKEN;
    ASSERT_EQ(LLM_RegisterPriorityReceiveCallback(ReceiveHook, 0), 0);
    Receive(EthHeader(0x0800), 2);
    kapi_softirq_run();
    EXPECT_EQ(g_hook_calls, 2);
    EXPECT_EQ(ovnam_sim_injected(), 2ul);
    g_hook_result = 0;  // taken: the module delivers nothing
    Receive(EthHeader(0x0800));
    kapi_softirq_run();
    EXPECT_EQ(g_hook_calls, 3);
    EXPECT_EQ(ovnam_sim_injected(), 2ul);
    EXPECT_EQ(LLM_UnregisterSpecificReceiveCallback(ReceiveHook), 0);
}

TEST_F(PktstackTest, ActivationWithoutTheNetworkDeviceFillsNoBuffers)
{
    kapi_netdev_remove("ovint0");
    Activate();
    EXPECT_TRUE(kapi_log_contains("proto_driver_activate_cb: can't find ovint0 device"));
    EXPECT_EQ(ovnam_sim_posted(0), 0u);
    ov_proto_stack_deactivate();
    active_--;
    kapi_netdev_add("ovint0");
}

TEST_F(PktstackTest, LayerThatCannotGetMemoryLeavesItsSlotFree)
{
    kapi_fail_alloc_after(1);  // the PUI table, then nothing more
    EXPECT_EQ(sim_ethstack_register(), -ENOMEM);
    kapi_fail_alloc_after(-1);
    EXPECT_EQ(Walk(EthHeader(0x8847)), PROTO_RX_CONTINUE);
    ASSERT_EQ(sim_ethstack_register(), 0);
    eth_ = true;
    EXPECT_EQ(Walk(EthHeader(0x88b5)), PROTO_RX_UNCLAIMED);
}

int g_done_calls;
void CountingTxDone(ovnam_user*, void*) { g_done_calls++; }

TEST_F(PktstackTest, TransmitDoneCallbackCanBeReplaced)
{
    Activate();
    tx_buf* b = ov_single_zero_copy_tx_buf_get(60);
    tx_done_cb original = proto_user.tx_done;
    g_done_calls = 0;
    ov_proto_modify_tx_done_cb(CountingTxDone);
    ASSERT_EQ(ov_tx_buf_send_raw(b), 0);
    ov_flush_pending_tx_msg();
    EXPECT_EQ(g_done_calls, 1);
    ov_proto_modify_tx_done_cb(original);
    b->tx_buf_driver->flags &= ~TX_BUF_IN_FLIGHT;  // its completion went to the replacement
    ov_single_zero_copy_tx_buf_return(b);
}

TEST_F(PktstackTest, InterfaceVlanStack)
{
    SLinkMgrSimVlans v{};
    v.numVlan = 2;
    v.vlan[0] = {0x88a8, 100};
    v.vlan[1] = {0x8100, 200};
    ovnam_sim_set_vlans(7, &v);
    u8 count = 9;
    SVlan out[LLM_MAX_VLANS] = {};
    EXPECT_EQ(ov_get_interface_vlan(7, &count, out), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[0].protocol, 0x88a8);
    EXPECT_EQ(out[1].tci, 200);
    count = 9;
    EXPECT_EQ(ov_get_interface_vlan(8, &count, out), -ENODEV);
    EXPECT_EQ(count, 0);
}

TEST_F(PktstackTest, DriverEntryLinesInOrder)
{
    char* t = kapi_proc_read("proto/driver");
    ASSERT_NE(t, nullptr);
    std::string s = t;
    free(t);
    const char* expect =
        "jiffies         5000\n"
        "tx packet       0\n"
        "Dumping per Core tx Count\n"
        "tx_pkt_core[ 0] =          0\n"
        "rx packet in HI     0\n"
        "rx packet in BH     0\n"
        "rx packet in PC     0\n"
        "rx packet in TX     0\n"
        "HI count            0\n"
        "BH count            0\n"
        "rx packet drop      0\n"
        "tx_dma_queue_item_count 0\n"
        "rx for Linux        0\n"
        "Dumping per Core rx Count\n"
        "rx_pkt_core[ 0] =          0\n";
    EXPECT_EQ(s, expect);
    EXPECT_EQ(kapi_proc_mode("proto/driver"), 0644);
}

}  // namespace
