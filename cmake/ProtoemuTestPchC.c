/* The C unit beside the test programs' shared precompiled header: test
 * programs with C sources reuse its (empty) C form. */
int protoemu_test_pch_c(void);

int protoemu_test_pch_c(void)
{
    return 0;
}
