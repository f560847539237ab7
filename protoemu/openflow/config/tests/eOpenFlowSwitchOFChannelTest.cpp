// The switch's OpenFlow channel and its auxiliary connections: edits, the
// 255-connection cap, the mode lock, and the archive versions they read.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowSwitchOFChannel.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection;
using OpenFlow::ConfigOpenFlowSwitchOFChannel;
using namespace openflowconfigtest;

namespace {

using Aux = ConfigOpenFlowSwitchAuxiliaryConnection;
using Channel = ConfigOpenFlowSwitchOFChannel;

EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

Aux AuxFields()
{
    Aux a;
    a.SetAuxiliaryId(7);
    a.SetMode(2);
    a.SetSetting103(6653);
    return a;
}

Channel ChannelFields()
{
    Channel c;
    c.SetDescription("Switch OF Channel-1");
    c.SetRemoteAddress(Ip("20.1.1.1"));
    c.AddAuxiliaryConnection(AuxFields());
    return c;
}

}  // namespace

template <>
struct ConfigFieldsCase<Aux> {
    static Aux Fields() { return AuxFields(); }
    static const char* Defaults() { return "mode = 0\nsetting103 = 0\nauxiliaryId = 1\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<Channel> {
    static Channel Fields() { return ChannelFields(); }
    static const char* Defaults()
    {
        return "description = \"\"\nremoteAddress = 0.0.0.0\nauxiliaryConnections = [17829889 0 17829889 0 1 4294967295 0]\n";
    }
    // No edit fills the list; the channel tests add items and read them
    // back.
    static std::set<std::string> Unset() { return {"auxiliaryConnections"}; }
    static std::set<std::string> Coupled() { return {}; }
};
using ChannelClasses = testing::Types<Aux, Channel>;
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowChannel, ConfigFieldsSuite, ChannelClasses);

TEST(OpenFlowAuxiliaryConnection, AnEditedIdOf0Is1AndAnArchivedOneStays0)
{
    Aux a;
    EXPECT_TRUE(Edit(a, Aux::kFieldAuxiliaryId, "0 "));
    EXPECT_EQ(a.GetAuxiliaryId(), 1);
    a.SetAuxiliaryId(0);
    EXPECT_EQ(a.GetAuxiliaryId(), 1);
    const Aux read = ReadBack<Aux>(BaseText(Aux()) + "2 1 0 0 ");
    EXPECT_EQ(read.GetAuxiliaryId(), 0);
    EXPECT_EQ(read.GetMode(), 1);
}

TEST(OpenFlowAuxiliaryConnection, ModesUnderTheInterfaceLock)
{
    struct Case {
        std::optional<uint8_t> lock;
        uint8_t current;
        uint8_t requested;
        uint8_t mode;
    };
    const Case cases[] = {
        {1, 0, 0, 1},  {1, 2, 2, 1},  {1, 0, 1, 1},  {0, 1, 1, 0},  {0, 2, 1, 2},
        {0, 1, 2, 2},  {0, 0, 0, 0},  {2, 0, 1, 1},  {2, 1, 3, 3},  {std::nullopt, 1, 1, 1},
        {std::nullopt, 0, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << (c.lock ? int(*c.lock) : -1) << ", " << int(c.current)
                                        << " asked " << int(c.requested));
        EXPECT_EQ(Aux::ModeUnderLock(c.lock, c.current, c.requested), c.mode);
    }
    // Outside an interface the request is taken as it comes.
    Aux a;
    EXPECT_TRUE(Edit(a, Aux::kFieldMode, "1 "));
    EXPECT_EQ(a.GetMode(), 1);
}

