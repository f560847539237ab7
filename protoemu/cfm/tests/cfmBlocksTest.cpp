// The rules of the CFM parameter blocks: the setters' limits, the edits'
// tokens, the old archive versions and the blob fitting of the optional
// TLVs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cfmTestSupport.h"

using namespace cfmtest;

namespace {


TEST(CFMAlarmBlocks, DefaultsArchiveTheirFlagByteAndAZeroAddress)
{
    EXPECT_EQ(Archive(ConfigCFMAIS()), "1 10 " + ZeroMac());
    EXPECT_EQ(Archive(ConfigCFMLCK()), "1 10 " + ZeroMac());
}

// The mode and enable edits carry a token of which only the low bits count;
// the option edits carry a bool.
TEST(CFMAlarmBlocks, FlagEditsKeepTheirOwnBits)
{
    struct Case {
        uint32_t id;
        std::string value;
        uint8_t before;
        uint8_t after;
    };
    const Case ais[] = {
        {ConfigCFMAIS::kFieldMode, "7 ", 0x1E, 0x1F},     {ConfigCFMAIS::kFieldMode, "4 ", 0x0B, 0x08},
        {ConfigCFMAIS::kFieldEnabled, "2 ", 0x0E, 0x0A},  {ConfigCFMAIS::kFieldEnabled, "3 ", 0x0A, 0x0E},
        {ConfigCFMAIS::kFieldOptionA, "0 ", 0x0A, 0x02},  {ConfigCFMAIS::kFieldOptionB, "1 ", 0x0A, 0x1A},
    };
    for (const Case& c : ais) {
        ConfigCFMAIS a;
        a.SetAisFlags(c.before);
        EXPECT_TRUE(Edit(a, c.id, c.value));
        EXPECT_EQ(a.GetAisFlags(), c.after) << c.id << " " << c.value;
    }
    const Case lck[] = {
        {ConfigCFMLCK::kFieldMode, "7 ", 0x3C, 0x3F},     {ConfigCFMLCK::kFieldEnabled, "2 ", 0x0E, 0x0A},
        {ConfigCFMLCK::kFieldOptionA, "0 ", 0x0A, 0x02},  {ConfigCFMLCK::kFieldOptionB, "1 ", 0x0A, 0x1A},
        {ConfigCFMLCK::kFieldOptionC, "1 ", 0x0A, 0x2A},
    };
    for (const Case& c : lck) {
        ConfigCFMLCK l;
        l.SetLckFlags(c.before);
        EXPECT_TRUE(Edit(l, c.id, c.value));
        EXPECT_EQ(l.GetLckFlags(), c.after) << c.id << " " << c.value;
    }
}

TEST(CFMAlarmBlocks, AddressEditsAndEmptyPaths)
{
    ConfigCFMAIS a;
    EXPECT_TRUE(Edit(a, ConfigCFMAIS::kFieldMacAddress, ArchiveText(EmProto_EMACAddress("00:00:5e:00:53:01"))));
    EXPECT_EQ(a.GetAisMacAddress(), EmProto_EMACAddress("00:00:5e:00:53:01"));
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("1 ");
    EXPECT_FALSE(a.ProcessEdit(none.begin(), none.end(), ar));
}

TEST(CFMTestSignal, IntervalIsWholeHundredsOfAtLeast100)
{
    const std::pair<uint16_t, uint16_t> cases[] = {{99, 100}, {0, 100}, {250, 200}, {100, 100}, {65535, 65500}};
    for (auto [given, stored] : cases) {
        ConfigCFMTST t;
        t.SetTstInterval(given);
        EXPECT_EQ(t.GetTstInterval(), stored) << given;
    }
}

// The edit takes the interval in 16 bits (an 8-bit token would reach only
// 100 and 200).
TEST(CFMTestSignal, IntervalEditCarriesSixteenBitsUnderTheSetterRule)
{
    ConfigCFMTST t;
    EXPECT_TRUE(Edit(t, ConfigCFMTST::kFieldInterval, "1250 "));
    EXPECT_EQ(t.GetTstInterval(), 1200);
    EXPECT_TRUE(Edit(t, ConfigCFMTST::kFieldInterval, "50 "));
    EXPECT_EQ(t.GetTstInterval(), 1200);
}

TEST(CFMTestSignal, FrameSizeAndStepLimits)
{
    ConfigCFMTST t;
    t.SetTstFrameSize(20);
    EXPECT_EQ(t.GetTstFrameSize(), 64u);
    t.SetTstFrameSize(9000);
    EXPECT_EQ(t.GetTstFrameSize(), 1500u);
    t.SetTstFrameSizeStep(2000);
    EXPECT_EQ(t.GetTstFrameSizeStep(), 0u);
    t.SetTstFrameSize(1000);
    EXPECT_EQ(t.GetTstFrameSizeStep(), 0u) << "a new frame size does not check the step again";
    EXPECT_TRUE(Edit(t, ConfigCFMTST::kFieldFrameSizeStep, "2000 "));
    EXPECT_EQ(t.GetTstFrameSizeStep(), 500u);
    // The interval step goes to the daemon in 16 bits.
    t.SetTstIntervalStep(70000);
    EXPECT_EQ(t.GetTstIntervalStep(), 0xFFFFu);
}

TEST(CFMTestSignal, FlagEditsPlaceTheirBits)
{
    struct Case {
        uint32_t id;
        std::string value;
        uint16_t before;
        uint16_t after;
    };
    const Case cases[] = {
        {ConfigCFMTST::kFieldFlag0, "2 ", 0x41, 0x40},   {ConfigCFMTST::kFieldFlag1, "3 ", 0x41, 0x43},
        {ConfigCFMTST::kFieldFlag2, "1 ", 0x41, 0x45},   {ConfigCFMTST::kFieldFlag3, "1 ", 0x41, 0x49},
        {ConfigCFMTST::kFieldPattern, "7 ", 0x41, 0x71}, {ConfigCFMTST::kFieldPattern, "2 ", 0x71, 0x61},
        {ConfigCFMTST::kFieldFlag6, "0 ", 0x41, 0x01},   {ConfigCFMTST::kFieldFlag7, "1 ", 0x41, 0xC1},
        {ConfigCFMTST::kFieldFlag8, "1 ", 0x41, 0x141},
    };
    for (const Case& c : cases) {
        ConfigCFMTST t;
        t.SetTstFlags(c.before);
        EXPECT_TRUE(Edit(t, c.id, c.value));
        EXPECT_EQ(t.GetTstFlags(), c.after) << c.id << " " << c.value;
    }
}

TEST(CFMTestSignal, VersionOneArchiveHoldsFlagsAndSecondsInABytesEach)
{
    const ConfigCFMTST t = ReadArchive<ConfigCFMTST>("1 1 5 7 9 " + ZeroMac());
    EXPECT_EQ(t.GetTstFlags(), 1u);
    EXPECT_EQ(t.GetTstInterval(), 5000u);
    EXPECT_EQ(t.GetTstCount(), 7u);
    EXPECT_EQ(t.GetTstLimit(), 9u);
    EXPECT_EQ(t.GetTstFrameSize(), 64u);
    EXPECT_EQ(t.GetTstFrameSizeStep(), 1u);
    EXPECT_EQ(t.GetTstIntervalStep(), 1u);
    // 200 seconds do not fit the 16-bit interval in milliseconds.
    EXPECT_EQ(ReadArchive<ConfigCFMTST>("1 1 200 7 9 " + ZeroMac()).GetTstInterval(), 65535u);
    EXPECT_EQ(Archive(t), "2 64 1 1 1 5000 7 9 " + ZeroMac());
}

TEST(CFMLossMeasurement, IntervalAndTimeoutRules)
{
    struct Case {
        uint32_t interval;
        uint32_t timeout;
        uint32_t given;
        uint32_t newInterval;
        uint32_t newTimeout;
    };
    // SetLmInterval: from (interval, timeout) with the given value.
    const Case intervals[] = {
        {100, 100, 50, 100, 100}, {500, 500, 350, 300, 100}, {500, 500, 300, 300, 300},
        {500, 200, 350, 300, 200}, {100, 100, 1000, 1000, 100},
    };
    for (const Case& c : intervals) {
        ConfigCFMLM m;
        m.SetLmInterval(c.interval);
        m.SetLmTimeout(c.timeout);
        ASSERT_EQ(m.GetLmTimeout(), c.timeout);
        m.SetLmInterval(c.given);
        EXPECT_EQ(m.GetLmInterval(), c.newInterval) << c.given;
        EXPECT_EQ(m.GetLmTimeout(), c.newTimeout) << c.given;
    }
    const Case timeouts[] = {{200, 100, 250, 200, 100}, {300, 100, 199, 300, 100}, {300, 100, 299, 300, 200},
                             {300, 100, 50, 300, 100}};
    for (const Case& c : timeouts) {
        ConfigCFMLM m;
        m.SetLmInterval(c.interval);
        m.SetLmTimeout(c.given);
        EXPECT_EQ(m.GetLmTimeout(), c.newTimeout) << c.given;
    }
    // The edits follow the setters.
    ConfigCFMLM m;
    EXPECT_TRUE(Edit(m, ConfigCFMLM::kFieldInterval, "50 "));
    EXPECT_EQ(m.GetLmInterval(), 100u);
    EXPECT_TRUE(Edit(m, ConfigCFMLM::kFieldInterval, "700 "));
    EXPECT_TRUE(Edit(m, ConfigCFMLM::kFieldTimeout, "450 "));
    EXPECT_EQ(m.GetLmTimeout(), 400u);
}

TEST(CFMLossMeasurement, PairEdits)
{
    ConfigCFMLM m;
    EXPECT_TRUE(Edit(m, ConfigCFMLM::kFieldPairValueFirst, "7 "));
    EXPECT_EQ(m.GetLmPairValue(0), 7u);
    EXPECT_EQ(m.GetLmPairValue(3), 7u);
    EXPECT_TRUE(Edit(m, ConfigCFMLM::kFieldPairValue1 + 4, "8 "));
    EXPECT_EQ(m.GetLmPairValue(0), 7u);
    EXPECT_EQ(m.GetLmPairValue(3), 8u);
    EXPECT_TRUE(Edit(m, ConfigCFMLM::kFieldPairShortFirst, "5 "));
    EXPECT_EQ(m.GetLmPairShort(0), 5u);
    EXPECT_EQ(m.GetLmPairShort(3), 5u);
    const std::pair<uint32_t, unsigned> values[] = {{106, 1}, {108, 2}, {110, 3}, {112, 4}};
    for (auto [id, index] : values) {
        ConfigCFMLM n;
        EXPECT_TRUE(Edit(n, id, "42 "));
        for (unsigned i = 0; i < ConfigCFMLM::kPairs; ++i) EXPECT_EQ(n.GetLmPairValue(i), i == index ? 42u : 1u);
    }
    const std::pair<uint32_t, unsigned> shorts[] = {{107, 1}, {109, 2}, {111, 3}, {113, 4}};
    for (auto [id, index] : shorts) {
        ConfigCFMLM n;
        EXPECT_TRUE(Edit(n, id, "42 "));
        for (unsigned i = 0; i < ConfigCFMLM::kPairs; ++i) EXPECT_EQ(n.GetLmPairShort(i), i == index ? 42u : 1u);
    }
}

TEST(CFMLossMeasurement, FlagEdits)
{
    struct Case {
        uint32_t id;
        std::string value;
        uint8_t after;  // from the default 0x01
    };
    const Case cases[] = {
        {ConfigCFMLM::kFieldFlags13, "1 ", 0x0B}, {ConfigCFMLM::kFieldFlags13, "2 ", 0x01},
        {ConfigCFMLM::kFieldFlag0, "2 ", 0x00},   {ConfigCFMLM::kFieldFlag2, "3 ", 0x05},
        {ConfigCFMLM::kFieldFlag3, "1 ", 0x09},
    };
    for (const Case& c : cases) {
        ConfigCFMLM m;
        EXPECT_TRUE(Edit(m, c.id, c.value));
        EXPECT_EQ(m.GetLmFlags(), c.after) << c.id << " " << c.value;
    }
    ConfigCFMLM m;
    EXPECT_TRUE(Edit(m, ConfigCFMLM::kFieldFlags13, "1 "));
    EXPECT_TRUE(Edit(m, ConfigCFMLM::kFieldFlags13, "0 "));
    EXPECT_FALSE(m.GetLmFlag1());
    EXPECT_FALSE(m.GetLmFlag3());
}

// The archive interleaves the pairs with the timeout.
TEST(CFMLossMeasurement, ArchiveOrder)
{
    const ConfigCFMLM m = LmFields();
    EXPECT_EQ(m.GetLmInterval(), 500u);
    EXPECT_EQ(m.GetLmCount(), 3u);
    EXPECT_EQ(m.GetLmPairValue(4), 15u);
    EXPECT_EQ(m.GetLmPairShort(0), 21u);
    EXPECT_EQ(m.GetLmTimeout(), 400u);
    EXPECT_EQ(m.GetLmPairShort(4), 25u);
    EXPECT_EQ(m.GetLmAux1(), 31u);
    EXPECT_EQ(m.GetLmAux2(), 32u);
    EXPECT_EQ(m.GetLmFlags(), 14u);
    EXPECT_EQ(Archive(ConfigCFMLM()), "1 100 0 1 1 1 1 1 1 100 1 1 1 1 0 0 1 " + ZeroMac());
}

TEST(CFMOptionalTLV, DefaultArchive)
{
    const ConfigOptionalTLV o;
    EXPECT_EQ(o.GetChassisId().GetSize(), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.GetMgmtAddrDomain().GetData()),
                          o.GetMgmtAddrDomain().GetSize()),
              "Management Addr Domain");
    EXPECT_EQ(Hex(o.GetMgmtAddr()), Hex(Bytes({1, 2, 3, 3, 4, 5})));
    EXPECT_EQ(Hex(o.GetDataTlvValue()), Hex(Bytes({'D', 'a', 't', 'a'})));
    EXPECT_EQ(Archive(o), "1 15 4 6 22 6 4 4 " + ArchiveText(o.GetChassisId()) + ArchiveText(o.GetMgmtAddrDomain()) +
                              ArchiveText(o.GetMgmtAddr()) + ArchiveText(o.GetDataTlvValue()) +
                              ArchiveText(Bytes({0, 0, 0, 0})));
}

