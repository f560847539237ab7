#include "eHostLearnedPrinter.h"

#include <arpa/inet.h>

#include <cstring>
#include <sstream>

#include "ECPFEmLearnedInfoDB.h"
#include "eOSPFLabelRecords.h"

namespace EmProto_SimHost {

namespace {

constexpr int kProtocolOSPF = 2;
constexpr int kProtocolISIS = 3;
constexpr int kProtocolMPLSOAM = 20;

std::string Dotted(const std::vector<uint32_t>& ids)
{
    std::string out;
    for (uint32_t id : ids) out += (out.empty() ? "" : ".") + std::to_string(id);
    return out.empty() ? "-" : out;
}

std::string Head(const char* what, uint32_t port, int protocol, const std::vector<uint32_t>& ids, int last)
{
    return std::string("  <- ") + what + " [port " + std::to_string(port) + "] " +
           LearnedInfoPrinter::ProtocolName(protocol) + " " + Dotted(ids) + (last != 0 ? " (last)" : "");
}

std::string Address(uint32_t hostOrder)
{
    const uint32_t wire = htonl(hostOrder);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &wire, text, sizeof text);
    return text;
}

}  // namespace

std::string LearnedInfoPrinter::ProtocolName(int protocol)
{
    switch (protocol) {
    case kProtocolOSPF: return "OSPF";
    case kProtocolISIS: return "ISIS";
    case kProtocolMPLSOAM: return "LSPOAM";
    default: return "protocol " + std::to_string(protocol);
    }
}

int LearnedInfoPrinter::SendLearnedInfo(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last)
{
    std::ostringstream xml;
    db.WriteXml(xml);
    std::string text = xml.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    m_out(Head("learned information", port, protocol, ids, last) + ":\n" + text);
    return 0;
}

int LearnedInfoPrinter::SendLearnedRecords(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                                           uint32_t clientId, int, int last, uint32_t count, const void* records,
                                           const void*, int)
{
    std::string text = Head("learned records", port, protocol, ids, last) + ", client " + std::to_string(clientId) +
                       ": " + std::to_string(count) + (count == 1 ? " record" : " records");
    // OSPF's records are its segment-routing labels; the layout of other
    // protocols' records is theirs.
    if (protocol == kProtocolOSPF && records != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(records);
        for (uint32_t i = 0; i < count; ++i) {
            EOSPFLabelRecord r;
            std::memcpy(&r, bytes + static_cast<std::size_t>(i) * sizeof r, sizeof r);
            text += "\n     " + Address(r.prefix) + "/" + std::to_string(r.prefixLength) + " label " +
                    std::to_string(r.label);
        }
    }
    m_out(text);
    return 0;
}

}  // namespace EmProto_SimHost
