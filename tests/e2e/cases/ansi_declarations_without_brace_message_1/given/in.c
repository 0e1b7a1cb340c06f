/* Defines x, then gives f an old-style header with its parameter type below. */
int x;
f(a)
int a;
