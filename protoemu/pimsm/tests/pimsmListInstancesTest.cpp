// Every list instance of the PIM-SM tree instantiated whole, so a member no
// test calls still compiles against its item class.
#include "ePIMSMServer.h"
#include "eUniqueIDMapComponent.h"

#define PIMSM_LIST_INSTANCE(Item)                                                      \
    template class EmProto_EUniqueIDMap<Item, const EmProto_eHal::ConfigComponent2*>; \
    template class EmProto_eHal::EUniqueIDMapComponent2<Item>;                         \
    template class EDefaultFactory<Item>;

PIMSM_LIST_INSTANCE(ePIMSM::EPIMSMRouter)
PIMSM_LIST_INSTANCE(ePIMSM::EPIMSMInterface)
PIMSM_LIST_INSTANCE(ePIMSM::EPIMSMBootstrap)
PIMSM_LIST_INSTANCE(ePIMSM::EPIMSMDataMDTRange)
PIMSM_LIST_INSTANCE(ePIMSM::EPIMSMCRPRange)
PIMSM_LIST_INSTANCE(ePIMSM::EPIMSMMulticastGroupRange)
PIMSM_LIST_INSTANCE(ePIMSM::EPIMSMRegisterRange)
PIMSM_LIST_INSTANCE(ePIMSM::EPIMSMAssertRange)
#undef PIMSM_LIST_INSTANCE
