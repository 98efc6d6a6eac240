// Whether the window's title bar shows a text whole.  SDL 1.2 for Windows
// hands the caption to the ANSI SetWindowText, through the system's ANSI
// code page: a character outside it (Japanese on a Western system) shows as
// "?".  Elsewhere the caption reaches the window as UTF-8.
#ifndef KELCONF_TITLE_BAR_H
#define KELCONF_TITLE_BAR_H

#ifdef _WIN32
// True when every character of the UTF-8 text is in the ANSI code page.
bool title_bar_shows(const char *text);
#else
inline bool title_bar_shows(const char *) { return true; }
#endif

#endif