TEST(OpenFlowAuxiliaryConnection, TheArchiveAndItsFirstVersion)
{
    Aux a = AuxFields();
    a.SetName("Aux-1");
    EXPECT_EQ(ArchiveText(a), BaseText(a) + "2 2 6653 7 ");
    // Version 1 carries only the ID; a reader starts from a reset.
    Aux stale = AuxFields();
    EmProto_EArchive ar = TestReader(BaseText(a) + "1 9 ");
    stale.SerializeIn(ar);
    EXPECT_EQ(stale.GetAuxiliaryId(), 9);
    EXPECT_EQ(stale.GetMode(), 0);
    EXPECT_EQ(stale.GetSetting103(), 0);
    EXPECT_EQ(stale.GetName(), "Aux-1");
    for (const char* version : {"0 ", "3 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Aux>(BaseText(a) + version); }), Aux::kReadFunction);
    }
}

TEST(OpenFlowAuxiliaryConnection, OtherIdsAreTheBasesEdits)
{
    for (int which = 0; which < 2; ++which) {
        Aux a;
        Channel c;
        EmProto_eHal::ConfigComponent& object = which == 0 ? static_cast<EmProto_eHal::ConfigComponent&>(a) : c;
        EXPECT_TRUE(Edit(object, EmProto_eHal::ConfigComponent::kFieldName, Token("renamed")));
        EXPECT_EQ(object.GetName(), "renamed");
        EXPECT_FALSE(Edit(object, 104, "3 "));
    }
}

TEST(OpenFlowChannel, AChannelHoldsAtMost255AuxiliaryConnections)
{
    Channel c;
    for (unsigned i = 1; i < Channel::kMaxAuxiliaryConnections; ++i) ASSERT_NE(c.AddAuxiliaryConnection(Aux()), 0u);
    EXPECT_EQ(c.GetAuxiliaryConnections().GetCount(), 254u);
    const uint32_t last = c.AddAuxiliaryConnection(Aux());
    EXPECT_EQ(last, 255u);
    EXPECT_EQ(c.AddAuxiliaryConnection(Aux()), 0u);
    EXPECT_EQ(c.GetAuxiliaryConnections().GetCount(), 255u);
}

TEST(OpenFlowChannel, TheArchiveCarriesTheConnectionsAndAVersion1OneNoDescription)
{
    Channel c = ChannelFields();
    const std::string list = ArchiveText(c.GetAuxiliaryConnections());
    const std::string address = ArchiveText(c.GetRemoteAddress());
    EXPECT_EQ(ArchiveText(c), BaseText(c) + "2 " + Token("Switch OF Channel-1") + address + list);

    const Channel read = ReadBack<Channel>(ArchiveText(c));
    ASSERT_EQ(read.GetAuxiliaryConnections().GetCount(), 1u);
    const Aux* aux = read.GetAuxiliaryConnections().GetByID(1);
    ASSERT_NE(aux, nullptr);
    EXPECT_EQ(ArchiveText(*aux), ArchiveText(*c.GetAuxiliaryConnections().GetByID(1)));
    EXPECT_EQ(aux->GetParent(), &read.GetAuxiliaryConnections());
    EXPECT_EQ(read.GetAuxiliaryConnections().GetParent(), &read);

    Channel old = ChannelFields();
    EmProto_EArchive ar = TestReader(BaseText(c) + "1 " + address + list);
    old.SerializeIn(ar);
    EXPECT_EQ(old.GetDescription(), "");
    EXPECT_EQ(old.GetRemoteAddress().ToString(), "20.1.1.1");
    EXPECT_EQ(old.GetAuxiliaryConnections().GetCount(), 1u);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Channel>(BaseText(c) + "3 "); }), Channel::kReadFunction);
}

TEST(OpenFlowChannel, EditsOfTheListTheAddressAndTheDescription)
{
    Channel c = ChannelFields();
    c.AddAuxiliaryConnection(Aux());
    Channel other;
    other.AddAuxiliaryConnection(AuxFields());
    EXPECT_TRUE(Edit(c, Channel::kFieldAuxiliaryConnections, ArchiveText(other.GetAuxiliaryConnections())));
    EXPECT_EQ(c.GetAuxiliaryConnections().GetCount(), 1u);
    EXPECT_TRUE(Edit(c, Channel::kFieldRemoteAddress, ArchiveText(Ip("30.0.0.2"))));
    EXPECT_EQ(c.GetRemoteAddress().ToString(), "30.0.0.2");
    EXPECT_TRUE(Edit(c, Channel::kFieldDescription, Token("to the controller")));
    EXPECT_EQ(c.GetDescription(), "to the controller");
}

TEST(OpenFlowChannel, ACopyOwnsCopiesOfTheConnections)
{
    Channel c = ChannelFields();
    c.SetName("OF Channel");
    const Channel copy(c);
    Channel assigned;
    assigned = c;
    for (const Channel* d : {&copy, static_cast<const Channel*>(&assigned)}) {
        EXPECT_EQ(d->GetName(), "OF Channel");
        EXPECT_EQ(ArchiveText(*d), ArchiveText(c));
        const Aux* aux = d->GetAuxiliaryConnections().GetByID(1);
        ASSERT_NE(aux, nullptr);
        EXPECT_NE(aux, c.GetAuxiliaryConnections().GetByID(1));
        EXPECT_EQ(aux->GetParent(), &d->GetAuxiliaryConnections());
        EXPECT_EQ(d->GetAuxiliaryConnections().GetParent(), d);
        EXPECT_EQ(d->GetAuxiliaryConnections().GetName(), Channel::kAuxiliaryListName);
    }
}
