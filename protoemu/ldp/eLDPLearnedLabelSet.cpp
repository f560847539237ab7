#include "eLDPLearnedLabelSet.h"

#include <algorithm>

#include "eArchive.h"
#include "eWireBytes.h"

namespace {

// The learned-label header of a learned-labels answer.
namespace LabelHeader {
constexpr unsigned kSecondAddress = 20;  // its IPv4 form
constexpr unsigned kTotalCount = 40;
constexpr unsigned kStartIndex = 44;
constexpr unsigned kEntryCount = 48;
constexpr unsigned kLabelSpace = 50;
constexpr unsigned kBytes = 52;
}  // namespace LabelHeader

// One label entry: its kind, the prefix length, the body length and the
// label, then the body.
namespace Entry {
constexpr unsigned kKind = 0;
constexpr unsigned kPrefixLength = 1;
constexpr unsigned kBodyLength = 2;
constexpr unsigned kLabel = 4;
constexpr unsigned kHeaderBytes = 8;
constexpr unsigned kPrefixBytes = 4;  // the IPv4 prefix of kinds 1 and 4
// The mLDP body: the root, three bytes, the number of opaque values; each
// value with its type, a byte, a 16-bit length, two bytes, a second 16-bit
// length, then its bytes.
constexpr unsigned kRootBytes = 8;
constexpr unsigned kOpaqueCount = 7;
constexpr unsigned kOpaqueLength = 2;
constexpr unsigned kOpaqueDeclared = 6;
constexpr unsigned kOpaqueHeaderBytes = 8;
// A FEC 128 description is whole 32-bit words.
constexpr unsigned kDescriptionUnit = 4;
}  // namespace Entry

using Record = std::unique_ptr<ELDPLearnedLabelBase>;

// The records of the kinds the set reads, from the entry at `entry` (its
// header already known to lie within `in`); the entry's end, 0 when it runs
// past the data.
class EntryReader {
public:
    EntryReader(const EmProto_Wire::EWireReader& in, uint16_t labelSpace) : m_in(in), m_labelSpace(labelSpace) {}

    size_t ReadIPv4(size_t entry, std::unique_ptr<ELDPLearnedLabelIPv4> record, Record& out) const
    {
        uint32_t fec = 0;
        if (!Peek32(entry + Entry::kHeaderBytes, fec)) return 0;
        record->Set(Byte(entry + Entry::kPrefixLength), fec, m_labelSpace, Label(entry));
        out = std::move(record);
        return entry + Entry::kHeaderBytes + Entry::kPrefixBytes;
    }

    size_t ReadMartini(size_t entry, Record& out) const
    {
        const size_t body = entry + Entry::kHeaderBytes;
        const unsigned length = Peek16(entry + Entry::kBodyLength);
        const size_t end = body + std::max<unsigned>(length, ELDPLearnedLabelMartini::kBodyBytes);
        if (end > m_in.Size()) return 0;
        auto record = std::make_unique<ELDPLearnedLabelMartini>();
        record->SetFromReplyEntry(m_in.Data() + body, m_labelSpace, Label(entry));
        const unsigned extra = length > ELDPLearnedLabelMartini::kBodyBytes ? length - ELDPLearnedLabelMartini::kBodyBytes : 0;
        if (extra != 0 && extra % Entry::kDescriptionUnit == 0) {
            record->InsertDescription(m_in.Data() + body + ELDPLearnedLabelMartini::kBodyBytes,
                                      static_cast<uint16_t>(extra));
        }
        out = std::move(record);
        return end;
    }

    size_t ReadMulticast(size_t entry, Record& out) const
    {
        const size_t body = entry + Entry::kHeaderBytes;
        uint32_t root = 0;
        if (!Peek32(body, root) || body + Entry::kRootBytes > m_in.Size()) return 0;
        auto record = std::make_unique<EMulticastLDPLearnedLabelIPv4>();
        record->Set(m_labelSpace, Label(entry));
        record->SetRootAddress(root);
        const unsigned count = Byte(body + Entry::kOpaqueCount);
        size_t at = body + Entry::kRootBytes;
        for (unsigned i = 0; i < count; ++i) {
            if (at + Entry::kOpaqueHeaderBytes > m_in.Size()) return 0;
            EMulticastLDPConfigOpaqueValueElement element;
            element.SetType(Byte(at));
            element.SetLength(Peek16(at + Entry::kOpaqueLength), Peek16(at + Entry::kOpaqueDeclared));
            const size_t value = at + Entry::kOpaqueHeaderBytes;
            if (value + element.GetLength() > m_in.Size()) return 0;
            element.SetValue(EmProto_EBlob(m_in.Data() + value, element.GetLength()));
            record->GetOpaqueValues().AddCopy(element);
            at = value + element.GetLength();
        }
        out = std::move(record);
        return at;
    }

