// The BGP neighbour range: its field table over archive versions 1 to 31,
// the AS-number rules, peer types, the learned-route filter loading rules,
// the opaque-route switch, the observers and the interface lookups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bgpConfigTestSupport.h"
#include "bgpVersionMatrix.h"
#include "configFieldsSuite.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPNeighborRange.h"
#include "eBGPRouteRange.h"
#include "eConfigTree.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "testArchiveUtil.h"

using namespace EBGP;
using R = ConfigNeighborRange;
using Family = EmProto_eHal::EmProto_ConfigAddressFamilyId;

namespace {

// The third argument is part of the family's identity in these tests: Fam(25, 65, 0) and Fam(25,
// 65, 1) are two different entries of a filter list. Callers that do not care about it leave it at
// 0.
Family Fam(uint16_t afi, uint8_t safi, uint8_t flag = 0)
{
    Family f;
    f.SetAfi(afi);
    f.SetSafi(safi);
    f.SetVplsVariant(flag);
    return f;
}

// Archives the range as text, the form in which most tests compare two ranges. A field that is
// never archived, such as the keepalive time, cannot show a difference here and needs its own
// check.
std::string Bytes(const R& r)
{
    EmProto_EArchive ar = TestWriter();
    r.SerializeOut(ar);
    return ar.ToText();
}

// Loads a fresh range, so a field the archive does not carry keeps its constructor value. The
// check on the remaining bytes catches a reader that stops early, which the field values alone
// might not show.
R Read(const std::string& bytes)
{
    R r;
    EmProto_EArchive ar = TestReader(bytes);
    r.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    return r;
}

// Sends one edit with a path of a single element. The text is expected to be used up whether or
// not the edit is taken, so a refused value must still be read; IDs that are refused unread are
// tested without this helper.
template <class V>
bool Edit(R& r, uint32_t id, const V& value)
{
    EmProto_EArchive w = TestWriter();
    // The static type of the argument decides the archived form. Callers therefore pass 0u, false
    // or a std::string to match what the edit reads, and an enum value has to be converted first.
    w << value;
    const std::vector<uint32_t> path = {id};
    EmProto_EArchive ar = TestReader(w.ToText());
    const bool done = r.ProcessEdit(path.begin(), path.end(), ar);
    EXPECT_EQ(ar.Remaining(), 0u) << id;
    return done;
}

// A root as far as its ranges read it, with observers that write down what
// they hear.
struct TestOwner : NeighborRangeOwner {
    // The hooks keep a pointer to this vector, so the owner must stay in place while they are
    // attached.
    std::vector<std::string> heard;
    void Listen();
};

struct RecordingHooks : EBGPServerHooks {
    explicit RecordingHooks(std::vector<std::string>* out) : heard(out) {}
    void OnAttached(EBGPServer&) override { heard->push_back("attached"); }
    void OnDetached(EBGPServer&) override { heard->push_back("detached"); }
    void OnNeighborRangeEnabled(const ConfigNeighborRange& r, bool on) override
    {
        heard->push_back("range " + std::to_string(r.GetLocalId()) + (on ? " on" : " off"));
    }
    // Writes both the address passed in and the one the range still holds. If the setter stored
    // the address before calling the observers, both halves of the text would be the same.
    void OnNeighborRangeLocalAddress(const ConfigNeighborRange& r, const EmProto_EIPAddress& a) override
    {
        heard->push_back("address " + a.ToString() + " was " + r.GetLocalAddress().ToString());
    }
    void OnNeighborRangeInterface(const ConfigNeighborRange&, uint32_t id) override
    {
        heard->push_back("interface " + std::to_string(id));
    }
    void OnNeighborRangeErased(EBGPServer&, uint32_t) override {}
    void OnNeighborRangeAdded(EBGPServer&, uint32_t) override {}
    void OnServerEnabled(EBGPServer&, bool) override {}
    std::vector<std::string>* heard;
};

// Without this call the owner serves as a plain parent, which is all that the copy and interface
// tests need. The observer list is created here and filled with one recorder that writes to this
// owner's own vector.
void TestOwner::Listen()
{
    m_hooks = std::make_shared<EBGPServerHooksHolder>();
    m_hooks->Add("a", std::make_shared<RecordingHooks>(&heard));
}

}  // namespace

