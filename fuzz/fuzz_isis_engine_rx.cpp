// Frames of a hostile neighbour into a running IS-IS interface engine, as
// the port's packet layer delivers them: any bytes before and after the
// IS-IS header, any PDU type, authentication and CLVs, from the engine's
// neighbour or from a stranger. Each is decoded, authenticated, checked and
// counted on the spot (the database hands the event straight to the engine);
// accepted hellos make and change neighbours, the election, the three-way
// handshake and the IS neighbours of the own LSP, and every frame is
// followed by a hello built from what the engine then knows.
//
// Input: one byte of set-up (bit 0 HMAC-MD5 on the circuit, bit 1 clear-text
// passwords on the levels, bit 2 point-to-point, bit 3 level 2, bit 4
// multi-instance, bit 5 TRILL, bit 6 the three-way handshake, graceful
// restart and BFD, bit 7 IPv6 multi-topology and wide metrics with TE),
// then records: source (1 byte; odd: the neighbour, else a stranger of one
// of 64 MACs by bits 2 to 7; bit 1: the circuit's flagged LSPs go out after
// the frame), length (2 bytes), then a frame of that length. Bit 1 of the
// first record's source also has the database keep received LSPs whole and
// flood them on, so that they leave again as the octets that arrived.
#include <cstring>
#include <memory>
#include <vector>

#include "eISISDirectDrive.h"
#include "eISISProtocol.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "ePort.h"
#include "fuzz_support.h"

namespace {

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x10000) return 0;
    const uint8_t setup = data[0];
    EPort port;
    EISISServer* server = GetISISServer(port.GetProtocolServer());
    fuzz_support::Require(server != nullptr, "the port's IS-IS root");
    if (setup & 0x20) server->SetEmulationMode(EISISServer::kModeTrill);
    const unsigned char system[6] = {0x19, 0x21, 0x68, 0x00, 0x00, 0x01};
    EISISRouter* router = AddDirectRouter(*server, EmProto_EBlob(system, 6));
    fuzz_support::Require(router != nullptr, "an IS-IS router of the root");
    const uint32_t r = router->GetLocalId();
    const unsigned char area[3] = {0x49, 0x00, 0x01};
    router->GetAreaAddressList().Add(EmProto_EBlob(area, 3));
    if (setup & 0x02) {
        router->SetLevel1AuthType(1);
        router->SetLevel1Password("area");
        router->SetLevel2AuthType(1);
        router->SetLevel1AcceptedPasswords({"one", "two"});
    }
    if (setup & 0x10) {
        router->SetMultiInstance(true);
        router->SetInstances({{true, 0, {}}, {true, 7, {1, 2}}});
    }
    if (setup & 0x40) {
        router->SetGracefulRestart(true);
        router->SetRestartMode(3);
    }
    if (setup & 0x80) {
        router->SetMultiTopologyEnabled(true);
        router->SetWideMetric(true);
        router->SetTEEnabled(true);
    }
    EISISInterface iface;
    iface.SetEnabled(true);
    if (setup & 0x04) iface.SetNetworkType(ELSInterface::kNetworkPointToPoint);
    if (setup & 0x40) {
        iface.SetThreeWayHandshake(true);
        iface.SetExtendedCircuitId(5);
        iface.SetBfdRegistration(true);
        iface.SetAutoAdjustMtu(true);
    }
    if (setup & 0x01) {
        iface.SetAuthType(EISISInterface::kAuthMD5);
        iface.SetAuthKey("key");
    }
    router->AddInterface(iface);

    const int level = (setup & 0x08) ? 2 : 1;
    const std::vector<unsigned> path = {0, 1, r, 1, 1, level == 1 ? 1001u : 1002u};
    EISISQuietHandler handler;
    {
        EISISDirectDatabase lsdb(handler, port, path, level);
        auto engine = boost::shared_ptr<EISISStateMachine>(
            new EISISStateMachine(&port, &lsdb, EmProto_EComponentId(std::vector<uint32_t>(path.begin(), path.end())),
                                  level, (setup & 0x40) != 0, 5, (setup & 0x40) != 0));
        EStateMachineEvent add(EISISLinkStateDB::kEventEngineAdd, &lsdb, &lsdb, 0,
                               new EISISLinkStateDB::EEventDataISISSMAdd(engine), 1);
        lsdb.ProcessEvent(add);
        // Named, so that what the engine sends is encoded (the port has no
        // packet layer: nothing leaves).
        engine->interfaceName = "fuzz0";
        auto* neighbour = new EISISNeighbor(engine.get());
        neighbour->SetNeighbor(EIsisRouterId(0x19216800, 2), EIsisRouterId(0x02000000, 1), 30, 64);
        engine->AddNeighbour(neighbour);

        const unsigned char known[6] = {0x02, 0, 0, 0, 0, 0x01};
        size_t at = 1;
        if (at < size && (data[at] & 2) != 0) {
            lsdb.storeHeadersOnly = false;
            lsdb.floodOwnLspsOnly = false;
        }
        while (at + 3 <= size) {
            const bool fromNeighbour = (data[at] & 1) != 0;
            const bool flood = (data[at] & 2) != 0;
            // Strangers come from one of 64 MACs, so that LANs fill up.
            const unsigned char stranger[6] = {0x02, 0, 0, 0, 0x01, static_cast<unsigned char>(data[at] >> 2)};
            const size_t length = Read16(data + at + 1);
            at += 3;
            if (length > size - at) break;
            // The frame in a buffer of exactly its size: a read past it is a
            // read past the allocation.
            std::unique_ptr<unsigned char[]> frame(new unsigned char[length == 0 ? 1 : length]);
            std::memcpy(frame.get(), data + at, length);
            EISISStateMachine::OnReceivedFrame(engine.get(), frame.get(), static_cast<int32_t>(length),
                                               fromNeighbour ? known : stranger);
            at += length;
            if (flood) engine->OnSrmTimer(false);
            // A hello from what the frame left: the election and every list
            // the hello carries.
            engine->MarkHelloStale();
            engine->SendHello();
        }
        engine->Stop();
    }
    return 0;
}
