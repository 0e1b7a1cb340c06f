/* A single prototyped definition whose empty body does nothing with a. */
int
f(int a)
{
}
