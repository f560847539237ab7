// BGP-LS export of an OSPF interface database (RFC 7752 node, link and
// prefix NLRIs, RFC 9085 segment-routing attributes). The database decides
// which entries its LSAs yield and fills one EOSPFBgpLsEntry at a time; the
// protocol handler's exporter (EOSPFBgpLsExporter) owns NLRI encoding and
// sending. EOSPFBgpLsExport is the database's own export state: the
// exporting flag, the BGP-LS mode flag, the link count of the emulated
// router and the exporter it hands entries to.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class EEventData;
class EOSPFRouter;

struct EOSPFBgpLsEntry {
    enum Kind : uint8_t { kNode = 1, kLink = 2, kPrefix = 3 };
    struct AdjacencySid {
        uint8_t flags = 0;
        uint8_t weight = 0;
        uint32_t neighbor = 0;  // LAN form only, wire order
        uint32_t sid = 0;
        bool lan = false;
        bool operator==(const AdjacencySid&) const = default;
    };
    struct PrefixSid {
        uint32_t sid = 0;
        uint8_t algorithm = 0;
        uint8_t flags = 0;
        bool operator==(const PrefixSid&) const = default;
    };
    struct Range {
        uint8_t flags = 0;
        uint16_t size = 0;
        uint32_t sid = 0;
        uint8_t algorithm = 0;
        uint8_t sidFlags = 0;
        bool operator==(const Range&) const = default;
    };
    using LabelRanges = std::vector<std::pair<uint32_t, uint32_t>>;  // range size, first label

    Kind kind = kNode;
    // Descriptors; IDs and addresses in wire order.
    uint32_t area = 0;
    uint32_t routerId = 0;        // node: the router; link: local router; prefix: advertising router
    uint32_t pseudoNode = 0;      // node only
    uint32_t remoteRouter = 0;    // link only
    uint32_t localAddress = 0;    // link only
    uint32_t remoteAddress = 0;   // link only
    std::optional<uint8_t> routeType;  // prefix: code point 264
    uint32_t prefix = 0;               // prefix: code point 265
    uint8_t prefixLength = 0;
    // Attributes, by code point.
    std::optional<uint8_t> nodeFlags;              // 1024
    LabelRanges srCapabilities;                    // 1034 (several-range form)
    std::vector<uint8_t> srAlgorithms;             // 1035
    LabelRanges srLocalBlock;                      // 1036
    std::optional<uint8_t> srmsPreference;         // 1037
    std::optional<uint32_t> adminGroup;            // 1088, host order
    std::optional<float> maxBandwidth;             // 1089
    std::optional<float> maxReservableBandwidth;   // 1090
    std::optional<std::array<float, 8>> unreservedBandwidth;  // 1091
    std::optional<uint32_t> teMetric;              // 1092
    std::optional<uint16_t> protectionType;        // 1093
    std::optional<uint16_t> igpMetric;             // 1095
    std::vector<uint32_t> srlgs;                   // 1096
    std::vector<AdjacencySid> adjacencySids;       // 1099, 1100
    std::optional<uint8_t> igpFlags;               // 1152
    std::optional<uint32_t> prefixMetric;          // 1155
    std::optional<PrefixSid> prefixSid;            // 1158
    std::optional<Range> range;                    // 1159
    std::optional<uint8_t> prefixAttributeFlags;   // 1170
    std::optional<uint32_t> sourceRouterId;        // 1171, wire order

    bool operator==(const EOSPFBgpLsEntry&) const = default;
    // The same NLRI (its descriptors), whatever the attributes.
    bool SameNlri(const EOSPFBgpLsEntry& o) const
    {
        return kind == o.kind && area == o.area && routerId == o.routerId && pseudoNode == o.pseudoNode &&
               remoteRouter == o.remoteRouter && localAddress == o.localAddress && remoteAddress == o.remoteAddress &&
               routeType == o.routeType && prefix == o.prefix && prefixLength == o.prefixLength;
    }
};

// What the OSPF protocol handler offers for the export.
class EOSPFBgpLsExporter {
public:
    virtual ~EOSPFBgpLsExporter() = default;
    // One entry, advertised or withdrawn; the request record of a full
    // export, or none.
    virtual void SendBgpLsEntry(const EOSPFBgpLsEntry& entry, bool advertise, const EEventData* request) = 0;
    // The handler's block of the export.
    virtual bool IsBgpLsBlocked() const { return false; }
    // The router configuration at engine start (code 54) and stop (55).
    virtual void OnBgpLsRouterConfig(int /*code*/, const EOSPFRouter* /*router*/) {}
};

class EOSPFBgpLsExport {
public:
    static constexpr int kRouterStart = 54;
    static constexpr int kRouterStop = 55;

    void SetExporter(EOSPFBgpLsExporter* exporter) { m_exporter = exporter; }
    EOSPFBgpLsExporter* GetExporter() const { return m_exporter; }
    bool IsExporting() const { return m_exporting; }
    void SetExporting() { m_exporting = true; }
    bool IsModeSet() const { return m_mode; }
    void SetMode() { m_mode = true; }
    // The exporting flag set and the handler not blocking.
    bool IsAllowed() const { return m_exporting && !(m_exporter != nullptr && m_exporter->IsBgpLsBlocked()); }
    // The emulated router's own links the export holds, each NLRI once,
    // however often a full export or several LSAs send it again.
    int32_t GetLinkCount() const { return static_cast<int32_t>(m_links.size()); }
    void HoldLink(const EOSPFBgpLsEntry& link, bool held)
    {
        auto at = std::find_if(m_links.begin(), m_links.end(), [&](const EOSPFBgpLsEntry& e) { return e.SameNlri(link); });
        if (held && at == m_links.end()) m_links.push_back(link);
        if (!held && at != m_links.end()) m_links.erase(at);
    }
    // Hands the entry on; true when there is someone to take it.
    bool Send(const EOSPFBgpLsEntry& entry, bool advertise, const EEventData* request) const
    {
        if (m_exporter == nullptr) return false;
        m_exporter->SendBgpLsEntry(entry, advertise, request);
        return true;
    }

private:
    EOSPFBgpLsExporter* m_exporter = nullptr;  // the handler's; not owned
    bool m_exporting = false;
    bool m_mode = false;
    std::vector<EOSPFBgpLsEntry> m_links;
};
