#pragma once

namespace EmProto_eHal {

class EProtocolName {
public:
    static const EProtocolName& EPORT();
    static const EProtocolName& ZETA();
};

}  // namespace EmProto_eHal
