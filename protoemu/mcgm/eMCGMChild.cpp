#include "eMCGMChild.h"

#include "eInterfaceAccessor.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eMCGMServer.h"

namespace EMCGMTree {

const EmProto_EInterfaceItem* InterfaceItem(const EMCGMServer* server, const EInterfaceAccessor& accessor)
{
    if (server == nullptr || server->GetInterfaceTable() == nullptr) return nullptr;
    return server->GetInterfaceTable()->GetInterface(accessor.GetFirstId());
}

std::string ProtocolIdText(const EMCGMServer* server, const EInterfaceAccessor& accessor)
{
    if (!accessor.IsDefaultKind()) return accessor.GetReference();
    const EmProto_EInterfaceItem* item = InterfaceItem(server, accessor);
    return item != nullptr ? item->GetDescription() : std::string();
}

EmProto_EIPAddress Advance(const EmProto_EIPAddress& start, uint64_t n, bool wide)
{
    EmProto_EIPAddress out = start;
    unsigned char bytes[16];
    const unsigned char* in = start.GetAddressBytes();
    for (int i = 0; i < 16; ++i) bytes[i] = in[i];
    const int last = wide ? 15 : 3;
    uint64_t carry = wide ? n : (n & 0xFFFFFFFFu);
    for (int i = last; i >= 0 && carry != 0; --i) {
        const uint64_t sum = bytes[i] + (carry & 0xFF);
        bytes[i] = static_cast<unsigned char>(sum);
        carry = (carry >> 8) + (sum >> 8);
    }
    out.Set(bytes, 16u, start.GetFamily());
    // Set copies the family's bytes only: an IPv4 address keeps its zero tail.
    out.SetFamilyWord(start.GetFamilyWord());
    return out;
}

}  // namespace EMCGMTree