// What ConfigFieldsSuite needs to know about the range: an object with its fields set, the
// expected listing of a new one, and the fields whose setters also change others. A field added to
// the table needs a value in Fields() and a row in Defaults().
template <>
struct ConfigFieldsCase<ConfigNeighborRange> {
    static ConfigNeighborRange Fields()
    {
        R r;
        // External first: the children take the range's peer type.
        r.SetPeerType(R::kPeerExternal);
        EmProto_eHal::ConfigTree::AddCopyOf(r.GetEthernetSegments(), ConfigBGPES());
        r.SetOptions(0x7F);
        r.SetDiscardSignedRoutes(true);
        r.SetSendSignature(true);
        // Four-byte AS numbers are still off here, so 1 * 65536 + 2 = 65538 is cut to 65535.
        // Turning them on further down does not bring the larger number back; the dotted notation
        // stays.
        r.SetLocalAsText("1:2");
        EmProto_eHal::ConfigTree::AddCopyOf(r.GetUserDefinedAfiSafis(), ConfigUserDefinedAfiSafi());
        EmProto_eHal::ConfigTree::AddCopyOf(r.GetAdVplsRanges(), ConfigAdVplsRange());
        r.SetInterfaceIds({4, 5});
        EmProto_eHal::ConfigTree::AddCopyOf(r.GetOpaqueRouteRanges(), ConfigOpaqueRouteRange());
        r.SetBfdMode(1);
        r.SetTtl(9);
        r.SetFourByteAs(true);
        r.SetBfdRegistration(true);
        r.SetAuthenticationType(R::kAuthenticationMd5);
        r.SetMd5Key("key");
        r.SetReservedNumber(6);
        EmProto_eHal::ConfigTree::AddCopyOf(r.GetL2Sites(), ConfigL2Site());
        r.SetPrefixFilterEnabled(true);
        r.AddPrefixFilter(ConfigPrefixFilter());
        r.SetCapabilityFilters({Fam(1, 1)});
        // A range stores the peer type it was copied with.
        ConfigMPLSRouteRange mpls;
        mpls.SetOwnPeerType(R::kPeerExternal);
        EmProto_eHal::ConfigTree::AddCopyOf(r.GetMPLSRouteRanges(), mpls);
        r.SetGracefulRestart(true);
        r.SetStaleTime(7);
        r.SetRestartTime(300);
        r.SetActAsRestarted(true);
        r.SetFamilyListA({Fam(1, 2)});
        r.SetFamilyListB({Fam(2, 2)});
        // Neither family is (25, 65), so the completion done for archives up to version 19 leaves
        // this list as it is and one expected value serves for the versions that carry it.
        r.SetLearnedFilters({Fam(1, 128), Fam(2, 1)});
        r.SetNextHopIdEnabled(true);
        r.SetNextHopId(0x0A000001);
        // A new range has this switch on, so false is the value that proves it was carried over;
        // the same holds for the enabled flag below.
        r.SetBgpIdEnabled(false);
        r.SetBgpId(0x0A000002);
        r.SetLocalId(3);
        r.SetEnabled(false);
        EmProto_EFlapInfo flap;
        flap.SetEnabled(true);
        r.SetFlapInfo(flap);
        r.SetLocalAddress(IPv4(10, 0, 0, 1));
        // Has to come after the peer type: the change to external puts the count back to 1 and
        // would wipe out the 4.
        r.SetNumberOfPeers(4);
        r.SetDutAddress(IPv4(10, 0, 0, 9));
        r.SetRemoteAs(65002);
        r.SetAsNumberMode(1);
        r.SetUpdateInterval(11);
        r.SetHoldTime(180);
        r.SetStaggeredStartEnabled(true);
        r.SetStaggeredStartPeriod(12);
        r.SetReservedFlag(true);
        r.SetTcpWindowSize(16384);
        r.SetUpdatesPerIteration(13);
        ConfigRouteRange route;
        route.SetOwnPeerType(R::kPeerExternal);
        EmProto_eHal::ConfigTree::AddCopyOf(r.GetRouteRanges(), route);
        EmProto_eHal::ConfigTree::AddCopyOf(r.GetL3Sites(), ConfigL3Site());
        // Not archived. The copy test relies on this 30 to show that a copy takes it, and the
        // round-trip test to show that an archive loses it.
        r.SetKeepaliveTime(30);
        r.SetReservedMode(2);
        r.SetLongLivedGracefulRestart(true);
        r.SetReservedAddress(IPv4(1, 2, 3, 4));
        r.SetReservedWord(14);
        return r;
    }
    static std::string Defaults();
    // The ConfigComponent2 part and the options word go by hooks; the
    // fields without archive version stay the reader's.
    static std::set<std::string> Unset() { return {}; }
    // An AS text sets the AS and its notation; the peer type leaves one
    // peer; the address re-points nothing outside a tree.
    static std::set<std::string> Coupled() { return {"peerType", "localAs", "fourByteAs"}; }
};

std::string ConfigFieldsCase<ConfigNeighborRange>::Defaults()
{
    // The listing of a child list in a new range, the same for every kind of child.
    const std::string none = "[17829889 0 17829889 0 1 4294967295 0]";
    // (1, 4), (1, 1), (1, 2), (1, 128), (2, 1), (2, 2), (2, 4), (2, 128).
    const std::string capabilities = "[8 4 0 0 0 1 4 4 0 0 0 1 1 4 0 0 0 1 2 4 0 0 0 1 128 4 0 0 0 2 1 4 0 0 0 2 2 4 0 0 0 2 4 "
                                     "4 0 0 0 2 128]";
    // The rows run in the same order as the version groups further down, the newest fields first
    // and those of version 1 last. A row in the wrong place fails just as a wrong value does.
    return "ethernetSegments = " + none +
           "\ndiscardSignedRoutes = false\nsendSignature = false\nasDotNotation = false\nuserDefinedAfiSafis = " + none +
           "\nadVplsRanges = " + none + "\ninterfaceReference = [1 17 ProtocolInterface1 0]\nopaqueRouteRanges = " + none +
           "\nbfdMode = 0\nttl = 64\nfourByteAs = false\nbfdRegistration = false\nauthenticationType = 0\n"
           "reservedNumber = 0\nl2Sites = " + none + "\nprefixFilterEnabled = false\nprefixFilters = [0]\n"
           "capabilityFilters = " + capabilities + "\nmplsRouteRanges = " + none +
           "\ngracefulRestart = false\nstaleTime = 0\nrestartTime = 45\nactAsRestarted = false\nfamilyListA = [0]\n"
           "familyListB = [0]\nlearnedFilters = [0]\nnextHopIdEnabled = false\nnextHopId = 0\nbgpIdEnabled = true\n"
           "bgpId = 0\nlocalId = 0\nenabled = true\npeerType = 0\nflapInfo = [1 0 1 0 0 1 0 0]\n"
           "localAddress = 0.0.0.0\nnumberOfPeers = 1\ndutAddress = 0.0.0.0\nlocalAs = 0\nremoteAs = 0\n"
           "asNumberMode = 0\nupdateInterval = 0\nholdTime = 90\nstaggeredStartEnabled = false\n"
           "staggeredStartPeriod = 0\nreservedFlag = false\ntcpWindowSize = 8192\nupdatesPerIteration = 1\n"
           "routeRanges = " + none + "\nl3Sites = " + none + "\n";
}

