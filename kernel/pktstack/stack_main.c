/* pktstack module entry and exit. */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/proc_fs.h>
#include <linux/moduleparam.h>

#include "ov_proto_stack.h"

MODULE_LICENSE("GPL");
MODULE_DESCRIPTION("Protocol packet path of the test port");

static int auto_enable;
module_param(auto_enable, int, 0444);
MODULE_PARM_DESC(auto_enable, "Activate the layered receive path at load");

struct proc_dir_entry *proc_proto_device_root;
EXPORT_SYMBOL(proc_proto_device_root);

static int auto_enabled;

static int __init stack_main_init(void)
{
    int r;

    proc_proto_device_root = proc_mkdir("proto", NULL);
    if (!proc_proto_device_root) {
        printk(KERN_ERR "%s failed\n", "proto_proc_init");
        return -ENOMEM;
    }
    r = proto_driver_init();
    if (r == -EINVAL) {
        remove_proc_entry("proto", NULL);
        proc_proto_device_root = NULL;
        return r;
    }
    ov_proto_stack_init();
    ov_proto_watch_init();
    auto_enabled = 0;
    if (auto_enable) {
        ov_proto_stack_activate();
        auto_enabled = 1;
    }
    return 0;
}

static void __exit stack_main_exit(void)
{
    if (auto_enabled)
        ov_proto_stack_deactivate();
    ov_proto_watch_exit();
    ov_proto_stack_exit();
    proto_driver_exit();
    remove_proc_entry("proto", NULL);
    proc_proto_device_root = NULL;
}

module_init(stack_main_init);
module_exit(stack_main_exit);
