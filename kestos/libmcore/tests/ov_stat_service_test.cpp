// The statistic definitions the core's statistics service makes of a
// group's rows, for each row layout the daemons keep: byte heads with the
// name in a text field, or a 32-bit type word with a pointer to the name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ov_stat_service.h"

namespace {

struct Row40 {
    uint8_t type, one;
    uint16_t zero;
    char name[40];
};
struct Row56 {
    uint8_t type, one;
    uint16_t zero;
    char name[56];
};
struct WordRow {
    uint32_t type_word;
    const char* name;
};

const Row40 kRows40[] = {{2, 1, 0, "TPOAM CCCV Configured"}, {2, 1, 0, "TPOAM Poll/Final"}};
const Row56 kRows56[] = {{2, 1, 0, "LSPOAM Number Of Routers Configured"},
                         // 50 characters: the engine's 48-byte field takes the first 48, no terminator.
                         {2, 1, 0, "LSPOAM 123456789 123456789 123456789 123456789 123"}};
const WordRow kWordRows[] = {{0x102, "LISP Number Of MS/MR Configured"}, {0x102, "LISP Number Of EIDs Resolved"}};

std::string Name(const ov_stat_def& d) { return std::string(d.name, strnlen(d.name, sizeof d.name)); }

TEST(StatServiceRows, EachLayoutGivesTheTypeTheByteBesideItAndTheName)
{
    const ov_stat_rows layouts[] = {
        {1000, kRows40, sizeof(Row40), offsetof(Row40, name), sizeof kRows40[0].name, 0},
        {1000, kRows56, sizeof(Row56), offsetof(Row56, name), sizeof kRows56[0].name, 0},
        {1000, kWordRows, sizeof(WordRow), offsetof(WordRow, name), 0, 1},
    };
    const struct {
        int layout;
        uint32_t row;
        std::string name;
    } cases[] = {
        {0, 0, "TPOAM CCCV Configured"},
        {0, 1, "TPOAM Poll/Final"},
        {1, 0, "LSPOAM Number Of Routers Configured"},
        {1, 1, "LSPOAM 123456789 123456789 123456789 123456789 1"},
        {2, 0, "LISP Number Of MS/MR Configured"},
        {2, 1, "LISP Number Of EIDs Resolved"},
    };
    for (const auto& c : cases) {
        ov_stat_def d;
        memset(&d, 0xAA, sizeof d);
        ov_stat_service_row_def(&layouts[c.layout], c.row, &d);
        EXPECT_EQ(d.type, OV_STAT_TYPE_U64) << c.name;
        EXPECT_EQ(d.pad[0], 1) << c.name;
        EXPECT_EQ(d.pad[1], 0) << c.name;
        EXPECT_EQ(d.mode, uint32_t(OV_STAT_SUM)) << c.name;
        EXPECT_EQ(d.max_length, 0u) << c.name;
        EXPECT_EQ(Name(d), c.name);
    }
}

TEST(StatServiceRows, AGroupWithoutRowsGetsNoNode)
{
    ov_lib_services s{};
    ov_stat_service_hooks(&s);
    ASSERT_NE(s.stat_node_create, nullptr);
    ASSERT_NE(s.stat_node_publish, nullptr);
    ASSERT_NE(s.stat_client_init, nullptr);
    ov_stat_group group{1000, 0, "Test/Rows/", 2};
    void* node = nullptr;
    EXPECT_NE(s.stat_node_create(&node, &group, "Test/Rows/"), 0);
    EXPECT_EQ(node, nullptr);
    // A publication to no node writes nothing.
    const uint64_t values[2] = {1, 2};
    s.stat_node_publish(nullptr, values, 2);
}

}  // namespace
