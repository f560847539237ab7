// cfmd's learned-information messages read back (CCM, link trace,
// loopback, delay and loss of both forms, AIS, LCK, TST, APS: lengths,
// variants, merges, refusals), the value texts, and
// the CPF tables built from the same bytes (cells, the VLAN-text rule, the
// header by form, rows of a link trace, bounds).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eCFMLearnedInfo.h"
#include "eCFMLearnedInfoTables.h"
#include "eCPFMessaging.h"
#include "eWireBytes.h"
#include "ov_wire_cfm.h"

namespace cfmlearned {

using namespace CFM;
using Octets = std::vector<uint8_t>;

namespace {

// The write goes straight to data() + at, so the vector must already have its full size; the
// helper neither grows it nor checks the range. The value goes in high byte first: 0x8100200A
// becomes the bytes 81 00 20 0A, which is why tests can write VLAN words as plain constants.
void Put32(Octets& b, std::size_t at, uint32_t v) { EmProto_Wire::Store32(b.data() + at, v); }
void Put16(Octets& b, std::size_t at, uint16_t v) { EmProto_Wire::Store16(b.data() + at, v); }
// The addresses differ in their last octet alone, and the entry builders give each address field
// its own octet. A decoder that swapped two fields would therefore show up in the text: 0x11 reads
// back as 00:00:5e:00:53:11. Six bytes must be free at the offset.
void PutMac(Octets& b, std::size_t at, uint8_t last)
{
    const uint8_t mac[6] = {0x00, 0x00, 0x5e, 0x00, 0x53, last};
    std::copy(mac, mac + 6, b.begin() + static_cast<long>(at));
}
void Append(Octets& to, const Octets& more) { to.insert(to.end(), more.begin(), more.end()); }

// Builds the 8-byte header of the on-demand messages: bridge in bytes 0-3, a 16-bit count in 4-5,
// flags in 6 and one more value in 7. The count is whatever the caller passes and is not tied to
// the entries appended later, so tests can make the two disagree on purpose.
Octets BridgeHeader(uint32_t bridge, uint16_t count, uint8_t flags, uint8_t value = 0)
{
    Octets h(OV_CFM_LI_HDR_LEN, 0);
    Put32(h, 0, bridge);
    Put16(h, 4, count);
    h[6] = flags;
    h[7] = value;
    return h;
}

// The periodic header is also 8 bytes long, but the kind and flags stand in bytes 4 and 5 and the
// count in 6-7. Decoding one form with the other's layout gives no length error by itself, only
// wrong counts and flags, so each test must pair the builder with the matching message class.
Octets PeriodicHeader(uint32_t bridge, uint8_t kind, uint8_t flags, uint16_t count)
{
    Octets h(OV_CFM_LI_HDR_LEN, 0);
    Put32(h, 0, bridge);
    h[4] = kind;
    h[5] = flags;
    Put16(h, 6, count);
    return h;
}

// Fields not written here stay zero, among them the counters and the MA name, and tests fill those
// in place when they need them. The interval code 4, level 5 and MEP ID 7 all differ, so a decoder
// reading a neighbouring field gives a wrong number.
Octets CcmEntry(uint16_t status, uint32_t outer = 0, uint32_t inner = 0)
{
    Octets e(OV_CFM_CCMR_LEN, 0);
    PutMac(e, OV_CFM_CCMR_OFF_MEP_MAC, 0x11);
    Put16(e, OV_CFM_CCMR_OFF_MEP_ID, 7);
    Put16(e, OV_CFM_CCMR_OFF_STATUS, status);
    e[OV_CFM_CCMR_OFF_INTERVAL] = 4;
    e[OV_CFM_CCMR_OFF_MD_LEVEL] = 5;
    Put32(e, OV_CFM_CCMR_OFF_SVLAN, outer);
    Put32(e, OV_CFM_CCMR_OFF_CVLAN, inner);
    return e;
}

// A hop header of `hops` reply records (each with flags 0x03), then them.
Octets LtEntry(uint16_t hops, uint8_t flags, bool periodic = false)
{
    Octets e(periodic ? OV_CFM_LTH_PERIODIC_LEN : OV_CFM_LTH_LEN, 0);
    PutMac(e, OV_CFM_LTH_OFF_DEST_MAC, 0x21);
    PutMac(e, OV_CFM_LTH_OFF_SOURCE_MAC, 0x22);
    // The hop count is one octet in the periodic header and two octets on demand. A periodic entry
    // built here can thus announce at most 255 replies; a larger argument would be cut to its low
    // octet while the loop below still appended every record.
    if (periodic) {
        e[OV_CFM_LTH_OFF_HOPS] = static_cast<uint8_t>(hops);
    } else {
        Put16(e, OV_CFM_LTH_OFF_HOPS, hops);
    }
    e[OV_CFM_LTH_OFF_FLAGS] = flags;
    // Each reply can be told from the others by its position: reply 0 has ingress octet 00 and TTL
    // 64, reply 1 has 01 and 63. The egress address is left at zero although flags 0x03 mark both
    // addresses valid, so a table shows 00:00:00:00:00:00 for it and not N/A.
    for (uint16_t i = 0; i < hops; ++i) {
        Octets r(OV_CFM_LTR_LEN, 0);
        PutMac(r, OV_CFM_LTR_OFF_INGRESS, static_cast<uint8_t>(i));
        // Past 64 replies the subtraction goes below zero and the cast wraps it, so reply 65 gets
        // TTL 255. The long traces in this file are checked for their number of replies and not
        // for their TTLs.
        r[OV_CFM_LTR_OFF_TTL] = static_cast<uint8_t>(64 - i);
        r[OV_CFM_LTR_OFF_FLAGS] = 0x03;
        Append(e, r);
    }
    return e;
}

// Both forms carry the same level, flags and recent round-trip time, but at offsets of their own,
// so one set of expected values checks two layouts. The addresses and VLAN words share their
// offsets. The default flags 0x08 stand for a reachable peer.
Octets LbEntry(bool periodic, uint8_t flags = 0x08, uint32_t outer = 0, uint32_t inner = 0)
{
    Octets e(periodic ? OV_CFM_LBR_PERIODIC_LEN : OV_CFM_LBR_LEN, 0);
    PutMac(e, OV_CFM_LBR_OFF_DEST_MAC, 0x31);
    PutMac(e, OV_CFM_LBR_OFF_SOURCE_MAC, 0x32);
    Put32(e, OV_CFM_LBR_OFF_SVLAN, outer);
    Put32(e, OV_CFM_LBR_OFF_CVLAN, inner);
    if (periodic) {
        e[OV_CFM_LBR_PERIODIC_OFF_MD_LEVEL] = 3;
        e[OV_CFM_LBR_PERIODIC_OFF_FLAGS] = flags;
        Put32(e, OV_CFM_LBR_PERIODIC_OFF_SENT, 10);
        Put32(e, OV_CFM_LBR_PERIODIC_OFF_NO_REPLY, 2);
        Put16(e, OV_CFM_LBR_PERIODIC_OFF_RTT, 150);
        Put16(e, OV_CFM_LBR_PERIODIC_OFF_AVG_RTT, 120);
    } else {
        e[OV_CFM_LBR_OFF_MD_LEVEL] = 3;
        e[OV_CFM_LBR_OFF_FLAGS] = flags;
        Put16(e, OV_CFM_LBR_OFF_RTT, 150);
        Put32(e, OV_CFM_LBR_OFF_TRANSACTION, 99);
    }
    return e;
}

// A delay entry of either form with its delay (seconds, nanoseconds).
Octets DmEntry(bool periodic, uint32_t sec, uint32_t nsec, uint32_t outer = 0, uint32_t inner = 0)
{
    Octets e(periodic ? OV_CFM_DMR_PERIODIC_LEN : OV_CFM_DMR_LEN, 0);
    PutMac(e, OV_CFM_DMR_OFF_DEST_MAC, 0x41);
    PutMac(e, OV_CFM_DMR_OFF_SOURCE_MAC, 0x42);
    Put32(e, OV_CFM_DMR_OFF_SVLAN, outer);
    Put32(e, OV_CFM_DMR_OFF_CVLAN, inner);
    e[OV_CFM_DMR_OFF_MEG_LEVEL] = 6;
    Put32(e, periodic ? OV_CFM_DMR_PERIODIC_OFF_DELAY_SEC : OV_CFM_DMR_OFF_DELAY_SEC, sec);
    Put32(e, periodic ? OV_CFM_DMR_PERIODIC_OFF_DELAY_NSEC : OV_CFM_DMR_OFF_DELAY_NSEC, nsec);
    // The filler skips the two delay words because they were written just above from the
    // arguments; without the test the loop would overwrite them.
    if (periodic) {
        // Every periodic word from 24 to 64 its own value: 24 -> 1, 28 -> 2, ...
        for (std::size_t at = OV_CFM_DMR_PERIODIC_OFF_SENT; at <= OV_CFM_DMR_PERIODIC_OFF_AVG_VAR_NSEC; at += 4) {
            if (at != OV_CFM_DMR_PERIODIC_OFF_DELAY_SEC && at != OV_CFM_DMR_PERIODIC_OFF_DELAY_NSEC) {
                // Gives each word a value that tells its offset: (24 - 20) / 4 = 1, (40 - 20) / 4
                // = 5, (64 - 20) / 4 = 11. When a test expects avgDelaySec to be 5, it is in fact
                // checking that the field is read at byte 40.
                Put32(e, at, static_cast<uint32_t>((at - 20) / 4));
            }
        }
    }
    return e;
}

// A loss entry of either form: every count its offset / 4, every pair
// (offset, 5).
Octets LmEntry(bool periodic, uint32_t outer = 0, uint32_t inner = 0)
{
    Octets e(periodic ? OV_CFM_LMR_PERIODIC_LEN : OV_CFM_LMR_LEN, 0);
    PutMac(e, OV_CFM_LMR_OFF_DEST_MAC, 0x51);
    PutMac(e, OV_CFM_LMR_OFF_SOURCE_MAC, 0x52);
    // Unlike the delay entries, the loss entries put the VLAN words at different offsets in the
    // two forms, so each branch writes them with its own constants.
    if (periodic) {
        Put32(e, OV_CFM_LMR_PERIODIC_OFF_SVLAN, outer);
        Put32(e, OV_CFM_LMR_PERIODIC_OFF_CVLAN, inner);
        e[OV_CFM_LMR_PERIODIC_OFF_MEG_LEVEL] = 2;
        // The ten 4-byte counts here and the ten 8-byte pairs below cover bytes 24 to 143 without
        // gap or overlap: 40 + 80 = 120 = 144 - 24. A new field in the layout would have to be
        // entered in one of the two lists, or it would read as zero.
        for (std::size_t at : {24, 28, 32, 36, 40, 68, 80, 92, 120, 132}) Put32(e, at, static_cast<uint32_t>(at / 4));
        // A pair is a whole part followed by a second word that is printed after the dot. Storing
        // the offset as the whole part makes the text name its place: the pair at byte 52 reads
        // "52.5" and the one at 136 reads "136.5".
        for (std::size_t at : {44, 52, 60, 72, 84, 96, 104, 112, 124, 136}) {
            Put32(e, at, static_cast<uint32_t>(at));
            Put32(e, at + 4, 5);
        }
    } else {
        Put16(e, OV_CFM_LMR_OFF_EXTRA16, 0x1234);
        Put32(e, OV_CFM_LMR_OFF_SVLAN, outer);
        Put32(e, OV_CFM_LMR_OFF_CVLAN, inner);
        // The near ratio is the pair (2, 5) and the far ratio (2, 50). They print as "2.5" and
        // "2.50", so a test can tell them apart even though the two would be equal as decimal
        // numbers.
        Put32(e, OV_CFM_LMR_OFF_NEAR_RATIO, 2);
        Put32(e, OV_CFM_LMR_OFF_NEAR_RATIO + 4, 5);
        Put32(e, OV_CFM_LMR_OFF_FAR_RATIO, 2);
        Put32(e, OV_CFM_LMR_OFF_FAR_RATIO + 4, 50);
        Put32(e, OV_CFM_LMR_OFF_NEAR_LOSS, 7);
        Put32(e, OV_CFM_LMR_OFF_FAR_LOSS, 8);
        e[OV_CFM_LMR_OFF_MEG_LEVEL] = 2;
        e[OV_CFM_LMR_OFF_FLAGS] = OV_CFM_LMR_FLAG_BIT3;
    }
    return e;
}

// An AIS/LCK (32 bytes) or TST (40) entry.
Octets SignalEntry(bool tst, uint8_t flags, uint32_t outer = 0, uint32_t inner = 0)
{
    Octets e(tst ? OV_CFM_TSTR_LEN : OV_CFM_AISR_LEN, 0);
    PutMac(e, OV_CFM_SIGR_OFF_REMOTE_MAC, 0x61);
    PutMac(e, OV_CFM_SIGR_OFF_LOCAL_MAC, 0x62);
    Put32(e, OV_CFM_SIGR_OFF_SVLAN, outer);
    Put32(e, OV_CFM_SIGR_OFF_CVLAN, inner);
    Put32(e, OV_CFM_SIGR_OFF_TX, 11);
    Put32(e, OV_CFM_SIGR_OFF_RX, 12);
    // The two layouts agree up to the counters, and the flags octet has its own offset in each.
    // The bits tested through it are 0x01 for transmitting, 0x08 for receiving and, for AIS, 0x10
    // for the one-minute period.
    if (tst) {
        Put32(e, OV_CFM_TSTR_OFF_OUT_OF_SEQ, 3);
        // Setting the third octet of four gives 256 when the word is read high byte first. Read
        // the other way round it would give 65536, so this one octet also checks the byte order.
        e[OV_CFM_TSTR_OFF_PRBS_ERR + 2] = 0x01;  // 00 00 01 00
        e[OV_CFM_TSTR_OFF_FLAGS] = flags;
    } else {
        e[OV_CFM_AISR_OFF_FLAGS] = flags;
    }
    return e;
}

}  // namespace

// --- the decoders ------------------------------------------------------------------------------

TEST(CFMLearnedInfo, EachKindTakesItsHeaderAndEntriesAndNothingElse)
{
    // Bridge header 00 00 00 07 / 00 02 / 11 / 05 and two entries.
    struct Case {
        const char* kind;
        Octets entry;
        // Takes the raw bytes and returns what Decode returned, the number of bytes used or a
        // negative refusal, so that one loop can drive message classes that have different types
        // and member names.
        std::function<int(const Octets&)> decode;
    };
    Octets seen;
    const std::vector<Case> cases = {
        {"CCM", CcmEntry(0),
         [](const Octets& b) {
             auto m = CCMLearnedInfoMessage::Create(kBridgeIeee);
             const int used = m->Decode(b.data(), b.size());
             // The same function also runs on the shortened message. Leaving here keeps the checks
             // on counts and flags from failing for a message that was rightly refused.
             if (used < 0) return used;  // a refused message is checked below
             EXPECT_EQ(m->entryCount, 2);
             EXPECT_EQ(m->records.size(), 2u);
             EXPECT_TRUE(m->lastPart);
             EXPECT_EQ(m->bridgeId, 7u);
             return used;
         }},
        {"LT", LtEntry(0, 0x01),
         [](const Octets& b) {
             auto m = LTLearnedInfoMessage::Create(kBridgeItu);
             const int used = m->Decode(b.data(), b.size());
             if (used < 0) return used;  // a refused message is checked below
             EXPECT_EQ(m->hops.size(), 2u);
             EXPECT_EQ(m->auxValue, 5);
             // Header flags 0x11 set both auxFlag and lastPart, while lastHopComplete comes from
             // the entry's own flags: bit 0x01 in the last hop header. Here that header has no
             // replies and is still complete.
             EXPECT_TRUE(m->auxFlag && m->lastPart && m->lastHopComplete);
             return used;
         }},
        {"LB", LbEntry(false),
         [](const Octets& b) {
             auto m = PingLearnedInfoMessage::Create(kBridgePbt);
             const int used = m->Decode(b.data(), b.size());
             if (used < 0) return used;  // a refused message is checked below
             EXPECT_EQ(m->records.size(), 2u);
             EXPECT_EQ(m->auxValue, 5);
             EXPECT_TRUE(m->auxFlag && m->lastPart);
             return used;
         }},
    };
    for (const Case& c : cases) {
        // Announces two entries and appends exactly two, so the expected length is 8 + 2 x the
        // entry size: 328 bytes for CCM with its 160-byte entries, 72 for link trace and loopback
        // with 32.
        Octets b = BridgeHeader(7, 2, 0x11, 5);
        Append(b, c.entry);
        Append(b, c.entry);
        const Octets before = b;
        // The result must be the bytes used and not the size of the buffer. With a stray octet
        // after the last entry, a decoder that simply returned its size argument would be one too
        // high.
        b.push_back(0xEE);  // nothing follows the last entry
        EXPECT_EQ(c.decode(b), static_cast<int>(8 + 2 * c.entry.size())) << c.kind;
        b.pop_back();
        EXPECT_EQ(b, before) << c.kind << ": the bytes are only read";
        // One byte short of the second entry: refused whole.
        b.pop_back();
        EXPECT_EQ(c.decode(b) , kCutShort) << c.kind;
    }
    // A count of 0 is the header alone; less than a header is refused.
    const Octets empty = BridgeHeader(1, 0, 0);
    // The same message object is decoded twice below, first from the bare header and then from 7
    // bytes. A header one byte short is refused even though it would announce no entries.
    auto ccm = CCMLearnedInfoMessage::Create(kBridgeItu);
    EXPECT_EQ(ccm->Decode(empty.data(), empty.size()), 8);
    EXPECT_TRUE(ccm->records.empty() && ccm->defectRecords.empty());
    EXPECT_EQ(ccm->Decode(empty.data(), 7), kCutShort);
    // Periodic loopback: 8 + 2 x 36; on demand 8 + 2 x 32.
    Octets periodic = PeriodicHeader(2, OV_CFM_PERIODIC_LB, 0x01, 2);
    Append(periodic, LbEntry(true));
    Append(periodic, LbEntry(true));
    auto lb = PeriodicOAMPingLearnedInfoMessage::Create(kBridgeIeee);
    EXPECT_EQ(lb->Decode(periodic.data(), periodic.size()), 80);
    EXPECT_EQ(lb->oamType, 1);
    EXPECT_TRUE(lb->lastPart);
}

// The bridge types run from 0 to 2, and the loop tries the values just outside that range. A
// factory answers an unknown type with a null pointer, so code that takes the type from outside
// must test the result before it calls Decode.
TEST(CFMLearnedInfo, FactoriesMakeTheVariantOfTheBridgeType)
{
    for (const int bad : {3, -1}) {
        EXPECT_EQ(CCMLearnedInfoMessage::Create(bad), nullptr);
        EXPECT_EQ(LTLearnedInfoMessage::Create(bad), nullptr);
        EXPECT_EQ(PeriodicOAMLTLearnedInfoMessage::Create(bad), nullptr);
        EXPECT_EQ(PingLearnedInfoMessage::Create(bad), nullptr);
        EXPECT_EQ(PeriodicOAMPingLearnedInfoMessage::Create(bad), nullptr);
    }
    // The message is a temporary that lives until the end of this statement. The cast pointer may
    // be compared here but must not be kept for later lines.
    EXPECT_NE(dynamic_cast<PBTBridgeLearnedCCMInfoMessage*>(CCMLearnedInfoMessage::Create(kBridgePbt).get()), nullptr);
    EXPECT_NE(dynamic_cast<PBTPeriodicOAMLearnedInfoMessage*>(PeriodicOAMLTLearnedInfoMessage::Create(2).get()),
              nullptr);
    // 0xFFFF is what the auxiliary value holds before any message is decoded, so a decoded 0 can
    // be told from "not set".
    EXPECT_EQ(LTLearnedInfoMessage::Create(kBridgeIeee)->auxValue, 0xFFFF);
}

// Each CCM entry lands in exactly one of two lists, chosen by its status word. The bits 0x0002,
// 0x0010, 0x0020, 0x0040 and 0x0100 each send it to the defect list on their own; 0x0004 and the
// RDI bits 0x0C00 do not. Code that wants all entries must read both lists.
TEST(CFMLearnedInfo, CcmEntriesGoToTheDefectListByTheMask)
{
    struct Case {
        uint16_t status;
        bool defect;
    };
    for (const Case& c : {Case{0x0004, false}, Case{0x0002, true}, Case{0x0010, true}, Case{0x0020, true},
                          Case{0x0040, true}, Case{0x0100, true}, Case{0x0C00, false}, Case{0x0000, false}}) {
        Octets b = BridgeHeader(1, 1, 0);
        Append(b, CcmEntry(c.status));
        auto m = CCMLearnedInfoMessage::Create(kBridgeIeee);
        // 168 is the 8-byte header and one 160-byte entry. The assertion stops the test here,
        // because after a refusal the list sizes below would say nothing about the mask.
        ASSERT_EQ(m->Decode(b.data(), b.size()), 168);
        EXPECT_EQ(m->defectRecords.size(), c.defect ? 1u : 0u) << std::hex << c.status;
        EXPECT_EQ(m->records.size(), c.defect ? 0u : 1u) << std::hex << c.status;
    }
    CFMBridgeLearnedCCMInfoRecord r;
    Octets e = CcmEntry(0x0C00);
    ASSERT_EQ(r.Decode(e.data(), e.size()), 160);
    EXPECT_TRUE(r.GetRdiTxState() && r.GetRdiRxState() && r.GetRdiReceived());
    // This accessor is true when bit 9 is clear, the reverse of the RDI accessors next to it:
    // 0x0C00 leaves the bit clear and gives true, 0x0200 sets it and gives false.
    EXPECT_TRUE(r.GetStatusBit9Clear());
    e = CcmEntry(0x0200);
    r.Decode(e.data(), e.size());
    EXPECT_FALSE(r.GetStatusBit9Clear());
    // A name filling its field has all 48 characters, and no more.
    e = CcmEntry(0);
    // Fills the whole name field and leaves no NUL in it. The decoder must stop at the field's
    // end; one that looked for a terminator would run on into the fields that follow.
    std::fill(e.begin() + OV_CFM_CCMR_OFF_MA_NAME, e.begin() + OV_CFM_CCMR_OFF_MA_NAME + 48, 'm');
    r.Decode(e.data(), e.size());
    EXPECT_EQ(r.shortMaName, std::string(48, 'm'));
    EXPECT_EQ(r.cciInterval, 4);
    EXPECT_EQ(r.mdLevel, 5);
}

TEST(CFMLearnedInfo, APbbTeRecordKeepsTheOuterVlanWordOnly)
{
    // Both VLAN words are set and differ, so a variant that drops the inner word, one that keeps
    // it and one that copies the outer word twice would all give different results.
    const Octets ccm = CcmEntry(0, 0x81002064, 0x88A80010);
    CFMBridgeLearnedCCMInfoRecord ieee;
    ITUBridgeLearnedCCMInfoRecord itu;
    PBTBridgeLearnedCCMInfoRecord pbt;
    // The three records are separate types behind one base class, and Decode is called through the
    // base pointer. The variant's own rule must therefore be reached by a virtual call and not
    // depend on the static type.
    for (CCMLearnedInfoRecord* r : std::initializer_list<CCMLearnedInfoRecord*>{&ieee, &itu, &pbt}) {
        ASSERT_EQ(r->Decode(ccm.data(), ccm.size()), 160);
        EXPECT_EQ(r->sVlan, 0x81002064u);
    }
    EXPECT_EQ(ieee.cVlan, 0x88A80010u);
    EXPECT_EQ(itu.cVlan, 0x88A80010u);
    // The inner word is in the bytes but reads back as 0, and the result is still 160: the PBB-TE
    // variant steps over the word without keeping it. A cVlan of 0 in this variant does not prove
    // that the tag was absent.
    EXPECT_EQ(pbt.cVlan, 0u);
    const Octets lb = LbEntry(false, 0x08, 0x81000001, 0x81000002);
    PBTBridgeLearnedPingInfoRecord ping;
    ASSERT_EQ(ping.Decode(lb.data(), lb.size()), 32);
    EXPECT_EQ(ping.sVlan, 0x81000001u);
    EXPECT_EQ(ping.cVlan, 0u);
    // The link-trace hop headers keep both words in every variant.
    Octets hop = LtEntry(0, 0);
    Put32(hop, OV_CFM_LTH_OFF_SVLAN, 1);
    Put32(hop, OV_CFM_LTH_OFF_CVLAN, 2);
    PBTBridgeLearnedLTHopHeader pbtHop;
    ASSERT_EQ(pbtHop.Decode(hop.data(), hop.size()), 32);
    EXPECT_EQ(pbtHop.cVlan, 2u);
}

// Decodes the two forms side by side with equal values. Fields that both forms have must agree,
// while the transaction number is checked on demand and the averages and counts are checked in the
// periodic form.
TEST(CFMLearnedInfo, LoopbackFieldsStandWhereEachFormPutsThem)
{
    CFMBridgeLearnedPingInfoRecord onDemand;
    const Octets a = LbEntry(false);
    ASSERT_EQ(onDemand.Decode(a.data(), a.size()), 32);
    EXPECT_EQ(onDemand.mdLevel, 3);
    EXPECT_EQ(onDemand.recentRttUs, 150);
    EXPECT_EQ(onDemand.transactionID, 99u);
    CFMPeriodicOAMLearnedPingInfoRecord periodic;
    const Octets b = LbEntry(true);
    ASSERT_EQ(periodic.Decode(b.data(), b.size()), 36);
    EXPECT_EQ(periodic.mdLevel, 3);
    EXPECT_EQ(periodic.recentRttUs, 150);
    EXPECT_EQ(periodic.avgRttUs, 120);
    EXPECT_EQ(periodic.lbmSentCount, 10u);
    EXPECT_EQ(periodic.noReplyCount, 2u);
    // Shows that bit 0x08 alone decides reachability: 0x08 gives true, and 0xF7, which has every
    // other bit set, gives false. A test for "flags not zero" would pass the first two cases and
    // fail the third.
    for (const auto& [flags, reachable] : std::vector<std::pair<uint8_t, bool>>{{0x08, true}, {0x00, false}, {0xF7, false}}) {
        const Octets e = LbEntry(false, flags);
        // The record is used again without a Clear between rounds, so Decode must replace the
        // flags of the round before and not add to them.
        onDemand.Decode(e.data(), e.size());
        EXPECT_EQ(onDemand.GetRecentReachability(), reachable) << int(flags);
    }
}

// Merge appends the other message's records and adds its count, but takes the bridge and the
// last-part flag from the other message, since that one came later. The two sides have different
// bridges, 1 and 9, just to make this visible.
TEST(CFMLearnedInfo, MergesSumCcmCountsAndTakeOnlyTheSameVariant)
{
    Octets two = BridgeHeader(1, 2, 0);
    Append(two, CcmEntry(0));
    Append(two, CcmEntry(0x0010));
    Octets three = BridgeHeader(9, 3, 0x01);
    for (int i = 0; i < 3; ++i) Append(three, CcmEntry(0));
    auto a = CCMLearnedInfoMessage::Create(kBridgeIeee);
    auto b = CCMLearnedInfoMessage::Create(kBridgeIeee);
    ASSERT_GT(a->Decode(two.data(), two.size()), 0);
    ASSERT_GT(b->Decode(three.data(), three.size()), 0);
    a->Merge(b.get());
    // 2 + 3 = 5 entries. The 0x0010 entry of the first message sits in the defect list, which
    // leaves 1 + 3 = 4 in the ordinary one; the two list sizes still add up to the count.
    EXPECT_EQ(a->entryCount, 5);
    EXPECT_EQ(a->records.size(), 4u);
    EXPECT_EQ(a->defectRecords.size(), 1u);
    EXPECT_TRUE(a->lastPart);
    EXPECT_EQ(a->bridgeId, 9u);
    EXPECT_EQ(b->records.size(), 3u) << "the other keeps its records";
    // Another variant, null, or itself: nothing changes.
    auto itu = CCMLearnedInfoMessage::Create(kBridgeItu);
    // The ITU message is decoded from the same bytes as the one that merged, so the variant is the
    // only thing that can make the merge refuse it.
    ASSERT_GT(itu->Decode(three.data(), three.size()), 0);
    a->Merge(itu.get());
    a->Merge(nullptr);
    // Merging a message into itself must do nothing. Otherwise it would append to the list it is
    // reading from and count its own entries twice.
    a->Merge(a.get());
    EXPECT_EQ(a->entryCount, 5);
    EXPECT_EQ(a->records.size(), 4u);
    // Copies are deep; Clear empties.
    auto copy = a->Copy();
    // Clearing the source after the copy is the proof of depth: had the copy shared the source's
    // lists, its four records would be gone as well.
    a->Clear();
    EXPECT_TRUE(a->records.empty());
    EXPECT_EQ(copy->records.size(), 4u);
    EXPECT_EQ(copy->entryCount, 5);
}

TEST(CFMLearnedInfo, ALinkTraceSplitOverTwoMessagesIsJoined)
{
    // A ends with the trace's first 3 replies, its complete flag clear; B
    // carries the other 2, complete, and then another trace.
    Octets a = BridgeHeader(1, 1, 0);
    // Hop flag 0x01 says that a trace's replies end in this message. 0x20 leaves it clear, so the
    // trace stays open; 0x29 in the next message has it set and closes the trace.
    Append(a, LtEntry(3, 0x20));
    Octets b = BridgeHeader(1, 2, 0x01);
    Append(b, LtEntry(2, 0x29));
    Append(b, LtEntry(1, 0x01));
    auto first = LTLearnedInfoMessage::Create(kBridgeIeee);
    auto second = LTLearnedInfoMessage::Create(kBridgeIeee);
    // One header, one hop header and three 16-byte replies: 8 + 32 + 48 = 88. The second message
    // is 8 + (32 + 32) + (32 + 16) = 120, because each trace is followed at once by its own
    // replies.
    ASSERT_EQ(first->Decode(a.data(), a.size()), 8 + 32 + 48);
    ASSERT_EQ(second->Decode(b.data(), b.size()), 8 + 32 + 32 + 32 + 16);
    EXPECT_FALSE(first->lastHopComplete);
    first->Merge(second.get());
    // The sum of the traces would be 1 + 2 = 3, yet two remain. Since the last trace here was
    // still open, the first trace of the other message is folded into it: 3 + 2 = 5 replies, with
    // the count raised and the complete flag set. Messages must therefore be merged in the order
    // they arrived.
    ASSERT_EQ(first->hops.size(), 2u);
    const LearnedLTHopHeader& joined = *first->hops.front();
    EXPECT_EQ(joined.records.size(), 5u);
    EXPECT_EQ(joined.recentHopCount, 5);
    EXPECT_TRUE(joined.complete);
    EXPECT_EQ(first->hops.back()->records.size(), 1u);
    EXPECT_TRUE(first->lastPart);
    // The joined replies must not be moved out of the second message. The test depends on this
    // further down, where it merges the same message into another one.
    EXPECT_EQ(second->hops.size(), 2u);
    EXPECT_EQ(second->hops.front()->records.size(), 2u) << "the other message is unchanged";

    // A complete last trace: the other's traces follow it.
    Octets done = BridgeHeader(1, 1, 0);
    Append(done, LtEntry(3, 0x01));
    auto third = LTLearnedInfoMessage::Create(kBridgeIeee);
    ASSERT_GT(third->Decode(done.data(), done.size()), 0);
    third->Merge(second.get());
    // Here the last trace was complete, so nothing is folded: 1 + 2 = 3 traces. The complete flag
    // alone makes the difference to the case above.
    EXPECT_EQ(third->hops.size(), 3u);
    // Two hop headers of 2 and 0 replies: 8 + 64 + 32.
    Octets two = BridgeHeader(1, 2, 0);
    Append(two, LtEntry(2, 0));
    Append(two, LtEntry(0, 0));
    auto fourth = LTLearnedInfoMessage::Create(kBridgePbt);
    EXPECT_EQ(fourth->Decode(two.data(), two.size()), 104);
    // A hop count running past the bytes refuses the message whole.
    Octets cut = BridgeHeader(1, 1, 0);
    Append(cut, LtEntry(2, 0));
    // The hop header promises two replies and the second lacks one byte. Nothing is kept, not even
    // the hop header and the whole first reply, so a caller does not have to clean up a
    // half-filled message after a refusal.
    cut.resize(cut.size() - 1);
    auto fifth = LTLearnedInfoMessage::Create(kBridgeIeee);
    EXPECT_EQ(fifth->Decode(cut.data(), cut.size()), kCutShort);
    EXPECT_TRUE(fifth->hops.empty());
    CFMBridgeLearnedLTInfoRecord reply;
    // A reply record written out by hand: six octets of ingress address, six of egress, then TTL 9
    // and flags 0x01. That flag bit marks the ingress address alone as valid, although egress
    // octets are present too.
    const Octets r = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 9, 0x01, 1, 0};
    ASSERT_EQ(reply.Decode(r.data(), r.size()), 16);
    EXPECT_TRUE(reply.IsIngressValid());
    EXPECT_FALSE(reply.IsEgressValid());
    EXPECT_EQ(reply.timeToLive, 9);
}

