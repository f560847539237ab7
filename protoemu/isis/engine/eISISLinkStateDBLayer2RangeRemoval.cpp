// Removal of the layer-2 ranges of the router's own LSPs and MGROUP PDUs:
// unicast MAC ranges (TRILL MAC reachability, RFC 6165 7) and the multicast
// MAC, IPv4 group and IPv6 group ranges (group address CLVs, RFC 6165 6).
// A CLV can hold runs of several ranges; it leaves the PDUs with its last.
#include <algorithm>
#include <sstream>

#include "eISISLayer2State.h"
#include "eIsisClvHandle.h"
#include "eIsisLayer2View.h"

namespace {

// The order of a handle's back-reference lists: the record's component id,
// then the first index, then the first source index.
bool L2RangeItemBefore(const L2RangeItem* a, const L2RangeItem* b)
{
    if (a->record != b->record) {
        if (a->record->componentId < b->record->componentId) return true;
        if (b->record->componentId < a->record->componentId) return false;
    }
    if (a->firstIndex != b->firstIndex) return a->firstIndex < b->firstIndex;
    return a->firstSource < b->firstSource;
}

}  // namespace

void EIsisLayer2Content::RemoveL2Range(std::vector<L2RangeRecord*>& table, EIsisL2RefList EIsisClvRefs::*refs,
                                       const std::vector<uint32_t>& id, bool isMgroup, const char* removing,
                                       const char* absent)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EmProto_EComponentId key(id);
    auto at = std::lower_bound(table.begin(), table.end(), key, [](const L2RangeRecord* r, const EmProto_EComponentId& k) {
        return r->componentId < k;
    });
    if (at == table.end() || (*at)->componentId != key) {
        if (view.traces.logger != nullptr && view.traces.IsLogLevelEnabled(6))
            view.traces.LogText(6, std::string(absent) + "that wasn't there\n");
        return;
    }
    L2RangeRecord* record = *at;
    if (view.traces.logger != nullptr && view.traces.IsLogLevelEnabled(6))
        view.traces.LogText(6, std::string(removing) + key.ToString() + "\n");
    for (L2RangeItem*& item : record->items) {
        if (EIsisClvHandle* handle = item->placement) {
            EIsisL2RefList& list = handle->EditRefs().*refs;
            auto first = std::lower_bound(list.begin(), list.end(), item, L2RangeItemBefore);
            auto last = first;
            // The range's runs in one CLV stand together: all detach at once.
            while (last != list.end() && (*last)->record == record) {
                (*last)->placement = nullptr;
                ++last;
            }
            list.erase(first, last);
            if (list.empty()) {
                if (handle->IsFilled()) view.assembly.RemoveClv(handle, isMgroup, false);
                delete handle;
            }
        }
        delete item;
        item = nullptr;
    }
    record->items.clear();
    table.erase(at);
    delete record;
}

void EIsisLayer2Content::RemoveUnicastMacRange(const std::vector<uint32_t>& id)
{
    RemoveL2Range(unicastMacRanges, &EIsisClvRefs::unicastMacRefs, id, false, "Removing Unicast Mac Range ",
                  "Attempted to remove a Unicast Mac Range ");
}

// Groups live in the MGROUP PDUs but in the TRILL emulation, whose LSPs
// carry them.
void EIsisLayer2Content::RemoveMulticastMacRange(const std::vector<uint32_t>& id)
{
    const bool isMgroup = Layer2ViewOf(db).emulationMode != 3;
    RemoveL2Range(multicastMacRanges, &EIsisClvRefs::multicastMacRefs, id, isMgroup, "Removing Multicast Mac Range ",
                  "Attempted to remove a Multicast Mac Range ");
}

void EIsisLayer2Content::RemoveMulticastIpv4Range(const std::vector<uint32_t>& id)
{
    const bool isMgroup = Layer2ViewOf(db).emulationMode != 3;
    RemoveL2Range(multicastIpv4Ranges, &EIsisClvRefs::multicastIpv4Refs, id, isMgroup,
                  "Removing Multicast IPv4 Range ", "Attempted to remove a Multicast IPv4 Range ");
}

void EIsisLayer2Content::RemoveMulticastIpv6Range(const std::vector<uint32_t>& id)
{
    const bool isMgroup = Layer2ViewOf(db).emulationMode != 3;
    RemoveL2Range(multicastIpv6Ranges, &EIsisClvRefs::multicastIpv6Refs, id, isMgroup,
                  "Removing Multicast IPv6 Range ", "Attempted to remove a Multicast IPv6 Range ");
}
