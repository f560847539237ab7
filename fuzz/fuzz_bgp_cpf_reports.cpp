// Feeds arbitrary bytes as the BGP daemon's flow-spec and SR-TE report
// (type 0xFFFF, from its message offset 4 to the frame's end): no report
// may crash or read past its bytes, and every database handed over has
// tables whose columns hold one number of values.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eBGPLearnedInfo.h"
#include "eCPFMessaging.h"
#include "fuzz_support.h"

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
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static Checking checking;
    EmProto_SetCPFMessaging(&checking);
    std::vector<uint8_t> body(data, data + size);
    EBGPLearnedInfo learned(nullptr);
    learned.HandleBgpCPFLearnedResponseMsg(body.data(), body.size());
    return 0;
}
