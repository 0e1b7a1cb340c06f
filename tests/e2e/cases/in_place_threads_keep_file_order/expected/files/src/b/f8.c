/* f8 moves s on by n and returns it, without reading the text. */
static char *
f8(char *s,int n)
{
    return s + n;
}
