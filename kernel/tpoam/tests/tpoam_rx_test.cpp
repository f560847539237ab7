// Receive path of the fast path: which session a received packet belongs to
// (labels, MAC address, VLAN tags), the receive checks and the Y.1731
// pre-check.
#include "tpoam_test_support.h"

namespace tpoam_test {
namespace {

class TpoamRxTest : public TpoamTest {
protected:
    void SetUp() override
    {
        TpoamTest::SetUp();
        EnableChannels();
    }

    // A session in UP expecting `in_pkt`, keyed by (outer, inner).
    void SessionUp(uint32_t idx, uint32_t outer, uint32_t inner, const Bytes& in_pkt, uint32_t if_index = 1,
                   const Mac& self = kSelfMac, uint16_t channel = kBfdCc)
    {
        ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(idx, if_index, outer, inner, self)), 0);
        ASSERT_EQ(Ioctl(OV_TPOAM_UP,
                        UpRecord(idx, 1000, 100000, OutPacket({outer + 1000, kGal}, channel, in_pkt), in_pkt)),
                  0);
    }

    void Vlans(uint32_t if_index, std::vector<Tag> tags)
    {
        SLinkMgrSimVlans v{};
        v.numVlan = static_cast<u32>(tags.size());
        for (size_t i = 0; i < tags.size(); i++) v.vlan[i] = {tags[i].tpid, tags[i].tci};
        ovnam_sim_set_vlans(if_index, &v);
    }
};

TEST_F(TpoamRxTest, LabelStacksOfOneTwoAndThreeEntries)
{
    SessionUp(1, 2000, 0, BfdPdu());     // a single label: inner 0
    SessionUp(2, 2000, kGal, BfdPdu());  // LSP label and GAL
    struct Case {
        std::vector<uint32_t> labels;
        uint32_t session;  // 0: none
    } cases[] = {
        {{2000}, 1},
        {{2000, kGal}, 2},
        {{2000, 3000, kGal}, 1},  // three: the first label and inner 0
        {{2000, 14}, 0},
        {{2001}, 0},
    };
    uint32_t rx[3] = {0, 0, 0}, no_session = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(Receive(Frame(kSelfMac, c.labels, kBfdCc, BfdPdu())), PROTO_RX_CONSUMED);
        if (c.session)
            rx[c.session]++;
        else
            no_session++;
        EXPECT_EQ(Session(1).rx, rx[1]) << c.labels.size();
        EXPECT_EQ(Session(2).rx, rx[2]) << c.labels.size();
        EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_NO_SESSION), no_session);
    }
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_SESSION), 3u);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_PROCESSED), 3u);
}

TEST_F(TpoamRxTest, LabelsWithTheTopBitSetMatch)
{
    SessionUp(1, 524288, kGal, BfdPdu());
    SessionUp(2, 1048575, 524289, BfdPdu());
    EXPECT_EQ(Receive(Frame(kSelfMac, {524288, kGal}, kBfdCc, BfdPdu())), PROTO_RX_CONSUMED);
    EXPECT_EQ(Receive(Frame(kSelfMac, {1048575, 524289}, kBfdCc, BfdPdu())), PROTO_RX_CONSUMED);
    EXPECT_EQ(Session(1).rx, 1u);
    EXPECT_EQ(Session(2).rx, 1u);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_NO_SESSION), 0u);
}

// Broadcast: the tags decide between sessions with equal labels; unicast:
// the MAC address decides and the tags are not looked at.
TEST_F(TpoamRxTest, BroadcastFramesAreMatchedByTheirTagsUnicastByTheirAddress)
{
    const Mac mac_a = {0x02, 0, 0, 0, 0, 0x0a}, mac_b = {0x02, 0, 0, 0, 0, 0x0b};
    Vlans(7, {{0x8100, 100}});
    Vlans(8, {{0x8100, 200}});
    Vlans(9, {{0x8100, 300}, {0x8100, 100}});
    SessionUp(1, 3000, kGal, BfdPdu(), 7, mac_a);
    SessionUp(2, 3000, kGal, BfdPdu(), 8, mac_b);
    SessionUp(3, 3000, kGal, BfdPdu(), 9, mac_b);
    struct Case {
        Mac dst;
        std::vector<Tag> tags;
        uint32_t session;
    } cases[] = {
        {kBroadcast, {{0x8100, 200}}, 2},
        {kBroadcast, {{0x8100, 100}}, 1},
        {kBroadcast, {{0x8100, 300}, {0x8100, 100}}, 3},
        {kBroadcast, {{0x8100, 100}, {0x8100, 300}}, 0},  // order counts
        {kBroadcast, {{0x8100, 400}}, 0},
        {kBroadcast, {}, 0},
        {mac_a, {{0x8100, 200}}, 1},  // the address decides
        {mac_b, {}, 2},               // the first of equal keys in the bucket
        {kPeerMac, {{0x8100, 100}}, 0},
    };
    uint32_t rx[4] = {0, 0, 0, 0}, none = 0;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(Receive(Frame(c.dst, {3000, kGal}, kBfdCc, BfdPdu(), c.tags)), PROTO_RX_CONSUMED);
        if (c.session)
            rx[c.session]++;
        else
            none++;
        for (uint32_t s = 1; s <= 3; s++) EXPECT_EQ(Session(s).rx, rx[s]) << s;
        EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_NO_SESSION), none);
    }
}

