// The unit the libraries' shared precompiled header is built beside
// (protoemu_lib_pch in cmake/Protoemu.cmake); the header is its one
// include, put in front by the build.
int protoemu_lib_pch();

int protoemu_lib_pch()
{
    return 0;
}
