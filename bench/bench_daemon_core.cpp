// Timing wheels of the daemon core: one tick of a spread wheel of 1000
// slots holding 100,000 events (aim: under 50 us), and restarting or
// removing an event (aim: under 200 ns), each beside a plain baseline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "benchRatio.h"
#include "ov_timer_array.h"
#include "pal_memory.h"
#include "thread.h"

namespace {

uint32_t count_cb(void* arg)
{
    ++*static_cast<uint64_t*>(arg);
    return 0;
}

struct Loop {
    Loop()
    {
        pal_mem_start();
        master = thread_master_create();
        ov_tarray_thread_start();
    }
    ~Loop()
    {
        ov_tarray_thread_exit();
        thread_master_free(master);
        pal_mem_stop();
    }
    struct thread_master* master;
};

void BM_WheelTick100kIn1000Slots(benchmark::State& state)
{
    Loop loop;
    ov_tarray* w = ov_tarray_get(1000, 1000, OV_TARRAY_MODE_SPREAD);
    uint64_t fired = 0;
    for (int i = 0; i < 100000; ++i)
        ov_tarray_event_add(w, count_cb, &fired);
    for (auto _ : state)
        ov_tarray_on_tick(w);
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations());
    ov_tarray_release(w);
}
BENCHMARK(BM_WheelTick100kIn1000Slots);

// The same 100 callbacks called from a plain array.
void BM_Call100FromAnArray(benchmark::State& state)
{
    uint64_t fired = 0;
    std::vector<uint32_t (*)(void*)> calls(100, count_cb);
    for (auto _ : state) {
        for (auto* cb : calls)
            cb(&fired);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Call100FromAnArray);

// The next event of a walk that visits the events far apart (7919 is
// prime to 100,000): the index wraps by a compare, not a divide. The
// wheel's loops and the floor's step alike, so neither pays a divide whose
// divisor the compiler may keep in memory behind the stores of the turn.
size_t Step(size_t i, size_t n)
{
    i += 7919;
    return i >= n ? i - n : i;
}

void BM_WheelRestartEvent(benchmark::State& state)
{
    Loop loop;
    ov_tarray* w = ov_tarray_get(1000, 1000, OV_TARRAY_MODE_SPREAD);
    uint64_t fired = 0;
    std::vector<ov_tarray_event*> events;
    for (int i = 0; i < 100000; ++i)
        events.push_back(ov_tarray_event_add(w, count_cb, &fired));
    size_t i = 0;
    for (auto _ : state) {
        ov_tarray_event_restart(events[i]);
        i = Step(i, events.size());
    }
    state.SetItemsProcessed(state.iterations());
    ov_tarray_release(w);
}
BENCHMARK(BM_WheelRestartEvent);

void BM_WheelRemoveAndAddEvent(benchmark::State& state)
{
    Loop loop;
    ov_tarray* w = ov_tarray_get(1000, 1000, OV_TARRAY_MODE_SPREAD);
    uint64_t fired = 0;
    std::vector<ov_tarray_event*> events;
    for (int i = 0; i < 100000; ++i)
        events.push_back(ov_tarray_event_add(w, count_cb, &fired));
    size_t i = 0;
    for (auto _ : state) {
        ov_tarray_event_remove(events[i]);
        events[i] = ov_tarray_event_add(w, count_cb, &fired);
        i = Step(i, events.size());
    }
    state.SetItemsProcessed(state.iterations());
    ov_tarray_release(w);
}
BENCHMARK(BM_WheelRemoveAndAddEvent);

// A plain queue: pop one, push one.
void BM_DequePopPush(benchmark::State& state)
{
    std::deque<uint64_t> q(100000, 1);
    for (auto _ : state) {
        uint64_t v = q.front();
        q.pop_front();
        q.push_back(v + 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DequePopPush);

// What any remove + add of a spread wheel of intrusive lists does at least:
// unlink a node from its list (its two neighbours, scattered over 100,000
// nodes) and push it on the head of the next slot's list (whose head is a
// node long untouched), with no allocation. Nodes of an event's size,
// allocated one by one as the wheel's are.
struct FloorNode {
    FloorNode* next;
    FloorNode* prev;
    void* fields[3];
    struct FloorList* list;
    uint32_t slot;
};
struct FloorList {
    FloorNode* head;
    FloorNode* tail;
    uint32_t count;
};

void FloorUnlink(FloorNode* n)
{
    FloorList* l = n->list;
    (n->prev ? n->prev->next : l->head) = n->next;
    (n->next ? n->next->prev : l->tail) = n->prev;
    --l->count;
}

void FloorPushHead(FloorList* l, FloorNode* n)
{
    n->prev = nullptr;
    n->next = l->head;
    (l->head ? l->head->prev : l->tail) = n;
    l->head = n;
    ++l->count;
    n->list = l;
}

void BM_IntrusiveListsUnlinkAndPush(benchmark::State& state)
{
    std::vector<FloorList> lists(1000, FloorList{nullptr, nullptr, 0});
    std::vector<FloorNode*> nodes;
    uint32_t cursor = 0;
    for (int i = 0; i < 100000; ++i) {
        auto* n = static_cast<FloorNode*>(std::calloc(1, sizeof(FloorNode)));
        FloorPushHead(&lists[cursor], n);
        cursor = (cursor + 1) % 1000;
        nodes.push_back(n);
    }
    size_t i = 0;
    for (auto _ : state) {
        FloorUnlink(nodes[i]);
        FloorPushHead(&lists[cursor], nodes[i]);
        cursor = (cursor + 1) % 1000;
        i = Step(i, nodes.size());
    }
    state.SetItemsProcessed(state.iterations());
    for (FloorNode* n : nodes) std::free(n);
}
BENCHMARK(BM_IntrusiveListsUnlinkAndPush);

PROTOEMU_RATIO("wheel tick, 100k events / 1000 slots", "BM_WheelTick100kIn1000Slots", "BM_Call100FromAnArray");
PROTOEMU_RATIO("wheel event restart", "BM_WheelRestartEvent", "BM_DequePopPush");
PROTOEMU_RATIO("wheel event remove + add", "BM_WheelRemoveAndAddEvent", "BM_DequePopPush");
// A plain queue touches no cold memory; the wheel's lists must, and an
// event holds more than the floor's links (its wheel, state, home slot).
PROTOEMU_RATIO("wheel event remove + add / its floor", "BM_WheelRemoveAndAddEvent", "BM_IntrusiveListsUnlinkAndPush",
               3);
PROTOEMU_RATIO("floor: unlink and push of 100k intrusive nodes", "BM_IntrusiveListsUnlinkAndPush", "BM_DequePopPush");

}  // namespace

PROTOEMU_BENCH_MAIN()
