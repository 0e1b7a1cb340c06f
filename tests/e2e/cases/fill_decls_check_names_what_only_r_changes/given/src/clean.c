/* once returns its argument as it came, under a prototyped header. */
int once(int n)
{
    return n;
}
