// Frames from the wire: the packet decoder on every link type, every query
// of the decoded packet, and each layer's own decoder at each offset.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "ePacket.h"

namespace {

template <class Layer>
void Probe(const EmProto_EBlob& blob, int offset)
{
    Layer layer;
    layer.Decode(blob, offset);
    layer.GetLengthField(blob, offset);
    layer.IsComplete(blob, offset);
    (void)layer.GetPayloadLength();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000) {
        return 0;
    }
    fuzz_support::PoisonedBlob frame(data, size);
    EmProto_EBlob& blob = frame.Blob();
    for (int link = 0; link <= 3; ++link) {
        EmProto_EPacket packet(&blob);
        packet.Decode(0, link);
        const unsigned char* payload = nullptr;
        int length = 0;
        for (int type : {1, 2, 3, 4, 5, 6, 8, 9, 13}) {
            packet.GetLayerOffset(type, true);
            packet.GetLayerPayloadLength(type);
            if (packet.GetPayload(type, payload, length) && length > 0) {
                // The payload must lie inside the frame.
                volatile unsigned char last = payload[length - 1];
                (void)last;
            }
        }
        packet.CarriesIPv4();
        packet.IsOSPF();
        packet.IsRIP();
        EmProto_EBlob address;
        packet.GetIPv4SourceAddress(address);
        packet.GetIPv4DestinationAddress(address);
    }
    const int offsets[] = {0, 1, 12, 14, 18, static_cast<int>(size) - 1, static_cast<int>(size)};
    for (int offset : offsets) {
        Probe<EmProto_EEthernetMACLayer>(blob, offset);
        Probe<EEthernetII>(blob, offset);
        Probe<EmProto_E8023>(blob, offset);
        Probe<EPPP>(blob, offset);
        Probe<EmProto_EVLAN>(blob, offset);
        Probe<EISL>(blob, offset);
        Probe<EmProto_EIPv4>(blob, offset);
        Probe<EUDP>(blob, offset);
        EmProto_EIPv4::Checksum(blob, offset, static_cast<int>(size));
        EPPP::IsPPPFrame(blob, offset);
        EISL::IsISLFrame(blob, offset);
        EUDP::IsRIPPacket(blob, offset);
    }
    return 0;
}
