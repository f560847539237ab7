// The control interface of the fast path: the ioctl entry and its batches,
// channel types, per-core operations and their refusals, the dump, the
// transmit frame, load and unload.
#include "tpoam_test_support.h"


namespace tpoam_test {
namespace {

// Drives the tpoam module through its ioctl entry with the records a daemon would send, and judges
// the result by return codes, counters, session state, log text and the frames handed to the
// simulated NIC. Time moves only when a test advances it, so logs and dumps can be compared with
// exact stamps, starting at 100000. Operation counters and state gauges answer different
// questions: a refused or failed operation may still be counted, while a gauge changes only with
// the sessions' states. The last tests unload and reload the module, and therefore open the device
// again before using it.
std::string LogText()
{
    char* t = kapi_log_text();
    std::string s = t ? t : "";
    free(t);
    return s;
}

std::string ProcText(const char* path)
{
    char* t = kapi_proc_read(path);
    // The text is copied so that the buffer can be freed here; a null result becomes an empty
    // string and fails the comparison instead of crashing.
    std::string s = t ? t : "";
    free(t);
    return s;
}

TEST_F(TpoamTest, CountersAreNamedInTheirDocumentedOrder)
{
    const char* names[] = {"OV_TPOAM_PKT_TX",
                           "OV_TPOAM_TX_OVERSHOOT",
                           "OV_TPOAM_TX_DONE_FORCED",
                           "OV_TPOAM_PKT_RX_PROCESSED",
                           "OV_TPOAM_PKT_RX_SESSION",
                           "OV_TPOAM_PKT_RX_NO_SESSION",
                           "OV_TPOAM_PKT_RX_Y1731_ERR",
                           "OV_TPOAM_ADD_COUNT",
                           "OV_TPOAM_UP_COUNT",
                           "OV_TPOAM_DELETE_COUNT",
                           "OV_TPOAM_START_RX_COUNT",
                           "OV_TPOAM_DOWN_COUNT",
                           "OV_TPOAM_PAUSE_TX_RX_COUNT",
                           "OV_TPOAM_RESUME_TX_RX_COUNT",
                           "OV_TPOAM_WRONG_IOCTL_COUNT",
                           "OV_TPOAM_DEL_EVENT_COUNT",
                           "OV_TPOAM_START_RX_EVENT_COUNT",
                           "OV_TPOAM_DOWN_EVENT_COUNT",
                           "OV_TPOAM_RX_TIMEOUT_EVENT_COUNT",
                           "OV_TPOAM_RX_MISMATCH_EVENT_COUNT",
                           "OV_TPOAM_TX_TIMER_EXPIRED_EVENT_COUNT",
                           "OV_TPOAM_RX_TIMEOUT_TIMER_EXPIRED_EVENT_COUNT",
                           "OV_TPOAM_WRONG_EVENT_COUNT",
                           "OV_TPOAM_STATE_SLEEPING_COUNT",
                           "OV_TPOAM_STATE_START_RX_USER_COUNT",
                           "OV_TPOAM_STATE_START_RX_SELF_COUNT",
                           "OV_TPOAM_STATE_UP_COUNT"};
    std::string expected;
    for (int i = 0; i < 27; i++) expected += std::to_string(i) + ":" + names[i] + " : 0\n";
    // Only the leading part is compared, so text after the 27 counters does not matter. The first
    // line reads "0:OV_TPOAM_PKT_TX : 0".
    EXPECT_EQ(ProcText("proto/tpoam").substr(0, expected.size()), expected);
    EXPECT_EQ(ov_tpoam_stat_index_to_name(27), nullptr);
    EXPECT_EQ(ov_tpoam_stat_index_to_name(-1), nullptr);
}

TEST_F(TpoamTest, OneIoctlCarriesAsManyWholeRecordsAsItsLengthHolds)
{
    EXPECT_EQ(Ioctl(OV_TPOAM_ADD, {}, 0), 0);
    // An add record is 48 bytes, so 47 hold none: the call succeeds without creating or counting
    // anything.
    EXPECT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(1, 1, 100, 13), 47), 0);
    EXPECT_EQ(Stat(OV_TPOAM_ADD_COUNT), 0u);
    EXPECT_FALSE(Session(1).exists);

