// BFD in the host stand-in: its chunk (the root switched on or off with one
// router, its interface on item 1 of the port's interface table and one
// IPv4 session on it, every object enabled; BFD is in the demonstration's
// configuration), the objects an add takes from a chunk, and a router's
// learned sessions shown as the tables "bfdV4Tab" and "bfdV6Tab" (on a CPF
// port the CPF side gets the tables themselves, as learned-info XML).
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "eBFDDaemonStandIn.h"
#include "eBFDLearnedInfo.h"
#include "eBFDProtocolHandler.h"
#include "eBFDServer.h"
#include "eFakeDaemon.h"
#include "eHostLearnedPrinter.h"
#include "eHostProtocols.h"
#include "eOutgoingProtocolMessage.h"
#include "ov_wire_bfd.h"

namespace EmProto_SimHost {

namespace bfdchunk {

using namespace BFD;

constexpr int kExact = ConfigBFDServer::kMatchExact;

ConfigBFDServer DemonstrationTree(bool on)
{
    ConfigBFDSession session;
    session.SetEnabled(true);
    EmProto_EIPAddress peer;
    peer.FromString("192.0.2.2");
    session.SetAddress104(peer);
    ConfigBFDInterface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceId(1);
    iface.AddSession(session);
    ConfigBFDRouter router;
    router.SetEnabled(true);
    router.AddInterface(iface);
    ConfigBFDServer server;
    server.SetEnabled(on);
    server.AddRouter(router);
    return server;
}

// A router, interface or session of a BFD chunk.
std::string ObjectAt(const Bytes& chunk, const EmProto_EComponentId& path, EmProto_EBlob& object)
{
    ConfigBFDServer server;
    if (!ReadRootChunk(chunk, ConfigBFDServer::TableName().GetName(), server)) {
        return "the chunk's BFD configuration does not read";
    }
    if (const ConfigBFDRouter* router = server.FindRouter(path, kExact)) {
        object = ObjectArchive(*router);
    } else if (const ConfigBFDInterface* iface = server.FindInterface(path, kExact)) {
        object = ObjectArchive(*iface);
    } else if (const ConfigBFDSession* session = server.FindSession(path, kExact)) {
        object = ObjectArchive(*session);
    } else {
        return "the chunk has no BFD router, interface or session at " + path.ToString();
    }
    return "";
}

const std::vector<EHostLearnedView>& Views()
{
    auto columns = [] {
        return std::vector<std::pair<std::string, std::function<std::string(const LearnedRow&)>>>{
            Cell("My address", "myIpAddress"),        Cell("Peer address", "peerIpAddress"),
            Cell("My discr.", "myDiscriminator"),     Cell("Peer discr.", "peerDiscriminator"),
            Cell("State", "sessionState"),            Cell("Peer state", "peerSessionState"),
            Cell("Used by", "sessionUsedByProtocol"), Cell("Peer flags", "recvdPeerFlags"),
            Cell("Up time", "sessionUpTime")};
    };
    static const std::vector<EHostLearnedView> views = {
        {"bfdV4Tab", "bfdV4Tab (IPv4 sessions)", columns()},
        {"bfdV6Tab", "bfdV6Tab (IPv6 sessions)", columns()},
    };
    return views;
}

// A learned answer the port forwards to its client (outside CPF mode): the
// daemon's bytes after the client's record, read as the CPF side would.
bool ReplyLines(const Bytes& message, std::vector<std::string>& lines)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    if (!ReadProtocolReply(message, reply) || reply.GetProtocolName() != ConfigBFDServer::TableName().GetName() ||
        reply.GetType() != BFDProtocolHandler::kLearnedReplyType ||
        reply.GetSubType() != BFDProtocolHandler::kLearnedReplySubType) {
        return false;
    }
    const EmProto_EBlob& data = reply.GetData();
    BFDLearnedTables tables;
    ReadLearnedTables(data.GetData(), data.GetSize(), tables);
    lines.push_back("  <- port CPU: BFD learned information (" + std::to_string(data.GetSize()) + " bytes), " +
                    std::to_string(tables.count) + " sessions" + (tables.last ? " (last)" : " (more to come)") +
                    ":");
    for (const EmProto_eHal::ECPFEmLearnedInfoDB* db : {&tables.v4, &tables.v6}) {
        AppendLearnedTableLines(Views(), *db, lines);
    }
    return true;
}

void Learned(const EHostCommandContext& context, const EmProto_EComponentId& path, std::vector<EHostStep>& steps)
{
    steps.push_back(MessageStep("learned " + path.ToString() + " (message 35/4)",
                                ProtocolMessage(BFDProtocolHandler::kClientLearned,
                                                BFDProtocolHandler::kClientRequestSubType, context.protocol,
                                                ObjectArchive(path))));
}

}  // namespace bfdchunk

