#include "pal_port.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "ov_port_path.h"

char *pal_path(char *out, size_t size, const char *absolute_path)
{
    return ov_port_path(out, size, absolute_path) == 0 ? out : NULL;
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
