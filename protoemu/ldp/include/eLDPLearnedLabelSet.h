// ELDPLearnedLabelSet: the records of one learned-labels answer of the LDP
// daemon (without the CPF flag), with the answer's counters.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "eLDPLearnedLabel.h"

class EmProto_EArchive;

class ELDPLearnedLabelSet {
public:
    using Records = std::vector<std::unique_ptr<ELDPLearnedLabelBase>>;
    // The learned-label header in host order.
    struct Header {
        uint32_t secondAddress = 0;
        uint32_t totalCount = 0;
        uint32_t startIndex = 0;
        uint16_t entryCount = 0;
    };
    // The counters by FEC type: position t - 1 for type t, the last one for
    // every kind the set does not read.
    static constexpr unsigned kCounters = 7;
    static constexpr unsigned kOtherKinds = 6;

    ELDPLearnedLabelSet() = default;
    ELDPLearnedLabelSet(const ELDPLearnedLabelSet&) = delete;
    ELDPLearnedLabelSet& operator=(const ELDPLearnedLabelSet&) = delete;

    // Reads the answer at the archive's read position (the 52-byte header,
    // then the entries), appending records and adding to the counters; the
    // read position is not moved. Every read lies within the archive's data:
    // an entry that runs past it ends the read there, with the entries before
    // it kept, and `whole` (when given) says whether every announced entry
    // was read. The entries read.
    unsigned ReadReply(const EmProto_EArchive& ar, bool* whole = nullptr);
    void SetHeader(const Header& header);
    // The records held plus the start index make the answer's total.
    bool IsComplete() const;
    uint32_t GetCount(unsigned position) const { return position < kCounters ? m_fecTypeCounts[position] : 0; }
    void Clear();

    uint32_t GetEntryCount() const { return m_entryCount; }
    uint32_t GetSecondAddress() const { return m_secondAddress; }
    uint32_t GetTotalCount() const { return m_totalCount; }
    uint32_t GetStartIndex() const { return m_startIndex; }
    // Null slots stay where ELDPLearnedLabelFromIf::AddAll took records.
    Records& GetLabels() { return m_labels; }
    const Records& GetLabels() const { return m_labels; }

private:
    uint32_t m_entryCount = 0;
    uint32_t m_secondAddress = 0;
    Records m_labels;
    uint32_t m_totalCount = 0;
    uint32_t m_startIndex = 0;
    std::array<uint32_t, kCounters> m_fecTypeCounts{};
};
