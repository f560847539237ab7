// BFD in the host stand-in: its chunk (the root switched on or off with one
// router, its interface on item 1 of the port's interface table and one
// IPv4 session on it, every object enabled; BFD is in the demonstration's
// configuration), the objects an add takes from a chunk, and a router's
// learned sessions shown as the tables "bfdV4Tab" and "bfdV6Tab" (on a CPF
// port the CPF side gets the tables themselves, as learned-info XML).
#include <string>
#include <vector>

#include "eBFDLearnedInfo.h"
#include "eBFDProtocolHandler.h"
#include "eBFDServer.h"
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
        const std::string text = LearnedTablesText(Views(), *db);
        for (size_t at = 0; at < text.size();) {
            const size_t start = text[at] == '\n' ? at + 1 : at;
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            at = end;
        }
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
    // The port's CPU plays BFD in the host's own walk (routers configured and
    // running) unless --daemon moves bfdd's link to a stand-in.
    p.playedByCpu = true;
    p.daemon = BFD::BFDProtocolHandler::kDaemonName;
    p.configuredStat = 53;
    p.runningStat = 54;
    p.inDemonstration = true;
    return {p};
}

}  // namespace EmProto_SimHost
