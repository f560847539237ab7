// The application of configuration commands to the LDP tree: set, add,
// remove, enable, disable and edit on every level, the event each fills,
// the new object's path and what the registered hooks are told.
#include <gtest/gtest.h>

#include <memory>

#include "eCommandLog.h"
#include "eLDPConfigEvent.h"
#include "ldpRecordingHooks.h"
#include "ldpTreeObjects.h"

using namespace ldptest;

namespace ldpcommands {

// A command on the objects `ids` below `parent`, its data the archive of
// `values`.
template <typename... V>
ESingleCommand Command(int type, std::vector<uint32_t> parent, std::vector<uint32_t> ids,
                       std::vector<uint32_t> fields, const V&... values)
{
    ESingleCommand c;
    c.SetType(type);
    c.SetMultiComponentId(EmProto_EMultiComponentId(parent, ids));
    c.SetPath(fields);
    EmProto_EArchive ar = TestWriter();
    if constexpr (sizeof...(V) != 0) (ar << ... << values);
    c.GetDataRef().Assign(ar.GetBuffer().GetData(), ar.GetBuffer().GetSize());
    return c;
}

// A root with router 3 (interface 1, advertising ranges 5 and 6, L2
// interface range 2 with VC range 4 and its MAC/VLAN range), and a hook that
// notes what it hears.
class LdpCommands : public testing::Test {
protected:
    void SetUp() override
    {
        ELDPRouter router;
        router.GetInterfaces().AddNew();
        router.GetAdvertisingFecRanges().AddNewWithID(5);
        router.GetAdvertisingFecRanges().AddNew();
        router.GetL2InterfaceRanges().AddNewWithID(2);
        EVPN::ConfigL2VCRange vc;
        vc.AddMacVlanRange(EVPN::ConfigL2MacVlanRange());
        router.GetL2InterfaceRanges().GetByID(2)->GetVCRanges().AddCopyWithID(4, vc);
        root.GetRouters().AddCopyWithID(3, router);
        root.AddHooks("h", std::make_shared<RecordingHooks>("h", &heard));
        heard.clear();
    }

    bool Apply(const ESingleCommand& c, EmProto_EComponentId* added = nullptr)
    {
        event.Clear();
        return root.ApplyCommand(c, &event, added);
    }
    ELDPRouter& Router() { return *root.GetRouters().GetByID(3); }

    ELDPServer root;
    std::vector<std::string> heard;
    EmProto_eHal::ConfigEventLDP event;
};

}  // namespace ldpcommands

using namespace ldpcommands;

TEST_F(LdpCommands, SetReplacesTheFirstObjectAndKeepsItsId)
{
    ELDPRouter replacement = RouterFields();
    replacement.SetId(9);
    EXPECT_TRUE(Apply(Command(2, {0, 1}, {3}, {}, replacement)));
    ASSERT_NE(root.GetRouters().GetByID(3), nullptr);
    EXPECT_EQ(Router().GetId(), 3u);
    EXPECT_EQ(Router().GetRouterId(), 0x0A000001u);
    EXPECT_EQ(Router().GetParent(), &root);
    EXPECT_EQ(Router().GetInterfaces().GetByID(1)->GetParent(), &Router());
    EXPECT_EQ(event.GetServer(), &root);
    EXPECT_EQ(event.GetCommandType(), 2);
    EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(std::vector<uint32_t>{0, 1}, {3}));

    // No ids: the object is made and read, and nothing is replaced.
    EXPECT_FALSE(Apply(Command(2, {0, 1}, {}, {}, ELDPRouter())));
    EXPECT_EQ(Router().GetRouterId(), 0x0A000001u);
    EXPECT_EQ(event.GetServer(), &root) << "the event still names the root";
    EXPECT_EQ(event.GetCommandType(), 2);
    EXPECT_EQ(event.GetMultiComponentId().GetCount(), 0u);
}

