// MVPN (AFI 1 or 2, SAFI 5) learned routes (RFC 6514 section 4) and the
// text of their PMSI tunnel attributes (RFC 6514 section 5, RFC 6388 for
// mLDP, the BIER tunnel of RFC 8556 section 2.1). Records follow
// each other by their route type's size and their tunnel's; a record or a
// tunnel that does not lie in the answer ends the answer there.
#include <arpa/inet.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "eBGPLearnedCells.h"
#include "eBGPLearnedInfo.h"
#include "eIPAddress.h"
#include "eVPNConfigRouteDistinguisher.h"

using EmProto_Wire::EWireReader;
using EmProto_Wire::Load16;
using EmProto_Wire::Load16Le;
using EmProto_Wire::Load32;
using namespace EBGPLearned;
using MV = MVValueConstants;

namespace EBGPLearnedMvpn {

const Column kIPmsiColumns[] = {
    {"localNeighbor", MV::kString, 128}, {"originatingRouter", MV::kString, 128}, {"rd", MV::kString, 256},
    {"tunnelType", MV::kString, 128},    {"label", MV::kDecimal, 32},             {"tunnelId", MV::kString, 256},
};
const Column kSPmsiColumns[] = {
    {"localNeighbor", MV::kString, 128}, {"originatingRouter", MV::kString, 128}, {"rd", MV::kString, 256},
    {"source", MV::kString, 128},        {"group", MV::kString, 128},             {"tunnelType", MV::kString, 128},
    {"label", MV::kDecimal, 32},         {"tunnelId", MV::kString, 256},
};
const Column kLeafColumns[] = {
    {"localNeighbor", MV::kString, 128}, {"originatingRouter", MV::kString, 128}, {"routeKey", MV::kString, 128},
};
const Column kSourceActiveColumns[] = {
    {"localNeighbor", MV::kString, 128}, {"rd", MV::kString, 256},
    {"source", MV::kString, 128},        {"group", MV::kString, 128},
};
const Column kCMulticastColumns[] = {
    {"localNeighbor", MV::kString, 128}, {"routeType", MV::kString, 128}, {"rd", MV::kString, 256},
    {"sourceAs", MV::kDecimal, 32},      {"source", MV::kString, 128},    {"group", MV::kString, 128},
};

enum Table : std::size_t { kIPmsi, kSPmsi, kLeaf, kSourceActive, kCMulticast, kTables };

struct TableForm {
    const char* name;
    std::span<const Column> columns;
};
const TableForm kTableForms[kTables] = {
    {"mvpnIPmsiADRouteTable", kIPmsiColumns},
    {"mvpnSPmsiADRouteTable", kSPmsiColumns},
    {"mvpnLeafADRouteTable", kLeafColumns},
    {"mvpnSourceActiveADRouteTable", kSourceActiveColumns},
    {"mvpnCMulticastRouteTable", kCMulticastColumns},
};

constexpr std::size_t kHead = 10;
constexpr uint8_t kFlagPmsi = 0x02;
constexpr std::size_t kAttributeHead = 8;

// ---- the PMSI tunnel attribute -------------------------------------------------

std::string NtopText(const uint8_t* bytes, bool v4)
{
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(v4 ? AF_INET : AF_INET6, bytes, text, sizeof text);
    return text;
}

constexpr const char* kMldpTlvNames[] = {
    nullptr,
    "Type 1(Generic LSP identifier)",
    "Type 2",
    "Type 3(Transit IPv4 Source TLV type)",
    "Type 4(Transit IPv6 Source TLV type)",
    "Type 5(Transit IPv4 Bidir TLV type)",
    "Type 6(Transit IPv6 Bidir TLV type)",
};
// An opaque value's hexadecimal text is cut here, and the TLV list once
// the identifier text has grown past it.
constexpr std::size_t kTextLimit = 255;
// At most this many value bytes are looked at.
constexpr std::size_t kValueLimit = 256;

// RFC 6388 section 2.3: opaque value TLVs, a type, a 16-bit length, the value.
void MldpOpaqueText(const uint8_t* opaque, std::size_t length, std::string& id)
{
    std::size_t at = 0;
    while (at < length) {
        if (id.size() > kTextLimit) {
            id += "...";
            return;
        }
        if (length - at < 3) return;
        const uint8_t type = opaque[at];
        const uint16_t n = Load16(opaque + at + 1);
        // A value that runs past the opaque value is not shown.
        if (n > length - at - 3) return;
        const uint8_t* value = opaque + at + 3;
        std::string hex = "0x";
        char two[4];
        const std::size_t shown = n < kValueLimit ? n : kValueLimit;
        for (std::size_t i = 0; i < shown; ++i) {
            std::snprintf(two, sizeof two, i + 1 < shown ? "%02x " : "%02x", value[i]);
            hex += two;
        }
        if (hex.size() > kTextLimit) hex.resize(kTextLimit);
        const bool named = type >= 1 && type < std::size(kMldpTlvNames);
        id += (named ? std::string("<") + kMldpTlvNames[type] : "<Type " + std::to_string(type)) + "," +
              std::to_string(n) + "," + hex + ">";
        at += 3u + n;
    }
}

enum class Form { kRsvp, kBier, kMldp, kIngress, kPimSm, kPimSsm, kNone };

// The form of a tunnel type, tested in this order so that type 1 stays
// RSVP-TE whatever the BIER code is, and the BIER code takes over any
// other type it names.
Form FormOf(uint8_t type, int bier)
{
    if (type == 1) return Form::kRsvp;
    if (type == bier) return Form::kBier;
    switch (type) {
        case 2: return Form::kMldp;
        case 6: return Form::kIngress;
        case 4: return Form::kPimSm;
        case 3: return Form::kPimSsm;
        default: return Form::kNone;
    }
}

}  // namespace EBGPLearnedMvpn

