#include "eOpenFlowTableFeatures.h"

#include <algorithm>
#include <sstream>

#include "eArchive.h"
#include "eOpenFlowBitText.h"

namespace OpenFlow {

namespace {

constexpr const char* kInstructionNames[] = {
    "Go To Table", "Write Metadata", "Write Actions", "Apply Actions", "Clear Actions", "Meter", "Experimenter",
};

constexpr const char* kActionNames[] = {
    "Output",    "Copy TTL Out", "Copy TTL In", "Set MPLS TTL",    "Decrement MPLS TTL",    "Push VLAN",
    "Pop VLAN",  "Push MPLS",    "Pop MPLS",    "Set Queue",       "Group",                 "Set Network TTL",
    "Decrement Network TTL",     "Set Field",   "Push PBB",        "Pop PBB",               "Experimenter",
};

// Bit i is the OXM basic field i (0 to 39), bit 40 the experimenter; the
// set-field bits name entries 3 to 39. The three lower-case words are the
// names as shown.
constexpr const char* kMatchNames[] = {
    "In Port",
    "Physical In Port",
    "Metadata",
    "Ethernet destination",
    "Ethernet source",
    "Ethernet Type",
    "VLAN ID",
    "VLAN Priority",
    "IP DSCP",
    "IP ECN",
    "IP protocol",
    "IPv4 Source",
    "IPv4 Destination",
    "TCP Source",
    "TCP Destination",
    "UDP Source",
    "UDP Destination",
    "SCTP Source",
    "SCTP Destination",
    "ICMP Type",
    "ICMP Code",
    "ARP Opcode",
    "ARP Source IPv4 Address",
    "ARP Destination IPv4 Address",
    "ARP Source Hardware Address",
    "ARP Destination Hardware Address",
    "IPv6 Source",
    "IPv6 Destination",
    "IPv6 Flow Label",
    "ICMPv6 Type",
    "ICMPv6 Code",
    "IPv6 ND Target",
    "IPv6 ND SLL",
    "IPv6 ND TLL",
    "MPLS Label",
    "MPLS TC",
    "MPLS BoS",
    "PBB ISID",
    "Tunnel ID",
    "IPv6 Ext Header",
    "Experimenter",
};
constexpr size_t kFirstSetField = 3;

static_assert(std::size(kInstructionNames) == ETableFeaturePropertyInstruction::kWidth);
static_assert(std::size(kActionNames) == ETableFeaturePropertyAction::kWidth);
static_assert(std::size(kMatchNames) == ETableFeaturePropertyMatch::kWidth);
static_assert(std::size(kMatchNames) - kFirstSetField - 1 == ETableFeaturePropertySetField::kWidth);

void Names(const char* const* first, const char* const* last, std::vector<std::string>& names)
{
    names.assign(first, last);
}

}  // namespace

void GetInstructionNames(std::vector<std::string>& names)
{
    Names(std::begin(kInstructionNames), std::end(kInstructionNames), names);
}
void GetActionNames(std::vector<std::string>& names)
{
    Names(std::begin(kActionNames), std::end(kActionNames), names);
}
void GetMatchFieldNames(std::vector<std::string>& names)
{
    Names(std::begin(kMatchNames), std::end(kMatchNames), names);
}
void GetSetFieldNames(std::vector<std::string>& names)
{
    Names(std::begin(kMatchNames) + kFirstSetField, std::end(kMatchNames) - 1, names);
}

struct TableFeatureRows {
    using I = ETableFeaturePropertyInstruction;
    using A = ETableFeaturePropertyAction;
    using M = ETableFeaturePropertyMatch;
    using S = ETableFeaturePropertySetField;
    using E = ETableFeaturePropertyExperimenter;
    using N = ETableFeaturePropertyNextTable;
    using T = ETableFeatureStatsTriggerAttribute;
    static constexpr EmProto_eHal::ConfigClass kClass{.versioned = false};

