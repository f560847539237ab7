// Objects of the PIM-SM tree with every archived field off its default, and
// the small helpers the PIM-SM tests share.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "eArchive.h"
#include "eIPAddress.h"
#include "ePIMSMServer.h"

namespace pimsmtest {

using namespace ePIMSM;

// Builds the sample objects and archives that the PIM-SM tests work on. The makers choose values
// that differ from the defaults, because a field left at its default would look right even if it
// were never written or read. They nest: the interface takes copies of all five range kinds, while
// router and server get one default child, enough to make their lists non-empty. Edit sends a
// single value through a class's own edit path, RoundTrip writes and rereads a whole object, and
// WrittenAt uses the field table to produce the text of an earlier version.
inline EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

// The archive of one value, as an edit reads it.
template <class T>
EmProto_EArchive ValueArchive(const T& value)
{
    // One archive is written and then switched to loading, so the reader gets exactly the tokens
    // just stored.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << value;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

// The type of value picks the archive operator, so a test must pass the type the edited field
// reads, for example true and not 1 for a bool. The path is taken by value, which lets a caller
// give a braced list of ids.
template <class C, class T>
bool Edit(C& object, std::vector<uint32_t> path, const T& value)
{
    EmProto_EArchive ar = ValueArchive(value);
    return object.ProcessEdit(path.begin(), path.end(), ar);
}

template <class C>
EmProto_EArchive Archived(const C& object)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    object.SerializeOut(ar);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

template <class C>
C RoundTrip(const C& object)
{
    EmProto_EArchive ar = Archived(object);
    // Reading into a default object makes a lost row visible: it would keep its default where the
    // source has another value.
    C read;
    read.SerializeIn(ar);
    return read;
}

inline EPIMSMRange RangeFields()
{
    EPIMSMRange r(EPIMSMRange::kTypeAssert);
    r.SetSourceGroupMapping(5);
    // The family must come before the addresses and widths, because changing it resets them; set
    // last, it would drop ff1e::5 and 2001::1. A source width of 100 also needs the longer
    // addresses of this family.
    r.SetAddressFamily(2);
    r.SetGroupAddress(Ip("ff1e::5"));
    r.SetGroupMaskWidth(64);
    r.SetGroupCount(7);
    r.SetSourceAddress(Ip("2001::1"));
    r.SetSourceMaskWidth(100);
    r.SetSourceCount(3);
    return r;
}

inline EPIMSMRegisterRange RegisterFields()
{
    EPIMSMRegisterRange r;
    r.SetLocalId(4);
    r.SetEnabled(true);
    r.SetParam1(false);
    // A default register range carries this type too, so the group count, 9 against 1, is what
    // sets the nested range apart.
    EPIMSMRange range(EPIMSMRange::kTypeRegister);
    range.SetGroupCount(9);
    r.SetRange(range);
    r.SetRpAddress(Ip("10.1.1.1"));
    r.SetParam4(100);
    r.SetParam5(7000);
    r.SetParam6(11);
    r.SetParam7(12);
    r.SetParam8(true);
    r.SetParam9(13);
    r.SetRegisterSuppressionTime(70);
    r.SetRegisterProbeTime(8);
    return r;
}

// spare1 and spare2 get no value, which is why the field case lists them as unset. The numbers
// that are set all differ from one another, so two swapped rows cannot go unnoticed.
inline EPIMSMMulticastGroupRange GroupFields()
{
    EPIMSMMulticastGroupRange r;
    r.SetLocalId(3);
    r.SetEnabled(true);
    r.SetMgrType(4);
    EPIMSMRange range;
    range.SetGroupCount(5);
    r.SetRange(range);
    r.SetRpAddress(Ip("10.0.0.9"));
    r.SetPruneSourceAddress(Ip("10.0.0.7"));
    r.SetPruneSourceCount(2);
    r.SetParam10(20);
    r.SetParam8(61);
    r.SetParam11(6);
    r.SetPruneSourceMaskWidth(24);
    r.SetParam5(false);
    r.SetParam7(true);
    r.SetParam9(true);
    r.SetParam13(true);
    return r;
}

// The hold time stays above the interval, 200 against 70, as it does in the defaults, 150 against
// 60.
inline EPIMSMCRPRange CrpFields()
{
    EPIMSMCRPRange r;
    r.SetLocalId(6);
    r.SetEnabled(true);
    r.SetCrpAddress(Ip("10.2.2.2"));
    r.SetCrpCount(4);
    r.SetGroupAddress(Ip("226.0.0.0"));
    r.SetGroupMaskWidth(24);
    r.SetGroupCount(10);
    r.SetInterval(70);
    r.SetHoldTime(200);
    r.SetParam6(61);
    r.SetParam13(4);
    r.SetParam14(2);
    r.SetPriority(100);
    return r;
}

inline EPIMSMDataMDTRange MdtFields()
{
    EPIMSMDataMDTRange r;
    r.SetLocalId(2);
    r.SetEnabled(true);
    EPIMSMRange range;
    range.SetGroupCount(3);
    r.SetRange(range);
    r.SetDataMdtGroupAddress(Ip("231.0.0.0"));
    r.SetDataMdtGroupMaskWidth(24);
    r.SetDataMdtGroupCount(4);
    r.SetParam5(false);
    r.SetParam6(false);
    r.SetParam7(61);
    return r;
}

inline EPIMSMAssertRange AssertFields()
{
    EPIMSMAssertRange r;
    r.SetLocalId(8);
    r.SetEnabled(true);
    EPIMSMRange range(EPIMSMRange::kTypeAssert);
    // One changed token, 16 for 32, is enough to make the whole range row differ from its default.
    range.SetGroupMaskWidth(16);
    r.SetRange(range);
    r.SetParam2(4);
    r.SetParam3(181);
    r.SetParam4(2);
    return r;
}

// Each number is one above its default, such as 65 for 64 or 131 for 130, the smallest step that
// tells a stored value from a fresh one.
inline EPIMSMBootstrap BootstrapFields()
{
    EPIMSMBootstrap b;
    b.SetLocalId(1);
    b.SetPriority(65);
    b.SetHashMaskLength(31);
    b.SetInterval(61);
    b.SetTimeout(131);
    b.SetParam5(true);
    return b;
}

inline EPIMSMFilteredIPAddress FilterFields()
{
    EPIMSMFilteredIPAddress f;
    f.SetAddress(Ip("10.0.0.0"));
    f.SetAuxValue(3);
    f.SetPrefixLength(8);
    return f;
}

inline EPIMSMInterface InterfaceFields()
{
    EPIMSMInterface i;
    i.SetLocalId(5);
    i.SetEnabled(true);
    i.SetParam23(23);
    // This alone creates the bootstrap entry, so bootstrapList fills without a call to
    // SetBootstrap.
    i.SetBootstrapEnabled(true);
    // The address family is left alone in this maker. A change after this point would reset the
    // neighbour and the ranges added below.
    i.SetUpstreamNeighborAddress(Ip("10.9.9.9"));
    i.AddDataMDTRangeCopy(MdtFields());
    i.AddCRPRangeCopy(CrpFields());
    i.AddMulticastGroupRangeCopy(GroupFields());
    i.AddRegisterRangeCopy(RegisterFields());
    i.AddAssertRangeCopy(AssertFields());
    i.SetGenIdMode(1);
    i.SetHelloIntervalAndHoldTime(31, 106);
    i.SetParam9(6);
    i.SetLanPruneDelay(501);
    i.SetOverrideInterval(2501);
    i.SetParam8(1);
    i.SetParam20(true);
    i.SetParam12(false);
    i.SetParam13(7);
    i.SetParam16(true);
    i.SetParam24(true);
    i.SetParam17(false);
    i.SetParam18(false);
    i.SetParam22(false);
    i.SetParam25(true);
    i.SetParam27(false);
    i.SetInterfaceId(7);
    return i;
}

inline EPIMSMRouter RouterFields()
{
    EPIMSMRouter r;
    r.SetLocalId(2);
    r.SetEnabled(true);
    // A default interface will do, since a single item already takes the row away from the empty
    // list's tokens.
    r.AddInterfaceCopy(EPIMSMInterface());
    r.SetParam2(2);
    r.SetParam3(3);
    r.SetInterval(61);
    r.SetHoldTime(190);
    r.SetParam7(181);
    r.SetParam8(62);
    r.SetParam9(9);
    return r;
}

inline EPIMSMServer ServerFields()
{
    EPIMSMServer s;
    s.AddRouterCopy(EPIMSMRouter());
    s.SetEnabled(true);
    s.SetRateControlEnabled(true);
    s.SetParam3(3);
    s.SetParam4(4);
    s.SetParam5(5);
    s.SetParam6(6);
    s.SetParam7(true);
    s.SetParam8(8);
    s.SetParam9(9);
    s.SetParam10(10);
    s.SetParam13(13);
    s.SetSkipJoinPruneHwFilter(true);
    s.SetParam15(15);
    s.SetParam16(true);
    s.SetSrcIpFilterMode(2);
    s.SetSrcIpFiltersFromText("10.0.0.0/8");
    return s;
}

}  // namespace pimsmtest

namespace pimsmtest {

// The archive a class wrote at an older version: the version word, the
// base part when that version had it, then every row the version carries.
template <class C>
std::string WrittenAt(const C& object, unsigned version)
{
    // The current table supplies both the row writers and the versions each row belongs to, so no
    // old archive has to be kept as text.
    const auto& table = C::Fields();
    const EmProto_eHal::ConfigClass& cls = table.Class();
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << version;
    // The compile-time test is needed because the cast does not compile for a class that is not a
    // ConfigComponent2. The inner test then asks the table whether this version had the base part:
    // with baseSince at 3, version 2 leaves it out and version 3 writes it.
    if constexpr (std::is_base_of_v<EmProto_eHal::ConfigComponent2, C>) {
        if (cls.base == EmProto_eHal::ConfigBase::kComponent2 && version >= cls.baseSince) {
            static_cast<const EmProto_eHal::ConfigComponent2&>(object).SerializeOut(ar);
        }
    }
    for (const auto& row : table.Rows()) {
        // Values carry no names in the archive, so table order is what tells a reader which is
        // which. Rows without a writer are passed over, and a null when means the row has no
        // condition.
        if (!row.Carries(version) || row.write == nullptr) continue;
        if (row.when == nullptr || row.when(object)) row.write(object, ar);
    }
    return ar.ToText();
}

}  // namespace pimsmtest
