// SRv6 locators, End SIDs and End.X SIDs: archive versions, custom bytes,
// derived flags and locator octets, End SIDs following their locator, and
// path recognisers.
#include <gtest/gtest.h>

#include "isisConfigTestSupport.h"
#include "eISISRouter.h"
#include "eISISSRv6.h"

using namespace lstest;

namespace {

using isisconfigtest::Path;


EmProto_EIPAddress ZeroIPv4()
{
    EmProto_EIPAddress a;
    a.Reset(EmProto_EIPAddress::kFamilyIPv4);
    return a;
}

void ExpectEndSidsFollow(const EISISSRv6LocatorEntry& locator)
{
    const auto& sids = locator.GetEndSids();
    for (auto it = sids.Begin(); it != sids.End(); ++it) EXPECT_EQ(sids.GetItem(it)->GetLocator(), &locator);
}

}  // namespace

TEST(ISISSRv6Archive, SidVersionsEnterWhereTheirFieldsBegin)
{
    const std::string structure = "1 32 16 8 0 ";
    const std::string adjTail = Bytes(Ip("fc00::1")) + "1 0 1 1 128 5 48 1 3 1 2 3 6 ";
    const std::string endTail = "9 49 " + Bytes(Ip("fc00::2")) + "1 3 1 2 3 6 ";
    const struct {
        uint32_t version;
        std::string head;
    } heads[] = {
        {0x1101003, structure + Bytes(kComponent)},
        {0x1101002, Bytes(kComponent)},
        {0x1101001, ""},
    };
    for (const auto& h : heads) {
        SCOPED_TRACE(h.version);
        const bool hasStructure = h.version == 0x1101003;
        EISISSRv6AdjSID adj;
        EmProto_EArchive a = Reader(std::to_string(h.version) + " " + h.head + adjTail);
        a >> adj;
        EXPECT_TRUE(a.AtEnd());
        EXPECT_EQ(adj.sidStructureEnabled, hasStructure);
        EXPECT_EQ(adj.locatorBlockLength, hasStructure ? 32 : 0);
        EXPECT_EQ(adj.functionLength, hasStructure ? 8 : 0);
        EXPECT_EQ(adj.sid, Ip("fc00::1"));
        EXPECT_EQ(adj.GetFlags(), 0xA1);
        EXPECT_EQ(adj.endpointBehavior, 48);
        EXPECT_EQ(adj.customSubTlvBytes, (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(adj.customSubTlvLength, 3);
        EXPECT_EQ(adj.GetLocalId(), 6u);

        EISISSRv6EndSID end;
        EmProto_EArchive e = Reader(std::to_string(h.version) + " " + h.head + endTail);
        e >> end;
        EXPECT_TRUE(e.AtEnd());
        EXPECT_EQ(end.sidStructureEnabled, hasStructure);
        EXPECT_EQ(end.locatorNodeLength, hasStructure ? 16 : 0);
        EXPECT_EQ(end.flags, 9);
        EXPECT_EQ(end.endpointBehavior, 49);
        EXPECT_EQ(end.sid, Ip("fc00::2"));
        EXPECT_EQ(end.customSubTlvBytes, (std::vector<uint8_t>{1, 2, 3}));
        if (hasStructure) {
            EXPECT_EQ(Bytes(adj), "17829891 " + h.head + adjTail);
            EXPECT_EQ(Bytes(end), "17829891 " + h.head + endTail);
        }
    }
}

TEST(ISISSRv6Archive, DefaultFormsAndErrors)
{
    EISISSRv6AdjSID adj;
    EXPECT_EQ(Bytes(adj), "17829891 0 0 0 0 0 " + Bytes(kComponent) + Bytes(ZeroIPv4()) + "0 0 0 0 0 0 0 0 0 0 ");
    EISISSRv6EndSID end;
    EXPECT_EQ(Bytes(end), "17829891 0 0 0 0 0 " + Bytes(kComponent) + "0 0 " + Bytes(ZeroIPv4()) + "0 0 0 ");
    EISISSRv6LocatorEntry loc;
    EXPECT_EQ(Bytes(loc), "17829890 " + Bytes(kComponent) + "0 0 0 0 0 " + Bytes(ZeroIPv4()) + "0 0 0 0 0 0 " +
                              Bytes(loc.GetEndSids()) + "0 0 ");
    const struct {
        std::string archive;
        std::string function;
    } cases[] = {
        {"17829892 ", "EISISSRv6AdjSID::SerializeIn"},
        {"17829892 ", "EISISSRv6EndSID::SerializeIn"},
        {"17829891 ", "EISISSRv6LocatorEntry::SerializeIn"},
        // Custom byte counts beyond one octet, or beyond the archive.
        {"17829889 " + Bytes(ZeroIPv4()) + "0 0 0 0 0 0 0 0 300 " + std::string(700, '1'),
         "EISISSRv6AdjSID::SerializeIn"},
        {"17829889 0 0 " + Bytes(ZeroIPv4()) + "1 9 1 ", "EISISSRv6EndSID::SerializeIn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.substr(0, 12));
        EXPECT_EQ(SerializeErrorOf([&] {
                      if (c.function == "EISISSRv6AdjSID::SerializeIn") {
                          EISISSRv6AdjSID r;
                          Read(r, c.archive);
                      } else if (c.function == "EISISSRv6EndSID::SerializeIn") {
                          EISISSRv6EndSID r;
                          Read(r, c.archive);
                      } else {
                          EISISSRv6LocatorEntry r;
                          Read(r, c.archive);
                      }
                  }),
                  c.function);
    }
}

TEST(ISISSRv6Locator, RoundTripVersionsAndEndSids)
{
    EISISSRv6LocatorEntry loc;
    loc.metric = 20;
    loc.flagD = true;
    loc.extraFlags = 0x01;
    loc.locatorLength = 45;
    loc.locator = Ip("fc00:1234:5678:ffff::");
    loc.advertisePrefix = true;
    loc.prefixLength = 48;
    loc.endSidCount = 2;
    loc.associatedPaths.push_back(Path({0, 1, 2}));
    EISISSRv6EndSID sid;
    sid.flags = 1;
    sid.SetCustomSubTlvBytes({7, 8});
    EXPECT_EQ(loc.AddEndSidCopy(sid), 1u);
    EXPECT_EQ(loc.AddEndSidCopy(sid), 2u);
    ExpectEndSidsFollow(loc);

    EXPECT_EQ(loc.GetFlags(), 0x81);
    const unsigned char octets[] = {0xfc, 0x00, 0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(loc.GetLocatorOctets(), EmProto_EBlob(octets, 6));  // 0x78 already ends in three zero bits
    loc.locator = Ip("fc00:1234:56ff::");
    const unsigned char cleared[] = {0xfc, 0x00, 0x12, 0x34, 0x56, 0xf8};
    EXPECT_EQ(loc.GetLocatorOctets(), EmProto_EBlob(cleared, 6));

    const std::string archive = Bytes(loc);
    EISISSRv6LocatorEntry back;
    Read(back, archive);
    EXPECT_EQ(Bytes(back), archive);
    EXPECT_EQ(back.GetEndSids().Size(), 2u);
    EXPECT_EQ(back.FindEndSid(2)->customSubTlvBytes, (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(back.associatedPaths.size(), 1u);
    ExpectEndSidsFollow(back);

    // Version 0x1101001: the same fields without the component part.
    const std::string head = "17829890 " + Bytes(kComponent);
    ASSERT_EQ(archive.rfind(head, 0), 0u);
    EISISSRv6LocatorEntry old;
    Read(old, "17829889 " + archive.substr(head.size()));
    EXPECT_EQ(Bytes(old), archive);
}

TEST(ISISSRv6Locator, AttachedEndSidsAndCopies)
{
    EISISRouter router;
    EISISSRv6LocatorEntry loc;
    loc.SetParent(&router);
    loc.endSidCount = 2;
    loc.AddEndSidCopy(EISISSRv6EndSID());
    loc.AddEndSidCopy(EISISSRv6EndSID());
    EXPECT_FALSE(loc.IsReadyToAdvertise());
    loc.AttachEndSid(loc.FindEndSid(1));
    EXPECT_FALSE(loc.IsReadyToAdvertise());
    loc.AttachEndSid(loc.FindEndSid(2));
    EXPECT_TRUE(loc.IsReadyToAdvertise());

    EISISSRv6LocatorEntry copy(loc);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    ASSERT_EQ(copy.GetAttachedEndSids().size(), 2u);
    EXPECT_EQ(copy.GetAttachedEndSids()[0], copy.FindEndSid(1));
    ExpectEndSidsFollow(copy);

    EISISSRv6LocatorEntry other;
    other.Swap(loc);
    ExpectEndSidsFollow(other);
    ExpectEndSidsFollow(loc);
    EXPECT_EQ(other.GetAttachedEndSids()[1], other.FindEndSid(2));
    EXPECT_EQ(loc.GetRouter(), &router);
    EXPECT_EQ(other.GetRouter(), nullptr);
    EXPECT_TRUE(other.RemoveEndSid(1));
    EXPECT_EQ(other.GetAttachedEndSids().size(), 1u);
    EXPECT_FALSE(other.RemoveEndSid(1));

    EISISSRv6LocatorEntry none;
    none.advertisePrefix = true;
    EXPECT_FALSE(none.IsReadyToAdvertise());
    loc = other;
    EXPECT_EQ(loc.GetRouter(), &router);
    ExpectEndSidsFollow(loc);
    loc.Reset();
    EXPECT_EQ(loc.GetEndSids().Size(), 0u);
    EXPECT_TRUE(loc.GetAttachedEndSids().empty());
    EXPECT_TRUE(loc.locator.IsIPv4());
}

TEST(ISISSRv6Paths, RecognisersAndParents)
{
    EISISRouter router;
    router.SetLocalId(3);
    EISISSRv6LocatorEntry loc;
    loc.SetParent(&router);
    loc.SetLocalId(5);
    loc.AddEndSidCopy(EISISSRv6EndSID());
    EmProto_EComponentId path;
    loc.FindEndSid(1)->GetPath(path);
    EmProto_EComponentId expected;
    router.GetComponentId(expected);
    expected.Append(77);
    expected.Append(5);
    expected.Append(14);
    expected.Append(1);
    EXPECT_EQ(path, expected);
    EXPECT_TRUE(EISISSRv6LocatorEntry::IsLocatorPath(Path({0, 1, 3, 77, 5})));
    EXPECT_FALSE(EISISSRv6LocatorEntry::IsLocatorPath(Path({0, 1, 3, 78, 5})));
    EXPECT_TRUE(EISISSRv6EndSID::IsEndSidPath(Path({0, 1, 3, 77, 5, 14, 1})));
    EXPECT_TRUE(EISISSRv6AdjSID::IsAdjSidPath(Path({0, 1, 3, 1, 2, 19, 1})));
    EXPECT_FALSE(EISISSRv6AdjSID::IsAdjSidPath(Path({0, 1, 3, 1, 2, 19})));

    EISISInterface iface;
    EISISSRv6AdjSID adj;
    adj.SetParent(&iface);
    EXPECT_EQ(adj.GetInterface(), &iface);
    EISISSRv6AdjSID copy(adj);
    EXPECT_EQ(copy.GetInterface(), nullptr);
    adj.SetParent(&router);
    EXPECT_EQ(adj.GetInterface(), nullptr);
    adj.GetInterfacePath(path);
    EXPECT_EQ(path.GetLength(), 0u);
}