TEST(CFMOptionalTLV, ChassisIdSubtypeAndLength)
{
    ConfigOptionalTLV o;
    o.SetChassisId(Bytes({1, 2, 3, 4, 5, 6}));
    o.SetChassisIdSubtype(0);
    EXPECT_EQ(o.GetChassisIdSubtype(), 1u);
    o.SetChassisIdSubtype(4);
    o.SetChassisIdSubtype(9);
    EXPECT_EQ(o.GetChassisIdSubtype(), 7u);
    EXPECT_EQ(o.GetChassisIdLength(), 6u);
    EXPECT_EQ(Hex(o.GetChassisId()), Hex(Bytes({1, 2, 3, 4, 5, 6})));
    o.SetChassisIdSubtype(5);
    EXPECT_EQ(o.GetChassisIdLength(), 4u);
    EXPECT_EQ(Hex(o.GetChassisId()), Hex(Bytes({1, 2, 3, 4})));
    o.SetChassisIdSubtype(4);
    o.SetChassisIdLength(10);
    EXPECT_EQ(o.GetChassisIdLength(), 6u);
    EXPECT_EQ(Hex(o.GetChassisId()), Hex(Bytes({1, 2, 3, 4, 0, 0})));
    o.SetChassisIdSubtype(7);
    o.SetChassisIdLength(2);
    EXPECT_EQ(Hex(o.GetChassisId()), Hex(Bytes({1, 2})));
}

