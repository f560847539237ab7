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

template class EFactory<OpenFlow::ConfigOpenFlowBand>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowBand>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowBand, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowBand, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowBand>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowBand>;
template class EFactory<OpenFlow::ConfigOpenFlowBucket>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowBucket>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowBucket, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowBucket, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowBucket>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowBucket>;
template class EFactory<OpenFlow::ConfigOpenFlowControllerTable>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowControllerTable>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowControllerTable, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowControllerTable, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowControllerTable>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowControllerTable>;
template class EFactory<OpenFlow::ConfigOpenFlowControllerTableFlowRange>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowControllerTableFlowRange>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowControllerTableFlowRange, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowControllerTableFlowRange, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowControllerTableFlowRange>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowControllerTableFlowRange>;
template class EFactory<OpenFlow::ConfigOpenFlowDevice>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowDevice>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowDevice, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowDevice, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowDevice>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowDevice>;
template class EFactory<OpenFlow::ConfigOpenFlowFlowgridMatch>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowFlowgridMatch>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowFlowgridMatch, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowFlowgridMatch, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowFlowgridMatch>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowFlowgridMatch>;
template class EFactory<OpenFlow::ConfigOpenFlowGroup>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowGroup>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowGroup, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowGroup, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowGroup>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowGroup>;
template class EFactory<OpenFlow::ConfigOpenFlowInstruction>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowInstruction>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowInstruction, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowInstruction, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowInstruction>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowInstruction>;
template class EFactory<OpenFlow::ConfigOpenFlowInstructionAction>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowInstructionAction>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowInstructionAction, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowInstructionAction, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowInstructionAction>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowInstructionAction>;
template class EFactory<OpenFlow::ConfigOpenFlowInterface>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowInterface>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowInterface, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowInterface, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowInterface>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowInterface>;
template class EFactory<OpenFlow::ConfigOpenFlowMeter>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowMeter>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowMeter, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowMeter, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowMeter>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowMeter>;
template class EFactory<OpenFlow::ConfigOpenFlowSession>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowSession>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowSession, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowSession, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowSession>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowSession>;
template class EFactory<OpenFlow::ConfigOpenFlowSwitch>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowSwitch>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowSwitch, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowSwitch, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowSwitch>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowSwitch>;
template class EFactory<OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection>;
template class EFactory<OpenFlow::ConfigOpenFlowSwitchGroupFeature>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowSwitchGroupFeature>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowSwitchGroupFeature, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowSwitchGroupFeature, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowSwitchGroupFeature>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowSwitchGroupFeature>;
template class EFactory<OpenFlow::ConfigOpenFlowSwitchHostRange>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowSwitchHostRange>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowSwitchHostRange, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowSwitchHostRange, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowSwitchHostRange>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowSwitchHostRange>;
template class EFactory<OpenFlow::ConfigOpenFlowSwitchOFChannel>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowSwitchOFChannel>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowSwitchOFChannel, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowSwitchOFChannel, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowSwitchOFChannel>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowSwitchOFChannel>;
template class EFactory<OpenFlow::ConfigOpenFlowSwitchPacketIn>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowSwitchPacketIn>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowSwitchPacketIn, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowSwitchPacketIn, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowSwitchPacketIn>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowSwitchPacketIn>;
template class EFactory<OpenFlow::ConfigOpenFlowSwitchPort>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowSwitchPort>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowSwitchPort, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowSwitchPort, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowSwitchPort>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowSwitchPort>;
template class EFactory<OpenFlow::ConfigOpenFlowSwitchPortQueue>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowSwitchPortQueue>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowSwitchPortQueue, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowSwitchPortQueue, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowSwitchPortQueue>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowSwitchPortQueue>;
template class EFactory<OpenFlow::ConfigOpenFlowSwitchTable>;
template class EDefaultFactory<OpenFlow::ConfigOpenFlowSwitchTable>;
template class EmProto_EUniqueIDMapImpl<OpenFlow::ConfigOpenFlowSwitchTable, const EmProto_eHal::ConfigComponent*>;
template class EmProto_EUniqueIDMap<OpenFlow::ConfigOpenFlowSwitchTable, const EmProto_eHal::ConfigComponent*>;
template class EmProto_eHal::EUniqueIDMapComponent<OpenFlow::ConfigOpenFlowSwitchTable>;
template class OpenFlow::BoundList<OpenFlow::ConfigOpenFlowSwitchTable>;
