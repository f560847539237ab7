// A daemon that goes while the host stand-in serves its protocol (it ended,
// or it ended the channel because nothing was read): the port says so in
// its event log, the stand-in shows that line, says on standard error that
// a daemon is gone, and ends with status 3, not as a run that held; on a
// CPF port as on a port of the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "eFakeDaemon.h"
#include "eHostServed.h"
#include "eHostStandInSession.h"
#include "testsupport/temporaryRoot.h"

TEST(HostStandIn, ADaemonThatGoesIsAnErrorLineAndTheRunsStatus)
{
    for (const bool cpf : {false, true}) {
        SCOPED_TRACE(cpf ? "CPF port" : "port of the host");
        testsupport::TemporaryRoot root;
        ASSERT_FALSE(root.Path().empty());
        const std::string dir = root.Path();
        EmProto_Sim::EFakeDaemon locsepd;
        const int port = locsepd.Listen(0);
        ASSERT_GT(port, 0);
        const std::string chunk = dir + "/lisp.chunk";
        {
            hoststandin::Program make(
                {testsupport::BuildPath(PROTOEMU_HOST_BINARY), "--make-chunk", "LISP", "on", chunk}, "/dev/null",
                dir + "/make.out");
            ASSERT_EQ(make.Wait(std::chrono::seconds(30)), 0) << hosttest::FileText(dir + "/make.out");
        }
        hoststandin::Session served("locsepd", dir, "served", port, chunk, cpf);
        ASSERT_TRUE(served.Ready()) << served.Output();
        ASSERT_TRUE(locsepd.WaitForFrames(1)) << "the library's attach";
        locsepd.Close();
        const std::string said = "  <- port CPU: event log: ";
        EXPECT_TRUE(served.Says(said)) << served.Output();
        EXPECT_EQ(served.Quit(), 3) << served.Output();
        const std::string out = served.Output();
        // The link learns of the loss from a read that finds the link
        // closed, or from a write the daemon's reset refuses, whichever
        // comes first.
        const size_t at = out.find(said);
        ASSERT_NE(at, std::string::npos) << out;
        const std::string line = out.substr(at + said.size(), out.find('\n', at) - at - said.size());
        const std::vector<std::string> lost{
            "LISPMULTINICSendRcvThread OvOS socket has failed to receive header, Bailing Out, Click Stop and Restart",
            "LISPMULTINICSendRcvThread Error Sending down Msg to OvOS"};
        EXPECT_NE(std::find(lost.begin(), lost.end(), line), lost.end()) << out;
        EXPECT_NE(out.find("protoemu-host: error: a daemon of the port is gone (" + line + ")"), std::string::npos)
            << out;
    }
}