TEST(CFMOptionalTLV, ValuesAreFittedToTheirLengths)
{
    struct Case {
        const char* what;
        std::function<void(ConfigOptionalTLV&)> set;
        std::function<const EmProto_EBlob&(const ConfigOptionalTLV&)> get;
        EmProto_EBlob expected;
    };
    const Case cases[] = {
        {"chassis id padded", [](ConfigOptionalTLV& o) { o.SetChassisId(Bytes({1, 2, 3})); },
         &ConfigOptionalTLV::GetChassisId, Bytes({1, 2, 3, 0, 0, 0})},
        {"address cut", [](ConfigOptionalTLV& o) { o.SetMgmtAddr(Bytes({1, 2, 3, 4, 5, 6, 7, 8})); },
         &ConfigOptionalTLV::GetMgmtAddr, Bytes({1, 2, 3, 4, 5, 6})},
        {"data padded",
         [](ConfigOptionalTLV& o) {
             o.SetDataTlvLength(5);
             o.SetDataTlvValue(Bytes({1, 2, 3}));
         },
         &ConfigOptionalTLV::GetDataTlvValue, Bytes({1, 2, 3, 0, 0})},
        {"data cut",
         [](ConfigOptionalTLV& o) {
             o.SetDataTlvValue(Bytes({1, 2, 3}));
             o.SetDataTlvLength(2);
         },
         &ConfigOptionalTLV::GetDataTlvValue, Bytes({1, 2})},
        {"domain emptied", [](ConfigOptionalTLV& o) { o.SetMgmtAddrDomainLength(0); },
         &ConfigOptionalTLV::GetMgmtAddrDomain, EmProto_EBlob()},
        {"domain from empty",
         [](ConfigOptionalTLV& o) {
             o.SetMgmtAddrDomainLength(0);
             o.SetMgmtAddrDomainLength(3);
         },
         &ConfigOptionalTLV::GetMgmtAddrDomain, Bytes({0, 0, 0})},
        {"org value", [](ConfigOptionalTLV& o) { o.SetOrgSpecificTlvValue(Bytes({0, 0x80, 0xC2})); },
         &ConfigOptionalTLV::GetOrgSpecificTlvValue, Bytes({0, 0x80, 0xC2, 0})},
    };
    for (const Case& c : cases) {
        ConfigOptionalTLV o;
        c.set(o);
        EXPECT_EQ(Hex(c.get(o)), Hex(c.expected)) << c.what;
    }
}

