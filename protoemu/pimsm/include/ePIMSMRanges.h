// The leaves of a PIM-SM interface: register ranges (the (S,G) pairs the
// emulated router registers with an RP), multicast group ranges (joined or
// pruned toward an RP), assert ranges, data MDT ranges (with their pool of
// data MDT groups), candidate-RP ranges and the interface's bootstrap
// (BSR) settings; and one entry of the port's source IP filter list with
// the list's archive and text forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "ePIMSMRange.h"

namespace ePIMSM {

class EPIMSMInterface;

// What every child of an interface keeps of its place: its local id in the
// interface's list and the interface (not owned).
class EPIMSMInterfaceChild : public EmProto_eHal::ConfigComponent2 {
public:
    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EPIMSMInterface* GetInterface() const { return m_parent; }
    const EPIMSMInterface* GetParent() const { return m_parent; }
    // The lists' hooks: an interface is stored as it is; through the plain
    // component form a component of another class stores null.
    const EPIMSMInterface* SetParent(const EPIMSMInterface* parent)
    {
        m_parent = parent;
        return m_parent;
    }
    const EPIMSMInterface* SetParent(const EmProto_eHal::ConfigComponent2* parent);

protected:
    EPIMSMInterfaceChild() = default;
    EPIMSMInterfaceChild(const EPIMSMInterfaceChild& other) : ConfigComponent2(other), m_localId(other.m_localId) {}
    EPIMSMInterfaceChild& operator=(const EPIMSMInterfaceChild&) = delete;
    // The interface's path, the list's selector, the local id.
    void BuildPath(uint32_t selector, EmProto_EComponentId& path) const;

    uint32_t m_localId = 0;
    const EPIMSMInterface* m_parent = nullptr;
};

#define EPIMSM_LEAF_BASICS(Class)                                                                \
    Class(const Class& other) : EPIMSMInterfaceChild(other) { Fields().Assign(*this, other); }   \
    Class& operator=(const Class& other) { return EmProto_eHal::CopyAndSwap(*this, other); }     \
    void Swap(Class& other) { Fields().Swap(*this, other); }                                     \
    void Reset() { Fields().Reset(*this); }                                                      \
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }                 \
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }                         \
    void GetIDPath(EmProto_EComponentId& path) const { BuildPath(kListSelector, path); }         \
    static const EmProto_eHal::ConfigFields<Class>& Fields()

class EPIMSMRegisterRange : public EPIMSMInterfaceChild {
public:
    static constexpr int kVersion = 6;
    static constexpr uint32_t kListSelector = 3;
    static constexpr EmProto_eHal::FieldClamp kParam4Rule{.max = 1024, .zero = 64};
    static constexpr EmProto_eHal::FieldClamp kParam5Rule{.min = 100};

    EPIMSMRegisterRange();
    EPIMSM_LEAF_BASICS(EPIMSMRegisterRange);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    bool IsEnabled() const { return m_enabled; }
    bool SetEnabled(bool on)
    {
        m_enabled = on;
        return true;
    }
    EPIMSMRange& GetRange() { return m_range; }
    const EPIMSMRange& GetRange() const { return m_range; }
    bool SetRange(const EPIMSMRange& range)
    {
        m_range = range;
        return true;
    }
    const EmProto_EIPAddress& GetRpAddress() const { return m_rpAddress; }
    bool SetRpAddress(const EmProto_EIPAddress& address);
    bool SetAddressFamily(uint32_t family);
    bool GetParam1() const { return m_param1; }
    bool SetParam1(bool v) { return Store(m_param1, v); }
    uint16_t GetParam4() const { return m_param4; }
    bool SetParam4(uint16_t v);
    uint32_t GetParam5() const { return m_param5; }
    bool SetParam5(uint32_t v);
    uint16_t GetParam6() const { return m_param6; }
    bool SetParam6(uint16_t v) { return Store(m_param6, v); }
    uint16_t GetParam7() const { return m_param7; }
    bool SetParam7(uint16_t v) { return Store(m_param7, v); }
    bool GetParam8() const { return m_param8; }
    bool SetParam8(bool v) { return Store(m_param8, v); }
    uint16_t GetParam9() const { return m_param9; }
    bool SetParam9(uint16_t v) { return Store(m_param9, v); }
    uint32_t GetRegisterSuppressionTime() const { return m_registerSuppressionTime; }
    bool SetRegisterSuppressionTime(uint32_t v) { return Store(m_registerSuppressionTime, v); }
    uint32_t GetRegisterProbeTime() const { return m_registerProbeTime; }
    bool SetRegisterProbeTime(uint32_t v) { return Store(m_registerProbeTime, v); }

private:
    template <class T>
    static bool Store(T& to, T v)
    {
        to = v;
        return true;
    }