TEST_F(LdpCommands, AddGivesTheNewObjectsPath)
{
    EmProto_EComponentId added;
    EXPECT_TRUE(Apply(Command(5, {0, 1, 3, 1}, {}, {}, InterfaceFields()), &added));
    EXPECT_EQ(added.ToString(), "0.1.3.1.2");
    EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(std::vector<uint32_t>{0, 1, 3, 1}, {2}));
    EXPECT_EQ(heard, (std::vector<std::string>{"h: interface 4 id 2"}))
        << "the new interface's id, before it is stored";
    EXPECT_EQ(Router().GetInterfaces().GetByID(2)->GetAuthenticationKey(), "secret");

    EXPECT_FALSE(Apply(Command(5, {0, 1, 8, 1}, {}, {}, InterfaceFields()), &added)) << "no router 8";
    EXPECT_EQ(added.GetLength(), 0u);

    // A VC range has its MAC/VLAN range: a second is refused, by every kind.
    EXPECT_FALSE(Apply(Command(5, {0, 1, 3, 6, 2, 3, 4, 20}, {}, {}, EVPN::ConfigL2MacVlanRange()), &added));
    Router().GetL2InterfaceRanges().GetByID(2)->GetVCRanges().GetByID(4)->RemoveMacVlanRange(1);
    EXPECT_TRUE(Apply(Command(5, {0, 1, 3, 6, 2, 3, 4, 20}, {}, {}, EVPN::ConfigL2MacVlanRange()), &added));

    // A router: the hooks hear of it after.
    heard.clear();
    EmProto_EMultiComponentId objects;
    EXPECT_TRUE(root.ApplyCommand(Command(5, {0, 1}, {}, {}, ELDPRouter()), &objects));
    EXPECT_EQ(heard, (std::vector<std::string>{"h: add router 4"}));
    EXPECT_EQ(objects, EmProto_EMultiComponentId(std::vector<uint32_t>{0, 1}, {4}));
    EXPECT_TRUE(root.ApplyCommand(Command(3, {0, 1}, {4}, {}), &objects));
    EXPECT_EQ(objects.GetCount(), 0u) << "empty after any other command";
}

TEST_F(LdpCommands, AddUnderEveryLevel)
{
    ELDPAtmLabelRangeComponent atm;
    for (unsigned n = 0; n < ELDPInterface::kMaxAtmLabelRanges; ++n) {
        EXPECT_TRUE(Apply(Command(5, {0, 1, 3, 1, 1, 10}, {}, {}, atm)));
    }
    EXPECT_FALSE(Apply(Command(5, {0, 1, 3, 1, 1, 10}, {}, {}, atm))) << "a sixteenth ATM label range";
    EXPECT_TRUE(Apply(Command(5, {0, 1, 3, 1, 1, 1}, {}, {}, TargetedPeerFields())));
    EXPECT_TRUE(Apply(Command(5, {0, 1, 3, 19}, {}, {}, LeafRangeFields())));
    EXPECT_TRUE(Apply(Command(5, {0, 1, 3, 19, 1, 10}, {}, {}, ElementFields())));
    EXPECT_EQ(Router().GetMulticastLeafRanges().GetByID(1)->GetOpaqueValues().Size(), 3u);
    EXPECT_TRUE(Apply(Command(5, {0, 1, 3, 20}, {}, {}, RootRangeFields())));
    EXPECT_TRUE(Apply(Command(5, {0, 1, 3, 20, 1, 7}, {}, {}, RootTrafficFields())));
    EXPECT_FALSE(Apply(Command(5, {0, 1, 3, 20, 1, 9}, {}, {}, RootTrafficFields()))) << "a leaf range's tag";
    EXPECT_FALSE(Apply(Command(5, {0, 1, 3, 1, 1, 1, 9}, {}, {}, TargetedPeerFields()))) << "a path too long";
}

TEST_F(LdpCommands, RemoveEveryIdAndTellTheHooks)
{
    EXPECT_TRUE(Apply(Command(6, {0, 1}, {3, 99}, {})));
    EXPECT_EQ(root.GetRouters().Size(), 0u);
    EXPECT_EQ(heard, (std::vector<std::string>{"h: remove router 3", "h: remove router 99"}));
    EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(std::vector<uint32_t>{0, 1}, {3, 99}));
    EXPECT_FALSE(Apply(Command(6, {0, 1}, {98, 99}, {})));
}

TEST_F(LdpCommands, RemovingAnInterfaceTellsTheHooksOfEveryId)
{
    EXPECT_TRUE(Apply(Command(6, {0, 1, 3, 1}, {1, 7}, {})));
    EXPECT_EQ(heard, (std::vector<std::string>{"h: router 3 remove interface 1", "h: router 3 remove interface 7"}));
}

TEST_F(LdpCommands, EnableTheFirstObjectOnly)
{
    EXPECT_TRUE(Apply(Command(3, {0, 1, 3, 2}, {5, 6}, {})));
    EXPECT_TRUE(Router().GetAdvertisingFecRanges().GetByID(5)->IsEnabled());
    EXPECT_FALSE(Router().GetAdvertisingFecRanges().GetByID(6)->IsEnabled());
    EXPECT_TRUE(Apply(Command(3, {0, 1}, {3}, {})));
    EXPECT_TRUE(Router().IsEnabled());
    EXPECT_EQ(Router().GetPriorEnableState(), 2u);
    EXPECT_TRUE(Apply(Command(4, {0, 1, 3, 1}, {1}, {})));
    EXPECT_EQ(heard, (std::vector<std::string>{"h: router 3 enable", "h: interface 1 disable"}));
    EXPECT_TRUE(Apply(Command(3, {0, 1, 3, 6, 2, 3}, {4}, {})));
    EXPECT_TRUE(Router().GetL2InterfaceRanges().GetByID(2)->GetVCRanges().GetByID(4)->IsEnabled());
    Router().GetInterfaces().GetByID(1)->AddAtmLabelRange(ELDPAtmLabelRangeComponent());
    EXPECT_FALSE(Apply(Command(3, {0, 1, 3, 1, 1, 10}, {1}, {}))) << "ATM label ranges have no switch";
    EXPECT_FALSE(Apply(Command(3, {0, 1, 3, 2}, {}, {}))) << "no id";
}

