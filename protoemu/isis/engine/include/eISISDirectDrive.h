// For programs that drive IS-IS engines themselves, without the IS-IS
// protocol handler or an event generator: a handler that takes no packets
// and no client messages, and a database that hands each engine event to
// its engine at once and runs no timer (a frame handed to an engine's
// receive entry is decoded, checked and counted before the entry returns).
#ifndef EISISDIRECTDRIVE_H
#define EISISDIRECTDRIVE_H

#include <memory>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eISISLinkStateDB.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eLSProtocolHandler.h"

// The protocol handler named "ISIS" that does nothing of its own.
class EISISQuietHandler : public ELSProtocolHandler {
public:
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return nullptr; }
    bool MatchesProtocolName(const std::string& name) const override { return name == "ISIS"; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    std::string GetProtocolName() const override { return "ISIS"; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}
    void StartProtocol(EEventGenerator&, EmProto_eHal::Protocol::Stack&) override {}
};

// A database of the given level on the port under path: events at once,
// timers never.
class EISISDirectDatabase : public EISISLinkStateDB {
public:
    EISISDirectDatabase(ELSProtocolHandler& owner, EPort& owningPort, const std::vector<unsigned>& path,
                        int lsdbLevel)
        : EISISLinkStateDB(&owner, &owningPort, nullptr, nullptr, nullptr, nullptr, path, lsdbLevel)
    {
    }
    ~EISISDirectDatabase() override { ReleaseEngines(); }
    void StartTimer(EEventIsValidObject*& handle, uint32_t, int, EEventData* data, int32_t) override
    {
        delete data;
        handle = nullptr;
    }
    void CancelTimer(EEventIsValidObject*& handle) override { handle = nullptr; }
    void PostEngineEvent(EStateMachineEvent* event) override
    {
        std::unique_ptr<EStateMachineEvent> owned(event);
        ProcessEvent(*owned);
    }
};

// Adds an enabled router with this system id to the server; its ID path is
// {0, 1, router id}. None when the server refused it.
inline EISISRouter* AddDirectRouter(EISISServer& server, const EmProto_EBlob& systemId)
{
    ELSRouter plain;
    plain.SetEnabled(true);
    const uint32_t r = server.AddRouter(plain);
    EISISRouter* router = server.FindRouter(EmProto_EComponentId(std::vector<uint32_t>{0, 1, r}), 2);
    if (router != nullptr) router->SetSystemId(systemId);
    return router;
}

#endif
