// Stand-in for the port's host process. It loads libprotoemu the way the
// port's host does and, until the entry points grow, exchanges one sample
// configuration with it in the archive form every side shares: a value-pair
// list with every archived type, a blob and the identifiers, written,
// printed, read back and printed again.
#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "eArchive.h"
#include "eBlob.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eValuePair.h"

namespace {

// Archive bytes with the raw runs made visible.
std::string Printable(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (std::isprint(c) || c == ' ') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

EValuePair SampleConfiguration()
{
    EmProto_EIPAddress v4;
    v4.FromString("192.0.2.1");
    EmProto_EIPAddress v6;
    v6.FromString("2001:db8::1");
    EmProto_EMACAddress mac;
    mac.FromString("00:11:22:aa:bb:cc");
    const unsigned char raw[] = {0xDE, 0xAD, 0xBE, 0xEF};

    EValuePair router;
    router.SetValueInt32(1, 10);
    EValuePair list;
    EValuePair item;
    item.SetValueInt8(1, -1);
    list.AppendToList(100, item);
    item.SetValueInt16(2, 1500);
    list.AppendToList(100, item);
    item.SetValueInt32(3, -2);
    list.AppendToList(100, item);
    item.SetValueUInt32(4, 4000000000u);
    list.AppendToList(100, item);
    item.SetValueBool(5, true);
    list.AppendToList(100, item);
    item.SetValueBlob(6, EmProto_EBlob(raw, sizeof raw));
    list.AppendToList(100, item);
    item.SetValueIPAddress(7, v4);
    list.AppendToList(100, item);
    item.SetValueIPAddress(8, v6);
    list.AppendToList(100, item);
    item.SetValueMACAddress(9, mac);
    list.AppendToList(100, item);
    item.SetValueString(10, "router 1\nport 3");
    list.AppendToList(100, item);
    EValuePair nested;
    nested.AppendToList(11, router);
    list.AppendToList(100, nested);
    return list;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* plugin = argc > 1 ? argv[1] : PROTOEMU_PLUGIN_PATH;
    void* lib = dlopen(plugin, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        std::fprintf(stderr, "protoemu-host: cannot load %s: %s\n", plugin, dlerror());
        return 1;
    }
    using VersionFn = int (*)(void*);
    auto version = reinterpret_cast<VersionFn>(dlsym(lib, "ProtocolCfgAPIVersion"));
    if (version == nullptr) {
        std::fprintf(stderr, "protoemu-host: ProtocolCfgAPIVersion missing\n");
        return 1;
    }
    int record = 0;
    std::printf("loaded %s, interface version %d\n", plugin, version(&record));

    const EValuePair configuration = SampleConfiguration();
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("host");
    client.SetId(7);
    const EmProto_EComponentId path("1.102.3");
    EmProto_EMultiComponentId siblings(EmProto_EComponentId("1.102"), {3, 4, 5});
    const unsigned char stored[] = {0x0A, 0xFF, 0x01};
    const EmProto_EBlob blob(stored, sizeof stored);

    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out << client << path << siblings << blob << configuration;
    std::printf("archive (%u bytes):\n%s\n", out.GetBuffer().GetSize(), Printable(out.ToText()).c_str());

    int status = 0;
    try {
        EmProto_EArchive in;
        in.SetMode(EmProto_EArchive::kModeLoading);
        in.SetBuffer(out.GetBuffer(), false);
        EmProto_eHal::EmProto_EClientID client2;
        EmProto_EComponentId path2;
        EmProto_EMultiComponentId siblings2;
        EmProto_EBlob blob2;
        EValuePair configuration2;
        in >> client2 >> path2 >> siblings2 >> blob2 >> configuration2;

        std::printf("decoded:\n");
        std::printf("  client %s/%d\n", client2.GetName().c_str(), client2.GetId());
        std::printf("  path %s\n", path2.ToString().c_str());
        std::printf("  siblings of %s:", siblings2.GetParentId().ToString().c_str());
        for (uint32_t id : siblings2.GetIds()) {
            std::printf(" %u", id);
        }
        std::printf("\n  blob %s\n", blob2.ToHexString().c_str());
        std::string dump;
        configuration2.Dump(dump);
        std::printf("  configuration %s\n", Printable(dump).c_str());
    } catch (const EmProto_ESerializeError& e) {
        std::fprintf(stderr, "protoemu-host: archive refused: %s", e.what());
        status = 1;
    }
    // Like the port's host, the plug-in stays loaded until the process ends:
    // its registries live for the life of the process.
    return status;
}