TEST(CFMLearnedInfo, PeriodicLinkTraceAndItsMergedHopCount)
{
    // 00 00 00 02 / 00 / 01 / 00 01 and one hop header of 3 replies.
    Octets b = PeriodicHeader(2, OV_CFM_PERIODIC_LT, 0x01, 1);
    Append(b, LtEntry(3, 0x00, true));
    auto m = PeriodicOAMLTLearnedInfoMessage::Create(kBridgeIeee);
    // The periodic hop header is 40 bytes, 8 more than on demand, so the length is 8 + 40 + 3 x 16
    // = 96.
    ASSERT_EQ(m->Decode(b.data(), b.size()), 96);
    EXPECT_EQ(m->bridgeId, 2u);
    EXPECT_EQ(m->oamType, 0);
    EXPECT_TRUE(m->lastPart);
    EXPECT_FALSE(m->auxFlag);
    ASSERT_EQ(m->hops.size(), 1u);
    EXPECT_EQ(m->hops.front()->records.size(), 3u);

    // 200 replies continued by 100: 300 held, the 8-bit count saturated.
    Octets a200 = PeriodicHeader(2, 0, 0, 1);
    Append(a200, LtEntry(200, 0x20, true));
    Octets b100 = PeriodicHeader(2, 0, 0x01, 1);
    Append(b100, LtEntry(100, 0x29, true));
    auto a = PeriodicOAMLTLearnedInfoMessage::Create(kBridgeItu);
    auto c = PeriodicOAMLTLearnedInfoMessage::Create(kBridgeItu);
    ASSERT_GT(a->Decode(a200.data(), a200.size()), 0);
    ASSERT_GT(c->Decode(b100.data(), b100.size()), 0);
    a->Merge(c.get());
    ASSERT_EQ(a->hops.size(), 1u);
    EXPECT_EQ(a->hops.front()->records.size(), 300u);
    // A plain 8-bit sum would give 300 - 256 = 44. The count stops at 255, so it can be lower than
    // the number of replies held; code that needs the true number must take the size of the list.
    EXPECT_EQ(a->hops.front()->recentHopCount, 255);
    // Another variant changes nothing.
    auto pbt = PeriodicOAMLTLearnedInfoMessage::Create(kBridgePbt);
    ASSERT_GT(pbt->Decode(b100.data(), b100.size()), 0);
    auto ieee = PeriodicOAMLTLearnedInfoMessage::Create(kBridgeIeee);
    // The receiver has not decoded anything, so its bridge is still 0 while the other's is 2. That
    // both stay as they were shows the variant is compared before the header is taken over.
    ieee->Merge(pbt.get());
    EXPECT_TRUE(ieee->hops.empty());
    EXPECT_EQ(ieee->bridgeId, 0u);
}

