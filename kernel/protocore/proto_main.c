/* protocore module entry and exit. */
#include <linux/module.h>
#include <linux/kernel.h>

#include "ov_protocore.h"

MODULE_LICENSE("GPL");
MODULE_DESCRIPTION("Protocol devices, scheduler and interval timers of the test port");

static int scheduler_up;

static int __init proto_main_init(void)
{
    /* the scheduler and timers serve the device's protocols: they come first */
    scheduler_up = proto_schedular_init() == 0;
    proto_device_init();
    return 0;
}

static void __exit proto_main_exit(void)
{
    proto_device_exit();
    if (scheduler_up)
        proto_schedular_exit();
    scheduler_up = 0;
}

module_init(proto_main_init);
module_exit(proto_main_exit);
