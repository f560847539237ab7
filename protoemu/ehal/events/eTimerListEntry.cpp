#include "eTimerListEntry.h"

#include "eEventListener.h"

EmProto_ETimerListEntry::EmProto_ETimerListEntry(void* uniqueOperationId, EEventListener* listener,
                                                 uint32_t value, int durationMs, EEventData* data,
                                                 int32_t queuePriority)
    : m_uniqueOperationId(uniqueOperationId),
      m_listener(listener),
      m_data(data),
      m_value(value),
      m_queuePriority(queuePriority)
{
    Arm(durationMs, false);
    if (listener != nullptr) {
        m_token = listener->GetToken();
        m_token->AddRef();
    }
}

EmProto_ETimerListEntry::~EmProto_ETimerListEntry()
{
    if (m_token != nullptr) {
        m_token->Release();
    }
}

void EmProto_ETimerListEntry::DestroyPayload()
{
    delete m_data;
    m_data = nullptr;
    EmProto_ETimerListEntryBase::DestroyPayload();
}