// --- Y.1731 delay and loss, AIS, LCK, TST, APS --------------------------------------------------

TEST(CFMLearnedInfo, EachY1731KindTakesItsHeaderAndEntries)
{
    struct Case {
        const char* kind;
        std::function<int(const Octets&)> decode;
        Octets entry;
        bool periodic;
    };
    // Wraps a factory call into a function from bytes to result. The factories return different
    // message types, and this gives them one signature for the table. A new message is made on
    // each call, so no state passes from a whole message to its shortened copy.
    auto with = [](auto make) {
        return [make](const Octets& b) {
            auto m = make();
            return m->Decode(b.data(), b.size());
        };
    };
    const Case cases[] = {
        {"DM", with([] { return PerfInfoMessage::Create(kBridgeItu); }), DmEntry(false, 1, 2), false},
        {"DM periodic", with([] { return PeriodicOAMPerfInfoMessage::Create(kBridgePbt); }), DmEntry(true, 1, 2), true},
        {"LM", with([] { return PerfLossInfoMessage::Create(kBridgeItu); }), LmEntry(false), false},
        {"LM periodic", with([] { return PeriodicOAMPerfLossInfoMessage::Create(kBridgeItu); }), LmEntry(true), true},
        {"AIS", with([] { return AISLearnedInfoMessage::Create(kBridgeIeee); }), SignalEntry(false, 1), false},
        {"LCK", with([] { return LCKLearnedInfoMessage::Create(kBridgePbt); }), SignalEntry(false, 1), false},
        {"TST", with([] { return TSTLearnedInfoMessage::Create(kBridgeItu); }), SignalEntry(true, 1), false},
    };
    for (const Case& c : cases) {
        for (uint16_t count : {0, 1, 3}) {
            // The periodic header names the delay kind for the loss message as well, and its
            // decode must still succeed. The kind octet is thus stored but not used to refuse a
            // message; choosing the right class is the caller's job.
            Octets b = c.periodic ? PeriodicHeader(1, OV_CFM_PERIODIC_DM, 0x01, count) : BridgeHeader(1, count, 0x01);
            for (uint16_t i = 0; i < count; ++i) Append(b, c.entry);
            EXPECT_EQ(c.decode(b), static_cast<int>(8 + count * c.entry.size())) << c.kind << " " << count;
            // With entries present this cuts the last one. With a count of 0 it cuts the header to
            // 7 bytes, so one line covers both reasons for a refusal.
            b.pop_back();
            EXPECT_EQ(c.decode(b), kCutShort) << c.kind << " cut " << count;
        }
    }
    // The lengths expected above are computed from the entry sizes, so a wrong length constant
    // would shift both sides alike and go unnoticed. These literals pin the sizes themselves.
    EXPECT_EQ(Octets(DmEntry(false, 0, 0)).size(), 40u);
    EXPECT_EQ(Octets(DmEntry(true, 0, 0)).size(), 84u);
    EXPECT_EQ(Octets(LmEntry(false)).size(), 52u);
    EXPECT_EQ(Octets(LmEntry(true)).size(), 144u);
    EXPECT_EQ(Octets(SignalEntry(true, 0)).size(), 40u);
}

