/* The callers' view: some prototypes pass the promoted types, some the
   narrow ones that the definitions declare. */
typedef signed char xchar;
typedef char boolean;
struct xbuffer;

#if defined(__STDC__)
extern char lowc(int);
extern int cansee(xchar, xchar);
extern void xbuf_add(struct xbuffer *buf, char ch);
extern int near(int x, int y) __attribute__((pure));
extern double scale(double f, unsigned int n, boolean on);
extern int near_by(int, int);
#endif
