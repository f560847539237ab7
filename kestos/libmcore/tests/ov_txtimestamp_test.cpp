// Transmit stamps with the port kernel's socket calls played by the test
// (stock kernels give the option and control-message numbers other
// meanings), CPDP tracking records and the CPDP update frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

#include "linklist.h"
#include "ov_txtimestamp.h"
#include "pal_port.h"

namespace {

std::vector<std::string> g_reports;
void record_report(ov_txtimestamp_ctx*, void* item, const char* stamp, void*)
{
    g_reports.push_back(std::string(static_cast<const char*>(item)) + "=" + stamp);
}

// What the fake stack saw on the last send, and what it returns next.
std::vector<std::pair<int, uint32_t>> g_sent_cmsgs;  // (type, first word)
ssize_t g_send_result = 10;
ssize_t fake_send(int, const msghdr* msg, int)
{
    g_sent_cmsgs.clear();
    for (cmsghdr* c = CMSG_FIRSTHDR(const_cast<msghdr*>(msg)); c; c = CMSG_NXTHDR(const_cast<msghdr*>(msg), c)) {
        uint32_t w = 0;
        std::memcpy(&w, CMSG_DATA(c), sizeof w);
        g_sent_cmsgs.emplace_back(c->cmsg_type, w);
    }
    if (g_send_result < 0)
        errno = ENOBUFS;
    return g_send_result;
}

// The next error-queue report: optional stamp, optional id.
struct Report {
    bool stamp = false;
    uint32_t hi = 0;
    uint16_t lo = 0;
    bool id = false;
    uint32_t id_value = 0;
};
Report g_next;
ssize_t fake_recv(int, msghdr* msg, int flags)
{
    EXPECT_EQ(flags, OV_TXTS_ERRQUEUE);
    size_t used = 0;
    auto add = [&](int type, const void* data, size_t len) {
        cmsghdr* c = reinterpret_cast<cmsghdr*>(static_cast<uint8_t*>(msg->msg_control) + used);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = type;
        c->cmsg_len = CMSG_LEN(len);
        std::memcpy(CMSG_DATA(c), data, len);
        used += CMSG_SPACE(len);
    };
    if (g_next.stamp) {
        uint8_t b[6];
        std::memcpy(b, &g_next.hi, 4);
        std::memcpy(b + 4, &g_next.lo, 2);
        add(OV_TXTS_SO_ENABLE, b, 6);
    }
    if (g_next.id)
        add(OV_TXTS_CMSG_ID, &g_next.id_value, 4);
    msg->msg_controllen = used;
    return 0;
}

class TxTimestamp : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_reports.clear();
        g_send_result = 10;
        pal_port_kernel_set_override(1);
        ov_txtimestamp_set_syscalls(fake_send, fake_recv);
        ctx = ov_txtimestamp_context_create(nullptr, record_report, nullptr);
        ASSERT_NE(ctx, nullptr);
        items = list_create();
        listnode_append(items, const_cast<char*>("a"));
        listnode_append(items, const_cast<char*>("b"));
    }
    void TearDown() override
    {
        list_destroy(items);
        ov_txtimestamp_context_free(ctx);
        ov_txtimestamp_set_syscalls(nullptr, nullptr);
        pal_port_kernel_set_override(-1);
    }
    ov_txtimestamp_ctx* ctx = nullptr;
    list* items = nullptr;
};

TEST_F(TxTimestamp, OneStampAnswersEveryRequestUpToItsId)
{
    ctx->next_id = 4;
    const char data[] = "payload";
    ASSERT_EQ(ov_txtimestamp_send(7, data, sizeof data, 0, items), 10);
    ASSERT_EQ(g_sent_cmsgs.size(), 1u);
    EXPECT_EQ(g_sent_cmsgs[0], std::make_pair(OV_TXTS_CMSG_REQUEST, 4u));
    ASSERT_EQ(ov_txtimestamp_send(7, data, sizeof data, 0, items), 10);
    EXPECT_EQ(ov_txtimestamp_waiting(7), 2u);

    g_next = Report{true, 0x01020304, 0x0506, true, 5};
    EXPECT_EQ(ov_txtimestamp_process(7), 0);  // nothing left to read
    EXPECT_EQ(g_reports, (std::vector<std::string>{"a=0x010203040506", "b=0x010203040506", "a=0x010203040506",
                                                   "b=0x010203040506"}));
    EXPECT_EQ(ov_txtimestamp_waiting(7), 0u);
}

TEST_F(TxTimestamp, FailedSendsAndHalfReportsLeaveNothingBehind)
{
    g_send_result = -1;
    EXPECT_EQ(ov_txtimestamp_send(8, "x", 1, 0, items), -1);
    EXPECT_EQ(errno, ENOBUFS);
    EXPECT_EQ(ov_txtimestamp_waiting(8), 0u);

    g_send_result = 1;
    ASSERT_EQ(ov_txtimestamp_send(8, "x", 1, 0, items), 1);
    g_next = Report{true, 1, 2, false, 0};  // a stamp without its id
    EXPECT_EQ(ov_txtimestamp_process(8), 1);
    g_next = Report{false, 0, 0, true, 1};  // an id without its stamp
    EXPECT_EQ(ov_txtimestamp_process(8), 1);
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ(ov_txtimestamp_waiting(8), 1u);
}

