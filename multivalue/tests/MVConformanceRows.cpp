// The table of configurations that the conformance suite runs against.
#include "MVConformance.h"

namespace mvconf {

namespace {

typedef MVUtils::CompositeUInt<unsigned long long> U128;

MVValue U(unsigned int v)
{
    return MVValue(v);
}

Built Ints(const std::string& id, std::vector<unsigned int> v)
{
    std::vector<MVValue> values;
    for (unsigned int x : v) values.push_back(U(x));
    return Array(C::kDecimal, 32, id, values);
}

Built Up(unsigned int start, unsigned int step, MVINDEX n, const std::string& id = "c")
{
    return Counter(C::kDecimal, 32, U(start), U(step), n, id);
}

MVValue Mac(unsigned long long v)
{
    return MVValue::CreateInt48Value(v);
}

std::vector<Row> MakeRows()
{
    const MVValue none;
    const MVValue removePacket(std::string("gone"));
    const MVValue reserve = MVValue::CreateSpecialValue(C::kReserveSlot, "");
    std::vector<Row> rows = {
        // ---- counters ----
        {"counter_up", [] { return Up(10, 10, 10); }, U(5), ""},
        {"counter_down", [] { return Counter(C::kDecimal, 32, U(100), U(10), 10, "c", false); }, U(1), ""},
        {"counter_zero_step", [] { return Up(7, 0, 5); }, U(1), ""},
        {"counter_one", [] { return Up(7, 3, 1); }, U(1), ""},
        {"counter_empty", [] { return Up(1, 1, 0); }, U(1), ""},
        {"counter_ipv4",
         [] { return Counter(C::kIpv4, 32, U(0x0A000001u), U(0x100u), 20, "hosts"); }, U(0x01000000u), ""},
        {"counter_mac",
         [] { return Counter(C::kMac, 48, Mac(0x000102030405ull), Mac(0x100ull), 12, "m"); }, Mac(1), ""},
        {"counter_int64",
         [] {
             return Counter(C::kDecimal, 64, MVValue::CreateInt64Value(1ull << 40), MVValue::CreateInt64Value(3), 9,
                            "w");
         },
         MVValue::CreateInt64Value(1), ""},
        {"counter_ipv6",
         [] {
             return Counter(C::kIpv6, 128, MVValue(U128(0x20010db800000000ull, 5)), MVValue(U128(1, 2)), 8, "v6");
         },
         MVValue(U128(0, 1)), ""},
        {"counter_ipv6_down",
         [] {
             return Counter(C::kIpv6, 128, MVValue(U128(0x20010db800000000ull, 50)), MVValue(U128(0, 3)), 8, "v6",
                            false);
         },
         MVValue(U128(0, 1)), ""},
        {"counter_macvlan",
         [] {
             return Counter(C::kMacVlan, 32, MVValue(100u, 0x000102030405ull), MVValue(1u, 1ull), 6, "mv", true,
                            kW32 | kW64);
         },
         MVValue(1u, 0x10ull), "12:48"},
        {"counter_float",
         [] { return Counter(C::kFloat, 32, MVValue(1.0f), MVValue(0.5f), 5, "f", true, 0); }, MVValue(1.0f), ""},
        {"counter_string",
         [] {
             unsigned char one = 1;
             return Counter(C::kString, 0, MVValue::CreateStringValue("a"), MVValue::CreateStringValue(&one, 1, false),
                            5, "s", true, 0);
         },
         none, ""},

        // ---- arrays ----
        {"array_general", [] { return Ints("a", {3, 4, 9, 5, 5, 5}); }, U(2), ""},
        {"array_general_specials",
         [] {
             return Array(C::kDecimal, 32, "a",
                          {U(1), U(2), MVValue(std::string("gone")), MVValue(std::string("gone")), U(3), U(3)});
         },
         U(1), ""},
        {"array_u32", [] { return NativeArray<unsigned int>(C::kDecimal, 32, "n", {3, 4, 9, 5, 0xFFFFFFFFu}); },
         U(1), ""},
        {"array_u64",
         [] { return NativeArray<unsigned long long>(C::kDecimal, 64, "n", {1ull << 50, 7, 7, 1ull << 63}); },
         MVValue::CreateInt64Value(2), ""},
        {"array_u64_len48",
         [] { return NativeArray<unsigned long long>(C::kMac, 48, "n", {0xFFFFFFFFFFFEull, 1, 2}); }, Mac(1), ""},
        {"array_u128",
         [] {
             return NativeArray<U128>(C::kIpv6, 128, "n", {U128(1, 2), U128(0, ~0ull), U128(0, ~0ull), U128(7, 0)});
         },
         MVValue(U128(0, 1)), ""},
        // Adding to bits flips them: covered by the array tests.
        {"array_bool", [] { return NativeArray<bool>(C::kBool, 1, "b", {true, false, true, true, false}); },
         none, ""},
        {"array_empty", [] { return Array(C::kDecimal, 32, "e", {}); }, U(1), ""},
        {"array_macvlan",
         [] {
             return Array(C::kMacVlan, 32, "mv", {MVValue(1u, 0x10ull), MVValue(2u, 0x20ull), MVValue(3u, 0x10ull)});
         },
         MVValue(1u, 1ull), "12:48"},

        // ---- meshes ----
        {"mesh_c2_t7", [] { return Mesh(Up(1, 1, 3), 2, 7); }, U(10), ""},
        {"mesh_repeat", [] { return Repeat(Up(1, 2, 3), 3); }, U(10), ""},
        {"mesh_partial_pass", [] { return Mesh(Up(5, 1, 3), 3, 4); }, U(10), ""},
        {"mesh_ids",
         [] { return Mesh(List({Ints("x", {1, 2}), Ints("y", {3}), Ints("x", {4})}), 2, 21); }, U(1), ""},
        {"mesh_of_mesh", [] { return Mesh(Mesh(Up(1, 1, 3, "in"), 2, 5), 3, 40); }, U(1), ""},
        {"mesh_long", [] { return Mesh(Up(1, 1, 5), 1, 23); }, U(1), ""},
        {"mesh_types",
         [] {
             return Mesh(Array(C::kDecimal, 32, "t", {U(1), MVValue(std::string("gone")), U(2), U(3)}), 2, 19);
         },
         U(1), ""},
        {"mesh_array_u32",
         [] { return Mesh(NativeArray<unsigned int>(C::kDecimal, 32, "n", {9, 8, 7, 7}), 3, 25); }, U(1), ""},
        {"mesh_empty", [] { return Mesh(Up(1, 1, 3), 2, 0); }, U(1), ""},
        {"mesh_macvlan",
         [] {
             return Mesh(Counter(C::kMacVlan, 32, MVValue(7u, 1ull), MVValue(1u, 2ull), 3, "mv", true, kW32 | kW64),
                         2, 9);
         },
         none, "12:48"},

        // ---- lists ----
        {"list_joined_ids", [] { return List({Up(1, 1, 5, "a"), Up(6, 1, 5, "a")}); }, U(1), ""},
        {"list_members",
         [] {
             return List({Up(1, 1, 3, "a"), Array(C::kDecimal, 32, "e", {}), Ints("b", {9, 9, 1}), Up(20, 5, 4, "a")});
         },
         U(1), ""},
        {"list_nested",
         [] { return List({List({Up(1, 1, 2, "a"), Up(3, 1, 2, "b")}), Mesh(Up(1, 1, 3, "b"), 2, 6)}); }, U(1), ""},
        {"list_no_members", [] { return List({}); }, U(1), ""},
        {"list_types",
         [] {
             return List({Array(C::kDecimal, 32, "a", {U(1), MVValue(std::string("gone"))}),
                          Array(C::kDecimal, 32, "a", {MVValue(std::string("gone")), U(2)}), Up(3, 1, 3, "a")});
         },
         U(1), ""},
        {"list_macvlan",
         [] {
             return List({Counter(C::kMacVlan, 32, MVValue(7u, 1ull), MVValue(1u, 2ull), 3, "mv", true, kW32 | kW64),
                          Array(C::kMacVlan, 32, "mv", {MVValue(1u, 5ull)})});
         },
         none, "12:48"},

        // ---- id maps ----
        {"idmap_list_ids", [] { return IdMap(Up(1, 1, 3), List({Ints("x", {0}), Ints("y", {0}), Ints("z", {0})})); },
         U(1), ""},
        {"idmap_mesh_values",
         [] { return IdMap(Mesh(Up(1, 1, 3), 2, 9), List({Up(0, 0, 4, "p"), Up(0, 0, 5, "q")})); }, U(1), ""},

        // ---- limits ----
        {"limit_counter", [] { return Limit(Up(0, 10, 6), 2, 3); }, U(1), ""},
        {"limit_list", [] { return Limit(List({Up(1, 1, 3, "a"), Ints("b", {7, 7}), Up(1, 1, 4, "a")}), 2, 6); },
         U(1), ""},
        {"limit_mesh", [] { return Limit(Mesh(Up(1, 1, 3), 2, 20), 3, 12); }, U(1), ""},
        {"limit_ids", [] { return Limit(List({Ints("A", {1, 2}), Ints("B", {3}), Ints("A", {4, 5})}), 1, 4); },
         U(1), ""},
    };
    (void)removePacket;
    (void)reserve;
    return rows;
}

}  // namespace

const std::vector<Row>& ConformanceRows()
{
    static const std::vector<Row> rows = MakeRows();
    return rows;
}

}  // namespace mvconf
