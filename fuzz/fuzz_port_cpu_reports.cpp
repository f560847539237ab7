// Feeds arbitrary bytes to the port holder as reports of a port's CPU: an
// archived outgoing message, and the payload of every report code the
// holder reads itself (statistics, names, loopback). No input may crash,
// hang or read out of bounds; bad input raises the serialise error.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "eArchive.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eKeyNames.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz_support::QuietStdout();
        RegisterConfigurationKeyNames();
        RunInitCallbacks();
        return true;
    }();
    (void)ready;
    fuzz_support::PoisonedBlob input(data, size);
    EConfigPort port;
    port.Common().portLocalCpu = true;

    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(input.Blob(), false);
        EmProto_eHal::EmProto_EOutgoingMessage message;
        message.SerializeIn(ar);
        port.HandlePortCpuMessage(message);
    } catch (const std::exception&) {
    }

    // The same bytes as the payload of each report code the holder reads.
    static const uint32_t kCodes[][2] = {{2, 0}, {3, 0}, {6, 2}, {14, 0}, {22, 7}};
    for (const auto& code : kCodes) {
        try {
            EmProto_eHal::EmProto_EOutgoingGlobalMessage global;
            global.Set(code[0], input.Blob());
            global.SetObjectType(code[1]);
            port.HandleGlobalMessage(global);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
