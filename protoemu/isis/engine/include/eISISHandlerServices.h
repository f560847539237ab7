// What an IS-IS interface engine asks of the IS-IS protocol handler that
// owns it: the handler's interface table (which system interface carries
// an emulated one), its NSM message handler, the IS-IS global settings it
// keeps, its per-link statistics lists and its one promiscuous-mode
// warning. The handler implements this next to ELSProtocolHandler; an
// engine whose handler does not runs without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eIPMaskedAddress.h"
#include "eISISTRILLOAMChannel.h"
#include "eMACAddress.h"

class EISISServer;
class EISISStateMachine;
class EISISNSMMessageHandler;
class EmProto_EStatList;

// The IS-IS settings of the port that the handler copies from its server
// when the protocol starts.
struct EISISGlobalSettings {
    // The NLPID the layer-2 emulations advertise (modes 1 to 3).
    uint8_t layer2Nlpid = 0;
    // Destinations of the layer-2 emulations' PDUs.
    EmProto_EMACAddress dceMac;
    EmProto_EMACAddress trillMac;
    EmProto_EMACAddress spbMac;
    EmProto_EMACAddress spbPointToPointMac;
    // Point-to-point hellos go to the neighbour's own address once it is
    // known.
    bool unicastPointToPointHellos = false;
    // The neighbours one LAN circuit keeps at most; hellos of further
    // systems are refused until one goes. A LAN hello lists some 240
    // neighbours in its IS Neighbours CLVs (ISO 10589 9.5), so more could
    // never come up; the environment variable
    // PROTOEMU_ISIS_MAX_LAN_NEIGHBOURS (1 to 65535) sets another limit.
    static constexpr size_t kDefaultMaxLanNeighbours = 256;
    size_t maxLanNeighbours = kDefaultMaxLanNeighbours;

    static EISISGlobalSettings FromServer(const EISISServer& server);
};

// A system interface as the handler's interface table knows it.
struct EISISSystemInterface {
    std::string name;
    uint32_t mtu = 0;
    int32_t index = 0;
    int32_t hardwareType = 0;
    EmProto_EIPMaskedAddress address;  // unset unless the table holds one
    // The IPv6 link-local address NSM reported; unset until it did.
    EmProto_EIPMaskedAddress linkLocal;
};

class EISISHandlerServices {
public:
    virtual ~EISISHandlerServices() = default;

    // Registers the engine as a user of the interface (its item id and
    // name; the engine's level tells which). True, with the system
    // interface, once the operating system reported it up.
    virtual bool LookupInterface(uint32_t itemId, const std::string& itemName, EISISStateMachine& engine,
                                 EISISSystemInterface& out) = 0;
    // Takes the engine out of the table again, and the interface out of
    // NSM while the handler is connected to it.
    virtual void RemoveInterface(uint32_t itemId, const std::string& itemName, EISISStateMachine& engine) = 0;
    // None without a connection to NSM.
    virtual EISISNSMMessageHandler* GetNSMMessageHandler() = 0;
    virtual const EISISGlobalSettings& GetGlobalSettings() const = 0;
    // True the first time it is asked only: the caller gives the warning.
    virtual bool TakePromiscuousWarning() = 0;
    // The per-link statistics list of the engine with that ID path; none:
    // the engine keeps a list of its own.
    virtual EmProto_EStatList* GetLinkStatList(const EmProto_EComponentId& /*enginePath*/) { return nullptr; }

    // --- route-range time stamps: the handler's component-tracking table ---
    // True when the dotted component id is in the table (read under the
    // handler's lock).
    virtual bool IsComponentTracked(const std::string& /*dottedId*/) { return false; }
    // The time-stamp requests of an LSP the engine has just sent: each
    // {code 1 to 4, 3 zero bytes, 16-bit name length with its zero, 2 zero
    // bytes, the name}; 1 and 2 the first and the last LSP with a tracked
    // range's routes, 3 and 4 the first and the last without them.
    virtual void RequestTransmitTimestamps(EISISStateMachine& /*engine*/,
                                           const std::vector<EmProto_EBlob>& /*requests*/)
    {
    }

    // --- TRILL OAM ---
    // The ping table of a run whose timer fired, for the client that asked
    // for the run on the router with that path. 1.
    virtual int SendTRILLPingResults(const EmProto_EComponentId& /*router*/,
                                     const EmProto_eHal::EmProto_EClientID& /*client*/,
                                     const std::map<uint32_t, EISISTrillOam::TrillPingRecord>& /*results*/)
    {
        return 1;
    }
};
