// The unit the test programs' shared precompiled header is built beside
// (protoemu_test_pch in cmake/Protoemu.cmake); the header is its one
// include, put in front by the build.
int main()
{
    return 0;
}
