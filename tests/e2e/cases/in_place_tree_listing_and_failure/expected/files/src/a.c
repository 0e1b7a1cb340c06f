/* f has its parameter type in the header and an empty body. */
int
f(int a)
{
}
