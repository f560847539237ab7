// The configuration events of the protocols whose configuration classes do
// not exist yet, beside their recording roots (eStandInRoots.h): a command
// the server applied to the root, and the root.
#pragma once

#include "eConfigEvent.h"
#include "eProtocolName.h"

namespace EIGRP { class ConfigEigrpServer; }
namespace BFD { class ConfigBFDServer; }
namespace CFM { class ConfigCFMServer; }
namespace LACP { class ConfigLACPServer; }
namespace ELMI { class ConfigELMIServer; }
namespace LISP { class ConfigLISPServer; }
namespace OpenFlow { class ConfigOpenFlowServer; }

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventEigrp, EIGRP::ConfigEigrpServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventBFD, BFD::ConfigBFDServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventCFM, CFM::ConfigCFMServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventLACP, LACP::ConfigLACPServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventELMI, ELMI::ConfigELMIServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventLISP, LISP::ConfigLISPServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventOpenFlow, OpenFlow::ConfigOpenFlowServer);

}  // namespace EmProto_eHal
