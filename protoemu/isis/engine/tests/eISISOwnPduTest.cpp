// The router's own PDUs and the small CLVs the assembly places in them:
// header bits and authentication of a new fragment, copies, interface
// address CLVs spread over several CLVs, MSD pairs, the area identifier,
// the SID-to-label mapping, and the SPB instance record's ownership.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "eISISInterface.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISSpbInstanceRecord.h"
#include "eISISSubClvCodePoints.h"
#include "eIsisAssemblyRuns.h"
#include "isisTestSupport.h"
#include "isisAssemblyTestSupport.h"

using namespace IsisAssemblyTest;

namespace {

struct HeaderCase {
    int level;
    bool mgroup;
    int isType;
    uint8_t emulationMode;
    uint32_t pduType;
    uint8_t flags;  // partition repair and overload set, attached asked for
    bool keepsAttachedSetting;
};

class ISISOwnPduHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ISISOwnPduHeader, NewFragmentCarriesTheRoutersBits)
{
    const HeaderCase c = GetParam();
    EISISLinkStateDB db(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {1, 1, 5, 7, 1000u + c.level},
                        c.level);
    db.routerIsType = c.isType;
    db.emulationMode = c.emulationMode;
    // All three bits are asked for in every case, so a flag missing from the result was withheld
    // by NewLspPdu and not merely left unset here.
    db.attachedBit = true;
    db.partitionRepairBit = true;
    db.overloadBit = true;
    // The caller owns the PDU that NewLspPdu returns, so it is held in a unique_ptr here and in
    // the tests below.
    std::unique_ptr<EISISBaseLinkState> pdu(db.NewLspPdu(c.mgroup));
    ASSERT_NE(nullptr, pdu);
    EXPECT_EQ(c.pduType, pdu->GetPduType());
    EXPECT_EQ(c.flags, pdu->GetFlags());
    // A level-1-only router or a layer-2 emulation has no attached bit at
    // all: the setting goes. A level-1-2 router's is for its level-1 LSPs
    // only (ISO 10589 7.2.9.1).
    EXPECT_EQ(c.keepsAttachedSetting, db.attachedBit);
}

// In the flags, 0x80 is partition repair, 0x08 attached, 0x04 overload and the low two bits the
// router's type. The second row, level 1 on a level-1-2 router, is the one that shows attached:
// 0x80 + 0x08 + 0x04 + 0x03 = 0x8F. The first row keeps the setting although its level-2 PDU lacks
// the bit. The last two rows have isType 3 but a non-zero emulation mode, and that mode wins: the
// type bits drop to 0x01 and the attached setting is cleared.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ISISOwnPduHeader,
    ::testing::Values(HeaderCase{2, false, 3, 0, 20, 0x80 | 0x04 | 0x03, true},
                      HeaderCase{1, false, 3, 0, 18, 0x80 | 0x08 | 0x04 | 0x03, true},
                      HeaderCase{1, false, 1, 0, 18, 0x80 | 0x04 | 0x01, false},
                      HeaderCase{2, false, 3, 2, 20, 0x80 | 0x04 | 0x01, false},
                      HeaderCase{1, true, 3, 1, 19, 0x80 | 0x04 | 0x01, false}));

TEST(ISISOwnPdu, APseudonodeLspHasNoAttachedBit)
{
    EISISLinkStateDB db(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {1, 1, 5, 7, 1001}, 1);
    db.routerIsType = 3;
    db.attachedBit = true;
    const EIsisRouterId own(0x19216800, 0x0001);
    db.ownSystemId = own;
    // Pseudonode number 0 stands for the router itself. The two numbers give LSP IDs that differ,
    // so the same kind of CLV opens a separate fragment for each, and ownLsps holds them in the
    // order they were added.
    for (uint8_t pseudonode : {0, 1}) {
        auto* handle = new EIsisClvHandle;
        auto clv = std::make_unique<EISISClvISNeighborLSP>();
        clv->AddNeighbor(EIsisPseudonodeId(own, 0), 0);
        ASSERT_TRUE(db.AddClvToLsp(EIsisPseudonodeId(own, pseudonode), handle, ShareClv(std::move(clv)), false));
    }
    ASSERT_EQ(2u, db.ownFragments.ownLsps.size());
    EXPECT_TRUE(db.ownFragments.ownLsps[0]->GetPdu()->IsAttachedDefault()) << "the router's own level-1 LSP";
    EXPECT_FALSE(db.ownFragments.ownLsps[1]->GetPdu()->IsAttachedDefault()) << "its pseudonode LSP";
    db.CleanupConfiguredLsps();
}

