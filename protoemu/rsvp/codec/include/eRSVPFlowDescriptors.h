// The flow descriptors of the Resv-side messages, by reservation style
// (RFC 2205 section 3.1.4, with the LABEL and RECORD_ROUTE of RFC 3209
// section 4.1.1.2 and the S2L sub-LSP flow descriptors of RFC 4875 section
// 5): wildcard filter (WF, kind 1: a FLOWSPEC), fixed filter (FF, kind 2:
// FLOWSPEC and FILTER_SPEC per sender) and shared explicit (SE, kind 3: one
// FLOWSPEC, then one FILTER_SPEC per sender).
//
// The objects of one sender are told apart by their place on the wire: a
// FILTER_SPEC takes the LABEL, RECORD_ROUTE and S2L sub-LSP flow
// descriptors that follow it up to the next FILTER_SPEC (and, in FF, the
// FLOWSPEC right before it), so a sender without an optional object never
// hands its neighbour's to the next one. An S2L_SUB_LSP takes the
// SECONDARY_RECORD_ROUTE behind it; only point-to-multipoint FILTER_SPECs
// (C-Types 12 and 13) take S2L sub-LSPs.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "eBlob.h"
#include "eRSVPInlineList.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjS2LSubLsp.h"
#include "eRSVPObject.h"
#include "eRSVPRoute.h"

namespace ERSVP {

// <S2L sub-LSP flow descriptor> ::= <S2L_SUB_LSP> [<P2MP_SECONDARY_RECORD_ROUTE>]
class S2LSubLspFlowDescriptor {
public:
    S2LSubLspFlowDescriptor() = default;
    S2LSubLspFlowDescriptor(const S2LSubLspFlowDescriptor& other) { *this = other; }
    S2LSubLspFlowDescriptor& operator=(const S2LSubLspFlowDescriptor& other);
    S2LSubLspFlowDescriptor(S2LSubLspFlowDescriptor&&) = default;
    S2LSubLspFlowDescriptor& operator=(S2LSubLspFlowDescriptor&&) = default;
    virtual ~S2LSubLspFlowDescriptor() = default;

    void SetS2LSubLsp(const ObjS2LSubLsp& object) { ObjS2LSubLsp::AssignCopy(m_s2l, &object); }
    ObjS2LSubLsp* GetS2LSubLsp() const { return m_s2l.get(); }
    // Null leaves none.
    void SetSecondaryRecordRoute(const ObjExplicitRoute* route);
    ObjP2MPSRRO* GetSecondaryRecordRoute() const { return m_srro.get(); }
    void Adopt(std::unique_ptr<ObjS2LSubLsp> s2l, std::unique_ptr<ObjP2MPSRRO> srro);

    // The S2L_SUB_LSP, then the SRRO when one is held; true when every
    // held one was appended.
    bool GetObjects(ObjectRefs& list) const;
    // The same objects passed to `put` in that order, with the same answer.
    template <class Put>
    bool WalkObjects(Put&& put) const
    {
        bool ok = Object::PutIfIncluded(put, m_s2l.get());
        if (m_srro) ok = Object::PutIfIncluded(put, m_srro.get()) && ok;
        return ok;
    }
    // The first S2L_SUB_LSP and the first SRRO of the list; true when both were there.
    bool SetObjects(ObjectList& list);
    void Clear();

private:
    std::unique_ptr<ObjS2LSubLsp> m_s2l;
    std::unique_ptr<ObjP2MPSRRO> m_srro;
};

class S2LSubLspFlowDescriptorList {
public:
    using Entries = std::vector<S2LSubLspFlowDescriptor>;

    S2LSubLspFlowDescriptorList() = default;
    virtual ~S2LSubLspFlowDescriptorList() = default;

    void Attach(const ObjectIndex* index, const EmProto_EBlob* rawBody);
    void Append(const S2LSubLspFlowDescriptor& descriptor) { m_entries.push_back(descriptor); }
    void Append(S2LSubLspFlowDescriptor&& descriptor) { m_entries.push_back(std::move(descriptor)); }
    // The n-th (from 0); 0 with the descriptor, else the number missing.
    unsigned GetEntry(unsigned n, const S2LSubLspFlowDescriptor*& out) const;
    const Entries& GetEntries() const { return m_entries; }
    unsigned Size() const { return static_cast<unsigned>(m_entries.size()); }
    void Clear() { m_entries.clear(); }

