// EmProto_DaemonKit::CodecOwner: what a protocol's codec asks of the
// per-port send/receive object that owns it (the port's channel, whether a
// level is traced, a line, the port's number and mode), answered from the
// handler the object holds. A send/receive object takes it as a base,
// `class X : public SendRecvBase<X, ...>, public CodecOwner<X>`; each answer
// is the one of no handler while it holds none (no channel, port 0, not CPF).
#pragma once

#include <cstdint>
#include <string>

#include "eDaemonSendRecv.h"
#include "eDaemonTrace.h"
#include "ePort.h"
#include "eTrace.h"

namespace EmProto_DaemonKit {

template <class Derived>
class CodecOwner {
public:
    EmProto_ETrace* GetTrace() const
    {
        auto* handler = Self().GetHandler();
        return handler != nullptr ? handler->GetTrace() : nullptr;
    }
    bool IsTraceLevelEnabled(int level) const
    {
        EmProto_ETrace* trace = GetTrace();
        return trace != nullptr && trace->IsLevelEnabled(level);
    }
    // `text` as it stands, when the channel traces `level`.
    void Trace(int level, const std::string& text) const
    {
        if (IsTraceLevelEnabled(level)) GetTrace()->TraceString(level, text);
    }
    // "<text> Returned <code> (<code text>)\n" when the channel traces `level`.
    void TraceResultText(const std::string& text, int code, const std::string& codeText, int level) const
    {
        EmProto_DaemonTrace::ResultText(GetTrace(), level, text, code, codeText);
    }
    uint8_t PortNumber() const { return PortNumberOf(Self().GetHandler()); }
    bool IsCPFMode() const
    {
        auto* handler = Self().GetHandler();
        EPort* port = handler != nullptr ? handler->GetPort() : nullptr;
        return port != nullptr && port->IsCPFMode();
    }

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace EmProto_DaemonKit
