// A LISP site end to end between two locsepd programs: A, an xTR in
// namespace A, registers 10.0.0.0/24 x16 with the MS/MR of B in namespace B
// across a veth and resolves the same EIDs as its remote range through it.
// Each program has its own NSM stand-in and its own path root (the stand-in
// serves on a socket below the root). With a proxy Map-Reply the MS/MR
// answers from its registrations; without, it forwards A's Map-Requests to
// A's ETR as ECMs and the ETR answers. B's registrations (sub-code 10) hold
// the 16 EIDs, A's map cache (sub-code 8) resolves them, and tshark reads
// the capture of the veth with nothing malformed; with no child thread and
// with three.
#include "locsepd_site_msgs.h"

#include <fcntl.h>
#include <net/if.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "eLISPLearnedInfo.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace {

using namespace locsepd_test;

namespace site_live {

const char* const kXtr = "10.79.5.1";
const char* const kMsMr = "10.79.5.2";
const uint32_t kInstance = 10;
const char* const kKey = "site-key";
const uint32_t kEids = 0x0a000000; // 10.0.0.0/24, 16 of them

struct Run {
    bool proxy;
    int children;
};

void PrintTo(const Run& run, std::ostream* os)
{
    *os << (run.proxy ? "proxy" : "ETR answers") << " with " << run.children << " child threads";
}

std::string Name(const ::testing::TestParamInfo<Run>& info)
{
    return std::string(info.param.proxy ? "Proxy" : "EtrAnswers") + "_t" + std::to_string(info.param.children);
}

Bytes ExternalMsMr()
{
    Bytes p(OV_LISP_MSMR_ENABLE_LEN, 0);
    Put32(p, OV_LISP_MSMR_ROUTER, 1);
    Put32(p, OV_LISP_MSMR_TABLE, 2);
    Put32(p, OV_LISP_MSMR_INDEX, 5);
    p[OV_LISP_MSMR_FLAGS] = OV_LISP_MSMR_F_EXTERNAL;
    p[OV_LISP_MSMR_TYPE] = OV_LISP_MSMR_TYPE_MS_MR;
    in_addr a{};
    inet_pton(AF_INET, kMsMr, &a);
    memcpy(&p[OV_LISP_MSMR_ADDR], &a, 4);
    Put32(p, OV_LISP_MSMR_KEY_LEN, uint32_t(strlen(kKey)));
    memcpy(&p[OV_LISP_MSMR_KEY], kKey, strlen(kKey));
    return Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE, p);
}

Bytes LearnedRequest(uint8_t sub)
{
    Bytes p(OV_LISP_GREQ_LEN, 0);
    memcpy(p.data(), "cl", 2);
    Put32(p, OV_LISP_LI_ROUTER, 1);
    Put32(p, OV_LISP_GREQ_IID, kInstance);
    return Msg(OV_LISP_MSG_ROUTER, sub, p);
}

std::string FileText(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "r");
    if (!f)
        return "";
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    fclose(f);
    return text;
}

bool WaitFor(const std::function<bool()>& done, int seconds = 30)
{
    return testsupport::Eventually(done, std::chrono::seconds(seconds), std::chrono::milliseconds(50));
}

}  // namespace site_live

// One program of the lab: its root, NSM stand-in and framed channel.
struct Side {
    std::string ns, dev, root, logs;
    int fd = -1;
    Bytes stream;
    ~Side()
    {
        if (fd >= 0)
            close(fd);
    }
    // The next frame that is not a log text, or an empty one.
    Bytes Answer(int seconds = 20)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (bool first = true; first || std::chrono::steady_clock::now() < end; first = false) {
            while (stream.size() >= 4) {
                size_t total = ((stream[2] << 8) | stream[3]) + 4u;
                if (total > stream.size())
                    break;
                Bytes f(stream.begin(), stream.begin() + long(total));
                stream.erase(stream.begin(), stream.begin() + long(total));
                if (f.size() >= 12 && f[0] == OV_APP_LISP && f[OV_MSG_OFF_CODE] == OV_LISP_MSG_TRACE)
                    logs.append(f.begin() + 12, f.end());
                else if (f.size() >= 12 && f[0] == OV_APP_LISP)
                    return f;
            }
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                uint8_t buf[8192];
                ssize_t n = read(fd, buf, sizeof buf);
                if (n <= 0)
                    return {};
                stream.insert(stream.end(), buf, buf + n);
            }
        }
        return {};
    }
    bool Send(const Bytes& f) { return write(fd, f.data(), f.size()) == ssize_t(f.size()); }
    // The answer's code, -1 when none came.
    int Ask(const Bytes& f)
    {
        if (!Send(f))
            return -1;
        Bytes a = Answer();
        return a.empty() ? -1 : a[OV_MSG_OFF_RC];
    }
    // The learned-information frames of one request, decoded into `msg`.
    template <typename Msg_>
    bool Learned(uint8_t sub, Msg_& msg)
    {
        if (!Send(site_live::LearnedRequest(sub)))
            return false;
        for (int frames = 0; frames < 8; frames++) {
            Bytes f = Answer();
            if (f.size() != size_t(OV_LISP_LI_FRAME_LEN))
                return false;
            size_t stated = size_t(f[OV_MSG_OFF_LENGTH] << 8 | f[OV_MSG_OFF_LENGTH + 1]);
            Bytes body(f.begin() + OV_FRAME_HEAD_LEN + OV_LISP_LI_CLIENT_LEN, f.begin() + OV_FRAME_HEAD_LEN + long(stated));
            if (msg.Decode(body.data(), body.size()) != body.size())
                return false;
            if (!(f[OV_FRAME_HEAD_LEN + OV_LISP_LIR_MORE] & OV_LISP_LIR_MORE_FRAMES))
                return true;
        }
        return false;
    }
};

