// EBGPLearnedInfo: what the BGP daemon answers a client on a CPF port. A
// learned-information answer (a route report on a CPF port: the asking
// client, the object's id path, one family record and its routes) goes by
// its AFI, SAFI, flags and count to one builder (kDispatchRows); a table
// builder fills a learned-information database and hands it to the
// process's CPF messaging for the path {3, first id}. The flowspec and
// SR-TE report (type 0xFFFF) has its own header and builders.
//
// Nothing the daemon sends is trusted: every field is read through one
// bounded reader over the answer; a record that does not fit, or a prefix
// longer than its family allows, ends the answer there and what was
// decoded before it is handed over. Fields the daemon writes in its own
// processor's order are little-endian, on any host.
//
// Runs on the BGP link's thread, one answer at a time; nothing outlives a
// call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "eWireBytes.h"

class EProtocolHandler;
namespace EmProto_eHal {
class ECPFEmLearnedInfoDB;
}

// The answer's header, read into host order (the frame is left alone).
struct BGPLearnedInfoHeader {
    uint32_t clientNumber = 0;
    std::vector<uint32_t> ids;  // the object's path, without the leading 3
    uint16_t afi = 0;
    uint16_t safi = 0;
    uint32_t flags = 0;
    uint32_t count = 0;
    uint32_t FirstId() const { return ids.empty() ? 0 : ids.front(); }
};

class EBGPLearnedInfo {
public:
    // BGP's protocol code towards the CPF messaging.
    static constexpr int kCpfProtocolCode = 5;
    using Routes = EmProto_Wire::EWireReader;
    // A builder: the route data after the family record, the header and
    // the row's argument (a family, a kind code or a mode).
    using Builder = void (EBGPLearnedInfo::*)(Routes& routes, const BGPLearnedInfoHeader& header, int arg);

    // Which answers go where: the first row whose family, count and flag
    // conditions hold. `afi` 0 stands for 1 and 2 alike, `safiToo` for a
    // second SAFI of the row; `anyOf` 0 asks for nothing. A row without a
    // builder is an answer another part reads (traced, not answered).
    enum class CountIs : uint8_t { kAny, kNonZero, kZero };
    struct DispatchRow {
        uint16_t afi;
        uint16_t safi;
        uint16_t safiToo;
        CountIs count;
        uint32_t allOf;
        uint32_t anyOf;
        uint32_t noneOf;
        Builder builder;
        int argV4;  // the argument for AFI 1 (and every other AFI)
        int argV6;  // for AFI 2
        const char* name;
    };
    static std::span<const DispatchRow> DispatchRows();
    // The row an answer selects; null for an answer no row takes.
    static const DispatchRow* Select(uint16_t afi, uint16_t safi, uint32_t flags, uint32_t count);

    // `handler` gives the port and the trace; null: port 0, no trace.
    explicit EBGPLearnedInfo(EProtocolHandler* handler);
    virtual ~EBGPLearnedInfo();
    EBGPLearnedInfo(const EBGPLearnedInfo&) = delete;
    EBGPLearnedInfo& operator=(const EBGPLearnedInfo&) = delete;

    // A learned-information answer: the bytes from the route report's
    // message offset 4 to its end. A header that does not fit, or an
    // answer no row takes, is dropped without an answer.
    // False when the report's header does not read from its bytes (nothing
    // decoded); true otherwise, whether or not a table came of it.
    bool HandleLearnedInfoMsg(const uint8_t* report, std::size_t size);
    // The flowspec and SR-TE report: the bytes from message offset 4 to
    // the frame's end.
    void HandleBgpCPFLearnedResponseMsg(const uint8_t* body, std::size_t size);

    // ---- the table builders (the dispatch rows' builders)
    // "ipv4Table", "ipv6Table": kinds 100, 102.
    virtual void HandleCPFLearnedInfoIPv4Unicast(Routes& routes, const BGPLearnedInfoHeader& header, int);
    virtual void HandleCPFLearnedInfoIPv6Unicast(Routes& routes, const BGPLearnedInfoHeader& header, int);
    // "ipv4MplsTable", "ipv6MplsTable": kinds 114, 115.
    virtual void HandleCPFLearnedInfoIPv4Mpls(Routes& routes, const BGPLearnedInfoHeader& header, int);
    virtual void HandleCPFLearnedInfoIPv6Mpls(Routes& routes, const BGPLearnedInfoHeader& header, int);
    // The VPN (SAFI 128) and UMH (129) tables of either family.
    virtual void HandleIPv4VpnLearnedInfo(Routes& routes, const BGPLearnedInfoHeader& header, int safi);
    virtual void HandleIPv6VpnLearnedInfo(Routes& routes, const BGPLearnedInfoHeader& header, int safi);
    // "vplsTable" (104), "adVplsTable" (105).
    virtual void HandleVplsLearnedInfo(Routes& routes, const BGPLearnedInfoHeader& header, int);
    virtual void HandleCPFLearnedInfoAdVpls(Routes& routes, const BGPLearnedInfoHeader& header, int);

    // MVPN (AFI 1 or 2, SAFI 5): five tables of kind 116 (family 17) or
    // 117 (family 18).
    static constexpr int kMvpnFamilyV4 = 17;
    static constexpr int kMvpnFamilyV6 = 18;
    virtual void HandleCPFLearnedInfoMVPN(Routes& routes, const BGPLearnedInfoHeader& header, int family);
    // The PMSI tunnel attribute at `position` of `payload`: its type and
    // identifier texts appended to the streams, `start` set to its first
    // byte, and the position after it; 0 when it does not lie in the
    // payload. `bier` is the tunnel type that means BIER.
    static std::size_t FormatPmsiTunnel(const EmProto_Wire::EWireReader& payload, std::size_t position,
                                        std::ostream& type, std::ostream& id, std::size_t& start, int bier);
    // Where the BIER tunnel type of the port's BGP configuration comes
    // from; without a source, the configuration's reset value.
    static constexpr uint8_t kDefaultBierTunnelType = 11;
    void SetBierTunnelTypeSource(std::function<uint8_t()> source);
    uint8_t BierTunnelType() const;