// Delay and loss can be made for the ITU and PBB-TE bridge types, while the IEEE type gets a null
// pointer as if it were unknown. AIS, LCK, TST and APS do have an IEEE variant. Code that goes
// through all bridge types must expect null from the first group.
TEST(CFMLearnedInfo, MeasurementsHaveNoIeeeVariantAndTheSignalsAllThree)
{
    EXPECT_EQ(PerfInfoMessage::Create(kBridgeIeee), nullptr);
    EXPECT_EQ(PeriodicOAMPerfInfoMessage::Create(kBridgeIeee), nullptr);
    EXPECT_EQ(PerfLossInfoMessage::Create(kBridgeIeee), nullptr);
    EXPECT_EQ(PeriodicOAMPerfLossInfoMessage::Create(kBridgeIeee), nullptr);
    EXPECT_EQ(PerfInfoMessage::Create(3), nullptr);
    EXPECT_NE(dynamic_cast<ITUBridgePerfInfoMessage*>(PerfInfoMessage::Create(kBridgeItu).get()), nullptr);
    EXPECT_NE(dynamic_cast<PBTPeriodicOAMPerfLossInfoMessage*>(PeriodicOAMPerfLossInfoMessage::Create(kBridgePbt).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<CFMBridgeLearnedAISInfoMessage*>(AISLearnedInfoMessage::Create(kBridgeIeee).get()), nullptr);
    EXPECT_NE(dynamic_cast<PBTBridgeLearnedTSTInfoMessage*>(TSTLearnedInfoMessage::Create(kBridgePbt).get()), nullptr);
    EXPECT_NE(dynamic_cast<ITUBridgeLearnedAPSInfoMessage*>(APSLearnedInfoMessage::Create(kBridgeItu).get()), nullptr);
    EXPECT_EQ(LCKLearnedInfoMessage::Create(-1), nullptr);
    EXPECT_EQ(APSLearnedInfoMessage::Create(3), nullptr);
}

TEST(CFMLearnedInfo, DelayFieldsStandWhereEachFormPutsThem)
{
    Octets b = BridgeHeader(2, 1, 0x01);
    Append(b, DmEntry(false, 1, 500, 0x81000064, 0x81000065));
    auto pbt = PerfInfoMessage::Create(kBridgePbt);
    // One on-demand delay entry: 8 + 40 = 48. The periodic form below takes 8 + 84 = 92 for the
    // same delay, with the extra counts and averages after it.
    ASSERT_EQ(pbt->Decode(b.data(), b.size()), 48);
    const auto& r = *pbt->records.front();
    EXPECT_EQ(r.recentDelaySec, 1u);
    EXPECT_EQ(r.recentDelayNanoSec, 500u);
    EXPECT_EQ(r.megLevel, 6);
    EXPECT_EQ(r.destMacAddr.ToString(), "00:00:5e:00:53:41");
    EXPECT_EQ(r.sVlan, 0x81000064u);
    EXPECT_EQ(r.cVlan, 0u) << "a PBB-TE record keeps the outer word only";

    Octets p = PeriodicHeader(2, OV_CFM_PERIODIC_DM, 0x01, 1);
    Append(p, DmEntry(true, 1, 500, 0x81000064, 0x81000065));
    auto itu = PeriodicOAMPerfInfoMessage::Create(kBridgeItu);
    ASSERT_EQ(itu->Decode(p.data(), p.size()), 92);
    EXPECT_EQ(itu->oamType, OV_CFM_PERIODIC_DM);
    const auto& q = *itu->records.front();
    EXPECT_EQ(q.recentDelaySec, 1u);
    EXPECT_EQ(q.recentDelayNanoSec, 500u);
    // These numbers come from the filler rule (offset - 20) / 4: the sent count at byte 24 gives
    // 1, the average delay at 40 gives 5, the one-way count at 48 gives 7 and the last word at 64
    // gives 11.
    EXPECT_EQ(q.dmmSentCount, 1u);
    EXPECT_EQ(q.noReplyCount, 2u);
    EXPECT_EQ(q.avgDelaySec, 5u);
    EXPECT_EQ(q.oneDMRcvCount, 7u);
    EXPECT_EQ(q.avgDelayVariationNanoSec, 11u);
    EXPECT_EQ(q.cVlan, 0x81000065u);

    // Copies are deep; the source keeps its records.
    Append(b, DmEntry(false, 2, 0));
    // The header already stands in the buffer with a count of 1. Without raising it to 2 the
    // appended entry would be taken for trailing bytes, and Decode would return 48, not 88.
    Put16(b, 4, 2);
    auto two = PerfInfoMessage::Create(kBridgeItu);
    ASSERT_EQ(two->Decode(b.data(), b.size()), 88);
    auto copy = two->Copy();
    ASSERT_EQ(copy->records.size(), 2u);
    // Compares the addresses of the record objects. Equal contents would not be enough, since a
    // copy that shared the records would pass such a check and then change along with its source.
    EXPECT_NE(copy->records.front().get(), two->records.front().get());
    EXPECT_EQ(copy->records.back()->recentDelaySec, 2u);
    copy->Clear();
    EXPECT_EQ(copy->auxValue, 0xFFFF);
    EXPECT_EQ(two->records.size(), 2u);
    auto pbtPeriodic = PeriodicOAMPerfInfoMessage::Create(kBridgePbt);
    pbtPeriodic->Merge(itu.get());
    EXPECT_TRUE(pbtPeriodic->records.empty()) << "only a message of the same variant merges";
    auto ituPeriodic = PeriodicOAMPerfInfoMessage::Create(kBridgeItu);
    ituPeriodic->Merge(itu.get());
    // An empty message of the same variant takes over both the record and the kind octet, so a
    // collector can start from a new message and merge the first part like any later one.
    EXPECT_EQ(ituPeriodic->records.size(), 1u);
    EXPECT_EQ(ituPeriodic->oamType, OV_CFM_PERIODIC_DM);
}

TEST(CFMLearnedInfo, LossPairsAndTheLossVlanOffsets)
{
    Octets b = BridgeHeader(3, 1, 0x00);
    Octets e = LmEntry(false, 0, 0x81000064);
    // Changes the near ratio to the pair (1, 25), which prints as "1.25", while the far ratio
    // keeps (2, 50). Reading one pair at the other's offset would therefore swap the two texts.
    Put32(e, OV_CFM_LMR_OFF_NEAR_RATIO, 1);
    Put32(e, OV_CFM_LMR_OFF_NEAR_RATIO + 4, 25);
    Append(b, e);
    auto itu = PerfLossInfoMessage::Create(kBridgeItu);
    ASSERT_EQ(itu->Decode(b.data(), b.size()), 60);
    const auto& r = *itu->records.front();
    EXPECT_EQ(GetDottedPairString(r.currentNearEndLossRatio), "1.25");
    EXPECT_EQ(GetDottedPairString(r.currentFarEndLossRatio), "2.50");
    EXPECT_EQ(r.extraValue, 0x1234);
    EXPECT_EQ(r.sVlan, 0u);
    EXPECT_EQ(r.cVlan, 0x81000064u);
    EXPECT_EQ(r.currentNearEndLoss, 7u);
    EXPECT_EQ(r.currentFarEndLoss, 8u);
    EXPECT_EQ(r.megLevel, 2);
    EXPECT_TRUE(r.GetFlagBit3());

    Octets p = PeriodicHeader(3, OV_CFM_PERIODIC_LM, 0x01, 1);
    Append(p, LmEntry(true, 0x81000001, 0x81000002));
    auto pbt = PeriodicOAMPerfLossInfoMessage::Create(kBridgePbt);
    ASSERT_EQ(pbt->Decode(p.data(), p.size()), 152);
    const auto& q = *pbt->records.front();
    // The builder's values name the offsets: 24 / 4 = 6 for the sent count, 36 / 4 = 9 for the
    // received CCMs and 132 / 4 = 33 for the smallest far-end loss.
    EXPECT_EQ(q.lmmSentCount, 6u);
    EXPECT_EQ(q.ccmRcvCount, 9u);
    EXPECT_EQ(q.minFarEndLoss, 33u);
    EXPECT_EQ(GetDottedPairString(q.avgNearEndLoss), "52.5");
    EXPECT_EQ(GetDottedPairString(q.minFarEndLossRatio), "136.5");
    EXPECT_EQ(q.sVlan, 0x81000001u);
    EXPECT_EQ(q.cVlan, 0u);
    pbt->records.front()->Clear();
    EXPECT_EQ(pbt->records.front()->maxNearEndLossRatio.wholePart, 0u);
}

TEST(CFMLearnedInfo, SignalStateBitsVlansAndMerges)
{
    Octets b = BridgeHeader(4, 2, 0x01);
    // 0x19 is 0x01 + 0x08 + 0x10: transmitting, receiving and the one-minute period. The second
    // entry has no bits set, which reads as idle both ways with a period of one second, so a
    // zeroed record still reports a period.
    Append(b, SignalEntry(false, 0x19, 0x81000064, 0x81000065));
    Append(b, SignalEntry(false, 0x00));
    auto pbt = AISLearnedInfoMessage::Create(kBridgePbt);
    ASSERT_EQ(pbt->Decode(b.data(), b.size()), 72);
    const auto& r = *pbt->records.front();
    EXPECT_TRUE(r.GetTxState());
    EXPECT_TRUE(r.GetRxState());
    EXPECT_FALSE(r.IsOneSecondPeriod());
    EXPECT_EQ(r.txCount, 11u);
    EXPECT_EQ(r.rxCount, 12u);
    EXPECT_EQ(r.sVlan, 0x81000064u);
    EXPECT_EQ(r.cVlan, 0u);
    const auto& idle = *pbt->records.back();
    EXPECT_FALSE(idle.GetTxState());
    EXPECT_FALSE(idle.GetRxState());
    EXPECT_TRUE(idle.IsOneSecondPeriod());
    EXPECT_EQ(pbt->entryCount, 2);
    EXPECT_TRUE(pbt->lastPart);

    auto ieee = AISLearnedInfoMessage::Create(kBridgeIeee);
    ieee->Merge(pbt.get());
    EXPECT_TRUE(ieee->records.empty());
    EXPECT_EQ(ieee->bridgeId, 0u) << "another variant changes nothing, not even the header";
    auto more = AISLearnedInfoMessage::Create(kBridgePbt);
    // 0xFFFF + 2 = 65537, which leaves 1 in 16 bits. This count wraps, unlike the 8-bit hop count
    // that stops at 255. The list holds 2 records all the same, so its size is the number to rely
    // on.
    more->entryCount = 0xFFFF;
    more->Merge(pbt.get());
    EXPECT_EQ(more->entryCount, 1) << "the counts sum in 16 bits";
    EXPECT_EQ(more->records.size(), 2u);

    Octets t = BridgeHeader(4, 1, 0);
    Append(t, SignalEntry(true, 0x08, 0, 0x81000065));
    auto tst = TSTLearnedInfoMessage::Create(kBridgeItu);
    ASSERT_EQ(tst->Decode(t.data(), t.size()), 48);
    const auto& s = *tst->records.front();
    EXPECT_FALSE(s.GetTxState());
    EXPECT_TRUE(s.GetRxState());
    EXPECT_EQ(s.outOfSeqTSTCount, 3u);
    EXPECT_EQ(s.prbsBitErrCount, 256u);
    EXPECT_EQ(s.cVlan, 0x81000065u);
    tst->Clear();
    EXPECT_TRUE(tst->records.empty());
    EXPECT_EQ(tst->entryCount, 0);
}

// The APS classes can be made and merged, but Decode reads nothing and returns 0, even for a full
// buffer or a null pointer. A 0 is not a refusal, and a loop that moves forward by the result
// would stay where it is on such a message.
TEST(CFMLearnedInfo, ApsMessagesConsumeNothing)
{
    Octets b = BridgeHeader(9, 3, 0x01);
    // The header names bridge 9, three entries and the last part, with filler after it. Every
    // field that stays at its default below thus had a different value on offer in the bytes.
    b.resize(200, 0xAB);
    const Octets before = b;
    for (int variant : {kBridgeIeee, kBridgeItu, kBridgePbt}) {
        auto m = APSLearnedInfoMessage::Create(variant);
        EXPECT_EQ(m->Decode(b.data(), b.size()), 0);
        EXPECT_EQ(m->Decode(nullptr, 0), 0);
        EXPECT_TRUE(m->records.empty());
        EXPECT_EQ(m->bridgeId, 0u);
        EXPECT_EQ(m->entryCount, 0);
        EXPECT_FALSE(m->lastPart);
        auto other = APSLearnedInfoMessage::Create(variant);
        m->Merge(other.get());
        EXPECT_EQ(m->entryCount, 0);
    }
    EXPECT_EQ(b, before);
}

TEST(CFMLearnedInfo, ValueTexts)
{
    struct Case {
        std::string (*text)(uint16_t);
        uint16_t code;
        const char* expected;
    };
    const Case cases[] = {
        {&GetMdNameFormatString, 0, "Unknown value: 0"},
        {&GetMdNameFormatString, 1, "No Maintenance Domain Name present"},
        {&GetMdNameFormatString, 2, "Domain Name based string"},
        {&GetMdNameFormatString, 3, "MAC address + 2-octet integer"},
        {&GetMdNameFormatString, 4, "Character string"},
        {&GetMdNameFormatString, 5, "Unknown value: 5"},
        {&GetShortMaNameFormatString, 0, "ICC-based Format"},
        {&GetShortMaNameFormatString, 1, "Primary VID"},
        {&GetShortMaNameFormatString, 2, "Character string"},
        {&GetShortMaNameFormatString, 3, "2-octet integer"},
        {&GetShortMaNameFormatString, 4, "RFC 2685 VPN ID"},
        {&GetShortMaNameFormatString, 5, "Unknown value: 5"},
        // 802.1ag and Y.1731 number the ICC-based format 32; the daemon's
        // code for it is 0, so a 32 reads as unknown.
        {&GetShortMaNameFormatString, 32, "Unknown value: 32"},
        {&GetCcmIntervalString, 0, "Unknown value: 0"},
        {&GetCcmIntervalString, 1, "3.33 msec"},
        {&GetCcmIntervalString, 2, "10 msec"},
        {&GetCcmIntervalString, 3, "100 msec"},
        {&GetCcmIntervalString, 4, "1 sec"},
        {&GetCcmIntervalString, 5, "10 sec"},
        {&GetCcmIntervalString, 6, "1 min"},
        {&GetCcmIntervalString, 7, "10 min"},
        {&GetCcmIntervalString, 65535, "Unknown value: 65535"},
        {&GetSendStatusString, 0, ""},
        {&GetSendStatusString, 1, "Success (Packet Sent)"},
        {&GetSendStatusString, 2, "Error : Select by ID for Unknown MD/MEG Level"},
        {&GetSendStatusString, 3, "Error : RMEP All for Unknown MD/MEG Level"},
        {&GetSendStatusString, 4, "Error : Select by ID for Unknown Service Instance"},
        {&GetSendStatusString, 5, "Error : RMEP All for Unknown Service Instance"},
        {&GetSendStatusString, 6, "Error : Source MEPID Not Found"},
        {&GetSendStatusString, 7, "Error : Destination MEPID Not Found"},
        {&GetSendStatusString, 8, "Error : Interface not up"},
        {&GetSendStatusString, 9, "Error : No Remote MEP Found"},
        {&GetSendStatusString, 10, "Error : Invalid MD/MEG Level"},
        {&GetSendStatusString, 11, "Error : TTL Value 0"},
        {&GetSendStatusString, 12, "Error : All VLAN ID for Unconfigured MEP"},
        {&GetSendStatusString, 13, "Error : All Source MEP for Unknown MD/MEG Level"},
        {&GetSendStatusString, 14, "Error : All VLAN ID for Unknown MD/MEG Level"},
        {&GetSendStatusString, 15, "Error : No Source MEP Found"},
        {&GetSendStatusString, 16, "Error : All MD/MEG Level for Unconfigured MEP"},
        {&GetSendStatusString, 17, "Error : No MEP could send packet due to large packet size"},
        {&GetSendStatusString, 18, "Error : Some MEPs could not send packet due to large packet size"},
        {&GetSendStatusString, 19, ""},
    };
    // The tables above try the codes just outside each range as well, where an off-by-one in a
    // lookup would show.
    for (const Case& c : cases) EXPECT_EQ(c.text(c.code), c.expected) << c.code;
    EXPECT_EQ(GetTxStateString(true), "Transmitting");
    EXPECT_EQ(GetTxStateString(false), "Idle");
    EXPECT_EQ(GetRxStateString(true), "Receiving");
    EXPECT_EQ(GetRxStateString(false), "Idle");
    EXPECT_EQ(GetPeriodString(true), "1 sec");
    EXPECT_EQ(GetPeriodString(false), "1 min");
    EXPECT_EQ(GetDottedPairString({0, 0}), "0.0");
    // The largest 32-bit whole part must print as an unsigned number; taken as signed it would
    // read -1.
    EXPECT_EQ(GetDottedPairString({4294967295u, 1}), "4294967295.1");
    EXPECT_EQ(GetDottedPairString({1, 5}), "1.5");
    // The second word is printed as it stands, without scaling or padding: (7, 250) gives "7.250"
    // and (1, 5) gives "1.5". A sender that means five hundredths cannot express it as a plain 5.
    EXPECT_EQ(GetDottedPairString({7, 250}), "7.250");
}

// The referee: tshark's own CFM value strings. Its CCM interval codes 1-7
// and MD name formats 1-4 are the codes the texts name; it numbers the
// ICC-based MA name format 32 and leaves 0 reserved, while cfmd sends 0 for
// it, so 0 reads "ICC-based Format" here and 32 is unknown.
TEST(LiveCFMValueTexts, TheCodesAgreeWithTsharksCfmValueStrings)
{
    // popen starts a shell, so a machine without tshark normally still gives a valid pipe with no
    // output. The null check covers a failure to start the shell; the missing program is noticed
    // further down by the empty map.
    FILE* pipe = popen("tshark -G values 2>/dev/null", "r");
    if (pipe == nullptr) GTEST_SKIP() << "no tshark to compare with";
    std::map<std::string, std::map<uint16_t, std::string>> values;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char field[128];
        unsigned code = 0;
        char text[384];
        // The widths 127 and 383 leave room for the terminating NUL in the two arrays. A line
        // counts when all three parts are read and the field name begins with "cfm.", so other
        // record types and other protocols in the dump are dropped.
        if (std::sscanf(line, "V\t%127[^\t]\t%u\t%383[^\n]", field, &code, text) == 3 &&
            std::string(field).rfind("cfm.", 0) == 0) {
            values[field][static_cast<uint16_t>(code)] = text;
        }
    }
    // The pipe is closed before the test can skip, so the child process is collected on that path
    // too, and its status can go into the skip message.
    const int status = pclose(pipe);
    if (values.empty()) GTEST_SKIP() << "tshark gave no CFM value strings (status " << status << ")";
    // The index operator makes an empty map if tshark has no such field, and the assertion in the
    // loop then fails with the code. The reference stays valid while more fields are looked up,
    // because inserting into a std::map does not move its elements.
    const auto& intervals = values["cfm.flags.interval"];
    for (uint16_t code = 1; code <= 7; ++code) {
        ASSERT_TRUE(intervals.count(code)) << code;
        // A search with rfind from position 0 finds the words at the very start or not at all. The
        // check is that our table names each code that tshark knows, not that the wording is the
        // same.
        EXPECT_EQ(GetCcmIntervalString(code).rfind("Unknown value", 0), std::string::npos) << code;
    }
    EXPECT_EQ(intervals.at(0), "invalid");
    EXPECT_EQ(GetCcmIntervalString(0), "Unknown value: 0");
    EXPECT_NE(intervals.at(4).find("1s"), std::string::npos);
    EXPECT_EQ(GetCcmIntervalString(4), "1 sec");
    const auto& mdFormats = values["cfm.maid.md.name.format"];
    EXPECT_EQ(mdFormats.at(1), GetMdNameFormatString(1));
    EXPECT_EQ(mdFormats.at(3), GetMdNameFormatString(3));
    for (uint16_t code = 1; code <= 4; ++code) EXPECT_TRUE(mdFormats.count(code)) << code;
    const auto& maFormats = values["cfm.maid.ma.name.format"];
    ASSERT_TRUE(maFormats.count(32));
    EXPECT_NE(maFormats.at(32).find("ICC"), std::string::npos) << maFormats.at(32);
    EXPECT_EQ(maFormats.at(0).find("ICC"), std::string::npos) << maFormats.at(0);
    EXPECT_EQ(GetShortMaNameFormatString(0), "ICC-based Format");
    EXPECT_EQ(GetShortMaNameFormatString(32), "Unknown value: 32");
}