    // 100 bytes: two add records, the last 4 bytes are ignored
    Bytes two = Concat({AddRecord(1, 1, 100, 13), AddRecord(2, 1, 101, 13), Bytes(4, 0xee)});
    EXPECT_EQ(Ioctl(OV_TPOAM_ADD, two), 0);
    EXPECT_EQ(Stat(OV_TPOAM_ADD_COUNT), 2u);
    EXPECT_TRUE(Session(1).exists);
    EXPECT_TRUE(Session(2).exists);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_SLEEPING_COUNT), 2);

    // deleting 1 and 2 in one call: data_len 8, the two indices
    EXPECT_EQ(Ioctl(OV_TPOAM_DELETE, Concat({Index(1), Index(2)})), 0);
    EXPECT_EQ(Stat(OV_TPOAM_DELETE_COUNT), 2u);
    EXPECT_FALSE(Session(1).exists);
    EXPECT_FALSE(Session(2).exists);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_SLEEPING_COUNT), 0);
}

TEST_F(TpoamTest, CodesOutsideTheProtocolsSetAreRefused)
{
    // 13 and 14 have names in the enum but are refused like the rest; 17 is the first value past
    // the last operation, the dump with 16.
    for (unsigned code : {0u, 13u, 14u, 17u, 200u}) EXPECT_EQ(Ioctl(code, Index(1)), -EINVAL) << code;
    // no argument at all: its length cannot be read
    EXPECT_EQ(fops_->unlocked_ioctl(&file_, OV_TPOAM_ADD, 0), -EFAULT);
}

TEST_F(TpoamTest, RecordThatRunsPastUserMemoryEndsTheCallAfterTheOnesBefore)
{
    // data_len says two records, the user memory holds one and a half
    Bytes one_and_half = Concat({AddRecord(1, 1, 100, 13), Bytes(24, 0)});
    // The length claims 96 bytes, two records of 48, but only 72 can be read. The first record has
    // already been carried out when the second fails, and it is not undone, so an error from a
    // batch does not mean that nothing happened.
    EXPECT_EQ(Ioctl(OV_TPOAM_ADD, one_and_half, 96), -EFAULT);
    EXPECT_TRUE(Session(1).exists);
    EXPECT_EQ(Stat(OV_TPOAM_ADD_COUNT), 1u);
}

TEST_F(TpoamTest, SessionAndChannelIoctlsNeedNetworkAdministration)
{
    kapi_current_set_capable(0);
    EXPECT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(1, 1, 100, 13)), -EPERM);
    // Checked separately from the add because channel types are applied at once and do not go
    // through the per-core operations.
    EXPECT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, ChannelRecord(1, 0, 1, kBfdCc)), -EPERM);
    EXPECT_EQ(Stats().size(), 27u);  // reading the counters does not
    kapi_current_set_capable(1);
    EXPECT_FALSE(Session(1).exists);
}

TEST_F(TpoamTest, ChannelTypeSlots)
{
    EnableChannels();  // 0x0022 in 1, 0x0007 in 3, 0x8902 (Y.1731) in 2

    // an occupied slot refuses, and the records after it are not applied
    kapi_log_clear();
    EXPECT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, Concat({ChannelRecord(1, 0, 1, 0x0023), ChannelRecord(1, 0, 5, 0x0023)})),
              -EINVAL);
    // 35 is 0x0023, the type in the refused record, not the 0x0022 that occupies the slot.
    EXPECT_TRUE(kapi_log_contains(
        "tpoam_ioctl:OV_TPOAM_SET_CHANNEL_TYPE:ENABLE Local Index 1(carrying Channel Type 35) already present\n"));
    EXPECT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, ChannelRecord(1, 0, 5, 0x0023)), 0);  // slot 5 was still free

    // Slot 4 is empty, as only 1, 2 and 3 were filled. The 36 in the message is again the record's
    // own type, 0x0024.
    EXPECT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, ChannelRecord(2, 0, 4, 0x0024)), -EINVAL);
    EXPECT_TRUE(kapi_log_contains(
        "tpoam_ioctl:OV_TPOAM_SET_CHANNEL_TYPE:DISABLE Local Index 4(carrying Channel Type 36) is not present\n"));
    EXPECT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, ChannelRecord(4, 0, 1, kBfdCc)), -EINVAL);
    EXPECT_TRUE(kapi_log_contains("tpoam_ioctl: unsupported action 4\n"));
    // ten slots: 10 and above are refused, whatever the action
    EXPECT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, ChannelRecord(1, 0, 10, 0x0024)), -EINVAL);
    EXPECT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, ChannelRecord(2, 0, 255, 0x0024)), -EINVAL);

    // a BFD frame with no session is seen (and dropped) while 0x0022 is enabled
    const Bytes frame = Frame(kSelfMac, {100, kGal}, kBfdCc, BfdPdu());
    EXPECT_EQ(Receive(frame), PROTO_RX_CONSUMED);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_NO_SESSION), 1u);
    EXPECT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, ChannelRecord(2, 0, 1, kBfdCc)), 0);
    // With its channel type disabled the frame is no longer taken by the module, so the counter
    // stays at 1.
    EXPECT_NE(Receive(frame), PROTO_RX_CONSUMED);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_NO_SESSION), 1u);

    // Disabling everything does not look at the index, so 99 passes here although the other two
    // actions refuse indices from 10 on.
    EXPECT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, ChannelRecord(3, 0, 99, 0)), 0);
    EXPECT_NE(Receive(Frame(kSelfMac, {100, kGal}, kY1731, CcmPdu())), PROTO_RX_CONSUMED);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_NO_SESSION), 1u);
    EXPECT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, ChannelRecord(3, 0, 0, 0)), 0);  // none left: still 0
    EXPECT_EQ(Ioctl(OV_TPOAM_SET_CHANNEL_TYPE, ChannelRecord(1, 0, 1, kBfdCc)), 0);
}

