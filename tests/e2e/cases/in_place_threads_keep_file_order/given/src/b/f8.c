/* The types of f8's parameters stand between its name list and its brace. */
static char *
f8(s, n)
char *s;
int n;
{
    return s + n;
}
