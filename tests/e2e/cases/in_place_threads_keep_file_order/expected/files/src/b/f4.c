/* f4 adds n to the pointer s; the text itself is not touched. */
static char *
f4(char *s,int n)
{
    return s + n;
}
