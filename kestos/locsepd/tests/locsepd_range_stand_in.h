// A stand-in for the local EID ranges of message code 6 and the locator
// lists the engines hand over: what the site databases and the locators
// see of them.
#pragma once

#include <initializer_list>
#include <vector>

#include "ov_lisp_site_db.h"

namespace locsepd_test {

inline prefix HostV4(uint32_t host_order, uint8_t len)
{
    prefix p{};
    p.family = AF_INET;
    p.prefixlen = len;
    p.u.prefix4.s_addr = host_order;
    return p;
}

// The address of a value for the length of the full expression.
template <class T>
const T* Ptr(const T& v)
{
    return &v;
}

// A locator list as the engines hand one over: the caller's records.
struct Locators {
    explicit Locators(std::initializer_list<uint32_t> addrs)
    {
        held = list_create();
        for (uint32_t a : addrs) {
            items.push_back(ov_lisp_locator{});
            items.back().addr = HostV4(a, 32);
            items.back().flags = OV_LISP_LOCATOR_F_REACHABLE;
        }
        for (auto& l : items)
            listnode_append(held, &l);
    }
    ~Locators() { list_destroy(held); } // no delete callback: the nodes only
    Locators(const Locators&) = delete;
    Locators& operator=(const Locators&) = delete;
    std::vector<ov_lisp_locator> items;
    struct list* held;
};

struct FakeRange {
    ov_lisp_table* table;
    uint32_t index;
    prefix start;
    uint32_t count;
    uint32_t ttl;
    uint8_t proxy;
    list* locators = nullptr;
    ov_lisp_local_range* Handle() { return reinterpret_cast<ov_lisp_local_range*>(this); }
};
inline std::vector<FakeRange*> g_ranges;
inline ov_lisp_local_range* FindRange(ov_lisp_table* t, uint32_t index)
{
    for (auto* r : g_ranges)
        if (r->table == t && r->index == index)
            return r->Handle();
    return nullptr;
}
inline int ViewRange(ov_lisp_local_range* range, ov_lisp_local_range_view* v)
{
    auto* r = reinterpret_cast<FakeRange*>(range);
    v->table = r->table;
    v->index = r->index;
    v->start = r->start;
    v->count = r->count;
    v->ttl = r->ttl;
    v->proxy_reply = r->proxy;
    v->locators = &r->locators;
    return 0;
}
// A stand-in range has no registration to restart when its locators change:
// the real hook would read a local range's fields past the stand-in's end.
inline const ov_lisp_local_range_ops g_range_ops = {FindRange, ViewRange, nullptr};
// Takes the stand-in ranges out of their tables' lists, whose delete
// callback is the real ranges' free.
inline void UnlistFakes()
{
    for (auto* r : g_ranges)
        if (r->table && r->table->local_ranges)
            listnode_remove_data(r->table->local_ranges, r->Handle());
}

}  // namespace locsepd_test
