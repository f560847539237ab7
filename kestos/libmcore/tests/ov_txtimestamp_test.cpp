// The timestamp unit against a fake port stack: the socket calls are
// replaced, and the port kernel is declared present for the duration. The
// same unit serves the library's protocol handlers (a database without
// owner) and the daemons' worker threads (a context with its thread).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ov_nsm_msg.h"
#include "ov_txtimestamp.h"
#include "pal_memory.h"
#include "pal_port.h"
#include "testsupport/temporaryRoot.h"

// A named namespace: gtest derives each test from the fixture.
namespace ov_txtimestamp_test {

// One control message for FakeRecvmsg to write. With lengthOverride set, the header claims that
// length while the real data stays as it is.
struct Cmsg {
    int type;
    std::vector<uint8_t> data;
    size_t lengthOverride = 0;  // a cmsg_len other than the data's
};

// Holds what the unit under test did and what the fake calls should answer. Each entry of reports
// is the full answer to one receive call; sendErrno matters only when sendResult is negative.
struct FakePort {
    struct Sent {
        int fd;
        int flags;
        std::vector<uint8_t> control;
        std::vector<uint8_t> payload;
        socklen_t nameLength;
    };
    std::vector<Sent> sent;
    std::deque<std::vector<Cmsg>> reports;
    ssize_t sendResult = 0;  // 0: the payload length
    int sendErrno = 0;
    std::vector<std::pair<int, int>> options;  // option, value
    // Empty makes FakeOpen fail. Otherwise it must hold at least 24 bytes, because FakeIoctl
    // copies that many.
    std::vector<uint8_t> hwState;
    int opens = 0;
    int closes = 0;
};

// The replaced calls have no argument for test state, so they reach it here. It must be set
// whenever the unit can make a call through kFake.
FakePort* g_port = nullptr;

// Copies control data and payload, since the caller's buffers may be gone when the test looks at
// them. The copy is stored before the result is chosen, so a failing send is recorded too.
ssize_t FakeSendmsg(int fd, const struct msghdr* msg, int flags)
{
    FakePort::Sent s{fd, flags, {}, {}, msg->msg_namelen};
    const auto* c = static_cast<const uint8_t*>(msg->msg_control);
    // Without a control buffer the range is empty whatever msg_controllen says.
    s.control.assign(c, c + (c ? msg->msg_controllen : 0));
    for (size_t i = 0; i < msg->msg_iovlen; ++i) {
        const auto* b = static_cast<const uint8_t*>(msg->msg_iov[i].iov_base);
        s.payload.insert(s.payload.end(), b, b + msg->msg_iov[i].iov_len);
    }
    g_port->sent.push_back(s);
    if (g_port->sendResult < 0) {
        errno = g_port->sendErrno;
        return g_port->sendResult;
    }
    return static_cast<ssize_t>(s.payload.size());
}

// Plays the socket's error queue: each call takes one report and writes its control messages back
// to back, and an empty queue gives EAGAIN.
ssize_t FakeRecvmsg(int, struct msghdr* msg, int flags)
{
    EXPECT_EQ(flags, MSG_ERRQUEUE);
    if (g_port->reports.empty()) {
        errno = EAGAIN;
        return -1;
    }
    std::vector<Cmsg> report = g_port->reports.front();
    g_port->reports.pop_front();
    auto* control = static_cast<uint8_t*>(msg->msg_control);
    size_t used = 0;
    for (const Cmsg& c : report) {
        const size_t space = CMSG_SPACE(c.data.size());
        // A message that does not fit ends the report, which keeps the writes inside the caller's
        // buffer.
        if (used + space > msg->msg_controllen) break;
        auto* h = reinterpret_cast<struct cmsghdr*>(control + used);
        // Only the claimed length is overridden; the copy below and the space used still follow
        // the real data.
        h->cmsg_len = c.lengthOverride ? c.lengthOverride : CMSG_LEN(c.data.size());
        h->cmsg_level = 1;
        h->cmsg_type = c.type;
        memcpy(CMSG_DATA(h), c.data.data(), c.data.size());
        used += space;
    }
    // As with the real call, the length now says how much control data came back. A reader needs
    // it to notice a cmsg_len that claims more.
    msg->msg_controllen = used;
    return 0;
}

int FakeSetsockopt(int, int level, int option, const void* value, socklen_t length)
{
    EXPECT_EQ(level, 1);
    EXPECT_EQ(length, sizeof(int));
    g_port->options.emplace_back(option, *static_cast<const int*>(value));
    return 0;
}

int FakeOpen(const char* path, int flags)
{
    // The path is searched rather than compared, so a directory in front of it is accepted.
    EXPECT_NE(std::string(path).find("/dev/ovhwstate"), std::string::npos);
    EXPECT_EQ(flags, O_RDONLY);
    ++g_port->opens;
    return g_port->hwState.empty() ? -1 : 42;
}

int FakeIoctl(int fd, unsigned long request, void* argument)
{
    EXPECT_EQ(fd, 42);
    // The parts add up as 2 << 30 for the read direction, 24 << 16 for the size and 0x78 << 8 for
    // 'x', with number 0.
    EXPECT_EQ(request, 0x80187800ul);  // _IOR('x', 0, 24 bytes)
    memcpy(argument, g_port->hwState.data(), 24);
    return 0;
}

int FakeClose(int)
{
    ++g_port->closes;
    return 0;
}

// Installed as one table by ov_txtimestamp_set_sys; the entries are positional, so their order
// must follow the struct.
const ov_txtimestamp_sys kFake = {FakeSendmsg, FakeRecvmsg, FakeSetsockopt, FakeOpen, FakeIoctl, FakeClose};

struct Reported {
    std::string id;
    uint8_t kind;
    std::string timestamp;
};
std::vector<Reported> g_reports;

// The user value is a token that is compared and not dereferenced. Both parts of an item's id are
// joined, so a split id is logged as one string.
int Collect(void* user, ov_cpdp_db*, ov_txtimestamp_comp_info* item, const char* timestamp)
{
    EXPECT_EQ(user, reinterpret_cast<void*>(0x1234));
    g_reports.push_back({std::string(reinterpret_cast<char*>(item->bytes), item->first_len + item->second_len),
                         item->kind, timestamp});
    return 0;
}

// The id travels as the four bytes of the integer in host order.
std::vector<uint8_t> Id(int32_t id)
{
    std::vector<uint8_t> b(4);
    memcpy(b.data(), &id, 4);
    return b;
}

// A complete report: the timestamp message first, then the id it belongs to.
std::vector<Cmsg> ReportOf(int32_t id, std::vector<uint8_t> timestamp)
{
    return {{OV_TXTS_CMSG_TIMESTAMP, timestamp}, {OV_TXTS_CMSG_REQUEST_ID, Id(id)}};
}

// The text is copied without its terminator, and len alone marks the end. The text must fit the
// bytes array.
ov_comp_id_short Short(const char* text)
{
    ov_comp_id_short id{};
    id.len = static_cast<uint16_t>(strlen(text));
    memcpy(id.bytes, text, id.len);
    return id;
}

// Tests pass the list on to the unit and do not destroy it themselves, so it must not be used
// again after that call.
list* Items(std::initializer_list<const char*> ids, uint8_t kind = 1)
{
    list* l = ov_txtimestamp_comp_list_create();
    for (const char* id : ids) EXPECT_EQ(ov_txtimestamp_comp_list_add(l, Short(id), kind), 1);
    return l;
}

class TxTimestamp : public ::testing::Test {
protected:
    // g_port is set before the fakes are installed, because they use it at once. The kernel
    // override comes before the database is created, since creation already looks at what the
    // kernel offers.
    void SetUp() override
    {
        g_port = &port;
        g_reports.clear();
        ov_txtimestamp_set_sys(&kFake);
        pal_port_kernel_set_override(1);
        db = ov_cpdp_db_create_for_handler(reinterpret_cast<void*>(0x1234), Collect);
        ASSERT_NE(db, nullptr);
    }
    void TearDown() override
    {
        // The database goes first, while the fakes and g_port are still in place. The settings are
        // process-wide, so each is put back for the next test.
        ov_cpdp_db_destroy(db);
        ov_txtimestamp_set_sys(nullptr);
        ov_txtimestamp_set_err_read_registrar(nullptr);
        pal_port_kernel_set_override(-1);
        g_port = nullptr;
    }
    // Files a request without sending anything and returns the id it was given; -1 stays if none
    // was written.
    int32_t File(int fd, std::initializer_list<const char*> ids)
    {
        int32_t id = -1;
        EXPECT_EQ(ov_txtimestamp_req_add(db, fd, &id, Items(ids)), 1);
        return id;
    }
    FakePort port;
    ov_cpdp_db* db = nullptr;
};

TEST_F(TxTimestamp, ReportCompletesEveryRequestUpToItsId)
{
    // The requests get ids 5, 6 and 7. The counter is then moved to 9, so "d" is later and 8 is
    // never used.
    db->next_req_id = 5;
    File(3, {"a"});
    File(3, {"b1", "b2"});
    File(3, {"c"});
    db->next_req_id = 9;
    EXPECT_EQ(File(3, {"d"}), 9);
    port.reports.push_back(ReportOf(7, {0x00, 0x01, 0xab, 0x0c, 0xff, 0x00}));
    // The report for 7 also completes 5 and 6, which gives four items from three requests. The
    // result is 1 because request 9 still waits on the socket.
    EXPECT_EQ(ov_txtimestamp_process(db, 3), 1);
    ASSERT_EQ(g_reports.size(), 4u);
    const char* expectIds[] = {"a", "b1", "b2", "c"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g_reports[i].id, expectIds[i]);
        // Six bytes become "0x" and twelve upper-case digits with leading zeros kept: 0x0c is
        // written as 0C.
        EXPECT_EQ(g_reports[i].timestamp, "0x0001AB0CFF00");
        EXPECT_EQ(g_reports[i].kind, 1);
    }
    ov_err_read record{3, db, 0, 0};
    port.reports.push_back(ReportOf(9, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ov_txtimestamp_process_callback(db, 3, &record), 0);
    // Request 9 was the last one on the socket, so the callback marks the record done and the
    // watch can end.
    EXPECT_EQ(record.done, 1);
    EXPECT_EQ(g_reports.back().id, "d");
    EXPECT_EQ(g_reports.back().timestamp, "0x010203040506");
    EXPECT_EQ(db->fd_table->count, 0u);  // the socket's record is gone
}

TEST_F(TxTimestamp, ReportBelowEveryPendingRequestCompletesNothing)
{
    db->next_req_id = 10;
    File(4, {"x"});
    port.reports.push_back(ReportOf(3, {0, 0, 0, 0, 0, 1}));
    // Id 3 is below the only pending id, 10, so the report is consumed and the request goes on
    // waiting.
    EXPECT_EQ(ov_txtimestamp_process(db, 4), 1);
    EXPECT_TRUE(g_reports.empty());
    // Removal needs the exact id: 9 finds nothing, 10 matches.
    EXPECT_EQ(ov_txtimestamp_req_remove(db, 4, 9), 0);
    EXPECT_EQ(ov_txtimestamp_req_remove(db, 4, 10), 1);
    EXPECT_EQ(db->fd_table->count, 1u);  // the record stays, empty
    // Removing the last request by id leaves an empty record for the socket, so the socket's own
    // removal is a separate step.
    ov_txtimestamp_fd_remove(db, 4);
    EXPECT_EQ(db->fd_table->count, 0u);
}

TEST_F(TxTimestamp, SendsCarryTheRequestAndAFailedSendForgetsIt)
{
    const char payload[] = "hello";
    sockaddr_in6 to{};
    to.sin6_family = AF_INET6;
    EXPECT_EQ(ov_txtimestamp_sendto_req(db, 5, payload, 5, MSG_CONFIRM, reinterpret_cast<sockaddr*>(&to),
                                        sizeof to, Items({"p"})),
              5);
    ASSERT_EQ(port.sent.size(), 1u);
    const auto& s = port.sent[0];
    EXPECT_EQ(s.flags, MSG_CONFIRM);
    EXPECT_EQ(s.nameLength, sizeof to);
    // The only control message is the one carrying the 4-byte request id, and a new database
    // starts at id 1.
    ASSERT_EQ(s.control.size(), CMSG_SPACE(4));
    auto* c = reinterpret_cast<const cmsghdr*>(s.control.data());
    EXPECT_EQ(c->cmsg_len, CMSG_LEN(4));
    EXPECT_EQ(c->cmsg_level, 1);
    EXPECT_EQ(c->cmsg_type, 63);
    int32_t id;
    memcpy(&id, CMSG_DATA(c), 4);
    EXPECT_EQ(id, 1);

    port.sendResult = -1;
    port.sendErrno = ENOBUFS;
    EXPECT_EQ(ov_txtimestamp_send_req(db, 5, payload, 5, 0, Items({"q"})), -1);
    // The failed send had taken id 2. Finding nothing under it shows that the request was removed
    // along with the failure.
    EXPECT_EQ(ov_txtimestamp_req_remove(db, 5, 2), 0);  // already gone
    port.sendResult = 0;
    EXPECT_EQ(ov_txtimestamp_send_req(db, 5, payload, 5, 0, Items({"r"})), 5);
    memcpy(&id, CMSG_DATA(reinterpret_cast<const cmsghdr*>(port.sent.back().control.data())), 4);
    EXPECT_EQ(id, 3);  // ids are not reused
    EXPECT_EQ(ov_txtimestamp_send(db, 5, payload, 5, 0, 77), 5);
}

// The unit has to add its id message to the caller's control data without writing to the caller's
// header or buffer, as the caller may use both again.
TEST_F(TxTimestamp, SendmsgLeavesTheCallersHeaderAsItWas)
{
    // The buffer is accessed through a cmsghdr, so it needs that type's alignment and not just
    // that of bytes.
    alignas(cmsghdr) uint8_t own[CMSG_SPACE(4)] = {};
    auto* c = reinterpret_cast<cmsghdr*>(own);
    c->cmsg_len = CMSG_LEN(4);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = 8;
    char data[] = "abc";
    iovec iov{data, 3};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = own;
    msg.msg_controllen = sizeof own;
    const msghdr before = msg;
    EXPECT_EQ(ov_txtimestamp_sendmsg_req(db, 6, &msg, 0, nullptr), 3);
    // Comparing the whole struct also covers the control pointer and length, which a send with a
    // longer control buffer has to change somewhere.
    EXPECT_EQ(memcmp(&before, &msg, sizeof msg), 0);
    const auto& sent = port.sent.back().control;
    // The caller's message stays in front and the id message follows it. On 64-bit Linux each
    // takes 24 bytes, 48 in all.
    ASSERT_EQ(sent.size(), sizeof own + CMSG_SPACE(4));
    EXPECT_EQ(memcmp(sent.data(), own, sizeof own), 0);
    EXPECT_EQ(reinterpret_cast<const cmsghdr*>(sent.data() + sizeof own)->cmsg_type, 63);
}

// Request "z" with id 1 waits on socket 7 through all the bad reports and must not be completed by
// any of them. The result -1 means there was nothing to read, -2 that a report was read but could
// not be used.
TEST_F(TxTimestamp, ReportsMissingPartsOrMalformedAreRefused)
{
    File(7, {"z"});
    ov_err_read record{7, db, 0, 0};
    EXPECT_EQ(ov_txtimestamp_process_callback(db, 7, &record), -1);
    EXPECT_EQ(record.would_block, 1);
    port.reports.push_back({{OV_TXTS_CMSG_REQUEST_ID, Id(1)}});
    EXPECT_EQ(ov_txtimestamp_process_callback(db, 7, &record), -2);
    EXPECT_EQ(record.done, 0);  // the socket still has a request
    // A timestamp message too short for its 6 bytes counts as missing.
    port.reports.push_back({{OV_TXTS_CMSG_TIMESTAMP, {1, 2, 3}}, {OV_TXTS_CMSG_REQUEST_ID, Id(1)}});
    EXPECT_EQ(ov_txtimestamp_process(db, 7), -2);
    // A length that claims more than came back.
    Cmsg lying{OV_TXTS_CMSG_TIMESTAMP, {1, 2, 3, 4, 5, 6}, 4096};
    // The message says 4096 bytes, but only the space for 6 came back, so its length must be
    // checked against msg_controllen.
    port.reports.push_back({lying});
    EXPECT_EQ(ov_txtimestamp_process(db, 7), -2);
    // Two bytes are too few for the 4-byte id, so the id counts as absent.
    port.reports.push_back({{OV_TXTS_CMSG_REQUEST_ID, {1, 2}}});
    EXPECT_EQ(ov_txtimestamp_process(db, 7), -2);
    EXPECT_TRUE(g_reports.empty());
    port.reports.push_back({});
    ov_err_read other{8, db, 0, 0};
    EXPECT_EQ(ov_txtimestamp_process_callback(db, 8, &other), -2);
    // Whether the watch is done depends on the socket's waiting requests and not on the result: a
    // refused report still ends it here.
    EXPECT_EQ(other.done, 1);  // no record for that socket
    // A report for a socket without requests completes nothing.
    port.reports.push_back(ReportOf(1, {0, 0, 0, 0, 0, 0}));
    other.done = 0;
    EXPECT_EQ(ov_txtimestamp_process_callback(db, 8, &other), 0);
    EXPECT_EQ(other.done, 1);
}

TEST_F(TxTimestamp, OwnedDatabaseRegistersTheErrorQueueWatch)
{
    static std::vector<int> watched;
    static ov_err_read_cb callback = nullptr;
    watched.clear();
    // The registrar is a plain function pointer, so the lambda cannot capture and its findings go
    // to static variables. They keep their values between runs, hence the clear above.
    ov_txtimestamp_set_err_read_registrar([](int fd, ov_err_read_cb cb, void*) {
        watched.push_back(fd);
        callback = cb;
        return 1;
    });
    // The non-null first argument is the owner. It is what separates this database from the
    // fixture's, whose send on socket 10 must not register a watch.
    ov_cpdp_db* owned = ov_cpdp_db_create(reinterpret_cast<void*>(1), Collect, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(ov_txtimestamp_send_req(owned, 9, "x", 1, 0, Items({"o"})), 1);
    EXPECT_EQ(ov_txtimestamp_send_req(db, 10, "x", 1, 0, Items({"n"})), 1);
    EXPECT_EQ(watched, std::vector<int>{9});
    port.reports.push_back(ReportOf(1, {9, 9, 9, 9, 9, 9}));
    ov_err_read record{9, owned, 0, 0};
    // Calls what was registered just as the watching side would: the record alone names the socket
    // and the database.
    EXPECT_EQ(callback(&record), 0);
    EXPECT_EQ(record.done, 1);
    EXPECT_EQ(g_reports.back().id, "o");
    ov_cpdp_db_destroy(owned);
}

TEST_F(TxTimestamp, StockKernelSendsPlainlyAndKeepsNothing)
{
    pal_port_kernel_set_override(0);
    // Both calls are refused before any socket option is touched, as the empty options list shows.
    EXPECT_EQ(ov_txtimestamp_set_socket(3), -1);
    EXPECT_EQ(ov_txtimestamp_clear_socket(3), -1);
    EXPECT_TRUE(port.options.empty());
    EXPECT_EQ(ov_txtimestamp_send_req(db, 3, "abc", 3, 0, Items({"s"})), 3);
    // The payload still goes out, but with no id message and no request filed, since no report
    // could ever complete it.
    EXPECT_TRUE(port.sent.back().control.empty());
    EXPECT_EQ(db->fd_table->count, 0u);
    EXPECT_FALSE(ov_cpdp_is_timestamp_supported());
    pal_port_kernel_set_override(1);
    EXPECT_EQ(ov_txtimestamp_set_socket(3), 0);
    EXPECT_EQ(ov_txtimestamp_clear_socket(3), 0);
    EXPECT_EQ(port.options, (std::vector<std::pair<int, int>>{{50, 1}, {50, 0}}));
}

TEST_F(TxTimestamp, CapabilityFileBit17)
{
    namespace fs = std::filesystem;
    const testsupport::TemporaryRoot temporary({"/proc/sys/net/ovnam_llm"}, "txts-root");
    const fs::path root = temporary.Path();
    EXPECT_FALSE(ov_cpdp_is_timestamp_supported());  // no file
    // Bit 17 is 131072. The value one lower, 131071, has bits 0 to 16 set and not 17, so it must
    // give false, as do an empty file and text that is no number.
    for (auto [text, expect] : {std::pair{"131072\n", true}, {"131071", false}, {"", false}, {"x", false}}) {
        // Opening with "w" empties the file, so each case replaces the previous one.
        FILE* f = fopen((root / "proc/sys/net/ovnam_llm/caps").c_str(), "w");
        fputs(text, f);
        fclose(f);
        EXPECT_EQ(ov_cpdp_is_timestamp_supported(), expect) << text;
    }
    // The file still holds the last case, "x", so the new database is created without the flag.
    ov_cpdp_db* withCaps = ov_cpdp_db_create(nullptr, Collect, nullptr);
    EXPECT_EQ(withCaps->flags & OV_CPDP_FLAG_TIMESTAMPS, 0);
    ov_cpdp_db_destroy(withCaps);
}

TEST_F(TxTimestamp, HardwareStateReportsBytesTwoToSeven)
{
    port.hwState.assign(24, 0);
    // The bytes count up from 0xA0, so each value shows its position: bytes 2 to 7 are A2 to A7.
    for (int i = 0; i < 24; ++i) port.hwState[i] = static_cast<uint8_t>(0xa0 + i);
    ov_txtimestamp_report_hw_state(db, Items({"hw"}, 3));
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].timestamp, "0xA2A3A4A5A6A7");
    EXPECT_EQ(g_reports[0].kind, 3);
    EXPECT_EQ(port.closes, 1);
    // An empty state makes the open fail. No report follows, but the attempt is still counted,
    // which makes two opens.
    port.hwState.clear();
    ov_txtimestamp_report_hw_state(db, Items({"none"}));
    EXPECT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(port.opens, 2);
}

