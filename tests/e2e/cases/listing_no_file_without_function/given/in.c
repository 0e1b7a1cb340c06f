/* No body stands here: a prototype, a FOO line and a static variable. */
extern int g(int a);
FOO(x)   /* note */
;
static int count;