    virtual bool GetObjects(ObjectRefs& list) const;
    // The objects of every entry passed to `put`, as this class's
    // GetObjects lists them, with its answer.
    template <class Put>
    bool WalkObjects(Put&& put) const
    {
        bool ok = true;
        for (const auto& d : m_entries) ok = d.WalkObjects(put) && ok;
        return ok;
    }
    // Every S2L_SUB_LSP left in the list, each with the SRRO behind it.
    virtual bool SetObjects(ObjectList& list);
    virtual bool IsValid() const { return true; }

    static void AssignCopy(std::unique_ptr<S2LSubLspFlowDescriptorList>& slot,
                           const S2LSubLspFlowDescriptorList* list);

private:
    Entries m_entries;
    const ObjectIndex* m_index = nullptr;
    const EmProto_EBlob* m_rawBody = nullptr;
};

// The SRRO an egress recorded for the sub-LSP toward a leaf; null when none.
using SubLspRecordRouteSource = std::function<std::unique_ptr<ObjP2MPSRRO>(const EmProto_EIPAddress& leaf)>;

// One sender of a flow descriptor: FILTER_SPEC, LABEL, RECORD_ROUTE and
// its S2L sub-LSP flow descriptors.
class FilterSpecDescriptor {
public:
    FilterSpecDescriptor() = default;
    FilterSpecDescriptor(const FilterSpecDescriptor& other) { *this = other; }
    FilterSpecDescriptor& operator=(const FilterSpecDescriptor& other);
    FilterSpecDescriptor(FilterSpecDescriptor&&) = default;
    FilterSpecDescriptor& operator=(FilterSpecDescriptor&&) = default;
    virtual ~FilterSpecDescriptor() = default;

    void SetFilterSpec(const ObjFilterSpec& object);
    ObjFilterSpec* GetFilterSpec() const { return m_filterSpec.get(); }
    void SetLabel(const ObjLabel& label) { ObjLabel::AssignCopy(m_label, &label); }
    ObjLabel* GetLabel() const { return m_label.get(); }
    void SetRecordRoute(const ObjExplicitRoute& route) { ObjRecordRoute::AssignCopy(m_recordRoute, &route); }
    ObjRecordRoute* GetRecordRoute() const { return m_recordRoute.get(); }
    void AddS2LSubLspFlowDescriptor(const S2LSubLspFlowDescriptor& d) { m_subLsps.Append(d); }
    // The n-th (from 0), null past the end.
    const S2LSubLspFlowDescriptor* GetS2LSubLspFlowDescriptor(unsigned n) const;
    S2LSubLspFlowDescriptorList& GetS2LSubLspFlowDescriptors() { return m_subLsps; }
    const S2LSubLspFlowDescriptorList& GetS2LSubLspFlowDescriptors() const { return m_subLsps; }
    // One S2L sub-LSP flow descriptor per sub-LSP of a Path, with the SRRO
    // the source gives for its leaf.
    void AddS2LEntriesFromPath(const S2LSubLspDescriptorList& path, const SubLspRecordRouteSource& source = {});

    // FILTER_SPEC, LABEL, RECORD_ROUTE, the S2L sub-LSP flow descriptors;
    // true when the FILTER_SPEC and every S2L sub-LSP flow descriptor were complete.
    bool GetObjects(ObjectRefs& list) const;
    // The same objects passed to `put` in that order, with the same answer.
    template <class Put>
    bool WalkObjects(Put&& put) const
    {
        const bool ok = Object::PutSlotIfIncluded(put, m_filterSpec);
        Object::PutSlotIfIncluded(put, m_label);
        Object::PutSlotIfIncluded(put, m_recordRoute);
        return m_subLsps.WalkObjects(put) && ok;
    }
    void Reset();

    // Takes over a FLOWSPEC, FILTER_SPEC, LABEL, RECORD_ROUTE or an S2L
    // sub-LSP flow descriptor's objects; false (object deleted) for a kind
    // this entry does not hold.
    virtual bool AdoptFlowSpec(std::unique_ptr<ObjFlowSpec>) { return false; }
    void Adopt(std::unique_ptr<ObjFilterSpec> filter, std::unique_ptr<ObjLabel> label,
               std::unique_ptr<ObjRecordRoute> route);
    // The same, decoded straight from a received message's index records
    // (null for none).
    virtual bool AdoptFlowSpec(const EmProto_EBlob&, const IndexRecord*) { return false; }
    void Adopt(const EmProto_EBlob& rawBody, const IndexRecord* filter, const IndexRecord* label,
               const IndexRecord* route);

protected:
    ObjectSlot<ObjFilterSpec> m_filterSpec;
    ObjectSlot<ObjLabel> m_label;
    ObjectSlot<ObjRecordRoute> m_recordRoute;
    S2LSubLspFlowDescriptorList m_subLsps;
};

class WFFlowDescriptor {
public:
    enum Kind : int { kKindWF = 1, kKindFF = 2, kKindSE = 3 };

