#include "eRSVPObjS2LSubLsp.h"

#include "eRSVPCodecSupport.h"

namespace ERSVP {

// --- S2L_SUB_LSP (RFC 4875, section 19.1) ----------------------------------------------

uint32_t ObjS2LSubLsp::Encode(EmProto_EBlob& blob, uint32_t pos) const
{
    EncodeHeader(blob, pos, GetLength());
    Wire::Putter(blob, uint64_t{pos} + kHeaderLength).Bytes(m_destination.GetAddressBytes(), Wire4or16());
    return GetLength();
}

uint32_t ObjS2LSubLsp::Decode(const EmProto_EBlob& blob, uint32_t pos)
{
    const uint32_t width = Wire::AddressWidth(GetCType() != 1);
    return Wire::ReadAddress(Wire::Body(blob, pos, GetBodyLength()), 0, width, m_destination);
}

void ObjS2LSubLsp::SetDestination(const EmProto_EIPAddress& address)
{
    m_destination = address;
    SetCType(address.GetFamily() == EmProto_EIPAddress::kFamilyIPv6 ? 2 : 1);
}

// --- descriptors -------------------------------------------------------------------------

S2LSubLspDescriptor::S2LSubLspDescriptor(const S2LSubLspDescriptor& other)
{
    *this = other;
}

S2LSubLspDescriptor& S2LSubLspDescriptor::operator=(const S2LSubLspDescriptor& other)
{
    if (this != &other) {
        m_s2l.reset(other.m_s2l ? other.m_s2l->Clone() : nullptr);
        m_sero.reset(other.m_sero ? new ObjP2MPSERO(*other.m_sero) : nullptr);
    }
    return *this;
}

void S2LSubLspDescriptor::Release()
{
    m_s2l.reset();
    m_sero.reset();
}

bool S2LSubLspDescriptor::TakeObjects(ObjectList& list)
{
    bool taken = m_s2l && m_s2l->TakeMatching(list);
    if (m_sero) taken = m_sero->TakeMatching(list) && taken;
    return taken;
}

bool S2LSubLspDescriptor::AppendObjects(ObjectRefs& list) const
{
    bool appended = Object::AppendIfIncluded(list, m_s2l.get());
    if (m_sero) appended = Object::AppendIfIncluded(list, m_sero.get()) && appended;
    return appended;
}

// --- the list ------------------------------------------------------------------------------

void S2LSubLspDescriptorList::SetSource(const ObjectIndex* index, const EmProto_EBlob* rawBody)
{
    m_index = index;
    m_rawBody = rawBody;
    m_pending = true;
}

void S2LSubLspDescriptorList::Build()
{
    if (!m_descriptors.empty() || !m_pending || m_index == nullptr || m_rawBody == nullptr) return;
    const ObjectIndex& index = *m_index;
    for (size_t i = 0; i < index.size(); ++i) {
        if (index[i].classNum != kClassS2LSubLsp) continue;
        std::unique_ptr<Object> object = Object::DecodeIndexed(*m_rawBody, index[i]);
        auto* s2l = dynamic_cast<ObjS2LSubLsp*>(object.get());
        if (s2l == nullptr) continue;
        S2LSubLspDescriptor descriptor;
        descriptor.m_s2l.reset(s2l);
        object.release();
        if (i + 1 < index.size() && index[i + 1].classNum == kClassP2MPSecondaryExplicitRoute) {
            std::unique_ptr<Object> route = Object::DecodeIndexed(*m_rawBody, index[i + 1]);
            if (auto* sero = dynamic_cast<ObjP2MPSERO*>(route.get())) {
                descriptor.m_sero.reset(sero);
                route.release();
            }
        }
        m_descriptors.push_back(std::move(descriptor));
    }
}

void S2LSubLspDescriptorList::GetDescriptor(unsigned index, const S2LSubLspDescriptor*& out)
{
    out = nullptr;
    Build();
    if (index < m_descriptors.size()) out = &m_descriptors[index];
}

bool S2LSubLspDescriptorList::GetObjects(ObjectRefs& list) const
{
    bool all = true;
    for (const auto& d : m_descriptors) all = d.AppendObjects(list) && all;
    return all;
}

bool S2LSubLspDescriptorList::SetObjects(ObjectList& list)
{
    m_descriptors.clear();
    for (auto it = list.begin(); it != list.end();) {
        if (dynamic_cast<ObjS2LSubLsp*>(it->get()) == nullptr) {
            ++it;
            continue;
        }
        S2LSubLspDescriptor descriptor;
        it = MoveOutAs(descriptor.m_s2l, list, it);
        if (it != list.end() && dynamic_cast<ObjP2MPSERO*>(it->get()) != nullptr) {
            it = MoveOutAs(descriptor.m_sero, list, it);
        }
        m_descriptors.push_back(std::move(descriptor));
    }
    return true;
}

void S2LSubLspDescriptorList::AssignCopy(std::unique_ptr<S2LSubLspDescriptorList>& slot,
                                         const S2LSubLspDescriptorList* list)
{
    AssignCopyOf(slot, list);
}

}  // namespace ERSVP