TEST(ISISOwnPdu, AuthenticationOfTheLevelWithOrWithoutItsValue)
{
    EISISLinkStateDB db(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {1, 1, 5, 7, 1001}, 1);
    db.l1AuthType = EISISAuthSettings::kHmacMd5;
    // The level-2 settings differ in both type and key, so a level-1 database that read the wrong
    // pair would fail the checks below.
    db.l2AuthType = EISISAuthSettings::kClearText;
    db.l2AuthKey = "level2";
    std::unique_ptr<EISISBaseLinkState> unkeyed(db.NewLspPdu(false));
    EXPECT_EQ(EISISAuthSettings::kHmacMd5, unkeyed->GetAuthType());
    EXPECT_EQ(0u, unkeyed->GetAuthKeyLength());
    // 27 bytes of LSP header, then a 19-byte authentication CLV: type and length (2),
    // authentication type (1) and the HMAC-MD5 digest (16). The CLV takes its full room even while
    // no key is set.
    EXPECT_EQ(27u + 19u, unkeyed->GetPduLength());
    // The settings are read when a PDU is made, so the key shows up in the next PDU and needs no
    // new database.
    db.l1AuthKey = "key";
    std::unique_ptr<EISISBaseLinkState> keyed(db.NewLspPdu(false));
    EXPECT_EQ(3u, keyed->GetAuthKeyLength());
    // MGROUP PDUs are never authenticated.
    std::unique_ptr<EISISBaseLinkState> group(db.NewLspPdu(true));
    EXPECT_EQ(0u, group->GetAuthType());
    EXPECT_EQ(27u, group->GetPduLength());
}

// The length of an empty own PDU, worked out without making one, is that
// of the PDU NewLspPdu makes, for each level, kind and authentication.
struct EmptyLengthCase {
    // Any level but 2 puts authType and key in the level-1 settings, and that includes the invalid
    // level 3.
    int level;
    bool mgroup;
    int32_t authType;
    std::string key;
};

class ISISOwnPduEmptyLength : public ::testing::TestWithParam<EmptyLengthCase> {};

TEST_P(ISISOwnPduEmptyLength, IsThatOfTheMadePdu)
{
    const EmptyLengthCase& c = GetParam();
    EISISLinkStateDB db(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {1, 1, 5, 7, 1001}, c.level);
    (c.level == 2 ? db.l2AuthType : db.l1AuthType) = c.authType;
    (c.level == 2 ? db.l2AuthKey : db.l1AuthKey) = c.key;
    std::unique_ptr<EISISBaseLinkState> pdu(db.NewLspPdu(c.mgroup));
    // NewLspPdu may return null, as for a level that does not exist. EmptyLspPduLength must still
    // answer then, with the bare 27-byte header.
    EXPECT_EQ(pdu ? pdu->GetPduLength() : 27u, db.EmptyLspPduLength(c.mgroup));
}

// The rows cover the edges where the two computations could drift apart: a type with an empty key,
// a key with no type, a 300-byte key, more than the 255 bytes a CLV's one-byte length can express,
// an MGROUP PDU with authentication configured, an unknown type, and a level with no PDU.
INSTANTIATE_TEST_SUITE_P(
    Settings, ISISOwnPduEmptyLength,
    ::testing::Values(EmptyLengthCase{1, false, EISISAuthSettings::kNone, ""},
                      EmptyLengthCase{2, false, EISISAuthSettings::kNone, "ignored"},
                      EmptyLengthCase{1, false, EISISAuthSettings::kClearText, ""},
                      EmptyLengthCase{1, false, EISISAuthSettings::kClearText, "secret"},
                      EmptyLengthCase{2, false, EISISAuthSettings::kClearText, std::string(300, 'k')},
                      EmptyLengthCase{1, false, EISISAuthSettings::kHmacMd5, ""},
                      EmptyLengthCase{2, false, EISISAuthSettings::kHmacMd5, "md5key"},
                      EmptyLengthCase{1, true, EISISAuthSettings::kHmacMd5, "md5key"},
                      EmptyLengthCase{1, false, 7, "unknown type"},
                      EmptyLengthCase{3, false, EISISAuthSettings::kClearText, "no level"}));

