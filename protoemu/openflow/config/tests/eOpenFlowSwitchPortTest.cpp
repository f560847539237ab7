// Switch ports: counts by kind, the port-number rule, kind-bound edits,
// bitmaps from texts, port names, the queue and host-range lists, the
// enable snapshot, and the archive versions 1 to 11 (the OpenFlow 1.0
// feature layout of the versions below 5).
#include <gtest/gtest.h>

#include <fstream>

#include "configFieldsSuite.h"
#include "eOpenFlowSwitchPort.h"
#include "openflowConfigTestSupport.h"
#include "testsupport/sourceTree.h"

using OpenFlow::ConfigOpenFlowRemoteSwitchOrPortType;
using OpenFlow::ConfigOpenFlowSwitchPort;
using OpenFlow::ConfigOpenFlowSwitchPortQueue;
using namespace openflowconfigtest;

namespace {

using Port = ConfigOpenFlowSwitchPort;

// Builds the reference that the remote fields hold. In an archive it is a version word 1, then the
// ID path, then the type, so equal arguments give equal text and the cases below can compare by
// archive.
ConfigOpenFlowRemoteSwitchOrPortType Remote(const char* path, int type)
{
    ConfigOpenFlowRemoteSwitchOrPortType r;
    r.remoteId = EmProto_EComponentId(path);
    r.type = type;
    return r;
}

// Fills a port with values that differ from those of a new one, so a field that is lost or swapped
// on the way through an archive shows up. The order of the edits matters: the remote references
// are taken under kind 0, so the kind is set to 0 first and moved to its final value afterwards.
Port PortFields()
{
    Port p;
    EXPECT_TRUE(Edit(p, Port::kFieldPortKind, "0 "));
    EXPECT_TRUE(Edit(p, Port::kFieldFirstRemote, ArchiveText(Remote("1.2.3", 4))));
    EXPECT_TRUE(Edit(p, Port::kFieldSecondRemote, ArchiveText(Remote("5", 6))));
    EXPECT_TRUE(Edit(p, Port::kFieldValueA, "77 "));
    // The kind ends at 1, which differs from the default 2. Moving this line above the remote
    // edits would make them leave the references at their defaults.
    EXPECT_TRUE(Edit(p, Port::kFieldPortKind, "1 "));
    // Each bitmap gets its own value, 0x100 for bitmap 0 up to 0x105 for bitmap 5, so two bitmaps
    // written in the wrong order cannot pass for each other. The four number ranges follow the
    // same idea with starts 5, 6, 7 and 8.
    for (unsigned i = 0; i < Port::kBitmapCount; ++i) p.SetBitmap(i, 0x100 + i);
    EXPECT_TRUE(Edit(p, Port::kFieldNumberRangeA, Written(Decimal(5, 2, 10))));
    EXPECT_TRUE(Edit(p, Port::kFieldNumberRangeB, Written(Decimal(6, 2, 10))));
    p.SetNamePrefix("sw-");
    EXPECT_TRUE(Edit(p, Port::kFieldSecondNamePrefix, Token("alt-")));
    p.SetPortNumbers(Decimal(10, 1, 100));
    p.SetNameNumbers(Decimal(20, 1, 100));
    MVConfigRange macs(MVValueConstants::kMac, 48, 50);
    // The six bytes run from the most significant to the least, so this is 00:00:00:00:00:02, one
    // above the default start.
    const unsigned char two[6] = {0, 0, 0, 0, 0, 2};
    macs.SetRangeStart(MVValue(two));
    p.SetHardwareAddresses(macs);
    EXPECT_TRUE(Edit(p, Port::kFieldIpv4Range, Written(MVConfigRange(MVValueConstants::kIpv4, 32, 3))));
    EXPECT_TRUE(Edit(p, Port::kFieldNumberRangeC, Written(Decimal(7, 0, 2))));
    EXPECT_TRUE(Edit(p, Port::kFieldNumberRangeD, Written(Decimal(8, 0, 2))));
    // One queue and one host range, both with default settings. The old-version cases write this
    // queue list into their text and expect one queue back.
    p.AddPortQueue(ConfigOpenFlowSwitchPortQueue());
    p.AddHostRange(OpenFlow::ConfigOpenFlowSwitchHostRange());
    EXPECT_TRUE(Edit(p, Port::kFieldSecondMacRange, Written(macs)));
    // Both flags start out true, so 0 is the value that shows an edit took effect.
    EXPECT_TRUE(Edit(p, Port::kFieldFlagA, "0 "));
    EXPECT_TRUE(Edit(p, Port::kFieldSecondIpv4Range, Written(MVConfigRange(MVValueConstants::kIpv4, 32, 4))));
    EmProto_EIPAddress address;
    address.FromString("20.0.0.1");
    EXPECT_TRUE(Edit(p, Port::kFieldAddress, ArchiveText(address)));
    EXPECT_TRUE(Edit(p, Port::kFieldFlagB, "0 "));
    p.SetValueB(9);
    return p;
}

}  // namespace

