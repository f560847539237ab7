// A CPF messaging object that keeps each learned-information answer as
// its cells, table by table, and the answers' fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "bgpLearnedRecords.h"
#include "eBGPLearnedInfo.h"
#include "eCPFMessaging.h"

namespace bgplearned_test {

using namespace bgplearned_records;

struct TableCells {
    std::vector<std::string> columns;  // in name order
    std::vector<std::vector<std::string>> rows;
    // The cell of `column` in row `row`; "?" when there is none.
    std::string At(std::size_t row, const std::string& column) const
    {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c] == column && row < rows.size()) return rows[row][c];
        }
        return "?";
    }
};

struct Answer {
    uint32_t port = 0;
    int protocol = 0;
    std::vector<uint32_t> ids;
    int32_t firstWord = 0;
    int32_t kind = 0;
    int last = 0;
    std::map<std::string, TableCells> tables;
    // Table name -> its first and second status flag.
    std::map<std::string, std::pair<bool, bool>> flags;
    std::string xml;
};

struct LabelBlock {
    uint32_t port = 0;
    int protocol = 0;
    std::vector<uint32_t> ids;
    uint32_t client = 0;
    int kind = 0;
    int last = 0;
    uint32_t count = 0;
    std::vector<uint8_t> entries;
    std::vector<uint8_t> elements;
    bool withElements = false;
    std::vector<std::vector<uint8_t>> blocks;  // the third array's bit blocks
    // Entry i as the layout of its kind.
    template <class T>
    T Entry(std::size_t i) const
    {
        T t{};
        std::memcpy(&t, entries.data() + i * sizeof(T), sizeof(T));
        return t;
    }
    template <class T>
    T Element(std::size_t i) const
    {
        T t{};
        std::memcpy(&t, elements.data() + i * sizeof(T), sizeof(T));
        return t;
    }
};

class CellsRecorder : public CPFMessaging {
public:
    CellsRecorder() : m_saved(EmProto_GetCPFMessaging()) { EmProto_SetCPFMessaging(this); }
    ~CellsRecorder() override { EmProto_SetCPFMessaging(m_saved); }
    CellsRecorder(const CellsRecorder&) = delete;
    CellsRecorder& operator=(const CellsRecorder&) = delete;

    int SendLearnedInfo(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                        const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last) override
    {
        Answer a;
        a.port = port;
        a.protocol = protocol;
        a.ids = ids;
        a.firstWord = db.GetFirstWord();
        a.kind = db.GetSecondWord();
        a.last = last;
        for (const std::string& name : db.GetTableNames()) {
            TableCells cells;
            EXPECT_TRUE(db.GetCells(name, cells.columns, cells.rows)) << name << ": columns of unequal length";
            a.tables[name] = cells;
            const auto table = db.GetTable(name);
            a.flags[name] = {table->GetStatusFlag(), table->GetSecondStatusFlag()};
        }
        std::ostringstream xml;
        db.WriteXml(xml);
        a.xml = xml.str();
        std::lock_guard<std::mutex> guard(m_lock);
        answers.push_back(a);
        return 0;
    }

    // Each block of label entries, its entries and second elements copied
    // by the sizes of its kind.
    int SendLearnedRecords(uint32_t port, int protocol, const std::vector<uint32_t>& ids, uint32_t clientId, int kind,
                           int last, uint32_t count, const void* records, const void* extra,
                           const void* third) override
    {
        LabelBlock b;
        b.port = port;
        b.protocol = protocol;
        b.ids = ids;
        b.client = clientId;
        b.kind = kind;
        b.last = last;
        b.count = count;
        const auto [entry, element] = Sizes(kind);
        const auto* r = static_cast<const uint8_t*>(records);
        const auto* e = static_cast<const uint8_t*>(extra);
        if (r != nullptr) b.entries.assign(r, r + std::size_t{count} * entry);
        if (e != nullptr) b.elements.assign(e, e + std::size_t{count} * element);
        b.withElements = e != nullptr;
        if (third != nullptr) {
            const auto* const* pointers = static_cast<const uint8_t* const*>(third);
            for (uint32_t i = 0; i < count; ++i) {
                b.blocks.emplace_back(pointers[i], pointers[i] + OV_BGP_BIER_BLOCK_LEN);
            }
        }
        std::lock_guard<std::mutex> guard(m_lock);
        blocks.push_back(std::move(b));
        return 0;
    }
    static std::pair<std::size_t, std::size_t> Sizes(int kind)
    {
        switch (kind) {
            case 114: return {sizeof(ov_bgp_label_lu4), sizeof(ov_bgp_u128)};
            case 115: return {sizeof(ov_bgp_label_lu6), sizeof(ov_bgp_label_lu6_wide)};
            case 104: return {sizeof(ov_bgp_label_vpls), sizeof(ov_bgp_label_wide_next_hop)};
            case 106: return {sizeof(ov_bgp_label_l3vpn4), sizeof(ov_bgp_label_l3vpn4_wide)};
            case 107: return {sizeof(ov_bgp_label_l3vpn6), sizeof(ov_bgp_label_l3vpn6_wide)};
            case 108: return {sizeof(ov_bgp_label_evpn108), sizeof(ov_bgp_label_evpn108_wide)};
            case 109: return {sizeof(ov_bgp_label_evpn109), sizeof(ov_bgp_label_evpn_ip_wide)};
            case 111:
            case 112: return {sizeof(ov_bgp_label_evpn111), sizeof(ov_bgp_label_evpn111_wide)};
            case 113: return {sizeof(ov_bgp_label_evpn113), sizeof(ov_bgp_label_evpn_ip_wide)};
            case 118:
            case 119: return {sizeof(ov_bgp_label_ir), sizeof(ov_bgp_label_ir_wide)};
            case 122:
            case 123: return {sizeof(ov_bgp_label_bier1), 0};
            case 124:
            case 125: return {sizeof(ov_bgp_label_bier2), sizeof(ov_bgp_u128_pair)};
            case 126:
            case 128:
            case 130: return {sizeof(ov_bgp_label_ls4), 0};
            case 127:
            case 129:
            case 131: return {sizeof(ov_bgp_label_ls6), sizeof(ov_bgp_u128_pair)};
            default: return {0, 0};
        }
    }

    std::vector<Answer> answers;
    std::vector<LabelBlock> blocks;

private:
    std::mutex m_lock;
    CPFMessaging* m_saved;
};

// One label answer through the dispatcher; the blocks handed over.
inline std::vector<LabelBlock> DecodeLabels(const Bytes& answer)
{
    CellsRecorder recorder;
    EBGPLearnedInfo learned(nullptr);
    learned.HandleLearnedInfoMsg(answer.data(), answer.size());
    EXPECT_TRUE(recorder.answers.empty());
    return recorder.blocks;
}

// One answer through the dispatcher; the recorded answers.
inline std::vector<Answer> Decode(const Bytes& answer)
{
    CellsRecorder recorder;
    EBGPLearnedInfo learned(nullptr);
    learned.HandleLearnedInfoMsg(answer.data(), answer.size());
    return recorder.answers;
}

}  // namespace bgplearned_test
