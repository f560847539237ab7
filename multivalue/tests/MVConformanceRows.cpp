// The table of configurations that the conformance suite runs against.
#include "MVConformance.h"

namespace mvconf {

namespace {

typedef MVUtils::CompositeUInt<unsigned long long> U128;

MVValue U(unsigned int v)
{
    return MVValue(v);
}

// Builds the array from general values even though the input is plain integers; the rows that need
// native storage call NativeArray instead.
Built Ints(const std::string& id, std::vector<unsigned int> v)
{
    std::vector<MVValue> values;
    for (unsigned int x : v) values.push_back(U(x));
    return Array(C::kDecimal, 32, id, values);
}

// A rising 32-bit decimal counter: Up(10, 10, 3) is 10, 20, 30. A step of 0 gives n equal values,
// which other rows use when they need a constant wheel or only the ids.
Built Up(unsigned int start, unsigned int step, MVINDEX n, const std::string& id = "c")
{
    return Counter(C::kDecimal, 32, U(start), U(step), n, id);
}

// Makes a value of the 48-bit kind, which the kMac rows need for start, step and addend alike.
MVValue Mac(unsigned long long v)
{
    return MVValue::CreateInt48Value(v);
}

// Runs of 32-bit decimal values, each run with its id.
Model Stream(const std::vector<std::pair<std::string, std::vector<unsigned int>>>& runs)
{
    // Format and length keep the defaults of Model, decimal and 32. Runs are appended in the given
    // order and an id may occur in several of them, so separated runs with equal ids can be
    // described.
    Model m;
    for (const auto& [id, values] : runs) {
        for (unsigned int v : values) {
            m.values.push_back(U(v));
            m.ids.push_back(id);
        }
    }
    return m;
}

// Each row holds its name, a function that builds the pair, the value for the Add check and the
// text for the split check. The functions capture nothing and run only when make is called, so
// creating the table builds no sequences. Names should stay distinct so that a failure points to
// one row.
std::vector<Row> MakeRows()
{
    // A default value in the addend column switches the Add check off for that row, for example
    // where elements are strings.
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
             // Starts at 2^40, beyond what 32 bits can hold, and ends at 2^40 + 24 after eight
             // steps of 3.
             return Counter(C::kDecimal, 64, MVValue::CreateInt64Value(1ull << 40), MVValue::CreateInt64Value(3), 9,
                            "w");
         },
         MVValue::CreateInt64Value(1), ""},
        {"counter_ipv6",
         [] {
             // The step changes both halves at once: the high half grows by 1 and the low half by
             // 2, from 5 to 19 over the eight values. The halves move independently here, with no
             // carry between them.
             return Counter(C::kIpv6, 128, MVValue(U128(0x20010db800000000ull, 5)), MVValue(U128(1, 2)), 8, "v6");
         },
         MVValue(U128(0, 1)), ""},
        {"counter_ipv6_down",
         [] {
             // Counts down from 50 to 29 in the low half, so the high half stays the same and no
             // borrow is needed.
             return Counter(C::kIpv6, 128, MVValue(U128(0x20010db800000000ull, 50)), MVValue(U128(0, 3)), 8, "v6",
                            false);
         },
         MVValue(U128(0, 1)), ""},
        {"counter_macvlan",
         [] {
             // These values have two parts, and the step gives an amount for each. The native walk
             // is promised at 32 and 64 bits only, so the 128-bit width is left out of the mask.
             return Counter(C::kMacVlan, 32, MVValue(100u, 0x000102030405ull), MVValue(1u, 1ull), 6, "mv", true,
                            kW32 | kW64);
         },
         MVValue(1u, 0x10ull), "12:48"},
        {"counter_float",
         [] { return Counter(C::kFloat, 32, MVValue(1.0f), MVValue(0.5f), 5, "f", true, 0); }, MVValue(1.0f), ""},
        {"counter_string",
         [] {
             // The step is a string of a single byte with value 1, not the digit "1", which is why
             // it is built from a pointer and a length. Strings have no native form, so the width
             // mask is 0.
             unsigned char one = 1;
             return Counter(C::kString, 0, MVValue::CreateStringValue("a"), MVValue::CreateStringValue(&one, 1, false),
                            5, "s", true, 0);
         },
         none, ""},

