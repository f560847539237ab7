#include "eMulticastLDPConfigOpaqueValueElement.h"

#include <algorithm>
#include <iterator>

#include "eArchive.h"
#include "eComponentId.h"
#include "eWireBytes.h"

namespace {

// The element's header on the wire: type, then a 16-bit length.
constexpr unsigned kHeaderBytes = 3;

// Keeps the leading bytes and pads with zeros at the end.
void ResizeAtEnd(EmProto_EBlob& blob, unsigned n)
{
    const unsigned old = blob.GetSize();
    if (old >= n) {
        blob.Truncate(n);
        return;
    }
    blob.SetCapacity(n, true);
    blob.Fill(0, old, n - old);
}

void AssignKeepingSize(EmProto_EBlob& blob, const EmProto_EBlob& value)
{
    const unsigned size = blob.GetSize();
    blob.Assign(value);
    ResizeAtEnd(blob, size);
}

struct TypeLength {
    uint8_t type;
    uint16_t length;
};
// RFC 6388 section 2.3 and RFC 6826 / 7246 / 7442: the lengths of the
// opaque values the types define.
constexpr TypeLength kTypeLengths[] = {{2, 11}, {3, 8}, {4, 32}, {5, 9}, {6, 33}};

struct HolderList {
    unsigned kind;
    uint32_t listId;
};
// The tag of the opaque-value list in each kind of holder.
constexpr HolderList kHolderLists[] = {
    {EMulticastLDPConfigOpaqueValueElement::kParentLeafRange, 10},
    {EMulticastLDPConfigOpaqueValueElement::kParentRootRange, 8},
    {EMulticastLDPConfigOpaqueValueElement::kParentL3Site, 24},
    {EMulticastLDPConfigOpaqueValueElement::kParentSenderSite, 31},
    {EMulticastLDPConfigOpaqueValueElement::kParentEvi, 2},
};

// A description longer than this ends with "...".
constexpr size_t kDescribedChars = 20;

}  // namespace

EMulticastLDPOpaqueValueHolder::~EMulticastLDPOpaqueValueHolder() = default;

EMulticastLDPConfigOpaqueValueElement::EMulticastLDPConfigOpaqueValueElement()
{
    ResizeAtEnd(m_value, kDefaultLength);
    ResizeAtEnd(m_increment, kDefaultLength);
}

EMulticastLDPConfigOpaqueValueElement::~EMulticastLDPConfigOpaqueValueElement() = default;