TEST_F(LdpCommands, EditTheFirstObjectOrAnInterfaceReference)
{
    EXPECT_TRUE(Apply(Command(7, {0, 1}, {3}, {ELDPRouter::kFieldValue12}, 700u)));
    EXPECT_EQ(Router().GetValue12(), 700u);
    EXPECT_EQ(event.GetComponentId().AsVector(), std::vector<uint32_t>{ELDPRouter::kFieldValue12});
    EXPECT_FALSE(Apply(Command(7, {0, 1}, {3}, {6}, 1u))) << "no interface lies on a router path";

    // The reference: the interface's path and 18, its own field ids.
    heard.clear();
    EXPECT_TRUE(Apply(Command(7, {0, 1, 3, 1, 1}, {18}, {EInterfaceAccessor::kFieldIds}, std::vector<uint32_t>{12, 13})));
    const ELDPInterface& iface = *Router().GetInterfaces().GetByID(1);
    EXPECT_EQ(iface.GetInterfaceRef().GetIds(), (std::vector<uint32_t>{12, 13}));
    EXPECT_EQ(heard, (std::vector<std::string>{"h: interface 1 reference 12"}));
    heard.clear();
    EXPECT_TRUE(Apply(Command(7, {0, 1, 3, 1, 1}, {18}, {EInterfaceAccessor::kFieldKind}, std::string("Other"))));
    EXPECT_FALSE(iface.GetInterfaceRef().IsDefaultKind());
    EXPECT_TRUE(heard.empty());

    EXPECT_TRUE(Apply(Command(7, {0, 1, 3, 6, 2, 3}, {4}, {EVPN::ConfigL2VCRange::kFieldMtu}, uint16_t{1400})));
    EXPECT_EQ(Router().GetL2InterfaceRanges().GetByID(2)->GetVCRanges().GetByID(4)->GetMtu(), 1400u);
    EXPECT_FALSE(Apply(Command(7, {0, 1, 3, 2}, {9}, {2}, 100u))) << "no range 9";
}

TEST_F(LdpCommands, CommandsAddressedToTheRoot)
{
    EXPECT_TRUE(Apply(Command(7, {}, {}, {ELDPServer::kFieldHelloJitter}, false)));
    EXPECT_FALSE(root.GetHelloJitter());
    EXPECT_EQ(event.GetComponentId().GetLength(), 0u) << "no field ids for the root";
    EXPECT_FALSE(Apply(Command(7, {}, {}, {20}, 1u)));
    EXPECT_TRUE(Apply(Command(3, {}, {}, {})));
    EXPECT_TRUE(root.IsEnabled());
    EXPECT_EQ(heard, (std::vector<std::string>{"h: root enable"}));

    ELDPServer replacement = ServerFields();
    EXPECT_TRUE(Apply(Command(2, {}, {}, {}, replacement)));
    EXPECT_EQ(root.GetHelloInterval(), 6u);
    ASSERT_EQ(root.GetRouters().Size(), 1u);
    EXPECT_EQ(root.GetRouters().GetByID(1)->GetRouterId(), 0x0A000001u);
    EXPECT_NE(root.GetHooks(), nullptr) << "the hooks stay";
    EXPECT_FALSE(Apply(Command(8, {0, 1}, {1}, {}))) << "an unknown command";

    // The host's port configuration names the root by its id: the whole
    // root it sends down replaces this one, its enable with it.
    root.SetEnabled(false);
    root.GetRouters().Clear();
    EXPECT_TRUE(Apply(Command(2, {}, {ELDPServer::kRootId}, {}, replacement)));
    EXPECT_TRUE(root.IsEnabled());
    EXPECT_EQ(root.GetHelloInterval(), 6u);
    EXPECT_EQ(root.GetRouters().Size(), 1u);
    EXPECT_TRUE(Apply(Command(4, {}, {ELDPServer::kRootId}, {})));
    EXPECT_FALSE(root.IsEnabled());
}

TEST_F(LdpCommands, AReplacedHookIsToldItLeaves)
{
    auto second = std::make_shared<RecordingHooks>("h2", &heard);
    root.AddHooks("h", second);
    EXPECT_EQ(heard, (std::vector<std::string>{"h: detach", "h2: attach"}));
    heard.clear();
    root.RemoveHooks("h");
    root.RemoveHooks("none");
    EXPECT_EQ(heard, (std::vector<std::string>{"h2: detach"}));
    root.SetEnabled(true);
    EXPECT_EQ(heard.size(), 1u) << "no hook left";
}
