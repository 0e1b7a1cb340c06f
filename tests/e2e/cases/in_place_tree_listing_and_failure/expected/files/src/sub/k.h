/* Being static, k is a separate function in each file that includes this. */
static char *
k(char *s)
{
}
