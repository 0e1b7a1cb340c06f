/* Holds only f, whose header carries the parameter type and whose body is empty. */
int
f(int a)
{
}
