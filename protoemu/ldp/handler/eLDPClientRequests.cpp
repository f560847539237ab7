// The LDP handler's client requests: the commands a client of the port
// sends, checked against the configuration and forwarded to the daemon.
#include "eArchive.h"
#include "eLDPProtocolHandler.h"
#include "eLDPServer.h"
#include "eProtocolMessage.h"
#include "eTrace.h"

namespace {

constexpr int kTraceRequests = 5;
constexpr uint32_t kRequestSubType = 4;

enum ClientCommand : uint32_t {
    kCommandEnableComponent = 57,
};

EmProto_EArchive LoadingArchive(const EmProto_eHal::EmProto_EProtocolMessage& message)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(message.GetData(), false);
    return ar;
}

}  // namespace

bool ELDPProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                               const EmProto_eHal::EmProto_EClientID&)
{
    try {
        switch (message.GetType()) {
        case kCommandEnableComponent: {
            if (message.GetSubType() != kRequestSubType) return false;
            EmProto_EArchive ar = LoadingArchive(message);
            EmProto_EComponentId path;
            path.SerializeIn(ar);
            bool enable = false;
            ar >> enable;
            EmProto_EMultiComponentId ids;
            ids.AddComponentId(path);
            EnableComponents(ids, enable);
            return true;
        }
        default: Trace(kTraceRequests, "Invalid Protocol Handler Msg Received from Client\n"); return false;
        }
    } catch (const std::exception&) {
        // A body that does not read as its command's is not acted on.
        return false;
    }
}
