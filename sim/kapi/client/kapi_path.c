#include "kapi_path.h"

#include <stdio.h>
#include <stdlib.h>

char *kapi_path(const char *abs_path, char *out, size_t size)
{
    const char *root = getenv("PROTOEMU_ROOT");
    int n = snprintf(out, size, "%s%s", root ? root : "", abs_path);

    if (n < 0 || (size_t)n >= size)
        return NULL;
    return out;
}