TEST_F(TpoamTest, DuplicateAddIsRefusedAndLeavesTheSessionAlone)
{
    EnableChannels();
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(5, 1, 100, kGal)), 0);
    kapi_log_clear();
    // Only the config index repeats, the labels differ. That is enough for a refusal, and this
    // refused add does not reach the add counter.
    EXPECT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(5, 1, 200, kGal)), -EINVAL);
    EXPECT_TRUE(kapi_log_contains("Add ioctl Dup session =5 in sesson db\n"));
    EXPECT_EQ(Stat(OV_TPOAM_ADD_COUNT), 1u);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_SLEEPING_COUNT), 1);
    // still keyed by its first labels
    EXPECT_EQ(Receive(Frame(kSelfMac, {200, kGal}, kBfdCc, BfdPdu())), PROTO_RX_CONSUMED);
    // Label 200 from the refused add leads to no session, so the frame is consumed and counted as
    // unmatched.
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_NO_SESSION), 1u);
    EXPECT_EQ(Receive(Frame(kSelfMac, {100, kGal}, kBfdCc, BfdPdu())), PROTO_RX_CONTINUE);  // starts itself
    EXPECT_EQ(Session(5).state, OV_TPOAM_STATE_START_RX);
}

TEST_F(TpoamTest, DumpRightAfterTheAdd)
{
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(5, 9, 2000, kGal)), 0);
    kapi_log_clear();
    EXPECT_EQ(Ioctl(OV_TPOAM_DUMP_SESSION_DETAILS, Index(5)), 0);
    // The single entry in the event ring is the add itself: event 6 is its ioctl code, and 238 is
    // 0xEE, the mark for no earlier state. The intervals and the expected length are zero because
    // only an up sets them.
    EXPECT_EQ(LogText(),
              "========Session Index  5[cpu 0] =========\n"
              "\tSession State            0\n"
              "\tSession Flags            0\n"
              "\tSession tx               0\n"
              "\tSession rx               0\n"
              "\tSession tx_interval      0\n"
              "\tSession timeout_interval 0\n"
              "\tSession in_pkt_len       0\n"
              "\tSession outer_label      2000\n"
              "\tSession inner_label      13\n"
              "\tSession vlan_count       0\n"
              "        Session Iface-index      9\n"
              "        Session mac              02:00:00:00:00:01 \n"
              "\tSession event_count       1\n"
              "100000: state 238->0 generated from Ioctl event 6 flags 0\n");
}

