#include "eOSPF3LearnedTables.h"

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoTableMetadata.h"
#include "eOSPF3LearnedLSA.h"
#include "eWireBytes.h"

namespace {

using Format = MVValueConstants::MultiValueFormat;

struct Ospf3Column {
    const char* name;
    Format format;
    int32_t bits;
};
// The header table: the five header columns and the LS type.
constexpr Ospf3Column kHeaderColumns[] = {
    {"linkStateId", MVValueConstants::kIpv4, 32}, {"advRouterID", MVValueConstants::kIpv4, 32},
    {"seqNum", MVValueConstants::kDecimal, 32},   {"age", MVValueConstants::kDecimal, 32},
    {"options", MVValueConstants::kDecimal, 32},  {"ospfv3TableType", MVValueConstants::kDecimal, 32},
};

MVValue Number(uint32_t value) { return MVValue(static_cast<unsigned int>(value)); }

}  // namespace

std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> EOSPF3HeaderLsaTable(const uint8_t* block, std::size_t length,
                                                                        bool& last)
{
    using namespace EmProto_eHal;
    auto db = std::make_shared<ECPFEmLearnedInfoDB>();
    ECPFEmLearnedInfoTableMetadata metadata(kOSPF3HeaderLsaTable);
    for (const Ospf3Column& column : kHeaderColumns) {
        ECPFEmLearnedInfoColumnDefinition definition;
        definition.name = column.name;
        definition.format = column.format;
        definition.length = column.bits;
        metadata.AddColumn(definition);
    }
    auto table = std::make_shared<ECPFEmLearnedInfoTable>(kOSPF3HeaderLsaTable, nullptr);
    table->CreateColumns(metadata);
    db->AddTable(kOSPF3HeaderLsaTable, table);
    const EmProto_Wire::EWireReader in(block, length);
    uint16_t count = 0, flag = 0;
    last = false;
    if (!in.PeekU16(4, count) || !in.PeekU16(6, flag)) return db;
    last = flag == 1;
    std::size_t at = EOSPF3LearnedLSAMessage::kHeadLength;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t age = 0, type = 0, lsaLength = 0;
        uint32_t linkStateId = 0, advertisingRouter = 0, sequence = 0;
        // A header that passes the block, or a length below one, ends the walk.
        if (!in.PeekU16(at, age) || !in.PeekU16(at + 2, type) || !in.PeekU32(at + 4, linkStateId) ||
            !in.PeekU32(at + 8, advertisingRouter) || !in.PeekU32(at + 12, sequence) ||
            !in.PeekU16(at + 18, lsaLength) || lsaLength < EOSPF3LearnedLSAMessage::kLsaHeaderLength) {
            break;
        }
        ECPFEmLearnedInfoRow row;
        row.SetValue("linkStateId", Number(linkStateId));
        row.SetValue("advRouterID", Number(advertisingRouter));
        row.SetValue("seqNum", Number(sequence));
        row.SetValue("age", Number(age));
        row.SetValue("options", Number(0));
        row.SetValue("ospfv3TableType", Number(type));
        db->AddRow(kOSPF3HeaderLsaTable, row);
        at += lsaLength;
    }
    return db;
}
