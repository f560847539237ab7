#include "eConfigEvent.h"

namespace EmProto_eHal {

void EmProto_ConfigEvent::Clear()
{
    m_commandType = 0;
    m_componentId.Clear();
    m_multiComponentId.Clear();
}

void EmProto_ConfigEvent::Copy(const EmProto_ConfigEvent& other)
{
    if (&other == this) {
        return;
    }
    m_commandType = other.m_commandType;
    m_multiComponentId = other.m_multiComponentId;
    m_componentId = other.m_componentId;
}

}  // namespace EmProto_eHal