// Action 27 adds a record and 28 removes it. Repeating either one succeeds and changes nothing.
TEST_F(TxTimestamp, TrackedComponents)
{
    ov_comp_id_key key{};
    key.first_len = 4;
    memcpy(key.bytes, "lsp1", 4);
    EXPECT_EQ(ov_cpdp_component_track(db, 27, nullptr, &key), 1);
    EXPECT_EQ(ov_cpdp_component_track(db, 27, nullptr, &key), 1);
    EXPECT_EQ(db->comp_table->count, 1u);
    EXPECT_TRUE(ov_cpdp_component_is_tracked(db, 4, "lsp1"));
    EXPECT_EQ(ov_cpdp_component_track(db, 28, nullptr, &key), 1);
    EXPECT_FALSE(ov_cpdp_component_is_tracked(db, 4, "lsp1"));
    EXPECT_EQ(ov_cpdp_component_track(db, 28, nullptr, &key), 1);  // absent: ignored

    ov_comp_id_key two{};
    two.first_len = 2;
    two.second_len = 2;
    memcpy(two.bytes, "lsp1", 4);
    ov_cpdp_component_track(db, 27, nullptr, &two);
    // The bytes are the same, but the lengths are 2 and 2 instead of 4 and 0, and the lengths are
    // part of the key.
    EXPECT_FALSE(ov_cpdp_component_is_tracked(db, 4, "lsp1"));  // second length 0 only

    ov_comp_id_key longKey{};
    longKey.first_len = 1000;
    longKey.second_len = 41;
    // 1000 + 41 is 1041, one more than a record may hold, so the add is refused.
    EXPECT_EQ(ov_cpdp_component_track(db, 27, nullptr, &longKey), 0);
    // The length is checked before the database: a null database gives 0 for the long key and 1
    // for a valid one.
    EXPECT_EQ(ov_cpdp_component_track(nullptr, 27, nullptr, &longKey), 0);
    EXPECT_EQ(ov_cpdp_component_track(nullptr, 27, nullptr, &key), 1);
    std::vector<uint8_t> big(2000, 'a');
    EXPECT_FALSE(ov_cpdp_component_is_tracked(db, 2000, big.data()));

    for (const char* id : {"b", "a", "c"}) {
        ov_comp_id_key k{};
        k.first_len = 1;
        k.bytes[0] = static_cast<uint8_t>(id[0]);
        ov_cpdp_component_track(db, 27, nullptr, &k);
    }
    // A callback result of 0 picks the record. Of "a", "b", "c" and the 2 + 2 key, only "a" and
    // "c" pass, and each collected item gets the kind given as the last argument.
    list* picked = ov_cpdp_component_collect(
        db, [](const ov_comp_id_key* k, void*) { return k->first_len == 1 && k->bytes[0] != 'b' ? 0 : 1; },
        nullptr, 4);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->count, 2u);
    EXPECT_EQ(static_cast<ov_txtimestamp_comp_info*>(picked->head->data)->kind, 4);
    list* more = Items({"m"});
    // The items of the second list now belong to picked, so only picked is destroyed afterwards.
    ov_txtimestamp_comp_list_merge(picked, more);
    EXPECT_EQ(picked->count, 3u);
    list_destroy(picked);
    // When nothing is picked the result is null and not an empty list, so callers must test for it
    // before use.
    EXPECT_EQ(ov_cpdp_component_collect(db, [](const ov_comp_id_key*, void*) { return 1; }, nullptr, 1),
              nullptr);

    ov_comp_id_short tooLong{};
    tooLong.len = 43;
    list* l = ov_txtimestamp_comp_list_create();
    // An id of 43 bytes is refused whole: the list stays empty and nothing is cut to fit.
    EXPECT_EQ(ov_txtimestamp_comp_list_add(l, tooLong, 1), 0);
    EXPECT_EQ(l->count, 0u);
    list_destroy(l);
}