    EPIMSMRange m_range{EPIMSMRange::kTypeRegister};
    EmProto_EIPAddress m_rpAddress;
    uint32_t m_param5 = 60000;
    uint32_t m_registerSuppressionTime = 60;
    uint32_t m_registerProbeTime = 5;
    uint16_t m_param4 = 64;
    uint16_t m_param6 = 3000;
    uint16_t m_param7 = 3000;
    uint16_t m_param9 = 0;
    bool m_enabled = false;
    bool m_param1 = true;  // false: the handler keeps learned register states for the range
    bool m_param8 = false;
};

class EPIMSMMulticastGroupRange : public EPIMSMInterfaceChild {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kListSelector = 2;

    EPIMSMMulticastGroupRange();
    EPIMSM_LEAF_BASICS(EPIMSMMulticastGroupRange);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    bool IsEnabled() const { return m_enabled; }
    bool SetEnabled(bool on)
    {
        m_enabled = on;
        return true;
    }
    EPIMSMRange& GetRange() { return m_range; }
    const EPIMSMRange& GetRange() const { return m_range; }
    bool SetRange(const EPIMSMRange& range)
    {
        m_range = range;
        return true;
    }
    int32_t GetMgrType() const { return m_mgrType; }
    void SetMgrType(int32_t v) { m_mgrType = v; }
    uint32_t GetPruneSourceCount() const { return m_pruneSourceCount; }
    void SetPruneSourceCount(uint32_t v) { m_pruneSourceCount = v; }
    bool GetParam5() const { return m_param5; }
    void SetParam5(bool v) { m_param5 = v; }
    bool GetParam7() const { return m_param7; }
    void SetParam7(bool v) { m_param7 = v; }
    uint16_t GetParam8() const { return m_param8; }
    void SetParam8(uint16_t v) { m_param8 = v; }
    bool GetParam9() const { return m_param9; }
    void SetParam9(bool v) { m_param9 = v; }
    uint32_t GetParam10() const { return m_param10; }
    bool SetParam10(uint32_t v);
    uint16_t GetParam11() const { return m_param11; }
    void SetParam11(uint16_t v) { m_param11 = v; }
    bool GetParam13() const { return m_param13; }
    void SetParam13(bool v) { m_param13 = v; }
    uint16_t GetSpare1() const { return m_spare1; }
    uint16_t GetSpare2() const { return m_spare2; }
    const EmProto_EIPAddress& GetRpAddress() const { return m_rpAddress; }
    bool SetRpAddress(const EmProto_EIPAddress& address);
    const EmProto_EIPAddress& GetPruneSourceAddress() const { return m_pruneSourceAddress; }
    bool SetPruneSourceAddress(const EmProto_EIPAddress& address);
    uint8_t GetPruneSourceMaskWidth() const { return m_pruneSourceMaskWidth; }
    bool SetPruneSourceMaskWidth(uint8_t width);
    bool SetAddressFamily(uint32_t family);

private:
    bool IsV6() const { return m_range.GetAddressFamily() == 2; }

