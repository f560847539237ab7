// The outside AVB daemon "c_avbd" played as far as the library's AVB
// handler expects (ov_wire_avb.h): an event-service request of a port is
// answered with its six databases (talker and listener streams, VLANs and
// SR-class domains, two entries each, the last response final), and the
// port's trace-level frames and detaches are recorded.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "eFakeDaemon.h"

namespace EmProto_Sim {

class EAVBDaemonStandIn {
public:
    using Bytes = std::vector<uint8_t>;

    // The six responses for `port`, in code order.
    static std::vector<Bytes> Databases(uint8_t port, uint32_t index);
    std::vector<Bytes> HandleRequest(uint8_t port, const Bytes& record);
    void HandleFrame(const DaemonFrame& frame);
    std::vector<std::string> Record() const;
    std::vector<std::string> TakeRecord();
    void Serve(EFakeDaemon& link);

private:
    mutable std::mutex m_lock;  // guards the record
    std::vector<std::string> m_record;
};

}  // namespace EmProto_Sim