// Allocation counts are kept per thread. A new thread starts without any, so after the destroy
// each type must be back at exactly 0.
TEST(TxTimestampMemory, DestroyReturnsEverything)
{
    std::thread worker([] {
        FakePort port;
        g_port = &port;
        ov_txtimestamp_set_sys(&kFake);
        pal_port_kernel_set_override(1);
        ov_cpdp_db* db = ov_cpdp_db_create(nullptr, nullptr, nullptr);
        // A failed ASSERT here returns from the lambda only, not from the test.
        ASSERT_NE(db, nullptr);  // this thread had no memory context
        pal_mem_ctx* ctx = pal_mem_ctx_get();
        ASSERT_NE(ctx, nullptr);
        int32_t id;
        ov_txtimestamp_req_add(db, 1, &id, Items({"a", "b"}));
        // A request without any items is allowed and has to be freed like the others.
        ov_txtimestamp_req_add(db, 2, &id, nullptr);
        ov_comp_id_key key{};
        key.first_len = 1;
        ov_cpdp_component_track(db, 27, nullptr, &key);
        EXPECT_GT(pal_mem_count(ctx, MTYPE_OV_TXTS_REQ), 0u);
        ov_cpdp_db_destroy(db);
        for (int type : {MTYPE_OV_CPDP_DB, MTYPE_OV_TXTS_FD, MTYPE_OV_TXTS_REQ, MTYPE_OV_TXTS_COMP_INFO,
                         MTYPE_OV_COMP_ID_KEY, MTYPE_LINK_LIST, MTYPE_LINK_NODE, MTYPE_OV_AVLTREE,
                         MTYPE_OV_AVLTREE_NODE, MTYPE_OV_CMSG}) {
            EXPECT_EQ(pal_mem_count(ctx, type), 0u) << type;
        }
        ov_txtimestamp_set_sys(nullptr);
        pal_port_kernel_set_override(-1);
        // The port is local to this thread's function, so the pointer is cleared before it goes
        // out of scope.
        g_port = nullptr;
    });
    worker.join();
}