using NeighborClasses = testing::Types<ConfigNeighborRange>;
// The specialization above must come before this line, since the suite uses it as soon as it is
// instantiated for the range.
INSTANTIATE_TYPED_TEST_SUITE_P(BGPNeighborRange, ConfigFieldsSuite, NeighborClasses);

// Other tests build on these values: when an old archive lacks a field, they expect to find the
// 45, 64, 3 or the eight families that are pinned here.
TEST(BGPNeighborRange, NewRangeDefaults)
{
    const R r;
    EXPECT_EQ(r.GetHoldTime(), 90u);
    EXPECT_EQ(r.GetTcpWindowSize(), 8192u);
    EXPECT_EQ(r.GetTtl(), 64u);
    // Bits 0 and 1. Bit 1 stays set whatever is stored, so 2 is the lowest value the options can
    // have.
    EXPECT_EQ(r.GetOptions(), 3u);
    EXPECT_EQ(r.GetRestartTime(), 45u);
    EXPECT_EQ(r.GetNumberOfPeers(), 1u);
    EXPECT_EQ(r.GetUpdatesPerIteration(), 1u);
    EXPECT_TRUE(r.IsEnabled());
    EXPECT_TRUE(r.GetBgpIdEnabled());
    EXPECT_EQ(r.GetKeepaliveTime(), 0u);
    EXPECT_EQ(r.GetCapabilityFilters(), (R::FamilyList{Fam(1, 4), Fam(1, 1), Fam(1, 2), Fam(1, 128), Fam(2, 1),
                                                       Fam(2, 2), Fam(2, 4), Fam(2, 128)}));
    // The reference points back at the range that holds it. Copying that pointer along with the
    // rest would leave a copy tied to its source, which the copy test checks for.
    EXPECT_EQ(r.GetInterfaceReference().GetOwner(), &r);
    // This number is also the last element of the reference's path, as in 3, 3, 45.
    EXPECT_EQ(r.GetInterfaceReference().GetFieldId(), 45u);
}

namespace {

using G = bgpversions::Group<R>;
using I = bgpversions::Item<R>;

// The items each version adds, newest first; AS numbers in 16 bits up to
// version 12.
std::vector<I> Version1Items(bool wide)
{
    // The order of the entries is the order in the archive. A swap would shift everything after
    // it.
    std::vector<I> items = {{"localId"},    {"enabled"},       {"peerType"},  {"flapInfo"},
                            {"localAddress"}, {"numberOfPeers"}, {"dutAddress"}};
    if (wide) {
        items.push_back({"localAs"});
        items.push_back({"remoteAs"});
    } else {
        // The cast keeps the low 16 bits only: 70000 would be written as 4464. A range written in
        // this form needs AS numbers up to 65535 to read back unchanged.
        items.push_back({"localAs", [](const R& r, EmProto_EArchive& ar) { ar << uint16_t(r.GetLocalAs()); }});
        items.push_back({"remoteAs", [](const R& r, EmProto_EArchive& ar) { ar << uint16_t(r.GetRemoteAs()); }});
    }
    // These follow the AS numbers in both forms, so only the width of the two numbers before them
    // differs.
    for (const char* row : {"asNumberMode", "updateInterval", "holdTime", "staggeredStartEnabled",
                            "staggeredStartPeriod", "reservedFlag", "tcpWindowSize", "updatesPerIteration",
                            "routeRanges", "l3Sites"}) {
        items.push_back({row});
    }
    return items;
}

// Each group gives the first and last version that carries its items, in the order they are
// written. Version 12 takes the groups from 12 down to 2 and then the 16-bit form of version 1;
// version 13 adds fourByteAs and takes the wide form instead. The two closing groups do not
// overlap, so each version gets exactly one of them.
const std::vector<G>& Groups()
{
    static const std::vector<G> groups = {
        {31, 31, {{"bgpLsAttributes"}}},
        {29, 31, {{"word 29", [](const R&, EmProto_EArchive& ar) { ar << 5u; }, false}}},
        {28, 31, {{"ethernetSegments"}}},
        {27, 31, {{"has opaque routes", [](const R&, EmProto_EArchive& ar) { ar << true; }, false}}},
        {26, 31, {bgpversions::ComponentPart<R>()}},
        {24, 31, {{"options"}}},
        {23, 31, {{"discardSignedRoutes"}, {"sendSignature"}}},
        {22, 31, {{"asDotNotation"}}},
        {21, 31, {{"userDefinedAfiSafis"}}},
        {19, 31, {{"adVplsRanges"}}},
        {18, 31, {{"interfaceReference"}}},
        {17, 31, {{"import filters", nullptr, false}}},
        {16, 31, {{"opaqueRouteRanges"}}},
        {15, 31, {{"bfdMode"}}},
        {14, 31, {{"ttl"}}},
        {13, 31, {{"fourByteAs"}}},
        {12, 31, {{"bfdRegistration"}}},
        {11, 31, {{"authenticationType"}, {"md5Key"}}},
        {10, 31, {{"reservedNumber"}}},
        {9, 31, {{"l2Sites"}}},
        {8, 31, {{"prefixFilterEnabled"}, {"prefixFilters"}}},
        {7, 31, {{"capabilityFilters"}}},
        {6, 31, {{"mplsRouteRanges"}}},
        {5, 31, {{"gracefulRestart"}, {"staleTime"}, {"restartTime"}, {"actAsRestarted"}}},
        {5, 31, {{"familyListA"}, {"familyListB"}}},
        {4, 31, {{"learnedFilters"}}},
        {3, 31, {{"nextHopIdEnabled"}, {"nextHopId"}, {"bgpIdEnabled"}, {"bgpId"}}},
        {2, 31, {{"vector 2", [](const R&, EmProto_EArchive& ar) { ar << std::vector<uint32_t>{7, 8}; }, false}}},
        {13, 31, Version1Items(true)},
        {1, 12, Version1Items(false)},
    };
    return groups;
}

}  // namespace

