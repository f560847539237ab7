/*
 * Decodes one part of a flow statistics reply into the session record its key selects, creating
 * that record for a new key and continuing the stored one for a known key.
 */
#include "eOpenFlowStatMessages.h"

namespace OpenFlow {

int FlowStatLearnedInfoMessage::DecodePart(uint8_t* payload, size_t length, bool firstPart)
{
    const auto& layout = StatMessageRows::kFlow.layout;
    if (length < layout.size) return 0;
    // Later parts reuse these indexes and partPath, so the first part has to be decoded before
    // them.
    if (firstPart) {
        deviceIndex = ConvertWord32(payload + LearnedHeader::kDeviceIndex);
        interfaceIndex = ConvertWord32(payload + LearnedHeader::kInterfaceIndex);
        GetComponentPath(partPath);
    }
    headerFlag = (payload[LearnedHeader::kFlags] & 1) != 0;
    SessionKey key;
    ConvertSessionBlock(payload, layout, key);
    uint8_t* data = payload + layout.size;
    const size_t rest = length - layout.size;
    const uint8_t* descriptor = payload + LearnedSessionBlock::kSessionId;
    const int block = static_cast<int>(layout.size);
    const auto found = records.find(key);
    if (found == records.end()) {
        auto record = std::make_unique<FlowStatSessionLearnedInfoRecord>();
        const int used = DecodeParts(*record, data, rest, partPath, descriptor, true);
        records.emplace(key, std::move(record));
        return block + used;
    }
    auto* session = dynamic_cast<FlowStatSessionLearnedInfoRecord*>(found->second.get());
    // A record of another type under this key is left alone, and only the session block counts as
    // used.
    if (session == nullptr) return block;
    return block + DecodeParts(*session, data, rest, partPath, descriptor, false);
}

}  // namespace OpenFlow