namespace {

std::vector<Reported> g_any;

// Logs like Collect but does not check the user value, because the contexts below are not created
// with the fixture's token.
int CollectAny(void*, ov_cpdp_db*, ov_txtimestamp_comp_info* item, const char* timestamp)
{
    g_any.push_back({std::string(reinterpret_cast<char*>(item->bytes), item->first_len + item->second_len),
                     item->kind, timestamp});
    return 0;
}

// Copies first + second bytes, so the text must be at least that long. Bytes after them stay zero.
ov_comp_id_key Key(uint16_t first, uint16_t second, const char* bytes)
{
    ov_comp_id_key k{};
    k.first_len = first;
    k.second_len = second;
    memcpy(k.bytes, bytes, first + second);
    return k;
}

}  // namespace

TEST_F(TxTimestamp, OneStampForFiveReportsTheWaitingFourAndFive)
{
    g_any.clear();
    ov_txtimestamp_ctx* ctx = ov_txtimestamp_context_create(nullptr, CollectAny);
    ASSERT_NE(ctx, nullptr);
    ctx->next_req_id = 4;
    // This call returns the id itself, while ov_txtimestamp_req_add returns 1 and writes the id
    // through a pointer.
    EXPECT_EQ(ov_txtimestamp_request_add(ctx, 3, Items({"four"})), 4);
    EXPECT_EQ(ov_txtimestamp_request_add(ctx, 3, Items({"five"})), 5);
    port.reports.push_back(ReportOf(5, {0xde, 0xad, 0xbe, 0xef, 0x00, 0x05}));
    // The report for 5 completes 4 as well and no request is left, so the result is 0 and not 1.
    EXPECT_EQ(ov_txtimestamp_process(ctx, 3), 0);
    ASSERT_EQ(g_any.size(), 2u);
    EXPECT_EQ(g_any[0].id, "four");
    EXPECT_EQ(g_any[1].id, "five");
    EXPECT_EQ(g_any[0].timestamp, "0xDEADBEEF0005");
    EXPECT_EQ(g_any[1].timestamp, "0xDEADBEEF0005");
    EXPECT_EQ(ctx->fd_table->count, 0u) << "the socket has no waiting request left";
    ov_txtimestamp_context_free(ctx);
}

