// The OpenFlow child lists' code, compiled here once for the whole tree:
// the owners' headers declare these instantiations extern.
#include "eOpenFlowDevice.h"
#include "eOpenFlowGroup.h"
#include "eOpenFlowInstruction.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMeter.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowSwitchOFChannel.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowTable.h"
#include "eOpenFlowTableFlowRange.h"

OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowBand);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowBucket);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowControllerTable);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowControllerTableFlowRange);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowDevice);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowFlowgridMatch);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowGroup);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowInstruction);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowInstructionAction);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowInterface);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowMeter);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowSession);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowSwitch);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowSwitchGroupFeature);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowSwitchHostRange);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowSwitchOFChannel);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowSwitchPacketIn);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowSwitchPort);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowSwitchPortQueue);
OPENFLOW_LIST_TEMPLATES(, OpenFlow::ConfigOpenFlowSwitchTable);