// SerializeOut writes version 30 or 31, so the older forms are built from the groups instead. This
// is what reaches the reader's branches for archives that the range itself no longer produces.
TEST(BGPNeighborRange, ReadsVersions1To31)
{
    R from = ConfigFieldsCase<R>::Fields();
    from.SetLocalAs(65001);  // fits the 16-bit forms
    // Options follow their own rule (below).
    bgpversions::Check(from, 31, Groups(), {"options"});
}

// Spelled out by hand instead of using the groups, so a mistake in that table cannot hide a
// mistake in the reader.
TEST(BGPNeighborRange, AVersion1ArchiveLeavesTheLaterFieldsAtTheirDefaults)
{
    // ID 2, enabled, internal, flap info, local and DUT addresses, AS
    // numbers 65001 and 65002 in 16 bits, then the timers and two empty
    // lists.
    R source;
    source.SetLocalAs(65001);
    source.SetRemoteAs(65002);
    EmProto_EArchive w = TestWriter();
    // The leading 1 is the version and the casts give the two-byte AS numbers. After them come AS
    // mode 0, update interval 0, hold time 120, staggered start off with period 0, the reserved
    // flag, window 8192 and one update per iteration. The types matter as much as the values, as
    // the reader takes each item by type.
    w << 1 << 2u << true << 0u << EmProto_EFlapInfo() << IPv4(10, 0, 0, 1) << 3u << IPv4(10, 0, 0, 2)
      << uint16_t(65001) << uint16_t(65002) << 0u << 0u << 120u << false << 0u << false << 8192u << 1u;
    // The source range is there for its two empty lists, which end the archive.
    source.GetRouteRanges().SerializeOut(w);
    source.GetL3Sites().SerializeOut(w);
    const R r = Read(w.ToText());
    EXPECT_EQ(r.GetLocalId(), 2u);
    EXPECT_EQ(r.GetNumberOfPeers(), 3u);
    EXPECT_EQ(r.GetLocalAs(), 65001u);
    EXPECT_EQ(r.GetRemoteAs(), 65002u);
    EXPECT_EQ(r.GetHoldTime(), 120u);
    // From here on the values are ones that version 1 does not carry, so they must be those of a
    // new range and not zero.
    EXPECT_EQ(r.GetTtl(), 64u);
    EXPECT_EQ(r.GetRestartTime(), 45u);
    EXPECT_EQ(r.GetCapabilityFilters().size(), 8u);
    EXPECT_TRUE(r.GetBgpIdEnabled());
    EXPECT_EQ(r.GetOptions(), 3u);
}

TEST(BGPNeighborRange, WritesVersion30AndReadsItBack)
{
    const R r = ConfigFieldsCase<R>::Fields();
    const std::string bytes = Bytes(r);
    // The 30 is the version and the 0 after it is the word that archives carry from version 29 on.
    EXPECT_EQ(bytes.rfind("30 0 ", 0), 0u) << bytes;
    const R back = Read(bytes);
    EXPECT_EQ(Bytes(back), bytes);
    // The source held 30 here. The comparison of the two texts cannot notice the loss, because
    // neither text contains the field.
    EXPECT_EQ(back.GetKeepaliveTime(), 0u) << "never archived";
    // The two numbers just outside the accepted 1 to 31. Nothing follows the version in the text,
    // and the error must carry the range's own name.
    for (unsigned version : {0u, 32u}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(std::to_string(version) + " "); }),
                  "EBGP::ConfigNeighborRange::SerializeIn")
            << version;
    }
}

// The peer count is walked peer by peer (interface requirements, peer
// interface messages) and reaches the daemon in 16 bits: an archive past
// that is refused with the range's archive error, an edit past it is not
// taken.
TEST(BGPNeighborRange, APeerCountPastTheDaemonsFieldIsRefused)
{
    // A version 1 archive in which only the peer count varies, so a refusal can come from nothing
    // else.
    auto version1 = [](uint32_t peers) {
        R source;
        EmProto_EArchive w = TestWriter();
        w << 1 << 2u << true << 0u << EmProto_EFlapInfo() << IPv4(10, 0, 0, 1) << peers << IPv4(10, 0, 0, 2)
          << uint16_t(1) << uint16_t(2) << 0u << 0u << 120u << false << 0u << false << 8192u << 1u;
        source.GetRouteRanges().SerializeOut(w);
        source.GetL3Sites().SerializeOut(w);
        return w.ToText();
    };
    struct Case {
        uint32_t peers;
        bool taken;
    };
    // Both sides of the limit and the largest 32-bit value. Narrowed to 16 bits, 0xFFFFFFFF
    // becomes 65535, so the count has to be compared at full width before it is narrowed.
    for (const Case c : {Case{1, true}, Case{R::kMaxPeers, true}, Case{R::kMaxPeers + 1, false},
                         Case{0xFFFFFFFFu, false}}) {
        SCOPED_TRACE(c.peers);
        if (c.taken) {
            EXPECT_EQ(Read(version1(c.peers)).GetNumberOfPeers(), c.peers);
            R range = Read(version1(c.peers));
            // Passes the accepted count through the current archive form as well, since the text
            // above only covers version 1.
            EXPECT_EQ(Read(Bytes(range)).GetNumberOfPeers(), c.peers);
        } else {
            EXPECT_EQ(SerializeErrorOf([&] { Read(version1(c.peers)); }), "EBGP::ConfigNeighborRange::SerializeIn");
        }
        R edited;
        // A starting value that none of the cases uses, so a refused edit can be told from one
        // that stored something.
        edited.SetNumberOfPeers(3);
        EXPECT_EQ(Edit(edited, 7, c.peers), c.taken);
        EXPECT_EQ(edited.GetNumberOfPeers(), c.taken ? c.peers : 3u);
    }
    R set;
    // The setter neither throws nor refuses, unlike the archive and the edit: it cuts the value to
    // the limit, here from five above it.
    set.SetNumberOfPeers(R::kMaxPeers + 5);
    EXPECT_EQ(set.GetNumberOfPeers(), R::kMaxPeers);
}

