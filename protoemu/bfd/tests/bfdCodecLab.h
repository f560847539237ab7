// The BFD codec on a recording link: an owner with its trace channel, root
// and learned-reply sink, a link that keeps every frame, readers of the
// frames' fields and a maker of the daemon's replies.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eBFDOvOSMessageHandler.h"
#include "eBFDServer.h"
#include "eInterfaceTable.h"
#include "eOvOSSendRecvThread.h"
#include "eTrace.h"
#include "recordingTracer.h"

namespace bfdcodec {

using Bytes = std::vector<uint8_t>;

// A daemon link that is never started: it keeps what it is handed and
// takes it while `accept` holds.
class RecordingLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void* bytes, int length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        frames.emplace_back(p, p + length);
        return accept;
    }
    std::vector<Bytes> frames;
    bool accept = true;
};

class Owner : public BFD::BFDCodecOwner {
public:
    uint8_t GetPortNumber() const override { return port; }
    EmProto_ETrace* GetTrace() const override { return trace; }
    BFD::ConfigBFDServer* GetServer() const override { return root; }
    bool IsCPFMode() const override { return cpf; }
    bool GetLearnedInfoIPv4() const override { return ipv4; }
    int SendLearnedToClient(const uint8_t* payload, std::size_t length) override
    {
        learned.emplace_back(payload, payload + length);
        return 0;
    }

    uint8_t port = 3;
    EmProto_ETrace* trace = nullptr;
    BFD::ConfigBFDServer* root = nullptr;
    bool cpf = false;
    bool ipv4 = false;
    std::vector<Bytes> learned;
};

// The trace's texts without the time and channel each entry starts with.
class TextTracer : public testsupport::RecordingTracer {
public:
    void Text(const char* text) override
    {
        std::string t = text;
        const std::size_t head = t.find(":BFD ");
        lines += head != std::string::npos && head < 16 ? t.substr(head + 5) : t;
    }
};

struct CodecLab {
    CodecLab()
    {
        trace.SetLevel(8, false);
        owner.trace = &trace;
        owner.root = &root;
        root.SetInterfaceTable(&table);
    }

    Bytes Only()
    {
        EXPECT_EQ(link.frames.size(), 1u);
        Bytes out = link.frames.empty() ? Bytes() : link.frames.back();
        link.frames.clear();
        return out;
    }

    EmProto_EInterfaceTable table;
    BFD::ConfigBFDServer root;
    TextTracer tracer;
    EmProto_ETrace trace{"BFD", &tracer};
    Owner owner;
    RecordingLink link;
    BFD::BFDOvOSMessageHandler codec{&owner, &link};
};

inline uint16_t At16(const Bytes& b, std::size_t at) { return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1)); }
inline uint32_t At32(const Bytes& b, std::size_t at)
{
    return static_cast<uint32_t>(At16(b, at)) << 16 | At16(b, at + 2);
}
inline Bytes Slice(const Bytes& b, std::size_t from, std::size_t count)
{
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + count));
}

// A reply of the daemon: the head with `payloadLength` stated, then
// `payload` bytes of zero (or the given ones).
inline Bytes Reply(uint8_t code, uint8_t subCode, uint8_t rc, uint16_t payloadLength, Bytes payload = {},
                   uint8_t option = 0)
{
    if (payload.empty()) payload.assign(payloadLength, 0);
    Bytes frame(OV_FRAME_HEAD_LEN + payload.size(), 0);
    const ov_frame_hdr head{OV_APP_BFD, 3, static_cast<uint16_t>(frame.size() - OV_FRAME_HDR_LEN)};
    const ov_msg_hdr msg{7, code, subCode, rc, option, payloadLength};
    ov_frame_head_write(frame.data(), &head, &msg);
    std::copy(payload.begin(), payload.end(), frame.begin() + OV_FRAME_HEAD_LEN);
    return frame;
}

}  // namespace bfdcodec
