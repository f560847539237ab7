// Learned flowspec rules and SR-TE policies: the daemon's report of its
// own (type 0xFFFF), whose records carry their texts as the daemon wrote
// them.
#include <array>

#include "eBGPLearnedCells.h"
#include "eBGPLearnedInfo.h"
#include "ov_wire_bgp.h"

using EmProto_Wire::EWireReader;
using EmProto_Wire::Load32Le;
using namespace EBGPLearned;
using MV = MVValueConstants;

namespace {

// The values take part in arithmetic below: a flowspec record's marker has to be 100 plus the
// type.
constexpr uint16_t kTypeFlowSpecV4 = 0;
constexpr uint16_t kTypeFlowSpecV6 = 1;
constexpr uint16_t kTypeSrTe = 2;
constexpr int32_t kKindSrTe = 2;

// The order of the columns must be that of the cells built in FlowSpecTables: the numbers first,
// then the two texts.
const Column kFlowSpecV4Columns[3] = {{"neighbor", MV::kIpv4, 32},
                                      {"flowSpecComponents", MV::kString, 512},
                                      {"flowSpecActions", MV::kString, 512}};
const Column kFlowSpecV6Columns[3] = {{"neighborV6", MV::kIpv4, 32},
                                      {"flowSpecComponents", MV::kString, 512},
                                      {"flowSpecActions", MV::kString, 512}};
const Column kSrTeColumns[5] = {{"policyNo", MV::kDecimal, 32}, {"distinguisher", MV::kDecimal, 32},
                                {"color", MV::kDecimal, 32},    {"endpoint", MV::kString, 512},
                                {"segmentList", MV::kString, 512}};

// A record's form: its marker, size, table and where its fields lie
// (numbers LE, then two 512-byte texts).
struct RecordForm {
    uint16_t marker;
    std::size_t size;
    std::size_t table;  // index in the answer's tables
    // Byte offset of the first number, counted from the record's marker.
    std::size_t numbers;
    std::size_t numberCount;
    // Offset of the first text; the second starts 512 bytes after it.
    std::size_t texts;
};
// The numbers end where the texts begin: 10 + 4 * 1 = 14 here, 14 + 4 * 3 = 26 and 26 + 4 * 3 = 38
// for the two SR-TE forms.
constexpr RecordForm kFlowSpecV4 = {100, OV_BGP_CPF_FLOWSPEC_LEN, 0, 10, 1, 14};
constexpr RecordForm kFlowSpecV6 = {101, OV_BGP_CPF_FLOWSPEC_LEN, 0, 10, 1, 14};
constexpr RecordForm kSrTeV4 = {102, OV_BGP_CPF_SRTE_V4_LEN, 0, 14, 3, 26};
constexpr RecordForm kSrTeV6 = {103, OV_BGP_CPF_SRTE_V6_LEN, 1, 26, 3, 38};

}  // namespace

