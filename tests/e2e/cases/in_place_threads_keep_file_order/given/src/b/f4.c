/* f4 in old style: the name list first, then one declaration per parameter. */
static char *
f4(s, n)
char *s;
int n;
{
    return s + n;
}
