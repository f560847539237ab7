// What the TRILL OAM tests share: the system IDs of the routers they run,
// a channel's engine that sends through a port and answers from a fixed
// nickname table (no VLAN, no next hops, nothing counted), and the
// delivery of sent frames to a channel.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "eClock.h"
#include "eISISTRILLOAMChannel.h"
#include "eIsisLspId.h"
#include "ePort.h"
#include "eSimHost.h"

namespace trilloamtest {

inline const EIsisRouterId kRA(0x02000000, 0x000A);
inline const EIsisRouterId kRB(0x02000000, 0x000B);

class PortEngine : public EISISTrillOam::Engine {
public:
    PortEngine(EPort& port, const EIsisRouterId& own, std::vector<EISISTrillOam::NicknameEntry> table,
               const char* mac = "02:00:00:00:00:01")
        : m_port(port), m_own(own), m_table(std::move(table)), m_mac(mac)
    {
    }
    EIsisRouterId GetOwnSystemId() const override { return m_own; }
    EmProto_EMACAddress GetInterfaceMac() const override { return m_mac; }
    bool GetVlan(uint16_t&, uint8_t&) const override { return false; }
    uint32_t GetFrameSize() const override { return 1500; }
    int32_t GetHardwareType() const override { return 1; }
    int32_t GetInterfaceIndex() const override { return 1; }
    int32_t GetMtu() const override { return 1500; }
    std::vector<EISISTrillOam::NicknameEntry> GetNicknames() const override { return m_table; }
    bool GetNextHop(const EIsisRouterId&, EIsisRouterId&) const override { return false; }
    EmProto_EMACAddress GetLayer2MulticastMac() const override { return EmProto_EMACAddress("01:80:c2:00:00:40"); }
    void ArmTrillDataTimer(int32_t) override {}
    bool SendLayer2Frame(int32_t socket, int32_t type, int32_t index, int32_t mtu, const EmProto_EBlob& frame,
                         const EmProto_EMACAddress& destination) override
    {
        return m_port.SendLayer2Frame(socket, type, index, mtu, frame, destination, nullptr, nullptr);
    }
    void Count(EISISTrillOam::Counter, uint32_t) override {}
    void IncrementStat(uint32_t, uint32_t) override {}
    bool IsTraceEnabled(int) const override { return false; }
    void Trace(int, const std::string&) override {}

private:
    EPort& m_port;
    EIsisRouterId m_own;
    std::vector<EISISTrillOam::NicknameEntry> m_table;
    EmProto_EMACAddress m_mac;
};

// Hands frames the host sent to a channel, as the engine's TRILL data
// socket would, stamped with the clock's time.
inline void DeliverFrames(EISISTRILLOAMChannel& to, const std::vector<EmProto_SimHost::Layer2Frame>& frames)
{
    for (const auto& f : frames) {
        EISISTrillOam::TrillDataFrame frame;
        frame.bytes = f.bytes;
        frame.arrivalMs = static_cast<int32_t>(EmProto_Clock::NowMs());
        to.ReceiveFrame(frame);
    }
}

}  // namespace trilloamtest