TEST_F(TpoamTest, RingKeepsTheLastThreeEventsAndTheDumpPrintsThemOldestFirst)
{
    // The five operations are one tick apart, from 100000 to 100004, so the stamps in the dump
    // tell which entries are left in the four-slot ring.
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(5, 9, 2000, kGal)), 0);
    kapi_jiffies_advance(1);
    ASSERT_EQ(Ioctl(OV_TPOAM_PAUSE_TX_RX, PauseRecord(5, true, false)), 0);
    kapi_jiffies_advance(1);
    ASSERT_EQ(Ioctl(OV_TPOAM_RESUME_TX_RX, PauseRecord(5, true, false)), 0);
    kapi_jiffies_advance(1);
    ASSERT_EQ(Ioctl(OV_TPOAM_DOWN, Index(5)), 0);  // sleeping: counted, nothing else
    kapi_jiffies_advance(1);
    ASSERT_EQ(Ioctl(OV_TPOAM_PAUSE_TX_RX, PauseRecord(5, false, true)), 0);
    kapi_log_clear();
    EXPECT_EQ(Ioctl(OV_TPOAM_DUMP_SESSION_DETAILS, Index(5)), 0);
    const std::string dump = LogText();
    // Flags 1 is receive paused alone: the transmit pause was resumed, and the last pause applied
    // to receive only.
    EXPECT_NE(dump.find("\tSession Flags            1\n"
                        "\tSession tx               0\n"),
              std::string::npos)
        << dump;
    // The count line and the entries are matched as one block, so an older entry printed before
    // 100002 would make the search fail.
    EXPECT_NE(dump.find("\tSession event_count       4\n"
                        "100002: state 0->0 generated from Ioctl event 12 flags 0\n"
                        "100003: state 0->0 generated from Ioctl event 10 flags 0\n"
                        "100004: state 0->0 generated from Ioctl event 11 flags 0\n"),
              std::string::npos)
        << dump;
    EXPECT_EQ(Stat(OV_TPOAM_DOWN_COUNT), 1u);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_SLEEPING_COUNT), 1);
}

TEST_F(TpoamTest, UpAndStartReceiveAreRefusedInUp)
{
    EnableChannels();
    BfdSessionUp(5, 2000, 10, 35);
    EXPECT_EQ(Session(5).state, OV_TPOAM_STATE_UP);
    kapi_log_clear();
    EXPECT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(5, 10, 35, OutPacket({3000, kGal}, kBfdCc, BfdPdu()), BfdPdu())), -EINVAL);
    EXPECT_EQ(Ioctl(OV_TPOAM_START_RX, Index(5)), -EINVAL);
    EXPECT_TRUE(kapi_log_contains("[time 100000]session 5 Up Op not supported in state 2 \n"));
    EXPECT_TRUE(kapi_log_contains("[time 100000]session 5 start rx Op not supported in state 2 \n"));
    EXPECT_EQ(Stat(OV_TPOAM_WRONG_IOCTL_COUNT), 2u);
    // One up comes from bringing the session up and one from the refused attempt; refusals by
    // state are counted both under their operation and as wrong ioctls.
    EXPECT_EQ(Stat(OV_TPOAM_UP_COUNT), 2u);
    EXPECT_EQ(Stat(OV_TPOAM_START_RX_COUNT), 1u);
    kapi_log_clear();
    EXPECT_EQ(Ioctl(OV_TPOAM_DUMP_SESSION_DETAILS, Index(5)), 0);
    // The first line is the state machine's own move, where event 0 is its up event. The other two
    // are ioctl entries for codes 7 and 9, whose flags 1 marks an operation that was refused, with
    // the state staying at 2.
    EXPECT_NE(LogText().find("100000: state 0->2 generated from SM    event 0 flags 0\n"
                             "100000: state 2->2 generated from Ioctl event 7 flags 1\n"
                             "100000: state 2->2 generated from Ioctl event 9 flags 1\n"),
              std::string::npos)
        << LogText();
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_UP_COUNT), 1);
}

