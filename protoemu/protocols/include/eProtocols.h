// The protocols of the library, registered with the framework in one place.
#pragma once

// Files every protocol's descriptor with the protocol registry, once; later
// calls do nothing. Called before the first port is made: by the library's
// initialisation, by the port's configuration holder and the handler family
// when they are made, by the host stand-in and by the tests that run ports.
void EmProto_RegisterProtocols();
