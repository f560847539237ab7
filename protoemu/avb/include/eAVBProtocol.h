// AVB as the registry holds it: its root, its CPF-only start by the host,
// the daemon packages of c_avbd, its trace-level event and its handler.
#pragma once

#include "eProtocolDescriptor.h"

EProtocolDescriptor EAVBProtocolDescriptor();
