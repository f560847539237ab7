/* tpoamd: fills the daemon descriptor and hands it to the core, which
 * reads the options and runs the daemon; it does not return. */
#include "ov_es_request.h"
#include "ov_tpoam.h"

int main(int argc, char **argv)
{
    static struct ov_daemon_desc desc;
    ov_lib_connect_event_service();
    ov_lib_use_core_services();
    ov_tpoam_daemon_desc_init(&desc);
    ov_lib_parse_options(&desc, argc, argv);
    return 0;
}
