/* a header of the system */
extern long lrand48 (void) __THROW;
extern unsigned int sleep (unsigned int __seconds) __THROW;
extern int twice (int __n);