// --- the CPF tables ----------------------------------------------------------------------------

namespace {

// The tables handed over, each as its columns' cells by name.
class TableRecorder : public CPFMessaging {
public:
    // Holds copies of everything a test looks at, so nothing in it depends on the table object
    // after the call that delivered it.
    struct Answer {
        std::vector<uint32_t> ids;
        int32_t type = 0;
        int last = 0;
        std::string table;
        std::map<std::string, std::vector<std::string>> cells;
        std::size_t rows = 0;
        std::size_t columns = 0;
    };
    // Stands in for the messaging layer and records the call. The database comes by reference, so
    // its texts are copied out here. Failed expectations are reported but do not leave the
    // function: the stopping ASSERT macros can be used in functions returning void and not in this
    // one.
    int SendLearnedInfo(uint32_t, int protocol, const std::vector<uint32_t>& ids,
                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last) override
    {
        EXPECT_EQ(protocol, 24);
        EXPECT_EQ(db.GetFirstWord(), 14);
        Answer a;
        a.ids = ids;
        a.type = db.GetSecondWord();
        a.last = last;
        const std::vector<std::string> names = db.GetTableNames();
        EXPECT_EQ(names.size(), 1u);
        a.table = names.front();
        std::vector<std::string> columns;
        std::vector<std::vector<std::string>> rows;
        EXPECT_TRUE(db.GetCells(a.table, columns, rows)) << "every column holds a value a row";
        a.rows = rows.size();
        // Turns the rows into columns, so that a test can compare a whole column in one line:
        // cells.at("mdLevel") holds one text per row, in row order.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            for (const auto& row : rows) a.cells[columns[c]].push_back(row[c]);
        }
        // The column count is asked from the table itself, because the map above gets a name only
        // when there is a row to fill it. For an empty table the map has no entries, while this
        // still gives the full number.
        a.columns = db.GetTable(a.table)->GetColumnCount();
        answers.push_back(a);
        return 0;
    }
    std::vector<Answer> answers;
};

