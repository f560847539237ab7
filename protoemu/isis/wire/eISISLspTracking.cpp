#include "eISISLspTracking.h"

#include "eWireBytes.h"

EISISRangeTrackingInfo::~EISISRangeTrackingInfo()
{
    for (EISISRangeTrackingEntry* entry : entries) delete entry;
}

void EISISRangeTrackingInfo::RetireEntry(EISISRangeTrackingEntry* entry)
{
    entries.remove(entry);
    delete entry;
}

void EISISTrackingReport::AddMessage(uint8_t code, const std::string& rangeName)
{
    const unsigned nameLength = static_cast<unsigned>(rangeName.size()) + 1;
    std::vector<unsigned char> bytes(8 + nameLength, 0);
    bytes[0] = code;
    EmProto_Wire::Store16(&bytes[4], static_cast<uint16_t>(nameLength));
    std::copy(rangeName.begin(), rangeName.end(), bytes.begin() + 8);
    messages.emplace_back(bytes.data(), static_cast<unsigned>(bytes.size()));
    changed = true;
}

void EISISTrackingReport::AddCompletion(const std::string& rangeName, uint32_t tag, EISISRangeTrackingInfo* range)
{
    completions.push_back({rangeName, tag, range});
    changed = true;
}