TEST(CFMOptionalTLV, LengthLimitsAndRawEdits)
{
    ConfigOptionalTLV o;
    o.SetOrgSpecificTlvLength(0);
    EXPECT_EQ(o.GetOrgSpecificTlvLength(), 4u);
    o.SetOrgSpecificTlvLength(2000);
    EXPECT_EQ(o.GetOrgSpecificTlvLength(), 1488u);
    EXPECT_EQ(o.GetOrgSpecificTlvValue().GetSize(), 1488u);
    o.SetDataTlvLength(2000);
    EXPECT_EQ(o.GetDataTlvLength(), 1488u);
    // An edited length leaves its blob as it is; the codec sends what the
    // blob holds and counts the length.
    ConfigOptionalTLV e;
    EXPECT_TRUE(Edit(e, ConfigOptionalTLV::kFieldChassisIdLength, "10 "));
    EXPECT_EQ(e.GetChassisIdLength(), 10u);
    EXPECT_EQ(e.GetChassisId().GetSize(), 6u);
    EXPECT_TRUE(Edit(e, ConfigOptionalTLV::kFieldDataTlvLength, "3000 "));
    EXPECT_EQ(e.GetDataTlvLength(), 3000u);
    EXPECT_TRUE(Edit(e, ConfigOptionalTLV::kFieldChassisIdSubtype, "0 "));
    EXPECT_EQ(e.GetChassisIdSubtype(), 0u);
}