struct TableLab {
    // The constructor's body runs once all members exist, so the recorder is complete when it is
    // installed. The destructor's body runs before the members go, so the global pointer is put
    // back while the recorder is still alive.
    TableLab() : saved(EmProto_GetCPFMessaging()) { EmProto_SetCPFMessaging(&recorder); }
    ~TableLab() { EmProto_SetCPFMessaging(saved); }
    // The answer's message (header, client record, the learned message) of
    // `type`, handed to the dispatcher.
    const TableRecorder::Answer& Build(int type, const Octets& learned)
    {
        Octets message = {0, 1, OV_CFM_CODE_BRIDGE, 4, 0, 0, 0, 0};
        Octets payload(OV_CFM_CLIENT_LEN, 0);
        Append(payload, learned);
        // The length field counts the payload without the 8 header bytes and has 16 bits. It must
        // be filled after the learned message is appended; otherwise it would cover the client
        // record alone.
        Put16(message, 6, static_cast<uint16_t>(payload.size()));
        Append(message, payload);
        tables.HandleCfmCPFLearnedResponseMsg(message.data(), message.size(), type);
        EXPECT_EQ(recorder.answers.size(), 1u);
        return recorder.answers.back();
    }
    CPFMessaging* saved;
    TableRecorder recorder;
    ECFMLearnedInfo tables{nullptr};
};

using Cells = std::vector<std::string>;

}  // namespace

TEST(CFMLearnedTables, CcmCellsAndTheVlanTextRule)
{
    TableLab lab;
    Octets b = BridgeHeader(4, 4, 0x01);
    // After the TPID 0x8100 come the tag bits 0x200A: the top three bits give priority 1 and the
    // low twelve give VLAN 10. In the third entry 0xE005 gives priority 7 and VLAN 5 in the same
    // way.
    Octets tagged = CcmEntry(0, 0x8100200A, 0);  // bytes 81 00 20 0A
    const char ma[] = "abc";
    std::copy(ma, ma + 3, tagged.begin() + OV_CFM_CCMR_OFF_MA_NAME);
    tagged[OV_CFM_CCMR_OFF_MA_NAME + 4] = 'x';  // past the name's NUL
    tagged[OV_CFM_CCMR_OFF_STATUS] = 0x0C;
    tagged[OV_CFM_CCMR_OFF_STATUS + 1] = 0x16;
    // The seven counters lie next to each other, 4 bytes apart. All of them get 1 while the other
    // entries leave them at 0, so the check further down proves they are shown but not which is
    // which.
    for (int i = 0; i < 7; ++i) Put32(tagged, OV_CFM_CCMR_OFF_COUNTERS + 4 * i, 1);
    Append(b, tagged);
    Append(b, CcmEntry(0, 0, 0));
    Append(b, CcmEntry(0, 0x8100200A, 0x8100E005));
    Append(b, CcmEntry(0, 0, 0x81000003));
    const auto& t = lab.Build(kCFMTableCcm, b);
    EXPECT_EQ(t.table, ECFMLearnedInfo::kCcmTable);
    // The last of the three ids is the bridge from the learned header, here 4. The delay test gets
    // {0, 101, 7} for bridge 7 with the first two unchanged.
    EXPECT_EQ(t.ids, (std::vector<uint32_t>{0, 101, 4}));
    EXPECT_EQ(t.type, 0);
    EXPECT_EQ(t.last, 1);
    const std::string ten = "ID:10, Priority:1, TPID:0x8100";
    // The inner word decides which columns are used. When it is 0, the outer tag goes to "vlan",
    // or "No VLAN" if that is 0 too, and the other two columns read N/A. When it is set, "vlan" is
    // N/A and both tags are shown, even an outer word of 0, as the fourth entry proves.
    EXPECT_EQ(t.cells.at("vlan"), (Cells{ten, "No VLAN", "N/A", "N/A"}));
    EXPECT_EQ(t.cells.at("sVlan"), (Cells{"N/A", "N/A", ten, "ID:0, Priority:0, TPID:0x0"}));
    EXPECT_EQ(t.cells.at("cVlan"), (Cells{"N/A", "N/A", "ID:5, Priority:7, TPID:0x8100", "ID:3, Priority:0, TPID:0x8100"}));
    EXPECT_EQ(t.cells.at("shortMaName")[0], "abc");
    EXPECT_EQ(t.cells.at("mepMacAddress")[0], "00:00:5e:00:53:11");
    EXPECT_EQ(t.cells.at("mepId")[0], "7");
    // Flags 0C 16: bits 1, 2, 4, 10 and 11.
    for (const char* set : {"receivedPortTlvDefect", "someRmepDefect", "errorCcmDefect", "rdiTxState", "rdiRxState"}) {
        EXPECT_EQ(t.cells.at(set)[0], "1") << set;
    }
    for (const char* clear : {"allRmepsDead", "receivedIfaceTlvDefect", "rmepCcmDefect"}) {
        EXPECT_EQ(t.cells.at(clear)[0], "0") << clear;
    }
    for (const char* counter : {"outOfSequenceCcmCount", "errorCcmDefectCount", "portTlvDefectCount",
                                "ifaceTlvDefectCount", "remoteMepDefectCount", "rdiTxCount", "rdiRxCount"}) {
        EXPECT_EQ(t.cells.at(counter)[0], "1") << counter;
    }
    EXPECT_EQ(t.columns, 26u);
}

