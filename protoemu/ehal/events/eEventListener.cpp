#include "eEventListener.h"

EEventListener::EEventListener() : m_token(new EListenerToken)
{
    m_token->AddRef();
}

EEventListener::~EEventListener()
{
    m_token->Release();
}

bool EEventListener::ProcessEvent(EStateMachineEvent&)
{
    return false;
}

void* EEventListener::GetEventKey(uint32_t)
{
    return nullptr;
}