        // ---- arrays ----
        {"array_general", [] { return Ints("a", {3, 4, 9, 5, 5, 5}); }, U(2), ""},
        {"array_general_specials",
         [] {
             // Mixes numbers with two equal string values in the middle. The kind of value changes
             // at positions 2 and 4, and the repeats at 3 and 5 give runs of equal values on both
             // sides of the second change.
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
             // The second and third elements have a low half of all ones, so adding the row's 1
             // must carry: U128(0, ~0ull) becomes U128(1, 0). Being equal, they also form a run.
             return NativeArray<U128>(C::kIpv6, 128, "n", {U128(1, 2), U128(0, ~0ull), U128(0, ~0ull), U128(7, 0)});
         },
         MVValue(U128(0, 1)), ""},
        // Adding to bits flips them: covered by the array tests.
        {"array_bool", [] { return NativeArray<bool>(C::kBool, 1, "b", {true, false, true, true, false}); },
         none, ""},
        {"array_empty", [] { return Array(C::kDecimal, 32, "e", {}); }, U(1), ""},
        {"array_macvlan",
         [] {
             // The first part rises through 1, 2, 3 while the second returns to 0x10, so the two
             // parts follow different patterns once the value is split.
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
             // One pass is 4 elements held twice, 8 positions, so 19 positions are two passes and
             // 3 more. The string value falls on positions 2, 3, 10, 11 and 18, which makes the
             // sequence end in the middle of it.
             return Mesh(Array(C::kDecimal, 32, "t", {U(1), MVValue(std::string("gone")), U(2), U(3)}), 2, 19);
         },
         U(1), ""},
        {"mesh_array_u32",
         [] { return Mesh(NativeArray<unsigned int>(C::kDecimal, 32, "n", {9, 8, 7, 7}), 3, 25); }, U(1), ""},
        {"mesh_empty", [] { return Mesh(Up(1, 1, 3), 2, 0); }, U(1), ""},
        {"mesh_macvlan",
         [] {
             // A pass takes 6 positions, so 9 stop halfway through the second pass. Mesh passes
             // the narrower width mask of the counter on to the result.
             return Mesh(Counter(C::kMacVlan, 32, MVValue(7u, 1ull), MVValue(1u, 2ull), 3, "mv", true, kW32 | kW64),
                         2, 9);
         },
         none, "12:48"},