// The BGP-LS attributes go with the range: a copy takes them, and an
// archive keeps them (version 31, which only a range whose BGP-LS
// attributes are not the defaults needs; the others write version 30).
TEST(BGPNeighborRange, TheBgpLsAttributesAreCopiedAndArchived)
{
    R r = ConfigFieldsCase<R>::Fields();
    EXPECT_EQ(Bytes(r).rfind("30 0 ", 0), 0u);
    // A reference into the range, so the setters below change what the next archive writes. The
    // version is chosen at each write from the current values and is not remembered.
    BGPLSConfigAttributes& ls = r.GetBgpLsAttributes();
    ls.SetBgpLsIdentifier(0x01020304);
    // Eight different bytes, so halves that are swapped or cut to 32 bits would show up after
    // reading.
    ls.SetBgpLsInstanceId(0x0102030405060708ull);
    ls.SetBgpLsAsNumber(65010);
    ls.SetExtendedOption2(4);
    const std::string bytes = Bytes(r);
    EXPECT_EQ(bytes.rfind("31 ", 0), 0u) << bytes;
    const R back = Read(bytes);
    EXPECT_EQ(back.GetBgpLsAttributes(), r.GetBgpLsAttributes());
    EXPECT_EQ(back.GetBgpLsAttributes().GetBgpLsInstanceId(), 0x0102030405060708ull);
    EXPECT_EQ(Bytes(back), bytes);
    const R copy(r);
    EXPECT_EQ(copy.GetBgpLsAttributes(), r.GetBgpLsAttributes());
    // Assignment is checked apart from the copy constructor, as a member can be missed in one and
    // handled in the other.
    R assigned;
    assigned = r;
    EXPECT_EQ(assigned.GetBgpLsAttributes(), r.GetBgpLsAttributes());
    // Back at the defaults, the version-30 form again.
    r.GetBgpLsAttributes() = BGPLSConfigAttributes();
    EXPECT_EQ(Bytes(r).rfind("30 0 ", 0), 0u);
}

// Version 24 with 0x7E has bit 0 clear, which leaves 0, and bit 1 is added: 2. Version 29 with
// 0x7F keeps bit 0: 1 + 2 = 3. Version 30 keeps the whole word, so 0x7C becomes 0x7E. Version 23
// carries no word at all, and the 3 is the default of a new range.
TEST(BGPNeighborRange, OptionsWordByVersion)
{
    struct Case {
        unsigned version;
        uint16_t word;
        uint16_t options;
    };
    // Up to version 29 only bit 0 of the word counts; bit 1 is always set.
    for (const Case& c : {Case{24, 0x7E, 2}, Case{29, 0x7F, 3}, Case{30, 0x7C, 0x7E}, Case{30, 0x01, 3},
                          Case{23, 0x7F, 3}}) {
        R from;
        from.SetOptions(c.word);
        EXPECT_EQ(Read(bgpversions::Write(from, c.version, Groups())).GetOptions(), c.options)
            << c.version << " " << c.word;
    }
}

TEST(BGPNeighborRange, LearnedFiltersLoseDuplicatesAndOldArchivesCompleteVpls)
{
    struct Case {
        unsigned version;
        R::FamilyList stored;
        R::FamilyList read;
    };
    // The first of two equal entries keeps its place, and a missing (25, 65) variant is added at
    // the end. In the first case the second (25, 65, 0) is dropped, then (25, 65, 1) follows (1,
    // 1). With both variants present nothing is added. Versions 19 and 20 are the two sides of the
    // rule, and version 4 is the first to carry the list.
    const Case cases[] = {
        {19, {Fam(25, 65, 0), Fam(1, 1), Fam(25, 65, 0)}, {Fam(25, 65, 0), Fam(1, 1), Fam(25, 65, 1)}},
        {19, {Fam(25, 65, 1)}, {Fam(25, 65, 1), Fam(25, 65, 0)}},
        {19, {Fam(25, 65, 1), Fam(25, 65, 0)}, {Fam(25, 65, 1), Fam(25, 65, 0)}},
        {4, {Fam(25, 65, 0)}, {Fam(25, 65, 0), Fam(25, 65, 1)}},
        {20, {Fam(25, 65, 0), Fam(25, 65, 0)}, {Fam(25, 65, 0)}},
        {30, {Fam(1, 1), Fam(25, 65, 0), Fam(1, 1)}, {Fam(1, 1), Fam(25, 65, 0)}},
    };
    for (const Case& c : cases) {
        R from;
        from.SetLearnedFilters(c.stored);
        EXPECT_EQ(Read(bgpversions::Write(from, c.version, Groups())).GetLearnedFilters(), c.read) << c.version;
    }
}

TEST(BGPNeighborRange, LocalAsText)
{
    // A dotted text gives high * 65536 + low, with each part cut to 65535 first: 70000:70000
    // becomes 65535:65535, or 0xFFFFFFFF. Without four-byte numbers the result is cut once more,
    // so 65001:10 ends as 65535 and is shown as 0:65535. One trailing colon is accepted, and an
    // empty text means 0 in plain notation.
    struct Case {
        const char* text;
        bool fourByteAs;
        uint32_t localAs;
        bool dotted;
        const char* shown;
    };
    const Case cases[] = {
        {"65001:10", false, 0xFFFF, true, "0:65535"},
        {"65001:10", true, 65001u * 65536u + 10u, true, "65001:10"},
        {"0:65535", false, 65535, true, "0:65535"},
        {"0:65535", true, 65535, true, "0:65535"},
        {"70000", false, 0xFFFF, false, "65535"},
        {"70000", true, 70000, false, "70000"},
        {"70000:70000", true, 0xFFFFFFFF, true, "65535:65535"},
        {"1:2:", true, 65538, true, "1:2"},
        {"", true, 0, false, "0"},
        // Refused: the range keeps 7 and its plain notation.
        {"1:2:3", true, 7, false, "7"},
        {"12a", true, 7, false, "7"},
        {"-1", true, 7, false, "7"},
    };
    for (const Case& c : cases) {
        R r;
        // Set before the text, because the limit applies at the moment the AS number is stored.
        r.SetFourByteAs(c.fourByteAs);
        // The value that must survive a refused text; no accepted case results in 7.
        r.SetLocalAs(7);
        r.SetLocalAsText(c.text);
        EXPECT_EQ(r.GetLocalAs(), c.localAs) << c.text;
        EXPECT_EQ(r.GetAsDotNotation(), c.dotted) << c.text;
        EXPECT_EQ(r.GetLocalAsText(), c.shown) << c.text;
    }
    // Edit 48 carries the text.
    R r;
    // The new range has four-byte numbers off, so 3 * 65536 + 4 = 196612 is cut to 65535. The edit
    // thus follows the same rule as the setter.
    EXPECT_TRUE(Edit(r, 48, std::string("3:4")));
    EXPECT_EQ(r.GetLocalAs(), 0xFFFFu);
}

