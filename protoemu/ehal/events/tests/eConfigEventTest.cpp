/*
 * Checks which fields travel when configuration events are copied, assigned, cloned and cleared.
 * An event is filled through FillConfigEvent, passed on by one of these routes and read back
 * through its getters. The run-time type of the source decides whether the server pointer goes
 * along with the base fields. Steps within a test build on the values left by earlier ones, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "configEventTestSupport.h"
#include "eConfigEvent.h"

using namespace EmProto_eHal;

namespace {

// The result is only compared as a pointer and never dereferenced, so no server object has to
// exist.
ELSServer* FakeLS(uintptr_t n) { return reinterpret_cast<ELSServer*>(n); }

// Another protocol's event, for the copy rules between two subclasses.
class OtherRoot;
EMPROTO_CONFIG_EVENT_CLASS(OtherEvent, OtherRoot);


}  // namespace

TEST(ConfigEvent, BaseCopyCloneClear)
{
    EmProto_ConfigEvent e;
    FillConfigEvent(e, 4);
    // Copying onto itself must keep the fields; clearing the target before reading the source
    // would lose the 4 checked next.
    e.Copy(e);
    EXPECT_EQ(e.GetCommandType(), 4);
    std::unique_ptr<EmProto_ConfigEvent> clone(e.Clone());
    EXPECT_EQ(clone->GetCommandType(), 4);
    EXPECT_EQ(clone->GetComponentId().ToString(), "1.2");
    EXPECT_EQ(clone->GetMultiComponentId(), e.GetMultiComponentId());
    e.Clear();
    EXPECT_EQ(e.GetCommandType(), 0);
    EXPECT_EQ(e.GetComponentId().GetLength(), 0u);
    EXPECT_EQ(e.GetMultiComponentId().GetCount(), 0u);
}

TEST(ConfigEvent, SubclassCopyRules)
{
    ConfigEventLS ls;
    EXPECT_EQ(ls.GetServer(), nullptr);
    FillConfigEvent(ls, 3);
    ls.SetServer(FakeLS(0x10));

    ConfigEventLS target;
    target.SetServer(FakeLS(0x20));
    target = ls;  // same class: the server pointer comes along
    EXPECT_EQ(target.GetServer(), FakeLS(0x10));
    EXPECT_EQ(target.GetCommandType(), 3);

    EmProto_ConfigEvent plain;
    FillConfigEvent(plain, 9);
    target = plain;  // a plain event: the pointer stays
    EXPECT_EQ(target.GetServer(), FakeLS(0x10));
    EXPECT_EQ(target.GetCommandType(), 9);

    // Through the base reference the run-time type decides.
    EmProto_ConfigEvent& asBase = target;
    // Both sides may be seen as the base here, yet the command type goes from 9 back to 3.
    asBase = ls;
    EXPECT_EQ(target.GetCommandType(), 3);
    OtherEvent other;
    other.Copy(ls);  // another subclass: base part only
    EXPECT_EQ(other.GetCommandType(), 3);
    EXPECT_EQ(other.GetServer(), nullptr);

    target.Copy(target);
    EXPECT_EQ(target.GetServer(), FakeLS(0x10));
    // The cast selects construction from a base reference; the pointer 0x10 still arrives because
    // the object behind it is a ConfigEventLS. The plain event below has none to give, so null
    // results.
    ConfigEventLS fromBase(static_cast<const EmProto_ConfigEvent&>(ls));
    EXPECT_EQ(fromBase.GetServer(), FakeLS(0x10));
    ConfigEventLS fromPlain(plain);
    EXPECT_EQ(fromPlain.GetServer(), nullptr);
    EXPECT_EQ(fromPlain.GetCommandType(), 9);

    std::unique_ptr<EmProto_ConfigEvent> clone(ls.Clone());
    ASSERT_NE(dynamic_cast<ConfigEventLS*>(clone.get()), nullptr);
    EXPECT_EQ(static_cast<ConfigEventLS*>(clone.get())->GetServer(), FakeLS(0x10));
    ls.Clear();
    EXPECT_EQ(ls.GetServer(), nullptr);
    EXPECT_EQ(ls.GetCommandType(), 0);
}
