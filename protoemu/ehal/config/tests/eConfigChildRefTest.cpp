#include <gtest/gtest.h>

#include "eComponentId.h"
#include "eConfigChildRef.h"

namespace {

// Parents with each of the two ID-path builders.
struct PathParent {
    void GetComponentId(EmProto_EComponentId& path) const
    {
        path.Clear();
        path.Append(7);
        path.Append(8);
    }
};

struct IdPathParent {
    void GetIDPath(EmProto_EComponentId& path) const
    {
        path.Clear();
        path.Append(3);
    }
};

std::vector<uint32_t> PathOf(const EmProto_EComponentId& path)
{
    std::vector<uint32_t> ids;
    for (unsigned i = 0; i < path.GetLength(); ++i) ids.push_back(path.GetId(i));
    return ids;
}

}  // namespace

TEST(ConfigChildRef, ParentIdAndPath)
{
    EConfigChildRef<PathParent> child;
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(child.GetLocalId(), 0u);

    // Without a parent the path is the list index and the local ID alone,
    // whatever the path held.
    EmProto_EComponentId path;
    path.Append(99);
    EXPECT_TRUE(child.SetID(5));
    child.GetComponentId(path, 43);
    EXPECT_EQ(PathOf(path), (std::vector<uint32_t>{43, 5}));

    PathParent parent;
    child.SetParent(&parent);
    EXPECT_EQ(child.GetParent(), &parent);
    child.GetComponentId(path, 1);
    EXPECT_EQ(PathOf(path), (std::vector<uint32_t>{7, 8, 1, 5}));

    IdPathParent other;
    EConfigChildRef<IdPathParent> second;
    second.SetParent(&other);
    second.SetID(2);
    second.GetComponentId(path, 64);
    EXPECT_EQ(PathOf(path), (std::vector<uint32_t>{3, 64, 2}));
}
