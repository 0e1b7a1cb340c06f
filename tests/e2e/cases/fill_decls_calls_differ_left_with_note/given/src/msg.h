/* The empty parentheses tell callers nothing about the parameters, so arguments are not checked
   against them. */
extern void msg();
extern void line_error();
extern int twice();
