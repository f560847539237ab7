// What the OpenFlow message tests share: the recording sender that stands
// in for the port's send/receive thread, the golden frames of
// data/openflow_messages.txt, and the fields of a recorded frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eOpenFlowMatchCriteria.h"
#include "eOpenFlowMessageHandler.h"
#include "eTrace.h"
#include "recordingTracer.h"
#include "testsupport/sourceTree.h"

namespace openflowmessagestest {

using Bytes = std::vector<uint8_t>;

// Records every frame and takes or refuses it as told; `refuseFrom`
// refuses the frames from that count on, `refuseAt` the one frame of that
// count (both counting from 1).
class RecordingSender : public OpenFlow::OpenFlowMessageOwner {
public:
    explicit RecordingSender(uint8_t port = 2) : m_port(port), trace("OpenFlow", &tracer)
    {
        trace.SetLevel(kTraceLowDebug, true);
    }
    uint8_t GetPortNumber() const override { return m_port; }
    EmProto_ETrace* GetTrace() const override { return &trace; }
    bool SendFrame(const uint8_t* frame, std::size_t length) override
    {
        frames.emplace_back(frame, frame + length);
        return accept && frames.size() < refuseFrom && frames.size() != refuseAt;
    }

    uint8_t m_port;
    testsupport::RecordingTracer tracer;
    mutable EmProto_ETrace trace;
    std::vector<Bytes> frames;
    bool accept = true;
    std::size_t refuseFrom = static_cast<std::size_t>(-1);
    std::size_t refuseAt = 0;
};

inline Bytes BlobBytes(const EmProto_EBlob& b) { return Bytes(b.GetData(), b.GetData() + b.GetSize()); }

inline Bytes Part(const Bytes& b, std::size_t at, std::size_t n)
{
    if (at > b.size()) return {};
    const std::size_t end = at + n < b.size() ? at + n : b.size();
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(end));
}
inline uint16_t BE16(const Bytes& b, std::size_t at) { return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1)); }
inline uint32_t LE32(const Bytes& b, std::size_t at)
{
    return uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 |
           uint32_t{b.at(at + 3)} << 24;
}
inline uint16_t LE16(const Bytes& b, std::size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
inline uint16_t Sequence(const Bytes& f) { return BE16(f, 4); }

inline Bytes FromHex(const std::string& hex)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// The 1.0 match of the script's "match10": every field at a value of its
// own.
inline OpenFlow::EOpenFlowMatchCriteria SampleMatch10()
{
    OpenFlow::EOpenFlowMatchCriteria m;
    m.SetWildcards(0x3000F0);
    m.SetInPort(3);
    m.SetDlSrc(EmProto_EMACAddress("00:11:22:33:44:55"));
    m.SetDlDst(EmProto_EMACAddress("66:77:88:99:aa:bb"));
    m.SetDlVlan(100);
    m.SetDlVlanPcp(5);
    m.SetDlType(0x0800);
    m.SetNwTos(4);
    m.SetNwProto(6);
    EmProto_EIPAddress src, dst;
    src.FromString("10.0.0.1");
    dst.FromString("192.168.1.2");
    m.SetNwSrc(src);
    m.SetNwDst(dst);
    m.SetTpSrc(1024);
    m.SetTpDst(80);
    return m;
}

// The frames the struct script wrote, by name.
inline const std::map<std::string, Bytes>& Goldens()
{
    static const std::map<std::string, Bytes> goldens = [] {
        std::map<std::string, Bytes> g;
        std::ifstream in(testsupport::SourcePath("protoemu/openflow/messages/tests/data/openflow_messages.txt"));
        std::string name, hex;
        while (in >> name >> hex) g[name] = FromHex(hex);
        return g;
    }();
    return goldens;
}

inline Bytes Golden(const std::string& name)
{
    const auto it = Goldens().find(name);
    EXPECT_NE(it, Goldens().end()) << name;
    return it != Goldens().end() ? it->second : Bytes{};
}

// The frame and the golden, with the first byte that differs.
inline ::testing::AssertionResult SameFrame(const Bytes& frame, const std::string& golden)
{
    const Bytes want = Golden(golden);
    if (frame == want) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < frame.size() && at < want.size() && frame[at] == want[at]) ++at;
    return ::testing::AssertionFailure() << golden << ": " << frame.size() << " bytes against " << want.size()
                                         << ", first difference at byte " << at;
}

}  // namespace openflowmessagestest