    int32_t m_mgrType = 1;
    EPIMSMRange m_range{EPIMSMRange::kTypeGroup};
    EmProto_EIPAddress m_rpAddress;
    EmProto_EIPAddress m_pruneSourceAddress;
    uint32_t m_pruneSourceCount = 0;
    uint32_t m_param10 = 10;  // takes the prune source count's place for type 4 ranges
    uint16_t m_param8 = 60;
    uint16_t m_spare1 = 0;
    uint16_t m_spare2 = 0;
    uint16_t m_param11 = 5;
    bool m_enabled = false;
    uint8_t m_pruneSourceMaskWidth = 32;
    bool m_param5 = true;
    bool m_param7 = false;
    bool m_param9 = false;
    bool m_param13 = false;
};

class EPIMSMCRPRange : public EPIMSMInterfaceChild {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kListSelector = 30;
    // The flag byte.
    static constexpr uint8_t kEnabledBit = 0x01;
    static constexpr uint8_t kParam2OffBit = 0x02;  // set: param2 false
    static constexpr uint8_t kParam5ZeroBit = 0x04;
    static constexpr uint8_t kParam5OneBit = 0x08;
    static constexpr uint8_t kIPv6Bit = 0x10;
    static constexpr EmProto_eHal::FieldClamp kCountRule{.max = 65535, .zero = 1};
    static constexpr EmProto_eHal::FieldClamp kByteRule{.max = 255};
    static constexpr EmProto_eHal::FieldClamp kParam14Rule{.max = 3};

    EPIMSMCRPRange();
    EPIMSM_LEAF_BASICS(EPIMSMCRPRange);

    // An id no row edits, 7 among them, is the serialise error; 0 and an
    // empty path are refused.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    bool IsEnabled() const { return (m_flags & kEnabledBit) != 0; }
    bool SetEnabled(bool on);
    int32_t GetAddressFamily() const { return (m_flags & kIPv6Bit) != 0 ? 2 : 1; }
    bool SetAddressFamily(int32_t family);
    uint8_t GetFlags() const { return m_flags; }
    bool GetParam2() const { return (m_flags & kParam2OffBit) == 0; }
    void SetParam2(bool on);
    int32_t GetParam5() const;
    void SetParam5(int32_t value);
    uint16_t GetParam6() const { return m_param6; }
    bool SetParam6(uint32_t value);
    uint16_t GetParam13() const { return m_param13; }
    bool SetParam13(uint32_t value);
    uint8_t GetParam14() const { return m_param14; }
    bool SetParam14(uint32_t value);
    uint8_t GetPriority() const { return m_priority; }
    bool SetPriority(uint32_t value);
    uint16_t GetCrpCount() const { return m_crpCount; }
    bool SetCrpCount(uint32_t value);
    const EmProto_EIPAddress& GetCrpAddress() const { return m_crpAddress; }
    bool SetCrpAddress(const EmProto_EIPAddress& address);
    const EmProto_EIPAddress& GetGroupAddress() const { return m_groupAddress; }
    bool SetGroupAddress(const EmProto_EIPAddress& address);
    uint16_t GetGroupCount() const { return m_groupCount; }
    bool SetGroupCount(uint32_t count);
    uint8_t GetGroupMaskWidth() const { return m_groupMaskWidth; }
    bool SetGroupMaskWidth(uint8_t width);
    uint16_t GetInterval() const { return m_interval; }
    bool SetInterval(uint32_t interval);
    uint16_t GetHoldTime() const { return m_holdTime; }
    bool SetHoldTime(uint32_t holdTime);

private:
    void EditParam2(int32_t value) { SetParam2(value != 0); }
    bool IsV6() const { return (m_flags & kIPv6Bit) != 0; }

    EmProto_EIPAddress m_crpAddress;
    EmProto_EIPAddress m_groupAddress;
    uint16_t m_crpCount = 1;
    uint16_t m_groupCount = 1;
    uint16_t m_interval = 60;
    uint16_t m_holdTime = 150;
    uint16_t m_param6 = 60;
    uint16_t m_param13 = 3;
    uint8_t m_param14 = 3;
    uint8_t m_groupMaskWidth = 32;
    uint8_t m_priority = 192;
    uint8_t m_flags = kParam2OffBit | kParam5ZeroBit;
};

