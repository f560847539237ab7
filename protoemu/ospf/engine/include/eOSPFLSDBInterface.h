// EOSPFLSDBInterface: the link-state database of one OSPF interface engine.
// It keeps its own copies of the router's and the interface's
// configuration (taken at engine start, so a running engine never reads
// the tree without the server lock), the designated routers of the
// interface, and the command and timer codes through which the interface
// and neighbour state machines tell it what changed. It runs on the
// engine's dispatcher thread only and takes no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eOSPFInterface.h"
#include "eOSPFRouter.h"
#include "eStateMachineEvent.h"

class EOSPFStateMachine;

class EOSPFLSDBInterface {
public:
    // Command events (engine event kinds 0x5000 to 0x5FFE).
    enum Command : uint16_t {
        kDRChangeDetected = 0x5000,
        kUpdateNeighborID = 0x5001,
        kFloodMarkedLSAs = 0x5002,
        kNeighborDown = 0x5019,
        kBuildNetworkLSA = 0x501A,
        kFlushNetworkLSA = 0x501B,
    };
    static constexpr uint16_t kFirstCommand = 0x5000;
    static constexpr uint16_t kLastCommand = 0x5FFE;
    // Timers (identifiers 0x5000 to 0x5005).
    enum Timer : uint32_t {
        kAckTimer = 0x5000,
        kRouterLsaCheckTimer = 0x5005,
    };
    static constexpr uint32_t kDefaultMtu = 1500;

    EOSPFLSDBInterface();
    EOSPFLSDBInterface(const EOSPFLSDBInterface&) = delete;
    EOSPFLSDBInterface& operator=(const EOSPFLSDBInterface&) = delete;
    virtual ~EOSPFLSDBInterface();

    void SetStateMachine(EOSPFStateMachine* engine) { stateMachine = engine; }
    // Copies of the configuration; the DR fields start empty.
    void Start(const EOSPFRouter& routerConfig, const EOSPFInterface& interfaceConfig);
    void Stop();
    // False outside 0x5000 to 0x5FFE or without an engine.
    bool ProcessEvent(EStateMachineEvent& event);
    bool ProcessTimerEvent(EStateMachineEvent& event);
    static std::string GetEventName(uint16_t code);

    bool HasConfig() const { return router != nullptr && interface != nullptr; }
    const EOSPFRouter* GetRouter() const { return router.get(); }
    const EOSPFInterface* GetInterface() const { return interface.get(); }
    // Replaces the copy's address and mask (a bound interface takes those
    // of the system interface).
    void SetInterfaceAddress(const EmProto_EIPMaskedAddress& address);

    uint32_t GetRouterId() const { return routerId; }  // wire order
    uint32_t GetAreaId() const;                         // wire order
    int32_t GetNetworkType() const;
    const EmProto_EIPMaskedAddress& GetInterfaceMaskedAddress() const { return interfaceAddress; }
    EmProto_EIPAddress GetInterfaceAddress() const;
    uint32_t GetOptions() const;  // configured options OR extraOptions
    uint32_t GetHelloInterval() const;
    uint32_t GetDeadInterval() const;
    uint32_t GetPriority() const;  // 0 unless enableDRouter
    uint32_t GetConfiguredPriority() const;
    uint8_t GetHelloMultiplier() const;
    int32_t GetAuthenticationType() const;
    uint8_t GetKeyId() const;
    std::string GetKey() const;
    bool GetGracefulRestart() const;
    // The smaller of the interface's MTU and ackMtuLimit.
    uint32_t GetEffectiveMtu() const;

    // Router ID of the routers' DR and BDR and their interface addresses
    // (what the Hellos carry).
    uint32_t drRouterId = 0;
    uint32_t bdrRouterId = 0;
    EmProto_EIPAddress drAddress;
    EmProto_EIPAddress bdrAddress;
    // Router ID of the point-to-point neighbour and its address.
    uint32_t neighborRouterId = 0;
    EmProto_EIPAddress neighborAddress;
    uint32_t ackMtuLimit = kDefaultMtu;
    uint32_t extraOptions = 0;
    bool enableDRouter = false;
    bool handlerStatsFlag = false;
    EOSPFStateMachine* stateMachine = nullptr;  // not owned

private:
    void OnDRChange();
    void OnUpdateNeighborId();

    std::unique_ptr<EOSPFRouter> router;
    std::unique_ptr<EOSPFInterface> interface;
    EmProto_EIPMaskedAddress interfaceAddress;
    uint32_t routerId = 0;
};
