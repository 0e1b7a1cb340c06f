/* Declares g with void as its list, a full prototype without parameters. */
int g(void);
