/* c has the promoted type int here, while n has the type schar. */
int
f(int c,schar n)
{
}
