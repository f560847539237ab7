// EOSPF3NetworkRange: a simulated grid of OSPFv3 routers behind an emulated
// router: rows x columns nodes joined to their horizontal and vertical
// neighbours, entered at one node, with router IDs from an arithmetic run
// and link networks from a base prefix. The daemon builds the grid; this
// class holds and bounds its parameters.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eOSPF3IPv6Prefix.h"

class EmProto_EArchive;
class EmProto_EComponentId;
class EOSPF3Router;

class EOSPF3NetworkRange : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kMaxGrid = 200;
    static constexpr EmProto_eHal::FieldClamp kGridRule{.min = 1, .max = kMaxGrid};
    static constexpr EmProto_eHal::FieldClamp kAddressLengthRule{.max = 128};

    enum Field : uint32_t {
        kFieldEnabled = 1,
        kFieldLinkType = 2,
        kFieldPrefix = 3,
        kFieldRangeAddress = 4,
        kFieldRangeAddressLength = 5,
        kFieldRows = 6,
        kFieldColumns = 7,
        kFieldEntryRow = 8,
        kFieldEntryColumn = 9,
        kFieldFirstRouterId = 10,
        kFieldRouterIdStep = 11,
        kFieldRangeByte = 12,
        kFieldRangeParameterA = 13,
        kFieldRangeParameterB = 14,
    };

    EOSPF3NetworkRange();
    EOSPF3NetworkRange(const EOSPF3NetworkRange& other);
    EOSPF3NetworkRange& operator=(const EOSPF3NetworkRange& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EOSPF3NetworkRange() override = default;

    void Swap(EOSPF3NetworkRange& other) { Fields().Swap(*this, other); }
    // The defaults, the parent included.
    void Reset();

    uint32_t GetLocalId() const { return m_localId; }
    void SetLocalId(uint32_t id) { m_localId = id; }
    const EOSPF3Router* GetParent() const { return m_parent; }
    void SetParent(const EOSPF3Router* router) { m_parent = router; }
    // From a list: null keeps the parent, a component of another class
    // leaves none.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    int GetLinkType() const { return m_linkType; }
    void SetLinkType(int type) { m_linkType = type; }
    const EOSPF3IPv6Prefix& GetPrefix() const { return m_prefix; }
    void SetPrefix(const EOSPF3IPv6Prefix& prefix) { m_prefix = prefix; }
    const EmProto_EIPAddress& GetRangeAddress() const { return m_rangeAddress; }
    void SetRangeAddress(const EmProto_EIPAddress& address) { m_rangeAddress = address; }
    uint8_t GetRangeAddressLength() const { return m_rangeAddressLength; }
    void SetRangeAddressLength(uint8_t length) { m_rangeAddressLength = kAddressLengthRule(length); }
    uint32_t GetRows() const { return m_rows; }
    // 1 to 200; the entry row is lowered to fit.
    void SetRows(uint32_t rows);
    uint32_t GetColumns() const { return m_columns; }
    void SetColumns(uint32_t columns);
    uint32_t GetEntryRow() const { return m_entryRow; }
    // True when stored as given; false when it was 0 or had to be lowered.
    bool SetEntryRow(uint32_t row);
    uint32_t GetEntryColumn() const { return m_entryColumn; }
    bool SetEntryColumn(uint32_t column);
    uint32_t GetFirstRouterId() const { return m_firstRouterId; }
    void SetFirstRouterId(uint32_t id) { m_firstRouterId = id; }
    uint32_t GetRouterIdStep() const { return m_routerIdStep; }
    void SetRouterIdStep(uint32_t step) { m_routerIdStep = step; }
    uint32_t GetRangeParameterA() const { return m_rangeParameterA; }
    void SetRangeParameterA(uint32_t value) { m_rangeParameterA = value; }
    uint32_t GetRangeParameterB() const { return m_rangeParameterB; }
    void SetRangeParameterB(uint32_t value) { m_rangeParameterB = value; }
    uint8_t GetRangeByte() const { return m_rangeByte; }
    void SetRangeByte(uint8_t value) { m_rangeByte = value; }

    // The grid's derived numbers.
    uint32_t GetNodeCount() const { return m_rows * m_columns; }
    // Every node joined to its right and lower neighbour.
    uint32_t GetLinkCount() const;
    // Nodes, both ends of every link, and the entry link.
    uint32_t GetInterfaceCount() const { return GetNodeCount() + 2 * GetLinkCount() + 1; }
    uint32_t GetLastRouterId() const { return m_firstRouterId + (GetNodeCount() - 1) * m_routerIdStep; }
    EmProto_EIPAddress GetFirstLinkNetwork() const { return m_prefix.GetAddress(); }
    EmProto_EIPAddress GetLastLinkNetwork() const;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
    {
        return ProcessEdit(path.begin(), path.end(), ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Resets first; reads versions 1 to 3.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOSPF3NetworkRange>& Fields();

private:
    const EOSPF3Router* m_parent = nullptr;  // not owned; set by the router's list
    uint32_t m_localId = 0;
    int m_linkType = 0;  // 0 or 1; the daemon message translates it
    uint32_t m_rows = 1;
    uint32_t m_columns = 1;
    uint32_t m_entryRow = 1;
    uint32_t m_entryColumn = 1;
    uint32_t m_firstRouterId = 1;
    uint32_t m_routerIdStep = 1;
    uint32_t m_rangeParameterA = 1;  // passed to the daemon
    uint32_t m_rangeParameterB = 1;  // passed to the daemon
    EOSPF3IPv6Prefix m_prefix;
    EmProto_EIPAddress m_rangeAddress;
    bool m_enabled = false;
    uint8_t m_rangeByte = 0;  // passed to the daemon
    uint8_t m_rangeAddressLength = 64;
};
