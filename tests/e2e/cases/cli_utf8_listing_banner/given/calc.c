/* Both headers are old-style, and main leaves its int return type implicit. */
static int
twice(n)
int n;
{
    return n + n;
}

main(argc, argv)
int argc;
char *argv[];
{
    return 0;
}
