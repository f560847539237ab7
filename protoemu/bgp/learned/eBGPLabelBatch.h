// The entries of a traffic label response and their second elements (and,
// for the BIER kinds, their bit blocks), 500 to a hand-over: a full batch
// goes at once with last 0, the rest at the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "eBGPLearnedCells.h"
#include "eCPFMessaging.h"
#include "ePort.h"
#include "ov_wire_bgp.h"

namespace EBGPLearned {

template <class Entry, class Wide>
class LabelBatch {
public:
    // `blocks`: each entry has a bit block of its own (on the heap), the
    // third array pointing at them.
    LabelBatch(uint32_t port, const std::vector<uint32_t>& path, uint32_t request, int kind, bool blocks = false)
        : m_port(port), m_path(path), m_request(request), m_kind(kind),
          m_entries(std::make_unique<Entry[]>(OV_BGP_LABEL_BATCH)),
          m_wide(std::make_unique<Wide[]>(OV_BGP_LABEL_BATCH))
    {
        if (!blocks) return;
        m_blocks = std::make_unique<uint8_t[]>(std::size_t{OV_BGP_LABEL_BATCH} * OV_BGP_BIER_BLOCK_LEN);
        m_blockPointers = std::make_unique<const uint8_t*[]>(OV_BGP_LABEL_BATCH);
        for (std::size_t i = 0; i < OV_BGP_LABEL_BATCH; ++i) {
            m_blockPointers[i] = m_blocks.get() + i * OV_BGP_BIER_BLOCK_LEN;
        }
    }
    // The bit block of the entry being filled.
    uint8_t* Block() { return m_blocks.get() + std::size_t{m_count} * OV_BGP_BIER_BLOCK_LEN; }
    // Fills the next entry and its element (zeroed first); the 500th goes
    // at once.
    template <class Fill>
    void Add(Fill fill)
    {
        TryAdd([&](Entry& e, Wide& w) {
            fill(e, w);
            return true;
        });
    }
    // The same for a fill that may fail (a record that does not fit): the
    // entry is kept only when it answers true.
    template <class Fill>
    bool TryAdd(Fill fill)
    {
        m_entries[m_count] = Entry{};
        m_wide[m_count] = Wide{};
        if (!fill(m_entries[m_count], m_wide[m_count])) return false;
        if (++m_count == OV_BGP_LABEL_BATCH) {
            Send(0);
            m_count = 0;
        }
        return true;
    }
    void Send(int last)
    {
        // Entries without a second element pass none.
        const void* wide = std::is_empty_v<Wide> ? nullptr : static_cast<const void*>(m_wide.get());
        EPort::GetCPFMessaging()->SendLearnedRecords(m_port, kCpfProtocolCode, m_path, m_request, m_kind, last,
                                                      m_count, m_entries.get(), wide, m_blockPointers.get());
    }

private:
    uint32_t m_port;
    const std::vector<uint32_t>& m_path;
    uint32_t m_request;
    int m_kind;
    std::unique_ptr<Entry[]> m_entries;
    std::unique_ptr<Wide[]> m_wide;
    std::unique_ptr<uint8_t[]> m_blocks;
    std::unique_ptr<const uint8_t*[]> m_blockPointers;
    uint32_t m_count = 0;
};


}  // namespace EBGPLearned
