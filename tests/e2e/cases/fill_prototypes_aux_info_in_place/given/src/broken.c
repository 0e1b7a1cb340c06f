/* broken gives 1 when its long argument is positive, else 0. */
int
broken(a)
long a;
{
    return a > 0;
}

int
unfinished(a)
int a;
