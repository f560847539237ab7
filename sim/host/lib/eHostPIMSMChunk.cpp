// PIM-SM in the host stand-in: the chunk it writes (the root switched on or
// off with one router, its interface with a bootstrap, one range of each
// kind the interface archives and two source filters, every object
// enabled), and what the port answers a client: learned state pages, the
// learned MDT answer and the learned C-RP answer as its BSR or RP table
// (on a CPF port the CPF side gets the table itself).
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eArchive.h"
#include "eHostLearnedPrinter.h"
#include "eHostProtocols.h"
#include "eOutgoingProtocolMessage.h"
#include "ePIMSMLearnedInfo.h"
#include "ePIMSMOvOSSendRecvThread.h"
#include "ePIMSMProtocolHandler.h"
#include "ePIMSMServer.h"

namespace EmProto_SimHost {

namespace pimsmchunk {

using namespace ePIMSM;

EPIMSMServer DemonstrationTree(bool on)
{
    EPIMSMInterface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceId(1);
    iface.SetBootstrapEnabled(true);
    EPIMSMMulticastGroupRange group;
    group.SetEnabled(true);
    iface.AddMulticastGroupRangeCopy(group);
    EPIMSMRegisterRange reg;
    reg.SetEnabled(true);
    iface.AddRegisterRangeCopy(reg);
    // Assert ranges travel only in their own add commands: the interface's
    // archive leaves them out.
    EPIMSMDataMDTRange mdt;
    mdt.SetEnabled(true);
    iface.AddDataMDTRangeCopy(mdt);
    EPIMSMCRPRange crp;
    crp.SetEnabled(true);
    iface.AddCRPRangeCopy(crp);
    EPIMSMRouter router;
    router.SetEnabled(true);
    router.AddInterfaceCopy(iface);
    EPIMSMServer server;
    server.SetEnabled(on);
    server.AddRouterCopy(router);
    EPIMSMFilterList filters;
    ParseFilterList(filters, "10.0.0.0/8,192.168.0.0/16", true, EmProto_EIPAddress::kFamilyIPv4);
    server.SetSrcIpFilters(filters);
    return server;
}

const std::vector<EHostLearnedView>& Views()
{
    static const auto bsr = [](const char* table, const char* title) {
        return EHostLearnedView{table,
                                title,
                                {Cell("Elected BSR", "electedBsrAddress"), Cell("Priority", "electedBsrPriority"),
                                 Cell("Our state", "ourBsrState"), Cell("Last BSM sent", "lastBsmSent")}};
    };
    static const auto rp = [](const char* table, const char* title) {
        return EHostLearnedView{table,
                                title,
                                {Cell("Group", "groupAddress"), Cell("Expiry", "groupToRpMappingExpiryTimer"),
                                 Cell("RP", "rpAddress"), Cell("Priority", "rpPriority"),
                                 Cell("Selected", "selectedRp")}};
    };
    static const std::vector<EHostLearnedView> views = {
        bsr("bsrTable", "bsrTable (the elected bootstrap router)"),
        rp("rpTable", "rpTable (the group-to-RP mappings)"),
        bsr("bsrV6Table", "bsrV6Table (the elected bootstrap router)"),
        rp("rpV6Table", "rpV6Table (the group-to-RP mappings)"),
    };
    return views;
}

// A page of a range's learned states: the path, the range's mapping and
// addresses, then the page of words.
void PageLines(const EmProto_EBlob& data, std::vector<std::string>& lines)
{
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(data, false);
        EmProto_EComponentId path;
        path.SerializeIn(ar);
        const int mapping = ar.GetSigned();
        EmProto_EIPAddress group, source;
        group.SerializeIn(ar);
        source.SerializeIn(ar);
        EPIMSMBitMatrix states;
        EPIMSMLearnedSGJoinState page;
        page.SetTargetMatrix(&states);
        page.SerializeIn(ar);
        lines.push_back("  <- port CPU: PIM-SM learned states of " + path.ToString() + ": words " +
                        std::to_string(page.GetStart()) + " to " + std::to_string(page.GetStart() + page.GetCount()) +
                        " of " + std::to_string(page.GetTotal()) + " (" + std::to_string(states.GetRows()) + " x " +
                        std::to_string(states.GetColumns()) + "), group " + group.ToString() + ", source " +
                        source.ToString() + ", mapping " + std::to_string(mapping));
        std::string words = "    words:";
        for (uint64_t k = page.GetStart(); k < page.GetStart() + page.GetCount(); ++k) {
            char word[12];
            std::snprintf(word, sizeof word, " %08x", states.GetWord(k));
            words += word;
        }
        if (page.GetCount() != 0) lines.push_back(words);
    } catch (const EmProto_ESerializeError&) {
        lines.push_back("  <- port CPU: PIM-SM learned states (" + std::to_string(data.GetSize()) +
                        " bytes) that do not read");
    }
}

bool ReplyLines(const Bytes& message, std::vector<std::string>& lines)
{
    using H = EPIMSMProtocolHandler;
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    if (!ReadProtocolReply(message, reply) || reply.GetProtocolName() != H::kProtocolName ||
        reply.GetType() != H::kReplyType) {
        return false;
    }
    const EmProto_EBlob& data = reply.GetData();
    switch (reply.GetSubType()) {
    case H::kReplyStatePage: PageLines(data, lines); return true;
    case H::kReplyInterfaceMdt:
        lines.push_back("  <- port CPU: PIM-SM learned MDT information (" + std::to_string(data.GetSize()) + " bytes)");
        return true;
    case H::kReplyInterfaceCrp: {
        const EPIMSMBsrRpAnswer answer = ReadBsrRpAnswer(data.GetData(), data.GetSize());
        lines.push_back("  <- port CPU: PIM-SM learned C-RP information (" + std::to_string(data.GetSize()) +
                        " bytes), router " + std::to_string(answer.routerId) + " interface " +
                        std::to_string(answer.interfaceId) + (answer.last != 0 ? " (last):" : ":"));
        if (answer.db != nullptr) AppendLearnedTableLines(Views(), *answer.db, lines);
        return true;
    }
    default: return false;
    }
}

}  // namespace pimsmchunk

std::vector<EHostProtocol> PIMSMHostProtocol()
{
    EHostProtocol p;
    p.name = ePIMSM::EPIMSMServer::TableName().GetName();
    p.makeChunk = [name = p.name](bool on, const Words& words, Bytes& chunk) -> std::string {
        if (!words.empty()) return words.front() + " is no option of " + name;
        chunk = RootChunk(name, pimsmchunk::DemonstrationTree(on));
        return "";
    };
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<ePIMSM::EPIMSMServer>(name, on); };
    p.replyLines = &pimsmchunk::ReplyLines;
    p.learnedCode = ePIMSM::EPIMSMProtocolHandler::kCpfProtocolId;
    p.learnedViews = pimsmchunk::Views();
    p.optionsHelp = [] {
        return std::string(
            "\n  PIMSM (--make-chunk PIMSM on|off FILE): no options; one router with an interface on\n"
            "    item 1 of the port's interface table, its bootstrap, a multicast group, register,\n"
            "    data MDT and C-RP range and the source filters 10.0.0.0/8 and 192.168.0.0/16\n");
    };
    return {p};
}

}  // namespace EmProto_SimHost
