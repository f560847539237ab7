#include "NetworkUtils.h"

#include "ov_port_path.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char kOvvnetExports[] = "/proc/sys/net/ovvnet_exports";
static const char kNatExports[] = "/.nat_exports";

enum {
    kSocksVersion = 4,
    kSocksConnect = 1,
    kSocksGranted = 90,
    kSocksReplySize = 8,
    kSocksHeaderSize = 8,
};

char* safe_strncpy(char* destination, const char* source, size_t size)
{
    if (size == 0) {
        return destination;
    }
    strncpy(destination, source, size - 1);
    destination[size - 1] = '\0';
    return destination;
}

char* ConvertIpAddrHostOrderToQuadDotIp(uint32_t address, char* buffer, size_t size)
{
    struct in_addr a;
    char text[INET_ADDRSTRLEN];

    a.s_addr = htonl(address);
    inet_ntop(AF_INET, &a, text, sizeof text);
    return safe_strncpy(buffer, text, size);
}

static int WriteAll(int fd, const unsigned char* bytes, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return -1;
        }
        done += (size_t)n;
    }
    return 0;
}

int ConnectThroughSocks(const char* name, uint32_t address, uint16_t port, const char* target,
                        int proxyFd)
{
    unsigned char request[kSocksHeaderSize + SOCKS_USER_ID_SIZE];
    unsigned char reply[kSocksReplySize];
    const uint16_t netPort = htons(port);
    const uint32_t netAddress = htonl(address);
    size_t idLength = strlen(name);
    size_t got = 0;
    int result;

    printf("%s: Connecting through Socks to %s...\n", name, target);
    /* SOCKS 4 CONNECT: VN, CD, DSTPORT, DSTIP, USERID, NUL. */
    request[0] = kSocksVersion;
    request[1] = kSocksConnect;
    memcpy(request + 2, &netPort, 2);
    memcpy(request + 4, &netAddress, 4);
    if (idLength > SOCKS_USER_ID_SIZE - 1) {
        idLength = SOCKS_USER_ID_SIZE - 1;
    }
    memcpy(request + kSocksHeaderSize, name, idLength);
    request[kSocksHeaderSize + idLength] = '\0';
    if (WriteAll(proxyFd, request, kSocksHeaderSize + idLength + 1) != 0) {
        printf("%s: ConnectThroughSocks(): Failed to write to proxy - %s(%d)\n", name,
               strerror(errno), errno);
        fflush(stdout);
        return -1;
    }
    while (got < sizeof reply) {
        const ssize_t n = read(proxyFd, reply + got, sizeof reply - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += (size_t)n;
    }
    if (got < sizeof reply) {
        printf("%s: ConnectThroughSocks(): Failed to read from proxy (%d) - %s(%d)\n", name,
               (int)got, strerror(errno), errno);
        result = -2;
    } else if (reply[1] != kSocksGranted) {
        printf("%s: ConnectThroughSocks(): Proxy rejected connect - %d!\n", name, reply[1]);
        result = -3;
    } else {
        printf("%s: Connected to manager %s!\n", name, target);
        result = 0;
    }
    fflush(stdout);
    return result;
}

int ParseIpPort(char* text, uint32_t* address, uint16_t* port)
{
    char* colon = strchr(text, ':');
    struct in_addr a;

    *port = 0;
    if (colon != NULL) {
        *colon = '\0';
        *port = (uint16_t)atoi(colon + 1);
    }
    if (inet_pton(AF_INET, text, &a) != 1) {
        printf("Can't parse IP address '%s'!\n", text);
        return 0;
    }
    *address = a.s_addr;
    return 1;
}

int ReadChassisIp(char* buffer, size_t size)
{
    static const char kKey[] = "OVVNET_CHASSIS_IP=";
    char path[PATH_MAX];
    char text[1025];
    const char* at;
    const char* end;
    ssize_t got;
    int fd;

    if (size > 0) {
        buffer[0] = '\0';
    }
    if (ov_port_path(path, sizeof path, kOvvnetExports) != 0 ||
        (fd = open(path, O_RDONLY | O_CLOEXEC)) < 0) {
        return -1;
    }
    got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) {
        return -2;
    }
    text[got] = '\0';
    at = strstr(text, kKey);
    if (at == NULL) {
        return -3;
    }
    at += sizeof kKey - 1;
    end = strchr(at, '\n');
    if (end == NULL) {
        return -4;
    }
    if (size > 0) {
        size_t n = (size_t)(end - at);
        if (n > size - 1) {
            n = size - 1;
        }
        memcpy(buffer, at, n);
        buffer[n] = '\0';
    }
    return 0;
}

/* The first line (at most 79 characters) of an export file that holds the
 * key, and where the text after the key starts in it. */
static const char* FindExportLine(const char* file, const char* key, char line[80])
{
    char path[PATH_MAX];
    FILE* f;
    const char* found = NULL;

    if (ov_port_path(path, sizeof path, file) != 0 || (f = fopen(path, "r")) == NULL) {
        return NULL;
    }
    while (fgets(line, 80, f) != NULL) {
        const char* at = strstr(line, key);
        if (at != NULL) {
            char* newline = strchr(line, '\n');
            if (newline != NULL) {
                *newline = '\0';
            }
            found = at + strlen(key);
            break;
        }
    }
    fclose(f);
    return found;
}

uint32_t GetOvvnetIpParameter(const char* key)
{
    char line[80];
    const char* value = FindExportLine(kOvvnetExports, key, line);
    struct in_addr a;

    if (value == NULL || inet_pton(AF_INET, value, &a) != 1) {
        return 0;
    }
    return ntohl(a.s_addr);
}

uint32_t GetOvvnetIp(void) { return GetOvvnetIpParameter("OVVNET_IP="); }
uint32_t GetOvvnetGatewayIp(void) { return GetOvvnetIpParameter("OVVNET_GW_IP="); }

char* GetNatIpParameter(const char* key)
{
    char line[80];
    const char* value = FindExportLine(kNatExports, key, line);
    return value != NULL ? strdup(value) : NULL;
}

char* GetHostNatIp(void) { return GetNatIpParameter("HOST_NAT_IP="); }
char* GetNatIp(void) { return GetNatIpParameter("NAT_IP="); }
