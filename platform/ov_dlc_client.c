/* The label-change client of the plug-in library: fixed answers, no state,
 * no device, no service. */
#include "ov_dlc_client.h"

int ov_dlc_open(void *owner, ...)
{
    (void)owner;
    return 0;
}

void ov_dlc_close(int client, ...)
{
    (void)client;
}

void ov_dlc_request(int client, int request, ...)
{
    (void)client;
    (void)request;
}

int ov_dlc_query(int client, int query, ...)
{
    (void)client;
    (void)query;
    return 0;
}

int ov_dlc_control(int client, int control, ...)
{
    (void)client;
    (void)control;
    return OV_DLC_NOT_AVAILABLE;
}

int ov_dlc_timer_call(int client, int event, ...)
{
    (void)client;
    (void)event;
    return OV_DLC_NOT_AVAILABLE;
}
