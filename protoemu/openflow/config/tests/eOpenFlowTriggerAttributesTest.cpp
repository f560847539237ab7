// The trigger attributes of the OpenFlow client commands: their default
// archives, the kind and number rules of their setters, the capped
// timeouts, the group kind the reader applies, the vendor body, and the
// session items and topology parameter that go with them.
#include <gtest/gtest.h>

#include <list>

#include "configFieldsSuite.h"
#include "eOpenFlowTriggerAttributes.h"
#include "openflowConfigTestSupport.h"

using namespace OpenFlow;
using namespace openflowconfigtest;

TEST(OpenFlowTriggerAttributes, DefaultArchives)
{
    EXPECT_EQ(ArchiveText(EPortStatTriggerAttribute()), "8 65535 8 4294967295 0 5000 ");
    EXPECT_EQ(ArchiveText(EQueueStatTriggerAttribute()), "0 4294967295 0 65532 1 4294967295 0 5000 ");
    EXPECT_EQ(ArchiveText(EQueueConfigTriggerAttribute()), "1 4294967295 0 5000 ");
    EXPECT_EQ(ArchiveText(ETableStatTriggerAttribute()), "0 5000 ");
    EXPECT_EQ(ArchiveText(EMeterStatsTriggerAttribute()), "2 2 0 5000 ");
    EXPECT_EQ(ArchiveText(EMeterConfigStatsTriggerAttribute()), "2 2 0 5000 ");
    EXPECT_EQ(ArchiveText(EGroupStatsTriggerAttribute()), "5000 0 0 0 ");
    EXPECT_EQ(ArchiveText(ERoleRequestTriggerAttribute()), "0 1 ");
    EXPECT_EQ(ArchiveText(ESwitchConfigTriggerAttribute()), "5000 0 0 0 128 ");
    EXPECT_EQ(ArchiveText(EVendorMsgTriggerAttribute()), "0 0 " + BlobToken("") + "0 ");
    EXPECT_EQ(ArchiveText(EVendorStatTriggerAttribute()), "0 0 " + BlobToken("") + "0 5000 ");
    for (const std::string& text :
         {ArchiveText(EDescriptionStatTriggerAttribute()), ArchiveText(EPortFeaturesTriggerAttribute()),
          ArchiveText(EMeterFeatureStatsTriggerAttribute()), ArchiveText(EGroupDescTriggerAttribute()),
          ArchiveText(EGroupFeatureStatTriggerAttribute())}) {
        EXPECT_EQ(text, "5000 ");
    }
}

