#include "eMLDLearnedInfo.h"

#include <string>

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoTableMetadata.h"
#include "eInteger16Byte.h"
#include "eMVConfigRange.h"
#include "eWireBytes.h"
#include "ov_wire_mld.h"

using EmProto_Wire::EWireReader;

namespace {

constexpr const char* kMldTable = "learntInfo";
constexpr int32_t kMldDatabaseFirst = 6;
constexpr int32_t kMldDatabaseSecond = 101;
constexpr uint32_t kMldVersion2 = 2;
// RFC 3810 section 6: the filter modes a version-2 querier keeps, and the
// mode a version-1 one answers for.
constexpr uint32_t kMldModeVersion1 = 1;
constexpr uint32_t kMldModeInclude = 2;
constexpr uint32_t kMldModeExclude = 3;
constexpr uint32_t kMldCompatibilityV2 = 2;
constexpr uint32_t kMldNoGroupCompatibility = 3;

const EmProto_eHal::ECPFEmLearnedInfoColumnDefinition kMldColumns[] = {
    {"tmpQuerierVersion", MVValueConstants::kDecimal, 32},  {"tmpQuerierAddress", MVValueConstants::kIpv6, 128},
    {"groupAddress", MVValueConstants::kIpv6, 128},         {"groupTimer", MVValueConstants::kDecimal, 32},
    {"filterMode", MVValueConstants::kDecimal, 32},         {"compatibilityMode", MVValueConstants::kDecimal, 32},
    {"compatibilityTimer", MVValueConstants::kDecimal, 32}, {"sourceAddress", MVValueConstants::kIpv6, 128},
    {"sourceTimer", MVValueConstants::kDecimal, 32},
};

EmProto_EIPAddress MldAddressAt(const EWireReader& in, std::size_t at)
{
    return EmProto_EIPAddress(in.At(at, OV_MLD_ADDRESS_LEN), EmProto_EIPAddress::kFamilyIPv6);
}

MVValue MldAddressValue(const EmProto_EIPAddress& address)
{
    EmProto_eHal::EmProto_Integer16Byte number;
    EmProto_eHal::EmProto_Integer16Byte::FromIPAddress(address, number);
    return MVValue(ToCompositeUInt(number));
}

MVValue MldNumber(uint32_t value) { return MVValue(static_cast<unsigned int>(value)); }

MVValue MldNotApplicable() { return MVValue::CreateStringValue("N/A"); }

}  // namespace

