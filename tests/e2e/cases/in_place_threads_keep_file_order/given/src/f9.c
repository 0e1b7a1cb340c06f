/* Old-style f9 returns the address n characters after s. */
static char *
f9(s, n)
char *s;
int n;
{
    return s + n;
}
