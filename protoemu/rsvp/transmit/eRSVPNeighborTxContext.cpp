#include "eRSVPNeighborTxContext.h"

namespace ERSVP {

int32_t NeighborTxContext::AddReference()
{
    EmProto_EAutoLock hold(m_refLock);
    return ++m_refCount;
}

int32_t NeighborTxContext::Release()
{
    EmProto_EAutoLock hold(m_refLock);
    return --m_refCount;
}

int32_t NeighborTxContext::GetReferenceCount()
{
    EmProto_EAutoLock hold(m_refLock);
    return m_refCount;
}

}  // namespace ERSVP
