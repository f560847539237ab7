// The Hello message (type 20; RFC 3209 section 5, with the RESTART_CAP of
// RFC 3473 section 9.1): one HELLO object, request or ack, and the
// restart capability when graceful restart is on.
#pragma once

#include <memory>

#include "eRSVPMessage.h"
#include "eRSVPObjHello.h"
#include "eRSVPObjRestartCap.h"

namespace ERSVP {

class Hello : public Message {
public:
    Hello() : Message(kTypeHello) {}
    Hello(const Hello& other) : Message(other) { CopySlots(other); }
    Hello& operator=(const Hello& other) { return AssignMessage<Message>(*this, other); }
    // Copies of the other's own objects (its base part is not copied).
    void CopySlots(const Hello& other);

    std::string GetName() override { return "Hello"; }
    uint8_t GetSessionType() override { return 0; }
    // The base's objects, the HELLO object, then RESTART_CAP when held;
    // false without an included HELLO object.
    bool GetObjects(ObjectRefs& list) override;
    // False unless both a HELLO and a RESTART_CAP object are found.
    bool SetObjects(ObjectList& list) override;

    // Holds a clone of the request or ack.
    void SetHelloObject(const ObjHello& hello);
    // Copies the held HELLO object (of a received message: its first class
    // 22 object) into `out`; false when it is not of the asked kind.
    bool GetHelloRequest(ObjHello& out);
    bool GetHelloAck(ObjHelloAck& out);
    // The C-Type of the held HELLO object, 0 for none.
    uint8_t GetHelloCType() const { return GetObjectCType(m_hello.get()); }

    void SetRestartCapability(const ObjRestartCapability& capability);
    bool GetRestartCapability(ObjRestartCapability& out);

    void Clear();

private:
    // The held HELLO object, taken from the index of a received message.
    const ObjHello* HeldHello();

    std::unique_ptr<ObjHello> m_hello;
    std::unique_ptr<ObjRestartCapability> m_restartCap;
};

}  // namespace ERSVP
