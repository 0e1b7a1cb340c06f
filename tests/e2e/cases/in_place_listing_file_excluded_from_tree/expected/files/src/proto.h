/* prototypes */
extern int old(int a,char *b);

/***  src/a.c プロトタイプ宣言  ***/
int f(int a);