TEST(CFMOptionalTLV, FlagBitsHaveSettersEach)
{
    ConfigOptionalTLV o;
    o.SetOrgSpecificTlv(true);
    o.SetTlv1(false);
    o.SetSenderIdTlv(false);
    EXPECT_EQ(o.GetTlvFlags(), 0x1Cu);
    EXPECT_TRUE(o.GetTlv2());
    EXPECT_TRUE(o.GetDataTlv());
    o.SetDataTlv(false);
    o.SetTlv2(false);
    EXPECT_EQ(o.GetTlvFlags(), 0x10u);
}

// A copy takes the block's fields, not its owner's component part.
TEST(CFMBlocks, ACopyIsNeitherEnabledNorNamed)
{
    ConfigOptionalTLV o = OptionalTlvFields();
    o.SetEnabled(true);
    o.SetName("owner");
    const ConfigOptionalTLV copy(o);
    EXPECT_FALSE(copy.IsEnabled());
    EXPECT_EQ(copy.GetName(), "");
    EXPECT_EQ(Archive(copy), Archive(o));
    ConfigCFMTST t = TstFields();
    t.SetEnabled(true);
    ConfigCFMTST assigned;
    assigned = t;
    EXPECT_FALSE(assigned.IsEnabled());
    EXPECT_EQ(Archive(assigned), Archive(t));
}