    uint8_t Byte(size_t at) const { return m_in.Data()[at]; }
    uint16_t Peek16(size_t at) const { return EmProto_Wire::Load16(m_in.Data() + at); }
    uint32_t Label(size_t entry) const { return EmProto_Wire::Load32(m_in.Data() + entry + Entry::kLabel); }

private:
    bool Peek32(size_t at, uint32_t& v) const
    {
        if (at + 4 > m_in.Size()) return false;
        v = EmProto_Wire::Load32(m_in.Data() + at);
        return true;
    }

    const EmProto_Wire::EWireReader& m_in;
    uint16_t m_labelSpace;
};

}  // namespace

unsigned ELDPLearnedLabelSet::ReadReply(const EmProto_EArchive& ar, bool* whole)
{
    if (whole != nullptr) *whole = false;
    const EmProto_EBlob& buffer = ar.GetBuffer();
    const unsigned start = ar.GetReadPosition();
    if (start > buffer.GetSize() || buffer.GetSize() - start < LabelHeader::kBytes) return 0;
    const EmProto_Wire::EWireReader in(buffer.GetData() + start, buffer.GetSize() - start);
    const unsigned char* header = in.Data();
    m_secondAddress = EmProto_Wire::Load32(header + LabelHeader::kSecondAddress);
    m_totalCount = EmProto_Wire::Load32(header + LabelHeader::kTotalCount);
    m_startIndex = EmProto_Wire::Load32(header + LabelHeader::kStartIndex);
    m_entryCount = EmProto_Wire::Load16(header + LabelHeader::kEntryCount);
    const uint16_t labelSpace = EmProto_Wire::Load16(header + LabelHeader::kLabelSpace);
    m_labels.reserve(m_labels.size() + m_entryCount);

    const EntryReader entries(in, labelSpace);
    size_t entry = LabelHeader::kBytes;
    unsigned read = 0;
    for (; read < m_entryCount; ++read) {
        if (entry + Entry::kHeaderBytes > in.Size()) break;
        Record record;
        size_t next = 0;
        switch (entries.Byte(entry + Entry::kKind)) {
        case ELDPLearnedLabelBase::kKindIPv4:
            next = entries.ReadIPv4(entry, std::make_unique<ELDPLearnedLabelIPv4>(), record);
            break;
        case ELDPLearnedLabelBase::kKindIPv4Atm:
            next = entries.ReadIPv4(entry, std::make_unique<ELDPLearnedLabelIPv4Atm>(), record);
            break;
        case ELDPLearnedLabelBase::kKindMartini: next = entries.ReadMartini(entry, record); break;
        case ELDPLearnedLabelBase::kKindMulticast: next = entries.ReadMulticast(entry, record); break;
        default: next = entry + Entry::kHeaderBytes; break;
        }
        if (next == 0) break;
        const uint32_t kind = record != nullptr ? record->GetKind() : 0;
        ++m_fecTypeCounts[record != nullptr ? kind - 1 : kOtherKinds];
        if (kind == ELDPLearnedLabelBase::kKindIPv4Atm) {
            // ATM labels are kept ordered by label, whatever else the set
            // holds before them.
            const uint32_t label = record->GetLabel();
            const auto at = std::lower_bound(m_labels.begin(), m_labels.end(), label,
                                             [](const Record& r, uint32_t l) { return r != nullptr && r->GetLabel() < l; });
            m_labels.insert(at, std::move(record));
        } else if (record != nullptr) {
            m_labels.push_back(std::move(record));
        }
        entry = next;
    }
    if (whole != nullptr) *whole = read == m_entryCount;
    return read;
}

void ELDPLearnedLabelSet::SetHeader(const Header& header)
{
    m_secondAddress = header.secondAddress;
    m_totalCount = header.totalCount;
    m_startIndex = header.startIndex;
    m_entryCount = header.entryCount;
}

bool ELDPLearnedLabelSet::IsComplete() const
{
    return static_cast<uint32_t>(m_labels.size()) + m_startIndex == m_totalCount;
}

void ELDPLearnedLabelSet::Clear()
{
    m_labels.clear();
    m_entryCount = 0;
    m_secondAddress = 0;
    m_totalCount = 0;
    m_startIndex = 0;
    m_fecTypeCounts.fill(0);
}
