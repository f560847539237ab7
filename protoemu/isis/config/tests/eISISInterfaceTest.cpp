/*
 * Checks how an IS-IS interface keeps its settings and children through archives, edits, mode
 * changes, copies and its list. Archives are built as text, either by a writer that knows the
 * groups of each version or by an object itself, then read and compared through getters or by
 * writing the result again. Metric caps and mode rules come from above: an interface finds its
 * router through its parent, and the server through the router. The tests of those rules therefore
 * attach the parent before they set a value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eISISInterface.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "isisConfigTestSupport.h"

using isisconfigtest::Blob;
using isisconfigtest::kEmptyMap;
using isisconfigtest::Num;
using lstest::Bytes;
using lstest::Reader;

namespace {

// These two version words are larger than 18 as numbers but stand for forms older than version 1,
// so they cannot be compared directly with the others. Both also head older forms of the level
// infos, and kBare an older form of the interface list.
constexpr uint32_t kBare = 0x1101001;
constexpr uint32_t kOlder = 0x1101002;


// The interface as it was read from `archive`.
EISISInterface ReadInterface(const std::string& archive)
{
    EISISInterface iface;
    EmProto_EArchive ar = Reader(archive);
    // An error thrown here goes straight to the caller, which the tests of refused archives rely
    // on. Bytes left over are not checked.
    iface.SerializeIn(ar);
    return iface;
}

// A server in `mode` with one router; interfaces given the router as parent
// see the server's mode.
struct ModeTree {
    // The router refers to the server, so the server is declared first: members are destroyed in
    // reverse order, and the server outlives the router.
    EISISServer server;
    EISISRouter router;

    explicit ModeTree(uint8_t mode)
    {
        server.StoreEmulationMode(mode);
        router.SetParent(&server);
    }
};

}  // namespace

TEST(ISISInterface, NewInterfaceHoldsTheDefaults)
{
    const EISISInterface i;
    EXPECT_EQ(i.GetLevel(), 2);
    for (const EISISLevelXInfo* level : {&i.GetLevel1Info(), &i.GetLevel2Info()}) {
        EXPECT_EQ(level->GetPriority(), 0);
        EXPECT_EQ(level->GetHelloInterval(), 10);
        EXPECT_EQ(level->GetHoldingTime(), 30);
        EXPECT_EQ(level->GetMetric(), 10u);
        // Each level info refers back to the interface that contains it. Copies, swaps and
        // assignments further down must leave this link pointing at the object that holds the
        // level.
        EXPECT_EQ(level->GetOwner(), &i);
    }
    EXPECT_EQ(i.GetMacAddressLength(), 6);
    EXPECT_EQ(i.GetMacAddress(), Blob({0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(i.IsAutoAdjustMtu());
    EXPECT_TRUE(i.IsAutoAdjustArea());
    EXPECT_FALSE(i.IsAutoAdjustProtocols());
    EXPECT_EQ(i.GetAuthType(), EISISInterface::kAuthNone);
    EXPECT_TRUE(i.GetAcceptedPasswords().empty());
    EXPECT_TRUE(i.GetAuthKey().empty());
    EXPECT_FALSE(i.IsBfdRegistration());
    EXPECT_FALSE(i.IsOverrideHoldTime());
    EXPECT_EQ(i.GetNeighborHoldTime(), 30);
    EXPECT_FALSE(i.IsThreeWayHandshake());
    EXPECT_EQ(i.GetExtendedCircuitId(), 1u);
    EXPECT_EQ(i.GetAlternateMetric(), 10u);
    EXPECT_EQ(i.GetMetric(), 10u);
    EXPECT_EQ(i.GetNetworkType(), ELSInterface::kNetworkBroadcast);
    EXPECT_FALSE(i.adjSidEnabled);
    // This default, like 30 for the hold time and 10 for the metrics, shows up again in the
    // archive test for versions that do not carry the field.
    EXPECT_EQ(i.adjSid, 9001u);
    EXPECT_FALSE(i.adjSidBFlag || i.adjSidFFlagEnable || i.adjSidFFlag || i.adjSidVFlag || i.adjSidLFlag ||
                 i.adjSidSFlag || i.adjSidPFlag);
    EXPECT_EQ(i.adjSidWeight, 0u);
    EXPECT_FALSE(i.hellosSuspended || i.linkProtectionEnabled || i.srlgEnabled || i.srv6Enabled ||
                 i.linkMsdEnabled || i.IsFlexAlgoAppsAdded());
    EXPECT_EQ(i.linkProtectionType, 0u);
    EXPECT_EQ(i.srlgCount, 0u);
    EXPECT_TRUE(i.srlgValues.empty());
    for (const auto& entry : i.msd) EXPECT_EQ(entry, EISISInterface::MsdEntry());
    EXPECT_EQ(i.flexAlgoAppCount, 0u);
    EXPECT_EQ(i.GetSRv6AdjSids().Size(), 0u);
    EXPECT_EQ(i.GetFlexAlgoApps().Size(), 0u);
    EXPECT_EQ(i.GetTEData().GetTEMetric(), 0u);
}

// ---------------------------------------------------------------------------
// Archive versions

namespace {

// A writer of every archive version: each group of the interface's form,
// with the versions that carry it. Version 0x1101002 and 0x1101001 rank
// below version 1.
struct VersionWriter {
    // The parts that are archived by classes of their own. They are filled once and written with
    // Bytes, so the writer does not repeat their forms.
    EISISInterface::FlexAlgoAppsList apps;
    EISISInterface::SRv6AdjSidList sids;
    EmProto_ETrafficEngineeringData te;
    ELSInterface base;

    VersionWriter()
    {
        EISISInterfaceFlexAlgoApps app;
        app.teData.SetTEMetric(4);
        // The list takes a copy, so the local object may go. One entry is added here, while Write
        // states a count of 2, which keeps the stored count and the list's size apart in the
        // checks.
        apps.AddCopy(app);
        EISISSRv6AdjSID sid;
        sid.weight = 7;
        // Adding the same object twice gives two entries, both with weight 7.
        sids.AddCopy(sid);
        sids.AddCopy(sid);
        te.SetTEMetric(33);
        te.SetAdminGroup(0x80);
        base.SetMetric(20);
        base.SetMTU(9000);
        base.SetNetworkType(ELSInterface::kNetworkPointToPoint);
    }

    // Puts the two large version words below version 1, so that Write and the checks can ask `n >=
    // 4` and the like. Since both become 0, code that must tell them apart compares the version
    // itself.
    static uint32_t Rank(uint32_t version) { return version == kBare || version == kOlder ? 0 : version; }

    std::string Write(uint32_t version) const
    {
        // Each newer version puts its fields in front of the older ones, so the groups are tested
        // from 18 downwards. Version 11, for example, skips seven groups and goes on from its
        // version word with `1 3 1 2 100 200`. The order of these lines is the order in the
        // archive.
        const uint32_t n = Rank(version);
        std::string out = Num(version);
        if (n >= 18) out += "1 ";
        if (n >= 17) out += "2 " + Bytes(apps);
        if (n >= 16) {
            out += "1 ";
            // Six pairs of enabled flag and value: k = 1 gives `1 10` and k = 6 gives `0 60`. The
            // checks find them as msd[0], which is enabled, and msd[5] with the value 60.
            for (uint32_t k = 1; k <= 6; ++k) out += Num(k % 2) + Num(k * 10);
            out += Bytes(sids);
        }
        if (n >= 15) out += "1 ";
        if (n >= 14) out += "0 0 0 ";
        if (n >= 13) out += "1 ";
        if (n >= 12) out += Bytes(EmProto_EIPAddress());
        // Link protection is on with type 3 and SRLG is on, then the count 2 leads the values 100
        // and 200. The count decides how many words the reader takes.
        if (n >= 11) out += "1 3 1 2 100 200 ";
        if (n >= 10) out += "1 ";
        // The enabled flag and the SID come first, then six flags and the weight 7. The P flag is
        // not among them; it has its own group from version 13 on.
        if (n >= 9) out += "1 16001 1 1 1 1 1 1 7 ";
        if (n >= 8) out += "44 ";
        if (n >= 7) out += "9 1 ";
        if (n >= 6) out += "1 45 ";
        if (n >= 5) out += "1 ";
        // Authentication type 2 is followed by the number of accepted passwords, also 2, then the
        // passwords and the key.
        if (n >= 4) out += "2 2 " + Bytes(std::string("alpha")) + Bytes(std::string("beta")) + Bytes(std::string("key"));
        // The three flags behind the TE block are the opposite of the defaults, which are 1 1 0,
        // so a reader that skipped them would be noticed.
        if (n >= 3) out += Bytes(te) + "0 0 1 ";
        // An equality and not a lower bound: version 1 alone has this word.
        if (n == 1) out += "77 ";
        // The TE block used before version 3: the admin group as a blob of four bytes, then ten
        // numbers. Rank alone cannot choose it, because kBare shares rank 0 with kOlder but has no
        // TE block at all.
        if (n == 1 || n == 2 || version == kOlder) {
            out += "1 " + Bytes(Blob({0, 0, 0, 5}));
            // Sign 0, biased exponent 127 and fraction 0 make 1.0. A new interface has 0.0 here,
            // so a number that was not read stands out.
            for (int k = 0; k < 10; ++k) out += Bytes(EIEEFloat(0, 127, 0));  // 1.0
        }
        out += Bytes(base);
        out += "3 ";
        // The barest level form has only its version word, priority, hello interval, holding time
        // and metric.
        if (version == kBare) {
            out += Num(kBare) + "5 3 9 12 " + Num(kBare) + "6 4 8 12 ";
        } else if (n == 18) {
            // As the interface writes them: the metric is the base's.
            out += "1 20 5 3 9 20 1 20 6 4 8 20 ";
        } else {
            // The older level form, whose leading values before version 3
            // were the TE metric.
            out += Num(kOlder) + "40 0 5 3 9 12 " + Num(kOlder) + "50 0 6 4 8 12 ";
        }
        // The MAC length and address close the archive in every version, which lets another test
        // damage the length by counting back from the end.
        out += "4 " + Bytes(Blob({1, 2, 3, 4}));
        return out;
    }
};

}  // namespace

TEST(ISISInterfaceArchive, EveryVersionReadsBackWithTheDefaultsOfWhatItLacks)
{
    const VersionWriter writer;
    // The two older words and versions 1 to 18 make twenty archives, all read by the same checks.
    std::vector<uint32_t> versions = {kBare, kOlder};
    for (uint32_t v = 1; v <= 18; ++v) versions.push_back(v);
    for (const uint32_t version : versions) {
        SCOPED_TRACE(version);
        const uint32_t n = VersionWriter::Rank(version);
        const std::string archive = writer.Write(version);
        EmProto_EArchive ar = Reader(archive);
        EISISInterface i;
        i.SerializeIn(ar);
        // Every byte must be used: a group read in the wrong version would shift all fields behind
        // it.
        EXPECT_TRUE(ar.AtEnd());

        EXPECT_EQ(i.IsFlexAlgoAppsAdded(), n >= 18);
        // The archive says 2 although its list holds one entry, so the count must be kept as read
        // and not taken from the list.
        EXPECT_EQ(i.flexAlgoAppCount, n >= 17 ? 2u : 0u);
        EXPECT_EQ(i.GetFlexAlgoApps().Size(), n >= 17 ? 1u : 0u);
        EXPECT_EQ(i.linkMsdEnabled, n >= 16);
        EXPECT_EQ(i.msd[5].value, n >= 16 ? 60u : 0u);
        EXPECT_EQ(i.msd[0].enabled, n >= 16);
        EXPECT_FALSE(i.msd[1].enabled);
        EXPECT_EQ(i.GetSRv6AdjSids().Size(), n >= 16 ? 2u : 0u);
        EXPECT_EQ(i.srv6Enabled, n >= 15);
        EXPECT_EQ(i.adjSidPFlag, n >= 13);
        EXPECT_EQ(i.linkProtectionEnabled, n >= 11);
        EXPECT_EQ(i.linkProtectionType, n >= 11 ? 3u : 0u);
        EXPECT_EQ(i.srlgValues, n >= 11 ? std::vector<uint32_t>({100, 200}) : std::vector<uint32_t>());
        EXPECT_EQ(i.srlgCount, n >= 11 ? 2u : 0u);
        EXPECT_EQ(i.hellosSuspended, n >= 10);
        EXPECT_EQ(i.adjSidEnabled, n >= 9);
        EXPECT_EQ(i.adjSid, n >= 9 ? 16001u : 9001u);
        EXPECT_EQ(i.adjSidWeight, n >= 9 ? 7u : 0u);
        EXPECT_EQ(i.adjSidSFlag, n >= 9);
        // The stored value is asked for, so that no cap from a router can play a part.
        EXPECT_EQ(i.GetStoredAlternateMetric(), n >= 8 ? 44u : 10u);
        EXPECT_EQ(i.GetExtendedCircuitId(), n >= 7 ? 9u : 1u);
        EXPECT_EQ(i.IsThreeWayHandshake(), n >= 7);
        EXPECT_EQ(i.IsOverrideHoldTime(), n >= 6);
        EXPECT_EQ(i.GetNeighborHoldTime(), n >= 6 ? 45 : 30);
        EXPECT_EQ(i.IsBfdRegistration(), n >= 5);
        EXPECT_EQ(i.GetAuthType(), n >= 4 ? 2 : 0);
        EXPECT_EQ(i.GetAcceptedPasswords(),
                  n >= 4 ? std::vector<std::string>({"alpha", "beta"}) : std::vector<std::string>());
        EXPECT_EQ(i.GetAuthKey(), n >= 4 ? "key" : "");
        // Below version 3 the flags keep the defaults true, true and false; from version 3 on the
        // archive's 0 0 1 turns all three around.
        EXPECT_EQ(i.IsAutoAdjustMtu(), n < 3);
        EXPECT_EQ(i.IsAutoAdjustArea(), n < 3);
        EXPECT_TRUE(i.IsAutoAdjustProtocols() == (n >= 3));
        // TE: the TE block from version 3, the older block in 1, 2 and
        // 0x1101002 with the TE metric of the older level forms.
        if (n >= 3) {
            EXPECT_EQ(i.GetTEMetric(), 33u);
            EXPECT_EQ(i.GetAdminGroup(), 0x80u);
            EXPECT_EQ(i.GetMaxBandwidth().ToFloat(), 0.0f);
        } else if (version == kBare) {
            EXPECT_EQ(i.GetTEMetric(), 0u);
            EXPECT_EQ(i.GetAdminGroup(), 0u);
            EXPECT_EQ(i.GetMaxBandwidth().ToFloat(), 0.0f);
        } else {
            // The older level forms begin with 40 for level 1 and 50 for level 2, and it is level
            // 2's value that ends up as the TE metric. The admin group 5 comes from the bytes 0 0
            // 0 5.
            EXPECT_EQ(i.GetTEMetric(), 50u);
            EXPECT_EQ(i.GetAdminGroup(), 5u);
            EXPECT_EQ(i.GetMaxBandwidth().ToFloat(), 1.0f);
            EXPECT_EQ(i.GetUnreservedBandwidth(7).ToFloat(), 1.0f);
        }
        // Every version: the base part, the levels, the MAC.
        EXPECT_EQ(i.GetMTU(), 9000);
        EXPECT_EQ(i.GetNetworkType(), ELSInterface::kNetworkPointToPoint);
        EXPECT_EQ(i.GetLevel(), 3);
        EXPECT_EQ(i.GetLevel1Info().GetPriority(), 5);
        EXPECT_EQ(i.GetLevel1Info().GetHelloInterval(), 3);
        EXPECT_EQ(i.GetLevel1Info().GetHoldingTime(), 9);
        EXPECT_EQ(i.GetLevel2Info().GetPriority(), 6);
        EXPECT_EQ(i.GetLevel2Info().GetHelloInterval(), 4);
        EXPECT_EQ(i.GetLevel2Info().GetHoldingTime(), 8);
        // The level metrics follow the base metric, not the level infos.
        EXPECT_EQ(i.GetLevel1Info().GetStoredMetric(), 20u);
        EXPECT_EQ(i.GetLevel2Info().GetStoredMetric(), 20u);
        EXPECT_EQ(i.GetMacAddressLength(), 4);
        EXPECT_EQ(i.GetMacAddress(), Blob({1, 2, 3, 4}));
        // The children read belong to the interface.
        for (auto it = i.GetSRv6AdjSids().Begin(); it != i.GetSRv6AdjSids().End(); ++it) {
            // Entries read from an archive have to be attached to the interface that read them,
            // not only stored in its list.
            EXPECT_EQ(i.GetSRv6AdjSids().GetItem(it)->GetInterface(), &i);
        }
    }
}

TEST(ISISInterfaceArchive, VersionEighteenIsWhatTheInterfaceWrites)
{
    const VersionWriter writer;
    const EISISInterface i = ReadInterface(writer.Write(18));
    // Reading sets the level metrics to the base metric, as written.
    EXPECT_EQ(Bytes(i), writer.Write(18));
    // Every member survives a round trip.
    const EISISInterface again = ReadInterface(Bytes(i));
    EXPECT_EQ(Bytes(again), Bytes(i));
}

TEST(ISISInterfaceArchive, OlderTEBlockTakesAnAdminGroupOfFourBytesOnly)
{
    const VersionWriter writer;
    // Version 2 still has the older TE block, with the admin group as a blob whose size can be
    // changed in the text.
    std::string archive = writer.Write(2);
    const std::string group5 = "1 " + Bytes(Blob({0, 0, 0, 5}));
    const size_t at = archive.find(group5);
    // Stops the test if the text is not found, since replace with npos as its position would
    // throw.
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(ReadInterface(archive).GetAdminGroup(), 5u);
    // Two bytes instead of four: the read goes through, but the admin group stays at 0 rather than
    // becoming 5.
    archive.replace(at, group5.size(), "1 " + Bytes(Blob({0, 5})));
    EXPECT_EQ(ReadInterface(archive).GetAdminGroup(), 0u);
}

TEST(ISISInterfaceArchive, UnknownVersionsAndBadLengthsAreRefused)
{
    const VersionWriter writer;
    std::string tail = writer.Write(18);
    // Cuts off the version word and its space. What remains is a valid version 18 body, so a
    // refusal below can come only from the word put in front.
    tail.erase(0, tail.find(' ') + 1);
    std::string badMac = writer.Write(1);
    const std::string macTail = "4 " + Bytes(Blob({1, 2, 3, 4}));
    // The MAC part is the end of the archive, so counting back by its length finds the two
    // characters `4 `. They become `-1 `, a negative length with everything before it intact.
    badMac.replace(badMac.size() - macTail.size(), 2, "-1 ");
    // The words tried are next to accepted ones: 19 after 18, 0 before 1, and the number after
    // kOlder. Rank maps the older words to 0, but 0 itself is not a version.
    const struct {
        std::string archive;
        const char* function;
    } cases[] = {
        {"19 " + tail, "EISISInterface::SerializeIn"},
        {"0 " + tail, "EISISInterface::SerializeIn"},
        {Num(kOlder + 1) + tail, "EISISInterface::SerializeIn"},
        {badMac, "EISISInterface::SerializeIn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lstest::SerializeErrorOf([&] { ReadInterface(c.archive); }), c.function) << c.archive.substr(0, 12);
    }
    // The level info and the list check versions of their own and name themselves in the error,
    // not the interface.
    EXPECT_EQ(lstest::SerializeErrorOf([] {
                  EISISLevelXInfo info;
                  EmProto_EArchive ar = Reader("2 10 0 10 30 10 ");
                  info.SerializeIn(ar);
              }),
              "EISISLevelXInfo::SerializeIn");
    EXPECT_EQ(lstest::SerializeErrorOf([] {
                  EISISInterfaceList list;
                  EmProto_EArchive ar = Reader("2 " + kEmptyMap);
                  list.SerializeIn(ar);
              }),
              "EISISInterfaceList::SerializeIn");
}

TEST(ISISInterfaceArchive, ReadingReplacesTheSrlgValuesAndKeepsConstructionOnlyFields)
{
    const VersionWriter writer;
    EISISInterface i;
    // Four values are held before a read that brings two. The read must replace them, since adding
    // to them would leave six.
    i.srlgValues = {1, 2, 3, 4};
    i.srlgCount = 4;
    i.adjSidPFlag = true;
    EmProto_EArchive ar = Reader(writer.Write(11));
    i.SerializeIn(ar);
    EXPECT_EQ(i.srlgValues, (std::vector<uint32_t>{100, 200}));
    // Version 11 lacks the P flag: the value held stays.
    EXPECT_TRUE(i.adjSidPFlag);
    // A count the archive cannot hold is refused before anything is made.
    std::string huge = writer.Write(11);
    // The eight characters replaced are link protection, its type, the SRLG flag and the count 2.
    // The count becomes 4000000000 while only the two values and the older groups follow.
    huge.replace(huge.find("1 3 1 2 "), 8, "1 3 1 4000000000 ");
    EXPECT_EQ(lstest::SerializeErrorOf([&] { ReadInterface(huge); }), "EISISInterface::SerializeIn");
}

TEST(ISISLevelXInfo, ArchiveFormsAndValueSemantics)
{
    EISISLevelXInfo info;
    info.SetPriority(7);
    info.SetHelloInterval(2);
    info.SetHoldingTime(6);
    info.SetMetric(40);
    // The metric is written twice, directly behind the version and at the end.
    EXPECT_EQ(Bytes(info), "1 40 7 2 6 40 ");
    // In the first form the leading metric is 99 and the last one 40; the result must equal
    // `info`, so the last one counts. `older` is what Read returns besides filling the object: the
    // leading 55 of the kOlder form, and 0 for the other two.
    const struct {
        std::string archive;
        uint32_t older;
    } forms[] = {{"1 99 7 2 6 40 ", 0}, {Num(kBare) + "7 2 6 40 ", 0}, {Num(kOlder) + "55 0 7 2 6 40 ", 55}};
    for (const auto& f : forms) {
        EISISLevelXInfo read;
        EmProto_EArchive ar = Reader(f.archive);
        EXPECT_EQ(read.Read(ar), f.older);
        EXPECT_EQ(read, info) << f.archive;
    }
    // Copies and assignments move the values, never the owner.
    EISISInterface a;
    EISISInterface b;
    a.GetLevel1Info() = info;
    EXPECT_EQ(a.GetLevel1Info().GetOwner(), &a);
    // The swap crosses both interfaces and levels, yet afterwards each level still belongs to the
    // interface that contains it.
    b.GetLevel2Info().Swap(a.GetLevel1Info());
    EXPECT_EQ(b.GetLevel2Info(), info);
    EXPECT_EQ(b.GetLevel2Info().GetOwner(), &b);
    EXPECT_EQ(a.GetLevel1Info(), EISISLevelXInfo());
    const EISISLevelXInfo copy(b.GetLevel2Info());
    // A copy that stands alone has no owner, although its source had one.
    EXPECT_EQ(copy.GetOwner(), nullptr);
    EXPECT_NE(copy, EISISLevelXInfo());
}

// ---------------------------------------------------------------------------
// Metric caps

TEST(ISISInterfaceMetric, CappedByTheRoutersMetricStyle)
{
    enum RouterKind { kNone, kNarrow, kWide, kTE };
    // A narrow router caps at 63. With wide metrics or with TE enabled the cap is 0xFFFFFF, so
    // 0x1000000 loses just one. Without a router nothing is capped. The values lie on the limits
    // and one above them.
    const struct {
        uint32_t metric;
        RouterKind router;
        uint32_t expected;
    } cases[] = {
        {63, kNone, 63},          {63, kNarrow, 63},        {63, kWide, 63},
        {64, kNarrow, 63},        {64, kWide, 64},          {64, kNone, 64},
        {0x1000000, kWide, 0xFFFFFF}, {0x1000000, kTE, 0xFFFFFF}, {0x1000000, kNarrow, 63},
        {0x1000000, kNone, 0x1000000}, {0xFFFFFF, kWide, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        EISISRouter router;
        // kNarrow is the case in which both switches are off; either one is enough to lift the cap
        // from 63 to 0xFFFFFF.
        router.SetWideMetric(c.router == kWide);
        router.SetTEEnabled(c.router == kTE);
        EISISInterface i;
        // For kNone the router exists but stays unconnected, so its metric style cannot reach the
        // interface.
        if (c.router != kNone) i.SetParent(&router);
        i.GetLevel1Info().SetMetric(c.metric);
        i.SetAlternateMetric(c.metric);
        EXPECT_EQ(i.GetLevel1Info().GetMetric(), c.expected) << c.metric << " " << c.router;
        EXPECT_EQ(i.GetAlternateMetric(), c.expected) << c.metric << " " << c.router;
        // The interface metric is level 2's.
        i.GetLevel2Info().SetMetric(c.metric);
        EXPECT_EQ(i.GetMetric(), c.expected);
    }
}

TEST(ISISInterfaceMetric, SetMetricSetsBothLevelsAndTheBase)
{
    EISISInterface i;
    // One call reaches three stored values. The base metric is asked for with its class name,
    // because the interface's own GetMetric answers from level 2.
    i.SetMetric(77);
    EXPECT_EQ(i.GetLevel1Info().GetStoredMetric(), 77u);
    EXPECT_EQ(i.GetLevel2Info().GetStoredMetric(), 77u);
    EXPECT_EQ(i.ELSInterface::GetMetric(), 77u);
}

// ---------------------------------------------------------------------------
// Emulation modes

TEST(ISISInterfaceModes, LevelAndNetworkTypeFollowTheServersMode)
{
    // DCE and SPB hold level and network type at 1 whatever is set. TRILL holds only the level and
    // lets the type decide the handshake: type 1 turns it on, type 2 off. Without a server, in
    // IS-IS mode and in the unlisted mode 7, values are stored as given.
    const struct {
        int mode;  // -1: no server
        int32_t level;
        int32_t type;
        int32_t storedLevel;
        int32_t storedType;
        bool threeWay;
    } cases[] = {
        {-1, 3, 1, 3, 1, false},
        {EISISServer::kModeIsis, 3, 1, 3, 1, false},
        {EISISServer::kModeDce, 2, 2, 1, 1, false},
        {EISISServer::kModeSpb, 2, 2, 1, 1, false},
        {EISISServer::kModeTrill, 2, 1, 1, 1, true},
        {EISISServer::kModeTrill, 3, 2, 1, 2, false},
        {7, 3, 2, 3, 2, false},
    };
    for (const auto& c : cases) {
        ModeTree tree(c.mode < 0 ? 0 : static_cast<uint8_t>(c.mode));
        EISISRouter loose;
        EISISInterface i;
        // For mode -1 the interface goes to a router without a server; the tree is built all the
        // same but not used.
        i.SetParent(c.mode < 0 ? &loose : &tree.router);
        // The handshake starts as the opposite of threeWay and before the other setters. In TRILL
        // the later calls have to turn it around; in the other modes it must stay as set here.
        i.SetThreeWayHandshake(!c.threeWay);
        i.SetLevel(c.level);
        i.SetNetworkType(c.type);
        EXPECT_EQ(i.GetLevel(), c.storedLevel) << c.mode;
        EXPECT_EQ(i.GetNetworkType(), c.storedType) << c.mode;
        // Only TRILL ties the handshake to the network type.
        EXPECT_EQ(i.IsThreeWayHandshake(), c.mode == EISISServer::kModeTrill ? c.threeWay : !c.threeWay) << c.mode;
    }
}

TEST(ISISInterfaceModes, PresetsOfTheModeChanges)
{
    ModeTree trill(EISISServer::kModeTrill);
    EISISInterface i;
    i.SetParent(&trill.router);
    // BFD registration is off in a new interface, so it is switched on before each preset to make
    // the clearing visible.
    i.SetBfdRegistration(true);
    i.SetLayer2Preset(true);
    EXPECT_EQ(i.GetLevel(), 1);
    EXPECT_EQ(i.GetNetworkType(), 1);
    EXPECT_TRUE(i.IsThreeWayHandshake());
    EXPECT_FALSE(i.IsBfdRegistration());
    // The false form changes the network type to 2 and takes the handshake off again, as TRILL
    // ties the two together.
    i.SetLayer2Preset(false);
    EXPECT_EQ(i.GetNetworkType(), 2);
    EXPECT_FALSE(i.IsThreeWayHandshake());

    ModeTree spb(EISISServer::kModeSpb);
    i.SetParent(&spb.router);
    i.SetBfdRegistration(true);
    i.SetLayer2ThreeWayPreset(true);
    EXPECT_EQ(i.GetLevel(), 1);
    EXPECT_EQ(i.GetNetworkType(), 1);
    EXPECT_TRUE(i.IsThreeWayHandshake());
    EXPECT_FALSE(i.IsBfdRegistration());

    // Layer 3 ignores the mode the server is still in.
    i.SetBfdRegistration(true);
    // The server is still in SPB mode, where the plain setters would hold level and type at 1, but
    // this preset stores 2 for both.
    i.SetLayer3Preset();
    EXPECT_EQ(i.GetLevel(), 2);
    EXPECT_EQ(i.GetNetworkType(), 2);
    EXPECT_FALSE(i.IsThreeWayHandshake());
    EXPECT_FALSE(i.IsBfdRegistration());
}

// ---------------------------------------------------------------------------
// Field edits

namespace {

// The return value and the unread bytes are kept apart, because an edit can be refused before or
// after its value is read.
struct EditResult {
    bool result;
    unsigned left;  // archive bytes not read
};

EditResult EditOn(const std::vector<EISISInterface*>& targets, const std::vector<uint32_t>& path,
                  const std::string& value)
{
    EmProto_EArchive ar = Reader(value);
    // The edit is a static call on a list of interfaces: the value is in the archive once and has
    // to serve all of them.
    const bool result = EISISInterface::ProcessEdit(targets, path, ar);
    return {result, ar.Remaining()};
}

}  // namespace

TEST(ISISInterfaceEdits, EveryFieldOnTwoInterfaces)
{
    using Check = bool (*)(const EISISInterface&);
    // The level edits have the path {0, 1, level, field}. Level 1 or 2 selects one level info and
    // 3 selects both; fields 1 to 4 are priority, hello interval, holding time and metric. Without
    // a field the whole level form is read. The seven MAC bytes show the cut to the default length
    // of 6: the leading byte goes and 2 to 7 stay.
    const struct {
        std::vector<uint32_t> path;
        std::string value;
        // Lambdas that capture nothing convert to this function pointer, so each case carries its
        // own check.
        Check check;
    } cases[] = {
        {{0, 2}, Bytes(Blob({1, 2, 3, 4, 5, 6, 7})),
         [](const EISISInterface& i) { return i.GetMacAddress() == Blob({2, 3, 4, 5, 6, 7}); }},
        {{0, 3}, "4 ",
         [](const EISISInterface& i) { return i.GetMacAddressLength() == 4 && i.GetMacAddress().GetSize() == 4; }},
        {{0, 4}, "3 ", [](const EISISInterface& i) { return i.GetLevel() == 3; }},
        {{0, 6}, "0 ", [](const EISISInterface& i) { return !i.IsAutoAdjustMtu(); }},
        {{0, 7}, "0 ", [](const EISISInterface& i) { return !i.IsAutoAdjustArea(); }},
        {{0, 8}, "1 ", [](const EISISInterface& i) { return i.IsAutoAdjustProtocols(); }},
        {{0, 9}, "2 ", [](const EISISInterface& i) { return i.GetAuthType() == 2; }},
        {{0, 11}, Bytes(std::string("secret")), [](const EISISInterface& i) { return i.GetAuthKey() == "secret"; }},
        {{0, 12}, "1 ", [](const EISISInterface& i) { return i.IsBfdRegistration(); }},
        {{0, 13}, "1 ", [](const EISISInterface& i) { return i.IsOverrideHoldTime(); }},
        {{0, 14}, "-4 ", [](const EISISInterface& i) { return i.GetNeighborHoldTime() == -4; }},
        {{0, 15}, "1 ", [](const EISISInterface& i) { return i.GetNetworkType() == 1; }},
        {{0, 16}, "1 ", [](const EISISInterface& i) { return i.IsThreeWayHandshake(); }},
        {{0, 17}, "4294967295 ", [](const EISISInterface& i) { return i.GetExtendedCircuitId() == 0xFFFFFFFFu; }},
        {{0, 18}, "20 ", [](const EISISInterface& i) { return i.GetStoredAlternateMetric() == 20u; }},
        // The link-state part: the metric reaches both levels.
        {{2}, "30 ",
         [](const EISISInterface& i) {
             return i.GetLevel1Info().GetStoredMetric() == 30 && i.GetLevel2Info().GetStoredMetric() == 30;
         }},
        {{0, 1, 1, 1}, "200 ", [](const EISISInterface& i) { return i.GetLevel1Info().GetPriority() == 127; }},
        {{0, 1, 2, 1}, "-5 ",
         [](const EISISInterface& i) {
             // Priorities are clamped to 0 through 127: 200 became 127 in the case above and -5
             // becomes 0 here. Level 1 keeps the 64 set before the edit.
             return i.GetLevel2Info().GetPriority() == 0 && i.GetLevel1Info().GetPriority() == 64;
         }},
        {{0, 1, 3, 2}, "3 ",
         [](const EISISInterface& i) {
             return i.GetLevel1Info().GetHelloInterval() == 3 && i.GetLevel2Info().GetHelloInterval() == 3;
         }},
        {{0, 1, 1, 3}, "90 ", [](const EISISInterface& i) { return i.GetLevel1Info().GetHoldingTime() == 90; }},
        {{0, 1, 2, 4}, "100000000 ",
         [](const EISISInterface& i) { return i.GetLevel2Info().GetStoredMetric() == 100000000u; }},
        {{0, 1, 3}, "1 99 7 2 6 40 ",
         [](const EISISInterface& i) {
             // Both levels get the whole form. The leading 99 is passed over and the closing 40 is
             // the metric.
             return i.GetLevel1Info() == i.GetLevel2Info() && i.GetLevel2Info().GetHoldingTime() == 6 &&
                    i.GetLevel1Info().GetStoredMetric() == 40;
         }},
        {{0, 1, 2}, "1 99 7 2 6 40 ",
         [](const EISISInterface& i) {
             return i.GetLevel2Info().GetPriority() == 7 && i.GetLevel1Info().GetPriority() == 64;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        EISISInterface a;
        EISISInterface b;
        // The default priority is 0, which is also what -5 is clamped to. Starting level 1 at 64
        // shows whether an edit meant for level 2 touched it.
        for (EISISInterface* i : {&a, &b}) i->GetLevel1Info().SetPriority(64);
        // The null between the two interfaces must be skipped without ending the edit, so b has to
        // change as well.
        const EditResult r = EditOn({&a, nullptr, &b}, c.path, c.value);
        EXPECT_TRUE(r.result);
        EXPECT_EQ(r.left, 0u);
        EXPECT_TRUE(c.check(a));
        EXPECT_TRUE(c.check(b));
        // An empty list reads the value all the same and changes nothing.
        const EditResult none = EditOn({}, c.path, c.value);
        EXPECT_FALSE(none.result);
        EXPECT_EQ(none.left, 0u);
    }
}

TEST(ISISInterfaceEdits, RefusedEditsReadNothingOrOnlyTheirValue)
{
    const struct {
        std::vector<uint32_t> path;
        std::string value;
        bool emptyList;
        // Equal to the value's full size when the path is refused before reading, as with 2 for `5
        // ` and 14 for the level form. 0 means the value was read and then turned down.
        unsigned left;  // of the value's bytes
    } cases[] = {
        {{}, "5 ", false, 2},
        {{0}, "5 ", false, 2},
        {{0, 0}, "5 ", false, 2},
        {{0, 19}, "5 ", false, 2},
        {{0, 1}, "5 ", false, 2},
        {{0, 1, 4}, "1 99 7 2 6 40 ", false, 14},  // no such level: nothing read
        {{0, 1, 1, 5}, "5 ", false, 2},             // no such value: nothing read
        {{0, 1, 4, 1}, "5 ", false, 0},             // no level selected: the value is read
        {{0, 5, 1}, "5 ", true, 2},                 // TE on no interface
        {{0, 5, 9}, "5 ", false, 2},                // no such TE field
        {{0, 3}, "-1 ", false, 0},                  // a MAC length is never negative
        {{0, 3}, "256 ", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path) + " " + c.value);
        EISISInterface a;
        const std::string before = Bytes(a);
        const EditResult r = c.emptyList ? EditOn({}, c.path, c.value) : EditOn({&a}, c.path, c.value);
        EXPECT_FALSE(r.result);
        EXPECT_EQ(r.left, c.left);
        // Whatever was read, a refused edit must leave the interface's archive as it was.
        EXPECT_EQ(Bytes(a), before);
    }
}

TEST(ISISInterfaceEdits, TEAndAcceptedPasswordsGoToTheFirstInterfaceOnly)
{
    EISISInterface a;
    EISISInterface b;
    // The first interface means the first that is not null: the leading null is passed over and a
    // takes the value, b does not.
    EditResult r = EditOn({nullptr, &a, &b}, {0, 5, 1}, "77 ");
    EXPECT_TRUE(r.result);
    EXPECT_EQ(a.GetTEMetric(), 77u);
    EXPECT_EQ(b.GetTEMetric(), 0u);
    // Below the TE part, ID 5 is the unreserved bandwidth, and the last ID picks which of its
    // values is set.
    r = EditOn({&a, &b}, {0, 5, 5, 3}, Bytes(EIEEFloat(0, 127, 0)));
    EXPECT_TRUE(r.result);
    EXPECT_EQ(a.GetUnreservedBandwidth(3).ToFloat(), 1.0f);

    // The change is reported, so that the handler learns of it.
    const std::string list = "2 " + Bytes(std::string("one")) + Bytes(std::string("two"));
    r = EditOn({&a, &b}, {0, 10}, list);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.left, 0u);
    EXPECT_EQ(a.GetAcceptedPasswords(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(b.GetAcceptedPasswords().empty());
    // Without an interface to take the passwords, the edit reports that nothing changed.
    r = EditOn({}, {0, 10}, list);
    EXPECT_FALSE(r.result);
}

TEST(ISISInterfaceEdits, LevelAndNetworkTypeEditsFollowTheMode)
{
    ModeTree spb(EISISServer::kModeSpb);
    EISISInterface i;
    i.SetParent(&spb.router);
    // The edits report true although SPB mode holds both values at 1. The result does not tell
    // that the 2 was stored.
    EXPECT_TRUE(EditOn({&i}, {0, 4}, "2 ").result);
    EXPECT_TRUE(EditOn({&i}, {0, 15}, "2 ").result);
    EXPECT_EQ(i.GetLevel(), 1);
    EXPECT_EQ(i.GetNetworkType(), 1);
}

// ---------------------------------------------------------------------------
// MAC address

TEST(ISISInterfaceMac, SizedToTheLengthAndTakenFromTheTableWhenConnected)
{
    EISISInterface i;
    // A short address is aligned to the right: two bytes in a length of 6 get four zeros in front.
    i.SetMacAddress(Blob({0xAA, 0xBB}));
    EXPECT_EQ(i.GetMacAddress(), Blob({0, 0, 0, 0, 0xAA, 0xBB}));
    // Shortening drops bytes at the front, so the last three remain. The refused -1 below leaves
    // both length and address alone.
    EXPECT_TRUE(i.SetMacAddressLength(3));
    EXPECT_EQ(i.GetMacAddress(), Blob({0, 0xAA, 0xBB}));
    EXPECT_FALSE(i.SetMacAddressLength(-1));
    EXPECT_EQ(i.GetMacAddressLength(), 3);

    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    item.SetExplicitMac(true);
    item.SetMac(EmProto_EMACAddress("00:11:22:33:44:55"));
    // The table's ID for the item is the link between the two: the interface gets it through its
    // accessor below.
    const uint32_t itemId = table.AddInterface(item);
    ModeTree tree(EISISServer::kModeIsis);
    // The address is looked up through the tree, so the table goes to the server, the interface to
    // the router, and the item's ID to the accessor before the interface is marked connected.
    tree.server.SetInterfaceTable(&table);
    i.SetParent(&tree.router);
    i.GetInterfaceAccessor().SetIds({itemId});
    i.SetConnected(true);
    const EmProto_EBlob effective = Blob({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    EXPECT_EQ(i.GetMacAddress(), effective);
    // The table's six bytes hide the configured address but do not overwrite it: it still has its
    // three bytes.
    EXPECT_EQ(i.GetConfiguredMacAddress(), Blob({0, 0xAA, 0xBB}));
    // Copies and archives carry the effective address.
    const EISISInterface copy(i);
    EXPECT_EQ(copy.GetConfiguredMacAddress(), effective);
    const EISISInterface read = ReadInterface(Bytes(i));
    EXPECT_EQ(read.GetConfiguredMacAddress(), effective);
}

// ---------------------------------------------------------------------------
// Copies and child lists

TEST(ISISInterfaceCopies, CopiesAreWholeAndIndependent)
{
    EISISRouter router;
    EISISInterface i;
    i.SetParent(&router);
    i.SetAuthKey("k");
    i.adjSid = 3;
    i.srlgValues = {9};
    i.msd[2] = {true, 8};
    i.GetLevel1Info().SetPriority(9);
    EISISSRv6AdjSID sid;
    sid.weight = 4;
    // Adding copies the entry, gives it an ID, here 1 as the first, and attaches it to this
    // interface.
    const uint32_t sidId = i.AddSRv6AdjSid(sid);
    EXPECT_EQ(sidId, 1u);
    EXPECT_EQ(i.GetSRv6AdjSid(sidId)->GetInterface(), &i);
    EISISInterfaceFlexAlgoApps app;
    EXPECT_EQ(i.AddFlexAlgoApp(app), 1u);

    EISISInterface copy(i);
    EXPECT_EQ(Bytes(copy), Bytes(i));
    // Equal archives do not show where the links point, so owner and parents are checked one by
    // one: they must be the copy and not the source.
    EXPECT_EQ(copy.GetLevel1Info().GetOwner(), &copy);
    EXPECT_EQ(copy.GetSRv6AdjSid(sidId)->GetInterface(), &copy);
    EXPECT_EQ(copy.GetFlexAlgoApp(1)->GetInterface(), &copy);
    // Changes to the copy's child and level must not reach the source, whose weight stays 4 and
    // priority 9.
    copy.GetSRv6AdjSid(sidId)->weight = 9;
    copy.GetLevel1Info().SetPriority(1);
    EXPECT_EQ(i.GetSRv6AdjSid(sidId)->weight, 4u);
    EXPECT_EQ(i.GetLevel1Info().GetPriority(), 9);

    // Through the list factory, from a plain link-state interface, and by
    // assignment.
    EISISInterfaceFactory factory;
    // The factory hands over a raw pointer to a new object, which the unique_ptr takes charge of.
    std::unique_ptr<ELSInterface> made(factory.CreateCopy(i));
    EXPECT_EQ(Bytes(*made), Bytes(i));
    ELSInterface plain;
    plain.SetMTU(1234);
    std::unique_ptr<ELSInterface> fromPlain(factory.CreateCopy(plain));
    // The factory makes an IS-IS interface even from a plain one: base values such as the MTU are
    // copied, and the IS-IS fields have their defaults.
    auto* isis = dynamic_cast<EISISInterface*>(fromPlain.get());
    ASSERT_NE(isis, nullptr);
    EXPECT_EQ(isis->GetMTU(), 1234);
    EXPECT_EQ(isis->adjSid, 9001u);
    copy = plain;  // the IS-IS members stay
    EXPECT_EQ(copy.GetMTU(), 1234);
    EXPECT_EQ(copy.GetAuthKey(), "k");
    EXPECT_EQ(copy.GetSRv6AdjSids().Size(), 1u);
    EISISInterface assigned;
    assigned = i;
    EXPECT_EQ(Bytes(assigned), Bytes(i));
    EXPECT_EQ(assigned.GetSRv6AdjSid(sidId)->GetInterface(), &assigned);

    // Swapping exchanges the IS-IS members with the base, owners stay.
    EISISInterface other;
    // `other` is new, so after the swap `assigned` must write the archive of a new interface.
    other.Swap(assigned);
    EXPECT_EQ(Bytes(other), Bytes(i));
    EXPECT_EQ(other.GetLevel1Info().GetOwner(), &other);
    EXPECT_EQ(other.GetSRv6AdjSid(sidId)->GetInterface(), &other);
    EXPECT_EQ(Bytes(assigned), Bytes(EISISInterface()));
}

TEST(ISISInterfaceChildren, AddModifyEraseAndTheAddedMark)
{
    EISISInterface i;
    EISISSRv6AdjSID sid;
    sid.weight = 1;
    const uint32_t id = i.AddSRv6AdjSid(sid);
    sid.weight = 2;
    EXPECT_TRUE(i.ModifySRv6AdjSid(id, sid));
    // The entry is changed under the same ID and is still attached to the interface, although the
    // object passed in was not.
    EXPECT_EQ(i.GetSRv6AdjSid(id)->weight, 2u);
    EXPECT_EQ(i.GetSRv6AdjSid(id)->GetInterface(), &i);
    EXPECT_FALSE(i.ModifySRv6AdjSid(id + 1, sid));
    EXPECT_TRUE(i.EraseSRv6AdjSid(id));
    EXPECT_FALSE(i.EraseSRv6AdjSid(id));
    EXPECT_EQ(i.GetSRv6AdjSid(id), nullptr);

    // A list without free IDs takes nothing; the mark is set all the same.
    EmProto_EArchive full = Reader("17829889 0 17829889 5 9 1 0 ");
    i.GetFlexAlgoApps().SerializeIn(full);
    // An ID of 0 reports that nothing was added, so callers must check for it before they look the
    // entry up.
    EXPECT_EQ(i.AddFlexAlgoApp(EISISInterfaceFlexAlgoApps()), 0u);
    EXPECT_TRUE(i.IsFlexAlgoAppsAdded());
    // Reset clears the mark and also replaces the exhausted list: the next entry gets an ID again.
    i.Reset();
    EXPECT_FALSE(i.IsFlexAlgoAppsAdded());
    const uint32_t appId = i.AddFlexAlgoApp(EISISInterfaceFlexAlgoApps());
    EXPECT_NE(appId, 0u);
    EXPECT_EQ(i.GetFlexAlgoApp(appId)->GetInterface(), &i);
    EXPECT_TRUE(i.EraseFlexAlgoApp(appId));
}

// ---------------------------------------------------------------------------
// The interface list

TEST(ISISInterfaceList, HoldsIsisInterfacesAndReadsBothVersions)
{
    EISISRouter router;
    ELSInterface plain;
    // A plain link-state interface goes in, but the list stores an IS-IS one, as the cast below
    // shows.
    const uint32_t first = router.AddInterface(plain);
    EISISInterface mac;
    mac.SetMacAddress(Blob({0, 0, 0, 2, 0, 2}));
    const uint32_t second = router.AddInterface(mac);
    const ELSInterfaceList& list = router.GetInterfaceList();
    // This assertion stops the test when the list has another type, which the static_cast further
    // down depends on.
    ASSERT_NE(dynamic_cast<const EISISInterfaceList*>(&list), nullptr);
    EXPECT_NE(dynamic_cast<const EISISInterface*>(list.GetByID(first)), nullptr);
    const auto* held = dynamic_cast<const EISISInterface*>(list.GetByID(second));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetParent(), &router);
    EXPECT_EQ(held->GetLevel2Info().GetOwner(), held);

    const auto& isisList = static_cast<const EISISInterfaceList&>(list);
    EXPECT_TRUE(isisList.HasMacAddress(Blob({0, 0, 0, 2, 0, 2})));
    EXPECT_FALSE(isisList.HasMacAddress(Blob({0, 0, 0, 2, 0, 3})));

    const std::string written = Bytes(list);
    ASSERT_EQ(written.substr(0, 2), "1 ");
    // The two versions differ only in the first word, so the older archive is made by putting
    // kBare in place of the two characters `1 `. Both are written back as version 1.
    for (const std::string& archive : {written, Num(kBare) + written.substr(2)}) {
        EISISInterfaceList read;
        EmProto_EArchive ar = Reader(archive);
        read.SerializeIn(ar);
        EXPECT_EQ(read.Size(), 2u);
        EXPECT_NE(dynamic_cast<const EISISInterface*>(read.GetByID(second)), nullptr);
        EXPECT_EQ(Bytes(read), written);
    }

    // The list factory copies deep, with IS-IS items.
    EISISInterfaceListFactory factory;
    std::unique_ptr<ELSInterfaceList> copy(factory.CreateCopy(list));
    EXPECT_EQ(Bytes(*copy), written);
    EXPECT_NE(dynamic_cast<const EISISInterface*>(copy->GetByID(second)), nullptr);
    // Equal archives with different item addresses show that the items themselves were copied, not
    // just the references to them.
    EXPECT_NE(copy->GetByID(second), list.GetByID(second));
    auto clone = factory.CloneFactory();
    std::unique_ptr<ELSInterfaceList> made(clone->Create());
    EXPECT_NE(dynamic_cast<EISISInterfaceList*>(made.get()), nullptr);
}
