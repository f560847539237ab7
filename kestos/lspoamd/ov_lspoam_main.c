/* lspoamd: MPLS OAM for the test port's emulated routers, on the daemon
 * core. */
#include "ov_es_request.h"
#include "ov_lspoam.h"

static struct ov_daemon_desc desc;

int main(int argc, char **argv)
{
    ov_lib_connect_event_service();
    ov_lspoam_daemon_desc_init(&desc);
    struct ov_lib_services services = *ov_lib_services_get();
    services.nsm_client_create = ov_lspoam_nsm_client_create;
    ov_lib_set_services(&services);
    ov_lib_use_core_services();
    ov_lspoam_start_hook();
    ov_lib_parse_options(&desc, argc, argv);
    return 0;
}
