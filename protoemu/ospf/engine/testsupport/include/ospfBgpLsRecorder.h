// A BGP-LS exporter for the tests: it records every entry the database
// hands it and encodes it with the NSM BGP-LS builders into the NLRI and
// attribute TLVs a BGP UPDATE carries (RFC 7752, RFC 9085), and writes
// them as UPDATEs (AFI 16388, SAFI 71) into a pcap for tshark.
#pragma once

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bgpLsPcap.h"
#include "eBgpLsNsm.h"
#include "eOSPFBgpLsExport.h"

namespace ospfengine_test {

class BgpLsRecorder : public EOSPFBgpLsExporter {
public:
    struct Record {
        bool advertise = true;
        EOSPFBgpLsEntry entry;
        std::vector<uint8_t> nlri;
        std::vector<uint8_t> attributes;
        const EEventData* request = nullptr;
    };

    void SendBgpLsEntry(const EOSPFBgpLsEntry& entry, bool advertise, const EEventData* request) override
    {
        Record r;
        r.advertise = advertise;
        r.request = request;
        r.entry = entry;
        Encode(entry, r.nlri, r.attributes);
        records.push_back(std::move(r));
    }
    bool IsBgpLsBlocked() const override { return blocked; }
    void OnBgpLsRouterConfig(int code, const EOSPFRouter*) override { configCodes.push_back(code); }

    // Prefix entries of the records: "A 10.1.0.0/24" or "W ...".
    std::vector<std::string> Prefixes() const
    {
        std::vector<std::string> out;
        for (const Record& r : records) {
            if (r.entry.kind != EOSPFBgpLsEntry::kPrefix) continue;
            char text[64];
            const uint32_t p = ntohl(r.entry.prefix);
            std::snprintf(text, sizeof text, "%s %u.%u.%u.%u/%u", r.advertise ? "A" : "W", p >> 24, (p >> 16) & 255,
                          (p >> 8) & 255, p & 255, r.entry.prefixLength);
            out.push_back(text);
        }
        return out;
    }

    // Writes the records as BGP UPDATEs; the status of the script.
    int WritePcap(const std::string& pcap, std::string& output) const
    {
        std::vector<bgplstest::BgpLsUpdate> updates;
        for (const Record& r : records) updates.push_back({r.advertise, r.nlri, r.attributes});
        return bgplstest::WriteBgpLsPcap(updates, pcap, output);
    }

    std::vector<Record> records;
    std::vector<int> configCodes;
    bool blocked = false;

private:
    static constexpr uint8_t kProtocolOspfV2 = 3;  // RFC 7752 3.2

