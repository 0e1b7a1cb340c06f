/* prototypes */
extern int old(int a,char *b);