class LiveLocsepdSite : public ::testing::TestWithParam<site_live::Run> {
protected:
    void SetUp() override
    {
        if (const std::string why = testsupport::NetLabUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        a.ns = "A", a.dev = "vA", b.ns = "B", b.dev = "vB";
        ASSERT_TRUE(lab.AddNamespace("A") && lab.AddNamespace("B") && lab.Veth("A", "vA", "B", "vB") &&
                    lab.Address("A", "vA", std::string(site_live::kXtr) + "/24") &&
                    lab.Address("B", "vB", std::string(site_live::kMsMr) + "/24"))
            << "cannot create the network namespaces";
    }
    // The side's root, its NSM stand-in bound to its end of the veth, the
    // program with `children` child threads, and its channel with log
    // texts up to level 7.
    void Bring(Side& s, int children)
    {
        s.root = lab.Dir() + "/root" + s.ns;
        for (const char* d : {"", "/tmp", "/shared", "/shared/port"})
            ASSERT_TRUE(mkdir((s.root + d).c_str(), 0755) == 0 || errno == EEXIST);
        const std::string nsm_out = lab.Dir() + "/nsm" + s.ns + ".out", out = lab.Dir() + "/locsepd" + s.ns + ".out";
        const std::string nsm = testsupport::BuildPath(NSM_FAKE_SERVER), prog = testsupport::BuildPath(LOCSEPD_BINARY);
        const std::string root = s.root, dev = s.dev, threads = std::to_string(children);
        // The stand-in serves while its input stays open: a pipe it holds
        // both ends of.
        ASSERT_GT(lab.Fork(s.ns,
                           [&] {
                               int in[2];
                               const int o = open(nsm_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                               if (pipe(in) != 0 || o < 0)
                                   return 1;
                               dup2(in[0], 0), dup2(o, 1), dup2(o, 2);
                               setenv("PROTOEMU_ROOT", root.c_str(), 1);
                               execl(nsm.c_str(), nsm.c_str(), "--bind", dev.c_str(), static_cast<char*>(nullptr));
                               return 127;
                           }),
                  0);
        ASSERT_TRUE(site_live::WaitFor([&] { return site_live::FileText(nsm_out).find("listening") != std::string::npos; }))
            << site_live::FileText(nsm_out);
        ASSERT_GT(lab.Fork(s.ns,
                           [&] {
                               const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                               if (o < 0)
                                   return 1;
                               dup2(o, 1), dup2(o, 2);
                               setenv("PROTOEMU_ROOT", root.c_str(), 1);
                               execl(prog.c_str(), prog.c_str(), "-t", threads.c_str(), static_cast<char*>(nullptr));
                               return 127;
                           }),
                  0);
        testsupport::InNamespace inside(lab.Namespace(s.ns));
        ASSERT_TRUE(inside.Entered());
        // The channel listens on the vty port plus 1000.
        ASSERT_TRUE(site_live::WaitFor([&] {
            s.fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(OV_LISP_VTY_PORT + 1000);
            at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(s.fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0)
                return true;
            close(s.fd);
            s.fd = -1;
            return false;
        })) << site_live::FileText(out);
        const Bytes trace = {OV_APP_CONTROL, 0, 0, 8, 0, 0, kOV_MSG_GLOBAL_SET_TRACE_LEVEL, 0, 0, 7, 0, 0};
        ASSERT_TRUE(s.Send(trace));
    }
    // Router 1 of `mode` with its interface on the side's end of the veth,
    // answered once NSM reported it.
    void Router(Side& s, uint8_t mode)
    {
        ASSERT_TRUE(s.Send(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, mode))));
        ASSERT_EQ(s.Ask(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 3, 0x01000001, s.dev))),
                  OV_LISP_RC_DONE)
            << s.logs;
    }
    testsupport::NetLab lab{"locsepdsite"};
    Side a, b;
    const std::string pcap = lab.Dir() + "/veth.pcap";
};

