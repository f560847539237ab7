// EEventListener: base of every engine object that receives events.
#pragma once

#include <cstdint>

#include "eStateMachineEvent.h"

class EEventListener {
public:
    EEventListener();
    virtual ~EEventListener();
    EEventListener(const EEventListener&) = delete;
    EEventListener& operator=(const EEventListener&) = delete;

    // Handles one event. False: the listener is finished; it receives no
    // further event and the event generator removes and deletes it.
    virtual bool ProcessEvent(EStateMachineEvent& event);
    // The object that serves as the unique operation id of the listener's
    // events. Producers ask with level 2; listeners answer themselves for
    // levels 0 to 2.
    virtual void* GetEventKey(uint32_t level);

    EListenerToken* GetToken() const { return m_token; }

private:
    EListenerToken* m_token;  // created here; one reference held
};