std::size_t EBGPLearnedInfo::FormatPmsiTunnel(const EWireReader& payload, std::size_t position, std::ostream& type,
                                              std::ostream& id, std::size_t& start, int bier)
{
    using namespace EBGPLearnedMvpn;
    const uint8_t* a = payload.At(position, kAttributeHead);
    if (a == nullptr) return 0;
    start = position;
    std::size_t size = kAttributeHead;
    const Form form = FormOf(a[0], bier);
    switch (form) {
        case Form::kRsvp: size = 20; break;
        case Form::kBier: size = 30; break;
        case Form::kMldp: {
            const uint8_t* fixed = payload.At(position, 24);
            if (fixed == nullptr) return 0;
            size = 24u + Load16Le(fixed + 20);
            break;
        }
        case Form::kIngress: size = 25; break;
        case Form::kPimSm:
        case Form::kPimSsm: size = 40; break;
        case Form::kNone: break;
    }
    a = payload.At(position, size);
    if (a == nullptr) return 0;
    switch (form) {
        case Form::kRsvp:
            type << "RSVP-TE P2MP";
            id << "<Ext. Tunnel ID: " << NtopText(a + 16, true) << ", Tunnel ID: " << Load16(a + 8)
               << ", P2MP ID: " << Load32(a + 12) << ">";
            break;
        case Form::kBier:
            // The BFR-ID alone is in the daemon's order.
            type << "BIER";
            id << "BFR ID: " << Load16Le(a + 10) << ", Sub domain id: " << unsigned{a[8]}
               << ", BFR Prefix: " << NtopText(a + 13, a[12] == 2);
            break;
        case Form::kMldp: {
            type << "mLDP P2MP";
            std::string text = "Root Address: " + NtopText(a + 16, true) + ",";
            MldpOpaqueText(a + 24, size - 24, text);
            id << text;
            break;
        }
        case Form::kIngress:
            type << "Ingress Replication";
            id << "<IP: " << NtopText(a + 9, a[8] == 2) << ">";
            break;
        case Form::kPimSm:
            type << "PIM-SM";
            id << "Group Address: " << NtopText(a + 8, true) << ", Sender Address: " << NtopText(a + 24, true);
            break;
        case Form::kPimSsm:
            type << "PIM-SSM";
            id << "Group Address: " << NtopText(a + 8, true) << ", P-Root Node Address: " << NtopText(a + 24, true);
            break;
        case Form::kNone:
            type << "None";
            id << "<None>";
            break;
    }
    return position + size;
}

void EBGPLearnedInfo::SetBierTunnelTypeSource(std::function<uint8_t()> source) { m_bierTunnelType = std::move(source); }

uint8_t EBGPLearnedInfo::BierTunnelType() const
{
    return m_bierTunnelType ? m_bierTunnelType() : kDefaultBierTunnelType;
}