TEST(ISISOwnPdu, CloneKeepsClassAndContents)
{
    EISISLinkStateL1 lsp;
    lsp.SetLspId(EIsisLspId(EIsisRouterId(1, 2), 3, 4));
    lsp.SetSequenceNumber(9);
    lsp.AddClv(MakeClv(10, 5));
    std::unique_ptr<EISISBaseLinkState> copy(EISISLinkStateDB::ClonePdu(&lsp));
    // The static type is only the base class, so the cast is what proves that the copy was made as
    // the derived level-1 class. The equal PDU length below stands for the copied CLV.
    ASSERT_NE(nullptr, dynamic_cast<EISISLinkStateL1*>(copy.get()));
    EXPECT_TRUE(copy->GetLspId() == lsp.GetLspId());
    EXPECT_EQ(9u, copy->GetSequenceNumber());
    EXPECT_EQ(lsp.GetPduLength(), copy->GetPduLength());
    EXPECT_EQ(nullptr, EISISLinkStateDB::ClonePdu(nullptr));
}

TEST(ISISOwnPdu, InterfaceAddressesSpreadOverFullClvs)
{
    std::vector<EmProto_EIPAddress> addresses(70);
    for (unsigned i = 0; i < addresses.size(); ++i) {
        addresses[i].FromString(("10.0." + std::to_string(i) + ".1").c_str());
    }
    // The builder moves this iterator past the addresses it has used, so the caller repeats the
    // call until it reaches the end. It has to be a const_iterator variable: a plain iterator
    // would convert to a temporary, and the advance would be lost.
    auto at = std::vector<EmProto_EIPAddress>::const_iterator(addresses.begin());
    const EISISClvPtr first = EISISLinkStateDB::BuildInterfaceAddressClv(132, at, addresses.end());
    EXPECT_EQ(132u, first->GetType());
    // A CLV value holds at most 255 bytes, so 255 / 4 = 63 whole IPv4 addresses fit, 252 bytes. Of
    // the 70 addresses, 7 are left for the second CLV, 28 bytes.
    EXPECT_EQ(63 * 4u, first->GetLength());
    EXPECT_EQ(63, at - addresses.begin());
    const EISISClvPtr second = EISISLinkStateDB::BuildInterfaceAddressClv(132, at, addresses.end());
    EXPECT_EQ(7 * 4u, second->GetLength());
    EXPECT_TRUE(at == addresses.end());

    const std::vector<EmProto_EIPAddress> none;
    auto start = none.begin();
    // No addresses still gives a CLV, of length 0. A null pointer is kept for a type that is not
    // an interface address CLV, such as 135 below.
    const EISISClvPtr empty = EISISLinkStateDB::BuildInterfaceAddressClv(232, start, none.end());
    EXPECT_EQ(0u, empty->GetLength());
    EXPECT_FALSE(EISISLinkStateDB::BuildInterfaceAddressClv(135, start, none.end()));
}

