// A handler's relay of a daemon's learned answer as a golden transcript:
// an answer with a client's record and three bytes, one of the record
// alone and one shorter than the record, each with what reached the host
// (the client, the message's type, sub-type, protocol and bytes) and what
// was traced. Shared by the handler tests of the protocols that relay.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "eClientID.h"
#include "hostReplies.h"
#include "testsupport/sourceTree.h"

namespace testsupport {

// `relay(payload, length)` hands the answer to the handler of `lab` (a
// PortLab).
template <class Lab, class Relay>
std::string LearnedRelayTranscript(Lab& lab, Relay relay)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(7);
    std::vector<uint8_t> answer(EmProto_eHal::EmProto_EClientID::kRecordLength, 0);
    client.Encode(answer.data());
    for (uint8_t b : {0xa0, 0xa1, 0xa2}) answer.push_back(b);
    static const std::regex clock("^ *[0-9]+:[0-9]+:[0-9]+:");
    std::string out;
    for (std::size_t length :
         {answer.size(), std::size_t{EmProto_eHal::EmProto_EClientID::kRecordLength}, std::size_t{10}}) {
        const std::size_t events = lab.host.Events().size();
        const std::size_t traced = lab.host.Traces().size();
        out += "== " + std::to_string(length) + "\n";
        relay(answer.data(), length);
        const auto all = lab.host.Events();
        for (std::size_t i = events; i < all.size(); ++i) {
            const auto inner = ProtocolMessageOf(all[i]);
            out += "host " + all[i].GetClientId().GetName() + " " + std::to_string(all[i].GetClientId().GetId()) +
                   " " + std::to_string(inner.GetType()) + "/" + std::to_string(inner.GetSubType()) + " " +
                   std::string(inner.GetProtocolName()) + ":";
            const EmProto_EBlob& data = inner.GetData();
            for (unsigned n = 0; n < data.GetSize(); ++n) out += " " + std::to_string(data.GetData()[n]);
            out += "\n";
        }
        const auto lines = lab.host.Traces();
        for (std::size_t i = traced; i < lines.size(); ++i) out += "trace " + std::regex_replace(lines[i], clock, "");
    }
    return out;
}

// The transcript against the golden file of the source tree (rewritten
// instead when PROTOEMU_WRITE_GOLDEN is set).
inline void ExpectGoldenFile(const std::string& transcript, const std::string& path)
{
    const std::filesystem::path golden = SourcePath(path);
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}

}  // namespace testsupport
