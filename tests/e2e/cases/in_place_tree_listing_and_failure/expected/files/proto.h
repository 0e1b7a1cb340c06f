
/***  src/a.c プロトタイプ宣言  ***/
int f(int a);

/***  src/b.c プロトタイプ宣言  ***/
int g(int b);

/***  src/sub/k.h プロトタイプ宣言  ***/
static char * k(char *s);
