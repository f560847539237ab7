/*
 * Turns the zero-on-success result of ov_port_path into the filled buffer or NULL.
 */
#include "kapi_path.h"

#include "ov_port_path.h"

char *kapi_path(const char *abs_path, char *out, size_t size)
{
    return ov_port_path(out, size, abs_path) == 0 ? out : NULL;
}
