/* Character devices and /proc files served as UNIX sockets (kdev_client.h). */
#ifndef KAPI_DEVSERVER_H
#define KAPI_DEVSERVER_H

#ifdef __cplusplus
extern "C" {
#endif

/* Serves minor `minor` of the registered character device `chrdev_name` at
 * the socket path: 0 or -errno. */
int kapi_serve_chrdev(const char *sock_path, const char *chrdev_name, unsigned int minor);
/* Serves the /proc file `proc_path` ("proto/driver") at the socket path,
 * with the entry's mode. */
int kapi_serve_proc(const char *sock_path, const char *proc_path);
/* Stops every server and removes its socket; open connections end when
 * their clients close. */
void kapi_serve_stop_all(void);
/* Waits until every connection has ended. */
void kapi_serve_wait_idle(void);

#ifdef __cplusplus
}
#endif
#endif
