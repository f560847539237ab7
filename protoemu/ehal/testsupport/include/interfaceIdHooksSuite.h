// The interface lists whose id setter tells the server's hooks, one typed
// suite for every protocol that has them. A protocol instantiates it with
// a case type that gives
//   Root, Owner                       the server and the interfaces' owner;
//   static Owner& AddOwner(Root&)     an owner added under the root;
//   static auto& Interfaces(Owner&)   the owner's interface list;
//   static void Listen(Root&, std::vector<uint32_t>&)
//                                     hooks registered with the root that
//                                     write down every interface id they
//                                     are told.
// The hooks hear each id a list gives an interface (an insert, a list read,
// the unchanged id after a modify) once, before it is stored; a copy, an
// assignment and a whole root read tell nobody, nor does an owner outside
// a root.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "testArchiveUtil.h"

template <class Case>
class InterfaceIdHooksSuite : public testing::Test {};
TYPED_TEST_SUITE_P(InterfaceIdHooksSuite);

TYPED_TEST_P(InterfaceIdHooksSuite, EveryIdTheListGivesIsToldOnceBeforeItIsStored)
{
    using C = TypeParam;
    typename C::Root root;
    std::vector<uint32_t> heard;
    C::Listen(root, heard);
    auto& list = C::Interfaces(C::AddOwner(root));
    heard.clear();

    const uint32_t first = list.GetIDAt(list.AddNew());
    EXPECT_EQ(heard, std::vector<uint32_t>{first});
    ASSERT_TRUE(list.AddCopyWithID(7, *list.GetByID(first)) != list.End());
    EXPECT_EQ(heard, (std::vector<uint32_t>{first, 7}));
    EXPECT_EQ(list.GetByID(7)->GetLocalId(), 7u);

    heard.clear();
    const auto* before = list.GetByID(7)->GetParent();
    typename std::remove_pointer_t<decltype(list.GetByID(0))> source;
    source.SetLocalId(99);
    EXPECT_TRUE(list.ModifyByID(7, source));
    EXPECT_EQ(heard, std::vector<uint32_t>{7}) << "a modify gives the unchanged id again";
    EXPECT_EQ(list.GetByID(7)->GetLocalId(), 7u);
    EXPECT_EQ(list.GetByID(7)->GetParent(), before);

    // Read back into the served list: each archived id, in archive order.
    const std::string archived = ArchiveText(list);
    heard.clear();
    EmProto_EArchive ar = TestReader(archived);
    list.SerializeIn(ar);
    EXPECT_EQ(heard, (std::vector<uint32_t>{first, 7}));

    heard.clear();
    EXPECT_TRUE(list.EraseByID(first));
    list.Clear();
    EXPECT_TRUE(heard.empty()) << "erase and clear give no id";
}

TYPED_TEST_P(InterfaceIdHooksSuite, OutsideARootNobodyIsTold)
{
    using C = TypeParam;
    typename C::Root root;
    std::vector<uint32_t> heard;
    C::Listen(root, heard);
    typename C::Owner alone;
    auto& list = C::Interfaces(alone);
    list.AddNew();
    list.AddNewWithID(5);
    EXPECT_TRUE(list.ModifyByID(5, *list.GetByID(1)));
    EXPECT_TRUE(heard.empty());
}

TYPED_TEST_P(InterfaceIdHooksSuite, CopiesAssignmentsAndRootReadsTellNobody)
{
    using C = TypeParam;
    typename C::Root root;
    std::vector<uint32_t> heard;
    C::Listen(root, heard);
    auto& owner = C::AddOwner(root);
    C::Interfaces(owner).AddNew();
    C::Interfaces(owner).AddNewWithID(4);
    heard.clear();

    const typename C::Owner copy(owner);
    owner = copy;
    EXPECT_EQ(C::Interfaces(owner).Size(), 2u);
    const std::string whole = ArchiveText(root);
    EmProto_EArchive ar = TestReader(whole);
    root.SerializeIn(ar);
    EXPECT_EQ(ArchiveText(root), whole);
    EXPECT_TRUE(heard.empty());
}

REGISTER_TYPED_TEST_SUITE_P(InterfaceIdHooksSuite, EveryIdTheListGivesIsToldOnceBeforeItIsStored,
                            OutsideARootNobodyIsTold, CopiesAssignmentsAndRootReadsTellNobody);