// A record holds at most six tags: a frame with more matches no broadcast
// session and its tags beyond six are never compared.
TEST_F(TpoamRxTest, BroadcastFrameWithMoreTagsThanARecordHoldsMatchesNothing)
{
    std::vector<Tag> six, seven;
    for (uint16_t i = 0; i < 7; i++) {
        if (i < 6) six.push_back({0x8100, static_cast<uint16_t>(10 + i)});
        seven.push_back({0x8100, static_cast<uint16_t>(10 + i)});
    }
    Vlans(7, six);
    // one label: seven tags still fit the ten layers of a receive walk
    SessionUp(1, 3000, 0, BfdPdu(), 7);
    EXPECT_EQ(Receive(Frame(kBroadcast, {3000}, kBfdCc, BfdPdu(), six)), PROTO_RX_CONSUMED);
    EXPECT_EQ(Session(1).rx, 1u);
    EXPECT_EQ(Receive(Frame(kBroadcast, {3000}, kBfdCc, BfdPdu(), seven)), PROTO_RX_CONSUMED);
    EXPECT_EQ(Session(1).rx, 1u);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_NO_SESSION), 1u);
}

TEST_F(TpoamRxTest, ReceiveChecksCompareWhatTheirPduKindNeeds)
{
    const Bytes ccm = CcmPdu(5, 1);
    Bytes odd(40);
    for (size_t i = 0; i < odd.size(); i++) odd[i] = static_cast<uint8_t>(i * 7);
    SessionUp(1, 2001, kGal, BfdPdu(3, 1, 2, 0));
    SessionUp(2, 2002, kGal, ccm, 1, kSelfMac, kY1731);
    SessionUp(3, 2003, kGal, odd);
    Bytes ccm_tail = ccm, ccm_head = ccm, odd_last = odd;
    ccm_tail[28] ^= 0xff;  // the MEG ID after its first 18 bytes
    ccm_head[27] ^= 0xff;
    odd_last[39] ^= 1;
    struct Case {
        const char* what;
        uint32_t outer;
        uint16_t channel;
        Bytes pdu;
        bool matches;
    } cases[] = {
        {"BFD, only its echo interval differs", 2001, kBfdCc, BfdPdu(3, 1, 2, 77777), true},
        {"BFD, its state differs", 2001, kBfdCc, BfdPdu(1, 1, 2, 0), false},
        {"CCM, byte 28 differs", 2002, kY1731, ccm_tail, true},
        {"CCM, byte 27 differs", 2002, kY1731, ccm_head, false},
        {"40 bytes, all compared", 2003, kBfdCc, odd_last, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t idx = c.outer - 2000;
        const uint32_t rx = Session(idx).rx;
        const Bytes frame = Frame(kSelfMac, {c.outer, kGal}, c.channel, c.pdu);
        EXPECT_EQ(Receive(frame), PROTO_RX_CONSUMED);
        if (c.matches) {
            EXPECT_EQ(Session(idx).rx, rx + 1);
            continue;
        }
        ASSERT_TRUE(WaitReadable());
        const auto records = Drain();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].type, OV_TPOAM_USER_MSG_PKT_CHANGE);
        EXPECT_EQ(records[0].config_index, idx);
        EXPECT_EQ(Session(idx).state, OV_TPOAM_STATE_SLEEPING);
        // raised again for the next case
        const Bytes& in = idx == 1 ? BfdPdu(3, 1, 2, 0) : idx == 2 ? ccm : odd;
        ASSERT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(idx, 1000, 100000,
                                              OutPacket({c.outer + 1000, kGal}, c.channel, in), in)),
                  0);
    }
}

// A frame too short for the expected PDU is a changed packet and is
// reported with what it holds.
TEST_F(TpoamRxTest, ShortPduIsReportedWithWhatItHolds)
{
    const Bytes ccm = CcmPdu();
    SessionUp(1, 2000, kGal, ccm, 1, kSelfMac, kY1731);
    const Bytes part(ccm.begin(), ccm.begin() + 40);
    const Bytes frame = Frame(kSelfMac, {2000, kGal}, kY1731, part);
    ASSERT_EQ(frame.size(), 66u);
    EXPECT_EQ(Receive(frame), PROTO_RX_CONSUMED);
    ASSERT_TRUE(WaitReadable());
    const auto records = Drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].packet, Concat({{0x10, 0x00, 0x89, 0x02}, part}));

    // a whole CCM comes back whole: ACH and 75 bytes
    ASSERT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(1, 1000, 100000, OutPacket({3000, kGal}, kY1731, ccm), ccm)), 0);
    Bytes other = ccm;
    other[9] = 2;  // another MEP ID
    EXPECT_EQ(Receive(Frame(kSelfMac, {2000, kGal}, kY1731, other)), PROTO_RX_CONSUMED);
    ASSERT_TRUE(WaitReadable());
    const auto again = Drain();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].packet, Concat({{0x10, 0x00, 0x89, 0x02}, other}));

    // the record never carries more than 128 bytes of packet
    Bytes long_pdu(200, 0x5a);
    long_pdu[1] = 1;  // a CCM OpCode
    ASSERT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(1, 1000, 100000, OutPacket({3000, kGal}, kY1731, ccm), ccm)), 0);
    EXPECT_EQ(Receive(Frame(kSelfMac, {2000, kGal}, kY1731, long_pdu)), PROTO_RX_CONSUMED);
    ASSERT_TRUE(WaitReadable());
    const auto longest = Drain();
    ASSERT_EQ(longest.size(), 1u);
    EXPECT_EQ(longest[0].packet, Concat({{0x10, 0x00, 0x89, 0x02}, Bytes(long_pdu.begin(), long_pdu.begin() + 124)}));
}

