/* twice is static and stays file-local; main has external linkage. */
static int
twice(int n)
{
    return n + n;
}

main(int argc,char *argv[])
{
    return 0;
}
