// The OSPFv3 LSA objects: defaults, masks and clamps, the type factory and
// Clone, and the archive forms of every class with their older versions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "eOSPF3LSA.h"
#include "eOSPF3RouterLSA.h"
#include "testArchiveUtil.h"

namespace {

// Checks the OSPFv3 LSA classes as plain objects, without any network: values are set through the
// setters and read back through the getters, through Clone or through an archive. The archive
// tests turn an object into text with Written and rebuild one with ReadFrom, so archive layouts
// appear as literal strings of numbers. Handwritten texts stand in for older versions, which the
// classes still read but do not write here. Unknown version words must raise an error naming the
// class's SerializeIn.
EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress address;
    address.FromString(text);
    return address;
}

template <class T>
std::string Written(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    value.SerializeOut(ar);
    return ar.ToText();
}

// Starts from a default object, so a field that an older version lacks keeps its default. The
// check on Remaining catches a reader that takes fewer values than the text holds, which the
// getters alone might not show. It is an EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
template <class T>
T ReadFrom(const std::string& text)
{
    T value;
    EmProto_EArchive ar = TestReader(text);
    value.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u) << text;
    return value;
}

TEST(OSPF3LSA, NewObjectsHaveTheirDefaults)
{
    EXPECT_EQ(EOSPF3InterAreaPrefixLSA().GetMetric(), 1u);
    EXPECT_EQ(EOSPF3InterAreaRouterLSA().GetRouterValue(), 1u);
    EXPECT_EQ(EOSPF3LinkLSA().GetRouterPriority(), 1u);
    EXPECT_EQ(EOSPF3IntraAreaPrefixLSA().GetReferencedLsType(), 1u);
    // Type 7 is left out because the factory returns null for it. The ASSERT ends the test before
    // a null pointer could be used.
    for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u}) {
        std::unique_ptr<EOSPF3LSABase> lsa(EOSPF3LSABase::Create(type));
        ASSERT_NE(lsa, nullptr) << type;
        EXPECT_EQ(lsa->GetType(), type);
        EXPECT_EQ(lsa->GetLsaCount(), 1u);
    }
    const EOSPF3IPv6Prefix prefix;
    EXPECT_EQ(prefix.GetPrefixLength(), 64);
    EXPECT_EQ(prefix.GetCount(), 1u);
    EXPECT_EQ(prefix.GetAddress().GetFamily(), EmProto_EIPAddress::kFamilyIPv6);
}

TEST(OSPF3LSA, TheFactoryMakesNoGraceLSAAndNothingAboveNine)
{
    // A grace LSA class exists all the same: the tests that need one construct EOSPF3GraceLSA
    // directly. The factory takes the small type numbers, so 0x2001, the LS type a router LSA has
    // on the wire, is refused too.
    EXPECT_EQ(EOSPF3LSABase::Create(7), nullptr);
    EXPECT_EQ(EOSPF3LSABase::Create(10), nullptr);
    EXPECT_EQ(EOSPF3LSABase::Create(0x2001), nullptr);
}

TEST(OSPF3LSA, CloneKeepsTheClassAndEveryField)
{
    EOSPF3NssaLSA nssa;
    nssa.SetAdvertisingRouterId(7);
    nssa.SetRouteTag(99);
    nssa.SetExternalFlags(EOSPF3NssaLSA::kBitT | EOSPF3NssaLSA::kBitF);
    nssa.SetForwardingAddress(Address("2001:db8::1"));
    nssa.GetPrefix().SetPrefixLength(48);
    std::unique_ptr<EOSPF3LSABase> copy(nssa.Clone());
    // Clone returns a base pointer that the caller owns. The cast fails if only the base part was
    // copied, and List then compares the contents.
    ASSERT_NE(dynamic_cast<EOSPF3NssaLSA*>(copy.get()), nullptr);
    EXPECT_EQ(copy->GetType(), EOSPF3LSABase::kNssa);
    EXPECT_EQ(copy->List(), nssa.List());

    EOSPF3GraceLSA grace;
    grace.AddTLV({1, 4, 120});
    grace.AddTLV({2, 1, 1});
    std::unique_ptr<EOSPF3LSABase> graceCopy(grace.Clone());
    auto* asGrace = dynamic_cast<EOSPF3GraceLSA*>(graceCopy.get());
    ASSERT_NE(asGrace, nullptr);
    EXPECT_EQ(asGrace->GetTLVs(), grace.GetTLVs());
}

