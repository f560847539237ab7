// Event-service value access: lookups by name in single pairs, lists and
// tables; a missing or mistyped value is reported, never fatal.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eValuePair.h"
#include "ov_es_value.h"
#include "pal_memory.h"

namespace {

class EsValues : public ::testing::Test {
protected:
    // Another suite of the program may have left the thread its context:
    // only the one started here is stopped here.
    void SetUp() override { started = !pal_mem_ctx_get() && pal_mem_start(); }
    void TearDown() override
    {
        if (started)
            pal_mem_stop();
    }
    // Wraps root by address with size 0 and the failure fields cleared. The root must outlive the
    // result, and later changes to it show through.
    ov_es_data Data(EValuePair& root) { return ov_es_data{OV_ES_DATA_VALUE_PAIR, 0, &root, 0, 0}; }
    bool started = false;
};

TEST_F(EsValues, ASinglePairAnswersOnlyToItsName)
{
    EValuePair root;
    root.SetValueInt32(1001, -7);
    ov_es_data data = Data(root);
    int32_t v = 0;
    EXPECT_EQ(ov_get_es_data_int(&data, 1001, &v), 0);
    EXPECT_EQ(v, -7);
    EXPECT_EQ(data.failed, 0);
    // A miss is also recorded in the data itself: failed becomes 1 and failed_name keeps the name
    // asked for, here 1002.
    EXPECT_EQ(ov_get_es_data_int(&data, 1002, &v), -1);
    EXPECT_EQ(data.failed, 1);
    EXPECT_EQ(data.failed_name, 1002u);
}

TEST_F(EsValues, TheFirstNamesakeInAListDecides)
{
    EValuePair root, text, number;
    text.SetValueString(1004, "first");
    number.SetValueInt32(1004, 9);
    // Both entries are named 1004. The integer lookup stops at the string and fails instead of
    // going on to the 9 behind it, while the string lookup succeeds on the same data.
    root.AppendToList(1, text);
    root.AppendToList(1, number);
    ov_es_data data = Data(root);
    int32_t v = 0;
    EXPECT_EQ(ov_get_es_data_int(&data, 1004, &v), -1);
    const char* s = nullptr;
    EXPECT_EQ(ov_get_es_data_string(&data, 1004, &s), 0);
    EXPECT_STREQ(s, "first");
}

TEST_F(EsValues, EveryKindConverts)
{
    EValuePair root, u64, blob, mac, v4, v6;
    EValuePair five;
    five.SetValueBool(2, true);
    u64.SetValueUInt64(3, 0x1122334455667788ull);
    const uint8_t bytes[3] = {0xde, 0xad, 0x01};
    blob.SetValueBlob(4, EmProto_EBlob(bytes, 3));
    mac.SetValueMACAddress(5, EmProto_EMACAddress("00:1a:2B:3c:4d:ff"));
    in_addr a4;
    inet_pton(AF_INET, "192.0.2.9", &a4);
    v4.SetValueIPAddress(6, EmProto_EIPAddress(&a4, EmProto_EIPAddress::kFamilyIPv4));
    in6_addr a6;
    inet_pton(AF_INET6, "2001:db8::5", &a6);
    v6.SetValueIPAddress(7, EmProto_EIPAddress(&a6, EmProto_EIPAddress::kFamilyIPv6));
    // All six share one list under the name 100, so each lookup below has to pick its entry by the
    // entry's own name.
    for (auto* p : {&five, &u64, &blob, &mac, &v4, &v6})
        root.AppendToList(100, *p);
    ov_es_data data = Data(root);

    int on = 0;
    EXPECT_EQ(ov_get_es_data_bool(&data, 2, &on), 0);
    EXPECT_EQ(on, 1);
    uint64_t wide = 0;
    EXPECT_EQ(ov_get_es_data_int64(&data, 3, &wide), 0);
    EXPECT_EQ(wide, 0x1122334455667788ull);
    // Exactly the size of the blob, which must be enough; the two-byte area further down is one
    // byte short and must be refused.
    uint8_t area[3] = {0};
    EXPECT_EQ(ov_get_es_data_hex(&data, 4, area, sizeof area), 0);
    EXPECT_EQ(std::memcmp(area, bytes, 3), 0);
    uint8_t small[2];
    EXPECT_EQ(ov_get_es_data_hex(&data, 4, small, sizeof small), -1);  // never past the area
    uint8_t m[6];
    EXPECT_EQ(ov_get_es_data_mac(&data, 5, m), 0);
    const uint8_t want_mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xff};
    EXPECT_EQ(std::memcmp(m, want_mac, 6), 0);
    in_addr got4{};
    EXPECT_EQ(ov_get_es_data_ipv4(&data, 6, &got4), 0);
    // Both sides are in network byte order, as inet_pton wrote the original, so they compare
    // without conversion.
    EXPECT_EQ(got4.s_addr, a4.s_addr);
    in6_addr got6{};
    EXPECT_EQ(ov_get_es_data_ipv6(&data, 7, &got6), 0);
    EXPECT_EQ(std::memcmp(&got6, &a6, 16), 0);
    EXPECT_EQ(ov_get_es_data_ipv6(&data, 6, &got6), -1);  // an IPv4 address is no IPv6 one
    EXPECT_EQ(ov_get_es_data_ipv4(&data, 7, &got4), -1);
}