        // ---- lists ----
        {"list_joined_ids", [] { return List({Up(1, 1, 5, "a"), Up(6, 1, 5, "a")}); }, U(1), ""},
        {"list_members",
         [] {
             // An empty member sits between two filled ones and must not disturb the positions
             // after it. The id "a" returns in the last member, so there are three id runs but
             // only two distinct ids.
             return List({Up(1, 1, 3, "a"), Array(C::kDecimal, 32, "e", {}), Ints("b", {9, 9, 1}), Up(20, 5, 4, "a")});
         },
         U(1), ""},
        {"list_nested",
         [] { return List({List({Up(1, 1, 2, "a"), Up(3, 1, 2, "b")}), Mesh(Up(1, 1, 3, "b"), 2, 6)}); }, U(1), ""},
        {"list_no_members", [] { return List({}); }, U(1), ""},
        {"list_types",
         [] {
             // The same string value ends the first member and starts the second, under one id
             // throughout. The run of equal values at positions 1 and 2 therefore crosses the
             // border between members.
             return List({Array(C::kDecimal, 32, "a", {U(1), MVValue(std::string("gone"))}),
                          Array(C::kDecimal, 32, "a", {MVValue(std::string("gone")), U(2)}), Up(3, 1, 3, "a")});
         },
         U(1), ""},
        {"list_macvlan",
         [] {
             // The array would allow all widths, but List intersects the masks, so the counter's
             // limit to 32 and 64 bits holds for the whole list.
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

        // ---- nests ----
        {"nest_two_counters", [] { return Nest({Up(0, 100, 3), Up(0, 1, 4)}, -1); }, U(5), ""},
        {"nest_ids_outer",
         [] { return Nest({List({Up(0, 0, 1, "A"), Up(1000, 0, 1, "B"), Up(2000, 0, 1, "A")}), Up(0, 1, 3, "x")}, 0); },
         U(1), ""},
        {"nest_ids_fastest",
         [] { return Nest({Up(0, 100, 3, "o"), List({Up(0, 1, 2, "A"), Up(2, 1, 1, "B"), Up(3, 1, 2, "A")})}, 1); },
         U(1), ""},
        {"nest_three_wheels", [] { return Nest({Up(0, 1000, 2), Up(0, 100, 3, "m"), Up(0, 1, 2)}, 1); }, U(7), ""},
        {"nest_over_mesh", [] { return Nest({Up(0, 10, 3), Mesh(Up(1, 1, 2), 2, 3)}, -1); }, U(1), ""},
        {"nest_single", [] { return Nest({Ints("s", {5, 3, 9, 1})}, 0); }, U(1), ""},
        {"nest_macvlan",
         [] {
             // The slow wheel has 2 elements and the fast one 3, giving 6 values. The slow steps
             // of 10 and 0x100 are larger than anything the fast wheel adds, so no sum occurs
             // twice.
             return Nest({Counter(C::kMacVlan, 32, MVValue(0u, 0ull), MVValue(10u, 0x100ull), 2, "mv", true,
                                  kW32 | kW64),
                          Counter(C::kMacVlan, 32, MVValue(0u, 0ull), MVValue(1u, 1ull), 3, "mv", true, kW32 | kW64)},
                         -1);
         },
         MVValue(1u, 0x10ull), "12:48"},

        // ---- subsets ----
        {"subset_counter", [] { return Subset(Up(0, 1, 10), 1, 4, 2); }, U(3), ""},
        {"subset_ids",
         [] { return Subset(List({Ints("A", {1, 2, 3}), Ints("B", {4}), Ints("A", {5, 6, 7, 8})}), 0, 4, 2); }, U(1),
         ""},
        {"subset_mesh", [] { return Subset(Mesh(Up(1, 1, 4), 3, 30), 2, 7, 5); }, U(1), ""},
        {"subset_whole_steps", [] { return Subset(Up(5, 5, 9), 0, 3, 3); }, U(1), ""},

        // ---- string formats ----
        {"strformat_router", [] { return StrFormat("Router *", {3}, {Up(1, 1, 12)}, U(7), 32, C::kDecimal); }, none,
         ""},
        {"strformat_surplus_star",
         [] { return StrFormat("*.*-*", {0, 2}, {Up(1, 1, 6), Mesh(Up(7, 1, 3), 2, 6)}, U(0), 32, C::kDecimal); },
         none, ""},
        {"strformat_ipv4",
         [] {
             // The list of leading zeros is empty, so the star takes the inner value just as its
             // own format prints it. The constant value passed along differs from all the inner
             // values.
             return StrFormat("host-*", {}, {Counter(C::kIpv4, 32, U(0x0A000001u), U(1), 5, "h")}, U(0x0A000000u),
                              32, C::kIpv4);
         },
         none, ""},

        // ---- random sequences ----
        {"random_decimal", [] { return Random(U(0x100), U(0xFF), 1, "r", 20, C::kDecimal, 32); }, U(1), ""},
        {"random_full32", [] { return Random(U(0), U(0xFFFFFFFFu), 77, "r", 16, C::kDecimal, 32); }, U(1), ""},
        {"random_mac", [] { return Random(Mac(0x020000000000ull), Mac(0x00FFFFFFFFFFull), 5, "m", 12, C::kMac, 48); },
         Mac(1), ""},
        {"random_int64",
         [] {
             // Only the low 16 bits are random and bit 63 is fixed, so the values lie between 2^63
             // and 2^63 + 65535 and use the top bit of the 64-bit type.
             return Random(MVValue::CreateInt64Value(1ull << 63), MVValue::CreateInt64Value(0xFFFF), 9, "w", 10,
                           C::kDecimal, 64);
         },
         MVValue::CreateInt64Value(1), ""},
        {"random_ipv6",
         [] {
             // The mask covers the whole low half, while the high half comes only from the fixed
             // bits and stays constant.
             return Random(MVValue(U128(0x20010db800000000ull, 0)), MVValue(U128(0, ~0ull)), 3, "v6", 10, C::kIpv6,
                           128);
         },
         MVValue(U128(0, 1)), ""},
        {"random_bool", [] { return Random(U(0), U(1), 1, "b", 8, C::kBool, 1); }, none, ""},
        {"random_mask_zero", [] { return Random(U(0x1234), U(0), 4, "z", 6, C::kDecimal, 32); }, U(1), ""},

        // ---- random sequences without duplicates ----
        {"nodups_32", [] { return RandomNoDups(32, 1, 10, ""); }, U(100), ""},
        {"nodups_32_step", [] { return RandomNoDups(32, 7, 11, "n"); }, U(1), ""},
        {"nodups_32_window", [] { return RandomNoDups(32, 5, 30, "w"); }, U(1), ""},
        {"nodups_64", [] { return RandomNoDups(64, 11, 40, "l"); }, MVValue::CreateInt64Value(5), ""},
        {"nodups_128", [] { return RandomNoDups(128, 1, 10, "v"); }, MVValue(U128(0, 1)), ""},

        // ---- min/max filters ----
        {"minmax_clamp", [] { return MinMax(Up(0, 3, 12), 10, 20, false); }, U(1), ""},
        {"minmax_rollover", [] { return MinMax(Up(0, 3, 12), 10, 20, true); }, U(1), ""},
        {"minmax_list", [] { return MinMax(List({Up(5, 1, 4, "a"), Ints("b", {30, 15, 0})}), 6, 16, true); }, U(1),
         ""},

        // ---- what the sequence builder makes ----
        {"builder_runs_and_progressions",
         [] {
             // The data mixes what a builder can shorten: progressions such as 1, 2, 3, 4, plain
             // repeats such as 5, 5, 5, 5, and progressions with repeated elements. The last run
             // is 0, 10, 20 combined with 0, 1, 2, which is the shape of a nest. The id "a"
             // returns after "b" and must stay a separate run.
             return Builder(Stream({{"a", {1, 2, 3, 4, 9, 9, 10, 11, 12, 12, 14, 16, 5, 5, 5, 5}},
                                    {"b", {6, 7, 8, 20, 20, 30, 30}},
                                    {"a", {0, 1, 2, 10, 11, 12, 20, 21, 22}}}));
         },
         U(1), ""},
        {"builder_nests", [] { return Builder(Stream({{"", {0, 1, 2, 10, 11, 12, 20, 21, 22, 1, 1, 2, 2, 3, 3}}})); },
         U(1), ""},
        {"builder_markers",
         [] {
             // Numbers come first, then two equal strings and a different one, then a number
             // again, all under the id "x". Only the kind of value can separate the pieces, as the
             // id never changes.
             Model m = Stream({{"x", {4, 5, 6}}});
             for (const char* t : {"p", "p", "q"}) {
                 m.values.push_back(MVValue(std::string(t)));
                 m.ids.push_back("x");
             }
             // Returning to a number after the strings checks that the builder can leave them
             // again and does not stop at the last one.
             m.values.push_back(U(7));
             m.ids.push_back("x");
             return Builder(m);
         },
         none, ""},
    };
    (void)removePacket;
    (void)reserve;
    return rows;
}

}  // namespace

const std::vector<Row>& ConformanceRows()
{
    // The table is made on the first call and kept until the program ends, so references to its
    // rows stay valid and later calls return the same rows in the same order.
    static const std::vector<Row> rows = MakeRows();
    return rows;
}

}  // namespace mvconf