EMulticastLDPConfigOpaqueValueElement& EMulticastLDPConfigOpaqueValueElement::operator=(
    const EMulticastLDPConfigOpaqueValueElement& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const EmProto_eHal::ConfigFields<EMulticastLDPConfigOpaqueValueElement>& EMulticastLDPConfigOpaqueValueElement::Fields()
{
    using R = EMulticastLDPConfigOpaqueValueElement;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {
        {0x23320000, 1},
        {0x23320001, 2},
        {0x23320002, 3},
    };
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMulticastLDPConfigOpaqueValueElement::SerializeIn",
        .version = kVersion,
        .versionWord = kVersionWord,
        .legacy = kOlderWords,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 4,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent"),
        F::Member<&R::m_declaredLength>("declaredLength").Archived(3),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_type>("type").Setter<&R::SetType>().Archived(1).Edit(kFieldType),
        F::Member<&R::m_length>("length").Setter<&R::EditLength>().Archived(1).Edit(kFieldLength).Clamp(kLengthRule),
        F::Member<&R::m_value>("value").Setter<&R::SetValue>().Archived(1).Edit(kFieldValue),
        F::Member<&R::m_increment>("increment").Setter<&R::SetIncrement>().Archived(1).Edit(kFieldIncrement),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

const EmProto_eHal::ConfigComponent2* EMulticastLDPConfigOpaqueValueElement::SetParent(
    const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = parent;
    return parent;
}

void EMulticastLDPConfigOpaqueValueElement::GetIDPath(EmProto_EComponentId& path, unsigned parentKind) const
{
    path.Clear();
    const auto holder = std::find_if(std::begin(kHolderLists), std::end(kHolderLists),
                                     [parentKind](const HolderList& h) { return h.kind == parentKind; });
    if (holder != std::end(kHolderLists)) {
        if (const auto* owner = dynamic_cast<const EMulticastLDPOpaqueValueHolder*>(m_parent)) {
            owner->GetIDPath(path);
        }
        path.Append(holder->listId);
    }
    path.Append(m_localId);
}

uint16_t EMulticastLDPConfigOpaqueValueElement::DefaultLength(uint8_t type)
{
    for (const TypeLength& t : kTypeLengths) {
        if (t.type == type) return t.length;
    }
    return kDefaultLength;
}

void EMulticastLDPConfigOpaqueValueElement::SetType(uint8_t type)
{
    m_type = type;
    const uint16_t length = DefaultLength(type);
    SetLength(length, length);
}

void EMulticastLDPConfigOpaqueValueElement::SetLength(uint16_t n, uint16_t m)
{
    m_declaredLength = std::max(n, m);
    m_length = kLengthRule(n);
    ResizeAtEnd(m_value, m_length);
    ResizeAtEnd(m_increment, m_length);
}

void EMulticastLDPConfigOpaqueValueElement::SetValue(const EmProto_EBlob& value)
{
    AssignKeepingSize(m_value, value);
}

void EMulticastLDPConfigOpaqueValueElement::SetIncrement(const EmProto_EBlob& increment)
{
    AssignKeepingSize(m_increment, increment);
}

std::string EMulticastLDPConfigOpaqueValueElement::TypeName(uint8_t type)
{
    return type == kTypeGenericLspId ? "Generic LSP Identifier" : std::to_string(type);
}

EmProto_EBlob EMulticastLDPConfigOpaqueValueElement::EncodeList(const List& list)
{
    EmProto_EBlob out;
    for (const EMulticastLDPConfigOpaqueValueElement& e : list) {
        const unsigned bytes = std::min(e.m_value.GetSize(), 0xFFFFu);
        unsigned char head[kHeaderBytes] = {e.m_type};
        EmProto_Wire::Store16(head + 1, static_cast<uint16_t>(bytes));
        out.Append(EmProto_EBlob(head, kHeaderBytes));
        out.Append(EmProto_EBlob(e.m_value.GetData(), bytes));
    }
    return out;
}

bool EMulticastLDPConfigOpaqueValueElement::ParseList(const void* bytes, unsigned count, List& list)
{
    EmProto_Wire::EWireReader in(bytes, count);
    while (in.Left() != 0) {
        EMulticastLDPConfigOpaqueValueElement element;
        uint8_t type = 0;
        uint16_t length = 0;
        in.U8(type);
        element.SetType(type);
        if (!in.U16(length)) return false;
        element.SetLength(length, length);
        if (!in.Has(element.m_declaredLength)) return false;
        element.SetValue(EmProto_EBlob(in.Here(), element.m_declaredLength));
        in.Skip(element.m_declaredLength);
        list.push_back(element);
    }
    return true;
}

void EMulticastLDPConfigOpaqueValueElement::IncrementList(List& list)
{
    for (EMulticastLDPConfigOpaqueValueElement& e : list) {
        EmProto_EBlob sum(e.m_value);
        sum.Add(e.m_increment);
        e.SetValue(sum);
    }
}

bool EMulticastLDPConfigOpaqueValueElement::ListsEqual(const List& a, const List& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.m_type == y.m_type && x.m_declaredLength == y.m_declaredLength && x.m_length == y.m_length &&
               x.m_value == y.m_value && x.m_increment == y.m_increment;
    });
}

std::string EMulticastLDPConfigOpaqueValueElement::DescribeList(const List& list)
{
    std::string text;
    for (const EMulticastLDPConfigOpaqueValueElement& e : list) {
        if (text.size() > kDescribedChars) {
            text += "...";
            break;
        }
        text += e.m_type == kTypeGenericLspId ? "Tlv Type 'Generic LSP Identifier' "
                                              : "Tlv Type " + std::to_string(e.m_type) + " ";
    }
    return text;
}
