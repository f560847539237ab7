// The E-LMI chunk the host stand-in writes: the root switched on or off
// with one LMI on item 1 of the port's interface table, its UNI with two
// bandwidth profiles and an EVC with two CE-VLAN ID map entries and a
// profile, every object enabled; and the lines of elmid's learned LMI, UNI
// and EVC answers the port hands its client.
#include "eConfigELMIServer.h"
#include "eELMILearnedInfo.h"
#include "eHostProtocols.h"
#include "eOutgoingProtocolMessage.h"

namespace EmProto_SimHost {

namespace elmichunk {

using namespace ELMI;

ConfigELMIServer DemonstrationTree(bool on)
{
    ConfigELMIBwProfile profile;
    profile.SetEnabled(true);
    ConfigELMIUni uni;
    uni.SetEnabled(true);
    uni.SetUniIdLength(5);
    uni.SetUniId("uni-1");
    uni.AddBwProfile(profile);
    profile.SetCirMultiplier(100);
    uni.AddBwProfile(profile);
    ConfigELMIEvcMapEntry entry;
    entry.SetEnabled(true);
    entry.SetFirstCeVlanId(100);
    entry.SetCeVlanIdCount(10);
    ConfigELMIEvc evc;
    evc.SetEnabled(true);
    evc.SetEvcIdLength(5);
    evc.SetEvcId("evc-1");
    evc.AddEvcMapEntry(entry);
    entry.SetFirstCeVlanId(200);
    evc.AddEvcMapEntry(entry);
    evc.AddBwProfile(profile);
    ConfigELMILmi lmi;
    lmi.SetEnabled(true);
    lmi.SetInterfaceId(1);
    lmi.AddUni(uni);
    lmi.AddEvc(evc);
    ConfigELMIServer server;
    server.SetEnabled(on);
    server.AddLmi(lmi);
    return server;
}

// One body of a learned answer: a line of what it is, then one line a
// record.
bool ReplyLines(const Bytes& message, std::vector<std::string>& lines)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    if (!ReadProtocolReply(message, reply) || reply.GetProtocolName() != ConfigELMIServer::GetName() ||
        reply.GetType() != 5) {
        return false;
    }
    const EmProto_EBlob& data = reply.GetData();
    const uint8_t* bytes = data.GetData();
    const std::size_t size = data.GetSize();
    const std::string head = " (" + std::to_string(size) + " bytes)";
    switch (reply.GetSubType()) {
    case LmiLearnedInfoMessage::kSubtype: {
        LmiLearnedInfoMessage lmi;
        const bool read = lmi.Decode(bytes, size) != kCutShort;
        lines.push_back("  <- port CPU: ELMI learned LMI information" + head + (read ? ":" : ": cut short"));
        for (const auto& r : lmi.records) lines.push_back("     " + r->GetOperationalText() + ", " + r->GetKeyedCountsText());
        return true;
    }
    case UniLearnedInfoMessage::kSubtype: {
        UniLearnedInfoMessage uni;
        const bool read = uni.Decode(bytes, size) != kCutShort;
        lines.push_back("  <- port CPU: ELMI learned UNI information" + head + (read ? ":" : ": cut short"));
        for (const auto& r : uni.records) {
            lines.push_back("     UNI \"" + r->uniId + "\", " + r->GetMapTypeText() + ", " +
                            std::to_string(r->bwProfiles.size()) + " bandwidth profiles");
        }
        return true;
    }
    case EvcLearnedInfoMessage::kSubtype: {
        EvcLearnedInfoMessage evc;
        const bool read = evc.Decode(bytes, size) != kCutShort;
        lines.push_back("  <- port CPU: ELMI learned EVC information" + head +
                        (!read ? ": cut short" : evc.complete ? " (last):" : " (more to come):"));
        for (const auto& r : evc.records) {
            lines.push_back("     EVC " + std::to_string(r->evcReferenceId) + " \"" + r->evcId + "\", " +
                            r->GetEvcStatusText() + ", CE-VLAN IDs " + r->GetCeVlanIdsText() + ", " +
                            std::to_string(r->bwProfiles.size()) + " bandwidth profiles");
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace elmichunk

std::vector<EHostProtocol> ELMIHostProtocol()
{
    EHostProtocol p;
    p.name = ELMI::ConfigELMIServer::GetName();
    p.makeChunk = [name = p.name](bool on, const Words& words, Bytes& chunk) -> std::string {
        if (!words.empty()) return words.front() + " is no option of " + name;
        chunk = RootChunk(name, elmichunk::DemonstrationTree(on));
        return "";
    };
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<ELMI::ConfigELMIServer>(name, on); };
    p.replyLines = &elmichunk::ReplyLines;
    p.optionsHelp = [] {
        return std::string(
            "\n  ELMI (--make-chunk ELMI on|off FILE): no options; one LMI on item 1 of the port's\n"
            "    interface table with UNI \"uni-1\" (two bandwidth profiles) and EVC \"evc-1\" (CE-VLAN\n"
            "    IDs 100-109 and 200-209, one bandwidth profile)\n");
    };
    return {p};
}

}  // namespace EmProto_SimHost
