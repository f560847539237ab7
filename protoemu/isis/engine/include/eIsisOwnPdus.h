// EIsisOwnPdus: the router's own PDUs in one level's database and the small
// CLVs the assembly places in them: a new empty fragment with its header
// bits and authentication, a copy of a PDU, the wire image of an own LSP,
// the router capability (RFC 7981) and interface address CLVs, the MSD
// lists (RFC 8491) and the SID-to-label mapping of the SR capability ranges
// (RFC 8667 2.1). It is a part the database is made of; the settings the
// header bits come from, the store and the own fragments are the
// database's.
//
// Threads: the dispatcher thread of the database only; no lock of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eIPAddress.h"
#include "eISISClv.h"
#include "eIsisOwnLspFwd.h"

class EISISBaseLinkState;
class EISISClvRouterCapability;
class EISISInterface;
class EISISLinkStateDB;
struct EIsisFloodingView;
class EISISNetworkTopologyNode;
class EISISRouter;
class EIsisLSP;
class EmProto_EBlob;

class EIsisOwnPdus {
public:
    explicit EIsisOwnPdus(EISISLinkStateDB& database) : db(database) {}
    EIsisOwnPdus(const EIsisOwnPdus&) = delete;
    EIsisOwnPdus& operator=(const EIsisOwnPdus&) = delete;
    ~EIsisOwnPdus();

    // A new empty own PDU (an MGROUP PDU, or an LSP of the level) with its
    // header bits and authentication; the caller owns it.
    EISISBaseLinkState* NewLspPdu(bool mgroup);
    // The length of the PDU NewLspPdu would make (its header and
    // authentication), worked out without making it; 27 where it would
    // make none.
    uint32_t EmptyLspPduLength(bool mgroup);
    // Whether an LSP's authentication is the one NewLspPdu gives the
    // level's new LSPs now (the settings may have changed since it was
    // made).
    bool HasLevelAuth(const EISISBaseLinkState& pdu);
    // A copy of an LSP or MGROUP PDU in a new object of its class.
    static EISISBaseLinkState* ClonePdu(const EISISBaseLinkState* pdu);
    // Encodes an own LSP into `blob`, its sequence number advanced unless
    // its fragment's contents are those of its last image under that
    // number.
    void RegenerateLsp(EIsisLSP& lsp, EmProto_EBlob& blob, bool isMgroup);
    void RegenerateLspIfStale(EIsisLSP& lsp, EmProto_EBlob& blob, bool isMgroup);
    static EISISClvRouterCapability* NewRouterCapabilityClv(const EISISRouter& router);
    // The same for a simulated topology node: its TE router id, its D and
    // S flags.
    static EISISClvRouterCapability* NewNodeRouterCapabilityClv(const EISISNetworkTopologyNode& node);
    // An interface address CLV (132 or 232) holding the addresses from `at`
    // on until it is full; `at` advances past them. Empty for other types.
    static EISISClvPtr BuildInterfaceAddressClv(uint32_t type, std::vector<InterfaceAddressItem*>::const_iterator& at,
                                                std::vector<InterfaceAddressItem*>::const_iterator end);
    static EISISClvPtr BuildInterfaceAddressClv(uint32_t type, InterfaceAddressItem* const*& at,
                                                InterfaceAddressItem* const* end);
    static EISISClvPtr BuildInterfaceAddressClv(uint32_t type, std::vector<EmProto_EIPAddress>::const_iterator& at,
                                                std::vector<EmProto_EIPAddress>::const_iterator end);
    // The (type, value) MSD pairs of the enabled kinds; their byte count.
    static int GetNodeMsdList(const EISISRouter& router, uint8_t* out);
    static int GetLinkMsdList(const EISISInterface& circuit, uint8_t* out);
    // The router's first area address right-aligned in 4 bytes.
    static uint8_t* GetAreaId(const EISISRouter& router, uint8_t* out);
    // The label the SR capability ranges give a SID index; 0 for none.
    static uint32_t SidIndexToLabel(const EISISClvRouterCapability& capability, uint32_t index);

private:
    // The database's view, made at the first step and kept (its members
    // are references: a view made later would bind the same).
    const EIsisFloodingView& View();
    // The authentication the level's new LSPs carry: clear text or
    // HMAC-MD5 with the level's key, else none (no key).
    struct LevelAuth {
        uint32_t type;
        const std::string* key;
    };
    static LevelAuth LevelAuthOf(const EIsisFloodingView& view);

    EISISLinkStateDB& db;
    EIsisFloodingView* m_view = nullptr;
};