// Checks the fixed part and the identifiers, then hands the records to FlowSpecTables. A message
// refused here produces no answer.
void EBGPLearnedInfo::HandleBgpCPFLearnedResponseMsg(const uint8_t* body, std::size_t size)
{
    const EWireReader in(body, size);
    uint16_t type = 0, flags = 0;
    uint8_t last = 0;
    uint32_t count = 0, idCount = 0;
    // Peeks read at absolute offsets without moving the reader. One that falls outside the message
    // drops the message.
    if (!in.PeekU16(OV_BGP_CPF_OFF_BASE + OV_BGP_CPF_BASE_OFF_TYPE, type) ||
        !in.PeekU16(OV_BGP_CPF_OFF_BASE + OV_BGP_CPF_BASE_OFF_FLAGS, flags) ||
        !in.PeekU8(OV_BGP_CPF_OFF_BASE + OV_BGP_CPF_BASE_OFF_LAST, last) ||
        !in.PeekU32(OV_BGP_CPF_OFF_BASE + OV_BGP_CPF_BASE_OFF_COUNT, count) ||
        !in.PeekU32(OV_BGP_CPF_OFF_BASE + OV_BGP_CPF_BASE_OFF_ID_COUNT, idCount)) {
        return;
    }
    // A label response is not a learned table.
    if ((flags & OV_BGP_LI_FLAG_LABELS) != 0 || type > kTypeSrTe) return;
    // The bound is a division, so a huge idCount can neither wrap nor size the vector below.
    if (idCount > (in.Size() - OV_BGP_CPF_OFF_IDS) / OV_BGP_ID_LEN) return;
    std::vector<uint32_t> path(idCount);
    for (uint32_t i = 0; i < idCount; ++i) in.PeekU32(OV_BGP_CPF_OFF_IDS + OV_BGP_ID_LEN * i, path[i]);
    const std::size_t records = OV_BGP_CPF_OFF_IDS + std::size_t{idCount} * OV_BGP_ID_LEN;
    // A second reader starts at the first record, so positions in the walk count from there.
    EWireReader walk(body + records, size - records);
    FlowSpecTables(walk, type, count, path, last != 0);
}

void EBGPLearnedInfo::FlowSpecTables(EWireReader& in, uint16_t type, uint32_t count, const std::vector<uint32_t>& path,
                                     bool last)
{
    // Tables are numbered in the order they are added, and the `table` of a record form relies on
    // it: SR-TE IPv4 must be added before IPv6 to be 0 and 1.
    AnswerTables tables(type == kTypeSrTe ? kKindSrTe : type);
    if (type == kTypeFlowSpecV4) tables.AddTable("BgpIPv4FlowSpecLearnedInfo", {kFlowSpecV4Columns});
    if (type == kTypeFlowSpecV6) tables.AddTable("BgpIPv6FlowSpecLearnedInfo", {kFlowSpecV6Columns});
    if (type == kTypeSrTe) {
        tables.AddTable("BgpSRTEIPv4LearnedInfo", {kSrTeColumns});
        tables.AddTable("BgpSRTEIPv6LearnedInfo", {kSrTeColumns});
    }
    for (uint32_t n = 0; n < count; ++n) {
        uint16_t marker = 0;
        // The marker is only peeked, since the record's size and offsets count from it.
        if (!in.PeekU16Le(in.Position(), marker)) break;
        const RecordForm* form = nullptr;
        for (const RecordForm* f : {&kFlowSpecV4, &kFlowSpecV6, &kSrTeV4, &kSrTeV6}) {
            if (f->marker == marker) form = f;
        }
        // A record of another kind than the report's ends it: its size is
        // not known.
        const bool fits = form != nullptr && (type == kTypeSrTe ? form->marker >= kSrTeV4.marker
                                                                : form->marker == kFlowSpecV4.marker + type);
        // Type 1 takes marker 101 alone, while type 2 takes 102 and 103 in any mix. The size check
        // also covers the raw reads below, which have no checks of their own.
        if (!fits || !in.Has(form->size)) break;
        const uint8_t* at = in.Here();
        // Five is the largest row, three numbers and two texts of an SR-TE record; a flowspec row
        // fills three, and `c` limits the span to those.
        std::array<MVValue, 5> cells;
        std::size_t c = 0;
        for (std::size_t i = 0; i < form->numberCount; ++i) cells[c++] = Number(Load32Le(at + form->numbers + 4 * i));
        cells[c++] = Text(FieldText(at + form->texts, OV_BGP_CPF_TEXT_LEN));
        cells[c++] = Text(FieldText(at + form->texts + OV_BGP_CPF_TEXT_LEN, OV_BGP_CPF_TEXT_LEN));
        tables.Append(form->table, std::span<const MVValue>(cells.data(), c));
        in.Skip(form->size);
    }
    // Reached after a break as well, so the rows read before an unfitting record are still sent.
    SendCPFLearnedInfo(path, tables.Db(), last);
}
