// Stand-in for the port's host process: loads libprotoemu, and for now
// builds a sample configuration, archives it, prints the archive and reads it
// back.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "eArchive.h"
#include "eBlob.h"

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

    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EBlob blob("\x0a\xff\x01", 3);
    out << -5 << static_cast<unsigned char>(7) << true << blob;
    std::printf("archive: [%s]\n", out.ToText().c_str());

    EmProto_EArchive in;
    in.SetMode(EmProto_EArchive::kModeLoading);
    in.SetBuffer(out.GetBuffer(), false);
    int a = 0;
    unsigned char b = 0;
    bool c = false;
    EmProto_EBlob d;
    in >> a >> b >> c >> d;
    std::printf("decoded: %d %u %d %s\n", a, b, c, d.ToHexString().c_str());
    dlclose(lib);
    return 0;
}