TEST_F(TpoamTest, OperationsOnUnknownSessionsAreLoggedAndRefused)
{
    kapi_log_clear();
    EXPECT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(7, 10, 35, OutPacket({100, kGal}, kBfdCc, BfdPdu()), BfdPdu())), -EINVAL);
    EXPECT_EQ(Ioctl(OV_TPOAM_DELETE, Index(7)), -EINVAL);
    EXPECT_EQ(Ioctl(OV_TPOAM_START_RX, Index(7)), -EINVAL);
    EXPECT_EQ(Ioctl(OV_TPOAM_DOWN, Index(7)), -EINVAL);
    EXPECT_EQ(Ioctl(OV_TPOAM_PAUSE_TX_RX, PauseRecord(7, true, true)), -EINVAL);
    EXPECT_EQ(Ioctl(OV_TPOAM_RESUME_TX_RX, PauseRecord(7, true, true)), -EINVAL);
    EXPECT_EQ(Ioctl(OV_TPOAM_DUMP_SESSION_DETAILS, Index(7)), -EINVAL);
    // Seven calls leave six lines, because start receive returns the error for an unknown session
    // without logging.
    EXPECT_EQ(LogText(),
              "Up Op session not found session id=7 in sesson db\n"
              "Del Op session not found session id=7 in sesson db\n"
              "Down Op session not found session id=7 in sesson db\n"
              "Pause tx_rx Op session not found session id=7 in sesson db\n"
              "Resume tx_rx Op session not found session id=7 in sesson db\n"
              "Session Dump Op session not found session id=7 in sesson db\n");
    const auto s = Stats();
    // These operations are counted before the session is looked up, so an unknown index still
    // counts once for each. The dump has no counter.
    for (int i : {OV_TPOAM_UP_COUNT, OV_TPOAM_DELETE_COUNT, OV_TPOAM_START_RX_COUNT, OV_TPOAM_DOWN_COUNT,
                  OV_TPOAM_PAUSE_TX_RX_COUNT, OV_TPOAM_RESUME_TX_RX_COUNT})
        EXPECT_EQ(s[static_cast<size_t>(i)], 1u) << i;
}

TEST_F(TpoamTest, PacketsBeyondTheRecordsArraysAreRefused)
{
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(5, 1, 2000, kGal)), 0);
    const Bytes out = OutPacket({3000, kGal}, kBfdCc, BfdPdu());
    EXPECT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(5, 10, 35, out, BfdPdu(), kPeerMac, 129)), -EINVAL);
    EXPECT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(5, 10, 35, out, BfdPdu(), kPeerMac, ~0u, 129)), -EINVAL);
    // A length this close to the 32-bit limit wraps as soon as something is added: 0xFFFFFFF0 + 16
    // is 0. It must therefore be refused on its own value, not on a sum.
    EXPECT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(5, 10, 35, out, BfdPdu(), kPeerMac, 0xFFFFFFF0u)), -EINVAL);
    // The lengths are checked before the session moves, so after three refusals it is still asleep
    // and has no frame.
    EXPECT_EQ(Session(5).state, OV_TPOAM_STATE_SLEEPING);
    EXPECT_FALSE(Session(5).has_frame);
    // exactly 128 of each fits
    EXPECT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(5, 10, 35, Bytes(128, 0x11), Bytes(128, 0x22))), 0);
    EXPECT_EQ(Session(5).state, OV_TPOAM_STATE_UP);
}

TEST_F(TpoamTest, TransmitIntervalAboveSixteenBitsIsKept)
{
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(5, 1, 2000, kGal)), 0);
    // The receive timeout of 200000 ticks is longer than the whole test, so it cannot end the
    // session between the two frames.
    ASSERT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(5, 70000, 200000, OutPacket({3000, kGal}, kBfdCc, BfdPdu()), BfdPdu())), 0);
    // The first frame leaves one tick after the up, whatever the interval; the full 70000 ticks
    // count from that frame.
    Tick();
    EXPECT_EQ(ovnam_sim_tx_count(), 1u);
    // 70000 cut to 16 bits would be 4464
    kapi_jiffies_advance(4464);
    kapi_softirq_run();
    EXPECT_EQ(ovnam_sim_tx_count(), 1u);
    // 4464 + 65535 = 69999 ticks since the first frame, so the second is due on the very next
    // tick.
    kapi_jiffies_advance(70000 - 4464 - 1);
    kapi_softirq_run();
    EXPECT_EQ(ovnam_sim_tx_count(), 1u);
    Tick();
    EXPECT_EQ(ovnam_sim_tx_count(), 2u);
    kapi_log_clear();
    ASSERT_EQ(Ioctl(OV_TPOAM_DUMP_SESSION_DETAILS, Index(5)), 0);
    EXPECT_TRUE(kapi_log_contains("\tSession tx_interval      70000\n"));
}

