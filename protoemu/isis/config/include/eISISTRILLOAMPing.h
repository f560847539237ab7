// EISISTRILLOAMPing: the TRILL OAM ping settings of an emulated router (one
// per router): which nicknames ping which, how many echo requests go to
// each pair, their hop count, how long a run waits for answers, and the
// RBridge channel settings.
#pragma once

#include <algorithm>
#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISParentRef.h"
#include "eISISTRILLRBChConfig.h"

class EmProto_EArchive;
class EISISRouter;

class EISISTRILLOAMPing : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListIndex = 72;
    static constexpr int32_t kMaxTimeoutMs = 29000;
    static constexpr int32_t kMaxRequestCount = 1000;
    static constexpr uint8_t kMaxHopCount = 63;

    EISISTRILLOAMPing() = default;
    // Takes the component part and every setting; never the router.
    EISISTRILLOAMPing(const EISISTRILLOAMPing& other) = default;
    EISISTRILLOAMPing& operator=(const EISISTRILLOAMPing& other) = default;
    ~EISISTRILLOAMPing() override;

    void GetIDPath(EmProto_EComponentId& path) const override;
    // IDs 0-3 are the channel's; the component's name edit (ID 1) is
    // therefore never reached.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return rbChannel.ProcessEdit(first, last, ar) || Fields().Edit(*this, first, last, ar);
    }

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Reads versions 1 and 2 over the settings it holds.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISTRILLOAMPing>& Fields();

    // The edit rules: a request waits 0 to 29 s, 1 to 1000 requests go to
    // each pair, a hop count above 63 (of its low 8 bits) is 63.
    void SetTimeout(int32_t ms) { timeoutMs = std::clamp(ms, 0, kMaxTimeoutMs); }
    void SetRequestCount(int32_t count) { requestCount = std::clamp(count, 1, kMaxRequestCount); }
    void SetHopCount(int32_t hops) { hopCount = std::min(static_cast<uint8_t>(hops), kMaxHopCount); }

    void SetRouter(const EISISRouter* router) { m_router = router; }
    const EISISRouter* GetRouter() const { return m_router; }

    static bool IsTRILLOAMPingPath(const EmProto_EComponentId& path);
    static uint32_t GetTRILLOAMPingId(const EmProto_EComponentId& path);

    uint32_t pingId = 1;
    uint16_t sourceNickname = 0;       // 0: every local nickname
    uint16_t destinationNickname = 0;  // 0: every remote nickname
    int32_t timeoutMs = 5000;
    int32_t requestCount = 1;
    uint8_t hopCount = kMaxHopCount;
    EISISTRILLRBChConfig rbChannel;

private:
    EISISParentRef<EISISRouter> m_router;  // set by the router
};
