// EISISUserLSP: a user-defined LSP of the oldest router archives. Routers no
// longer hold them; the item remains so that those archives can still be
// read (their user-LSP list is read and dropped).
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eISISParentRef.h"

class EmProto_EArchive;
class EISISRouter;

class EISISUserLSP
    : public EISISFieldRows<EISISUserLSP, EmProto_eHal::ConfigComponent2, kRowArchive | kRowSwap | kRowReset> {
public:
    static constexpr int kVersion = 0x1101002;
    static constexpr int kVersionNoComponent = 0x1101001;
    static constexpr uint32_t kListIndex = 1;

    EISISUserLSP() = default;
    // The copy belongs to no router until its list gives it one.
    EISISUserLSP(const EISISUserLSP& other) = default;
    EISISUserLSP& operator=(const EISISUserLSP& other) = default;
    ~EISISUserLSP() override = default;

    virtual void Assign(const EISISUserLSP& other) { EmProto_eHal::CopyAndSwap(*this, other); }
    static const EmProto_eHal::ConfigFields<EISISUserLSP>& Fields();

    uint32_t GetId() const { return m_localId; }
    uint32_t GetLocalId() const { return m_localId; }
    bool SetId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    const EISISRouter* GetParent() const { return m_router; }
    void SetParent(const EISISRouter* router) { m_router = router; }
    // A null component keeps the router; one that is no IS-IS router
    // leaves the item without one.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetComponentId(EmProto_EComponentId& path) const;

private:
    uint32_t m_localId = 0;
    bool m_enabled = false;
    EISISParentRef<EISISRouter> m_router;
};
