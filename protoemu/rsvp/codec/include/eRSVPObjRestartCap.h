// RESTART_CAP (class 131, C-Type 1; RFC 3473, section 9.1): how long a
// neighbour needs to restart and how long it keeps recovering, carried in
// its Hello messages. Both times in milliseconds.
#pragma once

#include <memory>

#include "eRSVPObject.h"

namespace ERSVP {

class ObjRestartCapability : public ObjectOf<ObjRestartCapability, Object> {
public:
    ObjRestartCapability() : ObjectOf(kClassRestartCap, 1) {}

    uint32_t GetLength() const override { return 12; }
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return GetBodyLength() == 8; }
    std::string GetName() const override { return "Restart Capability"; }
    std::string ToString() const override;
    virtual ObjRestartCapability* Clone() const { return new ObjRestartCapability(*this); }

    uint32_t GetRestartTime() const { return m_restartTime; }
    void SetRestartTime(uint32_t ms) { m_restartTime = ms; }
    uint32_t GetRecoveryTime() const { return m_recoveryTime; }
    void SetRecoveryTime(uint32_t ms) { m_recoveryTime = ms; }

    template <class Slot>
    static bool TakeFirst(Slot& slot, ObjectList& list)
    {
        return TakeFirstOf(slot, list);
    }
    template <class Slot>
    static void AssignCopy(Slot& slot, const ObjRestartCapability* object)
    {
        ReplaceWithClone(slot, object);
    }

private:
    uint32_t m_restartTime = 0;
    uint32_t m_recoveryTime = 0;
};

}  // namespace ERSVP
