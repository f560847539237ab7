#include "eOpenFlowPacketContent.h"

#include "eArchive.h"

namespace OpenFlow {

void EOpenFlowPacketContent::Reset()
{
    packetBytes.clear();
    summaryText = kEmptySummary;
    fieldTexts.clear();
}

void EOpenFlowPacketContent::SetFromBlob(const EmProto_EBlob& blob)
{
    *this = EOpenFlowPacketContent();
    if (blob.GetSize() == 0) return;
    EmProto_EArchive ar;
    ar.SetBuffer(blob, true);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    unsigned version = 0;
    ar >> version;
    if (version != kBlobVersion) {
        summaryText = kErrorSummary;
        return;
    }
    ar >> packetBytes;
    ar >> summaryText;
    ar >> packetCount;
}

void EOpenFlowPacketContent::ToBlob(EmProto_EBlob& blob) const
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << kBlobVersion;
    ar << packetBytes;
    ar << summaryText;
    ar << packetCount;
    blob = ar.GetBuffer();
}

void EOpenFlowPacketContent::GetFieldText(int id, std::string& text) const
{
    if (id < kFirstFieldText || id > kLastFieldText) {
        text = "TBD:";
        return;
    }
    const auto it = fieldTexts.find(id);
    text = it != fieldTexts.end() ? it->second : "(N/A)";
}

void EOpenFlowPacketContent::SetFieldText(int id, const std::string& text)
{
    if (id >= kFirstFieldText && id <= kLastFieldText) fieldTexts[id] = text;
}

std::string EOpenFlowPacketContent::ToString() const
{
    return summaryText + ", " + std::to_string(packetCount) + " packets, " + std::to_string(packetBytes.size()) +
           " bytes";
}

}  // namespace OpenFlow
