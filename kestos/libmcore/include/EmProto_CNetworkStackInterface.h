// The interface through which the shared value classes reach an emulated
// network stack of the process. In the daemons nothing registers one, so
// every user falls back to its own default behaviour.
#pragma once

#ifdef __cplusplus

#include <cstdint>

class EmProto_CNetworkStackInterface {
public:
    virtual ~EmProto_CNetworkStackInterface() = default;

    // Slot order is part of the interface; only ResolveIPv4 is called.
    virtual int Open(void* context) = 0;
    virtual void Close(void* context) = 0;
    // The IPv4 address (network byte order) the stack resolves for a text.
    virtual uint32_t ResolveIPv4(const char* text) = 0;
    virtual int AddInterface(void* context) = 0;
    virtual int RemoveInterface(void* context) = 0;
    virtual int AddAddress(void* context) = 0;
    virtual int RemoveAddress(void* context) = 0;
    virtual int Send(void* context) = 0;
    virtual int Receive(void* context) = 0;

    static EmProto_CNetworkStackInterface* get_instance();
    static void set_instance(EmProto_CNetworkStackInterface* instance);
    static void clear_instance();
};

#endif
