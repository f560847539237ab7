// One row per list node of a configuration tree whose lists are nodes of
// the tree: the name and local id its owner gives it, the owner as its
// parent, every item parented to the node and the first item's id path
// running through the node's local id. A test builds a root holding an
// item in every list and checks the rows on it, on its copy and on a root
// assigned from it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <span>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "testArchiveUtil.h"

namespace testsupport {

template <class Root>
struct ListNodeRow {
    const char* name;
    uint32_t localId;
    std::function<const EmProto_eHal::ConfigComponent&(const Root&)> node;
    std::function<const EmProto_eHal::ConfigComponent*(const Root&)> owner;
    std::vector<uint32_t> firstItemPath;
};

template <class Root>
void ExpectListNodes(const Root& root, std::span<const ListNodeRow<Root>> rows, const std::string& what)
{
    for (const ListNodeRow<Root>& row : rows) {
        SCOPED_TRACE(what + ": " + row.name);
        const EmProto_eHal::ConfigComponent& node = row.node(root);
        EXPECT_TRUE(node.IsList());
        EXPECT_EQ(node.GetName(), row.name);
        EXPECT_EQ(node.GetLocalId(), row.localId);
        EXPECT_EQ(node.GetParent(), row.owner(root));
        std::list<EmProto_eHal::ConfigComponent*> items;
        node.CollectChildren(items);
        ASSERT_FALSE(items.empty());
        for (const EmProto_eHal::ConfigComponent* item : items) EXPECT_EQ(item->GetParent(), &node);
        EmProto_EComponentId path;
        items.front()->GetIDPath(path);
        EXPECT_EQ(path.AsVector(), row.firstItemPath);
    }
}

// The rows on the root, on a copy of it and on a root assigned from it.
template <class Root>
void ExpectListNodesKept(const Root& root, std::span<const ListNodeRow<Root>> rows)
{
    ExpectListNodes(root, rows, "built");
    const Root copy(root);
    ExpectListNodes(copy, rows, "copied");
    Root assigned;
    assigned = root;
    ExpectListNodes(assigned, rows, "assigned");
}

// An edit of the owner's field `fieldId` with `archive` as its value: for a
// list's field id, the whole list read from it.
template <class Owner>
bool EditField(Owner& owner, uint32_t fieldId, const std::string& archive)
{
    const std::vector<uint32_t> path = {fieldId};
    EmProto_EArchive ar = TestReader(archive);
    return owner.ProcessEdit(path.begin(), path.end(), ar);
}

}  // namespace testsupport
