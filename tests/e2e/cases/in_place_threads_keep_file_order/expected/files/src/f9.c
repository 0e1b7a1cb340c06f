/* f9 is file-local and returns the pointer n characters past s. */
static char *
f9(char *s,int n)
{
    return s + n;
}
