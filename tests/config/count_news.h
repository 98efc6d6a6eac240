// The program's operator new counts its calls while counting_news is set,
// so that a test can tell whether a call allocated.  In a file of its own, so
// that the compiler never sees it inlined beside a delete.
#ifndef KEL_COUNT_NEWS_H
#define KEL_COUNT_NEWS_H

extern bool counting_news;
extern long news;

#endif