// Ties the port to the shared field suite: a filled sample, the listing expected of a new port,
// and the names of the fields that need an exception.
template <>
struct ConfigFieldsCase<Port> {
    static Port Fields() { return PortFields(); }
    // Ports numbered and named from 1, MAC addresses from ...01, the
    // feature maps full, a range of kind 2.
    static const char* Defaults()
    {
        // The raw string begins right after its opening parenthesis and ends with a line break
        // after the last field. Blanks and indentation inside it are part of the text, so it must
        // not be reformatted. A step count of 4294967295 is the largest 32-bit number, and 65535
        // in the four feature maps is sixteen set bits.
        return R"(valueB = 1
secondNamePrefix = "orva-"
flagB = true
hostRanges = [17829889 0 17829889 0 1 4294967295 0]
secondMacRange = [1 293 <multiValue format="mac" length="48"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">00:00:00:00:00:01</value><value name="stepValue">00:00:00:00:00:01</value><value name="stepCount">1</value><value name="increment">True</value></counter></mesh></multiValue>]
flagA = true
secondIpv4Range = [1 274 <multiValue format="ipv4" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0.0.0.0</value><value name="stepValue">0.0.0.0</value><value name="stepCount">1</value><value name="increment">True</value></counter></mesh></multiValue>]
address = 100.1.1.1
numberRangeA = [1 277 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1000</value><value name="stepValue">1</value><value name="stepCount">4294967295</value><value name="increment">True</value></counter></mesh></multiValue>]
numberRangeB = [1 277 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1000</value><value name="stepValue">1</value><value name="stepCount">4294967295</value><value name="increment">True</value></counter></mesh></multiValue>]
valueA = 0
firstRemote = [1 1 0 0]
secondRemote = [1 1 0 0]
config = 0
state = 0
currentFeatures = 65535
advertisedFeatures = 65535
supportedFeatures = 65535
peerFeatures = 65535
namePrefix = "orva-"
portNumbers = [1 274 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">1</value><value name="stepCount">4294967295</value><value name="increment">True</value></counter></mesh></multiValue>]
nameNumbers = [1 274 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">1</value><value name="stepCount">4294967295</value><value name="increment">True</value></counter></mesh></multiValue>]
hardwareAddresses = [1 299 <multiValue format="mac" length="48"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">00:00:00:00:00:01</value><value name="stepValue">00:00:00:00:00:01</value><value name="stepCount">1000000</value><value name="increment">True</value></counter></mesh></multiValue>]
queues = [17829889 0 17829889 0 1 4294967295 0]
portKind = 2
ipv4Range = [1 274 <multiValue format="ipv4" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0.0.0.0</value><value name="stepValue">0.0.0.0</value><value name="stepCount">1</value><value name="increment">True</value></counter></mesh></multiValue>]
numberRangeC = [1 265 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">1</value><value name="increment">True</value></counter></mesh></multiValue>]
numberRangeD = [1 265 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">1</value><value name="increment">True</value></counter></mesh></multiValue>]
)";
    }
    // No edit fills the lists (the tests below add items and read them back).
    static std::set<std::string> Unset() { return {"hostRanges", "queues"}; }
    // The kind forces the count and gates the remote references and valueA.
    static std::set<std::string> Coupled() { return {"portKind", "firstRemote", "secondRemote", "valueA"}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowPort, ConfigFieldsSuite, testing::Types<Port>);

// Kinds 0 and 1 stand for a single port: they accept a count but store 1. Kind 2 takes 0 to 2048
// and refuses 2049, leaving the count at 1. The size of the port number range has to follow the
// stored count, not the requested one.
TEST(OpenFlowSwitchPort, CountsByKind)
{
    // Here taken is what SetCount returns and stored is the count afterwards. They are separate
    // because a single-port kind returns true for 5 and still holds 1.
    struct Case {
        uint32_t kind;
        uint32_t count;
        bool taken;
        MVINDEX stored;
    };
    const Case cases[] = {
        {1, 5, true, 1}, {0, 3, true, 1}, {2, 2049, false, 1}, {2, 2048, true, 2048}, {2, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " count " << c.count);
        // A new port for each case, so a refused count is seen to leave the initial 1 and not the
        // result of the case before.
        Port p;
        p.SetPortKind(c.kind);
        EXPECT_EQ(p.SetCount(c.count), c.taken);
        EXPECT_EQ(p.GetCount(), c.stored);
        EXPECT_EQ(p.GetPortNumberCount(), c.stored);
    }
    // Port numbers from 0xFFFFFFFE pass the top at the third port.
    Port p;
    // With step 1 the first two ports get 0xFFFFFFFE and 0xFFFFFFFF, and a third has no 32-bit
    // number left. Kind 2 would allow three ports, so the refusal comes from the numbers. It must
    // leave the count and the range size at 2 together.
    p.SetPortNumbers(Decimal(0xFFFFFFFEu, 1, 0xFFFFFFFFu));
    EXPECT_TRUE(p.SetCount(2));
    EXPECT_FALSE(p.SetCount(3));
    EXPECT_EQ(p.GetCount(), 2u);
    EXPECT_EQ(p.GetPortNumberCount(), 2u);
    // A port number of 0 is refused.
    const MVConfigRange numbers = p.GetPortNumbers();
    // Edit returns true although the value is turned down, so its result does not tell whether the
    // field changed. The range has to be compared with the one saved before.
    EXPECT_TRUE(Edit(p, Port::kFieldPortNumbers, Written(Decimal(0, 1, 5))));
    EXPECT_EQ(p.GetPortNumbers(), numbers);
    // Edit 118 with a single-port kind forces the count to 1.
    EXPECT_TRUE(Edit(p, Port::kFieldPortKind, "0 "));
    // The port held two ports until the kind changed, so the 1 comes from the edit of the kind.
    EXPECT_EQ(p.GetCount(), 1u);
}

// Walks the three kinds. A new port has kind 2 and keeps both the reference and valueA at their
// defaults, kind 1 takes valueA but no reference, and kind 0 takes the reference. In each case
// Edit returns true, so the getters decide.
TEST(OpenFlowSwitchPort, RemoteReferencesForKind0AndValueAForAllButRanges)
{
    Port range;
    // The text runs on past the reference with a spare 9. The edit still returns true and the
    // reference stays as in a new port.
    EXPECT_TRUE(Edit(range, Port::kFieldFirstRemote, ArchiveText(Remote("1.2", 3)) + "9 "));
    EXPECT_EQ(range.GetFirstRemote(), ConfigOpenFlowRemoteSwitchOrPortType());
    EXPECT_TRUE(Edit(range, Port::kFieldValueA, "5 "));
    EXPECT_EQ(range.GetValueA(), 0u);
    Port single;
    single.SetPortKind(1);
    EXPECT_TRUE(Edit(single, Port::kFieldSecondRemote, ArchiveText(Remote("1.2", 3))));
    EXPECT_EQ(single.GetSecondRemote(), ConfigOpenFlowRemoteSwitchOrPortType());
    EXPECT_TRUE(Edit(single, Port::kFieldValueA, "5 "));
    EXPECT_EQ(single.GetValueA(), 5u);
    Port remote;
    remote.SetPortKind(0);
    EXPECT_TRUE(Edit(remote, Port::kFieldFirstRemote, ArchiveText(Remote("1.2", 3))));
    EXPECT_EQ(remote.GetFirstRemote(), Remote("1.2", 3));
    // A reference opens its archive with version word 1. Word 2 is refused, and the error carries
    // the name of the reading function.
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ConfigOpenFlowRemoteSwitchOrPortType>("2 "); }),
              ConfigOpenFlowRemoteSwitchOrPortType::kReadFunction);
}

TEST(OpenFlowSwitchPort, BitmapsNamesAndTheSnapshot)
{
    Port p;
    // A bitmap text holds one bit number per line, so 0 and 3 give 1 + 8 = 9. The text fields and
    // the number fields are numbered in parallel, each with the bitmap's index added to its first
    // ID.
    EXPECT_TRUE(Edit(p, Port::kFieldFirstBitmapText, Token("0\n3\n")));
    EXPECT_EQ(p.GetBitmap(0), 9u);
    EXPECT_TRUE(Edit(p, Port::kFieldFirstBitmapText + 5, Token("")));
    EXPECT_EQ(p.GetBitmap(5), 0u);
    // 4660 is 0x1234 in decimal. The number edit stores it whole.
    EXPECT_TRUE(Edit(p, Port::kFieldFirstBitmap + 2, "4660 "));
    EXPECT_EQ(p.GetBitmap(2), 0x1234u);
    EXPECT_EQ(p.GetBitmapText(0), "0\n3\n");

    // A name is the prefix followed by the number at that index of the name range, which starts at
    // 1 in a new port. Index 0 thus gives 1.
    EXPECT_EQ(p.GetPortName(0), "orva-1");
    EXPECT_EQ(p.GetPortName(1), "orva-2");
    p.SetNameNumbers(Decimal(0, 1, 100));
    // Once the name range starts at 0 the name is the bare prefix, even at index 1, where the
    // range itself has reached 1.
    EXPECT_EQ(p.GetPortName(1), "orva-");

    // The snapshot is a second copy of bitmap 0 and of the port numbers. It has to be taken after
    // the edits above to hold the 9.
    p.TakeEnableSnapshot();
    EXPECT_EQ(p.GetEnabledConfig(), 9u);
    EXPECT_EQ(p.GetEnabledPortNumbers(), p.GetPortNumbers());
    // Flips bit 0 in the snapshot, so 9 becomes 8, while the configured bitmap stays 9.
    p.ToggleEnabledPortDown();
    EXPECT_EQ(p.GetEnabledConfig(), 8u);
    EXPECT_EQ(p.GetBitmap(0), 9u);
    const Port copy(p);
    EXPECT_EQ(copy.GetEnabledConfig(), 8u);
    Port assigned;
    // Copy construction carries the snapshot along, but assignment does not: the target keeps the
    // 0 it had as a new port.
    assigned = p;
    EXPECT_EQ(assigned.GetEnabledConfig(), 0u);
}

// OtherQueuesCount adds up the queue ID counts of the queues except the one whose ID is given.
// With queues of 4 and 6 IDs, leaving out the first gives 6 and leaving out the second gives 4.
TEST(OpenFlowSwitchPort, ListsOfQueuesAndHostRanges)
{
    Port p;
    ConfigOpenFlowSwitchPortQueue four;
    four.SetQueueIds(Decimal(1, 1, 100, 4));
    ConfigOpenFlowSwitchPortQueue six;
    six.SetQueueIds(Decimal(1, 1, 100, 6));
    const uint32_t a = p.AddPortQueue(four);
    const uint32_t b = p.AddPortQueue(six);
    EXPECT_EQ(p.OtherQueuesCount(a), 6u);
    EXPECT_EQ(p.OtherQueuesCount(b), 4u);
    // No queue has ID 0, so nothing is left out and the sum is 4 + 6 = 10.
    EXPECT_EQ(p.OtherQueuesCount(0), 10u);
    EXPECT_TRUE(p.ModifyPortQueue(a, six));
    // The first queue now has 6 IDs in place of 4 and keeps its ID, so the sum seen from the
    // second changes with it.
    EXPECT_EQ(p.OtherQueuesCount(b), 6u);
    EXPECT_TRUE(p.RemovePortQueue(b));
    // The second removal finds nothing under that ID and returns false. The list is left with the
    // first queue, which the copy below relies on.
    EXPECT_FALSE(p.RemovePortQueue(b));

    const OpenFlow::ConfigOpenFlowSwitchHostRange hosts;
    // A stored host range gets a nonzero ID, and 0 means the list is full. The loop stops at the
    // first refusal, and the next add must return 0 without changing the count.
    for (unsigned i = 0; i < Port::kMaxHostRanges; ++i) ASSERT_NE(p.AddHostRange(hosts), 0u) << i;
    EXPECT_EQ(p.AddHostRange(hosts), 0u);
    EXPECT_EQ(p.GetHostRanges().GetCount(), Port::kMaxHostRanges);

    Port copy;
    // Copies the queues and leaves the host range list empty. Both lists keep their own local IDs.
    copy.CopyWithoutHostRanges(p);
    EXPECT_EQ(copy.GetHostRanges().GetCount(), 0u);
    EXPECT_EQ(copy.GetQueues().GetCount(), 1u);
    EXPECT_EQ(copy.GetQueues().GetLocalId(), Port::kQueueListId);
    EXPECT_EQ(copy.GetHostRanges().GetLocalId(), Port::kHostRangeListId);
    // The copied list must point to its new port and the copied queue to its new list. Parents
    // left pointing into the source would dangle once that port is gone.
    EXPECT_EQ(copy.GetQueues().GetParent(), &copy);
    EXPECT_EQ(copy.GetQueues().GetByID(a)->GetParent(), &copy.GetQueues());
}

TEST(OpenFlowSwitchPort, TheDaemonsArchiveOfAPortWithTwoQueues)
{
    Port p;
    p.SetName("Port-1");
    ConfigOpenFlowSwitchPortQueue queue;
    p.AddPortQueue(queue);
    queue.SetProperties(4);
    p.AddPortQueue(queue);
    // Added so that the copy has something to leave out: its host range list has to archive like
    // that of a new port.
    p.AddHostRange(OpenFlow::ConfigOpenFlowSwitchHostRange());
    Port sent;
    sent.CopyWithoutHostRanges(p);
    const Port& s = sent;
    // Version 1, an empty ID path, type 0.
    const std::string noRemote = "1 " + ArchiveText(EmProto_EComponentId()) + "0 ";
    // After the base text and version 11 come the additions of later versions, newest first, then
    // the fields that version 1 already had. A reader of an older version therefore starts further
    // down the same sequence. The default MVConfigRange between port numbers and name numbers
    // keeps a place that must be read to reach what follows.
    const std::string expected =
        BaseText(s) + "11 " +
        "1 " + Token("orva-") + "1 " + ArchiveText(s.GetHostRanges()) +                      // 11, 10, 9, 8
        Written(s.GetSecondMacRange()) + "1 " + Written(s.GetSecondIpv4Range()) + ArchiveText(s.GetAddress()) +
        Written(s.GetNumberRangeA()) + Written(s.GetNumberRangeB()) + "0 " +                  // 6, 4
        "0 0 0 0 " + noRemote + noRemote +                                                     // 3, 2
        "0 0 0 65535 65535 65535 65535 " + Token("orva-") + Written(s.GetPortNumbers()) + Written(MVConfigRange()) +
        Written(s.GetNameNumbers()) + Written(s.GetHardwareAddresses()) + ArchiveText(s.GetQueues()) + "2 " +
        Written(s.GetIpv4Range()) + Written(s.GetNumberRangeC()) + Written(s.GetNumberRangeD());
    EXPECT_EQ(ArchiveText(s), expected);
    EXPECT_EQ(ArchiveText(s.GetHostRanges()), ArchiveText(Port().GetHostRanges()));
    // The expected text takes the queue list from the same port, so a lost queue would be missing
    // on both sides. This line shows that the list is not empty.
    EXPECT_NE(ArchiveText(s.GetQueues()), ArchiveText(Port().GetQueues()));

    const Port read = ReadBack<Port>(ArchiveText(s));
    EXPECT_EQ(ArchiveText(read), expected);
    ASSERT_EQ(read.GetQueues().GetCount(), 2u);
    // The second queue added has ID 2 and carries the properties set just before it was added.
    EXPECT_EQ(read.GetQueues().GetByID(2)->GetProperties(), 4u);
}

// Each case joins the base text, a version word, that version's additions and the shared oldest
// fields. Fields the version does not store must keep the values of a new port.
TEST(OpenFlowSwitchPort, OlderVersionsReadTheirGroupsAndKeepTheRest)
{
    const Port f = PortFields();
    const std::string base = BaseText(f);
    // Versions 1 to 3 hold groups 8 to 10 after their additions.
    const std::string oldest = "0 0 0 4095 4095 255 128 " + Token("old-") + Written(f.GetPortNumbers()) +
                               Written(MVConfigRange()) + Written(f.GetNameNumbers()) +
                               Written(f.GetHardwareAddresses()) + ArchiveText(f.GetQueues()) + "0 " +
                               Written(f.GetIpv4Range()) + Written(f.GetNumberRangeC()) +
                               Written(f.GetNumberRangeD());
    const std::string remotes = ArchiveText(Remote("1.2.3", 4)) + ArchiveText(Remote("5", 6));
    struct Case {
        unsigned version;
        std::string additions;
        uint32_t kind;
        uint32_t current;  // 4095 as stored
        bool remotes;
    };
    // Each version puts its addition in front: the references from 2, four words from 3, valueA
    // from 4. Version 5 has the text of 4 but stores features in the newer layout, so 4095 stays
    // 4095. The shared text says kind 0, which version 1, having no references, turns into 2.
    const Case cases[] = {
        {1, "", 2, 0xF87F, false},
        {2, remotes, 0, 0xF87F, true},
        {3, "9 9 9 9 " + remotes, 0, 0xF87F, true},
        {4, "5 9 9 9 9 " + remotes, 0, 0xF87F, true},
        {5, "5 9 9 9 9 " + remotes, 0, 4095, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Port p;
        EmProto_EArchive ar = TestReader(base + std::to_string(c.version) + " " + c.additions + oldest);
        p.SerializeIn(ar);
        // Nothing may be left over: one word too many or too few in a version's group would shift
        // the fields after it.
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(p.GetPortKind(), c.kind);
        EXPECT_EQ(p.GetBitmap(2), c.current);
        EXPECT_EQ(p.GetBitmap(3), c.current);
        // Below version 5 bits 0 to 6 stay in place and bits 7 to 11 move up by four. So 255
        // becomes 0x7F + 0x800 = 0x87F, and 128, bit 7 alone, becomes 0x800.
        EXPECT_EQ(p.GetBitmap(4), c.version < 5 ? 0x87Fu : 255u);
        EXPECT_EQ(p.GetBitmap(5), c.version < 5 ? 0x800u : 128u);
        EXPECT_EQ(p.GetNamePrefix(), "old-");
        EXPECT_EQ(p.GetFirstRemote(), c.remotes ? Remote("1.2.3", 4) : ConfigOpenFlowRemoteSwitchOrPortType());
        EXPECT_EQ(p.GetValueA(), c.version >= 4 ? 5u : 0u);
        EXPECT_EQ(p.GetValueB(), 1u);
        EXPECT_EQ(p.GetQueues().GetCount(), 1u);
    }
    // These are the neighbours of the accepted range 1 to 11. The text ends after the version
    // word, and the error names the port's reading function.
    for (const char* version : {"0 ", "12 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Port>(base + version); }), Port::kReadFunction);
    }
    EXPECT_EQ(Port::FeaturesFromOpenFlow10(0x0FFF), 0xF87Fu);
}

TEST(OpenFlowSwitchPort, EachOpenFlow10FeatureTakesItsOpenFlow13Bit)
{
    // Scapy's 1.0 feature bits and tshark's 1.3 masks of the same names
    // (regenerated by tests/data/openflow_port_features.py).
    std::ifstream in(testsupport::SourcePath("protoemu/openflow/config/tests/data/openflow_port_features.txt"));
    // Stops here when the data file cannot be opened, before the loop reads from it.
    ASSERT_TRUE(in.good());
    std::string name, mask;
    unsigned bit = 0;
    unsigned lines = 0;
    // Each line holds a name, the bit number in the 1.0 layout and the 1.3 mask in hexadecimal.
    // The bit number is shifted into a word with one feature set and converted by itself.
    while (in >> name >> bit >> mask) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Port::FeaturesFromOpenFlow10(1u << bit), static_cast<uint32_t>(std::stoul(mask, nullptr, 16)));
        ++lines;
    }
    // The loop also ends on an empty file or a line it cannot parse. Counting twelve lines makes
    // sure that each of the bits in 0x0FFF was compared.
    EXPECT_EQ(lines, 12u);
}

// What a Reset gives back and what it keeps, as captured, and the archive
// of a remote reference: written, read into a filled one, the version
// words it refuses.
TEST(OpenFlowPortGolden, ResetAndRemoteReferenceAsCaptured)
{
    // Starts from the filled port, so the second listing shows which fields a reset changes and
    // which it leaves.
    Port p = ConfigFieldsCase<Port>::Fields();
    std::string out = ArchiveAndListing("fields", p);
    p.Reset();
    out += ArchiveAndListing("reset", p);
    out += "remote new " + ArchiveText(ConfigOpenFlowRemoteSwitchOrPortType()) + "\n";
    const std::string remote = ArchiveText(Remote("1.2.3", 4));
    out += "remote filled " + remote + "\n";
    // The target already holds another path and type, so both have to be overwritten by the read.
    // The count left over shows whether the whole text was used.
    ConfigOpenFlowRemoteSwitchOrPortType into = Remote("9.9", 7);
    EmProto_EArchive ar = TestReader(remote);
    ar >> into;
    out += "remote read " + ArchiveText(into) + " left " + std::to_string(ar.Remaining()) + "\n";
    // Words enough for a reference follow the version, so the refusal is due to the version and
    // not to a text that ends early.
    for (unsigned word : {0u, 2u}) {
        out += "remote refuses " + std::to_string(word) + " " +
               SerializeErrorOf([&] { FromArchiveText<ConfigOpenFlowRemoteSwitchOrPortType>(std::to_string(word) + " 1 1 0 0 "); }) + "\n";
    }
    ExpectGolden("PortReset.txt", out);
}
