/* The C unit beside the libraries' shared precompiled header: libraries
 * with C sources reuse its (empty) C form. */
int protoemu_lib_pch_c(void);

int protoemu_lib_pch_c(void)
{
    return 0;
}
