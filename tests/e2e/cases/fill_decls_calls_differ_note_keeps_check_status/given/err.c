/* main reports through error, whose body is empty, and then returns 0. */
void error();

int
main()
{
    error("usage");
    return 0;
}

/* VARARGS1 */
void
error(fmt, a, b)
char *fmt;
int a, b;
{
}
