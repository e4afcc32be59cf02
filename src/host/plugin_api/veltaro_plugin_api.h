#ifndef VELTARO_PLUGIN_API_H
#define VELTARO_PLUGIN_API_H

/* The C interface between the client's host and its plug-ins. A plug-in exports
 *     void <Name>CApiRegisterWithRegistrar(VeltaroPluginRegistrarRef registrar);
 * (Name in CamelCase from the library's file name: libcapture_bridge.so gives CaptureBridge), which
 * the host calls once at start-up. Everything the plug-in may do goes through the function table the
 * registrar carries, so a plug-in links against nothing of the client; messages cross the boundary
 * as bytes of the standard codec (standard_codec.hpp). */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised when the table changes incompatibly; fields are only ever appended, and `size` tells a
 * plug-in built against a newer header which of them this host provides. */
#define VELTARO_PLUGIN_API_VERSION 1

typedef struct VeltaroMethodChannelOpaque *VeltaroMethodChannelRef;
/* One incoming call; valid only until the handler that received it returns. */
typedef struct VeltaroMethodCallOpaque *VeltaroMethodCallRef;

/* `message` is an encoded method call, valid for the duration of the handler. The handler runs on
 * the plug-in's own worker thread, one call after the other. A call not answered when the handler
 * returns is answered "not implemented" by the host. */
typedef void (*VeltaroMethodCallHandler)(VeltaroMethodCallRef call, const uint8_t *message, size_t size,
                                         void *user_data);
typedef void (*VeltaroDestroyFunction)(void *object);

struct VeltaroPluginRegistrar;
typedef struct VeltaroPluginRegistrar *VeltaroPluginRegistrarRef;

typedef struct VeltaroPluginHostApi
{
    uint32_t version;
    uint32_t size; /* sizeof the table as the host built it */

    /* The channel of that name (UTF-8), created on first use; the host owns it. Null on failure. */
    VeltaroMethodChannelRef (*channel)(VeltaroPluginRegistrarRef registrar, const char *name);
    /* Replaces the channel's handler; a null handler removes it (calls then get "not implemented"). */
    void (*set_method_call_handler)(VeltaroMethodChannelRef channel, VeltaroMethodCallHandler handler,
                                    void *user_data);
    /* Answers a call with an encoded reply envelope. Returns 0, or -1 when the call was already
     * answered (the later reply is dropped). */
    int (*send_reply)(VeltaroMethodCallRef call, const uint8_t *envelope, size_t size);
    /* Hands an object to the registrar: `destroy(object)` runs when the registrar goes, after the
     * plug-in's last call has returned. */
    void (*own_plugin_object)(VeltaroPluginRegistrarRef registrar, void *object,
                              VeltaroDestroyFunction destroy);
} VeltaroPluginHostApi;

/* Opaque to the plug-in except for its first field, the table it reaches the host through. */
struct VeltaroPluginRegistrar
{
    const VeltaroPluginHostApi *api;
    void *host;
};

typedef void (*VeltaroPluginRegisterFunction)(VeltaroPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
