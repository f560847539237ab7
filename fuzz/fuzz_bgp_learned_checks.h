// What the BGP learned-information fuzz targets check of each hand-over:
// every table of a database has columns of one length and writes as XML,
// and every block of label entries holds at most 500 entries whose arrays
// are there to be read.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eCPFMessaging.h"
#include "fuzz_support.h"
#include "ov_wire_bgp.h"

namespace fuzz_bgp_learned {

class Checking : public CPFMessaging {
public:
    int SendLearnedInfo(uint32_t, int, const std::vector<uint32_t>&, const EmProto_eHal::ECPFEmLearnedInfoDB& db,
                        int) override
    {
        for (const std::string& name : db.GetTableNames()) {
            std::vector<std::string> columns;
            std::vector<std::vector<std::string>> rows;
            fuzz_support::Require(db.GetCells(name, columns, rows));
        }
        std::ostringstream xml;
        db.WriteXml(xml);
        return 0;
    }
    int SendLearnedRecords(uint32_t, int, const std::vector<uint32_t>&, uint32_t, int, int, uint32_t count,
                           const void* records, const void* extra, const void*) override
    {
        fuzz_support::Require(count <= OV_BGP_LABEL_BATCH);
        fuzz_support::Require(records != nullptr);
        // The first bytes of every element, at the smallest entry size.
        const auto* r = static_cast<const unsigned char*>(records);
        const auto* e = static_cast<const unsigned char*>(extra);
        unsigned sum = 0;
        for (uint32_t i = 0; i < count; ++i) {
            sum += r[i * sizeof(ov_bgp_label_bier1)] + (e != nullptr ? e[i * sizeof(ov_bgp_u128)] : 0);
        }
        return static_cast<int>(sum & 1);
    }
};

// Installs one checking messaging object for the process.
inline void UseChecking()
{
    static Checking checking;
    EmProto_SetCPFMessaging(&checking);
}

}  // namespace fuzz_bgp_learned
