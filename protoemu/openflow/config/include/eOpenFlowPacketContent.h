// OpenFlow::EOpenFlowPacketContent: a packet of the OpenFlow model: its
// bytes, a summary text, the number of packets it stands for and the texts
// of its fields. It travels inside archives in its blob form: an archive
// text of the version 16, the bytes, the summary and the count.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "eBlob.h"

namespace OpenFlow {

class EOpenFlowPacketContent {
public:
    static constexpr unsigned kBlobVersion = 16;
    static constexpr int kFirstFieldText = 1000;
    static constexpr int kLastFieldText = 1018;
    static constexpr const char* kEmptySummary = "(Empty)";
    static constexpr const char* kErrorSummary = "<error>";

    bool operator==(const EOpenFlowPacketContent&) const = default;

    // No bytes, the empty summary, no field texts; the count stays.
    void Reset();
    // From a blob form: an empty blob is an empty content, one of another
    // version has only the summary "<error>"; a blob cut short gives
    // what it holds up to the cut.
    void SetFromBlob(const EmProto_EBlob& blob);
    void ToBlob(EmProto_EBlob& blob) const;

    // "TBD:" outside ids 1000 to 1018, "(N/A)" for one without a text.
    void GetFieldText(int id, std::string& text) const;
    // Ids outside 1000 to 1018 are ignored.
    void SetFieldText(int id, const std::string& text);

    const std::string& GetPacketBytes() const { return packetBytes; }
    void SetPacketBytes(const std::string& bytes) { packetBytes = bytes; }
    const std::string& GetSummaryText() const { return summaryText; }
    void SetSummaryText(const std::string& text) { summaryText = text; }
    uint32_t GetPacketCount() const { return packetCount; }
    void SetPacketCount(uint32_t count) { packetCount = count; }
    // "<summary>, <count> packets, <n> bytes", for listings.
    std::string ToString() const;

private:
    std::string packetBytes;
    std::string summaryText = kEmptySummary;
    uint32_t packetCount = 0;
    std::map<int, std::string> fieldTexts;
};

}  // namespace OpenFlow