bool DecodeMldLearnedAnswer(const uint8_t* bytes, std::size_t length, EMLDLearnedAnswer& out)
{
    out = EMLDLearnedAnswer();
    const EWireReader in(bytes, length);
    uint16_t router = 0;
    uint16_t stated = 0;
    uint16_t flags = 0;
    if (!in.HasAt(0, OV_MLD_LI_HEADER_LEN)) return false;
    in.PeekU32(OV_MLD_LI_GROUPS, out.groupsLeft);
    in.PeekU16(OV_MLD_LI_ROUTER, router);
    in.PeekU16(OV_MLD_LI_LENGTH, stated);
    in.PeekU16(OV_MLD_LI_FLAGS, flags);
    out.routerId = router;
    out.querierVersion = flags & OV_MLD_LI_VERSION_MASK;
    out.flag = (flags & OV_MLD_LI_FLAG_BIT) != 0;
    out.querier = MldAddressAt(in, OV_MLD_LI_QUERIER);
    if (stated == 0) {
        out.complete = true;
        return true;
    }
    std::size_t at = OV_MLD_LI_HEADER_LEN;
    std::size_t left = stated;  // what the header says this message holds
    while (left != 0) {
        if (left < OV_MLD_LG_LEN || !in.HasAt(at, OV_MLD_LG_LEN)) break;
        left -= OV_MLD_LG_LEN;
        EMLDLearnedRecord group;
        uint32_t sources = 0;
        uint8_t filter = 0;
        uint8_t mode = 0;
        group.group = MldAddressAt(in, at + OV_MLD_LG_GROUP);
        in.PeekU32(at + OV_MLD_LG_SOURCES, sources);
        in.PeekU8(at + OV_MLD_LG_FILTER, filter);
        in.PeekU8(at + OV_MLD_LG_COMPAT_MODE, mode);
        in.PeekU32(at + OV_MLD_LG_GROUP_TIMER, group.groupTimer);
        in.PeekU32(at + OV_MLD_LG_COMPAT_TIMER, group.compatibilityTimer);
        group.filter = filter != 0;
        group.compatibilityMode = mode;
        group.source.Reset(EmProto_EIPAddress::kFamilyIPv6);
        at += OV_MLD_LG_LEN;
        const auto count = static_cast<int32_t>(sources);
        bool done = count == 0;
        if (count <= 0) {
            out.records.push_back(group);
        } else {
            int32_t read = 0;
            while (read < count && left != 0) {
                if (left < OV_MLD_LS_LEN || !in.HasAt(at, OV_MLD_LS_LEN)) {
                    left = 0;  // an entry that reaches past the bytes ends the message
                    break;
                }
                EMLDLearnedRecord entry = group;
                entry.source = MldAddressAt(in, at + OV_MLD_LS_SOURCE);
                in.PeekU32(at + OV_MLD_LS_TIMER, entry.sourceTimer);
                out.records.push_back(entry);
                at += OV_MLD_LS_LEN;
                left -= OV_MLD_LS_LEN;
                ++read;
            }
            done = read == count;
        }
        if (done) {
            --out.groupsLeft;
            if (out.groupsLeft == 0) {
                out.complete = true;
                break;
            }
        } else if (out.groupsLeft == 0) {
            out.complete = true;
            break;
        }
    }
    return true;
}

std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> MldLearnedDatabase(const EMLDLearnedAnswer& answer)
{
    using namespace EmProto_eHal;
    auto db = std::make_shared<ECPFEmLearnedInfoDB>(kMldDatabaseFirst, kMldDatabaseSecond);
    db->AddTableOfColumns(kMldTable, kMldColumns);
    const MVValue version = MldNumber(answer.querierVersion);
    const MVValue querier = MldAddressValue(answer.querier);
    if (answer.records.empty()) {
        ECPFEmLearnedInfoRow row;
        row.SetValue("tmpQuerierVersion", version);
        row.SetValue("tmpQuerierAddress", querier);
        row.SetValue("filterMode", MldNumber(kMldModeVersion1));
        row.SetValue("compatibilityMode", MldNumber(kMldNoGroupCompatibility));
        for (const char* column :
             {"groupAddress", "groupTimer", "compatibilityTimer", "sourceAddress", "sourceTimer"}) {
            row.SetValue(column, MldNotApplicable());
        }
        db->AddRow(kMldTable, row);
        return db;
    }
    for (const EMLDLearnedRecord& record : answer.records) {
        ECPFEmLearnedInfoRow row;
        row.SetValue("tmpQuerierVersion", version);
        row.SetValue("tmpQuerierAddress", querier);
        row.SetValue("groupAddress", MldAddressValue(record.group));
        row.SetValue("groupTimer", MldNumber(record.groupTimer));
        const uint32_t mode = answer.querierVersion != kMldVersion2 ? kMldModeVersion1
                              : record.filter                       ? kMldModeExclude
                                                                    : kMldModeInclude;
        row.SetValue("filterMode", MldNumber(mode));
        row.SetValue("compatibilityMode", MldNumber(record.compatibilityMode));
        row.SetValue("compatibilityTimer", MldNumber(record.compatibilityTimer));
        row.SetValue("sourceAddress", record.compatibilityMode == kMldCompatibilityV2 ? MldAddressValue(record.source)
                                                                                      : MldNotApplicable());
        row.SetValue("sourceTimer", MldNumber(record.sourceTimer));
        db->AddRow(kMldTable, row);
    }
    return db;
}