TEST(CFMPeriodicOAM, TimeoutsStayAtOrBelowTheirIntervals)
{
    ConfigPeriodicOAMParams p;
    p.SetLtInterval(20);
    EXPECT_EQ(p.GetLtInterval(), 20u);
    EXPECT_EQ(p.GetLtTimeout(), 20u);
    p.SetLbTimeout(90);
    EXPECT_EQ(p.GetLbTimeout(), 30u);
    p.SetLbTimeout(0);
    EXPECT_EQ(p.GetLbTimeout(), 30u);
    p.SetDmInterval(0);
    EXPECT_EQ(p.GetDmInterval(), 60u);
    p.SetDmTimeout(60);
    EXPECT_EQ(p.GetDmTimeout(), 60u);
    p.SetLtmTtl(0);
    EXPECT_EQ(p.GetLtmTtl(), 1u);
    // Edits store raw.
    EXPECT_TRUE(Edit(p, ConfigPeriodicOAMParams::kFieldLtTimeout, "500 "));
    EXPECT_EQ(p.GetLtTimeout(), 500u);
    EXPECT_TRUE(Edit(p, ConfigPeriodicOAMParams::kFieldLtmTtl, "0 "));
    EXPECT_EQ(p.GetLtmTtl(), 0u);
    EXPECT_EQ(Archive(ConfigPeriodicOAMParams()), "1 64 60 60 60 0 0 0 30 30 30 ");
}

TEST(CFMPriorities, VersionOneHoldsTheFirstFour)
{
    ConfigPriorityParams p = ReadArchive<ConfigPriorityParams>("1 1 2 3 4 ");
    for (unsigned i = 0; i < ConfigPriorityParams::kCount; ++i) EXPECT_EQ(p.GetPriority(i), i < 4 ? i + 1 : 0u);
    EXPECT_EQ(Archive(p), "2 0 0 0 0 0 0 1 2 3 4 ");
    p.SetPriority3(9);
    EXPECT_EQ(p.GetPriority3(), 7u);
    EXPECT_TRUE(Edit(p, ConfigPriorityParams::kFieldPriority0 + 3, "9 "));
    EXPECT_EQ(p.GetPriority3(), 9u);
    const ConfigPriorityParams q = ReadArchive<ConfigPriorityParams>("2 5 6 7 1 2 3 0 1 2 3 ");
    EXPECT_EQ(q.GetPriority4(), 5u);
    EXPECT_EQ(q.GetPriority9(), 3u);
    EXPECT_EQ(q.GetPriority0(), 0u);
}

// Versions no reader accepts are the class's serialise error.
TEST(CFMBlocks, UnknownVersionsAreRefused)
{
    struct Case {
        std::function<void()> read;
        const char* function;
    };
    const Case cases[] = {
        {[] { ReadArchive<ConfigCFMAIS>("2 10 "); }, "CFM::ConfigCFMAIS::SerializeIn"},
        {[] { ReadArchive<ConfigCFMLCK>("0 10 "); }, "CFM::ConfigCFMLCK::SerializeIn"},
        {[] { ReadArchive<ConfigCFMTST>("3 "); }, "CFM::ConfigCFMTST::SerializeIn"},
        {[] { ReadArchive<ConfigCFMLM>("2 "); }, "CFM::ConfigCFMLM::SerializeIn"},
        {[] { ReadArchive<ConfigOptionalTLV>("2 "); }, "CFM::ConfigOptionalTLV::SerializeIn"},
        {[] { ReadArchive<ConfigPeriodicOAMParams>("2 "); }, "CFM::ConfigPeriodicOAMParams::SerializeIn"},
        {[] { ReadArchive<ConfigPriorityParams>("3 "); }, "CFM::ConfigPriorityParams::SerializeIn"},
    };
    for (const Case& c : cases) EXPECT_EQ(SerializeErrorOf(c.read), c.function);
}

}  // namespace

