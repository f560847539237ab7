// ERIPngInterface: one interface of an emulated RIPng router: the item of
// the port's interface table it runs on, its metric and the response mode
// the daemon uses on it. The library keeps only configuration; ripngd runs
// the protocol.
#pragma once

#include <cstdint>
#include <string>

#include "eArchive.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eRIPngChild.h"

class ERIPngRouter;

class ERIPngInterface : public EmProto_eHal::ConfigComponent2,
                        public ERIPngChild<ERIPngInterface, ERIPngRouter, kRipngInterfaceList> {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kVersionNoComponent = 2;  // metric, then the common part
    static constexpr uint32_t kVersionFirst = 1;        // the common part only
    static constexpr int kMinMetric = 1;
    static constexpr int kMaxMetric = 15;  // RFC 2080 section 2.1: 16 is infinity

    // The field IDs of a field edit.
    enum Field : uint32_t { kFieldInterfaceId = 1, kFieldResponseMode = 2, kFieldMetric = 3 };

    ERIPngInterface() = default;
    // Every field but the router, which the list sets.
    ERIPngInterface(const ERIPngInterface& other);
    ERIPngInterface& operator=(const ERIPngInterface& other);
    ~ERIPngInterface() override;

    // Every field but the router back to its default.
    void Reset();
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    // True when the first ID names a field; out-of-range metrics are
    // clamped into 1..15.
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar);

    // The router's server's hooks are told first.
    bool SetLocalId(uint32_t id);

    bool IsEnabled() const { return m_enabled; }
    // The hooks are told first.
    void SetEnabled(bool enabled);
    int GetInterfaceId() const { return m_interfaceId; }
    // The hooks are told first; the current ID becomes the previous one.
    void SetInterfaceId(int id);
    int GetPreviousInterfaceId() const { return m_previousInterfaceId; }
    int GetMetric() const { return m_metric; }
    void SetMetric(int metric) { m_metric = metric; }
    int GetResponseMode() const { return m_responseMode; }
    void SetResponseMode(int mode) { m_responseMode = mode; }
    // The description of the interface-table item the interface runs on,
    // found through the router's server's table; "" when a link is missing.
    std::string GetDescription() const;

private:
    template <typename Fn>
    void TellHooks(Fn fn);
    void CopyFields(const ERIPngInterface& other);

    int m_interfaceId = 0;                   // unique ID of an item of the port's interface table
    int m_metric = 0;
    int m_responseMode = 0;                  // 0, 1 or 2
    int m_previousInterfaceId = 0;
    bool m_enabled = false;
};
