/* Defines a static old-style k, so every including file gets its own. */
static char *
k(s)
char *s;
{
}
