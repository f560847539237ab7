/* locsepd: LISP tunnel routers, map-servers and map-resolvers for the test
 * port's emulated routers, on the daemon core. */
#include <stdlib.h>

#include "ov_es_request.h"
#include "ov_lisp.h"

int main(int argc, char **argv)
{
    struct ov_daemon_desc *desc = calloc(1, sizeof *desc);
    if (!desc)
        return 1;
    ov_lib_connect_event_service();
    ov_lisp_daemon_defaults(desc);
    struct ov_lib_services services = *ov_lib_services_get();
    services.nsm_client_create = ov_lisp_nsm_client_create;
    ov_lib_set_services(&services);
    ov_lib_use_core_services();
    ov_lib_parse_options(desc, argc, argv);
    return 0;
}
