/*
 * Keeps a match as a set of wildcard flags plus a map from a one-byte key to a blob holding the
 * archived value. A field's value sits under its index and its mask under the index plus
 * kMatchMaskKeyOffset. Typed stores archive a value and pass it to SetFieldBlob, which also clears
 * the field's flag; typed getters load the blob back, and wildcarding a field drops both of its
 * entries. The cookie and experimenter members live outside the map. A 1.0 match can be converted
 * into this form, and the text getters render either a wildcard or the loaded value.
 */
#include "eOpenFlowMatchCriteria131.h"

#include "eArchive.h"
#include "eOpenFlowMatchCriteria.h"
#include "eOpenFlowMatchText.h"

namespace OpenFlow {

namespace {

// The all-ones texts are what the address getters return for a key with no entry, where the number
// getters return 0.
constexpr const char* kAllOnesIPv4 = "255.255.255.255";
constexpr const char* kAllOnesIPv6 = "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF";
constexpr const char* kAllOnesMac = "FF:FF:FF:FF:FF:FF";

// Stores and loads use the same operators' archive type, so the mode has to be set before anything
// is streamed.
EmProto_EArchive Storing()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

// Each read builds its own archive over the blob, so it starts at the first byte and no read
// position is shared between getters.
EmProto_EArchive Loading(const EmProto_EBlob& blob)
{
    EmProto_EArchive ar;
    ar.SetBuffer(blob, true);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

// Whether a key reads as an IPv6 address when it has no entry: the IPv6
// fields, and the masks of those that keep one.
bool IsIPv6Key(uint8_t key)
{
    if (key < kMatchFieldCount) return kMatchFieldRows[key].ipv6;
    if (key < 2 * kMatchFieldCount) {
        // Keys from kMatchFieldCount up to twice that are masks. The index stays inside the table
        // for all of them only while kMatchMaskKeyOffset equals kMatchFieldCount.
        const MatchFieldRow& row = kMatchFieldRows[key - kMatchMaskKeyOffset];
        return row.ipv6 && row.maskable;
    }
    return false;
}

// The netmask of a 1.0 wildcarded-bit count, most significant byte first:
// 0.0.0.0 for 32 or more.
EmProto_EIPAddress CountMask(uint32_t count)
{
    // The test comes before the subtraction, which would wrap for counts above 32. A count of 8
    // becomes prefix length 24 and so 255.255.255.0.
    const uint32_t mask = count >= EOpenFlowMatchCriteria::kWholeAddress
                              ? 0
                              : EOpenFlowMatchCriteria::PrefixLengthToMask(EOpenFlowMatchCriteria::kWholeAddress - count);
    // Splitting by shifts gives the same byte order on every host, which copying the integer's
    // memory would not.
    const unsigned char bytes[4] = {static_cast<unsigned char>(mask >> 24), static_cast<unsigned char>(mask >> 16),
                                    static_cast<unsigned char>(mask >> 8), static_cast<unsigned char>(mask)};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

// Returns 0 for a missing entry, which looks the same as a stored 0; GetFieldBlob tells the two
// apart. T has to be the type the value was stored with, because the blob is read back exactly as
// that type.
template <class T>
T ReadNumber(const EOpenFlowMatchCriteria131& c, uint8_t key)
{
    EmProto_EBlob blob;
    if (!c.GetFieldBlob(key, blob)) return 0;
    EmProto_EArchive ar = Loading(blob);
    T value = 0;
    ar >> value;
    return value;
}

}  // namespace

// SetWildcard removes a field's entries, so a field ignored that way leaves no old value behind to
// make two matches differ, unlike in the 1.0 match.
bool EOpenFlowMatchCriteria131::operator==(const EOpenFlowMatchCriteria131& o) const
{
    return experimenterHasMask == o.experimenterHasMask && experimenterPayload == o.experimenterPayload &&
           experimenterId == o.experimenterId && experimenterLength == o.experimenterLength &&
           experimenterField == o.experimenterField && cookie == o.cookie && cookieMask == o.cookieMask &&
           fieldWildcards == o.fieldWildcards && fieldValues == o.fieldValues;
}

// Turning a wildcard on discards the value and the mask for good. Turning it off only clears the
// flag and creates no entry, so the getters then return their defaults until a value is stored.
void EOpenFlowMatchCriteria131::SetWildcard(int index, bool on)
{
    // Checked before the casts below, where a negative index would become a huge size_t and an
    // unrelated one-byte key.
    if (index < 0 || index >= static_cast<int>(kMatchFieldCount)) return;
    fieldWildcards.set(static_cast<size_t>(index), on);
    if (on) {
        fieldValues.erase(static_cast<uint8_t>(index));
        fieldValues.erase(static_cast<uint8_t>(index + kMatchMaskKeyOffset));
    }
}

// Goes through SetWildcard for each field, so switching all on also removes every field's value
// and mask, while switching all off keeps what is stored.
void EOpenFlowMatchCriteria131::SetAllWildcards(bool on)
{
    for (unsigned i = 0; i < kMatchFieldCount; ++i) SetWildcard(static_cast<int>(i), on);
}

// Replaces any earlier entry under the key. A value key also ends the field's wildcard; a mask key
// does not, so a mask stored alone leaves the field ignored.
void EOpenFlowMatchCriteria131::SetFieldBlob(uint8_t key, const EmProto_EBlob& blob)
{
    fieldValues[key] = blob;
    if (key < kMatchFieldCount) fieldWildcards.reset(key);
}

namespace {
// The writing half of the pair with ReadNumber: the type of the argument fixes the layout of the
// blob and thereby the getter that can read it.
template <class T>
EmProto_EBlob Archived(const T& value)
{
    EmProto_EArchive ar = Storing();
    ar << value;
    return ar.GetBuffer();
}
}  // namespace

// The overload chosen decides the stored width, so a caller passing a plain number has to give it
// the field's own type.
void EOpenFlowMatchCriteria131::StoreTyped(uint8_t key, uint8_t value) { SetFieldBlob(key, Archived(value)); }
void EOpenFlowMatchCriteria131::StoreTyped(uint8_t key, uint16_t value) { SetFieldBlob(key, Archived(value)); }
void EOpenFlowMatchCriteria131::StoreTyped(uint8_t key, uint32_t value) { SetFieldBlob(key, Archived(value)); }
void EOpenFlowMatchCriteria131::StoreTyped(uint8_t key, unsigned long long value)
{
    SetFieldBlob(key, Archived(value));
}
void EOpenFlowMatchCriteria131::StoreTyped(uint8_t key, const EmProto_EIPAddress& value)
{
    SetFieldBlob(key, Archived(value));
}
void EOpenFlowMatchCriteria131::StoreTyped(uint8_t key, const EmProto_EMACAddress& value)
{
    SetFieldBlob(key, Archived(value));
}

// Works in three steps whose order matters: wildcard everything, store every 1.0 value, then apply
// the 1.0 wildcards. Storing a value clears its flag, so flags applied before the values would be
// lost.
EOpenFlowMatchCriteria131& EOpenFlowMatchCriteria131::ConvertFromOpenFlow10(const EOpenFlowMatchCriteria& m)
{
    using C10 = EOpenFlowMatchCriteria;
    const uint32_t w = m.GetWildcards();
    Reset();
    // Fields that have no 1.0 counterpart are not touched again and stay ignored.
    SetAllWildcards(true);
    SetVlanPcp(static_cast<uint8_t>(m.GetDlVlanPcp()));
    SetIpDscp(m.GetNwTos());
    SetIpProto(m.GetNwProto());
    SetInPort(m.GetInPort());
    SetVlanVid(m.GetDlVlan());
    SetEthType(m.GetDlType());
    // The 1.0 match has one port pair for either transport, so the same numbers go to the TCP and
    // the UDP fields; the IP protocol is not consulted.
    SetTcpSrc(m.GetTpSrc());
    SetTcpDst(m.GetTpDst());
    SetUdpSrc(m.GetTpSrc());
    SetUdpDst(m.GetTpDst());
    SetIpv4Src(m.GetNwSrc());
    SetIpv4Dst(m.GetNwDst());
    SetEthSrc(m.GetDlSrc());
    SetEthDst(m.GetDlDst());
    // 1.0 counts ignored bits while this form stores a netmask, so a count of 8 turns into
    // 255.255.255.0.
    SetIpv4SrcMask(CountMask(m.GetNwSrcWildcardCount()));
    SetIpv4DstMask(CountMask(m.GetNwDstWildcardCount()));
    // A count above 31 ignores the whole address; wildcarding the field
    // drops the value and the mask just stored.
    const struct {
        EOpenFlowMatchField field;
        // The address rows compare the count in place instead of shifting it down: 31 << 8 is
        // 0x1F00 and 31 << 14 is 0x7C000. A source count of 32 gives 0x2000, which is greater, so
        // the field is ignored; 31 still keeps the address and its mask.
        bool on;
    } bits[] = {
        {kIpv4Src, (w & C10::kWildcardNwSrcMask) > 0x1F00},
        {kIpv4Dst, (w & C10::kWildcardNwDstMask) > 0x7C000},
        {kIpProto, (w & C10::kWildcardNwProto) != 0},
        {kInPort, (w & C10::kWildcardInPort) != 0},
        {kVlanVid, (w & C10::kWildcardDlVlan) != 0},
        {kVlanPcp, (w & C10::kWildcardDlVlanPcp) != 0},
        {kEthSrc, (w & C10::kWildcardDlSrc) != 0},
        {kEthDst, (w & C10::kWildcardDlDst) != 0},
        {kEthType, (w & C10::kWildcardDlType) != 0},
        {kTcpSrc, (w & C10::kWildcardTpSrc) != 0},
        {kUdpSrc, (w & C10::kWildcardTpSrc) != 0},
        {kTcpDst, (w & C10::kWildcardTpDst) != 0},
        {kUdpDst, (w & C10::kWildcardTpDst) != 0},
        {kIpDscp, (w & C10::kWildcardNwTos) != 0},
    };
    for (const auto& bit : bits) SetWildcard(bit.field, bit.on);
    return *this;
}

const EmProto_eHal::ConfigFields<EOpenFlowMatchCriteria131>& EOpenFlowMatchCriteria131::Fields()
{
    using R = EOpenFlowMatchCriteria131;
    using F = EmProto_eHal::ConfigRows<R>;
    // The archive carries no version word.
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = kReadFunction, .versioned = false};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // The count and a flag per field; a read sets the bits it is given
        // and drops the flags of fields past the last.
        F::Member<&R::fieldWildcards>("fieldWildcards")
            .Through([](const R& r, EmProto_EArchive& ar) { ar << r.fieldWildcards; },
                     [](R& r, EmProto_EArchive& ar) {
                         // The archive's own count drives the loop, so data written with a
                         // different number of fields can still be read through to the next row.
                         const unsigned flags = ar.GetCount(kReadFunction);
                         for (unsigned i = 0; i < flags; ++i) {
                             bool on = false;
                             // Read before the index is tested, because a flag that is dropped
                             // must still be consumed or the following rows would start at the
                             // wrong place.
                             ar >> on;
                             if (i < kMatchFieldCount) r.fieldWildcards.set(i, on);
                         }
                     })
            .Archived(1),
        // The count and each entry in key order; a read adds the entries,
        // and a key already present keeps its value.
        F::Member<&R::fieldValues>("fieldValues")
            .Through([](const R& r, EmProto_EArchive& ar) { ar << r.fieldValues; },
                     [](R& r, EmProto_EArchive& ar) {
                         const unsigned entries = ar.GetCount(kReadFunction);
                         for (unsigned i = 0; i < entries; ++i) {
                             uint8_t key = 0;
                             EmProto_EBlob blob;
                             ar >> key >> blob;
                             // Fills the map directly, without SetFieldBlob, so the wildcard flags
                             // stay as the row above read them. If the archive repeats a key, the
                             // first entry wins.
                             r.fieldValues.emplace(key, blob);
                         }
                     })
            .Archived(1),
        F::Member<&R::experimenterHasMask>("experimenterHasMask").Archived(1),
        F::Member<&R::experimenterPayload>("experimenterPayload").Archived(1),
        F::Member<&R::experimenterId>("experimenterId").Archived(1),
        F::Member<&R::experimenterLength>("experimenterLength").Archived(1),
        F::Member<&R::experimenterField>("experimenterField").Archived(1),
        F::Member<&R::cookie>("cookie").Archived(1),
        F::Member<&R::cookieMask>("cookieMask").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOpenFlowMatchCriteria131& criteria)
{
    criteria.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOpenFlowMatchCriteria131& criteria)
{
    criteria.SerializeIn(ar);
    return ar;
}

// --- typed getters and texts -----------------------------------------------------

bool EOpenFlowMatchCriteria131::GetFieldBlob(uint8_t key, EmProto_EBlob& out) const
{
    // Looks only at the map, not at the wildcard flag. When there is no entry, out keeps what the
    // caller had in it.
    const auto it = fieldValues.find(key);
    if (it == fieldValues.end()) return false;
    out = it->second;
    return true;
}

uint8_t EOpenFlowMatchCriteria131::GetFieldUInt8(uint8_t key) const { return ReadNumber<uint8_t>(*this, key); }
uint16_t EOpenFlowMatchCriteria131::GetFieldUInt16(uint8_t key) const { return ReadNumber<uint16_t>(*this, key); }
uint32_t EOpenFlowMatchCriteria131::GetFieldUInt32(uint8_t key) const { return ReadNumber<uint32_t>(*this, key); }
unsigned long long EOpenFlowMatchCriteria131::GetFieldUInt64(uint8_t key) const
{
    return ReadNumber<unsigned long long>(*this, key);
}

EmProto_EIPAddress EOpenFlowMatchCriteria131::GetFieldIPAddress(uint8_t key) const
{
    EmProto_EIPAddress address;
    // The default goes in first and is replaced only if an entry exists. The key decides its
    // family, so a missing IPv6 field or mask does not read as an IPv4 address.
    address.FromString(IsIPv6Key(key) ? kAllOnesIPv6 : kAllOnesIPv4);
    EmProto_EBlob blob;
    if (GetFieldBlob(key, blob)) {
        EmProto_EArchive ar = Loading(blob);
        ar >> address;
    }
    return address;
}

EmProto_EMACAddress EOpenFlowMatchCriteria131::GetFieldMACAddress(uint8_t key) const
{
    EmProto_EMACAddress address(kAllOnesMac);
    EmProto_EBlob blob;
    if (GetFieldBlob(key, blob)) {
        EmProto_EArchive ar = Loading(blob);
        ar >> address;
    }
    return address;
}

// Two switches share the work: the text kind picks the special forms, and plain decimals go on to
// the second, where the value type picks the getter of the right width. A field that is neither
// wildcarded nor stored prints its getter's default.
std::string EOpenFlowMatchCriteria131::FieldText(EOpenFlowMatchField field) const
{
    // Also guards the table lookup below, which has no row for such an index.
    if (field >= kMatchFieldCount) return "";
    if (IsWildcarded(field)) return MatchText::kWildcard;
    const MatchFieldRow& row = kMatchFieldRows[field];
    switch (row.text) {
    case MatchTextKind::kAddress: return GetFieldIPAddress(field).ToString();
    case MatchTextKind::kMac: return GetFieldMACAddress(field).ToString();
    case MatchTextKind::kTypeHex: return MatchText::TypeHex(GetFieldUInt16(field));
    case MatchTextKind::kVlanId: return MatchText::VlanId(GetFieldUInt16(field));
    case MatchTextKind::kDecimal: break;
    }
    switch (row.type) {
    case MatchValueType::kU8: return MatchText::Decimal(GetFieldUInt8(field));
    case MatchValueType::kU16: return MatchText::Decimal(GetFieldUInt16(field));
    case MatchValueType::kU32: return MatchText::Decimal(GetFieldUInt32(field));
    case MatchValueType::kU64: return MatchText::Decimal(GetFieldUInt64(field));
    // The experimenter field is shown by its id, which is a member of its own and not a map entry.
    case MatchValueType::kExperimenter: return MatchText::Decimal(experimenterId);
    default: return "";
    }
}

// Uses the same stored VLAN id as the field's own text, but a wildcarded one gives the
// not-applicable text here instead of the wildcard.
std::string EOpenFlowMatchCriteria131::GetVlanPresentText() const
{
    if (IsWildcarded(kVlanVid)) return MatchText::kNotApplicable;
    return MatchText::VlanPresent(GetFieldUInt16(kVlanVid));
}

// The cookie has no wildcard flag, so its number is printed even when it was not set.
std::string EOpenFlowMatchCriteria131::GetCookieText() const { return MatchText::Decimal(cookie); }

// Searches the rows in order and returns a pointer into the constant table, which the caller must
// not free, or null for an unknown number.
const MatchFieldRow* FindMatchFieldByOxm(uint8_t oxmField)
{
    // Tested first so that a row carrying this marker in place of a number cannot be returned as a
    // match.
    if (oxmField == kNoOxmField) return nullptr;
    for (const MatchFieldRow& row : kMatchFieldRows) {
        if (row.oxm == oxmField) return &row;
    }
    return nullptr;
}

}  // namespace OpenFlow