TEST(OSPF3LSA, MasksAndClampsOfTheSetters)
{
    EOSPF3InterAreaPrefixLSA prefixLsa;
    // The metric is masked to 24 bits, not clamped: 0x12345678 loses its top byte and becomes
    // 0x345678. The external LSA's 0x1000001 below becomes 1 in the same way.
    prefixLsa.SetMetric(0x12345678);
    EXPECT_EQ(prefixLsa.GetMetric(), 0x345678u);
    EOSPF3NetworkLSA network;
    network.SetOptions(0xFF000013);
    EXPECT_EQ(network.GetOptions(), 0x13u);
    EOSPF3IPv6Prefix prefix;
    // Here the value is clamped: 70000 becomes 65535, where a 16-bit mask would have given 4464.
    prefix.SetMetric(70000);
    EXPECT_EQ(prefix.GetMetric(), 65535);
    prefix.SetPrefixLength(200);
    EXPECT_EQ(prefix.GetPrefixLength(), 128);
    // An IPv4 argument must not change the family: the stored address is still IPv6 afterwards.
    prefix.SetAddress(Address("10.0.0.1"));
    EXPECT_TRUE(prefix.GetAddress().IsIPv6());
    EOSPF3ASExternalLSA external;
    external.SetForwardingAddress(Address("10.0.0.1"));
    EXPECT_TRUE(external.GetForwardingAddress().IsIPv6());
    external.SetMetric(0x1000001);
    EXPECT_EQ(external.GetMetric(), 1u);
}

TEST(OSPF3LSA, RemovingAtTheSizeChangesNothing)
{
    EOSPF3NetworkLSA network;
    network.AddAttachedRouter(1);
    // The argument is an index, not a router ID. Router 1 sits at index 0, so removing index 1,
    // equal to the size, returns false and leaves the entry for the next call to remove.
    EXPECT_FALSE(network.RemoveAttachedRouter(1));
    EXPECT_TRUE(network.RemoveAttachedRouter(0));
    EOSPF3LinkLSA link;
    link.AddPrefix(EOSPF3IPv6Prefix());
    EXPECT_FALSE(link.RemovePrefix(1));
    EXPECT_EQ(link.GetPrefixes().size(), 1u);
}

// Golden archive forms: the version word, the base part, the class's own
// fields.
TEST(OSPF3LSA, ArchiveFormsOfTheClasses)
{
    EOSPF3NetworkLSA network;
    network.SetAdvertisingRouterId(7);
    network.SetLinkStateId(8);
    network.SetOptions(0x13);
    network.AddAttachedRouter(5);
    network.AddAttachedRouter(6);
    // Read from the left: own version, base version, advertising router 7, link state ID 8,
    // parameter 0, LSA count 1, options 0x13 as decimal 19, then two attached routers, 5 and 6.
    EXPECT_EQ(Written(network), "4096 4096 7 8 0 1 19 2 5 6 ");

    EOSPF3InterAreaRouterLSA router;
    router.SetDestinationRouterId(3);
    EXPECT_EQ(Written(router), "4096 4096 0 0 0 1 3 1 0 0 ");

    EOSPF3GraceLSA grace;
    grace.AddTLV({1, 4, 120});
    // This class's own version word is 1, while its base part still starts with 4096. The TLV list
    // is its count followed by three numbers for each entry.
    EXPECT_EQ(Written(grace), "1 4096 0 0 0 1 1 1 4 120 ");

    EOSPF3RouterInformationLSA info;
    info.SetByteA(1);
    info.SetRangeCount(2);
    // Setting one pair does not bring the count of 2 down to 1; the two are kept separately.
    info.SetRanges({{16000, 8000}});
    // The count says how many pairs follow: the missing one is written as
    // zeros, so the archive reads back in step.
    EXPECT_EQ(Written(info), "4096 4096 0 0 0 1 1 0 2 16000 8000 0 0 ");
    const auto back = ReadFrom<EOSPF3RouterInformationLSA>(Written(info));
    EXPECT_EQ(back.GetRanges().size(), 2u);

    EOSPF3IPv6Prefix prefix;
    prefix.SetSidEnabled(true);
    prefix.SetSidValue(9);
    // The first 27 characters end just before the address, so this check does not depend on how an
    // address is archived.
    EXPECT_EQ(Written(prefix).substr(0, 27), "2 1 0 0 0 0 0 0 9 64 0 0 1 ");
}