void EBGPLearnedInfo::HandleCPFLearnedInfoMVPN(Routes& routes, const BGPLearnedInfoHeader& header, int family)
{
    using namespace EBGPLearnedMvpn;
    const bool v6 = family == kMvpnFamilyV6;
    AnswerTables tables(v6 ? 117 : 116);
    for (const TableForm& form : kTableForms) tables.AddTable(form.name, {form.columns});

    // Addresses of the answer's family in a 16-byte slot, and IPv4 ones.
    auto slot = [&](const uint8_t* s) {
        return EmProto_EIPAddress(s, v6 ? EmProto_EIPAddress::kFamilyIPv6 : EmProto_EIPAddress::kFamilyIPv4).ToString();
    };
    auto ipv4 = [](const uint8_t* s) { return EmProto_EIPAddress(s, EmProto_EIPAddress::kFamilyIPv4).ToString(); };
    auto rd = [](const uint8_t* s) { return DecodeRouteDistinguisher(s).ToString(); };

    const EWireReader& in = routes;
    std::size_t p = 0;
    for (uint32_t n = 0; n < header.count; ++n) {
        const uint8_t* head = in.At(p, kHead);
        if (head == nullptr) break;
        const uint8_t routeType = head[2];
        const uint8_t flags = head[3];
        const std::string neighbor = ipv4(head + 6);
        // The tunnel of an I-PMSI or S-PMSI route at `at`; false when it
        // does not lie in the answer.
        std::string tunnelType, tunnelId;
        uint32_t label = 0;
        auto tunnel = [&](std::size_t at, std::size_t& next) {
            std::ostringstream typeText, idText;
            std::size_t start = 0;
            next = FormatPmsiTunnel(in, at, typeText, idText, start, BierTunnelType());
            if (next == 0) return false;
            label = Load32(in.At(start, kAttributeHead) + 4);
            tunnelType = typeText.str();
            tunnelId = idText.str();
            return true;
        };
        std::size_t next = 0;
        if (routeType == 1 || routeType == 3) {
            const std::size_t fixed = routeType == 1 ? 22 : 66;
            const uint8_t* r = in.At(p, fixed);
            if (r == nullptr) break;
            next = p + fixed;
            if ((flags & kFlagPmsi) && !tunnel(p + fixed, next)) break;
            if (routeType == 1) {
                const MVValue cells[] = {Text(neighbor),   Text(ipv4(r + 18)), Text(rd(r + 10)),
                                         Text(tunnelType), Number(label),      Text(tunnelId)};
                tables.Append(kIPmsi, cells);
            } else {
                const MVValue cells[] = {Text(neighbor),    Text(ipv4(r + 50)),   Text(rd(r + 10)),
                                         Text(slot(r + 18)), Text(slot(r + 34)), Text(tunnelType),
                                         Number(label),      Text(tunnelId)};
                tables.Append(kSPmsi, cells);
            }
        } else if (routeType == 4) {
            const uint8_t* r = in.At(p, 22);
            if (r == nullptr) break;
            const uint8_t keyType = r[14];
            const uint8_t keyFlags = r[15];
            std::string key;
            next = p + 22;
            if (keyType == 3) {
                const uint8_t* k = in.At(p, 78);
                if (k == nullptr) break;
                key = "Originating Router : " + ipv4(k + 62) + ", RD : " + rd(k + 22) + ", Source : " + slot(k + 30) +
                      ", Group : " + slot(k + 46);
                next = p + 78;
                if (keyFlags & kFlagPmsi) {
                    uint8_t tunnelKind = 0;
                    if (!in.PeekU8(next, tunnelKind)) break;
                    if (tunnelKind == BierTunnelType()) {
                        if (!tunnel(p + 78, next)) break;
                        key += ". <" + tunnelType + " (S-PMSI) - " + tunnelId + ">";
                    } else {
                        if (!in.HasAt(next, kAttributeHead)) break;
                        next += kAttributeHead;
                    }
                }
            } else if (keyType == 1) {
                const uint8_t* k = in.At(p, 34);
                if (k == nullptr) break;
                key = "Originating Router: " + ipv4(k + 30) + ", RD : " + rd(k + 22);
                next = p + 34;
                if (keyFlags & kFlagPmsi) {
                    if (!tunnel(p + 34, next)) break;
                    key += ". <" + tunnelType + " (I-PMSI) - " + tunnelId + ">";
                }
            }
            const MVValue cells[] = {Text(neighbor), Text(ipv4(r + 10)), Text(key)};
            tables.Append(kLeaf, cells);
        } else if (routeType == 5) {
            const uint8_t* r = in.At(p, 50);
            if (r == nullptr) break;
            const MVValue cells[] = {Text(neighbor), Text(rd(r + 10)), Text(slot(r + 18)), Text(slot(r + 34))};
            tables.Append(kSourceActive, cells);
            next = p + 50;
        } else if (routeType == 6 || routeType == 7) {
            const uint8_t* r = in.At(p, 54);
            if (r == nullptr) break;
            const MVValue cells[] = {Text(neighbor),
                                     Text(routeType == 6 ? "Shared Tree Join" : "Source Tree Join"),
                                     Text(rd(r + 10)),
                                     Number(Load32(r + 18)),
                                     Text(slot(r + 22)),
                                     Text(slot(r + 38))};
            tables.Append(kCMulticast, cells);
            next = p + 54;
        } else {
            next = p + kHead;  // no body for another route type
        }
        p = next;
    }
    // An answer without records leaves every table's flags as made.
    if (header.count != 0) tables.SetRowFlags();
    SendCPFLearnedInfo({kNeighborRangeList, header.FirstId()}, tables.Db(), header.count == 0);
}
