// The LDP codec on a recording link: an owner with its trace channel and
// root, a link that keeps every frame, and readers of the frames' fields.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "eLDPOvOSSendRecvThread.h"
#include "eLDPServer.h"
#include "eOvOSSendRecvThread.h"
#include "eTrace.h"
#include "recordingTracer.h"

namespace ldpcodec {

using Bytes = std::vector<uint8_t>;

// A daemon link that is never started: it keeps what it is handed and
// takes it while `accept` holds, the first `taken` frames at most.
class RecordingLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void* bytes, int length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        frames.emplace_back(p, p + length);
        return accept && frames.size() <= taken;
    }
    std::vector<Bytes> frames;
    bool accept = true;
    std::size_t taken = SIZE_MAX;
};

class Owner : public ELDPCodecOwner {
public:
    uint8_t GetPortNumber() const override { return port; }
    EmProto_ETrace* GetTrace() const override { return trace; }
    const ELDPServer* GetServer() const override { return root; }
    bool IsAtmPort() const override { return atm; }
    void SetStat(uint32_t statId, uint32_t value) override { stats.push_back({statId, value}); }
    void ServeInstalledLabels(const InstallLabelsReply& head, const uint8_t* body, std::size_t length) override
    {
        replies.push_back(head);
        replyBodies.emplace_back(body, body + length);
    }

    uint8_t port = 3;
    EmProto_ETrace* trace = nullptr;
    const ELDPServer* root = nullptr;
    bool atm = false;
    std::vector<std::pair<uint32_t, uint32_t>> stats;
    std::vector<InstallLabelsReply> replies;
    std::vector<Bytes> replyBodies;
};

// A codec with a root, a traced owner (level 8) and a recording link.
struct CodecLab {
    CodecLab()
    {
        trace.SetLevel(8, false);
        owner.trace = &trace;
        owner.root = &root;
    }

    // The one frame sent since the last call.
    Bytes Only()
    {
        EXPECT_EQ(link.frames.size(), 1u);
        Bytes out = link.frames.empty() ? Bytes() : link.frames.back();
        link.frames.clear();
        return out;
    }

    ELDPServer root;
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace{"LDP", &tracer};
    Owner owner;
    RecordingLink link;
    ELDPOvOSSendRecvThread codec{&owner, &link};
};

inline uint16_t At16(const Bytes& b, std::size_t at) { return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1)); }
inline uint32_t At32(const Bytes& b, std::size_t at)
{
    return static_cast<uint32_t>(At16(b, at)) << 16 | At16(b, at + 2);
}
inline Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) { return Bytes(b.begin() + from, b.begin() + to + 1); }

// The lengths every LDP frame states: the frame's (all after its first four
// bytes), the common header's (all after the first twelve) and the object
// header's (all after it).
inline void ExpectLengths(const Bytes& frame, std::size_t objectHeader)
{
    ASSERT_GE(frame.size(), static_cast<std::size_t>(OV_LDP_HEAD_LEN + objectHeader));
    EXPECT_EQ(frame[OV_FRAME_OFF_KIND], OV_APP_LDP);
    EXPECT_EQ(At16(frame, OV_FRAME_OFF_LENGTH), frame.size() - OV_FRAME_HDR_LEN);
    EXPECT_EQ(frame[OV_LDP_OFF_VERSION], OV_LDP_VERSION);
    EXPECT_EQ(frame[OV_LDP_OFF_STATUS], 0);
    EXPECT_EQ(At16(frame, OV_LDP_OFF_LENGTH), frame.size() - OV_LDP_HEAD_LEN);
    if (objectHeader != 0) {
        EXPECT_EQ(At16(frame, OV_LDP_OBJ_OFF_DATA_LENGTH), frame.size() - OV_LDP_HEAD_LEN - objectHeader);
    }
}

}  // namespace ldpcodec