TEST(OSPF3LSA, EveryClassReadsBackWhatItWrote)
{
    for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u}) {
        std::unique_ptr<EOSPF3LSABase> lsa(EOSPF3LSABase::Create(type));
        lsa->SetAdvertisingRouterId(0x01020304);
        // Both base values differ from the defaults, so a class that left out its base part would
        // show in List. The fields of each class itself stay at their defaults here.
        lsa->SetLsaCount(5);
        EmProto_EArchive ar = TestWriter();
        lsa->SerializeOut(ar);
        std::unique_ptr<EOSPF3LSABase> back(EOSPF3LSABase::Create(type));
        EmProto_EArchive in = TestReader(ar.ToText());
        back->SerializeIn(in);
        EXPECT_EQ(back->List(), lsa->List()) << type;
        EXPECT_EQ(in.Remaining(), 0u) << type;
    }
}

TEST(OSPF3LSA, PrefixVersions)
{
    struct Case {
        const char* text;
        bool sidEnabled;
        uint32_t sidValue;
    };
    const std::string tail = "48 32 10 1 " + ArchiveText(Address("2001:db8::"));
    // Version 2 holds the whole SID group, version 1 only the SID value, and 4096 none of it. A
    // larger version word therefore does not mean more fields. The tail is common to all three.
    const Case cases[] = {
        {"2 1 1 0 0 0 0 3 77 ", true, 77},
        {"4096 ", false, 0},
        {"1 77 ", false, 77},
    };
    for (const Case& c : cases) {
        const auto prefix = ReadFrom<EOSPF3IPv6Prefix>(c.text + tail);
        EXPECT_EQ(prefix.GetSidEnabled(), c.sidEnabled) << c.text;
        // The enabled and NP values are both 1 in the version 2 text and absent from the others,
        // so one expected value serves for both.
        EXPECT_EQ(prefix.GetNpFlag(), c.sidEnabled) << c.text;
        EXPECT_EQ(prefix.GetSidValue(), c.sidValue) << c.text;
        EXPECT_EQ(prefix.GetPrefixLength(), 48) << c.text;
        EXPECT_EQ(prefix.GetMetric(), 10) << c.text;
        EXPECT_EQ(prefix.GetAddress(), Address("2001:db8::")) << c.text;
    }
    EXPECT_EQ(SerializeErrorOf([&] { ReadFrom<EOSPF3IPv6Prefix>("3 " + tail); }), "EOSPF3IPv6Prefix::SerializeIn");
}

