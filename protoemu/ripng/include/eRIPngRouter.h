// ERIPngRouter: one emulated RIPng router of a port: its configured router
// ID, update timing and options, and below it its interfaces and route
// ranges. Only an enabled router takes its interfaces and ranges to the
// daemon.
#pragma once

#include <cstdint>

#include "eArchive.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eRIPngChild.h"
#include "eRIPngInterface.h"
#include "eRIPngRouteRange.h"
#include "eUniqueIDMapComponent.h"

class ERIPngServer;

using ERIPngInterfaceList = EmProto_eHal::EUniqueIDMapComponent2<ERIPngInterface>;
using ERIPngRouteRangeList = EmProto_eHal::EUniqueIDMapComponent2<ERIPngRouteRange>;

class ERIPngRouter : public EmProto_eHal::ConfigComponent2,
                     public ERIPngChild<ERIPngRouter, ERIPngServer, kRipngRouterList> {
public:
    static constexpr int kVersion = 5;
    // Older forms, by what they hold in front of the local ID.
    static constexpr uint32_t kVersionNoComponent = 4;  // spare value, option flag
    static constexpr uint32_t kVersionOptionFlag = 3;   // option flag
    static constexpr uint32_t kVersionEnabledOptionFlag = 2;  // option flag; read as enabled
    static constexpr uint32_t kVersionFirst = 1;        // nothing; read as enabled
    // The list numbers of a router's paths.
    static constexpr uint32_t kInterfaceList = kRipngInterfaceList;
    static constexpr uint32_t kRouteRangeList = kRipngRouteRangeList;

    static constexpr int kDefaultInterval = 30;
    static constexpr int kDefaultOffset = 5;
    static constexpr int kMaxOffset = 15;
    static constexpr int kMaxRouterId = 65535;

    // The field IDs of a field edit.
    enum Field : uint32_t {
        kFieldRouterId = 3,
        kFieldOptionMode = 4,
        kFieldInterval = 5,
        kFieldOffset = 6,
        kFieldOptionFlag = 7,
        kFieldSpare = 8,
    };

    ERIPngRouter();
    // Every field but the server; both lists deep, owned by the copy.
    ERIPngRouter(const ERIPngRouter& other);
    // Reset, then every field but the server and both lists deep.
    ERIPngRouter& operator=(const ERIPngRouter& other);
    ~ERIPngRouter() override;

    // Both lists emptied and every field but the server back to its default.
    void Reset();
    void Swap(ERIPngRouter& other);
    void SerializeOut(EmProto_EArchive& ar) const;
    // Resets first. Of two or more enabled interfaces on one interface ID
    // only the one with the highest local ID stays enabled.
    void SerializeIn(EmProto_EArchive& ar);
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar);

    bool IsEnabled() const { return m_enabled; }
    // The server's hooks are told first.
    void SetEnabled(bool enabled);
    int GetRouterId() const { return m_routerId; }
    void SetRouterId(int id) { m_routerId = id; }
    int GetOptionMode() const { return m_optionMode; }
    void SetOptionMode(int mode) { m_optionMode = mode; }
    bool GetOptionFlag() const { return m_optionFlag; }
    void SetOptionFlag(bool flag) { m_optionFlag = flag; }
    int GetUpdateInterval() const { return m_interval; }
    void SetUpdateInterval(int seconds) { m_interval = seconds; }
    int GetUpdateIntervalOffset() const { return m_offset; }
    void SetUpdateIntervalOffset(int seconds) { m_offset = seconds; }
    uint32_t GetSpareValue() const { return m_spare; }
    void SetSpareValue(uint32_t value) { m_spare = value; }

    ERIPngInterfaceList& GetInterfaceList() { return m_interfaces; }
    const ERIPngInterfaceList& GetInterfaceList() const { return m_interfaces; }
    ERIPngRouteRangeList& GetRouteRangeList() { return m_ranges; }
    const ERIPngRouteRangeList& GetRouteRangeList() const { return m_ranges; }
    // The new object's ID (a copy is inserted), 0 when the list refused it.
    uint32_t AddInterface(const ERIPngInterface& iface);
    uint32_t AddRouteRange(const ERIPngRouteRange& range);
    // The server's hooks are told before the interface goes.
    bool RemoveInterface(uint32_t id);
    bool RemoveRouteRange(uint32_t id) { return m_ranges.EraseByID(id); }
    ERIPngInterface* GetInterface(uint32_t id) { return m_interfaces.GetByID(id); }
    const ERIPngInterface* GetInterface(uint32_t id) const { return m_interfaces.GetByID(id); }
    ERIPngRouteRange* GetRouteRange(uint32_t id) { return m_ranges.GetByID(id); }
    const ERIPngRouteRange* GetRouteRange(uint32_t id) const { return m_ranges.GetByID(id); }

private:
    template <typename Fn>
    void TellHooks(Fn fn);
    void CopyFields(const ERIPngRouter& other);
    void DisableDuplicateInterfaces();

    int m_routerId = 0;
    int m_optionMode = 0;                     // 1 sets option bit 0 of the router message
    int m_interval = kDefaultInterval;
    int m_offset = kDefaultOffset;
    ERIPngInterfaceList m_interfaces;         // parent: this router
    ERIPngRouteRangeList m_ranges;            // parent: this router
    uint32_t m_spare = 0;                     // archived and editable (field 8); not sent
    bool m_enabled = false;
    bool m_optionFlag = false;                // option bit 1 of the router message
};
