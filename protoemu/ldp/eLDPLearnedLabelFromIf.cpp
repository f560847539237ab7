#include "eLDPLearnedLabelFromIf.h"

#include <cstring>

#include "eArchive.h"
#include "eLDPLearnedLabelSet.h"
#include "eLDPTlvForm.h"

namespace {

// A signed count of the collection's forms; one that cannot fit in what is
// left of the archive (every item takes a byte or more) is refused before
// anything is made.
int ReadCount(EmProto_EArchive& ar, const char* function)
{
    const int count = ar.GetSigned();
    if (count > 0 && static_cast<unsigned>(count) > ar.Remaining()) EMPROTO_SERIALIZE_ERROR(function);
    return count;
}

std::unique_ptr<ELDPLearnedLabelBase> MakeRecord(int kind)
{
    switch (kind) {
    case ELDPLearnedLabelBase::kKindMartini: return std::make_unique<ELDPLearnedLabelMartini>();
    // Kind 5 (FEC 129) was filed as an ATM record by the writers of old
    // archives.
    case ELDPLearnedLabelBase::kKindIPv4Atm:
    case 5: return std::make_unique<ELDPLearnedLabelIPv4Atm>();
    case ELDPLearnedLabelBase::kKindMulticast: return std::make_unique<EMulticastLDPLearnedLabelIPv4>();
    default: return std::make_unique<ELDPLearnedLabelIPv4>();
    }
}

template <class R>
const R* As(const ELDPLearnedLabelBase* record)
{
    return dynamic_cast<const R*>(record);
}

// One record's host group, by kind; false for a kind without one.
bool WriteRecordTlv(EmProto_TlvBuffer& out, const ELDPLearnedLabelBase& record)
{
    if (const auto* martini = As<ELDPLearnedLabelMartini>(&record)) {
        ETlvRecordWriter group(out, LDPConfig::TlvKeyId("Martini"));
        LDPConfig::WriteTlvItems(out, *martini, ELDPLearnedLabelMartini::TlvItems());
        return true;
    }
    if (const auto* ipv4 = As<ELDPLearnedLabelIPv4>(&record)) {
        ETlvRecordWriter group(out, LDPConfig::TlvKeyId("IPv4"));
        LDPConfig::WriteTlvItems(out, *ipv4, ELDPLearnedLabelIPv4::TlvItems());
        return true;
    }
    return false;
}

// The group that follows a bare word, whatever its key.
ETlvRecordReader NextGroup(ETlvRecordReader& in, bool& found)
{
    ETlvRecordHeader header;
    found = in.ReadHeader(header);
    if (!found) return ETlvRecordReader(0, nullptr, &in.Reply(), in.KeyNames());
    return ETlvRecordReader(in.TakeWindow(header.headerLength), &in.Reply(), in.KeyNames());
}

std::unique_ptr<ELDPLearnedLabelBase> ReadRecordTlv(ETlvRecordReader& item)
{
    const uint32_t kind = item.ReadUInt32();
    bool found = false;
    ETlvRecordReader group = NextGroup(item, found);
    if (kind == ELDPLearnedLabelBase::kKindMartini) {
        auto record = std::make_unique<ELDPLearnedLabelMartini>();
        if (found) LDPConfig::ReadTlvItems<ELDPLearnedLabelMartini>(group, *record, ELDPLearnedLabelMartini::TlvItems());
        return record;
    }
    if (kind != ELDPLearnedLabelBase::kKindIPv4 && kind != ELDPLearnedLabelBase::kKindIPv4Atm) return nullptr;
    std::unique_ptr<ELDPLearnedLabelIPv4> record;
    if (kind == ELDPLearnedLabelBase::kKindIPv4Atm) {
        record = std::make_unique<ELDPLearnedLabelIPv4Atm>();
    } else {
        record = std::make_unique<ELDPLearnedLabelIPv4>();
    }
    if (found) LDPConfig::ReadTlvItems<ELDPLearnedLabelIPv4>(group, *record, ELDPLearnedLabelIPv4::TlvItems());
    return record;
}

bool IsNamed(const char* name, const char* key)
{
    return std::strcmp(name, key) == 0;
}

}  // namespace

ELDPLearnedLabelFromIf::~ELDPLearnedLabelFromIf() = default;

void ELDPLearnedLabelFromIf::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(m_labelsByKey.size());
    for (const auto& [key, list] : m_labelsByKey) {
        ar << key;
        WriteList(ar, list);
    }
}

void ELDPLearnedLabelFromIf::SerializeIn(EmProto_EArchive& ar)
{
    const int keys = ReadCount(ar, "ELDPLearnedLabelFromIf::SerializeIn");
    for (int i = 0; i < keys; ++i) {
        const uint32_t key = ar.GetUnsigned();
        RecordList list;
        ReadList(ar, list);
        m_labelsByKey[key] = std::move(list);
    }
}

void ELDPLearnedLabelFromIf::WriteList(EmProto_EArchive& ar, const RecordList& list) const
{
    ar << static_cast<int>(list.size());
    for (const auto& record : list) {
        ar << static_cast<int>(record->GetKind());
        record->SerializeOut(ar);
    }
}

