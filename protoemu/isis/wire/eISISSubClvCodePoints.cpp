#include "eISISSubClvCodePoints.h"

#include <atomic>

namespace {

// Read on every port's thread while another handler may publish; each code
// is one atomic word, so a reader never sees a torn code.
struct Published {
    std::atomic<uint32_t> srCapabilityForm{0}, srmsPreferenceType{0}, srlbType{0};
    std::atomic<uint8_t> srv6CapabilityType{0}, nodeMsdType{0}, linkMsdType{0}, msdType1{0}, msdType2{0},
        msdType3{0}, msdType4{0}, msdType5{0}, srv6LocatorType{0}, srv6EndSidType{0}, srv6EndXSidType{0},
        srv6LanEndXSidType{0}, bierInfoType{0}, flexAlgoDefinitionType{0};
};

Published& Codes()
{
    static Published codes;
    return codes;
}

}  // namespace

#define EISIS_CODE_POINT_FIELDS(X)                                                                                 \
    X(srCapabilityForm) X(srmsPreferenceType) X(srlbType) X(srv6CapabilityType) X(nodeMsdType) X(linkMsdType)      \
    X(msdType1) X(msdType2) X(msdType3) X(msdType4) X(msdType5) X(srv6LocatorType) X(srv6EndSidType)               \
    X(srv6EndXSidType) X(srv6LanEndXSidType) X(bierInfoType) X(flexAlgoDefinitionType)

EISISSubClvCodePoints EISISSubClvCodePoints::Current()
{
    EISISSubClvCodePoints out;
    Published& p = Codes();
#define EISIS_LOAD(f) out.f = p.f.load(std::memory_order_relaxed);
    EISIS_CODE_POINT_FIELDS(EISIS_LOAD)
#undef EISIS_LOAD
    return out;
}

void EISISSubClvCodePoints::Publish(const EISISSubClvCodePoints& codes)
{
    Published& p = Codes();
#define EISIS_STORE(f) p.f.store(codes.f, std::memory_order_relaxed);
    EISIS_CODE_POINT_FIELDS(EISIS_STORE)
#undef EISIS_STORE
}

uint8_t EISISSubClvCodePoints::MsdType(unsigned kind) const
{
    switch (kind) {
    case 1: return msdType1;
    case 2: return msdType2;
    case 3: return msdType3;
    case 4: return msdType4;
    case 5: return msdType5;
    default: return 0;
    }
}
