// The one settings point of the library and its stand-ins.
//
// Every absolute path of the port card (/shared/..., /proc/orva/..., /dev/...,
// /opt/..., /var/..., /tmp/.nsmserv) is built through EmProto_Path, which puts
// an optional root directory in front of it. The root comes from the
// environment variable PROTOEMU_ROOT (empty: the real paths) unless a test
// sets it explicitly.
//
// Host-wide side effects (raising fs.file-max or the process limits, halting
// the machine, changing niceness) go through EmProto_HostSideEffects, which is
// off unless the port-card setting turns it on. Off the port card they are
// reported as not done and nothing on the machine changes.
#pragma once

#include <string>
#include <string_view>

namespace EmProto_Settings {

// The current path root ("" for the real port-card paths).
std::string Root();

// Overrides the root taken from PROTOEMU_ROOT (tests point it at a
// temporary folder). An empty text restores the real paths.
void SetRoot(const std::string& root);

// Forgets an override: the root is read from PROTOEMU_ROOT again.
void ResetRoot();

// Root followed by the absolute port-card path.
std::string Path(std::string_view absolutePath);

// True when host-wide side effects may be carried out: on a port card
// (PROTOEMU_PORT_CARD=1 in the environment) or when turned on explicitly.
bool HostSideEffectsEnabled();
void SetHostSideEffectsEnabled(bool enabled);

// The authentication key a configuration object holds until the host gives
// it one: "Wotz" unless PROTOEMU_DEFAULT_AUTH_KEY in the environment names
// another, or SetDefaultAuthKey does. It is a published default, not a
// secret: a deployment that signs with it can set its own here.
std::string DefaultAuthKey();
void SetDefaultAuthKey(const std::string& key);
// Forgets SetDefaultAuthKey: the environment or "Wotz" again.
void ResetDefaultAuthKey();

}  // namespace EmProto_Settings

// Shorthand used everywhere a port-card path is opened.
inline std::string EmProto_Path(std::string_view absolutePath)
{
    return EmProto_Settings::Path(absolutePath);
}

// The seam through which every host-wide change passes. Each call returns
// true when the change was made; off the port card it does nothing and
// returns false, and callers treat that like a refused change.
namespace EmProto_HostSideEffects {

// Raises the system-wide open-file maximum by `delta`.
bool RaiseSystemFileMax(unsigned delta);

// Raises the system-wide open-file maximum to at least `minimum`; true when
// the maximum is (now) at least that.
bool RaiseSystemFileMaxTo(unsigned minimum);

// Raises the soft and hard RLIMIT_NOFILE of the process by `delta`.
bool RaiseProcessFileLimit(unsigned delta);

// Sets the soft and hard RLIMIT_NOFILE of the process.
bool SetProcessFileLimit(unsigned long long soft, unsigned long long hard);

// Sets the niceness of the calling process.
bool SetNiceness(int nice);

// Halts the machine (port-card reset path).
bool HaltMachine();

}  // namespace EmProto_HostSideEffects
