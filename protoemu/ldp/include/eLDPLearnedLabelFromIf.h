// ELDPLearnedLabelFromIf: lists of learned-label records filed under a
// 32-bit key, with their archive and host forms and the look-ups the
// handler makes in them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "eLDPLearnedLabel.h"
#include "eTlvRecord.h"

class EmProto_EArchive;
class ELDPLearnedLabelSet;

class ELDPLearnedLabelFromIf {
public:
    using RecordList = std::vector<std::unique_ptr<ELDPLearnedLabelBase>>;
    using Lists = std::map<uint32_t, RecordList>;

    ELDPLearnedLabelFromIf() = default;
    ELDPLearnedLabelFromIf(const ELDPLearnedLabelFromIf&) = delete;
    ELDPLearnedLabelFromIf& operator=(const ELDPLearnedLabelFromIf&) = delete;
    virtual ~ELDPLearnedLabelFromIf();

    // The keys and their lists; a key the archive names again gets the new
    // list. Counts are bounded by what is left of the archive.
    virtual void SerializeIn(EmProto_EArchive& ar);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    // A count, then each record's kind and form; an unknown kind reads as an
    // IPv4 record.
    virtual void ReadList(EmProto_EArchive& ar, RecordList& list) const;
    virtual void WriteList(EmProto_EArchive& ar, const RecordList& list) const;

    // Takes the record (the caller's pointer becomes null); nothing for null.
    void Add(uint32_t key, std::unique_ptr<ELDPLearnedLabelBase>& record);
    // Every slot of the set, in order, under its second address; the set's
    // slots become null. The slots passed.
    unsigned AddAll(ELDPLearnedLabelSet& set);
    const RecordList* FindList(uint32_t key) const;
    const ELDPLearnedLabelBase* GetAt(uint32_t key, unsigned index) const;
    // Also an IPv4-ATM record.
    const ELDPLearnedLabelIPv4* GetIPv4At(uint32_t key, unsigned index) const;
    const ELDPLearnedLabelIPv4Atm* GetIPv4AtmAt(uint32_t key, unsigned index) const;
    const ELDPLearnedLabelMartini* GetMartiniAt(uint32_t key, unsigned index) const;
    const EMulticastLDPLearnedLabelIPv4* GetMulticastAt(uint32_t key, unsigned index) const;
    uint32_t GetTotalCount() const;
    // The IPv4 record with the longest prefix holding the address (host
    // order); of equal lengths the first met. A /0 record never matches.
    const ELDPLearnedLabelIPv4* FindLongestMatch(uint32_t address) const;
    const Lists& GetLists() const { return m_labelsByKey; }
    void Clear() { m_labelsByKey.clear(); }

    // The host form: the group "LDPLearnedConfigTLV" of one "MapItem" per
    // key (the key, then the group "LDPConfigTableEntryTLV" of one
    // "ListItem" per record: its kind, then its group). mLDP records have no
    // host form.
    void WriteTlv(EmProto_TlvBuffer& out) const;
    // The value of an "LDPLearnedConfigTLV" group: each "MapItem" files a new
    // list under its key.
    void ReadTlv(ETlvRecordReader& group);

private:
    Lists m_labelsByKey;
};
