// Feeds arbitrary bytes to the port configuration holder's readers of host
// input: an interface link request, a configuration chunk, and a message
// addressed to the port. No input may crash, hang or read out of bounds;
// bad input raises the configuration error or is reported and dropped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eCommandLog.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eInterfaceLinkRequest.h"
#include "eKeyNames.h"
#include "eMessage.h"
#include "ePHCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        RegisterConfigurationKeyNames();
        RunInitCallbacks();
        return true;
    }();
    (void)ready;
    // An exact copy: a read past the end hits the allocation's edge.
    const std::vector<uint8_t> input(data, data + size);
    EConfigPort port;

    try {
        ETlvRecordReader reader(static_cast<uint32_t>(input.size()), input.data(), &RegisteredKeyNames());
        EmProto_ECommandLog log;
        std::string table;
        ReadInterfaceLinkRequest(reader, port.Common(), log, table);
    } catch (const EmProto_EConfigError&) {
    }

    ProtocolHandler::ApplyChunkResult result;
    ProtocolHandler::ApplyConfigChunk(port.Common(), static_cast<int32_t>(input.size()), input.data(), result);

    if (!input.empty()) {
        EmProto_eHal::EmProto_EMessage message;
        message.Set(input[0] % 6, EmProto_EBlob(input.data() + 1, static_cast<unsigned>(input.size() - 1)));
        port.ProcessMessage(DllApi::Client{}, message);
    }
    return 0;
}
