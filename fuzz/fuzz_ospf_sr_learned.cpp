// Opaque LSAs of a hostile neighbour in the learned database, read by what
// walks their bodies: segment-routing label resolution (RFC 8665), the
// SRGB and label lookups, the segment-routing tables and the BGP-LS export
// of their TLVs.
//
// Input: one byte choosing the opaque type (TE, Router Information,
// Extended Prefix, Extended Link), one byte of SID index, then the body.
#include <arpa/inet.h>

#include "eOSPFLSAOpaque.h"
#include "eOSPFLSDBInterface.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    static const uint8_t kTypes[] = {kOSPFOpaqueTE, kOSPFOpaqueRouterInfo, kOSPFOpaqueExtendedPrefix,
                                     kOSPFOpaqueExtendedLink};
    const uint8_t opaqueType = kTypes[data[0] % 4];
    const uint32_t index = data[1];
    fuzz_support::PoisonedBlob body(data + 2, size - 2);

    EOSPFLSAOpaqueArea lsa;
    EOSPFLSAHeader h;
    h.lsType = kOSPFLSOpaqueArea;
    h.linkStateId = htonl(static_cast<uint32_t>(opaqueType) << 24);
    h.advertisingRouter = htonl(0x02020202);
    lsa.SetHeader(h);
    lsa.SetBody(body.Blob());

    EOSPFLSDBInterface db;
    auto entry = std::make_unique<EOSPFLSDBInterface::ELocalUserLSA>(EOSPFUserLSA(lsa), 0);
    const EOSPFLSAKey key = EOSPFLSAKey::Of(h);
    db.learnedLSAs.emplace(key, std::move(entry));
    db.learnedOpaqueByRouter[0x02020202].insert(key);

    EOSPFLSDBInterface::SRLabelMap prefixes;
    EOSPFLSDBInterface::SRMappingLabelMap mappings;
    bool conflict = false;
    db.ResolveSRLabels(prefixes, conflict, mappings);
    uint32_t label = 0;
    db.GetLabelForIndex(lsa, index, label);
    std::vector<uint32_t> labels, sizes;
    int32_t preference = -1;
    db.GetRouterSRGB(0x02020202, labels, sizes, preference);
    std::list<std::unique_ptr<EOSPFLSAOpaqueArea>> topology;
    db.CollectSRTopologyLSAs(0x02020202, topology);
    db.ExportLSAToBGPLS(lsa, EOSPFLSDBInterface::kExportLearned, true, nullptr, true);
    return 0;
}
