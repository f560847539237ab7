// C entry points of libprotoemu.

extern "C" {

// The host asks which interface version the library speaks: 1, or 0 when
// it passes no record to answer into.
__attribute__((visibility("default"))) int ProtocolCfgAPIVersion(void* record)
{
    return record != nullptr ? 1 : 0;
}

}  // extern "C"
