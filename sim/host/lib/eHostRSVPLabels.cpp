#include "eHostRSVPLabels.h"

#include <exception>

#include "eArchive.h"
#include "eHostProtocols.h"
#include "eRSVPConfigLabelTable.h"

namespace EmProto_SimHost {

EmProto_EBlob RSVPLabelRequest(const EmProto_EComponentId& path)
{
    return ObjectArchive(path);
}

namespace {

std::string EntryLine(const ERSVP::ConfigLabelTable::Entry& e)
{
    std::string line = "     sender " + e.source.ToString() + ", end point " + e.destination.ToString() + ", tunnel " +
                       std::to_string(e.tunnelId) + ", LSP " + std::to_string(e.lspId) + ", label " +
                       (e.label == ERSVP::ConfigLabelTable::kNoLabel ? std::string("none") : std::to_string(e.label)) +
                       ", " + (e.active != 0 ? "Up" : "Down");
    // A graceful restart's state, when the entry is in one.
    if (e.state != ERSVP::ConfigLabelTable::kStateNone) line += ", " + ERSVP::ConfigLabelTable::GetStateText(e.state);
    return line;
}

}  // namespace

bool ReadRSVPLabelReply(const EmProto_eHal::EmProto_EOutgoingProtocolMessage& message, RSVPLabelReply& out)
{
    if (message.GetType() != kRSVPLabelReplyType || message.GetSubType() != kRSVPLabelReplySubType ||
        message.GetProtocolName() != "RSVP") {
        return false;
    }
    out = RSVPLabelReply();
    try {
        EmProto_EArchive ar;
        ar.SetBuffer(message.GetData(), false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        EmProto_EComponentId path;
        path.SerializeIn(ar);
        ERSVP::ConfigLabelTable table;
        table.SerializeIn(ar);
        out.path = path.ToString();
        out.table = table.GetComponentId().ToString();
        const std::vector<int32_t> handles = table.GetHandles();
        out.end = handles.empty();
        for (int32_t handle : handles) {
            ERSVP::ConfigLabelTable::Entry entry;
            if (table.FindEntry(handle, entry)) out.entries.push_back(EntryLine(entry));
        }
        out.readable = true;
    } catch (const std::exception&) {
        out.entries.clear();
    }
    return true;
}

std::vector<std::string> RSVPLabelLines(const RSVPLabelReply& reply)
{
    if (!reply.readable) return {"  <- RSVP labels: a reply that does not read"};
    if (reply.end) return {"  <- RSVP labels " + reply.path + ": end"};
    std::vector<std::string> lines{"  <- RSVP labels " + reply.path + ", table " + reply.table + ": " +
                                   std::to_string(reply.entries.size()) + " entries"};
    lines.insert(lines.end(), reply.entries.begin(), reply.entries.end());
    return lines;
}

}  // namespace EmProto_SimHost
