// Test stand-ins for the IS-IS link-state database: a protocol handler on
// ELSProtocolHandler, a port whose IS-IS configuration the tests fill, and a
// harness database whose timers and NSM replies stay in the test (timers on
// the manual clock, fired by hand; replies recorded).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EventTestSupport.h"
#include "eClock.h"
#include "eISISInterface.h"
#include "eISISLinkStateDB.h"
#include "eISISProtocol.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eLSProtocolHandler.h"
#include "ePort.h"
#include "eStatList.h"

namespace isisengine_test {

class TestHandler : public ELSProtocolHandler {
public:
    ~TestHandler() override { ELSProtocolHandler::Stop(); }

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

// A port holding the IS-IS configuration of the tests.
struct TestPort {
    EPort port;

    EISISServer& Server() { return *GetISISServer(port.GetProtocolServer()); }
    // Router r (1-based, in order of adding) with one enabled interface of
    // this address; returns the router.
    EISISRouter& AddRouter(const std::vector<unsigned char>& systemId, const char* address = "10.0.0.1")
    {
        ELSRouter plain;
        plain.SetEnabled(true);
        const uint32_t r = Server().AddRouter(plain);
        EISISRouter* router = Server().FindRouter(EmProto_EComponentId(std::vector<uint32_t>{0, 1, r}), 2);
        EmProto_EBlob id;
        id.Assign(systemId.data(), static_cast<int>(systemId.size()));
        router->SetSystemId(id);
        EISISInterface iface;
        iface.SetEnabled(true);
        EmProto_EIPMaskedAddress masked;
        masked.FromString(address);
        masked.SetPrefixLength(24);
        iface.SetIPAddressOnly(masked);
        router->AddInterface(iface);
        lastRouter = r;
        return *router;
    }
    // The database id of router r's interface 1 at a level.
    static std::vector<unsigned> LsdbPath(uint32_t r, int level)
    {
        return {0, 1, r, 1, 1, level == 1 ? 1001u : 1002u};
    }
    uint32_t lastRouter = 0;
};

// A database whose timers are kept here: Fire delivers a kept timer's event
// as the generator would.
class Harness : public EISISLinkStateDB {
public:
    struct Timer {
        uint32_t kind;
        int ms;
        EEventIsValidObject* flag;
    };
    struct LabelReply {
        int32_t requestId;
        std::string prefix;
        uint32_t label;
        bool found;
        uint32_t code;
    };

    Harness(TestHandler& owner, TestPort& testPort, EmProto_ETrace* trace, uint32_t router = 1, int lsdbLevel = 1,
            EmProto_EStatList* stats = nullptr)
        : EISISLinkStateDB(&owner, &testPort.port, nullptr, stats, trace, nullptr, TestPort::LsdbPath(router, lsdbLevel),
                           lsdbLevel)
    {
    }

    void StartTimer(EEventIsValidObject*& handle, uint32_t kind, int ms, EEventData* data, int32_t) override
    {
        CancelTimer(handle);
        delete data;
        flags.push_back(std::make_unique<EEventIsValidObject>(1));
        handle = flags.back().get();
        timers.push_back({kind, ms, handle});
    }
    void CancelTimer(EEventIsValidObject*& handle) override
    {
        if (handle != nullptr) handle->Set(0);
        handle = nullptr;
    }
    void SendSRLabelResponseMsg(int32_t requestId, const EmProto_EIPMaskedAddress& prefix, uint32_t label, bool found,
                                uint32_t code) override
    {
        replies.push_back({requestId, prefix.ToString() + "/" + std::to_string(prefix.GetPrefixLength()), label,
                           found, code});
    }
    bool IsArmed(uint32_t kind) const
    {
        for (const Timer& t : timers) {
            if (t.kind == kind && t.flag->IsValid()) return true;
        }
        return false;
    }
    // Delivers an event without payload, or with one the event owns.
    bool Deliver(uint16_t type, EEventData* data = nullptr)
    {
        EStateMachineEvent e(type, this, this, 0, data, 1);
        return ProcessEvent(e);
    }

    std::vector<Timer> timers;
    std::vector<LabelReply> replies;

private:
    std::vector<std::unique_ptr<EEventIsValidObject>> flags;
};

// An LSP of `system`, pseudonode and fragment with a sequence number and a
// remaining lifetime (0: a purged copy, its checksum zeroed).
inline EIsisLSP Lsp(uint32_t systemHigh, uint8_t pseudonode, uint8_t fragment, uint32_t sequence = 1,
                    uint16_t lifetime = 1200)
{
    auto* pdu = new EISISLinkStateL1();
    pdu->SetLspId(EIsisLspId(EIsisRouterId(systemHigh, 0), pseudonode, fragment));
    pdu->SetSequenceNumber(sequence);
    pdu->SetChecksum(lifetime == 0 ? 0 : 0x1234);
    pdu->SetRemainingLifetime(lifetime);
    return EIsisLSP(pdu);
}

}  // namespace isisengine_test
