// Feeds arbitrary bytes as one learned-information answer (a route report
// of a CPF port, from its message offset 4) to the BGP dispatcher: no
// answer may crash or read past its bytes, and every database and block
// of label entries handed over is whole (each table's columns of one
// length, as many entries as the block says).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eBGPLearnedInfo.h"
#include "eCPFMessaging.h"
#include "fuzz_support.h"
#include "ov_wire_bgp.h"

namespace {

using fuzz_support::Require;

class Checking : public CPFMessaging {
public:
    int SendLearnedInfo(uint32_t, int, const std::vector<uint32_t>&, const EmProto_eHal::ECPFEmLearnedInfoDB& db,
                        int) override
    {
        for (const std::string& name : db.GetTableNames()) {
            std::vector<std::string> columns;
            std::vector<std::vector<std::string>> rows;
            Require(db.GetCells(name, columns, rows));
        }
        std::ostringstream xml;
        db.WriteXml(xml);
        return 0;
    }
    int SendLearnedRecords(uint32_t, int, const std::vector<uint32_t>&, uint32_t, int, int, uint32_t count,
                           const void* records, const void* extra, const void*) override
    {
        Require(count <= OV_BGP_LABEL_BATCH);
        Require(records != nullptr);
        // Every element of the arrays is there to be read.
        const auto* r = static_cast<const unsigned char*>(records);
        const auto* e = static_cast<const unsigned char*>(extra);
        unsigned sum = 0;
        for (uint32_t i = 0; i < count; ++i) {
            sum += r[i * sizeof(ov_bgp_label_ls6)] + (e != nullptr ? e[i * sizeof(ov_bgp_u128)] : 0);
        }
        return static_cast<int>(sum & 1);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static Checking checking;
    EmProto_SetCPFMessaging(&checking);
    // Exactly the answer's bytes on the heap, so that a read past it is seen.
    std::vector<uint8_t> answer(data, data + size);
    EBGPLearnedInfo learned(nullptr);
    learned.HandleLearnedInfoMsg(answer.data(), answer.size());
    return 0;
}