TEST(CFMLearnedTables, TheLoopbackHeaderAndCellsByForm)
{
    {
        TableLab lab;
        // On demand: the count at 136-137, the flag at 138.
        Octets b = BridgeHeader(5, 1, 0x01);
        // The positions above count from the start of the payload, where the client record takes
        // 132 bytes: the header's count at byte 4 is then 132 + 4 = 136 and its flags are at 132 +
        // 6 = 138.
        Append(b, LbEntry(false));
        const auto& t = lab.Build(kCFMTableLoopback, b);
        EXPECT_EQ(t.table, ECFMLearnedInfo::kLoopbackTable);
        EXPECT_EQ(t.last, 1);
        EXPECT_EQ(t.type, 3);
        EXPECT_EQ(t.cells.at("transactionID"), Cells{"99"});
        // Both loopback forms fill the same table. Columns that a form does not carry read N/A, so
        // the transaction number is shown on demand and the sent count and average are shown for
        // the periodic form.
        EXPECT_EQ(t.cells.at("lbmSentCount"), Cells{"N/A"});
        EXPECT_EQ(t.cells.at("avgRttUs"), Cells{"N/A"});
        EXPECT_EQ(t.cells.at("recentRttUs"), Cells{"150"});
        EXPECT_EQ(t.cells.at("mdLevel"), Cells{"3"});
        EXPECT_EQ(t.cells.at("recentReachability"), Cells{"Yes"});
        EXPECT_EQ(t.cells.at("destMacAddress"), Cells{"00:00:5e:00:53:31"});
    }
    {
        TableLab lab;
        // Periodic: the flag at 137, the count at 138-139.
        Octets b = PeriodicHeader(5, OV_CFM_PERIODIC_LB, 0x00, 2);
        // The first entry has its reachability bit clear and the second has it set, so the "No"
        // and "Yes" below also show that rows keep the order of the records.
        Append(b, LbEntry(true, 0x00));
        Append(b, LbEntry(true));
        const auto& t = lab.Build(kCFMTablePeriodicLoopback, b);
        EXPECT_EQ(t.last, 0);
        EXPECT_EQ(t.type, 4);
        EXPECT_EQ(t.cells.at("transactionID"), (Cells{"N/A", "N/A"}));
        EXPECT_EQ(t.cells.at("lbmSentCount"), (Cells{"10", "10"}));
        EXPECT_EQ(t.cells.at("noReplyCount"), (Cells{"2", "2"}));
        EXPECT_EQ(t.cells.at("avgRttUs"), (Cells{"120", "120"}));
        EXPECT_EQ(t.cells.at("recentReachability"), (Cells{"No", "Yes"}));
    }
}

TEST(CFMLearnedTables, ALinkTraceGivesAnEntryRowAndARowPerHop)
{
    TableLab lab;
    Octets b = BridgeHeader(6, 3, 0x01);
    // Two bits give the reply status: 0x28 reads "Complete Reply", 0x20 alone "Partial Reply" and
    // 0x08 without 0x20 "No Reply". The flag 0x01 that joins split traces is clear in all three,
    // and the rows are built regardless.
    Append(b, LtEntry(3, 0x28));
    Append(b, LtEntry(0, 0x20));
    Octets third = LtEntry(1, 0x08);
    third[OV_CFM_LTH_LEN + OV_CFM_LTR_OFF_FLAGS] = 0x01;  // ingress only
    Append(b, third);
    const auto& t = lab.Build(kCFMTableLinkTrace, b);
    EXPECT_EQ(t.table, ECFMLearnedInfo::kLinkTraceTable);
    // Each trace gives one row for itself and one per reply: (1 + 3) + (1 + 0) + (1 + 1) = 7. Rows
    // 0, 4 and 5 are the traces; rows 1 to 3 and row 6 are replies.
    EXPECT_EQ(t.rows, 7u);
    // A single space marks a cell that does not belong to this kind of row, while N/A marks a
    // value that the message form or the flags do not provide. Code reading the table can tell the
    // two apart.
    EXPECT_EQ(t.cells.at("recentReplyStatus"), (Cells{"Complete Reply", " ", " ", " ", "Partial Reply", "No Reply", " "}));
    EXPECT_EQ(t.cells.at("recentHopCount"), (Cells{"3", " ", " ", " ", "0", "1", " "}));
    EXPECT_EQ(t.cells.at("timeToLive"), (Cells{" ", "64", "63", "62", " ", " ", "64"}));
    EXPECT_EQ(t.cells.at("ingressMAC")[6], "00:00:5e:00:53:00");
    // This reply has flags 0x01, so its egress address is not valid and reads N/A. Row 1 has flags
    // 0x03 and shows the zero address instead: the flag decides, not the octets.
    EXPECT_EQ(t.cells.at("egressMAC")[6], "N/A");
    EXPECT_EQ(t.cells.at("egressMAC")[1], "00:00:00:00:00:00");
    EXPECT_EQ(t.cells.at("selfReply")[1], "No");
    EXPECT_EQ(t.cells.at("transactionID")[0], "0");
    EXPECT_EQ(t.cells.at("ltmSentCount")[0], "N/A");
    EXPECT_EQ(t.cells.at("avgHopCount")[4], "N/A");
    EXPECT_EQ(t.columns, 18u);
}

TEST(CFMLearnedTables, APeriodicLinkTraceShowsItsCounters)
{
    TableLab lab;
    Octets b = PeriodicHeader(6, OV_CFM_PERIODIC_LT, 0x01, 1);
    Octets entry = LtEntry(1, 0x28, true);
    entry[OV_CFM_LTH_PERIODIC_OFF_AVG_HOPS] = 2;
    Put32(entry, OV_CFM_LTH_PERIODIC_OFF_COUNTERS, 12);
    // The counters are 32-bit words in a row, so 12 bytes further on is the fourth. Setting the
    // first to 12 and the fourth to 9 ties the sent count and the complete replies to their
    // places.
    Put32(entry, OV_CFM_LTH_PERIODIC_OFF_COUNTERS + 12, 9);
    Append(b, entry);
    const auto& t = lab.Build(kCFMTablePeriodicLinkTrace, b);
    EXPECT_EQ(t.rows, 2u);
    EXPECT_EQ(t.cells.at("ltmSentCount"), (Cells{"12", " "}));
    EXPECT_EQ(t.cells.at("completeReplyCount"), (Cells{"9", " "}));
    EXPECT_EQ(t.cells.at("avgHopCount"), (Cells{"2", " "}));
    EXPECT_EQ(t.cells.at("transactionID"), (Cells{"N/A", " "}));
}

TEST(CFMLearnedTables, DelayTablesOfBothForms)
{
    {
        TableLab lab;
        Octets b = BridgeHeader(7, 1, 0x01);
        Append(b, DmEntry(false, 1, 500, 0x81000064, 0));
        const auto& t = lab.Build(kCFMTableDelay, b);
        EXPECT_EQ(t.table, "Y1731DMDbLearnedInformation");
        EXPECT_EQ(t.type, 8);
        EXPECT_EQ(t.ids, (std::vector<uint32_t>{0, 101, 7}));
        EXPECT_EQ(t.columns, 16u);
        EXPECT_EQ(t.cells.at("recentDelaySec"), Cells{"1"});
        EXPECT_EQ(t.cells.at("recentDelayNanoSec"), Cells{"500"});
        EXPECT_EQ(t.cells.at("megLevel"), Cells{"6"});
        EXPECT_EQ(t.cells.at("sVlan"), Cells{"ID:100, Priority:0, TPID:0x8100"});
        // The delay table has no combined "vlan" column rule as the CCM table does: each word is
        // shown by itself. The outer word 0x81000064 gives VLAN 0x64 = 100, and an inner word of 0
        // reads "No VLAN" without affecting the outer cell.
        EXPECT_EQ(t.cells.at("cVlan"), Cells{"No VLAN"});
        EXPECT_EQ(t.cells.at("destMacAddr"), Cells{"00:00:5e:00:53:41"});
        EXPECT_EQ(t.cells.at("sourceMacAddr"), Cells{"00:00:5e:00:53:42"});
        for (const char* periodicOnly :
             {"dmmSentCount", "noReplyCount", "oneDMRcvCount", "avgDelaySec", "avgDelayNanoSec", "avgDelayVariationSec",
              "avgDelayVariationNanoSec", "recentDelayVariationSec", "recentDelayVariationNanoSec"}) {
            EXPECT_EQ(t.cells.at(periodicOnly), Cells{"N/A"}) << periodicOnly;
        }
    }
    {
        // Periodic: the count at payload bytes 138-139.
        TableLab lab;
        Octets b = PeriodicHeader(7, OV_CFM_PERIODIC_DM, 0x00, 2);
        Append(b, DmEntry(true, 3, 4));
        Append(b, DmEntry(true, 5, 6));
        const auto& t = lab.Build(kCFMTablePeriodicDelay, b);
        EXPECT_EQ(t.table, "Y1731DMDbLearnedInformation");
        EXPECT_EQ(t.type, 9);
        EXPECT_EQ(t.last, 0);
        EXPECT_EQ(t.rows, 2u);
        EXPECT_EQ(t.cells.at("recentDelaySec"), (Cells{"3", "5"}));
        // The values repeat in both rows because the builder derives them from the offsets; only
        // the delay itself was given per entry. They still pin the cells: 6 is the word at byte 44
        // and 11 the one at byte 64.
        EXPECT_EQ(t.cells.at("dmmSentCount"), (Cells{"1", "1"}));
        EXPECT_EQ(t.cells.at("avgDelayNanoSec"), (Cells{"6", "6"}));
        EXPECT_EQ(t.cells.at("oneDMRcvCount"), (Cells{"7", "7"}));
        EXPECT_EQ(t.cells.at("recentDelayVariationSec"), (Cells{"8", "8"}));
        EXPECT_EQ(t.cells.at("avgDelayVariationNanoSec"), (Cells{"11", "11"}));
    }
}