TEST_F(TxTimestamp, SendmsgKeepsTheCallersControlData)
{
    uint8_t control[CMSG_SPACE(sizeof(int))] = {};
    cmsghdr* c = reinterpret_cast<cmsghdr*>(control);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = 2;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    int ttl = 64;
    std::memcpy(CMSG_DATA(c), &ttl, sizeof ttl);
    char payload[] = "x";
    iovec iov{payload, 1};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ASSERT_EQ(ov_txtimestamp_sendmsg(9, &msg, 0, items), 10);
    ASSERT_EQ(g_sent_cmsgs.size(), 2u);
    EXPECT_EQ(g_sent_cmsgs[0], std::make_pair(2, 64u));
    EXPECT_EQ(g_sent_cmsgs[1].first, OV_TXTS_CMSG_REQUEST);
}

TEST_F(TxTimestamp, StockKernelSendsPlainly)
{
    pal_port_kernel_set_override(0);
    ASSERT_EQ(ov_txtimestamp_send(7, "x", 1, 0, items), 10);
    EXPECT_TRUE(g_sent_cmsgs.empty());
    EXPECT_EQ(ov_txtimestamp_waiting(7), 0u);
    EXPECT_EQ(ov_txtimestamp_enable(7), -1);
}

std::vector<uint8_t> cpdp(uint16_t a, uint16_t b, uint8_t fill)
{
    std::vector<uint8_t> r(4 + a + b, fill);
    std::memcpy(r.data(), &a, 2);
    std::memcpy(r.data() + 2, &b, 2);
    return r;
}

TEST_F(TxTimestamp, CpdpRecordsAddOnceRemoveQuietlyAndRefuseOversize)
{
    auto r1 = cpdp(3, 2, 7), r2 = cpdp(3, 2, 8), big = cpdp(1000, 41, 1), edge = cpdp(1000, 40, 1);
    EXPECT_EQ(ov_cpdp_tracking_update(r1.data(), r1.size(), OV_CPDP_ADD), 1);
    EXPECT_EQ(ov_cpdp_tracking_update(r1.data(), r1.size(), OV_CPDP_ADD), 1);
    EXPECT_EQ(ov_cpdp_tracking_update(r2.data(), r2.size(), OV_CPDP_REMOVE), 1);
    EXPECT_EQ(ov_cpdp_tracking_find(r1.data(), r1.size()), 1);
    EXPECT_EQ(ov_cpdp_tracking_find(r2.data(), r2.size()), 0);
    EXPECT_EQ(ov_cpdp_tracking_update(big.data(), big.size(), OV_CPDP_ADD), 0);
    EXPECT_EQ(ov_cpdp_tracking_update(edge.data(), edge.size(), OV_CPDP_ADD), 1);
    // Lengths that claim more than the caller's bytes are refused too.
    EXPECT_EQ(ov_cpdp_tracking_update(r1.data(), r1.size() - 1, OV_CPDP_ADD), 0);

    list* all = ov_cpdp_tracking_collect([](const ov_cpdp_copy*, void*) { return 0; }, nullptr, 99);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(LISTCOUNT(all), 2u);
    auto* first = static_cast<ov_cpdp_copy*>(all->head->data);
    EXPECT_EQ(first->tag, 99u);
    EXPECT_EQ(first->len_a, 3);  // ordered by A first
    all->del = ov_cpdp_copy_free;
    list_destroy(all);
    EXPECT_EQ(ov_cpdp_tracking_collect([](const ov_cpdp_copy*, void*) { return 1; }, nullptr, 1), nullptr);

    EXPECT_EQ(ov_cpdp_tracking_update(r1.data(), r1.size(), OV_CPDP_REMOVE), 1);
    EXPECT_EQ(ov_cpdp_tracking_find(r1.data(), r1.size()), 0);
}

TEST(CpdpFrame, RecordFieldsSitFourBytesOn)
{
    uint8_t record[OV_CPDP_RECORD_SIZE];
    for (size_t i = 0; i < sizeof record; ++i)
        record[i] = static_cast<uint8_t>(i);
    uint8_t frame[OV_CPDP_FRAME_SIZE];
    ov_cpdp_update_frame(record, 3, frame);
    EXPECT_EQ(frame[0], 28);
    EXPECT_EQ(frame[1], 3);
    EXPECT_EQ(frame[2], 0);
    EXPECT_EQ(frame[3], 188);
    EXPECT_EQ(frame[4], 0);     // kind
    EXPECT_EQ(frame[8], 4);     // name: record byte 4
    EXPECT_EQ(frame[24], 20);   // length A
    EXPECT_EQ(frame[28], 24);   // data: record byte 24
    EXPECT_EQ(frame[108], 104); // length C
    EXPECT_EQ(frame[191], 187);
}

TEST(TxTimestampCaps, Bit17OfTheCapabilityFile)
{
    char root[] = "/tmp/txtsXXXXXX";
    ASSERT_NE(mkdtemp(root), nullptr);
    const char* old = getenv("PROTOEMU_ROOT");
    std::string saved = old ? old : "";
    setenv("PROTOEMU_ROOT", root, 1);
    EXPECT_EQ(ov_cpdp_is_timestamp_supported(), 0);  // no capability file: no stamps
    ASSERT_EQ(std::system(("mkdir -p " + std::string(root) + "/proc/sys/net/ovnam_llm").c_str()), 0);
    const std::string caps = std::string(root) + "/proc/sys/net/ovnam_llm/caps";
    std::ofstream(caps) << (1u << 17) << "\n";
    EXPECT_EQ(ov_cpdp_is_timestamp_supported(), 1);
    std::ofstream(caps) << (1u << 16) << "\n";
    EXPECT_EQ(ov_cpdp_is_timestamp_supported(), 0);
    if (old)
        setenv("PROTOEMU_ROOT", saved.c_str(), 1);
    else
        unsetenv("PROTOEMU_ROOT");
    ASSERT_EQ(std::system(("rm -rf " + std::string(root)).c_str()), 0);
}

}  // namespace