    // EVPN (AFI 25, SAFI 70): MAC/IP, inclusive multicast, Ethernet
    // segment, auto-discovery and IP prefix routes into five tables of
    // kind 108.
    virtual void HandleCPFLabelResponseEvpn(Routes& routes, const BGPLearnedInfoHeader& header, int);
    // The names of the set encapsulation bits joined by ","; none: a blank
    // and false.
    static bool WriteEncapsulationNames(uint8_t encapsulation, std::ostream& out);

    // BGP-LS (AFI 16388, SAFI 71): node, link, peer-link, prefix and SRv6
    // SID records into seven tables of kind 110.
    virtual void HandleCPFLearnedInfoLinkState(Routes& routes, const BGPLearnedInfoHeader& header, int);
    // An SRv6 endpoint behaviour's code and name, "6 (End.X with PSP)".
    static std::string GetSrv6EndpointBehaviorName(uint16_t behavior);

    // ---- traffic label responses: fixed-size entries (ov_wire_bgp.h) to
    // CPFMessaging::SendLearnedRecords, 500 to a batch, the last batch
    // (possibly empty) after the last record.
    // Kinds 114, 115: an entry per label of a record's stack.
    virtual void HandleCPFTrafficLabelResponseIPv4Mpls(Routes& routes, const BGPLearnedInfoHeader& header, int);
    virtual void HandleCPFTrafficLabelResponseIPv6Mpls(Routes& routes, const BGPLearnedInfoHeader& header, int);
    // Kind 104: an entry per label pair.
    virtual void HandleCPFTrafficLabelResponseBGPVPLS(Routes& routes, const BGPLearnedInfoHeader& header, int);
    // Kinds 106, 107: an entry per list word.
    virtual void HandleCPFTrafficLabelResponseIPv4L3VPN(Routes& routes, const BGPLearnedInfoHeader& header, int);
    virtual void HandleCPFTrafficLabelResponseIPv6L3VPN(Routes& routes, const BGPLearnedInfoHeader& header, int);
    // Kinds 118, 119 (family 17, 18): MVPN ingress replication, an entry
    // per new key address in a run of one route distinguisher.
    virtual void HandleCPFLabelResponseMVPNTrafficForIngressRep(Routes& routes, const BGPLearnedInfoHeader& header,
                                                                int family);
    // Kinds 122 to 125: MVPN BIER, each entry with its record's bit block.
    virtual void HandleCPFLabelResponseMVPNTrafficForIpmsiSpmsiBier(Routes& routes, const BGPLearnedInfoHeader& header,
                                                                    int kind);
    // EVPN label responses: kinds 108, 109, 111 (argument 111, mode 1) or
    // 112 (argument 112, mode 2), 113.
    virtual void HandleCPFTrafficLabelResponseEvpn108(Routes& routes, const BGPLearnedInfoHeader& header, int);
    virtual void HandleCPFTrafficLabelResponseEvpn109(Routes& routes, const BGPLearnedInfoHeader& header, int);
    virtual void HandleCPFTrafficLabelResponseEvpn111(Routes& routes, const BGPLearnedInfoHeader& header, int kind);
    virtual void HandleCPFTrafficLabelResponseEvpn113(Routes& routes, const BGPLearnedInfoHeader& header, int);
    // Kinds 126 to 131 by the flags: BGP-LS peer labels.
    virtual void HandleCPFTrafficLabelResponseLinkState(Routes& routes, const BGPLearnedInfoHeader& header, int);

    // Hands one answer's database to the CPF messaging (protocol code 5).
    int SendCPFLearnedInfo(const std::vector<uint32_t>& path, const EmProto_eHal::ECPFEmLearnedInfoDB& db, bool last);

    // The text of an attribute TLV list (LE u32 count, then u8 type, LE u16
    // length and the value per TLV) appended to `out`: the block's length,
    // 0 (and `out` unchanged) when it does not lie in [data, data + size).
    static std::size_t FormatAigpTlvs(const uint8_t* data, std::size_t size, std::string& out);
    // The same length without the text.
    static std::size_t AigpTlvsSize(const uint8_t* data, std::size_t size);
    // A route distinguisher's text: its 16-bit type, then the value.
    static std::string RouteDistinguisherText(const uint8_t* eight);

protected:
    // Traces at `level` on the handler's trace when it is on.
    void TraceLine(int level, const std::string& text) const;
    uint32_t PortNumber() const;

private:
    void VpnTable(Routes& routes, const BGPLearnedInfoHeader& header, int safi, bool v6);
    void MplsTable(Routes& routes, const BGPLearnedInfoHeader& header, bool v6);
    void LabelledUnicastLabels(Routes& routes, const BGPLearnedInfoHeader& header, bool v6);
    void L3VpnLabels(Routes& routes, const BGPLearnedInfoHeader& header, bool v6);
    template <class Entry, class Wide, class Read>
    void EvpnLabels(Routes& routes, const BGPLearnedInfoHeader& header, int kind, Read read);
    void UnicastTable(Routes& routes, const BGPLearnedInfoHeader& header, bool v6);
    void FlowSpecTables(EmProto_Wire::EWireReader& records, uint16_t type, uint32_t count,
                        const std::vector<uint32_t>& path, bool last);

    EProtocolHandler* m_handler;  // not owned
    std::function<uint8_t()> m_bierTunnelType;
};
