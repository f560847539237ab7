#include "eBGPConfigASSegment.h"

#include "eArchive.h"

namespace EBGP {

namespace {

// Reads a list of AS numbers of the token width T, keeping the first 255.
template <class T>
void ReadASList(std::vector<uint32_t>& into, EmProto_EArchive& ar)
{
    std::vector<T> numbers;
    ar >> numbers;
    if (numbers.size() > ConfigASSegment::kMaxASNumbers) numbers.resize(ConfigASSegment::kMaxASNumbers);
    into.assign(numbers.begin(), numbers.end());
}

}  // namespace

const EmProto_eHal::ConfigFields<ConfigASSegment>& ConfigASSegment::Fields()
{
    using R = ConfigASSegment;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigASSegment::SerializeIn",
        .version = kVersion,
        .file = "eBGPConfigASSegment",
        .line = 202,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_segmentType>("segmentType").Archived(1),
        F::Member<&R::m_asNumbers>("asNumbers")
            .Through([](const R& r, EmProto_EArchive& ar) { ar << r.m_asNumbers; },
                     [](R& r, EmProto_EArchive& ar) { ReadASList<uint32_t>(r.m_asNumbers, ar); })
            .Archived(2),
        // The first form kept two-byte AS numbers.
        F::Hook("asNumbers16", [](R& r, EmProto_EArchive& ar) { ReadASList<uint16_t>(r.m_asNumbers, ar); })
            .Archived(1, 1),
        F::Member<&R::m_segmentEnabled>("segmentEnabled").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool ConfigASSegment::SetAS(unsigned index, uint32_t as)
{
    if (index >= m_asNumbers.size()) return false;
    m_asNumbers[index] = as;
    return true;
}

bool ConfigASSegment::RemoveAS(unsigned index)
{
    if (index >= m_asNumbers.size()) return false;
    m_asNumbers.erase(m_asNumbers.begin() + index);
    return true;
}

void ConfigASSegment::AppendAS(uint32_t as)
{
    if (m_asNumbers.size() < kMaxASNumbers) m_asNumbers.push_back(as);
}

void ConfigASSegment::PrependAS(uint32_t as)
{
    if (m_asNumbers.size() < kMaxASNumbers) m_asNumbers.insert(m_asNumbers.begin(), as);
}

void ConfigASSegment::SetASNumbers(const std::vector<uint32_t>& numbers)
{
    const size_t n = numbers.size() < kMaxASNumbers ? numbers.size() : kMaxASNumbers;
    m_asNumbers.assign(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(n));
}

void ConfigASSegment::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void ConfigASSegment::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

}  // namespace EBGP
