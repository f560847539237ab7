// Point-to-multipoint sub-LSPs (RFC 4875): the S2L_SUB_LSP object
// (class 50) naming one leaf, the S2L sub-LSP descriptor pairing it with
// the leaf's P2MP SECONDARY_EXPLICIT_ROUTE, and the descriptor list of a
// Path, PathTear or PathErr, built from a received message's objects the
// first time it is asked for.
//
// A SERO belongs to the S2L_SUB_LSP object right before it (RFC 4875
// section 4.2's <S2L sub-LSP descriptor> ::= <S2L_SUB_LSP> [<SERO>]): the
// first sub-LSP may take its route from the EXPLICIT_ROUTE and carry none.
#pragma once

#include <memory>
#include <vector>

#include "eIPAddress.h"
#include "eRSVPObject.h"
#include "eRSVPRoute.h"

namespace ERSVP {

// A copy only of an object of exactly this class.
class ObjS2LSubLsp : public ObjectOf<ObjS2LSubLsp, Object, CopyRule::kSameClass> {
public:
    ObjS2LSubLsp() : ObjectOf(kClassS2LSubLsp, 1) {}

    uint32_t GetLength() const override { return kHeaderLength + Wire4or16(); }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == (GetCType() == 1 ? 4u : 16u); }
    std::string GetName() const override { return GetTitle() + " S2L Sub-Lsp destination address: "; }
    std::string ToString() const override { return m_destination.ToString(); }
    virtual std::string GetTitle() const { return "S2L Sub-Lsp: "; }
    virtual ObjS2LSubLsp* Clone() const { return new ObjS2LSubLsp(*this); }

    // The C-Type follows the address's family: 1 IPv4, 2 IPv6.
    void SetDestination(const EmProto_EIPAddress& address);
    void GetDestination(EmProto_EIPAddress& out) const { out = m_destination; }
    const EmProto_EIPAddress& GetDestination() const { return m_destination; }

    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjS2LSubLsp* object)
    {
        ReplaceWithClone(slot, object);
    }

private:
    uint32_t Wire4or16() const { return m_destination.GetFamily() == EmProto_EIPAddress::kFamilyIPv6 ? 16 : 4; }

    EmProto_EIPAddress m_destination;
};

class S2LSubLspDescriptor {
public:
    S2LSubLspDescriptor() = default;
    S2LSubLspDescriptor(const S2LSubLspDescriptor& other);
    S2LSubLspDescriptor& operator=(const S2LSubLspDescriptor& other);
    S2LSubLspDescriptor(S2LSubLspDescriptor&&) = default;
    S2LSubLspDescriptor& operator=(S2LSubLspDescriptor&&) = default;
    virtual ~S2LSubLspDescriptor() = default;

    void Release();
    void SetS2LSubLsp(const ObjS2LSubLsp& object) { m_s2l.reset(object.Clone()); }
    ObjS2LSubLsp* GetS2LSubLsp() const { return m_s2l.get(); }
    // An ObjP2MPSERO copy of the route: its header fields and sub-objects.
    void SetSERO(const ObjExplicitRoute& route) { m_sero = std::make_unique<ObjP2MPSERO>(route); }
    ObjP2MPSERO* GetSERO() const { return m_sero.get(); }

    // The held objects take the first of their class out of the list.
    bool TakeObjects(ObjectList& list);
    // Appends the held objects that are included; false when one is left out.
    bool AppendObjects(ObjectRefs& list) const;

private:
    friend class S2LSubLspDescriptorList;
    std::unique_ptr<ObjS2LSubLsp> m_s2l;
    std::unique_ptr<ObjP2MPSERO> m_sero;
};

class S2LSubLspDescriptorList {
public:
    using Descriptors = std::vector<S2LSubLspDescriptor>;

    S2LSubLspDescriptorList() = default;
    S2LSubLspDescriptorList(const S2LSubLspDescriptorList& other) = default;
    S2LSubLspDescriptorList& operator=(const S2LSubLspDescriptorList& other) = default;
    virtual ~S2LSubLspDescriptorList() = default;

    // The received message the list is built from (both the message's).
    void SetSource(const ObjectIndex* index, const EmProto_EBlob* rawBody);
    bool IsPending() const { return m_pending; }
    void Clear() { m_descriptors.clear(); }
    // Fills an empty list from the source message.
    void Build();
    // The descriptor at a 0-based index after Build; null past the end.
    void GetDescriptor(unsigned index, const S2LSubLspDescriptor*& out);
    const Descriptors& GetDescriptors() const { return m_descriptors; }
    void AddDescriptor(const S2LSubLspDescriptor& descriptor) { m_descriptors.push_back(descriptor); }

    virtual bool GetObjects(ObjectRefs& list) const;
    // Replaces the descriptors by the S2L_SUB_LSP objects left in the list,
    // each with the SERO right behind it; a SERO behind anything else stays
    // in the list. Always true.
    virtual bool SetObjects(ObjectList& list);
    virtual bool Validate() { return true; }

    static void AssignCopy(std::unique_ptr<S2LSubLspDescriptorList>& slot, const S2LSubLspDescriptorList* list);

private:
    Descriptors m_descriptors;
    const ObjectIndex* m_index = nullptr;
    const EmProto_EBlob* m_rawBody = nullptr;
    bool m_pending = false;
};

}  // namespace ERSVP
