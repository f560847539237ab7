#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "eCountedPtr.h"
#include "eIsisLSPFlagList.h"
#include "eProtocolServerBase.h"

namespace {

struct Tracked {
    explicit Tracked(std::atomic<int>& counter, int number = 0) : destroyed(counter), id(number) {}
    virtual ~Tracked() { ++destroyed; }
    std::atomic<int>& destroyed;
    int id;
};

}  // namespace

TEST(CountedPtr, LastReleaseDeletesTheObjectOnce)
{
    std::atomic<int> destroyed{0};
    {
        ECountedPtr<Tracked> a(new Tracked(destroyed));
        ECountedPtr<Tracked> b(a);
        ECountedPtr<Tracked> c;
        c = b;
        c = c;
        EXPECT_EQ(a.GetCount(), 3);
        b.Release();
        EXPECT_EQ(a.GetCount(), 2);
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(c->id, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(CountedRef, LastStrongReferenceDestroysTheObjectOnce)
{
    std::atomic<int> destroyed{0};
    EmProto_ECountedRef<Tracked> a(new Tracked(destroyed, 7));
    {
        EmProto_ECountedRef<Tracked> b(a);
        EXPECT_EQ(a.GetStrongCount(), 2);
        EXPECT_EQ(a.GetBlockCount(), 2);
        EXPECT_EQ(b->id, 7);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(a.GetStrongCount(), 1);
    a.Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(a.Get(), nullptr);
    a.Release();  // empty: nothing
    EXPECT_EQ(destroyed, 1);
}

TEST(CountedRef, DetachedLastReferenceLeavesTheObjectAlive)
{
    std::atomic<int> destroyed{0};
    Tracked* object = new Tracked(destroyed);
    {
        EmProto_ECountedRef<Tracked> a(object);
        a.SetDetached(true);
        EXPECT_EQ(a.Get(), nullptr);
        EmProto_ECountedRef<Tracked> copy(a);
        EXPECT_TRUE(copy.IsDetached());
    }
    EXPECT_EQ(destroyed, 0);
    delete object;
}

TEST(CountedRef, CopyOfZeroCountsKeepsNothingAlive)
{
    std::atomic<int> destroyed{0};
    EmProto_ECountedRef<Tracked> a(new Tracked(destroyed));
    ECountBlock* block = a.GetCountBlock();
    ECountBlock* holder = static_cast<ECountBlock*>(block->object.load());
    block->count = 0;
    holder->count = 0;
    {
        EmProto_ECountedRef<Tracked> b(a);
        EXPECT_EQ(b.GetBlockCount(), 0);
        EXPECT_EQ(b.GetStrongCount(), 0);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(block->count, 0);
    // Back to one reference so that the test leaves nothing behind.
    block->count = 1;
    holder->count = 1;
    a.Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(CountedRef, CountsStayExactAcrossThreads)
{
    std::atomic<int> destroyed{0};
    EmProto_ECountedRef<Tracked> root(new Tracked(destroyed));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&root] {
            for (int i = 0; i < 2000; ++i) {
                EmProto_ECountedRef<Tracked> copy(root);
                EmProto_ECountedRef<Tracked> again(copy);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(root.GetStrongCount(), 1);
    EXPECT_EQ(root.GetBlockCount(), 1);
    EXPECT_EQ(destroyed, 0);
}

namespace {

constexpr int kStressThreads = 8;

// An object whose holders each write their own slot before letting go: the
// destructor reads every slot, so a release that did not publish its
// holder's writes to the deleting thread is a data race the thread
// sanitizer reports.
struct Shared {
    Shared(std::atomic<int>& destroyedCount, std::atomic<long>& slotSum) : destroyed(destroyedCount), sum(slotSum) {}
    ~Shared()
    {
        long total = 0;
        for (int v : slots) {
            total += v;
        }
        sum += total;
        ++destroyed;
    }
    std::atomic<int>& destroyed;
    std::atomic<long>& sum;
    int slots[kStressThreads] = {};
};

// Runs `work(t)` on kStressThreads threads released at once.
template <class Work>
void RunTogether(Work work)
{
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kStressThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (!go.load()) {
                std::this_thread::yield();
            }
            work(t);
        });
    }
    while (ready.load() < kStressThreads) {
        std::this_thread::yield();
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace

// Holders on many threads copy, write through and drop one object at once,
// the creator letting go first: whoever holds it last deletes it, exactly
// once, and sees every holder's writes.
template <class Ptr>
void CopyAndDropOnManyThreads()
{
    constexpr int kRounds = 200;
    std::atomic<int> destroyed{0};
    std::atomic<long> sum{0};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<Ptr> handed(kStressThreads);
        {
            Ptr root(new Shared(destroyed, sum));
            for (Ptr& h : handed) {
                h = root;
            }
        }
        RunTogether([&](int t) {
            Ptr mine(std::move(handed[t]));
            Ptr copy(mine);
            copy->slots[t] = t + 1;
            mine.Release();
            Ptr again = copy;
            copy.Release();
        });
    }
    EXPECT_EQ(destroyed, kRounds);
    EXPECT_EQ(sum, static_cast<long>(kRounds) * kStressThreads * (kStressThreads + 1) / 2);
}

TEST(CountedPtr, LastHolderOnAnyThreadDeletesOnceAndSeesEveryWrite)
{
    CopyAndDropOnManyThreads<ECountedPtr<Shared>>();
}

// The same with counted references, whose strong count and block count
// fall to 0 on different threads.
TEST(CountedRef, LastStrongReferenceOnAnyThreadDestroysOnce)
{
    CopyAndDropOnManyThreads<EmProto_ECountedRef<Shared>>();
}

// A count that reached 0 stays 0 however many threads copy and drop
// pointers to it at once, and the object is never deleted by them.
TEST(CountedPtr, ZeroCountStaysZeroUnderConcurrentCopies)
{
    std::atomic<int> destroyed{0};
    std::atomic<long> sum{0};
    Shared* object = new Shared(destroyed, sum);
    ECountedPtr<Shared> root(object);
    ECountedPtr<Shared> zero(root);
    // Both pointers now share a block at 0; the test restores it below.
    ECountBlock* block = root.GetCountBlock();
    block->count = 0;
    RunTogether([&](int) {
        for (int i = 0; i < 1000; ++i) {
            ECountedPtr<Shared> copy(zero);
            ECountedPtr<Shared> again(copy);
            EXPECT_EQ(again.GetCount(), 0);
        }
    });
    EXPECT_EQ(root.GetCount(), 0);
    EXPECT_EQ(destroyed, 0);
    block->count = 2;
    root.Release();
    zero.Release();
    EXPECT_EQ(destroyed, 1);
}

namespace {

// An LSP entry as the IS-IS store keeps it: a reference and two flags.
struct Lsp {
    uint64_t id;
};
struct LspEntry {
    EmProto_ECountedRef<Lsp> lsp;
    unsigned char flag1 = 0;
    unsigned char flag2 = 0;
    static bool IsBeforeKey(const LspEntry& a, const LspEntry& b) { return a.lsp->id < b.lsp->id; }
};

LspEntry Make(const EmProto_ECountedRef<Lsp>& ref, unsigned char f1 = 0)
{
    LspEntry e;
    e.lsp = ref;
    e.flag1 = f1;
    return e;
}

std::vector<uint64_t> Ids(const EIsisLSPFlagListT<LspEntry>& list)
{
    std::vector<uint64_t> ids;
    list.ForEach([&](const LspEntry& e) { ids.push_back(e.lsp->id); });
    return ids;
}

}  // namespace

TEST(LspFlagList, KeepsInsertionOrderAndUpdatesInPlace)
{
    EmProto_ECountedRef<Lsp> a(new Lsp{30});
    EmProto_ECountedRef<Lsp> b(new Lsp{10});
    EmProto_ECountedRef<Lsp> c(new Lsp{20});
    EIsisLSPFlagListT<LspEntry> list;
    EXPECT_TRUE(list.IsEmpty());
    list.PushBack(Make(a));
    list.PushBack(Make(b));
    list.InsertOrUpdate(Make(c));
    EXPECT_EQ(Ids(list), (std::vector<uint64_t>{30, 10, 20}));
    EXPECT_EQ(a.GetStrongCount(), 2);

    EXPECT_TRUE(list.InsertOrUpdate(Make(b, 9)));
    EXPECT_EQ(list.GetSize(), 3u);
    EXPECT_EQ(Ids(list), (std::vector<uint64_t>{30, 10, 20}));
    std::vector<int> flags;
    list.ForEach([&](const LspEntry& e) { flags.push_back(e.flag1); });
    EXPECT_EQ(flags, (std::vector<int>{0, 9, 0}));

    EmProto_ECountedRef<Lsp> missing(new Lsp{99});
    EXPECT_FALSE(list.Erase(Make(missing)));
    EXPECT_TRUE(list.Erase(Make(a)));
    EXPECT_EQ(a.GetStrongCount(), 1);

    EIsisLSPFlagListT<LspEntry> copy(list);
    LspEntry out = Make(missing);
    EXPECT_TRUE(copy.TryPopBack(out));
    EXPECT_EQ(out.lsp->id, 20u);
    EXPECT_EQ(missing.GetStrongCount(), 1);  // the out entry's old reference was released
    copy.PopFront(out);
    EXPECT_EQ(out.lsp->id, 10u);
    EXPECT_EQ(out.flag1, 9);
    EXPECT_FALSE(copy.TryPopFront(out));
    EXPECT_EQ(list.GetSize(), 2u);
}

TEST(LspFlagList, DumpShowsTheShape)
{
    EmProto_ECountedRef<Lsp> a(new Lsp{1});
    EmProto_ECountedRef<Lsp> b(new Lsp{2});
    EIsisLSPFlagListT<LspEntry> list;
    list.PushBack(Make(a));
    list.PushBack(Make(b));
    std::string text = "x";
    list.Dump(text);
    EXPECT_EQ(text, "x\nLIST(Size 2): \t\t\nSET(Size 2): \t\t\n");
    list.Clear();
    EXPECT_EQ(a.GetStrongCount(), 1);
}

namespace {

struct FakePort {};
struct FakeHandler {
    explicit FakeHandler(std::atomic<int>& counter, std::string handlerName)
        : gone(counter), name(std::move(handlerName))
    {
    }
    ~FakeHandler() { ++gone; }
    std::atomic<int>& gone;
    std::string name;
};
struct FakeFallback {
    explicit FakeFallback(std::atomic<int>& counter) : gone(counter) {}
    ~FakeFallback() { ++gone; }
    std::atomic<int>& gone;
};

class Server : public EProtocolServerBase<FakePort, FakeHandler, FakeFallback> {
public:
    using EProtocolServerBase::EProtocolServerBase;
    FakeHandler* Find(const std::string& name)
    {
        EmProto_EAutoLock guard(m_handlerLock);
        return FindHandlerLocked([&](const FakeHandler& h) { return h.name == name; });
    }
    void Add(FakeHandler* h)
    {
        EmProto_EAutoLock guard(m_handlerLock);
        m_handlers.push_back(h);
    }
    void SetFallback(FakeFallback* f)
    {
        EmProto_EAutoLock guard(m_handlerLock);
        delete m_fallback;
        m_fallback = f;
    }
    std::size_t HandlerCount() { return m_handlers.size(); }
    bool HasFallback() { return m_fallback != nullptr; }
};

}  // namespace

TEST(ProtocolServerBase, StartsEmptyAndOwnsWhatItLists)
{
    FakePort port;
    std::atomic<int> gone{0};
    {
        Server s(&port);
        EXPECT_EQ(s.GetPort(), &port);
        EXPECT_EQ(s.HandlerCount(), 0u);
        EXPECT_FALSE(s.HasFallback());
        EXPECT_EQ(s.Find("OSPF"), nullptr);
        s.Add(nullptr);  // passed over by lookups
        s.Add(new FakeHandler(gone, "OSPF"));
        s.SetFallback(new FakeFallback(gone));
        ASSERT_NE(s.Find("OSPF"), nullptr);
        EXPECT_EQ(s.Find("RIP"), nullptr);
    }
    EXPECT_EQ(gone, 2);

    Server nullPort(nullptr);
    EXPECT_EQ(nullPort.GetPort(), nullptr);
}
