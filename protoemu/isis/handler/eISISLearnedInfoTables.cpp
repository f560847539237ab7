// The learned-information tables of the IS-IS handler: the fifteen table
// definitions with their columns, the tables each emulation mode reports,
// and the names of the SRv6 endpoint behaviours.
#include <memory>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eISISLearnedInfoCells.h"
#include "eISISProtocolHandler.h"

using EmProto_eHal::ECPFEmLearnedInfoColumnDefinition;
using EmProto_eHal::ECPFEmLearnedInfoDB;
using EmProto_eHal::ECPFEmLearnedInfoTable;
using EmProto_eHal::ECPFEmLearnedInfoTableMetadata;

namespace {

using Format = MVValueConstants::MultiValueFormat;
using Columns = std::vector<ECPFEmLearnedInfoColumnDefinition>;

constexpr Format kSystem = MVValueConstants::kHex8WithSpaces;
constexpr Format kMacFormat = MVValueConstants::kHex8WithColons;
constexpr Format kNumber = MVValueConstants::kDecimal;
constexpr Format kText = MVValueConstants::kString;
constexpr Format kV4 = MVValueConstants::kIpv4;
constexpr Format kV6 = MVValueConstants::kIpv6;

ECPFEmLearnedInfoColumnDefinition Column(const char* name, Format format, int32_t width)
{
    ECPFEmLearnedInfoColumnDefinition c;
    c.name = name;
    c.format = format;
    c.length = width;
    c.excluded = false;
    return c;
}

Columns LspColumns()
{
    return {Column("systemId", kSystem, 48), Column("pseudonodeIndex", kNumber, 8), Column("lspIndex", kNumber, 8),
            Column("hostname", kText, 128),  Column("seqNum", kNumber, 32),         Column("age", kNumber, 32)};
}

Columns Join(Columns first, const Columns& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Columns PrefixColumns(Format prefix, int32_t width)
{
    return Join(LspColumns(), {Column("learnedVia", kNumber, 32), Column("metric", kNumber, 32),
                               Column("ipPrefix", prefix, width), Column("mask", kNumber, 32),
                               Column("sid_label", kNumber, 32)});
}

Columns Srv6SidColumns()
{
    return {Column("nodeSystemId", kSystem, 48),      Column("lspIndex", kNumber, 8),
            Column("locator", kV6, 128),              Column("locatorSize", kNumber, 8),
            Column("endSid", kV6, 128),               Column("function", kText, 128),
            Column("mtId", kNumber, 8),               Column("locatorBlockLength", kNumber, 8),
            Column("locatorNodeLength", kNumber, 8),  Column("functionLength", kNumber, 8),
            Column("argumentLength", kNumber, 8)};
}

Columns SrAdjacencyColumns()
{
    return {Column("nodeSystemId", kSystem, 48),     Column("lspIndex", kNumber, 8),
            Column("ngbrNodeSystemId", kSystem, 48), Column("linkType", kText, 128),
            Column("mplsSid", kNumber, 32),          Column("srv6Sid", kV6, 128),
            Column("function", kText, 128),          Column("mtId", kNumber, 8),
            Column("locatorBlockLength", kNumber, 8), Column("locatorNodeLength", kNumber, 8),
            Column("functionLength", kNumber, 8),    Column("argumentLength", kNumber, 8),
            Column("learnedVia", kNumber, 32)};
}

Columns TrillRbridgeColumns()
{
    return Join(LspColumns(), {Column("mtid", kNumber, 32), Column("commonmtid", kNumber, 32),
                               Column("extendedcircuitid", kNumber, 32), Column("nickname", kNumber, 32),
                               Column("role", kNumber, 32), Column("priority", kNumber, 32),
                               Column("linkmetric", kNumber, 32)});
}

Columns DceRbridgeColumns()
{
    return Join(TrillRbridgeColumns(), {Column("graphid", kNumber, 32), Column("primaryftag", kNumber, 32),
                                        Column("secondaryftag", kNumber, 32)});
}

Columns NeighbourMacColumns()
{
    return {Column("systemId", kSystem, 48), Column("learnedneighbourmac", kMacFormat, 48),
            Column("state", kNumber, 32), Column("lanpriority", kNumber, 32), Column("remainingtime", kNumber, 32)};
}

Columns Ipv4MulticastColumns()
{
    return Join(LspColumns(), {Column("vlanid", kNumber, 32), Column("ipv4MulticastGroupAddress", kV4, 32),
                               Column("ipv4UnicastSourceAddress", kV4, 32)});
}

Columns Ipv6MulticastColumns()
{
    return Join(LspColumns(), {Column("vlanid", kNumber, 32), Column("ipv6MulticastGroupAddress", kV6, 128),
                               Column("ipv6UnicastSourceAddress", kV6, 128)});
}

Columns MacUnicastColumns()
{
    return Join(LspColumns(), {Column("vlanid", kNumber, 32), Column("unicastMACAddress", kMacFormat, 48)});
}

Columns MacMulticastColumns()
{
    return Join(LspColumns(), {Column("vlanid", kNumber, 32), Column("multicastGroupMACAddress", kMacFormat, 48),
                               Column("unicastSourceMACAddress", kMacFormat, 48)});
}

Columns SpbBridgeColumns()
{
    Columns c = LspColumns();
    c.push_back(Column("macAddress", kMacFormat, 48));
    for (const char* name : {"metric", "ectAlgorithm", "bridgePriority", "baseVid", "isid", "tBit", "rBit", "mBit",
                             "useFlagBit"}) {
        c.push_back(Column(name, kNumber, 32));
    }
    c.push_back(Column("mcid", kText, 128));
    c.push_back(Column("auxillaryMcid", kText, 128));
    return c;
}

struct TableDefinition {
    const char* name;
    Columns columns;
};

// Built once, at load.
const std::vector<TableDefinition>& Definitions(uint8_t mode)
{
    using namespace EISISLearnedCells;
    static const std::vector<TableDefinition> kModes[4] = {
        {{kIPv4Prefixes, PrefixColumns(kV4, 32)},
         {kIPv6Prefixes, PrefixColumns(kV6, 128)},
         {kSRv6Sids, Srv6SidColumns()},
         {kSRAdjacencies, SrAdjacencyColumns()}},
        {{kRbridges, DceRbridgeColumns()},
         {kDceIPv4Multicast, Ipv4MulticastColumns()},
         {kDceIPv6Multicast, Ipv6MulticastColumns()},
         {kDceMacMulticast, MacMulticastColumns()}},
        {{kSpbBridges, SpbBridgeColumns()}},
        {{kRbridges, TrillRbridgeColumns()},
         {kTrillIPv4Multicast, Ipv4MulticastColumns()},
         {kTrillIPv6Multicast, Ipv6MulticastColumns()},
         {kTrillMacUnicast, MacUnicastColumns()},
         {kTrillMacMulticast, MacMulticastColumns()},
         {kTrillNeighbourMac, NeighbourMacColumns()}},
    };
    return kModes[mode];
}

}  // namespace

bool EISISProtocolHandler::CreateLearnedTables(ECPFEmLearnedInfoDB& db, uint8_t mode)
{
    if (mode > 3) return false;
    for (const TableDefinition& definition : Definitions(mode)) {
        ECPFEmLearnedInfoTableMetadata metadata(definition.name);
        for (const ECPFEmLearnedInfoColumnDefinition& column : definition.columns) metadata.AddColumn(column);
        auto table = std::make_shared<ECPFEmLearnedInfoTable>(definition.name, nullptr);
        table->CreateColumns(metadata);
        db.AddTable(definition.name, table);
    }
    return true;
}

std::string EISISProtocolHandler::FormatSRv6EndpointBehavior(uint16_t code)
{
    const char* name = " (Unknown)";
    switch (code) {
    case 0: name = " (Reserved)"; break;
    case 1: name = " (End (no PSP, no USP))"; break;
    case 2: name = " (End with PSP)"; break;
    case 3: name = " (End with USP)"; break;
    case 4: name = " (End with PSP and USP)"; break;
    case 5: name = " (End.X (no PSP, no USP))"; break;
    case 6: name = " (End.X with PSP)"; break;
    case 7: name = " (End.X with USP)"; break;
    case 8: name = " (End.X with PSP and USP)"; break;
    case 9: name = " (End.T (no PSP, no USP))"; break;
    case 10: name = " (End.T with PSP)"; break;
    case 11: name = " (End.T with USP)"; break;
    case 12: name = " (End.T with PSP and USP)"; break;
    case 16: name = " (End.DX6)"; break;
    case 18: name = " (End.DT6)"; break;
    case 25: name = " (End.OTP)"; break;
    default: break;
    }
    return std::to_string(code) + name;
}