void ELDPLearnedLabelFromIf::ReadList(EmProto_EArchive& ar, RecordList& list) const
{
    const int count = ReadCount(ar, "ELDPLearnedLabelFromIf::ReadList");
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<ELDPLearnedLabelBase> record = MakeRecord(ar.GetSigned());
        record->SerializeIn(ar);
        list.push_back(std::move(record));
    }
}

void ELDPLearnedLabelFromIf::Add(uint32_t key, std::unique_ptr<ELDPLearnedLabelBase>& record)
{
    if (record == nullptr) return;
    m_labelsByKey[key].push_back(std::move(record));
}

unsigned ELDPLearnedLabelFromIf::AddAll(ELDPLearnedLabelSet& set)
{
    unsigned passed = 0;
    for (auto& slot : set.GetLabels()) {
        Add(set.GetSecondAddress(), slot);
        slot.reset();
        ++passed;
    }
    return passed;
}

const ELDPLearnedLabelFromIf::RecordList* ELDPLearnedLabelFromIf::FindList(uint32_t key) const
{
    const auto found = m_labelsByKey.find(key);
    return found != m_labelsByKey.end() ? &found->second : nullptr;
}

const ELDPLearnedLabelBase* ELDPLearnedLabelFromIf::GetAt(uint32_t key, unsigned index) const
{
    const RecordList* list = FindList(key);
    return list != nullptr && index < list->size() ? (*list)[index].get() : nullptr;
}

const ELDPLearnedLabelIPv4* ELDPLearnedLabelFromIf::GetIPv4At(uint32_t key, unsigned index) const
{
    return As<ELDPLearnedLabelIPv4>(GetAt(key, index));
}

const ELDPLearnedLabelIPv4Atm* ELDPLearnedLabelFromIf::GetIPv4AtmAt(uint32_t key, unsigned index) const
{
    return As<ELDPLearnedLabelIPv4Atm>(GetAt(key, index));
}

const ELDPLearnedLabelMartini* ELDPLearnedLabelFromIf::GetMartiniAt(uint32_t key, unsigned index) const
{
    return As<ELDPLearnedLabelMartini>(GetAt(key, index));
}

const EMulticastLDPLearnedLabelIPv4* ELDPLearnedLabelFromIf::GetMulticastAt(uint32_t key, unsigned index) const
{
    return As<EMulticastLDPLearnedLabelIPv4>(GetAt(key, index));
}

uint32_t ELDPLearnedLabelFromIf::GetTotalCount() const
{
    uint32_t total = 0;
    for (const auto& entry : m_labelsByKey) total += static_cast<uint32_t>(entry.second.size());
    return total;
}

const ELDPLearnedLabelIPv4* ELDPLearnedLabelFromIf::FindLongestMatch(uint32_t address) const
{
    const ELDPLearnedLabelIPv4* best = nullptr;
    unsigned longest = 0;
    for (const auto& entry : m_labelsByKey) {
        for (const auto& slot : entry.second) {
            const auto* record = As<ELDPLearnedLabelIPv4>(slot.get());
            if (record == nullptr) continue;
            const unsigned length = record->GetPrefixLength();
            // A shift of 32 is a shift of 0, so a /0 prefix is compared
            // whole and never taken: its length is not above 0.
            const unsigned shift = (32 - length) % 32;
            if ((record->GetFec() >> shift) != (address >> shift)) continue;
            if (length > longest) {
                longest = length;
                best = record;
            }
        }
    }
    return best;
}

void ELDPLearnedLabelFromIf::WriteTlv(EmProto_TlvBuffer& out) const
{
    ETlvRecordWriter all(out, LDPConfig::TlvKeyId("LDPLearnedConfigTLV"));
    for (const auto& [key, list] : m_labelsByKey) {
        ETlvRecordWriter map(out, LDPConfig::TlvKeyId("MapItem"));
        AppendBigEndian32Value(out, key);
        ETlvRecordWriter entries(out, LDPConfig::TlvKeyId("LDPConfigTableEntryTLV"));
        for (const auto& record : list) {
            if (record == nullptr || record->GetKind() == ELDPLearnedLabelBase::kKindMulticast) continue;
            ETlvRecordWriter item(out, LDPConfig::TlvKeyId("ListItem"));
            AppendBigEndian32Value(out, record->GetKind());
            WriteRecordTlv(out, *record);
        }
    }
}

void ELDPLearnedLabelFromIf::ReadTlv(ETlvRecordReader& group)
{
    ETlvRecordHeader header;
    while (group.ReadHeader(header)) {
        ETlvRecordReader map(group.TakeWindow(header.headerLength), &group.Reply(), group.KeyNames());
        if (!IsNamed(header.headerName, "MapItem")) continue;
        const uint32_t key = map.ReadUInt32();
        bool found = false;
        ETlvRecordReader entries = NextGroup(map, found);
        RecordList list;
        ETlvRecordHeader itemHeader;
        while (found && entries.ReadHeader(itemHeader)) {
            ETlvRecordReader item(entries.TakeWindow(itemHeader.headerLength), &entries.Reply(), entries.KeyNames());
            if (!IsNamed(itemHeader.headerName, "ListItem")) continue;
            if (auto record = ReadRecordTlv(item)) list.push_back(std::move(record));
        }
        m_labelsByKey[key] = std::move(list);
    }
}
