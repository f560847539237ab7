#include "ov_es_value.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eValuePair.h"

namespace {

const EValuePair* Pair(const ov_value_pair* p) { return reinterpret_cast<const EValuePair*>(p); }
const ov_value_pair* Handle(const EValuePair* p) { return reinterpret_cast<const ov_value_pair*>(p); }

// The root pair of value-pair data, or none for other data.
const EValuePair* Root(const ov_es_data* data)
{
    if (!data || data->type != OV_ES_DATA_VALUE_PAIR || !data->data)
        return nullptr;
    return static_cast<const EValuePair*>(data->data);
}

// The first child of a list with the name (a later namesake is not
// considered), or the root itself when it is not a list; none when the
// name or the type does not match.
const EValuePair* Find(const EValuePair* root, uint32_t name, uint8_t type)
{
    if (!root)
        return nullptr;
    if (root->GetType() == EValuePair::kValuePairList) {
        for (const EValuePair& child : root->GetValueList())
            if (child.GetName() == name)
                return child.GetType() == type ? &child : nullptr;
        return nullptr;
    }
    return root->GetName() == name && root->GetType() == type ? root : nullptr;
}

int Fail(ov_es_data* data, uint32_t name)
{
    if (data && !data->failed) {
        data->failed = 1;
        data->failed_name = name;
    }
    return -1;
}

int MacOf(const EValuePair* p, uint8_t out[6])
{
    unsigned b[6];
    std::string text = p->GetValueMACAddress().ToString();
    if (std::sscanf(text.c_str(), "%02X:%02X:%02X:%02X:%02X:%02X", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6)
        return -1;
    for (int i = 0; i < 6; i++)
        out[i] = static_cast<uint8_t>(b[i]);
    return 0;
}

// Address to text and back, so that only a well-formed address of the
// wanted family is accepted.
int AddressOf(const EValuePair* p, int family, void* out)
{
    const EmProto_EIPAddress& a = p->GetValueIPAddress();
    unsigned short want = family == AF_INET ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6;
    if (a.GetFamily() != want)
        return -1;
    char text[INET6_ADDRSTRLEN];
    if (!inet_ntop(family, a.GetAddressBytes(), text, sizeof text))
        return -1;
    return inet_pton(family, text, out) == 1 ? 0 : -1;
}

int BlobOf(const EValuePair* p, uint8_t* area, uint32_t size)
{
    const EmProto_EBlob& blob = p->GetValueBlob();
    if (blob.GetSize() > size)
        return -1;
    if (blob.GetSize())
        std::memcpy(area, blob.GetData(), blob.GetSize());
    return 0;
}

}  // namespace

extern "C" {

int ov_get_es_data_int(ov_es_data* data, uint32_t name, int32_t* out)
{
    const EValuePair* p = Find(Root(data), name, EValuePair::kValuePairInt32);
    if (!p)
        return Fail(data, name);
    *out = p->GetValueInt32();
    return 0;
}

int ov_get_es_data_int64(ov_es_data* data, uint32_t name, uint64_t* out)
{
    const EValuePair* p = Find(Root(data), name, EValuePair::kValuePairUInt64);
    if (!p)
        return Fail(data, name);
    *out = p->GetValueUInt64();
    return 0;
}

int ov_get_es_data_bool(ov_es_data* data, uint32_t name, int* out)
{
    const EValuePair* p = Find(Root(data), name, EValuePair::kValuePairBool);
    if (!p)
        return Fail(data, name);
    *out = p->GetScalar() != 0 ? 1 : 0;
    return 0;
}

int ov_get_es_data_string(ov_es_data* data, uint32_t name, const char** out)
{
    const EValuePair* p = Find(Root(data), name, EValuePair::kValuePairString);
    if (!p)
        return Fail(data, name);
    *out = p->GetValueString().c_str();
    return 0;
}

int ov_get_es_data_hex(ov_es_data* data, uint32_t name, uint8_t* area, uint32_t size)
{
    const EValuePair* p = Find(Root(data), name, EValuePair::kValuePairBlob);
    if (!p || BlobOf(p, area, size) != 0)
        return Fail(data, name);
    return 0;
}

int ov_get_es_data_hex_from_value_pair(const ov_value_pair* pair, uint32_t name, uint8_t* area, uint32_t size)
{
    const EValuePair* p = Find(Pair(pair), name, EValuePair::kValuePairBlob);
    return p ? BlobOf(p, area, size) : -1;
}

int ov_get_es_data_mac(ov_es_data* data, uint32_t name, uint8_t out[6])
{
    const EValuePair* p = Find(Root(data), name, EValuePair::kValuePairMACAddress);
    if (!p || MacOf(p, out) != 0)
        return Fail(data, name);
    return 0;
}

int ov_get_es_data_mac_from_value_pair(const ov_value_pair* pair, uint32_t name, uint8_t out[6])
{
    const EValuePair* p = Find(Pair(pair), name, EValuePair::kValuePairMACAddress);
    return p ? MacOf(p, out) : -1;
}

int ov_get_es_data_mac_from_table(const ov_value_pair* pair, uint32_t name, uint8_t out[6])
{
    return ov_get_es_data_mac_from_value_pair(pair, name, out);
}

int ov_get_es_data_ipv4(ov_es_data* data, uint32_t name, in_addr* out)
{
    const EValuePair* p = Find(Root(data), name, EValuePair::kValuePairIPAddress);
    if (!p || AddressOf(p, AF_INET, out) != 0)
        return Fail(data, name);
    return 0;
}

int ov_get_es_data_ipv6(ov_es_data* data, uint32_t name, in6_addr* out)
{
    const EValuePair* p = Find(Root(data), name, EValuePair::kValuePairIPAddress);
    if (!p || AddressOf(p, AF_INET6, out) != 0)
        return Fail(data, name);
    return 0;
}

int ov_get_es_data_table(ov_es_data* data, uint32_t name, ov_es_table** out)
{
    *out = nullptr;
    const EValuePair* root = Root(data);
    if (!root || root->GetType() != EValuePair::kValuePairList)
        return Fail(data, name);
    const EValuePair* rows = root->GetName() == name ? root : Find(root, name, EValuePair::kValuePairList);
    if (!rows)
        return Fail(data, name);
    ov_es_table* table = list_create();
    if (!table)
        return Fail(data, name);
    for (const EValuePair& child : rows->GetValueList()) {
        auto* copy = new EValuePair(child);
        if (!listnode_append(table, copy)) {
            delete copy;
            ov_es_data_table_free(table);
            return Fail(data, name);
        }
    }
    *out = table;
    return 0;
}

void ov_es_data_table_free(ov_es_table* table)
{
    if (!table)
        return;
    for (listnode* n = table->head; n; n = n->next)
        delete static_cast<EValuePair*>(n->data);
    list_destroy(table);
}

uint32_t ov_es_raw_first_word(const void* raw)
{
    uint32_t w;
    std::memcpy(&w, raw, sizeof w);
    return w;
}

int ov_es_value_pair_ipv4(const ov_value_pair* pair, in_addr* out)
{
    const EValuePair* p = Pair(pair);
    if (!p || p->GetType() != EValuePair::kValuePairIPAddress)
        return -1;
    return AddressOf(p, AF_INET, out);
}

int ov_es_value_pair_ipv6(const ov_value_pair* pair, in6_addr* out)
{
    const EValuePair* p = Pair(pair);
    if (!p || p->GetType() != EValuePair::kValuePairIPAddress)
        return -1;
    return AddressOf(p, AF_INET6, out);
}

int ov_es_value_pair_copy_blob(const ov_value_pair* pair, uint8_t* area, uint32_t size)
{
    const EValuePair* p = Pair(pair);
    if (!p || p->GetType() != EValuePair::kValuePairBlob)
        return -1;
    return BlobOf(p, area, size);
}

int ov_es_table_next_row(ov_es_cursor* cursor, ov_es_table* table, const ov_value_pair** out)
{
    listnode* n = *out ? (cursor->row ? cursor->row->next : nullptr) : (table ? table->head : nullptr);
    cursor->row = n;
    *out = n ? Handle(static_cast<const EValuePair*>(n->data)) : nullptr;
    return n ? 0 : -1;
}

int ov_es_table_next_pair(ov_es_cursor* cursor, const ov_value_pair* row, const ov_value_pair** out)
{
    const EValuePair* r = Pair(row);
    if (!*out) {
        cursor->pair_list = row;
        cursor->pair_index = 0;
    } else {
        cursor->pair_index++;
    }
    if (!r || r->GetType() != EValuePair::kValuePairList || cursor->pair_list != row ||
        cursor->pair_index >= r->GetValueList().size()) {
        *out = nullptr;
        return -1;
    }
    auto it = r->GetValueList().begin();
    std::advance(it, cursor->pair_index);
    *out = Handle(&*it);
    return 0;
}

uint32_t ov_value_pair_name(const ov_value_pair* pair) { return pair ? Pair(pair)->GetName() : 0; }

}  // extern "C"
