// EISISTRILLOAMPing: the TRILL OAM ping settings of an emulated router (one
// per router): which nicknames ping which, how many echo requests go to
// each pair, their hop count, how long a run waits for answers, and the
// RBridge channel settings.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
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
    EISISTRILLOAMPing(const EISISTRILLOAMPing& other);
    EISISTRILLOAMPing& operator=(const EISISTRILLOAMPing& other);
    ~EISISTRILLOAMPing() override;

    void GetIDPath(EmProto_EComponentId& path) const override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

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
    const EISISRouter* m_router = nullptr;  // not owned; set by the router
};
