#include "eOSPFLSAFactory.h"

#include "eOSPFLSAOpaque.h"

namespace {

// A copy by T's copy constructor when the object is of class T.
template <class T>
EOSPFLSABase* CopyAs(const EOSPFLSABase& lsa)
{
    const T* typed = dynamic_cast<const T*>(&lsa);
    return typed ? new T(*typed) : nullptr;
}

}  // namespace

EOSPFLSABase* EOSPFLSAFactory::Create()
{
    EOSPFLSABase* lsa = EOSPFLSABase::Create(m_lsType);
    return lsa ? lsa : new EOSPFLSARouter();
}

EOSPFLSABase* EOSPFLSAFactory::CreateCopy(const EOSPFLSABase& lsa)
{
    EOSPFLSABase* copy = nullptr;
    switch (lsa.GetLSType()) {
    case kOSPFLSRouter: copy = CopyAs<EOSPFLSARouter>(lsa); break;
    case kOSPFLSNetwork: copy = CopyAs<EOSPFLSANetwork>(lsa); break;
    case kOSPFLSSummaryIP: copy = CopyAs<EOSPFLSASummaryIP>(lsa); break;
    case kOSPFLSSummaryAS: copy = CopyAs<EOSPFLSASummaryAS>(lsa); break;
    case kOSPFLSExternalAS: copy = CopyAs<EOSPFLSAExternalAS>(lsa); break;
    case kOSPFLSNSSA: copy = CopyAs<EOSPFLSANSSA>(lsa); break;
    case kOSPFLSOpaqueLocal: copy = CopyAs<EOSPFLSAOpaqueLocal>(lsa); break;
    case kOSPFLSOpaqueArea: copy = CopyAs<EOSPFLSAOpaqueArea>(lsa); break;
    case kOSPFLSOpaqueDomain: copy = CopyAs<EOSPFLSAOpaqueDomain>(lsa); break;
    default: break;
    }
    return copy ? copy : Create();
}
