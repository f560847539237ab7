/*
 * Holds one process-wide interface pointer in an atomic, null until set; replacing or clearing it
 * does not delete the object, which remains its owner's job.
 */
#include "EmProto_CNetworkStackInterface.h"

#include <atomic>

namespace {
std::atomic<EmProto_CNetworkStackInterface*> g_instance{nullptr};
}

EmProto_CNetworkStackInterface* EmProto_CNetworkStackInterface::get_instance()
{
    return g_instance.load();
}

void EmProto_CNetworkStackInterface::set_instance(EmProto_CNetworkStackInterface* instance)
{
    g_instance.store(instance);
}

void EmProto_CNetworkStackInterface::clear_instance()
{
    g_instance.store(nullptr);
}
