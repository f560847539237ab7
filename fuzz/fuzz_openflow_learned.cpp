// The learned-information reply format of the OpenFlow daemon over
// arbitrary bytes: the header, the session block and the session header
// that every session-based kind decodes, through a kind whose session
// block carries an entry count, a new-session flag and a version, decoded
// part by part into messages that are then merged; the component path
// peeked and converted. Nothing may read or write past the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "eOpenFlowLearnedInfo.h"
#include "fuzz_support.h"

namespace {

using namespace OpenFlow;

constexpr size_t kBlock = 28;

struct WordEntry : LearnedInfoRecordBase {
    void Clear() override {}
};

struct WordSession : SessionLearnedInfoRecordBase {
    int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor)
    {
        size_t used = 0;
        if (descriptor[14] == 1) {
            used = static_cast<size_t>(DecodeSessionHeader(data, length));
            if (used == 0) return 0;
            TakeSessionKey(path, descriptor);
            version = descriptor[15];
        }
        for (uint16_t i = 0; i < HostWord16(descriptor + 12) && used + 4 <= length; ++i, used += 4) {
            ConvertWord32(data + used);
            AddEntry(std::make_unique<WordEntry>());
        }
        return static_cast<int>(used);
    }
};

bool IsNew(const uint8_t* payload) { return payload[26] == 1; }
constexpr LearnedInfoMessageBase::BlockField kFields[] = {{24, 2}};
constexpr LearnedInfoMessageBase::SessionLayout kLayout{kBlock, kFields, 1, &IsNew};

struct WordMessage : LearnedInfoMessageBase {
    int Decode(uint8_t* payload, size_t length) override
    {
        return DecodeSessions<WordSession>(payload, length, kLayout);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy: the decoders write in place, and a read past the
    // end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    EmProto_EComponentId path;
    LearnedInfoMessageBase::PeekComponentPath(bytes.data(), bytes.size(), path);

    WordMessage first;
    size_t at = 0;
    while (at < bytes.size()) {
        WordMessage part;
        std::vector<uint8_t> piece(bytes.begin() + static_cast<long>(at), bytes.end());
        const int used = part.Decode(piece.data(), piece.size());
        fuzz_support::Require(used >= 0 && static_cast<size_t>(used) <= piece.size());
        first.Merge(part);
        if (used == 0) break;
        at += static_cast<size_t>(used);
    }
    for (const auto& [key, record] : first.records) {
        fuzz_support::Require(record != nullptr);
    }
    LearnedInfoMessageBase::ConvertComponentPath(bytes.data(), bytes.size(), path);
    return 0;
}
