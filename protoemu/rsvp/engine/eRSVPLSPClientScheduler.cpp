// The event-scheduler requests an ingress LSP serves: prune of a P2MP
// sub-LSP, make-before-break, path re-optimisation and the deactivation of
// a head range, a head-to-leaf entry or the neighbour pair.
#include "eRSVPConfigP2MPSourceToLeaf.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPLSPClient.h"

namespace ERSVP {

namespace {

// Refusals of a range that is not there fail; a change that already holds
// succeeds.
const char* const kHeadRangeNotFound = "Head Range Not Found";
const char* const kNoChangeInConfig = "No Change in Config";
const char* const kParentNotFound = "Parent Not Found";

// The id `back` places from the end of the path (1: the last).
uint32_t IdFromEnd(const EmProto_EComponentId& path, unsigned back)
{
    const unsigned length = path.GetLength();
    return length >= back ? path.GetId(static_cast<int>(length - back)) : 0;
}

}  // namespace

void LSPClient::ESPruneIngressSubLsp(uint32_t instance, bool reply, const EmProto_EComponentId& target)
{
    TracePrefixed(6, "ES Event: prune ingress p2mp sub lsp received for tunnel leaf range: " + target.ToString() +
                         "\n");
    const uint32_t id = target.GetLastId();
    if (GetTailRange().GetLeafRanges().GetByID(id) != nullptr) {
        RemoveLeafRange(id, reply, instance);
        EditTailRange().GetLeafRanges().EraseByID(id);
        return;
    }
    TracePrefixed(7, "ES Event: can not prune ingress p2mp sub lsp, it is already disabled or not present - leaf "
                     "range: " +
                         target.ToString() + "\n");
    if (reply) CompleteRequest(target, instance, 0, kNoChangeInConfig);
}

void LSPClient::ESInitiateMakeBeforeBreak(uint32_t instance, bool reply, const EmProto_EComponentId& target)
{
    TracePrefixed(6, "ES Event: initiate make before break for tunnel head range: " + target.ToString() + "\n");
    const uint32_t id = target.GetLastId();
    if (GetTailRange().GetSenderRange(id) != nullptr) {
        MakeBeforeBreak(id, 0, 0, 0, reply, instance, false);
        return;
    }
    TracePrefixed(7, "ES Event: can not initiate make before break, head range is disabled - head range: " +
                         target.ToString() + "\n");
    if (reply) CompleteRequest(target, instance, -1, kHeadRangeNotFound);
}

void LSPClient::ESCompleteMakeBeforeBreak(uint32_t instance, bool reply, const EmProto_EComponentId& target,
                                          uint32_t)
{
    TracePrefixed(6, "ES Event: complete make before break for tunnel head range: " + target.ToString() + "\n");
    const uint32_t id = target.GetLastId();
    if (GetTailRange().GetSenderRange(id) != nullptr) {
        MakeBeforeBreak(id, 0, 0, 0, reply, instance, reply);
        return;
    }
    TracePrefixed(7, "ES Event: can not perform complete make before break, head range is disabled - head range: " +
                         target.ToString() + "\n");
    if (reply) CompleteRequest(target, instance, -1, kHeadRangeNotFound);
}

void LSPClient::ESInitiatePathReOptimization(uint32_t instance, bool reply, const EmProto_EComponentId& target)
{
    TracePrefixed(6, "ES Event: initiate path reoptimization for tunnel head range: " + target.ToString() + "\n");
    const bool cpf = GetServices() != nullptr && GetServices()->IsCPFMode();
    // Under CPF control the request always names head range 1.
    const uint32_t id = cpf ? 1 : target.GetLastId();
    if (GetTailRange().GetSenderRange(id) != nullptr) {
        if (cpf) {
            ReEvaluatePath(1, false, instance);
            if (reply) CompleteRequest(target, instance, 0, "");
        } else {
            ReEvaluatePath(id, reply, instance);
        }
        return;
    }
    TracePrefixed(7, "ES Event: can not perform path repotimization, head range is disabled - head range: " +
                         target.ToString() + "\n");
    if (reply) CompleteRequest(target, instance, -1, kHeadRangeNotFound);
}

void LSPClient::ESDeactivateHeadRange(uint32_t instance, bool reply, const EmProto_EComponentId& target)
{
    TracePrefixed(6, "ES Event: deactivate tunnel head range: " + target.ToString() + "\n");
    const uint32_t id = target.GetLastId();
    if (GetTailRange().GetSenderRange(id) != nullptr) {
        RemoveHeadRange(id, reply, instance);
        EditTailRange().EraseSenderRange(id);
        return;
    }
    TracePrefixed(7, "ES Event: can not deactivate head range, it is already disabled or not present - head range: " +
                         target.ToString() + "\n");
    if (reply) CompleteRequest(target, instance, 0, kNoChangeInConfig);
}

void LSPClient::ESDeactivateHeadToLeafRange(uint32_t instance, bool reply, const EmProto_EComponentId& target)
{
    TracePrefixed(6, "ES Event: deactivate tunnel head to leaf range: " + target.ToString() + "\n");
    ERSVPConfigSenderRange* head = EditTailRange().GetSenderRange(IdFromEnd(target, 3));
    if (head == nullptr || !head->IsEnabled()) {
        TracePrefixed(7, "ES Event: can not deactivate head to leaf range, the parent is not present for head to "
                         "leaf range: " +
                             target.ToString() + "\n");
        if (reply) CompleteRequest(target, instance, -1, kParentNotFound);
        return;
    }
    const uint32_t entryId = target.GetLastId();
    const ERSVPConfigSourceToLeaf* entry = head->GetSourceToLeafs().GetByID(entryId);
    if (entry == nullptr || !entry->IsEnabled()) {
        TracePrefixed(7, "ES Event: can not deactivate head to leaf range, it is already disabled or not present - "
                         "head to leaf range: " +
                             target.ToString() + "\n");
        if (reply) CompleteRequest(target, instance, 0, kNoChangeInConfig);
        return;
    }
    const EmProto_EIPAddressRange leaves = entry->GetLeafAddresses();
    UpdateSourceToLeaf(*head, leaves, reply, instance, entry);
    head->GetSourceToLeafs().EraseByID(entryId);
}

void LSPClient::ESDeactivateNeighborPair(uint32_t instance, bool reply, const EmProto_EComponentId& target)
{
    TracePrefixed(6, "ES Event: Deactivate neighbor pair: " + target.ToString() + ": delete LSP of ingress side\n");
    LSP::ESDeactivateNeighborPair(instance, reply, target);
}

}  // namespace ERSVP