TEST(CFMLearnedTables, LossTablesOfBothForms)
{
    {
        TableLab lab;
        Octets b = BridgeHeader(8, 1, 0x01);
        Append(b, LmEntry(false, 0, 0x81000064));
        const auto& t = lab.Build(kCFMTableLoss, b);
        EXPECT_EQ(t.table, "Y1731LMDbLearnedInformation");
        EXPECT_EQ(t.type, 10);
        EXPECT_EQ(t.columns, 25u);
        EXPECT_EQ(t.cells.at("sVlan"), Cells{"No VLAN"});
        EXPECT_EQ(t.cells.at("cVlan"), Cells{"ID:100, Priority:0, TPID:0x8100"});
        EXPECT_EQ(t.cells.at("megLevel"), Cells{"2"});
        EXPECT_EQ(t.cells.at("currentNearEndLossRatio"), Cells{"2.5"});
        EXPECT_EQ(t.cells.at("currentFarEndLossRatio"), Cells{"2.50"});
        EXPECT_EQ(t.cells.at("currentNearEndLoss"), Cells{"7"});
        EXPECT_EQ(t.cells.at("currentFarEndLoss"), Cells{"8"});
        std::size_t notCarried = 0;
        // Counts the columns the on-demand form cannot fill. 25 columns less 16 leaves 9 that
        // carry a value, so a cell filled by mistake, or one that went missing, changes the sum
        // even if no line above names it.
        for (const auto& [name, cells] : t.cells) notCarried += cells == Cells{"N/A"} ? 1 : 0;
        EXPECT_EQ(notCarried, 16u);
    }
    {
        TableLab lab;
        Octets b = PeriodicHeader(8, OV_CFM_PERIODIC_LM, 0x01, 3);
        for (int i = 0; i < 3; ++i) Append(b, LmEntry(true, 0x81000001, 0));
        const auto& t = lab.Build(kCFMTablePeriodicLoss, b);
        EXPECT_EQ(t.type, 11);
        EXPECT_EQ(t.rows, 3u);
        // The map is keyed by column name, so 25 entries also mean 25 different names; two columns
        // with the same name would share one list and give a smaller size.
        ASSERT_EQ(t.cells.size(), 25u);
        for (const auto& [name, cells] : t.cells) {
            ASSERT_EQ(cells.size(), 3u) << name;
            // In the periodic form every column is carried. The inner VLAN word is 0 here, but
            // that reads "No VLAN" and not N/A, so it does not break this check.
            EXPECT_NE(cells[0], "N/A") << name;
        }
        EXPECT_EQ(t.cells.at("lmmSentCount")[0], "6");
        EXPECT_EQ(t.cells.at("currentFarEndLoss")[0], "23");
        EXPECT_EQ(t.cells.at("avgFarEndLoss")[2], "104.5");
        EXPECT_EQ(t.cells.at("minNearEndLossRatio")[1], "84.5");
        EXPECT_EQ(t.cells.at("cVlan")[0], "No VLAN");
    }
}

TEST(CFMLearnedTables, AisLckAndTstRows)
{
    {
        TableLab lab;
        Octets b = BridgeHeader(9, 2, 0x01);
        Append(b, SignalEntry(false, 0x09, 0, 0x81000064));
        Append(b, SignalEntry(false, 0x08));
        const auto& t = lab.Build(kCFMTableAis, b);
        EXPECT_EQ(t.table, "Y1731AISDbLearnedInformation");
        EXPECT_EQ(t.type, 5);
        EXPECT_EQ(t.columns, 8u);
        EXPECT_EQ(t.cells.at("sVlan"), (Cells{"No VLAN", "No VLAN"}));
        EXPECT_EQ(t.cells.at("cVlan"), (Cells{"ID:100, Priority:0, TPID:0x8100", "No VLAN"}));
        // 0x09 has both state bits set and 0x08 has the receiving bit alone, which gives 1, 0 for
        // sending and 1, 1 for receiving. The states are shown as digits here and not as the texts
        // "Transmitting" or "Idle".
        EXPECT_EQ(t.cells.at("txState"), (Cells{"1", "0"}));
        EXPECT_EQ(t.cells.at("rxState"), (Cells{"1", "1"}));
        EXPECT_EQ(t.cells.at("txCount"), (Cells{"11", "11"}));
        EXPECT_EQ(t.cells.at("remoteMacAddress")[0], "00:00:5e:00:53:61");
        EXPECT_EQ(t.cells.at("localMacAddress")[0], "00:00:5e:00:53:62");
    }
    {
        TableLab lab;
        Octets b = BridgeHeader(9, 1, 0x01);
        Append(b, SignalEntry(false, 0x09, 0x81000064, 0));
        const auto& t = lab.Build(kCFMTableLck, b);
        EXPECT_EQ(t.table, "Y1731LCKDbLearnedInformation");
        EXPECT_EQ(t.type, 7);
        EXPECT_EQ(t.columns, 8u);
        EXPECT_EQ(t.cells.at("txState"), Cells{"1"});
        EXPECT_EQ(t.cells.at("rxState"), Cells{"1"});
        EXPECT_EQ(t.cells.at("sVlan"), Cells{"ID:100, Priority:0, TPID:0x8100"});
    }
    {
        TableLab lab;
        Octets b = BridgeHeader(9, 1, 0x00);
        Append(b, SignalEntry(true, 0x08));
        const auto& t = lab.Build(kCFMTableTst, b);
        EXPECT_EQ(t.table, "Y1731TSTDbLearnedInformation");
        EXPECT_EQ(t.type, 6);
        EXPECT_EQ(t.columns, 9u);
        // The decoded TST record does report the receiving state for the same flags 0x08, as the
        // decoder test shows. The record and the table treat this bit differently, so one cannot
        // stand in for the other.
        EXPECT_EQ(t.cells.at("txState"), Cells{"0"}) << "bit 3 is not read in the TST table";
        EXPECT_EQ(t.cells.at("prbsBitErrCount"), Cells{"256"});
        EXPECT_EQ(t.cells.at("outOfSeqTSTCount"), Cells{"3"});
        EXPECT_EQ(t.cells.at("rxCount"), Cells{"12"});
    }
}

TEST(CFMLearnedTables, Y1731TablesAreBoundedByThePayload)
{
    struct Case {
        int type;
        bool periodic;
        Octets entry;
    };
    const Case cases[] = {
        {kCFMTableAis, false, SignalEntry(false, 0)},      {kCFMTableTst, false, SignalEntry(true, 0)},
        {kCFMTableLck, false, SignalEntry(false, 0)},      {kCFMTableDelay, false, DmEntry(false, 0, 0)},
        {kCFMTablePeriodicDelay, true, DmEntry(true, 0, 0)}, {kCFMTableLoss, false, LmEntry(false)},
        {kCFMTablePeriodicLoss, true, LmEntry(true)},
    };
    for (const Case& c : cases) {
        {
            TableLab lab;
            // With a count of 0 the table still goes out, complete with columns and the last-part
            // flag. A receiver waiting for the last part thus gets its answer even when there is
            // nothing to list.
            const auto& t = lab.Build(c.type, c.periodic ? PeriodicHeader(1, 0, 0x01, 0) : BridgeHeader(1, 0, 0x01));
            EXPECT_EQ(t.rows, 0u) << c.type;
            EXPECT_EQ(t.last, 1) << c.type;
            EXPECT_GT(t.columns, 0u) << c.type;
        }
        {
            TableLab lab;
            // The count says 9, but two whole records and one short by a byte follow. The table
            // builder stops at the last whole record and gives 2 rows, where the message decoders
            // refuse such bytes altogether with kCutShort.
            Octets b = c.periodic ? PeriodicHeader(1, 0, 0, 9) : BridgeHeader(1, 9, 0);
            Append(b, c.entry);
            Append(b, c.entry);
            b.insert(b.end(), c.entry.begin(), c.entry.end() - 1);
            EXPECT_EQ(lab.Build(c.type, b).rows, 2u) << c.type << ": only the whole records";
        }
    }
}

TEST(CFMLearnedTables, RecordsPastThePayloadAreLeftOutAndAnEmptyTableStillGoes)
{
    {
        TableLab lab;
        const auto& t = lab.Build(kCFMTableCcm, BridgeHeader(2, 0, 0x01));
        EXPECT_EQ(t.rows, 0u);
        EXPECT_EQ(t.last, 1);
        EXPECT_EQ(t.columns, 26u) << "every column, no rows";
    }
    {
        // A count of 5 over two records: the two.
        TableLab lab;
        Octets b = BridgeHeader(2, 5, 0);
        Append(b, LbEntry(false));
        Append(b, LbEntry(false));
        EXPECT_EQ(lab.Build(kCFMTableLoopback, b).rows, 2u);
    }
    {
        // A trace whose replies run past the payload is left out whole.
        TableLab lab;
        Octets b = BridgeHeader(2, 2, 0);
        Append(b, LtEntry(1, 0));
        Octets cut = LtEntry(3, 0);
        // The second trace promises three replies and the last lacks one byte. Its own row and the
        // two whole replies are dropped with it, so the 2 rows counted below are the first trace
        // and its single reply.
        cut.resize(cut.size() - 1);
        Append(b, cut);
        EXPECT_EQ(lab.Build(kCFMTableLinkTrace, b).rows, 2u);
    }
    {
        // A type without a builder, or a payload without a whole header,
        // hands nothing over.
        TableLab lab;
        // The learned header needs 8 bytes after the client record and gets 7. CCM and AIS are
        // both tried, so the check is seen for an older and a Y.1731 table; the call with type 12
        // uses the same bytes but has no builder to reach.
        Octets message(OV_MSG_HDR_LEN + OV_CFM_CLIENT_LEN + 7, 0);
        lab.tables.HandleCfmCPFLearnedResponseMsg(message.data(), message.size(), kCFMTableCcm);
        lab.tables.HandleCfmCPFLearnedResponseMsg(message.data(), message.size(), kCFMTableAis);
        lab.tables.HandleCfmCPFLearnedResponseMsg(message.data(), message.size(), 12);
        lab.tables.HandleCfmCPFLearnedResponseMsg(nullptr, 0, kCFMTableCcm);
        EXPECT_TRUE(lab.recorder.answers.empty());
    }
}

}  // namespace cfmlearned