TEST(BGPNeighborRange, FourByteAsAndRestartTimeRules)
{
    R r;
    r.SetFourByteAs(true);
    r.SetLocalAs(70000);
    EXPECT_EQ(r.GetLocalAs(), 70000u);
    // Turning the switch off rewrites the stored number at once; it does not merely change how the
    // number is shown.
    r.SetFourByteAs(false);
    EXPECT_EQ(r.GetLocalAs(), 0xFFFFu);
    r.SetFourByteAs(true);
    EXPECT_EQ(r.GetLocalAs(), 0xFFFFu) << "switching back does not restore the value";
    // Edit 9 is the four-byte switch. It was left on above, and with it on the next edit would
    // keep 70000.
    EXPECT_TRUE(Edit(r, 9, false));
    EXPECT_TRUE(Edit(r, 10, 70000u));
    EXPECT_EQ(r.GetLocalAs(), 0xFFFFu);
    EXPECT_TRUE(Edit(r, 11, 70000u));
    EXPECT_EQ(r.GetRemoteAs(), 70000u) << "the DUT's AS is not clamped";

    // The valid times are 1 to 4095. A value outside them is still reported as taken, so the
    // return value does not tell whether it was stored; the old 45 stays.
    for (uint32_t ignored : {0u, 4096u, 5000u}) {
        EXPECT_TRUE(Edit(r, 28, ignored));
        EXPECT_EQ(r.GetRestartTime(), 45u) << ignored;
    }
    EXPECT_TRUE(Edit(r, 28, 4095u));
    EXPECT_EQ(r.GetRestartTime(), 4095u);
}

TEST(BGPNeighborRange, EditsBeyondTheTable)
{
    R r;
    // Edit 51 changes bit 0 alone: 3 becomes 2 and then 3 again, with bit 1 untouched.
    EXPECT_TRUE(Edit(r, 51, false));
    EXPECT_EQ(r.GetOptions(), 2u);
    EXPECT_TRUE(Edit(r, 51, true));
    EXPECT_EQ(r.GetOptions(), 3u);
    const std::string before = Bytes(r);
    // The edit reads its value and reports success although nothing is stored, so only the
    // unchanged archive text can show it.
    EXPECT_TRUE(Edit(r, 53, 9u));
    EXPECT_EQ(Bytes(r), before) << "edit 53 keeps nothing";
    EXPECT_TRUE(Edit(r, 20, std::vector<uint32_t>{6, 7}));
    EXPECT_EQ(r.GetInterfaceReference().GetIds(), (std::vector<uint32_t>{6, 7}));
    // These IDs must be refused before anything is read: the text has two characters and both must
    // remain. Some of them name a child rather than a value, such as 35 for the L2 sites, 42 for
    // the opaque routes and 45 for the interface reference, and cannot end a path.
    for (uint32_t id : {1u, 2u, 3u, 35u, 42u, 43u, 44u, 45u, 46u, 47u, 52u, 54u}) {
        const std::vector<uint32_t> path = {id};
        EmProto_EArchive ar = TestReader("1 ");
        EXPECT_FALSE(r.ProcessEdit(path.begin(), path.end(), ar)) << id;
        EXPECT_EQ(ar.Remaining(), 2u) << id;
    }
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("1 ");
    // With no element in the path there is no ID to look at, so the length has to be tested before
    // the first element is read.
    EXPECT_FALSE(r.ProcessEdit(none.begin(), none.end(), ar));
}

TEST(BGPNeighborRange, PeerTypeGivesTheRouteRangesItsDefaults)
{
    R r;
    ConfigRouteRange range;
    // Neither the 0 that an internal range gives nor the 1 of an external one, so a reset in
    // either direction can be seen.
    range.SetAsPathPrependMode(3);
    // The tree holds a copy, so later checks look the child up by this ID; the local object never
    // changes.
    const uint32_t id = EmProto_eHal::ConfigTree::AddCopyOf(r.GetRouteRanges(), range);
    ConfigMPLSRouteRange mpls;
    mpls.SetAsPathPrependMode(3);
    const uint32_t mplsId = EmProto_eHal::ConfigTree::AddCopyOf(r.GetMPLSRouteRanges(), mpls);
    r.SetNumberOfPeers(5);
    // A new range is already internal, so this is a change to the same value and must not reset
    // the count or the children.
    r.SetPeerType(R::kPeerInternal);
    EXPECT_EQ(r.GetNumberOfPeers(), 5u) << "the same type again changes nothing";
    EXPECT_EQ(r.GetRouteRanges().GetByID(id)->GetAsPathPrependMode(), 3u);

    // The conversion makes the helper archive a 32-bit number in place of the enum.
    EXPECT_TRUE(Edit(r, 4, uint32_t{R::kPeerExternal}));
    EXPECT_EQ(r.GetNumberOfPeers(), 1u);
    EXPECT_EQ(r.GetRouteRanges().GetByID(id)->GetAsPathPrependMode(), 1u);
    EXPECT_EQ(r.GetRouteRanges().GetByID(id)->GetPeerType(), 1);
    EXPECT_EQ(r.GetMPLSRouteRanges().GetByID(mplsId)->GetAsPathPrependMode(), 3u) << "MPLS ranges are left";

    // The count is raised again so that the reset on the way back to internal can be told from the
    // one before.
    r.SetNumberOfPeers(5);
    r.SetPeerType(R::kPeerInternal);
    EXPECT_EQ(r.GetNumberOfPeers(), 1u);
    EXPECT_EQ(r.GetRouteRanges().GetByID(id)->GetAsPathPrependMode(), 0u);
    r.SetNumberOfPeers(5);
    // The value 7 is neither of the two known types. It is accepted and stored, but the count and
    // the route ranges keep what they had.
    r.SetPeerType(7);
    EXPECT_EQ(r.GetPeerType(), 7u);
    EXPECT_EQ(r.GetNumberOfPeers(), 5u) << "other types are only stored";
}