TEST(OSPF3LSA, RouterLSAVersions)
{
    EOSPF3InterfaceInfo link;
    link.SetMetric(10);
    link.SetInterfaceId(3);
    // The base part as archived: version 4096, advertising router 1, link state ID 2, parameter 0,
    // LSA count 1.
    const std::string base = "4096 1 2 0 1 ";
    const std::string own = "128 19 1 " + ArchiveText(link);
    struct Case {
        std::string front;
        bool flag1;
        bool flag2;
    };
    // The extra flags stand between the class's version word and the base part, not at the end:
    // 4098 has two, 4097 one and 4096 none. Reading the base part too early would shift every
    // later field.
    const Case cases[] = {{"4098 1 1 ", true, true}, {"4097 1 ", true, false}, {"4096 ", false, false}};
    for (const Case& c : cases) {
        const auto lsa = ReadFrom<EOSPF3RouterLSA>(c.front + base + own);
        EXPECT_EQ(lsa.GetExtraFlag1(), c.flag1) << c.front;
        EXPECT_EQ(lsa.GetExtraFlag2(), c.flag2) << c.front;
        EXPECT_EQ(lsa.GetAdvertisingRouterId(), 1u);
        EXPECT_EQ(lsa.GetFlags(), 128);
        EXPECT_EQ(lsa.GetOptions(), 19u);
        ASSERT_EQ(lsa.GetInterfaceInfos().size(), 1u);
        EXPECT_EQ(lsa.GetInterfaceInfos()[0].GetInterfaceId(), 3u);
    }
    EXPECT_EQ(SerializeErrorOf([&] { ReadFrom<EOSPF3RouterLSA>("4099 " + base + own); }),
              "EOSPF3RouterLSA::SerializeIn");
    // A count larger than what follows is refused before anything is made.
    EXPECT_EQ(SerializeErrorOf([&] { ReadFrom<EOSPF3RouterLSA>("4096 " + base + "0 0 4000000000 "); }) != "", true);
}

TEST(OSPF3LSA, InterfaceInfoVersions)
{
    const std::string tail = "3 4 5 10 1 ";
    // After the version come the enabled value, flag B, four further zeros, weight 7 and SID value
    // 9001. Version 1 below goes straight to the SID value, so enabled stays false.
    const auto v2 = ReadFrom<EOSPF3InterfaceInfo>("2 1 1 0 0 0 0 7 9001 " + tail);
    EXPECT_TRUE(v2.GetAdjSidEnabled());
    EXPECT_TRUE(v2.GetAdjSidFlagB());
    EXPECT_EQ(v2.GetAdjSidWeight(), 7u);
    EXPECT_EQ(v2.GetAdjSidValue(), 9001u);
    const auto v1 = ReadFrom<EOSPF3InterfaceInfo>("1 9001 " + tail);
    EXPECT_EQ(v1.GetAdjSidValue(), 9001u);
    EXPECT_FALSE(v1.GetAdjSidEnabled());
    const auto old = ReadFrom<EOSPF3InterfaceInfo>("4096 " + tail);
    EXPECT_EQ(old.GetAdjSidValue(), 0u);
    EXPECT_EQ(old.GetNeighborRouterId(), 5u);
    EXPECT_EQ(old.GetLinkType(), 1);
    EXPECT_EQ(SerializeErrorOf([&] { ReadFrom<EOSPF3InterfaceInfo>("3 " + tail); }),
              "EOSPF3InterfaceInfo::SerializeIn");
}

// Learned SRGB ranges are not configuration: the archive carries none.
TEST(OSPF3LSA, LearnedRangesAreNotArchived)
{
    EOSPF3InterfaceInfo link;
    link.SetLearnedSrgbRanges({{16000, 8000}});
    EXPECT_EQ(Written(link), Written(EOSPF3InterfaceInfo()));
    // Copying the object keeps the learned ranges, so a copy and an archive round trip are not
    // interchangeable.
    EOSPF3InterfaceInfo copy(link);
    EXPECT_EQ(copy.GetLearnedSrgbRanges().size(), 1u);
}

TEST(OSPF3LSA, CopyBaseTakesTheFourBaseFieldsOnly)
{
    EOSPF3LinkLSA link;
    link.SetAdvertisingRouterId(1);
    link.SetLinkStateId(2);
    link.SetLsaParameter(3);
    link.SetLsaCount(4);
    link.SetRouterPriority(9);
    EOSPF3LinkLSA other;
    other.CopyBase(link);
    EXPECT_EQ(other.GetLsaParameter(), 3u);
    EXPECT_EQ(other.GetLsaCount(), 4u);
    // The source has priority 9; the target still shows its default of 1, because CopyBase leaves
    // the derived class's fields alone.
    EXPECT_EQ(other.GetRouterPriority(), 1u);
    // Copying an object onto itself must leave its base fields intact.
    other.CopyBase(other);
    EXPECT_EQ(other.GetLinkStateId(), 2u);
}

}  // namespace