TEST_F(TpoamRxTest, Y1731ChannelsLetOnlyCcmIntoTheFastPath)
{
    SessionUp(1, 2000, kGal, CcmPdu(), 1, kSelfMac, kY1731);
    EXPECT_EQ(Receive(Frame(kSelfMac, {2000, kGal}, kY1731, CcmPdu())), PROTO_RX_CONSUMED);
    EXPECT_EQ(Session(1).rx, 1u);
    // a delay measurement message goes on to the daemon, counted
    EXPECT_NE(Receive(Frame(kSelfMac, {2000, kGal}, kY1731, CcmPdu(0, 1, 47))), PROTO_RX_CONSUMED);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_Y1731_ERR), 1u);
    // four bytes or less: on to the daemon, uncounted
    Bytes tiny = Frame(kSelfMac, {2000, kGal}, kY1731, {0xe0, 0x01, 0x04, 0x00});
    tiny.resize(30);
    EXPECT_NE(Receive(tiny), PROTO_RX_CONSUMED);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_Y1731_ERR), 1u);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_SESSION), 1u);
    EXPECT_EQ(Session(1).rx, 1u);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_PROCESSED), 1u);
}

TEST_F(TpoamRxTest, PausedReceptionDropsEvenDifferingPackets)
{
    SessionUp(1, 2000, kGal, BfdPdu());
    ASSERT_EQ(Ioctl(OV_TPOAM_PAUSE_TX_RX, PauseRecord(1, false, true)), 0);
    EXPECT_EQ(Receive(Frame(kSelfMac, {2000, kGal}, kBfdCc, BfdPdu(1))), PROTO_RX_CONSUMED);
    EXPECT_EQ(Receive(Frame(kSelfMac, {2000, kGal}, kBfdCc, BfdPdu())), PROTO_RX_CONSUMED);
    EXPECT_EQ(Session(1).rx, 0u);
    EXPECT_EQ(Session(1).state, OV_TPOAM_STATE_UP);
    EXPECT_EQ(Session(1).events, 0);  // no changed-packet event was scheduled
}

TEST_F(TpoamRxTest, PacketsOfASessionReceivingForTheDaemonGoOn)
{
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(1, 1, 2000, kGal)), 0);
    ASSERT_EQ(Ioctl(OV_TPOAM_START_RX, Index(1)), 0);
    for (int i = 0; i < 3; i++) EXPECT_EQ(Receive(Frame(kSelfMac, {2000, kGal}, kBfdCc, BfdPdu(1))), PROTO_RX_CONTINUE);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_SESSION), 3u);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_PROCESSED), 0u);
}

// Insertions per bucket are never lowered: the "curr max" line shows how
// evenly the labels spread.
TEST_F(TpoamRxTest, DeletingASessionDoesNotLowerItsBucketsInsertionCount)
{
    kapi_log_clear();
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(1, 1, 100, kGal)), 0);
    EXPECT_TRUE(kapi_log_contains("curr max 1 key 113 size 8192\n"));
    ASSERT_EQ(Ioctl(OV_TPOAM_DELETE, Index(1)), 0);
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(2, 1, 100, kGal)), 0);
    EXPECT_TRUE(kapi_log_contains("curr max 2 key 113 size 8192\n"));
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(3, 1, 113, 0)), 0);  // the same sum: the same bucket
    EXPECT_TRUE(kapi_log_contains("curr max 3 key 113 size 8192\n"));
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(4, 1, 8192 + 50, 0)), 0);  // bucket 50: a first insertion
    EXPECT_EQ(kapi_log_count("curr max"), 3);
    EXPECT_EQ(ov_tpoam_label_hash_max_item_count(), 3);
    // both sessions of bucket 113 are found by their own labels
    EXPECT_EQ(Receive(Frame(kSelfMac, {113}, kBfdCc, BfdPdu())), PROTO_RX_CONTINUE);
    EXPECT_EQ(Session(3).state, OV_TPOAM_STATE_START_RX);
    EXPECT_EQ(Session(2).state, OV_TPOAM_STATE_SLEEPING);
}

}  // namespace
}  // namespace tpoam_test
