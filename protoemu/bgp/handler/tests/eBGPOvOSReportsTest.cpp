// What the BGP handler takes of the daemon's messages: how much of each
// type it consumes, only whole within its frame, and the daemon's trace
// text.
#include <gtest/gtest.h>

#include <cstring>

#include "bgpHandlerLab.h"

using namespace bgp_handler_test;

namespace bgp_reports_test {

// A frame of the link (length in host order) holding one message of
// `type` whose length field says `stated` and whose bytes are `size` long.
std::vector<unsigned char> Frame(uint16_t type, uint16_t stated, std::size_t size)
{
    std::vector<unsigned char> f(4 + size, 0);
    f[0] = OV_APP_BGP;
    f[1] = 3;
    const auto rest = static_cast<uint16_t>(size);
    std::memcpy(&f[2], &rest, sizeof rest);
    f[4] = static_cast<unsigned char>(type >> 8);
    f[5] = static_cast<unsigned char>(type);
    f[6] = static_cast<unsigned char>(stated >> 8);
    f[7] = static_cast<unsigned char>(stated);
    return f;
}

TEST(BgpReports, EachTypeConsumesItsShare)
{
    BgpPort p(3);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    struct Row {
        uint16_t type;
        uint16_t stated;
        std::size_t size;
        int consumed;
    };
    const Row rows[] = {
        {OV_BGP_REPORT_SUMMARY_STATS, 4, 836, 836},
        {OV_BGP_REPORT_SUMMARY_STATS, 832, 835, 0},  // shorter than its record: dropped
        {OV_BGP_REPORT_PEER_STATE_CHANGE, 100, 100, 4},
        {OV_BGP_REPORT_RECEIVED_ROUTES, 60, 64, 64},
        {OV_BGP_REPORT_RECEIVED_ROUTES, 60, 63, 0},
        {OV_BGP_REPORT_INTERFACES, 20, 24, 24},
        {OV_BGP_LABEL_INSTALL_STATUS, 10, 14, 14},
        {OV_BGP_REPORT_GLOBAL_STATS, 8, 12, 12},
        {77, 0, 4, 4},
        {OV_BGP_CPF_LEARNED_INFO, 40, 44, 0},
    };
    for (const Row& row : rows) {
        const auto f = Frame(row.type, row.stated, row.size);
        EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 4), row.consumed) << row.type << " " << row.size;
    }
    const auto f = Frame(OV_BGP_REPORT_RECEIVED_ROUTES, 60, 64);
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP + 1, f.data(), 4), 0) << "another application's frame";
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 66), 0) << "no message header left";
}

// A trace text of L bytes is traced as one text at level 4 and consumes
// L + 12; a text longer than its frame is dropped.
TEST(BgpReports, TheDaemonsTraceTextStaysInItsFrame)
{
    BgpPort p(3);
    OvOSProtocolHandler handler(&p.port, &p.stats);
    auto f = Frame(OV_BGP_TRACE, 17, 17);
    f[4 + 11] = 5;
    std::memcpy(&f[4 + 12], "hello", 5);
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 4), 17);
    EXPECT_TRUE(p.host.Traced("hello"));
    f[4 + 11] = 6;
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, f.data(), 4), 0);
    auto empty = Frame(OV_BGP_TRACE, 12, 12);
    EXPECT_EQ(handler.HandleOvMsg(OV_APP_BGP, empty.data(), 4), 12);
}

}  // namespace bgp_reports_test