TEST(BGPNeighborRange, CopiesAreDeepAndParentedToTheCopy)
{
    TestOwner owner;
    R r = ConfigFieldsCase<R>::Fields();
    // Gives the source a parent, so the null parent of the copy shows that a copy starts outside
    // the tree.
    r.SetParent(&owner);
    const R copy(r);
    EXPECT_EQ(Bytes(copy), Bytes(r));
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetInterfaceReference().GetOwner(), &copy);
    // Checked by hand, since the archive texts compared above do not contain it.
    EXPECT_EQ(copy.GetKeepaliveTime(), 30u);
    EXPECT_EQ(copy.GetRouteRanges().GetItem(copy.GetRouteRanges().Begin())->GetParent(), &copy);
    EXPECT_EQ(copy.GetL3Sites().GetItem(copy.GetL3Sites().Begin())->GetParent(), &copy);
    EXPECT_EQ(copy.GetEthernetSegments().GetItem(copy.GetEthernetSegments().Begin())->GetParent(), &copy);
    R assigned;
    assigned = r;
    EXPECT_EQ(Bytes(assigned), Bytes(r));
    EXPECT_EQ(assigned.GetMPLSRouteRanges().GetItem(assigned.GetMPLSRouteRanges().Begin())->GetParent(), &assigned);
    // The path runs from a leading 3 over the range's local ID 3 and the L2 list's 35 to the
    // site's 1. It can only come out right if the copied site hangs under the assigned range.
    std::vector<uint32_t> path = PathOf(*assigned.GetL2Sites().GetItem(assigned.GetL2Sites().Begin()));
    EXPECT_EQ(path, (std::vector<uint32_t>{3, 3, 35, 1}));
    EmProto_EComponentId refPath;
    assigned.GetInterfaceReference().GetPath(refPath);
    EXPECT_EQ(refPath.AsVector(), (std::vector<uint32_t>{3, 3, 45}));
}

TEST(BGPNeighborRange, OpaqueRoutesTravelOnlyWhileTheSwitchIsOn)
{
    R r;
    EmProto_eHal::ConfigTree::AddCopyOf(r.GetOpaqueRouteRanges(), ConfigOpaqueRouteRange());
    const std::string with = Bytes(r);
    std::string without;
    {
        // The switch is off for the life of this object and on again at the closing brace, which
        // the check after the block confirms.
        const OpaqueRoutesOffScope off;
        EXPECT_FALSE(IsOpaqueRouteArchiveOn());
        without = Bytes(r);
        // The archive does contain the routes. They have to be read and thrown away, not left in
        // the stream, or the fields after them would be read from the wrong place.
        EXPECT_EQ(Read(with).GetOpaqueRouteRanges().Size(), 0u) << "loading drops them";
    }
    EXPECT_TRUE(IsOpaqueRouteArchiveOn());
    EXPECT_NE(with, without);
    EXPECT_EQ(Read(with).GetOpaqueRouteRanges().Size(), 1u);
    // The switch is on again here, yet this text has no list. The flag that archives carry from
    // version 27 on tells the reader so.
    EXPECT_EQ(Read(without).GetOpaqueRouteRanges().Size(), 0u);
}

TEST(BGPNeighborRange, ObserversHearBeforeTheChange)
{
    TestOwner owner;
    owner.Listen();
    R r;
    r.SetParent(&owner);
    r.SetLocalId(2);
    ConfigL3Site site;
    ConfigMcastSenderSite sender;
    // The option and its state are two values. Both start as true, and a refresh clears the state
    // while the option stays, which makes the refresh visible.
    sender.SetOptionA(true);
    EmProto_eHal::ConfigTree::AddCopyOf(site.GetSenderSites(), sender);
    const uint32_t siteId = EmProto_eHal::ConfigTree::AddCopyOf(r.GetL3Sites(), site);
    // Looks the sender up anew for each check, so no pointer is held across the changes in
    // between.
    const auto senderOf = [&] {
        const ConfigL3Site::SenderSites& senders = r.GetL3Sites().GetByID(siteId)->GetSenderSites();
        return senders.GetItem(senders.Begin());
    };
    // The observers hear this call even though the range was already enabled, which is why the
    // expected list starts with "range 2 on". Only the refresh depends on a real change from off
    // to on.
    r.SetEnabled(true);
    EXPECT_TRUE(senderOf()->GetOptionAState()) << "enabling an enabled range refreshes nothing";
    r.SetEnabled(false);
    EXPECT_TRUE(senderOf()->GetOptionAState());
    r.SetEnabled(true);
    EXPECT_FALSE(senderOf()->GetOptionAState()) << "coming back refreshes the L3 sites";
    EXPECT_TRUE(senderOf()->GetOptionA());
    r.SetLocalAddress(IPv4(10, 0, 0, 5));
    r.SetInterfaceId(9);
    EXPECT_EQ(r.GetInterfaceReference().GetIds(), (std::vector<uint32_t>{9}));
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"range 2 on", "range 2 off", "range 2 on",
                                                     "address 10.0.0.5 was 0.0.0.0",
                                                     "interface 9"}));
    R alone;
    alone.SetEnabled(false);
    EXPECT_FALSE(alone.IsEnabled()) << "no observers outside a tree";
}

