// EDaemonCodecHandler: a daemon-backed handler whose overrides of three
// kinds come from its codec, its object rows and its trace rules, as they
// do alike in several protocols:
// - a daemon frame as the link hands it over goes to the codec whole (its
//   application, its bytes, its frame length in host order, the offset of
//   its payload) when the codec reads frames so (HandleDaemonMessage, or
//   HandleOvMsg with the length); no frame: 0, no codec: kFacts.noCodec;
// - a configuration event goes to the protocol's object switch
//   (Derived::Objects()) with the port's root (GetServer()), when the
//   protocol has one;
// - a trace-level event of the protocol's event class (Derived::TraceEvent)
//   is passed on to the daemon through the codec's ConfigTrace by the rules
//   Derived::kTraceRules, when the protocol gives them; the trace channel
//   and the codec must exist (and the link, when kTraceNeedsLink).
#pragma once

#include <cstddef>

#include "eConfigEvent.h"
#include "eDaemonHandler.h"
#include "eDaemonHandlerKit.h"
#include "eDaemonHandlerRules.h"
#include "eEventData.h"

namespace EmProto_DaemonKit {

template <class Derived, class Codec>
class EDaemonCodecHandler : public EDaemonHandler<Derived, Codec> {
    using Kit = EDaemonHandler<Derived, Codec>;

public:
    using Kit::Kit;

    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override
    {
        constexpr bool kReadsMessages = requires(Codec& codec, std::size_t length) {
            codec.HandleDaemonMessage(applicationId, buffer, length, offset);
        };
        constexpr bool kReadsFrames = requires(Codec& codec, std::size_t length) {
            codec.HandleOvMsg(applicationId, buffer, length, offset);
        };
        if constexpr (kReadsMessages || kReadsFrames) {
            if (buffer == nullptr) return 0;
            const std::size_t length = LinkFrameLength(buffer);
            // Frames between the registration and the codec, or after the
            // stop, are dropped.
            return this->m_codec.With(
                [&](Codec& codec) {
                    if constexpr (kReadsMessages) {
                        return codec.HandleDaemonMessage(applicationId, buffer, length, offset);
                    } else {
                        return codec.HandleOvMsg(applicationId, buffer, length, offset);
                    }
                },
                Derived::kFacts.noCodec);
        } else {
            return Kit::HandleOvMsg(applicationId, buffer, offset);
        }
    }

    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override
    {
        if constexpr (requires(Derived& handler) { Derived::Objects().Handle(handler, handler.GetServer(), event); }) {
            auto& handler = static_cast<Derived&>(*this);
            return Derived::Objects().Handle(handler, handler.GetServer(), event);
        } else {
            return Kit::HandleConfigEvent(event);
        }
    }

    int SetTraceLevel(EEventData& event) override
    {
        if constexpr (requires { typename Derived::TraceEvent; Derived::kTraceRules; }) {
            using TraceEvent = typename Derived::TraceEvent;
            auto* data = dynamic_cast<TraceEvent*>(&event);
            Codec* codec = this->m_codec.Get();
            EmProto_ETrace* trace = this->GetTrace();
            if (data == nullptr || data->GetKind() != TraceEvent::kSetTraceLevelEvent || trace == nullptr ||
                codec == nullptr) {
                return 0;
            }
            if constexpr (requires { Derived::kTraceNeedsLink; }) {
                if (Derived::kTraceNeedsLink && !Derived::CurrentSendRecvThread()) return 0;
            }
            return PushTraceLevel(trace, data->GetArg(), Derived::kTraceRules,
                                  [codec](int level) { return codec->ConfigTrace(level); });
        } else {
            return Kit::SetTraceLevel(event);
        }
    }
};

}  // namespace EmProto_DaemonKit