namespace bfdchunk {

// protoemu-bfdd's part in the host's own walk: the router of the walk's
// chunk counted configured and running (53, 54) as a daemon reports them.
class DemoStandIn final : public EHostDaemonStandIn {
public:
    DemoStandIn()
    {
        m_daemon.Serve(m_link);
        const int port = m_link.Listen(0);
        m_port = port > 0 ? port : 0;
    }
    ~DemoStandIn() override { m_link.Close(); }
    int Port() const override { return m_port; }
    std::vector<std::pair<uint32_t, uint32_t>> CueStatistics() override
    {
        const std::vector<std::pair<uint32_t, uint32_t>> statistics = {
            {BFDProtocolHandler::kStatRoutersConfigured, 1}, {BFDProtocolHandler::kStatRoutersRunning, 1}};
        for (const auto& s : statistics) m_daemon.CueStatistic(s.first, s.second);
        return statistics;
    }
    // The port's detach is the last a walk tells the daemon (on the link's
    // thread): a record begun waits for it, at most a few seconds, so that
    // each walk's record is whole. A walk whose port never joined told it
    // nothing.
    std::vector<std::string> TakeRecord() override
    {
        static const std::string kDetach = "detach, final clear";
        std::vector<std::string> lines;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            for (std::string& line : m_daemon.TakeRecord()) lines.push_back(std::move(line));
            const bool detached = !lines.empty() && lines.back().size() >= kDetach.size() &&
                                  lines.back().compare(lines.back().size() - kDetach.size(), kDetach.size(), kDetach) == 0;
            if (lines.empty() || detached || std::chrono::steady_clock::now() >= until) return lines;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    EmProto_Sim::EBFDDaemonStandIn m_daemon;
    EmProto_Sim::EFakeDaemon m_link;
    int m_port = 0;
};

}  // namespace bfdchunk

std::vector<EHostProtocol> BFDHostProtocol()
{
    EHostProtocol p;
    p.name = BFD::ConfigBFDServer::TableName().GetName();
    p.makeChunk = [name = p.name](bool on, const Words& words, Bytes& chunk) -> std::string {
        if (!words.empty()) return words.front() + " is no option of " + name;
        chunk = RootChunk(name, bfdchunk::DemonstrationTree(on));
        return "";
    };
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<BFD::ConfigBFDServer>(name, on); };
    p.optionsHelp = [] {
        return std::string(
            "\n  BFD (--make-chunk BFD on|off FILE): no options; one router with an interface on item 1\n"
            "    of the port's interface table and an IPv4 session to 192.0.2.2 on it\n");
    };
    p.objectAt = &bfdchunk::ObjectAt;
    p.replyLines = &bfdchunk::ReplyLines;
    p.learnedCode = BFD::BFDProtocolHandler::kHandlerKind;
    p.learnedViews = bfdchunk::Views();
    p.commands = {PathCommand("learned",
                              "    learned PATH        the sessions a BFD router (PATH 101.1) has, as bfdd\n"
                              "                        answers it (message 35/4)\n",
                              &bfdchunk::Learned)};
    // The host's own walk runs BFD's handler toward bfdd's stand-in, in the
    // process unless --daemon moves bfdd's link to one of its own.
    p.daemon = BFD::BFDProtocolHandler::kDaemonName;
    p.inDemonstration = true;
    p.demoStandIn = [] { return std::make_unique<bfdchunk::DemoStandIn>(); };
    return {p};
}

}  // namespace EmProto_SimHost
