#include "ov_process.h"

#include <arpa/inet.h>
#include <crypt.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int ov_daemonize(int keep_dir, int keep_std)
{
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return -1;
    }
    if (pid > 0)
        _exit(0);
    if (setsid() < 0) {
        perror("setsid");
        return -1;
    }
    if (!keep_dir && chdir("/") != 0)
        perror("chdir");
    if (!keep_std) {
        int fd = open("/dev/null", O_RDWR);
        if (fd >= 0) {
            dup2(fd, STDIN_FILENO);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            if (fd > STDERR_FILENO)
                close(fd);
        }
    }
    umask(027);
    return 0;
}

int ov_popen(struct ov_popen_holder *holder, const char *command, const char *mode)
{
    if (!holder || !command || !mode)
        return -1;
    holder->stream = popen(command, mode);
    return holder->stream ? 0 : -1;
}

int ov_pclose(struct ov_popen_holder *holder)
{
    if (!holder || !holder->stream)
        return -1;
    int status = pclose(holder->stream);
    holder->stream = NULL;
    return status;
}

int ov_crypt(const char *key, const char *salt, char *result, size_t size)
{
    if (!result || size == 0)
        return -1;
    result[0] = '\0';
    if (!key || !salt)
        return -1;
    /* The hashing state is large (tens of kilobytes): not on a worker's stack. */
    struct crypt_data *data = calloc(1, sizeof *data);
    if (!data)
        return -1;
    const char *hash = crypt_rn(key, salt, data, sizeof *data);
    /* Failures come back as NULL or as a text starting with '*'. */
    int ok = hash && hash[0] != '*' && strlen(hash) < size;
    if (ok)
        memcpy(result, hash, strlen(hash) + 1);
    explicit_bzero(data, sizeof *data);
    free(data);
    return ok ? 0 : -1;
}

int ov_ipv4_to_str(uint32_t address, char *buf, size_t size)
{
    struct in_addr a = {.s_addr = address};
    if (!buf || size < 17 || !inet_ntop(AF_INET, &a, buf, (socklen_t)size))
        return -1;
    return 0;
}

int ov_str_to_ipv4(const char *text, uint32_t *address)
{
    struct in_addr a;
    if (!text || !address || inet_pton(AF_INET, text, &a) != 1)
        return -1;
    *address = a.s_addr;
    return 0;
}
