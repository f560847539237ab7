// ERSVP::LSPServer: the egress (tail) end of an emulated LSP, one per
// destination index of a tail range of the tail role. It answers malformed
// Paths with PathErrs, hands accepted Paths and PathTears to the pair's
// egress reservation table, counts ResvErrs and ResvConfs, and builds the
// Resvs and ResvTears the table sends for its reservations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eRSVPLSP.h"

namespace ERSVP {

class Object;
class ObjMessageId;
class Path;
class Resv;
class ResvTear;
struct ReservationState;

class LSPServer : public LSP {
public:
    LSPServer(const ERSVPConfigNeighborPair& pair, uint32_t tailRangeId, uint32_t index, const LSPWiring& wiring);
    ~LSPServer() override;

    void Start(int systemInterfaceIndex) override;
    void Stop(bool reply, const EmProto_EComponentId* path, uint32_t instance) override;
    void Remove(bool reply, const EmProto_EComponentId* path, uint32_t instance) override;
    void ProcessMessage(EEventDataRSVP& data, Message& message, const EmProto_EIPAddress& tailAddress,
                        uint16_t tunnelId, const EmProto_EIPAddress& sourceAddress, bool objectsInvalid) override;
    void AckMessageId(const EEventDataMessageId& data) override;

    // The Resv of a reservation; with refresh reduction active it carries
    // the MESSAGE_ID and the reservation's own refresh stops.
    std::unique_ptr<Resv> BuildResv(ReservationState& reservation, const ObjSession* session,
                                    const Object* flowSpec, uint32_t refreshPeriod, const ObjMessageId* messageId);
    std::unique_ptr<ResvTear> BuildResvTear(const ReservationState& reservation, const ObjSession* session);
    void SendResvTear(const ReservationState& reservation);

    // Where the table sends this LSP's messages: to the neighbour, from us.
    const SendDescriptor& GetSocketDescriptor() const { return m_descriptor; }
    const EmProto_EIPAddress& GetTailAddress() const { return m_descriptor.tunnelEndpoint; }
    void TracePrefixed(int level, const std::string& text) const;

private:
    void SendPathErr(Path& path, uint8_t code, uint8_t classNum, uint8_t cType, bool withCustomTlvs);

    SendDescriptor m_descriptor;
    std::string m_name;
};

}  // namespace ERSVP