    static constexpr EmProto_eHal::ConfigField<I> kInstruction[] = {
        BitText::BitsRow<I, I::kWidth, &I::instructionBits>("instructionBits"),
        EmProto_eHal::ConfigRows<I>::Member<&I::experimenterData>("experimenterData").Archived(1),
        EmProto_eHal::ConfigRows<I>::Member<&I::experimenterId>("experimenterId").Archived(1),
        EmProto_eHal::ConfigRows<I>::Member<&I::experimenterDataLength>("experimenterDataLength").Archived(1),
    };
    // The bit text third here, first in the instruction property.
    static constexpr EmProto_eHal::ConfigField<A> kAction[] = {
        EmProto_eHal::ConfigRows<A>::Member<&A::experimenterData>("experimenterData").Archived(1),
        EmProto_eHal::ConfigRows<A>::Member<&A::experimenterId>("experimenterId").Archived(1),
        BitText::BitsRow<A, A::kWidth, &A::actionBits>("actionBits"),
        EmProto_eHal::ConfigRows<A>::Member<&A::experimenterDataLength>("experimenterDataLength").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigField<M> kMatch[] = {
        BitText::BitsRow<M, M::kWidth, &M::fieldBits>("fieldBits"),
        EmProto_eHal::ConfigRows<M>::Member<&M::hasMask>("hasMask").Archived(1),
        EmProto_eHal::ConfigRows<M>::Member<&M::experimenterData>("experimenterData").Archived(1),
        EmProto_eHal::ConfigRows<M>::Member<&M::experimenterField>("experimenterField").Archived(1),
        EmProto_eHal::ConfigRows<M>::Member<&M::experimenterId>("experimenterId").Archived(1),
        EmProto_eHal::ConfigRows<M>::Member<&M::experimenterDataLength>("experimenterDataLength").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigField<S> kSetField[] = {
        BitText::BitsRow<S, S::kWidth, &S::fieldBits>("fieldBits"),
    };
    static constexpr EmProto_eHal::ConfigField<E> kExperimenter[] = {
        EmProto_eHal::ConfigRows<E>::Member<&E::experimenterData>("experimenterData").Archived(1),
        EmProto_eHal::ConfigRows<E>::Member<&E::experimenterId>("experimenterId").Archived(1),
        EmProto_eHal::ConfigRows<E>::Member<&E::experimenterType>("experimenterType").Archived(1),
        EmProto_eHal::ConfigRows<E>::Member<&E::experimenterDataLength>("experimenterDataLength").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigField<N> kNextTable[] = {
        EmProto_eHal::ConfigRows<N>::Member<&N::tableIds>("tableIds").Archived(1),
    };
    using F = EmProto_eHal::ConfigRows<T>;
    static constexpr EmProto_eHal::ConfigField<T> kAttribute[] = {
        F::Member<&T::propertyMask>("propertyMask").Archived(1),
        F::Member<&T::instructions>("instructions").Archived(1),
        F::Member<&T::instructionsMiss>("instructionsMiss").Archived(1),
        F::Member<&T::nextTables>("nextTables").Archived(1),
        F::Member<&T::nextTablesMiss>("nextTablesMiss").Archived(1),
        F::Member<&T::writeActions>("writeActions").Archived(1),
        F::Member<&T::writeActionsMiss>("writeActionsMiss").Archived(1),
        F::Member<&T::applyActions>("applyActions").Archived(1),
        F::Member<&T::applyActionsMiss>("applyActionsMiss").Archived(1),
        F::Member<&T::match>("match").Archived(1),
        F::Member<&T::wildcards>("wildcards").Archived(1),
        F::Member<&T::applySetField>("applySetField").Archived(1),
        F::Member<&T::applySetFieldMiss>("applySetFieldMiss").Archived(1),
        F::Member<&T::writeSetField>("writeSetField").Archived(1),
        F::Member<&T::writeSetFieldMiss>("writeSetFieldMiss").Archived(1),
        F::Member<&T::experimenter>("experimenter").Archived(1),
        F::Member<&T::experimenterMiss>("experimenterMiss").Archived(1),
        F::Member<&T::requestFlag>("requestFlag").Archived(1),
        F::Member<&T::tableId>("tableId").Archived(1),
        F::Member<&T::timeout>("timeout").Archived(1),
        F::Member<&T::config>("config").Archived(1),
        F::Member<&T::maxEntries>("maxEntries").Archived(1),
        F::Member<&T::tableName>("tableName").Archived(1),
        F::Member<&T::metadataMatch>("metadataMatch").Archived(1),
        F::Member<&T::metadataWrite>("metadataWrite").Archived(1),
    };
};

#define OPENFLOW_TABLE_FEATURE_FIELDS(Class, rows)                                      \
    const EmProto_eHal::ConfigFields<Class>& Class::Fields()                            \
    {                                                                                   \
        static constexpr EmProto_eHal::ConfigFields<Class> kFields(TableFeatureRows::kClass, \
                                                                   TableFeatureRows::rows); \
        return kFields;                                                                 \
    }

OPENFLOW_TABLE_FEATURE_FIELDS(ETableFeaturePropertyInstruction, kInstruction)
OPENFLOW_TABLE_FEATURE_FIELDS(ETableFeaturePropertyAction, kAction)
OPENFLOW_TABLE_FEATURE_FIELDS(ETableFeaturePropertyMatch, kMatch)
OPENFLOW_TABLE_FEATURE_FIELDS(ETableFeaturePropertySetField, kSetField)
OPENFLOW_TABLE_FEATURE_FIELDS(ETableFeaturePropertyExperimenter, kExperimenter)
OPENFLOW_TABLE_FEATURE_FIELDS(ETableFeaturePropertyNextTable, kNextTable)
OPENFLOW_TABLE_FEATURE_FIELDS(ETableFeatureStatsTriggerAttribute, kAttribute)
#undef OPENFLOW_TABLE_FEATURE_FIELDS

void ETableFeaturePropertyInstruction::SetBit(unsigned position, bool on)
{
    if (position < kWidth) instructionBits.set(position, on);
}
void ETableFeaturePropertyAction::SetBit(unsigned position, bool on)
{
    if (position < kWidth) actionBits.set(position, on);
}
void ETableFeaturePropertyMatch::SetBit(unsigned position, bool on)
{
    if (position < kWidth) fieldBits.set(position, on);
}
void ETableFeaturePropertySetField::SetBit(unsigned position, bool on)
{
    if (position < kWidth) fieldBits.set(position, on);
}

std::string ETableFeaturePropertyNextTable::ToString() const
{
    std::string text;
    for (uint8_t id : tableIds) {
        if (!text.empty()) text += ',';
        text += std::to_string(id);
    }
    return text;
}

void ETableFeaturePropertyNextTable::FromString(const std::string& text)
{
    std::set<uint8_t> ids;
    // Every piece between commas, empty ones included (they hold no number).
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::istringstream piece(text.substr(start, end - start));
        uint32_t id = 0;
        if (piece >> id) ids.insert(static_cast<uint8_t>(std::min<uint32_t>(id, kMaxTableId)));
        start = end + 1;
    }
    if (!ids.empty()) tableIds = std::move(ids);
}

}  // namespace OpenFlow
