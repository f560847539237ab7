/* A small kernel protocol (id 0, "simproto") for tests of the device layer. */
#ifndef SIM_DEMO_PROTOCOL_H
#define SIM_DEMO_PROTOCOL_H

#ifdef __cplusplus
extern "C" {
#endif

#define SIM_DEMO_PROTOCOL_ID 0
#define SIM_DEMO_COUNTERS 27
/* ioctl 6: queue the argument's data as one user record of type 1 and count
 *          it in counter 0;
 * ioctl 7: post one per-core message per data byte; each message adds 1 to
 *          counter 1 and returns minus its byte (0 = success);
 * ioctl 8: hold the ioctl path for the number of milliseconds in data[0..3]. */
#define SIM_DEMO_IOCTL_ECHO 6
#define SIM_DEMO_IOCTL_PER_CORE 7
#define SIM_DEMO_IOCTL_HOLD 8

int sim_demo_protocol_register(void);
void sim_demo_protocol_unregister(void);

#ifdef __cplusplus
}
#endif
#endif