class EPIMSMDataMDTRange : public EPIMSMInterfaceChild {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListSelector = 21;

    EPIMSMDataMDTRange();
    EPIMSM_LEAF_BASICS(EPIMSMDataMDTRange);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    bool IsEnabled() const { return m_enabled; }
    bool SetEnabled(bool on)
    {
        m_enabled = on;
        return true;
    }
    EPIMSMRange& GetRange() { return m_range; }
    const EPIMSMRange& GetRange() const { return m_range; }
    bool SetRange(const EPIMSMRange& range)
    {
        m_range = range;
        return true;
    }
    const EmProto_EIPAddress& GetDataMdtGroupAddress() const { return m_dataMdtGroupAddress; }
    bool SetDataMdtGroupAddress(const EmProto_EIPAddress& address);
    uint32_t GetDataMdtGroupCount() const { return m_dataMdtGroupCount; }
    bool SetDataMdtGroupCount(uint32_t count);
    uint8_t GetDataMdtGroupMaskWidth() const { return m_dataMdtGroupMaskWidth; }
    bool SetDataMdtGroupMaskWidth(uint8_t width)
    {
        m_dataMdtGroupMaskWidth = width;
        return true;
    }
    bool GetParam5() const { return m_param5; }
    bool SetParam5(bool v)
    {
        m_param5 = v;
        return true;
    }
    bool GetParam6() const { return m_param6; }
    void SetParam6(bool v) { m_param6 = v; }
    uint16_t GetParam7() const { return m_param7; }
    bool SetParam7(uint16_t v)
    {
        m_param7 = v;
        return true;
    }
    bool SetAddressFamily(uint32_t family);

private:
    EPIMSMRange m_range{EPIMSMRange::kTypeGroup};
    EmProto_EIPAddress m_dataMdtGroupAddress;
    uint32_t m_dataMdtGroupCount = 1;
    uint16_t m_param7 = 60;
    uint8_t m_dataMdtGroupMaskWidth = 32;
    bool m_param5 = true;
    bool m_param6 = true;
    bool m_enabled = false;
};

class EPIMSMAssertRange : public EPIMSMInterfaceChild {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListSelector = 4;

    EPIMSMAssertRange();
    EPIMSM_LEAF_BASICS(EPIMSMAssertRange);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    bool IsEnabled() const { return m_enabled; }
    bool SetEnabled(bool on)
    {
        m_enabled = on;
        return true;
    }
    EPIMSMRange& GetRange() { return m_range; }
    const EPIMSMRange& GetRange() const { return m_range; }
    bool SetRange(const EPIMSMRange& range)
    {
        m_range = range;
        return true;
    }
    uint32_t GetParam2() const { return m_param2; }
    void SetParam2(uint32_t v) { m_param2 = v; }
    uint32_t GetParam3() const { return m_param3; }
    void SetParam3(uint32_t v) { m_param3 = v; }
    uint32_t GetParam4() const { return m_param4; }
    void SetParam4(uint32_t v) { m_param4 = v; }

private:
    EPIMSMRange m_range{EPIMSMRange::kTypeAssert};
    uint32_t m_param2 = 3;
    uint32_t m_param3 = 180;
    uint32_t m_param4 = 1;
    bool m_enabled = false;
};

// The interface's bootstrap router settings (RFC 5059): the list that holds
// it is a single slot.
class EPIMSMBootstrap : public EPIMSMInterfaceChild {
public:
    static constexpr int kVersion = 2;
    static constexpr uint8_t kParam5Bit = 0x01;
    static constexpr uint8_t kIPv6Bit = 0x02;
    static constexpr EmProto_eHal::FieldClamp kPriorityRule{.max = 255, .zero = 1};
    static constexpr EmProto_eHal::FieldClamp kNonZeroRule{.zero = 1};