TEST_F(TxTimestamp, HalfAReportIsDroppedAndTheRequestsKeepWaiting)
{
    int32_t id = File(4, {"w"});
    port.reports.push_back({{OV_TXTS_CMSG_TIMESTAMP, {1, 2, 3, 4, 5, 6}}});
    port.reports.push_back({{OV_TXTS_CMSG_REQUEST_ID, Id(id)}});
    ov_err_read record{4, db, 0, 0};
    // The timestamp and the id come in two separate reports. They must not be joined: each is
    // refused on its own and the request stays.
    EXPECT_EQ(ov_txtimestamp_process_callback(db, 4, &record), -2);
    EXPECT_EQ(ov_txtimestamp_process_callback(db, 4, &record), -2);
    EXPECT_EQ(record.done, 0);
    EXPECT_TRUE(g_reports.empty());
    port.reports.push_back(ReportOf(id, {6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(ov_txtimestamp_process_callback(db, 4, &record), 0);
    EXPECT_EQ(record.done, 1);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].timestamp, "0x060504030201");
}

TEST_F(TxTimestamp, AFailedSendLeavesNoWaitingRequest)
{
    port.sendResult = -1;
    port.sendErrno = EPERM;
    EXPECT_EQ(ov_txtimestamp_send_req(db, 7, "p", 1, 0, Items({"lost"})), -1);
    // A stamp for the id that send carried completes nothing.
    port.reports.push_back(ReportOf(1, {1, 1, 1, 1, 1, 1}));
    // The result is not checked; what matters is that the id of the failed send no longer leads to
    // any item.
    ov_txtimestamp_process(db, 7);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(TxTimestamp, ContextsRecordHardwareSupportForTheProcess)
{
    namespace fs = std::filesystem;
    const testsupport::TemporaryRoot temporary({"/proc/sys/net/ovnam_llm"}, "txts-proc");
    const fs::path root = temporary.Path();
    ov_txtimestamp_ctx* without = ov_txtimestamp_context_create(nullptr, CollectAny);
    EXPECT_EQ(without->flags & OV_CPDP_FLAG_TIMESTAMPS, 0);
    FILE* f = fopen((root / "proc/sys/net/ovnam_llm/caps").c_str(), "w");
    // 131073 is 131072 + 1, so bit 17 is set next to another bit; the test must look at the bit
    // and not compare the number.
    fputs("131073\n", f);
    fclose(f);
    ov_txtimestamp_ctx* with = ov_txtimestamp_context_create(nullptr, CollectAny);
    // The flag is taken when a context is created, so a file written later helps only the contexts
    // made after it.
    EXPECT_EQ(with->flags & OV_CPDP_FLAG_TIMESTAMPS, OV_CPDP_FLAG_TIMESTAMPS);
    EXPECT_EQ(ov_txtimestamp_process_supported(), 1);
    // Stock kernel: the numbers are another kernel's, whatever the file says.
    pal_port_kernel_set_override(0);
    ov_txtimestamp_ctx* stock = ov_txtimestamp_context_create(nullptr, CollectAny);
    EXPECT_EQ(stock->flags & OV_CPDP_FLAG_TIMESTAMPS, 0);
    for (ov_txtimestamp_ctx* c : {without, with, stock})
        ov_txtimestamp_context_free(c);
}

TEST_F(TxTimestamp, TrackingComparesBothLengthsAndRefusesOverLongRecords)
{
    const ov_comp_id_key split = Key(2, 2, "lsp1");
    EXPECT_EQ(ov_cpdp_tracking_update(db, &split, 27), 1);
    EXPECT_EQ(ov_cpdp_tracking_update(db, &split, 27), 1);
    EXPECT_EQ(db->comp_table->count, 1u) << "an add of a present record changes nothing";
    EXPECT_TRUE(ov_cpdp_tracking_find(db, &split));
    // The first two keys hold the same four bytes split differently, the third has the same split
    // with one other byte. None may match.
    for (const ov_comp_id_key& other : {Key(4, 0, "lsp1"), Key(1, 3, "lsp1"), Key(2, 2, "lsp2")})
        EXPECT_FALSE(ov_cpdp_tracking_find(db, &other));
    const ov_comp_id_key absent = Key(3, 0, "abc");
    EXPECT_EQ(ov_cpdp_tracking_update(db, &absent, 28), 1);
    EXPECT_EQ(db->comp_table->count, 1u) << "a remove of an absent record changes nothing";

    ov_comp_id_key longest{};
    longest.first_len = 1000;
    longest.second_len = 40;
    // 1000 + 40 = 1040 is the longest record accepted; one byte more is refused and leaves the
    // count at 2.
    EXPECT_EQ(ov_cpdp_tracking_update(db, &longest, 27), 1);
    ov_comp_id_key over = longest;
    over.second_len = 41;
    EXPECT_EQ(ov_cpdp_tracking_update(db, &over, 27), 0);
    EXPECT_FALSE(ov_cpdp_tracking_find(db, &over));
    EXPECT_EQ(db->comp_table->count, 2u);

    EXPECT_EQ(ov_cpdp_tracking_update(db, &split, 28), 1);
    EXPECT_FALSE(ov_cpdp_tracking_find(db, &split));
    // With the split record removed only the longest one is left, so picking everything gives one
    // item.
    list* collected = ov_cpdp_tracking_collect(
        db, [](const ov_comp_id_key*, void*) { return 0; }, nullptr, 9);
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(collected->count, 1u);
    EXPECT_EQ(static_cast<ov_txtimestamp_comp_info*>(collected->head->data)->kind, 9);
    list_destroy(collected);
}

// A record is two 16-bit lengths followed by their data. The frame reader takes the lengths in
// host order and the NSM reader in network order; both refuse lengths that the data present cannot
// cover.
TEST(CpdpTrackingRecord, LengthsAreCheckedAgainstTheBytesPresent)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool big_endian;
        int result;
        uint16_t a, b;
    };
    // The amount of data is separate from the two lengths, so a case can claim more than it holds.
    auto host = [](uint16_t a, uint16_t b, size_t data) {
        std::vector<uint8_t> v(4 + data, 'x');
        memcpy(v.data(), &a, 2);
        memcpy(v.data() + 2, &b, 2);
        return v;
    };
    auto net = [](uint16_t a, uint16_t b, size_t data) {
        std::vector<uint8_t> v(4 + data, 'x');
        v[0] = uint8_t(a >> 8), v[1] = uint8_t(a), v[2] = uint8_t(b >> 8), v[3] = uint8_t(b);
        return v;
    };
    // For lengths 5 and 2, seven data bytes are enough and six are not. In the last case the sum
    // is 131070, which 16 bits cannot hold, against 8 bytes present.
    const Case cases[] = {
        {"frame, whole", host(5, 2, 7), false, 0, 5, 2},
        {"frame, a byte short", host(5, 2, 6), false, -1, 0, 0},
        {"frame, 1040 bytes", host(1000, 40, 1040), false, 0, 1000, 40},
        {"frame, 1041 bytes", host(1000, 41, 1041), false, -1, 0, 0},
        {"frame, no head", {1, 0, 0}, false, -1, 0, 0},
        {"NSM, whole", net(3, 0, 3), true, 0, 3, 0},
        {"NSM, lengths wrapped past 16 bits", net(0xffff, 0xffff, 8), true, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record sits in a larger buffer whose tail must not be read.
        std::vector<uint8_t> buffer(c.bytes);
        buffer.resize(c.bytes.size() + 64, 0xAA);
        ov_comp_id_key out{};
        // The readers get the record's own size and not the buffer's, so the 0xAA tail lies
        // outside what they may use.
        int r = c.big_endian ? ov_cpdp_tracking_record_from_nsm(buffer.data(), c.bytes.size(), &out)
                             : ov_cpdp_tracking_record_from_frame(buffer.data(), c.bytes.size(), &out);
        EXPECT_EQ(r, c.result);
        if (r == 0) {
            EXPECT_EQ(out.first_len, c.a);
            EXPECT_EQ(out.second_len, c.b);
            EXPECT_EQ(out.bytes[0], 'x');
        }
    }
}

namespace {

// Each string holds two values back to back, and a or c says where the first one ends: "9.8" with
// c = 2 gives lengths 2 and 1. The split must not exceed the string's size.
std::vector<uint8_t> Type26(uint8_t kind, uint8_t flag, const char* name, const std::string& ab, uint16_t a,
                            const std::string& cd = "", uint16_t c = 0)
{
    ov_nsm_cpdp_event ev{};
    ev.kind = kind;
    ev.flag = flag;
    snprintf(ev.name, sizeof ev.name, "%s", name);
    ev.len_a = a;
    ev.len_b = uint16_t(ab.size() - a);
    ev.data = reinterpret_cast<const uint8_t*>(ab.data());
    ev.len_c = c;
    ev.len_d = uint16_t(cd.size() - c);
    ev.data2 = reinterpret_cast<const uint8_t*>(cd.data());
    std::vector<uint8_t> record(2048);
    uint8_t* cursor = record.data();
    uint16_t room = uint16_t(record.size());
    // The encoder is given pointers to the position and the remaining room, and its result is the
    // record's length, to which the buffer is cut.
    int n = nsm_encode_cpdp_event(&cursor, &room, &ev);
    EXPECT_GT(n, 0);
    record.resize(size_t(n));
    return record;
}

}  // namespace

TEST(CpdpUpdate, TheApplication28FrameCarriesTheRecordsFields)
{
    // With the flag: both length pairs and their data.
    std::vector<uint8_t> record = Type26(3, 1, "0x0001AB0CFF00", "1.2.3", 5, "9.8", 2);
    uint8_t frame[OV_CPDP_UPDATE_SIZE];
    ASSERT_EQ(ov_cpdp_update_build(record.data(), record.size(), 7, frame), 0);
    std::vector<uint8_t> expected(192, 0);
    // The length field is 188, the 192 bytes of the frame less the 4-byte head; byte 1 repeats the
    // third argument of the build call.
    expected[0] = 28, expected[1] = 7, expected[2] = 0, expected[3] = 188;
    expected[4] = 3, expected[5] = 1;
    memcpy(&expected[8], "0x0001AB0CFF00", 14);
    // Each pair has its lengths in network order and then an 80-byte data field: 28 + 80 = 108
    // starts the second pair, and 112 + 80 = 192 ends the frame.
    expected[24] = 0, expected[25] = 5, expected[26] = 0, expected[27] = 0;  // A, B as the record has them
    memcpy(&expected[28], "1.2.3", 5);
    expected[108] = 0, expected[109] = 2, expected[110] = 0, expected[111] = 1;
    memcpy(&expected[112], "9.8", 3);
    EXPECT_EQ(std::vector<uint8_t>(frame, frame + 192), expected);

    // Without the flag the record ends after its first pair: bytes 104 on
    // are not taken from it.
    std::vector<uint8_t> plain = Type26(1, 0, "0x000000000001", "4.4", 3);
    // 24 bytes come before the data, and "4.4" adds 3.
    ASSERT_EQ(plain.size(), 27u);
    std::vector<uint8_t> buffer(plain);
    buffer.resize(400, 0xAA);
    ASSERT_EQ(ov_cpdp_update_build(buffer.data(), plain.size(), 0, frame), 0);
    EXPECT_EQ(frame[4], 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(frame + 28), 3), "4.4");
    // The data ends at 28 + 3 = 31. Any 0xAA from here on would mean that the builder read past
    // the record, and any other value that it left old frame contents.
    for (size_t i = 31; i < 192; i++)
        ASSERT_EQ(frame[i], 0) << i;

    // Data that the frame's 80-byte fields cannot hold, and a record shorter
    // than its own lengths, are refused.
    std::vector<uint8_t> wide = Type26(1, 0, "t", std::string(81, 'a'), 81);
    // 81 bytes are one more than the field holds, and the frame is refused instead of cut.
    EXPECT_EQ(ov_cpdp_update_build(wide.data(), wide.size(), 0, frame), -1);
    // With 26 bytes the last data byte is missing; with 23, below, not even the part before the
    // data is complete.
    EXPECT_EQ(ov_cpdp_update_build(plain.data(), plain.size() - 1, 0, frame), -1);
    EXPECT_EQ(ov_cpdp_update_build(plain.data(), 23, 0, frame), -1);
}

}  // namespace ov_txtimestamp_test
