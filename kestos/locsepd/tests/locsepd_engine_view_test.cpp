// Thread 0's copies of a table for the workers: a copy reads as the view
// it was made from, and a change of anything a pass reads tells two views
// apart, so that thread 0 holds back a fresh copy only when the worker's
// would read the same.
#include "locsepd_test_support.h"

#include <functional>

#include "ov_lisp_itr.h"
#include "ov_lisp_ms_mr.h"

namespace {

prefix V4(uint32_t address, uint8_t length = 32)
{
    prefix p{};
    p.family = AF_INET;
    p.prefixlen = length;
    p.u.prefix4.s_addr = address;
    return p;
}

// A view as thread 0 takes one: the table's local range with two
// locators, a chunk's own range with one, two MS/MRs (the second active),
// the router's two ITR-RLOCs and its Tx interface's address.
struct Base {
    // The lists and the view point into these arrays. A copied Base would still point into the one
    // it was copied from, so a test uses it where it was built.
    ov_lisp_locator locators[3]{};
    listnode local_nodes[2]{};
    listnode range_node{};
    list local_list{}, range_list{};
    ov_lisp_ms_mr ms_mrs[2]{};
    ov_lisp_engine_view view{};

    Base()
    {
        for (int i = 0; i < 3; i++) {
            locators[i].priority = uint8_t(1 + i);
            locators[i].weight = 100;
            locators[i].mpriority = 255;
            locators[i].mweight = 0;
            locators[i].flags = 0x05;
            locators[i].addr = V4(0xc0000201 + uint32_t(i));
        }
        // The nodes are linked by hand, so head, tail, count, next and prev have to agree. The
        // callbacks stay null: the lists never free locators that are members of Base.
        local_nodes[0].data = &locators[0];
        local_nodes[1].data = &locators[1];
        local_nodes[0].next = &local_nodes[1];
        local_nodes[1].prev = &local_nodes[0];
        local_list = {&local_nodes[0], &local_nodes[1], 2, nullptr, nullptr};
        range_node.data = &locators[2];
        range_list = {&range_node, &range_node, 1, nullptr, nullptr};
        for (uint32_t i = 0; i < 2; i++) {
            ms_mrs[i].index = i + 1;
            ms_mrs[i].flags = 0x03;
            ms_mrs[i].addr = V4(0xc6336409 + i);
            ms_mrs[i].router_index = 7;
            ms_mrs[i].port_id = 1;
            // The key is four counted bytes without a terminator. The rows below rely on that: one
            // shortens the length to 3 with the bytes unchanged, another changes key[3], the last
            // byte that counts.
            ms_mrs[i].key_len = 4;
            memcpy(ms_mrs[i].key, "key1", 4);
        }
        view.mtype = MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT;
        view.has_local = 1;
        view.local = {0x01, V4(0x01010100, 24), 100, 1440, 10, 0, &local_list};
        view.has_range = 1;
        view.range = {0x01, V4(0x01010100, 24), 50, 1440, 10, 3, &range_list};
        view.withdrawals = 2;
        view.ms_mr_count = 2;
        view.ms_mrs = ms_mrs;
        view.active = 1;
        view.rloc_count = 2;
        view.rlocs[0] = V4(0x7f4f0002);
        view.rlocs[1] = V4(0x7f4f0003);
        view.iface_addr = V4(0x7f4f0002);
        view.standalone = 1;
    }
};

// The view comes from the library's own copy function, so it has to go back through the matching
// free, not through delete. unique_ptr skips this call for a null copy, as when the allocation
// failed.
struct ViewFree {
    void operator()(ov_lisp_engine_view* v) const { ov_lisp_engine_view_free(v); }
};
using Copy = std::unique_ptr<ov_lisp_engine_view, ViewFree>;

// Takes `at` steps from the head, so 0 is the first locator. There is no bounds check: `at` must
// be below the list's count. The reference is into the list, so a row that writes through it
// changes the view itself.
ov_lisp_locator& LocatorAt(const list* l, int at)
{
    listnode* n = l->head;
    while (at-- > 0)
        n = n->next;
    return *static_cast<ov_lisp_locator*>(n->data);
}

TEST(LocsepdEngineView, ACopyReadsAsItsViewAndEveryFieldAPassReadsTellsTwoApart)
{
    const Base base;
    const Copy copy(ov_lisp_engine_view_copy(&base.view, MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(ov_lisp_engine_view_same(&base.view, copy.get()));
    // What prefix_copy carries beside the address is nothing a pass reads.
    {
        Copy padded(ov_lisp_engine_view_copy(&base.view, MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT));
        padded->iface_addr.pad1 = 9;
        padded->rlocs[1].extra = 77;
        LocatorAt(padded->local.locators, 0).addr.pad2 = 3;
        // Three prefixes now differ from the base only in bytes beside the address. A comparison
        // of whole prefixes byte by byte would fail here and make thread 0 post copies that read
        // the same.
        EXPECT_TRUE(ov_lisp_engine_view_same(&base.view, padded.get()));
    }
    struct Row {
        const char* field;
        std::function<void(ov_lisp_engine_view&)> change;
    };
    // Every row starts from a fresh copy, so their order doesn't matter and each difference is
    // tested alone. The rows for a range gone clear only its flag and leave the rest in place, so
    // the flag itself must be compared. A field that a pass newly reads needs a row here.
    const Row rows[] = {
        {"an ITR-RLOC", [](ov_lisp_engine_view& v) { v.rlocs[1] = V4(0x7f4f0004); }},
        {"one ITR-RLOC more", [](ov_lisp_engine_view& v) { v.rlocs[v.rloc_count++] = V4(0x7f4f0004); }},
        {"the Tx interface's address", [](ov_lisp_engine_view& v) { v.iface_addr = V4(0x7f4f0003); }},
        {"the service mode", [](ov_lisp_engine_view& v) { v.standalone = 0; }},
        {"the local range gone", [](ov_lisp_engine_view& v) { v.has_local = 0; }},
        {"the local range's flags", [](ov_lisp_engine_view& v) { v.local.flags ^= 0x02; }},
        {"the local range's first EID", [](ov_lisp_engine_view& v) { v.local.first = V4(0x02020200, 24); }},
        {"the local range's prefix length", [](ov_lisp_engine_view& v) { v.local.first.prefixlen = 25; }},
        {"the local range's count", [](ov_lisp_engine_view& v) { v.local.count++; }},
        {"the local range's TTL", [](ov_lisp_engine_view& v) { v.local.ttl++; }},
        {"the records a Map-Register", [](ov_lisp_engine_view& v) { v.local.max_records++; }},
        {"the quick registrations left", [](ov_lisp_engine_view& v) { v.local.quick_left++; }},
        {"a locator's priority", [](ov_lisp_engine_view& v) { LocatorAt(v.local.locators, 1).priority++; }},
        {"a locator's weight", [](ov_lisp_engine_view& v) { LocatorAt(v.local.locators, 1).weight++; }},
        {"a locator's multicast priority", [](ov_lisp_engine_view& v) { LocatorAt(v.local.locators, 1).mpriority--; }},
        {"a locator's multicast weight", [](ov_lisp_engine_view& v) { LocatorAt(v.local.locators, 1).mweight++; }},
        {"a locator's flags", [](ov_lisp_engine_view& v) { LocatorAt(v.local.locators, 1).flags ^= 0x01; }},
        {"a locator's address", [](ov_lisp_engine_view& v) { LocatorAt(v.local.locators, 0).addr = V4(0xc0000209); }},
        {"a locator gone",
         [](ov_lisp_engine_view& v) {
             // Takes the tail off by hand, two locators becoming one. It needs a node before the
             // last, and reads last->prev before clearing it. The copy is freed later, so its list
             // must stay consistent; the locator goes through the copied list's own del, then the
             // node is released.
             listnode* last = v.local.locators->tail;
             last->prev->next = nullptr;
             v.local.locators->tail = last->prev;
             v.local.locators->count--;
             last->prev = nullptr;
             v.local.locators->del(last->data);
             listnode_release(last);
         }},
        {"the chunk's own range gone", [](ov_lisp_engine_view& v) { v.has_range = 0; }},
        {"the chunk's count", [](ov_lisp_engine_view& v) { v.range.count--; }},
        {"the chunk's locator", [](ov_lisp_engine_view& v) { LocatorAt(v.range.locators, 0).weight--; }},
        {"the withdrawals begun", [](ov_lisp_engine_view& v) { v.withdrawals++; }},
        {"the MS/MRs held", [](ov_lisp_engine_view& v) { v.ms_mr_count = 1; }},
        {"the active MS/MR", [](ov_lisp_engine_view& v) { v.active = 0; }},
        {"no active MS/MR", [](ov_lisp_engine_view& v) { v.active = -1; }},
        {"an MS/MR's index", [](ov_lisp_engine_view& v) { v.ms_mrs[1].index = 9; }},
        {"an MS/MR's flags", [](ov_lisp_engine_view& v) { v.ms_mrs[1].flags ^= 0x04; }},
        {"an MS/MR's address", [](ov_lisp_engine_view& v) { v.ms_mrs[0].addr = V4(0xc633640c); }},
        {"an MS/MR's router", [](ov_lisp_engine_view& v) { v.ms_mrs[0].router_index++; }},
        {"an MS/MR's port", [](ov_lisp_engine_view& v) { v.ms_mrs[0].port_id++; }},
        {"an MS/MR's key length", [](ov_lisp_engine_view& v) { v.ms_mrs[0].key_len = 3; }},
        {"an MS/MR's key", [](ov_lisp_engine_view& v) { v.ms_mrs[1].key[3] = '2'; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        // The copy must own its lists and its MS/MR array. If it shared them with the base, a
        // row's change would show on both sides and the two would still compare as the same.
        Copy changed(ov_lisp_engine_view_copy(&base.view, MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT));
        ASSERT_NE(changed, nullptr);
        row.change(*changed);
        EXPECT_FALSE(ov_lisp_engine_view_same(&base.view, changed.get()));
        // Asked in both directions, for a comparison led by one side's count or flag could miss
        // what only the other has: with one MS/MR against two, a loop over the one finds no
        // difference.
        EXPECT_FALSE(ov_lisp_engine_view_same(changed.get(), &base.view));
        // Its own copy reads as it does.
        const Copy again(ov_lisp_engine_view_copy(changed.get(), MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT));
        ASSERT_NE(again, nullptr);
        // The second copy covers states the base never has, such as an absent range, no active
        // MS/MR, or a list of one locator where there were two.
        EXPECT_TRUE(ov_lisp_engine_view_same(changed.get(), again.get()));
    }
}

}  // namespace
