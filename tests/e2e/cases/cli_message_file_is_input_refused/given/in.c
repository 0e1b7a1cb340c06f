/* An old-style header for h with its parameter declaration after it and no body. */
int
h(a)
int a;
