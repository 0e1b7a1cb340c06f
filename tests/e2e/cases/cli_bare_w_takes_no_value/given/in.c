/* In an old-style call the char c arrives promoted to int. */
int
f(c, n)
char c;
schar n;
{
}
