// MLD in the host stand-in: its chunks (the multicast options), the objects
// an add takes from a chunk, the querier's learned information asked for
// and shown as the table "learntInfo" (on a CPF port the CPF side gets the
// table itself, as learned-info XML).
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eConfigCommandPath.h"
#include "eHostLearnedPrinter.h"
#include "eHostMCGMChunk.h"
#include "eHostProtocols.h"
#include "eMLDLearnedInfo.h"
#include "eMLDProtocolHandler.h"
#include "eOutgoingProtocolMessage.h"

namespace EmProto_SimHost {

namespace mldhost {

constexpr int kExact = EmProto_eHal::CommandPath::RootCommands::kMatchExact;

// A querier, host, group range or source range of an MLD chunk.
std::string ObjectAt(const Bytes& chunk, const EmProto_EComponentId& path, EmProto_EBlob& object)
{
    EMLDServer server;
    if (!ReadRootChunk(chunk, EMLDServer::TableName().GetName(), server)) {
        return "the chunk's MLD configuration does not read";
    }
    if (const EMCGMRouter* router = server.FindRouter(path, kExact)) {
        object = ObjectArchive(*router);
    } else if (const EMCGMHost* host = server.FindHost(path, kExact)) {
        object = ObjectArchive(*host);
    } else if (const EMCGMGroupRange* range = server.FindGroupRange(path, kExact)) {
        object = ObjectArchive(*range);
    } else if (const EMCGMSourceRange* source = server.FindSourceRange(path, kExact)) {
        object = ObjectArchive(*source);
    } else {
        return "the chunk has no MLD querier, host, group range or source range at " + path.ToString();
    }
    return "";
}

// The filter mode of a row: 1 under an MLDv1 querier, which keeps none.
std::string FilterMode(const LearnedRow& row)
{
    const auto found = row.find("filterMode");
    const std::string mode = found != row.end() ? found->second : std::string();
    if (mode == "1") return "none (v1)";
    if (mode == "2") return "include";
    if (mode == "3") return "exclude";
    return mode;
}

const std::vector<EHostLearnedView>& Views()
{
    static const std::vector<EHostLearnedView> views = {
        {"learntInfo",
         "learntInfo (the querier's groups and sources)",
         {Cell("Version", "tmpQuerierVersion"), Cell("Querier", "tmpQuerierAddress"), Cell("Group", "groupAddress"),
          Cell("Group timer", "groupTimer"), {"Filter mode", &FilterMode}, Cell("Compat. mode", "compatibilityMode"),
          Cell("Compat. timer", "compatibilityTimer"), Cell("Source", "sourceAddress"),
          Cell("Source timer", "sourceTimer")}},
    };
    return views;
}

// A learned answer the port forwards to its client (outside CPF mode): the
// daemon's bytes after the client's record, read as the CPF side would.
bool ReplyLines(const Bytes& message, std::vector<std::string>& lines)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    if (!ReadProtocolReply(message, reply) || reply.GetProtocolName() != EMLDProtocolHandler::kProtocolName ||
        reply.GetType() != EMLDProtocolHandler::kLearnedReplyType ||
        reply.GetSubType() != EMLDProtocolHandler::kLearnedReplySubType) {
        return false;
    }
    const EmProto_EBlob& data = reply.GetData();
    EMLDLearnedAnswer answer;
    const std::string head = "  <- port CPU: MLD learned information (" + std::to_string(data.GetSize()) + " bytes)";
    if (!DecodeMldLearnedAnswer(data.GetData(), data.GetSize(), answer)) {
        lines.push_back(head + ": shorter than its header");
        return true;
    }
    lines.push_back(head + ", querier " + std::to_string(answer.routerId) +
                    (answer.complete ? " (last)" : " (more to come)") + ":");
    AppendLearnedTableLines(Views(), *MldLearnedDatabase(answer), lines);
    return true;
}

void Learned(const EHostCommandContext& context, const EmProto_EComponentId& path, std::vector<EHostStep>& steps)
{
    steps.push_back(MessageStep("learned " + path.ToString() + " (message 37/4)",
                                ProtocolMessage(EMLDProtocolHandler::kClientLearnedInfo,
                                                EMLDProtocolHandler::kClientSubType, context.protocol,
                                                ObjectArchive(path))));
}

}  // namespace mldhost

std::vector<EHostProtocol> MLDHostProtocol()
{
    EHostProtocol p = MCGMChunkEntry<EMLDServer>();
    p.objectAt = &mldhost::ObjectAt;
    p.replyLines = &mldhost::ReplyLines;
    p.learnedCode = EMLDProtocolHandler::kCpfProtocolId;
    p.learnedViews = mldhost::Views();
    p.commands = {PathCommand("learned",
                              "    learned PATH        what a querier (PATH 0.4.1) learned of the groups and\n"
                              "                        sources on its link, as mldd answers it (message 37/4)\n",
                              &mldhost::Learned)};
    return {p};
}

}  // namespace EmProto_SimHost