// The frame on the wire: dst_mac, self_mac, the interface's tags, 0x8847,
// then the daemon's packet.
TEST_F(TpoamTest, TransmitFrameCarriesTheInterfacesVlanTags)
{
    SLinkMgrSimVlans v{};
    v.numVlan = 2;
    v.vlan[0] = {0x8100, 100};
    v.vlan[1] = {0x8100, 200};
    ovnam_sim_set_vlans(7, &v);
    const Bytes out = OutPacket({3000, kGal}, kBfdCc, BfdPdu());
    // For interface 7 the link header is 6 + 6 + 4 + 4 + 2 = 22 bytes, with tags 0x0064 (100) and
    // 0x00c8 (200); without tags, as for interface 9, it is 14.
    struct Case {
        uint32_t if_index;
        Bytes link;
    } cases[] = {
        {7, {0x02, 0, 0, 0, 0, 0x02, 0x02, 0, 0, 0, 0, 0x01, 0x81, 0x00, 0x00, 0x64, 0x81, 0x00, 0x00, 0xc8, 0x88, 0x47}},
        {9, {0x02, 0, 0, 0, 0, 0x02, 0x02, 0, 0, 0, 0, 0x01, 0x88, 0x47}},
    };
    uint32_t idx = 1;
    for (const Case& c : cases) {
        // Frame 0 must belong to the current case. The first session stays up during the second
        // case, but its next frame is due only after 10 ticks, and just one passes.
        ovnam_sim_tx_clear();
        kapi_log_clear();
        ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(idx, c.if_index, 2000 + idx, kGal)), 0);
        // An interface the link-layer side does not know is logged, yet the add succeeds and the
        // session sends untagged frames.
        EXPECT_EQ(kapi_log_contains(("Bad Interface Index " + std::to_string(c.if_index) + "\n").c_str()),
                  c.if_index == 9);
        ASSERT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(idx, 10, 35, out, BfdPdu())), 0);
        Tick();
        ASSERT_EQ(ovnam_sim_tx_count(), 1u);
        unsigned char wire[256];
        const int len = ovnam_sim_tx_frame(0, wire, sizeof wire);
        const Bytes expected = Concat({c.link, out});
        // Shorter frames are padded to 60 bytes, the Ethernet minimum without the checksum, so
        // only the expected part is compared below.
        ASSERT_EQ(len, static_cast<int>(std::max<size_t>(expected.size(), 60)));
        EXPECT_EQ(Bytes(wire, wire + expected.size()), expected);
        idx++;
    }
}

TEST_F(TpoamTest, AddWithoutMemoryCreatesNoSession)
{
    kapi_log_clear();
    kapi_fail_alloc_after(1);  // the queued message gets its memory, the session does not
    EXPECT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(5, 1, 2000, kGal)), -ENOMEM);
    kapi_fail_alloc_after(-1);
    EXPECT_TRUE(kapi_log_contains("No Mem\n"));
    EXPECT_FALSE(Session(5).exists);
    // The attempt is counted although it failed, while the sleeping gauge stays at 0 because no
    // session came into being.
    EXPECT_EQ(Stat(OV_TPOAM_ADD_COUNT), 1u);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_SLEEPING_COUNT), 0);
    // The same index works now, which shows that the failed add left no entry behind; one would
    // have been refused as a duplicate.
    EXPECT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(5, 1, 2000, kGal)), 0);
    EXPECT_TRUE(Session(5).exists);
}

TEST_F(TpoamTest, UpWithoutMemoryForTheFrameKeepsTheState)
{
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(5, 1, 2000, kGal)), 0);
    kapi_fail_alloc_after(1);
    EXPECT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(5, 10, 35, OutPacket({3000, kGal}, kBfdCc, BfdPdu()), BfdPdu())), -ENOMEM);
    kapi_fail_alloc_after(-1);
    EXPECT_EQ(Session(5).state, OV_TPOAM_STATE_SLEEPING);
    EXPECT_FALSE(Session(5).has_frame);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_SLEEPING_COUNT), 1);
    // 50 ticks exceed both the transmit interval of 10 and the timeout of 35, so a timer started
    // by the failed up would have sent a frame or queued a user record.
    Tick(50);
    EXPECT_EQ(ovnam_sim_tx_count(), 0u);
    EXPECT_TRUE(Drain().empty());
    kapi_log_clear();
    ASSERT_EQ(Ioctl(OV_TPOAM_DUMP_SESSION_DETAILS, Index(5)), 0);
    // the intervals and the expected PDU stay
    EXPECT_TRUE(kapi_log_contains("\tSession timeout_interval 35\n"));
    EXPECT_TRUE(kapi_log_contains("\tSession in_pkt_len       24\n"));
    // Event 7 is the up, recorded as failed with the state unchanged at 0.
    EXPECT_TRUE(kapi_log_contains("100000: state 0->0 generated from Ioctl event 7 flags 1\n"));
}