TEST(OpenFlowTriggerAttributes, PortKindsGiveTheReservedPorts)
{
    struct Case {
        unsigned kind;
        uint16_t port10;
        uint32_t port13;
    };
    const Case cases[] = {
        {0, 0xFF00, 0xFFFFFF00}, {1, 0xFFF8, 0xFFFFFFF8}, {2, 0xFFF9, 0xFFFFFFF9}, {3, 0xFFFA, 0xFFFFFFFA},
        {4, 0xFFFB, 0xFFFFFFFB}, {5, 0xFFFC, 0xFFFFFFFC}, {6, 0xFFFD, 0xFFFFFFFD}, {7, 0xFFFE, 0xFFFFFFFE},
        {8, 0xFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        EPortStatTriggerAttribute a;
        a.SetPortKind10(9);
        a.SetPortNo10(3);
        a.SetPortKind13(9);
        a.SetPortNo13(3);
        a.SetPortKind10(c.kind);
        a.SetPortKind13(c.kind);
        EXPECT_EQ(a.portNo10, c.port10) << c.kind;
        EXPECT_EQ(a.portNo13, c.port13) << c.kind;
        // The number setter follows the kind, not the given number.
        a.SetPortNo10(7);
        a.SetPortNo13(7);
        EXPECT_EQ(a.portNo10, c.port10) << c.kind;
        EXPECT_EQ(a.portNo13, c.port13) << c.kind;
    }
    EPortStatTriggerAttribute a;
    a.SetPortKind10(9);
    EXPECT_EQ(a.portNo10, 0xFFFF);
    a.SetPortNo10(3);
    EXPECT_EQ(a.portNo10, 3);
    a.SetPortKind10(12);
    EXPECT_EQ(a.portKind10, 12u);
    EXPECT_EQ(a.portNo10, 3);
    a.SetPortNo10(4);
    EXPECT_EQ(a.portNo10, 3);
}

TEST(OpenFlowTriggerAttributes, QueueAndQueueConfigurationRules)
{
    EQueueStatTriggerAttribute q;
    q.SetPortKind10(2);
    q.SetPortNo10(7);
    EXPECT_EQ(q.portNo10, 7);
    q.SetPortKind10(1);
    q.SetPortNo10(9);
    EXPECT_EQ(q.portNo10, 7);
    q.SetPortKind10(0);
    EXPECT_EQ(q.portNo10, 0xFFFC);
    q.SetPortKind13(2);
    q.SetPortNo13(5);
    EXPECT_EQ(q.portNo13, 5u);
    q.SetPortKind13(0);
    q.SetPortNo13(6);
    EXPECT_EQ(q.portNo13, 5u);
    q.SetPortKind13(1);
    EXPECT_EQ(q.portNo13, 0xFFFFFFFFu);
    q.SetQueueKind(0x101);
    EXPECT_EQ(q.queueKind, 1u);
    q.SetQueueId(4);
    EXPECT_EQ(q.queueId, 4u);
    q.SetQueueKind(0);
    EXPECT_EQ(q.queueId, 0xFFFFFFFFu);
    q.SetQueueId(4);
    EXPECT_EQ(q.queueId, 0xFFFFFFFFu);

    EQueueConfigTriggerAttribute c;
    c.SetPortNo10(0);
    EXPECT_EQ(c.portNo10, 1);
    c.SetPortNo10(0xFFF0);
    EXPECT_EQ(c.portNo10, 0xFF00);
    c.SetPortNo13(5);
    EXPECT_EQ(c.portNo13, 0xFFFFFFFFu);
    c.SetPortKind13(1);
    EXPECT_EQ(c.portNo13, 0xFFFFFF00u);
    for (const auto& [given, stored] : {std::pair<uint32_t, uint32_t>{0, 1}, {5, 5}, {0xFFFFFFF0, 0xFFFFFF00}}) {
        c.SetPortNo13(given);
        EXPECT_EQ(c.portNo13, stored) << given;
    }
    c.SetPortKind13(0);
    EXPECT_EQ(c.portNo13, 0xFFFFFFFFu);
}

TEST(OpenFlowTriggerAttributes, MeterKinds)
{
    struct Case {
        unsigned kind;
        uint32_t id;
    };
    for (const Case& c : {Case{0, 0xFFFFFFFE}, Case{1, 0xFFFFFFFD}, Case{2, 0xFFFFFFFF}, Case{3, 9}, Case{4, 2}}) {
        EMeterStatsTriggerAttribute s;
        EMeterConfigStatsTriggerAttribute m;
        EXPECT_FALSE(m.requestFlag);
        m.SetMeterKind(c.kind);
        s.SetMeterKind(c.kind);
        m.SetMeterId(9);
        s.SetMeterId(9);
        EXPECT_EQ(m.meterId, c.id) << c.kind;
        EXPECT_EQ(s.meterId, c.id) << c.kind;
    }
}

TEST(OpenFlowTriggerAttributes, GroupKindsAndTheReaderApplyingThem)
{
    struct Case {
        std::string archive;
        uint32_t id;
        uint32_t kind;
    };
    const Case cases[] = {
        {"5000 0 7 2 ", 7, 2},
        {"5000 0 4294967280 2 ", 0xFFFFFF00, 2},
        {"5000 0 7 0 ", 0xFFFFFFFC, 0},
        {"5000 0 7 1 ", 0xFFFFFFFF, 1},
        {"5000 0 7 5 ", 7, 5},
        // The kind is read as 8 bits.
        {"5000 0 7 300 ", 7, 44},
    };
    for (const Case& c : cases) {
        const auto a = ReadBack<EGroupStatsTriggerAttribute>(c.archive);
        EXPECT_EQ(a.groupId, c.id) << c.archive;
        EXPECT_EQ(a.groupKind, c.kind) << c.archive;
    }
    EGroupStatsTriggerAttribute g;
    g.SetGroupKind(2);
    g.SetGroupId(0xFFFFFFF0);
    EXPECT_EQ(g.groupId, 0xFFFFFF00u);
    g.SetGroupKind(5);
    g.SetGroupId(3);
    EXPECT_EQ(g.groupId, 0xFFFFFF00u);
    g.groupKind = 300;
    EXPECT_EQ(ArchiveText(g), "5000 0 4294967040 300 ");
}

TEST(OpenFlowTriggerAttributes, TimeoutsAreCappedBySettersOnly)
{
    ETableStatTriggerAttribute t;
    t.SetTimeout(70000);
    EXPECT_EQ(t.timeout, 60000u);
    t.SetTimeout(60000);
    EXPECT_EQ(t.timeout, 60000u);
    EXPECT_EQ(ReadBack<ETableStatTriggerAttribute>("1 70000 ").timeout, 70000u);
    EVendorStatTriggerAttribute v;
    v.SetTimeout(99999);
    EXPECT_EQ(v.timeout, 60000u);
}

TEST(OpenFlowTriggerAttributes, RoleSwitchConfigurationAndVendor)
{
    ERoleRequestTriggerAttribute r;
    r.SetGenerationId(0x100000000ull);
    EXPECT_EQ(r.generationId, 0xFFFFFFFFull);
    r.SetGenerationId(12);
    EXPECT_EQ(r.generationId, 12u);

    ESwitchConfigTriggerAttribute s;
    EXPECT_EQ(s.ConfigFlags(), 0);
    s.SetFragReassemble(true);
    EXPECT_EQ(s.ConfigFlags(), 2);
    s.SetFragDrop(true);
    EXPECT_EQ(s.ConfigFlags(), 3);

    EVendorMsgTriggerAttribute m;
    m.SetDataLength(5000);
    EXPECT_EQ(m.dataLength, 3072);
    m.data = EmProto_EBlob("abcd", 4);
    m.SetDataLength(10);
    EXPECT_EQ(m.SentDataLength(), 4u);
    m.SetDataLength(2);
    EXPECT_EQ(m.SentDataLength(), 2u);
    m.Reset();
    EXPECT_EQ(m.data.GetSize(), 0u);

    EVendorStatTriggerAttribute stat;
    stat.SetTimeout(100);
    stat.SetVendorId(7);
    EVendorStatTriggerAttribute other;
    other.SetVendorId(9);
    other.SetTimeout(200);
    stat.Assign(static_cast<const EVendorMsgTriggerAttribute&>(other));
    EXPECT_EQ(stat.vendorId, 9u);
    EXPECT_EQ(stat.timeout, 100u);
    stat.Assign(other);
    EXPECT_EQ(stat.timeout, 200u);
    stat = stat;
    EXPECT_EQ(stat.timeout, 200u);
    EVendorMsgTriggerAttribute& base = stat;
    base.Reset();
    EXPECT_EQ(stat.timeout, 5000u);
}

TEST(OpenFlowTriggerAttributes, SessionItemsAndTheirList)
{
    EXPECT_EQ(ArchiveText(SessionTriggerItem()), "0 0 0 0 0 ");
    const SessionTriggerItem item(3, 0x10005, 0x123456789ABCDEF0ull, 4, 9);
    const auto back = FromArchiveText<SessionTriggerItem>(ArchiveText(item));
    EXPECT_EQ(back.sessionNumber, 3u);
    EXPECT_EQ(back.subKey, 0x10005u);
    EXPECT_EQ(back.datapathId, 0x123456789ABCDEF0ull);
    EXPECT_EQ(back.itemFlag, 4);
    EXPECT_EQ(back.portNo, 9u);

    const auto none = FromArchiveText<std::list<SessionTriggerItem>>("0 ");
    EXPECT_TRUE(none.empty());
    const std::list<SessionTriggerItem> two = {item, SessionTriggerItem()};
    const std::string text = ArchiveText(two);
    EXPECT_EQ(text, "2 " + ArchiveText(item) + "0 0 0 0 0 ");
    EXPECT_EQ(ArchiveText(FromArchiveText<std::list<SessionTriggerItem>>(text)), text);
}

TEST(OpenFlowTriggerAttributes, TopologyParameter)
{
    const EOpenFlowTopologyLearnedParam t;
    EXPECT_EQ(t.macAddress.ToString(), "01:23:20:00:00:01");
    EXPECT_TRUE(t.macAddress.IsMulticast());
    EXPECT_EQ(ArchiveText(t), "0 0 5000 " + ArchiveText(EmProto_EMACAddress("01:23:20:00:00:01")));
    EOpenFlowTopologyLearnedParam given(true, false, EmProto_EMACAddress("00:00:00:00:00:02"), 700);
    EXPECT_EQ(ArchiveText(FromArchiveText<EOpenFlowTopologyLearnedParam>(ArchiveText(given))), ArchiveText(given));
    given.Reset();
    EXPECT_EQ(ArchiveText(given), ArchiveText(t));
}

#define OPENFLOW_TIMEOUT_ONLY_CASE(X)                                \
    template <>                                                      \
    struct ConfigFieldsCase<X> : PlainFieldRows {    \
        static X Fields()                                            \
        {                                                            \
            X a;                                                     \
            a.SetTimeout(100);                                       \
            return a;                                                \
        }                                                            \
        static const char* Defaults() { return "timeout = 5000\n"; } \
    };
OPENFLOW_TIMEOUT_ONLY_CASE(EDescriptionStatTriggerAttribute)
OPENFLOW_TIMEOUT_ONLY_CASE(EPortFeaturesTriggerAttribute)
OPENFLOW_TIMEOUT_ONLY_CASE(EMeterFeatureStatsTriggerAttribute)
OPENFLOW_TIMEOUT_ONLY_CASE(EGroupDescTriggerAttribute)
OPENFLOW_TIMEOUT_ONLY_CASE(EGroupFeatureStatTriggerAttribute)
#undef OPENFLOW_TIMEOUT_ONLY_CASE

template <>
struct ConfigFieldsCase<ETableStatTriggerAttribute> : PlainFieldRows {
    static ETableStatTriggerAttribute Fields()
    {
        ETableStatTriggerAttribute a;
        a.SetRequestFlag(true);
        a.SetTimeout(100);
        return a;
    }
    static const char* Defaults() { return "requestFlag = false\ntimeout = 5000\n"; }
};
template <>
struct ConfigFieldsCase<EPortStatTriggerAttribute> : PlainFieldRows {
    static EPortStatTriggerAttribute Fields()
    {
        EPortStatTriggerAttribute a;
        a.SetPortKind10(9);
        a.SetPortNo10(4);
        a.SetPortKind13(9);
        a.SetPortNo13(5);
        a.SetRequestFlag(true);
        a.SetTimeout(100);
        return a;
    }
    static const char* Defaults()
    {
        return "portKind10 = 8\nportNo10 = 65535\nportKind13 = 8\nportNo13 = 4294967295\nrequestFlag = false\n"
               "timeout = 5000\n";
    }
};
template <>
struct ConfigFieldsCase<EQueueStatTriggerAttribute> : PlainFieldRows {
    static EQueueStatTriggerAttribute Fields()
    {
        EQueueStatTriggerAttribute a;
        a.SetQueueKind(1);
        a.SetQueueId(3);
        a.SetPortKind10(2);
        a.SetPortNo10(4);
        a.SetPortKind13(2);
        a.SetPortNo13(5);
        a.SetRequestFlag(true);
        a.SetTimeout(100);
        return a;
    }
    static const char* Defaults()
    {
        return "queueKind = 0\nqueueId = 4294967295\nportKind10 = 0\nportNo10 = 65532\nportKind13 = 1\n"
               "portNo13 = 4294967295\nrequestFlag = false\ntimeout = 5000\n";
    }
};
template <>
struct ConfigFieldsCase<EQueueConfigTriggerAttribute> : PlainFieldRows {
    static EQueueConfigTriggerAttribute Fields()
    {
        EQueueConfigTriggerAttribute a;
        a.SetPortNo10(4);
        a.SetPortKind13(1);
        a.SetPortNo13(5);
        a.SetTimeout(100);
        return a;
    }
    static const char* Defaults() { return "portNo10 = 1\nportNo13 = 4294967295\nportKind13 = 0\ntimeout = 5000\n"; }
};
template <class M>
struct MeterCase : PlainFieldRows {
    static M Fields()
    {
        M a;
        a.SetMeterKind(3);
        a.SetMeterId(6);
        a.requestFlag = true;
        a.SetTimeout(100);
        return a;
    }
    static const char* Defaults() { return "meterKind = 2\nmeterId = 2\nrequestFlag = false\ntimeout = 5000\n"; }
};
template <>
struct ConfigFieldsCase<EMeterConfigStatsTriggerAttribute> : MeterCase<EMeterConfigStatsTriggerAttribute> {};
template <>
struct ConfigFieldsCase<EMeterStatsTriggerAttribute> : MeterCase<EMeterStatsTriggerAttribute> {};
template <>
struct ConfigFieldsCase<EGroupStatsTriggerAttribute> : PlainFieldRows {
    static EGroupStatsTriggerAttribute Fields()
    {
        EGroupStatsTriggerAttribute a;
        a.SetTimeout(100);
        a.requestFlag = true;
        a.SetGroupKind(2);
        a.SetGroupId(8);
        return a;
    }
    static const char* Defaults() { return "timeout = 5000\nrequestFlag = false\ngroupId = 0\ngroupKind = 0\n"; }
};
template <>
struct ConfigFieldsCase<ERoleRequestTriggerAttribute> : PlainFieldRows {
    static ERoleRequestTriggerAttribute Fields()
    {
        ERoleRequestTriggerAttribute a;
        a.SetGenerationId(77);
        a.SetRole(2);
        return a;
    }
    static const char* Defaults() { return "generationId = 0\nrole = 1\n"; }
};
template <>
struct ConfigFieldsCase<ESwitchConfigTriggerAttribute> : PlainFieldRows {
    static ESwitchConfigTriggerAttribute Fields()
    {
        ESwitchConfigTriggerAttribute a;
        a.SetTimeout(100);
        a.SetRequestFlag(true);
        a.SetFragDrop(true);
        a.SetFragReassemble(true);
        a.SetMissSendLength(64);
        return a;
    }
    static const char* Defaults()
    {
        return "timeout = 5000\nrequestFlag = false\nfragDrop = false\nfragReassemble = false\nmissSendLength = 128\n";
    }
};
template <class V>
V VendorFields()
{
    V a;
    a.SetVendorId(0x2320);
    a.SetDataLength(3);
    a.data = EmProto_EBlob("xyz", 3);
    a.SetExperimenterType(4);
    return a;
}
template <>
struct ConfigFieldsCase<EVendorMsgTriggerAttribute> : PlainFieldRows {
    static EVendorMsgTriggerAttribute Fields() { return VendorFields<EVendorMsgTriggerAttribute>(); }
    static const char* Defaults() { return "vendorId = 0\ndataLength = 0\ndata = [1 0]\nexperimenterType = 0\n"; }
};
template <>
struct ConfigFieldsCase<EVendorStatTriggerAttribute> : PlainFieldRows {
    static EVendorStatTriggerAttribute Fields()
    {
        auto a = VendorFields<EVendorStatTriggerAttribute>();
        a.SetTimeout(100);
        return a;
    }
    static const char* Defaults()
    {
        return "vendorId = 0\ndataLength = 0\ndata = [1 0]\nexperimenterType = 0\ntimeout = 5000\n";
    }
};
template <>
struct ConfigFieldsCase<SessionTriggerItem> : PlainFieldRows {
    static SessionTriggerItem Fields() { return SessionTriggerItem(1, 2, 3, 4, 5); }
    static const char* Defaults()
    {
        return "sessionNumber = 0\ndatapathId = 0\nsubKey = 0\nitemFlag = 0\nportNo = 0\n";
    }
};
template <>
struct ConfigFieldsCase<EOpenFlowTopologyLearnedParam> : PlainFieldRows {
    static EOpenFlowTopologyLearnedParam Fields()
    {
        return EOpenFlowTopologyLearnedParam(true, true, EmProto_EMACAddress("00:00:00:00:00:05"), 10);
    }
    static const char* Defaults()
    {
        return "firstOption = false\nsecondOption = false\ntimeout = 5000\nmacAddress = 01:23:20:00:00:01\n";
    }
};

using TriggerClasses =
    testing::Types<EDescriptionStatTriggerAttribute, ETableStatTriggerAttribute, EPortStatTriggerAttribute,
                   EQueueStatTriggerAttribute, EQueueConfigTriggerAttribute, EPortFeaturesTriggerAttribute,
                   EMeterFeatureStatsTriggerAttribute, EMeterConfigStatsTriggerAttribute, EMeterStatsTriggerAttribute,
                   EGroupStatsTriggerAttribute, EGroupDescTriggerAttribute, EGroupFeatureStatTriggerAttribute,
                   ERoleRequestTriggerAttribute, ESwitchConfigTriggerAttribute, EVendorMsgTriggerAttribute,
                   EVendorStatTriggerAttribute, SessionTriggerItem, EOpenFlowTopologyLearnedParam>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowTriggerAttributes, ConfigFieldsSuite, TriggerClasses);