TEST(BGPNeighborRange, InterfaceLookupsThroughTheRootsTable)
{
    EmProto_EInterfaceTable table;
    std::vector<uint32_t> refs;
    for (uint8_t host : {1, 2, 3}) {
        EmProto_EInterfaceItem item;
        item.GetIPv4Item().SetEnabled(true);
        item.GetIPv4Item().SetAddress(IPv4(10, 0, 0, host));
        item.GetIPv4Item().SetGateway(IPv4(10, 0, 0, 254));
        item.SetDescription("eth" + std::to_string(host));
        const uint32_t id = table.AddInterface(item);
        // The owner reference is what the range stores and returns, and it is kept apart from the
        // ID that the table gave out.
        refs.push_back(table.GetInterface(id)->GetOwnerReference());
    }
    R r;
    r.SetLocalAddress(IPv4(10, 0, 0, 1));
    // Without a parent there is no table to ask: the lookups answer with null or 0 and do not
    // fail.
    EXPECT_EQ(r.GetInterface(), nullptr) << "no parent";
    EXPECT_EQ(r.GetInterfaceDescription(), nullptr);
    EXPECT_EQ(r.GetPeerInterfaceReference(0), 0u);

    TestOwner owner;
    owner.SetInterfaceTable(&table);
    r.SetParent(&owner);
    r.SetNumberOfPeers(3);
    std::vector<uint32_t> peers;
    r.GetPeerInterfaceReferences(peers);
    EXPECT_EQ(peers, refs) << "10.0.0.1, .2 and .3 are looked up";
    ASSERT_NE(r.GetInterfaceDescription(), nullptr);
    EXPECT_EQ(*r.GetInterfaceDescription(), "eth1") << "ID 0: the interface of the local address";

    // Moving the address re-points an empty reference at its interface.
    r.SetLocalAddress(IPv4(10, 0, 0, 2));
    // The empty reference now names the interface that owns 10.0.0.2. From here on the lookups go
    // by the reference and no longer by the address.
    EXPECT_EQ(r.GetInterfaceReference().GetIds(), (std::vector<uint32_t>{refs[1]}));
    EXPECT_EQ(r.GetInterface(), table.GetInterface(refs[1]));
    EmProto_EIPAddress gateway;
    EXPECT_TRUE(r.GetInterfaceGateway(gateway));
    EXPECT_EQ(gateway, IPv4(10, 0, 0, 254));
    // The reference wins over a configured address that owns no interface.
    r.SetLocalAddress(IPv4(192, 168, 0, 1));
    EXPECT_EQ(r.GetEffectiveLocalAddress(), IPv4(10, 0, 0, 2));
    EXPECT_EQ(*r.GetInterfaceDescription(), "eth2");
    r.SetLocalAddress(IPv4(10, 0, 0, 3));
    EXPECT_EQ(r.GetInterfaceReference().GetIds(), (std::vector<uint32_t>{refs[2]}));
    r.CopyInterfaceAddress();
    EXPECT_EQ(r.GetLocalAddress(), IPv4(10, 0, 0, 3));
    EmProto_EIPAddress address;
    EXPECT_TRUE(r.GetInterfaceAddress(address));
    EXPECT_EQ(address, IPv4(10, 0, 0, 3));
    // Neither ID exists in the table. For a peer with an entry in the list, that entry is returned
    // without a search by address.
    r.SetInterfaceIds({7, 8});
    EXPECT_EQ(r.GetPeerInterfaceReference(1), 8u) << "a listed ID is the answer";
}

TEST(BGPNeighborRange, LegacyRanges)
{
    EBGPInternalNeighborRange internal;
    internal.SetHoldTime(200);
    internal.SetTcpWindowSize(4096);
    EBGPRouteRange route;
    // The same route is added twice and must arrive as two children, so equal entries are not
    // merged.
    internal.AddRouteRangeGetID(route);
    internal.AddRouteRangeGetID(route);
    R r;
    // The AS number and the site are set beforehand to show that the conversion starts from a
    // clean range: neither may be left afterwards.
    r.SetLocalAs(5);
    EmProto_eHal::ConfigTree::AddCopyOf(r.GetL2Sites(), ConfigL2Site());
    r.InitFromLegacy(internal);
    EXPECT_EQ(r.GetLocalAs(), 0u);
    EXPECT_EQ(r.GetPeerType(), 0u);
    EXPECT_EQ(r.GetHoldTime(), 200u);
    EXPECT_EQ(r.GetTcpWindowSize(), 4096u);
    EXPECT_EQ(r.GetL2Sites().Size(), 0u);
    ASSERT_EQ(r.GetRouteRanges().Size(), 2u);
    // The converted routes must belong to this range, or their paths and peer type would not
    // follow it.
    EXPECT_EQ(r.GetRouteRanges().GetItem(r.GetRouteRanges().Begin())->GetParent(), &r);

    EBGPExternalNeighborRange external;
    external.SetLocalAs(65001);
    external.SetRemoteAs(65002);
    external.SetAsNumberMode(1);
    R e;
    // External ranges have their own conversion, which takes over the two AS numbers and the AS
    // mode and sets the peer type to 1.
    e.InitFromLegacyExternal(external);
    EXPECT_EQ(e.GetLocalAs(), 65001u);
    EXPECT_EQ(e.GetRemoteAs(), 65002u);
    EXPECT_EQ(e.GetAsNumberMode(), 1u);
    EXPECT_EQ(e.GetPeerType(), 1u);
}