TEST(ISISOwnPdu, MsdPairsOfTheEnabledKinds)
{
    // The code points are shared by the whole process, so the test puts back what it found. The
    // checks are EXPECT, not ASSERT, because an ASSERT that failed would return before the restore
    // and leak these values into later tests.
    const EISISSubClvCodePoints saved = EISISSubClvCodePoints::Current();
    EISISSubClvCodePoints codes = saved;
    codes.msdType1 = 1;
    codes.msdType3 = 41;
    EISISSubClvCodePoints::Publish(codes);
    EISISInterface circuit;
    uint8_t out[10] = {};
    EXPECT_EQ(0, EISISLinkStateDB::GetLinkMsdList(circuit, out));
    circuit.msd[1] = {true, 10};
    circuit.msd[3] = {true, 300};
    // The result counts bytes, not pairs: two enabled kinds make 4. Each pair is the published
    // code point and then the value in one byte, so slot 3 gives 41 and the low byte of 300, 300 -
    // 256 = 44.
    EXPECT_EQ(4, EISISLinkStateDB::GetLinkMsdList(circuit, out));
    EXPECT_EQ((std::vector<uint8_t>{1, 10, 41, 44}), std::vector<uint8_t>(out, out + 4));
    EISISSubClvCodePoints::Publish(saved);
}

TEST(ISISOwnPdu, AreaIdAndRouterCapability)
{
    EISISRouter router;
    // The filler shows which bytes GetAreaId writes. With no area address it touches none of them.
    // The three-byte area 49 00 01 is then right-aligned, leaving the first byte as it was.
    uint8_t area[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EISISLinkStateDB::GetAreaId(router, area);
    EXPECT_EQ((std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE}), std::vector<uint8_t>(area, area + 4));
    router.GetAreaAddressList().Add(IsisTest::Bytes("49 00 01"));
    EISISLinkStateDB::GetAreaId(router, area);
    EXPECT_EQ((std::vector<uint8_t>{0xEE, 0x49, 0x00, 0x01}), std::vector<uint8_t>(area, area + 4));

    router.SetTeRouterId(IsisTest::Bytes("01 02 03 04"));
    std::unique_ptr<EISISClvRouterCapability> capability(EISISLinkStateDB::NewRouterCapabilityClv(router));
    EXPECT_EQ(0x01020304u, capability->routerId);
    // Four bytes of router ID and one of flags, with no sub-CLVs yet.
    EXPECT_EQ(5u, capability->GetLength());
}

