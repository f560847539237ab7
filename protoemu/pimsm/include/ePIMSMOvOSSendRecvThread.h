// EPIMSMOvOSSendRecvThread: the one link of all PIM-SM ports to pimd
// (127.0.0.1:3610). It is the multi-port link with PIM-SM's own reading of
// daemon frames: a frame of another application (14) or whose length is not
// what arrived (15) is dumped and not decoded, and a frame for a port
// without a handler is dropped (1). Event-service replies, session data and
// statistics are the multi-port link's. The handler-map lock is held while
// a frame is decoded, so a port cannot leave during its frame.
//
// EPIMSMLearnedSGJoinState: a page of a learned bit matrix for a client,
// consecutive words of it, and its archive form.
#pragma once

#include <cstdint>

#include "eOvOSMultiNicSendRecvThread.h"

class EmProto_EArchive;

namespace ePIMSM {

class EPIMSMBitMatrix;

class EPIMSMOvOSSendRecvThread : public EOvOSMultiNicSendRecvThread {
public:
    static constexpr const char* kStartFailed = "EPIMSMOvOSSendRecvThread::AddHandlerToMap start failed\n";

    // The frame in delivery; 1 when its port has no handler.
    int HandleOvMsg(int offset);
    int HandleDaemonMsg(int offset) override { return HandleOvMsg(offset); }
};

class EPIMSMLearnedSGJoinState {
public:
    static constexpr uint32_t kVersion = 1;
    enum Status : int { kStatusMiddle = 0, kStatusLast = 1, kStatusMore = 2, kStatusEmpty = 3, kStatusNoMatrix = 4 };

    // The words of the page; `matrix`, when given, becomes the source.
    uint32_t SetPage(uint64_t start, uint32_t count, const EPIMSMBitMatrix* matrix = nullptr);
    int GetPageStatus() const;
    void SetTargetMatrix(EPIMSMBitMatrix* matrix) { m_target = matrix; }
    uint64_t GetStart() const { return m_start; }
    uint32_t GetCount() const { return m_count; }
    uint64_t GetTotal() const { return m_total; }

    void SerializeOut(EmProto_EArchive& ar) const;
    // Fills the target matrix (the first page, start 0, sizes it); throws
    // the archive's error on a version other than 1.
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint64_t m_start = 0;
    uint32_t m_count = 0;
    uint64_t m_total = 0;
    const EPIMSMBitMatrix* m_source = nullptr;  // not owned
    EPIMSMBitMatrix* m_target = nullptr;        // not owned
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EPIMSMLearnedSGJoinState& page)
{
    page.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, EPIMSMLearnedSGJoinState& page)
{
    page.SerializeIn(ar);
    return ar;
}

}  // namespace ePIMSM
