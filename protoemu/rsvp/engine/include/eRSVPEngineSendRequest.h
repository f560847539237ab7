// The event-scheduler request that a sender or an LSP holds until it can be
// answered, and that travels with one queued message.
#pragma once

#include <cstdint>
#include <memory>

#include "eComponentId.h"
#include "eRSVPSendRequest.h"

namespace ERSVP {

using SendRequest = EmProto_eHal::Protocol::RSVPSendRequest;

// A request naming one configuration object by its ID path.
inline std::unique_ptr<SendRequest> MakeSendRequest(const EmProto_EComponentId& path, uint32_t instance,
                                                    uint8_t flags)
{
    auto request = std::make_unique<SendRequest>();
    request->path.AddComponentId(path);
    request->instance = instance;
    request->flags = flags;
    return request;
}

// The one ID path a request names.
inline EmProto_EComponentId RequestPath(const SendRequest& request)
{
    EmProto_EComponentId path;
    request.path.GetComponentId(0, path);
    return path;
}

}  // namespace ERSVP
