// Custom TLVs of an emulated IS-IS router: CLVs the user writes byte by
// byte, carried in the router's hellos, in its own LSP and in the LSPs of
// its simulated grids' nodes.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eISISParentRef.h"

class EmProto_EArchive;
class EISISRouter;

class EISISCustomTLVsBase : public EISISFieldRows<EISISCustomTLVsBase, EISISNoRowBase, kRowItemWalks> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kMaxLength = 255;  // one length octet
    enum Field : uint32_t {
        kFieldType = 1,
        kFieldLength = 2,
        kFieldValue = 3,
        kFieldInHellos = 4,
        kFieldInRouterLsp = 5,
        kFieldInGridLsps = 6,
    };

    EISISCustomTLVsBase() = default;
    EISISCustomTLVsBase(const EISISCustomTLVsBase& other) = default;
    EISISCustomTLVsBase& operator=(const EISISCustomTLVsBase& other) { return EISISItemCopy::Assigned(*this, other); }
    virtual ~EISISCustomTLVsBase() = default;

    // At most 255; the value is cut or padded with zeros to the length.
    void SetLength(uint32_t length);
    // Cut or padded with zeros to the length.
    void SetValue(const EmProto_EBlob& value);
    uint32_t GetLength() const { return tlvLength; }
    const EmProto_EBlob& GetValue() const { return tlvValue; }

    // Throws std::runtime_error for an ID it does not know.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<EISISCustomTLVsBase>& Fields();

    bool inHellos = false;
    bool inRouterLsp = false;
    bool inGridLsps = false;
    uint8_t tlvType = 0;

private:
    uint16_t tlvLength = 0;
    EmProto_EBlob tlvValue;  // exactly tlvLength octets
};

class EISISRouterCustomTLVs : public EISISFieldRows<EISISRouterCustomTLVs, EmProto_eHal::ConfigComponent2, kRowItemWalks> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kListIndex = 68;

    EISISRouterCustomTLVs() = default;
    // A copy belongs to no router until its map gives it one.
    EISISRouterCustomTLVs(const EISISRouterCustomTLVs& other) = default;
    EISISRouterCustomTLVs& operator=(const EISISRouterCustomTLVs& other) = default;
    ~EISISRouterCustomTLVs() override;

    void Assign(const EISISRouterCustomTLVs& other)
    {
        if (&other != this) Fields().Assign(*this, other);
    }

    uint32_t GetLocalId() const { return localId; }
    bool SetLocalId(uint32_t id)
    {
        localId = id;
        return true;
    }
    const EISISRouter* GetRouter() const { return m_router; }
    void SetRouter(const EISISRouter* router) { m_router = router; }
    // The router's map hands its router.
    void SetParent(const EISISRouter* router) { m_router = router; }
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }
    // Advertised only while enabled.
    bool IsAdvertised() const { return enabled; }

    void GetPath(EmProto_EComponentId& path) const;
    static bool IsCustomTlvPath(const EmProto_EComponentId& path);
    static uint32_t GetCustomTlvIdFromPath(const EmProto_EComponentId& path);

    // Every field is the CLV's.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return first != last && tlv.ProcessEdit(first, last, ar);
    }
    static const EmProto_eHal::ConfigFields<EISISRouterCustomTLVs>& Fields();

    uint32_t localId = 0;
    EISISCustomTLVsBase tlv;
    bool enabled = false;

private:
    EISISParentRef<EISISRouter> m_router;  // set by the router's map
};
