// cfmd's learned-information messages read back: any bytes through every
// decoder (CCM, link trace, loopback, delay and loss of both forms, AIS,
// LCK, TST, APS, each bridge variant), merged into a second decode of the same
// bytes, and through the CPF table builders as an answer of each table
// type. Nothing may read past the bytes, write into them, crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eCFMLearnedInfo.h"
#include "eCFMLearnedInfoTables.h"
#include "eCFMOvOSMessageHandler.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::Require;

template <class Message>
void DecodeAndMerge(int variant, const uint8_t* bytes, std::size_t length)
{
    auto first = Message::Create(variant);
    auto second = Message::Create(variant);
    Require(first != nullptr && second != nullptr);
    const int used = first->Decode(bytes, length);
    Require(used == CFM::kCutShort || (used >= 8 && static_cast<std::size_t>(used) <= length));
    if (second->Decode(bytes, length) != used) Require(false);
    first->Merge(second.get());
    auto copy = first->Copy();
    first->Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFM::ECFMLearnedInfo* tables = new CFM::ECFMLearnedInfo(nullptr);
    if (size < 1) return 0;
    // The first byte chooses the bridge variant and the table type.
    const int variant = data[0] % 3;
    const int type = (data[0] >> 2) % 12;
    fuzz_support::PoisonedCopy input(data + 1, size - 1);
    const std::vector<uint8_t> before(input.data(), input.data() + input.size());
    DecodeAndMerge<CFM::CCMLearnedInfoMessage>(variant, input.data(), input.size());
    DecodeAndMerge<CFM::LTLearnedInfoMessage>(variant, input.data(), input.size());
    DecodeAndMerge<CFM::PeriodicOAMLTLearnedInfoMessage>(variant, input.data(), input.size());
    DecodeAndMerge<CFM::PingLearnedInfoMessage>(variant, input.data(), input.size());
    DecodeAndMerge<CFM::PeriodicOAMPingLearnedInfoMessage>(variant, input.data(), input.size());
    DecodeAndMerge<CFM::AISLearnedInfoMessage>(variant, input.data(), input.size());
    DecodeAndMerge<CFM::LCKLearnedInfoMessage>(variant, input.data(), input.size());
    DecodeAndMerge<CFM::TSTLearnedInfoMessage>(variant, input.data(), input.size());
    // The measurements have no 802.1ag variant; APS reads nothing.
    const int y1731 = variant == CFM::kBridgeIeee ? CFM::kBridgeItu : variant;
    DecodeAndMerge<CFM::PerfInfoMessage>(y1731, input.data(), input.size());
    DecodeAndMerge<CFM::PeriodicOAMPerfInfoMessage>(y1731, input.data(), input.size());
    DecodeAndMerge<CFM::PerfLossInfoMessage>(y1731, input.data(), input.size());
    DecodeAndMerge<CFM::PeriodicOAMPerfLossInfoMessage>(y1731, input.data(), input.size());
    auto aps = CFM::APSLearnedInfoMessage::Create(variant);
    Require(aps != nullptr && aps->Decode(input.data(), input.size()) == 0);
    tables->HandleCfmCPFLearnedResponseMsg(input.data(), input.size(), type);
    Require(input.size() == 0 || std::memcmp(before.data(), input.data(), input.size()) == 0);
    return 0;
}
