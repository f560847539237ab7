#include "pal_port.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

char *pal_path(char *out, size_t size, const char *absolute_path)
{
    const char *root = getenv("PROTOEMU_ROOT");
    if (root == NULL) {
        root = "";
    }
    int n = snprintf(out, size, "%s%s", root, absolute_path);
    if (n < 0 || (size_t)n >= size) {
        if (size > 0) {
            out[0] = '\0';
        }
        return NULL;
    }
    return out;
}

static int pal_port_kernel_override = -1;

void pal_port_kernel_set_override(int detected)
{
    pal_port_kernel_override = detected < 0 ? -1 : (detected != 0);
}

int pal_port_kernel_detected(void)
{
    if (pal_port_kernel_override >= 0) {
        return pal_port_kernel_override;
    }
    /* The port stack registers this sysctl directory; no stock kernel has
     * it. The running kernel is asked directly, not through the path root:
     * a test's fake port-card tree must never make a stock kernel look like
     * the port kernel and receive its option numbers. */
    return access("/proc/sys/net/ovnam_llm", F_OK) == 0;
}
