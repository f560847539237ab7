#include "eDaemonHandlerKit.h"

#include <cstdint>
#include <cstring>

#include "eDaemonTrace.h"
#include "ov_wire_frame.h"

namespace EmProto_DaemonKit {

std::size_t LinkFrameLength(const unsigned char* frame)
{
    if (frame == nullptr) return 0;
    uint16_t rest = 0;
    std::memcpy(&rest, frame + OV_FRAME_OFF_LENGTH, sizeof rest);
    return OV_FRAME_HDR_LEN + static_cast<std::size_t>(rest);
}

bool RunSteps(EmProto_ETrace* trace, int level, std::initializer_list<Step> steps)
{
    for (const Step& step : steps) {
        if (step.send()) continue;
        EmProto_DaemonTrace::Write(trace, level, step.failure);
        return false;
    }
    return true;
}

}  // namespace EmProto_DaemonKit
