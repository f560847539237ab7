#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "eRSVPNeighborTxContext.h"
#include "eRSVPOutgoingPacket.h"
#include "testAddress.h"

// Two heap blocks this test binary watches being freed.
static std::atomic<void*> g_watched[2] = {nullptr, nullptr};
static std::atomic<int> g_watchedFreed{0};

static void NoteFree(void* p)
{
    if (p && (p == g_watched[0] || p == g_watched[1])) {
        ++g_watchedFreed;
    }
}

void* operator new(std::size_t size)
{
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    NoteFree(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    NoteFree(p);
    std::free(p);
}
// The nothrow forms too, so that every plain allocation of the binary
// (the framework's locks take theirs with nothrow) pairs with a free here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    NoteFree(p);
    std::free(p);
}

namespace {

using testsupport::Ip;

TEST(RSVPNeighborTxContext, NewContextIsIdleWithDefaultMtu)
{
    ERSVP::NeighborTxContext context;
    EXPECT_EQ(context.m_mtu, 1500u);
    EXPECT_TRUE(context.m_interfaceName.empty());
    EXPECT_TRUE(context.m_name.empty());
    EXPECT_FALSE(context.m_active);
    EXPECT_FALSE(context.m_orphaned);
    EXPECT_FALSE(context.m_peerRefreshReductionCapable);
    EXPECT_TRUE(context.m_queue.empty());
    EXPECT_EQ(context.GetReferenceCount(), 0);
    EXPECT_TRUE(context.m_localAddress.IsIPv4());
    EXPECT_TRUE(context.m_localAddress.IsUnset());
    EXPECT_TRUE(context.m_neighborAddress.IsIPv4());
    EXPECT_TRUE(context.m_neighborAddress.IsUnset());
}

TEST(RSVPNeighborTxContext, ReleaseCountsDownEachHolder)
{
    ERSVP::NeighborTxContext context;
    EXPECT_EQ(context.AddReference(), 1);
    EXPECT_EQ(context.AddReference(), 2);
    EXPECT_EQ(context.Release(), 1);
    EXPECT_EQ(context.Release(), 0);
}

TEST(RSVPNeighborTxContext, QueueKeepsOrderAndErasesInPlace)
{
    ERSVP::NeighborTxContext context;
    ERSVP::OutgoingPacket a, b, c;
    context.m_queueLock.Lock();
    context.Enqueue(&a);
    context.Enqueue(&b);
    context.Enqueue(&c);
    auto after = context.EraseQueued(std::next(context.m_queue.begin()));
    context.m_queueLock.Unlock();
    ASSERT_EQ(context.m_queue.size(), 2u);
    EXPECT_EQ(context.m_queue.front(), &a);
    EXPECT_EQ(*after, &c);
}

// A node taken off the queue carries the next packet queued, which still
// goes to the back.
TEST(RSVPNeighborTxContext, ANodeTakenOffTheQueueCarriesTheNextPacketInOrder)
{
    ERSVP::NeighborTxContext context;
    ERSVP::OutgoingPacket a, b, c, d;
    context.m_queueLock.Lock();
    context.Enqueue(&a);
    context.Enqueue(&b);
    context.PopQueued();
    context.Enqueue(&c);
    context.EraseQueued(context.m_queue.begin());
    context.Enqueue(&d);
    context.m_queueLock.Unlock();
    ASSERT_EQ(context.m_queue.size(), 2u);
    EXPECT_EQ(context.m_queue.front(), &c);
    EXPECT_EQ(context.m_queue.back(), &d);
    EXPECT_TRUE(context.m_spareNodes.empty());
}

TEST(RSVPNeighborTxContext, HoldersOnManyThreadsBalance)
{
    ERSVP::NeighborTxContext context;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&context] {
            for (int i = 0; i < 1000; ++i) {
                context.AddReference();
                context.Release();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(context.GetReferenceCount(), 0);
}

TEST(RSVPOutgoingPacket, NewPacketIsEmpty)
{
    ERSVP::OutgoingPacket packet;
    EXPECT_TRUE(packet.GetAttachments().empty());
    EXPECT_TRUE(packet.GetBytes().IsEmpty());
    EXPECT_TRUE(packet.GetDestination().IsIPv4());
    EXPECT_TRUE(packet.GetDestination().IsUnset());
    EXPECT_TRUE(packet.GetSource().IsUnset());
}

// A packet's addresses take the family and all sixteen bytes given, never
// the class, over whatever the packet held before and after a reuse.
TEST(RSVPOutgoingPacket, AddressesTakeFamilyAndBytes)
{
    using testsupport::Patterned;
    constexpr unsigned short kV4 = EmProto_EIPAddress::kFamilyIPv4;
    constexpr unsigned short kV6 = EmProto_EIPAddress::kFamilyIPv6;
    const struct {
        unsigned short beforeFamily, family, kind;
    } cases[] = {{kV4, kV4, 0}, {kV4, kV6, 0}, {kV6, kV4, 0}, {kV4, kV4, EmProto_EIPAddress::kKindGroup},
                 {kV6, kV6, 1}, {7, 9, 5}};
    for (const auto& c : cases) {
        ERSVP::OutgoingPacket packet;
        for (int round = 0; round < 2; ++round) {
            packet.SetDestination(Patterned(c.beforeFamily, 3, 0x10));
            packet.SetSource(Patterned(c.beforeFamily, 3, 0x30));
            const EmProto_EIPAddress to = Patterned(c.family, c.kind, 0xA0);
            const EmProto_EIPAddress from = Patterned(c.family, c.kind, 0xC0);
            packet.SetDestination(to);
            packet.SetSource(from);
            EXPECT_EQ(packet.GetDestination().GetFamilyWord(), static_cast<uint32_t>(c.family)) << c.family;
            EXPECT_EQ(packet.GetSource().GetFamilyWord(), static_cast<uint32_t>(c.family)) << c.family;
            EXPECT_EQ(std::memcmp(packet.GetDestination().GetAddressBytes(), to.GetAddressBytes(), 16), 0);
            EXPECT_EQ(std::memcmp(packet.GetSource().GetAddressBytes(), from.GetAddressBytes(), 16), 0);
            packet.Reuse();
        }
    }
}

TEST(RSVPOutgoingPacket, AddressesAndBytesAreCopies)
{
    ERSVP::OutgoingPacket packet;
    EmProto_EIPAddress destination = Ip("2001:db8::7");
    EmProto_EIPAddress source = Ip("10.0.0.1");
    packet.SetDestination(destination);
    packet.SetSource(source);
    destination = Ip("192.0.2.9");
    EXPECT_EQ(packet.GetDestination(), Ip("2001:db8::7"));
    EXPECT_TRUE(packet.GetDestination().IsIPv6());
    EXPECT_EQ(packet.GetSource(), Ip("10.0.0.1"));

    unsigned char bytes[] = {0x10, 0x01, 0x00, 0x00, 0x40, 0x00, 0x00, 0x08};
    packet.SetBytes(bytes, sizeof bytes);
    bytes[0] = 0;
    ASSERT_EQ(packet.GetBytes().GetSize(), 8u);
    EXPECT_EQ(packet.GetBytes()[0], 0x10);

    EmProto_EBlob other(bytes, 4);
    packet.CopyBytes(other);
    other[1] = 0xFF;
    ASSERT_EQ(packet.GetBytes().GetSize(), 4u);
    EXPECT_EQ(packet.GetBytes()[1], 0x01);

    packet.SetTtl(255);
    EXPECT_EQ(packet.GetTtl(), 255);
}

TEST(RSVPOutgoingPacket, DeletingThePacketFreesEveryAttachment)
{
    auto* packet = new ERSVP::OutgoingPacket;
    for (uint32_t i = 0; i < 2; ++i) {
        auto* record = new EmProto_eHal::Protocol::RSVPSendRequest;
        record->path.AddComponentId(EmProto_EComponentId(std::vector<uint32_t>{1, i}));
        record->instance = 7 + i;
        record->flags = EmProto_eHal::Protocol::RSVPSendRequest::kReport;
        g_watched[i] = record;
        packet->Attach(record);
    }
    packet->Attach(nullptr);
    ASSERT_EQ(packet->GetAttachments().size(), 2u);
    EXPECT_EQ(packet->GetAttachments().back()->instance, 8u);
    g_watchedFreed = 0;
    delete packet;
    EXPECT_EQ(g_watchedFreed.load(), 2);
    g_watched[0] = nullptr;
    g_watched[1] = nullptr;
}

}  // namespace
