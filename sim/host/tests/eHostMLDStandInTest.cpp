// MLD as a user drives it through protoemu-mldd: the host stand-in served
// with an MLD chunk and its link moved to the stand-in on a free loopback
// port; an add, a disable and a querier's learned information reach the
// stand-in and come back, as a table on an ordinary port and as the CPF
// side's XML on a CPF port; the last stop runs the daemon's scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "eHostServed.h"
#include "eHostStandInSession.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

namespace {

using namespace std::chrono_literals;
using hoststandin::Count;
using hoststandin::Program;
using hoststandin::Session;

// mldd's answer after the client's record: one group still to come,
// querier 1, 72 bytes of records, MLDv2 querier fe80::1; group ff05::1 in
// exclude mode, compatibility mode 2, group timer 260, with sources
// 2001:db8::1 (timer 120) and 2001:db8::2 (timer 95).
const char* const kLearnedAnswer =
    "00000001 0001 0000 0048 0002 fe800000000000000000000000000001\n"
    "ff050000000000000000000000000001 00000002 01 02 0000 00000104 00000000\n"
    "20010db8000000000000000000000001 00000078\n"
    "20010db8000000000000000000000002 0000005f\n";

}  // namespace

TEST(HostStandIn, MLDThroughItsDaemonStandIn)
{
    testsupport::TemporaryRoot root;
    ASSERT_FALSE(root.Path().empty());
    const std::string dir = root.Path();
    for (const char* name : {"mldd", "c_mldd"}) {
        for (const char* script : {"stop", "start"}) {
            ASSERT_TRUE(root.Write(std::string("/opt/") + name + "/" + script + ".sh",
                                   std::string("echo ") + name + " " + script + " >> '" + dir + "/restart.log'\n"));
        }
    }
    std::ofstream(dir + "/answer.hex") << kLearnedAnswer;
    const std::string record = dir + "/record.log";
    Program standin({PROTOEMU_MLDD_BINARY, "--port", "0", "--record", record, "--answer",
                     "6.3=" + dir + "/answer.hex", "--trace", "5.3.13="},
                    "/dev/null", dir + "/standin.out");
    ASSERT_TRUE(standin.Started());
    const int tcp = hoststandin::ListeningPort(dir + "/standin.out");
    ASSERT_GT(tcp, 0) << hosttest::FileText(dir + "/standin.out");

    const std::string host = testsupport::BuildPath(PROTOEMU_HOST_BINARY);
    const std::string chunk = dir + "/mld.chunk", more = dir + "/more.chunk";
    {
        Program make({host, "--make-chunk", "MLD", "on", chunk, "--host", "1", "--system-interface", "vE", "--group",
                      "ff05::1/4", "--source", "2001:db8::1/2", "--router", "1", "--system-interface", "vE"},
                     "/dev/null", dir + "/make.out");
        ASSERT_EQ(make.Wait(30s), 0) << hosttest::FileText(dir + "/make.out");
        Program second({host, "--make-chunk", "MLD", "on", more, "--router", "1", "--system-interface", "vE",
                        "--router", "1", "--system-interface", "vE"},
                       "/dev/null", dir + "/make.out");
        ASSERT_EQ(second.Wait(30s), 0) << hosttest::FileText(dir + "/make.out");
    }
    auto recorded = [&](const std::string& text, size_t times = 1) {
        return testsupport::Eventually([&] { return Count(hosttest::FileText(record), text) >= times; }, 20s);
    };

    {
        Session plain("mldd", dir, "plain", tcp, chunk, false);
        ASSERT_TRUE(plain.Ready()) << plain.Output();
        // Start's configuration: the host with its group range, the querier.
        ASSERT_TRUE(recorded(" 6/1 router (")) << hosttest::FileText(record);
        EXPECT_TRUE(recorded(" 5/1 host (")) << hosttest::FileText(record);
        EXPECT_TRUE(recorded(" 7/1 group range add (")) << hosttest::FileText(record);
        EXPECT_TRUE(recorded(" trace level 5 3/13")) << "the cued trace follows the first request";

        std::string answer = plain.Command("add 0.4.2 " + more);
        EXPECT_NE(answer.find("  -> port CPU: configuration: MLD"), std::string::npos) << answer;
        EXPECT_TRUE(recorded(" 6/1 router (", 2)) << "the added querier:\n" << hosttest::FileText(record);

        answer = plain.Command("disable 0.3.1");
        EXPECT_TRUE(recorded(" 5/2 host delete (")) << hosttest::FileText(record);

        // The table's rows come after its header: wait for the last row's source.
        answer = plain.Command("request 37.4 0.4.1", "2001:db8::2");
        EXPECT_NE(answer.find("  -> port CPU: client message: MLD 37/4"), std::string::npos) << answer;
        EXPECT_NE(answer.find("  <- port CPU: MLD learned information (100 bytes), querier 1 (last):"),
                  std::string::npos)
            << answer;
        for (const char* cell : {"learntInfo (the querier's groups and sources): 2 rows", "fe80::1", "ff05::1",
                                 "2001:db8::1", "2001:db8::2", "exclude", "260", "120", "95"}) {
            EXPECT_NE(answer.find(cell), std::string::npos) << cell << "\n" << answer;
        }
        EXPECT_TRUE(recorded(" 6/3 learned information (")) << hosttest::FileText(record);
        EXPECT_EQ(plain.Quit(), 0) << plain.Output();
    }
    EXPECT_TRUE(recorded(" detach, final clear")) << hosttest::FileText(record);
    EXPECT_EQ(hosttest::FileText(dir + "/restart.log"), "mldd stop\nmldd start\n");

    {
        Session cpf("mldd", dir, "cpf", tcp, chunk, true);
        ASSERT_TRUE(cpf.Ready()) << cpf.Output();
        const std::string answer = cpf.Command("request 37.4 0.4.1", "sourceTimer");
        EXPECT_NE(answer.find("  <- learned information [port 1] MLD 0.4.1 (last):"), std::string::npos) << answer;
        for (const char* text : {"learntInfo", "sourceTimer"}) {
            EXPECT_NE(answer.find(text), std::string::npos) << text << "\n" << answer;
        }
        EXPECT_EQ(answer.find("MLD learned information ("), std::string::npos) << "nothing goes to the client";
        EXPECT_EQ(cpf.Quit(), 0) << cpf.Output();
    }
    EXPECT_TRUE(recorded(" detach, final clear", 2)) << hosttest::FileText(record);
    EXPECT_EQ(hosttest::FileText(dir + "/restart.log"), "mldd stop\nmldd start\nc_mldd stop\nc_mldd start\n");
    EXPECT_EQ(standin.Stop(10s), 0);
}