    static void Encode(const EOSPFBgpLsEntry& e, std::vector<uint8_t>& nlriBytes, std::vector<uint8_t>& attributeBytes)
    {
        ov_bgp_ls_info_context ctx;
        int count = 0;
        const int kind = e.kind == EOSPFBgpLsEntry::kNode   ? kBgpLsNodeNlri
                         : e.kind == EOSPFBgpLsEntry::kLink ? kBgpLsLinkNlri
                                                            : kBgpLsIPv4PrefixNlri;
        ov_bgp_ls_tlv* nlri = ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kind, {kProtocolOspfV2, uint64_t{0}});
        auto node = [&](int container, uint32_t router, uint32_t pseudo) {
            ov_bgp_ls_tlv* c = ov_nsm_bgp_ls_descriptor_prepare(&ctx, nlri, count, container);
            ov_nsm_bgp_ls_descriptor_prepare(&ctx, c, count, kBgpLsNodeDescriptor, {514, e.area});
            if (pseudo != 0) {
                // RFC 7752 3.2.1.4: the DR's router ID and interface address.
                uint8_t id[8];
                std::memcpy(id, &router, 4);
                std::memcpy(id + 4, &pseudo, 4);
                ov_nsm_bgp_ls_descriptor_prepare(&ctx, c, count, kBgpLsNodeDescriptor, {515, id, 8});
            } else {
                const uint32_t host = ntohl(router);
                ov_nsm_bgp_ls_descriptor_prepare(&ctx, c, count, kBgpLsNodeDescriptor, {515, &host, 4});
            }
        };
        node(kBgpLsLocalNode, e.routerId, e.kind == EOSPFBgpLsEntry::kNode ? e.pseudoNode : 0);
        if (e.kind == EOSPFBgpLsEntry::kLink) {
            node(kBgpLsRemoteNode, e.remoteRouter, 0);
            if (e.localAddress != 0) {
                ov_nsm_bgp_ls_descriptor_prepare(&ctx, nlri, count, kBgpLsLinkDescriptor, {259, &e.localAddress});
            }
            if (e.remoteAddress != 0) {
                ov_nsm_bgp_ls_descriptor_prepare(&ctx, nlri, count, kBgpLsLinkDescriptor, {260, &e.remoteAddress});
            }
        }
        if (e.kind == EOSPFBgpLsEntry::kPrefix) {
            if (e.routeType) {
                ov_nsm_bgp_ls_descriptor_prepare(&ctx, nlri, count, kBgpLsPrefixDescriptor, {264, *e.routeType});
            }
            ov_nsm_bgp_ls_descriptor_prepare(&ctx, nlri, count, kBgpLsPrefixDescriptor,
                                             {265, e.prefixLength, &e.prefix});
        }
        auto attribute = [&](int code, ov_bgp_ls_args args) {
            ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, code, args);
        };
        if (e.nodeFlags) attribute(1024, {*e.nodeFlags});
        std::vector<uint32_t> sizes, labels;
        auto ranges = [&](int code, const EOSPFBgpLsEntry::LabelRanges& list) {
            if (list.empty()) return;
            sizes.clear();
            labels.clear();
            for (const auto& r : list) {
                sizes.push_back(r.first);
                labels.push_back(r.second);
            }
            attribute(code, {0, sizes.data(), 3, labels.data(), list.size()});
        };
        ranges(kBgpLsSRCapabilitiesRanges, e.srCapabilities);
        if (!e.srAlgorithms.empty()) attribute(1035, {e.srAlgorithms.data(), e.srAlgorithms.size()});
        ranges(1036, e.srLocalBlock);
        if (e.srmsPreference) attribute(1037, {*e.srmsPreference});
        if (e.adminGroup) attribute(1088, {*e.adminGroup});
        if (e.maxBandwidth) attribute(1089, {*e.maxBandwidth});
        if (e.maxReservableBandwidth) attribute(1090, {*e.maxReservableBandwidth});
        if (e.unreservedBandwidth) attribute(1091, {e.unreservedBandwidth->data()});
        if (e.teMetric) attribute(1092, {*e.teMetric});
        if (e.protectionType) attribute(1093, {*e.protectionType});
        const uint16_t metric = e.igpMetric.value_or(0);
        if (e.igpMetric) attribute(1095, {2, &metric});
        if (!e.srlgs.empty()) attribute(1096, {e.srlgs.size(), e.srlgs.data()});
        std::vector<uint32_t> sids, neighbors;
        sids.reserve(e.adjacencySids.size());
        neighbors.reserve(e.adjacencySids.size());
        for (const auto& a : e.adjacencySids) {
            sids.push_back(a.sid);
            neighbors.push_back(ntohl(a.neighbor));
            const uint64_t sidLength = (a.flags & 0x40) != 0 ? 3 : 4;
            if (a.lan) {
                attribute(1100, {a.flags, a.weight, &neighbors.back(), 4, sidLength, &sids.back()});
            } else {
                attribute(1099, {a.flags, a.weight, sidLength, &sids.back()});
            }
        }
        if (e.igpFlags) attribute(1152, {*e.igpFlags});
        if (e.prefixMetric) attribute(1155, {*e.prefixMetric});
        if (e.prefixSid) attribute(1158, {e.prefixSid->flags, e.prefixSid->algorithm, e.prefixSid->sid});
        if (e.range) attribute(1159, {e.range->flags, e.range->size, e.range->sidFlags, e.range->algorithm, e.range->sid});
        if (e.prefixAttributeFlags) attribute(1170, {*e.prefixAttributeFlags});
        if (e.sourceRouterId) attribute(1171, {4, ntohl(*e.sourceRouterId)});
        auto encode = [](std::list<std::unique_ptr<ov_bgp_ls_tlv>>& tlvs, std::vector<uint8_t>& out) {
            for (auto& tlv : tlvs) {
                uint8_t buffer[4096];
                uint8_t* cursor = buffer;
                const int n = ov_nsm_bgp_ls_tlv_encode(cursor, sizeof buffer, tlv.get(), nullptr, nullptr, nullptr);
                if (n > 0) out.insert(out.end(), buffer, buffer + n);
            }
            tlvs.clear();
        };
        encode(ctx.nlris, nlriBytes);
        encode(ctx.attributes, attributeBytes);
    }
};

}  // namespace ospfengine_test