TEST_F(EsValues, TablesByTheRootsNameOrARowsName)
{
    EValuePair root, row1, row2, a, b, c;
    a.SetValueInt32(11, 1);
    b.SetValueMACAddress(12, EmProto_EMACAddress("02:00:00:00:00:07"));
    c.SetValueInt32(13, 3);
    // A table is a list of lists: root 900 holds rows 500 and 501, and these hold the pairs 11, 12
    // and 13.
    row1.AppendToList(500, a);
    row1.AppendToList(500, b);
    row2.AppendToList(501, c);
    root.AppendToList(900, row1);
    root.AppendToList(900, row2);
    ov_es_data data = Data(root);
    pal_mem_ctx* mem = pal_mem_ctx_get();
    // Taken before any table is built, as the baseline for the leak check at the end. Counts are
    // compared rather than tested for zero because the value pairs or an earlier suite may already
    // hold such memory.
    const uint32_t nodes = pal_mem_count(mem, MTYPE_LINK_NODE), lists = pal_mem_count(mem, MTYPE_LINK_LIST);

    ov_es_table* table = nullptr;
    ASSERT_EQ(ov_get_es_data_table(&data, 900, &table), 0);
    ASSERT_EQ(LISTCOUNT(table), 2u);
    // Must start zeroed. One cursor serves both loops, so walking the pairs of a row must not lose
    // the place among the rows.
    ov_es_cursor cursor{};
    const ov_value_pair* row = nullptr;
    std::vector<uint32_t> rows, pairs;
    while (ov_es_table_next_row(&cursor, table, &row) == 0) {
        rows.push_back(ov_value_pair_name(row));
        const ov_value_pair* pair = nullptr;
        while (ov_es_table_next_pair(&cursor, row, &pair) == 0)
            pairs.push_back(ov_value_pair_name(pair));
    }
    EXPECT_EQ(rows, (std::vector<uint32_t>{500, 501}));
    EXPECT_EQ(pairs, (std::vector<uint32_t>{11, 12, 13}));
    ov_es_table_next_row(&cursor, table, &row);  // restart at the first row
    uint8_t mac[6];
    const ov_value_pair* first = nullptr;
    ASSERT_EQ(ov_es_table_next_row(&cursor, table, &first), 0);
    EXPECT_EQ(ov_get_es_data_mac_from_table(first, 12, mac), 0);
    EXPECT_EQ(mac[5], 0x07);
    ov_es_data_table_free(table);

    // Asking by the name of one row, 500, still returns the whole table of two rows.
    ASSERT_EQ(ov_get_es_data_table(&data, 500, &table), 0);
    EXPECT_EQ(LISTCOUNT(table), 2u);
    ov_es_data_table_free(table);
    EXPECT_EQ(ov_get_es_data_table(&data, 777, &table), -1);
    // The pointer last held a table that has been freed, so a failed lookup must reset it to null
    // and not leave it as it was.
    EXPECT_EQ(table, nullptr);
    // Freeing null must be accepted, so callers can free after a failed lookup.
    ov_es_data_table_free(nullptr);
    // Each table went whole: its list and every node of it.
    EXPECT_EQ(pal_mem_count(mem, MTYPE_LINK_NODE), nodes);
    EXPECT_EQ(pal_mem_count(mem, MTYPE_LINK_LIST), lists);
}

TEST_F(EsValues, RawDataIsNoValuePair)
{
    // The raw layout puts the count first, then the ids. A lookup by name must refuse it by its
    // type, while the first word reads back as 2.
    uint32_t raw[2] = {2, 5};
    ov_es_data data{OV_ES_DATA_RAW, 8, raw, 0, 0};
    int32_t v;
    EXPECT_EQ(ov_get_es_data_int(&data, 1, &v), -1);
    EXPECT_EQ(ov_es_raw_first_word(raw), 2u);
}

}  // namespace
