/* bad7 has an old-style header and one int parameter declared below it. */
int
bad7(a)
int a;
