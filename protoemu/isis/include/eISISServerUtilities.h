// What the IS-IS handlers use around the configuration tree: the port
// filter switches for IS-IS frames (EtherType 0x8870 in layer-3 mode, the
// TRILL IS-IS and TRILL data EtherTypes in the DCE and TRILL modes), the
// number of simulated topology nodes, and a PDU rendered as a dump tree.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eISISServer.h"
#include "ePacketDumpNode.h"

class EKernelFilterManager;

void EnableIsisPortFilter(EKernelFilterManager& filter);
void DisableIsisPortFilter(EKernelFilterManager& filter);
void EnableTrillIsisFilter(EKernelFilterManager& filter);
void DisableTrillIsisFilter(EKernelFilterManager& filter);
void EnableTrillDataFilter(EKernelFilterManager& filter);
void DisableTrillDataFilter(EKernelFilterManager& filter);

// The nodes of every simulated topology of every IS-IS router.
unsigned CountSimulatedTopologyNodes(const EISISServer& server);

// The PDU at `position` as the decoder dumps it; empty when it cannot be
// decoded. Authentication values never appear in it.
EPacketDumpNode DumpIsisPdu(const EmProto_EBlob& blob, uint32_t position);
