// Every list instance of the multicast trees instantiated whole: the four
// list nodes with their maps and default factories, the list nodes' own
// default factories, and the protocols' item and list factories and lists.
#include "eIGMPv3Server.h"
#include "eMCGMLists.h"
#include "eMCGMServer.h"
#include "eMLDServer.h"
#include "eUniqueIDMapComponent.h"

#define MCGM_LIST_INSTANCE(Item, IgmpItem, MldItem)                                    \
    template class EmProto_EUniqueIDMap<Item, const EmProto_eHal::ConfigComponent2*>; \
    template class EmProto_eHal::EUniqueIDMapComponent2<Item>;                         \
    template class EDefaultFactory<Item>;                                              \
    template class EDefaultFactory<EmProto_eHal::EUniqueIDMapComponent2<Item>>;        \
    template class EMCGMItemFactory<Item, IgmpItem>;                                   \
    template class EMCGMItemFactory<Item, MldItem>;                                    \
    template class EMCGMListFactory<Item, IgmpItem>;                                   \
    template class EMCGMListFactory<Item, MldItem>;                                    \
    template class EMCGMList<Item, IgmpItem>;                                          \
    template class EMCGMList<Item, MldItem>;

MCGM_LIST_INSTANCE(EMCGMHost, EIGMPv3Host, EMLDHost)
MCGM_LIST_INSTANCE(EMCGMRouter, EIGMPv3Router, EMLDRouter)
MCGM_LIST_INSTANCE(EMCGMGroupRange, EIGMPv3GroupRange, EMLDGroupRange)
MCGM_LIST_INSTANCE(EMCGMSourceRange, EIGMPv3SourceRange, EMLDSourceRange)
#undef MCGM_LIST_INSTANCE
