#include "ov_port_path.h"

#include <stdlib.h>
#include <string.h>

int ov_port_path(char* out, size_t size, const char* absolute)
{
    return ov_port_path_root(out, size, getenv("PROTOEMU_ROOT"), absolute);
}

int ov_port_path_root(char* out, size_t size, const char* root, const char* absolute)
{
    size_t rootLength = root ? strlen(root) : 0;
    size_t length;

    if (size == 0) {
        return -1;
    }
    out[0] = '\0';
    /* A trailing separator on the root would double the one that starts
     * every absolute path. */
    while (rootLength > 0 && root[rootLength - 1] == '/') {
        --rootLength;
    }
    length = strlen(absolute);
    if (rootLength + length + 1 > size) {
        return -1;
    }
    if (rootLength > 0) {
        memcpy(out, root, rootLength);
    }
    memcpy(out + rootLength, absolute, length + 1);
    return 0;
}

int ov_port_host_side_effects(void)
{
    const char* v = getenv("PROTOEMU_PORT_CARD");
    return v != NULL && v[0] == '1';
}