    WFFlowDescriptor() : WFFlowDescriptor(kKindWF) {}
    WFFlowDescriptor(const WFFlowDescriptor& other) : m_kind(other.m_kind) { AssignBase(other); }
    WFFlowDescriptor& operator=(const WFFlowDescriptor& other);
    virtual ~WFFlowDescriptor() = default;

    // The flowspec when held and included; true when it was appended.
    virtual bool GetObjects(ObjectRefs& list);
    // The objects GetObjects of a descriptor of exactly this class lists,
    // passed to `put` in its order, with its answer.
    template <class Put>
    bool WalkObjects(Put&& put) const
    {
        return Object::PutSlotIfIncluded(put, m_flowSpec);
    }
    // The first flowspec of the list; true when there was one.
    virtual bool SetObjects(ObjectList& list);
    virtual WFFlowDescriptor* Clone() const { return new WFFlowDescriptor(*this); }
    // Only from a descriptor of exactly this class.
    virtual bool CopyFrom(const WFFlowDescriptor* other);
    // Attached, and the index holds a FLOWSPEC.
    virtual bool Validate();

    // The received message the lazy getters read.
    void SetSource(const ObjectIndex* index, const EmProto_EBlob* rawBody);
    bool IsAttached() const { return m_lazy; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }

    // A clone; null leaves none.
    void SetFlowSpec(const ObjFlowSpec* flowSpec) { ObjFlowSpec::AssignClone(m_flowSpec, flowSpec); }
    ObjFlowSpec* GetFlowSpec();
    uint8_t GetFlowSpecCType() { return GetObjectCType(GetFlowSpec()); }
    ObjControlledLoadFlowSpec* GetControlledLoadFlowSpec();
    ObjGuaranteedServiceFlowSpec* GetGuaranteedServiceFlowSpec();
    ObjCoSFlowSpec* GetCoSFlowSpec();

    // The descriptor of a STYLE's option vector (its low 5 bits): WF 0x11,
    // SE 0x12, FF 0x0A; null for any other style or no STYLE.
    static std::unique_ptr<WFFlowDescriptor> ForStyle(const ObjStyle* style);
    // The kind ForStyle makes; 0 for none.
    static int ForStyleKind(const ObjStyle* style);
    // The same of a STYLE's style bits (0 for none).
    static int ForStyleCode(uint8_t style);

protected:
    explicit WFFlowDescriptor(int kind) : m_kind(kind) {}
    void AssignBase(const WFFlowDescriptor& other);
    template <class T>
    bool CopyFromSame(T& self, const WFFlowDescriptor* other)
    {
        if (other == nullptr || typeid(*other) != typeid(self)) return false;
        if (other != &self) self = static_cast<const T&>(*other);
        return true;
    }

    ObjectSlot<ObjFlowSpec, ObjControlledLoadFlowSpec> m_flowSpec;
    int m_kind;
    const ObjectIndex* m_index = nullptr;
    const EmProto_EBlob* m_rawBody = nullptr;
    bool m_lazy = false;
};

class SEFlowDescriptor : public WFFlowDescriptor {
public:
    SEFlowDescriptor() : WFFlowDescriptor(kKindSE) {}
    SEFlowDescriptor(const SEFlowDescriptor& other) = default;
    SEFlowDescriptor& operator=(const SEFlowDescriptor& other) = default;

    // The flowspec (not counted), then each entry's objects; the first
    // entry's result, true without entries.
    bool GetObjects(ObjectRefs& list) override;
    // The same objects passed to `put` in that order, with the same answer.
    template <class Put>
    bool WalkObjects(Put&& put) const
    {
        WFFlowDescriptor::WalkObjects(put);
        bool ok = true;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const bool entry = m_entries[i].WalkObjects(put);
            if (i == 0) ok = entry;
        }
        return ok;
    }
    // The flowspec (not counted), then one entry per FILTER_SPEC; always true.
    bool SetObjects(ObjectList& list) override;
    SEFlowDescriptor* Clone() const override { return new SEFlowDescriptor(*this); }
    bool CopyFrom(const WFFlowDescriptor* other) override { return CopyFromSame(*this, other); }
    bool Validate() override { return true; }

    void AddEntry(const FilterSpecDescriptor& entry) { m_entries.push_back(entry); }
    // The n-th entry (from 0), those of a received message built first;
    // null past the end.
    FilterSpecDescriptor* GetEntry(unsigned n);
    unsigned GetEntryCount();

private:
    // The senders of the usual shared reservations fit the descriptor's room.
    InlineList<FilterSpecDescriptor, 2> m_entries;
};

