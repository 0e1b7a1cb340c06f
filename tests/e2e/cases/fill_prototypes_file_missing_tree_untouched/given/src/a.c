/* count gives 1 when the environment has a variable named s, else 0. */
extern char *getenv();

int
count(s)
char *s;
{
    return getenv(s) != 0;
}
