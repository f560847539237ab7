// The factory that makes the LSA object of an LS type for user-defined
// LSAs, and copies an LSA whatever its class.
#pragma once

#include <cstdint>

#include "eOSPFLSA.h"
#include "eUniqueIDMap.h"

// Makes the LSA object of an LS type: router, network, summary (3, 4),
// AS-external, NSSA and the three opaque types; any other type gives a
// router-LSA.
class EOSPFLSAFactory : public EFactory<EOSPFLSABase> {
public:
    explicit EOSPFLSAFactory(uint32_t lsType = 0) : m_lsType(lsType) {}
    EOSPFLSABase* Create() override;
    // A copy by the class of the LSA's own LS type; `Create` when the type
    // has no class or the object is not of that class.
    EOSPFLSABase* CreateCopy(const EOSPFLSABase& lsa) override;
    Holder CloneFactory() const override { return Holder(new EOSPFLSAFactory()); }
    uint32_t GetLSType() const { return m_lsType; }

    static bool IsKnownType(uint32_t lsType) { return EOSPFLSABase::HasClass(lsType); }

private:
    uint32_t m_lsType;
};