    EPIMSMBootstrap() = default;
    EPIMSMBootstrap(const EPIMSMBootstrap& other) : EPIMSMInterfaceChild(other) { Fields().Assign(*this, other); }
    EPIMSMBootstrap& operator=(const EPIMSMBootstrap& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    void Swap(EPIMSMBootstrap& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EPIMSMBootstrap>& Fields();
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }

    uint16_t GetPriority() const { return m_priority; }
    bool SetPriority(uint32_t priority);
    uint16_t GetHashMaskLength() const { return m_hashMaskLength; }
    bool SetHashMaskLength(uint32_t length);
    uint16_t GetInterval() const { return m_interval; }
    bool SetInterval(uint32_t interval);
    uint16_t GetTimeout() const { return m_timeout; }
    bool SetTimeout(uint32_t timeout);
    bool GetParam5() const { return (m_flags & kParam5Bit) != 0; }
    void SetParam5(bool on) { m_flags = static_cast<uint8_t>(on ? m_flags | kParam5Bit : m_flags & ~kParam5Bit); }
    uint8_t GetFlags() const { return m_flags; }
    int32_t GetAddressFamily() const { return (m_flags & kIPv6Bit) != 0 ? 2 : 1; }
    bool SetAddressFamily(uint32_t family);

private:
    uint16_t m_priority = 64;
    uint16_t m_hashMaskLength = 30;
    uint16_t m_interval = 60;
    uint16_t m_timeout = 130;
    uint8_t m_flags = 0;
};

#undef EPIMSM_LEAF_BASICS

// One entry of the port's source IP filter list.
class EPIMSMFilteredIPAddress {
public:
    static constexpr int kVersion = 1;

    EPIMSMFilteredIPAddress();
    EPIMSMFilteredIPAddress(const EPIMSMFilteredIPAddress& other) = default;
    EPIMSMFilteredIPAddress& operator=(const EPIMSMFilteredIPAddress& other) = default;
    virtual ~EPIMSMFilteredIPAddress() = default;
    void Swap(EPIMSMFilteredIPAddress& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EPIMSMFilteredIPAddress>& Fields();

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }
    int32_t GetAuxValue() const { return m_auxValue; }
    void SetAuxValue(int32_t v) { m_auxValue = v; }
    int32_t GetPrefixLength() const { return m_prefixLength; }
    void SetPrefixLength(int32_t v) { m_prefixLength = v; }
    // "address/prefix".
    std::string ToString() const;

private:
    static void WriteAddressText(const EPIMSMFilteredIPAddress& f, EmProto_EArchive& ar);
    static void ReadAddressText(EPIMSMFilteredIPAddress& f, EmProto_EArchive& ar);

    EmProto_EIPAddress m_address;
    int32_t m_auxValue = 1;
    int32_t m_prefixLength = 32;
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EPIMSMFilteredIPAddress& f)
{
    f.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, EPIMSMFilteredIPAddress& f)
{
    f.SerializeIn(ar);
    return ar;
}

using EPIMSMFilterList = std::vector<EPIMSMFilteredIPAddress>;

void AppendDefaultFilter(EPIMSMFilterList& list);
// The count, then every entry; a count of 0 reads as the one default entry.
void WriteFilterList(EmProto_EArchive& ar, const EPIMSMFilterList& list);
void ReadFilterList(EmProto_EArchive& ar, EPIMSMFilterList& list);
// Replaces the list by the "address/prefix" entries of a comma-separated
// text, or leaves it as it is when any entry does not parse, when it holds
// more than one entry and `allowMany` is false, or when an address is not
// of `family` (17, 18; 0 takes either). An empty text gives the one default
// entry.
void ParseFilterList(EPIMSMFilterList& list, const std::string& text, bool allowMany, unsigned short family);
// The pieces between the separators; empty pieces are dropped.
std::vector<std::string> SplitText(const std::string& text, char separator);
std::string FormatFilterList(const EPIMSMFilterList& list);
// The first entry followed by "...".
std::string FormatFilterListShort(const EPIMSMFilterList& list);

}  // namespace ePIMSM