// RFC 7981 2: the router capability names the router's own IPv4 router ID;
// 0.0.0.0 is for a router that has none.
TEST(ISISOwnPdu, TheRouterCapabilityCarriesTheRoutersOwnIpv4RouterId)
{
    struct Case {
        const char* name;
        const char* te;  // empty: none
        const char* sr;
        bool srEnabled;
        const char* interface;  // empty: none
        uint32_t routerId;
    };
    const Case cases[] = {
        {"the TE router ID", "01 02 03 04", "", false, "10.60.0.2", 0x01020304},
        {"SR-MPLS on: its router ID", "01 02 03 04", "0A 00 00 09", true, "10.60.0.2", 0x0A000009},
        {"SR-MPLS on without one: the TE router ID", "01 02 03 04", "", true, "", 0x01020304},
        {"SR-MPLS off: not its router ID", "", "0A 00 00 09", false, "10.60.0.2", 0x0A3C0002},
        {"none configured: the interface address", "", "", false, "10.60.0.2", 0x0A3C0002},
        {"no IPv4 at all", "", "", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EISISRouter router;
        // An empty string skips the setter, so the router is tested with the ID never set and not
        // with an ID of zero length.
        if (*c.te != '\0') router.SetTeRouterId(IsisTest::Bytes(c.te));
        if (*c.sr != '\0') router.SetSrRouterId(IsisTest::Bytes(c.sr));
        router.SetSrEnabled(c.srEnabled);
        if (*c.interface != '\0') {
            EISISInterface iface;
            iface.SetEnabled(true);
            EmProto_EIPMaskedAddress address;
            address.FromString(c.interface);
            address.SetPrefixLength(24);
            iface.SetIPAddressOnly(address);
            router.AddInterface(iface);
        }
        std::unique_ptr<EISISClvRouterCapability> capability(EISISLinkStateDB::NewRouterCapabilityClv(router));
        EXPECT_EQ(c.routerId, capability->routerId);
    }
    // A simulated node without a TE router ID: its node prefix.
    EISISNetworkTopologyNode node;
    node.SetNodePrefix(IsisTest::Bytes("0A C8 00 01"));
    node.SetNodePrefixLength(32);
    std::unique_ptr<EISISClvRouterCapability> capability(EISISLinkStateDB::NewNodeRouterCapabilityClv(node));
    EXPECT_EQ(0x0AC80001u, capability->routerId);
}

// A simulated node's capability CLV on the wire: its TE router id, then
// D (0x02) and S (0x01) from the node's down and flooding flags.
TEST(ISISOwnPdu, NodeRouterCapabilityFromTheNodesTeIdAndFlags)
{
    struct Case {
        bool down;
        bool flood;
        const char* bytes;
    };
    for (const Case& c : {Case{false, false, "F2 05 0A 00 00 07 00"}, Case{true, false, "F2 05 0A 00 00 07 02"},
                          Case{false, true, "F2 05 0A 00 00 07 01"}, Case{true, true, "F2 05 0A 00 00 07 03"}}) {
        EISISNetworkTopologyNode node;
        node.SetTeRouterId(IsisTest::Bytes("0A 00 00 07"));
        node.SetCapabilityDownFlag(c.down);
        node.SetCapabilityFloodFlag(c.flood);
        std::unique_ptr<EISISClvRouterCapability> capability(EISISLinkStateDB::NewNodeRouterCapabilityClv(node));
        // Seven bytes are the whole CLV: type 0xF2 (242), length 5, four bytes of router ID and
        // the flags byte. The two flags are streamed so that a failure names its case.
        EXPECT_EQ(c.bytes, IsisTest::EncodeHex(*capability, 7)) << c.down << c.flood;
    }
}

TEST(ISISOwnPdu, SidIndexToLabelByCapabilityFormat)
{
    const EISISSubClvCodePoints saved = EISISSubClvCodePoints::Current();
    EISISClvRouterCapability capability;
    EISISSubClvSRCap range;
    // The range starts at label 16000 and spans 100 labels, so index 42 lies inside it and maps to
    // 16000 + 42 = 16042.
    range.sid.valueLength = 3;
    range.sid.value = 16000;
    range.range.Set(100);
    capability.srCaps.push_back(range);
    EISISSubClvCodePoints codes = saved;
    // The capability stays the same in every round; only the published form changes. Form 0 reads
    // the range and yields the label, while forms 1 and 2 yield 0, which here means no label.
    for (const auto& [form, label] : {std::pair<uint32_t, uint32_t>{0, 16042}, {1, 0}, {2, 0}}) {
        codes.srCapabilityForm = form;
        EISISSubClvCodePoints::Publish(codes);
        EXPECT_EQ(label, EISISLinkStateDB::SidIndexToLabel(capability, 42)) << form;
    }
    EISISSubClvCodePoints::Publish(saved);
}

TEST(ISISOwnPdu, SpbRecordCopiesItsRangesAndOwnsNoRecords)
{
    EISISSPBBaseVIDRangeList ranges;
    ranges.AddNew();
    auto* circuit = new CircuitNeighborRecord;
    auto* handle = new EIsisClvHandle;
    {
        SpbInstanceRecord record(7, IsisTest::Bytes("01"), IsisTest::Bytes("02"), IsisTest::Bytes("03"),
                                 IsisTest::Bytes("04"), ranges);
        // Emptying the source list after construction shows that the record holds its own copy: it
        // must still count one range.
        ranges.Clear();
        EXPECT_TRUE(record.rangeApplied);
        EXPECT_EQ(7, record.mtId);
        EXPECT_EQ(4, record.mcidValues[3].GetData()[0]);
        EXPECT_EQ(1, std::distance(record.baseVidRanges.Begin(), record.baseVidRanges.End()));
        record.spbCircuits.push_back(circuit);
        record.capabilityClvHandles.push_back(handle);
        // The same handle sits in the record's list, its neighbour field and its per-node map. If
        // the record freed what it points to, even one of these places would make the delete at
        // the end a second free.
        record.neighborClvHandle = handle;
        record.nodeClvHandles[EIsisRouterId(1, 1)].first.push_back(handle);
    }
    // Their owners free them (a second free shows under the address
    // sanitizer).
    circuit->clvHandle = handle;
    delete circuit;
    delete handle;
}

}  // namespace