TEST_F(TpoamTest, UnloadDeletesEverySession)
{
    EnableChannels();
    // The unload has to deal with three different states: session 1 is up and sending, 2 will be
    // receiving, and 8193 stays asleep.
    BfdSessionUp(1, 2000, 5, 35);
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(2, 1, 2001, kGal)), 0);
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(8193, 1, 2002, kGal)), 0);  // same config bucket as 1
    ASSERT_EQ(Ioctl(OV_TPOAM_START_RX, Index(2)), 0);
    // Three ticks are enough for the first frame but not for a second, which is due 5 ticks after
    // it.
    Tick(3);
    const unsigned sent = ovnam_sim_tx_count();
    EXPECT_EQ(sent, 1u);
    EXPECT_EQ(ovnam_sim_tx_in_flight(), 1u);  // the frame is still with the NIC
    kapi_module_unload("tpoam");
    EXPECT_EQ(protocols[OV_TPOAM_PROTOCOL_ID], nullptr);
    // its buffer went back through the NIC's completion, none is left waiting
    EXPECT_NE(ProcText("proto/driver").find("tx_dma_queue_item_count 0\n"), std::string::npos)
        << ProcText("proto/driver");
    // Long enough for the old send interval of 5 and timeout of 35 to run out, so a timer that
    // survived the unload would show as another frame.
    Tick(40);
    EXPECT_EQ(ovnam_sim_tx_count(), sent);
    EXPECT_NE(Receive(Frame(kSelfMac, {2000, kGal}, kBfdCc, BfdPdu())), PROTO_RX_CONSUMED);  // nobody takes it
    ASSERT_EQ(kapi_module_load("tpoam"), 0);
    Open();
    EXPECT_EQ(Stat(OV_TPOAM_STATE_SLEEPING_COUNT), 0u);
    EXPECT_FALSE(Session(1).exists);
}

TEST_F(TpoamTest, UnloadWaitsForAnIoctlInProgress)
{
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(1, 1, 2000, kGal)), 0);
    // an ioctl holds the path
    atomic_set(&tpoam_protocol_ops.ioctl_path_is_free, 0);
    kapi_log_clear();
    // The unload blocks until the ioctl path is free, so it needs its own thread while this one
    // holds the path and later releases it.
    std::thread unload([] { kapi_module_unload("tpoam"); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!kapi_log_contains("tpoam rmmod failed: ioctl was getting performed\n") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // An expectation rather than an assertion: returning early here would destroy a thread that
    // has not been joined, which terminates the program, and the path would never be released.
    EXPECT_TRUE(kapi_log_contains("tpoam rmmod failed: ioctl was getting performed\n"));
    EXPECT_NE(protocols[OV_TPOAM_PROTOCOL_ID], nullptr);  // still waiting
    atomic_set(&tpoam_protocol_ops.ioctl_path_is_free, 1);  // the ioctl ends
    unload.join();
    EXPECT_EQ(protocols[OV_TPOAM_PROTOCOL_ID], nullptr);
}

TEST_F(TpoamTest, FailedLoadLeavesNothingBehind)
{
    kapi_module_unload("tpoam");
    int failures = 0;
    // Allocation n fails and the n before it succeed, so successive passes stop the load one step
    // later, until one needs no more than n allocations and succeeds.
    for (int n = 0; n < 40; n++) {
        kapi_fail_alloc_after(n);
        const int r = kapi_module_load("tpoam");
        // Switched off at once, so that the unload and the checks that follow are not hit by the
        // same failure.
        kapi_fail_alloc_after(-1);
        if (r == 0) {
            kapi_module_unload("tpoam");
            break;
        }
        failures++;
        EXPECT_EQ(r, -ENOMEM) << n;
        EXPECT_EQ(protocols[OV_TPOAM_PROTOCOL_ID], nullptr) << n;
    }
    // Guards against a test that proves nothing: the load must really have failed at several
    // different points.
    EXPECT_GE(failures, 3);
    // A full load, followed by a working add, shows that the failed attempts left nothing
    // registered or allocated that gets in the way.
    ASSERT_EQ(kapi_module_load("tpoam"), 0);
    Open();
    EXPECT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(1, 1, 2000, kGal)), 0);
    EXPECT_TRUE(Session(1).exists);
}

}  // namespace
}  // namespace tpoam_test
