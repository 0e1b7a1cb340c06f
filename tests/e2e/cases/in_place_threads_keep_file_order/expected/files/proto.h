
/***  src/b/f10.c プロトタイプ宣言  ***/
int g10(int b);

/***  src/b/f12.c プロトタイプ宣言  ***/
static char * f12(char *s,int n);

/***  src/b/f2.c プロトタイプ宣言  ***/
static char * f2(char *s,int n);

/***  src/b/f4.c プロトタイプ宣言  ***/
static char * f4(char *s,int n);

/***  src/b/f6.c プロトタイプ宣言  ***/
static char * f6(char *s,int n);

/***  src/b/f8.c プロトタイプ宣言  ***/
static char * f8(char *s,int n);

/***  src/f1.c プロトタイプ宣言  ***/
static char * f1(char *s,int n);

/***  src/f5.c プロトタイプ宣言  ***/
int g5(int b);

/***  src/f9.c プロトタイプ宣言  ***/
static char * f9(char *s,int n);