class FFFlowDescriptor : public WFFlowDescriptor {
public:
    // One further flow descriptor: FLOWSPEC and a sender.
    class SenderEntry : public FilterSpecDescriptor {
    public:
        SenderEntry() = default;
        SenderEntry(const SenderEntry& other) : FilterSpecDescriptor(other) { SetFlowSpec(other.m_flowSpec.get()); }
        SenderEntry& operator=(const SenderEntry& other);
        SenderEntry(SenderEntry&&) = default;
        SenderEntry& operator=(SenderEntry&&) = default;

        void SetFlowSpec(const ObjFlowSpec* flowSpec) { ObjFlowSpec::AssignClone(m_flowSpec, flowSpec); }
        ObjFlowSpec* GetFlowSpec() const { return m_flowSpec.get(); }
        bool AdoptFlowSpec(std::unique_ptr<ObjFlowSpec> flowSpec) override;
        bool AdoptFlowSpec(const EmProto_EBlob& rawBody, const IndexRecord* record) override;
        // The FLOWSPEC, then the sender's objects.
        bool GetObjects(ObjectRefs& list) const;
        // The same objects passed to `put` in that order, with the same answer.
        template <class Put>
        bool WalkObjects(Put&& put) const
        {
            Object::PutSlotIfIncluded(put, m_flowSpec);
            return FilterSpecDescriptor::WalkObjects(put);
        }
        void Clear();

    private:
        ObjectSlot<ObjFlowSpec, ObjControlledLoadFlowSpec> m_flowSpec;
    };

    FFFlowDescriptor() : WFFlowDescriptor(kKindFF) {}
    FFFlowDescriptor(const FFFlowDescriptor& other) = default;
    FFFlowDescriptor& operator=(const FFFlowDescriptor& other) = default;

    // The flowspec (not counted), the first sender's objects, then each
    // entry; true when the first sender and every entry were complete.
    bool GetObjects(ObjectRefs& list) override;
    // The same objects passed to `put` in that order, with the same answer.
    template <class Put>
    bool WalkObjects(Put&& put) const
    {
        WFFlowDescriptor::WalkObjects(put);
        bool ok = m_first.WalkObjects(put);
        for (size_t i = m_entriesReceived ? 1 : 0; i < m_entries.size(); ++i) {
            ok = m_entries[i].WalkObjects(put) && ok;
        }
        return ok;
    }
    // The first flow descriptor into the descriptor itself, the others into
    // entries; true when there was a FILTER_SPEC.
    bool SetObjects(ObjectList& list) override;
    FFFlowDescriptor* Clone() const override { return new FFFlowDescriptor(*this); }
    bool CopyFrom(const WFFlowDescriptor* other) override { return CopyFromSame(*this, other); }
    // Attached, and the index holds a FILTER_SPEC.
    bool Validate() override;

    void SetFilterSpec(const ObjFilterSpec& object) { m_first.SetFilterSpec(object); }
    void SetLabel(const ObjLabel& label) { m_first.SetLabel(label); }
    void SetRecordRoute(const ObjExplicitRoute& route) { m_first.SetRecordRoute(route); }
    // The first sender's objects; those of a received message built first.
    ObjFilterSpec* GetFilterSpec();
    ObjLabel* GetLabel();
    ObjRecordRoute* GetRecordRoute();
    // The n-th S2L sub-LSP flow descriptor of the first sender; 0 with it,
    // else the number missing.
    unsigned GetS2LEntry(unsigned n, const S2LSubLspFlowDescriptor*& out);
    void AddS2LSubLspFlowDescriptor(const S2LSubLspFlowDescriptor& d) { m_first.AddS2LSubLspFlowDescriptor(d); }
    void AddS2LEntriesFromPath(const S2LSubLspDescriptorList& path, const SubLspRecordRouteSource& source = {})
    {
        m_first.AddS2LEntriesFromPath(path, source);
    }

    // Of a received message every flow descriptor, the first one included;
    // of a built one the flow descriptors after the first.
    unsigned GetEntry(unsigned n, const SenderEntry*& out);
    void AddEntry(const SenderEntry& entry) { m_entries.push_back(entry); }
    void ClearEntries() { m_entries.clear(); }

private:
    // The received flow descriptors, once.
    void BuildEntries();

    FilterSpecDescriptor m_first;
    std::vector<SenderEntry> m_entries;
    bool m_firstBuilt = false;
    bool m_entriesReceived = false;  // the first entry is the descriptor's own sender
};

}  // namespace ERSVP
