/* Stand-in for the port's statistics engine: creates the control block on
 * the key it is given, takes every request the clients complete, prints
 * one line per request ("create <node> <key>" or "remove <node>") and
 * answers 0. Ends on SIGTERM or SIGINT, removing the block. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ov_stat_client.h"

static volatile sig_atomic_t stop;
static void on_signal(int sig) { (void)sig; stop = 1; }

int main(int argc, char **argv)
{
    int key = -1;
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], "--key") == 0)
            key = (int)strtol(argv[i + 1], NULL, 0);
    signal(SIGTERM, on_signal);
    signal(SIGINT, on_signal);
    if (ov_stat_client_init(key, 1) != 0)
        return 1;
    struct ov_stat_control_block *cb = ov_stat_control_block_get();
    printf("ready\n");
    fflush(stdout);
    while (!stop) {
        if (__atomic_load_n(&cb->state, __ATOMIC_ACQUIRE) == OV_STAT_DATA_COMPLETE) {
            __atomic_store_n(&cb->state, OV_STAT_TAKEN, __ATOMIC_RELEASE);
            struct ov_stat_node_def def;
            memcpy(&def, cb->request_area, sizeof def);
            def.name[sizeof def.name - 1] = '\0';
            if (cb->request_type == OV_STAT_REQUEST_CREATE)
                printf("create %s %d\n", def.name, def.shm_key);
            else
                printf("remove %s\n", def.name);
            fflush(stdout);
            __atomic_store_n(&cb->result, 0, __ATOMIC_RELEASE);
            __atomic_store_n(&cb->state, OV_STAT_DONE, __ATOMIC_RELEASE);
        }
        usleep(200);
    }
    ov_stat_release_control_block();
    return 0;
}
