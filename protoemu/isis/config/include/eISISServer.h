// The IS-IS configuration root: the link-state root under the name "ISIS".
// The IS-IS configuration model and engine build on it.
#pragma once

#include <string>

#include "eLSServer.h"

class EISISServer : public ELSServer {
public:
    const std::string& GetName() const override
    {
        static const std::string name("ISIS");
        return name;
    }
};