namespace {

TEST(CFMCustomTLV, LengthAndValueAreFittedToEachOther)
{
    ConfigCustomTLV c;
    c.SetLength(2000);
    EXPECT_EQ(c.GetCustomTlvLength(), 1488u);
    EXPECT_EQ(c.GetCustomTlvValue().GetSize(), 1488u);
    ConfigCustomTLV d;
    d.SetLength(3);
    d.SetValue(Bytes({1, 2, 3}));
    d.SetLength(5);
    EXPECT_EQ(Hex(d.GetCustomTlvValue()), Hex(Bytes({1, 2, 3, 0, 0})));
    d.SetLength(2);
    EXPECT_EQ(Hex(d.GetCustomTlvValue()), Hex(Bytes({1, 2})));
    ConfigCustomTLV e;
    e.SetValue(Bytes({1, 2, 3, 4}));
    EXPECT_TRUE(e.GetCustomTlvValue().IsEmpty());
    // The edits go through the same rules.
    EXPECT_TRUE(Edit(e, ConfigCustomTLV::kFieldLength, "2000 "));
    EXPECT_EQ(e.GetCustomTlvLength(), 1488u);
    EXPECT_TRUE(Edit(e, ConfigCustomTLV::kFieldLength, "2 "));
    EXPECT_TRUE(Edit(e, ConfigCustomTLV::kFieldValue, ArchiveText(Bytes({7, 8, 9}))));
    EXPECT_EQ(Hex(e.GetCustomTlvValue()), Hex(Bytes({7, 8})));
}

// The component part comes first; the value is read as it stands.
TEST(CFMCustomTLV, ArchiveKeepsTheValueAsRead)
{
    ConfigCustomTLV c = CustomTlvFields();
    c.SetName("tlv");
    c.SetLocalId(4);
    const std::string bytes = Archive(c);
    EXPECT_EQ(bytes.find(ArchiveText(EmProto_eHal::ConfigComponent(c))), 0u);
    const ConfigCustomTLV r = ReadArchive<ConfigCustomTLV>(bytes);
    EXPECT_EQ(r.GetName(), "tlv");
    EXPECT_EQ(r.GetLocalId(), 4u);
    const std::string component = ArchiveText(EmProto_eHal::ConfigComponent(c));
    const ConfigCustomTLV loose =
        ReadArchive<ConfigCustomTLV>(component + "1 5 0 2 " + ArchiveText(Bytes({1, 2, 3, 4})));
    EXPECT_EQ(loose.GetCustomTlvLength(), 2u);
    EXPECT_EQ(loose.GetCustomTlvValue().GetSize(), 4u);
    EXPECT_EQ(SerializeErrorOf([&] { ReadArchive<ConfigCustomTLV>(component + "2 "); }),
              "CFM::ConfigCustomTLV::SerializeIn");
}

TEST(CFMLearnedInfoRequest, DefaultsAndReset)
{
    CFMLearnedInfoRequestParams p;
    EXPECT_EQ(p.reqTimeout, 5000u);
    EXPECT_EQ(p.reqCount, 1u);
    EXPECT_EQ(p.reqTtl, 64u);
    EXPECT_EQ(p.reqSelection + p.reqDmValue + p.reqDmKind + p.reqFilter1 + p.reqFilter2 + p.reqLbValue +
                  p.reqMepId1 + p.reqMepId2 + p.reqLmValue + p.reqSpareValue + p.reqNameFormat + p.reqNameLength +
                  p.reqFlags,
              0u);
    EXPECT_TRUE(p.reqName.empty());
    EXPECT_TRUE(p.reqMacAddress1.IsZero());
    p.reqTimeout = 10;
    p.reqName = "ma";
    p.reqMacAddress2 = EmProto_EMACAddress("00:00:5e:00:53:01");
    const CFMLearnedInfoRequestParams copy = p;
    EXPECT_EQ(copy.reqName, "ma");
    EXPECT_EQ(copy.reqMacAddress2, p.reqMacAddress2);
    p.Reset();
    EXPECT_EQ(p.reqTimeout, 5000u);
    EXPECT_TRUE(p.reqName.empty());
    EXPECT_TRUE(p.reqMacAddress2.IsZero());
}

// What a version-6 bridge archive carries is read past whole.
TEST(CFMLearnedInfoRequest, LegacyRecordIsReadToItsEnd)
{
    const std::string bytes = LegacyInputArchive();
    CProtocolCFMLearnedInfoInput r;
    EmProto_EArchive ar = TestReader(bytes + "77 ");
    r.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 3u);
    EXPECT_EQ(Archive(r), bytes);
    EXPECT_EQ(Archive(CProtocolCFMLearnedInfoInput()).substr(0, 24), "1 0 0 0 0 33024 33024 33");
    EXPECT_EQ(SerializeErrorOf([] { ReadArchive<CProtocolCFMLearnedInfoInput>("2 "); }),
              "CFM::CProtocolCFMLearnedInfoInput::SerializeIn");
}

}  // namespace
