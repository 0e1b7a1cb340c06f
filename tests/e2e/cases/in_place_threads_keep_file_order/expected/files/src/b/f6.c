/* f6 is file-local and returns the address n characters after s. */
static char *
f6(char *s,int n)
{
    return s + n;
}
