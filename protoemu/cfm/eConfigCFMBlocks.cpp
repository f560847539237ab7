/*
 * Builds one compile-time field table for each CFM settings block, which Fields() returns by
 * reference so that instances share it. Row order is archive order: Archived(n) names the first
 * version that holds a row, and a row without it stays out of the archive. Edit gives the id under
 * which a row can be changed. Member rows with a Setter send edits through it, while an archive
 * read stores the raw value. The setters beside the tables keep related values in step: intervals
 * go in steps of 100, the LM timeout follows its interval, and TLV blobs are cut or padded to
 * their length fields.
 */
#include "eConfigCFMBlocks.h"

#include <algorithm>
#include <cstring>

#include "eArchive.h"
#include "eCFMDefaults.h"

namespace CFM {

namespace {

using EmProto_eHal::ConfigClass;

// A block archives its version, then its rows; no component part.
constexpr ConfigClass BlockClass(const char* reader, int version, unsigned line)
{
    // The line comes in as an argument because __LINE__ written here would give this same line for
    // each block instead of the line of its own table.
    return ConfigClass{.readFunction = reader, .version = version, .line = line};
}

// FromHexString fills an existing blob, so this wrapper returns one by value for use in a
// constructor's initialiser list.
EmProto_EBlob HexBlob(const char* text)
{
    EmProto_EBlob blob;
    blob.FromHexString(text);
    return blob;
}

}  // namespace

// --- AIS ---

const EmProto_eHal::ConfigFields<ConfigCFMAIS>& ConfigCFMAIS::Fields()
{
    using R = ConfigCFMAIS;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = BlockClass("CFM::ConfigCFMAIS::SerializeIn", kVersion, __LINE__);
    // Only the flags and the MAC address reach the archive. The views have an edit id but no
    // Archived, so they can be edited by name without adding anything to the stored form. Moving
    // the first two rows would change the archive layout.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_aisFlags>("aisFlags").Archived(1),
        F::Member<&R::m_aisMacAddress>("aisMacAddress").Archived(1).Edit(kFieldMacAddress),
        F::View<&R::GetAisMode, &R::SetAisMode>("aisMode").Edit(kFieldMode).Unlisted(),
        F::View<&R::GetAisEnabledToken, &R::SetAisEnabledToken>("aisEnabled").Edit(kFieldEnabled).Unlisted(),
        F::View<&R::GetAisOptionA, &R::SetAisOptionA>("aisOptionA").Edit(kFieldOptionA).Unlisted(),
        F::View<&R::GetAisOptionB, &R::SetAisOptionB>("aisOptionB").Edit(kFieldOptionB).Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- LCK ---

const EmProto_eHal::ConfigFields<ConfigCFMLCK>& ConfigCFMLCK::Fields()
{
    using R = ConfigCFMLCK;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = BlockClass("CFM::ConfigCFMLCK::SerializeIn", kVersion, __LINE__);
    // Same layout as the AIS table, flags before address, with one more option view. That view is
    // not archived either, so it leaves the stored form alone.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_lckFlags>("lckFlags").Archived(1),
        F::Member<&R::m_lckMacAddress>("lckMacAddress").Archived(1).Edit(kFieldMacAddress),
        F::View<&R::GetLckMode, &R::SetLckMode>("lckMode").Edit(kFieldMode).Unlisted(),
        F::View<&R::GetLckEnabledToken, &R::SetLckEnabledToken>("lckEnabled").Edit(kFieldEnabled).Unlisted(),
        F::View<&R::GetLckOptionA, &R::SetLckOptionA>("lckOptionA").Edit(kFieldOptionA).Unlisted(),
        F::View<&R::GetLckOptionB, &R::SetLckOptionB>("lckOptionB").Edit(kFieldOptionB).Unlisted(),
        F::View<&R::GetLckOptionC, &R::SetLckOptionC>("lckOptionC").Edit(kFieldOptionC).Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- TST ---

void ConfigCFMTST::SetTstInterval(uint16_t interval)
{
    // Values below 100 are ignored and the old interval stays, since rounding down would turn them
    // into 0. Others drop to a multiple of 100: 250 becomes 200.
    if (interval < 100) return;
    m_tstInterval = static_cast<uint16_t>(interval - interval % 100);
}

// Limits the step so that frame size plus step does not pass kMaxFrameSize. With 100 bytes of room
// a step of 300 is stored as 100; with no room it becomes 0. The result depends on the frame size
// at the time of the call, so set the size first.
void ConfigCFMTST::SetTstFrameSizeStep(uint32_t step)
{
    // A frame size read from an archive may lie above the largest frame.
    const uint32_t room = m_tstFrameSize < kMaxFrameSize ? kMaxFrameSize - m_tstFrameSize : 0;
    m_tstFrameSizeStep = std::min(step, room);
}

// Version 1 kept the flags in one byte. Reading into a local of that width keeps the archive
// position right for the rows that follow, and the value is then widened into the member.
void ConfigCFMTST::ReadV1Flags(ConfigCFMTST& t, EmProto_EArchive& ar)
{
    uint8_t flags = 0;
    ar >> flags;
    t.m_tstFlags = flags;
}

// Version 1 stored whole seconds in one byte; the member holds thousandths. 65 gives 65000, while
// 66 would give 66000 and is capped at 65535 to fit 16 bits. The member is written directly, so
// the cap is not rounded to a multiple of 100 as SetTstInterval would do.
void ConfigCFMTST::ReadV1Interval(ConfigCFMTST& t, EmProto_EArchive& ar)
{
    uint8_t seconds = 0;
    ar >> seconds;
    t.m_tstInterval = static_cast<uint16_t>(std::min<uint32_t>(seconds * 1000u, 0xFFFF));
}

// Two archive layouts share this table. Version 2 reads frame size, frame size step, interval
// step, flags, interval, count, limit and MAC address. Version 1 skips the first five and takes
// flags and interval from the two hooks, whose Archived(1, 1) confines them to that version, then
// goes on with count. The hooks must therefore stay directly in front of the count row.
const EmProto_eHal::ConfigFields<ConfigCFMTST>& ConfigCFMTST::Fields()
{
    using R = ConfigCFMTST;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass =
        ConfigClass{.readFunction = "CFM::ConfigCFMTST::SerializeIn", .version = kVersion, .line = __LINE__};
    // Version 2 put the frame size and the steps in front and widened the
    // flags and the interval.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_tstFrameSize>("tstFrameSize").Archived(2).Edit(kFieldFrameSize).Clamp(kFrameSizeRule),
        F::Member<&R::m_tstFrameSizeStep>("tstFrameSizeStep")
            .Setter<&R::SetTstFrameSizeStep>()
            .Archived(2)
            .Edit(kFieldFrameSizeStep),
        F::Member<&R::m_tstIntervalStep>("tstIntervalStep")
            .Archived(2)
            .Edit(kFieldIntervalStep)
            .Clamp(kIntervalStepRule),
        F::Member<&R::m_tstFlags>("tstFlags").Archived(2),
        F::Member<&R::m_tstInterval>("tstInterval").Setter<&R::SetTstInterval>().Archived(2).Edit(kFieldInterval),
        F::Hook("v1Flags", &R::ReadV1Flags).Archived(1, 1),
        F::Hook("v1Interval", &R::ReadV1Interval).Archived(1, 1),
        F::Member<&R::m_tstCount>("tstCount").Archived(1).Edit(kFieldCount),
        F::Member<&R::m_tstLimit>("tstLimit").Archived(1).Edit(kFieldLimit),
        F::Member<&R::m_tstMacAddress>("tstMacAddress").Archived(1).Edit(kFieldMacAddress),
        F::View<&R::GetFlag0Token, &R::SetFlag0Token>("tstFlag0").Edit(kFieldFlag0).Unlisted(),
        F::View<&R::GetFlag1Token, &R::SetFlag1Token>("tstFlag1").Edit(kFieldFlag1).Unlisted(),
        F::View<&R::GetTstFlag2, &R::SetTstFlag2>("tstFlag2").Edit(kFieldFlag2).Unlisted(),
        F::View<&R::GetTstFlag3, &R::SetTstFlag3>("tstFlag3").Edit(kFieldFlag3).Unlisted(),
        F::View<&R::GetTstPattern, &R::SetTstPattern>("tstPattern").Edit(kFieldPattern).Unlisted(),
        F::View<&R::GetTstFlag6, &R::SetTstFlag6>("tstFlag6").Edit(kFieldFlag6).Unlisted(),
        F::View<&R::GetTstFlag7, &R::SetTstFlag7>("tstFlag7").Edit(kFieldFlag7).Unlisted(),
        F::View<&R::GetTstFlag8, &R::SetTstFlag8>("tstFlag8").Edit(kFieldFlag8).Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- LM ---

void ConfigCFMLM::SetLmInterval(uint32_t interval)
{
    // An interval below the minimum resets the timeout as well, so the pair stays consistent.
    if (interval < kMinInterval) {
        m_lmInterval = m_lmTimeout = kMinInterval;
        return;
    }
    m_lmInterval = interval - interval % 100;
    // Runs after rounding, so it compares the stored interval. Take a timeout of 5000 and a
    // kMinInterval below 3000: setting 3000 lowers the timeout to 3000, but setting 3050 stores an
    // interval of 3000 and drops the timeout to kMinInterval.
    if (m_lmInterval < m_lmTimeout) m_lmTimeout = interval % 100 == 0 ? m_lmInterval : kMinInterval;
}

// A timeout outside kMinInterval to the current interval falls back to the minimum, not to the
// nearest limit: with an interval of 3000, 3100 gives kMinInterval and 2550 gives 2500. Because
// the check uses the stored interval, set the interval before the timeout.
void ConfigCFMLM::SetLmTimeout(uint32_t timeout)
{
    m_lmTimeout = timeout < kMinInterval || timeout > m_lmInterval ? kMinInterval : timeout - timeout % 100;
}

const EmProto_eHal::ConfigFields<ConfigCFMLM>& ConfigCFMLM::Fields()
{
    using R = ConfigCFMLM;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = BlockClass("CFM::ConfigCFMLM::SerializeIn", kVersion, __LINE__);
// The index is pasted with a u suffix to form an unsigned template argument, and its digit also
// ends the row name. One getter and setter pair thus serves each element.
#define CFM_LM_PAIR_VALUE(n) \
    F::View<&R::GetLmPairValue, &R::SetPairValue, n##u>("lmPairValue" #n).Unlisted()
#define CFM_LM_PAIR_SHORT(n) \
    F::View<&R::GetLmPairShort, &R::SetPairShort, n##u>("lmPairShort" #n).Unlisted()
#define CFM_LM_FLAG(n) \
    F::View<&R::GetFlagToken, &R::SetFlagToken, n##u>("lmFlag" #n).Unlisted()
    // Archive order and edit ids differ here. The archive holds the five values, short 0, the
    // timeout, then shorts 1 to 4. Edit ids alternate value and short for each pair from 1 on:
    // pair n has kFieldPairValue1 + 2(n - 1) and the id after it, so pair 3 has +4 and +5. Element
    // 0 has no id in its own row; the Edited rows further down cover the first pair and take edits
    // only.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_lmInterval>("lmInterval").Setter<&R::SetLmInterval>().Archived(1).Edit(kFieldInterval),
        F::Member<&R::m_lmCount>("lmCount").Archived(1).Edit(kFieldCount),
        CFM_LM_PAIR_VALUE(0).Archived(1),
        CFM_LM_PAIR_VALUE(1).Archived(1).Edit(kFieldPairValue1),
        CFM_LM_PAIR_VALUE(2).Archived(1).Edit(kFieldPairValue1 + 2),
        CFM_LM_PAIR_VALUE(3).Archived(1).Edit(kFieldPairValue1 + 4),
        CFM_LM_PAIR_VALUE(4).Archived(1).Edit(kFieldPairValue1 + 6),
        CFM_LM_PAIR_SHORT(0).Archived(1),
        F::Member<&R::m_lmTimeout>("lmTimeout").Setter<&R::SetLmTimeout>().Archived(1).Edit(kFieldTimeout),
        CFM_LM_PAIR_SHORT(1).Archived(1).Edit(kFieldPairValue1 + 1),
        CFM_LM_PAIR_SHORT(2).Archived(1).Edit(kFieldPairValue1 + 3),
        CFM_LM_PAIR_SHORT(3).Archived(1).Edit(kFieldPairValue1 + 5),
        CFM_LM_PAIR_SHORT(4).Archived(1).Edit(kFieldPairValue1 + 7),
        F::Member<&R::m_lmAux1>("lmAux1").Archived(1).Edit(kFieldAux1),
        F::Member<&R::m_lmAux2>("lmAux2").Archived(1).Edit(kFieldAux2),
        F::Member<&R::m_lmFlags>("lmFlags").Archived(1),
        F::Member<&R::m_lmMacAddress>("lmMacAddress").Archived(1).Edit(kFieldMacAddress),
        // The arrays as a whole, for copies and the listing.
        F::Member<&R::m_lmPairValue>("lmPairValue"),
        F::Member<&R::m_lmPairShort>("lmPairShort"),
        F::Edited<&R::SetFirstPairValue>("lmPairValue0+3").Edit(kFieldPairValueFirst),
        F::Edited<&R::SetFirstPairShort>("lmPairShort0+3").Edit(kFieldPairShortFirst),
        CFM_LM_FLAG(0).Edit(kFieldFlag0),
        CFM_LM_FLAG(2).Edit(kFieldFlag2),
        CFM_LM_FLAG(3).Edit(kFieldFlag3),
        F::Edited<&R::SetFlags13Token>("lmFlag1+3").Edit(kFieldFlags13),
    };
#undef CFM_LM_PAIR_VALUE
#undef CFM_LM_PAIR_SHORT
#undef CFM_LM_FLAG
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- optional TLVs ---

ConfigOptionalTLV::ConfigOptionalTLV()
    : m_chassisId(HexBlob(kCFMZeroBytesHex)),
      m_mgmtAddrDomain(HexBlob(kCFMMgmtAddrDomainHex)),
      m_mgmtAddr(EmProto_EMACAddress(kCFMDefaultTLVMac).GetBlob()),
      m_dataTlvValue(HexBlob(kCFMDataHex)),
      m_orgSpecificTlvValue(HexBlob("00 00 00 00"))
{
}

// Makes the blob exactly n bytes long, keeping its leading bytes. AB CD EF cut to 2 gives AB CD;
// stretched to 5 it gives AB CD EF 00 00. The blob setters below rely on this to match data to a
// length field.
void FitBlob(EmProto_EBlob& blob, unsigned n)
{
    if (n < blob.GetSize()) {
        blob.Truncate(n);
        return;
    }
    // From here the blob holds at most n bytes, so the copy cannot run past the new buffer. For n
    // of 0 the new blob stays empty.
    EmProto_EBlob fitted;
    if (n != 0) {
        fitted.Reset(n);
        fitted.Fill(0, 0, n);
        // An empty blob may have no buffer, and memcpy must not be given a null pointer even for
        // zero bytes.
        if (!blob.IsEmpty()) std::memcpy(fitted.GetData(), blob.GetData(), blob.GetSize());
    }
    blob.Swap(fitted);
}

// Stores 1 to 6 as given, turns 0 into 1 and anything above 6 into 7.
void ConfigOptionalTLV::SetChassisIdSubtype(uint8_t subtype)
{
    if (subtype == 0) subtype = 1;
    if (subtype > 6) {
        m_chassisIdSubtype = 7;
        return;
    }
    m_chassisIdSubtype = subtype;
    // These two subtypes have a fixed id size, so the length is applied again to correct it and
    // refit the id. The subtype must already be stored, because SetChassisIdLength reads the
    // member.
    if (subtype == kSubtypeMacAddress || subtype == kSubtypeNetworkAddress) SetChassisIdLength(m_chassisIdLength);
}

// The subtype can overrule the argument: 20 is stored as 6 for a MAC address and as 4 for a
// network address. Going from the first to the second cuts the id to four bytes, and going back
// pads it with two zeros.
void ConfigOptionalTLV::SetChassisIdLength(uint8_t length)
{
    if (m_chassisIdSubtype == kSubtypeMacAddress) length = 6;
    if (m_chassisIdSubtype == kSubtypeNetworkAddress) length = 4;
    m_chassisIdLength = length;
    FitBlob(m_chassisId, length);
}

// The bytes adapt to the stored length, not the other way round, so a longer id needs its length
// set first or its tail is lost. The other blob setters below work the same way.
void ConfigOptionalTLV::SetChassisId(const EmProto_EBlob& bytes)
{
    m_chassisId = bytes;
    FitBlob(m_chassisId, m_chassisIdLength);
}

void ConfigOptionalTLV::SetMgmtAddrDomainLength(uint8_t length)
{
    m_mgmtAddrDomainLength = length;
    FitBlob(m_mgmtAddrDomain, length);
}

void ConfigOptionalTLV::SetMgmtAddrDomain(const EmProto_EBlob& bytes)
{
    m_mgmtAddrDomain = bytes;
    FitBlob(m_mgmtAddrDomain, m_mgmtAddrDomainLength);
}

void ConfigOptionalTLV::SetMgmtAddrLength(uint8_t length)
{
    m_mgmtAddrLength = length;
    FitBlob(m_mgmtAddr, length);
}

void ConfigOptionalTLV::SetMgmtAddr(const EmProto_EBlob& bytes)
{
    m_mgmtAddr = bytes;
    FitBlob(m_mgmtAddr, m_mgmtAddrLength);
}

// The blob is fitted to the length the rule returned, not to the argument; using the argument
// could leave data and length field apart. The organisation-specific length below follows the same
// pattern.
void ConfigOptionalTLV::SetDataTlvLength(uint16_t length)
{
    m_dataTlvLength = kDataLengthRule(length);
    FitBlob(m_dataTlvValue, m_dataTlvLength);
}

void ConfigOptionalTLV::SetDataTlvValue(const EmProto_EBlob& bytes)
{
    m_dataTlvValue = bytes;
    FitBlob(m_dataTlvValue, m_dataTlvLength);
}

void ConfigOptionalTLV::SetOrgSpecificTlvLength(uint16_t length)
{
    m_orgSpecificTlvLength = kOrgLengthRule(length);
    FitBlob(m_orgSpecificTlvValue, m_orgSpecificTlvLength);
}

void ConfigOptionalTLV::SetOrgSpecificTlvValue(const EmProto_EBlob& bytes)
{
    m_orgSpecificTlvValue = bytes;
    FitBlob(m_orgSpecificTlvValue, m_orgSpecificTlvLength);
}

const EmProto_eHal::ConfigFields<ConfigOptionalTLV>& ConfigOptionalTLV::Fields()
{
    using R = ConfigOptionalTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    // Flags, subtype and the five lengths come before the five blobs in the archive. After an edit
    // has changed a length, calling its setter with the stored value refits the blob.
    static constexpr ConfigClass kClass = BlockClass("CFM::ConfigOptionalTLV::SerializeIn", kVersion, __LINE__);
    // Edits store what they read: a length does not resize its blob here.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_tlvFlags>("tlvFlags").Archived(1).Edit(kFieldTlvFlags),
        F::Member<&R::m_chassisIdSubtype>("chassisIdSubtype").Archived(1).Edit(kFieldChassisIdSubtype),
        F::Member<&R::m_chassisIdLength>("chassisIdLength").Archived(1).Edit(kFieldChassisIdLength),
        F::Member<&R::m_mgmtAddrDomainLength>("mgmtAddrDomainLength").Archived(1).Edit(kFieldMgmtAddrDomainLength),
        F::Member<&R::m_mgmtAddrLength>("mgmtAddrLength").Archived(1).Edit(kFieldMgmtAddrLength),
        F::Member<&R::m_dataTlvLength>("dataTlvLength").Archived(1).Edit(kFieldDataTlvLength),
        F::Member<&R::m_orgSpecificTlvLength>("orgSpecificTlvLength").Archived(1).Edit(kFieldOrgSpecificTlvLength),
        F::Member<&R::m_chassisId>("chassisId").Archived(1).Edit(kFieldChassisId),
        F::Member<&R::m_mgmtAddrDomain>("mgmtAddrDomain").Archived(1).Edit(kFieldMgmtAddrDomain),
        F::Member<&R::m_mgmtAddr>("mgmtAddr").Archived(1).Edit(kFieldMgmtAddr),
        F::Member<&R::m_dataTlvValue>("dataTlvValue").Archived(1).Edit(kFieldDataTlvValue),
        F::Member<&R::m_orgSpecificTlvValue>("orgSpecificTlvValue").Archived(1).Edit(kFieldOrgSpecificTlvValue),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- periodic OAM ---

const EmProto_eHal::ConfigFields<ConfigPeriodicOAMParams>& ConfigPeriodicOAMParams::Fields()
{
    using R = ConfigPeriodicOAMParams;
    using F = EmProto_eHal::ConfigRows<R>;
    // The rows group by kind, not by protocol: the TTL, then intervals, counts and timeouts, each
    // in the order LT, LB, DM. That is the stored order, so regrouping them would break existing
    // archives.
    static constexpr ConfigClass kClass =
        BlockClass("CFM::ConfigPeriodicOAMParams::SerializeIn", kVersion, __LINE__);
    // Edits store the values raw: a timeout above its interval and a TTL
    // of 0 pass.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_ltmTtl>("ltmTtl").Archived(1).Edit(kFieldLtmTtl),
        F::Member<&R::m_ltInterval>("ltInterval").Archived(1).Edit(kFieldLtInterval),
        F::Member<&R::m_lbInterval>("lbInterval").Archived(1).Edit(kFieldLbInterval),
        F::Member<&R::m_dmInterval>("dmInterval").Archived(1).Edit(kFieldDmInterval),
        F::Member<&R::m_ltCount>("ltCount").Archived(1).Edit(kFieldLtCount),
        F::Member<&R::m_lbCount>("lbCount").Archived(1).Edit(kFieldLbCount),
        F::Member<&R::m_dmCount>("dmCount").Archived(1).Edit(kFieldDmCount),
        F::Member<&R::m_ltTimeout>("ltTimeout").Archived(1).Edit(kFieldLtTimeout),
        F::Member<&R::m_lbTimeout>("lbTimeout").Archived(1).Edit(kFieldLbTimeout),
        F::Member<&R::m_dmTimeout>("dmTimeout").Archived(1).Edit(kFieldDmTimeout),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- priorities ---

const EmProto_eHal::ConfigFields<ConfigPriorityParams>& ConfigPriorityParams::Fields()
{
    using R = ConfigPriorityParams;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = BlockClass("CFM::ConfigPriorityParams::SerializeIn", kVersion, __LINE__);
// The edit id follows the index, not the row's place: CFM_PRIORITY(7, 2) is element 7, edit id
// kFieldPriority0 + 7, archived from version 2 on. A version 1 archive supplies only priorities 0
// to 3. The whole-array row after these has no Archived, so the values are not written twice.
#define CFM_PRIORITY(n, since)                                                         \
    F::View<&R::GetPriority, &R::StorePriority, n##u>("priority" #n)                   \
        .Archived(since)                                                               \
        .Edit(kFieldPriority0 + n)                                                     \
        .Unlisted()
    // Version 2 writes its six new priorities in front of the four of
    // version 1.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        CFM_PRIORITY(4, 2), CFM_PRIORITY(5, 2), CFM_PRIORITY(6, 2), CFM_PRIORITY(7, 2), CFM_PRIORITY(8, 2),
        CFM_PRIORITY(9, 2), CFM_PRIORITY(0, 1), CFM_PRIORITY(1, 1), CFM_PRIORITY(2, 1), CFM_PRIORITY(3, 1),
        F::Member<&R::m_priority>("priority"),
    };
#undef CFM_PRIORITY
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace CFM