TEST_P(LiveLocsepdSite, AnXtrRegistersWithTheOthersMapServerAndResolvesItsEidsThroughIt)
{
    const site_live::Run run = GetParam();
    ASSERT_TRUE(lab.StartCapture("B", "vB", "udp port 4342", pcap));
    ASSERT_NO_FATAL_FAILURE(Bring(b, run.children));
    ASSERT_NO_FATAL_FAILURE(Bring(a, run.children));
    // B: the MS/MR, its table keyed, accepting 10.0.0.0/8 inside the site range.
    ASSERT_NO_FATAL_FAILURE(Router(b, OV_LISP_MODE_MS_MR));
    ASSERT_EQ(b.Ask(KeyedTable(site_live::kInstance, site_live::kKey)), OV_LISP_RC_DONE) << b.logs;
    ASSERT_EQ(b.Ask(AcceptPrefix4({10}, 8)), OV_LISP_RC_DONE) << b.logs;
    // A site range is answered only when refused.
    ASSERT_TRUE(b.Send(SiteRange4(site_live::kInstance, {10}, 8)));
    // A: the xTR in the library's order.
    ASSERT_NO_FATAL_FAILURE(Router(a, OV_LISP_MODE_XTR));
    ASSERT_EQ(a.Ask(KeyedTable(site_live::kInstance, "")), OV_LISP_RC_DONE) << a.logs;
    ASSERT_EQ(a.Ask(site_live::ExternalMsMr()), OV_LISP_RC_DONE) << a.logs;
    ASSERT_EQ(a.Ask(LocalRange24x16(site_live::kEids, 5, run.proxy)), OV_LISP_RC_DONE) << a.logs;
    ASSERT_EQ(a.Ask(InterfaceLocator(site_live::kXtr)), OV_LISP_RC_DONE) << a.logs;
    std::unique_ptr<LISP::LISPMapServerLearnedInfoMsg> registered;
    EXPECT_TRUE(site_live::WaitFor(
        [&] {
            registered = std::make_unique<LISP::LISPMapServerLearnedInfoMsg>();
            if (!b.Learned(OV_LISP_SUB_MS_LEARNED, *registered))
                return false;
            int with_locator = 0;
            for (const auto& [key, records] : registered->GetRecords())
                for (const auto& [eid, base] : records) {
                    const auto* rec = dynamic_cast<const LISP::LISPMapServerLearnedInfoRecord*>(base.get());
                    with_locator += rec && rec->IsRegistration() && !rec->GetLocators().empty();
                }
            return with_locator == 16;
        },
        60))
        << "B's registrations: " << registered->GetRecordCount() << "\n" << b.logs;
    int at = 0;
    for (const auto& [key, records] : registered->GetRecords())
        for (const auto& [eid, base] : records) {
            const auto* rec = dynamic_cast<const LISP::LISPMapServerLearnedInfoRecord*>(base.get());
            ASSERT_NE(rec, nullptr);
            if (!rec->IsRegistration())
                continue;
            EXPECT_EQ(rec->GetInstanceId(), site_live::kInstance);
            EXPECT_EQ(rec->GetEID().ToString(), "10.0." + std::to_string(at++) + ".0");
            EXPECT_EQ(rec->GetSource().ToString(), site_live::kXtr);
        }
    EXPECT_EQ(at, 16);

    // The remote range once B holds the registrations with their locator:
    // the first pass may register before the locator comes (the library
    // sends the range, then its locators), and a negative answer to an EID
    // not yet known holds for a minute.
    ASSERT_EQ(a.Ask(RemoteRange24x16(site_live::kEids, 5)), OV_LISP_RC_DONE) << a.logs;

    std::unique_ptr<LISP::LISPEIDToRLOCMapLearnedInfoMsg> cache;
    EXPECT_TRUE(site_live::WaitFor(
        [&] {
            cache = std::make_unique<LISP::LISPEIDToRLOCMapLearnedInfoMsg>();
            b.Answer(0); // B's log texts as they come
            return a.Learned(OV_LISP_SUB_REMOTE_EID_LEARNED, *cache) && cache->GetResolvedCount() >= 16;
        },
        60))
        << "A's resolved EIDs: " << cache->GetResolvedCount() << "\n" << a.logs << b.logs;
    EXPECT_EQ(cache->GetRecordCount(), 16u);
    EXPECT_EQ(cache->GetResolvedCount(), 16u);

    // A proxy answers every Map-Request itself; otherwise the MS/MR hands
    // each to A's ETR as an ECM, and the ETR answers A's ITR in A.
    const std::string from_b = std::string("ip.src == ") + site_live::kMsMr + " && ";
    EXPECT_TRUE(lab.WaitForCapture(from_b + (run.proxy ? "lisp.type == 2" : "lisp.type == 8"), 16));
    EXPECT_TRUE(lab.WaitForCapture(from_b + "lisp.type == 4", 2)) << "the Map-Notifies";
    lab.StopCapture();
    const std::string base = "tshark -r " + pcap;
    EXPECT_EQ(testsupport::Output(base + " -Y '_ws.malformed'"), "");
    EXPECT_EQ(testsupport::Output(base + " -Y '" + from_b + "lisp.type == " + (run.proxy ? "8" : "2") + "'"), "")
        << (run.proxy ? "no ECM forwarded to a proxied site" : "no Map-Reply from the MS/MR for a site it forwards to");
}

INSTANTIATE_TEST_SUITE_P(Runs, LiveLocsepdSite,
                         ::testing::Values(site_live::Run{true, 0}, site_live::Run{false, 0},
                                           site_live::Run{true, 3}, site_live::Run{false, 3}),
                         site_live::Name);

}  // namespace
