/*
 * UNSET is not defined in this text, so the 63 #ifndef lines are taken, and #if 0 opens level 64.
 * Both definitions of INNER stand inside that level, and 64 #endif lines close the nest.
 */
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#ifndef UNSET
#if 0
/* Skipped, since the condition of level 64 is 0. */
#define INNER 1
#else
/* Reached through the #else of level 64, so INNER is 2 from here on. */
#define INNER 2
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
#endif
