// The client a host command or a learned-information request comes from.
#pragma once

#include <string>

#include "eClientID.h"

namespace testsupport {

inline EmProto_eHal::EmProto_EClientID Client(const std::string& name, int id)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName(name);
    client.SetId(id);
    return client;
}

}  // namespace testsupport
